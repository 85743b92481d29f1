/*
 * Opens, identifies and closes pods and answers queries about them, mostly from the header of the
 * CaldataBlock passed in. The open calls share one path: their own open step, ChromaInitialize_M,
 * then a check of the resulting type, with a close on failure. Several later calls decide by
 * calibratorType and firmwareVersion whether a feature exists, so they depend on that path having
 * run. Time-out settings go to the pod's EEPROM, while sync mode and edge count are only stored in
 * the block. The inventory works on _caldata and fills CalsFound, which the count and presence
 * calls then read.
 */
#include "QipFrame.h"

#include "ChromaDevice.h"
#include "DeviceBlockTransport.h"
#include "PodEeprom.h"
#include "UsbTransport.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace meridel::pod {

namespace {

// Keeps a pointer to the array, not a copy. That holds for the type lists in the header, which
// live as long as the program; a local array would be gone by the time accepts() reads it.
template <size_t N>
constexpr AcceptedTypes set(const uint32_t (&types)[N])
{
    return { types, N };
}
// The null pointer is never read, because accepts() returns true on a zero count before it looks
// at the list.
constexpr AcceptedTypes kAll { nullptr, 0 };

bool isType(uint32_t type, std::initializer_list<uint32_t> types)
{
    for (uint32_t t : types)
        if (t == type)
            return true;
    return false;
}

// EEPROM byte addresses. The tick count takes two bytes, 140 and 141, and the control byte follows
// at 142.
constexpr uint8_t kTimeoutControlByte = 142;
constexpr uint8_t kTimeoutTicksHigh = 140;

// Opens through `open`, initialises, and keeps the pod only when the type is accepted; any
// failure closes it again so that no claim is left behind.
template <typename Open>
int openAndInitialise(CaldataBlock* block, AcceptedTypes accepted, Open open)
{
    // An open block is refused before `open` runs. The callables may write connectionKind into the
    // header, and that must not happen to a pod in use; nor may this path close it.
    if (block->header.isOpen == 1)
        return kPodAlreadyOpen;
    int status = open();
    if (status == 0)
        status = ChromaInitialize_M(block);
    if (status != 0) {
        // The result of the close is dropped, so the caller gets the status that made the open
        // fail.
        ChromaClose_M(block);
        return status;
    }
    // The type is tested only after initialisation has succeeded, so a pod of the wrong type has
    // been opened and set up before it is closed again.
    if (!accepted.accepts(block->header.calibratorType)) {
        ChromaClose_M(block);
        return kPodWrongType;
    }
    return kPodOk;
}

int openByPort(CaldataBlock* block, uint16_t port, char* versionText, AcceptedTypes accepted)
{
    return openAndInitialise(block, accepted, [&] { return ChromaOpen_M(block, port, versionText); });
}

// Seconds per tick of the stored time-out. Reading and writing must both use this function, or a
// value written would come back scaled by about 21.
double timeoutTick(uint32_t type)
{
    return isType(type, { 23, 24, 26 }) ? 0.021845333333333335 : 0.001024;
}

// Gates the calls that read or write the time-out bytes: types 19 to 26, both ends included. A pod
// outside the range gets kPodNotSupported before its EEPROM is touched.
bool timeoutTypes(const CaldataBlock* block)
{
    return block->header.calibratorType >= 19 && block->header.calibratorType <= 26;
}

} // namespace

bool AcceptedTypes::accepts(uint32_t type) const
{
    if (count == 0)
        return true;
    for (size_t i = 0; i < count; ++i)
        if (types[i] == type)
            return true;
    return false;
}

