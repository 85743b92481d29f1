// The scanning table's controller on the simulated "Railvo".
#include "InstrumentControllerTestSupport.h"

#include <QSettings>

#include <poll.h>

#include <cmath>

#include "Customization.h"
#include "DeviceException.h"

namespace {

using namespace ControllerTesting;
using Instruments::SimulatedRailvo;

// A CMYK chart of 10 rows of 12 patches.
Instruments::Scene tableScene()
{
    Instruments::Scene scene = testScene();
    Instruments::SceneChart chart;
    chart.name = "table chart";
    chart.colorSpace = "CMYK";
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 12; ++column)
            chart.patches.push_back({ 1, row, column, { column * 8.0, row * 10.0, 0, 0 } });
    scene.placeChart(chart);
    return scene;
}

class RailvoControllerTest : public ControllerTest {
protected:
    void TearDown() override
    {
        ControllerTest::TearDown();
        Customization::resetForTests();
    }

    SimulatedRailvo& table(const std::string& path = "/sim/railvo", const std::string& firmware = "263")
    {
        auto* sim = dynamic_cast<SimulatedRailvo*>(&instrument("Railvo", path));
        sim->useScene(tableScene());
        sim->setAttribute("HardwareRevision", SimValue::ofText("E"));
        sim->setFirmwareVersion(firmware);
        return *sim;
    }

    // Records the three corners by button presses at these positions, from step 101.
    static void pressCorners(SimulatedRailvo& sim, const std::vector<std::pair<double, double>>& corners)
    {
        for (const auto& [x, y] : corners) {
            sim.setHeadPosition(x, y);
            sim.pressMeasureButton();
            pump();
        }
    }

    int stepAfter(int from)
    {
        railvo().setCurrentStep(from, false);
        try {
            railvo().beginSequence();
        } catch (const ZevrinDevice::DeviceException& e) {
            EXPECT_EQ(e.file(), "RailvoDeviceController.cpp");
            EXPECT_EQ(e.function(),
                "virtual ZevrinDevice::DeviceControllerStep ZevrinDevice::RailvoDeviceController::nextStep()");
            EXPECT_EQ(e.message(), "nextStep undefined");
            return -1;
        }
        return railvo().currentStep();
    }

    // From attach to step 4 with the corners of a 150 x 100 mm chart.
    SimulatedRailvo& atStepFour(PlainListener& listener)
    {
        SimulatedRailvo& sim = table();
        sim.setCalibrationStatus(1);
        sim.setMode("SingleReflectance");
        listen(railvo(), listener);
        sim.plug();
        pump();
        railvo().beginSequence();
        pump();
        railvo().setChartLayout(10, 12, false, 1, 0);
        pump();
        pressCorners(sim, { { 0, 100 }, { 0, 0 }, { 150, 0 } });
        railvo().beginSequence();
        pump();
        EXPECT_EQ(railvo().currentStep(), 4);
        return sim;
    }
};

