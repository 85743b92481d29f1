// A pod's user calibration: the 3 x 3 matrix that takes what the pod gives for a set of colours
// closest (least squares) to what it should read, stored in a calibration slot. The calls without
// _M act on the default block.
#ifndef MERIDEL_POD_USERCALIBRATION_H
#define MERIDEL_POD_USERCALIBRATION_H

#include "CaldataBlock.h"

#include <cstdint>

namespace meridel::pod {

constexpr uint32_t kUserCalibrationTypes[] = { 2, 3, 4, 9, 11, 12, 19, 20, 22, 23, 24, 25, 26 };

// Targets and readings are records of four doubles (Y, x, y, unused); signals of three.
int qipStoreUserCalibration_M(CaldataBlock* block, const double targets[][4], const double readings[][4]);
int qipStoreUserCalibrationEx_M(CaldataBlock* block, const double targets[][4], const double signals[][3]);
int qipStoreUserCalibrationRGB_M(CaldataBlock* block, const double targets[][4], const double signals[][3]);
int qipStoreUserCalibrationNColors_M(
    CaldataBlock* block, const double targets[][4], const double signals[][3], int16_t count);
int qipStoreCalibrationData_M(
    CaldataBlock* block, const double targets[][4], const double signals[][3], int16_t count, int32_t slot);
// Colour i counts with weights[i] in the fit; the V2 form also names the slot.
int qipStoreWeightedCalibrationData_M(CaldataBlock* block, const double targets[][4], const double signals[][3],
    const double* weights, int16_t count, int32_t slot);
int qipStoreWeightedCalibrationDataV2_M(CaldataBlock* block, const double targets[][4], const double signals[][3],
    const double* weights, uint16_t count, int32_t slot, const char name[4]);

int qipStoreUserCalibration(const double targets[][4], const double readings[][4]);
int qipStoreUserCalibrationEx(const double targets[][4], const double signals[][3]);
int qipStoreUserCalibrationRGB(const double targets[][4], const double signals[][3]);
int qipStoreUserCalibrationNColors(const double targets[][4], const double signals[][3], int16_t count);
int qipStoreCalibrationData(const double targets[][4], const double signals[][3], int16_t count, int32_t slot);

int qipStoreWeightedCalibrationData(
    const double targets[][4], const double signals[][3], const double* weights, int16_t count, int32_t slot);
int qipStoreWeightedCalibrationDataV2(const double targets[][4], const double signals[][3], const double* weights,
    uint16_t count, int32_t slot, const char name[4]);

} // namespace meridel::pod

#endif
