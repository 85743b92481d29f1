#include "DevicePluginInstance.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <systemd/sd-login.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "DeviceClient.h"
#include "DeviceServer.h"
#include "DeviceServiceManager.h"
#include "ZevrinDevice/GlobalLock.h"
#include "ZevrinDevice/ZVDeviceServer.h"
#include "ZevrinDevice/ZVLog.h"
#include "ZevrinDevice/ZVNumber.h"

extern char** environ;

namespace {

std::string text(ZVStringRef string)
{
    const char* c = ZVStringGetCString(string);
    return c ? c : "";
}

ZVStringRef str(const char* c)
{
    return ZVConstStringCreateWithCString(c);
}

std::string newUniqueIdentifier()
{
    unsigned char bytes[16] = {};
    const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        if (read(fd, bytes, sizeof bytes) != ssize_t(sizeof bytes))
            std::memset(bytes, 0, sizeof bytes);
        close(fd);
    }
    char out[40];
    for (int i = 0; i < 16; ++i)
        std::snprintf(out + 2 * i, 3, "%02x", bytes[i]);
    return out;
}

void waitSeconds(double seconds)
{
    poll(nullptr, 0, int(seconds * 1000));
}

std::string ownExecutable()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return std::string();
    path[n] = 0;
    return path;
}

// Who the plug-in process runs as, settled before fork: a daemon of a user keeps its ids; root's
// drops to the user ZVDD_PLUGIN_USER names (a name or a uid; never root), else to the active user of
// seat0.
struct RunAs {
    bool drop = false;
    bool refuse = false;
    uid_t uid = 0;
    gid_t gid = 0;
    std::vector<gid_t> groups;
};

enum class PluginUserLookup { Found, UnknownName, NoSeatUser };

// ZVDD_PLUGIN_USER (a name or a uid), else the active user of seat0.
PluginUserLookup lookUpPluginUser(passwd& entry, std::vector<char>& buffer, passwd*& found)
{
    found = nullptr;
    const char* chosen = std::getenv("ZVDD_PLUGIN_USER");
    if (chosen && *chosen) {
        char* end = nullptr;
        const unsigned long number = std::strtoul(chosen, &end, 10);
        const int looked = *end == 0 ? getpwuid_r(uid_t(number), &entry, buffer.data(), buffer.size(), &found)
                                     : getpwnam_r(chosen, &entry, buffer.data(), buffer.size(), &found);
        if (looked != 0 || !found) {
            found = nullptr;
            return PluginUserLookup::UnknownName;
        }
        return PluginUserLookup::Found;
    }
    uid_t uid = 0;
    if (sd_seat_get_active("seat0", nullptr, &uid) < 0)
        return PluginUserLookup::NoSeatUser;
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) {
        found = nullptr;
        return PluginUserLookup::NoSeatUser;
    }
    return PluginUserLookup::Found;
}

RunAs consoleUser(const std::string& path)
{
    RunAs r;
    if (geteuid() != 0)
        return r;
    passwd entry {};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    const char* chosen = std::getenv("ZVDD_PLUGIN_USER");
    if (!chosen || !*chosen)
        ZVLogDebug("Getting info about logged in user in order to run plug-in for device %s", path.c_str());
    switch (lookUpPluginUser(entry, buffer, found)) {
    case PluginUserLookup::UnknownName:
        ZVLogError("The plug-in user '%s' is not known, will not run plugin for device %s", chosen, path.c_str());
        r.refuse = true;
        return r;
    case PluginUserLookup::NoSeatUser:
        ZVLogError("Failed to get logged in user, will not run plugin for device %s", path.c_str());
        r.refuse = true;
        return r;
    case PluginUserLookup::Found:
        break;
    }
    ZVLogDebug("Try to run plugin as uid: %d, gid: %d", int(found->pw_uid), int(found->pw_gid));
    if (found->pw_uid == 0) {
        r.refuse = true;
        return r;
    }
    int count = 64;
    r.groups.resize(size_t(count));
    if (getgrouplist(found->pw_name, found->pw_gid, r.groups.data(), &count) < 0) {
        r.groups.resize(size_t(count));
        getgrouplist(found->pw_name, found->pw_gid, r.groups.data(), &count);
    }
    r.groups.resize(size_t(std::max(count, 0)));
    r.drop = true;
    r.uid = found->pw_uid;
    r.gid = found->pw_gid;
    return r;
}

} // namespace

