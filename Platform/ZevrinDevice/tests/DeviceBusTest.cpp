// Devices, commands and responses between the program's center and plug-in-side clients, once on the
// in-process hub and once over TCP through the loopback relay.
#include <netinet/in.h>
#include <poll.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "DeviceBusFixture.h"
#include "OtherUserListener.h"
#include "TestInstrument.h"
#include "ZevrinDevice/Protocol.h"
#include "ZevrinDevice/ZVDeviceServer.h"

namespace {

// Adds plug-in-side instruments to the bus fixture. The tests written with TEST_P run once for
// each bus the suite is instantiated with, so they may use m_relay only after checking it, unless
// the suite is limited to TCP.
class DeviceBusTest : public DeviceBusFixture {
protected:
    // Destroying the instruments is what takes the clients off the bus.
    void dropClients() override { m_instruments.clear(); }

    // Makes an instrument and then expects as many clients as there are instruments so far: 1
    // after the first call, 2 after the second. The fixture keeps ownership; the reference is good
    // until dropClients().
    TestInstrument& instrument(const char* name, const char* path)
    {
        m_instruments.push_back(std::make_unique<TestInstrument>(name, path));
        expectClients(m_instruments.size());
        return *m_instruments.back();
    }

    // Held by pointer so that references handed out by instrument() stay valid when the vector
    // grows.
    std::vector<std::unique_ptr<TestInstrument>> m_instruments;
};

Owned<ZVStringRef> s(const char* t)
{
    return str(t);
}

} // namespace

TEST_P(DeviceBusTest, ADeviceAppearsChangesAndGoes)
{
    TestInstrument& spectrel = instrument("Spectrel", "usb-1-2");
    spectrel.plug();
    // Nothing arrives outside a pass.
    EXPECT_TRUE(m_seen.devices.empty());
    // Notifications are delivered by pumping, so the tests wait on a condition instead of reading
    // m_seen directly after a change.
    ASSERT_TRUE(pumpUntil([&] { return m_seen.devices.size() == 1; }));
    EXPECT_EQ(m_seen.devices[0].second, kZVDeviceNotificationAppeared);
    ZVDeviceRef record = m_seen.devices[0].first;
    // Pointers are compared here: lookup by path and by name must return the very object the
    // notification carried.
    EXPECT_EQ(record, ZVDeviceCenterGetDeviceByPath(m_center, s("usb-1-2").get()));
    EXPECT_EQ(record, ZVDeviceCenterGetDeviceByName(m_center, kZVDeviceIdentifierSpectrel));
    EXPECT_TRUE(ZVDynamicCastHelper(record, "ZVDeviceRef"));
    EXPECT_TRUE(ZVDeviceGetConnected(record));
    EXPECT_EQ(ZVDeviceGetCalibrationStatus(record), 1);

    // One change to the instrument and the exact change bits the observer must then report. The
    // bits are compared for equality, so an extra bit fails as well as a missing one.
    struct Step {
        const char* name;
        std::function<void()> change;
        unsigned int bits;
    };
    const Step steps[] = {
        { "attribute", [&] { spectrel.setAttribute("IsBlackCalibrated", "true"); }, 0x400 },
        { "mode", [&] { spectrel.setMode("SingleEmission"); }, 4 },
        { "mode list",
            [&] {
                spectrel.setModes({ "SingleReflectance", "SingleEmission" });
            },
            8 },
        { "calibration status", [&] { spectrel.setCalibrationStatus(-1); }, 1 },
        { "software measurement", [&] { spectrel.setSoftwareMeasurementAvailable(false); }, 0x100 },
    };
    for (const Step& step : steps) {
        // Taken before the change, so that the wait below asks for one new notification. With one
        // already seen, the first step waits for a size of 2.
        const size_t before = m_seen.devices.size();
        step.change();
        ASSERT_TRUE(pumpUntil([&] { return m_seen.devices.size() == before + 1; })) << step.name;
        EXPECT_EQ(m_seen.devices.back().first, record) << step.name; // the same object, updated in place
        EXPECT_EQ(m_seen.devices.back().second, kZVDeviceNotificationChanged) << step.name;
        EXPECT_EQ(m_seen.changes.back(), step.bits) << step.name;
    }
    // The bits only say what kind of thing changed; the record itself has to show the new values
    // by the time the notification has arrived.
    EXPECT_EQ(text(ZVDeviceGetAttributeForKeyAsString(record, s("IsBlackCalibrated").get())), "true");
    EXPECT_EQ(text(ZVDeviceGetMode(record)), "SingleEmission");
    EXPECT_EQ(ZVArrayGetCount(ZVDeviceGetModes(record)), 2);
    EXPECT_EQ(ZVDeviceGetCalibrationStatus(record), -1);
    EXPECT_FALSE(ZVDeviceGetSoftwareMeasureAvailable(record));

    spectrel.unplug();
    // Waits for the kind of the last notification, since the number seen so far depends on the
    // steps above.
    ASSERT_TRUE(pumpUntil([&] { return m_seen.devices.back().second == kZVDeviceNotificationDisappeared; }));
    EXPECT_EQ(m_seen.devices.back().first, record);
    EXPECT_EQ(ZVDeviceCenterGetDeviceByPath(m_center, s("usb-1-2").get()), nullptr);
    // With no match the result is an empty array, not null, so callers can count it without a
    // check.
    auto all = own(ZVDeviceCenterCopyDevicesWithName(m_center, kZVDeviceIdentifierSpectrel));
    EXPECT_EQ(ZVArrayGetCount(all.get()), 0);
}