TEST_F(RailvoControllerTest, OneChartFromAttachToMeasured)
{
    SimulatedRailvo& sim = table();
    PlainListener listener;
    listen(railvo(), listener);
    listener.clear();
    sim.plug();
    pump();
    EXPECT_EQ(listener.steps, std::vector<int>({ 1 }));
    EXPECT_FALSE(railvo().isCommandPending()) << "the firmware question goes straight to the device";

    railvo().beginSequence();
    EXPECT_EQ(railvo().currentStep(), 2);
    listener.clear();
    railvo().calibrate();
    pump();
    EXPECT_TRUE(listener.has("calibrationDidFinish:1:0"));
    railvo().beginSequence();
    EXPECT_EQ(railvo().currentStep(), 100);
    railvo().setMode("SingleReflectance");
    pump();
    EXPECT_TRUE(listener.has("modeDidChange:SingleReflectance"));
    railvo().beginSequence();
    EXPECT_EQ(railvo().currentStep(), 104);
    pump();

    railvo().setChartLayout(10, 12, true, 1, 0);
    pump();
    EXPECT_EQ(railvo().currentStep(), 101);
    // Fractions: the table's position texts are read in the C form whatever the program's locale.
    pressCorners(sim, { { 0.5, 100.25 }, { 0.5, 0.25 }, { 150.75, 0.25 } });
    EXPECT_EQ(railvo().currentStep(), 105);
    railvo().beginSequence();
    EXPECT_EQ(railvo().currentStep(), 4);
    EXPECT_EQ(railvo().rowsMeasured(), 0);

    listener.clear();
    railvo().measure();
    pump();
    EXPECT_EQ(railvo().rowsMeasured(), 10);
    EXPECT_EQ(railvo().currentStep(), 107);
    EXPECT_EQ(listener.measurements.size(), 10u);
    for (const auto& row : listener.measurements)
        EXPECT_EQ(row.size(), 12u);

    std::vector<std::string> expected = { "GetOption key=Q5T_FirmwareVersion", "Calibrate",
        "SetMode Mode=SingleReflectance", "SetDevicePosition x=283.299988 y=137.199997",
        "SetAttribute key=LowResolutionScan value=yes", "SetAttribute key=EnableElectrostaticFoilButton value=yes",
        "SetAttribute key=EnableElectrostaticFoil value=yes", "Measure source=hardware", "Measure source=hardware",
        "Measure source=hardware" };
    for (int row = 0; row < 10; ++row)
        expected.push_back("Measure ChartTopLeftX=0.500000 ChartTopLeftY=100.250000 ChartBotLeftX=0.500000 "
                           "ChartBotLeftY=0.250000 ChartBotRightX=150.750000 ChartBotRightY=0.250000 "
                           "ChartNumberOfRows=10 ChartNumberOfColumns=12 ChartNumberOfColumnsInLastRow=0 "
                           "ChartRowToScan="
            + std::to_string(row) + " ChartNumberOfMeasurementsPerSpot=1");
    expected.push_back("SetAttribute key=EnableElectrostaticFoil value=no");
    std::vector<std::string> sent;
    for (const SimCommand& command : sim.receivedCommands())
        sent.push_back(describeAll(command));
    EXPECT_EQ(sent, expected);
}

TEST_F(RailvoControllerTest, NextStepAndQueries)
{
    EXPECT_EQ(stepAfter(1), 0) << "no device";
    SimulatedRailvo& sim = table();
    sim.plug();
    pump();
    const struct {
        const char* label;
        int status;
        const char* mode;
        int from;
        int expected;
    } cases[] = {
        { "uncalibrated", 0, "ScanningReflectance", 1, 2 },
        { "calibrated in spot mode", 1, "SingleReflectance", 1, 104 },
        { "calibrated in another mode", 1, "ScanningReflectance", 1, 100 },
        { "2, still uncalibrated", 0, "SingleReflectance", 2, 1 },
        { "4", 1, "SingleReflectance", 4, 107 },
        { "5", 1, "SingleReflectance", 5, 106 },
        { "6", 1, "SingleReflectance", 6, 1 },
        { "100", 1, "SingleReflectance", 100, 104 },
        { "103", 1, "SingleReflectance", 103, 105 },
        { "105", 1, "SingleReflectance", 105, 4 },
        { "undefined 3", 1, "SingleReflectance", 3, -1 },
        { "undefined 0", 1, "SingleReflectance", 0, -1 },
        { "undefined 108", 1, "SingleReflectance", 108, -1 },
    };
    for (const auto& c : cases) {
        sim.setCalibrationStatus(c.status);
        sim.setMode(c.mode);
        pump();
        EXPECT_EQ(stepAfter(c.from), c.expected) << c.label;
        pump();
    }

    const struct {
        const char* label;
        std::optional<SimValue> value;
        int mode;
        bool uvExcluded;
    } illuminations[] = { { "absent", std::nullopt, -1, false }, { "number 1", SimValue::ofNumber(1), 0, false },
        { "text 1", SimValue::ofText("1"), 0, false }, { "number 0", SimValue::ofNumber(0), 2, true },
        { "text 0", SimValue::ofText("0"), 2, true }, { "text 10", SimValue::ofText("10"), -1, false } };
    for (const auto& c : illuminations) {
        if (c.value)
            sim.setAttribute("IlluminationMode", *c.value);
        else
            sim.removeAttribute("IlluminationMode");
        pump();
        EXPECT_EQ(railvo().illuminationMode(), c.mode) << c.label;
        EXPECT_EQ(railvo().isUVExcludedIllumination(), c.uvExcluded) << c.label;
    }
    for (const auto& [revision, expected] : std::vector<std::pair<std::string, bool>> {
             { "", false }, { "D", false }, { "e", false }, { "b", false }, { "E", true }, { "Z", true } }) {
        sim.setAttribute("HardwareRevision", SimValue::ofText(revision));
        pump();
        EXPECT_EQ(railvo().hasRevisionEOrLater(), expected) << revision;
    }
    EXPECT_TRUE(railvo().hasUVLed());

    // The layout's resolution, and a measure with nothing left to measure.
    sim.clearReceivedCommands();
    railvo().setChartLayout(2, 3, false, 0, 0);
    pump();
    ASSERT_FALSE(sim.receivedCommands().empty());
    EXPECT_EQ(describeAll(sim.receivedCommands()[0]), "SetAttribute key=LowResolutionScan value=no");
}

