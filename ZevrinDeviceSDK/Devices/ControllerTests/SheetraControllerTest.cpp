// The chart reader's controller on the simulated "Sheetra".
#include "InstrumentControllerTestSupport.h"

#include "DeviceException.h"

namespace {

using namespace ControllerTesting;
using Instruments::SimulatedSheetra;

// A CMYK chart of 4 rows of 6 patches.
Instruments::Scene readerScene()
{
    Instruments::Scene scene = testScene();
    Instruments::SceneChart chart;
    chart.name = "reader chart";
    chart.colorSpace = "CMYK";
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 6; ++column)
            chart.patches.push_back({ 1, row, column, { column * 15.0, row * 20.0, 10, 0 } });
    scene.placeChart(chart);
    return scene;
}

ZevrinDevice::SheetraChartAttributes nativeChart(bool dualScan = false)
{
    ZevrinDevice::SheetraChartAttributes chart;
    chart.dualScan = dualScan;
    chart.rows = 4;
    chart.columns = 6;
    chart.chartWidth = 210;
    chart.patchWidth = 6.5f;
    chart.patchHeight = 8;
    return chart;
}

class SheetraControllerTest : public ControllerTest {
protected:
    SimulatedSheetra& reader(bool supportsM1 = true, const std::string& path = "/sim/sheetra")
    {
        auto* sim = dynamic_cast<SimulatedSheetra*>(
            &instrument("Sheetra", path, [path, supportsM1](Instruments::InstrumentSink* sink) {
                return std::make_unique<SimulatedSheetra>(path, sink, supportsM1);
            }));
        sim->useScene(readerScene());
        return *sim;
    }

    int stepAfter(int from)
    {
        sheetra().setCurrentStep(from, false);
        try {
            sheetra().beginSequence();
        } catch (const ZevrinDevice::DeviceException& e) {
            EXPECT_EQ(e.file(), "SheetraDeviceController.cpp");
            EXPECT_EQ(e.message(), "nextStep undefined");
            return -1;
        }
        return sheetra().currentStep();
    }

    // From attach to step 4 with the chart inserted and its attributes sent.
    void toMeasuring(SimulatedSheetra& sim, const ZevrinDevice::SheetraChartAttributes& chart)
    {
        sim.plug();
        pump();
        sim.insertChart("reader chart");
        pump();
        sheetra().beginSequence(); // 302
        sheetra().setChartAttributes(chart);
        pump(); // 300
        sheetra().prescan();
        pump();
        sheetra().beginSequence(); // 303
        sheetra().setMode(chart.dualScan ? "ScanningReflectanceDual" : "ScanningReflectance");
        pump();
        sheetra().beginSequence(); // 4
    }
};

TEST_F(SheetraControllerTest, OneChartFromAttachToMeasured)
{
    SimulatedSheetra& sim = reader();
    SheetraListener listener;
    PlainListener plain;
    listen(sheetra(), listener);
    listen(sheetra(), plain);
    listener.clear();
    sim.plug();
    pump();
    EXPECT_EQ(listener.steps, std::vector<int>({ 1 }));
    sheetra().beginSequence();
    EXPECT_EQ(sheetra().currentStep(), 301);
    sim.insertChart("reader chart");
    pump();
    EXPECT_EQ(sheetra().currentStep(), 302) << "the inserted chart moves on by itself";
    sim.removeChart();
    sim.insertChart("reader chart");
    pump();
    EXPECT_EQ(sheetra().currentStep(), 302) << "the same change at 302 does nothing";

    sim.clearReceivedCommands();
    sheetra().setChartAttributes(nativeChart());
    pump();
    ASSERT_FALSE(sim.receivedCommands().empty());
    const SimCommand& attributes = sim.receivedCommands()[0];
    EXPECT_EQ(attributes.name, "SetAttributes");
    ASSERT_NE(attributes.argument("keys"), nullptr);
    EXPECT_EQ(*attributes.argument("keys"),
        "ChartType,IlluminationMode,ChartNumberOfRows,ChartNumberOfColumns,ChartWidth,ChartLargeBarWidth,"
        "ChartLargeBarHeight,ChartDistanceToLargeBar,ChartDistanceToFirstLineY,ChartMarkerDistance,ChartPatchWidth,"
        "ChartPatchHeight,ChartDistanceToFirstField");
    EXPECT_EQ(*attributes.argument("values"), "Native,1,4,6,210,0,0,0,0,0,6.5,8,0");
    EXPECT_EQ(sheetra().currentStep(), 300);

    listener.clear();
    plain.clear();
    sheetra().prescan();
    pump();
    EXPECT_EQ(listener.calls, std::vector<std::string>({ "prescanDidFinish" }));
    EXPECT_TRUE(plain.calls.empty());
    EXPECT_EQ(sheetra().currentStep(), 300);
    sheetra().beginSequence();
    EXPECT_EQ(sheetra().currentStep(), 303);
    sheetra().setMode("ScanningReflectance");
    pump();
    EXPECT_TRUE(listener.has("modeDidChange:ScanningReflectance"));
    sheetra().beginSequence();
    EXPECT_EQ(sheetra().currentStep(), 4);
    EXPECT_EQ(sheetra().rowIndex(), 0);

    // Rows before the last change only the row index.
    listener.clear();
    sim.clearReceivedCommands();
    sheetra().measure();
    pump();
    EXPECT_EQ(listener.measurements.size(), 4u);
    EXPECT_EQ(listener.steps, std::vector<int>({ 305 }));
    EXPECT_EQ(sheetra().rowIndex(), 3);
    EXPECT_EQ(describe(sim.receivedCommands()), std::vector<std::string>({ "Measure" }));
}

