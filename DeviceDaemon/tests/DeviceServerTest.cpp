// The hub over real sockets: relay in each client's version, the rate limit, the loopback-only peers,
// the peers of other users, and what bad or idle peers cannot do to good ones.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <atomic>
#include <functional>
#include <memory>
#include <sstream>

#include "DaemonProcess.h"
#include "RawPeer.h"
#include "Shared/DeviceServer.h"
#include "ZevrinDevice/Protocol.h"

using daemontest::ackOf;
using daemontest::DaemonProcess;
using daemontest::packet;
using daemontest::payloadOf;
using daemontest::Peer;

namespace {

// A version 3 Command packet with a fixed time stamp.
std::vector<uint8_t> commandAt(uint64_t timestamp, const std::string& payload)
{
    std::vector<uint8_t> bytes
        = packet(3, Protocol::kProtocolTypeData, Protocol::kProtocolNotificationCommand, payload);
    for (int i = 0; i < 8; ++i)
        bytes[24 + i] = uint8_t(timestamp >> (56 - 8 * i));
    return bytes;
}

class DeviceServerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_daemon.startServer()); }
    void registerPeer(Peer& peer, uint32_t version) { daemontest::registerPeer(m_daemon, peer, version); }
    DaemonProcess m_daemon;
};

} // namespace

TEST_F(DeviceServerTest, RelaysEveryDataPacketToEveryClientInItsOwnVersion)
{
    Peer silent(m_daemon.port());
    Peer v2(m_daemon.port());
    Peer v3(m_daemon.port());
    ASSERT_TRUE(silent.connected() && v2.connected() && v3.connected());
    // The silent one, introduced in version 1, is in the list once a later connection has been handled.
    silent.introduce(1);
    registerPeer(v2, 2);
    registerPeer(v3, 3);
    v2.send(packet(2, Protocol::kProtocolTypeData, Protocol::kProtocolNotificationStatus, "hello"));
    struct Expect {
        Peer* peer;
        uint32_t version;
    };
    for (const Expect& e : { Expect { &silent, 1 }, Expect { &v2, 2 }, Expect { &v3, 3 } }) {
        SCOPED_TRACE(e.version);
        auto p = e.peer->receive();
        ASSERT_TRUE(p);
        EXPECT_EQ(p->version(), e.version);
        EXPECT_EQ(p->buffer().size(), Protocol::layoutForVersion(e.version).headerSize + 5u);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(p->payload()), p->GetDataLength()), "hello");
        EXPECT_EQ(p->notification(), Protocol::kProtocolNotificationStatus);
    }
    // Only Data packets travel: registrations and acks do not.
    v3.send(packet(3, Protocol::kProtocolTypeRegister, Protocol::kProtocolNotificationStatus));
    v3.send(packet(3, Protocol::kProtocolTypeData, Protocol::kProtocolNotificationMessage, "second"));
    auto p = v2.receive();
    ASSERT_TRUE(p);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p->payload()), p->GetDataLength()), "second");
}

// A peer is anyone's until its Ack is checked: before, it hears none of the others' Messages and
// Statuses, whatever it sent instead; once its Ack is taken it hears the bus from then on.
TEST_F(DeviceServerTest, APeerHearsNothingOfTheBusBeforeItsAckIsTaken)
{
    auto joined = [](std::initializer_list<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> bytes;
        for (const auto& part : parts)
            bytes.insert(bytes.end(), part.begin(), part.end());
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> sent;
    };
    const Case cases[] = {
        { "a peer that has sent nothing", {} },
        { "a peer that has only registered",
            joined({ packet(3, Protocol::kProtocolTypeRegister, Protocol::kProtocolNotificationMessage),
                packet(3, Protocol::kProtocolTypeRegister, Protocol::kProtocolNotificationStatus) }) },
        { "a peer whose Ack is malformed",
            packet(3, Protocol::kProtocolTypeAck, Protocol::kProtocolNotificationNone, std::string(12, '\2')) },
        { "a peer whose Data comes before its Ack",
            packet(3, Protocol::kProtocolTypeData, Protocol::kProtocolNotificationMessage, "early") },
    };
    std::vector<std::unique_ptr<Peer>> unchecked;
    for (const Case& c : cases) {
        unchecked.push_back(std::make_unique<Peer>(m_daemon.port()));
        ASSERT_TRUE(unchecked.back()->connected()) << c.what;
        unchecked.back()->send(c.sent);
    }
    // Taken after the ones above: they are in the daemon's list when the traffic goes.
    Peer sender(m_daemon.port());
    Peer listener(m_daemon.port());
    registerPeer(sender, 3);
    registerPeer(listener, 3);
    sender.send(packet(3, Protocol::kProtocolTypeData, Protocol::kProtocolNotificationMessage, "owner's message"));
    sender.send(packet(3, Protocol::kProtocolTypeData, Protocol::kProtocolNotificationStatus, "owner's status"));
    for (const char* expected : { "owner's message", "owner's status" }) {
        auto p = listener.receive();
        ASSERT_TRUE(p) << expected;
        EXPECT_EQ(payloadOf(*p), expected);
    }
    // Each takes its Ack now: the first packet it hears is the one sent after it (a stream keeps its order).
    for (auto& peer : unchecked)
        registerPeer(*peer, 3);
    sender.send(packet(3, Protocol::kProtocolTypeData, Protocol::kProtocolNotificationMessage, "after"));
    for (size_t i = 0; i < unchecked.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        auto p = unchecked[i]->receive();
        ASSERT_TRUE(p);
        EXPECT_EQ(payloadOf(*p), "after");
    }
}

