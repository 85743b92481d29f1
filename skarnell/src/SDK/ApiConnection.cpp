// The SK functions that connect the host to the instrument: handles, callbacks, options, information
// texts, event reports and the device mode.
#include "SDK/ApiFrame.h"
#include "SDK/SkarnellDeviceManager.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

using namespace Korvath::DeviceDriver::Skarnell;
using namespace Korvath::DeviceDriver::Skarnell::SDK::Api;
using Korvath::DeviceDriver::Skarnell::SDK::ErrorHandler;
using Korvath::DeviceDriver::Skarnell::SDK::SkarnellDeviceManager;
using Korvath::DeviceDriver::Skarnell::Utilities::Configuration::Properties;

namespace {

// Keys whose answer is the error record itself. SK_GetOption must not clear that record before
// reading it.
bool readsErrorRecord(const std::string& key)
{
    return key == "LastError" || key == "LastErrorText" || key == "LastErrorNumber";
}

void checkKey(const char* key)
{
    // Null has to be ruled out first, because the emptiness test reads the first character.
    if (!key)
        throwBadArgument("xKey must not be null");
    if (!*key)
        throwBadArgument("xKey must not be empty");
}

// A global property goes through the open instrument when there is one (opening it if needed),
// so that its group is consulted first; any other key only through the instrument.
bool takesDevicePath(SkarnellDeviceManager& manager, const char* key)
{
    // A key that is not global gives true even with no instrument connected, so the caller's
    // ActiveDevice() has to cope with that case.
    if (!Properties::GlobalProperties()->HasProperty(key))
        return true;
    // Status 0 means connected. With any other status a global key is still served, from the
    // global properties.
    return manager.IsActiveDeviceConnected(false) == 0;
}

} // namespace

SK_ResultType SK_AddErrorHandler(ErrorCallback callback, void* context)
{
    // frame receives one lambda that logs the inputs and one that does the work and yields the
    // result; the functions below that log parameters have the same shape.
    return frame<SK_ResultType>(
        "SK_AddErrorHandler",
        [&](InterfaceLogger& logger) { addParameter(logger, "xCallback", callback, InterfaceLogger::In); },
        [&] { return ErrorHandler::Instance()->AddErrorHandler(callback, context); });
}

SK_ResultType SK_RemoveErrorHandler(ErrorCallback callback)
{
    // Removal goes by the callback alone; the context given when adding plays no part.
    return frame<SK_ResultType>(
        "SK_RemoveErrorHandler",
        [&](InterfaceLogger& logger) { addParameter(logger, "xCallback", callback, InterfaceLogger::In); },
        [&] { return ErrorHandler::Instance()->RemoveErrorHandler(callback); });
}

SK_ResultType SK_AddDeviceMessageHandler(DeviceMessageCallback callback, void* context)
{
    return frame<SK_ResultType>(
        "SK_AddDeviceMessageHandler",
        [&](InterfaceLogger& logger) { addParameter(logger, "xCallback", callback, InterfaceLogger::In); },
        [&] { return SkarnellDeviceManager::Instance()->AddDeviceMessageHandler(callback, context); });
}

SK_ResultType SK_RemoveDeviceMessageHandler(DeviceMessageCallback callback)
{
    return frame<SK_ResultType>(
        "SK_RemoveDeviceMessageHandler",
        [&](InterfaceLogger& logger) { addParameter(logger, "xCallback", callback, InterfaceLogger::In); },
        [&] { return SkarnellDeviceManager::Instance()->RemoveDeviceMessageHandler(callback); });
}

SK_ResultType SK_IsConnected()
{
    return frame<SK_ResultType>("SK_IsConnected",
        [] { return static_cast<SK_ResultType>(SkarnellDeviceManager::Instance()->IsActiveDeviceConnected(false)); });
}

