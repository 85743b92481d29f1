// Device records, commands, receipts and responses.
//
// A client (the program, or a plug-in serving one instrument) learns of devices from status posts: the
// center keeps one record object per hardware path, updated in place during a pass just before the
// device observers are called, and dropped once the departure (kind 2) has been delivered. A plug-in
// makes its own record with ZVDeviceCreate, fills it with the setters and publishes it with
// ZVDevicePostStatus. Commands are sent to a record and reach the command observers of every client;
// the plug-in answers with a response bound to the command, which reaches the response observers.
//
// "With" results are borrowed from the calling thread: they live until the outermost pass of a center
// on that thread ends (ZVDeviceCenterRunLoopOnce), so use or retain them before.
#ifndef ZEVRINDEVICE_ZVDEVICE_H
#define ZEVRINDEVICE_ZVDEVICE_H

#include "ZVArray.h"
#include "ZVBase.h"
#include "ZVData.h"
#include "ZVDeviceCenter.h"
#include "ZVDictionary.h"
#include "ZVMeasurement.h"
#include "ZVNumber.h"
#include "ZVString.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ZVReceiptObject* ZVReceiptRef;

// Bits of ZVDeviceGetChanges: what the last update of a record changed.
enum {
    kZVDeviceChangeCalibrationStatus = 0x1,
    kZVDeviceChangeMode = 0x4,
    kZVDeviceChangeModes = 0x8,
    kZVDeviceChangeSoftwareMeasureAvailable = 0x100,
    kZVDeviceChangeAttributes = 0x400
};

ZV_API ZVTypeID ZVDeviceGetTypeID(void);
ZV_API ZVTypeID ZVDeviceCommandGetTypeID(void);
ZV_API ZVTypeID ZVDeviceCommandResponseGetTypeID(void);
ZV_API ZVTypeID ZVReceiptGetTypeID(void);

// Records. Getters are borrowed and read as absent (null, 0, false) for null or a non-record.
ZV_API ZVStringRef ZVDeviceGetName(ZVDeviceRef device);
ZV_API ZVStringRef ZVDeviceGetPath(ZVDeviceRef device);
ZV_API ZVStringRef ZVDeviceGetSerialNumber(ZVDeviceRef device);
ZV_API ZVStringRef ZVDeviceGetServiceVersion(ZVDeviceRef device);
ZV_API ZVStringRef ZVDeviceGetMode(ZVDeviceRef device);
ZV_API ZVArrayRef ZVDeviceGetModes(ZVDeviceRef device);
ZV_API bool ZVDeviceGetConnected(ZVDeviceRef device);
ZV_API bool ZVDeviceGetAvailable(ZVDeviceRef device);
ZV_API bool ZVDeviceGetEnabled(ZVDeviceRef device);
ZV_API bool ZVDeviceGetIsProxy(ZVDeviceRef device);
// 1 calibrated, 0 not calibrated, -1 the last calibration failed.
ZV_API int ZVDeviceGetCalibrationStatus(ZVDeviceRef device);
ZV_API bool ZVDeviceGetSoftwareMeasureAvailable(ZVDeviceRef device);
// The process identifier of the client holding the device lock; null when unlocked.
ZV_API ZVStringRef ZVDeviceGetLockHolder(ZVDeviceRef device);
// The kZVDeviceChange bits of the last update (kind 3); 0 for a new record.
ZV_API unsigned int ZVDeviceGetChanges(ZVDeviceRef device);
// Read only; never null for a record.
ZV_API ZVDictionaryRef ZVDeviceGetAttributes(ZVDeviceRef device);
// The attribute of any kind; AsString and AsArray give it only when it is of that kind.
ZV_API ZVTypeRef ZVDeviceGetAttribute(ZVDeviceRef device, ZVStringRef key);
ZV_API ZVTypeRef ZVDeviceGetAttributeForKey(ZVDeviceRef device, ZVStringRef key);
ZV_API ZVStringRef ZVDeviceGetAttributeForKeyAsString(ZVDeviceRef device, ZVStringRef key);
ZV_API ZVArrayRef ZVDeviceGetAttributeForKeyAsArray(ZVDeviceRef device, ZVStringRef key);

