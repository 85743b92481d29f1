// The device center: queued notifications, observer registrations, the pass and its wake-up descriptor.
#include "DeviceCenter.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <exception>

#include "Values.h"
#include "ZevrinDevice/ZVTesting.h"

using zevrin::NotificationKind;
using zevrin::Ref;

namespace {

// The queued object as the handle type its observers take.
template <typename R> R handle(const Ref<>& object)
{
    return (R)(const_cast<void*>(static_cast<const void*>(object.get())));
}

} // namespace

struct ZVDeviceCenterObject::Registration {
    NotificationKind kind;
    void* observer;
    bool hasName;
    std::string name;
    void (*callback)();
    bool includeOwnProcess;
    // Cleared on unregistration, so a pass that already picked the registration skips it.
    std::atomic<bool> active { true };

    bool sameKey(NotificationKind k, void* o, const ZVStringObject* n) const
    {
        return kind == k && observer == o && hasName == (n != nullptr) && (!n || name == n->text);
    }
    bool wants(const zevrin::Notification& n) const
    {
        if (kind != n.kind || (hasName && name != n.name))
            return false;
        const bool filtersOrigin = kind == NotificationKind::Command || kind == NotificationKind::CommandResponse;
        return !filtersOrigin || includeOwnProcess || !n.fromOwnProcess;
    }
};

ZVDeviceCenterObject::ZVDeviceCenterObject()
    : Object(kType, zevrin::Lifetime::Immortal)
    , m_wakeUp(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (m_wakeUp < 0)
        ZVLogError("[ZVDeviceCenter] - no wake-up descriptor (errno %d); the center must be pumped", errno);
}

ZVDeviceCenterObject::~ZVDeviceCenterObject()
{
    if (m_wakeUp >= 0)
        close(m_wakeUp);
}

void ZVDeviceCenterObject::signal()
{
    if (m_wakeUp < 0)
        return;
    const uint64_t one = 1;
    // A full counter still reads as readable, so a failed write loses no wake-up.
    while (write(m_wakeUp, &one, sizeof one) < 0 && errno == EINTR) { }
}

void ZVDeviceCenterObject::drainWakeUp()
{
    if (m_wakeUp < 0)
        return;
    uint64_t count = 0;
    while (read(m_wakeUp, &count, sizeof count) < 0 && errno == EINTR) { }
}

void ZVDeviceCenterObject::enqueue(zevrin::Notification notification)
{
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_queue.push_back(std::move(notification));
    }
    signal();
}

int ZVDeviceCenterObject::runOnce()
{
    // Drained before the queue is measured: a notification queued after this signals again.
    drainWakeUp();
    size_t pending;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        pending = m_queue.size();
    }
    int delivered = 0;
    // One at a time from the front, so a pass started inside a callback keeps the arrival order.
    for (; pending > 0; --pending) {
        zevrin::Notification next;
        {
            std::lock_guard<std::mutex> lock(m_queueMutex);
            if (m_queue.empty())
                break;
            next = std::move(m_queue.front());
            m_queue.pop_front();
        }
        deliver(next);
        ++delivered;
    }
    return delivered;
}

void ZVDeviceCenterObject::deliver(const zevrin::Notification& n)
{
    std::vector<std::shared_ptr<Registration>> targets;
    {
        std::lock_guard<std::mutex> lock(m_registrationMutex);
        for (const auto& r : m_registrations) {
            if (r->wants(n))
                targets.push_back(r);
        }
    }
    for (const auto& r : targets) {
        if (!r->active.load())
            continue;
        try {
            switch (n.kind) {
            case NotificationKind::Device:
                reinterpret_cast<ZVDeviceObserverCallback>(r->callback)(
                    r->observer, handle<ZVDeviceRef>(n.object), n.deviceKind);
                break;
            case NotificationKind::CommandResponse:
                reinterpret_cast<ZVCommandResponseObserverCallback>(r->callback)(
                    r->observer, handle<ZVDeviceCommandResponseRef>(n.object));
                break;
            case NotificationKind::Command:
                reinterpret_cast<ZVCommandObserverCallback>(r->callback)(
                    r->observer, handle<ZVDeviceCommandRef>(n.object));
                break;
            case NotificationKind::Message:
                reinterpret_cast<ZVMessageObserverCallback>(r->callback)(
                    r->observer, handle<ZVStringRef>(n.object), handle<ZVStringRef>(n.text));
                break;
            }
        } catch (const std::exception& e) {
            ZVLogError("[ZVDeviceCenter] - an observer threw: %s", e.what());
        } catch (...) {
            ZVLogError("[ZVDeviceCenter] - an observer threw");
        }
    }
}

