// The heart of every plug-in process: the device record, attachment to the hardware, the command
// state machine with the device lock and polling, and the ways the process ends.
#ifndef DEVICEPLUGINS_BASE_DEVICEPLUGIN_H
#define DEVICEPLUGINS_BASE_DEVICEPLUGIN_H

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "DevicePlugins/Base/Constants.h"
#include "DevicePlugins/Base/RunLoop.h"
#include "DevicePlugins/Base/Wrappers.h"
#include "ZevrinDevice/RefCountable.h"
#include "ZevrinDevice/ZVDictionary.h"
#include "ZevrinDevice/ZVHardware.h"
#include "ZevrinDevice/ZVLibrary.h"

using std::string;
typedef int Error;

// 0 connected; 3 not yet, one more try after 5 s; anything else failed.
typedef int DevicePluginConnectResult;

namespace ZevrinDevice {

class DevicePlugin;
// Every bundle exports it beside its two C entries.
__attribute__((visibility("default"))) int __InternalDevicePluginRunWithInstance(
    DevicePlugin* plugin, int count, const char** args);

class DevicePlugin : public ICommandObserver, public RefCountable {
public:
    DevicePlugin(ZVStringRef devicePath, ZVStringRef bundlePath, ZVStringRef sid);

    void didReceiveCommand(Command& command) override;
    virtual void displayName(string& out);

protected:
    ~DevicePlugin() override;

public:
    virtual void logIfError(const char* function, int error);
    virtual Error sdkError2Error(int error);
    virtual const char* sdkGetLastError();
    virtual DevicePluginConnectResult connect();
    virtual bool disconnect();
    virtual Error calibrate();
    virtual Error measure(MutableMeasurementSet& set);
    virtual Error setMode(const string& mode);
    virtual bool wantsAdvancedMeasurements();
    virtual void advancedMeasure(const Command& command);
    virtual bool canMeasureIfNotCalibrated();
    virtual void clearCalibration();
    virtual bool processCommand(const Command& command, MutableResponse& response);
    virtual bool wantsPolling();
    virtual void didPoll();
    virtual void didStart();
    virtual void didStop();
    virtual bool getPluginHandlesDisconnection();
    virtual double timeoutForLockInSeconds();
    virtual void die_a_QuickDeath();
    virtual void hardwareWasMatched(ZVHardwareDeviceRef hardware);
    virtual void hardwareWasRemoved(ZVHardwareDeviceRef hardware);

    // Process life.
    void start();
    bool startWithoutRunLoop();
    void stop();
    void exitDeviceService(int code);
    void runLoopOnce();
    bool TestAndSetDying();
    void ResetDying();
    bool IsDying();
    int exitCode() const { return mExitCode; }

    // Bundle information, registration and attachment.
    void deviceName(string& out);
    void serviceVersion(string& out);
    static bool runningAs64Bit();
    void registerIfNeeded();
    MutableDevice* device();
    void announceStatus();
    void announceStatusNoRunLoop();
    void didAttach(ZVHardwareDeviceRef hardware);
    void didDetach(ZVHardwareDeviceRef hardware);
    void fakeHardwareDetach();
    bool deviceExistsAndIsStillPluggedIn();
    bool isAttached() const { return mAttached; }
    ZVStringRef devicePath() const { return mDevicePath; }
    // The matched bundle entry's product id; -1 without one.
    int productID() const;

    // Commands.
    void registerDefaultCommands();
    void registerCommand(const string& name);
    void registerCommandArgument(const string& command, const string& argument);
    bool checkLockAndRespondAccordinglyForCommand(const Command& command);
    bool isLocked() const { return !mLockHolder.empty(); }
    void startLockTimer();
    void killLockTimer();
    void setAutoCalibrateOnButtonPress(bool on);
    bool autoCalibratesOnButtonPress() const { return mAutoCalibratesOnButtonPress; }
    void hardwareInitiatedCalibrateCommand();
    void hardwareInitiatedMeasurementCommand();
    void softwareInitiatedMeasurementCommand(const Command& command);

    // Polling.
    void beginPolling();
    void stopPolling();
    bool isPolling();

