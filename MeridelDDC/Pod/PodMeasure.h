// The pod's measurement primitives: one call per pod command that takes a raw reading, and the
// conversions of raw readings into scaled signals and XYZ with the constants initialisation left
// in the block. The calls without _M act on the default block.
#ifndef MERIDEL_POD_PODMEASURE_H
#define MERIDEL_POD_PODMEASURE_H

#include "CaldataBlock.h"

#include <cstdint>

namespace meridel::pod {

int ChromaMeasureRedChannel_M(CaldataBlock* block, uint32_t* count);
int ChromaMeasureGreenChannel_M(CaldataBlock* block, uint32_t* count);
int ChromaMeasureBlueChannel_M(CaldataBlock* block, uint32_t* count);
int ChromaMeasurePeriod_M(CaldataBlock* block, uint32_t* count);
int ChromaMeasurePeriodHighRes_M(CaldataBlock* block, uint32_t* count);
int ChromaGetIntegrationTime_M(CaldataBlock* block, uint32_t* ticks);
int ChromaSetIntegrationTime_M(CaldataBlock* block, uint32_t ticks);
int ChromaLEDControl_M(CaldataBlock* block, uint8_t first, uint8_t second, uint8_t* status);
int ChromaMeasureRGBScaled_M(CaldataBlock* block, double rgb[3]);
// Edge and synchronised readings of the flat-panel types: the red count of a simultaneous
// measurement; green and blue follow with ChromaMeasureGreenChannel_M and ChromaMeasureBlueChannel_M.
int ChromaMeasureRedPeriod_M(CaldataBlock* block, uint32_t* count, uint8_t periods);
int ChromaMeasureGreenPeriod_M(CaldataBlock* block, uint32_t* count, uint8_t periods);
int ChromaMeasureBluePeriod_M(CaldataBlock* block, uint32_t* count, uint8_t periods);
int ChromaMeasureRGBPeriod_M(CaldataBlock* block, uint32_t* count, uint8_t red, uint8_t green, uint8_t blue);
int ChromaMeasureRedChannelW_M(CaldataBlock* block, uint8_t mode, uint32_t* count);
int ChromaSetNumEdgesForMeasW_M(CaldataBlock* block, uint8_t channel, uint16_t edges);
int ChromaMeasureRGBEdgeW_M(CaldataBlock* block, uint32_t* count);
int ChromaMeasureRGBScaledW_M(CaldataBlock* block, double rgb[3]);
// The edge measurement that gives up after `timeout`; each channel's count and missed edges.
int ChromaMeasureRGBEdgeTO_M(
    CaldataBlock* block, uint32_t* count, uint8_t* missed, uint8_t red, uint8_t green, uint8_t blue, uint8_t timeout);
int ChromaGetGreenDataTO_M(CaldataBlock* block, uint32_t* count, uint8_t* missed);
int ChromaGetBlueDataTO_M(CaldataBlock* block, uint32_t* count, uint8_t* missed);
int ChromaMeasureRGBScaledEx_M(CaldataBlock* block, double rgb[3]);
int ChromaMeasureXYZ_M(CaldataBlock* block, double xyz[3]);
// n readings of the scaled channels averaged into the signal, then through the matrix.
int ChromaMeasureXYZAvg_M(CaldataBlock* block, double xyz[3], double rgb[3], int n);
// One channel's periods with a 16-bit count (types 19 to 26).
int ChromaMeasureRedPeriodW_M(CaldataBlock* block, uint32_t* count, uint16_t periods);
int ChromaMeasureGreenPeriodW_M(CaldataBlock* block, uint32_t* count, uint16_t periods);
int ChromaMeasureBluePeriodW_M(CaldataBlock* block, uint32_t* count, uint16_t periods);
int ChromaTakeSingleChannelFreqMeas_M(
    CaldataBlock* block, uint8_t channel, uint8_t argument, uint32_t* count, uint8_t* status);
int ChromaMeasureLumEdge_M(CaldataBlock* block, uint32_t* count, uint8_t edges);
// The luminance channel's frequency by periods or by edges; also kept in the block.
int ChromaMeasureLCDLumPeriod_M(CaldataBlock* block, double* frequency);
int ChromaMeasureLCDLumEdge_M(CaldataBlock* block, double* value);
int ChromaMeasureLCDLumEdgeEx_M(CaldataBlock* block, double* value);
int ChromaMeasureRawData_M(CaldataBlock* block, uint32_t counts[3]);
// A channel's frequency by periods, as many as fill the target (at most 255), less its dark signal.
int ChromaMeasureLCDRed_M(CaldataBlock* block, double* frequency);
int ChromaMeasureLCDGreen_M(CaldataBlock* block, double* frequency);
int ChromaMeasureLCDBlue_M(CaldataBlock* block, double* frequency);
int ChromaMeasureLCDLum_M(CaldataBlock* block, double* value);
int ChromaMeasurePeriod25uSecRes_M(CaldataBlock* block, uint32_t* count);
int ChromaGetNumEdgesForMeasW_M(CaldataBlock* block, uint8_t channel, uint16_t* edges);
int ChromaMeasureRGBEdgeWC5_M(CaldataBlock* block, uint32_t* count, uint8_t* byte);
int ChromaMeasureRGBAvg_M(CaldataBlock* block, double rgb[3]);
int ChromaMeasureXYZW_M(CaldataBlock* block, double xyz[3]);
int ChromaMeasureRGBbyPeriodScaled_M(CaldataBlock* block, double rgb[3], uint8_t red, uint8_t green, uint8_t blue);
int ChromaMeasureXYZbyPeriod_M(CaldataBlock* block, double xyz[3], uint8_t red, uint8_t green, uint8_t blue);
// rgb = the inverse of the block's matrix x XYZ; -500 when the matrix has no inverse.
int ChromaDetermineEquivalentRGBValues_M(CaldataBlock* block, double X, double Y, double Z, double rgb[3]);
int ChromaDetermineEquivalentRGBValuesEx_M(CaldataBlock* block, const double xyz[3], double rgb[3]);
// Y, x, y, z of matrix x rgb; -501 (x, y, z 0) when X + Y + Z is 0.
int ChromaConvertRGBToYxyThroughMatrix_M(CaldataBlock* block, const double rgb[3], double Yxyz[4]);
int ChromaResetCalHeaderMeasData_M(CaldataBlock* block);
int ChromaResetDarkCurrent_M(CaldataBlock* block);
int ChromaStoreDarkCurrent_M(CaldataBlock* block, const double values[3]);
// XYZ = the block's matrix x rgb; -500 when the product is not finite.
int podMatrixTimes(const double matrix[9], const double rgb[3], double xyz[3]);

int ChromaMeasureRedChannel(uint32_t* count);
int ChromaMeasureGreenChannel(uint32_t* count);
int ChromaMeasureBlueChannel(uint32_t* count);
int ChromaMeasurePeriod(uint32_t* count);
int ChromaMeasurePeriodHighRes(uint32_t* count);
int ChromaGetIntegrationTime(uint32_t* ticks);
int ChromaSetIntegrationTime(uint32_t ticks);
int ChromaLEDControl(uint8_t first, uint8_t second, uint8_t* status);
int ChromaMeasureRGBScaled(double rgb[3]);
int ChromaMeasureRGBPeriod(uint32_t* count, uint8_t red, uint8_t green, uint8_t blue);
int ChromaMeasureRedChannelW(uint8_t mode, uint32_t* count);
int ChromaSetNumEdgesForMeasW(uint8_t channel, uint16_t edges);
int ChromaMeasureRGBEdgeW(uint32_t* count);
int ChromaMeasureRGBScaledW(double rgb[3]);
int ChromaMeasureRGBEdgeTO(uint32_t* count, uint8_t* missed, uint8_t red, uint8_t green, uint8_t blue, uint8_t timeout);
int ChromaGetGreenDataTO(uint32_t* count, uint8_t* missed);
int ChromaGetBlueDataTO(uint32_t* count, uint8_t* missed);
int ChromaMeasureRGBScaledEx(double rgb[3]);
int ChromaMeasureXYZ(double xyz[3]);
int ChromaMeasureXYZAvg(double xyz[3], double rgb[3], int n);
int ChromaMeasureRedPeriodW(uint32_t* count, uint16_t periods);
int ChromaMeasureGreenPeriodW(uint32_t* count, uint16_t periods);
int ChromaMeasureBluePeriodW(uint32_t* count, uint16_t periods);
int ChromaTakeSingleChannelFreqMeas(uint8_t channel, uint8_t argument, uint32_t* count, uint8_t* status);
int ChromaMeasureLumEdge(uint32_t* count, uint8_t edges);
int ChromaMeasureLCDLumPeriod(double* frequency);
int ChromaMeasureLCDLumEdge(double* value);
int ChromaMeasureLCDLumEdgeEx(double* value);
int ChromaMeasureRawData(uint32_t counts[3]);
int ChromaMeasureLCDRed(double* frequency);
int ChromaMeasureLCDGreen(double* frequency);
int ChromaMeasureLCDBlue(double* frequency);
int ChromaMeasureLCDLum(double* value);
int ChromaMeasurePeriod25uSecRes(uint32_t* count);
int ChromaGetNumEdgesForMeasW(uint8_t channel, uint16_t* edges);
int ChromaMeasureRGBEdgeWC5(uint32_t* count, uint8_t* byte);
int ChromaMeasureRGBAvg(double rgb[3]);
int ChromaMeasureXYZW(double xyz[3]);
int ChromaMeasureRGBbyPeriodScaled(double rgb[3], uint8_t red, uint8_t green, uint8_t blue);
int ChromaMeasureXYZbyPeriod(double xyz[3], uint8_t red, uint8_t green, uint8_t blue);
int ChromaDetermineEquivalentRGBValues(double X, double Y, double Z, double rgb[3]);
int ChromaDetermineEquivalentRGBValuesEx(const double xyz[3], double rgb[3]);
int ChromaConvertRGBToYxyThroughMatrix(const double rgb[3], double Yxyz[4]);
int ChromaResetCalHeaderMeasData();
int ChromaResetDarkCurrent();
int ChromaStoreDarkCurrent(const double values[3]);

int ChromaMeasureRedPeriod(uint32_t* count, uint8_t periods);
int ChromaMeasureGreenPeriod(uint32_t* count, uint8_t periods);
int ChromaMeasureBluePeriod(uint32_t* count, uint8_t periods);

} // namespace meridel::pod

#endif
