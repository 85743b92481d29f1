#include "DeviceServiceManager.h"

#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/epoll.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "DeviceClient.h"
#include "DevicePluginInstance.h"
#include "DeviceServer.h"
#include "RunLoop.h"
#include "ZevrinDevice/ZVDeviceServer.h"
#include "ZevrinDevice/ZVLibrary.h"
#include "ZevrinDevice/ZVLog.h"
#include "ZevrinDevice/ZVNumber.h"

extern char** environ;

namespace {

constexpr double kCrashRebootSeconds = 4.0;
constexpr double kResumeDelaySeconds = 8.0;

std::string folderOf(const std::string& path)
{
    const size_t cut = path.rfind('/');
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

std::string ownExecutableFolder()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return std::string();
    path[n] = 0;
    return folderOf(path);
}

std::string text(ZVStringRef string)
{
    const char* c = ZVStringGetCString(string);
    return c ? c : "";
}

std::string baseName(const std::string& path)
{
    const size_t cut = path.rfind('/');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

ZVTypeRef entryValue(ZVDictionaryRef entry, const char* key, ZVTypeID type)
{
    ZVStringRef k = ZVStringCreateWithCString(key);
    ZVTypeRef value = ZVDictionaryGetObjectForKey(entry, k);
    ZVRelease(k);
    return value && ZVGetTypeID(value) == type ? value : nullptr;
}

} // namespace

DeviceServiceManager::DeviceServiceManager(DeviceServer* server)
    : mServer(server)
{
    ZVLogRuntime("%s\n", "DeviceServiceManager::DeviceServiceManager()");
    mBonjourService.setPort(5454);
    mBonjourService.setType("_zvdovertcp._tcp");
    mHardwareManager = ZVHardwareManagerCreate();
    mPowerWatcher = new PowerNotificationWatcher(&RunLoop::main(), &DeviceServiceManager::__powerNotificationCallback, this);
    ZVHardwareManagerRegisterMatchCallback(mHardwareManager, &DeviceServiceManager::hardwareMatchCallback, this);
    ZVHardwareManagerRegisterRemovalCallback(mHardwareManager, &DeviceServiceManager::hardwareRemovalCallback, this);
    installSignalHandling();
}

DeviceServiceManager::~DeviceServiceManager()
{
    delete mPowerWatcher;
    closeHardware();
    ZVRelease(mHardwareManager);
    if (mSignalFd >= 0) {
        RunLoop::main().removeDescriptor(mSignalFd);
        close(mSignalFd);
    }
}

void DeviceServiceManager::installSignalHandling()
{
    signal(SIGPIPE, SIG_IGN);
    sigset_t set;
    sigemptyset(&set);
    // A logout sends SIGTERM and SIGHUP together, a terminal Ctrl+C SIGINT: each ends the daemon as
    // SIGTERM does, and none kills it while it stops.
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    sigaddset(&set, SIGCHLD);
    // Blocked, so they reach the daemon only as a readable descriptor on its loop.
    const int blocked = sigprocmask(SIG_BLOCK, &set, nullptr);
    mSignalFd = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    if (blocked != 0 || mSignalFd < 0) {
        ZVLogError("Assertion failed: signalfd >= 0");
        std::abort();
    }
    if (!RunLoop::main().addDescriptor(mSignalFd, EPOLLIN, [this](uint32_t) { handleSignal(); })) {
        ZVLogError("Assertion failed: signal source added to the run loop");
        std::abort();
    }
}

void DeviceServiceManager::handleSignal()
{
    signalfd_siginfo info {};
    for (;;) {
        const ssize_t n = read(mSignalFd, &info, sizeof info);
        if (n < 0 && errno == EINTR)
            continue;
        if (n != ssize_t(sizeof info))
            return;
        if (info.ssi_signo == SIGCHLD) {
            reapChildren();
        } else if (!mStopping) {
            // Only the first ending signal acts; later ones are read and dropped.
            mStopping = true;
            prepareForSuspend();
            RunLoop::main().stop();
        }
    }
}

void DeviceServiceManager::reapChildren()
{
    // Several children may end under one SIGCHLD: reap until none is left.
    for (;;) {
        int status = 0;
        const pid_t pid = waitpid(-1, &status, WNOHANG);
        if (pid <= 0)
            return;
        mChildStatus[pid] = status;
    }
}

int DeviceServiceManager::childStatus(pid_t pid) const
{
    auto it = mChildStatus.find(pid);
    return it == mChildStatus.end() ? -1 : it->second;
}

bool DeviceServiceManager::childRunning(pid_t pid)
{
    if (mChildStatus.count(pid))
        return false;
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
        mChildStatus[pid] = status;
        return false;
    }
    return done == 0;
}