// The plug-in side: a new record of the distributed center's client, or of another center's
// (ZVDeviceCenterCreate). Not connected, not available, not enabled, not a proxy, status 0.
ZV_API ZVDeviceRef ZVDeviceCreate(void);
ZV_API ZVDeviceRef ZVDeviceCreateWithCenter(ZVDeviceCenterRef center);
// Setters answer false, changing nothing, for a record that is not the caller's own (one the center
// keeps for a path) and for a value of the wrong kind. Null clears a string.
ZV_API bool ZVDeviceSetName(ZVDeviceRef device, ZVStringRef name);
ZV_API bool ZVDeviceSetPath(ZVDeviceRef device, ZVStringRef path);
ZV_API bool ZVDeviceSetSerialNumber(ZVDeviceRef device, ZVStringRef serialNumber);
ZV_API bool ZVDeviceSetServiceVersion(ZVDeviceRef device, ZVStringRef version);
ZV_API bool ZVDeviceSetMode(ZVDeviceRef device, ZVStringRef mode);
// Only the string elements are kept, in order.
ZV_API bool ZVDeviceSetModes(ZVDeviceRef device, ZVArrayRef modes);
ZV_API bool ZVDeviceSetCalibrationStatus(ZVDeviceRef device, int status);
ZV_API bool ZVDeviceSetSoftwareMeasurementAvailable(ZVDeviceRef device, bool available);
ZV_API bool ZVDeviceSetAvailable(ZVDeviceRef device, bool available);
ZV_API bool ZVDeviceSetConnected(ZVDeviceRef device, bool connected);
ZV_API bool ZVDeviceSetEnabled(ZVDeviceRef device, bool enabled);
ZV_API bool ZVDeviceSetIsProxy(ZVDeviceRef device, bool proxy);
ZV_API bool ZVDeviceSetLockHolder(ZVDeviceRef device, ZVStringRef holder);
// A value the coder carries (string, number, array, dictionary, data); null removes the attribute.
ZV_API bool ZVDeviceSetAttributeForKey(ZVDeviceRef device, ZVStringRef key, ZVTypeRef value);
ZV_API bool ZVDeviceClearAttributes(ZVDeviceRef device);
// Publishes the whole record (its path identifies it) to every client; a record without a path or
// name is refused. PostClose announces its departure.
ZV_API bool ZVDevicePostStatus(ZVDeviceRef device);
ZV_API bool ZVDevicePostClose(ZVDeviceRef device);

// Sending. The command is addressed to the record (device name, argument "Device", path), given a new
// receipt of this client and posted; the receipt is borrowed from the command. Null for a null or
// non-record device or command.
ZV_API ZVReceiptRef ZVDeviceSendCommand(ZVDeviceRef device, ZVDeviceCommandRef command);
// Commands made and sent in one call: "Enable"/"Disable", "Measure", "Lock", "Unlock", "SetMode" with
// "Mode", "Calibrate", "Status". The receipts are borrowed ("With").
ZV_API ZVReceiptRef ZVDeviceSendEnableCommand(ZVDeviceRef device, bool enable);
ZV_API ZVReceiptRef ZVDeviceSendMeasureCommand(ZVDeviceRef device);
ZV_API ZVReceiptRef ZVDeviceSendLockCommand(ZVDeviceRef device);
ZV_API ZVReceiptRef ZVDeviceSendUnlockCommand(ZVDeviceRef device);
ZV_API ZVReceiptRef ZVDeviceSendSetModeCommand(ZVDeviceRef device, ZVStringRef mode);
ZV_API ZVReceiptRef ZVDeviceSendCalibrateCommand(ZVDeviceRef device);
ZV_API ZVReceiptRef ZVDeviceSendStatusCommand(ZVDeviceRef device);

