// The contrast pre-calibration page: when the run shows it, the white/grey loop and its indicator,
// and leaving it, offscreen with a simulated spectrophotometer on the simulated display.
#include "InstrumentControllerTestSupport.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>

#include "DisplayMeasurePreCalContrastModel.h"
#include "DisplayMeasurePreCalContrastView.h"
#include "DisplayProfileOptionsInfo.h"
#include "LogFileWatch.h"
#include "MeasuredColorValue.h"
#include "MonitorCalibrationIndicatorWindow.h"
#include "PreCalConstrastModel.h"
#include "RunPageEndSupport.h"
#include "WorkflowModel.h"
#include "XYZColorValue.h"

namespace {

using namespace ControllerTesting;

using RunPageEnd::runUntil;

ZVCT::MeasuredColorValue luminance(double Y)
{
    ZVCT::MeasuredColorValue value(eIlluminationEmissive, nullptr);
    value.addColorValue(new ZVCT::XYZColorValue(Y * 0.95, Y, Y * 1.09));
    return value;
}

class ContrastPageTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        qputenv("VELQUOR_SIMULATION", "1");
        WorkflowModel::setCurrentWorkflowType(1, 0);
        options.performPreCalibration = true;
        options.hasContrastControl = true;
    }
    void TearDown() override
    {
        WorkflowModel::setCurrentWorkflowType(0, -1);
        qunsetenv("VELQUOR_SIMULATION");
        ControllerTest::TearDown();
    }

    DisplayProfileOptionsInfo options;
    PreCalConstrastModel calculator;
    DisplayMeasurePreCalContrastModel model { &options, &calculator };
};

TEST_F(ContrastPageTest, SkippedInTheDirectionOfTheRun)
{
    struct Case {
        const char* name;
        bool preCal;
        bool ddcFailed;
        bool clipPassed;
        bool control;
        bool shown;
    };
    const Case cases[] = {
        { "nothing chosen", false, false, false, true, false },
        { "pre-calibration", true, false, false, true, true },
        { "DDC failed", false, true, false, true, true },
        { "clip test passed", true, false, true, true, false },
        { "no contrast control", true, false, false, false, false },
    };
    DisplayMeasurePreCalContrastView page(&model, nullptr, "Spectrel");
    for (const Case& c : cases) {
        options.performPreCalibration = c.preCal;
        options.ddcCalibrationFailed = c.ddcFailed;
        options.contrastClipTestPassed = c.clipPassed;
        options.hasContrastControl = c.control;
        EXPECT_EQ(model.shouldShowPage(), c.shown) << c.name;
        if (c.shown)
            continue;
        std::vector<int> actions;
        auto connection = QObject::connect(
            &page, &BaseDeviceView::sgChangePage, [&actions](ePageAction a) { actions.push_back(int(a)); });
        page.showPage(ePageActionNext);
        EXPECT_EQ(actions, std::vector<int>({ 0 })) << c.name;
        EXPECT_FALSE(page.isVisible()) << c.name;
        QObject::disconnect(connection);
    }
}

// The first pair only sets the reference; a steady display then shows OK, a grey swallowed by
// white the down arrow; a reading without XYZ and Lab stops the loop.
TEST_F(ContrastPageTest, PairsAndTheirIndicator)
{
    DisplayMeasurePreCalContrastView page(&model, nullptr, "NoSuchInstrument");
    std::vector<double> levels;
    QObject::connect(&model, &DisplayMeasurePreCalContrastModel::sgUpdateContrastIndicator,
        [&levels](double v) { levels.push_back(v); });
    page.indicatorWindow()->setNextButtonEnabled(false); // as showPage leaves it
    model.onPageShown();
    EXPECT_EQ(model.currentPatchColor(), QColor(255, 255, 255));
    ASSERT_TRUE(model.processMeasurement(luminance(100)));
    EXPECT_EQ(model.currentPatchColor(), QColor(242, 242, 242));
    ASSERT_TRUE(model.processMeasurement(luminance(97)));
    EXPECT_TRUE(levels.empty()) << "the first pair is the reference";
    EXPECT_EQ(model.index(), 0);
    EXPECT_FALSE(page.indicatorWindow()->nextButton()->isEnabled());

    ASSERT_TRUE(model.processMeasurement(luminance(100.05)));
    ASSERT_TRUE(model.processMeasurement(luminance(97)));
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_DOUBLE_EQ(levels.back(), 0) << "a grey 2 or more below white is OK";
    EXPECT_TRUE(page.indicatorWindow()->nextButton()->isEnabled());
    EXPECT_TRUE(page.statusLabel()->text().startsWith(QStringLiteral("Adjust your display's contrast control")));

    ASSERT_TRUE(model.processMeasurement(luminance(100)));
    ASSERT_TRUE(model.processMeasurement(luminance(98.8)));
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_GT(levels.back(), 0.1) << "the grey is swallowed by white";

    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    EXPECT_FALSE(model.processMeasurement(ZVCT::MeasuredColorValue(eIlluminationEmissive, nullptr)));
    EXPECT_TRUE(log.contains(QStringLiteral("Neither XYZ nor Lab data is available.")));
}

// The live loop: the indicator appears after the second pair and Next, clicked while a reading
// is outstanding, leaves when it arrives.
TEST_F(ContrastPageTest, LiveLoopAndNext)
{
    SimulatedInstrument& sim = instrument("Spectrel", "/sim/contrast-spectrel");
    sim.placeSensor(Instruments::SensorPlacement());
    sim.plug();
    pump();
    spectrel().changeMode(ZevrinDevice::kZVDeviceModeSpotEmission);
    sim.setCalibrationStatus(1);
    pump();
    spectrel().setCurrentStep(3, false);
    DisplayMeasurePreCalContrastView page(&model, nullptr, "Spectrel");
    listen(spectrel(), page);
    std::vector<int> actions;
    QObject::connect(&page, &BaseDeviceView::sgChangePage, [&actions](ePageAction a) { actions.push_back(int(a)); });

    page.showPage(ePageActionNext);
    EXPECT_TRUE(page.isVisible());
    ASSERT_TRUE(runUntil([&page] { return page.indicatorWindow()->nextButton()->isEnabled(); }, 20000));
    const QString folder = QStringLiteral(VELQUOR_TEST_ARTIFACTS "/display-run-pages");
    QDir().mkpath(folder);
    EXPECT_TRUE(page.indicatorWindow()->grab().save(folder + QStringLiteral("/contrast-indicator.png")));

    ASSERT_TRUE(runUntil([&page] { return page.isMeasuring(); }, 5000));
    page.indicatorWindow()->nextButton()->click();
    EXPECT_TRUE(actions.empty());
    ASSERT_TRUE(runUntil([&actions] { return !actions.empty(); }, 10000));
    EXPECT_EQ(actions, std::vector<int>({ 0 }));
    EXPECT_FALSE(page.isVisible());
}

} // namespace