TEST_P(DeviceBusTest, AMeasureCommandIsAnsweredWithAMeasurementSet)
{
    TestInstrument& spectrel = instrument("Spectrel", "usb-1-2");
    spectrel.plug();
    ASSERT_TRUE(pumpUntil([&] { return !m_seen.devices.empty(); }));
    ZVDeviceRef record = m_seen.devices[0].first;

    auto measure = own(ZVDeviceCommandCreate(kZVDeviceCommandMeasure));
    ZVDeviceCommandSetArgument(measure.get(), s("Mode").get(), s("SingleReflectance").get());
    ZVDeviceCommandSetArgument(measure.get(), s("source").get(), s("software").get());
    ZVReceiptRef receipt = ZVDeviceSendCommand(record, measure.get());
    ASSERT_TRUE(receipt);
    // The instrument answers through the bus, so the command list read below is complete once the
    // response is here.
    ASSERT_TRUE(pumpUntil([&] { return !m_seen.responses.empty(); }));

    const auto received = spectrel.commands();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].name, "Measure");
    EXPECT_EQ(received[0].deviceName, "Spectrel");
    EXPECT_EQ(received[0].devicePath, "usb-1-2");
    using Args = std::vector<std::pair<std::string, std::string>>;
    // The order is part of the comparison: the two arguments set above come first, in the order
    // set, and "Device" follows, which the test did not set itself.
    EXPECT_EQ(received[0].arguments,
        (Args { { "Mode", "SingleReflectance" }, { "source", "software" }, { "Device", "Spectrel" } }));
    // The sender's unique id is the process identifier of its receipts.
    EXPECT_EQ(received[0].processIdentifier, text(ZVDeviceCenterGetUniqueIdentifier(m_center)));
    // There is a relay only on the TCP bus. There the center is the peer of kind 0 and is known by
    // its unique id, while the instrument's client is named after its device path.
    if (m_relay) {
        for (const auto& peer : m_relay->peers()) {
            if (peer.kind == 0) {
                EXPECT_EQ(peer.uniqueIdentifier, received[0].processIdentifier);
            } else {
                EXPECT_EQ(peer.name, "usb-1-2");
            }
        }
    }

    ZVDeviceCommandResponseRef response = m_seen.responses[0].get();
    auto command = own(ZVDeviceCommandResponseCopyCommand(response));
    // The response carries the command it answers. Its equal receipt is how a sender matches an
    // answer to what it sent.
    EXPECT_TRUE(ZVEqual(ZVDeviceCommandGetReceipt(command.get()), receipt));
    EXPECT_EQ(ZVDeviceCommandResponseGetCode(response), 0);
    EXPECT_TRUE(ZVDeviceCommandResponseContainsMeasurementSet(response));
    EXPECT_EQ(text(ZVDeviceCommandResponseGetSourceDeviceName(response)), "Spectrel");
    EXPECT_EQ(text(ZVDeviceCommandGetCommandName(command.get())), "Measure");
    EXPECT_EQ(text(ZVDeviceCommandGetDevicePath(command.get())), "usb-1-2");
    auto set = own(ZVDeviceCommandResponseCopyMeasurementSet(response));
    ASSERT_EQ(ZVMeasurementSetGetCount(set.get()), 1);
    ZVMeasurementRef measurement = ZVMeasurementSetGetMeasurementAtIndex(set.get(), 0);
    EXPECT_EQ(text(ZVMeasurementGetMode(measurement)), "Reflective");
    auto lab = own(ZVMeasurementCopyColorValuesForColorSpace(measurement, kZVMeasurementColorSpaceLab));
    ASSERT_EQ(ZVArrayGetCount(lab.get()), 3);
    // Color values are read back as text here; index 2 is the third of the three Lab components.
    EXPECT_EQ(text(ZVArrayGetValueAtIndex(lab.get(), 2)), "2.25");
    EXPECT_EQ(text(ZVMeasurementColorGetAttribute(
                  ZVMeasurementGetColorAtIndex(measurement, 0), kZVDeviceAttributeIllumination)),
        "M2");

    auto unsent = own(ZVReceiptCreate(s("").get()));
    EXPECT_FALSE(ZVEqual(unsent.get(), receipt));
    // Each sent command has a receipt of its own.
    ZVReceiptRef second = ZVDeviceSendMeasureCommand(record);
    EXPECT_FALSE(ZVEqual(second, receipt));
    // Waits for the second answer too, so that the command is finished before the fixture is taken
    // down.
    ASSERT_TRUE(pumpUntil([&] { return m_seen.responses.size() == 2; }));
}