bool DeviceServiceManager::endChild(pid_t pid, double seconds)
{
    for (int waited = 0; waited <= int(seconds * 1000); waited += 10) {
        if (!childRunning(pid))
            return true;
        poll(nullptr, 0, 10);
    }
    ZVLogError("[DeviceServiceManager] - the plug-in process %d did not end; killing it", int(pid));
    kill(pid, SIGKILL);
    int status = 0;
    if (waitpid(pid, &status, 0) == pid)
        mChildStatus[pid] = status;
    return false;
}

void DeviceServiceManager::pluginLaunched(const std::string& path, pid_t pid)
{
    // The number of a child reaped long ago may come again.
    mChildStatus.erase(pid);
    mLaunched[path] = pid;
    __ZVDeviceSetRunningZVDDName(path.c_str(), true);
}

void DeviceServiceManager::pluginForgotten(const std::string& path, pid_t pid)
{
    auto it = mLaunched.find(path);
    if (it != mLaunched.end() && it->second == pid) {
        mLaunched.erase(it);
        mServer->dropPendingForwards(path);
    }
}

bool DeviceServiceManager::launchedAnywhere(pid_t pid) const
{
    return std::any_of(mLaunched.begin(), mLaunched.end(), [pid](const auto& entry) { return entry.second == pid; });
}

pid_t DeviceServiceManager::launchedProcessForPath(const char* path) const
{
    auto it = path ? mLaunched.find(path) : mLaunched.end();
    return it == mLaunched.end() ? -1 : it->second;
}

std::vector<std::string> DeviceServiceManager::copyPluginsDirectories() const
{
    std::vector<std::string> folders;
    Dl_info info {};
    if (dladdr(reinterpret_cast<void*>(&ZVLibraryCreate), &info) && info.dli_fname) {
        const std::string folder = folderOf(info.dli_fname);
        if (!folder.empty())
            folders.push_back(folder + "/ZevrinDevice/PlugIns");
    }
    // The build tree keeps the bundles beside the executables.
    const std::string own = ownExecutableFolder();
    if (!own.empty())
        folders.push_back(own + "/PlugIns");
    folders.push_back("/usr/local/share/Zevrin/Devices");
    if (const char* extra = std::getenv("ZVDD_PLUGIN_PATH")) {
        std::string all = extra;
        size_t at = 0;
        while (at <= all.size()) {
            size_t end = all.find(':', at);
            if (end == std::string::npos)
                end = all.size();
            const std::string folder = all.substr(at, end - at);
            if (!folder.empty() && folder[0] == '/')
                folders.push_back(folder);
            at = end + 1;
        }
    }
    return folders;
}

