// The whole road with the real daemon: a simulated instrument's descriptor is written, the daemon
// posts its proxy record, the first command launches a plug-in process of the simulated bundle,
// which answers; when the last client leaves the process is ended and reaped.
#include <gtest/gtest.h>

#include <dirent.h>

#include "DaemonProcess.h"
#include "FakeDesktopServices.h"
#include "FrameworkTestSupport.h"
#include "RawPeer.h"
#include "ZevrinDevice/ZVDeviceCenter.h"
#include "ZevrinDevice/ZVHardware.h"
#include "ZevrinDevice/ZVMeasurement.h"
#include "ZevrinDevice/ZVNumber.h"

using daemontest::DaemonProcess;

namespace {

struct Seen {
    std::vector<std::pair<Owned<ZVDeviceRef>, int>> devices;
    std::vector<Owned<ZVDeviceCommandResponseRef>> responses;
    static void onDevice(void* self, ZVDeviceRef device, ZVDeviceNotificationKind kind)
    {
        ZVRetain(device);
        static_cast<Seen*>(self)->devices.emplace_back(Owned<ZVDeviceRef>(device), kind);
    }
    static void onResponse(void* self, ZVDeviceCommandResponseRef response)
    {
        ZVRetain(response);
        static_cast<Seen*>(self)->responses.emplace_back(response);
    }
};

// The plug-in process of the daemon, from its launch line in the log.
pid_t launchedPid(const DaemonProcess& daemon)
{
    const std::string log = daemon.log();
    const std::string key = "[DevicePluginInstance::setProcessIdentifier] - ";
    pid_t pid = 0;
    for (size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
        const pid_t value = pid_t(std::atoi(log.c_str() + at + key.size()));
        if (value > 0)
            pid = value;
    }
    return pid;
}

std::string commandLine(pid_t pid)
{
    std::string line = daemontest::readFile("/proc/" + std::to_string(pid) + "/cmdline");
    for (char& c : line) {
        if (c == 0)
            c = ' ';
    }
    return line;
}

bool processGone(pid_t pid)
{
    // A zombie still has its folder: gone means reaped.
    return access(("/proc/" + std::to_string(pid)).c_str(), F_OK) != 0;
}

class PluginProcessTest : public ::testing::Test {
protected:
    virtual std::vector<std::string> daemonEnvironment() const { return { "VELQUOR_SIMULATION=1" }; }
    virtual const char* deviceName() const { return "lm3"; }
    void SetUp() override
    {
        ASSERT_TRUE(m_daemon.startServer(daemonEnvironment()));
        m_oldRuntime = getenv("XDG_RUNTIME_DIR") ? getenv("XDG_RUNTIME_DIR") : "";
        setenv("XDG_RUNTIME_DIR", m_daemon.runtimeFolder().c_str(), 1);
        setenv("ZV_DEVICE_TEST_PORT", std::to_string(m_daemon.port()).c_str(), 1);
        ZVTestSelectTransport(kZVTestTransportTCP);
        ZVTestResetDistributedCenter();
        m_center = ZVDeviceCenterGetDistributedCenter();
        ZVDeviceCenterRegisterDeviceObserver(m_center, &m_seen, str(deviceName()).get(), &Seen::onDevice);
        ZVDeviceCenterRegisterCommandResponseObserver(
            m_center, &m_seen, str(deviceName()).get(), &Seen::onResponse, true);
        // Our client is ready once its registrations are taken (the daemon's own speaks inside the hub).
        ASSERT_TRUE(daemontest::waitUntil([&] {
            return m_daemon.countInLog("kProtocolTypeRegister: { notif: kProtocolNotificationDeviceClose }") >= 1;
        }));
    }
    void TearDown() override
    {
        ZVDeviceCenterUnregisterObserver(m_center, &m_seen);
        m_seen = Seen();
        ZVTestResetDistributedCenter();
        ZVTestSelectTransport(kZVTestTransportHub);
        unsetenv("ZV_DEVICE_TEST_PORT");
        if (m_oldRuntime.empty())
            unsetenv("XDG_RUNTIME_DIR");
        else
            setenv("XDG_RUNTIME_DIR", m_oldRuntime.c_str(), 1);
    }
    bool pumpUntil(const std::function<bool()>& done, int milliseconds = 15000)
    {
        return daemontest::waitUntil(
            [&] {
                ZVDeviceCenterRunLoopOnce(m_center);
                return done();
            },
            milliseconds);
    }
    static ZVHardwareDescriptor lm3() { return daemontest::simulatedColorimeter(); }
    ZVDeviceRef lastRecord() const { return m_seen.devices.empty() ? nullptr : m_seen.devices.back().first.get(); }

