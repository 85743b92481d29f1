/*
 * Checks the DeviceController base through a recording subclass: a test publishes or changes a
 * device, calls pump so that the notifications arrive, and compares the recorded hooks and
 * listener calls. SilentDevice serves where the test has to choose the response itself,
 * TestInstrument where an answering instrument is wanted. Since controllers keep their state
 * between tests, a test clears what it recorded and removes its listeners before they go out of
 * scope. The cases run from matching and dispatch of responses through device switching, launch
 * errors and attribute changes to listener handling, object counts and destruction.
 */
#include <algorithm>

#include "ControllerTestSupport.h"
#include "DeviceConstants.h"
#include "SdkTestSupport.h"

namespace {

using ZevrinDevice::Command;
using ZevrinDevice::DeviceCenter;

// Each test has a device name of its own, so the controllers of other tests stay out of the way.
class DeviceControllerTest : public ClientTest {
protected:
    // Controllers are made before the fixture counts the framework's objects: they live for the run.
    // Each has sent one command already, so the receipt it keeps is of the kind later commands leave.
    static void SetUpTestSuite()
    {
        for (const std::string name : { "CtlMatch", "CtlDispatch", "CtlCommands", "CtlSwitch", "CtlLaunch",
                 "CtlChanges", "CtlListeners", "CtlNoDevice", "CtlLeak" }) {
            RecordingController& c = RecordingController::forName(name);
            SilentDevice device(name, "usb-warm-up");
            device.plug();
            pump();
            c.measure();
            // Unplugging leaves the controller without a device, which the later tests start from:
            // one expects a null device, another expects a listener to be greeted as not attached.
            device.unplug();
            pump();
        }
        // Made here so that it exists before the objects are counted; no warm-up command goes
        // through it.
        RecordingController::forName(spectrelDeviceIdentifier);
    }

    RecordingController& controller(const std::string& name)
    {
        RecordingController& c = RecordingController::forName(name);
        // Removes what the warm-up or an earlier test recorded. The other fields are left as they
        // are, so tests reset handles and lastMeasurements themselves.
        c.hooks.clear();
        return c;
    }

