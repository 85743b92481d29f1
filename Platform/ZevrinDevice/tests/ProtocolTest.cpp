// The packet framing: cutting, the edge cases of the cutter, writing in each version.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FrameworkTestSupport.h"
#include "ZevrinDevice/Protocol.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Stands in for a socket and keeps each write as its own entry, so tests can check where the
// writer splits a packet. The bytes are copied because the caller's memory need not outlive the
// call.
struct Recorder : Networking::ISocketWriter {
    void write(const void* bytes, size_t length) override
    {
        const auto* p = static_cast<const uint8_t*>(bytes);
        writes.emplace_back(p, p + length);
    }
    // Joins the writes in order into the byte stream a peer would receive.
    Bytes all() const
    {
        Bytes b;
        for (const Bytes& w : writes)
            b.insert(b.end(), w.begin(), w.end());
        return b;
    }
    std::vector<Bytes> writes;
};

// Appends the value with its highest byte first: 14 becomes 0, 0, 0, 14.
void put32(Bytes& b, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(uint8_t(v >> shift));
}

// Builds a packet with the real writer, so tests using it cover writer and cutter together. The
// notification is a plain integer and is converted here. The process id defaults to 77, a value
// the round trip test looks for.
Bytes packet(uint32_t version, Protocol::Type type, int32_t notification, const std::string& payload, uint32_t pid = 77)
{
    Recorder r;
    Protocol::WriteToSocket(&r, reinterpret_cast<const uint8_t*>(payload.data()), uint32_t(payload.size()), version,
        type, Protocol::Notification(notification), pid);
    return r.all();
}

// A header written by hand: version field, length, type and notification as given.
Bytes header(uint32_t versionField, uint32_t length, uint32_t type, uint32_t notification)
{
    Bytes b;
    // The fields sit at offsets 0 marker, 4 length, 8 version field, 12 process id, 16 type and 20
    // notification. The length is written as given and not checked, which lets tests announce
    // sizes that do not match the bytes.
    put32(b, Protocol::kMarker);
    put32(b, length);
    put32(b, versionField);
    // The process id, which is read back as 5 after a packet is rewritten.
    put32(b, 5);
    put32(b, type);
    put32(b, notification);
    // Only version field 3 gets eight more bytes, which takes the header from 24 to 32.
    if (versionField == 3) {
        put32(b, 0);
        put32(b, 1234);
    }
    return b;
}

// Puts the bytes into a receive buffer as if they had arrived in one read.
Networking::SocketData buffered(const Bytes& bytes)
{
    Networking::SocketData d;
    d.append(bytes.data(), bytes.size());
    return d;
}

// Takes at most one packet off the front of the buffer and owns it. Null means either that more
// bytes are needed or that the bytes were refused; the size left in the buffer tells the two
// apart.
std::unique_ptr<Protocol> cut(Networking::SocketData& d)
{
    return std::unique_ptr<Protocol>(Protocol::Create(d));
}

} // namespace

// The header takes 12, 24 or 32 bytes by version, so with the 5 bytes of hello the packets are 17,
// 29 and 37 long. The version 1 header has no process id, which then reads as 0.
TEST(ProtocolTest, EachVersionRoundTripsWithItsFields)
{
    for (uint32_t version : { 1u, 2u, 3u }) {
        const Bytes b = packet(version, Protocol::kProtocolTypeData, Protocol::kProtocolNotificationResponse, "hello");
        EXPECT_EQ(b.size(), (version == 1 ? 12u : version == 2 ? 24u : 32u) + 5) << version;
        auto d = buffered(b);
        auto p = cut(d);
        ASSERT_TRUE(p) << version;
        // An empty buffer shows that the cutter took exactly the bytes the writer produced.
        EXPECT_TRUE(d.empty());
        EXPECT_EQ(p->version(), version);
        EXPECT_EQ(p->type(), Protocol::kProtocolTypeData);
        EXPECT_EQ(p->notification(), Protocol::kProtocolNotificationResponse);
        EXPECT_EQ(p->GetDataLength(), 5u);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(p->payload()), 5), "hello");
        EXPECT_EQ(p->processId(), version == 1 ? 0u : 77u);
        if (version == 3) {
            // The time is stamped while writing, so it is compared with the clock within two
            // seconds and not exactly.
            EXPECT_NEAR(double(p->timestamp()), ZevrinDevice::GetSeconds(), 2.0);
        }
    }
}

