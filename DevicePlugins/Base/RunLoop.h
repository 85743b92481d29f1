// The plug-in process's main loop: descriptor sources and timers, all handled on the thread that
// runs it. Timers may be added and invalidated from any thread; "common modes" are this one loop.
#ifndef DEVICEPLUGINS_BASE_RUNLOOP_H
#define DEVICEPLUGINS_BASE_RUNLOOP_H

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace ZevrinDevice {

// What a timer keeps alive for as long as the timer exists (the plug-in, a performer).
struct RunLoopTimerContext {
    void* info = nullptr;
    void* (*retain)(void* info) = nullptr;
    void (*release)(void* info) = nullptr;
};

class RunLoopTimer {
public:
    using Callback = void (*)(RunLoopTimer* timer, void* info);
    // fireIn seconds from now (0: at once when added); interval 0 fires once.
    RunLoopTimer(double fireIn, double interval, Callback callback, const RunLoopTimerContext& context);
    ~RunLoopTimer();
    RunLoopTimer(const RunLoopTimer&) = delete;
    RunLoopTimer& operator=(const RunLoopTimer&) = delete;

    void invalidate();
    bool isValid() const;
    double interval() const { return mInterval; }

private:
    friend class RunLoop;
    double mFireIn;
    double mInterval;
    Callback mCallback;
    RunLoopTimerContext mContext;
    mutable std::mutex mMutex;
    bool mValid = true;
};

class RunLoop {
public:
    RunLoop();
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // The loop of the thread that first asked for it.
    static RunLoop& main();
    // main() on the main thread; another object (never run) on every other thread.
    static RunLoop& current();

    // Level-triggered read readiness; the handler runs on the loop's thread.
    bool addSource(int fd, std::function<void()> handler);
    void removeSource(int fd);

    // Any thread. The loop holds the timer until it is invalidated or has fired its last time.
    void addTimer(const std::shared_ptr<RunLoopTimer>& timer);
    size_t timerCount() const;

    // Until stop(); stop() may come from any thread.
    void run();
    void stop();
    // One pass without waiting: ready sources and due timers.
    void runOnce();

private:
    struct Scheduled {
        std::shared_ptr<RunLoopTimer> timer;
        double due;
    };
    void pass(int timeoutMilliseconds);
    void fireDueTimers();
    int nextTimeoutMilliseconds() const;
    void wake();

    int mEpoll = -1;
    int mWake = -1;
    std::thread::id mThread;
    bool mStopped = false;
    std::map<int, std::shared_ptr<std::function<void()>>> mSources;
    mutable std::mutex mTimerMutex;
    std::vector<Scheduled> mTimers;
};

double monotonicSeconds();

} // namespace ZevrinDevice

#endif