void DeviceServiceManager::load()
{
    if (mLoaded)
        return;
    mLoaded = true;
    ZVMutableArrayRef matching = ZVArrayCreate();
    ZVStringRef extension = ZVStringCreateWithCString("zvdevice");
    ZVStringRef infoKey = ZVStringCreateWithCString("ZVDevicePluginInfo");
    for (const std::string& folder : copyPluginsDirectories()) {
        ZVLogInfo("[DeviceServiceManager] - Load plugins from %s\n", folder.c_str());
        ZVStringRef f = ZVStringCreateWithCString(folder.c_str());
        ZVArrayRef libraries = ZVLibraryCreateLibrariesFromDirectory(f, extension);
        ZVRelease(f);
        const ZVIndex count = ZVArrayGetCount(libraries);
        for (ZVIndex i = 0; i < count; ++i) {
            auto library = static_cast<ZVLibraryRef>(ZVArrayGetValueAtIndex(libraries, i));
            if (ZVGetTypeID(library) != ZVLibraryGetTypeID())
                continue;
            ZVLogInfo("[DeviceServiceManager] - Found plugin %s\n", text(ZVLibraryGetFilename(library)).c_str());
            ZVTypeRef entries = ZVLibraryCopyPropertyForKey(library, infoKey);
            if (!entries || ZVGetTypeID(entries) != ZVArrayGetTypeID()) {
                ZVLogError("[DeviceServiceManager] - Device does not handle new style device info\n");
                ZVRelease(entries);
                continue;
            }
            auto array = static_cast<ZVArrayRef>(entries);
            for (ZVIndex e = 0; e < ZVArrayGetCount(array); ++e) {
                ZVTypeRef entry = ZVArrayGetValueAtIndex(array, e);
                if (ZVGetTypeID(entry) == ZVDictionaryGetTypeID())
                    loadPluginAndMatchingArrayWithInfo(library, matching, static_cast<ZVDictionaryRef>(entry));
            }
            ZVRelease(entries);
        }
        ZVRelease(libraries);
    }
    ZVHardwareManagerSetDeviceMultipleMatchingCriteria(mHardwareManager, matching);
    ZVRelease(matching);
    ZVRelease(extension);
    ZVRelease(infoKey);
}

void DeviceServiceManager::loadPluginAndMatchingArrayWithInfo(
    ZVLibraryRef library, ZVMutableArrayRef matching, ZVDictionaryRef info)
{
    ZVLogDebug("[DeviceServiceManager::loadPluginAndMatchingArrayWithInfo]\n");
    auto vendor = static_cast<ZVNumberRef>(entryValue(info, "ZVDevicePluginVendorID", ZVNumberGetTypeID()));
    auto product = static_cast<ZVNumberRef>(entryValue(info, "ZVDevicePluginProductID", ZVNumberGetTypeID()));
    auto deviceClass = static_cast<ZVStringRef>(entryValue(
        info, mIs64Bit ? "ZVDevicePluginDeviceClassx64" : "ZVDevicePluginDeviceClassx86", ZVStringGetTypeID()));
    if (!deviceClass) {
        ZVLogError("[DeviceServiceManager] - Plugin has no device class, cannot load\n");
        return;
    }
    const int vendorId = vendor ? int(ZVNumberGetInteger(vendor)) : 0;
    const int productId = product ? int(ZVNumberGetInteger(product)) : 0;
    ZVLogDebug("[DeviceServiceManager] - Plugin handles %s, VID_%x, PID_%x\n", text(deviceClass).c_str(),
        unsigned(vendorId), unsigned(productId));
    mHandlers.push_back(new DevicePluginHandler(this, library, vendorId, productId, deviceClass, info));
    ZVMutableDictionaryRef criteria = ZVDictionaryCreate();
    ZVDictionarySetObjectForKey(criteria, deviceClass, kZVHardwareDeviceClass);
    if (vendor)
        ZVDictionarySetObjectForKey(criteria, vendor, kZVHardwareVendorID);
    if (product)
        ZVDictionarySetObjectForKey(criteria, product, kZVHardwareProductID);
    ZVArrayAppendValue(matching, criteria);
    ZVRelease(criteria);
}

DevicePluginHandler* DeviceServiceManager::findPluginHandlerForHardware(ZVHardwareDeviceRef hardware)
{
    for (DevicePluginHandler* handler : mHandlers) {
        if (handler->canHandleHardware(hardware))
            return handler;
    }
    return nullptr;
}

void DeviceServiceManager::hardwareMatchCallback(ZVHardwareManagerRef, ZVHardwareDeviceRef device, void* context)
{
    if (ZVLogGetLevel() <= 1)
        ZVLogDebug("[DeviceServiceManager::__hardwareManagerMatchCallback] - %s\n",
            text(ZVHardwareDeviceGetName(device)).c_str());
    if (context) {
        ZVRetain(device);
        static_cast<DeviceServiceManager*>(context)->didAttach(device);
        ZVRelease(device);
    }
}

