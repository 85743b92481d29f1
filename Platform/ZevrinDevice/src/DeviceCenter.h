// The device center inside the framework: the queue that the transports feed, the observer
// registrations and the pass that delivers one to the other.
#ifndef ZEVRINDEVICE_DEVICECENTER_H
#define ZEVRINDEVICE_DEVICECENTER_H

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Object.h"
#include "Transport.h"
#include "ZevrinDevice/Protocol.h"
#include "ZevrinDevice/ZVDeviceCenter.h"

struct ZVDeviceObject;
struct ZVDeviceCommandObject;
struct ZVDeviceCommandResponseObject;
struct ZVStringObject;

namespace zevrin {

enum class NotificationKind { Device, CommandResponse, Command, Message };

// One queued notification. The device name (the message name for messages) selects the observers.
struct Notification {
    NotificationKind kind = NotificationKind::Message;
    Ref<> object; // the device, response or command; the message name
    Ref<> text; // the message text
    std::string name;
    ZVDeviceNotificationKind deviceKind = 0; // for devices: 0 a status post, else its kind
    bool fromOwnProcess = true;
    // A device notification from the bus: object is the posted state, applied to the record for its
    // path during the pass (deviceKind 0 a status post, 2 a close).
    bool fromBus = false;
};

} // namespace zevrin

struct ZVDeviceCenterObject final : zevrin::Object {
    static constexpr ZVTypeID kType = zevrin::kDeviceCenterType;
    // The distributed center has no parent and lives for the run; a further client center is pumped
    // with each pass of its parent and wakes the parent's descriptor.
    explicit ZVDeviceCenterObject(ZVDeviceCenterObject* parent = nullptr);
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

    // The client's identity on the bus.
    std::string uniqueIdentifier() const { return m_uid; }
    ZVStringRef uniqueIdentifierString() const;
    std::string sourceName() const;
    uint32_t clientKind() const;
    void setSource(const std::string& name, uint32_t kind);

    // Posts through the transport (or to this center alone without a connection).
    bool postDevice(const ZVDeviceObject& device, bool close);
    bool sendCommand(ZVDeviceCommandObject& command);
    bool forwardCommand(const ZVDeviceCommandObject& command);
    bool busConnected();
    bool postResponse(const ZVDeviceCommandResponseObject& response);
    bool postMessage(ZVStringRef name, ZVStringRef message);
    // Posts of the calling thread wait between these and then leave in one write (pairs nest).
    void holdPosts();
    void releasePosts();
    // Bytes from the bus: cut into packets and queued. Any thread. False, with the buffer emptied, when
    // a packet not yet whole announces more than maxBuffered bytes (its length in refused): the
    // connection is to end.
    bool receiveBytes(const uint8_t* bytes, size_t length, size_t maxBuffered = SIZE_MAX, uint32_t* refused = nullptr);
    // A lost connection: every record departs (kind 2) in the next pass.
    void dropDevices();

    // The record the center keeps for a path, borrowed; null when none.
    ZVDeviceObject* deviceByPath(ZVStringRef path) const;
    ZVDeviceObject* deviceByName(ZVStringRef name) const;
    std::vector<zevrin::Ref<>> devicesWithName(ZVStringRef name) const;

    // Attaches the selected transport unless one is attached; detach drops it.
    void ensureTransport();
    void detachTransport();
    // The centers pumped with this one, this one first.
    std::vector<ZVDeviceCenterObject*> family();

private:
    struct Registration;

    void deliver(zevrin::Notification& notification);
    bool applyDevice(zevrin::Notification& notification, bool& dropAfter);
    void signal();
    void drainWakeUp();
    bool post(Protocol::Notification kind, const zevrin::Ref<>& body);
    bool post(Protocol::Notification kind, const zevrin::Ref<>& body, const std::string& forwardPath);
    // Data packets add their notification to batch; the caller queues the batch with one wake-up.
    void handlePacket(const Protocol& packet, std::vector<zevrin::Notification>& batch);
    void handleData(Protocol::Notification kind, const uint8_t* payload, size_t length);
    bool notificationFor(Protocol::Notification kind, const uint8_t* payload, size_t length, zevrin::Notification& out);
    void enqueue(std::vector<zevrin::Notification>& batch);

    ZVDeviceCenterObject* const m_parent;
    std::mutex m_queueMutex;
    std::deque<zevrin::Notification> m_queue;
    std::mutex m_registrationMutex;
    std::vector<std::shared_ptr<Registration>> m_registrations;
    int m_wakeUp = -1;

    std::string m_uid;
    zevrin::Ref<> m_uidString;
    mutable std::mutex m_identityMutex;
    std::string m_sourceName;
    uint32_t m_kind = 0;
    std::atomic<uint64_t> m_ticket { 0 };

    std::mutex m_transportMutex;
    std::unique_ptr<zevrin::Transport> m_transport;
    bool m_transportTried = false;

    std::mutex m_receiveMutex;
    Networking::SocketData m_received;

    mutable std::mutex m_devicesMutex;
    std::vector<zevrin::Ref<ZVDeviceObject>> m_devices;

    std::mutex m_childrenMutex;
    std::vector<ZVDeviceCenterObject*> m_children;
};

namespace zevrin {

ZVDeviceCenterObject& distributedCenter();
// The client of this process serving that hardware path (a center registered as server under it),
// else the distributed center.
ZVDeviceCenterObject* centerServing(const ZVStringObject* path);

} // namespace zevrin

#endif