    DaemonProcess m_daemon;
    std::string m_oldRuntime;
    ZVDeviceCenterRef m_center = nullptr;
    Seen m_seen;
};

} // namespace

TEST_F(PluginProcessTest, ADescriptorGivesAProxyAndTheFirstMeasureLaunchesThePlugin)
{
    const ZVHardwareDescriptor d = lm3();
    ASSERT_TRUE(ZVHardwareDescriptorWrite(&d, "lm3-1"));
    ASSERT_TRUE(m_daemon.waitForLog(
        "[DeviceServiceManager] - didAttach, Found handler {SimulatedInstruments.zvdevice} for hardware: lm3"))
        << m_daemon.log();
    ASSERT_TRUE(pumpUntil([&] { return lastRecord() != nullptr; })) << m_daemon.log();
    ZVDeviceRef proxy = lastRecord();
    EXPECT_TRUE(ZVDeviceGetIsProxy(proxy));
    EXPECT_TRUE(ZVDeviceGetConnected(proxy));
    EXPECT_FALSE(ZVDeviceGetAvailable(proxy));
    EXPECT_EQ(text(ZVDeviceGetPath(proxy)), "/sim/lm3/1");
    EXPECT_EQ(text(ZVDeviceGetAttributeForKeyAsString(proxy, str("DevicePath").get())), "/sim/lm3/1");
    EXPECT_EQ(text(ZVDeviceGetAttributeForKeyAsString(proxy, str("DisplayName").get())), "lm3");
    EXPECT_FALSE(text(ZVDeviceGetAttributeForKeyAsString(proxy, str("_sid_").get())).empty());
    auto code = static_cast<ZVNumberRef>(ZVDeviceGetAttributeForKey(proxy, str("LastLaunchErrorCode").get()));
    ASSERT_TRUE(code);
    EXPECT_EQ(ZVNumberGetInteger(code), 0);

    ASSERT_TRUE(ZVDeviceSendMeasureCommand(proxy));
    ASSERT_TRUE(pumpUntil([&] { return !m_seen.responses.empty(); }, 30000)) << m_daemon.log();
    ZVDeviceCommandResponseRef response = m_seen.responses[0].get();
    EXPECT_EQ(ZVDeviceCommandResponseGetCode(response), 0);
    EXPECT_TRUE(ZVDeviceCommandResponseContainsMeasurementSet(response));
    const pid_t plugin = launchedPid(m_daemon);
    ASSERT_GT(plugin, 0);
    EXPECT_NE(commandLine(plugin).find(" -plugin "), std::string::npos);
    EXPECT_NE(commandLine(plugin).find("/SimulatedInstruments.zvdevice -device /sim/lm3/1 -sid "), std::string::npos)
        << commandLine(plugin);
    EXPECT_EQ(commandLine(plugin).rfind("lm3 -plugin ", 0), 0u) << commandLine(plugin);
    EXPECT_EQ(m_daemon.countInLog("- Need to launch instance {/sim/lm3/1}"), 1u);

    // A second command launches nothing and is answered by the same process.
    ZVDeviceRef record = lastRecord();
    ASSERT_TRUE(ZVDeviceSendMeasureCommand(record));
    ASSERT_TRUE(pumpUntil([&] { return m_seen.responses.size() >= 2; })) << m_daemon.log();
    EXPECT_EQ(m_daemon.countInLog("- Need to launch instance {/sim/lm3/1}"), 1u);
    EXPECT_EQ(launchedPid(m_daemon), plugin);

    // The last client leaves: the process is asked to end and is reaped.
    ZVDeviceCenterUnregisterObserver(m_center, &m_seen);
    ZVTestSelectTransport(kZVTestTransportNone);
    EXPECT_TRUE(m_daemon.waitForLog("forcing shutdown of process " + std::to_string(plugin)));
    EXPECT_TRUE(daemontest::waitUntil([&] { return processGone(plugin); })) << m_daemon.log();
    EXPECT_TRUE(m_daemon.running());
}