    static void* runLoopDisplatObjectRetain(void* info);
    static void runLoopDisplatObjectRelease(void* info);

private:
    static void deviceLockTimerCallback(RunLoopTimer* timer, void* info);
    static void _pollingCallback(RunLoopTimer* timer, void* info);
    static void __hardwareManagerMatchCallback(ZVHardwareManagerRef, ZVHardwareDeviceRef hardware, void* context);
    static void __hardwareManagerRemovalCallback(ZVHardwareManagerRef, ZVHardwareDeviceRef hardware, void* context);
    static void* _parentDeathThread(void* plugin);
    static void _handleSignalFromRunLoop(void* plugin);
    void handleSignalFromRunLoop();
    void installRunLoopSignalHandler();
    void installBusSources();
    int tryConnect(bool second);
    bool waitForBus();

    std::recursive_mutex mDyingMutex;
    bool mDying = false;
    ZVHardwareManagerRef mHardwareManager = nullptr;
    bool mAutoCalibratesOnButtonPress = true;
    bool mRegistered = false;
    ZVMutableDictionaryRef mCommands = nullptr;
    int64_t mPollCount = 0;
    std::shared_ptr<RunLoopTimer> mPollTimer;
    std::recursive_mutex mPollMutex;
    std::shared_ptr<RunLoopTimer> mLockTimer;
    string mLockHolder;
    MutableDevice* mDevice = nullptr;
    bool mAttached = false;
    bool mHandlesDisconnection = false;
    ZVStringRef mDevicePath = nullptr;
    ZVStringRef mBundlePath = nullptr;
    string mSid;
    ZVLibraryRef mLibrary = nullptr;
    ZVHardwareDeviceRef mHardwareDevice = nullptr;
    char mLogName[1024] = {};
    int mExitCode = 0;
    std::recursive_mutex mConnectionMutex;
    string mLockFilePath;
    ZVMutableDictionaryRef mExportedInfo = nullptr;
    ZVDictionaryRef mDeviceInfo = nullptr;
    bool mRunLoopMode = false;
    pid_t mParent = 0;
    int mSignalFd = -1;
    bool mSourcesInstalled = false;
    // No bundle entry matched the hardware at construction: the process ends with -1020.
    bool mUnusable = false;

    friend ZVDictionaryRef copyDeviceInfoOf(DevicePlugin* plugin);
    friend int __InternalDevicePluginRunWithInstance(DevicePlugin* plugin, int count, const char** args);
};

// For the bundles' exported functions.
ZVDictionaryRef copyDeviceInfoOf(DevicePlugin* plugin);

} // namespace ZevrinDevice

// Every bundle exports its entries for its one plug-in class with this.
#define ZEVRIN_DEVICE_PLUGIN_ENTRIES(PluginClass)                                                                      \
    extern "C" __attribute__((visibility("default"))) int32_t DevicePluginEntry(int32_t count, const char** args)      \
    {                                                                                                                  \
        if (count < 2)                                                                                                 \
            return 1;                                                                                                  \
        ZVStringRef device = ZVStringCreateWithCString(args[0]);                                                       \
        ZVStringRef bundle = ZVStringCreateWithCString(args[1]);                                                       \
        ZVStringRef sid = ZVStringCreateWithCString(count != 2 && args[2] ? args[2] : "");                             \
        PluginClass* plugin = new PluginClass(device, bundle, sid);                                                    \
        ZVRelease(device);                                                                                             \
        ZVRelease(bundle);                                                                                             \
        ZVRelease(sid);                                                                                                \
        const int result = ZevrinDevice::__InternalDevicePluginRunWithInstance(plugin, count, args);                   \
        ZVLogInfo("[DevicePluginEntry] - Exiting with code %d\n", result);                                             \
        return result;                                                                                                 \
    }                                                                                                                  \
    extern "C" __attribute__((visibility("default"))) ZVDictionaryRef DevicePluginCopyDeviceInfo()                     \
    {                                                                                                                  \
        return ZevrinDevice::copyDeviceInfoOf(new PluginClass(nullptr, nullptr, nullptr));                             \
    }

#endif
