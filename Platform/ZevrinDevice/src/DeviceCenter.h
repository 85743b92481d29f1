// The device center inside the framework: the queue that the transports feed, the observer
// registrations and the pass that delivers one to the other.
#ifndef ZEVRINDEVICE_DEVICECENTER_H
#define ZEVRINDEVICE_DEVICECENTER_H

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Object.h"
#include "ZevrinDevice/ZVDeviceCenter.h"

namespace zevrin {

enum class NotificationKind { Device, CommandResponse, Command, Message };

// One queued notification. The device name (the message name for messages) selects the observers.
struct Notification {
    NotificationKind kind = NotificationKind::Message;
    Ref<> object; // the device, response or command; the message name
    Ref<> text; // the message text
    std::string name;
    ZVDeviceNotificationKind deviceKind = 0;
    bool fromOwnProcess = true;
};

} // namespace zevrin

struct ZVDeviceCenterObject final : zevrin::Object {
    static constexpr ZVTypeID kType = zevrin::kDeviceCenterType;
    ZVDeviceCenterObject();
    ~ZVDeviceCenterObject() override;

    // Callable from any thread: the transports' way in.
    void enqueue(zevrin::Notification notification);
    int runOnce();
    int wakeUpDescriptor() const { return m_wakeUp; }

    bool registerObserver(
        zevrin::NotificationKind kind, void* observer, ZVStringRef name, void (*callback)(), bool includeOwnProcess);
    bool unregisterObserver(zevrin::NotificationKind kind, void* observer, ZVStringRef name);
    bool unregisterAll(void* observer);
    void reset();

private:
    struct Registration;

    void deliver(const zevrin::Notification& notification);
    void signal();
    void drainWakeUp();

    std::mutex m_queueMutex;
    std::deque<zevrin::Notification> m_queue;
    std::mutex m_registrationMutex;
    std::vector<std::shared_ptr<Registration>> m_registrations;
    int m_wakeUp = -1;
};

namespace zevrin {

ZVDeviceCenterObject& distributedCenter();

} // namespace zevrin

#endif
