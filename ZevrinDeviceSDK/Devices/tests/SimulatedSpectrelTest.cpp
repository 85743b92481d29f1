// The client classes and the controller base on simulated instruments, each a client of its own on
// the in-process hub as a plug-in process is on the daemon.
#include <algorithm>

#include "ControllerTestSupport.h"
#include "Data.h"
#include "DeviceConstants.h"
#include "Instruments/InstrumentClient.h"
#include "Instruments/SimulatedFamilies.h"
#include "SdkTestSupport.h"

namespace {

using Instruments::InstrumentClient;
using Instruments::SimValue;
using ZevrinDevice::Command;
using ZevrinDevice::Device;
using ZevrinDevice::DeviceCenter;

Instruments::Scene displayScene()
{
    Instruments::Scene scene;
    Instruments::SceneDisplay& display = scene.displayForUpdate(0);
    display.profilePath = VELQUOR_BUILD_PROFILES_DIR "/sRGB-Profile.icc";
    display.luminance = 120;
    display.shown = { 1, 1, 1 };
    scene.printerProfiles["CMYK"] = VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc";
    Instruments::SceneChart chart;
    chart.name = "chart";
    chart.colorSpace = "CMYK";
    for (int column = 0; column < 5; ++column)
        chart.patches.push_back({ 1, 0, column, { column * 25.0, 0, 0, 0 } });
    scene.placeChart(chart);
    return scene;
}

class SimulatedSpectrelTest : public ClientTest {
protected:
    // The simulators' constant keys and the controllers are made once, before any test counts.
    static void SetUpTestSuite()
    {
        RecordingController& c = RecordingController::forName(spectrelDeviceIdentifier);
        RecordingController::forName(lm3DeviceIdentifier);
        for (const std::string& name : { spectrelDeviceIdentifier, lm3DeviceIdentifier }) {
            auto client = InstrumentClient::create(name, "/warm/" + name);
            client->instrument().useScene(displayScene());
            client->instrument().plug();
            client->instrument().setCalibrationStatus(1);
            pump();
            Command measure = Command::withName("Measure");
            DeviceCenter::defaultCenter().deviceByPath("/warm/" + name)->sendCommand(measure);
            Command calibrations = Command::withName(ZevrinDevice::kZVDeviceLumivar3CommandGetCalibrations);
            DeviceCenter::defaultCenter().deviceByPath("/warm/" + name)->sendCommand(calibrations);
            if (name == spectrelDeviceIdentifier) {
                c.measure();
                c.setAttribute("Position");
            }
            pump();
            client.reset();
            pump();
        }
        c.lastMeasurements.clear();
        c.hooks.clear();
    }

    void TearDown() override
    {
        m_clients.clear();
        ClientTest::TearDown();
    }

    Instruments::SimulatedInstrument& plugged(const std::string& name, const std::string& path)
    {
        m_clients.push_back(InstrumentClient::create(name, path));
        Instruments::SimulatedInstrument& instrument = m_clients.back()->instrument();
        instrument.useScene(displayScene());
        Instruments::SensorPlacement onChart;
        onChart.target = Instruments::SensorPlacement::Target::Patch;
        instrument.placeSensor(onChart);
        instrument.plug();
        instrument.setCalibrationStatus(1);
        return instrument;
    }

    void unplug(const std::string& path)
    {
        for (auto it = m_clients.begin(); it != m_clients.end(); ++it) {
            if ((*it)->instrument().devicePath() == path) {
                m_clients.erase(it);
                return;
            }
        }
    }

    static std::vector<std::string> namesOf(const std::vector<Instruments::SimCommand>& commands)
    {
        std::vector<std::string> names;
        for (const auto& command : commands)
            names.push_back(command.name);
        return names;
    }

    static size_t count(const std::vector<std::string>& calls, const std::string& call)
    {
        return size_t(std::count(calls.begin(), calls.end(), call));
    }