TEST_F(SheetraControllerTest, PassesPerRowAndTheBarcodeChartsGeometry)
{
    const struct {
        const char* label;
        bool supportsM1;
        bool dualScan;
        size_t answersToComplete;
    } cases[] = { { "dual scan with M1", true, true, 12 }, { "dual scan without M1", false, true, 8 },
        { "single scan", true, false, 4 } };
    int n = 0;
    for (const auto& c : cases) {
        SimulatedSheetra& sim = reader(c.supportsM1, "/sim/passes" + std::to_string(n++));
        PlainListener listener;
        listen(sheetra(), listener);
        toMeasuring(sim, nativeChart(c.dualScan));
        ASSERT_EQ(sheetra().currentStep(), 4) << c.label;
        EXPECT_EQ(sheetra().supportsM1(), c.supportsM1) << c.label;
        listener.clear();
        sheetra().measure();
        pump();
        EXPECT_EQ(listener.measurements.size(), c.answersToComplete) << c.label;
        ASSERT_EQ(listener.steps.size(), 1u) << c.label;
        EXPECT_EQ(listener.steps[0], 305) << c.label;
        sheetra().removeListener(&listener);
        unplugAll();
        m_clients.clear();
        pump();
    }

    // A barcode chart: two keys, and the geometry comes back from the reader after its prescan.
    SimulatedSheetra& sim = reader();
    sim.plug();
    pump();
    sim.insertChart("reader chart", "CHART-0042");
    sim.setAttribute("ChartWidth", SimValue::ofText("210.5"));
    sim.setAttribute("ChartPatchWidth", SimValue::ofText("6.25"));
    sim.setAttribute("ChartLargeBarWidth", SimValue::ofNumber(3));
    pump();
    ZevrinDevice::SheetraChartAttributes barcode;
    barcode.barcodeChart = true;
    barcode.rows = 99;
    sim.clearReceivedCommands();
    sheetra().setCurrentStep(302, false);
    sheetra().setChartAttributes(barcode);
    pump();
    ASSERT_FALSE(sim.receivedCommands().empty());
    EXPECT_EQ(*sim.receivedCommands()[0].argument("keys"), "ChartType,IlluminationMode");
    EXPECT_EQ(*sim.receivedCommands()[0].argument("values"), "BarcodeChartInfo,1");
    SheetraListener listener;
    listen(sheetra(), listener);
    sheetra().prescan();
    pump();
    EXPECT_TRUE(listener.has("prescanDidFinish"));
    const ZevrinDevice::SheetraChartAttributes& read = sheetra().chartAttributes();
    EXPECT_EQ(read.rows, 4);
    EXPECT_EQ(read.columns, 6);
    EXPECT_FLOAT_EQ(read.chartWidth, 210.5f);
    EXPECT_FLOAT_EQ(read.patchWidth, 6.25f);
    EXPECT_FLOAT_EQ(read.largeBarWidth, 3);
    EXPECT_FLOAT_EQ(read.patchHeight, -1) << "absent";
    EXPECT_TRUE(read.barcodeChart);
    EXPECT_EQ(sheetra().barcodeText(), "CHART-0042");
    sheetra().removeListener(&listener);
}

TEST_F(SheetraControllerTest, FloatsAsTheStandardStreamWritesThem)
{
    ZevrinDevice::SheetraChartAttributes chart = nativeChart();
    chart.chartWidth = 12.5f;
    chart.largeBarWidth = 210;
    chart.largeBarHeight = 1234567;
    chart.distanceToLargeBar = 0.0001f;
    chart.distanceToFirstLineY = 0.00001f;
    EXPECT_EQ(ZevrinDevice::SheetraDeviceController::chartAttributeValues(chart),
        "Native,1,4,6,12.5,210,1.23457e+06,0.0001,1e-05,0,6.5,8,0");
    chart.dualScan = true;
    EXPECT_EQ(ZevrinDevice::SheetraDeviceController::chartAttributeValues(chart).substr(0, 9), "Native,0,");

    ZevrinDevice::SheetraGeometry geometry;
    geometry.rows = 7;
    geometry.distanceToFirstField = 4.5f;
    chart = geometry;
    EXPECT_EQ(chart.rows, 7);
    EXPECT_FLOAT_EQ(chart.distanceToFirstField, 4.5f);
    EXPECT_TRUE(chart.dualScan) << "the flags are not part of the geometry";
}