TEST_F(DeviceServerTest, ThePacketsOfOneWriteReachEveryClientInOrderAlsoPastAClientThatLeft)
{
    Peer sender(m_daemon.port());
    auto leaving = std::make_unique<Peer>(m_daemon.port());
    Peer listener(m_daemon.port());
    registerPeer(sender, 3);
    registerPeer(*leaving, 3);
    registerPeer(listener, 2);
    // Gone before the write: the daemon may or may not have noticed when the packets come.
    leaving.reset();
    struct Sent {
        Protocol::Notification notification;
        const char* payload;
    };
    const Sent sent[] = { { Protocol::kProtocolNotificationStatus, "status" },
        { Protocol::kProtocolNotificationResponse, "response" },
        { Protocol::kProtocolNotificationMessage, "message" } };
    std::vector<uint8_t> write;
    for (const Sent& s : sent) {
        const auto one = packet(3, Protocol::kProtocolTypeData, s.notification, s.payload);
        write.insert(write.end(), one.begin(), one.end());
    }
    sender.send(write);
    for (Peer* peer : { &sender, &listener }) {
        for (const Sent& s : sent) {
            SCOPED_TRACE(s.payload);
            auto p = peer->receive();
            ASSERT_TRUE(p);
            EXPECT_EQ(p->notification(), s.notification);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(p->payload()), p->GetDataLength()), s.payload);
        }
    }
    // The hub goes on with the next write.
    listener.send(packet(2, Protocol::kProtocolTypeData, Protocol::kProtocolNotificationMessage, "after"));
    auto p = sender.receive();
    ASSERT_TRUE(p);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p->payload()), p->GetDataLength()), "after");
}

TEST_F(DeviceServerTest, The52ndCommandOfOneSecondIsDroppedAndOnlyItsSenderIsTold)
{
    Peer flooder(m_daemon.port());
    Peer other(m_daemon.port());
    registerPeer(flooder, 3);
    registerPeer(other, 2);
    std::vector<uint8_t> flood;
    for (int i = 0; i < 53; ++i) {
        const auto one = commandAt(1000, "c" + std::to_string(i));
        flood.insert(flood.end(), one.begin(), one.end());
    }
    flooder.send(flood);
    // 51 commands pass, to both; then the sender alone hears the start of the limit.
    for (int i = 0; i < 51; ++i) {
        auto p = other.receive();
        ASSERT_TRUE(p) << i;
        EXPECT_EQ(
            std::string(reinterpret_cast<const char*>(p->payload()), p->GetDataLength()), "c" + std::to_string(i));
    }
    int relayed = 0;
    std::unique_ptr<Protocol> notice;
    while (auto p = flooder.receive()) {
        if (p->type() == Protocol::kProtocolTypeRateLimitStart) {
            notice = std::move(p);
            break;
        }
        ++relayed;
    }
    EXPECT_EQ(relayed, 51);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->version(), 3u);
    EXPECT_EQ(notice->notification(), Protocol::kProtocolNotificationStatus);
    EXPECT_EQ(notice->GetDataLength(), 0u);
    EXPECT_TRUE(m_daemon.waitForLog("due to rate limiting"));
    // The other client goes on as before.
    other.send(packet(2, Protocol::kProtocolTypeData, Protocol::kProtocolNotificationResponse, "still"));
    auto p = other.receive();
    ASSERT_TRUE(p);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p->payload()), p->GetDataLength()), "still");
    EXPECT_FALSE(other.receive(50)) << "the other client saw a rate-limit notice";
    // While limited, what the flooder sends is dropped; 30 s on it hears the end of the limit.
    flooder.send(packet(3, Protocol::kProtocolTypeData, Protocol::kProtocolNotificationStatus, "dropped"));
    // (Relayed packets still reach a limited client: the other client's response comes first.)
    std::unique_ptr<Protocol> stop = flooder.receive(45000);
    while (stop && stop->type() == Protocol::kProtocolTypeData)
        stop = flooder.receive(45000);
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->type(), Protocol::kProtocolTypeRateLimitStop);
    EXPECT_EQ(stop->version(), 3u);
    EXPECT_FALSE(other.receive(50)) << "a packet sent while limited was relayed";
}

TEST_F(DeviceServerTest, RefusesPeersThatAreNot127001WithoutAByte)
{
    const int fd = daemontest::connectTo(m_daemon.port(), "127.0.0.2");
    if (fd < 0)
        GTEST_SKIP() << "this machine cannot bind 127.0.0.2";
    uint8_t byte = 0;
    ssize_t n = -1;
    ASSERT_TRUE(daemontest::waitUntil([&] {
        n = recv(fd, &byte, 1, MSG_DONTWAIT);
        return n >= 0 || errno != EAGAIN;
    }));
    EXPECT_EQ(n, 0);
    close(fd);
    EXPECT_TRUE(m_daemon.waitForLog("[DeviceServer::socketAccepted] - refusing a connection from 127.0.0.2"));
    EXPECT_EQ(m_daemon.countInLog("refusing a connection from"), 1u);
}

