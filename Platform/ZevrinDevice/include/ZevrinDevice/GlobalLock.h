// A named lock between processes: the daemon and a plug-in process serving the same hardware. Lock
// files live in $XDG_RUNTIME_DIR/zevrin-locks/ (a user's daemon) or /run/zevrin-locks/ (root's).
#ifndef ZEVRINDEVICE_GLOBALLOCK_H
#define ZEVRINDEVICE_GLOBALLOCK_H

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
    void unlock();
    bool locked() const { return m_fd >= 0; }
    // The file that stands for name; empty when no private folder is usable.
    static std::string pathForName(const std::string& name);

private:
    std::string m_name;
    int m_fd = -1;
};

} // namespace zv

#endif