TEST_F(SheetraControllerTest, Errors)
{
    SimulatedSheetra& sim = reader();
    PlainListener listener;
    listen(sheetra(), listener);
    toMeasuring(sim, nativeChart());

    // A measuring error goes to the reader first; its answer reports it.
    listener.clear();
    sim.clearReceivedCommands();
    sim.scriptNextAnswer({ Instruments::SimScript::Kind::FailWithCode, 5 });
    sheetra().measure();
    pump();
    std::vector<std::string> sent;
    for (const SimCommand& command : sim.receivedCommands())
        sent.push_back(describeAll(command));
    EXPECT_EQ(sent,
        std::vector<std::string>(
            { "Measure", "SetAttribute key=ChartType value=BarcodeChartInfo ErrorCode=5.000000" }));
    EXPECT_EQ(listener.calls, std::vector<std::string>({ "didFail:5", "step:6" }));

    // An empty answer is routed as the reader's failure to measure, so the view hears of it. Routed
    // with code 0, the reader's answer would report nothing and the view would wait at step 4.
    sheetra().setCurrentStep(4, false);
    listener.clear();
    sim.scriptNextAnswer({ Instruments::SimScript::Kind::EmptySet, 0 });
    sheetra().measure();
    pump();
    EXPECT_EQ(listener.calls, std::vector<std::string>({ "didFail:6", "step:6" }));
    sheetra().setCurrentStep(4, false);
    listener.clear();
    ZevrinDevice::Command unmended = ZevrinDevice::Command::withName("SetAttribute");
    unmended.setArgumentForKey("ChartType", "key");
    unmended.setArgumentForKey("BarcodeChartInfo", "value");
    unmended.setFloatArgumentForKey(0, "ErrorCode");
    sheetra().sendCommand(unmended);
    pump();
    EXPECT_TRUE(listener.calls.empty()) << "the old routing's answer leaves the view waiting";
    EXPECT_EQ(sheetra().currentStep(), 4);

    // No rows: -1 at once, nothing sent.
    ZevrinDevice::SheetraChartAttributes empty;
    sheetra().setChartAttributes(empty);
    pump();
    sim.clearReceivedCommands();
    listener.clear();
    sheetra().measure();
    pump();
    EXPECT_TRUE(sim.receivedCommands().empty());
    EXPECT_EQ(listener.calls, std::vector<std::string>({ "didFail:-1", "step:6" }));

    // SetMode fails at once; a cancel ends at 304.
    listener.clear();
    sim.scriptNextAnswer({ Instruments::SimScript::Kind::FailWithCode, 8 });
    sheetra().setMode("ScanningReflectance");
    pump();
    EXPECT_EQ(listener.calls, std::vector<std::string>({ "didFail:8", "step:6" }));
    listener.clear();
    sheetra().cancelMeasure();
    pump();
    EXPECT_EQ(listener.steps, std::vector<int>({ 5, 304 }));
}

TEST_F(SheetraControllerTest, QueriesAndNextStep)
{
    EXPECT_FALSE(sheetra().supportsM1()) << "no device";
    SimulatedSheetra& sim = reader();
    sim.plug();
    pump();
    const struct {
        const char* label;
        std::optional<SimValue> illuminations;
        bool supportsM1;
    } m1[] = { { "one text", SimValue::ofArray({ SimValue::ofText("M0,M1,M2") }), true },
        { "lower case", SimValue::ofArray({ SimValue::ofText("m1") }), false },
        { "a number first", SimValue::ofArray({ SimValue::ofNumber(1), SimValue::ofText("M1") }), true },
        { "empty", SimValue::ofArray({}), false }, { "absent", std::nullopt, false } };
    for (const auto& c : m1) {
        if (c.illuminations)
            sim.setAttribute("AvailableIlluminations", *c.illuminations);
        else
            sim.removeAttribute("AvailableIlluminations");
        pump();
        EXPECT_EQ(sheetra().supportsM1(), c.supportsM1) << c.label;
    }

    const struct {
        const char* label;
        const char* value; // null: absent
        bool yes;
        int next;
    } flags[] = { { "YES", "YES", true, 302 }, { "yes", "yes", false, 301 }, { "absent", nullptr, false, 301 } };
    for (const auto& c : flags) {
        for (const char* key : { "IsChartInDevice", "IsXl" }) {
            if (c.value)
                sim.setAttribute(key, SimValue::ofText(c.value));
            else
                sim.removeAttribute(key);
        }
        pump();
        EXPECT_EQ(sheetra().isChartInDevice(), c.yes) << c.label;
        EXPECT_EQ(sheetra().isXl(), c.yes) << c.label;
        EXPECT_EQ(stepAfter(1), c.next) << c.label;
    }
    const struct {
        int from;
        int next;
    } steps[] = { { 4, 305 }, { 5, 304 }, { 6, 1 }, { 300, 303 }, { 301, 302 }, { 302, 300 }, { 303, 4 }, { 304, 1 },
        { 305, 1 }, { 0, -1 }, { 2, -1 }, { 306, -1 } };
    for (const auto& c : steps)
        EXPECT_EQ(stepAfter(c.from), c.next) << c.from;
}

} // namespace
