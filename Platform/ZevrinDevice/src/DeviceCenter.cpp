// The device center: queued notifications, observer registrations, the pass and its wake-up descriptor.
#include "DeviceCenter.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <exception>

#include <unistd.h>

#include <random>

#include "Coder.h"
#include "Devices.h"
#include "Values.h"
#include "ZevrinDevice/ZVDeviceServer.h"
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

namespace {

std::string makeUniqueIdentifier()
{
    std::random_device random;
    const uint64_t bits = uint64_t(random()) << 32 | random();
    char text[64];
    snprintf(text, sizeof text, "zv-%d-%016llx", int(getpid()), (unsigned long long)bits);
    return text;
}

} // namespace

ZVDeviceCenterObject::ZVDeviceCenterObject(ZVDeviceCenterObject* parent)
    : Object(kType, parent ? zevrin::Lifetime::Counted : zevrin::Lifetime::Immortal)
    , m_parent(parent)
    , m_wakeUp(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    , m_uid(makeUniqueIdentifier())
    , m_uidString(Ref<>::retain(ZVConstStringCreateWithCString(m_uid.c_str())))
{
    if (m_wakeUp < 0)
        ZVLogError("[ZVDeviceCenter] - no wake-up descriptor (errno %d); the center must be pumped", errno);
    if (m_parent) {
        std::lock_guard<std::mutex> lock(m_parent->m_childrenMutex);
        m_parent->m_children.push_back(this);
    }
}

ZVDeviceCenterObject::~ZVDeviceCenterObject()
{
    detachTransport();
    if (m_parent) {
        std::lock_guard<std::mutex> lock(m_parent->m_childrenMutex);
        auto& c = m_parent->m_children;
        c.erase(std::remove(c.begin(), c.end(), this), c.end());
    }
    if (m_wakeUp >= 0)
        close(m_wakeUp);
}

void ZVDeviceCenterObject::signal()
{
    if (m_parent)
        m_parent->signal();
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
    // Queued and signalled under one lock, so that a pass measuring the queue has either both or
    // neither: a pass that delivers a notification leaves no wake-up for it behind.
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_queue.push_back(std::move(notification));
    signal();
}

void ZVDeviceCenterObject::enqueue(std::vector<zevrin::Notification>& batch)
{
    if (batch.empty())
        return;
    std::lock_guard<std::mutex> lock(m_queueMutex);
    for (zevrin::Notification& n : batch)
        m_queue.push_back(std::move(n));
    signal();
}

int ZVDeviceCenterObject::runOnce()
{
    zevrin::enterPass();
    struct Leave {
        ~Leave() { zevrin::leavePass(); }
    } leave;
    // Drained and measured under the queue's lock: what this pass delivers took its wake-up with it,
    // and a notification queued after this signals again.
    size_t pending;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        drainWakeUp();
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
    // The further clients of this process (simulated instruments) are pumped with it.
    std::vector<ZVDeviceCenterObject*> children;
    {
        std::lock_guard<std::mutex> lock(m_childrenMutex);
        children = m_children;
    }
    for (ZVDeviceCenterObject* child : children)
        delivered += child->runOnce();
    return delivered;
}

bool ZVDeviceCenterObject::applyDevice(zevrin::Notification& n, bool& dropAfter)
{
    const ZVDeviceObject* snapshot = zevrin::as<ZVDeviceObject>(n.object.get());
    if (!snapshot)
        return false;
    std::lock_guard<std::mutex> lock(m_devicesMutex);
    auto it = std::find_if(m_devices.begin(), m_devices.end(),
        [&](const Ref<ZVDeviceObject>& d) { return ZVEqual(d->state.path.get(), snapshot->state.path.get()); });
    if (n.deviceKind == kZVDeviceNotificationDisappeared) {
        if (it == m_devices.end())
            return false;
        {
            auto* record = const_cast<ZVDeviceObject*>(it->get());
            std::lock_guard<std::mutex> recordLock(record->mutex);
            record->state.connected = false;
            record->state.available = false;
            record->changes = 0;
        }
        n.object = Ref<>::retain(it->get());
        dropAfter = true;
        return true;
    }
    if (it == m_devices.end()) {
        auto record = Ref<ZVDeviceObject>::adopt(new ZVDeviceObject(this, false));
        const_cast<ZVDeviceObject*>(record.get())->state = snapshot->state;
        m_devices.push_back(record);
        n.deviceKind = kZVDeviceNotificationAppeared;
        n.object = Ref<>::retain(record.get());
        return true;
    }
    auto* record = const_cast<ZVDeviceObject*>(it->get());
    {
        std::lock_guard<std::mutex> recordLock(record->mutex);
        record->changes = zevrin::changesBetween(record->state, snapshot->state);
        record->state = snapshot->state;
    }
    n.deviceKind = kZVDeviceNotificationChanged;
    n.object = Ref<>::retain(record);
    return true;
}

void ZVDeviceCenterObject::deliver(zevrin::Notification& n)
{
    // A record changes only here, on the pumping thread, just before its observers hear of it.
    bool dropAfter = false;
    if (n.kind == NotificationKind::Device && n.fromBus && !applyDevice(n, dropAfter))
        return;
    struct Drop {
        ZVDeviceCenterObject* center;
        const zevrin::Object* record;
        bool active;
        ~Drop()
        {
            if (!active)
                return;
            std::lock_guard<std::mutex> lock(center->m_devicesMutex);
            auto& d = center->m_devices;
            d.erase(std::remove_if(d.begin(), d.end(), [&](const Ref<ZVDeviceObject>& r) { return r.get() == record; }),
                d.end());
        }
    } drop { this, n.object.get(), dropAfter };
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
        drainWakeUp();
    }
    {
        std::lock_guard<std::mutex> lock(m_registrationMutex);
        for (auto& r : m_registrations)
            r->active = false;
        m_registrations.clear();
    }
    {
        std::lock_guard<std::mutex> lock(m_devicesMutex);
        m_devices.clear();
    }
    {
        std::lock_guard<std::mutex> lock(m_receiveMutex);
        m_received.clear();
    }
}

