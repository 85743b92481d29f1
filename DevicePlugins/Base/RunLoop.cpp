#include "DevicePlugins/Base/RunLoop.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace ZevrinDevice {

double monotonicSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

RunLoopTimer::RunLoopTimer(double fireIn, double interval, Callback callback, const RunLoopTimerContext& context)
    : mFireIn(fireIn)
    , mInterval(interval)
    , mCallback(callback)
    , mContext(context)
{
    if (mContext.retain && mContext.info)
        mContext.info = mContext.retain(mContext.info);
}

RunLoopTimer::~RunLoopTimer()
{
    if (mContext.release && mContext.info)
        mContext.release(mContext.info);
}

void RunLoopTimer::invalidate()
{
    std::lock_guard<std::mutex> hold(mMutex);
    mValid = false;
}

bool RunLoopTimer::isValid() const
{
    std::lock_guard<std::mutex> hold(mMutex);
    return mValid;
}

RunLoop::RunLoop()
    : mEpoll(epoll_create1(EPOLL_CLOEXEC))
    , mWake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    , mThread(std::this_thread::get_id())
{
    epoll_event e {};
    e.events = EPOLLIN;
    e.data.fd = mWake;
    epoll_ctl(mEpoll, EPOLL_CTL_ADD, mWake, &e);
}

RunLoop::~RunLoop()
{
    close(mWake);
    close(mEpoll);
}

RunLoop& RunLoop::main()
{
    static RunLoop* loop = new RunLoop;
    return *loop;
}

RunLoop& RunLoop::current()
{
    RunLoop& m = main();
    if (std::this_thread::get_id() == m.mThread)
        return m;
    thread_local RunLoop other;
    return other;
}

bool RunLoop::addSource(int fd, std::function<void()> handler)
{
    if (fd < 0)
        return false;
    epoll_event e {};
    e.events = EPOLLIN;
    e.data.fd = fd;
    if (epoll_ctl(mEpoll, EPOLL_CTL_ADD, fd, &e) != 0)
        return false;
    mSources[fd] = std::make_shared<std::function<void()>>(std::move(handler));
    return true;
}

void RunLoop::removeSource(int fd)
{
    epoll_ctl(mEpoll, EPOLL_CTL_DEL, fd, nullptr);
    mSources.erase(fd);
}

void RunLoop::addTimer(const std::shared_ptr<RunLoopTimer>& timer)
{
    if (!timer)
        return;
    {
        std::lock_guard<std::mutex> hold(mTimerMutex);
        mTimers.push_back({ timer, monotonicSeconds() + std::max(0.0, timer->mFireIn) });
    }
    wake();
}

size_t RunLoop::timerCount() const
{
    std::lock_guard<std::mutex> hold(mTimerMutex);
    size_t n = 0;
    for (const Scheduled& s : mTimers)
        n += s.timer->isValid() ? 1 : 0;
    return n;
}

void RunLoop::wake()
{
    const uint64_t one = 1;
    (void)!write(mWake, &one, sizeof one);
}

void RunLoop::run()
{
    mStopped = false;
    while (!mStopped)
        pass(nextTimeoutMilliseconds());
}

void RunLoop::stop()
{
    mStopped = true;
    wake();
}

void RunLoop::runOnce()
{
    pass(0);
}

int RunLoop::nextTimeoutMilliseconds() const
{
    std::lock_guard<std::mutex> hold(mTimerMutex);
    if (mTimers.empty())
        return -1;
    double due = mTimers.front().due;
    for (const Scheduled& s : mTimers)
        due = std::min(due, s.due);
    const double wait = due - monotonicSeconds();
    return wait <= 0 ? 0 : int(std::ceil(wait * 1000.0));
}

void RunLoop::pass(int timeoutMilliseconds)
{
    epoll_event events[16];
    const int n = epoll_wait(mEpoll, events, 16, timeoutMilliseconds);
    for (int i = 0; i < n; ++i) {
        const int fd = events[i].data.fd;
        if (fd == mWake) {
            uint64_t count = 0;
            (void)!read(mWake, &count, sizeof count);
            continue;
        }
        auto found = mSources.find(fd);
        if (found == mSources.end())
            continue;
        std::shared_ptr<std::function<void()>> handler = found->second;
        (*handler)();
    }
    fireDueTimers();
}

void RunLoop::fireDueTimers()
{
    const double now = monotonicSeconds();
    std::vector<std::shared_ptr<RunLoopTimer>> due;
    {
        std::lock_guard<std::mutex> hold(mTimerMutex);
        for (auto it = mTimers.begin(); it != mTimers.end();) {
            if (!it->timer->isValid()) {
                it = mTimers.erase(it);
                continue;
            }
            if (it->due <= now) {
                due.push_back(it->timer);
                if (it->timer->mInterval > 0) {
                    it->due = now + it->timer->mInterval;
                    ++it;
                } else {
                    it = mTimers.erase(it);
                }
                continue;
            }
            ++it;
        }
    }
    // Dropped by the loop outside the lock: a timer's last release may destroy its owner.
    for (std::shared_ptr<RunLoopTimer>& timer : due) {
        if (timer->isValid())
            timer->mCallback(timer.get(), timer->mContext.info);
        timer.reset();
    }
}

} // namespace ZevrinDevice
