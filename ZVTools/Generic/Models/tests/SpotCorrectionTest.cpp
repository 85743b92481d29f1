// Spot colours of the test chart: the source group, the printed group and its correction
// clusters made by the colour engine through a real printer profile.
#include <gtest/gtest.h>

#include <QList>
#include <QVector>

#include "ChartTestSupport.h"
#include "CmykColorValue.h"
#include "Kaleon/KLColor.h"
#include "Kaleon/KLTesting.h"
#include "LabColorValue.h"
#include "LargestChart.h"
#include "PlusNColorInfo.h"
#include "ProfilesDirectory.h"
#include "SpectralColorValue.h"
#include "TestChartInfo.h"

namespace {

// Spot colours with a CMYK device target and a Lab target, as the spot-colour page leaves them.
QList<ZVCT::Patch> cmykSpots(int count)
{
    QList<ZVCT::Patch> spots;
    for (int i = 0; i < count; ++i) {
        ZVCT::Patch patch;
        patch.setPatchNumber(100 + i);
        patch.addTargetColor(new ZVCT::CmykColorValue(QVector<double> { 10.0 * i, 80, 20, 0 }));
        patch.addTargetColor(new ZVCT::LabColorValue(50, 40, 10, kZVIlluminantD50, kZVObserver2Degree));
        spots.append(patch);
    }
    return spots;
}

QList<ZVCT::Patch> labOnlySpots(int count)
{
    QList<ZVCT::Patch> spots;
    for (int i = 0; i < count; ++i) {
        ZVCT::Patch patch;
        patch.addTargetColor(new ZVCT::LabColorValue(60, -20, 30, kZVIlluminantD50, kZVObserver2Degree));
        spots.append(patch);
    }
    return spots;
}

struct ColorArray {
    QVector<ZVColorRef> colors;
    ~ColorArray()
    {
        for (ZVColorRef colour : colors)
            ZVColorRelease(colour);
    }
};

class SpotCorrectionTest : public testing::Test {
protected:
    void SetUp() override
    {
        ChartTest::clearNativeSettings();
        PlusNColorInfo::resetSlotNamesForTests();
        chart.setOptimizeProfile(ProfilesDirectory::instance()->cmykProfilePath());
    }
    void TearDown() override { KLTestClearFailures(); }

    TestChartInfo chart;
};

} // namespace

TEST_F(SpotCorrectionTest, WithoutCorrectionThePrintedGroupCopiesTheSpots)
{
    chart.setCorePatches(ChartTest::numberedPatches(4));
    chart.setSourceSpotPatches(cmykSpots(3));
    EXPECT_EQ(chart.spotPatchCount(), 3);
    ASSERT_EQ(chart.patchCount(), 7);
    EXPECT_EQ(ChartTest::numbersOf(chart.patches().mid(4)), (QList<int> { 100, 101, 102 }));
}

TEST_F(SpotCorrectionTest, CorrectionFillsTheSpotGroupWithEngineClusters)
{
    chart.setCorePatches(ChartTest::numberedPatches(4));
    chart.setColorCorrectionPatchCount(1);
    chart.setSourceSpotPatches(cmykSpots(3));
    // Five patches per spot colour, each with a CMYK target through the profile.
    EXPECT_EQ(chart.spotPatchCount(), 15);
    EXPECT_EQ(chart.sourceSpotPatches().size(), 3);
    EXPECT_EQ(chart.patchCount(), 19);
    for (const ZVCT::Patch& patch : chart.spotPatches()) {
        ZVCT::ColorValue* target = nullptr;
        EXPECT_TRUE(patch.targetColor(kZVColorSpaceCMYK, target));
    }

    chart.setColorCorrectionPatchCount(3);
    EXPECT_EQ(chart.spotPatchCount(), 75);

    // Back to no correction: the plain copy of the source spots.
    chart.setColorCorrectionPatchCount(0);
    EXPECT_EQ(ChartTest::numbersOf(chart.spotPatches()), (QList<int> { 100, 101, 102 }));
    EXPECT_EQ(chart.patchCount(), 7);
}

