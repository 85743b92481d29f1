#include "PluginHost.h"

#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "ZevrinDevice/ZVLibrary.h"
#include "ZevrinDevice/ZVLog.h"

namespace {

typedef int32_t (*DevicePluginEntryFunction)(int32_t count, const char** args);

std::string g_applicationName;

} // namespace

// The bundle whose entry runs: its code stays loaded until the process ends, and it stays reachable
// (external, so the store is kept) for the leak checker.
ZVLibraryRef g_pluginHostLibrary = nullptr;

std::string pluginHostApplicationName(const std::string& bundlePath)
{
    const size_t cut = bundlePath.find_last_of("/\\");
    return (cut == std::string::npos ? bundlePath : bundlePath.substr(cut + 1)) + "-plugin";
}

int runPluginHost(int argc, char** argv)
{
    const std::string program = argv[0];
    const std::string pluginFlag = argv[1];
    const std::string bundlePath = argv[2];
    const std::string deviceFlag = argv[3];
    const std::string hardwarePath = argv[4];
    const std::string sidFlag = argc > 5 ? argv[5] : "";
    const std::string identifier = argc > 6 ? argv[6] : "";

    g_applicationName = pluginHostApplicationName(bundlePath);
    ZEVRIN_DEVICE_APP_NAME = g_applicationName.c_str();
    ZVLogInfo("Running plugin %s for %s (%d), device: %s\n", bundlePath.c_str(), program.c_str(), int(getpid()),
        hardwarePath.c_str());
    if (pluginFlag != "-plugin" || deviceFlag != "-device")
        return 1;
    ZVStringRef path = ZVStringCreateWithCString(bundlePath.c_str());
    ZVLibraryRef library = ZVLibraryCreate(path);
    ZVRelease(path);
    if (!library)
        return 1;
    auto entry = reinterpret_cast<DevicePluginEntryFunction>(ZVLibraryGetFunctionPtr(library, "DevicePluginEntry"));
    if (!entry) {
        ZVRelease(library);
        return 1;
    }
    g_pluginHostLibrary = library;
    const bool hasIdentifier = argc > 6;
    const char* args[4]
        = { hardwarePath.c_str(), bundlePath.c_str(), hasIdentifier ? identifier.c_str() : nullptr, nullptr };
    return entry(hasIdentifier ? 3 : 2, args);
}
