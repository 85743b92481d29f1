// Writes beyond a few bytes fail while it lives, as on a full or refusing disk; the superuser is
// bound by it too. A write refused so fails with EFBIG.
#ifndef VELQUOR_REFUSEDWRITES_H
#define VELQUOR_REFUSEDWRITES_H

#include <csignal>

#include <sys/resource.h>

class RefusedWrites {
public:
    RefusedWrites()
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tight = m_saved;
        tight.rlim_cur = 64;
        setrlimit(RLIMIT_FSIZE, &tight);
    }
    ~RefusedWrites()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    RefusedWrites(const RefusedWrites&) = delete;
    RefusedWrites& operator=(const RefusedWrites&) = delete;

private:
    rlimit m_saved {};
    void (*m_handler)(int) = nullptr;
};

#endif
