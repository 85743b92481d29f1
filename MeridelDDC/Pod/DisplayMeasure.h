// The display-mode measurements of the flat-panel pods: the three channels counted over as many
// sensor edges as fill about one target time, turned into frequencies, less the dark signal and
// through the matrix into Y, x, y, z. Also the dark current of the simultaneous mode. The calls
// without _M act on the default block.
#ifndef MERIDEL_POD_DISPLAYMEASURE_H
#define MERIDEL_POD_DISPLAYMEASURE_H

#include "CaldataBlock.h"

#include <cstdint>

namespace meridel::pod {

// Two pairs of the lists below split these nine types without overlap: kLcdYxyTypes with
// kG5W4Types, and kOlderLcdTypes with kEdgeWTypes. Type 25, for example, is in kLcdYxyTypes and in
// kEdgeWTypes. A type added here has to go into one list of each pair to keep that split. Type 8,
// the luminance-only pod, is in none of the lists.
constexpr uint32_t kLcdSimTypes[] = { 4, 9, 19, 20, 22, 23, 24, 25, 26 };
constexpr uint32_t kLcdYxyTypes[] = { 4, 9, 19, 20, 22, 25 };
constexpr uint32_t kEdgeWTypes[] = { 19, 20, 22, 23, 24, 25, 26 };
constexpr uint32_t kG5W4Types[] = { 23, 24, 26 };
constexpr uint32_t kOlderLcdTypes[] = { 4, 9 };
// Foot-candles times this factor give lux, so 50 foot-candles come to 538 lux. It is rounded from
// about 10.7639, which puts converted values some 0.04 percent low.
constexpr double kLuxPerFootCandle = 10.76;
// Above this a dark signal means light reached the sensor.
constexpr double kDarkSignalLimit = 2.0;

// To the compiler Yxy is a plain double*, so the 4 is not enforced and a shorter array compiles.
// Callers have to provide room for four doubles.
int qipMeasureLCDYxySim_M(CaldataBlock* block, uint16_t unit, double Yxy[4]);
int qipMeasureLCDYxySimW_M(CaldataBlock* block, uint16_t unit, double Yxy[4]);
int qipMeasureLCDYxySimTO_M(CaldataBlock* block, uint16_t unit, double Yxy[4]);
int qipMeasureLCDYxySeq_M(CaldataBlock* block, uint16_t unit, double Yxy[4]);
int qipMeasureYxyProgressive_M(CaldataBlock* block, uint16_t unit, double Yxy[4]);
int qipMeasureLCDYxySimW4_M(CaldataBlock* block, uint16_t unit, double Yxy[4]);
int qipMeasureLCDYxy_M(CaldataBlock* block, uint16_t unit, double Yxy[4]);
int qipG5Measure_M(CaldataBlock* block, uint16_t unit, int32_t mode, double Yxy[4]);
int qipMeasureLCDYxySeqW_M(CaldataBlock* block, uint16_t unit, double Yxy[4]);
// The three colour arguments share one type, so a swapped pair compiles without a word. An int
// above 65535 is cut to 16 bits on the way in: 70000 arrives as 4464.
int qipMeasureLCDYxyFixedSimW_M(
    CaldataBlock* block, uint16_t unit, uint16_t red, uint16_t green, uint16_t blue, double Yxy[4]);
// Ambient light in foot-candles (lux with unit 1).
int qipMeasureAmbient_M(CaldataBlock* block, uint16_t unit, double Yxy[4]);
// The result is a single double, but its parameter type is the same double* as that of the Yxy
// calls, so the compiler does not notice when the two kinds of call are mixed up.
int qipMeasureAmbientLuminance_M(CaldataBlock* block, uint16_t unit, double* luminance);
int qipChannel1Measure_M(CaldataBlock* block, uint16_t unit, int32_t mode, uint16_t factorIndex, double* value);
int qipMeasureLCDLuminancePeriod_M(CaldataBlock* block, uint16_t unit, double* luminance);
int qipMeasureLCDLuminanceEdge_M(CaldataBlock* block, uint16_t unit, double* luminance);
int qipMeasureLCDLuminance_M(CaldataBlock* block, uint16_t unit, double* luminance);
int qipMeasureLCDLuminanceEdgeEx_M(CaldataBlock* block, uint16_t unit, double* luminance);
int qipMeasureLCDRawDataScaled_M(CaldataBlock* block, double* value);
// The sensor has to be covered before a dark-current call, because a signal above kDarkSignalLimit
// counts as light. The caller gets back only the int result, not the measured dark value.
int qipSetLCDDarkCurrentSim_M(CaldataBlock* block);
int qipSetLCDDarkCurrentSeq_M(CaldataBlock* block);
int qipSetLCDLumDarkCurrent_M(CaldataBlock* block);
int qipSetLCDGammaDarkCurrent_M(CaldataBlock* block);
int qipSetGammaPlusDarkCurrentPeriod_M(CaldataBlock* block);
int qipSetGammaPlusDarkCurrentEdge_M(CaldataBlock* block);
int qipSetGammaPlusDarkCurrent_M(CaldataBlock* block);
int qipChannel1SetDarkCurrent_M(CaldataBlock* block);
// The opens of the luminance-only (type 8) and the colour (type 9) flat-panel pods.
int qipOpenSerialLCDChromaLum_M(CaldataBlock* block, uint16_t port, char* versionText);
// The index is signed, while the port of the serial opens is not. No length goes with versionText,
// so the call cannot learn the size of the buffer from its arguments.
int qipOpenUSBLCDChromaLum_M(CaldataBlock* block, int16_t index, char* versionText);
int qipOpenSerialLCDChroma_M(CaldataBlock* block, uint16_t port, char* versionText);
int qipOpenUSBLCDChroma_M(CaldataBlock* block, int16_t index, char* versionText);
int qipSetLCDDarkCurrent_M(CaldataBlock* block);
int qipSetChromaDarkCurrent_M(CaldataBlock* block);

// Each call from here on has an _M counterpart above with the same arguments after the block, so a
// changed signature has to be changed in both lists. Work with two pods side by side needs the _M
// calls and a block for each pod.
int qipMeasureLCDYxySim(uint16_t unit, double Yxy[4]);
int qipMeasureLCDYxySimW(uint16_t unit, double Yxy[4]);
int qipMeasureLCDYxySimTO(uint16_t unit, double Yxy[4]);
int qipMeasureLCDYxySeq(uint16_t unit, double Yxy[4]);
int qipMeasureYxyProgressive(uint16_t unit, double Yxy[4]);
int qipMeasureLCDYxySimW4(uint16_t unit, double Yxy[4]);
int qipMeasureLCDYxy(uint16_t unit, double Yxy[4]);
int qipG5Measure(uint16_t unit, int32_t mode, double Yxy[4]);
int qipMeasureLCDYxySeqW(uint16_t unit, double Yxy[4]);
int qipMeasureLCDYxyFixedSimW(uint16_t unit, uint16_t red, uint16_t green, uint16_t blue, double Yxy[4]);
int qipMeasureAmbient(uint16_t unit, double Yxy[4]);
int qipMeasureAmbientLuminance(uint16_t unit, double* luminance);
int qipChannel1Measure(uint16_t unit, int32_t mode, uint16_t factorIndex, double* value);
int qipMeasureLCDLuminancePeriod(uint16_t unit, double* luminance);
int qipMeasureLCDLuminanceEdge(uint16_t unit, double* luminance);
int qipMeasureLCDLuminance(uint16_t unit, double* luminance);
int qipMeasureLCDLuminanceEdgeEx(uint16_t unit, double* luminance);
int qipMeasureLCDRawDataScaled(double* value);
int qipSetLCDDarkCurrentSim();
int qipSetLCDDarkCurrentSeq();
int qipSetLCDLumDarkCurrent();
int qipSetLCDGammaDarkCurrent();
int qipSetGammaPlusDarkCurrentPeriod();
int qipSetGammaPlusDarkCurrentEdge();
int qipSetGammaPlusDarkCurrent();
int qipChannel1SetDarkCurrent();
int qipOpenSerialLCDChromaLum(uint16_t port, char* versionText);
int qipOpenUSBLCDChromaLum(int16_t index, char* versionText);
int qipOpenSerialLCDChroma(uint16_t port, char* versionText);
int qipOpenUSBLCDChroma(int16_t index, char* versionText);
int qipSetLCDDarkCurrent();
int qipSetChromaDarkCurrent();

} // namespace meridel::pod

#endif
