// The daemon's one event loop: descriptors (sockets, signals, watches) and one-shot timers, all handled
// on the thread that runs it. "Common modes" are this loop.
#ifndef ZEVRINDEVICEDAEMON_RUNLOOP_H
#define ZEVRINDEVICEDAEMON_RUNLOOP_H

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class RunLoop {
public:
    using Handler = std::function<void(uint32_t events)>;
    using TimerCallback = std::function<void()>;
    using TimerId = uint64_t;

    RunLoop();
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    static RunLoop& main();

    // events: EPOLLIN and friends, level-triggered. A handler may remove itself or others.
    bool addDescriptor(int fd, uint32_t events, Handler handler);
    bool modifyDescriptor(int fd, uint32_t events);
    void removeDescriptor(int fd);

    // Fires once, seconds from now (monotonic clock).
    TimerId addTimer(double seconds, TimerCallback callback);
    void cancelTimer(TimerId id);

    // Until stop(); false when the loop could not be made.
    bool run();
    void stop();
    bool valid() const { return m_epoll >= 0 && m_timerFd >= 0; }

private:
    void armTimerFd();
    void fireTimers();

    int m_epoll = -1;
    int m_timerFd = -1;
    bool m_stopped = false;
    std::map<int, std::shared_ptr<Handler>> m_handlers;
    struct Timer {
        TimerId id;
        TimerCallback callback;
    };
    // Keyed by due time in nanoseconds of the monotonic clock, then insertion.
    std::multimap<uint64_t, Timer> m_timers;
    TimerId m_nextTimer = 1;
};

#endif