void DeviceServiceManager::hardwareRemovalCallback(ZVHardwareManagerRef, ZVHardwareDeviceRef device, void* context)
{
    if (ZVLogGetLevel() <= 1)
        ZVLogDebug("[DeviceServiceManager::__hardwareManagerRemovalCallback] - %s\n",
            text(ZVHardwareDeviceGetName(device)).c_str());
    if (context) {
        ZVRetain(device);
        static_cast<DeviceServiceManager*>(context)->didDetach(device);
        ZVRelease(device);
    }
}

void DeviceServiceManager::didAttach(ZVHardwareDeviceRef hardware)
{
    const std::string name = text(ZVHardwareDeviceGetName(hardware));
    ZVLogDebug("DeviceServiceManager::didAttach - name: %s path: %s\n", name.c_str(),
        text(ZVHardwareDeviceGetPath(hardware)).c_str());
    DevicePluginHandler* handler = findPluginHandlerForHardware(hardware);
    if (!handler) {
        ZVLogError("[DeviceServiceManager] - didAttach, cannot find handler for hardware: %s\n", name.c_str());
        return;
    }
    ZVLogInfo("[DeviceServiceManager] - didAttach, Found handler {%s} for hardware: %s\n",
        baseName(text(ZVLibraryGetFilename(handler->library()))).c_str(), name.c_str());
    if (!handler->enabled()) {
        ZVLogInfo("[DeviceServiceManager] - didAttach, Handler is not enabled, will not launch device plugin {%s}\n",
            handler->deviceName());
        return;
    }
    ZVLogInfo("[DeviceServiceManager] - didAttach, handling hardware {%s}\n", handler->deviceName());
    if (!handler->handleHardwareAttached(hardware))
        ZVLogInfo("[DeviceServiceManager] - didAttach, hardware not handled {%s}\n", handler->deviceName());
}

void DeviceServiceManager::didDetach(ZVHardwareDeviceRef hardware)
{
    ZVLogRuntime("%s\n", "void DeviceServiceManager::didDetach(const ZVHardwareDeviceRef &)");
    if (DevicePluginHandler* handler = findPluginHandlerForHardware(hardware))
        handler->handleHardwareDetached(hardware);
}

void DeviceServiceManager::receivedCommandCallback(void* observer, ZVDeviceCommandRef command)
{
    static_cast<DeviceServiceManager*>(observer)->receivedCommand(command);
}

void DeviceServiceManager::receivedCommand(ZVDeviceCommandRef command)
{
    const std::string name = text(ZVDeviceCommandGetCommandName(command));
    ZVStringRef source = ZVReceiptGetSource(ZVDeviceCommandGetReceipt(command));
    ZVStringRef path = ZVDeviceCommandGetDevicePath(command);
    ZVLogDebug("[DeviceServiceManager::receivedCommand] - name: %s, from: %s, for: %s\n", name.c_str(),
        source ? text(source).c_str() : "Unknown Source", path ? text(path).c_str() : "no device specified");
    if (name == "poll") {
        for (DevicePluginHandler* handler : mHandlers)
            handler->makeProxyInstancesSendStatus();
        return;
    }
    if (!path)
        return;
    ZVHardwareDeviceRef hardware = ZVHardwareManagerGetDeviceWithPath(mHardwareManager, path);
    if (!hardware)
        return;
    if (DevicePluginHandler* handler = findPluginHandlerForHardware(hardware))
        handler->handleCommand(command);
}

void DeviceServiceManager::openHardware()
{
    ZVHardwareManagerOpen(mHardwareManager);
    mHardwareFd = ZVHardwareManagerGetFileDescriptor(mHardwareManager);
    if (mHardwareFd >= 0)
        RunLoop::main().addDescriptor(
            mHardwareFd, EPOLLIN, [this](uint32_t) { ZVHardwareManagerProcessEvents(mHardwareManager); });
}