TEST_P(DeviceBusTest, AButtonPressGivesBeginMeasureThenAHardwareMeasure)
{
    TestInstrument& spectrel = instrument("Spectrel", "usb-1-2");
    spectrel.plug();
    ASSERT_TRUE(pumpUntil([&] { return !m_seen.devices.empty(); }));
    spectrel.pressMeasureButton();
    // No command was sent, yet two responses arrive. Their order matters: a program can react to
    // the press before the measurement is there.
    ASSERT_TRUE(pumpUntil([&] { return m_seen.responses.size() == 2; }));
    auto begin = own(ZVDeviceCommandResponseCopyCommand(m_seen.responses[0].get()));
    auto measure = own(ZVDeviceCommandResponseCopyCommand(m_seen.responses[1].get()));
    EXPECT_EQ(text(ZVDeviceCommandGetCommandName(begin.get())), "BeginMeasure");
    EXPECT_EQ(text(ZVDeviceCommandGetCommandName(measure.get())), "Measure");
    // The source argument tells a press on the device from a measurement requested by a program,
    // which the test above marks "software".
    EXPECT_EQ(text(ZVDeviceCommandGetArgument(measure.get(), kZVDeviceCommandArgSource)), "hardware");
    EXPECT_TRUE(ZVDeviceCommandResponseContainsMeasurementSet(m_seen.responses[1].get()));
    // Not a receipt of the program's.
    EXPECT_NE(text(ZVReceiptGetProcessIdentifier(ZVDeviceCommandGetReceipt(measure.get()))),
        text(ZVDeviceCenterGetUniqueIdentifier(m_center)));
}

TEST_P(DeviceBusTest, TwoInstrumentsOfOneNameAnswerOnlyTheirOwnPath)
{
    TestInstrument& first = instrument("Spectrel", "usb-1");
    TestInstrument& second = instrument("Spectrel", "usb-2");
    first.plug();
    second.plug();
    ASSERT_TRUE(pumpUntil([&] { return m_seen.devices.size() == 2; }));
    auto both = own(ZVDeviceCenterCopyDevicesWithName(m_center, kZVDeviceIdentifierSpectrel));
    ASSERT_EQ(ZVArrayGetCount(both.get()), 2);
    ZVDeviceRef target = ZVDeviceCenterGetDeviceByPath(m_center, s("usb-2").get());
    ZVDeviceSendMeasureCommand(target);
    ASSERT_TRUE(pumpUntil([&] { return m_seen.responses.size() == 1; }));
    // One more pass after the expected answer gives a wrong second answer the chance to show up
    // before the count is checked.
    pump();
    EXPECT_EQ(m_seen.responses.size(), 1u);
    // Both instruments have the same name, so only the path in the command can have kept the first
    // from receiving it.
    EXPECT_TRUE(first.commands().empty());
    ASSERT_EQ(second.commands().size(), 1u);
    EXPECT_EQ(second.commands()[0].devicePath, "usb-2");
}

