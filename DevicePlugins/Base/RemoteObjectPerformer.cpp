#include "DevicePlugins/Base/RemoteObjectPerformer.h"

#include <unistd.h>

#include "ZevrinDevice/ZVLog.h"

namespace ZevrinDevice {

RemoteObjectPerformer::RemoteObjectPerformer()
{
    RunLoopTimerContext context;
    context.info = this;
    context.retain = &runLoopDisplatObjectRetain;
    context.release = &runLoopDisplatObjectRelease;
    mTimer = std::make_shared<RunLoopTimer>(0.0, 0.0, &__CFRunLoopPerformCallBack, context);
}

RemoteObjectPerformer::~RemoteObjectPerformer()
{
    ZVLogRuntime("%s\n", "virtual ZevrinDevice::RemoteObjectPerformer::~RemoteObjectPerformer()");
}

void* RemoteObjectPerformer::runLoopDisplatObjectRetain(void* info)
{
    static_cast<RemoteObjectPerformer*>(info)->retain();
    return info;
}

void RemoteObjectPerformer::runLoopDisplatObjectRelease(void* info)
{
    static_cast<RemoteObjectPerformer*>(info)->release();
}

void RemoteObjectPerformer::schedule(bool wait)
{
    scheduleOnRunLoop(RunLoop::main(), wait);
}

void RemoteObjectPerformer::scheduleOnRunLoop(RunLoop&, bool wait)
{
    mReleaseAfterPerform = !wait;
    RunLoop& mainLoop = RunLoop::main();
    RunLoop& current = RunLoop::current();
    ZVLogRuntime("[RemoteObjectPerformer] - scheduling performer {%p} on run loop {%p} from run loop {%p}\n",
        static_cast<void*>(this), static_cast<void*>(&mainLoop), static_cast<void*>(&current));
    {
        std::lock_guard<std::recursive_mutex> hold(mMutex);
        mPerformed = false;
    }
    if (&current == &mainLoop) {
        internalPerform();
        return;
    }
    // Copied first: without waiting the performer may be gone as soon as the loop has it.
    std::shared_ptr<RunLoopTimer> timer = mTimer;
    mainLoop.addTimer(timer);
    timer.reset();
    if (!wait)
        return;
    while (!performed())
        sleep(1);
}

bool RemoteObjectPerformer::performed() const
{
    std::lock_guard<std::recursive_mutex> hold(mMutex);
    return mPerformed;
}

void RemoteObjectPerformer::__CFRunLoopPerformCallBack(RunLoopTimer* timer, void* info)
{
    timer->invalidate();
    static_cast<RemoteObjectPerformer*>(info)->internalPerform();
}

void RemoteObjectPerformer::dropTimer()
{
    std::shared_ptr<RunLoopTimer> timer;
    {
        std::lock_guard<std::recursive_mutex> hold(mMutex);
        timer.swap(mTimer);
    }
    if (timer)
        timer->invalidate();
    // The timer's reference on this performer goes with it (possibly the last one but the creator's).
}

void RemoteObjectPerformer::internalPerform()
{
    RunLoop& current = RunLoop::current();
    ZVLogRuntime("[RemoteObjectPerformer] - performing {%p} on run loop {%p}\n", static_cast<void*>(this),
        static_cast<void*>(&current));
    perform();
    const bool releaseAfter = mReleaseAfterPerform;
    {
        std::lock_guard<std::recursive_mutex> hold(mMutex);
        mPerformed = true;
    }
    ZVLogRuntime("[RemoteObjectPerformer] - performed {%p} on run loop {%p}\n", static_cast<void*>(this),
        static_cast<void*>(&current));
    // Kept alive across the timer's release by the creator's reference (without waiting) or the
    // waiting creator's.
    if (releaseAfter) {
        dropTimer();
        release();
    } else {
        retain();
        dropTimer();
        release();
    }
}

} // namespace ZevrinDevice