bool ZVDeviceCenterObject::registerObserver(
    NotificationKind kind, void* observer, ZVStringRef name, void (*callback)(), bool includeOwnProcess)
{
    const ZVStringObject* n = zevrin::as<ZVStringObject>(name);
    if (!observer || !callback || (name && !n))
        return false;
    auto registration = std::make_shared<Registration>();
    registration->kind = kind;
    registration->observer = observer;
    registration->hasName = n != nullptr;
    registration->name = n ? n->text : std::string();
    registration->callback = callback;
    registration->includeOwnProcess = includeOwnProcess;
    std::lock_guard<std::mutex> lock(m_registrationMutex);
    for (auto& r : m_registrations) {
        if (r->sameKey(kind, observer, n)) {
            // A new entry rather than a change, so that a pass holding the old one never sees it half-changed.
            r->active = false;
            r = std::move(registration);
            return true;
        }
    }
    m_registrations.push_back(std::move(registration));
    return true;
}

bool ZVDeviceCenterObject::unregisterObserver(NotificationKind kind, void* observer, ZVStringRef name)
{
    const ZVStringObject* n = zevrin::as<ZVStringObject>(name);
    if (name && !n)
        return false;
    std::lock_guard<std::mutex> lock(m_registrationMutex);
    for (auto it = m_registrations.begin(); it != m_registrations.end(); ++it) {
        if ((*it)->sameKey(kind, observer, n)) {
            (*it)->active = false;
            m_registrations.erase(it);
            return true;
        }
    }
    return false;
}

bool ZVDeviceCenterObject::unregisterAll(void* observer)
{
    std::lock_guard<std::mutex> lock(m_registrationMutex);
    bool found = false;
    for (auto it = m_registrations.begin(); it != m_registrations.end();) {
        if ((*it)->observer == observer) {
            (*it)->active = false;
            it = m_registrations.erase(it);
            found = true;
        } else {
            ++it;
        }
    }
    return found;
}

void ZVDeviceCenterObject::reset()
{
    std::deque<zevrin::Notification> dropped;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        dropped.swap(m_queue);
    }
    {
        std::lock_guard<std::mutex> lock(m_registrationMutex);
        for (auto& r : m_registrations)
            r->active = false;
        m_registrations.clear();
    }
    drainWakeUp();
}

namespace zevrin {

ZVDeviceCenterObject& distributedCenter()
{
    // Never destroyed: observers and transports may still reach it while the process exits.
    static auto* center = new ZVDeviceCenterObject;
    return *center;
}

} // namespace zevrin

namespace {

ZVDeviceCenterObject* asCenter(ZVDeviceCenterRef c)
{
    return zevrin::asMutable<ZVDeviceCenterObject>(c);
}

using Callback = void (*)();

bool registerWith(ZVDeviceCenterRef center, NotificationKind kind, void* observer, ZVStringRef name, Callback callback,
    bool includeOwnProcess)
{
    ZVDeviceCenterObject* c = asCenter(center);
    return c && zevrin::guarded("ZVDeviceCenterRegister", false, [&] {
        return c->registerObserver(kind, observer, name, callback, includeOwnProcess);
    });
}

bool unregisterWith(ZVDeviceCenterRef center, NotificationKind kind, void* observer, ZVStringRef name)
{
    ZVDeviceCenterObject* c = asCenter(center);
    return c && c->unregisterObserver(kind, observer, name);
}

} // namespace