bool pluginUserOfRootDaemon(uid_t& uid)
{
    passwd entry {};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (lookUpPluginUser(entry, buffer, found) != PluginUserLookup::Found || found->pw_uid == 0)
        return false;
    uid = found->pw_uid;
    return true;
}

DevicePluginInstance::DevicePluginInstance(DeviceServiceManager* manager, ZVHardwareDeviceRef hardware,
    ZVLibraryRef library, ZVStringRef deviceName, ZVStringRef displayName)
    : mManager(manager)
    , mHardwarePath(text(ZVHardwareDeviceGetPath(hardware)).substr(0, 1024))
    , mHardwareName(text(ZVHardwareDeviceGetName(hardware)).substr(0, 1024))
    , mUniqueIdentifier(newUniqueIdentifier())
    , mHardware(static_cast<ZVHardwareDeviceRef>(ZVRetain(hardware)))
    , mLibrary(static_cast<ZVLibraryRef>(ZVRetain(library)))
{
    mDevice = ZVDeviceCreateWithCenter(ZVDeviceCenterGetDistributedCenter());
    ZVDeviceSetIsProxy(mDevice, true);
    if (deviceName)
        ZVDeviceSetName(mDevice, deviceName);
    ZVStringRef empty = ZVStringCreateWithCString("");
    ZVDeviceSetSerialNumber(mDevice, empty);
    ZVRelease(empty);
    ZVDeviceSetCalibrationStatus(mDevice, 0);
    ZVDeviceSetSoftwareMeasurementAvailable(mDevice, false);
    ZVDeviceSetConnected(mDevice, true);
    ZVDeviceSetAvailable(mDevice, false);
    ZVDeviceSetEnabled(mDevice, true);
    ZVNumberRef code = ZVNumberCreateWithInteger(0);
    ZVDeviceSetAttributeForKey(mDevice, str("LastLaunchErrorCode"), code);
    ZVRelease(code);
    const bool display = ZVEqual(ZVHardwareDeviceGetDeviceClass(hardware), kZVHardwareDeviceClassDisplay);
    ZVStringRef shown = display ? ZVHardwareDeviceGetName(hardware) : displayName;
    if (shown)
        ZVDeviceSetAttributeForKey(mDevice, str("DisplayName"), shown);
    ZVStringRef sid = ZVStringCreateWithCString(mUniqueIdentifier.c_str());
    ZVDeviceSetAttributeForKey(mDevice, str("_sid_"), sid);
    ZVRelease(sid);
    if (!mHardwarePath.empty()) {
        ZVStringRef path = ZVStringCreateWithCString(mHardwarePath.c_str());
        ZVDeviceSetAttributeForKey(mDevice, str("DevicePath"), path);
        ZVDeviceSetPath(mDevice, path);
        ZVRelease(path);
    } else {
        ZVLogError("[DevicePluginInstance] {%p} - hardware path is NULL in constructor\n", static_cast<void*>(this));
        mIsValid = false;
    }
}

DevicePluginInstance::~DevicePluginInstance()
{
    setProcessIdentifier(0);
    setConnection(nullptr);
    ZVRelease(mLibrary);
    ZVRelease(mHardware);
    ZVRelease(mDevice);
}

void DevicePluginInstance::updateHardwareDevice(ZVHardwareDeviceRef hardware)
{
    ZVRetain(hardware);
    ZVRelease(mHardware);
    mHardware = hardware;
}