TEST_F(RailvoControllerTest, ScanEndsStopsAndFails)
{
    PlainListener listener;
    SimulatedRailvo& sim = atStepFour(listener);

    // Without measurements per spot: no row to scan, "0" per spot, and the caller sends each row.
    railvo().setChartLayout(10, 12, false, 0, 0);
    pump();
    railvo().setCurrentStep(4, false);
    sim.clearReceivedCommands();
    railvo().measure();
    pump();
    ASSERT_EQ(sim.receivedCommands().size(), 1u);
    const SimCommand& scan = sim.receivedCommands()[0];
    EXPECT_EQ(scan.argument("ChartRowToScan"), nullptr);
    ASSERT_NE(scan.argument("ChartNumberOfMeasurementsPerSpot"), nullptr);
    EXPECT_EQ(*scan.argument("ChartNumberOfMeasurementsPerSpot"), "0");
    EXPECT_EQ(railvo().rowsMeasured(), 1) << "one row answered; the caller asks for the next";

    // A cancel request turns the next row answer into step 5 and one CancelMeasure, also on the
    // last row; its answer ends at 106 with the foil off.
    for (int rowsBefore : { 3, 9 }) {
        while (railvo().rowsMeasured() < rowsBefore) {
            railvo().measure();
            pump();
        }
        sim.clearReceivedCommands();
        listener.clear();
        railvo().requestCancel();
        railvo().measure();
        pump();
        EXPECT_EQ(listener.steps, std::vector<int>({ 5, 106 })) << rowsBefore;
        std::vector<std::string> sent;
        for (const SimCommand& command : sim.receivedCommands())
            sent.push_back(describeAll(command));
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "CancelMeasure"), 1) << rowsBefore;
        EXPECT_EQ(sent.back(), "SetAttribute key=EnableElectrostaticFoil value=no") << rowsBefore;
        railvo().setCurrentStep(4, false);
    }

    // Every row measured: measure sends nothing.
    while (railvo().rowsMeasured() < railvo().rows()) {
        railvo().measure();
        pump();
    }
    sim.clearReceivedCommands();
    railvo().measure();
    pump();
    EXPECT_TRUE(sim.receivedCommands().empty());

    // A row answer without measurements fails with code 0.
    railvo().setCurrentStep(105, false);
    railvo().beginSequence(); // 4, rowsMeasured 0
    pump();
    listener.clear();
    sim.scriptNextAnswer({ Instruments::SimScript::Kind::EmptySet, 0 });
    railvo().measure();
    pump();
    EXPECT_EQ(listener.calls, std::vector<std::string>({ "didFail:0", "step:6" }));

    // A calibration error is reported without a step change.
    railvo().setCurrentStep(2, false);
    listener.clear();
    sim.scriptNextAnswer({ Instruments::SimScript::Kind::FailWithCode, 47 });
    railvo().calibrate();
    pump();
    EXPECT_TRUE(listener.has("didFail:47"));
    EXPECT_TRUE(listener.steps.empty());
    EXPECT_EQ(railvo().currentStep(), 2);
}

