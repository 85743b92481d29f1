// How the plug-in process ends, or stays, with the real daemon: hardware removal with and without
// the driver's disconnect message, and the daemon's shutdown when the last client goes.
#include "Tk40Fixture.h"

#include <signal.h>

using namespace tk40test;

namespace {

bool processGone(pid_t pid)
{
    return pid > 0 && access(("/proc/" + std::to_string(pid)).c_str(), F_OK) != 0;
}

using Tk40ProcessLifeTest = Tk40Fixture;

TEST_F(Tk40ProcessLifeTest, RemovalAfterTheDisconnectMessageKeepsTheProcessWhileTheInstrumentAnswers)
{
    ASSERT_TRUE(writeControl("linger\n"));
    ASSERT_TRUE(plugInAndConnect()) << diagnostics();
    const pid_t pid = pluginPid();
    // The word 0 on the interrupt pipe: the driver reports the instrument gone.
    ASSERT_TRUE(sendEvents("0")) << diagnostics();
    ASSERT_TRUE(waitForPluginLog("tk40::setShouldHoldDeviceHandle: { flag = 1 }")) << diagnostics();
    unplug();
    ASSERT_TRUE(waitForPluginLog("SkarnellDeviceService::disconnect")) << diagnostics();
    ASSERT_TRUE(waitForPluginLog("SK_GetDeviceMode mode: 1, err: 0")) << diagnostics();
    pumpUntil([] { return false; }, 300);
    EXPECT_FALSE(processGone(pid));
    // The plug-in handles the disconnection: a command after the removal still runs there.
    if (record()) {
        EXPECT_EQ(send("SetClock").code, 0) << diagnostics();
        EXPECT_EQ(pluginPid(), pid);
    } else {
        ADD_FAILURE() << "no record after the removal";
    }
    EXPECT_EQ(pluginLog().find("tk40 Device is now quitting"), std::string::npos) << pluginLog();
}

TEST_F(Tk40ProcessLifeTest, RemovalWithoutTheMessageEndsTheProcessAndClosesTheRecord)
{
    ASSERT_TRUE(plugInAndConnect()) << diagnostics();
    const pid_t pid = pluginPid();
    unplug();
    ASSERT_TRUE(pumpUntil([&] { return processGone(pid); })) << diagnostics();
    const std::string log = pluginLog();
    EXPECT_NE(log.find("tk40 Device is now quitting"), std::string::npos) << log;
    EXPECT_NE(log.find("[DevicePlugin::exitDeviceService] - error code: 0"), std::string::npos) << log;
    EXPECT_TRUE(pumpUntil([&] { return record() == nullptr; })) << diagnostics();
    EXPECT_GT(m_disappeared, 0);
}

TEST_F(Tk40ProcessLifeTest, TheLastClientGoingEndsTheProcessThroughTheDaemonsSignal)
{
    // The only client that sends is a center of its own; the fixture's only listens.
    ASSERT_TRUE(plugIn()) << diagnostics();
    ZVDeviceCenterRef sender = ZVDeviceCenterCreate();
    ASSERT_TRUE(pumpUntil([&] {
        ZVDeviceCenterRunLoopOnce(sender);
        return ZVDeviceCenterGetDeviceByPath(sender, str(kPath).get()) != nullptr;
    }));
    auto unproxy = own(ZVDeviceCommandCreate(str("__Unproxy__").get()));
    ZVDeviceSendCommand(ZVDeviceCenterGetDeviceByPath(sender, str(kPath).get()), unproxy.get());
    ASSERT_TRUE(pumpUntil([&] {
        ZVDeviceCenterRunLoopOnce(sender);
        return attribute("ModelName") == "TK40";
    })) << diagnostics();
    const pid_t pid = pluginPid();
    ZVRelease(sender);
    EXPECT_TRUE(pumpUntil([&] { return processGone(pid); })) << diagnostics();
    const std::string log = pluginLog();
    EXPECT_NE(log.find("tk40 Device is now quitting"), std::string::npos) << log;
    EXPECT_NE(log.find("[DevicePlugin::exitDeviceService] - error code: 0"), std::string::npos) << log;
    EXPECT_TRUE(m_daemon.waitForLog("connected clients is empty")) << m_daemon.log();
}

} // namespace