void DevicePluginInstance::processCommandIfNeeded(ZVDeviceCommandRef command)
{
    const std::string name = text(ZVDeviceCommandGetCommandName(command));
    ZVReceiptRef receipt = ZVDeviceCommandGetReceipt(command);
    const std::string uid = text(ZVReceiptGetProcessIdentifier(receipt));
    const std::string source = text(ZVReceiptGetSource(receipt));
    const bool nonUnproxying = __ZVDeviceGetIsRunningZVDD(source.c_str());
    if (name == "poll") {
        if (mProcessIdentifier == 0)
            postDeviceStatus();
        return;
    }
    if (name == "__PROXY__" || !ZVEqual(ZVDeviceCommandGetDevicePath(command), ZVDeviceGetPath(mDevice)))
        return;
    ZVLogDebug("[DevicePluginInstance] {%p} - '%s' cmd came in from %s\n", static_cast<void*>(this), name.c_str(),
        uid.c_str());
    if (!nonUnproxying && std::find(mClients.begin(), mClients.end(), uid) == mClients.end())
        mClients.push_back(uid);
    if (mProcessIdentifier != 0)
        return; // the hub relays every command to the running plug-in process
    ZVLogDebug("[DevicePluginInstance] {%p} - Need to launch instance {%s}\n", static_cast<void*>(this),
        mHardwarePath.c_str());
    if (launchWithCommand(command)) {
        ZVLogDebug(
            "[DevicePluginInstance] {%p} - plugin launched ok {%s}\n", static_cast<void*>(this), mHardwarePath.c_str());
        return;
    }
    ZVLogError(
        "[DevicePluginInstance] {%p}  - failed to launch {%s}\n", static_cast<void*>(this), mHardwarePath.c_str());
    postDeviceStatus();
    if (name != "__Unproxy__") {
        ZVLogInfo("[DevicePluginInstance] {%p} - responding to failed plugin launch with error response\n",
            static_cast<void*>(this));
        ZVDeviceCommandResponseRef response = ZVDeviceCommandResponseCreate(command);
        ZVDeviceCommandResponseSetCode(response, 23);
        ZVDeviceCommandResponsePost(response);
        ZVRelease(response);
    }
}

void DevicePluginInstance::removeClient(const char* uid)
{
    auto it = uid ? std::find(mClients.begin(), mClients.end(), std::string(uid)) : mClients.end();
    if (it == mClients.end())
        return;
    ZVLogDebug("[DevicePluginInstance] {%p} - removing connected client %s for device {%s}\n", static_cast<void*>(this),
        uid, mHardwarePath.c_str());
    mClients.erase(it);
    if (!mClients.empty())
        return;
    ZVLogDebug("[DevicePluginInstance] {%p} - connected clients is empty, need to shut down instance for device {%s}\n",
        static_cast<void*>(this), mHardwarePath.c_str());
    if (mProcessIdentifier != 0)
        forceShutDownOfPluginInstance();
    postDeviceStatus();
}

void DevicePluginInstance::postDeviceStatus()
{
    ZVLogDebug("[DevicePluginInstance::postDeviceStatus] {%p} - posting status for device %s with last launch error "
               "code %d\n",
        static_cast<void*>(this), mHardwarePath.c_str(), int(mLastLaunchErrorCode));
    ZVNumberRef code = ZVNumberCreateWithInteger(mLastLaunchErrorCode);
    ZVDeviceSetAttributeForKey(mDevice, str("LastLaunchErrorCode"), code);
    ZVRelease(code);
    ZVDevicePostStatus(mDevice);
}

void DevicePluginInstance::sendStatusIfProxy()
{
    if (mProcessIdentifier != 0)
        return;
    ZVLogDebug("[DevicePluginInstance::sendStatusIfProxy] {%p} %s\n", static_cast<void*>(this), mHardwarePath.c_str());
    postDeviceStatus();
}

void DevicePluginInstance::postDeviceClose()
{
    ZVLogDebug(
        "[DevicePluginInstance] {%p} - posting close for device %s\n", static_cast<void*>(this), mHardwarePath.c_str());
    ZVStringRef empty = ZVStringCreateWithCString("");
    ZVDeviceSetSerialNumber(mDevice, empty);
    ZVRelease(empty);
    ZVDeviceSetCalibrationStatus(mDevice, 0);
    ZVDeviceSetSoftwareMeasurementAvailable(mDevice, false);
    ZVDeviceSetConnected(mDevice, false);
    ZVDeviceSetAvailable(mDevice, false);
    ZVDeviceSetEnabled(mDevice, true);
    ZVDevicePostClose(mDevice);
}

