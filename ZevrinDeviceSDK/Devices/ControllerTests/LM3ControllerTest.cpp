// The colorimeter's controller on the simulated "lm3", the display selector and the edition.
#include "InstrumentControllerTestSupport.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "Customization.h"
#include "DeviceException.h"
#include "DeviceProfileRecordManager.h"
#include "DisplaySelector.h"
#include "Instruments/MeasurementModels.h"
#include "LogFileWatch.h"
#include "OrdvaneCustomization.h"

namespace {

using namespace ControllerTesting;

DisplayEntry display(const QString& name, const QString& technology)
{
    DisplayEntry entry;
    entry.name = name;
    entry.technologyType = technology;
    return entry;
}

// An edition with an EDR file, as no real edition has.
class EdrEdition : public OrdvaneCustomization {
public:
    bool edrCalibrationFile(QString& path) const override
    {
        // The é matters: the test that uses this edition compares the sent file name byte by byte,
        // so it also checks that the path goes out as UTF-8 and with its space intact.
        path = QStringLiteral("/opt/corrections/Wide Gamut \u00e9.edr");
        return true;
    }
};

class LM3ControllerTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        // The selector is one object for the whole run, so displays and an index set by an earlier
        // test would otherwise still be there.
        DisplaySelector::resetForTests();
    }
    void TearDown() override
    {
        // The base part runs first, so the listeners are off and the instruments gone before the
        // selector, the profile records and the edition are put back. All three outlive a test,
        // and an edition left set here would change what the controller sends in the next one.
        ControllerTest::TearDown();
        DisplaySelector::resetForTests();
        DeviceProfileRecordManager::resetForTests();
        Customization::resetForTests();
    }

    // The colorimeter using display correction "Y", the selector on one display of that technology.
    SimulatedInstrument& plugged(const QString& technology = QStringLiteral("Generic Type 5"))
    {
        SimulatedInstrument& sim = instrument("lm3", "/sim/lm3");
        // Set before plugging in, so "Y" is already the key in use when the controller first meets
        // the instrument; selecting "X" later is then a real change.
        sim.setAttribute("Calibration_InternalKey", SimValue::ofText("Y"));
        sim.plug();
        pump();
        DisplaySelector::getInstance()->setDisplays({ display(QStringLiteral("Display 1"), technology) });
        DisplaySelector::getInstance()->currentIndex = 0;
        return sim;
    }

    // The commands as describe() gives them, with the four LED arguments added to a SetLed in a
    // fixed order: pattern, off time, on time, repetitions. "SetLed FLASH 0 0.08 1" is thus one
    // flash with off time 0 and on time 0.08. An argument that was not sent shows as "?", so a
    // comparison fails on it instead of dereferencing null.
    static std::vector<std::string> sentWithLed(Instruments::SimulatedInstrument& sim)
    {
        std::vector<std::string> out;
        for (const SimCommand& command : sim.receivedCommands()) {
            std::string text = describe(command);
            if (command.name == "SetLed")
                for (const char* key : { "LEDConfig", "LEDOffTime", "LEDOnTime", "LEDRepetition" })
                    text += std::string(" ") + (command.argument(key) ? *command.argument(key) : "?");
            out.push_back(text);
        }
        return out;
    }

    // Puts the controller at the given step, lets it choose the next one and returns where it
    // landed. A step with no successor makes beginSequence() throw, which comes back as -1, a
    // value the tables can list beside real steps.
    int stepAfter(int from)
    {
        lm3().setCurrentStep(from, false);
        try {
            lm3().beginSequence();
        } catch (const ZevrinDevice::DeviceException& e) {
            EXPECT_EQ(e.file(), "LM3DeviceController.cpp");
            // The whole signature is compared as text, so renaming nextStep(), moving it to
            // another namespace or changing its return type fails every -1 row of the table.
            EXPECT_EQ(e.function(),
                "virtual ZevrinDevice::DeviceControllerStep ZevrinDevice::LM3DeviceController::nextStep()");
            return -1;
        }
        return lm3().currentStep();
    }
};

