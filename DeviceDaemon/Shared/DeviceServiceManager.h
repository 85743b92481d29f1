// The daemon's core: loads the plug-in bundles, matches attached hardware to their handlers, routes
// device-center commands, and owns signals, sleep and wake, children and crash recovery.
#ifndef ZEVRINDEVICEDAEMON_DEVICESERVICEMANAGER_H
#define ZEVRINDEVICEDAEMON_DEVICESERVICEMANAGER_H

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

#include "BonjourService.h"
#include "DevicePluginHandler.h"
#include "PowerNotificationWatcher.h"
#include "ZevrinDevice/ZVDevice.h"
#include "ZevrinDevice/ZVHardware.h"

class DeviceClient;
class DeviceServer;

class DeviceServiceManager : public IDevicePluginHandler {
public:
    explicit DeviceServiceManager(DeviceServer* server);
    ~DeviceServiceManager() override;
    DeviceServiceManager(const DeviceServiceManager&) = delete;
    DeviceServiceManager& operator=(const DeviceServiceManager&) = delete;

    void start();
    void stop();
    void enable();
    void prepareForSuspend();
    void prepareForResume();
    // Sends "poll" on the bus: proxies and running plug-ins post their status.
    void pollDevices();

    void pluginSocketConnected(DeviceClient* client);
    void pluginSocketDisconnected(const char* path);
    void clientSocketDisconnected(const char* uid);
    void updateHandlersNeedingUnproxy();
    void devicePluginHandlerFailedToLaunchInstanceForDevice(ZVHardwareDeviceRef hardware) override;

    ZVHardwareManagerRef hardwareManager() const { return mHardwareManager; }
    const std::vector<DevicePluginHandler*>& handlers() const { return mHandlers; }

    // The plug-in processes: launched, still counted by an instance, ended.
    void pluginLaunched(const std::string& path, pid_t pid);
    void pluginForgotten(const std::string& path, pid_t pid);
    pid_t launchedProcessForPath(const char* path) const;
    // Whether pid is a plug-in process an instance still counts, for any path.
    bool launchedAnywhere(pid_t pid) const;
    bool childRunning(pid_t pid);
    // Waits up to seconds for the child to end, then kills it; true when it had ended by itself.
    bool endChild(pid_t pid, double seconds);
    // The exit status of a reaped child (waitpid's form), or -1 while unknown.
    int childStatus(pid_t pid) const;

    // Starts the notifier application without waiting for it.
    void startNotifier(const std::string& hardwareName, const char* state);

private:
    void installSignalHandling();
    void handleSignal();
    void reapChildren();
    void load();
    std::vector<std::string> copyPluginsDirectories() const;
    void loadPluginAndMatchingArrayWithInfo(ZVLibraryRef library, ZVMutableArrayRef matching, ZVDictionaryRef info);
    DevicePluginHandler* findPluginHandlerForHardware(ZVHardwareDeviceRef hardware);
    void didAttach(ZVHardwareDeviceRef hardware);
    void didDetach(ZVHardwareDeviceRef hardware);
    void receivedCommand(ZVDeviceCommandRef command);
    void tryToBringCrashedPluginBackUp(const std::string& path);
    void openHardware();
    void closeHardware();

    static void hardwareMatchCallback(ZVHardwareManagerRef, ZVHardwareDeviceRef device, void* context);
    static void hardwareRemovalCallback(ZVHardwareManagerRef, ZVHardwareDeviceRef device, void* context);
    static void receivedCommandCallback(void* observer, ZVDeviceCommandRef command);
    static void __powerNotificationCallback(PowerNotificationEvent event, void* context);
    void powerNotificationCallback(PowerNotificationEvent event);
    void resumeTimerCallback();

    DeviceServer* mServer;
    BonjourService mBonjourService;
    PowerNotificationWatcher* mPowerWatcher = nullptr;
    ZVHardwareManagerRef mHardwareManager = nullptr;
    int mHardwareFd = -1;
    std::vector<DevicePluginHandler*> mHandlers;
    bool mIs64Bit = sizeof(void*) == 8;
    bool mLoaded = false;
    int mSignalFd = -1;
    int mCenterFd = -1;
    bool mStopping = false;
    std::map<pid_t, int> mChildStatus;
    std::map<std::string, pid_t> mLaunched;
};

#endif