void DevicePluginInstance::hardwareWasDetached()
{
    ZVLogDebug("[DevicePluginInstance::hardwareWasDetached] {%p} - posting close for device %s\n",
        static_cast<void*>(this), mHardwarePath.c_str());
    // Its process serves hardware that is gone: left running, it would reconnect to a daemon that
    // no longer knows it, for good.
    // Only a child still running: the number of one already reaped may be another's now.
    if (mProcessIdentifier != 0 && mManager->childRunning(mProcessIdentifier)) {
        const pid_t pid = mProcessIdentifier;
        kill(pid, SIGUSR1);
        mManager->endChild(pid, kShutdownSeconds);
    }
    setProcessIdentifier(0);
    postDeviceClose();
}

void DevicePluginInstance::showConnectNotification()
{
    showNotification("Device Connected");
}

void DevicePluginInstance::showDisconnectNotification()
{
    showNotification("Device Disconnected");
}

void DevicePluginInstance::showNotification(const char* state)
{
    mManager->startNotifier(mHardwareName, state);
}

bool DevicePluginInstance::launchWithCommand(ZVDeviceCommandRef command)
{
    ZVLogDebug(
        "[DevicePluginInstance] {%p} - launchWithCommand {%s}\n", static_cast<void*>(this), mHardwarePath.c_str());
    const bool unproxy = command && text(ZVDeviceCommandGetCommandName(command)) == "__Unproxy__";
    // Everything the child needs is made before fork: after it only async-signal-safe calls.
    const std::string program = ownExecutable();
    std::vector<std::string> args
        = { mHardwareName.substr(0, 1023), "-plugin", text(ZVLibraryGetFilename(mLibrary)).substr(0, 4095), "-device",
              mHardwarePath.substr(0, 4095), "-sid", mUniqueIdentifier.substr(0, 1023) };
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** e = environ; e && *e; ++e) {
        // The plug-in speaks to this daemon over its port, whatever bus the daemon's caller chose.
        if (std::strncmp(*e, "ZV_DEVICE_TRANSPORT=", 20) != 0)
            environment.push_back(*e);
    }
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(&e[0]);
    envp.push_back(nullptr);
    const RunAs runAs = consoleUser(mHardwarePath);
    if (!runAs.refuse && runAs.drop) {
        ZVLogWarning("OK to run plugin as logged in group: %d", int(runAs.gid));
        // The plug-in makes the lock file this daemon then waits on.
        zv::GlobalLock::trustOwner(runAs.uid);
    }
    // The lock folder is made before the plug-in looks for it.
    if (zv::GlobalLock::pathForName(mHardwarePath).empty())
        ZVLogError("[DevicePluginInstance] {%p} - no lock folder: the launch cannot wait for the plug-in\n",
            static_cast<void*>(this));
    if (program.empty()) {
        mLastLaunchErrorCode = kLaunchErrorNoProcess;
        return false;
    }
    sigset_t none;
    sigemptyset(&none);
    const pid_t daemonPid = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        ZVLogError("[DevicePluginInstance] {%p} - fork failed\n", static_cast<void*>(this));
        mLastLaunchErrorCode = kLaunchErrorNoProcess;
        return false;
    }
    if (pid == 0) {
        signal(SIGPIPE, SIG_DFL);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        if (runAs.refuse)
            _exit(kLaunchErrorNoProcess & 0xff);
        if (runAs.drop
            && (setgroups(runAs.groups.size(), runAs.groups.data()) != 0 || setgid(runAs.gid) != 0
                || setuid(runAs.uid) != 0))
            _exit(kLaunchErrorNoProcess & 0xff);
        // A plug-in never outlives the daemon. Set after the drop, which clears it, and a daemon
        // gone meanwhile is seen at once.
        prctl(PR_SET_PDEATHSIG, SIGUSR1);
        if (getppid() != daemonPid)
            _exit(kLaunchErrorNoProcess & 0xff);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(kLaunchErrorNoProcess & 0xff);
    }
    setProcessIdentifier(pid);
    mManager->pluginLaunched(mHardwarePath, pid);
    waitSeconds(1.0);
    ZVLogDebug("[DevicePluginInstance] {%p} - opening wait lock\n", static_cast<void*>(this));
    bool started = false;
    {
        zv::GlobalLock lock(mHardwarePath);
        started = lock.lock(kHardwareLockSeconds);
        lock.unlock();
    }
    if (started) {
        ZVLogDebug("[DevicePluginInstance] {%p} - child is done starting up\n", static_cast<void*>(this));
        waitSeconds(3.0);
        ZVLogDebug("[DevicePluginInstance] {%p} - verifying if child is running\n", static_cast<void*>(this));
    }
    if (!started || !mManager->childRunning(pid)) {
        ZVLogError("[DevicePluginInstance] {%p} - child is NOT running\n", static_cast<void*>(this));
        if (!started)
            mManager->endChild(pid, 0);
        mLastLaunchErrorCode = kLaunchErrorProcessEnded;
        setProcessIdentifier(0);
        return false;
    }
    ZVLogDebug("[DevicePluginInstance] {%p} - child is running, plugin launched ok\n", static_cast<void*>(this));
    mLastLaunchErrorCode = 0;
    if (command && !unproxy)
        ZVDeviceCenterForwardCommand(ZVDeviceCenterGetDistributedCenter(), command);
    return true;
}

