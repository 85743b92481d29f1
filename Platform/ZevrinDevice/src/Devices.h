// Device records, commands, receipts and responses inside the framework, and their wire form.
#ifndef ZEVRINDEVICE_DEVICES_H
#define ZEVRINDEVICE_DEVICES_H

#include <mutex>
#include <string>

#include "Measurements.h"
#include "Values.h"
#include "ZevrinDevice/ZVDevice.h"

struct ZVDeviceCenterObject;

namespace zevrin {

// The published state of a record, as it travels.
struct DeviceState {
    Ref<ZVStringObject> name, path, serialNumber, serviceVersion, mode, lockHolder;
    Ref<ZVArrayObject> modes;
    int calibrationStatus = 0;
    bool softwareMeasureAvailable = false;
    bool available = false;
    bool connected = false;
    bool enabled = false;
    bool proxy = false;
    Ref<ZVDictionaryObject> attributes; // never null
};

// The kZVDeviceChange bits between two states.
unsigned int changesBetween(const DeviceState& before, const DeviceState& after);

} // namespace zevrin

struct ZVDeviceObject final : zevrin::Object {
    static constexpr ZVTypeID kType = zevrin::kDeviceType;
    // owned: the caller's own record (setters allowed); otherwise one the center keeps for a path.
    ZVDeviceObject(ZVDeviceCenterObject* home, bool owned);

    ZVDeviceCenterObject* const center;
    const bool ownRecord;
    mutable std::mutex mutex;
    zevrin::DeviceState state;
    unsigned int changes = 0;
};

struct ZVReceiptObject final : zevrin::Object {
    static constexpr ZVTypeID kType = zevrin::kReceiptType;
    ZVReceiptObject()
        : Object(kType, zevrin::Lifetime::Counted)
    {
    }
    bool equals(const Object& other) const override;
    ZVHashCode hash() const override;

    zevrin::Ref<ZVStringObject> source, processIdentifier, ticket, context;
};

struct ZVDeviceCommandObject final : zevrin::Object {
    static constexpr ZVTypeID kType = zevrin::kDeviceCommandType;
    ZVDeviceCommandObject();

    ZVDeviceCenterObject* center = nullptr; // the client it arrived at or was sent through
    zevrin::Ref<ZVStringObject> name, deviceName, devicePath;
    zevrin::Ref<ZVDictionaryObject> arguments; // mutable, never null
    zevrin::Ref<ZVDataObject> data;
    zevrin::Ref<ZVReceiptObject> receipt;
};

struct ZVDeviceCommandResponseObject final : zevrin::Object {
    static constexpr ZVTypeID kType = zevrin::kDeviceCommandResponseType;
    ZVDeviceCommandResponseObject()
        : Object(kType, zevrin::Lifetime::Counted)
    {
    }

    zevrin::Ref<ZVDeviceCommandObject> command;
    int code = 0;
    zevrin::Ref<ZVStringObject> message;
    zevrin::Ref<ZVDataObject> data;
    zevrin::Ref<ZVMeasurementSetObject> measurements;
};

namespace zevrin {

// The coder dictionaries that the packets carry, and back. Decoding answers null for a dictionary
// that lacks what the object needs or holds a field of the wrong kind.
Ref<> encodeDevice(const DeviceState& state);
bool decodeDevice(ZVTypeRef value, DeviceState& out);
Ref<> encodeCommand(const ZVDeviceCommandObject& command);
Ref<ZVDeviceCommandObject> decodeCommand(ZVTypeRef value);
Ref<> encodeResponse(const ZVDeviceCommandResponseObject& response);
Ref<ZVDeviceCommandResponseObject> decodeResponse(ZVTypeRef value);

// Keeps a "With" result alive until the outermost pass on this thread ends.
void holdForThread(Ref<> object);
void enterPass();
void leavePass();
void drainThreadHold();

} // namespace zevrin

#endif