// The number of writes depends on the version: version 3 sends 24 header bytes, 8 more and then
// the payload, while version 1 sends its 12 header bytes and the payload.
TEST(ProtocolTest, WritesComeInHeaderPiecesThenThePayload)
{
    Recorder r;
    Protocol::WriteToSocket(
        &r, nullptr, 0, 3, Protocol::kProtocolTypeRegister, Protocol::kProtocolNotificationStatus, 9);
    ASSERT_EQ(r.writes.size(), 3u);
    EXPECT_EQ(r.writes[0].size(), 24u);
    EXPECT_EQ(r.writes[1].size(), 8u);
    EXPECT_EQ(r.writes[2].size(), 0u); // the payload write is made also when empty
    // A version 3 packet with an empty payload is exactly 32 bytes, payload length 0.
    auto d = buffered(r.all());
    auto p = cut(d);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->buffer().size(), 32u);
    EXPECT_EQ(p->GetDataLength(), 0u);

    Recorder v1;
    Protocol::WriteToSocket(&v1, reinterpret_cast<const uint8_t*>("ab"), 2, 1, Protocol::kProtocolTypeData,
        Protocol::kProtocolNotificationCommand, 9);
    ASSERT_EQ(v1.writes.size(), 2u);
    EXPECT_EQ(v1.writes[0], (Bytes { 0, 0, 0, 14, 0, 0, 0, 4, 0, 0, 0, 1 })); // the whole packet: 12 + 2
}

// A received packet can be passed on in another version than it came in. Payload, notification and
// process id have to survive the change.
TEST(ProtocolTest, ACopyIsWrittenInTheVersionAsked)
{
    // The length counts the header too: 24 + 3 = 27 for the three payload bytes added next.
    Bytes v2 = header(2, 24 + 3, Protocol::kProtocolTypeData, Protocol::kProtocolNotificationStatus);
    v2.insert(v2.end(), { 'x', 'y', 'z' });
    auto d = buffered(v2);
    auto p = cut(d);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->version(), 2u); // version field 2 reads as version 2
    Recorder own;
    p->WriteToSocket(&own, Protocol::kOwnVersion);
    const Bytes again = own.all();
    ASSERT_EQ(again.size(), v2.size());
    // The version field takes bytes 8 to 11 with the highest first, so byte 11 holds its low part.
    // Field values 1 and 2 therefore both stand for the 24-byte header.
    EXPECT_EQ(again[11], 1); // and is written again with 1
    Recorder three;
    p->WriteToSocket(&three, 3);
    auto d3 = buffered(three.all());
    auto p3 = cut(d3);
    ASSERT_TRUE(p3);
    EXPECT_EQ(p3->version(), 3u);
    EXPECT_EQ(p3->processId(), 5u);
    EXPECT_EQ(p3->GetDataLength(), 3u);
    EXPECT_EQ(p3->notification(), Protocol::kProtocolNotificationStatus);
}