TEST_F(LM3ControllerTest, CalibrationChangeRunsTheChainOneAnswerAtATime)
{
    SimulatedInstrument& sim = plugged();
    sim.clearReceivedCommands();
    EXPECT_FALSE(lm3().selectCalibration("Y"));
    pump();
    EXPECT_TRUE(sim.receivedCommands().empty()) << "the key in use sends nothing";

    EXPECT_TRUE(lm3().selectCalibration("X"));
    pump();
    // One selection leads to four commands: the key, the screen mode, a single LED flash and the
    // measurement itself. The caller sends no Measure of its own.
    const std::vector<std::string> chain = { "SetAttribute Calibration_InternalKey=X",
        "SetAttribute ScreenMeasureMode=AIO", "SetLed FLASH 0 0.08 1", "Measure" };
    EXPECT_EQ(sentWithLed(sim), chain);

    // An answer that never comes stops the chain where it is: each command waits for the one before.
    for (size_t silent = 0; silent < 3; ++silent) {
        // The previous round may have left "X" in use, and selecting the key in use returns false
        // and sends nothing, so "Y" is put back first.
        sim.setAttribute("Calibration_InternalKey", SimValue::ofText("Y"));
        pump();
        sim.clearReceivedCommands();
        // Code 0 counts as success here and lets the chain go on. With silent = 2 the key and the
        // screen mode are answered with 0 and SetLed gets no answer, so three commands are
        // expected and Measure is missing.
        for (size_t i = 0; i < silent; ++i)
            sim.scriptNextAnswer({ Instruments::SimScript::Kind::FailWithCode, 0 });
        sim.scriptNextAnswer({ Instruments::SimScript::Kind::NoAnswer, 0 });
        lm3().setCurrentStep(1, false);
        ASSERT_TRUE(lm3().selectCalibration("X"));
        pump();
        EXPECT_EQ(sentWithLed(sim), std::vector<std::string>(chain.begin(), chain.begin() + long(silent) + 1))
            << silent;
        // The round ends with a command still unanswered; restarting keeps the next round from
        // beginning in the middle of this chain.
        lm3().restartSequence();
        pump();
    }
}

TEST_F(LM3ControllerTest, ScreenModeFollowsTheDisplayTechnologyWithoutAIO)
{
    // The technology is matched exactly: "Generic Type 2" gives CRT, but the same words in lower
    // case give LCD, as does an empty name. LCD is the mode for whatever is not recognised.
    const struct {
        const char* technology;
        const char* mode;
    } cases[] = { { "Generic Type 17", "Burst" }, { "Generic Type 2", "CRT" }, { "Generic Type 5", "LCD" },
        { "", "LCD" }, { "generic type 2", "LCD" } };
    for (const auto& c : cases) {
        SimulatedInstrument& sim = plugged(QString::fromUtf8(c.technology));
        // With AIO supported the mode would be "AIO" whatever the display is, as the chain test
        // shows. The pump lets the change reach the controller before the selection reads it.
        sim.setAttribute("AIOModeSupported", SimValue::ofText("false"));
        pump();
        sim.clearReceivedCommands();
        ASSERT_TRUE(lm3().selectCalibration("X"));
        pump();
        const std::vector<std::string> sent = describe(sim.receivedCommands());
        // The key change is at index 0 and the screen mode at index 1, so there must be two
        // entries before sent[1] is read.
        ASSERT_GE(sent.size(), 2u) << c.technology;
        EXPECT_EQ(sent[1], std::string("SetAttribute ScreenMeasureMode=") + c.mode) << c.technology;
        // Every round makes its instrument at the same path, so the old one has to be unplugged
        // and destroyed before plugged() makes the next.
        unplugAll();
        m_clients.clear();
        pump();
    }
}

TEST_F(LM3ControllerTest, LedPatterns)
{
    SimulatedInstrument& sim = plugged();
    PlainListener listener;
    listen(lm3(), listener);
    sim.clearReceivedCommands();
    // The four calls are made with no pump between them, so this also checks that commands sent
    // back to back all arrive, in the order of the calls.
    lm3().setLedPatternLong();
    lm3().setLedPatternShort();
    lm3().flashTwice();
    lm3().switchLedOff();
    pump();
    EXPECT_EQ(sentWithLed(sim),
        std::vector<std::string>(
            { "SetLed PULSE 7.5 1.4 128", "SetLed FLASH 0.1 0.1 128", "SetLed FLASH 1 1 2", "SetLed OFF 0 0 0" }));

    // A SetLed answer with no measurement waiting is not taken: nothing follows it.
    listener.clear();
    sim.clearReceivedCommands();
    lm3().setLedPatternLong();
    pump();
    EXPECT_EQ(describe(sim.receivedCommands()), std::vector<std::string>({ "SetLed" }));
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_EQ(lm3().currentStep(), 1);
}

