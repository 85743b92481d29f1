// The brightness pre-calibration page: when the run shows it, the loop over the primaries and
// white, and leaving it, offscreen with a simulated spectrophotometer on the simulated display.
#include "InstrumentControllerTestSupport.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>

#include "DisplayMeasurePreCalBrightnessModel.h"
#include "DisplayMeasurePreCalBrightnessView.h"
#include "DisplayProfileOptionsInfo.h"
#include "Instruments/SimulatorVocabulary.h"
#include "LogFileWatch.h"
#include "MeasuredColorValue.h"
#include "MonitorCalibrationIndicatorWindow.h"
#include "PreCalBrightnessModel.h"
#include "RunPageEndSupport.h"
#include "WorkflowModel.h"
#include "XYZColorValue.h"
#include "ZevrinDevice/ZVBase.h"
#include "ZevrinDevice/ZVMeasurementBuilder.h"

namespace {

using namespace ControllerTesting;

using RunPageEnd::runUntil;

// An emissive reading without any colour, as a failing instrument might deliver it.
ZevrinDevice::Measurement emptyReading()
{
    ZVMeasurementBuilderRef builder = ZVMeasurementBuilderCreate(Instruments::Vocabulary::kMeasurementEmissive);
    ZVMeasurementRef made = ZVMeasurementBuilderCopyMeasurement(builder);
    ZVRelease(builder);
    return ZevrinDevice::Measurement(made, true);
}

ZVCT::MeasuredColorValue reading(double X, double Y, double Z)
{
    ZVCT::MeasuredColorValue value(eIlluminationEmissive, nullptr);
    value.addColorValue(new ZVCT::XYZColorValue(X, Y, Z));
    return value;
}

class BrightnessPageTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        qputenv("VELQUOR_SIMULATION", "1");
        WorkflowModel::setCurrentWorkflowType(1, 0);
        options.performPreCalibration = true;
        options.hasBrightnessControl = true;
        options.setLuminanceType(0);
        options.luminance = 120;
    }
    void TearDown() override
    {
        WorkflowModel::setCurrentWorkflowType(0, -1);
        qunsetenv("VELQUOR_SIMULATION");
        ControllerTest::TearDown();
    }

    DisplayProfileOptionsInfo options;
    PreCalBrightnessModel calculator { &options };
    DisplayMeasurePreCalBrightnessModel model { &options, &calculator };
};

TEST_F(BrightnessPageTest, SkippedInTheDirectionOfTheRun)
{
    struct Case {
        const char* name;
        bool preCal;
        bool ddc;
        bool control;
        int luminanceType;
        int native;
        int measuredWhite;
        bool shown;
    };
    const Case cases[] = {
        { "nothing chosen", false, false, true, 0, 120, -1, false },
        { "no brightness control", true, false, false, 0, 120, -1, false },
        { "preset luminance", true, false, true, 0, 120, -1, true },
        { "DDC alone", false, true, true, 1, 120, -1, true },
        { "native, moved by 4", true, false, true, 3, 120, 124, true },
        { "native, moved by 3", true, false, true, 3, 120, 123, false },
        { "native, moved down by 4", true, false, true, 3, 120, 116, true },
        { "native, white not measured", true, false, true, 3, 120, -1, false },
    };
    DisplayMeasurePreCalBrightnessView page(&model, nullptr, "Spectrel");
    for (const Case& c : cases) {
        options.performPreCalibration = c.preCal;
        options.performDdc = c.ddc;
        options.hasBrightnessControl = c.control;
        options.setLuminanceType(c.luminanceType);
        options.nativeLuminance = c.native;
        options.measuredWhiteLuminance = c.measuredWhite;
        EXPECT_EQ(model.shouldShowPage(), c.shown) << c.name;
        if (c.shown)
            continue;
        std::vector<int> actions;
        auto connection = QObject::connect(
            &page, &BaseDeviceView::sgChangePage, [&actions](ePageAction a) { actions.push_back(int(a)); });
        page.showPage(ePageActionPrevious);
        EXPECT_EQ(actions, std::vector<int>({ 1 })) << c.name;
        EXPECT_FALSE(page.isVisible()) << c.name;
        QObject::disconnect(connection);
    }
}

