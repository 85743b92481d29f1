/*
 * Checks the reference curves for gray patches and the chart record that uses them. GlossLevels
 * builds a spectral curve on first request and keeps it; OBCInfo offers four of these curves as
 * reference patches, chosen by its gloss level, beside the chart's own patches, title and gray
 * patch indexes. The tests compare both against one table of samples, then take OBCInfo through
 * its attribute map, its reset and its copying.
 */
#include <gtest/gtest.h>

#include "GlossLevels.h"
#include "MeasuredColorValue.h"
#include "OBCInfo.h"
#include "SpectralColorValue.h"

namespace {

using Getter = ZVCT::SpectralColorValue* (GlossLevels::*)();

struct Curve {
    const char* name;
    Getter getter;
    double at380, at550, at730;
};

// First, 550 nm and last samples of each column of the reference table.
const Curve kCurves[] = {
    { "high gloss N8", &GlossLevels::highGlossN8, 0.1054, 0.6094, 0.5766 },
    { "high gloss N6.5", &GlossLevels::highGlossN65, 0.0914, 0.3697, 0.3256 },
    { "high gloss N5", &GlossLevels::highGlossN5, 0.0705, 0.1949, 0.1682 },
    { "high gloss N3.5", &GlossLevels::highGlossN35, 0.0447, 0.0896, 0.0749 },
    { "matte N8", &GlossLevels::matteN8, 0.1283, 0.5788, 0.5617 },
    { "matte N6.5", &GlossLevels::matteN65, 0.1186, 0.3626, 0.3234 },
    { "matte N5", &GlossLevels::matteN5, 0.0916, 0.1935, 0.1803 },
    { "matte N3.5", &GlossLevels::matteN35, 0.0647, 0.0899, 0.0852 },
};

// The spectral value of a reference patch's only measurement, M2.
const ZVCT::SpectralColorValue* referenceCurve(const ZVCT::Patch& patch)
{
    // Each lookup reports success by its return value and hands the result out through the
    // reference. A failure at any step gives null, which the caller must check before reading
    // coordinates.
    ZVCT::MeasuredColorValue* measured = nullptr;
    ZVCT::ColorValue* value = nullptr;
    if (!patch.measuredColor(eIlluminationM2, measured) || !measured->colorValue(kZVColorSpaceSpectral, value))
        return nullptr;
    ZVCT::SpectralColorValue* spectral = nullptr;
    return value->toSpectral(spectral) ? spectral : nullptr;
}

QList<ZVCT::Patch> grayPatches(int count)
{
    QList<ZVCT::Patch> patches;
    for (int i = 0; i < count; ++i) {
        ZVCT::Patch patch;
        // The number equals the position in the list, so a test can tell later whether a patch was
        // changed.
        patch.setPatchNumber(i);
        patches.append(patch);
    }
    return patches;
}

} // namespace

TEST(GlossLevelsTest, EachCurveIsItsTableColumnOnTheDefaultRange)
{
    GlossLevels levels;
    for (const Curve& curve : kCurves) {
        SCOPED_TRACE(curve.name);
        // The parentheses are needed, since a call binds tighter than the member pointer operator.
        const ZVCT::SpectralColorValue* value = (levels.*curve.getter)();
        // This must stop the test on a wrong size, because the reads by position below rely on 36
        // samples: 380 to 730 nm in steps of 10.
        ASSERT_EQ(value->coordinates().size(), 36);
        EXPECT_DOUBLE_EQ(value->coordinates().first(), curve.at380);
        // Position 17 is 550 nm: (550 - 380) / 10.
        EXPECT_DOUBLE_EQ(value->coordinates().at(17), curve.at550);
        EXPECT_DOUBLE_EQ(value->coordinates().last(), curve.at730);
        EXPECT_EQ(value->spectralRange().first, 380.0);
        EXPECT_EQ(value->spectralRange().last, 730.0);
        EXPECT_EQ(value->calibrationStandard(), eCalibrationStandardZVGA);
    }
}