    static bool contains(const std::vector<std::string>& calls, const std::string& call)
    {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    static size_t count(const std::vector<std::string>& calls, const std::string& call)
    {
        return size_t(std::count(calls.begin(), calls.end(), call));
    }

    static Command sentCommand(const std::string& name) { return Command::withName(name); }
};

// Follows one pending command through four responses: a foreign receipt, a foreign path, a
// calibration begun on the instrument, and finally its own answer.
TEST_F(DeviceControllerTest, APendingCommandAcceptsOnlyItsOwnReceiptOrABeginCalibrate)
{
    RecordingController& c = controller("CtlMatch");
    SilentDevice device("CtlMatch", "usb-match");
    device.plug();
    pump();
    ASSERT_TRUE(c.isAttached());
    c.hooks.clear();

    Command mine = sentCommand("Calibrate");
    c.sendCommand(mine);
    ASSERT_TRUE(c.isCommandPending());
    Command other = sentCommand("Calibrate");
    ASSERT_NE(c.device(), nullptr);
    // Sending through the device and not the controller leaves the pending mark on the first
    // command. Both are named Calibrate, so only the receipt can tell their answers apart.
    c.device()->sendCommand(other);
    postResponse(other, 0);
    pump();
    EXPECT_TRUE(c.hooks.empty()) << "another receipt is ignored";
    EXPECT_TRUE(c.isCommandPending());

    // The right receipt from another device path is not ours either.
    ZVDeviceCommandSetDevicePath(static_cast<ZVDeviceCommandRef>(const_cast<void*>(mine.typeRef())),
        ZVConstStringCreateWithCString("usb-elsewhere"));
    postResponse(mine, 0);
    pump();
    EXPECT_TRUE(c.hooks.empty()) << "another path is ignored even with the right receipt";
    EXPECT_TRUE(c.isCommandPending());

    // This command was never sent and has no receipt, yet it is accepted while another one is
    // pending, because BeginCalibrate is the exception to the matching.
    postResponse(unsentCommand(ZevrinDevice::kZVDeviceCommandBeginCalibrate, "CtlMatch", "usb-match"), 0);
    pump();
    EXPECT_EQ(c.hooks, (std::vector<std::string> { "didBeginCalibrate:BeginCalibrate:0" }));
    EXPECT_FALSE(c.isCommandPending()) << "a calibration begun on the instrument clears the mark";

    ZVDeviceCommandSetDevicePath(static_cast<ZVDeviceCommandRef>(const_cast<void*>(mine.typeRef())),
        ZVConstStringCreateWithCString("usb-match"));
    c.hooks.clear();
    // The variable is reassigned within the call so that the response below is built from the very
    // command that was sent, with its new receipt.
    c.sendCommand(mine = sentCommand("Calibrate"));
    postResponse(mine, 5);
    pump();
    EXPECT_EQ(c.hooks, (std::vector<std::string> { "didCalibrate:Calibrate:5" })) << "the code passes unchanged";
    EXPECT_FALSE(c.isCommandPending());
}

TEST_F(DeviceControllerTest, ResponsesAreDispatchedByCommandName)
{
    RecordingController& c = controller("CtlDispatch");
    SilentDevice device("CtlDispatch", "usb-dispatch");
    device.plug();
    pump();
    struct Case {
        const char* name;
        std::string hook;
    };
    // All of these are answered with code 3. CancelMeasure and BeginMeasure still expect 0,
    // because their hooks receive no code and the recorder writes its default.
    const Case cases[] = {
        { "Calibrate", "didCalibrate:Calibrate:3" },
        { "CalibrateBlack", "didCalibrate:CalibrateBlack:3" },
        { "SetMode", "didSetMode:SetMode:3" },
        { "Prescan", "didPrescan:Prescan:3" },
        { "CancelMeasure", "didCancelMeasure:CancelMeasure:0" },
        { "BeginMeasure", "didBeginMeasure:BeginMeasure:0" },
        { "Measure", "didMeasure:Measure:3" },
    };
    for (const Case& k : cases) {
        c.hooks.clear();
        Command command = sentCommand(k.name);
        c.sendCommand(command);
        // The code is an error on purpose: it shows that failed responses reach the same hook as
        // successful ones.
        postResponse(command, 3);
        pump();
        EXPECT_EQ(c.hooks, (std::vector<std::string> { k.hook })) << k.name;
    }
    EXPECT_TRUE(c.lastMeasurements.empty()) << "a Measure response without a set gives an empty vector";

    c.hooks.clear();
    Command status = sentCommand("GetStatus");
    c.sendCommand(status);
    postResponse(status, 2);
    pump();
    // A name without a hook of its own is offered to handleDeviceResponse first and, when that
    // returns false, goes on to didReceiveResponse with its code.
    EXPECT_EQ(
        c.hooks, (std::vector<std::string> { "handleDeviceResponse:GetStatus", "didReceiveResponse:GetStatus:2" }));
    c.hooks.clear();
    c.handles = true;
    c.sendCommand(status = sentCommand("GetStatus"));
    postResponse(status, 2);
    pump();
    // The controller outlives this test, so the flag has to go back to false before the next
    // response.
    c.handles = false;
    EXPECT_EQ(c.hooks, (std::vector<std::string> { "handleDeviceResponse:GetStatus" }));

    // With nothing pending, a measurement started on the instrument is dispatched too.
    c.hooks.clear();
    ZVMeasurementSetRef set = ZVMeasurementSetCreate();
    ZVMeasurementRef m = buildMeasurement("Reflective", { { "Lab", { 50, 1, 2 } } });
    ZVMeasurementSetAddMeasurement(set, m);
    // The set keeps the measurement alive, so the local reference can go before the response is
    // posted.
    ZVRelease(m);
    postResponse(unsentCommand("Measure", "CtlDispatch", "usb-dispatch"), 0, set);
    ZVRelease(set);
    pump();
    EXPECT_EQ(c.hooks, (std::vector<std::string> { "didMeasure:Measure:0" }));
    ASSERT_EQ(c.lastMeasurements.size(), 1u);
    EXPECT_EQ(c.lastMeasurements[0].representationAtIndex(0).values(), (std::vector<double> { 50, 1, 2 }));
    // The kept measurements hold framework objects, which would otherwise still be alive when the
    // fixture counts them.
    c.lastMeasurements.clear();
}

TEST_F(DeviceControllerTest, BaseCommandsArriveAtTheInstrumentByTheirLiteralNames)
{
    RecordingController& c = controller("CtlCommands");
    TestInstrument& instrument = this->instrument("CtlCommands", "usb-commands");
    // Set before plugging, so the controller knows the value Basic from the start; the check on
    // repeated values further down depends on it.
    instrument.setAttribute(ZVStringGetCString(::kZVDeviceSpectrelAttributeRecognition), "Basic");
    instrument.plug();
    pump();
    ASSERT_TRUE(c.isAttached());
    c.hooks.clear();
    // Six commands go out before one pump. Each send replaces the pending command, so only the
    // answer to the last, SetMode, is dispatched.
    c.measure();
    c.enable();
    c.disable();
    c.calibrate();
    c.calibrateBlack();
    c.setMode(ZevrinDevice::kZVDeviceModeSpotReflectance);
    pump();
    std::vector<std::string> names;
    for (const auto& received : instrument.commands())
        names.push_back(received.name);
    EXPECT_EQ(
        names, (std::vector<std::string> { "Measure", "Enable", "Disable", "Calibrate", "CalibrateBlack", "SetMode" }));
    ASSERT_EQ(instrument.commands().size(), 6u);
    const auto setMode = instrument.commands()[5].arguments;
    // Looks for the pair anywhere among the arguments, so their order and any further arguments do
    // not matter.
    EXPECT_NE(std::find(setMode.begin(), setMode.end(),
                  std::make_pair(std::string("Mode"), ZevrinDevice::kZVDeviceModeSpotReflectance)),
        setMode.end());
    EXPECT_TRUE(contains(c.hooks, "didSetMode:SetMode:0")) << "the last command's answer is dispatched";
    ASSERT_EQ(c.lastMeasurements.size(), 0u) << "answers to earlier commands are not the pending one";

    // A configuration attribute goes straight to the device, outside the pending mark.
    c.measure();
    ASSERT_TRUE(c.isCommandPending());
    // Basic is already the device's value and sends nothing; Position differs and is sent. With
    // the six commands above and the new Measure that makes eight, so the attribute command is at
    // index 7.
    c.setAttribute("Basic");
    c.setAttribute("Position");
    EXPECT_TRUE(c.isCommandPending());
    pump();
    ASSERT_EQ(instrument.commands().size(), 8u) << "the same value again sends nothing";
    const TestInstrument::Received set = instrument.commands()[7];
    EXPECT_EQ(set.name, "SetAttribute");
    const std::pair<std::string, std::string> key { "key", ZevrinDevice::kZVDeviceSpectrelAttributeRecognition };
    const std::pair<std::string, std::string> value { "value", "Position" };
    EXPECT_NE(std::find(set.arguments.begin(), set.arguments.end(), key), set.arguments.end());
    EXPECT_NE(std::find(set.arguments.begin(), set.arguments.end(), value), set.arguments.end());
    EXPECT_TRUE(contains(c.hooks, "didMeasure:Measure:0")) << "the Measure stayed the pending command";
    c.lastMeasurements.clear();

    // Queries read the controlled device.
    EXPECT_TRUE(c.isEnabled());
    EXPECT_EQ(c.calibrationStatus(), 1);
    EXPECT_EQ(c.lastLaunchErrorCode(), 0);
    // This instrument has no illumination attribute set, and the query answers -1 for it.
    EXPECT_EQ(c.illuminationMode(), -1);
    EXPECT_FALSE(c.isBlackCalibrated());
    EXPECT_EQ(c.sensorPosition(), -1);
    instrument.setAttribute("IsBlackCalibrated", "true");
    instrument.setAttribute("SensorPosition", "Projector");
    instrument.setModes({ "A", "B" });
    pump();
    EXPECT_TRUE(c.isBlackCalibrated());
    // The position text is turned into a number: Projector reads as 2, where the missing attribute
    // read as -1 before.
    EXPECT_EQ(c.sensorPosition(), 2);
    EXPECT_TRUE(c.hasMode("B"));
    // Mode names are compared with their case.
    EXPECT_FALSE(c.hasMode("b"));
}

TEST_F(DeviceControllerTest, UnpluggingTheControlledDeviceSwitchesToTheNextUsableOne)
{
    RecordingController& c = controller(spectrelDeviceIdentifier);
    TestInstrument& first = instrument(spectrelDeviceIdentifier, "usb-spectrel-1");
    TestInstrument& second = instrument(spectrelDeviceIdentifier, "usb-spectrel-2");
    // The devices are plugged with a pump in between so that the first is adopted before the
    // second appears; the second must not take over while the first is usable.
    first.plug();
    pump();
    second.plug();
    pump();
    EXPECT_EQ(c.devicePath(), "usb-spectrel-1");
    EXPECT_TRUE(c.isAttached());
    // A step other than 0 makes the reset visible. The recording hooks do not touch the step, so
    // the 0 found after the switch comes from the base class.
    c.setCurrentStep(4, false);
    c.hooks.clear();

    remove(first);
    pump();
    EXPECT_EQ(c.devicePath(), "usb-spectrel-2");
    EXPECT_TRUE(c.isAttached());
    EXPECT_EQ(c.currentStep(), 0);
    EXPECT_EQ(count(c.hooks, "onDeviceDisconnected"), 1u);
    EXPECT_EQ(count(c.hooks, "onDeviceConnected:usb-spectrel-2"), 1u);
    // Together with the two counts above, this shows that the switch calls one disconnect hook,
    // one connect hook and nothing else.
    EXPECT_EQ(c.hooks.size(), 2u);

    c.hooks.clear();
    remove(second);
    pump();
    EXPECT_EQ(c.devicePath(), "") << "none left";
    EXPECT_FALSE(c.isAttached());
    EXPECT_EQ(c.hooks, (std::vector<std::string> { "onDeviceDisconnected" }));

    TestInstrument& third = instrument(spectrelDeviceIdentifier, "usb-spectrel-3");
    c.hooks.clear();
    // After the last device has gone, the controller is free again and takes a path it has not
    // seen before, without a disconnect hook first.
    third.plug();
    pump();
    EXPECT_EQ(c.devicePath(), "usb-spectrel-3") << "the next device reported is adopted";
    EXPECT_EQ(c.hooks, (std::vector<std::string> { "onDeviceConnected:usb-spectrel-3" }));
    remove(third);
    pump();
}

TEST_F(DeviceControllerTest, ALaunchErrorCountsAsAttachedAndFailsTheSequence)
{
    RecordingController& c = controller("CtlLaunch");
    RecordingListener listener;
    c.addListener(&listener);
    SilentDevice proxy("CtlLaunch", "usb-proxy");
    ZVNumberRef code = ZVNumberCreateWithInteger(-1020);
    ZVDeviceSetAttributeForKey(proxy.record(), ::kZVDeviceLastLaunchErrorCode, code);
    ZVRelease(code);
    // Published as neither connected nor available, so only the error code can make the controller
    // count as attached.
    proxy.plug(false);
    pump();
    EXPECT_TRUE(c.isAttached()) << "not connected, but its error must be reported";
    EXPECT_EQ(c.lastLaunchErrorCode(), -1020);
    EXPECT_TRUE(contains(c.hooks, "onDeviceConnected:usb-proxy"));
    listener.calls.clear();
    c.hooks.clear();
    // Step 3 serves as a marker: with the launch error present, beginSequence must tell the
    // listener and leave the step where it was.
    c.setCurrentStep(3, false);
    c.beginSequence();
    EXPECT_EQ(listener.calls, (std::vector<std::string> { "didFail:-1020" }));
    EXPECT_TRUE(c.hooks.empty()) << "no step";
    EXPECT_EQ(c.currentStep(), 3);

    proxy.unplug();
    pump();
    listener.calls.clear();
    // With the proxy gone the error is gone too, and the sequence runs even without a device. The
    // recorder's nextStep returns 1, which is stored before prepareStep and then announced.
    c.beginSequence();
    EXPECT_EQ(
        c.hooks, (std::vector<std::string> { "onDeviceDisconnected", "nextStep", "prepareStep:1", "notifyStep" }));
    EXPECT_EQ(listener.calls, (std::vector<std::string> { "stepDidChange:1" }));
    c.removeListener(&listener);
}

TEST_F(DeviceControllerTest, DeviceChangesReachTheirHooksInOrder)
{
    RecordingController& c = controller("CtlChanges");
    TestInstrument& instrument = this->instrument("CtlChanges", "usb-changes");
    instrument.setAttribute("Kept", "1");
    instrument.setAttribute("Gone", "x");
    instrument.plug();
    pump();
    // Each change gets its own pump, so the hook it causes can be tied to that change.
    instrument.setCalibrationStatus(-1);
    pump();
    EXPECT_TRUE(contains(c.hooks, "onCalibrationStatusChanged:-1"));
    EXPECT_EQ(c.calibrationStatus(), -1);
    // A status of 2 reads as not calibrated, while the hook gets what the device said.
    instrument.setCalibrationStatus(2);
    pump();
    EXPECT_TRUE(contains(c.hooks, "onCalibrationStatusChanged:2"));
    EXPECT_EQ(c.calibrationStatus(), 0);

    instrument.setMode("ScanningReflectance");
    pump();
    EXPECT_TRUE(contains(c.hooks, "onModeChanged:ScanningReflectance"));
    instrument.setSoftwareMeasurementAvailable(false);
    pump();
    EXPECT_TRUE(contains(c.hooks, "onSoftwareMeasurementAvailableChanged:0"));

    // The first attribute change fills the cache with every attribute.
    instrument.setAttribute("Seed", "s");
    pump();
    EXPECT_EQ(
        c.lastChanges, (std::map<std::string, std::string> { { "Gone", "x" }, { "Kept", "1" }, { "Seed", "s" } }));
    c.hooks.clear();
    instrument.setAttribute("Other", "o");
    pump();
    EXPECT_EQ(c.hooks, (std::vector<std::string> { "onAttributesChanged" }));
    // Once the cache is filled, a change map holds only the differences: Kept and Gone are
    // unchanged and do not appear.
    EXPECT_EQ(c.lastChanges, (std::map<std::string, std::string> { { "Other", "o" } }));
    c.hooks.clear();
    // Setting null removes the attribute. The removal arrives in one change map with the new value
    // of Kept, as an empty text under its key.
    ZVDeviceSetAttributeForKey(instrument.record(), ZVConstStringCreateWithCString("Gone"), nullptr);
    instrument.setAttribute("Kept", "2");
    pump();
    EXPECT_EQ(c.lastChanges, (std::map<std::string, std::string> { { "Gone", "" }, { "Kept", "2" } }));
    c.hooks.clear();
    // The same two operations again: Gone is already absent and Kept is already 2, so nothing
    // differs from the cache and the hook must stay silent.
    ZVDeviceSetAttributeForKey(instrument.record(), ZVConstStringCreateWithCString("Gone"), nullptr);
    instrument.setAttribute("Kept", "2");
    pump();
    EXPECT_FALSE(contains(c.hooks, "onAttributesChanged")) << "attributes equal to the cache";
}

TEST_F(DeviceControllerTest, ListenersAreAddedOnceAndMayLeaveFromTheStateCall)
{
    RecordingController& c = controller("CtlListeners");
    RecordingListener first;
    RecordingListener leaving;
    RecordingListener last;
    c.addListener(&first);
    // A new listener is greeted at once: through refreshDeviceState while no device is attached,
    // and through reportDeviceTo once one is, as the late listener shows below.
    EXPECT_EQ(c.hooks, (std::vector<std::string> { "refreshDeviceState" })) << "not attached yet";
    c.hooks.clear();
    c.addListener(&first);
    c.addListener(nullptr);
    EXPECT_TRUE(c.hooks.empty()) << "a listener already present is neither added nor told";
    c.addListener(&leaving);
    c.addListener(&last);
    // This listener removes itself in the middle of the notification. The one added after it must
    // still be told, which a walk over the changing list could miss.
    leaving.onState = [&](ZevrinDevice::DeviceController* controller) { controller->removeListener(&leaving); };

    TestInstrument& instrument = this->instrument("CtlListeners", "usb-listeners");
    instrument.plug();
    pump();
    EXPECT_EQ(count(first.calls, "deviceStateDidChange"), 1u);
    EXPECT_EQ(count(leaving.calls, "deviceStateDidChange"), 1u);
    EXPECT_EQ(count(last.calls, "deviceStateDidChange"), 1u) << "the walk is over a copy";
    c.hooks.clear();
    RecordingListener late;
    c.addListener(&late);
    EXPECT_EQ(c.hooks, (std::vector<std::string> { "reportDeviceTo" }));

    instrument.setMode("X");
    pump();
    EXPECT_EQ(count(leaving.calls, "deviceStateDidChange"), 1u) << "gone";
    EXPECT_EQ(count(last.calls, "deviceStateDidChange"), 2u);

    // Reaches listeners whenever they were added, so the first and the latest both end with the
    // same code.
    c.notifyError(&c, 29);
    EXPECT_EQ(first.calls.back(), "didFail:29");
    EXPECT_EQ(late.calls.back(), "didFail:29");
    c.removeListener(&first);
    c.removeListener(&last);
    c.removeListener(&late);
    // The second removal finds nothing to remove. All listeners are local to the test and must be
    // off the controller before it returns.
    c.removeListener(&late);
}

TEST_F(DeviceControllerTest, WithoutADeviceNothingIsSentAndQueriesAreEmpty)
{
    RecordingController& c = controller("CtlNoDevice");
    // With no device the command is dropped and no pending mark is left behind, which would
    // otherwise wait for an answer that cannot come.
    c.measure();
    c.setAttribute("Position");
    EXPECT_FALSE(c.isCommandPending());
    EXPECT_EQ(c.device(), nullptr);
    EXPECT_FALSE(c.isEnabled());
    EXPECT_EQ(c.calibrationStatus(), 0);
    EXPECT_EQ(c.sensorPosition(), -1);
    EXPECT_EQ(c.mode(), "");
    EXPECT_TRUE(c.modes().empty());
    EXPECT_EQ(c.lastLaunchErrorCode(), 0);
    EXPECT_EQ(c.serialNumber(), "");
    EXPECT_EQ(c.calibrationMatrix(), "");
    EXPECT_FALSE(c.hasFeature("HasUVLed"));
}

// Every wrapper gives back what it took: many responses through the whole layer leave nothing behind.
TEST_F(DeviceControllerTest, TenThousandMeasurementsLeaveNoFrameworkObjectBehind)
{
    RecordingController& c = controller("CtlLeak");
    SilentDevice device("CtlLeak", "usb-leak");
    device.plug();
    pump();
    ASSERT_TRUE(c.isAttached());
    // Taken with the device plugged and attached, as it still is at the second count, so only what
    // the responses leave behind can make a difference.
    const long live = ZVTestGetLiveObjectCount();
    struct CopyingListener : RecordingListener {
        size_t values = 0;
        void didReceiveMeasurements(
            ZevrinDevice::DeviceController*, const std::vector<ZevrinDevice::Measurement>& measurements) override
        {
            // Copying the vector brings the copy and destruction of the wrappers into the count,
            // as a listener that keeps measurements would.
            std::vector<ZevrinDevice::Measurement> copy = measurements;
            measurementsSeen += copy.size();
            for (const auto& m : copy)
                values += m.representationForColorspace("Spectral").values().size();
        }
    } listener;
    c.addListener(&listener);
    constexpr int kResponses = 10000;
    constexpr int kBatch = 500;
    {
        // One command without a receipt serves all the responses, which are accepted because
        // nothing is pending. The enclosing block destroys it before the objects are counted.
        const Command measure = unsentCommand("Measure", "CtlLeak", "usb-leak");
        for (int sent = 0; sent < kResponses; sent += kBatch) {
            for (int i = 0; i < kBatch; ++i) {
                ZVMeasurementSetRef set = ZVMeasurementSetCreate();
                ZVMeasurementRef m = buildMeasurement(
                    "Reflective", { { "Spectral", spectrum(0.5), "M0", true }, { "Lab", { 50, 1, 2 }, "M0" } });
                ZVMeasurementSetAddMeasurement(set, m);
                ZVRelease(m);
                postResponse(measure, 0, set);
                ZVRelease(set);
            }
            // Delivers 500 responses at a time, twenty rounds in all, so the queue does not have
            // to hold all 10000 at once.
            pump();
            c.hooks.clear();
        }
    }
    c.removeListener(&listener);
    // The recorder still keeps the measurement of the last response, which has to go before the
    // count.
    c.lastMeasurements.clear();
    EXPECT_EQ(listener.measurementsSeen, size_t(kResponses));
    // Each measurement carries one spectrum of 36 values, so 10000 of them give 360000; a lost or
    // empty one would lower the sum.
    EXPECT_EQ(listener.values, size_t(kResponses) * 36);
    EXPECT_EQ(ZVTestGetLiveObjectCount(), live);
}

using DeviceControllerDeathTest = DeviceControllerTest;

TEST_F(DeviceControllerDeathTest, DestroyingAControllerEndsTheProgram)
{
    // In this style the child process starts the test program afresh and runs only this test, and
    // does not go on from a plain fork, which matters when other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The lambda is noexcept, so an exception leaving the destructor cannot be caught further out
    // and ends the process. The text is matched against the child's error output.
    EXPECT_DEATH(
        {
            auto* doomed = new RecordingController("Doomed");
            [doomed]() noexcept { delete doomed; }();
        },
        "DeviceController destructor should never be called");
}

} // namespace