// Each case makes a single cut and has one of three outcomes: a packet, a silent wait that leaves
// the buffer as it was, or a refusal that empties the buffer and logs one line.
TEST(ProtocolTest, TheCuttersEdgeCases)
{
    const Bytes good = packet(3, Protocol::kProtocolTypeData, 1, "payload");
    struct Case {
        const char* name;
        Bytes bytes;
        bool packet; // a packet comes out
        size_t left; // bytes left in the buffer afterwards
        // Null means that no line may be logged, as for a packet that is merely incomplete.
        const char* reason = nullptr; // of the one refusal line
        uint64_t size = 0; // that it names
    };
    // Eleven bytes are one short of the smallest header, so the cutter has to wait even though the
    // marker is already there.
    Bytes elevenWithMarker = header(3, 40, 4, 1);
    elevenWithMarker.resize(11);
    Bytes type7 = header(3, 32, 7, 1);
    Bytes notification6 = header(3, 32, 4, 6);
    Bytes notificationMinus1 = header(3, 32, 4, 0xFFFFFFFF);
    Bytes versionField4 = header(4, 32, 4, 1);
    Bytes v2Length20 = header(2, 20, 4, 1);
    Bytes lengthZero = header(3, 0, 4, 1);
    Bytes tooLong = header(3, Protocol::kMaxLength + 1, 4, 1);
    Bytes tooLongFieldOnly = tooLong;
    tooLongFieldOnly.resize(32);
    // Exactly kMaxLength is still allowed, so its 32 header bytes stay in the buffer waiting for
    // the rest. One more, as in tooLong, is refused from the header alone.
    Bytes maxAnnounced = header(3, Protocol::kMaxLength, 4, 1);
    // Bytes that do not start with the marker are read as version 1, whose first field is the
    // length. The letters G, E, T and a space give 0x47455420, far above the limit.
    const std::string text = "GET / HTTP/1.1\r\nHost: localhost\r\n\r\n";
    Bytes plainText(text.begin(), text.end());
    // Only the front packet is looked at in one cut, so the bad one stays behind with its 32 bytes
    // and nothing is logged yet.
    Bytes goodThenBad = good;
    goodThenBad.insert(goodThenBad.end(), type7.begin(), type7.end());
    // A refusal gives up the whole buffer, including the good packet that follows.
    Bytes badThenGood = type7;
    badThenGood.insert(badThenGood.end(), good.begin(), good.end());
    // A version 1 packet announcing 11 bytes, one less than its own 12-byte header.
    Bytes v1Short = { 0, 0, 0, 11, 0, 0, 0, 4, 0, 0, 0, 1 };

    const char* const unknownVersion = "a header of no known version";
    const char* const outOfRange = "a packet of an unknown type or notification";
    const char* const tooShort = "a length shorter than its header";
    const char* const tooLongReason = "a packet longer than the framing's 256 MiB";
    const Case cases[] = {
        { "3 bytes", { 0, 0, 0 }, false, 3 },
        { "11 bytes starting with the marker", elevenWithMarker, false, 11 },
        { "a header without its payload", Bytes(good.begin(), good.end() - 1), false, good.size() - 1 },
        { "type 7", type7, false, 0, outOfRange, 32 },
        { "notification 6", notification6, false, 0, outOfRange, 32 },
        { "notification 0xFFFFFFFF", notificationMinus1, false, 0, outOfRange, 32 },
        { "version field 4", versionField4, false, 0, unknownVersion, 24 },
        { "version 2 of length 20", v2Length20, false, 0, tooShort, 20 },
        { "length 0", lengthZero, false, 0, tooShort, 0 },
        { "version 1 shorter than its header", v1Short, false, 0, tooShort, 11 },
        { "length 0x10000001, length field only", tooLongFieldOnly, false, 0, tooLongReason, 0x10000001 },
        { "length 0x10000000 announced", maxAnnounced, false, maxAnnounced.size() },
        { "a line of ASCII text", plainText, false, 0, tooLongReason, 0x47455420 },
        { "a bad packet empties everything behind it", badThenGood, false, 0, outOfRange, 32 },
        { "a good packet before a bad one", goodThenBad, true, type7.size() },
    };
    for (const Case& c : cases) {
        // A capture for each case keeps lines from earlier cases out of the count. It has to exist
        // before the cut, which is what logs.
        LogCapture log;
        auto d = buffered(c.bytes);
        auto p = cut(d);
        EXPECT_EQ(bool(p), c.packet) << c.name;
        const auto lines = log.lines();
        if (c.reason) {
            ASSERT_EQ(lines.size(), 1u) << c.name;
            EXPECT_EQ(lines[0].text,
                std::string("[Protocol] - refusing the bytes of a peer: ") + c.reason + " (" + std::to_string(c.size)
                    + " bytes)")
                << c.name;
        } else {
            EXPECT_TRUE(lines.empty()) << c.name;
        }
        EXPECT_EQ(d.size(), c.left) << c.name;
    }
}