TEST(GlossLevelsTest, ACurveIsBuiltOnceAndHandedOutAsTheSameObject)
{
    GlossLevels levels;
    ZVCT::SpectralColorValue* first = levels.matteN35();
    // A changed sample survives the next request: the curve is not built again.
    QVector<double> changed = first->coordinates();
    // The table holds 0.0447 here, so reading 0.5 later can only come from the changed object.
    changed[0] = 0.5;
    ASSERT_TRUE(first->setCoordinates(changed, eCalibrationStandardZVGA));
    EXPECT_EQ(levels.matteN35(), first);
    EXPECT_DOUBLE_EQ(levels.matteN35()->coordinates().first(), 0.5);
}

TEST(GlossLevelsTest, NamesAreTheStoredEnglishTexts)
{
    // The attribute map stores the gloss level as one of these texts, so changing a spelling would
    // leave saved charts with a level that is not recognised.
    const QMap<int, QString> expected = { { -1, "Unknown" }, { 0, "High Gloss" }, { 1, "Matte" } };
    EXPECT_EQ(glossLevelNames, expected);
}

TEST(OBCInfoTest, NewChartHasNoPatchesAndFourReferencesPerGlossLevel)
{
    OBCInfo obc;
    EXPECT_FALSE(obc.hasChartPatches());
    EXPECT_FALSE(obc.hasGrayPatchIndexes());
    EXPECT_EQ(obc.grayPatchIndexes(), QVector<int>({ -1, -1, -1, -1 }));
    EXPECT_EQ(obc.glossLevel(), 0);
    EXPECT_EQ(obc.grayChartType(), 0);
    EXPECT_TRUE(obc.titleString().isEmpty());

    GlossLevels levels;
    for (int level : { 0, 1 }) {
        SCOPED_TRACE(level);
        obc.setGlossLevel(level);
        // Fetched again after each change of level, as the level decides which four patches are
        // offered.
        const QList<ZVCT::Patch>& references = obc.referencePatches();
        ASSERT_EQ(references.size(), 4);
        for (int i = 0; i < 4; ++i) {
            const ZVCT::Patch& patch = references.at(i);
            ZVCT::ColorValue* target = nullptr;
            // A reference patch has a measurement but no target colour.
            EXPECT_FALSE(patch.targetColor(target));
            EXPECT_EQ(patch.measuredColors().size(), 1);
            const ZVCT::SpectralColorValue* curve = referenceCurve(patch);
            ASSERT_NE(curve, nullptr);
            // Level 1 with i = 2 gives row 6, matte N5.
            const Curve& expected = kCurves[level * 4 + i];
            EXPECT_EQ(curve->coordinates(), (levels.*expected.getter)()->coordinates()) << expected.name;
        }
    }
    // Level -1 has a name, Unknown, but like 2 it has no curves, so the list is empty rather than
    // falling back to high gloss.
    for (int level : { -1, 2 }) {
        obc.setGlossLevel(level);
        EXPECT_TRUE(obc.referencePatches().isEmpty()) << level;
    }
}

TEST(OBCInfoTest, AttributeMapRoundTrip)
{
    OBCInfo obc;
    obc.setTitleString("Gloss chart 2");
    obc.setGlossLevel(1);
    obc.onGrayChartUpdated(1);
    // Four different values, so that two indexes swapped in writing or reading would show.
    obc.setN8Index(4);
    obc.setN65Index(9);
    obc.setN5Index(14);
    obc.setN35Index(18);
    const QMap<QString, QString> map = obc.toAttributeMap();
    const QMap<QString, QString> expected = {
        { "OBCTestChart", "1" },
        { "TitleString", "Gloss chart 2" },
        { "GlossLevel", "Matte" },
        { "GrayChartType", "1" },
        { "N8Index", "4" },
        { "N65Index", "9" },
        { "N5Index", "14" },
        { "N35Index", "18" },
    };
    EXPECT_EQ(map, expected);

    OBCInfo back;
    EXPECT_TRUE(back.fromAttributeMap(map));
    EXPECT_EQ(back.toAttributeMap(), map);
    EXPECT_TRUE(back.hasGrayPatchIndexes());
    EXPECT_EQ(back.grayPatchIndexes(), QVector<int>({ 4, 9, 14, 18 }));

    OBCInfo unknown;
    // A level without a name is written as empty text, not as its number.
    unknown.setGlossLevel(7);
    EXPECT_EQ(unknown.toAttributeMap().value("GlossLevel"), "");
}

