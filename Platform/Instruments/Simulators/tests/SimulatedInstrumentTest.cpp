#include "SimulatorTestSupport.h"

#include <thread>

using namespace Instruments;
namespace V = Instruments::Vocabulary;

TEST_F(SimulatorTest, TestInterfaceChangesCarryTheirBits)
{
    auto& spectrel = make<SimulatedSpectrel>("/sim/spectrel/1");
    spectrel.setAttribute(V::kAttrIsBlackCalibrated, SimValue::ofText("true"));
    EXPECT_TRUE(sink.posts.empty()) << "nothing is posted before the instrument is plugged";
    spectrel.plug();
    spectrel.setAttribute(V::kAttrIsBlackCalibrated, SimValue::ofText("true"));
    spectrel.setMode(V::kModeSpotEmission);
    spectrel.setModes({ V::kModeSpotEmission });
    spectrel.setCalibrationStatus(1);
    spectrel.setSoftwareMeasurementAvailable(false);
    spectrel.unplug();
    ASSERT_EQ(sink.posts.size(), 7u);
    const std::vector<uint32_t> bits = { 0, 0x400, 4, 8, 1, 0x100 };
    for (size_t i = 0; i < bits.size(); ++i) {
        EXPECT_EQ(sink.posts[i].kind, RecordingSink::Post::Status);
        EXPECT_EQ(sink.posts[i].record.changes, bits[i]) << i;
        EXPECT_EQ(sink.posts[i].record.path, "/sim/spectrel/1");
        EXPECT_EQ(sink.posts[i].record.name, "Spectrel");
    }
    EXPECT_EQ(sink.posts[6].kind, RecordingSink::Post::Close);
    const SimDeviceRecord& first = sink.posts[0].record;
    ASSERT_NE(first.attribute("AutoCalibratesOnButtonPress"), nullptr);
    EXPECT_EQ(first.attribute("AutoCalibratesOnButtonPress")->text, "true");
    EXPECT_EQ(first.attribute("DevicePath")->text, "/sim/spectrel/1");
    EXPECT_EQ(first.attribute(V::kAttrHardwareRevision)->text, "E");
    EXPECT_EQ(first.attribute(V::kAttrFeatures)->find(V::kFeatureUVLed)->number, 1);
    EXPECT_EQ(first.attribute(V::kAttrIlluminationMode)->kind, SimValue::Kind::Number);
    EXPECT_EQ(first.modes.size(), 6u);
}

