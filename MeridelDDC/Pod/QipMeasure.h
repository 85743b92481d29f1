// The colorimeter interface's measurement calls: colour (Yxy), luminance, the refresh frequency
// and the integration time. The plain forms act on the default block.
#ifndef MERIDEL_POD_QIPMEASURE_H
#define MERIDEL_POD_QIPMEASURE_H

#include "CaldataBlock.h"

#include <cstdint>

namespace meridel::pod {

// Foot-lamberts to candela per square metre; unit 1 asks for the latter.
constexpr double kCandelaPerFootLambert = 3.425014379251237;
constexpr uint16_t kUnitCandela = 1;

// The types whose colour comes from the calibrated XYZ measurement.
constexpr uint32_t kXyzMeasureTypes[] = { 2, 3, 4, 10, 11, 12, 19 };
constexpr uint32_t kG4Types[] = { 9, 20, 22, 23, 24, 25, 26 };
constexpr uint32_t kFrequencyTypes[] = { 3, 4, 7, 9, 10, 11, 16, 17, 19, 20, 23, 24, 26 };
constexpr uint32_t kIntegrationTimeTypes[] = { 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 16, 19, 20, 21, 22, 23, 24,
    25, 26 };

// Y, x, y, z from XYZ with the unit; -501 (x, y, z 0) when X + Y + Z is 0.
int yxyFromXyz(const double xyz[3], uint16_t unit, double Yxy[4]);

int qipMeasureYxy_M(CaldataBlock* block, uint16_t unit, double Yxy[4]);
int qipG4CLMeasure_M(CaldataBlock* block, uint16_t unit, int32_t mode, double Yxy[4]);
int qipMeasureLuminance_M(CaldataBlock* block, uint16_t unit, double* luminance);
int qipMeasureMonitorFrequency_M(CaldataBlock* block, double* frequency);
int qipSetIntegrationTime_M(CaldataBlock* block, double seconds);
int qipGetIntegrationTime_M(CaldataBlock* block, double* seconds);

int qipMeasureYxy(uint16_t unit, double Yxy[4]);
int qipG4CLMeasure(uint16_t unit, int32_t mode, double Yxy[4]);
int qipMeasureLuminance(uint16_t unit, double* luminance);
int qipMeasureMonitorFrequency(double* frequency);
int qipSetIntegrationTime(double seconds);
int qipGetIntegrationTime(double* seconds);

} // namespace meridel::pod

#endif
