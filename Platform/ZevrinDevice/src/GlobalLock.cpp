#include "ZevrinDevice/GlobalLock.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "ZevrinDevice/ZVLog.h"

namespace zv {

namespace {

double monotonicSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The folder exists, is a folder of this user's, and only this user may use it.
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

unsigned hashName(const std::string& name)
{
    // FNV-1a: stable across runs and processes.
    unsigned hash = 2166136261u;
    for (unsigned char c : name)
        hash = (hash ^ c) * 16777619u;
    return hash;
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
    std::string folder;
    if (geteuid() == 0) {
        folder = "/run/zevrin-locks";
    } else {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (!runtime || runtime[0] != '/')
            return std::string();
        folder = std::string(runtime) + "/zevrin-locks";
    }
    if (!privateFolder(folder))
        return std::string();
    char file[64];
    std::snprintf(file, sizeof file, "/zvlock-%d.lock", int(hashName(name) & 0x7fffffff));
    return folder + file;
}

bool GlobalLock::lock(double seconds)
{
    if (m_fd >= 0)
        return true;
    const std::string path = pathForName(m_name);
    if (path.empty())
        return false;
    const double end = monotonicSeconds() + seconds;
    for (;;) {
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // The file may have been replaced while we waited: the lock must be on the path's file.
            struct stat held { };
            struct stat named { };
            if (fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 && held.st_ino == named.st_ino
                && held.st_dev == named.st_dev) {
                m_fd = fd;
                return true;
            }
            close(fd);
            continue;
        }
        close(fd);
        if (errno != EWOULDBLOCK || (seconds >= 0 && monotonicSeconds() >= end))
            return false;
        poll(nullptr, 0, 10);
    }
}

void GlobalLock::unlock()
{
    if (m_fd >= 0) {
        flock(m_fd, LOCK_UN);
        close(m_fd);
        m_fd = -1;
    }
}

} // namespace zv