ZVStringRef ZVDeviceCenterObject::uniqueIdentifierString() const
{
    return zevrin::as<ZVStringObject>(m_uidString.get());
}

std::string ZVDeviceCenterObject::sourceName() const
{
    std::lock_guard<std::mutex> lock(m_identityMutex);
    return m_sourceName;
}

uint32_t ZVDeviceCenterObject::clientKind() const
{
    std::lock_guard<std::mutex> lock(m_identityMutex);
    return m_kind;
}

void ZVDeviceCenterObject::setSource(const std::string& name, uint32_t kind)
{
    {
        std::lock_guard<std::mutex> lock(m_identityMutex);
        if (m_sourceName == name && m_kind == kind)
            return;
        m_sourceName = name;
        m_kind = kind;
    }
    ensureTransport();
    std::lock_guard<std::mutex> lock(m_transportMutex);
    if (m_transport)
        m_transport->identityChanged();
}

void ZVDeviceCenterObject::ensureTransport()
{
    std::lock_guard<std::mutex> lock(m_transportMutex);
    if (m_transport || m_transportTried)
        return;
    m_transportTried = true;
    switch (zevrin::selectedTransport()) {
    case zevrin::TransportKind::Hub:
        m_transport = zevrin::makeHubTransport(*this);
        break;
    case zevrin::TransportKind::Tcp:
        m_transport = zevrin::makeTcpTransport(*this);
        break;
    case zevrin::TransportKind::Server:
        m_transport = zevrin::makeServerTransport(*this);
        break;
    case zevrin::TransportKind::None:
        break;
    }
}

void ZVDeviceCenterObject::detachTransport()
{
    std::unique_ptr<zevrin::Transport> old;
    {
        std::lock_guard<std::mutex> lock(m_transportMutex);
        old = std::move(m_transport);
        m_transportTried = false;
    }
}

