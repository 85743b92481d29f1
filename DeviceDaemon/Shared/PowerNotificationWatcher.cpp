#include "PowerNotificationWatcher.h"

#include <fcntl.h>
#include <sys/epoll.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstring>

#include "RunLoop.h"
#include "ZevrinDevice/ZVLog.h"

namespace {

constexpr const char* kLogin = "org.freedesktop.login1";
constexpr const char* kLoginPath = "/org/freedesktop/login1";
constexpr const char* kLoginManager = "org.freedesktop.login1.Manager";

} // namespace

namespace {

int _systemPowerHandler(sd_bus_message* message, void* watcher, sd_bus_error*)
{
    int goingToSleep = 0;
    if (watcher && sd_bus_message_read(message, "b", &goingToSleep) >= 0)
        static_cast<PowerNotificationWatcher*>(watcher)->systemPowerHandler(goingToSleep != 0);
    return 0;
}

} // namespace

PowerNotificationWatcher::PowerNotificationWatcher(RunLoop* runLoop, Callback callback, void* context)
    : mRunLoop(runLoop)
    , mCallback(callback)
    , mContext(context)
{
}

PowerNotificationWatcher::~PowerNotificationWatcher()
{
    mCallback = nullptr;
    mContext = nullptr;
    StopWatching();
}

bool PowerNotificationWatcher::StartWatching(long)
{
    if (mIsWatching)
        return false;
    int r = sd_bus_open_system(&mBus);
    if (r < 0) {
        ZVLogError("[PowerNotificationWatcher] - no system bus: %s\n", std::strerror(-r));
        mBus = nullptr;
        return false;
    }
    r = sd_bus_match_signal(mBus, &mSignalSlot, kLogin, kLoginPath, kLoginManager, "PrepareForSleep",
        &_systemPowerHandler, this);
    if (r < 0) {
        ZVLogError("[PowerNotificationWatcher] - cannot watch sleep: %s\n", std::strerror(-r));
        sd_bus_flush_close_unref(mBus);
        mBus = nullptr;
        return false;
    }
    takeSleepLock();
    mBusFd = sd_bus_get_fd(mBus);
    mIsWatching = true;
    if (mRunLoop && mBusFd >= 0)
        mRunLoop->addDescriptor(mBusFd, EPOLLIN, [this](uint32_t) { dispatch(); });
    // What arrived while the match was set up.
    dispatch();
    return true;
}

bool PowerNotificationWatcher::StopWatching()
{
    if (!mIsWatching)
        return false;
    mIsWatching = false;
    if (mRunLoop && mBusFd >= 0)
        mRunLoop->removeDescriptor(mBusFd);
    mBusFd = -1;
    releaseSleepLock();
    sd_bus_slot_unref(mSignalSlot);
    mSignalSlot = nullptr;
    sd_bus_flush_close_unref(mBus);
    mBus = nullptr;
    return true;
}

void PowerNotificationWatcher::dispatch()
{
    while (mBus && sd_bus_process(mBus, nullptr) > 0) {
    }
}

void PowerNotificationWatcher::takeSleepLock()
{
    if (mSleepLock >= 0 || !mBus)
        return;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const int r = sd_bus_call_method(mBus, kLogin, kLoginPath, kLoginManager, "Inhibit", &error, &reply, "ssss",
        "sleep", "zvdd-server", "The device services close the instruments before sleep", "delay");
    if (r < 0) {
        // Without the lock the suspend work may race the sleep; the events still arrive.
        ZVLogError("[PowerNotificationWatcher] - no sleep delay lock: %s\n",
            error.message ? error.message : std::strerror(-r));
        sd_bus_error_free(&error);
        return;
    }
    int fd = -1;
    if (sd_bus_message_read(reply, "h", &fd) >= 0 && fd >= 0)
        mSleepLock = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    sd_bus_message_unref(reply);
}

void PowerNotificationWatcher::releaseSleepLock()
{
    if (mSleepLock >= 0)
        close(mSleepLock);
    mSleepLock = -1;
}


void PowerNotificationWatcher::systemPowerHandler(bool goingToSleep)
{
    if (goingToSleep) {
        if (mCallback)
            mCallback(kEnteringSuspend, mContext);
        // The system may go on only now, after the owner's suspend work.
        releaseSleepLock();
    } else {
        takeSleepLock();
        if (mCallback)
            mCallback(kResumingFromSuspend, mContext);
    }
}
