// The attach notifier: calls a callback once for each newly attached instrument, from a thread of
// its own that handles the USB backend's events.
#ifndef SKARNELL_LOWLEVEL_USBNOTIFICATION_H
#define SKARNELL_LOWLEVEL_USBNOTIFICATION_H

#include "LowLevel/UsbBackend.h"
#include "Utilities/BoostHelpers/ReadWriteMutex.h"
#include "Utilities/Logging/Loggable.h"

#include <boost/thread/condition_variable.hpp>
#include <boost/thread/lock_guard.hpp>
#include <boost/thread/mutex.hpp>
#include <boost/thread/thread.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace Korvath::DeviceDriver::Skarnell::LowLevel {

class USBNotification : public Korvath::Utilities::Logging::Loggable {
public:
    using EventCallback = std::function<void(const std::string&, unsigned long, unsigned long)>;

    USBNotification();
    USBNotification(const USBNotification&) = delete;
    USBNotification& operator=(const USBNotification&) = delete;
    ~USBNotification() override;

    virtual void SetEventCallback(const EventCallback& callback) = 0;
    static std::shared_ptr<USBNotification> Instance();
};

class USBNotification_Linux : public USBNotification {
public:
    USBNotification_Linux(long vendorId, long productId);
    ~USBNotification_Linux() override;

    void SetEventCallback(const EventCallback& callback) override;
    void StopNotificatorThread();
    void RunNotificatorThread();
    void EmitAttachEvent();
    bool IsArmed() const { return mNotificatorThread != nullptr; }

private:
    long mVendorId;
    long mProductId;
    std::atomic<bool> mActive { true };
    EventCallback mEventCallback;
    Korvath::Utilities::BoostHelpers::ReadWriteMutex mCallbackLock;
    std::shared_ptr<boost::thread> mNotificatorThread;
    std::shared_ptr<UsbBackend> mBackend;
    // Guards the registration and the stop request, so a stop before the loop is never missed.
    boost::mutex mStartLock;
    // Signalled when the thread has registered (or given up): arming returns armed.
    boost::condition_variable mSetupDone;
    bool mSetupFinished = false;
    bool mStopRequested = false;
    int mRegistration = 0;
};

} // namespace Korvath::DeviceDriver::Skarnell::LowLevel

#endif
