// The progress control as the long engine calls see it.
#ifndef KALEON_PROGRESSINTERNAL_H
#define KALEON_PROGRESSINTERNAL_H

#include <atomic>

#include "Internal.h"
#include "Kaleon/KLProgress.h"

struct _ZVProgressControl : kaleon::Counted {
    std::atomic<int> refs { 1 };
    int steps = 100;
    std::atomic<int> value { 0 };
    std::atomic<bool> stopped { false };
};

namespace kaleon {

void retainProgress(ZVProgressControlRef control);
void releaseProgress(ZVProgressControlRef control);

// What a running call holds: its own reference to the caller's control (none is fine), the stop
// flag and the percentage done. Safe to use from several worker threads.
class Progress {
public:
    explicit Progress(ZVProgressControlRef control)
        : m_control(control)
    {
        retainProgress(m_control);
    }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    ~Progress() { releaseProgress(m_control); }

    bool stopped() const { return m_control && m_control->stopped.load(std::memory_order_relaxed); }
    // percent 0..100; the reported value only rises.
    void report(double percent)
    {
        if (!m_control)
            return;
        const double clamped = percent < 0 ? 0 : percent > 100 ? 100 : percent;
        const int value = int(clamped / 100.0 * m_control->steps);
        int old = m_control->value.load();
        while (value > old && !m_control->value.compare_exchange_weak(old, value)) { }
    }

private:
    ZVProgressControlRef m_control;
};

} // namespace kaleon

#endif