// A peer of the daemon's user whose Ack claims a plug-in's path, before the daemon has launched that
// plug-in, is an ordinary client: the commands for the plug-in reach the process the daemon launched,
// and the pretender's leaving ends nothing of it.
TEST_F(PluginProcessTest, APluginAckTheDaemonDidNotTakeGetsNoneOfThePluginsCommands)
{
    std::string ack(1032, '\0');
    const uint32_t kind = 2;
    const uint32_t pid = uint32_t(getpid());
    std::memcpy(&ack[0], &kind, 4);
    std::memcpy(&ack[4], &pid, 4);
    std::memcpy(&ack[8], "pretender", 9);
    ack += std::string("/sim/lm3/1\0", 11);
    auto pretender = std::make_unique<daemontest::Peer>(m_daemon.port());
    pretender->send(daemontest::packet(3, Protocol::kProtocolTypeAck, Protocol::kProtocolNotificationNone, ack));
    ASSERT_TRUE(m_daemon.waitForLog("did not launch; not taken"));

    const ZVHardwareDescriptor d = lm3();
    ASSERT_TRUE(ZVHardwareDescriptorWrite(&d, "lm3-1"));
    ASSERT_TRUE(pumpUntil([&] { return lastRecord() != nullptr; })) << m_daemon.log();
    ASSERT_TRUE(ZVDeviceSendMeasureCommand(lastRecord()));
    ASSERT_TRUE(pumpUntil([&] { return !m_seen.responses.empty(); }, 30000)) << m_daemon.log();
    EXPECT_EQ(ZVDeviceCommandResponseGetCode(m_seen.responses[0].get()), 0);
    const pid_t plugin = launchedPid(m_daemon);
    ASSERT_GT(plugin, 0);

    // Gone, it takes nothing of the plug-in with it: the next command is answered by the same process.
    pretender.reset();
    ASSERT_TRUE(ZVDeviceSendMeasureCommand(lastRecord()));
    ASSERT_TRUE(pumpUntil([&] { return m_seen.responses.size() >= 2; })) << m_daemon.log();
    EXPECT_EQ(ZVDeviceCommandResponseGetCode(m_seen.responses[1].get()), 0);
    EXPECT_EQ(launchedPid(m_daemon), plugin);
    EXPECT_EQ(m_daemon.countInLog("- Need to launch instance {/sim/lm3/1}"), 1u);
}

TEST_F(PluginProcessTest, RemovingTheDescriptorPostsTheClose)
{
    const ZVHardwareDescriptor d = lm3();
    ASSERT_TRUE(ZVHardwareDescriptorWrite(&d, "lm3-1"));
    ASSERT_TRUE(pumpUntil([&] { return lastRecord() != nullptr; })) << m_daemon.log();
    ASSERT_TRUE(ZVHardwareDescriptorRemove("lm3-1"));
    ASSERT_TRUE(pumpUntil([&] { return m_seen.devices.back().second == kZVDeviceNotificationDisappeared; }))
        << m_daemon.log();
    EXPECT_FALSE(ZVDeviceGetConnected(lastRecord()));
    EXPECT_TRUE(m_daemon.waitForLog("instanceWasSomehowRemovedSoDeleteIt {/sim/lm3/1}"));
}

// What the program does at its quit: its simulated instruments' descriptors go while their plug-in
// processes run. Each process is ended, none is left retrying against a daemon that forgot it, and
// the next start's are ended the same.
TEST_F(PluginProcessTest, RemovingTheDescriptorOfARunningPluginEndsItsProcessEachTime)
{
    const ZVHardwareDescriptor d = lm3();
    pid_t previous = 0;
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        const size_t before = m_seen.responses.size();
        ASSERT_TRUE(ZVHardwareDescriptorWrite(&d, "lm3-1"));
        ASSERT_TRUE(pumpUntil([&] {
            return lastRecord() != nullptr && m_seen.devices.back().second != kZVDeviceNotificationDisappeared;
        })) << m_daemon.log();
        ASSERT_TRUE(ZVDeviceSendMeasureCommand(lastRecord()));
        ASSERT_TRUE(pumpUntil([&] { return m_seen.responses.size() > before; }, 30000)) << m_daemon.log();
        const pid_t plugin = launchedPid(m_daemon);
        ASSERT_GT(plugin, 0);
        ASSERT_NE(plugin, previous);
        previous = plugin;
        ASSERT_TRUE(ZVHardwareDescriptorRemove("lm3-1"));
        EXPECT_TRUE(pumpUntil([&] { return processGone(plugin); })) << m_daemon.log();
    }
    const std::string log = m_daemon.log();
    const size_t refused = log.find("not taken");
    EXPECT_EQ(refused, std::string::npos)
        << log.substr(refused > 6000 ? refused - 6000 : 0, 7000);
    EXPECT_EQ(m_daemon.countInLog("did not end; killing it"), 0u);
    EXPECT_TRUE(m_daemon.running());
}