int qipOpenCalibrator_M(CaldataBlock* block, uint16_t port, char* versionText)
{
    return openByPort(block, port, versionText, kAll);
}
int qipOpenSerialChroma_M(CaldataBlock* block, uint16_t port, char* versionText)
{
    return openByPort(block, port, versionText, set(kSerialChromaTypes));
}
int qipOpenSerialWRLum_M(CaldataBlock* block, uint16_t port, char* versionText)
{
    return openByPort(block, port, versionText, set(kSerialWRLumTypes));
}
int qipOpenUSBAdapter_M(CaldataBlock* block, char* versionText)
{
    return openAndInitialise(block, kAll, [&] { return ChromaOpenUSBAdapter_M(block, versionText); });
}
int qipOpenUSBCalibrator_M(CaldataBlock* block, char* versionText, uint8_t useFirst)
{
    return openAndInitialise(block, kAll, [&] { return ChromaOpenUSBCalibrator_M(block, versionText, useFirst); });
}
int qipOpenUSBChroma_M(CaldataBlock* block, char* versionText, uint8_t useFirst)
{
    return openAndInitialise(
        block, set(kUsbChromaTypes), [&] { return ChromaOpenUSBCalibrator_M(block, versionText, useFirst); });
}
int qipOpenUSBChromaEx_M(CaldataBlock* block, int16_t deviceIndex, char* versionText)
{
    return openAndInitialise(
        block, set(kUsbChromaTypes), [&] { return ChromaOpenUSBCalibratorEx_M(block, deviceIndex, versionText); });
}
int qipOpenUSBWRLum_M(CaldataBlock* block, char* versionText)
{
    // The kind is set inside the callable, so it is written only once the block is known to be
    // closed, and before ChromaOpenDevice_M runs.
    return openAndInitialise(block, set(kUsbWRLumTypes), [&] {
        block->header.connectionKind = 1;
        return ChromaOpenDevice_M(block, 0, versionText);
    });
}
int qipOpenDevice_M(CaldataBlock* block, uint32_t connectionKind, uint16_t port, uint32_t* type, char* versionText)
{
    const int status = openAndInitialise(block, kAll, [&] {
        block->header.connectionKind = connectionKind;
        return ChromaOpenDevice_M(block, port, versionText);
    });
    // The caller's type is written only on success and may be null; after a failed open it keeps
    // its old value.
    if (status == 0 && type)
        *type = block->header.calibratorType;
    return status;
}
// The text parameter is unnamed because nothing is written to it: a caller's buffer keeps its
// contents. The handle must already be open, and a failed initialisation or a wrong type closes
// through ChromaClose_M as for the other opens.
int qipOpenExistingSerialChroma_M(CaldataBlock* block, int handle, char*)
{
    return openAndInitialise(block, set(kSerialChromaTypes), [&] { return ChromaOpenExistingDevice_M(block, handle); });
}
int qipOpenExistingSerialWRLum_M(CaldataBlock* block, int handle, char*)
{
    return openAndInitialise(block, set(kSerialWRLumTypes), [&] { return ChromaOpenExistingDevice_M(block, handle); });
}

int qipCloseCalibrator_M(CaldataBlock* block)
{
    if (block->header.isOpen != 1)
        return kPodNotOpen;
    return ChromaClose_M(block);
}
// Decides by the stored type instead of the open flag, and answers a type outside the list with
// kPodNotOpen, not kPodWrongType.
int qipCloseSerialChroma_M(CaldataBlock* block)
{
    if (!set(kCloseSerialChromaTypes).accepts(block->header.calibratorType))
        return kPodNotOpen;
    return ChromaClose_M(block);
}
// Ends through IOCloseExisting_M, where the other two close calls use ChromaClose_M.
int qipCloseExistingCalibrator_M(CaldataBlock* block)
{
    if (block->header.isOpen != 1)
        return kPodNotOpen;
    return IOCloseExisting_M(block);
}