std::vector<ZVDeviceCenterObject*> ZVDeviceCenterObject::family()
{
    std::vector<ZVDeviceCenterObject*> all { this };
    std::lock_guard<std::mutex> lock(m_childrenMutex);
    all.insert(all.end(), m_children.begin(), m_children.end());
    return all;
}

bool ZVDeviceCenterObject::post(Protocol::Notification kind, const Ref<>& body)
{
    return post(kind, body, std::string());
}

bool ZVDeviceCenterObject::busConnected()
{
    ensureTransport();
    std::lock_guard<std::mutex> lock(m_transportMutex);
    return m_transport && m_transport->connected();
}

bool ZVDeviceCenterObject::forwardCommand(const ZVDeviceCommandObject& command)
{
    if (!command.devicePath || !command.receipt)
        return false;
    return post(Protocol::kProtocolNotificationCommand, zevrin::encodeCommand(command), command.devicePath->text);
}

bool ZVDeviceCenterObject::post(Protocol::Notification kind, const Ref<>& body, const std::string& forwardPath)
{
    ensureTransport();
    // The envelope names the sending client, so that each receiver knows its own posts.
    Ref<> envelope = Ref<>::adopt(new ZVDictionaryObject(true));
    auto* e = zevrin::asMutable<ZVDictionaryObject>(envelope.get());
    e->set(m_uidString.get(), zevrin::makeString("Sender").get());
    e->set(body.get(), zevrin::makeString("Body").get());
    std::vector<unsigned char> payload;
    if (!zevrin::encodeValue(envelope.get(), payload))
        return false;
    // A packet the bus would refuse is not sent at all.
    if (payload.size() > Protocol::kMaxLength - 32) {
        ZVLogError("[ZVDeviceCenter] - a post of %zu bytes is larger than the bus carries", payload.size());
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_transportMutex);
        if (m_transport
            && (forwardPath.empty() ? m_transport->sendData(kind, payload)
                                    : m_transport->forwardData(kind, payload, forwardPath)))
            return true;
    }
    // No connection: this client is its own bus.
    handleData(kind, payload.data(), payload.size());
    return true;
}

void ZVDeviceCenterObject::holdPosts()
{
    ensureTransport();
    std::lock_guard<std::mutex> lock(m_transportMutex);
    if (m_transport)
        m_transport->holdSends();
}

void ZVDeviceCenterObject::releasePosts()
{
    std::lock_guard<std::mutex> lock(m_transportMutex);
    if (m_transport)
        m_transport->releaseSends();
}

bool ZVDeviceCenterObject::postDevice(const ZVDeviceObject& device, bool close)
{
    Ref<> body;
    {
        std::lock_guard<std::mutex> lock(device.mutex);
        if (!device.state.path || !device.state.name) {
            ZVLogError("[ZVDeviceCenter] - a device record without a name or path is not posted");
            return false;
        }
        zevrin::DeviceState state = device.state;
        if (close) {
            state.connected = false;
            state.available = false;
        }
        body = zevrin::encodeDevice(state);
    }
    return post(close ? Protocol::kProtocolNotificationDeviceClose : Protocol::kProtocolNotificationStatus, body);
}

bool ZVDeviceCenterObject::sendCommand(ZVDeviceCommandObject& command)
{
    auto r = Ref<ZVReceiptObject>::adopt(new ZVReceiptObject);
    auto* m = const_cast<ZVReceiptObject*>(r.get());
    m->source = zevrin::makeString(sourceName());
    m->processIdentifier = zevrin::makeString(m_uid);
    m->ticket = zevrin::makeString(std::to_string(++m_ticket));
    m->context = zevrin::makeString("");
    command.receipt = r;
    return post(Protocol::kProtocolNotificationCommand, zevrin::encodeCommand(command));
}

bool ZVDeviceCenterObject::postResponse(const ZVDeviceCommandResponseObject& response)
{
    return post(Protocol::kProtocolNotificationResponse, zevrin::encodeResponse(response));
}

