#include "ZevrinDevice/GlobalLock.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "ZevrinDevice/ZVLog.h"

namespace zv {

namespace {

constexpr const char* kRootFolder = "/run/zevrin-locks";

std::atomic<double> g_retrySeconds { 1.0 };
std::mutex g_trustedMutex;
std::vector<uid_t> g_trusted;

double monotonicSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void pauseSeconds(double seconds)
{
    poll(nullptr, 0, int(std::max(1.0, seconds * 1000.0)));
}

bool trusted(uid_t owner)
{
    if (owner == geteuid() || owner == 0)
        return true;
    std::lock_guard<std::mutex> hold(g_trustedMutex);
    return std::find(g_trusted.begin(), g_trusted.end(), owner) != g_trusted.end();
}

// A folder several users share: made sticky and writable by all, like /tmp, so a file can be removed
// only by its owner. It must be a real folder of root's or ours; a sticky bit is required as soon as
// others may write in it.
bool sharedFolder(const std::string& folder, bool mayCreate)
{
    if (mayCreate && mkdir(folder.c_str(), 0700) == 0 && chmod(folder.c_str(), 01777) != 0) {
        ZVLogError("[GlobalLock] - could not open the lock folder %s to the other users: %s", folder.c_str(),
            std::strerror(errno));
        return false;
    }
    struct stat st { };
    if (lstat(folder.c_str(), &st) != 0)
        return false;
    if (!S_ISDIR(st.st_mode)) {
        ZVLogError("[GlobalLock] - the lock folder %s is not a folder (a link?); refused", folder.c_str());
        return false;
    }
    if ((st.st_uid != 0 && st.st_uid != geteuid()) || ((st.st_mode & 022) != 0 && (st.st_mode & S_ISVTX) == 0)) {
        ZVLogError("[GlobalLock] - the lock folder %s belongs to user %d with mode %o; refused", folder.c_str(),
            int(st.st_uid), unsigned(st.st_mode & 07777));
        return false;
    }
    return true;
}

// A user's own folder, when no shared one is there: only this user's processes meet in it.
bool privateFolder(const std::string& folder)
{
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st { };
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    if (st.st_uid != geteuid() || (st.st_mode & 077) != 0) {
        ZVLogError(
            "[GlobalLock] - the lock folder %s belongs to another user or is open to others; refused", folder.c_str());
        return false;
    }
    return true;
}

std::string lockFolder()
{
    if (const char* chosen = std::getenv("ZV_LOCK_FOLDER")) {
        if (chosen[0] == '/')
            return sharedFolder(chosen, true) ? std::string(chosen) : std::string();
    }
    if (geteuid() == 0)
        return sharedFolder(kRootFolder, true) ? std::string(kRootFolder) : std::string();
    struct stat st { };
    if (lstat(kRootFolder, &st) == 0)
        return sharedFolder(kRootFolder, false) ? std::string(kRootFolder) : std::string();
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || runtime[0] != '/')
        return std::string();
    const std::string folder = std::string(runtime) + "/zevrin-locks";
    return privateFolder(folder) ? folder : std::string();
}

unsigned hashName(const std::string& name)
{
    // FNV-1a: stable across runs and processes.
    unsigned hash = 2166136261u;
    for (unsigned char c : name)
        hash = (hash ^ c) * 16777619u;
    return hash;
}

enum class Opened { Ok, Vanished, Refused };

// Opens the lock file, making it when missing. Never through a link, never a device or a FIFO (the
// open does not block), never a file with a second name or of a user we do not trust.
Opened openLockFile(const std::string& path, int& fd, std::string& why)
{
    fd = open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
        // Other users open it read-only: the umask must not take their read bit.
        fchmod(fd, 0644);
        return Opened::Ok;
    }
    if (errno != EEXIST) {
        why = std::strerror(errno);
        return Opened::Refused;
    }
    fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT)
            return Opened::Vanished;
        why = errno == ELOOP ? "it is a link" : std::strerror(errno);
        return Opened::Refused;
    }
    struct stat st { };
    if (fstat(fd, &st) != 0)
        why = std::strerror(errno);
    else if (!S_ISREG(st.st_mode))
        why = "it is not a plain file";
    else if (st.st_nlink != 1)
        why = "it has other names (hard links)";
    else if (!trusted(st.st_uid))
        why = "it belongs to user " + std::to_string(st.st_uid);
    else
        return Opened::Ok;
    close(fd);
    fd = -1;
    return Opened::Refused;
}