TEST_F(LM3ControllerTest, NextStepTable)
{
    // Has to come before plugged(): with a device present the same step leads to 3 instead of 0.
    EXPECT_EQ(stepAfter(1), 0) << "no device";
    plugged();
    // With a device, 1 goes on to measuring at 3, while 3 and the error step 6 both go back to 1.
    // From 0, 2 and 4 there is no next step, so the controller throws.
    const struct {
        int from;
        int expected;
    } cases[] = { { 1, 3 }, { 3, 1 }, { 6, 1 }, { 0, -1 }, { 2, -1 }, { 4, -1 } };
    for (const auto& c : cases)
        EXPECT_EQ(stepAfter(c.from), c.expected) << c.from;
}

TEST_F(LM3ControllerTest, CalibrationListAndTheEditionsFile)
{
    SimulatedInstrument& sim = plugged();
    // setCalibrations() belongs to the colorimeter's own simulation, not to the general
    // instrument, hence the cast.
    auto* lm3sim = dynamic_cast<Instruments::SimulatedLm3*>(&sim);
    ASSERT_NE(lm3sim, nullptr);
    // Four entries, of which one may reach the listener: "A" has type 0 and a key. "B" has type
    // -1, "C" has no type and the last has no key, so these three are left out of the list.
    lm3sim->setCalibrations({ { { "Type", "0" }, { "InternalKey", "A" } }, { { "Type", "-1" }, { "InternalKey", "B" } },
        { { "InternalKey", "C" } }, { { "Type", "2" } } });
    LM3Listener listener;
    PlainListener plain;
    listen(lm3(), listener);
    listen(lm3(), plain);

    {
        // The watch starts after the instrument was plugged in, so the message logged at that
        // moment is outside it and an empty list is the right result.
        LogFileWatch log;
        sim.clearReceivedCommands();
        lm3().requestCalibrations();
        pump();
        EXPECT_EQ(describe(sim.receivedCommands()), std::vector<std::string>({ "GetCalibrations" }));
        ASSERT_EQ(listener.calibrationLists.size(), 1u);
        EXPECT_EQ(listener.calibrationLists[0], std::vector<std::string>({ "A" }));
        // Asked on every poll: the missing file was said when the instrument came, and not again.
        lm3().requestCalibrations();
        pump();
        EXPECT_TRUE(log.errors().isEmpty()) << log.errors().join(QLatin1Char('\n')).toStdString();
    }

    Customization::setInstanceForTests(new EdrEdition);
    sim.clearReceivedCommands();
    listener.calibrationLists.clear();
    lm3().requestCalibrations();
    // Checked before the pump, while neither command has been answered. After the pump the same
    // call must give false, which shows that the file's answer did not disturb the wait for the
    // list.
    EXPECT_TRUE(lm3().isCommandPending()) << "GetCalibrations is the pending command";
    pump();
    // The file goes to the instrument ahead of the request for the list, so the list can already
    // include its correction.
    ASSERT_EQ(sim.receivedCommands().size(), 2u);
    const SimCommand& file = sim.receivedCommands()[0];
    EXPECT_EQ(file.name, "AddCalibrationFromFile");
    ASSERT_NE(file.argument("filename"), nullptr);
    EXPECT_EQ(*file.argument("filename"), "/opt/corrections/Wide Gamut \xc3\xa9.edr");
    EXPECT_EQ(sim.receivedCommands()[1].name, "GetCalibrations");
    EXPECT_EQ(listener.calibrationLists.size(), 1u) << "the file's answer is not the awaited one";
    EXPECT_FALSE(lm3().isCommandPending());

    {
        // Once found, a file missing again is said again, once.
        LogFileWatch log;
        Customization::resetForTests();
        // Three polls, yet one line in the log: the message is tied to the change from found to
        // missing, not to the request.
        for (int i = 0; i < 3; ++i) {
            lm3().requestCalibrations();
            pump();
        }
        EXPECT_EQ(log.errors(), QStringList({ QStringLiteral("EDR file does not exists in the path .") }));
        EXPECT_TRUE(log.contains(QStringLiteral("LM3DeviceController.cpp:")));
    }

    listener.clear();
    plain.clear();
    unplugAll();
    EXPECT_EQ(lm3().currentStep(), 0);
    EXPECT_TRUE(listener.has("step:0"));
    // The colorimeter's own listener hears of the disconnection directly after the step change, so
    // currentStep() is already 0 by then. The plain listener has no such call and learns it from
    // step 0 alone.
    EXPECT_EQ(listener.indexOf("deviceDidDisconnect"), listener.indexOf("step:0") + 1);
    EXPECT_TRUE(plain.has("step:0"));
}

