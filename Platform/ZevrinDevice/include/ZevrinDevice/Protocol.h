// The packet framing of the device daemon's TCP protocol, shared by the framework's client and the
// daemon: three header versions, cutting one packet off the front of a receive buffer, and writing.
//
// Every header field is a big-endian unsigned 32-bit integer; the payload travels byte for byte.
//   version 1, 12 bytes: length, type, notification
//   version 2, 24 bytes: 0xFFFFFFFF, length, version field 1, process id, type, notification
//   version 3, 32 bytes: as version 2 with version field 3, then an unsigned 64-bit time stamp
// The length always counts the whole packet, header included (so a version 1 payload is length - 12),
// and lies between the header size and kMaxLength. A received version field of 1 or 2 means version 2.
// Bytes that are not a valid packet empty the whole receive buffer, with one log line (paced as
// ZVLogRefusal paces them) naming the reason and the size; there is no search for the next marker.
#ifndef ZEVRINDEVICE_PROTOCOL_H
#define ZEVRINDEVICE_PROTOCOL_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ZVBase.h"

namespace ZevrinDevice {

// Seconds of the wall clock since 1970, with fractions.
ZV_API double GetSeconds();

} // namespace ZevrinDevice

namespace Networking {

// A receive buffer: bytes are appended at the back and consumed from the front by an offset, so that
// cutting many packets off one arrival costs no copy per packet. Emptied, it gives back a large
// capacity: many idle connections must not each keep the room of their largest packet.
class ZV_API SocketData {
public:
    // wanted: how many bytes the caller knows are coming in all (the packet at the front), 0 when it
    // does not know; the buffer grows by doubling, but not past that.
    void append(const void* bytes, size_t length, size_t wanted = 0);
    const uint8_t* bytes() const { return m_bytes.data() + m_offset; }
    size_t size() const { return m_bytes.size() - m_offset; }
    bool empty() const { return size() == 0; }
    // Drops the first length bytes (at most size()).
    void consume(size_t length);
    void clear();
    // The first length bytes (at most size()) into out, and dropped: a large packet that fills the
    // buffer is moved out rather than copied.
    void take(size_t length, std::vector<uint8_t>& out);
    // What the buffer holds in memory.
    size_t capacity() const { return m_bytes.capacity(); }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_offset = 0;
};

// Where packets are written: the daemon's sockets and the framework's connection implement it. Each
// call is one write of the given bytes, in call order; errors belong to the implementation.
class ZV_API ISocketWriter {
public:
    virtual ~ISocketWriter();
    virtual void write(const void* bytes, size_t length) = 0;
};

} // namespace Networking

class ZV_API Protocol {
public:
    enum Type : uint32_t {
        kProtocolTypeNone = 0,
        kProtocolTypeAck = 1,
        kProtocolTypeRegister = 2,
        kProtocolTypeUnregister = 3,
        kProtocolTypeData = 4,
        kProtocolTypeRateLimitStart = 5,
        kProtocolTypeRateLimitStop = 6,
    };
    enum Notification : int32_t {
        kProtocolNotificationNone = 0,
        kProtocolNotificationCommand = 1,
        kProtocolNotificationStatus = 2,
        kProtocolNotificationMessage = 3,
        kProtocolNotificationResponse = 4,
        kProtocolNotificationDeviceClose = 5,
        kProtocolNotificationMax = 6,
    };
    static constexpr uint32_t kMarker = 0xFFFFFFFFu;
    static constexpr uint32_t kMaxLength = 0x10000000u;
    // What either end of a connection buffers of one packet; a peer that announces more is cut off.
    static constexpr uint32_t kMaxReceivedLength = 16u * 1024u * 1024u;
    // WriteToSocket (const): write in the packet's own version.
    static constexpr uint32_t kOwnVersion = 0xFFFFFFFFu;

    // Byte offsets of the header fields in mBuffer, 0 for a field the version lacks.
    struct Layout {
        uint32_t lengthOffset : 3;
        uint32_t versionOffset : 4;
        uint32_t pidOffset : 4;
        uint32_t typeOffset : 5;
        uint32_t notificationOffset : 5;
        uint32_t timestampOffset : 5;
        uint32_t headerSize : 6;
    };
    static Layout layoutForVersion(uint32_t version);

    Protocol();
    ~Protocol();
    Protocol(const Protocol&) = delete;
    Protocol& operator=(const Protocol&) = delete;

    // Cuts one packet off the front of buffer; the caller deletes it. Null when no complete packet is
    // buffered yet (buffer unchanged) or when the buffer held bytes that are no packet (buffer emptied).
    static Protocol* Create(Networking::SocketData& buffer);
    // The same on bytes in memory: used is the packet's length, or 0 when no complete packet is there
    // yet, or length when the bytes are no packet.
    static Protocol* Create(const uint8_t* bytes, size_t length, size_t& used);
    // Fills this new, empty packet from the front of buffer; false as for Create's null.
    bool createFromBuffer(Networking::SocketData& buffer);
    // The length the header at the front of buffer announces, once enough of it is buffered to tell.
    static bool announcedLength(const Networking::SocketData& buffer, uint32_t& length);
    // Type at most 6 and notification 0 to 5.
    bool verifyIntegrity() const;
    // The payload's length in bytes.
    uint32_t GetDataLength() const;

    // One packet: header pieces, then the payload (also when empty), as separate writes. Versions other
    // than 1 and 2 are written as version 3.
    static void WriteToSocket(Networking::ISocketWriter* socket, const uint8_t* payload, uint32_t length,
        uint32_t version, Type type, Notification notification, uint32_t processId);
    // This packet again in version (kOwnVersion: its own); a version 3 copy carries the time of this write.
    void WriteToSocket(Networking::ISocketWriter* socket, uint32_t version) const;

    uint32_t version() const;
    Type type() const;
    Notification notification() const;
    // 0 for version 1, which has no such field.
    uint32_t processId() const;
    // 0 below version 3.
    uint64_t timestamp() const;
    const uint8_t* payload() const;
    // The packet as received, header fields in host order.
    const std::vector<uint8_t>& buffer() const { return mBuffer; }

    // "kProtocolNotificationNone" ... "kProtocolNotificationDeviceClose"; null outside 0 to 5.
    static const char* notificationName(int32_t notification);

private:
    enum class Framing { Incomplete, Refused, Whole };
    // Checks the header at the front of bytes; Whole with the packet's length and layout.
    static Framing frame(const uint8_t* bytes, size_t size, uint32_t& length, Layout& layout);
    // mBuffer holds the packet as received: header fields to host order, then the integrity check.
    bool finish(const Layout& layout);
    uint32_t field(uint32_t offset) const;

    std::vector<uint8_t> mBuffer;
    Layout mLayout {};
};

#endif