TEST_F(DeviceServerTest, MalformedInputNeverReachesOtherClients)
{
    Peer good(m_daemon.port());
    registerPeer(good, 3);
    std::vector<uint8_t> halfHeader
        = packet(3, Protocol::kProtocolTypeData, Protocol::kProtocolNotificationStatus, "x");
    halfHeader.resize(16);
    std::vector<uint8_t> tooLong = { 0xFF, 0xFF, 0xFF, 0xFF, 0x10, 0x00, 0x00, 0x01, 0, 0, 0, 3 };
    std::vector<uint8_t> shortAck
        = packet(3, Protocol::kProtocolTypeAck, Protocol::kProtocolNotificationNone, std::string(12, '\x02'));
    std::string unterminated(2000, 'a');
    std::vector<uint8_t> ackWithoutNul
        = packet(3, Protocol::kProtocolTypeAck, Protocol::kProtocolNotificationNone, unterminated);
    const std::string text = "GET / HTTP/1.0\r\n\r\n";
    std::vector<uint8_t> badType = packet(3, Protocol::kProtocolTypeData, Protocol::kProtocolNotificationStatus, "t");
    badType[19] = 7;
    std::vector<uint8_t> halfBig
        = packet(3, Protocol::kProtocolTypeData, Protocol::kProtocolNotificationStatus, std::string(4u << 20, 'b'));
    halfBig.resize(halfBig.size() / 2);
    const std::vector<std::vector<uint8_t>> bad
        = { { text.begin(), text.end() }, halfHeader, tooLong, shortAck, ackWithoutNul, badType, halfBig };
    // Held open until the end: a peer gone before the daemon takes its connection is refused unread.
    std::vector<std::unique_ptr<Peer>> peers;
    for (const auto& bytes : bad) {
        peers.push_back(std::make_unique<Peer>(m_daemon.port()));
        peers.back()->send(bytes);
    }
    // A plug-in Ack from a process the daemon did not launch changes nothing.
    {
        std::string ack(1032 + 12, '\0');
        const uint32_t kind = 2;
        const uint32_t pid = uint32_t(getpid());
        std::memcpy(&ack[0], &kind, 4);
        std::memcpy(&ack[4], &pid, 4);
        std::memcpy(&ack[8], "uid-1", 5);
        std::memcpy(&ack[1032], "/sim/lm3/1", 10);
        Peer pretender(m_daemon.port());
        pretender.send(packet(3, Protocol::kProtocolTypeAck, Protocol::kProtocolNotificationNone, ack));
        EXPECT_TRUE(m_daemon.waitForLog("did not launch; not taken"));
    }
    // Both malformed Acks make one paced line.
    EXPECT_TRUE(m_daemon.waitForLog("ignoring a malformed Ack of "));
    good.send(packet(3, Protocol::kProtocolTypeData, Protocol::kProtocolNotificationResponse, "fine"));
    auto p = good.receive();
    ASSERT_TRUE(p);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p->payload()), p->GetDataLength()), "fine");
    EXPECT_FALSE(good.receive(50));
    EXPECT_TRUE(m_daemon.running());
}

TEST_F(DeviceServerTest, ARefusedPacketLeavesOneLineWithItsReasonAndSizeAndEndsItsConnection)
{
    auto announcing = [](uint32_t length) {
        std::vector<uint8_t> bytes = packet(3, Protocol::kProtocolTypeData, Protocol::kProtocolNotificationStatus);
        for (int i = 0; i < 4; ++i)
            bytes[4 + i] = uint8_t(length >> (24 - 8 * i));
        return bytes;
    };
    std::vector<uint8_t> badType = packet(3, Protocol::kProtocolTypeData, Protocol::kProtocolNotificationStatus, "t");
    badType[19] = 7;
    const struct {
        std::vector<uint8_t> bytes;
        std::string line;
    } cases[] = {
        { announcing(20u << 20),
            "[DeviceClient] - refusing a packet and closing its connection: a packet over the 16 MiB receive cap "
            "(20971520 bytes)" },
        { announcing(Protocol::kMaxLength + 1),
            "[Protocol] - refusing the bytes of a peer: a packet longer than the framing's 256 MiB (268435457 bytes)" },
        { badType,
            "[Protocol] - refusing the bytes of a peer: a packet of an unknown type or notification (33 bytes)" },
    };
    for (const auto& c : cases) {
        Peer peer(m_daemon.port());
        ASSERT_TRUE(peer.connected());
        peer.send(c.bytes);
        EXPECT_TRUE(peer.closedByPeer()) << c.line;
        EXPECT_TRUE(m_daemon.waitForLog(c.line)) << c.line;
        EXPECT_EQ(m_daemon.countInLog(c.line), 1u) << c.line;
    }
    EXPECT_TRUE(m_daemon.running());
}

// However the burst falls into seconds, each refusal is in the log by the daemon's end: a line of
// its own or in a count, the count of the burst's last second too.
TEST_F(DeviceServerTest, EveryRefusalABurstHeldBackIsCountedInTheLogByTheDaemonsEnd)
{
    const std::vector<uint8_t> malformed
        = packet(3, Protocol::kProtocolTypeAck, Protocol::kProtocolNotificationNone, std::string(10, '\2'));
    constexpr int kSent = 50;
    std::vector<uint8_t> burst;
    for (int i = 0; i < kSent; ++i)
        burst.insert(burst.end(), malformed.begin(), malformed.end());
    Peer peer(m_daemon.port());
    ASSERT_TRUE(peer.connected());
    peer.send(burst);
    // Read once the registration behind them is.
    registerPeer(peer, 3);
    m_daemon.stop();
    ASSERT_FALSE(m_daemon.running());

    const std::string log = m_daemon.log();
    const std::string counted = "[DeviceServer] - and ";
    const std::string ofKind = " more of this kind (malformed ack) since the last line";
    size_t told = m_daemon.countInLog("ignoring a malformed Ack");
    for (size_t at = log.find(counted); at != std::string::npos; at = log.find(counted, at + 1)) {
        const size_t end = log.find('\n', at);
        const std::string line = log.substr(at, end - at);
        if (line.size() > ofKind.size() && line.compare(line.size() - ofKind.size(), ofKind.size(), ofKind) == 0)
            told += std::stoul(line.substr(counted.size()));
    }
    EXPECT_GE(m_daemon.countInLog("ignoring a malformed Ack"), 1u);
    EXPECT_EQ(told, size_t(kSent)) << log;
}

