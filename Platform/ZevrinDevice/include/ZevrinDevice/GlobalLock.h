// A named lock between processes of any user: the daemon waits on the lock a plug-in process holds
// while it attaches, and plug-in processes of one family never connect at once. A root daemon hands
// its plug-ins to another user, so both must meet on one file.
//
// The folder: ZV_LOCK_FOLDER when set (absolute), else /run/zevrin-locks, which only root can make
// (root makes it; others use it once it is there), else a user's private $XDG_RUNTIME_DIR/zevrin-locks.
// A shared folder is sticky and writable by all, like /tmp, so nobody may remove another's file.
// Lock files are opened without following links and must be plain files with one link, owned by this
// user, by root or by a user this process trusts (trustOwner); anything else is refused with a line
// and, after 30 failed opens in a row, removed ("breaking" a stale lock).
#ifndef ZEVRINDEVICE_GLOBALLOCK_H
#define ZEVRINDEVICE_GLOBALLOCK_H

#include <sys/types.h>

#include <string>

#include "ZVBase.h"

namespace zv {

class ZV_API GlobalLock {
public:
    explicit GlobalLock(const std::string& name);
    ~GlobalLock();
    GlobalLock(const GlobalLock&) = delete;
    GlobalLock& operator=(const GlobalLock&) = delete;

    // Waits up to seconds (negative: without bound); false when the lock was not taken.
    bool lock(double seconds = -1);
    // Removes the file while still holding it, then lets go: a waiter on the old file starts again.
    void unlock();
    bool locked() const { return m_fd >= 0; }
    // The file that stands for name; empty when no usable folder is found.
    static std::string pathForName(const std::string& name);
    // Removes a lock file that nobody holds (a process's leftover at exit); a held one stays.
    static void removeUnheld(const std::string& path);
    // Lock files of this user are accepted besides our own and root's: a root daemon trusts the user
    // it runs its plug-ins as.
    static void trustOwner(uid_t uid);
    // Pause between failed opens (one second; tests make it shorter).
    static void setOpenRetrySeconds(double seconds);
    static constexpr int kOpenAttemptsBeforeBreak = 30;

private:
    std::string m_name;
    std::string m_path;
    int m_fd = -1;
};

} // namespace zv

#endif
