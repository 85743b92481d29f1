// A command to a device and the receipt that identifies it once sent.
#ifndef ZEVRINDEVICESDK_COMMAND_H
#define ZEVRINDEVICESDK_COMMAND_H

#include <charconv>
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
        // As "%f" gives it in the C locale: the argument travels to the instrument's plug-in, which
        // must not see the decimal comma of the user's locale.
        char text[64];
        const auto end = std::to_chars(text, text + sizeof text - 1, double(value), std::chars_format::fixed, 6).ptr;
        *end = '\0';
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
        // strtof's reading of the leading number, but in the C locale whatever the user's is.
        const std::string text = argumentForKey(key);
        const char* first = text.c_str();
        while (*first == ' ' || *first == '\t')
            ++first;
        if (*first == '+')
            ++first;
        float value = 0.0f;
        return std::from_chars(first, text.c_str() + text.size(), value).ec == std::errc() ? value : 0.0f;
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
