// The hand-held spectrophotometer's controller on the simulated "Spectrel".
#include "InstrumentControllerTestSupport.h"

#include "DeviceException.h"
#include "ZevrinDevice/ZVDeviceConstants.h"

namespace {

using namespace ControllerTesting;
using Instruments::SimulatedSpectrel;
namespace T = ::ZVDeviceConstantText;

class SpectrelControllerTest : public ControllerTest {
protected:
    SimulatedInstrument& plugged(const std::string& path = "/sim/spectrel")
    {
        SimulatedInstrument& sim = instrument("Spectrel", path);
        sim.plug();
        pump();
        return sim;
    }

    SimulatedInstrument& firstGeneration(const std::string& path)
    {
        return instrument("Spectrel", path, [path](Instruments::InstrumentSink* sink) {
            return std::make_unique<SimulatedSpectrel>(path, sink, SimulatedSpectrel::Generation::First);
        });
    }

    // Runs beginSequence from that step; the step it reached, or -1 with the exception kept.
    int stepAfter(int from)
    {
        spectrel().setCurrentStep(from, false);
        try {
            spectrel().beginSequence();
        } catch (const ZevrinDevice::DeviceException& e) {
            thrown = std::make_unique<ZevrinDevice::DeviceException>(e);
            return -1;
        }
        return spectrel().currentStep();
    }