// Probes one USB index: opens it, reads the version string, derives the type from it and closes
// again. The pod does not stay open, so a caller that wants to use it must open it afterwards.
int qipFindUSBDevice_M(CaldataBlock* block, uint16_t deviceIndex, uint32_t* type)
{
    if (block->header.isOpen == 1)
        return kPodAlreadyOpen;
    if (deviceIndex > kMaxDeviceIndex)
        return kPodFailed;
    block->header.connectionKind = 1;
    char text[8] = {};
    int status = IOInit_M(block, deviceIndex);
    if (status != 0) {
        if (type)
            *type = 0;
        return status;
    }
    // The block is marked open by hand because IOInit_M is called directly here, not through one
    // of the open calls. The mark is also what makes the close at the end run.
    block->header.isOpen = 1;
    block->header.timeoutWarningEnabled = 0;
    podSleepMs(kOpenSettleMs);
    status = ChromaGetVersionString_M(block, text);
    // A read can succeed and still give an empty string, so it is tried once more. A read that
    // failed is not repeated.
    if (status == 0 && !text[0])
        status = ChromaGetVersionString_M(block, text);
    if (status == 0)
        status = ChromaDetermineCalibratorType_M(block, text);
    if (type)
        *type = block->header.calibratorType;
    // Runs after failed reads as well, so the probe does not keep the device. The status returned
    // is that of the probe, not of the close.
    if (block->header.isOpen)
        ChromaClose_M(block);
    return status;
}

// Rebuilds the table from nothing on each call. Indexes are tried upwards from 0, and the first
// that fails ends the scan: with pods at 0 and 1 and a failure at 2, NumCalsFound is 2 and index 3
// is not tried. The result is kPodOk even when no pod was found.
int qipInventoryCalibrators_M()
{
    _caldata.header.connectionKind = 1;
    NumCalsFound = 0;
    for (int index = 0; index <= kMaxDeviceIndex; ++index) {
        _caldata.header.deviceIndex = static_cast<uint16_t>(index);
        uint32_t type = 0;
        if (qipFindUSBDevice_M(&_caldata, static_cast<uint16_t>(index), &type) != 0)
            break;
        CalsFound[NumCalsFound++] = { 1, type, static_cast<uint16_t>(index) };
    }
    return kPodOk;
}

int qipGetCalibratorCount_M(uint32_t* count)
{
    *count = static_cast<uint32_t>(NumCalsFound);
    return kPodOk;
}

int qipGetCalibratorPresence_M(int32_t i, CALINVENTORY* entry)
{
    // The index is signed, so negative values are refused as well as those from NumCalsFound up.
    // With an empty table every index fails and the entry is left alone.
    if (i < 0 || i >= NumCalsFound)
        return kPodFailed;
    *entry = CalsFound[i];
    return kPodOk;
}

void qipSetVendorProduct(uint32_t vendor, uint32_t product)
{
    mdSetProductInfo(vendor, product);
}

// Returns 1 or 0, not a status code, so 0 here means "no" where other calls use it for success.
// The answer rests on the type stored in the block; queries 5 and 8 also look at the firmware and
// structure versions. A query outside 1 to 8 gives 0.
int qipSupportsFunction_M(CaldataBlock* block, uint32_t query)
{
    const uint32_t t = block->header.calibratorType;
    switch (query) {
    case 1:
        return t >= 8 && t <= 18;
    case 2:
        return isType(t, { 3, 4, 8, 9, 10, 11, 12, 15, 16, 17, 19, 20, 23, 24, 26 });
    case 3:
        return isType(t, { 2, 3, 4, 5, 6, 13, 14, 15, 16, 17, 19, 20, 21, 22, 23, 24, 25, 26 });
    case 4:
        return isType(t, { 20, 25 });
    case 5:
        // Must agree with syncModeAllowed, which names the same types and writes the same firmware
        // limit as >= 601.
        return isType(t, { 21, 22, 25 }) || (isType(t, { 19, 20 }) && block->header.firmwareVersion > 600);
    case 6:
        return isType(t, { 8, 9, 12, 20, 21, 22, 24, 25, 26 });
    case 7:
        return t == 25;
    case 8: {
        const uint16_t version = imageWord(block, image::kStructureVersion);
        // The not-programmed marker is ruled out separately, so that the >= 32 comparison cannot
        // let it through.
        return isType(t, { 23, 24, 26 }) && version != kStructureNotProgrammed && version >= 32;
    }
    default:
        return 0;
    }
}