TEST_F(SpotCorrectionTest, FailedCorrectionKeepsThePrintedGroup)
{
    ChartTest::MainLogLines log;
    // No profile and nothing printed yet.
    chart.setOptimizeProfile(QString());
    chart.setColorCorrectionPatchCount(2);
    chart.setSourceSpotPatches(cmykSpots(2));
    EXPECT_EQ(chart.spotPatchCount(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("Spot color correction patch generation failed.")));

    // A good correction, then spots that have no device target in the profile's space.
    chart.setOptimizeProfile(ProfilesDirectory::instance()->cmykProfilePath());
    chart.setColorCorrectionPatchCount(1);
    ASSERT_EQ(chart.spotPatchCount(), 10);
    ChartTest::MainLogLines later;
    chart.setSourceSpotPatches(labOnlySpots(2));
    EXPECT_EQ(chart.spotPatchCount(), 10);
    EXPECT_TRUE(later.contains(QStringLiteral("KaleonSDKWrapper::generateSpotColorCorrection(): ")));
    EXPECT_FALSE(later.contains(QStringLiteral("Spot color correction patch generation failed.")));

    // An engine refusal is named with its status.
    chart.setSourceSpotPatches(cmykSpots(2));
    KLTestFailNextCall("ZVSpotClusterCreateSpecifiedCount", 27);
    chart.updateSpotPatches();
    EXPECT_TRUE(later.contains(QStringLiteral("Error generating spot cluster patches. Error: 27")));
    EXPECT_EQ(chart.spotPatchCount(), 10);

    // A profile that is no printer profile has no device colour space.
    QList<ZVCT::Patch> output;
    EXPECT_FALSE(TestChartInfo::generateSpotColorCorrection(
        ProfilesDirectory::instance()->labProfilePath(), 1, cmykSpots(1), output));
    EXPECT_TRUE(later.contains(QStringLiteral("unknown profile colorspace.")));
    EXPECT_TRUE(output.isEmpty());
}

TEST_F(SpotCorrectionTest, ClearingLeavesBothGroupsPresentAndEmpty)
{
    chart.setSourceSpotPatches(cmykSpots(3));
    chart.clearSpotPatches();
    EXPECT_TRUE(chart.sourceSpotPatches().isEmpty());
    EXPECT_EQ(chart.spotPatchCount(), 0);
    EXPECT_TRUE(chart.chartGroups().groups().contains(QStringLiteral("Spot")));
    EXPECT_TRUE(chart.patches().isEmpty());
}

