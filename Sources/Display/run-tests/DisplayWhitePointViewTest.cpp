// The white-point adjustment page: when the run shows it, the primaries and the white loop with
// its texts and indicators, and leaving it, offscreen with a simulated spectrophotometer.
#include "InstrumentControllerTestSupport.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>

#include "DisplayProfileOptionsInfo.h"
#include "DisplayWhitePointModel.h"
#include "DisplayWhitePointView.h"
#include "LogFileWatch.h"
#include "MeasuredColorValue.h"
#include "MonitorCalibrationIndicatorWindow.h"
#include "PreCalWhitePointModel.h"
#include "RunPageEndSupport.h"
#include "WorkflowModel.h"
#include "XYZColorValue.h"

namespace {

using namespace ControllerTesting;

using RunPageEnd::runUntil;

ZVCT::MeasuredColorValue reading(double X, double Y, double Z)
{
    ZVCT::MeasuredColorValue value(eIlluminationEmissive, nullptr);
    value.addColorValue(new ZVCT::XYZColorValue(X, Y, Z));
    return value;
}

class WhitePointPageTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        qputenv("VELQUOR_SIMULATION", "1");
        WorkflowModel::setCurrentWorkflowType(1, 0);
        options.performPreCalibration = true;
        options.hasRgbGainControl = true;
        options.setWhitePointType(3);
        options.setIlluminantIndex(2); // D65
    }
    void TearDown() override
    {
        WorkflowModel::setCurrentWorkflowType(0, -1);
        qunsetenv("VELQUOR_SIMULATION");
        ControllerTest::TearDown();
    }

    QLabel* label(DisplayWhitePointView& page, const char* name)
    {
        return page.valuesPanel()->findChild<QLabel*>(QString::fromLatin1(name));
    }

    DisplayProfileOptionsInfo options;
    PreCalWhitePointModel calculations { &options };
    DisplayWhitePointModel model { &options, &calculations };
};

TEST_F(WhitePointPageTest, SkippedInTheDirectionOfTheRun)
{
    struct Case {
        const char* name;
        bool preCal;
        bool ddcFailed;
        int whitePointType;
        bool gains;
        bool shown;
    };
    const Case cases[] = {
        { "nothing chosen", false, false, 3, true, false },
        { "pre-calibration", true, false, 3, true, true },
        { "DDC failed", false, true, 0, true, true },
        { "native white", true, false, 4, true, false },
        { "no RGB gains", true, false, 3, false, false },
    };
    DisplayWhitePointView page(&model, nullptr, "Spectrel");
    for (const Case& c : cases) {
        options.performPreCalibration = c.preCal;
        options.ddcCalibrationFailed = c.ddcFailed;
        options.setWhitePointType(c.whitePointType);
        options.hasRgbGainControl = c.gains;
        EXPECT_EQ(model.shouldShowPage(), c.shown) << c.name;
        if (c.shown)
            continue;
        for (ePageAction action : { ePageActionNext, ePageActionPrevious }) {
            std::vector<int> actions;
            auto connection = QObject::connect(
                &page, &BaseDeviceView::sgChangePage, [&actions](ePageAction a) { actions.push_back(int(a)); });
            page.showPage(action);
            EXPECT_EQ(actions, std::vector<int>({ int(action) })) << c.name;
            EXPECT_FALSE(page.isVisible()) << c.name;
            QObject::disconnect(connection);
        }
    }
}