TEST_F(LM3ControllerTest, ErrorsAndMeasurementsOutsideStepThree)
{
    SimulatedInstrument& sim = plugged();
    PlainListener listener;
    listen(lm3(), listener);
    listener.clear();
    // Readings are taken at step 3. At step 1 the answer is dropped silently: neither a
    // measurement nor a failure is reported.
    lm3().measure();
    pump();
    EXPECT_TRUE(listener.measurements.empty()) << "dropped at step 1";
    EXPECT_FALSE(listener.has("didFail:0"));

    // measure() sends another command ahead of Measure, so two answers are scripted. The first,
    // with code 0, lets the chain go on; the empty set then answers Measure and is reported as
    // failure 0, which leads to step 6.
    sim.scriptNextAnswer({ Instruments::SimScript::Kind::FailWithCode, 0 });
    sim.scriptNextAnswer({ Instruments::SimScript::Kind::EmptySet, 0 });
    lm3().measure();
    pump();
    EXPECT_TRUE(listener.has("didFail:0"));
    EXPECT_EQ(lm3().currentStep(), 6);

    lm3().restartSequence();
    // Cleared after the restart, so the step change it causes stays out of the exact list below.
    listener.clear();
    sim.scriptNextAnswer({ Instruments::SimScript::Kind::FailWithCode, 21 });
    lm3().setLedPatternShort();
    pump();
    // The failure is reported before the step changes to 6, and nothing else is sent to the
    // listener.
    EXPECT_EQ(listener.calls, std::vector<std::string>({ "didFail:21", "step:6" }));
}