bool ZVDeviceCenterObject::postMessage(ZVStringRef name, ZVStringRef message)
{
    Ref<> body = Ref<>::adopt(new ZVDictionaryObject(true));
    auto* b = zevrin::asMutable<ZVDictionaryObject>(body.get());
    b->set(name, zevrin::makeString("Name").get());
    b->set(message, zevrin::makeString("Message").get());
    return post(Protocol::kProtocolNotificationMessage, body);
}

bool ZVDeviceCenterObject::receiveBytes(const uint8_t* bytes, size_t length, size_t maxBuffered, uint32_t* refused)
{
    std::vector<std::unique_ptr<Protocol>> packets;
    bool accepted = true;
    {
        std::lock_guard<std::mutex> lock(m_receiveMutex);
        size_t at = 0;
        // Whole packets are cut from the bytes themselves: only the start of one waits in the buffer.
        while (m_received.empty() && at < length) {
            size_t used = 0;
            Protocol* p = Protocol::Create(bytes + at, length - at, used);
            if (!p && used == 0)
                break;
            at += used;
            if (p)
                packets.emplace_back(p);
        }
        uint32_t announced = 0;
        if (at < length) {
            const bool known = Protocol::announcedLength(m_received, announced);
            m_received.append(bytes + at, length - at, known && announced <= maxBuffered ? announced : 0);
        }
        for (;;) {
            // Refused before its bytes are buffered: the rest of such a packet could not be told from the next.
            if (Protocol::announcedLength(m_received, announced) && announced > maxBuffered) {
                m_received.clear();
                if (refused)
                    *refused = announced;
                accepted = false;
                break;
            }
            Protocol* p = Protocol::Create(m_received);
            if (!p)
                break;
            packets.emplace_back(p);
        }
    }
    // What arrived together is queued together: the pumping thread wakes once for a status and the
    // response behind it.
    std::vector<zevrin::Notification> batch;
    for (const auto& p : packets)
        handlePacket(*p, batch);
    enqueue(batch);
    return accepted;
}

void ZVDeviceCenterObject::handlePacket(const Protocol& packet, std::vector<zevrin::Notification>& batch)
{
    switch (packet.type()) {
    case Protocol::kProtocolTypeData: {
        zevrin::Notification n;
        if (notificationFor(packet.notification(), packet.payload(), packet.GetDataLength(), n))
            batch.push_back(std::move(n));
        break;
    }
    case Protocol::kProtocolTypeRateLimitStart:
        ZVLogError("[ZVDeviceCenter] - the device daemon rate-limits this client: its commands are dropped for 30 s");
        break;
    case Protocol::kProtocolTypeRateLimitStop:
        ZVLogError("[ZVDeviceCenter] - the device daemon's rate limit of this client has ended");
        break;
    default:
        break; // the bus sends nothing else to a client
    }
}

void ZVDeviceCenterObject::handleData(Protocol::Notification kind, const uint8_t* payload, size_t length)
{
    zevrin::Notification n;
    if (notificationFor(kind, payload, length, n))
        enqueue(std::move(n));
}