// Packets of different versions can follow each other in one buffer, and a partial one stays until
// its remaining bytes arrive.
TEST(ProtocolTest, TwoAndAHalfPacketsGiveTwoAndKeepTheHalf)
{
    const Bytes a = packet(3, Protocol::kProtocolTypeData, 2, "first");
    const Bytes b = packet(2, Protocol::kProtocolTypeData, 4, "second");
    const Bytes c = packet(1, Protocol::kProtocolTypeData, 3, "third one");
    Bytes all = a;
    all.insert(all.end(), b.begin(), b.end());
    // The third packet has 12 + 9 = 21 bytes, so the first 10 go in here and the other 11 later.
    // The cut falls inside the header.
    all.insert(all.end(), c.begin(), c.begin() + long(c.size() / 2));
    auto d = buffered(all);
    auto p1 = cut(d);
    auto p2 = cut(d);
    auto p3 = cut(d);
    ASSERT_TRUE(p1 && p2);
    EXPECT_FALSE(p3);
    EXPECT_EQ(p1->notification(), 2);
    EXPECT_EQ(p2->notification(), 4);
    EXPECT_EQ(d.size(), c.size() / 2);
    d.append(c.data() + c.size() / 2, c.size() - c.size() / 2);
    auto p4 = cut(d);
    ASSERT_TRUE(p4);
    EXPECT_EQ(p4->GetDataLength(), 9u);
    EXPECT_TRUE(d.empty());
}

// Leaving out the last byte checks the exact boundary: the cutter waits, then accepts the packet
// when that byte arrives. The source bytes and the buffer together take about 512 MiB.
TEST(ProtocolTest, TheLargestPacketIsAcceptedOnceBuffered)
{
    Bytes big = header(3, Protocol::kMaxLength, 4, 1);
    big.resize(Protocol::kMaxLength, 'p');
    Networking::SocketData d;
    d.append(big.data(), big.size() - 1);
    EXPECT_FALSE(cut(d));
    EXPECT_EQ(d.size(), big.size() - 1);
    d.append(&big.back(), 1);
    auto p = cut(d);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->GetDataLength(), Protocol::kMaxLength - 32);
}

// The buffer may reserve what the announced packet needs but must not grow far past it, and it
// must not keep that room after the packet is gone.
TEST(ProtocolTest, ABufferGrowsToItsPacketAndGivesTheRoomBackOnceCut)
{
    const Bytes big = packet(3, Protocol::kProtocolTypeData, 2, std::string(4u << 20, 'b'));
    const Bytes next = packet(3, Protocol::kProtocolTypeData, 3, "next");
    Bytes all = big;
    all.insert(all.end(), next.begin(), next.begin() + 10);
    // In reads of 64 KiB, each told how long the packet at the front is once its header is there.
    Networking::SocketData d;
    for (size_t at = 0; at < all.size(); at += 65536) {
        uint32_t announced = 0;
        // Before the first read there is no header to look at, so the hint is 0. Later reads pass
        // the full 4194336 bytes of the big packet.
        const size_t wanted = Protocol::announcedLength(d, announced) ? announced : 0;
        d.append(all.data() + at, std::min<size_t>(65536, all.size() - at), wanted);
    }
    // The bound rules out growth by plain doubling, which would go from 4 MiB to 8 MiB for the
    // last few bytes.
    EXPECT_LE(d.capacity(), big.size() + 65536);
    auto p = cut(d);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->GetDataLength(), 4u << 20);
    // The start of the next packet stays, in a buffer of its size.
    EXPECT_EQ(d.size(), 10u);
    EXPECT_LE(d.capacity(), 65536u);
    d.append(next.data() + 10, next.size() - 10);
    ASSERT_TRUE(cut(d));
    EXPECT_TRUE(d.empty());
    // Clearing a half-received packet has to give the room back as well, not just cutting a
    // complete one.
    d.append(big.data(), big.size() / 2);
    d.clear();
    EXPECT_LE(d.capacity(), 65536u);
}

// Names exist from 0 to 5 and the neighbours on both sides give null, in line with the cutter,
// which refuses notifications 6 and 0xFFFFFFFF.
TEST(ProtocolTest, NotificationNames)
{
    EXPECT_STREQ(Protocol::notificationName(0), "kProtocolNotificationNone");
    EXPECT_STREQ(Protocol::notificationName(5), "kProtocolNotificationDeviceClose");
    EXPECT_EQ(Protocol::notificationName(6), nullptr);
    EXPECT_EQ(Protocol::notificationName(-1), nullptr);
}
