// The optical-brightener grey chart: the checks before the grey values are computed, and the
// grey chart's layout and page image.
#include <gtest/gtest.h>

#include <QThread>

#include "ChartWrapperTestSupport.h"
#include "Kaleon/KLTesting.h"
#include "MeasuredColorValue.h"
#include "OBCInfo.h"
#include "SpectralColorValue.h"
#include "TestChartInfo.h"
#include "TestChartWrapper.h"

using namespace ChartWrapperTest;

namespace {

// Initialising this constant registers the environment before any test runs. GoogleTest takes
// ownership of the pointer, so nothing here deletes it. Registering it in several test sources
// does no harm, because SetUp returns early once an application exists.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// The spectrum is flat, 36 samples of the same level. Each call adds one measurement to the patch,
// so a patch read in two conditions needs two calls.
void addSpectral(ZVCT::Patch& patch, eIlluminationMode mode, double level)
{
    auto* measured = new ZVCT::MeasuredColorValue(mode, &patch);
    measured->addColorValue(new ZVCT::SpectralColorValue(QVector<double>(36, level), eCalibrationStandardZVGA));
    patch.addMeasuredColor(measured);
}

// A measured CMYK chart whose first patch is paper white, in the given conditions.
void measuredChart(TestChartInfo& chart, const QList<eIlluminationMode>& modes, bool withWhite = true)
{
    // Only index 0 has all inks at zero. The others carry 10 to 100 in a single ink, and index 11
    // starts again at 10.
    QList<ZVCT::Patch> patches = devicePatches(12);
    // Removing index 0 therefore leaves 11 patches, none of them paper white.
    if (!withWhite)
        patches.removeFirst();
    // Darker patch by patch; the paper brightens the M0 readings a little.
    for (int i = 0; i < patches.size(); ++i) {
        // Twelve patches run from 0.9 down to 0.13, and M0 from 0.945 to about 0.137, so every
        // reading stays between 0 and 1. A fourteenth patch would go negative: 0.9 - 0.07 * 13 =
        // -0.01.
        const double level = 0.9 - 0.07 * i;
        // A condition left out of the list is missing from every patch, which is how a test gets a
        // chart without M0 or M2.
        for (eIlluminationMode mode : modes)
            addSpectral(patches[i], mode, mode == eIlluminationM0 ? level * 1.05 : level);
    }
    chart.setColorSpace(1);
    chart.setCorePatches(patches);
}

class GrayChartTest : public ::testing::Test {
protected:
    TestChartWrapper wrapper;
    TestChartInfo chart;
    OBCInfo obc;
    // GoogleTest builds a new fixture for each test, so the list of boxes starts empty, and the
    // prompt service is reset when the test ends.
    RecordedPrompts prompts;
};

} // namespace

TEST_F(GrayChartTest, MissingWhitePatchStopsBeforeTheEngine)
{
    measuredChart(chart, { eIlluminationM0, eIlluminationM2 }, false);
    // Two patches serve as a marker: the same count at the end shows that the failed call replaced
    // nothing.
    obc.copyPatchesFrom(devicePatches(2));
    MainLogLines log;
    EXPECT_FALSE(wrapper.generateOBCGrayValues(chart, obc));
    ASSERT_EQ(prompts.boxes().size(), 1);
    EXPECT_EQ(prompts.boxes().first().icon, QMessageBox::Critical);
    EXPECT_EQ(prompts.boxes().first().title, Customization::getInstance()->applicationName());
    EXPECT_EQ(
        prompts.boxes().first().text, QStringLiteral("Cannot compute OBC from patch data:\n\nWhite patch is missing."));
    // Nothing was collected for the engine, and the grey patches stay.
    EXPECT_FALSE(log.contains(QStringLiteral("generateOBCGrayValues")));
    EXPECT_FALSE(log.contains(QStringLiteral("ZVOpticalBrightenerValuesCreate")));
    EXPECT_EQ(obc.patches().size(), 2);
}

TEST_F(GrayChartTest, OnTheWorkerTheBoxIsPostedWithoutWaiting)
{
    measuredChart(chart, { eIlluminationM0, eIlluminationM2 }, false);
    // Starts as true, so that a false result can only have come from the worker.
    bool result = true;
    QThread* worker = QThread::create([&]() { result = wrapper.generateOBCGrayValues(chart, obc); });
    worker->start();
    // This thread runs no event loop while it waits, so a worker that waited for its box to be
    // answered would run into the ten seconds.
    ASSERT_TRUE(worker->wait(10000));
    delete worker;
    EXPECT_FALSE(result);
    // The box is the GUI thread's: it shows when the event loop runs.
    EXPECT_TRUE(prompts.boxes().isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(prompts.boxes().size(), 1);
}

TEST_F(GrayChartTest, EachMissingMeasurementIsNamed)
{
    struct Case {
        QList<eIlluminationMode> modes;
        const char* line;
    };
    const Case cases[] = {
        { { eIlluminationM0 }, "TestChartWrapper::generateOBCGrayValues(): Error extracting M2 spectrals." },
        { { eIlluminationM2 }, "TestChartWrapper::generateOBCGrayValues(): Error extracting M0 spectrals." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TestChartInfo measured;
        measuredChart(measured, c.modes);
        MainLogLines log;
        EXPECT_FALSE(wrapper.generateOBCGrayValues(measured, obc));
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.line)));
    }
    // Unlike the missing white patch, a missing measurement is only logged and no box appears.
    EXPECT_TRUE(prompts.boxes().isEmpty());
}

