// The contrast clip test: white and grey three times each, the last pair decides, and the verdict
// goes into the display options. The page runs against the real controller of a simulated
// spectrophotometer.
#include "InstrumentControllerTestSupport.h"

#include <QPushButton>

#include "DisplayContrastClipTestModel.h"
#include "DisplayContrastClipTestView.h"
#include "DisplayProfileOptionsInfo.h"
#include "LogFileWatch.h"
#include "MeasuredColorValue.h"
#include "MonitorCalibrationIndicatorWindow.h"
#include "PreCalConstrastModel.h"
#include "RunPageTestSupport.h"
#include "ScreenPatchesPainter.h"
#include "WorkflowModel.h"
#include "XYZColorValue.h"

namespace {

using namespace ControllerTesting;
using namespace RunPageTesting;

ZVCT::MeasuredColorValue readingOfY(double y)
{
    ZVCT::MeasuredColorValue value(eIlluminationEmissive, nullptr);
    value.addColorValue(new ZVCT::XYZColorValue(0.95 * y, y, 1.08 * y));
    return value;
}

class DisplayContrastClipTestTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        DisplayProfileOptionsInfo::resetInstance();
        options = DisplayProfileOptionsInfo::getInstance();
        options->performPreCalibration = true;
        options->hasContrastControl = true;
        WorkflowModel::setCurrentWorkflowType(1, -1);
    }
    void TearDown() override
    {
        WorkflowModel::setCurrentWorkflowType(0, -1);
        DisplayProfileOptionsInfo::resetInstance();
        ControllerTest::TearDown();
    }
    DisplayProfileOptionsInfo* options = nullptr;
    PreCalConstrastModel calculator;
};

// Six readings; the third grey against the third white decides.
TEST_F(DisplayContrastClipTestTest, VerdictOfTheLastPair)
{
    struct Case {
        const char* name;
        double lastGreyShare;
        bool passed;
    };
    const Case cases[] = { { "grey at 94 %", 0.94, true }, { "grey at 95 %", 0.95, false },
        { "grey as bright as white", 1.0, false } };
    DisplayContrastClipTestModel model(options, &calculator);
    for (const Case& c : cases) {
        // An earlier run with the opposite verdict: only this run's readings count.
        for (int round = 0; round < 2; ++round) {
            const double share = round == 0 ? (c.passed ? 1.0 : 0.5) : c.lastGreyShare;
            LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
            int completed = 0;
            QMetaObject::Connection done = QObject::connect(
                &model, &DisplayContrastClipTestModel::sgClipTestComplete, [&completed] { ++completed; });
            model.onPageShown();
            const QColor expected[] = { Qt::white, QColor(242, 242, 242) };
            for (int i = 0; i < 6; ++i) {
                EXPECT_EQ(model.currentPatchColor(), expected[i % 2]) << c.name << " patch " << i;
                const bool grey = i % 2 == 1;
                EXPECT_EQ(model.processMeasurement(readingOfY(grey ? 100.0 * share : 100.0)), i < 5)
                    << c.name << " patch " << i;
                EXPECT_TRUE(log.contains(QStringLiteral("Measurement received for clip test patch # %1").arg(i)));
            }
            QObject::disconnect(done);
            EXPECT_EQ(completed, 1) << c.name;
            if (round == 1) {
                EXPECT_EQ(model.result(), c.passed) << c.name;
                EXPECT_EQ(options->contrastClipTestPassed, c.passed) << c.name;
            }
        }
    }
}

TEST_F(DisplayContrastClipTestTest, ReadingsWithoutXyzOrLabAreRefused)
{
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    DisplayContrastClipTestModel model(options, &calculator);
    model.onPageShown();
    ZVCT::MeasuredColorValue nothing(eIlluminationEmissive, nullptr);
    EXPECT_FALSE(model.processMeasurement(nothing));
    EXPECT_EQ(model.patchIndex(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("Neither XYZ nor Lab data is available.")));

    // Lab alone serves; L* then decides.
    options->contrastClipTestPassed = false;
    for (int i = 0; i < 6; ++i) {
        ZVCT::MeasuredColorValue lab(eIlluminationEmissive, nullptr);
        BaseDeviceView page(nullptr, "Spectrel");
        ASSERT_TRUE(page.processMeasurements(makeReading({ -1, i % 2 ? 90.0 : 100.0, false, {} }), lab));
        model.processMeasurement(lab);
    }
    EXPECT_TRUE(options->contrastClipTestPassed);
}