TEST_F(DeviceServerTest, RepeatedRegistrationsOfOneClientMakeOneDevicePoll)
{
    Peer good(m_daemon.port());
    registerPeer(good, 3);
    Peer repeater(m_daemon.port());
    ASSERT_TRUE(repeater.connected());
    repeater.introduce();
    const std::vector<uint8_t> close
        = packet(3, Protocol::kProtocolTypeRegister, Protocol::kProtocolNotificationDeviceClose);
    const std::vector<uint8_t> leave
        = packet(3, Protocol::kProtocolTypeUnregister, Protocol::kProtocolNotificationDeviceClose);
    std::vector<uint8_t> flood;
    for (int i = 0; i < 20000; ++i)
        flood.insert(flood.end(), close.begin(), close.end());
    for (int i = 0; i < 2000; ++i) {
        flood.insert(flood.end(), leave.begin(), leave.end());
        flood.insert(flood.end(), close.begin(), close.end());
    }
    // The packet behind the flood arrives once the daemon has handled all of it.
    const std::vector<uint8_t> marker
        = packet(3, Protocol::kProtocolTypeData, Protocol::kProtocolNotificationMessage, "after");
    flood.insert(flood.end(), marker.begin(), marker.end());
    repeater.send(flood);
    // Each poll is a command every client hears.
    int polls = 0;
    for (;;) {
        auto p = good.receive(20000);
        ASSERT_TRUE(p);
        const std::string payload(reinterpret_cast<const char*>(p->payload()), p->GetDataLength());
        if (payload == "after")
            break;
        if (p->notification() == Protocol::kProtocolNotificationCommand && payload.find("poll") != std::string::npos)
            ++polls;
    }
    EXPECT_EQ(polls, 1);
    EXPECT_EQ(m_daemon.countInLog("polling the devices for it"), 1u);
}

namespace {

// A client in a process of its own, of user uid (the child drops to it when the test runs as root).
// It runs body(control) and exits with what body returns; over control it says when it is ready and
// hears when to go on. Ended and waited for in every case.
class ChildClient {
public:
    ChildClient(uid_t uid, const std::function<int(int control)>& body)
    {
        int control[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, control) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            close(control[0]);
            if (uid != geteuid() && (setgroups(0, nullptr) != 0 || setgid(uid) != 0 || setuid(uid) != 0))
                _exit(125);
            // As a program of that user started on its own would be: the daemon may look at its descriptors.
            prctl(PR_SET_DUMPABLE, 1);
            _exit(body(control[1]));
        }
        close(control[1]);
        m_control = control[0];
    }
    ~ChildClient() { finish(false); }
    bool waitReady()
    {
        char c = 0;
        pollfd p { m_control, POLLIN, 0 };
        return poll(&p, 1, 10000) == 1 && recv(m_control, &c, 1, 0) == 1;
    }
    // Lets it go on; its exit status, -1 when it did not end by itself.
    int goAndWait() { return finish(true); }

private:
    int finish(bool go)
    {
        if (m_pid <= 0)
            return -1;
        const char c = 'g';
        if (go)
            (void)!send(m_control, &c, 1, MSG_NOSIGNAL);
        close(m_control); // without the go, the child ends at once
        int status = 0;
        const bool ended = waitpid(m_pid, &status, 0) == m_pid;
        m_pid = -1;
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    pid_t m_pid = -1;
    int m_control = -1;
};

enum ProbeOutcome { kEchoed = 0, kNoConnection = 2, kClosedUnheard = 3, kNoAnswer = 4, kClosedAfterBytes = 5 };

// A whole client in the child: connects, says it is ready, waits for the go, then sends an Ack naming
// process namedPid, a registration and a Command; then reads until its own Command comes back (the hub
// relays to the sender too) or the daemon closes the connection.
int probe(uint16_t port, int control, pid_t namedPid, const std::string& command)
{
    const int fd = daemontest::connectTo(port);
    if (fd < 0)
        return kNoConnection;
    char c = 'r';
    if (send(control, &c, 1, MSG_NOSIGNAL) != 1 || recv(control, &c, 1, 0) != 1)
        return 6;
    std::vector<uint8_t> hello = ackOf(uint32_t(namedPid), "other-" + std::to_string(getpid()));
    for (const auto& more : { packet(3, Protocol::kProtocolTypeRegister, Protocol::kProtocolNotificationCommand),
             packet(3, Protocol::kProtocolTypeData, Protocol::kProtocolNotificationCommand, command) })
        hello.insert(hello.end(), more.begin(), more.end());
    (void)!send(fd, hello.data(), hello.size(), MSG_NOSIGNAL);
    std::string heard;
    for (;;) {
        pollfd p { fd, POLLIN, 0 };
        if (poll(&p, 1, 10000) <= 0)
            return kNoAnswer;
        char buffer[4096];
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return heard.empty() ? kClosedUnheard : kClosedAfterBytes;
        heard.append(buffer, size_t(n));
        if (heard.find(command) != std::string::npos)
            return kEchoed;
    }
}

} // namespace

