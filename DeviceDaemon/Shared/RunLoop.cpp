#include "RunLoop.h"

#include <sys/epoll.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "ZevrinDevice/ZVLog.h"

namespace {

uint64_t nowNanoseconds()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000000000ull + uint64_t(now.tv_nsec);
}

} // namespace

RunLoop::RunLoop()
    : m_epoll(epoll_create1(EPOLL_CLOEXEC))
    , m_timerFd(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC))
{
    if (m_epoll >= 0 && m_timerFd >= 0) {
        epoll_event event {};
        event.events = EPOLLIN;
        event.data.fd = m_timerFd;
        epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_timerFd, &event);
    } else {
        ZVLogError("[RunLoop] - cannot make the event loop");
    }
}

RunLoop::~RunLoop()
{
    if (m_timerFd >= 0)
        close(m_timerFd);
    if (m_epoll >= 0)
        close(m_epoll);
}

RunLoop& RunLoop::main()
{
    static auto* loop = new RunLoop; // lives as long as the process
    return *loop;
}

bool RunLoop::addDescriptor(int fd, uint32_t events, Handler handler)
{
    epoll_event event {};
    event.events = events;
    event.data.fd = fd;
    if (fd < 0 || epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event) != 0)
        return false;
    m_handlers[fd] = std::make_shared<Handler>(std::move(handler));
    return true;
}

bool RunLoop::modifyDescriptor(int fd, uint32_t events)
{
    epoll_event event {};
    event.events = events;
    event.data.fd = fd;
    return epoll_ctl(m_epoll, EPOLL_CTL_MOD, fd, &event) == 0;
}

void RunLoop::removeDescriptor(int fd)
{
    if (m_handlers.erase(fd))
        epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
}

RunLoop::TimerId RunLoop::addTimer(double seconds, TimerCallback callback)
{
    const uint64_t due = nowNanoseconds() + uint64_t(seconds > 0 ? seconds * 1e9 : 0);
    const TimerId id = m_nextTimer++;
    m_timers.emplace(due, Timer { id, std::move(callback) });
    armTimerFd();
    return id;
}

void RunLoop::cancelTimer(TimerId id)
{
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        if (it->second.id == id) {
            m_timers.erase(it);
            break;
        }
    }
    armTimerFd();
}

void RunLoop::armTimerFd()
{
    itimerspec spec {};
    if (!m_timers.empty()) {
        const uint64_t due = m_timers.begin()->first;
        spec.it_value.tv_sec = time_t(due / 1000000000ull);
        spec.it_value.tv_nsec = long(due % 1000000000ull);
        if (spec.it_value.tv_sec == 0 && spec.it_value.tv_nsec == 0)
            spec.it_value.tv_nsec = 1;
    }
    timerfd_settime(m_timerFd, TFD_TIMER_ABSTIME, &spec, nullptr);
}

void RunLoop::fireTimers()
{
    uint64_t expirations = 0;
    while (read(m_timerFd, &expirations, sizeof expirations) < 0 && errno == EINTR) { }
    const uint64_t now = nowNanoseconds();
    // Collect first: a callback may add or cancel timers.
    std::vector<Timer> due;
    while (!m_timers.empty() && m_timers.begin()->first <= now) {
        due.push_back(std::move(m_timers.begin()->second));
        m_timers.erase(m_timers.begin());
    }
    armTimerFd();
    for (Timer& timer : due)
        timer.callback();
}

bool RunLoop::run()
{
    if (!valid())
        return false;
    m_stopped = false;
    epoll_event events[64];
    while (!m_stopped) {
        const int n = epoll_wait(m_epoll, events, 64, -1);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ZVLogError("[RunLoop] - epoll_wait failed (%d)", errno);
            return false;
        }
        for (int i = 0; i < n && !m_stopped; ++i) {
            const int fd = events[i].data.fd;
            if (fd == m_timerFd) {
                fireTimers();
                continue;
            }
            auto it = m_handlers.find(fd);
            if (it == m_handlers.end())
                continue; // removed by an earlier handler of this pass
            std::shared_ptr<Handler> handler = it->second;
            (*handler)(events[i].events);
        }
    }
    return true;
}

void RunLoop::stop()
{
    m_stopped = true;
}
