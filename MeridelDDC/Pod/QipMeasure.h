// The colorimeter interface's measurement calls: colour (Yxy), luminance, the refresh frequency
// and the integration time. The plain forms act on the default block.
#ifndef MERIDEL_POD_QIPMEASURE_H
#define MERIDEL_POD_QIPMEASURE_H

#include "CaldataBlock.h"

#include <cstdint>

namespace meridel::pod {

// Foot-lamberts to candela per square metre; unit 1 asks for the latter.
constexpr double kCandelaPerFootLambert = 3.425014379251237;
// Values other than this one are not rejected; they leave the luminance in foot-lamberts.
constexpr uint16_t kUnitCandela = 1;

// The types whose colour comes from the calibrated XYZ measurement.
constexpr uint32_t kXyzMeasureTypes[] = { 2, 3, 4, 10, 11, 12, 19 };
// The types that qipG4CLMeasure_M accepts, where the caller names the measuring mode.
constexpr uint32_t kG4Types[] = { 9, 20, 22, 23, 24, 25, 26 };
// Type 2 is not here, so an auto measurement on it falls back to a one-second integration time.
constexpr uint32_t kFrequencyTypes[] = { 3, 4, 7, 9, 10, 11, 16, 17, 19, 20, 23, 24, 26 };
// Types for which the period count can be set or read. It includes 22 and 25, which
// kFrequencyTypes leaves out.
constexpr uint32_t kPeriodsToMeasureTypes[] = { 4, 6, 9, 13, 14, 19, 20, 22, 23, 24, 25, 26 };
// Types 8, 13 and 14 are missing although qipMeasureRawDataScaled_M handles them; type 21 is here
// but has no scaled form.
constexpr uint32_t kRawDataTypes[] = { 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 16, 18, 19, 20, 21, 22, 23, 24, 25, 26 };
// Exactly the union of kXyzMeasureTypes and kG4Types, so an addition to either probably belongs
// here as well.
constexpr uint32_t kRgbFromYxyTypes[] = { 2, 3, 4, 9, 10, 11, 12, 19, 20, 22, 23, 24, 25, 26 };
// Must contain every type that relies on the one-second fallback, since that goes through
// qipSetIntegrationTime_M and its check against this list.
constexpr uint32_t kIntegrationTimeTypes[] = { 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 16, 19, 20, 21, 22, 23, 24,
    25, 26 };

// Y, x, y, z from XYZ with the unit; -501 (x, y, z 0) when X + Y + Z is 0.
int yxyFromXyz(const double xyz[3], uint16_t unit, double Yxy[4]);

// Yxy receives four values: Y, x, y and z. A kPodOverRange or kPodZeroSum status can come with
// values already written.
int qipMeasureYxy_M(CaldataBlock* block, uint16_t unit, double Yxy[4]);
int qipMeasureYxyEx_M(CaldataBlock* block, uint16_t unit, double Yxy[4]);
int qipAutoMeasureYxy_M(CaldataBlock* block, uint16_t unit, double Yxy[4]);
// signals receives the three channel signals behind the average; a count below 1 is taken as 1.
int qipMeasureYxyAvg_M(CaldataBlock* block, uint16_t unit, double Yxy[4], double signals[3], int16_t count);
// red, green and blue are edge counts per channel, not colour values. A non-zero simultaneous
// measures the channels together.
int qipDarkMeasureYxy_M(
    CaldataBlock* block, uint16_t unit, uint8_t red, uint8_t green, uint8_t blue, uint16_t simultaneous, double Yxy[4]);
int qipAutoMeasureLuminance_M(CaldataBlock* block, uint16_t unit, double* luminance);
int qipMeasureWRLuminance_M(CaldataBlock* block, uint16_t unit, double luminances[3]);
int qipReturnWRLumCalFactors_M(CaldataBlock* block, double factors[3]);
int qipReturnLumCalFactor_M(CaldataBlock* block, double* factor);
// The three raw channel counts as 32-bit values in host order (12 bytes).
int qipMeasureRawData_M(CaldataBlock* block, uint8_t* raw);
// signals needs room for three values, though the single-channel types write only the first.
int qipMeasureRawDataScaled_M(CaldataBlock* block, double signals[3]);
// Returns kPodNoRefreshSignal with frequency 0 when no refresh is seen, after setting an
// integration time from an assumed period.
int qipMeasMonFreqAndSetIntTime_M(CaldataBlock* block, uint16_t periods, double* frequency);
int qipSetNumPeriodsToMeasure_M(CaldataBlock* block, uint16_t periods);
int qipGetNumPeriodsToMeasure_M(CaldataBlock* block, uint16_t* periods);
int qipSetLCDTargetTime_M(CaldataBlock* block, double seconds);
int qipGetLCDTargetTime_M(CaldataBlock* block, double* seconds);
// count is the number of readings to average for types 10 to 12.
int qipSetDarkCurrent_M(CaldataBlock* block, int16_t count);
int qipSetDarkCurrentEx_M(CaldataBlock* block);
int qipGetDarkCurrent_M(CaldataBlock* block, uint32_t* red, uint32_t* green, uint32_t* blue);
// dark needs room for three values; types 5, 6, 13, 14 and 21 fill only the first.
int qipGetDarkCurrentEx_M(CaldataBlock* block, double dark[3]);
int qipSetNumDarkMeas_M(CaldataBlock* block, uint16_t readings);
int qipSigmaSetNumDarkMeas_M(CaldataBlock* block, uint16_t readings);
int qipGetNumDarkMeas_M(CaldataBlock* block, uint16_t* readings);
int qipSetNumMeasToAvg_M(CaldataBlock* block, uint16_t readings);
int qipGetNumMeasToAvg_M(CaldataBlock* block, uint16_t* readings);
int qipGetRGBvaluesFromYxy_M(CaldataBlock* block, uint16_t unit, double Y, double x, double y, double signals[3]);
// Yxy is read in the order Y, x, y, and the y value must not be zero.
int qipGetRGBvaluesFromYxyEx_M(CaldataBlock* block, uint16_t unit, const double Yxy[3], double signals[3]);
// mode runs from 1 to 5; other values yield zeros and kPodZeroSum.
int qipG4CLMeasure_M(CaldataBlock* block, uint16_t unit, int32_t mode, double Yxy[4]);
int qipMeasureLuminance_M(CaldataBlock* block, uint16_t unit, double* luminance);
// Measures without touching the integration time, unlike qipMeasMonFreqAndSetIntTime_M.
int qipMeasureMonitorFrequency_M(CaldataBlock* block, double* frequency);
int qipSetIntegrationTime_M(CaldataBlock* block, double seconds);
int qipGetIntegrationTime_M(CaldataBlock* block, double* seconds);

// Because these calls share one block and its header without any locking here, callers on several
// threads must take turns.
int qipMeasureYxy(uint16_t unit, double Yxy[4]);
int qipMeasureYxyEx(uint16_t unit, double Yxy[4]);
int qipAutoMeasureYxy(uint16_t unit, double Yxy[4]);
int qipMeasureYxyAvg(uint16_t unit, double Yxy[4], double signals[3], int16_t count);
int qipDarkMeasureYxy(uint16_t unit, uint8_t red, uint8_t green, uint8_t blue, uint16_t simultaneous, double Yxy[4]);
int qipAutoMeasureLuminance(uint16_t unit, double* luminance);
int qipMeasureWRLuminance(uint16_t unit, double luminances[3]);
int qipReturnWRLumCalFactors(double factors[3]);
int qipReturnLumCalFactor(double* factor);
int qipMeasureRawData(uint8_t* raw);
int qipMeasureRawDataScaled(double signals[3]);
int qipMeasMonFreqAndSetIntTime(uint16_t periods, double* frequency);
int qipSetNumPeriodsToMeasure(uint16_t periods);
int qipGetNumPeriodsToMeasure(uint16_t* periods);
int qipSetLCDTargetTime(double seconds);
int qipGetLCDTargetTime(double* seconds);
int qipSetDarkCurrent(int16_t count);
int qipSetDarkCurrentEx();
int qipGetDarkCurrent(uint32_t* red, uint32_t* green, uint32_t* blue);
int qipGetDarkCurrentEx(double dark[3]);
int qipSetNumDarkMeas(uint16_t readings);
int qipSigmaSetNumDarkMeas(uint16_t readings);
int qipGetNumDarkMeas(uint16_t* readings);
int qipSetNumMeasToAvg(uint16_t readings);
int qipGetNumMeasToAvg(uint16_t* readings);
int qipGetRGBvaluesFromYxy(uint16_t unit, double Y, double x, double y, double signals[3]);
int qipGetRGBvaluesFromYxyEx(uint16_t unit, const double Yxy[3], double signals[3]);
int qipG4CLMeasure(uint16_t unit, int32_t mode, double Yxy[4]);
int qipMeasureLuminance(uint16_t unit, double* luminance);
int qipMeasureMonitorFrequency(double* frequency);
int qipSetIntegrationTime(double seconds);
int qipGetIntegrationTime(double* seconds);

} // namespace meridel::pod

#endif