// A listener that passes the device loop while it takes a row, as the measurement page's highlight
// does, receives a streamed scan's later rows inside that call: the sequence still ends once, at
// 107, with every row announced.
class TickingListener : public PlainListener {
public:
    SimulatedRailvo* table = nullptr;
    void didReceiveMeasurements(
        ZevrinDevice::DeviceController* controller, const std::vector<ZevrinDevice::Measurement>& row) override
    {
        PlainListener::didReceiveMeasurements(controller, row);
        ZVDeviceCenterRef center = ZVDeviceCenterGetDistributedCenter();
        for (int pass = 0; pass < 100 && railvo().currentStep() == 4; ++pass) {
            table->tick();
            if (ZVDeviceCenterRunLoopOnce(center) == 0) {
                pollfd p { ZVDeviceCenterGetWakeUpFileDescriptor(center), POLLIN, 0 };
                poll(&p, 1, 1);
            }
        }
    }
};

TEST_F(RailvoControllerTest, AStreamedScanEndsOnceWhenTheListenerPassesTheLoop)
{
    TickingListener listener;
    SimulatedRailvo& sim = atStepFour(listener);
    listener.table = &sim;
    railvo().setChartLayout(10, 12, false, 0, 0);
    pump();
    railvo().setCurrentStep(4, false);
    listener.clear();
    railvo().measure();
    ASSERT_TRUE(pumpUntil([&] {
        sim.tick();
        return railvo().currentStep() != 4;
    }));
    pump();
    EXPECT_EQ(listener.measurements.size(), 10u);
    EXPECT_EQ(listener.steps, std::vector<int>({ 107 }));
    EXPECT_EQ(railvo().currentStep(), 107);
}

// Runs a device pass with each row, as the measuring page's highlight does.
class PassingListener : public PlainListener {
public:
    void didReceiveMeasurements(
        ZevrinDevice::DeviceController* controller, const std::vector<ZevrinDevice::Measurement>& row) override
    {
        PlainListener::didReceiveMeasurements(controller, row);
        ZVDeviceCenterRunLoopOnce(ZVDeviceCenterGetDistributedCenter());
    }
};

// The rows of a whole-sheet scan that arrive together land in one another's listener passes:
// each is stored once and the sheet ends once, at its last row.
TEST_F(RailvoControllerTest, RowsArrivingInsideAListenersPassEndTheSheetOnce)
{
    PassingListener listener;
    atStepFour(listener);
    railvo().setChartLayout(10, 12, false, 0, 0);
    pump();
    railvo().setCurrentStep(105, false);
    railvo().beginSequence();
    ASSERT_EQ(railvo().currentStep(), 4);
    AnswersDueAtOnce together;
    listener.clear();
    railvo().measure();
    pump();
    ASSERT_EQ(railvo().rowsMeasured(), 1) << "the first row comes at once, the table holds the others";
    m_clients.back()->tick();
    pump();
    EXPECT_EQ(listener.measurements.size(), 10u);
    EXPECT_EQ(railvo().rowsMeasured(), 10);
    EXPECT_EQ(listener.steps, std::vector<int>({ 107 })) << "the sheet ends once and waits for the next";
    EXPECT_EQ(railvo().currentStep(), 107);
}

// The rows of a scan still on their way when the next sheet's corners are asked for record no
// corner: the user's three presses are the three corners.
TEST_F(RailvoControllerTest, AnEarlierScansRowsRecordNoCorner)
{
    PlainListener listener;
    SimulatedRailvo& sim = atStepFour(listener);
    railvo().setChartLayout(10, 12, false, 0, 0);
    pump();
    railvo().setCurrentStep(105, false);
    railvo().beginSequence();
    AnswersDueAtOnce together;
    railvo().measure();
    pump();
    ASSERT_EQ(railvo().rowsMeasured(), 1);
    // The next sheet's first corner is asked for (its foil already on, nothing pending); the table
    // hands over the held rows before it answers the first press.
    railvo().setCurrentStep(101, false);
    ASSERT_FALSE(railvo().isCommandPending());
    listener.clear();
    const std::vector<std::pair<double, double>> corners { { 0, 100 }, { 0, 0 }, { 150, 0 } };
    const int expected[] = { 102, 103, 105 };
    for (size_t i = 0; i < corners.size(); ++i) {
        pressCorners(sim, { corners[i] });
        EXPECT_EQ(railvo().currentStep(), expected[i]) << "press " << i + 1;
    }
    EXPECT_TRUE(listener.measurements.empty());
    int failure = -1;
    EXPECT_TRUE(railvo().checkCornerPositions(11.5, 10, eWorkflowType(1), failure)) << failure;
}

