// The whole road with the real daemon: a simulated instrument's descriptor is written, the daemon
// posts its proxy record, the first command launches a plug-in process of the simulated bundle,
// which answers; when the last client leaves the process is ended and reaped.
#include <gtest/gtest.h>

#include <dirent.h>

#include "DaemonProcess.h"
#include "FrameworkTestSupport.h"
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
    void SetUp() override
    {
        ASSERT_TRUE(m_daemon.startServer({ "VELQUOR_SIMULATION=1" }));
        m_oldRuntime = getenv("XDG_RUNTIME_DIR") ? getenv("XDG_RUNTIME_DIR") : "";
        setenv("XDG_RUNTIME_DIR", m_daemon.runtimeFolder().c_str(), 1);
        setenv("ZV_DEVICE_TEST_PORT", std::to_string(m_daemon.port()).c_str(), 1);
        ZVTestSelectTransport(kZVTestTransportTCP);
        ZVTestResetDistributedCenter();
        m_center = ZVDeviceCenterGetDistributedCenter();
        ZVDeviceCenterRegisterDeviceObserver(m_center, &m_seen, str("lm3").get(), &Seen::onDevice);
        ZVDeviceCenterRegisterCommandResponseObserver(m_center, &m_seen, str("lm3").get(), &Seen::onResponse, true);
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
    static ZVHardwareDescriptor lm3()
    {
        ZVHardwareDescriptor d {};
        d.vendor = 0x9E10;
        d.product = 0x2030;
        std::strcpy(d.deviceClass, "USB");
        std::strcpy(d.name, "lm3");
        std::strcpy(d.serial, "SIM-LM3-1");
        std::strcpy(d.path, "/sim/lm3/1");
        return d;
    }
    ZVDeviceRef lastRecord() const { return m_seen.devices.empty() ? nullptr : m_seen.devices.back().first.get(); }

    DaemonProcess m_daemon;
    std::string m_oldRuntime;
    ZVDeviceCenterRef m_center = nullptr;
    Seen m_seen;
};

} // namespace

TEST_F(PluginProcessTest, ADescriptorGivesAProxyAndTheFirstMeasureLaunchesThePlugin)
{
    // The daemon's own client is the first; ours the second.
    ASSERT_TRUE(daemontest::waitUntil([&] {
        return m_daemon.countInLog("kProtocolTypeRegister: { notif: kProtocolNotificationDeviceClose }") >= 1;
    }));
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
    EXPECT_NE(commandLine(plugin).find(" -plugin " ), std::string::npos);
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