TEST_P(DeviceBusTest, OwnPostsArriveOnce)
{
    struct Messages {
        int count = 0;
        // A static function with the C callback's signature; the observer pointer given at
        // registration comes back as self and leads to the counter.
        static void on(void* self, ZVStringRef, ZVStringRef) { ++static_cast<Messages*>(self)->count; }
    } messages;
    ZVDeviceCenterRegisterMessageObserver(m_center, &messages, nullptr, &Messages::on);
    ZVDeviceCenterPostSimpleMessage(m_center, s("Hello").get(), s("world").get());
    ASSERT_TRUE(pumpUntil([&] { return messages.count == 1; }));
    // The center hears its own post, and over TCP the relay could bring it back as well. Another
    // pass would deliver such a duplicate and raise the count to 2.
    pump();
    EXPECT_EQ(messages.count, 1);
    // The observer is a local variable, so it has to be unregistered before it goes out of scope.
    ZVDeviceCenterUnregisterObserver(m_center, &messages);
}

// Only a connection can be lost.
class DeviceBusConnectionTest : public DeviceBusTest { };

TEST_P(DeviceBusConnectionTest, ALostConnectionTakesEveryDeviceAway)
{
    TestInstrument& spectrel = instrument("Spectrel", "usb-1-2");
    spectrel.plug();
    ASSERT_TRUE(pumpUntil([&] { return m_seen.devices.size() == 1; }));
    // Cuts the connections at the relay without any unplug, so the disappearance below has to come
    // from the center noticing the loss.
    m_relay->dropClients();
    ASSERT_TRUE(pumpUntil([&] { return m_seen.devices.size() == 2; }));
    EXPECT_EQ(m_seen.devices[1].second, kZVDeviceNotificationDisappeared);
    EXPECT_EQ(m_seen.devices[1].first, m_seen.devices[0].first);
    EXPECT_EQ(ZVDeviceCenterGetDeviceByPath(m_center, str("usb-1-2").get()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Buses, DeviceBusTest, VELQUOR_TEST_BUSES, busName);

// A separate instantiation limited to TCP, which is why the test above uses m_relay without a
// check. The fixed name works because there is a single parameter; a second one would need a
// distinct name.
INSTANTIATE_TEST_SUITE_P(Tcp, DeviceBusConnectionTest, ::testing::Values(Bus::Tcp),
    [](const ::testing::TestParamInfo<Bus>&) { return "TcpRelay"; });

// Tests here select the TCP transport themselves and put back the hub and the environment at their
// end, because both are process-wide and would reach the following tests.
class TcpClientTest : public FrameworkTest { };

TEST_F(TcpClientTest, WithoutADaemonOneLineAndTheCenterWorksInProcess)
{
    // A port nobody listens on any more.
    auto probe = std::make_unique<DeviceRelay>();
    // The relay is made only to obtain a free port number. Once it is destroyed, connecting to
    // that port is refused.
    const std::string port = std::to_string(probe->port());
    probe.reset();
    // Set before the TCP transport is selected, so the center's first attempt already goes to this
    // port.
    setenv("ZV_DEVICE_TEST_PORT", port.c_str(), 1);
    {
        LogCapture log;
        ZVTestSelectTransport(kZVTestTransportTCP);
        ZVDeviceCenterRef center = ZVDeviceCenterGetDistributedCenter();
        struct Messages {
            int count = 0;
            static void on(void* self, ZVStringRef, ZVStringRef) { ++static_cast<Messages*>(self)->count; }
        } messages;
        ZVDeviceCenterRegisterMessageObserver(center, &messages, nullptr, &Messages::on);
        // Waits up to 1 s, in 100 steps of 10 ms, for the line about the failed connection.
        for (int i = 0; i < 100 && log.lines().empty(); ++i)
            usleep(10000);
        ZVDeviceCenterPostSimpleMessage(center, str("Hello").get(), str("world").get());
        // One pass handles exactly one message: the post is delivered locally although there is no
        // daemon.
        EXPECT_EQ(ZVDeviceCenterRunLoopOnce(center), 1);
        EXPECT_EQ(messages.count, 1);
        const auto lines = log.lines();
        // Exactly one line, so further attempts and the post must not repeat the complaint.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].text.find("cannot connect to the device daemon on 127.0.0.1:" + port), std::string::npos);
        ZVDeviceCenterUnregisterObserver(center, &messages);
        // Back to the hub while the port variable is still set; the variable is removed only after
        // this.
        ZVTestSelectTransport(kZVTestTransportHub);
    }
    unsetenv("ZV_DEVICE_TEST_PORT");
}

// The program starts its daemon and makes its center at once: the attempts before the daemon listens
// are no fault to tell the user about.
TEST_F(TcpClientTest, WhileTheDaemonItStartedComesUpNothingIsSaid)
{
    auto probe = std::make_unique<DeviceRelay>();
    const uint16_t number = probe->port();
    probe.reset();
    // setenv copies the string, so the temporary may end with this statement.
    setenv("ZV_DEVICE_TEST_PORT", std::to_string(number).c_str(), 1);
    {
        LogCapture log;
        // Has to come before the transport is selected: this call is what lets the refusals that
        // follow pass without a log line.
        ZVDeviceCenterDaemonLaunched();
        ZVTestSelectTransport(kZVTestTransportTCP);
        // The counter is not tied to a center, so it is compared with its value from before this
        // one was made.
        const long quietBefore = ZVTestGetQuietRefusedConnectCount();
        ZVDeviceCenterRef center = ZVDeviceCenterGetDistributedCenter();
        // Two refused attempts (the first at once, the next 250 ms later) before the daemon listens:
        // the window this test is about has really been gone through.
        const auto refusedTwice = [&] { return ZVTestGetQuietRefusedConnectCount() >= quietBefore + 2; };
        // Gives the refusals up to 10 s, but stops at the first log line, since that already
        // decides the test.
        for (int i = 0; i < 1000 && !refusedTwice() && log.lines().empty(); ++i)
            usleep(10000);
        ASSERT_TRUE(refusedTwice()) << "no two refused connection attempts before the daemon listened";
        DeviceRelay daemon(number);
        // The port was free for a while and another process could have taken it. Without this
        // check the wait below would time out for no visible reason.
        ASSERT_EQ(daemon.port(), number);
        EXPECT_TRUE(daemon.waitForClients(1, 10000));
        EXPECT_TRUE(ZVDeviceCenterIsConnected(center));
        // Reports the text of whatever was logged, which says more than a failed count would.
        for (const auto& line : log.lines())
            ADD_FAILURE() << line.text;
        ZVTestSelectTransport(kZVTestTransportHub);
    }
    unsetenv("ZV_DEVICE_TEST_PORT");
}

// Another user's program on the daemon's port would hear every command and answer in its name.
TEST_F(TcpClientTest, AListenerOfAnotherUserIsRefusedAndTheCenterWorksInProcess)
{
    // Only root can make a socket that belongs to a different user, so without it the case cannot
    // be set up.
    if (geteuid() != 0)
        GTEST_SKIP() << "a listener of a second user needs the test to run as root";
    OtherUserListener impostor(65534);
    ASSERT_NE(impostor.port(), 0);
    const std::string port = std::to_string(impostor.port());
    setenv("ZV_DEVICE_TEST_PORT", port.c_str(), 1);
    {
        LogCapture log;
        ZVTestSelectTransport(kZVTestTransportTCP);
        ZVDeviceCenterRef center = ZVDeviceCenterGetDistributedCenter();
        // The port and the user id are both part of the expected text: the id is the one the
        // listener was made with.
        const std::string refusal
            = "refusing the device daemon on 127.0.0.1:" + port + ": its socket belongs to user 65534";
        // True only if the first line with the refusal was logged as an error. The search is for a
        // part of the line, so a prefix does not matter.
        auto refused = [&] {
            for (const auto& l : log.lines()) {
                if (l.text.find(refusal) != std::string::npos)
                    return l.level == kZVLogLevelError;
            }
            return false;
        };
        // Up to 5 s for the connection attempt and the check of the socket's owner.
        for (int i = 0; i < 500 && !refused(); ++i)
            usleep(10000);
        EXPECT_TRUE(refused());
        EXPECT_FALSE(ZVDeviceCenterIsConnected(center));
        // What it posts stays in this process.
        struct Messages {
            int count = 0;
            static void on(void* self, ZVStringRef, ZVStringRef) { ++static_cast<Messages*>(self)->count; }
        } messages;
        ZVDeviceCenterRegisterMessageObserver(center, &messages, nullptr, &Messages::on);
        ZVDeviceCenterPostSimpleMessage(center, str("Hello").get(), str("world").get());
        EXPECT_EQ(ZVDeviceCenterRunLoopOnce(center), 1);
        EXPECT_EQ(messages.count, 1);
        ZVDeviceCenterUnregisterObserver(center, &messages);
        ZVTestSelectTransport(kZVTestTransportHub);
    }
    unsetenv("ZV_DEVICE_TEST_PORT");
    // Read at the very end, so that it also covers the post above: the refusal has to come before
    // the center introduces itself.
    EXPECT_EQ(impostor.heard(), 0) << "the impostor got the Ack or more";
}

TEST_F(TcpClientTest, TheRelaysRateLimitNoticesAreLogged)
{
    DeviceRelay relay;
    setenv("ZV_DEVICE_TEST_PORT", std::to_string(relay.port()).c_str(), 1);
    LogCapture log;
    ZVTestSelectTransport(kZVTestTransportTCP);
    // The peer data below is there only once the relay has counted the center as a client.
    ASSERT_TRUE(relay.waitForClients(1, 5000));
    const auto peers = relay.peers();
    ASSERT_EQ(peers.size(), 1u);
    EXPECT_EQ(peers[0].kind, 0u);
    // The relay runs inside the test process, so the center's process id is the test's own.
    EXPECT_EQ(peers[0].processId, uint32_t(getpid()));
    EXPECT_EQ(peers[0].uniqueIdentifier, text(ZVDeviceCenterGetUniqueIdentifier(ZVDeviceCenterGetDistributedCenter())));
    // Compared in order: the center registers for these five numbers right after connecting, the
    // same five that SilentDaemon::accept() counts.
    EXPECT_EQ(peers[0].registrations, (std::vector<int32_t> { 1, 2, 3, 4, 5 }));
    EXPECT_EQ(peers[0].version, 3u);
    // The flag selects the notice: true announces the limit and false its end, which gives the two
    // lines expected below, in that order.
    relay.sendRateLimitNotice(true);
    relay.sendRateLimitNotice(false);
    for (int i = 0; i < 200 && log.lines().size() < 2; ++i)
        usleep(5000);
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, kZVLogLevelError);
    EXPECT_NE(lines[0].text.find("rate-limits"), std::string::npos);
    EXPECT_NE(lines[1].text.find("rate limit of this client has ended"), std::string::npos);
    ZVTestSelectTransport(kZVTestTransportHub);
    unsetenv("ZV_DEVICE_TEST_PORT");
}

TEST_F(TcpClientTest, ACenterThatCouldNotConnectTriesAgainAndIntroducesItself)
{
    auto probe = std::make_unique<DeviceRelay>();
    const uint16_t port = probe->port();
    probe.reset();
    setenv("ZV_DEVICE_TEST_PORT", std::to_string(port).c_str(), 1);
    {
        LogCapture log;
        ZVTestSelectTransport(kZVTestTransportTCP);
        ZVDeviceCenterRef center = ZVDeviceCenterGetDistributedCenter();
        for (int i = 0; i < 100 && log.lines().empty(); ++i)
            usleep(10000);
        // Takes the port that refused the center a moment ago, so its next attempt finds a
        // listener.
        DeviceRelay relay(port);
        ASSERT_EQ(relay.port(), port);
        // The next try comes within 5 s.
        ASSERT_TRUE(relay.waitForClients(1, 8000));
        // Still only the line from the first failure: the later success, and any retry before it,
        // adds nothing.
        EXPECT_EQ(log.lines().size(), 1u);
        // A new name is a new Ack.
        ZVDeviceCenterRegisterSourceName(center, str("Velquor").get());
        // The new Ack travels over the socket, so the name is polled for up to 1 s instead of
        // being read at once.
        for (int i = 0; i < 200 && relay.peers()[0].name != "Velquor"; ++i)
            usleep(5000);
        EXPECT_EQ(relay.peers()[0].name, "Velquor");
        EXPECT_EQ(relay.peers()[0].kind, 0u);
        ZVTestSelectTransport(kZVTestTransportHub);
    }
    unsetenv("ZV_DEVICE_TEST_PORT");
}

namespace {

// Stands where the daemon would: takes the center's connection and only reads what comes.
class SilentDaemon {
public:
    // Binds to port 0, which lets the system choose a free port, and reads the number back with
    // getsockname. If a step fails, the port stays 0, which is what the tests check for.
    SilentDaemon()
    {
        m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(m_listen, 1) == 0
            && getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    // m_peer is still -1 when nothing was accepted, so it is closed only if there was a
    // connection.
    ~SilentDaemon()
    {
        if (m_peer >= 0)
            close(m_peer);
        close(m_listen);
    }
    uint16_t port() const { return m_port; }
    // The center's connection with its Ack and five registrations read.
    bool accept(int milliseconds)
    {
        // The wait applies to every poll, here and in packets(), so the whole call can take longer
        // than the given time.
        pollfd p { m_listen, POLLIN, 0 };
        if (poll(&p, 1, milliseconds) != 1)
            return false;
        m_peer = ::accept(m_listen, nullptr, nullptr);
        // Six packets are one Ack and five registrations. Reading them here leaves the stream
        // empty, so that hasUnread() later speaks only of what a test caused.
        return m_peer >= 0 && packets(6, milliseconds).size() == 6;
    }
    // MSG_NOSIGNAL keeps a connection the center has already closed from ending the test with
    // SIGPIPE. The result is dropped on purpose; tests judge by what the center does next.
    void send(const std::vector<uint8_t>& bytes) { (void)!::send(m_peer, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // Whether the center ends the connection within the wait (what it sends meanwhile is read).
    bool closedByCenter(int milliseconds)
    {
        for (;;) {
            pollfd p { m_peer, POLLIN, 0 };
            uint8_t buffer[65536];
            if (poll(&p, 1, milliseconds) != 1)
                return false;
            const ssize_t n = recv(m_peer, buffer, sizeof buffer, 0);
            // 0 is an orderly end and a negative value an error such as a reset. Both mean that
            // the connection is gone.
            if (n <= 0)
                return true;
        }
    }
    // Whether anything has arrived that was not read yet.
    bool hasUnread()
    {
        pollfd p { m_peer, POLLIN, 0 };
        // Bytes may already have been taken off the socket but not yet returned as packets, so the
        // buffer counts too. The timeout of 0 makes this a look without waiting.
        return m_data.size() > 0 || poll(&p, 1, 0) == 1;
    }
    // The next count packets, as (notification, payload text); fewer when they do not come in time.
    std::vector<std::pair<int, std::string>> packets(size_t count, int milliseconds)
    {
        std::vector<std::pair<int, std::string>> out;
        while (out.size() < count) {
            // Tries the buffer before the socket, because one recv can bring several packets. A
            // null result means that no whole packet is there yet and more has to be read.
            if (Protocol* raw = Protocol::Create(m_data)) {
                std::unique_ptr<Protocol> packet(raw);
                // The payload is copied by length, since it is not text with a terminating zero.
                out.emplace_back(int(packet->notification()),
                    std::string(reinterpret_cast<const char*>(packet->payload()), packet->GetDataLength()));
                continue;
            }
            pollfd p { m_peer, POLLIN, 0 };
            uint8_t buffer[65536];
            if (poll(&p, 1, milliseconds) != 1)
                break;
            const ssize_t n = recv(m_peer, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            m_data.append(buffer, size_t(n));
        }
        return out;
    }

private:
    int m_listen = -1;
    int m_peer = -1;
    uint16_t m_port = 0;
    // Keeps bytes received beyond the packets asked for, so that the next packets() call goes on
    // where the last one stopped.
    Networking::SocketData m_data;
};

// The message names the packets carry, in order.
std::vector<std::string> messageNames(const std::vector<std::pair<int, std::string>>& packets)
{
    std::vector<std::string> names;
    for (const auto& p : packets) {
        for (const char* name : { "First", "Second", "Third", "Held", "Other" }) {
            if (p.first == Protocol::kProtocolNotificationMessage && p.second.find(name) != std::string::npos)
                names.push_back(name);
        }
    }
    return names;
}

} // namespace

TEST_F(TcpClientTest, PostsOfAGroupWaitForItsEndAndLeaveInOrder)
{
    SilentDaemon daemon;
    ASSERT_NE(daemon.port(), 0);
    setenv("ZV_DEVICE_TEST_PORT", std::to_string(daemon.port()).c_str(), 1);
    ZVTestSelectTransport(kZVTestTransportTCP);
    ZVDeviceCenterRef center = ZVDeviceCenterGetDistributedCenter();
    ASSERT_TRUE(daemon.accept(5000));
    auto post = [&](const char* name) {
        EXPECT_TRUE(ZVDeviceCenterPostSimpleMessage(center, str(name).get(), str("text").get()));
    };

    // Nested groups: nothing leaves before the outer end, then everything in the order posted.
    ZVDeviceCenterBeginPostGroup(center);
    post("First");
    ZVDeviceCenterBeginPostGroup(center);
    post("Second");
    ZVDeviceCenterEndPostGroup(center);
    post("Third");
    // The inner group has ended by now but the outer one has not, so nothing may have been sent.
    EXPECT_FALSE(daemon.hasUnread());
    ZVDeviceCenterEndPostGroup(center);
    EXPECT_EQ(messageNames(daemon.packets(3, 5000)), (std::vector<std::string> { "First", "Second", "Third" }));

    // Another thread's post goes at once and takes the waiting one ahead of it.
    ZVDeviceCenterBeginPostGroup(center);
    post("Held");
    // The group belongs to the thread that began it, so this post is not held back. The join makes
    // sure it has been made before the packets are read.
    std::thread([&] { post("Other"); }).join();
    EXPECT_EQ(messageNames(daemon.packets(2, 5000)), (std::vector<std::string> { "Held", "Other" }));
    ZVDeviceCenterEndPostGroup(center);
    // The held post already left with the other thread's, so ending the group must not send it a
    // second time.
    EXPECT_FALSE(daemon.hasUnread());

    // Without a group a post leaves at once.
    post("First");
    EXPECT_EQ(messageNames(daemon.packets(1, 5000)), (std::vector<std::string> { "First" }));

    ZVTestSelectTransport(kZVTestTransportHub);
    unsetenv("ZV_DEVICE_TEST_PORT");
}

TEST_F(TcpClientTest, APacketAnnouncedPastTheReceiveCapEndsTheConnectionBeforeItIsBuffered)
{
    SilentDaemon daemon;
    ASSERT_NE(daemon.port(), 0);
    setenv("ZV_DEVICE_TEST_PORT", std::to_string(daemon.port()).c_str(), 1);
    ZVTestSelectTransport(kZVTestTransportTCP);
    ZVDeviceCenterGetDistributedCenter();
    ASSERT_TRUE(daemon.accept(5000));
    // Starts after the handshake, so only lines from the oversized packet onwards are captured.
    LogCapture log;
    // A header of 16 MiB and one byte, and the start of its payload.
    const uint32_t length = Protocol::kMaxReceivedLength + 1;
    // The length goes in as four bytes, highest first: 16777217 becomes 1, 0, 0, 1.
    std::vector<uint8_t> start = { 0xFF, 0xFF, 0xFF, 0xFF, uint8_t(length >> 24), uint8_t(length >> 16),
        uint8_t(length >> 8), uint8_t(length), 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 2 };
    // Fills up to 4096 bytes, far short of the announced length. A center that waited for the
    // whole packet would keep the connection open and fail the check below.
    start.resize(4096, 'p');
    daemon.send(start);
    EXPECT_TRUE(daemon.closedByCenter(5000));
    const std::string line = "[ZVDeviceCenter] - closing the connection to the device daemon: a packet over the 16 "
                             "MiB receive cap (16777217 bytes)";
    size_t refusals = 0;
    // Compares whole lines and counts them, so the refusal must be worded exactly so and logged
    // once; other lines are allowed.
    for (const auto& l : log.lines())
        refusals += l.text == line;
    EXPECT_EQ(refusals, 1u);
    ZVTestSelectTransport(kZVTestTransportHub);
    unsetenv("ZV_DEVICE_TEST_PORT");
}