TEST(OBCInfoTest, AttributeMapReadsUnknownTextsAndMissingKeys)
{
    // Every case starts from gloss level 1, N8 index 3 and gray chart type 1, and the fields give
    // what is expected after reading. A missing key keeps the value, an unrecognised gloss text
    // gives 0, and a number that cannot be parsed gives 0, not -1. Texts and keys are matched with
    // their case: "matte" is not recognised and "n8index" is ignored.
    struct Case {
        QMap<QString, QString> map;
        int glossLevel;
        int n8Index;
        int grayChartType;
    };
    const Case cases[] = {
        { { { "GlossLevel", "Satin" } }, 0, 3, 1 },
        { { { "GlossLevel", "matte" } }, 0, 3, 1 },
        { { { "GlossLevel", "Unknown" } }, -1, 3, 1 },
        { { { "N8Index", "x" }, { "GrayChartType", "" } }, 1, 0, 0 },
        { { { "n8index", "7" }, { "OBCTestChart", "1" } }, 1, 3, 1 },
        { {}, 1, 3, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.map.keys().join(",").toStdString());
        OBCInfo obc;
        obc.setTitleString("kept");
        obc.setGlossLevel(1);
        obc.setN8Index(3);
        obc.onGrayChartUpdated(1);
        // Reading succeeds for all of these maps, even the empty one, so the result does not tell
        // whether anything was recognised.
        EXPECT_TRUE(obc.fromAttributeMap(c.map));
        EXPECT_EQ(obc.glossLevel(), c.glossLevel);
        EXPECT_EQ(obc.n8Index(), c.n8Index);
        EXPECT_EQ(obc.grayChartType(), c.grayChartType);
        EXPECT_EQ(obc.titleString(), "kept");
    }
}

TEST(OBCInfoTest, ResetKeepsTheGrayChartTypeAndTheReferences)
{
    OBCInfo obc;
    // Each field is moved off its initial value first, since otherwise a reset that skipped it
    // would go unnoticed.
    obc.setTitleString("chart");
    obc.copyPatchesFrom(grayPatches(3));
    obc.setGlossLevel(1);
    obc.setN8Index(0);
    obc.setN35Index(2);
    obc.onGrayChartUpdated(1);

    obc.onTestChartUpdated();
    EXPECT_TRUE(obc.titleString().isEmpty());
    EXPECT_FALSE(obc.hasChartPatches());
    EXPECT_EQ(obc.glossLevel(), 0);
    EXPECT_EQ(obc.grayPatchIndexes(), QVector<int>({ -1, -1, -1, -1 }));
    // The gray chart type is the one value set above that outlives a change of the test chart.
    EXPECT_EQ(obc.grayChartType(), 1);
    EXPECT_EQ(obc.referencePatches().size(), 4);
}

TEST(OBCInfoTest, PatchesAreCopiesAndAssignmentSkipsTheReferences)
{
    QList<ZVCT::Patch> source = grayPatches(2);
    OBCInfo obc;
    obc.copyPatchesFrom(source);
    // Changed after the copy was taken: the chart's patch must still have number 0.
    source[0].setPatchNumber(50);
    ASSERT_EQ(obc.patches().size(), 2);
    EXPECT_EQ(obc.patches().at(0).patchNumber(), 0);

    QList<ZVCT::Patch> copy = obc.patchListCopy();
    copy[1].setPatchNumber(60);
    EXPECT_EQ(obc.patches().at(1).patchNumber(), 1);

    obc.setTitleString("source");
    obc.setGlossLevel(1);
    obc.onGrayChartUpdated(1);
    obc.setN5Index(1);
    OBCInfo target;
    // Assigning to an object that already exists runs the assignment operator; initialising it in
    // the declaration would run the copy constructor instead.
    target = obc;
    EXPECT_EQ(target.titleString(), "source");
    EXPECT_EQ(target.patches().size(), 2);
    EXPECT_EQ(target.glossLevel(), 1);
    EXPECT_EQ(target.grayChartType(), 1);
    EXPECT_EQ(target.n5Index(), 1);
    EXPECT_EQ(target.referencePatches().size(), 4);

    // Clearing the source must leave the two patches of the assigned chart alone.
    obc.clearPatches();
    EXPECT_FALSE(obc.hasChartPatches());
    EXPECT_EQ(target.patches().size(), 2);
}