namespace {

// The failing plug-in of the tests, in the way its mode says.
class FailingPluginBase : public PluginProcessTest {
protected:
    std::vector<std::string> daemonEnvironment() const override
    {
        return { "VELQUOR_SIMULATION=1", std::string("ZVDD_PLUGIN_PATH=") + ZVDD_TEST_PLUGINS,
            std::string("ZVDD_TEST_PLUGIN_MODE=") + mode() };
    }
    const char* deviceName() const override { return "Failing"; }
    virtual const char* mode() const = 0;
    // The failing device is plugged in and its proxy seen.
    ZVDeviceRef plugIn()
    {
        ZVHardwareDescriptor d {};
        d.vendor = 0x9E10;
        d.product = 0x7FFF;
        std::strcpy(d.name, "Failing");
        std::strcpy(d.path, "/sim/failing/1");
        EXPECT_TRUE(ZVHardwareDescriptorWrite(&d, "failing-1"));
        EXPECT_TRUE(pumpUntil([&] { return lastRecord() != nullptr; })) << m_daemon.log();
        return lastRecord();
    }
};

class PluginExitingAtStart : public FailingPluginBase {
    const char* mode() const override { return "exit"; }
};
class PluginServing : public FailingPluginBase {
    const char* mode() const override { return "serve"; }
};
class PluginIgnoringUsr1 : public FailingPluginBase {
    const char* mode() const override { return "ignore-usr1"; }
};

} // namespace

TEST_F(PluginExitingAtStart, TheCommandIsAnswered23AndTheStatusCarries1020)
{
    ZVDeviceRef proxy = plugIn();
    ASSERT_TRUE(proxy);
    ASSERT_TRUE(ZVDeviceSendMeasureCommand(proxy));
    ASSERT_TRUE(pumpUntil([&] { return !m_seen.responses.empty(); }, 30000)) << m_daemon.log();
    EXPECT_EQ(ZVDeviceCommandResponseGetCode(m_seen.responses[0].get()), 23);
    ASSERT_TRUE(pumpUntil([&] {
        auto code
            = static_cast<ZVNumberRef>(ZVDeviceGetAttributeForKey(lastRecord(), str("LastLaunchErrorCode").get()));
        return code && ZVNumberGetInteger(code) == -1020;
    })) << m_daemon.log();
    EXPECT_TRUE(m_daemon.waitForLog("child is NOT running"));
    EXPECT_TRUE(m_daemon.running());
}

TEST_F(PluginServing, AKilledPluginIsBroughtBackWhileItsHardwareStays)
{
    ZVDeviceRef proxy = plugIn();
    ASSERT_TRUE(proxy);
    // "__Unproxy__" launches without a response.
    auto name = str("__Unproxy__");
    auto command = own(ZVDeviceCommandCreate(name.get()));
    ASSERT_TRUE(ZVDeviceSendCommand(proxy, command.get()));
    ASSERT_TRUE(m_daemon.waitForLog("plugin launched ok {/sim/failing/1}", 30000)) << m_daemon.log();
    ASSERT_TRUE(m_daemon.waitForLog("[DeviceServiceManager::pluginSocketConnected] /sim/failing/1")) << m_daemon.log();
    const pid_t first = launchedPid(m_daemon);
    ASSERT_GT(first, 0);
    kill(first, SIGKILL);
    ASSERT_TRUE(m_daemon.waitForLog("will try and reboot plugin /sim/failing/1")) << m_daemon.log();
    EXPECT_TRUE(m_daemon.waitForLog("[DeviceServiceManager::tryToBringCrashedPluginBackUp] found plugged in device "
                                    "/sim/failing/1"))
        << m_daemon.log();
    EXPECT_TRUE(daemontest::waitUntil([&] { return processGone(first); }));
    pumpUntil([] { return false; }, 100);
    EXPECT_TRUE(m_seen.responses.empty());
}