// The first paragraph speaks of a native target only, and names the luminance that target is.
TEST_F(BrightnessPageTest, TheTextNamesTheTargetTheUserSet)
{
    struct Case {
        const char* name;
        int luminanceType;
        double luminance;
        int native;
        int measuredWhite;
        const char* firstParagraph; // empty: the page starts with the adjustment text
    };
    const QString native = QStringLiteral("<html><b>Your target (native) luminance measured ");
    const Case cases[] = {
        { "set 120, white measured 150", 0, 120, -1, 150, "" },
        { "set 120, native known and far", 0, 120, 90, 150, "" },
        { "native 95, white moved to 120", 3, 120, 95, 120, "95" },
        { "native 95, white still 96", 3, 120, 95, 96, "" },
        { "native never measured", 3, 120, -1, 120, "" },
    };
    DisplayMeasurePreCalBrightnessView page(&model, nullptr, "NoSuchInstrument");
    for (const Case& c : cases) {
        options.setLuminanceType(c.luminanceType);
        options.luminance = c.luminance;
        options.nativeLuminance = c.native;
        options.measuredWhiteLuminance = c.measuredWhite;
        page.onEnableNextButton(true);
        const QString text = page.statusLabel()->text();
        if (*c.firstParagraph) {
            EXPECT_TRUE(text.startsWith(native + QLatin1String(c.firstParagraph) + QStringLiteral(" cd/m")))
                << c.name << ": " << text.toStdString();
        } else {
            EXPECT_TRUE(text.startsWith(QStringLiteral("Adjust your display's brightness")))
                << c.name << ": " << text.toStdString();
        }
        model.onPageShown();
        EXPECT_EQ(page.targetValueLabel()->text(), QString::number(int(options.getTargetLuminance()))) << c.name;
    }
}

// Red, green and blue once; every later reading replaces white and reports target, current and
// indicator in that order. A native white point takes the measured Y as the current luminance.
TEST_F(BrightnessPageTest, PrimariesOnceThenWhiteOverAndOver)
{
    options.setWhitePointType(DisplayProfileOptionsInfo::kNativeWhitePointType);
    QStringList events;
    QObject::connect(&model, &DisplayMeasurePreCalBrightnessModel::sgUpdateTargetLuminance,
        [&](int v) { events << QStringLiteral("target %1").arg(v); });
    QObject::connect(&model, &DisplayMeasurePreCalBrightnessModel::sgUpdateCurrentLuminance,
        [&](int v) { events << QStringLiteral("current %1").arg(v); });
    QObject::connect(&model, &DisplayMeasurePreCalBrightnessModel::sgUpdateBrightnessIndicator,
        [&](double v) { events << QStringLiteral("indicator %1").arg(v); });
    QObject::connect(&model, &DisplayMeasurePreCalBrightnessModel::sgEnableNextButton, [&](bool) { events << "next"; });
    model.onPageShown();
    EXPECT_EQ(events, QStringList({ "target 120" }));
    EXPECT_EQ(model.currentPatchColor(), QColor(255, 0, 0));
    ASSERT_TRUE(model.processMeasurement(reading(41, 21, 2)));
    EXPECT_EQ(model.currentPatchColor(), QColor(0, 255, 0));
    ASSERT_TRUE(model.processMeasurement(reading(36, 72, 12)));
    events.clear();
    ASSERT_TRUE(model.processMeasurement(reading(18, 7, 95)));
    EXPECT_EQ(events, QStringList({ "next" }));
    EXPECT_EQ(model.index(), 3);
    EXPECT_EQ(model.currentPatchColor(), QColor(255, 255, 255));
    for (double y : { 122.0, 122.1 * 1.0 }) {
        events.clear();
        ASSERT_TRUE(model.processMeasurement(reading(y * 0.95, y, y * 1.09)));
        EXPECT_EQ(events.size(), 3);
        EXPECT_EQ(events.value(0), QStringLiteral("target 120"));
        EXPECT_EQ(events.value(1), QStringLiteral("current 122"));
        EXPECT_TRUE(events.value(2).startsWith(QStringLiteral("indicator 0.1")));
    }
    ZVCT::MeasuredColorValue* white = nullptr;
    ASSERT_TRUE(model.whitePatch().measuredColor(eIlluminationEmissive, white));
    ZVCT::ColorValue* xyz = nullptr;
    ASSERT_TRUE(white->colorValue(kZVColorSpaceXYZ, xyz));
    EXPECT_NEAR(xyz->coordinates()[1], 122.1, 1e-9) << "the last white replaced the earlier one";

    // A reading without a display colour space stops the loop.
    LogFileWatch log(QStringLiteral("DisplayLogger.txt"));
    EXPECT_FALSE(model.processMeasurement(ZVCT::MeasuredColorValue(eIlluminationEmissive, nullptr)));
    EXPECT_TRUE(log.contains(QStringLiteral("XYZ data not available.")));
    // Leaving the page makes the next reading end the loop and start over at red.
    model.stopMeasuring();
    EXPECT_FALSE(model.processMeasurement(reading(95, 100, 109)));
    EXPECT_EQ(model.index(), 0);
}

