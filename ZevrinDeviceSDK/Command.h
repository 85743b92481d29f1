// A command to a device and the receipt that identifies it once sent.
#ifndef ZEVRINDEVICESDK_COMMAND_H
#define ZEVRINDEVICESDK_COMMAND_H

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Data.h"
#include "Type.h"
#include "ZevrinDevice/ZVDevice.h"

namespace ZevrinDevice {

class Receipt : public Type {
public:
    Receipt(ZVTypeRef handle, bool owns)
        : Type(handle, owns)
    {
    }
};

class Command : public Type {
public:
    Command(ZVTypeRef handle, bool owns)
        : Type(handle, owns)
    {
    }

    // A new command of that name, owned.
    static Command withName(const std::string& name)
    {
        const auto text = detail::makeString(name);
        return Command(ZVDeviceCommandCreate(text.get()), true);
    }

    std::string name() const
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        return detail::text(ZVDeviceCommandGetCommandName(command()));
    }

    std::string devicePath() const
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        return detail::text(ZVDeviceCommandGetDevicePath(command()));
    }

    // The receipt the command was sent with, not owned.
    Receipt receipt() const
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        ZVReceiptRef receipt = ZVDeviceCommandGetReceipt(command());
        if (!receipt)
            throw ZEVRIN_DEVICE_EXCEPTION("NULL value");
        return Receipt(receipt, false);
    }

    void setArgumentForKey(const std::string& value, const std::string& key)
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        const auto k = detail::makeString(key);
        const auto v = detail::makeString(value);
        ZVDeviceCommandSetArgument(command(), k.get(), v.get());
    }

    void setFloatArgumentForKey(float value, const std::string& key)
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        char text[64];
        std::snprintf(text, sizeof text, "%f", double(value));
        setArgumentForKey(text, key);
    }

    void setIntArgumentForKey(int value, const std::string& key)
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        setArgumentForKey(std::to_string(value), key);
    }

    // The argument's text; empty when absent or not text.
    std::string argumentForKey(const std::string& key) const
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        const auto k = detail::makeString(key);
        return detail::text(detail::as<ZVStringRef>(ZVDeviceCommandGetArgument(command(), k.get())));
    }

    // The argument's decimal value; 0.0 when absent.
    float floatAttributeForKey(const std::string& key) const
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        return std::strtof(argumentForKey(key).c_str(), nullptr);
    }

    void setData(const Data& data)
    {
        ZEVRIN_DEVICE_REQUIRE_HANDLE();
        if (!data.typeRef())
            throw ZEVRIN_DEVICE_EXCEPTION("NULL ZVTypeRef");
        ZVDeviceCommandSetData(command(), detail::as<ZVDataRef>(data.typeRef()));
    }

private:
    ZVDeviceCommandRef command() const { return detail::as<ZVDeviceCommandRef>(typeRef()); }
};

} // namespace ZevrinDevice

#endif