TEST_F(SimulatorTest, DefaultCommandsAnswerAsAPlugInDoes)
{
    auto& spectrel = make<SimulatedSpectrel>("/sim/spectrel/1");
    spectrel.plug();
    const std::string path = "/sim/spectrel/1";
    struct Case {
        const char* what;
        std::function<void()> before;
        SimCommand sent;
        int code; // -100: no response
    };
    const std::vector<Case> cases = {
        { "uncalibrated, button calibration on", [] {}, command(V::kMeasure, path), 11 },
        { "uncalibrated, button calibration off", [&] { spectrel.setAutoCalibratesOnButtonPress(false); },
            command(V::kMeasure, path), 47 },
        { "software measure without the flag",
            [&] {
                spectrel.setAutoCalibratesOnButtonPress(true);
                spectrel.setCalibrationStatus(1);
                spectrel.setSoftwareMeasurementAvailable(false);
            },
            command(V::kMeasure, path), 13 },
        { "the same from the button", [] {}, command(V::kMeasure, path, { { V::kArgSource, V::kArgHardware } }), 0 },
        { "set mode after a failed calibration",
            [&] {
                spectrel.setSoftwareMeasurementAvailable(true);
                spectrel.setCalibrationStatus(-1);
            },
            command(V::kSetMode, path, { { V::kArgMode, V::kModeSpotEmission } }), 8 },
        { "set mode", [&] { spectrel.setCalibrationStatus(1); },
            command(V::kSetMode, path, { { V::kArgMode, V::kModeSpotEmission } }), 0 },
        { "unknown mode", [] {}, command(V::kSetMode, path, { { V::kArgMode, "Sideways" } }), -1 },
        { "unknown command", [] {}, command("Juggle", path), 15 },
        { "unknown attribute", [] {}, command(V::kSetAttribute, path, { { "key", "Colour" }, { "value", "1" } }), 15 },
        { "known attribute", [] {},
            command(V::kSetAttribute, path, { { "key", V::kAttrSensorPosition }, { "value", "Substrate" } }), 0 },
        { "poll", [] {}, command("Poll", path), -100 },
        { "status", [] {}, command("Status", path), -100 },
        { "other device", [] {}, command(V::kMeasure, "/sim/spectrel/2"), -100 },
        { "no path", [] {}, command(V::kClearCalibration, ""), 0 },
        { "quit", [] {}, command("Quit", path), 0 },
        { "unproxy", [] {}, command("__Unproxy__", path), -100 },
    };
    for (const Case& c : cases) {
        c.before();
        sink.clear();
        spectrel.handleCommand(c.sent);
        const auto responses = sink.responses();
        if (c.code == -100) {
            EXPECT_TRUE(responses.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(responses.size(), 1u) << c.what;
        EXPECT_EQ(responses[0].code, c.code) << c.what;
        EXPECT_EQ(responses[0].command.name, c.sent.name) << c.what;
        EXPECT_EQ(responses[0].command.devicePath, path) << c.what;
        EXPECT_FALSE(responses[0].command.madeByInstrument) << c.what;
        EXPECT_EQ(responses[0].message.empty(), c.code == 0) << c.what;
    }
    EXPECT_EQ(spectrel.record().mode, V::kModeSpotEmission);
    EXPECT_EQ(spectrel.record().attribute(V::kAttrSensorPosition)->text, "Substrate");
    EXPECT_EQ(spectrel.record().calibrationStatus, 0) << "ClearCalibration";
    // Poll and Status post the status without an answer.
    sink.clear();
    spectrel.handleCommand(command("Status", path));
    EXPECT_EQ(sink.statuses().size(), 1u);
    // The record keeps every command received, arguments in order.
    const SimCommand& kept = spectrel.receivedCommands()[6];
    EXPECT_EQ(kept.name, V::kSetMode);
    EXPECT_EQ(kept.arguments[0].second, "Sideways");
    EXPECT_EQ(spectrel.receivedCommands().size(), cases.size() - 2 + 1)
        << "all but the other device's and __Unproxy__, and the last Status";
}

// A command that leaves the record as it was posts nothing ahead of its answer; one that changes
// it, or asks for it, posts the record.
TEST_F(SimulatorTest, OnlyAChangedOrRequestedRecordIsPostedAfterACommand)
{
    auto& spectrel = make<SimulatedSpectrel>("/sim/spectrel/1");
    spectrel.plug();
    spectrel.setCalibrationStatus(1);
    const std::string path = "/sim/spectrel/1";
    struct Case {
        SimCommand sent;
        size_t statuses;
    };
    const std::vector<Case> cases = {
        { command(V::kMeasure, path), 0 },
        { command(V::kMeasure, path), 0 },
        { command(V::kSetMode, path, { { V::kArgMode, V::kModeSpotEmission } }), 1 },
        { command(V::kSetMode, path, { { V::kArgMode, V::kModeSpotEmission } }), 0 },
        { command("Lock", path, {}, "A"), 1 },
        { command("Status", path, {}, "A"), 1 },
        { command("Unlock", path, {}, "A"), 1 },
    };
    for (const Case& c : cases) {
        sink.clear();
        spectrel.handleCommand(c.sent);
        EXPECT_EQ(sink.statuses().size(), c.statuses) << c.sent.name;
    }
    EXPECT_EQ(spectrel.record().mode, V::kModeSpotEmission);
}

TEST_F(SimulatorTest, CalibrationIsAnnouncedFirstAndTheButtonNeedsItsSetting)
{
    auto& spectrel = make<SimulatedSpectrel>("/sim/spectrel/1");
    spectrel.plug();
    spectrel.setAutoCalibratesOnButtonPress(false);
    sink.clear();
    spectrel.pressCalibrateButton();
    auto responses = sink.responses();
    ASSERT_EQ(responses.size(), 2u);
    EXPECT_EQ(responses[0].command.name, V::kBeginCalibrate);
    EXPECT_TRUE(responses[0].command.madeByInstrument);
    EXPECT_EQ(responses[0].code, 0);
    EXPECT_EQ(responses[1].code, 47);
    EXPECT_EQ(sink.pumps, 1);
    sink.clear();
    spectrel.handleCommand(command(V::kCalibrate, "/sim/spectrel/1"));
    responses = sink.responses();
    ASSERT_EQ(responses.size(), 2u);
    EXPECT_EQ(responses[1].code, 0);
    EXPECT_EQ(spectrel.record().calibrationStatus, 1);
    bool calibrationBit = false;
    for (const auto& status : sink.statuses())
        calibrationBit = calibrationBit || (status.changes & kChangeCalibration);
    EXPECT_TRUE(calibrationBit);
}

TEST_F(SimulatorTest, TheLockHolderOwnsTheDevice)
{
    auto& spectrel = make<SimulatedSpectrel>("/sim/spectrel/1");
    spectrel.plug();
    spectrel.setCalibrationStatus(1);
    const std::string path = "/sim/spectrel/1";
    const auto codeOf = [&](const SimCommand& c) {
        sink.clear();
        spectrel.handleCommand(c);
        const auto r = sink.responses();
        return r.empty() ? -100 : r.back().code;
    };
    EXPECT_EQ(codeOf(command("Lock", path, {}, "A")), 0);
    EXPECT_EQ(spectrel.record().lockHolder, "A");
    EXPECT_EQ(codeOf(command(V::kMeasure, path, {}, "B")), -1022);
    EXPECT_TRUE(sink.statuses().empty()) << "a refusal announces nothing";
    EXPECT_EQ(codeOf(command("Status", path, {}, "B")), -100);
    EXPECT_EQ(sink.statuses().size(), 1u);
    EXPECT_EQ(codeOf(command("Unlock", path, {}, "B")), -1022);
    EXPECT_EQ(codeOf(command(V::kMeasure, path, { { V::kArgSource, V::kArgHardware } }, "B")), 0);
    EXPECT_EQ(codeOf(command(V::kMeasure, path, {}, "A")), 0);
    EXPECT_EQ(codeOf(command("Unlock", path, {}, "A")), 0);
    EXPECT_TRUE(spectrel.record().lockHolder.empty());
    EXPECT_EQ(codeOf(command(V::kMeasure, path, {}, "B")), 0);

    // Without a command from the holder the lock times out: 30 s at the tests' pacing of 0.01.
    EXPECT_EQ(codeOf(command("Lock", path, {}, "A")), 0);
    spectrel.tick();
    EXPECT_EQ(spectrel.record().lockHolder, "A");
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    sink.clear();
    spectrel.tick();
    EXPECT_TRUE(spectrel.record().lockHolder.empty());
    ASSERT_EQ(sink.statuses().size(), 1u);
    EXPECT_TRUE(sink.statuses()[0].lockHolder.empty());
    EXPECT_EQ(codeOf(command(V::kMeasure, path, {}, "B")), 0);
}

TEST_F(SimulatorTest, AButtonPressAnnouncesItselfThenMeasures)
{
    auto& spectrel = make<SimulatedSpectrel>("/sim/spectrel/1");
    spectrel.plug();
    spectrel.setCalibrationStatus(1);
    sink.clear();
    spectrel.pressMeasureButton();
    const auto responses = sink.responses();
    ASSERT_EQ(responses.size(), 2u);
    EXPECT_EQ(responses[0].command.name, V::kBeginMeasure);
    EXPECT_EQ(responses[1].command.name, V::kMeasure);
    for (const auto& r : responses) {
        EXPECT_TRUE(r.command.madeByInstrument);
        ASSERT_NE(r.command.argument(V::kArgSource), nullptr);
        EXPECT_EQ(*r.command.argument(V::kArgSource), V::kArgHardware);
    }
    EXPECT_EQ(responses[1].code, 0);
    EXPECT_EQ(responses[1].measurements->count(), 1);
}

TEST_F(SimulatorTest, ScriptedAnswers)
{
    auto& lm3 = make<SimulatedLm3>("/sim/lm3/1");
    lm3.plug();
    const std::string path = "/sim/lm3/1";
    lm3.scriptNextAnswer({ SimScript::Kind::FailWithCode, 21 });
    lm3.scriptNextAnswer({ SimScript::Kind::EmptySet });
    lm3.scriptNextAnswer({ SimScript::Kind::NoAnswer });
    lm3.scriptNextAnswer({ SimScript::Kind::Late, 0, 20.0 }); // 200 ms at the tests' pacing
    for (int i = 0; i < 5; ++i)
        lm3.handleCommand(command(V::kMeasure, path));
    auto responses = sink.responses();
    ASSERT_EQ(responses.size(), 3u);
    EXPECT_EQ(responses[0].code, 21);
    EXPECT_FALSE(responses[0].measurements.has_value());
    EXPECT_EQ(responses[1].code, 0);
    EXPECT_EQ(responses[1].measurements->count(), 0);
    EXPECT_EQ(responses[2].measurements->count(), 1) << "the fifth, unscripted";
    lm3.tick();
    EXPECT_EQ(sink.responses().size(), 3u) << "the late answer is not due yet";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    lm3.tick();
    responses = sink.responses();
    ASSERT_EQ(responses.size(), 4u);
    EXPECT_EQ(responses[3].measurements->count(), 1);
    EXPECT_EQ(lm3.receivedCommands().size(), 5u);
}

TEST_F(SimulatorTest, TwoInstrumentsOfOneNameAnswerOnlyTheirOwnPath)
{
    auto& one = make<SimulatedSpectrel>("/sim/spectrel/1");
    auto& two = make<SimulatedSpectrel>("/sim/spectrel/2");
    one.plug();
    two.plug();
    sink.clear();
    for (auto* instrument : { &one, &two })
        instrument->handleCommand(command(V::kMeasure, "/sim/spectrel/2"));
    const auto responses = sink.responses();
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0].command.devicePath, "/sim/spectrel/2");
    EXPECT_TRUE(one.receivedCommands().empty());
}