// Another user's client would hear the owner's measurements and command the owner's instruments.
TEST(DaemonPeers, OnlyTheDaemonsUserRootAndARootDaemonsPluginUserAreServed)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a client of a second user needs the test to run as root";
    constexpr uid_t kNobody = DaemonProcess::kNobody;
    constexpr uid_t kStranger = 65533; // a user of no daemon here
    enum class Daemon { OfNobody, OfRootForNobody, OfRootAlone };
    struct Case {
        const char* what;
        Daemon daemon;
        uid_t client;
        bool served;
    };
    const Case cases[] = {
        { "the daemon's own user", Daemon::OfNobody, kNobody, true },
        { "another user than the daemon's", Daemon::OfNobody, kStranger, false },
        { "the user a root daemon hands its plug-ins to", Daemon::OfRootForNobody, kNobody, true },
        { "another user than a root daemon's plug-in user", Daemon::OfRootForNobody, kStranger, false },
        { "a user of a root daemon that has no plug-in user", Daemon::OfRootAlone, kNobody, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DaemonProcess daemon;
        std::vector<std::string> environment;
        if (c.daemon != Daemon::OfNobody) {
            ASSERT_TRUE(daemon.runAsRootWithPluginsAsNobody());
        }
        if (c.daemon == Daemon::OfRootAlone)
            environment.push_back("ZVDD_PLUGIN_USER="); // and seat0 has nobody active
        ASSERT_TRUE(daemon.startServer(environment));
        // The owner's clients are root's: every daemon serves them.
        Peer sender(daemon.port());
        Peer listener(daemon.port());
        registerPeer(daemon, sender, 3);
        registerPeer(daemon, listener, 3);
        const uint16_t port = daemon.port();
        ChildClient other(c.client, [port](int control) { return probe(port, control, getpid(), "other's command"); });
        ASSERT_TRUE(other.waitReady());
        // The daemon has taken or refused the connection before the owner's traffic goes out.
        const std::string user = std::to_string(c.client);
        ASSERT_TRUE(daemon.waitForLog(
            c.served ? "> of user " + user + "\n" : "refusing a connection of user " + user + ": this daemon serves"));
        sender.send(packet(3, Protocol::kProtocolTypeData, Protocol::kProtocolNotificationResponse, "owner's"));
        auto p = listener.receive();
        ASSERT_TRUE(p);
        EXPECT_EQ(payloadOf(*p), "owner's");
        // Refused, it has heard nothing of the owner's traffic, and its command went nowhere.
        EXPECT_EQ(other.goAndWait(), c.served ? kEchoed : kClosedUnheard);
        sender.send(packet(3, Protocol::kProtocolTypeData, Protocol::kProtocolNotificationResponse, "after"));
        if (c.served) {
            p = listener.receive();
            ASSERT_TRUE(p);
            EXPECT_EQ(payloadOf(*p), "other's command");
        }
        p = listener.receive();
        ASSERT_TRUE(p);
        EXPECT_EQ(payloadOf(*p), "after");
        EXPECT_FALSE(listener.receive(50));
        EXPECT_EQ(daemon.countInLog("refusing a connection of user"), c.served ? 0u : 1u);
    }
}

TEST_F(DeviceServerTest, AnAckNamingAProcessThatDoesNotHoldTheConnectionIsRefused)
{
    const pid_t test = getpid();
    const uint16_t port = m_daemon.port();
    struct Case {
        const char* what;
        bool namesItself;
        int outcome;
    };
    const Case cases[] = {
        { "naming its own process", true, kEchoed },
        // The test's process does not hold the child's socket, made after the fork.
        { "naming another process of its user", false, kClosedUnheard },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Of the daemon's user: a root client's word would be taken, since root could claim any process.
        ChildClient child(m_daemon.user(),
            [&](int control) { return probe(port, control, c.namesItself ? getpid() : test, "a command"); });
        ASSERT_TRUE(child.waitReady());
        EXPECT_EQ(child.goAndWait(), c.outcome);
    }
    EXPECT_TRUE(m_daemon.waitForLog("process " + std::to_string(test) + " does not hold its connection"));
    EXPECT_EQ(m_daemon.countInLog("does not hold its connection"), 1u);
}

TEST_F(DeviceServerTest, AnAckUnderAnotherConnectionsIdentifierIsRefused)
{
    Peer first(m_daemon.port());
    registerPeer(first, 3);
    const std::string identifier = "zv-" + std::to_string(getpid()) + "-shared";
    first.introduce(3, identifier);
    Peer second(m_daemon.port());
    second.introduce(3, identifier);
    EXPECT_TRUE(second.closedByPeer());
    EXPECT_TRUE(m_daemon.waitForLog("another connection holds its identifier"));
    // Its own identifier again, as a client that renames itself sends it, is no conflict.
    first.introduce(3, identifier);
    first.send(packet(3, Protocol::kProtocolTypeData, Protocol::kProtocolNotificationMessage, "still"));
    auto p = first.receive();
    ASSERT_TRUE(p);
    EXPECT_EQ(payloadOf(*p), "still");
    EXPECT_EQ(m_daemon.countInLog("another connection holds its identifier"), 1u);
}

// Idle connections would hold the places of the clients that come after them.
TEST(DaemonPeers, AConnectionWithoutAnAckIsClosedAndTheGoodClientGoesOn)
{
    DaemonProcess daemon;
    ASSERT_TRUE(daemon.startServer({ "ZVDD_ACK_SECONDS=2" }));
    Peer good(daemon.port());
    registerPeer(daemon, good, 3);
    Peer silent(daemon.port());
    Peer registersOnly(daemon.port());
    registersOnly.send(packet(3, Protocol::kProtocolTypeRegister, Protocol::kProtocolNotificationCommand));
    EXPECT_TRUE(silent.closedByPeer(20000));
    EXPECT_TRUE(registersOnly.closedByPeer(20000));
    EXPECT_TRUE(daemon.waitForLog("that sent no Ack within 2 s"));
    // The good one connected first: its own time is over too, and it stays.
    good.send(packet(3, Protocol::kProtocolTypeData, Protocol::kProtocolNotificationMessage, "still here"));
    auto p = good.receive();
    ASSERT_TRUE(p);
    EXPECT_EQ(payloadOf(*p), "still here");
}

