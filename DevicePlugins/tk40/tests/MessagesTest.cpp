// Calibration from software and from the instrument's button, and the instrument's messages as the
// record shows them.
#include "Tk40Fixture.h"

#include <signal.h>

#include "ZevrinDevice/ZVDevice.h"

using namespace tk40test;

namespace {

using Tk40MessagesTest = Tk40Fixture;

TEST_F(Tk40MessagesTest, ACalibrationFromSoftwareAnnouncesNothingOfTheInstrumentsOwnMessages)
{
    ASSERT_TRUE(plugInAndConnect()) << diagnostics();
    m_calibrationSeen.clear();
    const Reply calibrated = send("Calibrate");
    ASSERT_TRUE(calibrated.received) << diagnostics();
    EXPECT_EQ(calibrated.code, 0);
    // The instrument's end message is consumed on the driver's thread.
    ASSERT_TRUE(waitForPluginLog("__DeviceMessageFunction - ignoring service calibration: eCalibrationFinished"))
        << diagnostics();
    EXPECT_TRUE(waitForPluginLog("Done ignoring calibration callbacks"));
    // Its start message has reached the main loop once this later command is answered.
    ASSERT_TRUE(waitForPluginLog("SkarnellDeviceService::messageCallback( eCalibrationStarted )")) << diagnostics();
    EXPECT_EQ(send("GetCommands").code, 0);
    // One "BeginCalibrate" (the base's, before the driver call) and the command's own "Calibrate".
    EXPECT_EQ(codesHeardFor("BeginCalibrate"), std::vector<int> { 0 });
    EXPECT_EQ(codesHeardFor("Calibrate"), std::vector<int> { 0 });
    EXPECT_EQ(ZVDeviceGetCalibrationStatus(record()), 1);
    EXPECT_TRUE(ZVDeviceGetSoftwareMeasureAvailable(record()));
    // Calibrating while the driver ran, then the instrument's status.
    EXPECT_EQ(m_calibrationSeen, (std::vector<int> { -1, 1 }));
}

TEST_F(Tk40MessagesTest, ACalibrationAtTheInstrumentIsAnnouncedToEveryClient)
{
    struct Row {
        const char* events;
        int code;
        int status;
    };
    const Row rows[] = { { "2252 2253", 0, 1 }, { "2252 2255", 5, 0 } };
    ASSERT_TRUE(plugInAndConnect()) << diagnostics();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.events);
        m_responses.clear();
        m_calibrationSeen.clear();
        ASSERT_TRUE(sendEvents(row.events)) << diagnostics();
        ASSERT_TRUE(pumpUntil([&] { return !codesHeardFor("Calibrate").empty(); })) << diagnostics();
        EXPECT_EQ(codesHeardFor("BeginCalibrate"), std::vector<int> { 0 });
        EXPECT_EQ(codesHeardFor("Calibrate"), std::vector<int> { row.code });
        EXPECT_TRUE(pumpUntil([&] { return ZVDeviceGetCalibrationStatus(record()) == row.status; }));
        ASSERT_FALSE(m_calibrationSeen.empty());
        EXPECT_EQ(m_calibrationSeen.front(), -1);
    }
}

TEST_F(Tk40MessagesTest, MeasuringAndPreviewFollowTheInstrumentsMessages)
{
    struct Row {
        const char* event;
        const char* key;
        const char* value;
    };
    const Row rows[] = { { "2203", "Measuring", "true" }, { "2208", "Measuring", "false" },
        { "2206", "Preview", "true" }, { "2207", "Preview", "false" } };
    ASSERT_TRUE(plugInAndConnect()) << diagnostics();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.event);
        ASSERT_TRUE(sendEvents(row.event)) << diagnostics();
        EXPECT_TRUE(pumpUntil([&] { return attribute(row.key) == row.value; })) << diagnostics();
    }
    // Every record change of those messages ran on the main loop: the test build checks it.
    EXPECT_EQ(pluginLog().find("ran off the main loop"), std::string::npos);
    EXPECT_EQ(kill(pluginPid(), 0), 0);
}

// The driver tags every message with handle 1; the process of the second instrument holds handle 2.
TEST_F(Tk40MessagesTest, AMessageForAnotherHandleIsIgnored)
{
    ASSERT_TRUE(plugIn("100-1") && plugIn("100-10")) << diagnostics();
    ASSERT_TRUE(launch("100-10") && pumpUntil([&] { return attribute("ModelName", "100-10") == "TK40"; }))
        << diagnostics();
    ASSERT_TRUE(sendEvents("2206 2252 2253", "100-10")) << diagnostics();
    // A driver call on the main loop between, then the record is as before.
    EXPECT_EQ(send("SetClock", {}, nullptr, "100-10").code, 0);
    EXPECT_EQ(send("GetCommands", {}, nullptr, "100-10").code, 0);
    EXPECT_EQ(attribute("Preview", "100-10"), "<null>");
    EXPECT_TRUE(codesHeardFor("Calibrate").empty());
    EXPECT_EQ(pluginLog().find("deviceMessageFunction"), std::string::npos) << pluginLog();
}

} // namespace