extern "C" {

ZVTypeID ZVDeviceCenterGetTypeID(void)
{
    return zevrin::kDeviceCenterType;
}

ZVDeviceCenterRef ZVDeviceCenterGetDistributedCenter(void)
{
    return zevrin::guarded<ZVDeviceCenterRef>(__func__, nullptr, [] { return &zevrin::distributedCenter(); });
}

int ZVDeviceCenterRunLoopOnce(ZVDeviceCenterRef center)
{
    ZVDeviceCenterObject* c = asCenter(center);
    return c ? zevrin::guarded(__func__, -1, [&] { return c->runOnce(); }) : -1;
}

int ZVDeviceCenterGetWakeUpFileDescriptor(ZVDeviceCenterRef center)
{
    const ZVDeviceCenterObject* c = asCenter(center);
    return c ? c->wakeUpDescriptor() : -1;
}

bool ZVDeviceCenterRegisterDeviceObserver(
    ZVDeviceCenterRef center, void* observer, ZVStringRef deviceName, ZVDeviceObserverCallback callback)
{
    return registerWith(
        center, NotificationKind::Device, observer, deviceName, reinterpret_cast<Callback>(callback), true);
}

bool ZVDeviceCenterUnregisterDeviceObserver(ZVDeviceCenterRef center, void* observer, ZVStringRef deviceName)
{
    return unregisterWith(center, NotificationKind::Device, observer, deviceName);
}

bool ZVDeviceCenterRegisterCommandResponseObserver(ZVDeviceCenterRef center, void* observer, ZVStringRef deviceName,
    ZVCommandResponseObserverCallback callback, bool includeOwnProcess)
{
    return registerWith(center, NotificationKind::CommandResponse, observer, deviceName,
        reinterpret_cast<Callback>(callback), includeOwnProcess);
}

bool ZVDeviceCenterUnregisterCommandResponseObserver(ZVDeviceCenterRef center, void* observer, ZVStringRef deviceName)
{
    return unregisterWith(center, NotificationKind::CommandResponse, observer, deviceName);
}

bool ZVDeviceCenterRegisterCommandObserver(ZVDeviceCenterRef center, void* observer, ZVStringRef deviceName,
    ZVCommandObserverCallback callback, bool includeOwnProcess)
{
    return registerWith(center, NotificationKind::Command, observer, deviceName, reinterpret_cast<Callback>(callback),
        includeOwnProcess);
}

bool ZVDeviceCenterUnregisterCommandObserver(ZVDeviceCenterRef center, void* observer, ZVStringRef deviceName)
{
    return unregisterWith(center, NotificationKind::Command, observer, deviceName);
}

bool ZVDeviceCenterRegisterMessageObserver(
    ZVDeviceCenterRef center, void* observer, ZVStringRef name, ZVMessageObserverCallback callback)
{
    return registerWith(center, NotificationKind::Message, observer, name, reinterpret_cast<Callback>(callback), true);
}

bool ZVDeviceCenterUnregisterMessageObserver(ZVDeviceCenterRef center, void* observer, ZVStringRef name)
{
    return unregisterWith(center, NotificationKind::Message, observer, name);
}

bool ZVDeviceCenterUnregisterObserver(ZVDeviceCenterRef center, void* observer)
{
    ZVDeviceCenterObject* c = asCenter(center);
    return c && c->unregisterAll(observer);
}

bool ZVDeviceCenterPostSimpleMessage(ZVDeviceCenterRef center, ZVStringRef name, ZVStringRef message)
{
    ZVDeviceCenterObject* c = asCenter(center);
    const ZVStringObject* n = zevrin::as<ZVStringObject>(name);
    const ZVStringObject* m = zevrin::as<ZVStringObject>(message);
    if (!c || !n || !m)
        return false;
    return zevrin::guarded(__func__, false, [&] {
        zevrin::Notification notification;
        notification.kind = NotificationKind::Message;
        notification.object = Ref<>::retain(n);
        notification.text = Ref<>::retain(m);
        notification.name = n->text;
        // Without a transport the center is its own hub; a transport hands it back the same way.
        c->enqueue(std::move(notification));
        return true;
    });
}

void ZVTestResetDistributedCenter(void)
{
    zevrin::distributedCenter().reset();
}

} // extern "C"