namespace {

constexpr uid_t kStranger = 65533; // a user of no daemon here

// count connections from this process, each sending bytes and closing at once, without waiting.
int connectSendClose(uint16_t port, const std::vector<uint8_t>& bytes, int count)
{
    for (int i = 0; i < count; ++i) {
        const int fd = daemontest::connectTo(port);
        if (fd < 0)
            continue;
        (void)!send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        close(fd);
    }
    return 0;
}

} // namespace

// A socket whose owner has closed it before the daemon accepts it shows as root's in the kernel's
// table: another user's command sent that way must reach no client, in a row or from several
// processes at once, whatever user the daemon runs as.
TEST(DaemonPeers, AnotherUsersConnectSendCloseBurstsReachNoClient)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a client of a second user needs the test to run as root";
    for (const bool rootDaemon : { false, true }) {
        SCOPED_TRACE(rootDaemon ? "a root daemon" : "a daemon of its own user");
        DaemonProcess daemon;
        if (rootDaemon) {
            ASSERT_TRUE(daemon.runAsRootWithPluginsAsNobody());
        }
        ASSERT_TRUE(daemon.startServer());
        Peer sender(daemon.port());
        Peer listener(daemon.port());
        registerPeer(daemon, sender, 3);
        registerPeer(daemon, listener, 3);
        const uint16_t port = daemon.port();
        const std::vector<uint8_t> command
            = packet(3, Protocol::kProtocolTypeData, Protocol::kProtocolNotificationCommand, "stranger's");
        {
            ChildClient inARow(kStranger, [&](int) { return connectSendClose(port, command, 200); });
            EXPECT_EQ(inARow.goAndWait(), 0);
        }
        std::vector<std::unique_ptr<ChildClient>> together;
        for (int k = 0; k < 4; ++k)
            together.push_back(
                std::make_unique<ChildClient>(kStranger, [&](int) { return connectSendClose(port, command, 100); }));
        for (auto& child : together)
            EXPECT_EQ(child->goAndWait(), 0);
        // Connections are taken in order: once a later one is served, every burst has been handled.
        Peer last(daemon.port());
        registerPeer(daemon, last, 3);
        sender.send(packet(3, Protocol::kProtocolTypeData, Protocol::kProtocolNotificationResponse, "after"));
        std::vector<std::string> heard;
        while (auto p = listener.receive(heard.empty() || heard.back() != "after" ? 5000 : 200))
            heard.push_back(payloadOf(*p));
        EXPECT_EQ(heard, std::vector<std::string> { "after" });
        // The owner is still served.
        sender.send(packet(3, Protocol::kProtocolTypeData, Protocol::kProtocolNotificationResponse, "still"));
        auto p = listener.receive();
        ASSERT_TRUE(p);
        EXPECT_EQ(payloadOf(*p), "still");
    }
}

// A served peer that sends malformed Acks without end costs the log a line a second: the line of a
// refused user, written before, is still there after 20,000 of them under a small log cap.
TEST(DaemonPeers, ARefusedUsersLineOutlivesAFloodOfMalformedAcks)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a client of a second user needs the test to run as root";
    DaemonProcess daemon;
    ASSERT_TRUE(daemon.startServer({ "ZV_LOG_MAX_BYTES=65536" }));
    const uint16_t port = daemon.port();
    {
        ChildClient stranger(kStranger, [port](int control) { return probe(port, control, getpid(), "x"); });
        ASSERT_TRUE(stranger.waitReady());
        ASSERT_TRUE(daemon.waitForLog("refusing a connection of user " + std::to_string(kStranger)));
    }
    const std::vector<uint8_t> malformed
        = packet(3, Protocol::kProtocolTypeAck, Protocol::kProtocolNotificationNone, std::string(10, '\2'));
    std::vector<uint8_t> many;
    for (int i = 0; i < 2000; ++i)
        many.insert(many.end(), malformed.begin(), malformed.end());
    // Held open until the daemon has read them: a peer gone before its connection is taken is
    // refused unread.
    std::vector<std::unique_ptr<Peer>> floods;
    for (int round = 0; round < 10; ++round) {
        floods.push_back(std::make_unique<Peer>(port));
        floods.back()->send(many);
    }
    EXPECT_TRUE(daemon.waitForLog("ignoring a malformed Ack"));
    // Each flood's last Ack is read once a registration behind it is.
    for (auto& flood : floods)
        registerPeer(daemon, *flood, 3);
    floods.clear();
    EXPECT_NE(daemon.log().find("refusing a connection of user " + std::to_string(kStranger)), std::string::npos);
    EXPECT_LE(daemon.countInLog("ignoring a malformed Ack"), 20u);
}