    std::unique_ptr<ZevrinDevice::DeviceException> thrown;
};

TEST_F(SpectrelControllerTest, SecondGenerationWalksAWholeSequence)
{
    SimulatedInstrument& sim = instrument("Spectrel", "/sim/sequence");
    sim.setAttribute(T::kZVDeviceAttributeCalibratesOnButtonPress, SimValue::ofText("false"));
    ASSERT_EQ(sim.record().calibrationStatus, 0);
    SpectrelListener listener;
    PlainListener plain;
    listen(spectrel(), listener);
    listen(spectrel(), plain);
    listener.clear();

    sim.plug();
    pump();
    EXPECT_EQ(listener.steps, std::vector<int>({ 1 }));
    const std::vector<std::string> sent = describe(sim.receivedCommands());
    EXPECT_NE(std::find(sent.begin(), sent.end(), "SetAttribute CalibratesOnButtonPress=true"), sent.end());
    EXPECT_NE(std::find(sent.begin(), sent.end(), "SetAttribute OnMeasurementSuccessNoLedIndication=true"), sent.end());
    EXPECT_FALSE(spectrel().isCommandPending()) << "configuration goes straight to the device";

    spectrel().beginSequence();
    EXPECT_EQ(spectrel().currentStep(), 201);
    spectrel().clearCalibration(false);
    EXPECT_EQ(spectrel().currentStep(), 200);

    sim.clearReceivedCommands();
    listener.clear();
    spectrel().changeMode(ZevrinDevice::kZVDeviceModeSpotReflectance);
    EXPECT_EQ(spectrel().currentStep(), 200);
    pump();
    ASSERT_EQ(sim.receivedCommands().size(), 1u);
    EXPECT_EQ(sim.receivedCommands()[0].name, "SetMode");
    ASSERT_NE(sim.receivedCommands()[0].argument("Mode"), nullptr);
    EXPECT_EQ(*sim.receivedCommands()[0].argument("Mode"), "SingleReflectance");
    ASSERT_LT(listener.indexOf("modeDidChange:SingleReflectance"), listener.calls.size());
    EXPECT_LT(listener.indexOf("modeDidChange:SingleReflectance"), listener.indexOf("step:2"));
    EXPECT_EQ(spectrel().currentStep(), 2);

    listener.clear();
    sim.pressCalibrateButton();
    pump();
    EXPECT_TRUE(listener.has("calibrationDidBegin"));
    EXPECT_TRUE(listener.has("calibrationDidFinish:1:0"));
    EXPECT_TRUE(listener.has("calibrationStatusDidChange:1"));
    spectrel().beginSequence();
    EXPECT_EQ(spectrel().currentStep(), 3);

    listener.clear();
    spectrel().restartSequence();
    for (int i = 0; i < 3; ++i)
        spectrel().beginSequence();
    EXPECT_EQ(listener.steps, std::vector<int>({ 1, 201, 200, 3 }));

    // The dual spot mode: one measurement with M0 and M2 among its colours.
    sim.setMode(ZevrinDevice::kZVDeviceModeSpotReflectanceDual);
    pump();
    listener.clear();
    plain.clear();
    sim.pressMeasureButton();
    pump();
    EXPECT_TRUE(listener.has("measurementDidBegin:1"));
    EXPECT_FALSE(plain.has("measurementDidBegin:1"));
    ASSERT_EQ(listener.measurements.size(), 1u);
    EXPECT_LT(listener.indexOf("measurementDidBegin:1"), listener.indexOf("measurements:1"));
    ASSERT_EQ(plain.measurements.size(), 1u) << "measurements reach every listener";
    std::vector<std::string> conditions;
    const ZevrinDevice::Measurement& m = listener.measurements[0][0];
    for (size_t i = 0; i < m.representationCount(); ++i)
        conditions.push_back(m.representationAtIndex(i).attributeForKey("Illumination"));
    EXPECT_NE(std::find(conditions.begin(), conditions.end(), "M0"), conditions.end());
    EXPECT_NE(std::find(conditions.begin(), conditions.end(), "M2"), conditions.end());

    // Already configured: a new connection sends no configuration again.
    unplugAll();
    sim.clearReceivedCommands();
    sim.plug();
    pump();
    EXPECT_TRUE(describe(sim.receivedCommands()).empty());
}

TEST_F(SpectrelControllerTest, NextStepTable)
{
    // Without a device the sequence stays at 0.
    EXPECT_EQ(stepAfter(0), 0);

    SimulatedInstrument& sim = plugged();
    struct Case {
        const char* label;
        const char* requested;
        const char* blackCalibrated; // null: absent
        int status;
        const char* deviceMode;
        int from;
        int expected;
    };
    const Case cases[] = {
        { "emission needs only the dark calibration", "SingleEmission", "true", 0, "SingleEmission", 2, 3 },
        { "emission, calibrated", "SingleEmission", "true", 1, "SingleEmission", 2, 3 },
        { "emission without the dark calibration", "SingleEmission", "false", 1, "SingleEmission", 2, 2 },
        { "reflectance uncalibrated", "SingleReflectance", "true", 0, "SingleReflectance", 2, 2 },
        { "reflectance calibrated, scanning device", "SingleReflectance", "true", 1, "ScanningReflectance", 2, 4 },
        { "reflectance, status 2", "SingleReflectance", "true", 2, "SingleReflectance", 2, 2 },
        { "from 200, spot ambient", "SingleReflectance", "true", 1, "SingleAmbientLight", 200, 3 },
        { "from 200, dual scan", "SingleReflectance", "true", 1, "ScanningReflectanceDual", 200, 4 },
        { "1", "SingleReflectance", "true", 1, "SingleReflectance", 1, 201 },
        { "201", "SingleReflectance", "true", 1, "SingleReflectance", 201, 200 },
        { "3", "SingleReflectance", "true", 1, "SingleReflectance", 3, 1 },
        { "4", "SingleReflectance", "true", 1, "SingleReflectance", 4, 1 },
        { "6", "SingleReflectance", "true", 1, "SingleReflectance", 6, 1 },
    };
    for (const Case& c : cases) {
        spectrel().changeMode(c.requested);
        pump();
        sim.setMode(c.deviceMode);
        sim.setCalibrationStatus(c.status);
        if (c.blackCalibrated)
            sim.setAttribute("IsBlackCalibrated", SimValue::ofText(c.blackCalibrated));
        else
            sim.removeAttribute("IsBlackCalibrated");
        pump();
        EXPECT_EQ(stepAfter(c.from), c.expected) << c.label;
    }

    for (int undefined : { 0, 5, 7, 199, 202 }) {
        EXPECT_EQ(stepAfter(undefined), -1) << undefined;
        ASSERT_TRUE(thrown) << undefined;
        EXPECT_EQ(thrown->message(), "nextStep undefined");
        EXPECT_EQ(thrown->file(), "SpectrelDeviceController.cpp");
        EXPECT_EQ(thrown->function(),
            "virtual ZevrinDevice::DeviceControllerStep ZevrinDevice::SpectrelDeviceController::nextStep()");
        thrown.reset();
    }
}

TEST_F(SpectrelControllerTest, QueriesFollowTheRequestedModeAndTheAttributes)
{
    SimulatedInstrument& sim = plugged();
    spectrel().changeMode("SingleAmbientLight");
    pump();
    sim.setCalibrationStatus(1);
    sim.removeAttribute("IsBlackCalibrated");
    pump();
    EXPECT_EQ(spectrel().calibrationStatus(), 0) << "ambient light counts the dark calibration only";
    sim.setAttribute("IsBlackCalibrated", SimValue::ofText("true"));
    pump();
    EXPECT_EQ(spectrel().calibrationStatus(), 1);
    spectrel().changeMode("SingleReflectance");
    pump();
    sim.setCalibrationStatus(-1);
    pump();
    EXPECT_EQ(spectrel().calibrationStatus(), -1);

    const struct {
        const char* label;
        bool present;
        double value;
        int expected;
    } illuminations[] = { { "1", true, 1, 0 }, { "0", true, 0, 2 }, { "2", true, 2, -1 }, { "absent", false, 0, -1 } };
    for (const auto& c : illuminations) {
        if (c.present)
            sim.setAttribute(T::kZVDeviceAttributeIlluminationMode, SimValue::ofNumber(c.value));
        else
            sim.removeAttribute(T::kZVDeviceAttributeIlluminationMode);
        pump();
        EXPECT_EQ(spectrel().illuminationMode(), c.expected) << c.label;
    }

    const struct {
        const char* revision;
        bool expected;
    } revisions[] = { { "", false }, { "D", false }, { "D7", false }, { "e", false }, { "e9", false }, { "E", true },
        { "E2", true }, { "Z", true }, { "Z1", true }, { "[", false } };
    for (const auto& c : revisions) {
        sim.setAttribute(T::kZVDeviceHardwareRevision, SimValue::ofText(c.revision));
        pump();
        EXPECT_EQ(spectrel().hasRevisionEOrLater(), c.expected) << c.revision;
    }

    EXPECT_TRUE(spectrel().hasUVLed());
    EXPECT_TRUE(spectrel().supportsDualModes());
    EXPECT_TRUE(spectrel().hasIndicatorLed());
}

TEST_F(SpectrelControllerTest, SecondGenerationExtras)
{
    SimulatedInstrument& sim = plugged();
    const auto lastSent = [&sim]() {
        pump();
        return sim.receivedCommands().empty() ? std::string() : describe(sim.receivedCommands().back());
    };

    // The LED: only at revision E or later, and only while the instrument leaves it to the program.
    sim.setAttribute(T::kZVDeviceSpectrelAttributeOnMeasurementSuccessNoLedIndication, SimValue::ofText("true"));
    pump();
    const struct {
        int kind;
        const char* value;
    } leds[] = { { 2, "MeasureFailed" }, { 3, "MeasureWrongRow" }, { 4, "WaitForScanLeft" }, { 5, "WaitForScanRight" },
        { 6, "WaitForScan" }, { 7, "Off" }, { 9, "MeasureSucceeded" }, { 0, "MeasureSucceeded" },
        { -1, "MeasureSucceeded" } };
    for (const auto& c : leds) {
        pump();
        sim.clearReceivedCommands();
        spectrel().setIndicatorLed(c.kind);
        EXPECT_EQ(lastSent(), std::string("SetAttribute IndicatorLed=") + c.value) << c.kind;
    }
    sim.setAttribute(T::kZVDeviceSpectrelAttributeOnMeasurementSuccessNoLedIndication, SimValue::ofText("false"));
    pump();
    sim.clearReceivedCommands();
    spectrel().setIndicatorLed(7);
    pump();
    EXPECT_TRUE(sim.receivedCommands().empty()) << "the instrument shows its own indication";
    sim.setAttribute(T::kZVDeviceSpectrelAttributeOnMeasurementSuccessNoLedIndication, SimValue::ofText("true"));
    sim.setAttribute(T::kZVDeviceHardwareRevision, SimValue::ofText("D"));
    pump();
    sim.clearReceivedCommands();
    spectrel().setIndicatorLed(7);
    pump();
    EXPECT_TRUE(sim.receivedCommands().empty()) << "no LED before revision E";
    sim.setAttribute(T::kZVDeviceHardwareRevision, SimValue::ofText("E"));
    pump();

    // Patches per line: only a different count is sent.
    sim.setAttribute(T::kZVDeviceSpectrelAttributeNumberOfPatchesPerLine, SimValue::ofNumber(12));
    pump();
    sim.clearReceivedCommands();
    spectrel().setNumberOfPatchesPerLine(12);
    pump();
    EXPECT_TRUE(sim.receivedCommands().empty());
    spectrel().setNumberOfPatchesPerLine(13);
    EXPECT_EQ(lastSent(), "SetAttribute NumberOfPatchesPerLine=13");

    // Accelerated measuring turns adaptive measuring off.
    sim.setAttribute(T::kZVDeviceSpectrelAttributeAdaptiveMeasurements, SimValue::ofText("true"));
    pump();
    EXPECT_FALSE(spectrel().isAdaptiveMeasurements());
    spectrel().setAdaptiveMeasurements(true);
    EXPECT_EQ(lastSent(), "SetAttribute AdaptiveMeasurements=false");
    pump();
    EXPECT_TRUE(spectrel().isAdaptiveMeasurements());
    sim.removeAttribute(T::kZVDeviceSpectrelAttributeAdaptiveMeasurements);
    pump();
    EXPECT_TRUE(spectrel().isAdaptiveMeasurements()) << "absent counts as off";

    // Scanning direction and low resolution.
    sim.setAttribute(T::kZVDeviceSpectrelAttributeScanningDirection, SimValue::ofText("Backward"));
    pump();
    EXPECT_EQ(spectrel().scanningDirection(), 2);
    spectrel().setScanningDirection(1);
    EXPECT_EQ(lastSent(), "SetAttribute ScanningDirection=1");
    spectrel().setLowResolutionScan(true);
    EXPECT_EQ(lastSent(), "SetAttribute LowResolutionScan=true");
    pump();
    EXPECT_TRUE(spectrel().isLowResolutionScan());

    // A failed measurement in the dual scanning mode resets the direction first.
    SpectrelListener listener;
    listen(spectrel(), listener);
    spectrel().changeMode("ScanningReflectanceDual");
    pump();
    ASSERT_EQ(spectrel().mode(), "ScanningReflectanceDual");
    sim.clearReceivedCommands();
    listener.clear();
    sim.scriptNextAnswer({ Instruments::SimScript::Kind::FailWithCode, 14 });
    spectrel().measure();
    pump();
    ASSERT_EQ(sim.receivedCommands().size(), 2u);
    EXPECT_EQ(describe(sim.receivedCommands()[1]), "SetAttribute ScanningDirection=1");
    EXPECT_TRUE(listener.has("didFail:14"));
    EXPECT_EQ(spectrel().currentStep(), 6);

    // Clear and reset: ClearCalibration through the controller, Reset straight to the device.
    sim.clearReceivedCommands();
    spectrel().clearCalibrationAndReset(true);
    EXPECT_TRUE(spectrel().isCommandPending());
    EXPECT_EQ(spectrel().currentStep(), 201);
    pump();
    EXPECT_EQ(
        describe(sim.receivedCommands()), std::vector<std::string>({ "ClearCalibration", "SetAttribute Reset=All" }));
    EXPECT_EQ(spectrel().currentStep(), 200) << "a successful ClearCalibration answer runs the sequence on";
}

TEST_F(SpectrelControllerTest, FirstGenerationGetsItsServiceAttributeOnEveryConnection)
{
    SimulatedInstrument& sim = firstGeneration("/sim/first");
    for (int connection = 0; connection < 2; ++connection) {
        sim.clearReceivedCommands();
        sim.plug();
        pump();
        const std::vector<std::string> sent = describe(sim.receivedCommands());
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "SetAttribute A30930D=true"), 1) << connection;
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "SetAttribute OnMeasurementSuccessNoLedIndication=true"), 0)
            << "no LED configuration before revision E";
        sim.unplug();
        pump();
    }
}