TEST_F(DisplayContrastClipTestTest, NotNeededPassesOverAtOnce)
{
    struct Case {
        const char* name;
        bool preCalibration;
        bool ddc;
        bool contrast;
    };
    const Case cases[]
        = { { "nothing adjusted", false, false, true }, { "contrast not adjustable", true, true, false } };
    for (const Case& c : cases) {
        options->performPreCalibration = c.preCalibration;
        options->performDdc = c.ddc;
        options->hasContrastControl = c.contrast;
        DisplayContrastClipTestModel model(options, &calculator);
        ScreenPatchesPainter painter;
        DisplayContrastClipTestView page(&model, &painter, "Spectrel");
        std::vector<int> actions;
        recordActions(page, actions);
        for (ePageAction action : { ePageActionNext, ePageActionPrevious })
            page.showPage(action);
        EXPECT_EQ(actions, std::vector<int>({ 0, 1 })) << c.name;
        EXPECT_FALSE(page.isVisible()) << c.name;
        EXPECT_FALSE(page.patchColor().isValid()) << c.name << ": nothing painted";
    }
}

TEST_F(DisplayContrastClipTestTest, SixMeasureCommandsAndOnToTheNextPage)
{
    SimulatedInstrument& sim = instrument("Spectrel", "/sim/clip-spectrel");
    sim.placeSensor(Instruments::SensorPlacement());
    sim.plug();
    pump();
    spectrel().changeMode(ZevrinDevice::kZVDeviceModeSpotEmission);
    sim.setCalibrationStatus(1);
    pump();
    spectrel().setCurrentStep(3, false);

    DisplayContrastClipTestModel model(options, &calculator);
    ScreenPatchesPainter shared;
    DisplayContrastClipTestView page(&model, &shared, "Spectrel");
    listen(spectrel(), page);
    std::vector<int> actions;
    recordActions(page, actions);
    sim.clearReceivedCommands();
    page.showPage(ePageActionNext);
    EXPECT_TRUE(page.isVisible());
    EXPECT_FALSE(page.indicatorWindow()->nextButton()->isEnabled());
    EXPECT_EQ(page.patchColor(), QColor(Qt::white));
    EXPECT_NE(page.painter(), &shared) << "the page paints through its own painter";
    page.resize(640, 400);
    EXPECT_TRUE(saveArtifact(page, QStringLiteral("contrast-clip-test-page.png")));

    ASSERT_TRUE(runUntil(
        &pumpUntil, [&actions] { return !actions.empty(); }, 15000));
    EXPECT_EQ(actions, std::vector<int>({ 0 }));
    const std::vector<std::string> sent = describe(sim.receivedCommands());
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "Measure"), 6);
    EXPECT_EQ(options->contrastClipTestPassed, model.result());
    EXPECT_FALSE(page.isVisible());
}

// A Previous click while a reading is out is carried out when it arrives; the reading is dropped.
TEST_F(DisplayContrastClipTestTest, PreviousDuringAReadingWaitsForIt)
{
    SimulatedInstrument& sim = instrument("Spectrel", "/sim/clip-spectrel-2");
    sim.placeSensor(Instruments::SensorPlacement());
    sim.plug();
    pump();
    DisplayContrastClipTestModel model(options, &calculator);
    ScreenPatchesPainter shared;
    DisplayContrastClipTestView page(&model, &shared, "NoSuchInstrument"); // sends nothing itself
    std::vector<int> actions;
    recordActions(page, actions);
    page.showPage(ePageActionNext);
    page.indicatorWindow()->previousButton()->click();
    EXPECT_TRUE(actions.empty());
    page.deviceControllerDidReceiveMeasurement(&spectrel(), one({ 100.0, -1, false, {} }));
    EXPECT_EQ(actions, std::vector<int>({ 1 }));
    EXPECT_EQ(model.patchIndex(), 0) << "the reading was dropped";
    EXPECT_FALSE(page.isVisible());

    page.showPage(ePageActionNext);
    page.deviceControllerDidChangeStep(&spectrel(), 0);
    EXPECT_EQ(actions, std::vector<int>({ 1, 1 }));
}

} // namespace