uint32_t qipGetCalibratorType_M(CaldataBlock* block)
{
    return block->header.calibratorType;
}
int qipGetCalibrationDate_M(CaldataBlock* block, char* text)
{
    if (block->header.isOpen != 1)
        return kPodNotOpen;
    static const char* const days[] = { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
    static const char* const months[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov",
        "Dec" };
    const std::time_t seconds = static_cast<std::time_t>(imageLong(block, image::kDate1));
    std::tm local {};
    // Emptied first, so a date that cannot be written in the fixed form gives an empty string,
    // still with kPodOk.
    text[0] = 0;
    // Written out rather than through the locale, so the form is the same everywhere.
    char form[64] = {};
    if (::localtime_r(&seconds, &local) && local.tm_wday >= 0 && local.tm_wday < 7 && local.tm_mon >= 0
        && local.tm_mon < 12)
        std::snprintf(form, sizeof form, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", days[local.tm_wday], months[local.tm_mon],
            local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, local.tm_year + 1900);
    // Only the exact form is copied: 24 characters and the newline, with the terminator as byte
    // 26. A five-digit year would make 26 characters and is dropped, so the caller's 26 bytes are
    // never overrun.
    if (std::strlen(form) == 25)
        std::memcpy(text, form, 26);
    return kPodOk;
}

uint32_t qipGetCalibratorSerialNumber_M(CaldataBlock* block)
{
    return block->eeprom.serialNumber;
}
int qipGetToolkitRev_M(char* text)
{
    // The copy has no length limit; the caller's buffer must hold toolkit_rev and its terminator.
    std::strcpy(text, toolkit_rev);
    return kPodOk;
}
int qipGetCaldataBlockAddress(CaldataBlock** address)
{
    *address = &allocatedBlock;
    return kPodOk;
}
int qipReturnActiveCalibration_M(CaldataBlock* block, uint32_t* index)
{
    *index = block->header.activeCalibration;
    return kPodOk;
}

namespace {
int syncModeAllowed(const CaldataBlock* block)
{
    const uint32_t t = block->header.calibratorType;
    if (isType(t, { 21, 22, 25 }) || (isType(t, { 19, 20 }) && block->header.firmwareVersion >= 601))
        return kPodOk;
    return kPodNotSupported;
}
} // namespace

int qipSetSyncMode_M(CaldataBlock* block, uint32_t mode)
{
    const int status = syncModeAllowed(block);
    if (status != 0)
        return status;
    // Mode 1 is the one value refused, and it leaves the stored mode as it was. Other values are
    // stored as given, and nothing is sent to the pod here.
    if (mode == 1)
        return kPodArgumentOutOfRange;
    block->header.syncMode = mode;
    return kPodOk;
}
int qipGetSyncMode_M(CaldataBlock* block, uint32_t* mode)
{
    const int status = syncModeAllowed(block);
    // On an unsupported pod the caller's value is not written.
    if (status == 0)
        *mode = block->header.syncMode;
    return status;
}
int qipSetSimModeNumEdges_M(CaldataBlock* block, uint16_t edges)
{
    block->header.simModeNumEdges = edges;
    return kPodOk;
}
int qipGetSimModeNumEdges_M(CaldataBlock* block, uint16_t* edges)
{
    *edges = block->header.simModeNumEdges;
    return kPodOk;
}
int qipEnableTimeoutWarning_M(CaldataBlock* block, uint16_t enable)
{
    block->header.timeoutWarningEnabled = enable != 0;
    return kPodOk;
}
int qipGetLastTimeoutWarning_M(CaldataBlock* block)
{
    // Turns the stored flag into a status and does not clear it, so repeated calls give the same
    // answer until something else changes the flag.
    return block->header.timeoutWarning ? kPodMeasurementTimeout : kPodOk;
}

int qipGetMeasurementTimeoutControl_M(CaldataBlock* block, uint32_t* value)
{
    if (!timeoutTypes(block))
        return kPodNotSupported;
    uint8_t byte = 0;
    const int status = ChromaReadEEPROMByte_M(block, kTimeoutControlByte, &byte);
    if (status != 0)
        return status;
    *value = (byte <= 2 || byte == 255) ? byte : 255;
    return kPodOk;
}
int qipSetMeasurementTimeoutControl_M(CaldataBlock* block, uint8_t value)
{
    if (!timeoutTypes(block))
        return kPodNotSupported;
    return ChromaWriteEEPROMByte_M(block, kTimeoutControlByte, value);
}
int qipGetMeasurementTimeoutSeconds_M(CaldataBlock* block, double* seconds)
{
    if (!timeoutTypes(block))
        return kPodNotSupported;
    uint8_t bytes[2] = {};
    int status = ChromaReadEEPROMByte_M(block, kTimeoutTicksHigh, bytes);
    // The second byte is read only if the first read succeeded, and the caller's value is written
    // only when both did.
    if (status == 0)
        status = ChromaReadEEPROMByte_M(block, kTimeoutTicksHigh + 1, bytes + 1);
    if (status != 0)
        return status;
    uint16_t ticks = 0;
    MDConvertToWord(bytes, &ticks);
    *seconds = ticks * timeoutTick(block->header.calibratorType);
    return kPodOk;
}
int qipSetMeasurementTimeoutSeconds_M(CaldataBlock* block, double seconds)
{
    if (!timeoutTypes(block))
        return kPodNotSupported;
    // The field holds 16 bits of ticks; a longer time is clamped rather than wrapped.
    const double ticks = std::round(seconds / timeoutTick(block->header.calibratorType));
    // Written as !(ticks > 0) so that NaN, like zero and negative times, gives 0; converting NaN
    // to an integer would be undefined. On type 19, 1 second is 976.56 ticks, rounded to 977 and
    // stored as bytes 3 and 209, which reads back as 1.000448 seconds. The longest time is about
    // 67.1 seconds there and about 1431.6 on types 23, 24 and 26.
    const uint16_t word = !(ticks > 0) ? 0 : ticks >= 65535.0 ? 65535 : static_cast<uint16_t>(ticks);
    const int status = ChromaWriteEEPROMByte_M(block, kTimeoutTicksHigh, static_cast<uint8_t>(word >> 8));
    if (status != 0)
        return status;
    return ChromaWriteEEPROMByte_M(block, kTimeoutTicksHigh + 1, static_cast<uint8_t>(word & 0xFF));
}
int qipSendGetData_M(CaldataBlock* block, int16_t ignored, const uint8_t* command, int16_t length, uint8_t* reply,
    uint16_t* replyLength)
{
    int n = 0;
    const int status = ChromaSendGetData_M(block, ignored, command, length, reply, &n);
    // The length is passed on even when the exchange failed, as 0 if the call set none. A caller
    // that does not need it may pass null.
    if (replyLength)
        *replyLength = static_cast<uint16_t>(n);
    return status;
}

// From here on, the plain forms only pass allocatedBlock to their _M forms. They all share that
// one block, so a pod opened through one of them is the pod the others see, and a second open gets
// kPodAlreadyOpen until it is closed.
int qipOpenCalibrator(uint16_t port, char* versionText) { return qipOpenCalibrator_M(&allocatedBlock, port, versionText); }
int qipOpenSerialChroma(uint16_t port, char* versionText)
{
    return qipOpenSerialChroma_M(&allocatedBlock, port, versionText);
}
int qipOpenSerialWRLum(uint16_t port, char* versionText) { return qipOpenSerialWRLum_M(&allocatedBlock, port, versionText); }
int qipOpenUSBAdapter(char* versionText) { return qipOpenUSBAdapter_M(&allocatedBlock, versionText); }
// The plain forms of this call and the next have no useFirst parameter and always pass 1.
int qipOpenUSBCalibrator(char* versionText) { return qipOpenUSBCalibrator_M(&allocatedBlock, versionText, 1); }
int qipOpenUSBChroma(char* versionText) { return qipOpenUSBChroma_M(&allocatedBlock, versionText, 1); }
int qipOpenUSBChromaEx(int16_t deviceIndex, char* versionText)
{
    return qipOpenUSBChromaEx_M(&allocatedBlock, deviceIndex, versionText);
}
int qipOpenUSBWRLum(char* versionText) { return qipOpenUSBWRLum_M(&allocatedBlock, versionText); }
int qipOpenDevice(uint32_t connectionKind, uint16_t port, uint32_t* type, char* versionText)
{
    return qipOpenDevice_M(&allocatedBlock, connectionKind, port, type, versionText);
}
int qipOpenExistingSerialChroma(int handle, char* versionText)
{
    return qipOpenExistingSerialChroma_M(&allocatedBlock, handle, versionText);
}
int qipOpenExistingSerialWRLum(int handle, char* versionText)
{
    return qipOpenExistingSerialWRLum_M(&allocatedBlock, handle, versionText);
}
int qipCloseCalibrator() { return qipCloseCalibrator_M(&allocatedBlock); }
int qipCloseSerialChroma() { return qipCloseSerialChroma_M(&allocatedBlock); }
int qipCloseExistingCalibrator() { return qipCloseExistingCalibrator_M(&allocatedBlock); }
int qipFindUSBDevice(uint16_t deviceIndex, uint32_t* type) { return qipFindUSBDevice_M(&allocatedBlock, deviceIndex, type); }
int qipSupportsFunction(uint32_t query) { return qipSupportsFunction_M(&allocatedBlock, query); }
uint32_t qipGetCalibratorType() { return qipGetCalibratorType_M(&allocatedBlock); }
uint32_t qipGetCalibratorSerialNumber() { return qipGetCalibratorSerialNumber_M(&allocatedBlock); }
int qipGetCalibrationDate(char* text) { return qipGetCalibrationDate_M(&allocatedBlock, text); }
// The revision text belongs to the toolkit, not to a pod, so no block is passed and no pod need be
// open.
int qipGetToolkitRev(char* text) { return qipGetToolkitRev_M(text); }
int qipReturnActiveCalibration(uint32_t* index) { return qipReturnActiveCalibration_M(&allocatedBlock, index); }
int qipSetSyncMode(uint32_t mode) { return qipSetSyncMode_M(&allocatedBlock, mode); }
int qipGetSyncMode(uint32_t* mode) { return qipGetSyncMode_M(&allocatedBlock, mode); }
int qipSetSimModeNumEdges(uint16_t edges) { return qipSetSimModeNumEdges_M(&allocatedBlock, edges); }
int qipGetSimModeNumEdges(uint16_t* edges) { return qipGetSimModeNumEdges_M(&allocatedBlock, edges); }
int qipEnableTimeoutWarning(uint16_t enable) { return qipEnableTimeoutWarning_M(&allocatedBlock, enable); }
int qipGetLastTimeoutWarning() { return qipGetLastTimeoutWarning_M(&allocatedBlock); }
int qipGetMeasurementTimeoutControl(uint32_t* value) { return qipGetMeasurementTimeoutControl_M(&allocatedBlock, value); }
int qipSetMeasurementTimeoutControl(uint8_t value) { return qipSetMeasurementTimeoutControl_M(&allocatedBlock, value); }
int qipGetMeasurementTimeoutSeconds(double* seconds) { return qipGetMeasurementTimeoutSeconds_M(&allocatedBlock, seconds); }
int qipSetMeasurementTimeoutSeconds(double seconds) { return qipSetMeasurementTimeoutSeconds_M(&allocatedBlock, seconds); }
int qipSendGetData(int16_t ignored, const uint8_t* command, int16_t length, uint8_t* reply, uint16_t* replyLength)
{
    return qipSendGetData_M(&allocatedBlock, ignored, command, length, reply, replyLength);
}

} // namespace meridel::pod
