// The profile of a monitor, from the colour daemon on the system bus.
//
// Monitor index n is display n of the host's display registry. Its daemon device is found by the
// output's name and its EDID, never by position: the daemon lists devices in the order they were
// registered, monitors no longer connected among them. The profile is the first of the device's
// profiles, which is the one it uses. Without a daemon, the per-user record of the profiles the
// install tool made current answers.
#include <systemd/sd-bus.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Host/DisplayActivation.h"
#include "Host/HostDisplays.h"
#include "Internal.h"
#include "Kaleon/KLDisplayProfile.h"

namespace {

constexpr const char* kService = "org.freedesktop.ColorManager";
// The device metadata the session writes for each monitor.
constexpr const char* kOutputNameKey = "XRANDR_name";
constexpr const char* kEdidChecksumKey = "OutputEdidMd5";
constexpr uint64_t kCallTimeoutMicroseconds = 2'000'000; // a hung bus must not hang the caller

struct BusClose {
    void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
struct MessageUnref {
    void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using Bus = std::unique_ptr<sd_bus, BusClose>;
using Message = std::unique_ptr<sd_bus_message, MessageUnref>;

// Display devices exist only while the session registers them with a running daemon, so starting
// the daemon on demand would only cost time.
Message newCall(sd_bus* bus, const char* path, const char* interface, const char* member)
{
    sd_bus_message* raw = nullptr;
    if (sd_bus_message_new_method_call(bus, &raw, kService, path, interface, member) < 0)
        return {};
    Message call(raw);
    if (sd_bus_message_set_auto_start(raw, 0) < 0)
        return {};
    return call;
}

Message send(sd_bus* bus, sd_bus_message* call)
{
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const int r = sd_bus_call(bus, call, 0, &error, &reply);
    sd_bus_error_free(&error);
    if (r < 0)
        return {};
    return Message(reply);
}

// The reply to a property read, entered into its variant of the given contents.
Message property(sd_bus* bus, const std::string& path, const char* interface, const char* name, const char* contents)
{
    Message call = newCall(bus, path.c_str(), "org.freedesktop.DBus.Properties", "Get");
    if (!call || sd_bus_message_append(call.get(), "ss", interface, name) < 0)
        return {};
    Message reply = send(bus, call.get());
    if (!reply || sd_bus_message_enter_container(reply.get(), SD_BUS_TYPE_VARIANT, contents) <= 0)
        return {};
    return reply;
}

std::vector<std::string> readObjectPaths(sd_bus_message* message)
{
    std::vector<std::string> paths;
    if (sd_bus_message_enter_container(message, SD_BUS_TYPE_ARRAY, "o") <= 0)
        return paths;
    const char* path = nullptr;
    while (sd_bus_message_read(message, "o", &path) > 0 && path)
        paths.emplace_back(path);
    return paths;
}

// The device the daemon holds under that metadata value; "not found" is an error reply.
std::optional<std::string> findDevice(sd_bus* bus, const char* key, const std::string& value)
{
    Message call = newCall(bus, "/org/freedesktop/ColorManager", kService, "FindDeviceByProperty");
    if (!call || sd_bus_message_append(call.get(), "ss", key, value.c_str()) < 0)
        return std::nullopt;
    Message reply = send(bus, call.get());
    const char* path = nullptr;
    if (!reply || sd_bus_message_read(reply.get(), "o", &path) <= 0 || !path)
        return std::nullopt;
    return std::string(path);
}

// One entry of a device's metadata; empty when absent.
std::string deviceMetadata(sd_bus* bus, const std::string& device, const char* key)
{
    Message reply = property(bus, device, "org.freedesktop.ColorManager.Device", "Metadata", "a{ss}");
    if (!reply || sd_bus_message_enter_container(reply.get(), SD_BUS_TYPE_ARRAY, "{ss}") <= 0)
        return {};
    const char* name = nullptr;
    const char* value = nullptr;
    while (sd_bus_message_read(reply.get(), "{ss}", &name, &value) > 0) {
        if (name && value && std::string(name) == key)
            return value;
    }
    return {};
}

// The device under the output's name is the monitor unless it records another monitor's EDID (one
// that was on that connector before); then the device that records this EDID, wherever it was.
std::optional<std::string> deviceOfDisplay(sd_bus* bus, const Host::HostDisplay& display)
{
    const std::string checksum = display.edidMd5().toStdString();
    // A simulated display without an output has no connector the daemon could know.
    if (const auto byName
        = display.withoutOutput ? std::nullopt : findDevice(bus, kOutputNameKey, display.outputName.toStdString())) {
        const std::string recorded = checksum.empty() ? std::string() : deviceMetadata(bus, *byName, kEdidChecksumKey);
        if (recorded.empty() || recorded == checksum)
            return byName;
    }
    if (checksum.empty())
        return std::nullopt;
    return findDevice(bus, kEdidChecksumKey, checksum);
}

// Empty when there is no bus, no daemon, no such display, no device for it or no profile file.
std::string profileFromDaemon(int index)
{
    const std::vector<Host::HostDisplay> displays = Host::hostDisplays();
    if (size_t(index) >= displays.size())
        return {};

    sd_bus* raw = nullptr;
    if (sd_bus_open_system(&raw) < 0)
        return {};
    Bus bus(raw);
    if (sd_bus_set_method_call_timeout(raw, kCallTimeoutMicroseconds) < 0)
        return {};

    const auto device = deviceOfDisplay(raw, displays[size_t(index)]);
    if (!device)
        return {};
    Message profilesReply = property(raw, *device, "org.freedesktop.ColorManager.Device", "Profiles", "ao");
    if (!profilesReply)
        return {};
    const auto profiles = readObjectPaths(profilesReply.get());
    if (profiles.empty())
        return {};

    Message fileReply = property(raw, profiles.front(), "org.freedesktop.ColorManager.Profile", "Filename", "s");
    const char* filename = nullptr;
    if (!fileReply || sd_bus_message_read(fileReply.get(), "s", &filename) <= 0 || !filename)
        return {};
    return filename;
}

} // namespace

extern "C" {

KL_API ZVUniStringRef ZVDisplayProfileGetPathWithMonitorIndex(int index, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (index < 0) {
        kaleon::setStatus(status, KL_BAD_PARAMETER);
        return nullptr;
    }
    return kaleon::guarded<ZVUniStringRef>(status, nullptr, [&]() -> ZVUniStringRef {
        const std::string variable = "KALEON_DISPLAY_PROFILE_" + std::to_string(index);
        const char* given = std::getenv(variable.c_str());
        std::string path = given && *given ? std::string(given) : profileFromDaemon(index);
        if (path.empty())
            path = Host::recordedDisplayProfile(index);
        if (path.empty()) {
            kaleon::setStatus(status, KL_NO_COLORGROUP_FOR_COLORSPEC);
            return nullptr;
        }
        auto* text = kaleon::makeString(path);
        kaleon::setStatus(status, KL_SUCCESS);
        return text;
    });
}
}

extern "C" {

KL_API void ZVSetLUTs(int displayId, const uint16_t* values, unsigned long count, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!values || count != Host::kGammaRampValues) {
        kaleon::setStatus(status, KL_BAD_PARAMETER);
        return;
    }
    kaleon::guarded<int>(status, 0, [&]() -> int {
        if (displayId < 0) {
            kaleon::setStatus(status, KL_OUT_OF_RANGE);
            return 0;
        }
        std::string why;
        kaleon::setStatus(status,
            Host::setDisplayGammaRamp(displayId, values, size_t(count), &why) ? KL_SUCCESS : KL_NOT_IMPLEMENTED);
        return 0;
    });
}

KL_API int ZVGetDisplayCount(KLStatus* status)
{
    KL_ENTRY(status, 0);
    return kaleon::guarded<int>(status, 0, [&]() -> int {
        const int count = int(Host::hostDisplays().size());
        kaleon::setStatus(status, KL_SUCCESS);
        return count;
    });
}
}