// The live loop against the instrument: the primaries enable Next and show the panel; Next while a
// reading is outstanding leaves the page only when it arrives.
TEST_F(BrightnessPageTest, LiveLoopAndNextWaitsForTheReading)
{
    SimulatedInstrument& sim = instrument("Spectrel", "/sim/brightness-spectrel");
    sim.placeSensor(Instruments::SensorPlacement());
    sim.plug();
    pump();
    spectrel().changeMode(ZevrinDevice::kZVDeviceModeSpotEmission);
    sim.setCalibrationStatus(1);
    pump();
    spectrel().setCurrentStep(3, false);
    DisplayMeasurePreCalBrightnessView page(&model, nullptr, "Spectrel");
    listen(spectrel(), page);
    std::vector<int> actions;
    QObject::connect(&page, &BaseDeviceView::sgChangePage, [&actions](ePageAction a) { actions.push_back(int(a)); });

    page.showPage(ePageActionNext);
    EXPECT_TRUE(page.isVisible());
    EXPECT_FALSE(page.indicatorWindow()->nextButton()->isEnabled());
    ASSERT_TRUE(runUntil([this] { return model.index() == 3; }, 20000));
    EXPECT_TRUE(page.indicatorWindow()->nextButton()->isEnabled());
    EXPECT_FALSE(page.luminancePanel()->isHidden());
    ASSERT_TRUE(runUntil([&page] { return page.currentValueLabel()->text() != QStringLiteral("---"); }, 20000));
    EXPECT_EQ(page.targetValueLabel()->text(), QStringLiteral("120"));
    EXPECT_GT(page.currentValueLabel()->text().toInt(), 0);
    EXPECT_TRUE(page.statusLabel()->text().contains(QStringLiteral("press \"Next\" to continue")));

    const QString folder = QStringLiteral(VELQUOR_TEST_ARTIFACTS "/display-run-pages");
    QDir().mkpath(folder);
    EXPECT_TRUE(page.grab().save(folder + QStringLiteral("/brightness-page.png")));
    EXPECT_TRUE(page.indicatorWindow()->grab().save(folder + QStringLiteral("/brightness-indicator.png")));

    ASSERT_TRUE(runUntil([&page] { return page.isMeasuring(); }, 5000));
    page.indicatorWindow()->nextButton()->click();
    EXPECT_TRUE(actions.empty()) << "a reading is outstanding";
    ASSERT_TRUE(runUntil([&actions] { return !actions.empty(); }, 10000));
    EXPECT_EQ(actions, std::vector<int>({ 0 }));
    EXPECT_FALSE(page.isVisible());
    EXPECT_FALSE(page.indicatorWindow()->isVisible());
}

// After an unusable reading nothing is outstanding: Previous leaves at once.
TEST_F(BrightnessPageTest, AStoppedLoopLeavesAtOnce)
{
    DisplayMeasurePreCalBrightnessView page(&model, nullptr, "NoSuchInstrument");
    std::vector<int> actions;
    QObject::connect(&page, &BaseDeviceView::sgChangePage, [&actions](ePageAction a) { actions.push_back(int(a)); });
    page.showPage(ePageActionNext);
    ASSERT_TRUE(page.isMeasuring());
    runUntil([] { return false; }, 400); // the measure request finds no controller
    page.deviceControllerDidReceiveMeasurement(&spectrel(), { emptyReading() });
    EXPECT_FALSE(page.isMeasuring());
    page.indicatorWindow()->previousButton()->click();
    EXPECT_EQ(actions, std::vector<int>({ 1 }));
    EXPECT_FALSE(page.isVisible());
}

} // namespace