TEST_F(RailvoControllerTest, CornerCheck)
{
    PlainListener listener;
    SimulatedRailvo& sim = atStepFour(listener);
    (void)sim;
    struct Case {
        const char* label;
        std::vector<std::pair<double, double>> corners; // TL, BL, BR
        double patchWidth;
        int workflowType;
        bool passes;
        int failure; // -1: left as it was
    };
    // 93 degrees at BL: the top-left corner leans out by tan(3°) of the left edge.
    const double lean = 100 * std::tan(3.0 * 3.14159265358979323846 / 180.0);
    const Case cases[] = {
        { "patch width 14", { { 0, 100 }, { 0, 0 }, { 150, 0 } }, 14, 1, true, -1 },
        { "difference exactly 20", { { 0, 100 }, { 0, 0 }, { 150, 0 } }, 16, 1, true, -1 },
        { "patch width 17", { { 0, 100 }, { 0, 0 }, { 150, 0 } }, 17, 1, false, 1 },
        { "93 degrees", { { -lean, 100 }, { 0, 0 }, { 150, 0 } }, 14, 1, false, 0 },
        { "93 degrees in printer QA", { { -lean, 100 }, { 0, 0 }, { 150, 0 } }, 14, 13, false, 0 },
        { "right angle alone in printer QA", { { 0, 100 }, { 0, 0 }, { 150, 0 } }, 40, 13, true, -1 },
        { "right angle alone measuring a print chart", { { 0, 100 }, { 0, 0 }, { 150, 0 } }, 40, 18, true, -1 },
        { "right angle alone measuring a reference", { { 0, 100 }, { 0, 0 }, { 150, 0 } }, 40, 19, true, -1 },
        { "wrong size elsewhere", { { 0, 100 }, { 0, 0 }, { 150, 0 } }, 40, 12, false, 1 },
    };
    for (const Case& c : cases) {
        railvo().setChartLayout(10, 10, false, 0, 0);
        pump();
        // The layout's answer runs the sequence from where it was; record the corners afresh.
        railvo().setCurrentStep(104, false);
        railvo().beginSequence();
        pump();
        ASSERT_EQ(railvo().currentStep(), 101) << c.label;
        pressCorners(sim, c.corners);
        railvo().beginSequence();
        pump();
        ASSERT_EQ(railvo().currentStep(), 4) << c.label;
        listener.clear();
        int failure = -1;
        EXPECT_EQ(railvo().checkCornerPositions(c.patchWidth, 10, eWorkflowType(c.workflowType), failure), c.passes)
            << c.label;
        EXPECT_EQ(failure, c.failure) << c.label;
        EXPECT_EQ(railvo().currentStep(), c.passes ? 4 : 104) << c.label;
        EXPECT_TRUE(listener.steps.empty()) << "the step is reset without notification";
    }
}

// A corner pressed at once, while the foil's commands are still on their way, is the user's answer
// and is kept; the foil's answers still come and settle the table. Elsewhere a press while a
// command is on its way is still no answer to anything.
TEST_F(RailvoControllerTest, ACornerPressedWhileTheFoilIsSwitchedOnIsKept)
{
    PlainListener listener;
    SimulatedRailvo& sim = atStepFour(listener);
    railvo().setCurrentStep(104, false);
    railvo().beginSequence();
    ASSERT_EQ(railvo().currentStep(), 101);
    ASSERT_TRUE(railvo().isCommandPending()) << "the foil is being switched on";
    pressCorners(sim, { { 0, 100 } });
    EXPECT_EQ(railvo().currentStep(), 102);
    EXPECT_FALSE(railvo().isCommandPending()) << "the foil's answers came all the same";
    pressCorners(sim, { { 0, 0 }, { 150, 0 } });
    EXPECT_EQ(railvo().currentStep(), 105);

    // Calibrating: a press on the table while the calibration runs reads nothing.
    railvo().setCurrentStep(2, false);
    railvo().calibrate();
    ASSERT_TRUE(railvo().isCommandPending());
    listener.clear();
    pressCorners(sim, { { 0, 0 } });
    EXPECT_TRUE(listener.measurements.empty());
    EXPECT_FALSE(listener.has("didFail:0"));
}

