/*
 * Runs one instrument's plug-in process: it finds the bundle's entry for the hardware, connects
 * when that hardware is reported, answers commands from the bus and ends the process when the
 * device or the daemon goes. Work happens on the main run loop, fed by the device center, the
 * hardware manager, a signal descriptor and timers; one extra thread watches the parent.
 * Subclasses supply connect, calibrate, measure and the like, while this class decides when they
 * run. State reaches clients through announceStatus, which posts nothing unless attached. The
 * dying flag lets a single shutdown path through.
 */
#include "DevicePlugins/Base/DevicePlugin.h"

#include <pthread.h>
#include <signal.h>
#include <strings.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ZevrinDevice/GlobalLock.h"
#include "ZevrinDevice/ZVArray.h"
#include "ZevrinDevice/ZVCoder.h"
#include "ZevrinDevice/ZVDeviceServer.h"
#include "ZevrinDevice/ZVLog.h"
#include "ZevrinDevice/ZVNumber.h"

namespace ZevrinDevice {

namespace {

// Passed to exitDeviceService when the plug-in could not get its device. A process status keeps
// only the low eight bits, so -1020 leaves _exit as 4.
constexpr int kRestartErrorCode = -1020;
constexpr double kPollSeconds = 3.0;
constexpr int kBusWaitMilliseconds = 15000;
constexpr double kHardwareLockSeconds = 60.0;
constexpr double kFamilyLockSeconds = 60.0;

#define LOG_SIGNATURE() ZVLogRuntime("%s\n", __PRETTY_FUNCTION__)

ZVStringRef constant(const char* text)
{
    return ZVConstStringCreateWithCString(text);
}

// Callers test the result for null, which lets them treat a missing entry and one of another type
// alike.
template <typename T> T cast(ZVTypeRef value, const char* type)
{
    return (T)__ZVDynamicCastHelper(value, type);
}

ZVStringRef stringFor(ZVDictionaryRef dictionary, const char* key)
{
    return cast<ZVStringRef>(ZVDictionaryGetObjectForKey(dictionary, constant(key)), "ZVStringRef");
}

ZVNumberRef numberFor(ZVDictionaryRef dictionary, const char* key)
{
    return cast<ZVNumberRef>(ZVDictionaryGetObjectForKey(dictionary, constant(key)), "ZVNumberRef");
}

// The hardware at path as the framework sees it now (retained), or null.
ZVHardwareDeviceRef copyHardwareWithPath(ZVStringRef path)
{
    if (!path)
        return nullptr;
    // A manager of its own, separate from the plug-in's, so that it gives a fresh view and runs
    // none of the plug-in's callbacks.
    ZVHardwareManagerRef manager = ZVHardwareManagerCreate();
    ZVMutableArrayRef criteria = ZVArrayCreate();
    // One criterion for each class, so a device of either class can be found.
    for (ZVStringRef deviceClass : { kZVHardwareDeviceClassUSB, kZVHardwareDeviceClassDisplay }) {
        ZVMutableDictionaryRef c = ZVDictionaryCreate();
        ZVDictionarySetObjectForKey(c, deviceClass, kZVHardwareDeviceClass);
        ZVArrayAppendValue(criteria, c);
        ZVRelease(c);
    }
    ZVHardwareManagerSetDeviceMultipleMatchingCriteria(manager, criteria);
    ZVRelease(criteria);
    ZVHardwareDeviceRef found = nullptr;
    // The device is retained before the manager that returned it is closed and released; the
    // caller has to release it.
    if (ZVHardwareManagerOpen(manager))
        found = (ZVHardwareDeviceRef)ZVRetain(ZVHardwareManagerGetDeviceWithPath(manager, path));
    ZVHardwareManagerClose(manager);
    ZVRelease(manager);
    return found;
}

// "$XDG_STATE_HOME/Velquor/<name>.log", the programs' log folder.
std::string logFilePath(const std::string& name)
{
    const char* state = getenv("XDG_STATE_HOME");
    std::string folder;
    if (state && *state)
        folder = state;
    else if (const char* home = getenv("HOME"))
        folder = std::string(home) + "/.local/state";
    else
        return std::string();
    return folder + "/Velquor/" + name + ".log";
}

// Only the first letter counts: "true", "Yes" and "y" are true, while "1", "on", an empty text and
// null are false.
bool beginsWithTrue(const char* value)
{
    const char c = value ? value[0] : 0;
    return c == 't' || c == 'T' || c == 'y' || c == 'Y';
}

} // namespace

// ---------------------------------------------------------------- construction (bundle information)

DevicePlugin::DevicePlugin(ZVStringRef devicePath, ZVStringRef bundlePath, ZVStringRef sid)
    : mHardwareManager(ZVHardwareManagerCreate())
{
    mDevicePath = cast<ZVStringRef>(ZVCopy(devicePath), "ZVStringRef");
    mBundlePath = cast<ZVStringRef>(ZVCopy(bundlePath), "ZVStringRef");
    mSid = sid ? stringText(sid) : "";
    mLibrary = mBundlePath ? ZVLibraryCreate(mBundlePath) : nullptr;
    mExportedInfo = ZVDictionaryCreate();
    ZVLogRuntime("%s\n", "ZevrinDevice::DevicePlugin::DevicePlugin(ZVStringRef, ZVStringRef, ZVStringRef)");
    // Without both paths nothing is installed, and the destructor tests the same two fields before
    // it calls stop.
    if (!mDevicePath || !mBundlePath)
        return;
    // Taken before the watcher thread starts, which compares later values of getppid with it.
    mParent = getppid();
    installRunLoopSignalHandler();

    ZVHardwareDeviceRef hardware = copyHardwareWithPath(mDevicePath);
    ZVArrayRef entries = mLibrary
        ? cast<ZVArrayRef>(ZVLibraryCopyPropertyForKey(mLibrary, constant("ZVDevicePluginInfo")), "ZVArrayRef")
        : nullptr;
    if (hardware) {
        ZVNumberRef vendor = ZVNumberCreateWithInteger(ZVHardwareDeviceGetVendorID(hardware));
        ZVNumberRef product = ZVNumberCreateWithInteger(ZVHardwareDeviceGetProductID(hardware));
        // The first entry whose vendor and product both equal the hardware's is copied; it
        // outlives the array released below. An entry that lacks either number is passed over.
        for (ZVIndex i = 0; i < ZVArrayGetCount(entries); ++i) {
            auto entry = cast<ZVDictionaryRef>(ZVArrayGetValueAtIndex(entries, i), "ZVDictionaryRef");
            ZVNumberRef v = numberFor(entry, "ZVDevicePluginVendorID");
            ZVNumberRef p = numberFor(entry, "ZVDevicePluginProductID");
            if (entry && v && p && ZVEqual(v, vendor) && ZVEqual(p, product)) {
                mDeviceInfo = cast<ZVDictionaryRef>(ZVCopy(entry), "ZVDictionaryRef");
                break;
            }
        }
        ZVRelease(vendor);
        ZVRelease(product);
    }
    ZVRelease(entries);
    ZVRelease(hardware);
    if (!mDeviceInfo) {
        // A vanished device or a broken bundle: the daemon only starts plug-ins for matched hardware.
        ZVLogError("[DevicePlugin::DevicePlugin] - no plugin info matches the hardware %s\n", stringText(mDevicePath));
        mExitCode = kRestartErrorCode;
        // The run function returns the exit code at once when this is set, so a plug-in without an
        // entry never registers with the daemon.
        mUnusable = true;
        return;
    }
    if (ZVNumberRef handles = numberFor(mDeviceInfo, "ZVDevicePluginHandlesDisconnection"))
        mHandlesDisconnection = ZVNumberGetInteger(handles) == 1;

    string name;
    // A virtual call made in a constructor runs this class's version, so the log is named after
    // the bundle's entry even if a subclass overrides deviceName.
    deviceName(name);
    const string logName = "device_" + name;
    const string logPath = logFilePath(logName);
    if (!logPath.empty())
        ZVLogSetOutputFile(logPath.c_str());
    std::snprintf(mLogName, sizeof mLogName, "%s", logName.c_str());

    ZVLogInfo("[DevicePlugin::DevicePlugin] - Plugin Device Path: %s\n", stringText(mDevicePath));
    ZVLogInfo("[DevicePlugin::DevicePlugin] - Plugin: %s\n", stringText(mBundlePath));
    ZVLogBuildInformationForPlatform(nullptr);
    ZVLogBuildInformationForPlatform(mLibrary);

    pthread_t thread;
    // Detached because nobody joins it: it runs until the parent changes, and then it ends the
    // process.
    if (pthread_create(&thread, nullptr, &_parentDeathThread, this) == 0)
        pthread_detach(thread);

    // The callbacks are set here, but no device is reported until startWithoutRunLoop opens the
    // manager.
    ZVHardwareManagerRegisterMatchCallback(mHardwareManager, &__hardwareManagerMatchCallback, this);
    ZVHardwareManagerRegisterRemovalCallback(mHardwareManager, &__hardwareManagerRemovalCallback, this);
    registerDefaultCommands();
}

// Undoes the set-up in an order that matters: commands are cut off first, then stop closes the
// manager, then the loop's sources go before the objects and descriptors they use. The subclass
// part is already gone, so stop runs this class's didStop.
DevicePlugin::~DevicePlugin()
{
    ZVLogRuntime("%s\n", "virtual ZevrinDevice::DevicePlugin::~DevicePlugin()");
    killLockTimer();
    if (mRegistered) {
        string name;
        deviceName(name);
        DeviceCenter::sharedDeviceCenter().unregisterCommandObserver(this, name);
    }
    if (mDevicePath && mBundlePath)
        stop();
    if (mSourcesInstalled) {
        RunLoop::main().removeSource(ZVDeviceCenterGetWakeUpFileDescriptor(ZVDeviceCenterGetDistributedCenter()));
        RunLoop::main().removeSource(ZVHardwareManagerGetFileDescriptor(mHardwareManager));
    }
    if (mSignalFd >= 0) {
        RunLoop::main().removeSource(mSignalFd);
        // Closed only after the loop has dropped it, so the loop never polls a closed or reused
        // descriptor.
        close(mSignalFd);
    }
    ZVRelease(mHardwareManager);
    delete mDevice;
    ZVRelease(mCommands);
    ZVRelease(mHardwareDevice);
    ZVRelease(mDevicePath);
    ZVRelease(mBundlePath);
    ZVRelease(mLibrary);
    zv::GlobalLock::removeUnheld(mLockFilePath);
    ZVRelease(mExportedInfo);
    ZVRelease(mDeviceInfo);
}

// Leaves out as it was when the entry has no name, so callers pass in an empty string. The name is
// also the log's suffix, the family lock's default and the name commands are observed under.
void DevicePlugin::deviceName(string& out)
{
    if (ZVStringRef name = stringFor(mDeviceInfo, "ZVPluginDeviceName"))
        out = stringText(name);
}

void DevicePlugin::displayName(string& out)
{
    if (ZVStringRef name = stringFor(mDeviceInfo, "ZVPluginDeviceDisplayName"))
        out = stringText(name);
}

// Unlike the two name methods, this clears out first, so a bundle without a version gives an empty
// text.
void DevicePlugin::serviceVersion(string& out)
{
    out.clear();
    if (!mLibrary)
        return;
    ZVTypeRef value = ZVLibraryCopyPropertyForKey(mLibrary, constant("CFBundleVersion"));
    if (auto s = cast<ZVStringRef>(value, "ZVStringRef"))
        out = stringText(s);
    ZVRelease(value);
}

// Gives -1 when the entry holds no product number.
int DevicePlugin::productID() const
{
    ZVNumberRef product = numberFor(mDeviceInfo, "ZVDevicePluginProductID");
    return product ? int(ZVNumberGetInteger(product)) : -1;
}

bool DevicePlugin::runningAs64Bit()
{
    return sizeof(void*) == 8;
}

// Made on first use and kept until the destructor; announceStatusNoRunLoop looks at the field
// itself and so never creates one.
MutableDevice* DevicePlugin::device()
{
    if (!mDevice)
        mDevice = new MutableDevice;
    return mDevice;
}

void DevicePlugin::registerIfNeeded()
{
    if (mRegistered)
        return;
    // Set before the work so that a second call does nothing; the destructor also reads it to know
    // whether there is an observer to remove.
    mRegistered = true;
    string name;
    deviceName(name);
    MutableDevice* d = device();
    // The name must be set before any status: announceStatusNoRunLoop refuses a device whose name
    // is empty.
    d->setName(name);
    ZVDeviceSetPath(d->handle(), mDevicePath);
    d->setSerialNumber("");
    // Zero means not calibrated, so Measure is refused until something sets it to 1, unless the
    // subclass can measure without calibration.
    d->setCalibrationStatus(0);
    d->setSoftwareMeasurementAvailable(false);
    d->setAttributeForKey(mSid, "_sid_");
    DeviceCenter& center = DeviceCenter::sharedDeviceCenter();
    center.registerSourceAsServer(mDevicePath);
    center.registerCommandObserver(this, name);

    // The manager is told to match the vendor, product and device class of the entry. Two
    // instruments of one kind both fit, which is why the match callback still compares paths.
    ZVMutableDictionaryRef criteria = ZVDictionaryCreate();
    if (ZVNumberRef v = numberFor(mDeviceInfo, "ZVDevicePluginVendorID"))
        ZVDictionarySetObjectForKey(criteria, v, kZVHardwareVendorID);
    if (ZVNumberRef p = numberFor(mDeviceInfo, "ZVDevicePluginProductID"))
        ZVDictionarySetObjectForKey(criteria, p, kZVHardwareProductID);
    ZVStringRef deviceClass
        = stringFor(mDeviceInfo, runningAs64Bit() ? "ZVDevicePluginDeviceClassx64" : "ZVDevicePluginDeviceClassx86");
    if (deviceClass)
        ZVDictionarySetObjectForKey(criteria, deviceClass, kZVHardwareDeviceClass);
    ZVMutableArrayRef list = ZVArrayCreate();
    ZVArrayAppendValue(list, criteria);
    ZVHardwareManagerSetDeviceMultipleMatchingCriteria(mHardwareManager, list);
    ZVRelease(list);
    ZVRelease(criteria);
}

void DevicePlugin::installBusSources()
{
    if (mSourcesInstalled)
        return;
    mSourcesInstalled = true;
    ZVDeviceCenterRef center = ZVDeviceCenterGetDistributedCenter();
    // The closure holds the center and not the plug-in, since a pass of the center's loop is all
    // that is needed when its descriptor wakes.
    RunLoop::main().addSource(
        ZVDeviceCenterGetWakeUpFileDescriptor(center), [center] { ZVDeviceCenterRunLoopOnce(center); });
}

// ---------------------------------------------------------------- attachment

void DevicePlugin::__hardwareManagerMatchCallback(ZVHardwareManagerRef, ZVHardwareDeviceRef hardware, void* context)
{
    ZVLogRuntime("%s\n", __PRETTY_FUNCTION__);
    ZVLogDebug("[DevicePlugin::__hardwareManagerMatchCallback]\n");
    if (context)
        static_cast<DevicePlugin*>(context)->hardwareWasMatched(hardware);
}

void DevicePlugin::__hardwareManagerRemovalCallback(ZVHardwareManagerRef, ZVHardwareDeviceRef hardware, void* context)
{
    ZVLogDebug("[DevicePlugin::__hardwareManagerRemovalCallback]\n");
    if (context)
        static_cast<DevicePlugin*>(context)->hardwareWasRemoved(hardware);
}

// Other instruments with the same vendor and product are reported here too; only the one at this
// plug-in's own path is attached.
void DevicePlugin::hardwareWasMatched(ZVHardwareDeviceRef hardware)
{
    ZVLogDebug("[DevicePlugin::hardwareWasMatched]\n");
    ZVStringRef path = ZVHardwareDeviceGetPath(hardware);
    if (path && ZVStringCompare(path, mDevicePath, 1) == 0)
        didAttach(hardware);
}

void DevicePlugin::hardwareWasRemoved(ZVHardwareDeviceRef hardware)
{
    ZVLogDebug("[DevicePlugin::hardwareWasRemoved]\n");
    ZVStringRef path = ZVHardwareDeviceGetPath(hardware);
    if (path && ZVStringCompare(path, mDevicePath, 1) == 0)
        didDetach(hardware);
}

// Counts only its own sleeps: at 10 ms a round, the limit of 15000 comes after 1500 rounds, plus
// whatever time the loop passes take. The center is pumped by hand because the main loop is not
// running yet during attachment.
bool DevicePlugin::waitForBus()
{
    ZVDeviceCenterRef center = ZVDeviceCenterGetDistributedCenter();
    for (int waited = 0; !ZVDeviceCenterIsConnected(center); waited += 10) {
        if (waited >= kBusWaitMilliseconds)
            return false;
        ZVDeviceCenterRunLoopOnce(center);
        usleep(10000);
    }
    return true;
}

// Makes one connection attempt under the family lock, so plug-ins that use the same lock name
// connect one after another. Zero is success. A lock timeout or an exception counts as 2 on the
// first attempt and 3 on the second; otherwise the result of connect is passed on.
int DevicePlugin::tryConnect(bool second)
{
    string family;
    deviceName(family);
    // With a shared name in the entry, plug-ins of different families wait for each other as well.
    if (ZVStringRef shared = stringFor(mDeviceInfo, "ZVDevicePluginSharedFamilyLockName"))
        family = stringText(shared);
    zv::GlobalLock familyLock(family);
    if (!familyLock.lock(kFamilyLockSeconds)) {
        ZVLogError("[DevicePlugin::didAttach] - Failed to aquire connection lock {%s}\n", family.c_str());
        return second ? 3 : 2;
    }
    int result = second ? 3 : 2;
    try {
        // Keeps disconnect, which takes the same mutex, from running in another thread while
        // connect is at work. The mutex is recursive, so connect may take it again on its own
        // thread.
        std::lock_guard<std::recursive_mutex> hold(mConnectionMutex);
        result = connect();
    } catch (...) {
        ZVLogError(second ? "[DevicePlugin::didAttach] - connect 2nd try excetion\n"
                          : "[DevicePlugin::didAttach] - connect 1st try excetion\n");
        result = second ? 3 : 2;
    }
    // Reached after an exception as well, because the handler above swallows it.
    familyLock.unlock();
    return result;
}

// Brings the device from reported to available: take the hardware lock, wait for the bus, connect,
// post the status, release the lock. The lock spans all of it, including the five-second pause
// before a second attempt.
void DevicePlugin::didAttach(ZVHardwareDeviceRef hardware)
{
    ZVStringRef path = ZVHardwareDeviceGetPath(hardware);
    ZVLogDebug("[DevicePlugin::didAttach] - %s\n", path ? stringText(path) : "no path");
    mLockFilePath = stringText(path);
    // The daemon waits on this lock to learn that attaching is over.
    zv::GlobalLock hardwareLock(mLockFilePath);
    hardwareLock.lock(kHardwareLockSeconds);
    // The field first holds the device path as the lock's name; from here on it holds the lock
    // file's own path, which removeUnheld gets later.
    mLockFilePath = zv::GlobalLock::pathForName(mLockFilePath);
    mAttached = false;
    ZVRelease(mHardwareDevice);
    mHardwareDevice = (ZVHardwareDeviceRef)ZVRetain(hardware);
    if (!waitForBus())
        ZVLogError("[DevicePlugin::didAttach] - the device daemon did not answer\n");

    int result = tryConnect(false);
    // Only a 3 from connect earns a second attempt. A lock timeout or an exception on the first
    // try gives 2, which ends the plug-in directly.
    if (result == 3) {
        ZVLogWarning("[DevicePlugin::didAttach] - Sleeping a bit then trying to connect again in 5 seconds\n");
        sleep(5);
        result = tryConnect(true);
    }
    if (result != 0) {
        ZVLogDebug("The connection result was not okay, it was %d\n", result);
        if (TestAndSetDying()) {
            ZVLogError("[DevicePlugin::didAttach] - Failed to connect to device, killing with restart error code\n");
            ZVHardwareManagerClose(mHardwareManager);
            stopPolling();
            // Released by hand before the exit: _exit runs no destructors, and the file is handed
            // to removeUnheld on the way out.
            hardwareLock.unlock();
            exitDeviceService(kRestartErrorCode);
        }
        return;
    }
    ZVLogDebug("Device is now available\n");
    device()->setAvailable(true);
    // Must be true before announceStatus, which posts nothing otherwise.
    mAttached = true;
    announceStatus();
    // The record and the command registration leave before the daemon hears that attaching is over.
    ZVDeviceCenterRunLoopOnce(ZVDeviceCenterGetDistributedCenter());
    hardwareLock.unlock();
}

// Runs when the hardware goes away. The dying flag is taken first, so a removal that arrives
// during another shutdown does nothing. An exception from disconnect still ends the process with
// 0.
void DevicePlugin::didDetach(ZVHardwareDeviceRef)
{
    ZVLogInfo("[DevicePlugin::didDetach]\n");
    if (!TestAndSetDying())
        return;
    mAttached = false;
    bool done = false;
    try {
        std::lock_guard<std::recursive_mutex> hold(mConnectionMutex);
        done = disconnect();
    } catch (...) {
        ZVLogError("[DevicePlugin::didDetach] - disconnect exception\n");
        stop();
        exitDeviceService(0);
        return;
    }
    // The subclass may decline to disconnect by returning false. The plug-in then counts as
    // attached again, and a later shutdown can claim the dying flag.
    if (!done) {
        mAttached = true;
        ResetDying();
        return;
    }
    stop();
    exitDeviceService(0);
}

// Posts the record as an available device with its details cleared while the process lives on. A
// second call does nothing, because the hardware reference is gone by then.
void DevicePlugin::fakeHardwareDetach()
{
    ZVLogDebug("DevicePlugin::fakeHardwareDetach\n");
    if (!mHardwareDevice)
        return;
    device()->clearForDeparture();
    device()->setAvailable(true);
    announceStatus();
    ZVRelease(mHardwareDevice);
    mHardwareDevice = nullptr;
}

bool DevicePlugin::deviceExistsAndIsStillPluggedIn()
{
    if (ZVHardwareManagerGetDeviceWithPath(mHardwareManager, mDevicePath))
        return true;
    ZVLogDebug("--------> [DevicePlugin::deviceExistsAndIsStillPluggedIn] - device not connnected to computer "
               "anymore!\n");
    return false;
}

void DevicePlugin::announceStatus()
{
    LOG_SIGNATURE();
    announceStatusNoRunLoop();
}

void DevicePlugin::announceStatusNoRunLoop()
{
    // The guard that keeps unfinished records off the bus. Shutdown paths clear mAttached first,
    // so the announceStatus inside stop then only logs.
    if (!mAttached || !mDevice || ZVStringGetLength(ZVDeviceGetName(mDevice->handle())) == 0) {
        ZVLogDebug("[DevicePlugin::announceStatusNoRunLoop] - Cannot annouce status at this time.\n");
        return;
    }
    MutableDevice* d = mDevice;
    d->setAttributeForKey(mAutoCalibratesOnButtonPress ? DevicePluginAttributeTrue : DevicePluginAttributeFalse,
        DevicePluginAttributeAutoCalibratesOnButtonPress);
    // Read again for every status, so a name that a subclass derives from the instrument is up to
    // date each time.
    string display;
    displayName(display);
    d->setAttributeForKey(display, DevicePluginAttributeDisplayName);
    d->setAttributeForKey(mSid, "_sid_");
    d->setLockHolder(mLockHolder);
    d->setAttributeForKey(stringText(mDevicePath), DevicePluginAttributeDevicePath);
    char pid[32];
    std::snprintf(pid, sizeof pid, "%d", int(getpid()));
    d->setAttributeForKey(pid, DevicePluginAttributeDeviceProcessPID);
    d->setAttributeForKey(mLogName, DevicePluginAttributeDeviceLogName);
    string version;
    serviceVersion(version);
    d->setServiceVersion(version);
    d->postStatus();
}

// ---------------------------------------------------------------- process life

int __InternalDevicePluginRunWithInstance(DevicePlugin* plugin, int count, const char** args)
{
    if (plugin->mUnusable)
        return plugin->exitCode();
    if (count == 3 && args[2] && strcasecmp(args[2], "-norunloop") == 0) {
        plugin->startWithoutRunLoop();
        return plugin->exitCode();
    }
    plugin->start();
    return plugin->exitCode();
}

ZVDictionaryRef copyDeviceInfoOf(DevicePlugin* plugin)
{
    // The copy is taken before release, which may destroy the plug-in along with its dictionary.
    // The caller's reference to the plug-in is used up here, and the returned copy is the caller's
    // to release.
    ZVDictionaryRef copy = cast<ZVDictionaryRef>(ZVCopy(plugin->mExportedInfo), "ZVDictionaryRef");
    plugin->release();
    return copy;
}

void DevicePlugin::start()
{
    LOG_SIGNATURE();
    // Set before starting, because attachment happens inside the start and a failure there must
    // end the process through _exit.
    mRunLoopMode = true;
    if (startWithoutRunLoop())
        RunLoop::main().run();
}

// Sets the plug-in up in a fixed order: the match criteria are in place before the manager opens,
// since opening reports devices at once. Returns false, with the restart code set, when the device
// is no longer there.
bool DevicePlugin::startWithoutRunLoop()
{
    LOG_SIGNATURE();
    registerIfNeeded();
    installBusSources();
    // Open reports the attached hardware at once: attachment runs inside.
    ZVHardwareManagerOpen(mHardwareManager);
    RunLoop::main().addSource(ZVHardwareManagerGetFileDescriptor(mHardwareManager),
        [this] { ZVHardwareManagerProcessEvents(mHardwareManager); });
    // Attachment can take many seconds, so the hardware is looked up afresh; if it has gone, start
    // does not enter the loop.
    ZVHardwareDeviceRef present = copyHardwareWithPath(mDevicePath);
    if (!present) {
        mExitCode = kRestartErrorCode;
        return false;
    }
    ZVRelease(present);
    didStart();
    // Posts again after didStart, so that what a subclass changed there reaches clients.
    announceStatus();
    if (wantsPolling())
        beginPolling();
    return true;
}

// Polling stops first, so no didPoll comes from the timer once the manager is closed. The
// manager's descriptor leaves the loop before it is closed for the same reason.
void DevicePlugin::stop()
{
    LOG_SIGNATURE();
    stopPolling();
    RunLoop::main().removeSource(ZVHardwareManagerGetFileDescriptor(mHardwareManager));
    ZVHardwareManagerClose(mHardwareManager);
    didStop();
    announceStatus();
    if (mRunLoopMode)
        RunLoop::main().stop();
}

void DevicePlugin::runLoopOnce()
{
    if (!mRunLoopMode)
        return;
    ZVDeviceCenterRunLoopOnce(ZVDeviceCenterGetDistributedCenter());
    RunLoop::main().runOnce();
}

// Ends the process when start was used; without the run loop it only records the code, stops the
// loop and returns, so callers must cope with both.
void DevicePlugin::exitDeviceService(int code)
{
    ZVLogDebug("[DevicePlugin::exitDeviceService] - error code: %d\n", code);
    mExitCode = code;
    // The parent-death thread ends the process too; only the main thread may run the loop's pass.
    if (&RunLoop::current() == &RunLoop::main())
        runLoopOnce();
    ZVLogDebug("[DevicePlugin::exitDeviceService] - finished running the run loop one last time\n");
    RunLoop::main().stop();
    // Done before _exit, which skips the destructor that would otherwise do it.
    zv::GlobalLock::removeUnheld(mLockFilePath);
    if (mRunLoopMode)
        _exit(code & 0xff);
    ZVLogDebug("[DevicePlugin::exitDeviceService] - technically, the process should be so dead that you never see "
               "this logged out\n");
}

// Returns true to the first caller only. The loop, the signal handler and the parent watcher can
// all begin a shutdown, and the test and the set happen under one mutex so that just one goes on.
bool DevicePlugin::TestAndSetDying()
{
    std::lock_guard<std::recursive_mutex> hold(mDyingMutex);
    ZVLogInfo("[DevicePlugin::TestAndSetDying] - {%s}\n", stringText(mDevicePath));
    if (mDying)
        return false;
    ZVLogInfo("[DevicePlugin::TestAndSetDying] - device was not dying, setting it up to die now\n");
    mDying = true;
    return true;
}

void DevicePlugin::ResetDying()
{
    std::lock_guard<std::recursive_mutex> hold(mDyingMutex);
    ZVLogInfo("[DevicePlugin::ResetDying] {%s}\n", stringText(mDevicePath));
    mDying = false;
}

bool DevicePlugin::IsDying()
{
    std::lock_guard<std::recursive_mutex> hold(mDyingMutex);
    return mDying;
}

// Disconnects and exits with 0. Unlike didDetach it ignores what disconnect returns, so a subclass
// cannot refuse. It may run on the watcher thread, in which case exitDeviceService skips the last
// pass of the loop.
void DevicePlugin::die_a_QuickDeath()
{
    ZVLogDebug("[DevicePlugin::die_a_QuickDeath]\n");
    if (!TestAndSetDying())
        return;
    ZVLogDebug("[DevicePlugin::die_a_QuickDeath] - IN\n");
    // Cleared before disconnecting, so no status can be posted for an instrument that is being let
    // go.
    mAttached = false;
    try {
        std::lock_guard<std::recursive_mutex> hold(mConnectionMutex);
        disconnect();
    } catch (...) {
        ZVLogError("[DevicePlugin::die_a_QuickDeath()] - disconnect excetion\n");
    }
    ZVLogDebug("[DevicePlugin::die_a_QuickDeath] - OUT\n");
    exitDeviceService(0);
}

void DevicePlugin::installRunLoopSignalHandler()
{
    // SIGUSR1 (the daemon's shutdown, and the parent-death signal it sets) ends the plug-in on its
    // main loop, disconnected, with 0.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGUSR1);
    // A signalfd gets only signals that are blocked; unblocked, SIGUSR1 would kill the process by
    // default. Threads inherit the mask, so this must come before the watcher thread is created.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    const int kq = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    assert(kq >= 0 && "kq >= 0");
    // The assert above vanishes in a build with NDEBUG, so the test is repeated here and aborts in
    // any build.
    if (kq < 0) {
        std::fprintf(stderr, "Assertion failed: kq >= 0 (installRunLoopSignalHandler)\n");
        std::abort();
    }
    mSignalFd = kq;
    const bool added = RunLoop::main().addSource(kq, [this] { _handleSignalFromRunLoop(this); });
    if (!added) {
        std::fprintf(stderr, "Assertion failed: kqSource != NULL (installRunLoopSignalHandler)\n");
        std::abort();
    }
}

void DevicePlugin::_handleSignalFromRunLoop(void* plugin)
{
    if (!plugin)
        return;
    auto* p = static_cast<DevicePlugin*>(plugin);
    signalfd_siginfo info;
    // Reads until the nonblocking descriptor is empty; a record left behind would keep it readable
    // and wake the loop again.
    while (read(p->mSignalFd, &info, sizeof info) == ssize_t(sizeof info)) { }
    p->handleSignalFromRunLoop();
}

void DevicePlugin::handleSignalFromRunLoop()
{
    ZVLogDebug("[DevicePlugin::handleSignalFromRunLoop]\n");
    die_a_QuickDeath();
}

void* DevicePlugin::_parentDeathThread(void* plugin)
{
    if (!plugin)
        return nullptr;
    auto* p = static_cast<DevicePlugin*>(plugin);
    // Re-parented to a subreaper or to the first process: either way not the daemon any more.
    while (getppid() == p->mParent)
        sleep(1);
    p->die_a_QuickDeath();
    return nullptr;
}

void DevicePlugin::didStart() { }
void DevicePlugin::didStop() { }

// ---------------------------------------------------------------- base versions

void DevicePlugin::logIfError(const char* function, int error)
{
    if (error == 0)
        return;
    ZVLogError("[DevicePlugin::logIfError] - { func: %s, err: %d, msg: %s }\n", function, error, sdkGetLastError());
}

// The base maps every SDK code to 14; a subclass overrides it to tell errors apart.
Error DevicePlugin::sdkError2Error(int)
{
    LOG_SIGNATURE();
    return 14;
}

// Not empty, so without an override this text becomes the message of every response with a code
// other than 0.
const char* DevicePlugin::sdkGetLastError()
{
    return "<No error string, see ZVError for the meaning of this error>";
}

// The base cannot connect: 2 is a failure without a retry, so a subclass must override this for
// the plug-in to attach at all.
DevicePluginConnectResult DevicePlugin::connect()
{
    LOG_SIGNATURE();
    return 2;
}

// False means declined: with this base version didDetach would put the plug-in back to attached.
bool DevicePlugin::disconnect()
{
    LOG_SIGNATURE();
    return false;
}

Error DevicePlugin::calibrate()
{
    LOG_SIGNATURE();
    return -1;
}

Error DevicePlugin::measure(MutableMeasurementSet&)
{
    LOG_SIGNATURE();
    return -1;
}

Error DevicePlugin::setMode(const string&)
{
    return -1;
}

bool DevicePlugin::wantsAdvancedMeasurements()
{
    return false;
}

void DevicePlugin::advancedMeasure(const Command&)
{
    LOG_SIGNATURE();
}

bool DevicePlugin::canMeasureIfNotCalibrated()
{
    return false;
}

void DevicePlugin::clearCalibration()
{
    LOG_SIGNATURE();
}

// True means the command was recognized and the response filled in; false makes didReceiveCommand
// answer 15.
bool DevicePlugin::processCommand(const Command&, MutableResponse&)
{
    LOG_SIGNATURE();
    return false;
}

bool DevicePlugin::wantsPolling()
{
    return false;
}

void DevicePlugin::didPoll() { }

bool DevicePlugin::getPluginHandlesDisconnection()
{
    return mHandlesDisconnection;
}

double DevicePlugin::timeoutForLockInSeconds()
{
    return 30.0;
}

// ---------------------------------------------------------------- commands

void DevicePlugin::registerDefaultCommands()
{
    if (mCommands)
        return;
    // Set before the registrations below, since registerCommand calls back into this method and
    // must find the dictionary present to return at once.
    mCommands = ZVDictionaryCreate();
    const char* plain[] = { DevicePluginCommandGetCommands, DevicePluginCommandPoll, DevicePluginCommandpoll,
        DevicePluginCommandStatus, DevicePluginCommandDisable, DevicePluginCommandEnable, DevicePluginCommandQuit };
    for (const char* name : plain)
        registerCommand(name);
    registerCommandArgument(DevicePluginCommandMeasure, DevicePluginCommandArgumentSource);
    registerCommandArgument(DevicePluginCommandSetMode, DevicePluginCommandArgumentMode);
    registerCommandArgument(DevicePluginCommandCalibrate, DevicePluginCommandArgumentSource);
    registerCommandArgument(DevicePluginCommandSetAttribute, DevicePluginCommandArgumentKey);
    registerCommandArgument(DevicePluginCommandSetAttribute, DevicePluginCommandArgumentValue);
}

// Adds the command with an empty argument list, or leaves an existing entry alone, so the
// arguments of a command registered twice survive.
void DevicePlugin::registerCommand(const string& name)
{
    registerDefaultCommands();
    ZVStringRef key = ZVStringCreateWithCString(name.c_str());
    if (!ZVDictionaryGetObjectForKey(mCommands, key)) {
        ZVMutableArrayRef arguments = ZVArrayCreate();
        ZVDictionarySetObjectForKey(mCommands, arguments, key);
        ZVRelease(arguments);
    }
    ZVRelease(key);
}

// Registers the command first when needed, so the lookup finds its list. Names are appended
// unchecked: the same pair given twice is listed twice.
void DevicePlugin::registerCommandArgument(const string& command, const string& argument)
{
    registerCommand(command);
    ZVStringRef key = ZVStringCreateWithCString(command.c_str());
    auto arguments
        = (ZVMutableArrayRef)__ZVDynamicCastHelper(ZVDictionaryGetObjectForKey(mCommands, key), "ZVMutableArrayRef");
    ZVStringRef value = ZVStringCreateWithCString(argument.c_str());
    ZVArrayAppendValue(arguments, value);
    ZVRelease(value);
    ZVRelease(key);
}

// Posts a status only when the setting changes.
void DevicePlugin::setAutoCalibrateOnButtonPress(bool on)
{
    if (on == mAutoCalibratesOnButtonPress)
        return;
    mAutoCalibratesOnButtonPress = on;
    announceStatus();
}

void* DevicePlugin::runLoopDisplatObjectRetain(void* info)
{
    static_cast<DevicePlugin*>(info)->retain();
    return info;
}

void DevicePlugin::runLoopDisplatObjectRelease(void* info)
{
    static_cast<DevicePlugin*>(info)->release();
}

// True means the command must be refused. With the lock held by process A, a Measure from B is
// refused while a Status from B passes; button commands pass whoever holds the lock. Every command
// from A starts its timeout again.
bool DevicePlugin::checkLockAndRespondAccordinglyForCommand(const Command& command)
{
    if (mLockHolder.empty())
        return false;
    if (std::strcmp(command.argumentForKey(DevicePluginCommandArgumentSource), DevicePluginCommandArgumentHardware)
        == 0)
        return false;
    Receipt receipt;
    command.receipt(receipt);
    if (mLockHolder == receipt.processIdentifier()) {
        startLockTimer();
        return false;
    }
    const string name = command.name();
    return !(name == DevicePluginCommandGetCommands || name == DevicePluginCommandPoll
        || name == DevicePluginCommandpoll || name == DevicePluginCommandStatus);
}

void DevicePlugin::startLockTimer()
{
    killLockTimer();
    double seconds = timeoutForLockInSeconds();
    // The timeout is kept within 0 to 30 seconds: a subclass that returns 45 gets 30, and -1
    // becomes 0.
    seconds = seconds < 0 ? 0 : (seconds > 30 ? 30 : seconds);
    // The retain and release functions let the timer hold a reference to the plug-in that its
    // callback uses.
    RunLoopTimerContext context { this, &runLoopDisplatObjectRetain, &runLoopDisplatObjectRelease };
    mLockTimer = std::make_shared<RunLoopTimer>(seconds, 0.0, &deviceLockTimerCallback, context);
    RunLoop::main().addTimer(mLockTimer);
}

void DevicePlugin::killLockTimer()
{
    if (mLockTimer) {
        mLockTimer->invalidate();
        mLockTimer.reset();
    }
}

// Runs when the holder has been silent for the whole timeout. The lock is cleared before the
// status is posted, so clients see the device as free.
void DevicePlugin::deviceLockTimerCallback(RunLoopTimer*, void* info)
{
    auto* p = static_cast<DevicePlugin*>(info);
    p->killLockTimer();
    p->mLockHolder.clear();
    p->announceStatus();
}

// A button press becomes an ordinary command marked hardware, so it goes through the same checks
// in didReceiveCommand. Nothing is announced here, because that method posts BeginCalibrate
// itself.
void DevicePlugin::hardwareInitiatedCalibrateCommand()
{
    string name;
    deviceName(name);
    Command command(DevicePluginCommandCalibrate);
    command.setDeviceName(name);
    command.setDevicePath(mDevicePath);
    command.setArgumentForKey(DevicePluginCommandArgumentHardware, DevicePluginCommandArgumentSource);
    device()->sendCommand(command);
}

// Posts a BeginMeasure notice with code 0 and lets it leave before the Measure command is sent.
// For measurements the notice comes only from this button path.
void DevicePlugin::hardwareInitiatedMeasurementCommand()
{
    string name;
    deviceName(name);
    Command begin(DevicePluginCommandBeginMeasure);
    begin.setDeviceName(name);
    begin.setDevicePath(mDevicePath);
    begin.setArgumentForKey(DevicePluginCommandArgumentHardware, DevicePluginCommandArgumentSource);
    MutableResponse announced(begin);
    announced.setCode(0);
    announced.setMessage("");
    announced.send();
    runLoopOnce();
    Command measureCommand(DevicePluginCommandMeasure);
    measureCommand.setDeviceName(name);
    measureCommand.setDevicePath(mDevicePath);
    measureCommand.setArgumentForKey(DevicePluginCommandArgumentHardware, DevicePluginCommandArgumentSource);
    device()->sendCommand(measureCommand);
}

void DevicePlugin::softwareInitiatedMeasurementCommand(const Command& command)
{
    device()->sendCommand(command);
}

// Handles a command in stages: confirm the hardware, drop commands for other paths, treat the
// unanswered ones, check the lock, run the branch, then post the status and the response. Branches
// only fill in the response; it is sent at the end.
void DevicePlugin::didReceiveCommand(Command& command)
{
    if (!getPluginHandlesDisconnection() && !deviceExistsAndIsStillPluggedIn()) {
        die_a_QuickDeath();
        return;
    }
    const string path = command.devicePath();
    // Several plug-ins of one family observe the same name, so a command for another path is
    // dropped without a word. One with an empty path is accepted by all of them.
    if (!path.empty() && mDevicePath && ZVStringGetLength(mDevicePath) > 0) {
        ZVStringRef other = ZVStringCreateWithCString(path.c_str());
        const bool differs = ZVStringCompare(other, mDevicePath, 1) != 0;
        ZVRelease(other);
        if (differs)
            return;
    }
    const string name = command.name();
    // Polls are left out of the log in either spelling, as they would flood it.
    if (strcasecmp(name.c_str(), DevicePluginCommandpoll) != 0)
        ZVLogDebug("[DevicePlugin::didReceiveCommand] %s\n", name.c_str());
    if (name == DevicePluginCommandKillInstanceNow || name == DevicePluginCommandUnproxy)
        return;
    // Tested ahead of the lock, so a lock held by another process cannot stop a shutdown.
    if (name == DevicePluginCommandDieAQuickDeath) {
        if (!IsDying())
            die_a_QuickDeath();
        return;
    }
    string deviceName_;
    deviceName(deviceName_);
    command.setDeviceName(deviceName_);
    command.setDevicePath(mDevicePath);
    MutableResponse response(command);
    // Success is the default, so a branch that sets no code, such as Lock, answers 0. Unlock also
    // answers 0 when no one holds the lock.
    response.setCode(0);
    response.setMessage("");
    if (checkLockAndRespondAccordinglyForCommand(command)) {
        response.setCode(-1022);
        response.send();
        return;
    }
    Receipt receipt;
    command.receipt(receipt);
    bool answered = true;
    MutableDevice* d = device();
    if (name == DevicePluginCommandLock) {
        mLockHolder = receipt.processIdentifier();
        startLockTimer();
    } else if (name == DevicePluginCommandUnlock) {
        if (mLockHolder == receipt.processIdentifier()) {
            mLockHolder.clear();
            killLockTimer();
        }
    } else if (name == DevicePluginCommandClearCalibration) {
        d->setCalibrationStatus(0);
        clearCalibration();
    } else if (name == DevicePluginCommandGetCommands) {
        ZVDataRef data = ZVCoderCopyEncodedDataWithRootObject(mCommands);
        response.setData(data);
        ZVRelease(data);
    } else if (name == DevicePluginCommandPoll || name == DevicePluginCommandpoll
        || name == DevicePluginCommandStatus) {
        // The status posted below serves as the answer to these; no response follows.
        answered = false;
    } else if (name == DevicePluginCommandDisable || name == DevicePluginCommandEnable) {
        ZVLogWarning(name == DevicePluginCommandDisable ? "[DevicePlugin::didReceiveCommand] - Cmd Disable call is "
                                                          "deprecated\n"
                                                        : "[DevicePlugin::didReceiveCommand] - Cmd Enable call is "
                                                          "deprecated\n");
        response.setCode(0);
    } else if (name == DevicePluginCommandSetAttribute) {
        const string value = command.argumentForKey(DevicePluginCommandArgumentValue);
        const string key = command.argumentForKey(DevicePluginCommandArgument_key);
        if (key == DevicePluginAttributeAutoCalibratesOnButtonPress) {
            setAutoCalibrateOnButtonPress(beginsWithTrue(value.c_str()));
            response.setCode(0);
        } else {
            if (!processCommand(command, response))
                response.setCode(15);
        }
    } else if (name == DevicePluginCommandQuit) {
        response.setCode(0);
    } else if (name == DevicePluginCommandCalibrate) {
        // The notice and a pass of the loop come before calibrate, which holds this thread;
        // otherwise clients would hear of the start only at the end.
        Command begin(DevicePluginCommandBeginCalibrate);
        begin.setDeviceName(deviceName_);
        begin.setDevicePath(mDevicePath);
        MutableResponse announced(begin);
        announced.setCode(0);
        announced.setMessage("");
        announced.send();
        runLoopOnce();
        const bool fromButton = std::strcmp(command.argumentForKey(DevicePluginCommandArgumentSource),
                                    DevicePluginCommandArgumentHardware)
            == 0;
        // With automatic calibration off, a press on the button is answered 47 and calibrate is
        // not called.
        if (fromButton && !mAutoCalibratesOnButtonPress)
            response.setCode(47);
        else
            response.setCode(calibrate());
    } else if (name == DevicePluginCommandMeasure) {
        const bool fromButton = std::strcmp(command.argumentForKey(DevicePluginCommandArgumentSource),
                                    DevicePluginCommandArgumentHardware)
            == 0;
        // The checks run in order, so the missing calibration is reported first: 11 when a button
        // press would calibrate, 47 when not. Availability of software measurement matters only
        // for requests that did not come from the button.
        if (ZVDeviceGetCalibrationStatus(d->handle()) != 1 && !canMeasureIfNotCalibrated()) {
            response.setCode(mAutoCalibratesOnButtonPress ? 11 : 47);
        } else if (!fromButton && !ZVDeviceGetSoftwareMeasureAvailable(d->handle())) {
            response.setCode(13);
        } else if (wantsAdvancedMeasurements()) {
            advancedMeasure(command);
            // The subclass has taken the measurement over, so no response is sent from here.
            answered = false;
        } else {
            MutableMeasurementSet set;
            const Error code = measure(set);
            response.setCode(code);
            // The set is attached only on success; a failed measurement answers with its code and
            // no values.
            if (code == 0)
                response.setMeasurementSet(set);
        }
    } else if (name == DevicePluginCommandSetMode) {
        if (ZVDeviceGetCalibrationStatus(d->handle()) == -1)
            response.setCode(8);
        else
            response.setCode(setMode(command.argumentForKey(DevicePluginCommandArgumentMode)));
    } else {
        if (!processCommand(command, response))
            response.setCode(15);
    }
    // The status and the response leave in one write: the daemon and every client wake once for both.
    struct PostGroup {
        ZVDeviceCenterRef center = ZVDeviceCenterGetDistributedCenter();
        PostGroup() { ZVDeviceCenterBeginPostGroup(center); }
        ~PostGroup() { ZVDeviceCenterEndPostGroup(center); }
    } group;
    // The status goes ahead of the response, so a client that has its answer can already read the
    // new state.
    announceStatus();
    if (!answered)
        return;
    ZVLogInfo("[DevicePlugin::didReceiveCommand] - posting response for cmd %s\n", name.c_str());
    // On failure a nonempty SDK text replaces the message, even one that processCommand has set.
    if (response.code() != 0) {
        const char* last = sdkGetLastError();
        if (last && *last)
            response.setMessage(last);
    }
    response.send();
}

// ---------------------------------------------------------------- polling

void DevicePlugin::beginPolling()
{
    std::lock_guard<std::recursive_mutex> hold(mPollMutex);
    // Calls are counted but only the first creates the timer, which fires at once and then every
    // three seconds.
    if (mPollCount++ != 0)
        return;
    RunLoopTimerContext context { this, &runLoopDisplatObjectRetain, &runLoopDisplatObjectRelease };
    mPollTimer = std::make_shared<RunLoopTimer>(0.0, kPollSeconds, &_pollingCallback, context);
    RunLoop::main().addTimer(mPollTimer);
}

void DevicePlugin::stopPolling()
{
    std::lock_guard<std::recursive_mutex> hold(mPollMutex);
    if (mPollTimer) {
        mPollTimer->invalidate();
        mPollTimer.reset();
    }
    // Ends polling however often it was begun: after two calls of beginPolling, one stopPolling
    // brings the count from 2 to 0.
    mPollCount = 0;
}

bool DevicePlugin::isPolling()
{
    std::lock_guard<std::recursive_mutex> hold(mPollMutex);
    return mPollCount >= 1;
}

void DevicePlugin::_pollingCallback(RunLoopTimer*, void* info)
{
    auto* p = static_cast<DevicePlugin*>(info);
    if (!p)
        return;
    int64_t count = 0;
    {
        std::lock_guard<std::recursive_mutex> hold(p->mPollMutex);
        // The count is copied under the mutex and didPoll runs without it, so a slow poll does not
        // block other threads that ask for isPolling or stop polling.
        count = p->mPollCount;
    }
    if (count > 0)
        p->didPoll();
}

} // namespace ZevrinDevice