void DevicePluginInstance::forceShutDownOfPluginInstance()
{
    // Only a child still running: the number of one already reaped may be another's now.
    if (mProcessIdentifier > 0 && mManager->childRunning(mProcessIdentifier)) {
        const pid_t pid = mProcessIdentifier;
        ZVLogDebug("[DevicePluginInstance::forceShutDownOfPluginInstance] {%p} - forcing shutdown of process %d\n",
            static_cast<void*>(this), int(pid));
        const int result = kill(pid, SIGUSR1);
        ZVLogDebug("[DevicePluginInstance::forceShutDownOfPluginInstance] {%p} - kill returned %d, errno: %d\n",
            static_cast<void*>(this), result, result == 0 ? 0 : errno);
        const bool ended = mManager->endChild(pid, kShutdownSeconds);
        ZVLogDebug("[DevicePluginInstance::forceShutDownOfPluginInstance] {%p} - waitpid returned %d, errno: %d\n",
            static_cast<void*>(this), ended ? int(pid) : -1, 0);
    }
    if (mProcessIdentifier != 0)
        setProcessIdentifier(0);
    postDeviceClose();
    mIsValid = false;
}

void DevicePluginInstance::setProcessIdentifier(pid_t pid)
{
    ZVLogDebug("[DevicePluginInstance::setProcessIdentifier] - %d\n", int(pid));
    if (pid == 0 && mConnection) {
        ZVLogDebug("[DevicePluginInstance::setProcessIdentifier] - calling disconnect on DeviceClient <%p>\n",
            static_cast<void*>(mConnection));
        DeviceClient* connection = mConnection;
        mConnection = nullptr;
        connection->disconnect();
        connection->release();
    }
    if (pid == 0 && mProcessIdentifier != 0)
        mManager->pluginForgotten(mHardwarePath, mProcessIdentifier);
    mProcessIdentifier = pid;
}

void DevicePluginInstance::setConnection(DeviceClient* client)
{
    if (client)
        client->retain();
    if (mConnection)
        mConnection->release();
    mConnection = client;
}

void DevicePluginInstance::unproxyIfNeeded()
{
    if (mProcessIdentifier != 0)
        return;
    ZVLogDebug("[DevicePluginInstance] {%p} - unproxyIfNeeded {%s}\n", static_cast<void*>(this), mHardwarePath.c_str());
    if (launchWithCommand(nullptr)) {
        ZVLogDebug("[DevicePluginInstance] {%p} - unproxyIfNeeded, plugin launched ok {%s}\n", static_cast<void*>(this),
            mHardwarePath.c_str());
    } else {
        ZVLogError("[DevicePluginInstance] {%p} - unproxyIfNeeded, failed to launch {%s}\n", static_cast<void*>(this),
            mHardwarePath.c_str());
        postDeviceStatus();
    }
}
