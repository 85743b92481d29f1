#include "LowLevel/USBNotification.h"

#include "Utilities/SkarnellException.h"

namespace Korvath::DeviceDriver::Skarnell::LowLevel {

namespace {
constexpr int kEventTickMs = 200;
constexpr unsigned long kAttachEvent = 0x2008;
} // namespace

USBNotification::USBNotification()
    : Loggable("Skarnell.LowLevel.USBNotification")
{
}

USBNotification::~USBNotification() = default;

std::shared_ptr<USBNotification> USBNotification::Instance()
{
    return std::make_shared<USBNotification_Linux>(kSkarnellVendorId, kSkarnellProductId);
}

USBNotification_Linux::USBNotification_Linux(long vendorId, long productId)
    : mVendorId(vendorId)
    , mProductId(productId)
{
}

USBNotification_Linux::~USBNotification_Linux()
{
    mActive = false;
    try {
        StopNotificatorThread();
    } catch (...) {
    }
}

void USBNotification_Linux::SetEventCallback(const EventCallback& callback)
{
    if (!callback) {
        StopNotificatorThread();
        return;
    }
    Korvath::Utilities::BoostHelpers::WriteLock lock(mCallbackLock);
    mEventCallback = callback;
    if (mNotificatorThread)
        return;
    std::shared_ptr<UsbBackend> backend = UsbBackend::Current();
    if (!backend->HasHotplug()) {
        Log(0, "USBNotification_Linux::SetEventCallback - no hot-plug support, attach events are not reported");
        return;
    }
    {
        boost::lock_guard<boost::mutex> start(mStartLock);
        mBackend = backend;
        mStopRequested = false;
        mSetupFinished = false;
    }
    mNotificatorThread = std::make_shared<boost::thread>([this] { RunNotificatorThread(); });
    boost::unique_lock<boost::mutex> start(mStartLock);
    while (!mSetupFinished)
        mSetupDone.wait(start);
}

void USBNotification_Linux::RunNotificatorThread()
{
    // Whatever way the setup ends, the arming caller is let go.
    struct SetupSignal {
        USBNotification_Linux& notifier;
        void operator()()
        {
            boost::lock_guard<boost::mutex> start(notifier.mStartLock);
            notifier.mSetupFinished = true;
            notifier.mSetupDone.notify_all();
        }
    } signalSetup { *this };
    try {
        Log(0, "USBNotification_MacOSX::RunNotificatorThread - setup");
        std::shared_ptr<UsbBackend> backend;
        {
            boost::lock_guard<boost::mutex> start(mStartLock);
            mSetupFinished = true;
            mSetupDone.notify_all();
            if (mStopRequested)
                return;
            backend = mBackend;
            mRegistration = backend->RegisterArrival(mVendorId, mProductId, [this] { EmitAttachEvent(); });
            if (mRegistration == 0)
                SKARNELL_THROW(0x1001, "Can't create a USB matching dictionary");
        }
        for (;;) {
            {
                boost::lock_guard<boost::mutex> start(mStartLock);
                if (mStopRequested)
                    break;
            }
            backend->HandleEvents(kEventTickMs);
        }
        if (mActive)
            Log(0, "USBNotification_MacOSX::RunNotificatorThread - exit");
    } catch (const std::exception& exception) {
        if (mActive)
            Log(0, std::string("Exception in RunNotificatorThread: ") + exception.what());
    }
    signalSetup();
}

void USBNotification_Linux::EmitAttachEvent()
{
    if (mActive)
        Log(0, "USBNotification_MacOSX::Device attached");
    Korvath::Utilities::BoostHelpers::ReadLock lock(mCallbackLock);
    if (mEventCallback)
        mEventCallback(std::string(), 0, kAttachEvent);
}

void USBNotification_Linux::StopNotificatorThread()
{
    std::shared_ptr<UsbBackend> backend;
    {
        boost::lock_guard<boost::mutex> start(mStartLock);
        mStopRequested = true;
        backend = mBackend;
        if (backend && mRegistration != 0)
            backend->DeregisterArrival(mRegistration);
        mRegistration = 0;
    }
    if (backend)
        backend->InterruptEventHandler();
    if (mNotificatorThread) {
        mNotificatorThread->join();
        mNotificatorThread.reset();
    }
}

} // namespace Korvath::DeviceDriver::Skarnell::LowLevel
