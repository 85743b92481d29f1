// The daemon's packet framing: cutting, checking and writing packets.
#include "ZevrinDevice/Protocol.h"

#include <sys/time.h>

#include <algorithm>
#include <cstring>

#include "ZevrinDevice/ZVLog.h"

namespace {

const char* const kRefusing = "[Protocol] - refusing the bytes of a peer";

uint32_t readBig32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

void putBig32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

void putBig64(uint8_t* p, uint64_t v)
{
    putBig32(p, uint32_t(v >> 32));
    putBig32(p + 4, uint32_t(v));
}

// Header fields to host order in place.
void host32(uint8_t* p)
{
    const uint32_t v = readBig32(p);
    std::memcpy(p, &v, sizeof v);
}

void host64(uint8_t* p)
{
    const uint64_t v = uint64_t(readBig32(p)) << 32 | readBig32(p + 4);
    std::memcpy(p, &v, sizeof v);
}

// Buffers above this much consumed space are compacted: rarely, so that cutting stays linear.
constexpr size_t kCompactThreshold = 1 << 16;
// An emptied buffer keeps at most this much room: about one read.
constexpr size_t kKeptCapacity = 1 << 16;

} // namespace

namespace ZevrinDevice {

double GetSeconds()
{
    timeval now {};
    gettimeofday(&now, nullptr);
    return double(now.tv_sec) + double(now.tv_usec) / 1e6;
}

} // namespace ZevrinDevice

namespace Networking {

void SocketData::append(const void* bytes, size_t length, size_t wanted)
{
    if (m_offset > kCompactThreshold && m_offset * 2 > m_bytes.size()) {
        m_bytes.erase(m_bytes.begin(), m_bytes.begin() + std::ptrdiff_t(m_offset));
        m_offset = 0;
    }
    const size_t needed = m_bytes.size() + length;
    if (needed > m_bytes.capacity()) {
        size_t grown = std::max(needed, 2 * m_bytes.capacity());
        if (wanted && m_offset + wanted < grown)
            grown = std::max(needed, m_offset + wanted);
        m_bytes.reserve(grown);
    }
    const auto* p = static_cast<const uint8_t*>(bytes);
    m_bytes.insert(m_bytes.end(), p, p + length);
}

void SocketData::consume(size_t length)
{
    m_offset += length < size() ? length : size();
    if (m_offset == m_bytes.size())
        clear();
}

void SocketData::clear()
{
    if (m_bytes.capacity() > kKeptCapacity)
        std::vector<uint8_t>().swap(m_bytes);
    else
        m_bytes.clear();
    m_offset = 0;
}

void SocketData::take(size_t length, std::vector<uint8_t>& out)
{
    length = std::min(length, size());
    const size_t rest = size() - length;
    // Moving costs a copy of what lies around the packet; copying costs the packet.
    if (length > kKeptCapacity && m_offset + rest < length) {
        std::vector<uint8_t> after(bytes() + length, bytes() + length + rest);
        m_bytes.erase(m_bytes.begin(), m_bytes.begin() + std::ptrdiff_t(m_offset));
        m_bytes.resize(length);
        out = std::move(m_bytes);
        m_bytes = std::move(after);
        m_offset = 0;
        return;
    }
    out.assign(bytes(), bytes() + length);
    consume(length);
}

ISocketWriter::~ISocketWriter() = default;

} // namespace Networking

Protocol::Layout Protocol::layoutForVersion(uint32_t version)
{
    Layout l {};
    if (version == 1) {
        l.typeOffset = 4;
        l.notificationOffset = 8;
        l.headerSize = 12;
    } else {
        l.lengthOffset = 4;
        l.versionOffset = 8;
        l.pidOffset = 12;
        l.typeOffset = 16;
        l.notificationOffset = 20;
        l.timestampOffset = version == 3 ? 24 : 0;
        l.headerSize = version == 3 ? 32 : 24;
    }
    return l;
}

Protocol::Protocol() = default;
Protocol::~Protocol() = default;

Protocol* Protocol::Create(Networking::SocketData& buffer)
{
    auto* packet = new Protocol;
    if (!packet->createFromBuffer(buffer)) {
        delete packet;
        return nullptr;
    }
    return packet;
}

Protocol* Protocol::Create(const uint8_t* bytes, size_t length, size_t& used)
{
    used = 0;
    uint32_t packetLength = 0;
    Layout layout {};
    const Framing framing = frame(bytes, length, packetLength, layout);
    if (framing == Framing::Incomplete)
        return nullptr;
    if (framing == Framing::Refused) {
        used = length;
        return nullptr;
    }
    auto* packet = new Protocol;
    packet->mBuffer.assign(bytes, bytes + packetLength);
    if (!packet->finish(layout)) {
        delete packet;
        used = length;
        return nullptr;
    }
    used = packetLength;
    return packet;
}

bool Protocol::announcedLength(const Networking::SocketData& buffer, uint32_t& length)
{
    const uint8_t* p = buffer.bytes();
    const bool marked = buffer.size() >= 4 && readBig32(p) == kMarker;
    if (buffer.size() < (marked ? 8u : 4u))
        return false;
    length = readBig32(marked ? p + 4 : p);
    return true;
}