namespace {

// The hoarding client, a program of its own: a fork of the test would be of the test's program, the
// other client's. It runs as the daemon's user, so that the daemon may look at its processes.
class HoardingProgram {
public:
    HoardingProgram(DaemonProcess& daemon, const std::string& shape, int connections, int children)
        : HoardingProgram(daemon, shape, connections, std::to_string(children))
    {
    }
    // children: as the program takes it, a count or (for "programs") the list of counts.
    HoardingProgram(DaemonProcess& daemon, const std::string& shape, int connections, const std::string& children)
    {
        int control[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, control) != 0)
            return;
        std::vector<std::string> args = { daemon.reachable(ZVDD_TEST_HOARDING_CLIENT), std::to_string(daemon.port()),
            std::to_string(connections), shape, children, std::to_string(control[1]) };
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(&a[0]);
        argv.push_back(nullptr);
        const uid_t uid = daemon.user();
        m_pid = fork();
        if (m_pid == 0) {
            close(control[0]);
            fcntl(control[1], F_SETFD, 0);
            if (uid != geteuid() && (setgroups(0, nullptr) != 0 || setgid(uid) != 0 || setuid(uid) != 0))
                _exit(125);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(control[1]);
        m_control = control[0];
        m_started = m_pid;
    }
    ~HoardingProgram()
    {
        // Its children end with it.
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_control >= 0)
            close(m_control);
    }
    HoardingProgram(const HoardingProgram&) = delete;
    HoardingProgram& operator=(const HoardingProgram&) = delete;
    pid_t pid() const { return m_started; }
    // How many connections the daemon served, once each was taken or refused; -1 without an answer.
    int served()
    {
        std::string line;
        while (line.find('\n') == std::string::npos) {
            pollfd p { m_control, POLLIN, 0 };
            char buffer[64];
            if (m_control < 0 || poll(&p, 1, 60000) != 1)
                return -1;
            const ssize_t n = recv(m_control, buffer, sizeof buffer, 0);
            if (n <= 0)
                return -1;
            line.append(buffer, size_t(n));
        }
        return line.rfind("served ", 0) == 0 ? std::atoi(line.c_str() + 7) : -1;
    }
    // Lets it let go and end; its exit status (0 when all went well), -1 when it did not end by itself.
    int finish()
    {
        if (m_pid <= 0)
            return -1;
        const char c = 'g';
        (void)!send(m_control, &c, 1, MSG_NOSIGNAL);
        int status = 0;
        const bool ended = waitpid(m_pid, &status, 0) == m_pid;
        m_pid = -1;
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
    pid_t m_started = -1;
    int m_control = -1;
};

// A client of the test's own process is served: its message comes back, after what it heard of others'.
void expectTheTestsClientServed(DaemonProcess& daemon)
{
    Peer own(daemon.port());
    registerPeer(daemon, own, 3);
    own.send(packet(3, Protocol::kProtocolTypeData, Protocol::kProtocolNotificationMessage, "mine"));
    std::vector<std::string> heard;
    while (auto p = own.receive(heard.empty() || heard.back() != "mine" ? 5000 : 0))
        heard.push_back(payloadOf(*p));
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), "mine");
}

} // namespace

// One program holding acknowledged connections must not lock the others out: of 256 it keeps its
// share, alone or through the children it forked (which hold its sockets, or their own), and a
// client of another program is served while it holds them.
TEST(DaemonPeers, OneProcessesAcknowledgedConnectionsLeaveRoomForAnother)
{
    struct Case {
        const char* what;
        const char* shape;
        int children;
    };
    const Case cases[] = {
        { "one process naming itself", "self", 0 },
        { "one process's sockets, the Acks naming its 4 forked children", "named-children", 4 },
        { "4 forked children, each connecting and naming itself", "own-children", 4 },
        { "the Acks naming 4 forked children that end, then more naming itself", "named-children-gone", 4 },
    };
    const size_t cap = DeviceServer::kMaxClientsPerProcess;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DaemonProcess daemon;
        ASSERT_TRUE(daemon.startServer());
        HoardingProgram hoarder(daemon, c.shape, int(DeviceServer::kMaxClients), c.children);
        EXPECT_EQ(hoarder.served(), int(cap));
        expectTheTestsClientServed(daemon);
        EXPECT_EQ(hoarder.finish(), 0);
        // The refusal names the program by its topmost process, and what it holds.
        EXPECT_TRUE(daemon.waitForLog("the program of process " + std::to_string(hoarder.pid()) + " holds "
            + std::to_string(cap) + " connections already"));
        EXPECT_LE(daemon.countInLog("connections already"), 5u);
    }
}