void DeviceServiceManager::closeHardware()
{
    if (mHardwareFd >= 0)
        RunLoop::main().removeDescriptor(mHardwareFd);
    mHardwareFd = -1;
    ZVHardwareManagerClose(mHardwareManager);
}

void DeviceServiceManager::start()
{
    ZVLogInfo("[DeviceServiceManager] - start\n");
    load();
    if (!mPowerWatcher->StartWatching(5))
        ZVLogInfo("[DeviceServiceManager] - sleep and wake are not watched\n");
    for (DevicePluginHandler* handler : mHandlers)
        handler->setEnabled(true);
    ZVDeviceCenterRef center = ZVDeviceCenterGetDistributedCenter();
    mCenterFd = ZVDeviceCenterGetWakeUpFileDescriptor(center);
    if (mCenterFd >= 0)
        RunLoop::main().addDescriptor(mCenterFd, EPOLLIN, [center](uint32_t) { ZVDeviceCenterRunLoopOnce(center); });
    prepareForResume();
    ZVDeviceCenterRegisterCommandObserver(center, this, nullptr, &DeviceServiceManager::receivedCommandCallback, true);
}

void DeviceServiceManager::stop()
{
    ZVLogInfo("[DeviceServiceManager] - stop\n");
    ZVDeviceCenterUnregisterCommandObserver(ZVDeviceCenterGetDistributedCenter(), this, nullptr);
    prepareForSuspend();
}

void DeviceServiceManager::enable()
{
    for (DevicePluginHandler* handler : mHandlers)
        handler->setEnabled(true);
    prepareForResume();
}

void DeviceServiceManager::prepareForSuspend()
{
    ZVLogDebug("[DeviceServiceManager] - prepareForSuspend\n");
    mBonjourService.stop();
    closeHardware();
    for (DevicePluginHandler* handler : mHandlers)
        handler->killAllHardwareNow();
    // What the suspend posted leaves before the loop stops.
    ZVDeviceCenterRunLoopOnce(ZVDeviceCenterGetDistributedCenter());
    ZVLogDebug("[DeviceServiceManager] - prepareForSuspend completed\n");
}

void DeviceServiceManager::prepareForResume()
{
    ZVLogDebug("[DeviceServiceManager] - prepareForResume\n");
    if (ZVGetBonjourEnabled()) {
        ZVLogInfo("[DeviceServiceManager] - starting up bonjour\n");
        mBonjourService.start();
    } else
        ZVLogInfo("[DeviceServiceManager] - running with bonjour off\n");
    openHardware();
    pollDevices();
}

void DeviceServiceManager::pollDevices()
{
    ZVStringRef poll = ZVStringCreateWithCString("poll");
    ZVDeviceCommandRef command = ZVDeviceCommandCreate(poll);
    ZVRelease(poll);
    __ZVDeviceCenterSendCommand(ZVDeviceCenterGetDistributedCenter(), command);
    ZVRelease(command);
}

void DeviceServiceManager::__powerNotificationCallback(PowerNotificationEvent event, void* context)
{
    if (context)
        static_cast<DeviceServiceManager*>(context)->powerNotificationCallback(event);
}

void DeviceServiceManager::powerNotificationCallback(PowerNotificationEvent event)
{
    switch (event) {
    case kEnteringSuspend:
        ZVLogInfo("\n");
        ZVLogInfo(">>>>>>>>>>>>>>>>>>>>>>>> [DeviceServiceManager] - kEnteringSuspend\n");
        prepareForSuspend();
        break;
    case kResumingFromSuspend:
        ZVLogInfo("\n");
        ZVLogInfo(">>>>>>>>>>>>>>>>>>>>>>>> [DeviceServiceManager] - kResumingFromSuspend\n");
        // Each wake has its own timer: two wakes in a row give two resume passes.
        RunLoop::main().addTimer(kResumeDelaySeconds, [this] { resumeTimerCallback(); });
        break;
    }
}

