// Sleep and wake of the system, from logind: PrepareForSleep(true/false) becomes kEnteringSuspend /
// kResumingFromSuspend for the owner's callback, on the run loop given. Sleep waits for the owner:
// a "delay" inhibitor lock is held while awake and released only after the suspend callback returns.
#ifndef ZEVRINDEVICEDAEMON_POWERNOTIFICATIONWATCHER_H
#define ZEVRINDEVICEDAEMON_POWERNOTIFICATIONWATCHER_H

struct sd_bus;
struct sd_bus_slot;
class RunLoop;

enum PowerNotificationEvent { kEnteringSuspend = 1, kResumingFromSuspend = 2 };

class PowerNotificationWatcher {
public:
    using Callback = void (*)(PowerNotificationEvent event, void* context);

    PowerNotificationWatcher(RunLoop* runLoop, Callback callback, void* context);
    virtual ~PowerNotificationWatcher();
    PowerNotificationWatcher(const PowerNotificationWatcher&) = delete;
    PowerNotificationWatcher& operator=(const PowerNotificationWatcher&) = delete;

    // The argument is not used. False when already watching or when the system bus has no logind.
    bool StartWatching(long);
    bool StopWatching();
    bool isWatching() const { return mIsWatching; }
    // The PrepareForSleep signal's argument.
    void systemPowerHandler(bool goingToSleep);

private:
    void takeSleepLock();
    void releaseSleepLock();
    void dispatch();

    sd_bus* mBus = nullptr;
    sd_bus_slot* mSignalSlot = nullptr;
    int mBusFd = -1;
    int mSleepLock = -1;
    RunLoop* mRunLoop;
    Callback mCallback;
    void* mContext;
    bool mIsWatching = false;
};

#endif