// However a user's processes hide which program they belong to (an exec, a parent that ended, a
// parent closed to the daemon), together they hold less than the whole: while they hold what they
// can of 256, a client of another program of their user is served, and the test's own (root's when
// the test runs as root).
TEST(DaemonPeers, HoldersThatDoNotLookLikeTheirProgramLeaveRoomForOtherPrograms)
{
    struct Case {
        const char* what;
        const char* shape;
    };
    const Case cases[] = {
        { "the Acks naming 4 children that exec a shell", "exec-children" },
        { "the Acks naming 4 grandchildren whose parents have ended", "reparented-grandchildren" },
        { "the Acks naming 4 children of a parent the daemon cannot look at", "undumpable-parent" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DaemonProcess daemon;
        ASSERT_TRUE(daemon.startServer());
        HoardingProgram hoarder(daemon, c.shape, int(DeviceServer::kMaxClients), 4);
        const int served = hoarder.served();
        // Each holder counts as a program of its own; their user holds no more than its share.
        EXPECT_GT(served, int(DeviceServer::kMaxClientsPerProcess));
        EXPECT_LE(served, int(DeviceServer::kMaxClientsPerUser));
        const uint16_t port = daemon.port();
        ChildClient sameUser(
            daemon.user(), [port](int control) { return probe(port, control, getpid(), "the same user's"); });
        ASSERT_TRUE(sameUser.waitReady());
        EXPECT_EQ(sameUser.goAndWait(), kEchoed);
        expectTheTestsClientServed(daemon);
        EXPECT_TRUE(daemon.waitForLog("closing a connection of user " + std::to_string(daemon.user())));
        EXPECT_EQ(daemon.countInLog("none can give way"), 0u);
        EXPECT_EQ(hoarder.finish(), 0);
    }
}

namespace {

constexpr int kWellBehavedConnections = 4;

// A program that behaves, of the hoarders' user: kWellBehavedConnections acknowledged connections,
// each served. Ready once they are; at the go it tells how many it still holds: each sends a
// message of its own and hears it back, where a closed one hears the end.
int holdAFewAndCount(uint16_t port, int control)
{
    std::vector<int> fds;
    for (int i = 0; i < kWellBehavedConnections; ++i) {
        const int fd = daemontest::connectTo(port);
        if (fd < 0)
            return 100;
        std::vector<uint8_t> hello
            = ackOf(uint32_t(getpid()), "kept-" + std::to_string(getpid()) + "-" + std::to_string(i));
        for (const auto& more : { packet(3, Protocol::kProtocolTypeRegister, Protocol::kProtocolNotificationMessage),
                 packet(3, Protocol::kProtocolTypeData, Protocol::kProtocolNotificationMessage,
                     "kept " + std::to_string(i) + ";") })
            hello.insert(hello.end(), more.begin(), more.end());
        (void)!send(fd, hello.data(), hello.size(), MSG_NOSIGNAL);
        fds.push_back(fd);
    }
    // Whether fd hears text before the wait ends or the connection closes.
    auto hears = [](int fd, const std::string& text) {
        std::string heard;
        for (;;) {
            pollfd p { fd, POLLIN, 0 };
            char buffer[4096];
            if (poll(&p, 1, 20000) != 1)
                return false;
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return false;
            heard.append(buffer, size_t(n));
            if (heard.find(text) != std::string::npos)
                return true;
        }
    };
    for (int i = 0; i < kWellBehavedConnections; ++i) {
        if (!hears(fds[size_t(i)], "kept " + std::to_string(i) + ";"))
            return 101;
    }
    char c = 'r';
    if (send(control, &c, 1, MSG_NOSIGNAL) != 1 || recv(control, &c, 1, 0) != 1)
        return 102;
    int kept = 0;
    for (int i = 0; i < kWellBehavedConnections; ++i) {
        const std::string still = "still " + std::to_string(i) + ";";
        const auto bytes = packet(3, Protocol::kProtocolTypeData, Protocol::kProtocolNotificationMessage, still);
        (void)!send(fds[size_t(i)], bytes.data(), bytes.size(), MSG_NOSIGNAL);
        kept += hears(fds[size_t(i)], still) ? 1 : 0;
        close(fds[size_t(i)]);
    }
    return kept;
}

// The refusals of a reason the log tells, a line of their own or counted in another's.
size_t refusalsTold(const std::string& log, const std::string& line, const std::string& reason)
{
    size_t told = 0;
    const std::string inLine = " (and ";
    const std::string held = "[DeviceServer] - and ";
    const std::string ofReason = " more of this kind (" + reason + ") since the last line";
    std::istringstream lines(log);
    for (std::string text; std::getline(lines, text);) {
        if (text.find(line) != std::string::npos) {
            ++told;
            const size_t at = text.rfind(inLine);
            if (at != std::string::npos && text.find("more of this kind since the last line)", at) != std::string::npos)
                told += std::stoul(text.substr(at + inLine.size()));
        }
        const size_t at = text.find(held);
        if (at != std::string::npos && text.find(ofReason, at) != std::string::npos)
            told += std::stoul(text.substr(at + held.size()));
    }
    return told;
}

} // namespace

// Programs of one user hoarding connections one after the other fill that user's share: the daemon
// then closes acknowledged connections only of a program holding far more than the programs as
// shipped (one each), else refuses the newcomer, so that a program of the same user holding a few
// keeps every one of them, whatever the shape. Every refusal reaches the log, in a line a second.
TEST(DaemonPeers, NoHoardingShapeCostsAProgramThatHoldsAFewAConnection)
{
    struct Case {
        const char* what;
        const char* programs; // the hoarding programs' counts, in the order they connect
        bool roomForANewcomer; // whether, once they are done, a program past the bound still gives way
        // Whether each connection the hoarders lack was refused as it came: one connection a program,
        // none is closed for lack of an Ack while the next comes.
        bool everyMissIsARefusal;
    };
    const Case cases[] = {
        { "programs holding the most of the share", "64x4", true, false },
        { "many programs of one connection each", "1x256", false, true },
        { "programs of three, fewer than the one that behaves", "3x86", false, false },
        { "one large program among many of one connection and a few of eight", "48,1x100,8x10,1x100", false, false },
    };
    const int attempts = int(DeviceServer::kMaxClients);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DaemonProcess daemon;
        ASSERT_TRUE(daemon.startServer());
        const uint16_t port = daemon.port();
        ChildClient wellBehaved(daemon.user(), [port](int control) { return holdAFewAndCount(port, control); });
        ASSERT_TRUE(wellBehaved.waitReady());
        int served = -1;
        {
            HoardingProgram hoarder(daemon, "programs", attempts, c.programs);
            served = hoarder.served();
            ASSERT_GE(served, 0);
            // A newcomer of their user gets in only past a program holding far more than a few.
            ChildClient newcomer(
                daemon.user(), [port](int control) { return probe(port, control, getpid(), "a newcomer's"); });
            ASSERT_TRUE(newcomer.waitReady());
            EXPECT_EQ(newcomer.goAndWait(), c.roomForANewcomer ? kEchoed : kClosedUnheard);
            // Root, another user here, is served whatever the hoarders of this one hold.
            if (geteuid() == 0)
                expectTheTestsClientServed(daemon);
            EXPECT_EQ(wellBehaved.goAndWait(), kWellBehavedConnections);
            EXPECT_EQ(hoarder.finish(), 0);
        }
        if (c.roomForANewcomer)
            continue;
        daemon.stop();
        const size_t refused = refusalsTold(daemon.log(), "none can give way", "client count");
        if (c.everyMissIsARefusal) {
            EXPECT_EQ(refused, size_t(attempts - served) + 1u);
        }
        EXPECT_LT(daemon.countInLog("none can give way"), refused);
    }
}