TEST_F(GrayChartTest, GreyPatchesReplaceTheChartsWithTargetsAndBothMeasurements)
{
    measuredChart(chart, { eIlluminationM0, eIlluminationM2 });
    // Gloss level -1 has no reference greys, which is no error: the engine aims at its own.
    for (int gloss : { 0, 1, -1 }) {
        SCOPED_TRACE(gloss);
        // Back to nine patches in each round, so the count of 76 (4 columns of 19 rows) proves
        // that this round replaced them.
        obc.copyPatchesFrom(devicePatches(9));
        obc.setGlossLevel(gloss);
        MainLogLines log;
        ASSERT_TRUE(wrapper.generateOBCGrayValues(chart, obc));
        EXPECT_TRUE(log.contains(QStringLiteral("Back from calling ZVOpticalBrightenerValuesCreate()")));
        // Four columns N8, N6.5, N5, N3.5 of rows "A" to "S".
        ASSERT_EQ(obc.patches().size(), 76);
        for (const ZVCT::Patch& grey : obc.patches()) {
            ZVCT::ColorValue* target = nullptr;
            ZVCT::MeasuredColorValue* measured = nullptr;
            EXPECT_TRUE(grey.targetColor(kZVColorSpaceCMYK, target));
            EXPECT_TRUE(grey.measuredColor(eIlluminationM0, measured));
            EXPECT_TRUE(grey.measuredColor(eIlluminationM2, measured));
        }
    }

    // The grey chart of the computed patches lays out.
    EXPECT_FALSE(wrapper.generateOBCChartImage(obc, 600, 800).isNull());
}

TEST_F(GrayChartTest, EngineRefusalKeepsThePreviousGreys)
{
    measuredChart(chart, { eIlluminationM0, eIlluminationM2 });
    obc.copyPatchesFrom(devicePatches(3));
    MainLogLines log;
    // Armed after the chart is ready, so the refusal with status 27 hits the call under test.
    KLTestFailNextCall("ZVOpticalBrightenerValuesCreate", 27);
    EXPECT_FALSE(wrapper.generateOBCGrayValues(chart, obc));
    // Clears a failure that was not used up, which would otherwise reach a later test.
    KLTestClearFailures();
    EXPECT_TRUE(log.contains(QStringLiteral("Error 27 calling ZVOpticalBrightenerValuesCreate().")));
    EXPECT_EQ(obc.patches().size(), 3);
}

TEST_F(GrayChartTest, ChartImageWithoutGreyPatchesLeavesNoGenerator)
{
    TestChartInfo printer;
    fillChart(printer, 20);
    // The wrapper first holds a working 20-patch layout, so the -1 rows below show that the failed
    // grey chart did not leave it in place.
    ASSERT_EQ(wrapper.createGenerator(printer), 20);

    MainLogLines log;
    EXPECT_TRUE(wrapper.generateOBCChartImage(obc, 1800, 2400).isNull());
    EXPECT_TRUE(log.contains(QStringLiteral("No grey patches available")));
    EXPECT_TRUE(log.contains(QStringLiteral("Error initializing OBC chart")));
    EXPECT_EQ(wrapper.getNumberOfRows(), -1);
    EXPECT_TRUE(log.contains(QStringLiteral("Test chart not initialized: 47")));
}

TEST_F(GrayChartTest, GreyChartIsLaidOutOnPortraitLetter)
{
    obc.copyPatchesFrom(devicePatches(24));
    obc.setTitleString(QStringLiteral("Grey chart"));
    MainLogLines log;
    const QPixmap page = wrapper.generateOBCChartImage(obc, 1800, 2400);
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.size(), QSize(1800, 2400));
    EXPECT_TRUE(log.contains(QStringLiteral("Finished TestChartWrapper::generateOBCChartImage")));
    EXPECT_EQ(wrapper.getPaperOrientation(), 0);
    // Letter is 21.59 cm wide, and taking off 1.0 cm leaves 20.59 cm printable.
    EXPECT_NEAR(wrapper.getPrintablePaperWidth(), 21.59 - 1.0, 1e-9);
    EXPECT_NEAR(wrapper.getTopMargin(), 0.5, 1e-9);

    // Type 0 is the first-generation layout, any other type the second.
    ASSERT_TRUE(wrapper.setOBCLayout(0));
    EXPECT_NEAR(wrapper.getMinimalPatchWidth(), 0.7, 1e-9);
    // Setting up the page with type 1 replaces the layout chosen just before, and the minimal
    // width drops from 0.7 to 0.6.
    ASSERT_TRUE(wrapper.setupOBCPage(1));
    EXPECT_NEAR(wrapper.getMinimalPatchWidth(), 0.6, 1e-9);
}