namespace {

// The simulated waits take no time while it lives: the hand does what is asked on the next tick.
struct NoPacing {
    NoPacing() { ::setenv("VELQUOR_PACING", "0", 1); }
    ~NoPacing() { ::unsetenv("VELQUOR_PACING"); }
};

Scene asking(uint64_t number, const std::string& instrument, SceneAsk::Action action, int page = 1, int row = 0,
    double x = 0, double y = 0)
{
    Scene scene = testScene();
    scene.ask = SceneAsk { number, instrument, action, "chart", page, row, x, y };
    return scene;
}

} // namespace

// The hand follows each new ask of its own instrument once: not one that stood before it was
// plugged, not another instrument's, not the same ask again, not a withdrawn one, and nothing while
// it is off.
TEST_F(SimulatorTest, TheHandFollowsEachNewAskOfItsInstrumentOnce)
{
    NoPacing quick;
    auto& spectrel = make<SimulatedSpectrel>("/sim/spectrel/1");
    EXPECT_TRUE(spectrel.followsAsks()) << "on unless the switch says otherwise";
    spectrel.useScene(asking(4, V::kSpectrel, SceneAsk::Action::Row, 1, 1));
    spectrel.plug();
    spectrel.setCalibrationStatus(1);
    spectrel.setMode(V::kModeScanningReflectance);
    struct Step {
        const char* what;
        Scene scene;
        bool handOn;
        int scans; // button scans the tick makes
    };
    const std::vector<Step> steps = {
        { "the ask that stood before the plug", asking(4, V::kSpectrel, SceneAsk::Action::Row, 1, 1), true, 0 },
        { "a new ask for row 2", asking(5, V::kSpectrel, SceneAsk::Action::Row, 1, 1), true, 1 },
        { "the same ask again", asking(5, V::kSpectrel, SceneAsk::Action::Row, 1, 1), true, 0 },
        { "another instrument's ask", asking(6, V::kRailvo, SceneAsk::Action::Corner), true, 0 },
        { "the ask withdrawn", asking(7, V::kSpectrel, SceneAsk::Action::None), true, 0 },
        { "a new ask with the hand off", asking(8, V::kSpectrel, SceneAsk::Action::Row), false, 0 },
        { "row 1 asked after a new start of the numbers", asking(1, V::kSpectrel, SceneAsk::Action::Row), true, 1 },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        spectrel.setFollowsAsks(step.handOn);
        spectrel.useScene(step.scene);
        sink.clear();
        spectrel.tick();
        std::vector<SimResponse> scans;
        for (const SimResponse& r : sink.responses())
            if (r.command.name == V::kMeasure && r.command.madeByInstrument)
                scans.push_back(r);
        ASSERT_EQ(int(scans.size()), step.scans);
        if (step.scans == 0)
            continue;
        // The strip of the row asked: its five patches, as the sensor placed there reads them.
        EXPECT_EQ(spectrel.placement().target, SensorPlacement::Target::Patch);
        EXPECT_EQ(spectrel.placement().row, step.scene.ask->row);
        EXPECT_EQ(spectrel.placement().chart, "chart");
        EXPECT_EQ(scans[0].code, 0);
        ASSERT_TRUE(scans[0].measurements.has_value());
        EXPECT_EQ(scans[0].measurements->count(), 5);
    }
}

