// The real daemon under the loads of a shared machine: idle connections, peers that never read, a
// packet that would cost many times its size to decode, a flood of registrations, unfinished packets
// past their total. After each, a good client's round trips all arrive, and the daemon's peak memory
// stays bounded.
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "ChildPeakMemory.h"
#include "DaemonProcess.h"
#include "RawPeer.h"
#include "Shared/DeviceClient.h"
#include "Shared/DeviceServer.h"

using daemontest::DaemonProcess;
using daemontest::packet;
using daemontest::Peer;
using daemontest::registerPeer;

namespace {

constexpr int kRoundTrips = 1000;
// 256 MB, whichever load the daemon is under.
constexpr long kPeakResidentKiB = 256000000 / 1024;
constexpr size_t kMiB = 1u << 20;

std::vector<uint8_t> status(const std::string& payload)
{
    return packet(3, Protocol::kProtocolTypeData, Protocol::kProtocolNotificationStatus, payload);
}

// The two good clients of each load: one sends, one listens.
struct GoodClients {
    explicit GoodClients(DaemonProcess& daemon)
        : sender(daemon.port())
        , listener(daemon.port())
    {
        registerPeer(daemon, sender, 3);
        registerPeer(daemon, listener, 3);
    }
    // A Data packet relayed to the listener, and the sender's own copy, each waited for.
    void roundTrips(int count = kRoundTrips)
    {
        for (int i = 0; i < count; ++i) {
            const std::string payload = "trip " + std::to_string(i);
            sender.send(status(payload));
            ASSERT_TRUE(listener.receivePayload(payload)) << i;
            ASSERT_TRUE(sender.receivePayload(payload)) << i;
        }
    }
    Peer sender;
    Peer listener;
};

void expectBoundedPeak(const DaemonProcess& daemon)
{
    const long peak = daemon.peakResidentKiB();
    ASSERT_GT(peak, 0);
    std::cout << "the daemon's peak resident memory: " << peak << " KiB" << std::endl;
    // Under AddressSanitizer the shadow memory and the quarantine say nothing about the daemon's own.
    if (kPeakMemoryMeaningful) {
        EXPECT_LT(peak, kPeakResidentKiB);
    }
}

// Without blocking: the daemon has closed the connection (or reset it).
bool closedNow(const Peer& peer)
{
    char byte = 0;
    const ssize_t n = recv(peer.fd(), &byte, 1, MSG_DONTWAIT | MSG_PEEK);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

void putBig32(std::string& s, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        s.push_back(char(v >> shift));
}

void putString(std::string& s, const std::string& text)
{
    s.push_back('S');
    putBig32(s, uint32_t(text.size()));
    s += text;
}

// A bus envelope whose body is arrays of 4,096 booleans, as many as fit in a packet at the receive
// cap: some 8.4 million two-byte values that would each become an object.
std::string booleanEnvelope()
{
    constexpr uint32_t kPerArray = 4096;
    std::string s = "ZVC1";
    s.push_back('M');
    putBig32(s, 2);
    putString(s, "Sender");
    putString(s, "load");
    putString(s, "Body");
    std::string inner(1, 'A');
    putBig32(inner, kPerArray);
    for (uint32_t i = 0; i < kPerArray; ++i)
        inner += std::string("B\1", 2);
    const size_t room = DeviceClient::kMaxBufferedBytes - Protocol::layoutForVersion(3).headerSize - s.size() - 5;
    const uint32_t arrays = uint32_t(room / inner.size());
    s.push_back('A');
    putBig32(s, arrays);
    s.reserve(s.size() + arrays * inner.size());
    for (uint32_t i = 0; i < arrays; ++i)
        s += inner;
    return s;
}

} // namespace

TEST(DaemonLoad, IdleConnectionsInEveryPlaceAreClosedAndAGoodClientGetsIn)
{
    DaemonProcess daemon;
    ASSERT_TRUE(daemon.startServer({ "ZVDD_ACK_SECONDS=1" }));
    std::vector<std::unique_ptr<Peer>> idle;
    for (size_t i = 0; i < DeviceServer::kMaxClients; ++i) {
        idle.push_back(std::make_unique<Peer>(daemon.port()));
        ASSERT_TRUE(idle.back()->connected()) << i;
    }
    for (size_t i = 0; i < idle.size(); ++i)
        ASSERT_TRUE(idle[i]->closedByPeer(30000)) << i;
    EXPECT_TRUE(daemon.waitForLog("that sent no Ack within 1 s"));
    GoodClients good(daemon);
    good.roundTrips();
    expectBoundedPeak(daemon);
}

TEST(DaemonLoad, PeersThatNeverReadAreClosedWhileTheReadingOnesGoOn)
{
    DaemonProcess daemon;
    ASSERT_TRUE(daemon.startServer());
    GoodClients good(daemon);
    // In all three versions: each version's copy of a packet is kept once for all its peers.
    std::vector<std::unique_ptr<Peer>> deaf;
    for (uint32_t i = 0; i < 32; ++i) {
        deaf.push_back(std::make_unique<Peer>(daemon.port()));
        registerPeer(daemon, *deaf.back(), 1 + i % 3);
    }
    // Past a peer's cap and what the kernel holds for it.
    const size_t packets = DeviceClient::kMaxPendingOutput / kMiB + 16;
    for (size_t i = 0; i < packets; ++i) {
        std::string payload = std::to_string(i) + ":";
        payload.resize(kMiB, 'x');
        good.sender.send(status(payload));
        ASSERT_TRUE(good.listener.receivePayload(payload)) << i;
        ASSERT_TRUE(good.sender.receivePayload(payload)) << i;
    }
    for (size_t i = 0; i < deaf.size(); ++i)
        EXPECT_TRUE(deaf[i]->closedByPeer(30000)) << i;
    const std::string log = daemon.log();
    EXPECT_TRUE(log.find("does not read; closing its connection with") != std::string::npos
        || log.find("the slowest reader, with") != std::string::npos);
    good.roundTrips();
    expectBoundedPeak(daemon);
}

TEST(DaemonLoad, APacketOfMillionsOfBooleansIsRefusedWithinTheDecodingCeiling)
{
    DaemonProcess daemon;
    ASSERT_TRUE(daemon.startServer());
    GoodClients good(daemon);
    const std::string envelope = booleanEnvelope();
    ASSERT_GT(envelope.size(), 16 * kMiB - 16 * 1024);
    good.sender.send(status(envelope));
    // Relayed as it is; only the daemon's own center decodes it.
    ASSERT_TRUE(good.listener.receivePayload(envelope, 30000));
    ASSERT_TRUE(good.sender.receivePayload(envelope, 30000));
    EXPECT_TRUE(daemon.waitForLog(
        "[ZVCoder] - cannot decode: values that would take more memory than the cap for their bytes"));
    good.roundTrips();
    expectBoundedPeak(daemon);
}

TEST(DaemonLoad, TwentyThousandRegistrationsMakeOnePoll)
{
    DaemonProcess daemon;
    ASSERT_TRUE(daemon.startServer());
    GoodClients good(daemon);
    Peer repeater(daemon.port());
    repeater.introduce();
    const std::vector<uint8_t> close
        = packet(3, Protocol::kProtocolTypeRegister, Protocol::kProtocolNotificationDeviceClose);
    std::vector<uint8_t> flood;
    for (int i = 0; i < 20000; ++i)
        flood.insert(flood.end(), close.begin(), close.end());
    const std::vector<uint8_t> marker = status("after the registrations");
    flood.insert(flood.end(), marker.begin(), marker.end());
    repeater.send(flood);
    ASSERT_TRUE(good.listener.receivePayload("after the registrations", 30000));
    EXPECT_EQ(daemon.countInLog("polling the devices for it"), 1u);
    good.roundTrips();
    expectBoundedPeak(daemon);
}

TEST(DaemonLoad, UnfinishedPacketsPastTheirTotalCloseThePeerHoldingTheLargest)
{
    DaemonProcess daemon;
    ASSERT_TRUE(daemon.startServer());
    GoodClients good(daemon);
    // Three peers one byte short of a packet at the receive cap: together just within the total.
    const std::string largest(DeviceClient::kMaxBufferedBytes - Protocol::layoutForVersion(3).headerSize, 'L');
    const std::vector<uint8_t> whole = status(largest);
    ASSERT_EQ(whole.size(), DeviceClient::kMaxBufferedBytes);
    ASSERT_EQ(3 * (whole.size() - 1), DeviceServer::kMaxTotalInput - 3);
    std::vector<std::unique_ptr<Peer>> large;
    for (int i = 0; i < 3; ++i) {
        large.push_back(std::make_unique<Peer>(daemon.port()));
        large.back()->introduce();
        large.back()->send(whole.data(), whole.size() - 1);
    }
    // A fourth one's start passes the total: one of the three goes, never the smaller one.
    Peer small(daemon.port());
    small.introduce();
    std::string smaller(2 * kMiB, 's');
    const std::vector<uint8_t> half = status(smaller);
    small.send(half.data(), half.size() / 2);
    auto closedCount = [&] {
        return std::count_if(large.begin(), large.end(), [](const std::unique_ptr<Peer>& p) { return closedNow(*p); });
    };
    ASSERT_TRUE(daemontest::waitUntil([&] { return closedCount() >= 1; }, 30000));
    EXPECT_EQ(closedCount(), 1);
    EXPECT_FALSE(closedNow(small));
    EXPECT_TRUE(daemon.waitForLog("bytes of an unfinished packet: the clients' unfinished packets passed"));
    // The others finish their packets, and the listener hears them.
    small.send(half.data() + half.size() / 2, half.size() - half.size() / 2);
    ASSERT_TRUE(good.listener.receivePayload(smaller, 30000));
    auto open = std::find_if(large.begin(), large.end(), [](const std::unique_ptr<Peer>& p) { return !closedNow(*p); });
    ASSERT_NE(open, large.end());
    (*open)->send(&whole.back(), 1);
    ASSERT_TRUE(good.listener.receivePayload(largest, 30000));
    good.roundTrips();
    expectBoundedPeak(daemon);
}
