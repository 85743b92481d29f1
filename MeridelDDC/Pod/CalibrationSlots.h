// The calibrations a pod keeps in its EEPROM: up to four slots, each a 3 x 3 matrix with a date
// and, on the larger EEPROMs, a four-character name; storing, backing up, restoring, listing and
// selecting them. The calls without _M act on the default block.
#ifndef MERIDEL_POD_CALIBRATIONSLOTS_H
#define MERIDEL_POD_CALIBRATIONSLOTS_H

#include "CaldataBlock.h"

#include <cstdint>

namespace meridel::pod {

#pragma pack(push, 4)
// One slot as it crosses the interface; arrays of records are 88 bytes apart.
struct CalibrationData {
    uint8_t slotEmpty; // 0xFF: no calibration in the slot
    uint8_t leadingPad[3];
    double slotMatrix[9];
    uint32_t slotDate;
    char slotName[5];
};
#pragma pack(pop)
static_assert(sizeof(CalibrationData) == 88, "calibration records are 88 bytes apart");

constexpr uint32_t kAmbientCalibration = 100;

int ChromaStoreCalData_1_ToEEPROM_M(CaldataBlock* block, const CalibrationData* record);
int ChromaStoreCalData_2_ToEEPROM_M(CaldataBlock* block, const CalibrationData* record);
int ChromaCopyCalData_1_To_2_M(CaldataBlock* block);
int ChromaRestoreCalData_2_To_1_M(CaldataBlock* block);
int ChromaInitCalData_2_M(CaldataBlock* block);
int ChromaResetCalData_2_M(CaldataBlock* block);
int ChromaStoreCalDataToEEPROM_M(CaldataBlock* block, const CalibrationData* record, uint32_t slot);
int ChromaGetPodID_M(CaldataBlock* block, uint8_t* id);
int ChromaSetPodID_M(CaldataBlock* block, uint8_t id);
int ChromaReadEntireEEPROM_M(CaldataBlock* block, uint8_t* buffer);
int ChromaWriteEntireEEPROM_M(CaldataBlock* block, const uint8_t* buffer);
// Copies calibration 1 to 0 the first time a pod is calibrated by its user.
int podFactoryBackup_M(CaldataBlock* block);

int qipStoreCRTCalibrationDataToPod_M(CaldataBlock* block, CalibrationData record);
int qipStoreLCDCalibrationDataToPod_M(CaldataBlock* block, CalibrationData record);
int qipStoreUserCalibrationDataToPod_M(CaldataBlock* block, CalibrationData record);
int qipStoreUserCalibrationDataToPodEx_M(CaldataBlock* block, const CalibrationData* record);
int qipRetrieveUserCalibrationDataFromPod_M(CaldataBlock* block, CalibrationData* record);
int qipRetrieveLCDCalibrationDataFromPod_M(CaldataBlock* block, CalibrationData* record);
int qipRetrieveCRTCalibrationDataFromPod_M(CaldataBlock* block, CalibrationData* record);
int qipStoreCalibrationDataToPod_M(CaldataBlock* block, const CalibrationData* record, uint32_t slot);
int qipRetrieveCalibrationDataFromPod_M(CaldataBlock* block, uint32_t slot, CalibrationData* record);
int qipGetAvailableCalibrations_M(CaldataBlock* block, CalibrationData records[4]);
int qipSelectCalibration_M(CaldataBlock* block, int32_t index);
int qipRestoreFactoryCalibration_M(CaldataBlock* block);

int qipStoreCRTCalibrationDataToPod(CalibrationData record);
int qipStoreLCDCalibrationDataToPod(CalibrationData record);
int qipStoreUserCalibrationDataToPod(CalibrationData record);
int qipStoreUserCalibrationDataToPodEx(const CalibrationData* record);
int qipRetrieveUserCalibrationDataFromPod(CalibrationData* record);
int qipRetrieveLCDCalibrationDataFromPod(CalibrationData* record);
int qipRetrieveCRTCalibrationDataFromPod(CalibrationData* record);
int qipStoreCalibrationDataToPod(const CalibrationData* record, uint32_t slot);
int qipRetrieveCalibrationDataFromPod(uint32_t slot, CalibrationData* record);
int qipGetAvailableCalibrations(CalibrationData records[4]);
int qipSelectCalibration(int32_t index);
int qipRestoreFactoryCalibration();

int ChromaStoreCalData_1_ToEEPROM(const CalibrationData* record);
int ChromaStoreCalData_2_ToEEPROM(const CalibrationData* record);
int ChromaCopyCalData_1_To_2();
int ChromaRestoreCalData_2_To_1();
int ChromaInitCalData_2();
int ChromaResetCalData_2();
int ChromaStoreCalDataToEEPROM(const CalibrationData* record, uint32_t slot);
int ChromaGetPodID(uint8_t* id);
int ChromaSetPodID(uint8_t id);
int ChromaReadEntireEEPROM(uint8_t* buffer);
int ChromaWriteEntireEEPROM(const uint8_t* buffer);

} // namespace meridel::pod

#endif