// Each chart instrument's hand measures only the chart the page names and the scene holds: an ask
// that names no chart, or a chart the scene does not hold, is not followed, though another chart
// lies in the scene (the hand-helds put nothing on a row, the table points at no corner, the reader
// takes no sheet).
TEST_F(SimulatorTest, TheHandMeasuresOnlyTheChartThePageNames)
{
    NoPacing quick;
    struct Case {
        const char* instrument;
        SceneAsk::Action action;
    };
    const std::vector<Case> families = { { V::kSpectrel, SceneAsk::Action::Row },
        { V::kPocketa, SceneAsk::Action::Row }, { V::kSpectrel, SceneAsk::Action::Patch },
        { V::kRailvo, SceneAsk::Action::Corner }, { V::kSheetra, SceneAsk::Action::Sheet } };
    int made = 0;
    for (const Case& family : families)
        for (const std::string& named : { std::string(), std::string("printed elsewhere"), std::string("chart") }) {
            SCOPED_TRACE(std::string(family.instrument) + " asked for \"" + named + "\"");
            SimulatedInstrument* instrument = nullptr;
            const std::string path = "/sim/named/" + std::to_string(++made);
            if (family.instrument == std::string(V::kSheetra))
                instrument = &make<SimulatedSheetra>(path);
            else if (family.instrument == std::string(V::kRailvo))
                instrument = &make<SimulatedRailvo>(path);
            else if (family.instrument == std::string(V::kPocketa))
                instrument = &make<SimulatedPocketa>(path);
            else
                instrument = &make<SimulatedSpectrel>(path);
            instrument->plug();
            instrument->setCalibrationStatus(1);
            if (family.action == SceneAsk::Action::Row)
                instrument->setMode(V::kModeScanningReflectance);
            else if (family.action != SceneAsk::Action::Sheet)
                instrument->setMode(V::kModeSpotReflectance);
            instrument->tick(); // the first look
            Scene scene = testScene();
            scene.ask = SceneAsk { 2, family.instrument, family.action, named, 1, 1, 10, 10 };
            instrument->useScene(scene);
            sink.clear();
            instrument->tick();
            const bool held = named == "chart";
            EXPECT_FALSE(instrument->handHasAskDue());
            if (family.action == SceneAsk::Action::Sheet) {
                EXPECT_EQ(instrument->record().attribute(V::kAttrIsChartInDevice)->text, held ? "YES" : "NO");
                continue;
            }
            long readings = 0;
            for (const SimResponse& r : sink.responses())
                readings += r.measurements ? r.measurements->count() : 0;
            EXPECT_EQ(readings, !held ? 0 : family.action == SceneAsk::Action::Row ? 5 : 1);
        }
}

