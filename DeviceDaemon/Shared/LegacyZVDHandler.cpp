#include "LegacyZVDHandler.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "ZevrinDevice/ZVArray.h"
#include "ZevrinDevice/ZVLibrary.h"
#include "ZevrinDevice/ZVLog.h"
#include "ZevrinDevice/ZVString.h"

namespace {

constexpr size_t kMaxIgnoreListBytes = 256 * 1024;

std::string ownExecutableFolder()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return std::string();
    path[n] = 0;
    std::string text(path);
    const size_t cut = text.rfind('/');
    return cut == std::string::npos ? std::string() : text.substr(0, cut);
}

// The name the kernel keeps (itself cut to 15 bytes), or empty.
std::string processName(int pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

} // namespace

std::string zevrinDeviceResourcePath(const char* name)
{
    const std::string own = ownExecutableFolder();
    for (const char* folder : { "/share/ZevrinDevice/", "/../share/ZevrinDevice/" }) {
        const std::string path = own + folder + name;
        if (access(path.c_str(), R_OK) == 0)
            return path;
    }
    return std::string();
}

AProcess::AProcess(int32_t pid, const char* name)
    : mPid(pid)
{
    std::memset(mName, 0, sizeof mName);
    if (name)
        std::strncpy(mName, name, sizeof mName - 1);
}

AProcess::~AProcess()
{
    std::memset(mName, 0, sizeof mName);
    mPid = -1;
}

bool AProcess::isRunning() const
{
    if (kill(mPid, 0) == 0)
        return true;
    return errno != ESRCH;
}

LegacyZVDHandler* LegacyZVDHandler::CreateInstance(ILegacyZVDHandler* listener)
{
    return new LegacyZVDHandlerLinux(listener);
}

LegacyZVDHandlerLinux::LegacyZVDHandlerLinux(ILegacyZVDHandler* listener, const std::string& ignoreListPath)
    : LegacyZVDHandler(listener)
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&mLock, &attributes);
    pthread_mutexattr_destroy(&attributes);
    mIgnoredNames.max_load_factor(1.0f);
    ZVLogInfo("[LegacyZVDHandlerMac] - loading non polling apps\n");
    loadIgnoredNames(ignoreListPath.empty() ? zevrinDeviceResourcePath("pignores.plist") : ignoreListPath);
    ZVLogInfo("[LegacyZVDHandlerMac] - found %d processes to not poll\n", int(mIgnoredNames.size()));
}

LegacyZVDHandlerLinux::~LegacyZVDHandlerLinux()
{
    pthread_mutex_destroy(&mLock);
}

void LegacyZVDHandlerLinux::loadIgnoredNames(const std::string& path)
{
    if (path.empty())
        return;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string bytes = text.str();
    if (bytes.empty() || bytes.size() > kMaxIgnoreListBytes)
        return;
    ZVTypeRef root = ZVPropertyListCreateFromXML(bytes.data(), bytes.size());
    if (!root) {
        ZVLogError(
            "[LegacyZVDHandlerMac] - the ignore list %s is damaged; no process is left out of the watch", path.c_str());
        return;
    }
    // A root that is not an array, and elements that are not strings, are skipped.
    if (ZVGetTypeID(root) == ZVArrayGetTypeID()) {
        auto array = static_cast<ZVArrayRef>(root);
        const ZVIndex count = ZVArrayGetCount(array);
        for (ZVIndex i = 0; i < count; ++i) {
            ZVTypeRef item = ZVArrayGetValueAtIndex(array, i);
            if (!item || ZVGetTypeID(item) != ZVStringGetTypeID())
                continue;
            const char* name = ZVStringGetCString(static_cast<ZVStringRef>(item));
            if (!name || !*name)
                continue;
            mIgnoredNames.insert(std::string(name).substr(0, kIgnoredNameBytes));
        }
    }
    ZVRelease(root);
}

bool LegacyZVDHandlerLinux::HandleLaunches()
{
    pthread_mutex_lock(&mLock);
    bool started = true;
    if (!mIsWatching) {
        mIsWatching = true;
        pthread_t thread;
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
        // The thread takes no signals: the daemon reads SIGTERM and SIGCHLD on its main loop, which
        // starts after this thread.
        sigset_t all;
        sigset_t previous;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &previous);
        const bool created = pthread_create(&thread, &attributes, &LegacyZVDHandlerLinux::_processWatchThread, this) == 0;
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        if (!created) {
            ZVLogError("[LegacyZVDHandlerMac] - cannot start the watch thread\n");
            mIsWatching = false;
            started = false;
        }
        pthread_attr_destroy(&attributes);
    }
    pthread_mutex_unlock(&mLock);
    return started;
}

bool LegacyZVDHandlerLinux::getIsWatching()
{
    pthread_mutex_lock(&mLock);
    const bool watching = mIsWatching;
    pthread_mutex_unlock(&mLock);
    return watching;
}

void LegacyZVDHandlerLinux::setIsWatching(bool watching)
{
    pthread_mutex_lock(&mLock);
    mIsWatching = watching;
    pthread_mutex_unlock(&mLock);
}

bool LegacyZVDHandlerLinux::isTracking(pid_t pid)
{
    pthread_mutex_lock(&mLock);
    const bool tracked = mProcesses.count(pid) != 0;
    pthread_mutex_unlock(&mLock);
    return tracked;
}

void* LegacyZVDHandlerLinux::_processWatchThread(void* watcher)
{
    if (watcher)
        static_cast<LegacyZVDHandlerLinux*>(watcher)->processWatchThread();
    return nullptr;
}

void LegacyZVDHandlerLinux::processWatchThread()
{
    while (getIsWatching()) {
        clearDeadProcesses();
        updateProcessList();
        sleep(1);
    }
}

void LegacyZVDHandlerLinux::clearDeadProcesses()
{
    pthread_mutex_lock(&mLock);
    std::vector<int> dead;
    for (const auto& entry : mProcesses) {
        if (!entry.second->isRunning())
            dead.push_back(entry.first);
    }
    for (const int pid : dead) {
        std::unique_ptr<AProcess> process = std::move(mProcesses[pid]);
        mProcesses.erase(pid);
        didFindDeadProcess(process.get());
    }
    pthread_mutex_unlock(&mLock);
}

void LegacyZVDHandlerLinux::updateProcessList()
{
    std::vector<int> pids;
    if (DIR* folder = opendir("/proc")) {
        while (dirent* entry = readdir(folder)) {
            char* end = nullptr;
            const long pid = std::strtol(entry->d_name, &end, 10);
            if (*end == 0 && pid > 0)
                pids.push_back(int(pid));
        }
        closedir(folder);
    }
    for (const int pid : pids) {
        pthread_mutex_lock(&mLock);
        if (!mProcesses.count(pid)) {
            const std::string name = processName(pid);
            // No name yet: looked at again on the next pass.
            if (!name.empty())
                mProcesses.emplace(pid, std::make_unique<AProcess>(pid, name.c_str()));
        }
        pthread_mutex_unlock(&mLock);
        usleep(1);
    }
}

void LegacyZVDHandlerLinux::didFindDeadProcess(AProcess* process)
{
    const std::string name = process->name();
    if (!mIgnoredNames.count(name) && mListener)
        mListener->legacyHandlerProcessDidDie(this);
}

bool HandleLegacyApplications(ILegacyZVDHandler* listener)
{
    ZVLogInfo("Starting ignore handler\n");
    // Never deleted: it watches until the process ends.
    LegacyZVDHandler* watcher = LegacyZVDHandler::CreateInstance(listener);
    return watcher ? watcher->HandleLaunches() : false;
}
