// The display-mode measurements of the flat-panel pods: the three channels counted over as many
// sensor edges as fill about one target time, turned into frequencies, less the dark signal and
// through the matrix into Y, x, y, z. Also the dark current of the simultaneous mode. The calls
// without _M act on the default block.
#ifndef MERIDEL_POD_DISPLAYMEASURE_H
#define MERIDEL_POD_DISPLAYMEASURE_H

#include "CaldataBlock.h"

#include <cstdint>

namespace meridel::pod {

constexpr uint32_t kLcdSimTypes[] = { 4, 9, 19, 20, 22, 23, 24, 25, 26 };
constexpr uint32_t kLcdYxyTypes[] = { 4, 9, 19, 20, 22, 25 };
constexpr uint32_t kEdgeWTypes[] = { 19, 20, 22, 23, 24, 25, 26 };
constexpr uint32_t kG5W4Types[] = { 23, 24, 26 };
constexpr uint32_t kOlderLcdTypes[] = { 4, 9 };
// Above this a dark signal means light reached the sensor.
constexpr double kDarkSignalLimit = 2.0;

int qipMeasureLCDYxySim_M(CaldataBlock* block, uint16_t unit, double Yxy[4]);
int qipMeasureLCDYxySimW_M(CaldataBlock* block, uint16_t unit, double Yxy[4]);
int qipMeasureLCDYxySimTO_M(CaldataBlock* block, uint16_t unit, double Yxy[4]);
int qipMeasureLCDYxySeq_M(CaldataBlock* block, uint16_t unit, double Yxy[4]);
int qipMeasureYxyProgressive_M(CaldataBlock* block, uint16_t unit, double Yxy[4]);
int qipMeasureLCDYxySimW4_M(CaldataBlock* block, uint16_t unit, double Yxy[4]);
int qipMeasureLCDYxy_M(CaldataBlock* block, uint16_t unit, double Yxy[4]);
int qipG5Measure_M(CaldataBlock* block, uint16_t unit, int32_t mode, double Yxy[4]);
int qipSetLCDDarkCurrentSim_M(CaldataBlock* block);
int qipSetLCDDarkCurrent_M(CaldataBlock* block);
int qipSetChromaDarkCurrent_M(CaldataBlock* block);

int qipMeasureLCDYxySim(uint16_t unit, double Yxy[4]);
int qipMeasureLCDYxySimW(uint16_t unit, double Yxy[4]);
int qipMeasureLCDYxySimTO(uint16_t unit, double Yxy[4]);
int qipMeasureLCDYxySeq(uint16_t unit, double Yxy[4]);
int qipMeasureYxyProgressive(uint16_t unit, double Yxy[4]);
int qipMeasureLCDYxySimW4(uint16_t unit, double Yxy[4]);
int qipMeasureLCDYxy(uint16_t unit, double Yxy[4]);
int qipG5Measure(uint16_t unit, int32_t mode, double Yxy[4]);
int qipSetLCDDarkCurrentSim();
int qipSetLCDDarkCurrent();
int qipSetChromaDarkCurrent();

} // namespace meridel::pod

#endif
