// One instrument as the device services report it: its state, its attributes, and sending commands.
#ifndef ZEVRINDEVICESDK_DEVICE_H
#define ZEVRINDEVICESDK_DEVICE_H

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "Command.h"
#include "Type.h"
#include "ZevrinDevice/ZVDevice.h"
#include "ZevrinDevice/ZVNumber.h"

namespace ZevrinDevice {

// 1 calibrated, 0 not calibrated, -1 the last calibration failed (other values pass through).
using ZVCalibrationStatus = int;
// The kZVDeviceChange bits of the last update.
using ZVDeviceChangeFlags = unsigned int;

class Device : public Type {
public:
    Device(ZVTypeRef handle, bool owns)
        : Type(handle, owns)
    {
    }

    std::string serialNumber() const
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        return detail::text(ZVDeviceGetSerialNumber(device()));
    }

    std::string path() const
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        return detail::text(ZVDeviceGetPath(device()));
    }

    std::string mode() const
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        return detail::text(ZVDeviceGetMode(device()));
    }

    std::vector<std::string> modes() const
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        std::vector<std::string> result;
        const ZVArrayRef modes = ZVDeviceGetModes(device());
        const ZVIndex count = ZVArrayGetCount(modes);
        for (ZVIndex i = 0; i < count; ++i)
            result.push_back(detail::text(detail::as<ZVStringRef>(ZVArrayGetValueAtIndex(modes, i))));
        return result;
    }

    bool enabled() const
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        return ZVDeviceGetEnabled(device());
    }

    bool connected() const
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        return ZVDeviceGetConnected(device());
    }

    bool available() const
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        return ZVDeviceGetAvailable(device());
    }

    // A record the device daemon posts for attached hardware whose plug-in process is not running.
    bool proxy() const
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        return ZVDeviceGetIsProxy(device());
    }

    bool softwareMeasurementAvailable() const
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        return ZVDeviceGetSoftwareMeasureAvailable(device());
    }

    ZVCalibrationStatus calibrationStatus() const
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        return ZVDeviceGetCalibrationStatus(device());
    }

    ZVDeviceChangeFlags changesSinceLastUpdate() const
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        return ZVDeviceGetChanges(device());
    }

    // The attribute's text; empty when absent or not text.
    std::string stringAttributeForKey(const std::string& key) const
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        return detail::text(detail::as<ZVStringRef>(attribute(key)));
    }

    std::string calibrationMatrix() const
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        return stringAttributeForKey("CalibrationMatrixToken");
    }

    // False when absent (value -1); a number or a decimal text gives its value, other kinds -1.
    bool intAttributeForKey(const std::string& key, int& value) const
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        value = -1;
        const ZVTypeRef found = attribute(key);
        if (!found)
            return false;
        if (ZVGetTypeID(found) == ZVNumberGetTypeID())
            value = int(ZVNumberGetInteger(detail::as<ZVNumberRef>(found)));
        else if (ZVGetTypeID(found) == ZVStringGetTypeID())
            value = std::atoi(ZVStringGetCString(detail::as<ZVStringRef>(found)));
        return true;
    }

    int intAttributeForKey(const std::string& key) const
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        int value = -1;
        intAttributeForKey(key, value);
        return value;
    }

    // -1.0 when absent; a number or a decimal text gives its value, other kinds 0.0.
    float floatAttributeForKey(const std::string& key) const
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        const ZVTypeRef found = attribute(key);
        if (!found)
            return -1.0f;
        if (ZVGetTypeID(found) == ZVNumberGetTypeID())
            return ZVNumberGetFloat(detail::as<ZVNumberRef>(found));
        if (ZVGetTypeID(found) == ZVStringGetTypeID())
            return float(ZVStringGetDoubleValue(detail::as<ZVStringRef>(found)));
        return 0.0f;
    }

    // True when absent; a number or a text ("true", "yes", non-zero) gives its truth, other kinds false.
    bool boolAttributeForKey(const std::string& key) const
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        const ZVTypeRef found = attribute(key);
        if (!found)
            return true;
        if (ZVGetTypeID(found) == ZVNumberGetTypeID())
            return ZVNumberGetBoolean(detail::as<ZVNumberRef>(found));
        if (ZVGetTypeID(found) == ZVStringGetTypeID())
            return ZVStringGetBoolValue(detail::as<ZVStringRef>(found));
        return false;
    }

    // Every attribute whose value is text.
    std::map<std::string, std::string> attributes() const
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        return detail::stringEntries(ZVDeviceGetAttributes(device()));
    }

    // The "Features" dictionary's numbers as flags; empty when the device has no such dictionary.
    std::map<std::string, bool> features() const
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        std::map<std::string, bool> result;
        const ZVTypeRef found = attribute("Features");
        if (!found || ZVGetTypeID(found) != ZVDictionaryGetTypeID())
            return result;
        const ZVDictionaryRef features = detail::as<ZVDictionaryRef>(found);
        const ZVIndex count = ZVDictionaryGetCount(features);
        for (ZVIndex i = 0; i < count; ++i) {
            const char* key = ZVStringGetCString(detail::as<ZVStringRef>(ZVDictionaryGetKeyAtIndex(features, i)));
            const ZVTypeRef value = ZVDictionaryGetObjectAtIndex(features, i);
            if (key && ZVGetTypeID(value) == ZVNumberGetTypeID())
                result[key] = ZVNumberGetBoolean(detail::as<ZVNumberRef>(value));
        }
        return result;
    }

    // The receipt of the sent command, not owned (the command keeps it).
    Receipt sendCommand(const Command& command) const
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        if (!command.typeRef())
            throw ZEVRIN_DEVICE_EXCEPTION("NULL ZVTypeRef");
        ZVReceiptRef receipt = ZVDeviceSendCommand(device(), detail::as<ZVDeviceCommandRef>(command.typeRef()));
        if (!receipt)
            throw ZEVRIN_DEVICE_EXCEPTION("NULL value");
        return Receipt(receipt, false);
    }

private:
    ZVDeviceRef device() const { return detail::as<ZVDeviceRef>(typeRef()); }

    ZVTypeRef attribute(const std::string& key) const
    {
        const auto name = detail::makeString(key);
        return ZVDeviceGetAttributeForKey(device(), name.get());
    }
};

} // namespace ZevrinDevice

#endif