void DeviceServiceManager::resumeTimerCallback()
{
    ZVLogInfo("Resume timer callback fired.  Going to prepare for resume.\n");
    prepareForResume();
}

void DeviceServiceManager::pluginSocketConnected(DeviceClient* client)
{
    ZVLogDebug("[DeviceServiceManager::pluginSocketConnected] %s\n", client->name().c_str());
    for (DevicePluginHandler* handler : mHandlers) {
        if (DevicePluginInstance* instance = handler->getInstanceForPath(client->name().c_str())) {
            instance->setConnection(client);
            return;
        }
    }
}

void DeviceServiceManager::pluginSocketDisconnected(const char* path)
{
    ZVLogDebug("[DeviceServiceManager::pluginSocketDisconnected] %s\n", path);
    for (DevicePluginHandler* handler : mHandlers) {
        if (DevicePluginInstance* instance = handler->getInstanceForPath(path)) {
            if (instance->connection())
                instance->setConnection(nullptr);
        }
        if (handler->handleHardwarePluginSocketWithHardwarePathDisconnected(mHardwareManager, path)) {
            ZVLogDebug("[DeviceServiceManager::pluginSocketDisconnected] - will try and reboot plugin %s\n", path);
            const std::string p = path;
            RunLoop::main().addTimer(kCrashRebootSeconds, [this, p] { tryToBringCrashedPluginBackUp(p); });
            return;
        }
    }
}

void DeviceServiceManager::tryToBringCrashedPluginBackUp(const std::string& path)
{
    ZVLogDebug("[DeviceServiceManager::tryToBringCrashedPluginBackUp] %s\n", path.c_str());
    ZVStringRef p = ZVStringCreateWithCString(path.c_str());
    ZVHardwareDeviceRef hardware = ZVHardwareManagerGetDeviceWithPath(mHardwareManager, p);
    ZVRelease(p);
    if (!hardware) {
        ZVLogDebug("[DeviceServiceManager::tryToBringCrashedPluginBackUp] no plugged in device %s\n", path.c_str());
        return;
    }
    ZVLogDebug("[DeviceServiceManager::tryToBringCrashedPluginBackUp] found plugged in device %s\n", path.c_str());
    didAttach(hardware);
}

void DeviceServiceManager::clientSocketDisconnected(const char* uid)
{
    ZVLogDebug("[DeviceServiceManager::clientSocketDisconnected] - %s\n", uid);
    for (DevicePluginHandler* handler : mHandlers)
        handler->removeClientFromInstances(uid);
}

void DeviceServiceManager::updateHandlersNeedingUnproxy()
{
    // Takes no action: whether a dead legacy process should lead to an unproxy pass is open.
}

void DeviceServiceManager::devicePluginHandlerFailedToLaunchInstanceForDevice(ZVHardwareDeviceRef hardware)
{
    ZVLogInfo("[DeviceServiceManager] - devicePluginHandlerFailedToLaunchInstanceForDevice: name: %s, path: %s\n",
        text(ZVHardwareDeviceGetName(hardware)).c_str(), text(ZVHardwareDeviceGetPath(hardware)).c_str());
    ZVArrayRef devices = ZVHardwareManagerCopyDevices(mHardwareManager);
    if (devices && ZVArrayGetFirstIndexOfValue(devices, hardware) != kZVNotFound)
        didAttach(hardware);
    ZVRelease(devices);
}

void DeviceServiceManager::startNotifier(const std::string& hardwareName, const char* state)
{
    const std::string program = ownExecutableFolder() + "/ZevrinDeviceServices";
    if (access(program.c_str(), X_OK) != 0) {
        ZVLogDebug("[DeviceServiceManager] - no notifier at %s; %s is not shown", program.c_str(), state);
        return;
    }
    std::vector<std::string> args = { program, "Zevrin Device Service", hardwareName, state };
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    // Not waited for: the SIGCHLD path reaps it.
    if (posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv.data(), environ) != 0)
        ZVLogError("[DeviceServiceManager] - cannot start the notifier %s", program.c_str());
    posix_spawnattr_destroy(&attributes);
}