// Another part of the program sends its own command while a measurement's chain waits for an
// answer (the display selector asks for the corrections on every step change, the page sets the
// LED): the chain goes on, and the reading reaches the page. A chain left from a device that went
// away does not start anything once it is back.
TEST_F(LM3ControllerTest, AMeasurementGoesOnWhenAnotherCommandIsSentMeanwhile)
{
    SimulatedInstrument& sim = plugged();
    PlainListener page;
    listen(lm3(), page);
    // Brings the controller to step 3, where readings are kept. A reading does not leave that
    // step, so the cases below follow one another without starting the sequence again.
    lm3().restartSequence();
    lm3().beginSequence();
    ASSERT_EQ(lm3().currentStep(), 3);
    const struct {
        const char* name;
        std::function<void()> start;
        std::function<void()> meanwhile;
    } cases[] = {
        { "measure, then the corrections", [] { lm3().measure(); }, [] { lm3().requestCalibrations(); } },
        { "measure, then an LED pattern", [] { lm3().measure(); }, [] { lm3().setLedPatternLong(); } },
        { "another correction, then the corrections", [] { lm3().selectCalibration("X"); },
            [] { lm3().requestCalibrations(); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes "X" a change again for the case that selects it; with "X" in use it would send
        // nothing and no reading would come.
        sim.setAttribute("Calibration_InternalKey", SimValue::ofText("Y"));
        pump();
        page.clear();
        c.start();
        // Called with no pump after start(), so the chain's first command is still unanswered when
        // this one goes out.
        c.meanwhile();
        ASSERT_TRUE(pumpUntil([&page] { return !page.measurements.empty(); }))
            << describe(sim.receivedCommands()).back();
        EXPECT_EQ(page.measurements.size(), 1u);
        EXPECT_FALSE(page.has("didFail:0"));
    }

    // Gone in the middle of a chain and back: the old chain's answer never comes, and nothing is
    // measured unasked once the device is back.
    page.clear();
    sim.clearReceivedCommands();
    // The silence falls on the command ahead of Measure, so the chain is left waiting at the point
    // where a matching answer would make it measure.
    sim.scriptNextAnswer({ Instruments::SimScript::Kind::NoAnswer, 0 });
    lm3().measure();
    pump();
    sim.unplug();
    pump();
    sim.plug();
    pump();
    // Its answer is of the kind a waiting measurement goes on from. Had the old chain survived the
    // unplugging, a Measure would follow here.
    lm3().setLedPatternLong();
    pump();
    const std::vector<std::string> sent = describe(sim.receivedCommands());
    EXPECT_EQ(std::count(sent.begin(), sent.end(), std::string("Measure")), 0) << sent.back();
    EXPECT_TRUE(page.measurements.empty());
}

// Fifty patches as a display page measures them: the correction is chosen once, then each patch
// is measured directly; every reading is the colour the virtual display showed.
TEST_F(LM3ControllerTest, DisplayPatchesMeasuredThroughTheController)
{
    SimulatedInstrument& sim = plugged(QStringLiteral("Generic Type 5"));
    LM3Listener page;
    listen(lm3(), page);
    lm3().restartSequence();
    // Sent and answered before the sequence begins, so its answer cannot be mixed up with those of
    // the first patch.
    lm3().setLedPatternLong();
    pump();
    lm3().beginSequence();
    ASSERT_EQ(lm3().currentStep(), 3);

    Instruments::Scene scene = testScene();
    // Works out the expected colour from the same display scene without going through the
    // controller or the bus.
    Instruments::DisplayColorimeter reference;
    std::vector<Instruments::Vec3> expected;
    page.clear();
    int selections = 0;
    for (int i = 0; i < 50; ++i) {
        // Red changes fastest, then green, then blue: 5 x 5 x 2 = 50 colours. The inner divisions
        // are whole-number ones, so i = 37 gives r = 2/4, g = (7 % 5)/4 = 2/4 and b = 1.
        const double r = (i % 5) / 4.0, g = ((i / 5) % 5) / 4.0, b = (i / 25) / 1.0;
        scene.displayForUpdate(0).shown = { r, g, b };
        sim.useScene(scene);
        Instruments::Vec3 xyz {};
        std::string error;
        ASSERT_TRUE(reference.measure(scene.displayForUpdate(0), { r, g, b }, xyz, error)) << error;
        expected.push_back(xyz);

        const std::string technology = DisplaySelector::getInstance()->getCurrentDisplayName().toStdString();
        // At the first patch the key is still "Y", so the correction is selected, and that chain
        // ends in a measurement of its own. Calling measure() as well would give two readings for
        // the patch. From the second patch on the key matches and measure() is called directly.
        if (technology != lm3().internalCalibrationKey()) {
            ASSERT_TRUE(lm3().selectCalibration(technology));
            ++selections;
        } else {
            lm3().measure();
        }
        // Waits for this patch's reading before the scene changes; otherwise a reading could show
        // the next colour and the comparison by index would be off.
        ASSERT_TRUE(pumpUntil([&page, i] { return page.measurements.size() == size_t(i + 1); })) << i;
    }
    EXPECT_EQ(selections, 1);
    ASSERT_EQ(page.measurements.size(), 50u);
    for (size_t i = 0; i < 50; ++i) {
        ASSERT_EQ(page.measurements[i].size(), 1u);
        const ZevrinDevice::Measurement& m = page.measurements[i][0];
        EXPECT_EQ(m.mode(), "Emissive");
        const std::vector<double> xyz = m.representationForColorspace("XYZ").values();
        ASSERT_EQ(xyz.size(), 3u);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(xyz[size_t(k)], expected[i][size_t(k)], 0.1) << "patch " << i << " channel " << k;
    }
}

} // namespace