int SK_GetDeviceCount()
{
    // Counting also frees every handle slot, so handles given out earlier no longer mark a slot as
    // taken and SK_OpenDevice can succeed again.
    for (std::string& entry : sHandle)
        entry.clear();
    return frame<int>("SK_GetDeviceCount", [] {
        // Zeroed, so a failed read counts 0 instead of reading an undefined buffer; as large as
        // any answer SK_GetOption may copy into a caller's buffer.
        unsigned char text[4096] = {};
        // The result is not looked at: after a failure the buffer still starts with zero, which is
        // no digit, and the count becomes 0.
        SK_GetOption("UsbConnections", text);
        text[sizeof text - 1] = 0;
        const char* digits = reinterpret_cast<const char*>(text);
        // strtol would accept leading blanks or a sign; demanding a digit first makes "-1" count
        // as 0. After the digits it stops by itself, so "2 x" gives 2.
        if (!std::isdigit(static_cast<unsigned char>(digits[0])))
            return 0;
        return static_cast<int>(std::strtol(digits, nullptr, 10));
    });
}

SK_ResultType SK_OpenDevice(unsigned int index, SK_deviceHandleType* handle)
{
    return frame<SK_ResultType>("SK_OpenDevice", [&] {
        // One handle at a time: any occupied slot refuses the call before the device type is
        // touched, and the caller's handle is set to 0.
        for (const std::string& entry : sHandle) {
            if (!entry.empty()) {
                if (handle)
                    *handle = 0;
                return SK_RESULT_HANDLE_IN_USE;
            }
        }
        // The type is set before the connection is tried, since SK_IsConnected works on the active
        // device. Index 1, for example, selects "Skarnell1", fills slot 1 and yields handle 2.
        if (index == 0 || index == 1) {
            const std::string type = index == 0 ? "Skarnell" : "Skarnell1";
            SK_SetOption("DeviceType", type.c_str());
            sHandle[index] = type;
        }
        if (SK_IsConnected() != SK_SUCCESS) {
            if (handle)
                *handle = 0;
            // Without this the failed attempt would keep its slot and the next call would answer
            // SK_RESULT_HANDLE_IN_USE. The bound matters because index comes unchecked from the
            // host.
            if (index < kHandleCount)
                sHandle[index].clear();
            return SK_RESULT_OPEN_FAILED;
        }
        // Handles are the slot index plus one, which leaves 0 free to mean no handle.
        if (handle)
            *handle = index + 1;
        return SK_SUCCESS;
    });
}

// Frees the slot and nothing more: neither the manager nor the instrument is called, so this does
// not end the connection. Freeing an empty slot succeeds as well. The range check must come first,
// as handle - 1 indexes the array.
SK_ResultType SK_CloseDevice(SK_deviceHandleType handle)
{
    if (!handleInRange(handle))
        return SK_RESULT_CLOSE_BAD_HANDLE;
    sHandle[handle - 1].clear();
    return SK_SUCCESS;
}

SK_ResultType SK_SetOption(const char* key, const char* value)
{
    return frame<SK_ResultType>(
        "SK_SetOption",
        [&](InterfaceLogger& logger) {
            addParameter(logger, "xKey", key, InterfaceLogger::In);
            addParameter(logger, "xValue", value, InterfaceLogger::In);
        },
        [&] {
            checkKey(key);
            if (!value)
                throwBadArgument("xValue must not be null");
            // Handled ahead of the normal routes because it ends in destroying the manager they
            // work through.
            if (std::strcmp(key, "Reset") == 0 && std::strcmp(value, "All") == 0) {
                try {
                    // The device is told before its manager goes. Exceptions are swallowed so that
                    // a reset still goes through when no instrument can be reached, and device
                    // leaves scope before Destroy runs.
                    const auto device = SkarnellDeviceManager::Instance()->ActiveDevice();
                    if (!device->IsDisconnected())
                        device->SimulateEvent(0);
                } catch (...) {
                }
                return static_cast<SK_ResultType>(SkarnellDeviceManager::Destroy());
            }
            const auto manager = SkarnellDeviceManager::Instance();
            // An instrument's own status is returned as it is; the global route has none, so it
            // answers with lastError().
            if (takesDevicePath(*manager, key))
                return manager->ActiveDevice()->SetOption(key, value);
            Properties::GlobalProperties()->SetValue(key, value);
            return lastError();
        });
}