TEST_F(PluginIgnoringUsr1, APluginThatIgnoresTheSignalIsKilledAndTheDaemonGoesOn)
{
    ZVDeviceRef proxy = plugIn();
    ASSERT_TRUE(proxy);
    ASSERT_TRUE(ZVDeviceSendMeasureCommand(proxy));
    ASSERT_TRUE(m_daemon.waitForLog("plugin launched ok {/sim/failing/1}", 30000)) << m_daemon.log();
    const pid_t plugin = launchedPid(m_daemon);
    ZVDeviceCenterUnregisterObserver(m_center, &m_seen);
    ZVTestSelectTransport(kZVTestTransportNone);
    ASSERT_TRUE(m_daemon.waitForLog("the plug-in process " + std::to_string(plugin) + " did not end; killing it"))
        << m_daemon.log();
    EXPECT_TRUE(daemontest::waitUntil([&] { return processGone(plugin); }));
    EXPECT_TRUE(m_daemon.running());
    const int fd = daemontest::connectTo(m_daemon.port());
    EXPECT_GE(fd, 0);
    if (fd >= 0)
        close(fd);
}

TEST_F(PluginProcessTest, SigtermEndsEveryPluginProcessAndExitsWithZero)
{
    const ZVHardwareDescriptor d = lm3();
    ASSERT_TRUE(ZVHardwareDescriptorWrite(&d, "lm3-1"));
    ASSERT_TRUE(pumpUntil([&] { return lastRecord() != nullptr; })) << m_daemon.log();
    ASSERT_TRUE(ZVDeviceSendMeasureCommand(lastRecord()));
    ASSERT_TRUE(pumpUntil([&] { return !m_seen.responses.empty(); }, 30000)) << m_daemon.log();
    const pid_t plugin = launchedPid(m_daemon);
    ASSERT_GT(plugin, 0);
    m_daemon.signal(SIGTERM);
    m_daemon.signal(SIGTERM); // a second one does nothing more
    const int status = m_daemon.waitForExit();
    ASSERT_TRUE(WIFEXITED(status)) << status << m_daemon.standardError()
                                   << m_daemon.log().substr(
                                          m_daemon.log().size() > 3000 ? m_daemon.log().size() - 3000 : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(m_daemon.countInLog("[DeviceServiceManager] - prepareForSuspend completed"), 2u);
    EXPECT_EQ(m_daemon.countInLog("forcing shutdown of process " + std::to_string(plugin)), 1u);
    EXPECT_TRUE(daemontest::waitUntil([&] { return processGone(plugin); }));
}

namespace {

// The daemon on a system bus of the test's own, where a stand-in of logind announces sleep and wake.
class SleepAndWake : public PluginProcessTest {
protected:
    void SetUp() override
    {
        std::string why;
        ASSERT_TRUE(m_systemBus.start(&why)) << why;
        ASSERT_TRUE(m_logind.start(m_systemBus.address(), &why)) << why;
        PluginProcessTest::SetUp();
    }
    std::vector<std::string> daemonEnvironment() const override
    {
        return { "VELQUOR_SIMULATION=1", "DBUS_SYSTEM_BUS_ADDRESS=" + m_systemBus.address() };
    }

    daemontest::PrivateBus m_systemBus;
    daemontest::FakeLogind m_logind;
};

} // namespace

TEST_F(SleepAndWake, SleepWaitsForThePluginsToEndAndWakeResumesEightSecondsLater)
{
    ASSERT_TRUE(daemontest::waitUntil([&] { return m_logind.lockCount() == 1; })) << m_daemon.log();
    EXPECT_EQ(m_logind.lockKind(0), "sleep/delay");
    const ZVHardwareDescriptor d = lm3();
    ASSERT_TRUE(ZVHardwareDescriptorWrite(&d, "lm3-1"));
    ASSERT_TRUE(pumpUntil([&] { return lastRecord() != nullptr; })) << m_daemon.log();
    ASSERT_TRUE(ZVDeviceSendMeasureCommand(lastRecord()));
    ASSERT_TRUE(pumpUntil([&] { return !m_seen.responses.empty(); }, 30000)) << m_daemon.log();
    const pid_t plugin = launchedPid(m_daemon);
    ASSERT_GT(plugin, 0);
    m_logind.prepareForSleep(true);
    ASSERT_TRUE(daemontest::waitUntil([&] { return m_logind.lockReleased(0); }, 15000)) << m_daemon.log();
    // By the time sleep may go on, the suspend work is done.
    const std::string atRelease = m_daemon.log();
    const size_t entering = atRelease.find("[DeviceServiceManager] - kEnteringSuspend");
    ASSERT_NE(entering, std::string::npos) << atRelease;
    EXPECT_NE(atRelease.find("[DeviceServiceManager] - prepareForSuspend completed", entering), std::string::npos);
    EXPECT_NE(atRelease.find("forcing shutdown of process " + std::to_string(plugin), entering), std::string::npos);
    EXPECT_TRUE(daemontest::waitUntil([&] { return processGone(plugin); })) << m_daemon.log();
    pumpUntil([] { return false; }, 500);
    const size_t recordsAsleep = m_seen.devices.size();

    m_logind.prepareForSleep(false);
    ASSERT_TRUE(m_daemon.waitForLog("[DeviceServiceManager] - kResumingFromSuspend")) << m_daemon.log();
    // Awake again, the daemon holds a new lock at once but resumes only after its timer.
    EXPECT_TRUE(daemontest::waitUntil([&] { return m_logind.lockCount() == 2; }));
    EXPECT_EQ(m_daemon.countInLog("Resume timer callback fired.  Going to prepare for resume."), 0u);
    ASSERT_TRUE(m_daemon.waitForLog("Resume timer callback fired.  Going to prepare for resume.", 30000))
        << m_daemon.log();
    // The hardware is opened again and the proxy record posted anew.
    EXPECT_TRUE(pumpUntil([&] { return m_seen.devices.size() > recordsAsleep && ZVDeviceGetConnected(lastRecord()); }))
        << m_daemon.log();
    EXPECT_TRUE(m_daemon.running());
}

namespace {

// The same, with the desktop's notifications on a session bus of the test's own.
class SleepAndWakeNotified : public SleepAndWake {
protected:
    void SetUp() override
    {
        std::string why;
        ASSERT_TRUE(m_sessionBus.start(&why)) << why;
        ASSERT_TRUE(m_notifications.start(m_sessionBus.address(), &why)) << why;
        SleepAndWake::SetUp();
    }
    std::vector<std::string> daemonEnvironment() const override
    {
        std::vector<std::string> environment = SleepAndWake::daemonEnvironment();
        environment.push_back("DBUS_SESSION_BUS_ADDRESS=" + m_sessionBus.address());
        return environment;
    }
    std::vector<std::string> states() const
    {
        std::vector<std::string> seen;
        for (const auto& call : m_notifications.calls())
            seen.push_back(call.body.substr(call.body.rfind('\n') + 1));
        return seen;
    }

    daemontest::PrivateBus m_sessionBus;
    daemontest::FakeNotifications m_notifications;
};

} // namespace

// Sleep ends the instances without telling the user the instrument went; waking finds it again.
TEST_F(SleepAndWakeNotified, SleepDeletesTheInstancesWithoutANotification)
{
    ASSERT_TRUE(daemontest::waitUntil([&] { return m_logind.lockCount() == 1; })) << m_daemon.log();
    const ZVHardwareDescriptor d = lm3();
    ASSERT_TRUE(ZVHardwareDescriptorWrite(&d, "lm3-1"));
    ASSERT_TRUE(daemontest::waitUntil([&] { return m_notifications.calls().size() == 1; })) << m_daemon.log();
    ASSERT_TRUE(pumpUntil([&] { return lastRecord() != nullptr; })) << m_daemon.log();
    ASSERT_TRUE(ZVDeviceSendMeasureCommand(lastRecord()));
    ASSERT_TRUE(pumpUntil([&] { return !m_seen.responses.empty(); }, 30000)) << m_daemon.log();
    const pid_t plugin = launchedPid(m_daemon);
    ASSERT_GT(plugin, 0);
    m_logind.prepareForSleep(true);
    ASSERT_TRUE(daemontest::waitUntil([&] { return m_logind.lockReleased(0); }, 15000)) << m_daemon.log();
    EXPECT_TRUE(daemontest::waitUntil([&] { return processGone(plugin); })) << m_daemon.log();
    m_logind.prepareForSleep(false);
    ASSERT_TRUE(m_daemon.waitForLog("Resume timer callback fired.  Going to prepare for resume.", 30000))
        << m_daemon.log();
    // The instance made at wake announces the instrument again; that is the next call after the first.
    ASSERT_TRUE(daemontest::waitUntil([&] { return m_notifications.calls().size() >= 2; })) << m_daemon.log();
    EXPECT_EQ(states(), (std::vector<std::string> { "Device Connected", "Device Connected" })) << m_daemon.log();
}
