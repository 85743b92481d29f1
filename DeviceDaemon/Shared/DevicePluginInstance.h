// One attached device that a handler serves: a proxy record until a client needs the device, then
// the plug-in process that drives it.
#ifndef ZEVRINDEVICEDAEMON_DEVICEPLUGININSTANCE_H
#define ZEVRINDEVICEDAEMON_DEVICEPLUGININSTANCE_H

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ZevrinDevice/ZVDevice.h"
#include "ZevrinDevice/ZVHardware.h"
#include "ZevrinDevice/ZVLibrary.h"

class DeviceClient;
class DeviceServiceManager;

// The user a root daemon hands its plug-in processes to, and so serves beside root: the user
// ZVDD_PLUGIN_USER names (a name or a uid), else the active user of seat0. False when there is none
// (or it is root).
bool pluginUserOfRootDaemon(uid_t& uid);

class DevicePluginInstance {
public:
    static constexpr int32_t kLaunchErrorProcessEnded = -1020;
    static constexpr int32_t kLaunchErrorNoProcess = -1021;
    static constexpr double kShutdownSeconds = 5.0;
    static constexpr double kHardwareLockSeconds = 30.0;

    DevicePluginInstance(DeviceServiceManager* manager, ZVHardwareDeviceRef hardware, ZVLibraryRef library,
        ZVStringRef deviceName, ZVStringRef displayName);
    ~DevicePluginInstance();
    DevicePluginInstance(const DevicePluginInstance&) = delete;
    DevicePluginInstance& operator=(const DevicePluginInstance&) = delete;

    void processCommandIfNeeded(ZVDeviceCommandRef command);
    void removeClient(const char* uid);
    void postDeviceStatus();
    void postDeviceClose();
    void sendStatusIfProxy();
    void hardwareWasDetached();
    void showConnectNotification();
    void showDisconnectNotification();
    void updateHardwareDevice(ZVHardwareDeviceRef hardware);

    bool launchWithCommand(ZVDeviceCommandRef command);
    void forceShutDownOfPluginInstance();
    void setProcessIdentifier(pid_t pid);
    void setConnection(DeviceClient* client);
    void unproxyIfNeeded();

    const char* hardwarePath() const { return mHardwarePath.c_str(); }
    pid_t processIdentifier() const { return mProcessIdentifier; }
    bool isValid() const { return mIsValid; }
    int32_t lastLaunchErrorCode() const { return mLastLaunchErrorCode; }
    DeviceClient* connection() const { return mConnection; }
    ZVHardwareDeviceRef hardware() const { return mHardware; }

private:
    void showNotification(const char* state);

    DeviceServiceManager* mManager;
    std::string mHardwarePath;
    std::string mHardwareName;
    std::string mUniqueIdentifier;
    ZVHardwareDeviceRef mHardware;
    pid_t mProcessIdentifier = 0;
    ZVLibraryRef mLibrary;
    ZVDeviceRef mDevice = nullptr;
    std::vector<std::string> mClients;
    bool mIsValid = true;
    int32_t mLastLaunchErrorCode = 0;
    DeviceClient* mConnection = nullptr;
};

#endif