TEST_F(SpotCorrectionTest, SpectralSpotColoursGetTheirDeviceTargets)
{
    ColorArray spectra;
    for (double level : { 0.2, 0.5 }) {
        KLStatus status = KL_FAILURE;
        const QVector<double> samples(36, level);
        spectra.colors.append(ZVColorCreate(samples.constData(), 36, kZVColorSpaceSpectral, nullptr, &status));
        ASSERT_EQ(status, KL_SUCCESS);
    }
    chart.setSourceSpotPatches(cmykSpots(1));
    ASSERT_TRUE(chart.addSpotColors(spectra.colors));
    ASSERT_EQ(chart.sourceSpotPatches().size(), 3);
    EXPECT_EQ(chart.spotPatchCount(), 3);
    ZVCT::ColorValue* device = nullptr;
    EXPECT_TRUE(chart.sourceSpotPatches().last().targetColor(kZVColorSpaceCMYK, device));

    // Through another profile the spectral spots get that profile's device targets.
    chart.setSourceSpotPatches(chart.sourceSpotPatches().mid(1));
    chart.setOptimizeProfile(ProfilesDirectory::instance()->cmyk1ProfilePath());
    chart.updateSourceSpotTargets();
    EXPECT_TRUE(chart.spotPatches().first().targetColor(kZVColorSpace5Color, device));

    // A Lab colour is no spectral spot: nothing is added.
    ChartTest::MainLogLines log;
    ColorArray lab;
    KLStatus status = KL_FAILURE;
    const double values[3] = { 50, 10, 10 };
    lab.colors.append(ZVColorCreate(values, 3, kZVColorSpaceLab, nullptr, &status));
    EXPECT_FALSE(chart.addSpotColors(lab.colors));
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to convert spectral color to lab or lab to profile color space.")));
    EXPECT_EQ(chart.sourceSpotPatches().size(), 2);

    // A target that cannot be converted leaves the printed group as it was.
    chart.setSourceSpotPatches(labOnlySpots(1));
    chart.updateSourceSpotTargets();
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to convert target colors with profile [")));
    EXPECT_EQ(chart.spotPatchCount(), 1);
}

// The bound on spot colours counts each with its surrounding colours, as the chart lays them out:
// a chart of exactly the largest takes them, one spot or one core patch more is refused, the chart
// and the option as they were.
TEST_F(SpotCorrectionTest, TheBoundCountsEachSpotWithItsSurroundings)
{
    for (const auto& [option, each] : { std::pair { 0, 1 }, { 1, 5 }, { 2, 17 }, { 3, 25 } }) {
        SCOPED_TRACE(option);
        TestChartInfo laid;
        laid.setOptimizeProfile(ProfilesDirectory::instance()->cmykProfilePath());
        laid.setCorePatches(ChartTest::numberedPatches(LargestChart::kPatches - 10 * each));
        laid.setSourceSpotPatches(cmykSpots(10));
        qint64 wouldHold = 0;
        ASSERT_TRUE(laid.setColorCorrectionPatchCount(option, &wouldHold));
        EXPECT_EQ(wouldHold, LargestChart::kPatches);
        EXPECT_EQ(laid.patchCount(), LargestChart::kPatches);
        EXPECT_EQ(laid.patchesPerSpot(), each);

        EXPECT_FALSE(laid.appendSourceSpotPatches(cmykSpots(1), &wouldHold));
        EXPECT_EQ(wouldHold, LargestChart::kPatches + each);
        EXPECT_EQ(laid.sourceSpotPatches().size(), 10);
        EXPECT_EQ(laid.patchCount(), LargestChart::kPatches);

        // The option chosen on a chart of one core patch more than it holds with it.
        TestChartInfo plain;
        plain.setOptimizeProfile(ProfilesDirectory::instance()->cmykProfilePath());
        plain.setCorePatches(ChartTest::numberedPatches(LargestChart::kPatches - 10 * each + 1));
        plain.setSourceSpotPatches(cmykSpots(10));
        if (each == 1)
            continue;
        EXPECT_FALSE(plain.setColorCorrectionPatchCount(option, &wouldHold));
        EXPECT_EQ(wouldHold, LargestChart::kPatches + 1);
        EXPECT_EQ(plain.colorCorrectionPatchCount(), 0);
        EXPECT_EQ(plain.spotPatchCount(), 10);
    }
}

// A chart replaced whole, as every reader does it (the group counts, then the list under "All"),
// keeps no spot colour of the chart before: its source spots are those its printed group was made
// from, none of them when it has none; the next drop adds to those alone.
TEST_F(SpotCorrectionTest, AChartReplacedWholeTakesItsSpotColoursFromItsPrintedGroup)
{
    struct Case {
        const char* name;
        int spots;
        int option;
    };
    for (const Case& c : { Case { "a core set", 0, 0 }, Case { "spots", 3, 0 }, Case { "spots of 5", 3, 1 } }) {
        SCOPED_TRACE(c.name);
        TestChartInfo file;
        file.setOptimizeProfile(ProfilesDirectory::instance()->cmykProfilePath());
        file.setCorePatches(ChartTest::numberedPatches(5));
        file.setColorCorrectionPatchCount(c.option);
        file.setSourceSpotPatches(cmykSpots(c.spots));

        chart.setCorePatches(ChartTest::numberedPatches(4));
        chart.setSourceSpotPatches(cmykSpots(6));
        chart.fromAttributeMap(file.toAttributeMap(), 7, TestChartInfo::PatchSetAsset);
        chart.setPatches(file.patchListCopy(), QStringLiteral("All"));
        EXPECT_EQ(chart.patchCount(), file.patchCount());
        EXPECT_EQ(chart.sourceSpotPatches().size(), c.spots);

        ASSERT_TRUE(chart.appendSourceSpotPatches(cmykSpots(2)));
        EXPECT_EQ(chart.sourceSpotPatches().size(), c.spots + 2);
        EXPECT_EQ(chart.patchCount(), 5 + (c.spots + 2) * chart.patchesPerSpot());
    }
}