TEST_F(SpectrelControllerTest, LaunchErrorFailsOnConnectionAndOnEveryReport)
{
    SimulatedInstrument& sim = instrument("Spectrel", "/sim/launch");
    sim.setAttribute(T::kZVDeviceLastLaunchErrorCode, SimValue::ofNumber(-1021));
    SpectrelListener first;
    listen(spectrel(), first);
    first.clear();
    sim.plug();
    pump();
    EXPECT_TRUE(first.has("didFail:-1021"));
    EXPECT_TRUE(first.steps.empty()) << "step 6 without notification";
    EXPECT_EQ(spectrel().currentStep(), 6);
    EXPECT_EQ(spectrel().restartSequence(), -1021);
    EXPECT_EQ(spectrel().currentStep(), 6);

    for (int report = 0; report < 2; ++report) {
        SpectrelListener later;
        listen(spectrel(), later);
        EXPECT_EQ(later.calls, std::vector<std::string>({ "didFail:-1021" })) << report;
        spectrel().removeListener(&later);
    }
}

TEST_F(SpectrelControllerTest, ReportAtStepSixResetsToOneForThatListenerOnly)
{
    plugged();
    SpectrelListener other;
    listen(spectrel(), other);
    spectrel().setCurrentStep(6, false);
    other.clear();
    SpectrelListener late;
    listen(spectrel(), late);
    EXPECT_EQ(late.steps, std::vector<int>({ 1 }));
    EXPECT_TRUE(other.steps.empty());
    EXPECT_EQ(spectrel().currentStep(), 1);
}