// Red, green and blue once, then white; Next and the values panel come with blue; a white near
// daylight shows its temperature, one off the locus "N/A"; x and y always with three decimals.
TEST_F(WhitePointPageTest, PrimariesThenWhiteWithTextsAndIndicators)
{
    DisplayWhitePointView page(&model, nullptr, "NoSuchInstrument");
    QStringList texts;
    for (auto signal : { &DisplayWhitePointModel::sgUpdateTargetCCT, &DisplayWhitePointModel::sgUpdateTargetX,
             &DisplayWhitePointModel::sgUpdateTargetY, &DisplayWhitePointModel::sgUpdateCurrentCCT,
             &DisplayWhitePointModel::sgUpdateCurrentX, &DisplayWhitePointModel::sgUpdateCurrentY })
        QObject::connect(&model, signal, [&texts](const QString& t) { texts << t; });
    std::vector<double> indicators;
    QObject::connect(
        &model, &DisplayWhitePointModel::sgUpdateRGBIndicators, [&indicators](double r, double g, double b) {
            indicators = { r, g, b };
        });

    page.indicatorWindow()->setNextButtonEnabled(false); // as showPage leaves it
    model.onPageShown();
    ASSERT_EQ(texts.size(), 3);
    EXPECT_TRUE(texts.at(0).endsWith(QStringLiteral(" K")));
    EXPECT_GT(texts.at(0).chopped(2).toInt(), 6400);
    EXPECT_EQ(texts.at(1), QStringLiteral("x: 0.313"));
    EXPECT_EQ(texts.at(2), QStringLiteral("y: 0.329"));
    EXPECT_EQ(label(page, "targetX")->text(), QStringLiteral("x: 0.313"));

    EXPECT_EQ(model.currentPatchColor(), QColor(255, 0, 0));
    ASSERT_TRUE(model.processMeasurement(reading(41.24, 21.26, 1.93)));
    ASSERT_TRUE(model.processMeasurement(reading(35.76, 71.52, 11.92)));
    EXPECT_FALSE(page.indicatorWindow()->nextButton()->isEnabled());
    EXPECT_TRUE(page.valuesPanel()->isHidden());
    ASSERT_TRUE(model.processMeasurement(reading(18.05, 7.22, 95.05)));
    EXPECT_TRUE(page.indicatorWindow()->nextButton()->isEnabled());
    EXPECT_FALSE(page.valuesPanel()->isHidden());
    EXPECT_TRUE(page.statusLabel()->text().startsWith(QStringLiteral("Adjust your display's Red, Green and Blue")));
    EXPECT_EQ(model.currentPatchColor(), QColor(255, 255, 255));

    texts.clear();
    ASSERT_TRUE(model.processMeasurement(reading(95.047, 100.0, 108.883)));
    ASSERT_EQ(texts.size(), 3);
    EXPECT_NE(texts.at(0), QStringLiteral("N/A"));
    EXPECT_EQ(texts.at(1), QStringLiteral("x: 0.313"));
    EXPECT_EQ(texts.at(2), QStringLiteral("y: 0.329"));
    ASSERT_EQ(indicators.size(), 3u);
    EXPECT_EQ(options.measuredWhiteLuminance, 100);

    texts.clear();
    // A green-tinted white, far off the daylight locus.
    ASSERT_TRUE(model.processMeasurement(reading(80.0, 100.0, 80.0)));
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts.at(0), QStringLiteral("N/A"));
    EXPECT_EQ(texts.at(1), QStringLiteral("x: 0.308"));
    EXPECT_EQ(label(page, "currentCCT")->text(), QStringLiteral("N/A"));
    EXPECT_EQ(model.patchIndex(), 3);

    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    EXPECT_FALSE(model.processMeasurement(ZVCT::MeasuredColorValue(eIlluminationEmissive, nullptr)));
    EXPECT_TRUE(log.contains(QStringLiteral("XYZ data not available.")));
    // Showing again starts with red.
    model.onPageShown();
    EXPECT_EQ(model.currentPatchColor(), QColor(255, 0, 0));
}

// A white the calculations cannot place (no primaries measured) still gives all texts and the
// indicators (0, 0, 0).
TEST_F(WhitePointPageTest, FailingCalculationsGiveZeroIndicators)
{
    PreCalWhitePointModel empty { &options };
    DisplayWhitePointModel bare { &options, &empty };
    bare.onPageShown();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(bare.processMeasurement(reading(0, 0, 0)));
    QStringList texts;
    QObject::connect(&bare, &DisplayWhitePointModel::sgUpdateCurrentX, [&texts](const QString& t) { texts << t; });
    std::vector<double> indicators;
    QObject::connect(
        &bare, &DisplayWhitePointModel::sgUpdateRGBIndicators, [&indicators](double r, double g, double b) {
            indicators = { r, g, b };
        });
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    ASSERT_TRUE(bare.processMeasurement(reading(95.047, 100.0, 108.883)));
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to get target colorTemperature. Fail-safing to the actual.")));
    EXPECT_EQ(texts, QStringList({ QStringLiteral("x: 0.313") }));
    EXPECT_EQ(indicators, std::vector<double>({ 0, 0, 0 }));
}

// The live loop: Next comes after blue; clicked while a reading is outstanding it leaves when the
// reading arrives.
TEST_F(WhitePointPageTest, LiveLoopAndNext)
{
    SimulatedInstrument& sim = instrument("Spectrel", "/sim/whitepoint-spectrel");
    sim.placeSensor(Instruments::SensorPlacement());
    sim.plug();
    pump();
    spectrel().changeMode(ZevrinDevice::kZVDeviceModeSpotEmission);
    sim.setCalibrationStatus(1);
    pump();
    spectrel().setCurrentStep(3, false);
    DisplayWhitePointView page(&model, nullptr, "Spectrel");
    listen(spectrel(), page);
    std::vector<int> actions;
    QObject::connect(&page, &BaseDeviceView::sgChangePage, [&actions](ePageAction a) { actions.push_back(int(a)); });

    page.showPage(ePageActionNext);
    ASSERT_TRUE(runUntil([&page] { return page.indicatorWindow()->nextButton()->isEnabled(); }, 20000));
    ASSERT_TRUE(runUntil([this, &page] { return !label(page, "currentX")->text().isEmpty(); }, 20000));
    EXPECT_TRUE(label(page, "currentX")->text().startsWith(QStringLiteral("x: 0.")));
    const QString folder = QStringLiteral(VELQUOR_TEST_ARTIFACTS "/display-run-pages");
    QDir().mkpath(folder);
    EXPECT_TRUE(page.indicatorWindow()->grab().save(folder + QStringLiteral("/white-point-indicator.png")));

    ASSERT_TRUE(runUntil([&page] { return page.isMeasuring(); }, 5000));
    page.indicatorWindow()->nextButton()->click();
    EXPECT_TRUE(actions.empty());
    ASSERT_TRUE(runUntil([&actions] { return !actions.empty(); }, 10000));
    EXPECT_EQ(actions, std::vector<int>({ 0 }));
    EXPECT_FALSE(page.isVisible());
    EXPECT_FALSE(page.indicatorWindow()->isVisible());
}

} // namespace