bool sameFile(int fd, const std::string& path)
{
    struct stat held { };
    struct stat named { };
    return fstat(fd, &held) == 0 && lstat(path.c_str(), &named) == 0 && held.st_ino == named.st_ino
        && held.st_dev == named.st_dev;
}

} // namespace

GlobalLock::GlobalLock(const std::string& name)
    : m_name(name)
{
}

GlobalLock::~GlobalLock()
{
    unlock();
}

std::string GlobalLock::pathForName(const std::string& name)
{
    const std::string folder = lockFolder();
    if (folder.empty())
        return std::string();
    char file[64];
    std::snprintf(file, sizeof file, "/zvlock-%d.lock", int(hashName(name) & 0x7fffffff));
    return folder + file;
}

void GlobalLock::trustOwner(uid_t uid)
{
    std::lock_guard<std::mutex> hold(g_trustedMutex);
    if (std::find(g_trusted.begin(), g_trusted.end(), uid) == g_trusted.end())
        g_trusted.push_back(uid);
}

void GlobalLock::setOpenRetrySeconds(double seconds)
{
    g_retrySeconds = seconds > 0 ? seconds : 1.0;
}

bool GlobalLock::lock(double seconds)
{
    if (m_fd >= 0)
        return true;
    const std::string path = pathForName(m_name);
    if (path.empty()) {
        ZVLogError("[GlobalLock] - no lock folder for '%s'", m_name.c_str());
        return false;
    }
    ZVLogInfo("[GlobalLock] - lock name for '%s' is '%s'\n", m_name.c_str(), path.c_str());
    ZVLogDebug("Trying to open mutex...\n");
    const double end = monotonicSeconds() + seconds;
    const auto expired = [&] { return seconds >= 0 && monotonicSeconds() >= end; };
    int failedOpens = 0;
    bool reported = false;
    for (;;) {
        int fd = -1;
        std::string why;
        const Opened opened = openLockFile(path, fd, why);
        if (opened == Opened::Vanished)
            continue;
        if (opened == Opened::Refused) {
            if (!reported)
                ZVLogError("[GlobalLock] - refused the lock file %s: %s", path.c_str(), why.c_str());
            reported = true;
            if (++failedOpens >= kOpenAttemptsBeforeBreak) {
                ZVLogInfo("[GlobalLock] - waited too long, trying to break lock\n");
                if (unlink(path.c_str()) != 0 && errno != ENOENT)
                    ZVLogError("[GlobalLock] - could not remove %s: %s", path.c_str(), std::strerror(errno));
                failedOpens = 0;
                reported = false;
            }
            if (expired())
                return false;
            pauseSeconds(g_retrySeconds);
            continue;
        }
        failedOpens = 0;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // The holder removes the file before it lets go: the lock must be on the path's file.
            if (sameFile(fd, path)) {
                m_fd = fd;
                m_path = path;
                ZVLogDebug("Obtained the mutex named %s\n", path.c_str());
                return true;
            }
            close(fd);
            continue;
        }
        const int error = errno;
        close(fd);
        if (error != EWOULDBLOCK) {
            ZVLogDebug("Could not obtain the mutex, but failed miserably!\n");
            return false;
        }
        if (expired())
            return false;
        poll(nullptr, 0, 10);
    }
}

void GlobalLock::unlock()
{
    if (m_fd < 0)
        return;
    // Removed while held, so a waiter that gets the old file sees it is gone and starts again. In a
    // shared folder another user's file stays; it is used again next time.
    if (sameFile(m_fd, m_path))
        unlink(m_path.c_str());
    flock(m_fd, LOCK_UN);
    close(m_fd);
    m_fd = -1;
}

void GlobalLock::removeUnheld(const std::string& path)
{
    if (path.empty())
        return;
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return;
    struct stat st { };
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && flock(fd, LOCK_EX | LOCK_NB) == 0
        && sameFile(fd, path))
        unlink(path.c_str());
    close(fd);
}

} // namespace zv
