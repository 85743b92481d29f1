/*
 * Opens one instrument and reports its events to a callback from a thread of its own. The first
 * SetEventCallback starts that thread, which waits in the protocol for an event, then calls back
 * under the read lock. The destructor raises the stop flag and aborts the event pipe until the
 * thread has joined.
 */
#include "LowLevel/LowLevelInterface.h"

namespace Korvath::DeviceDriver::Skarnell::LowLevel {

LowLevelInterface::LowLevelInterface(std::uint16_t index)
    : Properties(nullptr, "LowLevelInterface")
    , mProtocol(std::make_shared<SkarnellProtocol>())
{
    mProtocol->OpenDevice(index);
}

LowLevelInterface::~LowLevelInterface()
{
    if (mEventThread) {
        // Raised before the first abort, so that a read the abort ends finds it set and the loop
        // does not read again.
        mStopEventThread = true;
        boost::this_thread::yield();
        // The event read has no time-out: abort the event pipe so that it returns. Again while the
        // thread lives, since an abort before its read was submitted cancels nothing.
        try {
            for (;;) {
                try {
                    mProtocol->Device().Abort(3);
                } catch (...) {
                }
                if (mEventThread->try_join_for(boost::chrono::milliseconds(50)))
                    break;
            }
        } catch (...) {
        }
        mEventThread.reset();
    }
}

void LowLevelInterface::SetEventCallback(const EventCallback& callback)
{
    // The event thread calls back under the read lock, so this waits for a running callback to
    // return; a callback must therefore not call this method.
    Korvath::Utilities::BoostHelpers::WriteLock lock(mCallbackLock);
    mEventCallback = callback;
    if (!mEventThread) {
        // Read once and copied into the thread's function, so the thread needs no property access
        // later.
        const std::string serial = GetValue<std::string>("SerialNumber");
        mEventThread = std::make_shared<boost::thread>([this, serial] { EventThreadFunctionLaunch(serial); });
    }
}

void LowLevelInterface::EventThreadFunctionLaunch(const std::string& serialNumber)
{
    // An exception leaving a thread function would end the process; caught here, it ends only the
    // event delivery.
    try {
        EventThreadFunction(serialNumber);
    } catch (...) {
    }
}

void LowLevelInterface::EventThreadFunction(const std::string& serialNumber)
{
    bool abortFirst = true;
    while (!mStopEventThread) {
        const std::pair<unsigned long, unsigned long> event = mProtocol->WaitForDeviceEvent(abortFirst);
        if (mStopEventThread)
            return;
        {
            Korvath::Utilities::BoostHelpers::ReadLock lock(mCallbackLock);
            // Checked again, since the stop may have come while waiting for the lock.
            if (mStopEventThread)
                return;
            // The pair is passed in reverse: second comes before first.
            if (mEventCallback)
                mEventCallback(serialNumber, event.second, event.first);
        }
        // Tested after the callback, so the listener hears of the loss before the thread ends.
        if (event.first == kEventChannelLost)
            return;
        abortFirst = false;
    }
}

} // namespace Korvath::DeviceDriver::Skarnell::LowLevel
