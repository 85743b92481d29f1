// The names and transform codes of the instrument calibration standards.
#include <gtest/gtest.h>

#include "CalibrationStandardTables.h"

namespace {

// Pins the lookup tables keyed by calibration standard id: display and short names, conversion
// texts, transform codes and group names. The name lists are reached through one shared instance,
// the conversion texts through static calls, and the codes and groups through free functions. Most
// checks compare whole maps, so an entry added, lost or reworded fails here.
CalibrationStandardTables& tables()
{
    return *CalibrationStandardTables::instance();
}

TEST(CalibrationStandardTablesTest, NamesPerFormat)
{
    // QMap sorts by key, so the order of the entries written here has no effect on the comparison.
    const QMap<int, QString> display { { 1, "ZVGA - Zevrin" }, { 3, "ZVDI - Zevrin Legacy" }, { 2, "KVDI - Korvath" },
        { 4, "NIST - NIST" }, { 5, "Reference - External standard" }, { 0, "Unknown" } };
    const QMap<int, QString> shortNames { { 1, "ZVGA" }, { 3, "ZVDI" }, { 2, "KVDI" }, { 4, "NIST" },
        { 5, "Reference" }, { 0, "unknown" } };
    // Asserted rather than expected, because the next line dereferences the pointer.
    ASSERT_NE(tables().calibrationStandardNames(1), nullptr);
    EXPECT_EQ(*tables().calibrationStandardNames(1), display);
    EXPECT_EQ(*tables().calibrationStandardNames(2), shortNames);
    EXPECT_EQ(tables().calibrationStandardNames(2), tables().calibrationStandardNames(3)) << "CGATS and CxF share";
    EXPECT_EQ(tables().calibrationStandardNames(0), nullptr);
    EXPECT_EQ(tables().calibrationStandardNames(4), nullptr);
    EXPECT_EQ(CalibrationStandardTables::instance(), &tables());
}

TEST(CalibrationStandardTablesTest, DisplayNameGoesIntoTheTargetForKnownStandardsOnly)
{
    // Key 2 starts with a text that must be overwritten, and key 9 with one that must survive; the
    // final comparison also shows that the refused ids 6 and -1 added nothing.
    QMap<int, QString> target { { 2, "old" }, { 9, "kept" } };
    EXPECT_TRUE(CalibrationStandardTables::addDisplayName(2, target));
    EXPECT_TRUE(CalibrationStandardTables::addDisplayName(0, target));
    EXPECT_FALSE(CalibrationStandardTables::addDisplayName(6, target));
    EXPECT_FALSE(CalibrationStandardTables::addDisplayName(-1, target));
    const QMap<int, QString> expected { { 0, "Unknown" }, { 2, "KVDI - Korvath" }, { 9, "kept" } };
    EXPECT_EQ(target, expected);
}

TEST(CalibrationStandardTablesTest, SuffixSaysNoConversionBeforeRecommended)
{
    struct Case {
        int candidate, source, recommended;
        const char* suffix;
    };
    // In the last row 3 is both source and recommended, and the source check wins.
    const Case cases[] = {
        { 1, 1, 3, "(no conversion)" },
        { 3, 1, 3, "(recommended)" },
        { 2, 1, 3, "" },
        { 3, 3, 3, "(no conversion)" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CalibrationStandardTables::conversionSuffix(c.candidate, c.source, c.recommended), c.suffix)
            << c.candidate << " from " << c.source << ", recommended " << c.recommended;
    }
}

TEST(CalibrationStandardTablesTest, ConversionChoicesOfEverySource)
{
    const QMap<int, QMap<int, QString>>* choices = CalibrationStandardTables::conversionChoices(1, 3);
    ASSERT_NE(choices, nullptr);
    // Name and suffix are joined by a space that stays when the suffix is empty, hence "KVDI ".
    const QMap<int, QString> instrument { { 1, "ZVGA (no conversion)" }, { 2, "KVDI " }, { 3, "ZVDI (recommended)" } };
    EXPECT_EQ(choices->keys(), (QList<int> { 0, 1, 2, 3, 4, 5 }));
    EXPECT_EQ(choices->value(1), instrument);
    EXPECT_EQ(choices->value(2), instrument) << "the texts depend only on the arguments";
    EXPECT_EQ(choices->value(3), instrument);
    EXPECT_EQ(choices->value(4), (QMap<int, QString> { { 4, "NIST " } }));
    EXPECT_EQ(choices->value(5), (QMap<int, QString> { { 5, "Reference " } }));
    EXPECT_EQ(choices->value(0), (QMap<int, QString> { { 0, "Unknown " } }));

    // A pointer kept from an earlier call shows the later call's texts: with source 2, KVDI gains
    // "(no conversion)" and ZVGA loses it.
    const QMap<int, QMap<int, QString>>* again = CalibrationStandardTables::conversionChoices(2, 2);
    EXPECT_EQ(again, choices) << "one map, rebuilt";
    EXPECT_EQ(choices->value(1).value(2), "KVDI (no conversion)");
    EXPECT_EQ(choices->value(1).value(1), "ZVGA ");
}

TEST(CalibrationStandardTablesTest, TransformCodesAndGroups)
{
    const QMap<int, int> codes { { 1, 2 }, { 3, 0 }, { 2, 1 }, { 4, -1 }, { 5, -1 }, { 0, -1 } };
    EXPECT_EQ(calibrationTransformCodes(), codes);
    EXPECT_EQ(&calibrationTransformCodes(), &calibrationTransformCodes());
    // Id 6 has no entry, so the 0 comes from the second argument; it equals the real code of id 3,
    // so the result alone cannot tell them apart.
    EXPECT_EQ(calibrationTransformCodes().value(6, 0), 0) << "absent standards fall back to the caller's default";
    const QMap<int, QString> groups { { 1, "ZVGA" }, { 2, "Non-ZVGA" }, { 3, "Non-ZVGA" }, { 4, "Non-ZVGA" },
        { 0, "" } };
    EXPECT_EQ(calibrationStandardGroupNames(), groups);
    // QMap's value() would return a default string for a missing key, so absence is checked with
    // contains().
    EXPECT_FALSE(calibrationStandardGroupNames().contains(5));
}

} // namespace