bool ZVDeviceCenterObject::notificationFor(
    Protocol::Notification kind, const uint8_t* payload, size_t length, zevrin::Notification& n)
{
    Ref<> envelope = zevrin::decodeValue(payload, length);
    const ZVDictionaryObject* fields = zevrin::as<ZVDictionaryObject>(envelope.get());
    const ZVStringObject* sender
        = zevrin::as<ZVStringObject>(ZVDictionaryGetObjectForKey(fields, zevrin::makeString("Sender").get()));
    ZVTypeRef body = ZVDictionaryGetObjectForKey(fields, zevrin::makeString("Body").get());
    if (!envelope)
        return false; // the coder has logged it
    if (!sender || !body) {
        ZVLogError("[ZVDeviceCenter] - a packet without sender or body is dropped");
        return false;
    }
    n.fromOwnProcess = sender->text == m_uid;
    switch (kind) {
    case Protocol::kProtocolNotificationStatus:
    case Protocol::kProtocolNotificationDeviceClose: {
        auto snapshot = Ref<ZVDeviceObject>::adopt(new ZVDeviceObject(this, false));
        if (!zevrin::decodeDevice(body, const_cast<ZVDeviceObject*>(snapshot.get())->state)) {
            ZVLogError("[ZVDeviceCenter] - a malformed device record is dropped");
            return false;
        }
        n.kind = NotificationKind::Device;
        n.fromBus = true;
        n.deviceKind = kind == Protocol::kProtocolNotificationDeviceClose ? kZVDeviceNotificationDisappeared : 0;
        n.name = snapshot->state.name->text;
        n.object = Ref<>::retain(snapshot.get());
        break;
    }
    case Protocol::kProtocolNotificationCommand: {
        Ref<ZVDeviceCommandObject> command = zevrin::decodeCommand(body);
        if (!command) {
            ZVLogError("[ZVDeviceCenter] - a malformed command is dropped");
            return false;
        }
        // A plug-in's client hears only the commands for its own hardware (or for no path).
        if (clientKind() == 2 && command->devicePath && !command->devicePath->text.empty()
            && command->devicePath->text != sourceName())
            return false;
        const_cast<ZVDeviceCommandObject*>(command.get())->center = this;
        n.kind = NotificationKind::Command;
        n.name = command->deviceName ? command->deviceName->text : std::string();
        n.object = Ref<>::retain(command.get());
        break;
    }
    case Protocol::kProtocolNotificationResponse: {
        Ref<ZVDeviceCommandResponseObject> response = zevrin::decodeResponse(body);
        if (!response) {
            ZVLogError("[ZVDeviceCenter] - a malformed response is dropped");
            return false;
        }
        const_cast<ZVDeviceCommandObject*>(response->command.get())->center = this;
        n.kind = NotificationKind::CommandResponse;
        n.name = response->command->deviceName ? response->command->deviceName->text : std::string();
        n.object = Ref<>::retain(response.get());
        break;
    }
    case Protocol::kProtocolNotificationMessage: {
        const ZVStringObject* name = zevrin::as<ZVStringObject>(
            ZVDictionaryGetObjectForKey(zevrin::as<ZVDictionaryObject>(body), zevrin::makeString("Name").get()));
        const ZVStringObject* text = zevrin::as<ZVStringObject>(
            ZVDictionaryGetObjectForKey(zevrin::as<ZVDictionaryObject>(body), zevrin::makeString("Message").get()));
        if (!name || !text) {
            ZVLogError("[ZVDeviceCenter] - a malformed message is dropped");
            return false;
        }
        n.kind = NotificationKind::Message;
        n.name = name->text;
        n.object = Ref<>::retain(name);
        n.text = Ref<>::retain(text);
        break;
    }
    default:
        return false;
    }
    return true;
}

void ZVDeviceCenterObject::dropDevices()
{
    std::vector<Ref<ZVDeviceObject>> records;
    {
        std::lock_guard<std::mutex> lock(m_devicesMutex);
        records = m_devices;
    }
    for (const auto& record : records) {
        auto snapshot = Ref<ZVDeviceObject>::adopt(new ZVDeviceObject(this, false));
        {
            std::lock_guard<std::mutex> lock(record->mutex);
            const_cast<ZVDeviceObject*>(snapshot.get())->state = record->state;
        }
        zevrin::Notification n;
        n.kind = NotificationKind::Device;
        n.fromBus = true;
        n.deviceKind = kZVDeviceNotificationDisappeared;
        n.name = snapshot->state.name ? snapshot->state.name->text : std::string();
        n.object = Ref<>::retain(snapshot.get());
        enqueue(std::move(n));
    }
}

ZVDeviceObject* ZVDeviceCenterObject::deviceByPath(ZVStringRef path) const
{
    std::lock_guard<std::mutex> lock(m_devicesMutex);
    for (const auto& d : m_devices) {
        if (ZVEqual(d->state.path.get(), path))
            return const_cast<ZVDeviceObject*>(d.get());
    }
    return nullptr;
}