// Commands. Arguments keep their insertion order.
ZV_API ZVDeviceCommandRef ZVDeviceCommandCreate(ZVStringRef name);
// Borrowed ("With"): a command with the dictionary's entries as its arguments.
ZV_API ZVDeviceCommandRef ZVDeviceCommandWithInfo(ZVStringRef name, ZVDictionaryRef info);
ZV_API ZVStringRef ZVDeviceCommandGetCommandName(ZVDeviceCommandRef command);
ZV_API bool ZVDeviceCommandSetCommandName(ZVDeviceCommandRef command, ZVStringRef name);
// A value the coder carries; null removes the argument.
ZV_API bool ZVDeviceCommandSetArgument(ZVDeviceCommandRef command, ZVStringRef key, ZVTypeRef value);
ZV_API ZVTypeRef ZVDeviceCommandGetArgument(ZVDeviceCommandRef command, ZVStringRef key);
// Read only, never null for a command.
ZV_API ZVDictionaryRef ZVDeviceCommandGetArgumentDictionary(ZVDeviceCommandRef command);
// Also sets the argument "Device".
ZV_API bool ZVDeviceCommandSetDeviceName(ZVDeviceCommandRef command, ZVStringRef name);
ZV_API ZVStringRef ZVDeviceCommandGetDeviceName(ZVDeviceCommandRef command);
ZV_API bool ZVDeviceCommandSetDevicePath(ZVDeviceCommandRef command, ZVStringRef path);
ZV_API ZVStringRef ZVDeviceCommandGetDevicePath(ZVDeviceCommandRef command);
ZV_API bool ZVDeviceCommandSetData(ZVDeviceCommandRef command, ZVDataRef data);
ZV_API ZVDataRef ZVDeviceCommandGetData(ZVDeviceCommandRef command);
// Null until the command is sent.
ZV_API ZVReceiptRef ZVDeviceCommandGetReceipt(ZVDeviceCommandRef command);

// Receipts compare with ZVEqual by source, process identifier and ticket. ZVReceiptCreate makes one
// that no sent command carries.
ZV_API ZVReceiptRef ZVReceiptCreate(ZVStringRef context);
ZV_API ZVStringRef ZVReceiptGetContext(ZVReceiptRef receipt);
ZV_API ZVStringRef ZVReceiptGetSource(ZVReceiptRef receipt);
ZV_API ZVStringRef ZVReceiptGetTicket(ZVReceiptRef receipt);
// The unique id of the client that sent the command.
ZV_API ZVStringRef ZVReceiptGetProcessIdentifier(ZVReceiptRef receipt);

// Responses, bound to a command (whose device name they report). Code 0 is success.
ZV_API ZVDeviceCommandResponseRef ZVDeviceCommandResponseCreate(ZVDeviceCommandRef command);
ZV_API bool ZVDeviceCommandResponseSetCode(ZVDeviceCommandResponseRef response, int code);
ZV_API int ZVDeviceCommandResponseGetCode(ZVDeviceCommandResponseRef response);
ZV_API bool ZVDeviceCommandResponseSetMessage(ZVDeviceCommandResponseRef response, ZVStringRef message);
ZV_API ZVStringRef ZVDeviceCommandResponseGetMessage(ZVDeviceCommandResponseRef response);
// Null removes the set.
ZV_API bool ZVDeviceCommandResponseSetMeasurementSet(ZVDeviceCommandResponseRef response, ZVMeasurementSetRef set);
ZV_API bool ZVDeviceCommandResponseContainsMeasurementSet(ZVDeviceCommandResponseRef response);
ZV_API ZVMeasurementSetRef ZVDeviceCommandResponseCopyMeasurementSet(ZVDeviceCommandResponseRef response);
ZV_API bool ZVDeviceCommandResponseSetData(ZVDeviceCommandResponseRef response, ZVDataRef data);
ZV_API ZVDataRef ZVDeviceCommandResponseGetData(ZVDeviceCommandResponseRef response);
ZV_API ZVDeviceCommandRef ZVDeviceCommandResponseCopyCommand(ZVDeviceCommandResponseRef response);
ZV_API ZVStringRef ZVDeviceCommandResponseGetSourceDeviceName(ZVDeviceCommandResponseRef response);
// Posted through the client the command arrived at (or was made by).
ZV_API bool ZVDeviceCommandResponsePost(ZVDeviceCommandResponseRef response);

// Numbers and strings of the plug-in side, borrowed ("With").
ZV_API ZVNumberRef ZVNumberWithInteger(int64_t value);
ZV_API ZVNumberRef ZVNumberWithDouble(double value);

// The values of the measurement's first colour in that space as number strings; null without one.
ZV_API ZVArrayRef ZVMeasurementCopyColorValuesForColorSpace(ZVMeasurementRef measurement, ZVStringRef space);

#ifdef __cplusplus
}
#endif

#endif
