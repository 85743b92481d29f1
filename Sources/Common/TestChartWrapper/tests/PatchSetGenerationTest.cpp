// Patch-set and linearization-set generation into the chart's "Core" group, on the real engine.
#include <gtest/gtest.h>

#include "ChartWrapperTestSupport.h"
#include "Kaleon/KLColor.h"
#include "Kaleon/KLTesting.h"
#include "MeasuredColorValue.h"
#include "SpectralColorValue.h"
#include "TestChartInfo.h"
#include "TestChartWrapper.h"

using namespace ChartWrapperTest;

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

struct InkLimitHolder {
    explicit InkLimitHolder(ZVColorSpace space)
    {
        KLStatus status = KL_FAILURE;
        handle = ZVInkLimitCreate(space, 300, &status);
    }
    ~InkLimitHolder() { ZVInkLimitRelease(handle); }
    ZVInkLimitRef handle = nullptr;
};

class PatchSetGenerationTest : public ::testing::Test {
protected:
    void TearDown() override { KLTestClearFailures(); }

    // A chart of a colour space with the chart type set, as the patch-set page leaves it.
    void prepare(int colorSpaceIndex, int chartType)
    {
        chart.setColorSpace(colorSpaceIndex);
        chart.setTestChartType(chartType);
    }

    TestChartWrapper wrapper;
    TestChartInfo chart;
};

} // namespace

TEST_F(PatchSetGenerationTest, Rgb343StoresCorePatchesAndKeepsRgb)
{
    prepare(0, 1);
    EXPECT_EQ(wrapper.generatePatchSet(1, 50, 0, chart), 343);
    EXPECT_EQ(chart.corePatchCount(), 343);
    EXPECT_EQ(chart.patchCount(), 343);
    EXPECT_EQ(chart.colorSpace(), 0);
    ZVCT::ColorValue* target = nullptr;
    ASSERT_TRUE(chart.patches().first().targetColor(kZVColorSpaceRGB, target));
    // Each patch's number comes from the engine colour it was made from.
    EXPECT_EQ(chart.patches().first().location().sampleId, 1);
    EXPECT_EQ(chart.patches().last().location().sampleId, 343);
}

TEST_F(PatchSetGenerationTest, EveryFixedChartGivesItsCount)
{
    const int counts[] = { 50, 343, 729, 1728, 50, 328, 530, 917, 1379, 2989, 1485, 928, 1617 };
    for (int type = 0; type <= 12; ++type) {
        SCOPED_TRACE(type);
        const int space = type <= 3 ? 0 : 1;
        prepare(space, type);
        EXPECT_EQ(wrapper.generatePatchSet(type, 50, 0, chart), counts[type]);
        EXPECT_EQ(chart.corePatchCount(), counts[type]);
        EXPECT_EQ(chart.colorSpace(), space);
    }
}

TEST_F(PatchSetGenerationTest, AdvancedChartsGiveTheRequestedCount)
{
    struct Case {
        int type;
        int space;
        ZVColorSpace engineSpace;
    };
    const Case cases[] = { { 13, 0, kZVColorSpaceRGB }, { 14, 1, kZVColorSpaceCMYK }, { 15, 2, kZVColorSpace5Color },
        { 16, 3, kZVColorSpace6Color }, { 18, 5, kZVColorSpace8Color } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        prepare(c.space, c.type);
        EXPECT_EQ(wrapper.generatePatchSet(c.type, 50, 240, chart), 240);
        EXPECT_EQ(chart.corePatchCount(), 240);
        ZVCT::ColorValue* target = nullptr;
        EXPECT_TRUE(chart.patches().last().targetColor(c.engineSpace, target));
    }
}

TEST_F(PatchSetGenerationTest, LinearizationChartsMakeRampsWhateverTypeIsAsked)
{
    prepare(1, 20);
    chart.setNumLinearSteps(10);
    // Paper white, then ten steps of each of the four inks.
    EXPECT_EQ(wrapper.generatePatchSet(5, 50, 0, chart), 41);
    EXPECT_EQ(chart.corePatchCount(), 41);

    MainLogLines log;
    KLTestFailNextCall("ZVLinearizationPatchesCreate", 27);
    EXPECT_EQ(wrapper.getLinearizationPatchSet(10, chart), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("Error generating linear test chart patches: 27")));
    // The failure left the group as it was.
    EXPECT_EQ(chart.corePatchCount(), 41);
}

TEST_F(PatchSetGenerationTest, StoredLinearizationIsOnlyForCmyk)
{
    // RGB ignores the linearization name.
    prepare(0, 13);
    chart.setLinearMeasurements(QStringLiteral("press"));
    EXPECT_EQ(wrapper.generatePatchSet(13, 50, 100, chart), 100);

    // "None" and empty mean no linearization.
    prepare(1, 14);
    chart.setLinearMeasurements(QStringLiteral("None"));
    EXPECT_EQ(wrapper.generatePatchSet(14, 50, 100, chart), 100);

    // Asking for one fails clearly, and the previous patches stay.
    MainLogLines log;
    chart.setLinearMeasurements(QStringLiteral("press"));
    EXPECT_EQ(wrapper.generatePatchSet(14, 50, 100, chart), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("TestChartWrapper::generatePatchSet(): CxF load() failed.")));
    EXPECT_EQ(chart.corePatchCount(), 100);
}