Protocol::Framing Protocol::frame(const uint8_t* p, size_t n, uint32_t& length, Layout& layout)
{
    if (n < 4)
        return Framing::Incomplete;
    uint32_t version = 1;
    if (readBig32(p) == kMarker) {
        if (n < 12)
            return Framing::Incomplete;
        const uint32_t field = readBig32(p + 8);
        if (field == 1 || field == 2) {
            version = 2;
        } else if (field == 3) {
            version = 3;
        } else {
            ZVLogRefusal(kRefusing, "a header of no known version", n);
            return Framing::Refused;
        }
    }
    layout = layoutForVersion(version);
    if (n < layout.headerSize)
        return Framing::Incomplete;
    length = readBig32(p + layout.lengthOffset);
    if (length == 0 || length < layout.headerSize || length > kMaxLength) {
        ZVLogRefusal(kRefusing,
            length > kMaxLength ? "a packet longer than the framing's 256 MiB" : "a length shorter than its header",
            length);
        return Framing::Refused;
    }
    return n < length ? Framing::Incomplete : Framing::Whole;
}

bool Protocol::createFromBuffer(Networking::SocketData& buffer)
{
    uint32_t length = 0;
    Layout layout {};
    switch (frame(buffer.bytes(), buffer.size(), length, layout)) {
    case Framing::Incomplete:
        return false;
    case Framing::Refused:
        buffer.clear();
        return false;
    case Framing::Whole:
        break;
    }
    buffer.take(length, mBuffer);
    if (!finish(layout)) {
        buffer.clear();
        return false;
    }
    return true;
}

bool Protocol::finish(const Layout& layout)
{
    mLayout = layout;
    uint8_t* b = mBuffer.data();
    host32(b + layout.lengthOffset);
    host32(b + layout.typeOffset);
    host32(b + layout.notificationOffset);
    if (layout.versionOffset) {
        host32(b);
        host32(b + layout.versionOffset);
        host32(b + layout.pidOffset);
    }
    if (layout.timestampOffset)
        host64(b + layout.timestampOffset);
    if (!verifyIntegrity()) {
        ZVLogRefusal(kRefusing, "a packet of an unknown type or notification", mBuffer.size());
        mBuffer.clear();
        return false;
    }
    return true;
}

uint32_t Protocol::field(uint32_t offset) const
{
    uint32_t v = 0;
    if (offset + sizeof v <= mBuffer.size())
        std::memcpy(&v, mBuffer.data() + offset, sizeof v);
    return v;
}

bool Protocol::verifyIntegrity() const
{
    const int32_t notification = int32_t(field(mLayout.notificationOffset));
    return field(mLayout.typeOffset) <= kProtocolTypeRateLimitStop && notification >= 0
        && notification < kProtocolNotificationMax;
}

uint32_t Protocol::GetDataLength() const
{
    const uint32_t length = field(mLayout.lengthOffset);
    return length >= mLayout.headerSize ? length - mLayout.headerSize : 0;
}

uint32_t Protocol::version() const
{
    if (mBuffer.size() < 4 || field(0) != kMarker)
        return 1;
    const uint32_t v = field(mLayout.versionOffset);
    return v == 1 ? 2 : v;
}

Protocol::Type Protocol::type() const
{
    return Type(field(mLayout.typeOffset));
}

Protocol::Notification Protocol::notification() const
{
    return Notification(int32_t(field(mLayout.notificationOffset)));
}

uint32_t Protocol::processId() const
{
    return mLayout.pidOffset ? field(mLayout.pidOffset) : 0;
}

uint64_t Protocol::timestamp() const
{
    uint64_t v = 0;
    if (mLayout.timestampOffset && mLayout.timestampOffset + sizeof v <= mBuffer.size())
        std::memcpy(&v, mBuffer.data() + mLayout.timestampOffset, sizeof v);
    return v;
}

const uint8_t* Protocol::payload() const
{
    return mBuffer.size() > mLayout.headerSize ? mBuffer.data() + mLayout.headerSize : nullptr;
}

void Protocol::WriteToSocket(Networking::ISocketWriter* socket, const uint8_t* payload, uint32_t length,
    uint32_t version, Type type, Notification notification, uint32_t processId)
{
    if (!socket)
        return;
    if (version == 1) {
        uint8_t header[12];
        putBig32(header, 12 + length);
        putBig32(header + 4, type);
        putBig32(header + 8, uint32_t(notification));
        socket->write(header, sizeof header);
    } else {
        const bool v3 = version != 2;
        uint8_t header[24];
        putBig32(header, kMarker);
        putBig32(header + 4, (v3 ? 32 : 24) + length);
        putBig32(header + 8, v3 ? 3 : 1);
        putBig32(header + 12, processId);
        putBig32(header + 16, type);
        putBig32(header + 20, uint32_t(notification));
        socket->write(header, sizeof header);
        if (v3) {
            uint8_t stamp[8];
            putBig64(stamp, uint64_t(ZevrinDevice::GetSeconds()));
            socket->write(stamp, sizeof stamp);
        }
    }
    socket->write(payload, payload ? length : 0);
}

void Protocol::WriteToSocket(Networking::ISocketWriter* socket, uint32_t version) const
{
    WriteToSocket(socket, payload(), GetDataLength(), version == kOwnVersion ? this->version() : version, type(),
        notification(), processId());
}

const char* Protocol::notificationName(int32_t notification)
{
    static const char* const names[]
        = { "kProtocolNotificationNone", "kProtocolNotificationCommand", "kProtocolNotificationStatus",
              "kProtocolNotificationMessage", "kProtocolNotificationResponse", "kProtocolNotificationDeviceClose" };
    return notification >= 0 && notification < kProtocolNotificationMax ? names[notification] : nullptr;
}