// An ask the page withdraws while the hand is on its way is not done: a page that finished its
// chart asks for a row and withdraws it at once, and a plug-in process may read the scene between.
TEST_F(SimulatorTest, TheHandDropsAnAskWithdrawnBeforeItIsDue)
{
    // The hand's moment lasts far longer than the test.
    struct SlowHand {
        const char* before = std::getenv("VELQUOR_PACING");
        std::string kept = before ? before : "";
        SlowHand() { ::setenv("VELQUOR_PACING", "100", 1); }
        ~SlowHand()
        {
            if (before)
                ::setenv("VELQUOR_PACING", kept.c_str(), 1);
            else
                ::unsetenv("VELQUOR_PACING");
        }
    } slow;
    auto& spectrel = make<SimulatedSpectrel>("/sim/spectrel/withdrawn");
    spectrel.plug();
    spectrel.setCalibrationStatus(1);
    spectrel.setMode(V::kModeScanningReflectance);
    spectrel.useScene(testScene());
    spectrel.tick(); // the first look
    spectrel.useScene(asking(3, V::kSpectrel, SceneAsk::Action::Row, 1, 0));
    spectrel.tick();
    ASSERT_TRUE(spectrel.handHasAskDue());
    // Another instrument's withdrawn ask leaves it be; its own ends it.
    spectrel.useScene(asking(4, V::kRailvo, SceneAsk::Action::None));
    spectrel.tick();
    EXPECT_TRUE(spectrel.handHasAskDue());
    spectrel.useScene(asking(3, V::kSpectrel, SceneAsk::Action::Row, 1, 0));
    spectrel.tick();
    EXPECT_TRUE(spectrel.handHasAskDue()) << "the same ask seen again";
    spectrel.useScene(asking(3, V::kSpectrel, SceneAsk::Action::None));
    spectrel.tick();
    EXPECT_FALSE(spectrel.handHasAskDue());
}