TEST_F(PatchSetGenerationTest, RefusalsLeaveTheCoreGroupAsItWas)
{
    prepare(0, 0);
    ASSERT_EQ(wrapper.generatePatchSet(0, 50, 0, chart), 50);

    {
        // No colour space chosen: the engine keeps the ink limit unused and makes no chart for it.
        MainLogLines unsetLog;
        chart.setColorSpace(-1);
        EXPECT_EQ(wrapper.generatePatchSet(0, 50, 0, chart), 0);
        EXPECT_TRUE(unsetLog.contains(QStringLiteral("Error generating target patches:")));
        EXPECT_FALSE(unsetLog.contains(QStringLiteral("Error creating ink limit while generating target patches:")));
    }

    MainLogLines log;

    // A fixed RGB chart under a CMYK ink limit.
    chart.setColorSpace(1);
    EXPECT_EQ(wrapper.generatePatchSet(1, 50, 0, chart), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("Error generating target patches:")));

    // An advanced chart the engine refuses.
    chart.setColorSpace(1);
    EXPECT_EQ(wrapper.generatePatchSet(14, 50, 2, chart), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("Error in ZVChartCreateAdv-WithLinearization-() :")));
    EXPECT_TRUE(log.contains(QStringLiteral("Error generating target patches: 0")));

    // A failed extra-ink colour shows only as the generation error.
    chart.setColorSpace(2);
    KLTestFailNextCall("ZVColorCreate", 26);
    EXPECT_EQ(wrapper.generatePatchSet(15, 50, 100, chart), 0);

    EXPECT_EQ(chart.corePatchCount(), 50);
    EXPECT_EQ(chart.colorSpace(), 2);
}

TEST_F(PatchSetGenerationTest, LinearizationDataCountOnlyFromSevenStepsPerChannel)
{
    // A CMYK ramp of 7 steps: paper white and 28 ramp patches, with flat measured spectra.
    KLStatus status = KL_FAILURE;
    int rampCount = 0;
    ZVColorRef* ramp = ZVLinearizationPatchesCreate(kZVColorSpaceCMYK, 7, &rampCount, &status);
    ASSERT_EQ(status, KL_SUCCESS);
    ASSERT_EQ(rampCount, 29);
    QVector<ZVColorRef> measured;
    for (int i = 0; i < rampCount; ++i) {
        const QVector<double> samples(36, 0.9 - 0.02 * i);
        measured.append(ZVColorCreate(samples.constData(), 36, kZVColorSpaceSpectral, nullptr, &status));
    }
    InkLimitHolder limit(kZVColorSpaceCMYK);
    prepare(1, 14);

    // With 29 patches the linearization call is made: its refusal shows.
    MainLogLines log;
    KLTestFailNextCall("ZVChartCreateAdvWithLinearization", 27);
    int count = -1;
    EXPECT_EQ(
        wrapper.createAdvancedChart(17, limit.handle, 50, 100, count, ramp, measured.constData(), 29, chart), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(log.contains(QStringLiteral("Error in ZVChartCreateAdv-WithLinearization-() : 27")));

    // With 28 the data are left out, so the same refusal is never reached.
    KLTestFailNextCall("ZVChartCreateAdvWithLinearization", 27);
    ZVColorRef* made
        = wrapper.createAdvancedChart(17, limit.handle, 50, 100, count, ramp, measured.constData(), 28, chart);
    EXPECT_NE(made, nullptr);
    EXPECT_EQ(count, 100);
    ZVReleaseChart(made, (unsigned long)(count));
    KLTestClearFailures();

    // Not an advanced chart number.
    EXPECT_EQ(wrapper.createAdvancedChart(12, limit.handle, 50, 100, count, nullptr, nullptr, 0, chart), nullptr);

    ZVReleaseChart(ramp, (unsigned long)(rampCount));
    for (ZVColorRef colour : measured)
        ZVColorRelease(colour);
}

TEST(MeasuredColorsByIndex, TakesTheFirstWantedValueOfEachPatch)
{
    QList<ZVCT::Patch> patches = devicePatches(3);
    const QVector<double> flat(36, 0.5);
    for (ZVCT::Patch& patch : patches) {
        auto* measured = new ZVCT::MeasuredColorValue(eIlluminationM2, &patch);
        measured->addColorValue(new ZVCT::SpectralColorValue(flat, eCalibrationStandardZVGA));
        patch.addMeasuredColor(measured);
    }
    QVector<ZVColorRef> out;
    ASSERT_TRUE(TestChartWrapper::collectMeasuredColorsByIndex(patches, 0, { kZVColorSpaceSpectral }, out));
    ASSERT_EQ(out.size(), 3);
    for (ZVColorRef colour : out)
        EXPECT_NE(colour, nullptr);

    out.clear();
    EXPECT_FALSE(TestChartWrapper::collectMeasuredColorsByIndex(patches, 1, { kZVColorSpaceSpectral }, out));
    EXPECT_FALSE(TestChartWrapper::collectMeasuredColorsByIndex(patches, 0, { kZVColorSpaceLab }, out));
    patches.append(devicePatches(1));
    out.clear();
    EXPECT_FALSE(TestChartWrapper::collectMeasuredColorsByIndex(patches, 0, { kZVColorSpaceSpectral }, out));
}
