// The entry-level instrument's controller on the simulated "Pocketa".
#include "InstrumentControllerTestSupport.h"

#include "DeviceException.h"

namespace {

using namespace ControllerTesting;

class PocketaControllerTest : public ControllerTest {
protected:
    SimulatedInstrument& plugged()
    {
        SimulatedInstrument& sim = instrument("Pocketa", "/sim/pocketa");
        sim.plug();
        pump();
        return sim;
    }

    // Returns the step the controller chooses after the given one, or -1 if it throws, in which
    // case the exception's file and message are kept for the test to check.
    int stepAfter(int from)
    {
        pocketa().setCurrentStep(from, false);
        try {
            pocketa().beginSequence();
        } catch (const ZevrinDevice::DeviceException& e) {
            file = e.file();
            message = e.message();
            return -1;
        }
        return pocketa().currentStep();
    }

    // Written when stepAfter() catches an exception and not cleared afterwards, so they mean
    // something just after a result of -1.
    std::string file;
    std::string message;
};

TEST_F(PocketaControllerTest, AutoCalibrationIsSwitchedOnOnlyForTheExactFalse)
{
    const struct {
        const char* value;
        bool sends;
    } cases[] = { { "false", true }, { "False", false }, { "FALSE", false }, { "true", false } };
    int n = 0;
    for (const auto& c : cases) {
        // A path of its own for each case ("/sim/auto0", "/sim/auto1" and so on), since the
        // earlier instruments are unplugged but stay in m_clients until the test ends.
        SimulatedInstrument& sim = instrument("Pocketa", "/sim/auto" + std::to_string(n++));
        // Set before plugging in, because the controller looks at the value when the instrument
        // arrives.
        sim.setAttribute("AutoCalibratesOnButtonPress", SimValue::ofText(c.value));
        sim.plug();
        pump();
        // The full list is compared, so in the other three cases the controller must send nothing
        // at all on connection.
        const std::vector<std::string> sent = describe(sim.receivedCommands());
        EXPECT_EQ(sent,
            c.sends ? std::vector<std::string>({ "SetAttribute AutoCalibratesOnButtonPress=true" })
                    : std::vector<std::string>())
            << c.value;
        unplugAll();
    }
}

TEST_F(PocketaControllerTest, NextStepTable)
{
    // Without a device step 0 stays at 0; once one is plugged in, the same step throws, as the
    // loop at the end shows.
    EXPECT_EQ(stepAfter(0), 0) << "no device";
    SimulatedInstrument& sim = plugged();
    // Status 0 is not calibrated and 1 is calibrated. Step 200 looks at both values: status 0
    // leads to calibration at 2, otherwise the mode decides between 3 and, for scanning, 4. Step 2
    // ignores the status, so "SingleReflectance" with status 0 still goes to 3.
    const struct {
        const char* label;
        const char* deviceMode;
        int status;
        int from;
        int expected;
    } cases[] = {
        { "2 decides by the mode alone", "SingleReflectance", 0, 2, 3 },
        { "200 asks for the calibration", "SingleReflectance", 0, 200, 2 },
        { "dual counts as scanning", "SingleReflectanceDual", 1, 200, 4 },
        { "2 in a scanning mode", "ScanningReflectance", 0, 2, 4 },
        { "200 calibrated emission", "SingleEmission", 1, 200, 3 },
        { "1", "SingleReflectance", 1, 1, 201 },
        { "201", "SingleReflectance", 1, 201, 200 },
        { "3", "SingleReflectance", 1, 3, 1 },
        { "6", "SingleReflectance", 1, 6, 1 },
    };
    for (const auto& c : cases) {
        sim.setMode(c.deviceMode);
        sim.setCalibrationStatus(c.status);
        // The mode and status must have reached the controller before stepAfter() sets the
        // starting step and asks for the next.
        pump();
        EXPECT_EQ(stepAfter(c.from), c.expected) << c.label;
    }
    for (int undefined : { 0, 5, 100 }) {
        EXPECT_EQ(stepAfter(undefined), -1) << undefined;
        EXPECT_EQ(file, "PocketaDeviceController.cpp");
        EXPECT_EQ(message, "nextStep undefined");
    }
}

TEST_F(PocketaControllerTest, AnswersAndChanges)
{
    SimulatedInstrument& sim = plugged();
    PocketaListener listener;
    listen(pocketa(), listener);

    // Only "hardware", exactly, marks a calibration of the instrument's own.
    listener.clear();
    sim.pressCalibrateButton();
    pump();
    EXPECT_TRUE(listener.has("calibrationDidFinish:1:0"));
    listener.clear();
    // The same answer as from the button but with a capital H in the source, so the flag comes
    // back as 0 instead of 1.
    ZevrinDevice::Command calibrate = ZevrinDevice::Command::withName("Calibrate");
    calibrate.setArgumentForKey("Hardware", "source");
    pocketa().sendCommand(calibrate);
    pump();
    EXPECT_TRUE(listener.has("calibrationDidFinish:0:0"));

    // A button measurement in a measuring step.
    pocketa().setCurrentStep(3, false);
    listener.clear();
    sim.pressMeasureButton();
    pump();
    // The 1 says that the instrument's button started the measurement, not the program.
    EXPECT_TRUE(listener.has("measurementDidBegin:1"));
    EXPECT_EQ(listener.measurements.size(), 1u);

    // The instrument's own mode change reaches every listener.
    listener.clear();
    sim.setMode("SingleEmission");
    pump();
    EXPECT_TRUE(listener.has("modeDidChange:SingleEmission"));

    // No modes at all: calibration step, announced.
    listener.clear();
    // The list of steps must be exactly one 2: the change is announced, and announced once.
    sim.setModes({});
    pump();
    EXPECT_EQ(listener.steps, std::vector<int>({ 2 }));

    // ClearCalibration's answer is not handled: the sequence waits at 201 (the instrument was not
    // calibrated, so no status change follows either).
    sim.setModes({ "SingleReflectance", "ScanningReflectance" });
    sim.setCalibrationStatus(0);
    pump();
    pocketa().clearCalibration(true);
    pump();
    // The answer did arrive, since no command is pending any more; the step still being 201 shows
    // that nothing acted on it.
    EXPECT_FALSE(pocketa().isCommandPending());
    EXPECT_EQ(pocketa().currentStep(), 201);

    // Errors.
    listener.clear();
    // The code given by the instrument reaches the listener unchanged, and the controller goes to
    // the error step 6.
    sim.scriptNextAnswer({ Instruments::SimScript::Kind::FailWithCode, 8 });
    pocketa().changeMode("ScanningReflectance");
    pump();
    EXPECT_TRUE(listener.has("didFail:8"));
    EXPECT_EQ(pocketa().currentStep(), 6);
}

} // namespace