    std::vector<std::unique_ptr<InstrumentClient>> m_clients;
};

TEST_F(SimulatedSpectrelTest, AttributesReadBackWhatTheSimulatorPosted)
{
    Instruments::SimulatedInstrument& spectrel = plugged(spectrelDeviceIdentifier, "/sim/attributes");
    spectrel.setAttribute("Number", SimValue::ofNumber(12));
    spectrel.setAttribute("Zero", SimValue::ofNumber(0));
    spectrel.setAttribute("Text", SimValue::ofText("12"));
    spectrel.setAttribute("Yes", SimValue::ofText("yes"));
    spectrel.setAttribute("Dictionary", SimValue::ofDictionary({ { "a", SimValue::ofNumber(1) } }));
    spectrel.setAttribute("Array", SimValue::ofArray({ SimValue::ofNumber(1) }));
    spectrel.setAttribute("CalibrationMatrixToken", SimValue::ofText("CCSS-7"));
    pump();
    const Device* device = DeviceCenter::defaultCenter().deviceByPath("/sim/attributes");
    ASSERT_NE(device, nullptr);

    struct IntCase {
        const char* key;
        bool present;
        int value;
    };
    const IntCase ints[]
        = { { "Absent", false, -1 }, { "Number", true, 12 }, { "Text", true, 12 }, { "Dictionary", true, -1 } };
    for (const IntCase& c : ints) {
        int value = 99;
        EXPECT_EQ(device->intAttributeForKey(c.key, value), c.present) << c.key;
        EXPECT_EQ(value, c.value) << c.key;
        EXPECT_EQ(device->intAttributeForKey(c.key), c.value) << c.key;
    }
    EXPECT_EQ(device->floatAttributeForKey("Absent"), -1.0f);
    EXPECT_TRUE(device->boolAttributeForKey("Absent"));
    EXPECT_FALSE(device->boolAttributeForKey("Zero"));
    EXPECT_TRUE(device->boolAttributeForKey("Yes"));
    EXPECT_FALSE(device->boolAttributeForKey("Array"));

    const Instruments::SimDeviceRecord& posted = spectrel.record();
    std::map<std::string, std::string> strings;
    std::map<std::string, bool> features;
    for (const auto& [key, value] : posted.attributes) {
        if (value.kind == SimValue::Kind::Text)
            strings[key] = value.text;
    }
    for (const auto& [key, value] : posted.attribute("Features")->entries)
        features[key] = value.number != 0;
    EXPECT_EQ(device->attributes(), strings);
    EXPECT_EQ(device->features(), features);
    EXPECT_EQ(features.size(), 7u);
    EXPECT_EQ(device->modes(), posted.modes);
    EXPECT_EQ(device->mode(), posted.mode);
    EXPECT_EQ(device->serialNumber(), posted.serialNumber);
    EXPECT_EQ(device->serialNumber(), "SIM-attributes");
    EXPECT_EQ(device->path(), "/sim/attributes");
    EXPECT_EQ(device->calibrationMatrix(), "CCSS-7");
    EXPECT_EQ(device->calibrationStatus(), 1);

    spectrel.setCalibrationStatus(-1);
    pump();
    EXPECT_EQ(device->calibrationStatus(), -1);
    EXPECT_EQ(device->changesSinceLastUpdate(), unsigned(kZVDeviceChangeCalibrationStatus));
}

TEST_F(SimulatedSpectrelTest, TheColorimetersCalibrationListDecodesInOrder)
{
    Instruments::SimulatedInstrument& lm3 = plugged(lm3DeviceIdentifier, "/sim/lm3");
    static_cast<Instruments::SimulatedLm3&>(lm3).setCalibrations(
        { { { "Type", "User" }, { "InternalKey", "7" }, { "DisplayName", "Mine" } },
            { { "Type", "Factory" }, { "InternalKey", "0" }, { "DisplayName", "LCD" } } });
    pump();
    struct Catcher : ZevrinDevice::ICommandResponseObserver {
        std::vector<std::map<std::string, std::string>> list;
        bool done = false;
        void commandDidRespond(const ZevrinDevice::CommandResponse& response) override
        {
            if (response.command().name() != ZevrinDevice::kZVDeviceLumivar3CommandGetCalibrations)
                return;
            list = response.data().arrayFromData();
            done = true;
        }
    } catcher;
    DeviceCenter::defaultCenter().registerCommandResponseObserver(&catcher, lm3DeviceIdentifier, true);
    Command get = Command::withName(ZevrinDevice::kZVDeviceLumivar3CommandGetCalibrations);
    DeviceCenter::defaultCenter().deviceByPath("/sim/lm3")->sendCommand(get);
    EXPECT_TRUE(pumpUntil([&] { return catcher.done; }));
    DeviceCenter::defaultCenter().unregisterCommandResponseObserver(&catcher, lm3DeviceIdentifier);
    ASSERT_EQ(catcher.list.size(), 2u);
    EXPECT_EQ(catcher.list[0],
        (std::map<std::string, std::string> { { "Type", "User" }, { "InternalKey", "7" }, { "DisplayName", "Mine" } }));
    EXPECT_EQ(catcher.list[1].at("DisplayName"), "LCD");
}

TEST_F(SimulatedSpectrelTest, TheBaseCommandsReachTheSimulatorAndItsAnswersTheHooks)
{
    RecordingController& c = RecordingController::forName(spectrelDeviceIdentifier);
    Instruments::SimulatedInstrument& spectrel = plugged(spectrelDeviceIdentifier, "/sim/commands");
    pump();
    ASSERT_EQ(c.devicePath(), "/sim/commands");
    ASSERT_TRUE(c.isAttached());
    spectrel.clearReceivedCommands();

    struct Case {
        std::function<void()> send;
        const char* command;
        const char* hook;
    };
    const Case cases[] = {
        { [&] { c.measure(); }, "Measure", "didMeasure:Measure:0" },
        { [&] { c.calibrate(); }, "Calibrate", "didCalibrate:Calibrate:0" },
        { [&] { c.calibrateBlack(); }, "CalibrateBlack", "didCalibrate:CalibrateBlack:0" },
        { [&] { c.setMode(ZevrinDevice::kZVDeviceModeScanningReflectance); }, "SetMode", "didSetMode:SetMode:0" },
        { [&] { c.disable(); }, "Disable", "didReceiveResponse:Disable:0" },
        { [&] { c.enable(); }, "Enable", "didReceiveResponse:Enable:0" },
    };
    for (const Case& k : cases) {
        c.hooks.clear();
        spectrel.clearReceivedCommands();
        k.send();
        pump();
        EXPECT_EQ(namesOf(spectrel.receivedCommands()), (std::vector<std::string> { k.command }));
        EXPECT_EQ(count(c.hooks, k.hook), 1u) << k.command;
        EXPECT_FALSE(c.isCommandPending()) << k.command;
    }
    EXPECT_EQ(c.lastMeasurements.size(), 1u) << "the simulator measured the patch under it";
    EXPECT_EQ(c.mode(), ZevrinDevice::kZVDeviceModeScanningReflectance);
    const auto& setMode = spectrel.record();
    EXPECT_EQ(setMode.mode, ZevrinDevice::kZVDeviceModeScanningReflectance);

    // Configuration: the recognition attribute, sent straight, only when it changes.
    spectrel.clearReceivedCommands();
    c.setAttribute("Basic");
    pump();
    EXPECT_TRUE(spectrel.receivedCommands().empty()) << "already Basic";
    c.setAttribute("Position");
    EXPECT_FALSE(c.isCommandPending());
    pump();
    ASSERT_EQ(namesOf(spectrel.receivedCommands()), (std::vector<std::string> { "SetAttribute" }));
    const Instruments::SimCommand set = spectrel.receivedCommands()[0];
    EXPECT_EQ(*set.argument("key"), ZevrinDevice::kZVDeviceSpectrelAttributeRecognition);
    EXPECT_EQ(*set.argument("value"), "Position");
    EXPECT_EQ(c.device()->stringAttributeForKey(ZevrinDevice::kZVDeviceSpectrelAttributeRecognition), "Position");

    // The instrument's button: with nothing pending its Measure reaches the hook.
    c.hooks.clear();
    c.lastMeasurements.clear();
    spectrel.pressMeasureButton();
    pump();
    EXPECT_EQ(count(c.hooks, "didBeginMeasure:BeginMeasure:0"), 1u);
    EXPECT_EQ(count(c.hooks, "didMeasure:Measure:0"), 1u);
    EXPECT_EQ(c.lastMeasurements.size(), 5u) << "a scan of the row under it";
    c.lastMeasurements.clear();
    EXPECT_TRUE(c.hasFeature(ZevrinDevice::kZVDeviceSpectrelFeatureHasUVLed));
    EXPECT_EQ(c.sensorPosition(), 0) << "WhiteTile";
}

TEST_F(SimulatedSpectrelTest, DevicesComingAndGoing)
{
    RecordingController& c = RecordingController::forName(spectrelDeviceIdentifier);
    RecordingListener listener;
    c.addListener(&listener);
    plugged(spectrelDeviceIdentifier, "/sim/first");
    pump();
    plugged(spectrelDeviceIdentifier, "/sim/second");
    pump();
    ASSERT_EQ(c.devicePath(), "/sim/first");
    ASSERT_TRUE(c.isAttached());
    c.setCurrentStep(4, false);
    c.hooks.clear();
    listener.calls.clear();

    unplug("/sim/first");
    pump();
    EXPECT_EQ(c.devicePath(), "/sim/second");
    EXPECT_TRUE(c.isAttached());
    EXPECT_EQ(c.currentStep(), 0);
    EXPECT_EQ(count(c.hooks, "onDeviceDisconnected"), 1u);
    EXPECT_EQ(count(c.hooks, "onDeviceConnected:/sim/second"), 1u);
    EXPECT_EQ(count(listener.calls, "deviceStateDidChange"), 2u) << "the departure, then the switch's own change";

    c.hooks.clear();
    unplug("/sim/second");
    pump();
    EXPECT_EQ(c.devicePath(), "");
    EXPECT_FALSE(c.isAttached());
    EXPECT_EQ(c.hooks, (std::vector<std::string> { "onDeviceDisconnected" }));

    c.hooks.clear();
    plugged(spectrelDeviceIdentifier, "/sim/third");
    pump();
    EXPECT_EQ(c.devicePath(), "/sim/third") << "the next device reported is adopted";
    EXPECT_EQ(count(c.hooks, "onDeviceConnected:/sim/third"), 1u);
    c.removeListener(&listener);
    c.hooks.clear();
}

} // namespace