TEST_F(RailvoControllerTest, FirmwareWarning)
{
    RecordingPrompts prompts;
    const QString expectedText = QStringLiteral("Your Railvo table runs firmware version 1.06\n")
        + QStringLiteral("To enable M1 measurements using an Spectrel2 device, please visit the internet website "
                         "https://support.example.com/railvo for upgrading your device to Railvo firmware version "
                         "1.07 or later.");

    // 263: nothing, and the check stays pending for a later answer in the run.
    SimulatedRailvo& recent = table("/sim/firmware263", "263");
    recent.plug();
    pump();
    EXPECT_TRUE(prompts.boxes.isEmpty());
    recent.setFirmwareVersion("26"); // two bytes: ignored
    railvo().requestFirmwareVersion();
    pump();
    EXPECT_TRUE(prompts.boxes.isEmpty());

    // 262: the warning, once per run, with the busy cursor lifted first.
    recent.setFirmwareVersion("262");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    railvo().requestFirmwareVersion();
    pump();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_EQ(prompts.boxes.size(), 1);
    // The program's confirmation box: its warning picture, the program's name, OK alone.
    const QImage warningIcon(
        Customization::getInstance()->getResourceRoot() + QStringLiteral("Warning-Icon-60x54.png"));
    ASSERT_FALSE(warningIcon.isNull());
    EXPECT_EQ(prompts.boxes[0].picture, warningIcon.convertToFormat(prompts.boxes[0].picture.format()));
    EXPECT_EQ(prompts.boxes[0].title, QCoreApplication::applicationName());
    EXPECT_EQ(prompts.boxes[0].buttons, QMessageBox::Ok);
    EXPECT_EQ(prompts.boxes[0].text, expectedText);
    railvo().requestFirmwareVersion();
    pump();
    EXPECT_EQ(prompts.boxes.size(), 1) << "shown once per run";

    // A failed question is an ordinary error.
    PlainListener listener;
    listen(railvo(), listener);
    listener.clear();
    recent.scriptNextAnswer({ Instruments::SimScript::Kind::FailWithCode, 9 });
    railvo().requestFirmwareVersion();
    pump();
    EXPECT_EQ(listener.calls, std::vector<std::string>({ "didFail:9", "step:6" }));
}

TEST_F(RailvoControllerTest, AStoredAnswerKeepsTheFirmwareWarningAway)
{
    const Customization* edition = Customization::getInstance();
    QSettings(edition->organizationName(), edition->applicationName())
        .setValue(ZevrinDevice::RailvoDeviceController::firmwareWarningText(262), 1024);
    RecordingPrompts prompts;
    SimulatedRailvo& old = table("/sim/firmware262", "262");
    old.plug();
    pump();
    EXPECT_TRUE(prompts.boxes.isEmpty());
    QSettings(edition->organizationName(), edition->applicationName()).clear();
}

} // namespace

namespace {

TEST(RailvoRepliesTest, FirmwareAndPositionTexts)
{
    using ZevrinDevice::RailvoDeviceController;
    const struct {
        std::string bytes;
        bool taken;
        int number;
    } firmware[] = { { "263", true, 263 }, { " 262 ", true, 262 }, { std::string("262\0xyz", 7), true, 262 },
        { "1.06", true, 0 }, { "abc", true, 0 }, { "+263", true, 263 }, { "26", false, -7 },
        { std::string(128, '7'), false, -7 }, { std::string(127, ' '), true, 0 } };
    for (const auto& c : firmware) {
        int number = -7;
        EXPECT_EQ(RailvoDeviceController::firmwareNumber(c.bytes.data(), long(c.bytes.size()), number), c.taken)
            << c.bytes;
        EXPECT_EQ(number, c.number) << c.bytes;
    }
    const struct {
        const char* text;
        float value;
    } positions[] = { { "12.5", 12.5f }, { "12.5abc", 12.5f }, { " -3", -3 }, { "", 0 }, { "x1", 0 }, { "1e2", 100 },
        { "0,5", 0 } };
    for (const auto& c : positions)
        EXPECT_FLOAT_EQ(RailvoDeviceController::positionCoordinate(c.text), c.value) << c.text;
}

} // namespace