// The scanning table's head goes to the corner asked and its button is pressed, on the sheet of
// the page asked; the sheet reader takes the page asked.
TEST_F(SimulatorTest, TheTableAndTheReaderTakeThePageAndCornerAsked)
{
    NoPacing quick;
    auto& railvo = make<SimulatedRailvo>("/sim/railvo/1");
    auto& sheetra = make<SimulatedSheetra>("/sim/sheetra/1");
    railvo.plug();
    railvo.setCalibrationStatus(1);
    railvo.setMode(V::kModeSpotReflectance);
    sheetra.plug();
    for (SimulatedInstrument* instrument : std::initializer_list<SimulatedInstrument*> { &railvo, &sheetra }) {
        instrument->useScene(testScene());
        instrument->tick(); // the first look
    }

    railvo.useScene(asking(2, V::kRailvo, SceneAsk::Action::Corner, 1, 0, 220, 20));
    sink.clear();
    railvo.tick();
    const std::vector<SimResponse> pressed = sink.responses();
    ASSERT_EQ(pressed.size(), 2u);
    EXPECT_EQ(pressed[0].command.name, V::kBeginMeasure);
    ASSERT_TRUE(pressed[1].measurements.has_value());
    ZVMeasurementRef reading = measurementAt(pressed[1], 0);
    EXPECT_EQ(attributeOf(reading, 0, V::kArgX), "220");
    EXPECT_EQ(attributeOf(reading, 0, V::kArgY), "20");
    EXPECT_EQ(railvo.placement().target, SensorPlacement::Target::Patch);
    EXPECT_EQ(railvo.placement().page, 1);

    EXPECT_EQ(sheetra.record().attribute(V::kAttrIsChartInDevice)->text, "NO");
    sheetra.useScene(asking(3, V::kSheetra, SceneAsk::Action::Sheet, 1));
    sheetra.tick();
    EXPECT_EQ(sheetra.record().attribute(V::kAttrIsChartInDevice)->text, "YES");
    sink.clear();
    sheetra.handleCommand(command(V::kMeasure, "/sim/sheetra/1"));
    EXPECT_EQ(sink.responses().size(), 2u) << "one response per row of the sheet";
}