ZVDeviceObject* ZVDeviceCenterObject::deviceByName(ZVStringRef name) const
{
    std::lock_guard<std::mutex> lock(m_devicesMutex);
    for (const auto& d : m_devices) {
        if (ZVEqual(d->state.name.get(), name))
            return const_cast<ZVDeviceObject*>(d.get());
    }
    return nullptr;
}

std::vector<Ref<>> ZVDeviceCenterObject::devicesWithName(ZVStringRef name) const
{
    std::vector<Ref<>> found;
    std::lock_guard<std::mutex> lock(m_devicesMutex);
    for (const auto& d : m_devices) {
        if (!name || ZVEqual(d->state.name.get(), name))
            found.push_back(Ref<>::retain(d.get()));
    }
    return found;
}

namespace zevrin {

ZVDeviceCenterObject& distributedCenter()
{
    // Never destroyed: observers and transports may still reach it while the process exits.
    static auto* center = new ZVDeviceCenterObject;
    return *center;
}

ZVDeviceCenterObject* centerServing(const ZVStringObject* path)
{
    ZVDeviceCenterObject& root = distributedCenter();
    if (path && !path->text.empty()) {
        for (ZVDeviceCenterObject* c : root.family()) {
            if (c->clientKind() == 2 && c->sourceName() == path->text)
                return c;
        }
    }
    return &root;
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
        c->ensureTransport();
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

bool ZVDeviceCenterForwardCommand(ZVDeviceCenterRef center, ZVDeviceCommandRef command)
{
    ZVDeviceCenterObject* c = asCenter(center);
    const auto* m = zevrin::as<ZVDeviceCommandObject>(command);
    return c && m && zevrin::guarded(__func__, false, [&] { return c->forwardCommand(*m); });
}

void ZVDeviceCenterBeginPostGroup(ZVDeviceCenterRef center)
{
    if (ZVDeviceCenterObject* c = asCenter(center))
        zevrin::guarded(__func__, false, [&] {
            c->holdPosts();
            return true;
        });
}

void ZVDeviceCenterEndPostGroup(ZVDeviceCenterRef center)
{
    if (ZVDeviceCenterObject* c = asCenter(center))
        zevrin::guarded(__func__, false, [&] {
            c->releasePosts();
            return true;
        });
}

bool ZVDeviceCenterIsConnected(ZVDeviceCenterRef center)
{
    ZVDeviceCenterObject* c = asCenter(center);
    return c && zevrin::guarded(__func__, false, [&] { return c->busConnected(); });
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
    return zevrin::guarded(__func__, false, [&] { return c->postMessage(n, m); });
}

ZVDeviceCenterRef ZVDeviceCenterCreate(void)
{
    return zevrin::guarded<ZVDeviceCenterRef>(__func__, nullptr, [] {
        auto* c = new ZVDeviceCenterObject(&zevrin::distributedCenter());
        c->ensureTransport();
        return c;
    });
}

ZVStringRef ZVDeviceCenterGetUniqueIdentifier(ZVDeviceCenterRef center)
{
    const ZVDeviceCenterObject* c = asCenter(center);
    return c ? c->uniqueIdentifierString() : nullptr;
}

static bool registerSource(ZVDeviceCenterRef center, ZVStringRef name, uint32_t kind)
{
    ZVDeviceCenterObject* c = asCenter(center);
    const ZVStringObject* n = zevrin::as<ZVStringObject>(name);
    if (!c || !n)
        return false;
    return zevrin::guarded("ZVDeviceCenterRegisterSourceName", false, [&] {
        c->setSource(n->text, kind);
        return true;
    });
}

bool ZVDeviceCenterRegisterSourceName(ZVDeviceCenterRef center, ZVStringRef name)
{
    return registerSource(center, name, 0);
}

bool ZVDeviceCenterRegisterSourceNameAsServer(ZVDeviceCenterRef center, ZVStringRef hardwarePath)
{
    return registerSource(center, hardwarePath, 2);
}

ZVDeviceRef ZVDeviceCenterGetDeviceByPath(ZVDeviceCenterRef center, ZVStringRef path)
{
    ZVDeviceCenterObject* c = asCenter(center);
    if (!c || !zevrin::as<ZVStringObject>(path))
        return nullptr;
    c->ensureTransport();
    return c->deviceByPath(path);
}

ZVDeviceRef ZVDeviceCenterGetDeviceByName(ZVDeviceCenterRef center, ZVStringRef name)
{
    ZVDeviceCenterObject* c = asCenter(center);
    if (!c || !zevrin::as<ZVStringObject>(name))
        return nullptr;
    c->ensureTransport();
    return c->deviceByName(name);
}

ZVArrayRef ZVDeviceCenterCopyDevicesWithName(ZVDeviceCenterRef center, ZVStringRef name)
{
    ZVDeviceCenterObject* c = asCenter(center);
    if (!c || (name && !zevrin::as<ZVStringObject>(name)))
        return nullptr;
    return zevrin::guarded<ZVArrayRef>(__func__, nullptr, [&] {
        c->ensureTransport();
        return new ZVArrayObject(false, c->devicesWithName(name));
    });
}

uint16_t ZVDeviceCenterGetDaemonPort(void)
{
    return zevrin::daemonPort();
}

bool ZVDeviceCenterUsesDaemon(void)
{
    return zevrin::selectedTransport() == zevrin::TransportKind::Tcp;
}

void ZVDeviceCenterDaemonLaunched(void)
{
    zevrin::expectDaemonSoon();
}

long ZVTestGetQuietRefusedConnectCount(void)
{
    return zevrin::quietRefusedConnects();
}

void ZVTestSelectTransport(int transport)
{
    zevrin::selectTransport(transport == kZVTestTransportHub ? zevrin::TransportKind::Hub
            : transport == kZVTestTransportTCP               ? zevrin::TransportKind::Tcp
                                                             : zevrin::TransportKind::None);
    zevrin::distributedCenter().detachTransport();
    zevrin::distributedCenter().ensureTransport();
}

void ZVTestReceiveBytes(ZVDeviceCenterRef center, const void* bytes, size_t length)
{
    ZVDeviceCenterObject* c = asCenter(center);
    if (c && (bytes || length == 0))
        zevrin::guarded(__func__, false, [&] {
            c->receiveBytes(static_cast<const uint8_t*>(bytes), length);
            return true;
        });
}

ZVDataRef ZVTestCopyEncodedPayload(ZVTypeRef object)
{
    return zevrin::guarded<ZVDataRef>(__func__, nullptr, [&]() -> ZVDataRef {
        Ref<> wire;
        if (const auto* command = zevrin::as<ZVDeviceCommandObject>(object))
            wire = zevrin::encodeCommand(*command);
        else if (const auto* response = zevrin::as<ZVDeviceCommandResponseObject>(object))
            wire = zevrin::encodeResponse(*response);
        std::vector<unsigned char> bytes;
        if (!wire || !zevrin::encodeValue(wire.get(), bytes))
            return nullptr;
        return ZVDataCreateWithBytes(bytes.data(), static_cast<ZVIndex>(bytes.size()));
    });
}

bool ZVTestDecodePayload(ZVDataRef payload, bool response)
{
    return zevrin::guarded(__func__, false, [&] {
        const auto* bytes = static_cast<const unsigned char*>(ZVDataGetBytes(payload));
        if (!bytes)
            return false;
        Ref<> value = zevrin::decodeValue(bytes, static_cast<size_t>(ZVDataGetLength(payload)));
        return response ? bool(zevrin::decodeResponse(value.get())) : bool(zevrin::decodeCommand(value.get()));
    });
}

void ZVTestResetDistributedCenter(void)
{
    zevrin::distributedCenter().reset();
    zevrin::drainThreadHold();
}

} // extern "C"