TEST_F(SpectrelControllerTest, Answers)
{
    SimulatedInstrument& sim = plugged();
    RecordingPrompts prompts;
    SpectrelListener one;
    PlainListener two;
    listen(spectrel(), one);
    listen(spectrel(), two);

    // The lamp notice: one box per listener, and no ordinary answer.
    one.clear();
    spectrel().simulateLampRestore();
    pump();
    ASSERT_EQ(prompts.boxes.size(), 2);
    for (const ShownBox& box : prompts.boxes) {
        EXPECT_EQ(box.icon, QMessageBox::Information);
        EXPECT_EQ(box.title, QStringLiteral("Precision Calibration"));
        EXPECT_EQ(
            box.text, QStringLiteral("A precision calibration is necessary.\n This process can take several minutes."));
    }
    EXPECT_FALSE(one.has("didFail:0"));
    EXPECT_NE(spectrel().currentStep(), 6);

    // A failed lamp notice is an ordinary error.
    sim.scriptNextAnswer({ Instruments::SimScript::Kind::FailWithCode, 3 });
    prompts.boxes.clear();
    ZevrinDevice::Command lamp = ZevrinDevice::Command::withName("LampRestore");
    spectrel().sendCommand(lamp);
    pump();
    EXPECT_TRUE(prompts.boxes.isEmpty());
    EXPECT_TRUE(one.has("didFail:3"));
    EXPECT_EQ(spectrel().currentStep(), 6);

    // Measurements reach the listeners in the measuring steps only.
    sim.setCalibrationStatus(1);
    pump();
    spectrel().setCurrentStep(1, false);
    one.clear();
    spectrel().measure();
    pump();
    EXPECT_TRUE(one.measurements.empty());
    EXPECT_FALSE(one.has("didFail:0"));
    spectrel().setCurrentStep(3, false);
    spectrel().measure();
    pump();
    EXPECT_EQ(one.measurements.size(), 1u);
    EXPECT_EQ(two.measurements.size(), 1u);

    // An empty set is an error with its code, 0.
    one.clear();
    sim.scriptNextAnswer({ Instruments::SimScript::Kind::EmptySet, 0 });
    spectrel().measure();
    pump();
    EXPECT_TRUE(one.has("didFail:0"));
    EXPECT_EQ(spectrel().currentStep(), 6);

    // A failed SetMode.
    one.clear();
    sim.scriptNextAnswer({ Instruments::SimScript::Kind::FailWithCode, 8 });
    spectrel().changeMode("SingleEmission");
    pump();
    EXPECT_TRUE(one.has("didFail:8"));
    EXPECT_EQ(spectrel().currentStep(), 6);
}

} // namespace
