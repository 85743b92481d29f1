// The colorimeter interface's frame: opening and closing a pod with the types each open accepts,
// the inventory of attached pods, the capability queries and the block's small accessors. Every
// call has an _M form on a given block and a plain form on the default block, with the
// exceptions noted.
#ifndef MERIDEL_POD_QIPFRAME_H
#define MERIDEL_POD_QIPFRAME_H

#include "CaldataBlock.h"

#include <array>
#include <cstdint>

namespace meridel::pod {

// The types each family of open calls accepts; an empty set accepts every type.
struct AcceptedTypes {
    // Points at a list owned elsewhere, which must outlive this object.
    const uint32_t* types;
    // Zero means no restriction, not "nothing accepted".
    size_t count;
    bool accepts(uint32_t type) const;
};
constexpr uint32_t kSerialChromaTypes[] = { 2, 3, 4, 9, 10, 11, 12, 26 };
// Wider than the serial list: it adds 18, 19, 20, 22, 23, 24 and 25. A pod of type 19 therefore
// opens through the USB chroma calls but gets kPodWrongType from the serial one.
constexpr uint32_t kUsbChromaTypes[] = { 2, 3, 4, 9, 10, 11, 12, 18, 19, 20, 22, 23, 24, 25, 26 };
constexpr uint32_t kSerialWRLumTypes[] = { 7 };
constexpr uint32_t kUsbWRLumTypes[] = { 7, 16 };
constexpr uint32_t kCloseSerialChromaTypes[] = { 2, 3, 4, 9, 10, 11, 12 };
// The highest index, itself included, so a full inventory tries 128 indexes.
constexpr int kMaxDeviceIndex = 127;

// The open calls return kPodAlreadyOpen for a block in use and leave it as it is. After any other
// failure the block has been closed again, so the caller need not close it before a new attempt.
int qipOpenCalibrator_M(CaldataBlock* block, uint16_t port, char* versionText);
int qipOpenSerialChroma_M(CaldataBlock* block, uint16_t port, char* versionText);
int qipOpenSerialWRLum_M(CaldataBlock* block, uint16_t port, char* versionText);
int qipOpenUSBAdapter_M(CaldataBlock* block, char* versionText);
int qipOpenUSBCalibrator_M(CaldataBlock* block, char* versionText, uint8_t useFirst);
int qipOpenUSBChroma_M(CaldataBlock* block, char* versionText, uint8_t useFirst);
int qipOpenUSBChromaEx_M(CaldataBlock* block, int16_t deviceIndex, char* versionText);
int qipOpenUSBWRLum_M(CaldataBlock* block, char* versionText);
// Accepts every pod type and reports the one found, for callers that do not know beforehand what
// is attached.
int qipOpenDevice_M(CaldataBlock* block, uint32_t connectionKind, uint16_t port, uint32_t* type, char* versionText);
int qipOpenExistingSerialChroma_M(CaldataBlock* block, int handle, char* versionText);
int qipOpenExistingSerialWRLum_M(CaldataBlock* block, int handle, char* versionText);
int qipCloseCalibrator_M(CaldataBlock* block);
int qipCloseSerialChroma_M(CaldataBlock* block);
int qipCloseExistingCalibrator_M(CaldataBlock* block);
// The block must be closed, and is used for the probe. An index above kMaxDeviceIndex gives
// kPodFailed without touching block or type; a device that cannot be initialised gives type 0.
int qipFindUSBDevice_M(CaldataBlock* block, uint16_t deviceIndex, uint32_t* type);
// Call this before the count and presence calls, which only read the table it leaves. It needs
// _caldata closed: with a pod open there, the first probe is refused and the table stays empty.
int qipInventoryCalibrators_M();
int qipGetCalibratorCount_M(uint32_t* count);
int qipGetCalibratorPresence_M(int32_t i, CALINVENTORY* entry);
void qipSetVendorProduct(uint32_t vendor, uint32_t product);
// Nonzero if the pod's type has the queried capability; the result is not a kPod status.
int qipSupportsFunction_M(CaldataBlock* block, uint32_t query);
uint32_t qipGetCalibratorType_M(CaldataBlock* block);
uint32_t qipGetCalibratorSerialNumber_M(CaldataBlock* block);
// Calibration 1's date as local time in the 24-character form and a newline ("Wed Jun 30 21:49:08
// 1993\n"); the text needs 26 bytes.
int qipGetCalibrationDate_M(CaldataBlock* block, char* text);
int qipGetToolkitRev_M(char* text);
// Gives the block behind the plain forms itself, not a copy, so it can be handed to _M calls and
// mixed with plain ones.
int qipGetCaldataBlockAddress(CaldataBlock** address);
int qipReturnActiveCalibration_M(CaldataBlock* block, uint32_t* index);
// Both sync mode calls return kPodNotSupported except for types 21, 22 and 25, and for 19 and 20
// from firmware 601.
int qipSetSyncMode_M(CaldataBlock* block, uint32_t mode);
int qipGetSyncMode_M(CaldataBlock* block, uint32_t* mode);
int qipSetSimModeNumEdges_M(CaldataBlock* block, uint16_t edges);
int qipGetSimModeNumEdges_M(CaldataBlock* block, uint16_t* edges);
// Any nonzero value switches the warning on. The probe in qipFindUSBDevice_M switches it off on
// the block it uses.
int qipEnableTimeoutWarning_M(CaldataBlock* block, uint16_t enable);
// kPodMeasurementTimeout if the block's warning flag is set, otherwise kPodOk.
int qipGetLastTimeoutWarning_M(CaldataBlock* block);
int qipGetMeasurementTimeoutControl_M(CaldataBlock* block, uint32_t* value);
// The value is written unchecked, but the get call reports anything other than 0, 1, 2 or 255 as
// 255.
int qipSetMeasurementTimeoutControl_M(CaldataBlock* block, uint8_t value);
int qipGetMeasurementTimeoutSeconds_M(CaldataBlock* block, double* seconds);
// The time is rounded to whole ticks, so the value read back can differ slightly from the one set.
int qipSetMeasurementTimeoutSeconds_M(CaldataBlock* block, double seconds);
int qipSendGetData_M(CaldataBlock* block, int16_t ignored, const uint8_t* command, int16_t length, uint8_t* reply,
    uint16_t* replyLength);

int qipOpenCalibrator(uint16_t port, char* versionText);
int qipOpenSerialChroma(uint16_t port, char* versionText);
int qipOpenSerialWRLum(uint16_t port, char* versionText);
int qipOpenUSBAdapter(char* versionText);
int qipOpenUSBCalibrator(char* versionText);
int qipOpenUSBChroma(char* versionText);
int qipOpenUSBChromaEx(int16_t deviceIndex, char* versionText);
int qipOpenUSBWRLum(char* versionText);
int qipOpenDevice(uint32_t connectionKind, uint16_t port, uint32_t* type, char* versionText);
int qipOpenExistingSerialChroma(int handle, char* versionText);
int qipOpenExistingSerialWRLum(int handle, char* versionText);
int qipCloseCalibrator();
int qipCloseSerialChroma();
int qipCloseExistingCalibrator();
int qipFindUSBDevice(uint16_t deviceIndex, uint32_t* type);
int qipSupportsFunction(uint32_t query);
uint32_t qipGetCalibratorType();
uint32_t qipGetCalibratorSerialNumber();
int qipGetCalibrationDate(char* text);
int qipGetToolkitRev(char* text);
int qipReturnActiveCalibration(uint32_t* index);
int qipSetSyncMode(uint32_t mode);
int qipGetSyncMode(uint32_t* mode);
int qipSetSimModeNumEdges(uint16_t edges);
int qipGetSimModeNumEdges(uint16_t* edges);
int qipEnableTimeoutWarning(uint16_t enable);
int qipGetLastTimeoutWarning();
int qipGetMeasurementTimeoutControl(uint32_t* value);
int qipSetMeasurementTimeoutControl(uint8_t value);
int qipGetMeasurementTimeoutSeconds(double* seconds);
int qipSetMeasurementTimeoutSeconds(double seconds);
int qipSendGetData(int16_t ignored, const uint8_t* command, int16_t length, uint8_t* reply, uint16_t* replyLength);

} // namespace meridel::pod

#endif