SK_ResultType SK_GetOption(const char* key, unsigned char* text)
{
    // Worked out before checkKey has run, so null must be tolerated here.
    const bool keepRecord = key && readsErrorRecord(key);
    FrameOptions options;
    // The lambda clears the record itself, and only for keys that do not read it. If frame cleared
    // it first, asking for "LastErrorText" after a failure would find the failure already gone.
    options.clearFirst = false;
    return frame<SK_ResultType>(
        "SK_GetOption", [&](InterfaceLogger& logger) { addParameter(logger, "xKey", key, InterfaceLogger::In); },
        [&] {
            checkKey(key);
            if (!keepRecord)
                ErrorHandler::Instance()->ClearLastError();
            const auto manager = SkarnellDeviceManager::Instance();
            const std::string value = takesDevicePath(*manager, key)
                ? manager->ActiveDevice()->GetOption(key)
                : Properties::GlobalProperties()->GetValue<std::string>(key);
            copyText(text, value);
            return SK_SUCCESS;
        },
        options);
}

// No buffer size is passed in, so unless text is sInfo it must have room for kHostTextSize bytes.
SK_ResultType SK_GetInfo(SK_deviceHandleType handle, const char* key, unsigned char* text)
{
    FrameOptions options;
    options.unknownAfterException = true;
    return frame<SK_ResultType>(
        "SK_GetInfo", [&](InterfaceLogger& logger) { addParameter(logger, "xKey", key, InterfaceLogger::In); },
        [&] {
            // The handle is judged before the key: a bad handle together with a null key gives the
            // handle's result.
            const SK_ResultType selected = selectHandle(handle);
            if (selected != SK_SUCCESS)
                return selected;
            checkKey(key);
            // The API's own buffer is smaller than the host's.
            const std::size_t capacity = text == sInfo ? sizeof sInfo : kHostTextSize;
            const auto status = SkarnellDeviceManager::Instance()->ActiveDevice()->GetInfo(key, text, capacity);
            // Only the low 16 bits of the instrument's status are translated into an SK result.
            return SDK::getResult(static_cast<std::uint16_t>(status));
        },
        options);
}

SK_ResultType SK_EnableDeviceInterrupt(SK_deviceHandleType handle, bool enable)
{
    // Goes through SK_GetInfo, which checks the handle and connects as for any other key. The
    // answer text lands in sInfo and is not passed to the host; only the result is.
    return frame<SK_ResultType>(
        "SK_EnableDeviceInterrupt",
        [&](InterfaceLogger& logger) { addParameter(logger, "xEnable", enable, InterfaceLogger::In); },
        [&] { return SK_GetInfo(handle, enable ? "PIPE_On" : "PIPE_Off", sInfo); });
}

SK_ResultType SK_GetDeviceMode(SK_deviceHandleType handle, int* mode)
{
    return frame<SK_ResultType>(
        "SK_GetDeviceMode",
        [&](InterfaceLogger& logger) { addParameter(logger, "deviceHandle", handle, InterfaceLogger::In); },
        [&] {
            // This return comes before mode is written, so after a bad handle *mode keeps its old
            // value.
            if (!handleInRange(handle))
                return SK_RESULT_BAD_HANDLE;
            const auto manager = SkarnellDeviceManager::Instance();
            SK_ResultType result = static_cast<SK_ResultType>(manager->IsActiveDeviceConnected(false));
            SDK::SkarnellDevice::ByteVector bytes(1, 0);
            if (result == SK_SUCCESS)
                result = manager->ActiveDevice()->GetDeviceMode(bytes);
            // On any later failure, or an empty answer, *mode becomes 0. Since 0 could also be the
            // byte read, callers must go by the result. A null mode is allowed.
            if (mode)
                *mode = result == SK_SUCCESS && !bytes.empty() ? bytes[0] : 0;
            return result;
        });
}

SK_ResultType SK_ReadFandeckInformation(unsigned int, FandeckInformationCallback, void*)
{
    return frame<SK_ResultType>("SK_ReadFandeckInformation", [] { return lastError(); });
}
