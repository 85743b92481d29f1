/*
 * Checks the tables that translate between a choice in a settings list, the number the engine uses
 * and the text shown for it. Conversions are tried in both directions, together with values
 * outside the table, whose result differs from table to table. The CGATS names and the gray patch
 * labels need more care: the first are built once and kept until resetOptionTablesForTests, the
 * second are looked up by a formatted key.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "SettingsTestSupport.h"

using namespace SettingsTesting;

namespace {

using SettingsOptionTablesTest = SettingsTest;

TEST_F(SettingsOptionTablesTest, ChromaticAdaptationChoicesAndEngineMethods)
{
    const std::pair<ChromaticAdaptationType, int> pairs[] = {
        { ChromaticAdaptationBradford, 2 },
        { ChromaticAdaptationCIECAT02, 5 },
        { ChromaticAdaptationSharp, 3 },
        { ChromaticAdaptationCMCCAT2000, 4 },
    };
    for (const auto& [choice, method] : pairs) {
        EXPECT_EQ(chromaticAdaptationFromIndex(choice), method) << choice;
        EXPECT_EQ(chromaticAdaptationIndex(method), choice) << method;
    }
    // A choice outside the four pairs gives -1, and an engine method outside them gives
    // ChromaticAdaptationUnknown, so neither direction falls back to Bradford.
    EXPECT_EQ(chromaticAdaptationFromIndex(static_cast<ChromaticAdaptationType>(4)), -1);
    EXPECT_EQ(chromaticAdaptationFromIndex(ChromaticAdaptationUnknown), -1);
    EXPECT_EQ(chromaticAdaptationIndex(1), ChromaticAdaptationUnknown);
    EXPECT_EQ(chromaticAdaptationIndex(-1), ChromaticAdaptationUnknown);
    EXPECT_EQ(chromaticAdaptationNames().value(ChromaticAdaptationBradford), "Bradford (default)");
    EXPECT_EQ(chromaticAdaptationNames().value(ChromaticAdaptationCMCCAT2000), "CMCCAT2000");
}

TEST_F(SettingsOptionTablesTest, BlackGenerationChoicesAndEngineValues)
{
    // Ink levels are the same number on both sides from 0 to 8. The neighbours 9 and -1 give -1.
    for (int choice = 0; choice <= 8; ++choice) {
        EXPECT_EQ(inkLevelFromIndex(choice), choice);
        EXPECT_EQ(inkLevelIndex(choice), choice);
    }
    EXPECT_EQ(inkLevelFromIndex(9), -1);
    EXPECT_EQ(inkLevelIndex(-1), -1);
    EXPECT_EQ(inkLevelNames().keys(), QList<int>({ 0, 1, 2, 3, 4, 5, 6, 7, 8 }));
    EXPECT_EQ(inkLevelNames().value(8), "Custom");

    // The order is reversed between list and engine: choice 0 is method 2, and choice 2 is method
    // 0.
    const std::pair<int, int> separations[] = { { 0, 2 }, { 1, 1 }, { 2, 0 } };
    for (const auto& [choice, method] : separations) {
        EXPECT_EQ(separationMethodFromIndex(choice), method);
        EXPECT_EQ(separationMethodIndex(method), choice);
    }
    EXPECT_EQ(separationMethodNames().value(0), "Sarvel Iterative");
    // An unknown choice becomes method 3, but 3 does not lead back to a choice: it gives -1. The
    // round trip holds only for 0 to 2.
    EXPECT_EQ(separationMethodFromIndex(5), 3);
    EXPECT_EQ(separationMethodFromIndex(-1), 3);
    EXPECT_EQ(separationMethodIndex(5), -1);
    EXPECT_EQ(separationMethodIndex(3), -1);
}

TEST_F(SettingsOptionTablesTest, CgatsFormatsAreDecidedByTheFirstCall)
{
    EXPECT_EQ(cgatsFormatNames(true, false).keys(), QList<int>({ 1, 2, 4 }));
    // The second argument differs from the call before, but the table already exists and is
    // returned as it is, so keys 0 and 3 do not appear.
    EXPECT_EQ(cgatsFormatNames(true, true).keys(), QList<int>({ 1, 2, 4 })) << "kept for the whole run";

    // Without this reset, the new arguments below would be ignored and the first table returned
    // again.
    resetOptionTablesForTests();
    const QMap<int, QString> spectral = cgatsFormatNames(false, true);
    EXPECT_EQ(spectral.keys(), QList<int>({ 0, 1, 2, 3, 4 }));
    EXPECT_EQ(spectral.value(3), "Formavex5 CGATS Spectral (*.txt)");

    resetOptionTablesForTests();
    EXPECT_EQ(cgatsFormatNames(false, false).keys(), QList<int>({ 2 }));

    resetOptionTablesForTests();
    // Set after the reset and before the next call, because the table is built in that call. With
    // this workflow only key 2 is left, although both arguments are true.
    WorkflowModel::setCurrentWorkflowType(18, 0);
    const QMap<int, QString> measureChart = cgatsFormatNames(true, true);
    EXPECT_EQ(measureChart.keys(), QList<int>({ 2 }));
    EXPECT_EQ(measureChart.value(2), "Velquor CGATS Custom (*.txt)");
}

TEST_F(SettingsOptionTablesTest, ControlWedgesSkipSixAndSeven)
{
    const QMap<int, QString> wedges = controlWedgeNames();
    // The keys keep their numbers across the gap, so position and key differ from 8 on: the
    // seventh entry has key 8. Code that walks the list has to use the key.
    EXPECT_EQ(wedges.keys(), QList<int>({ 0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 14 }));
    // value() on a missing key gives an empty string and adds nothing to the map.
    EXPECT_EQ(wedges.value(6), "");
    EXPECT_EQ(wedges.value(14), "Japan Color Proof Equip/Operation Coated: Sheetra");
}

TEST_F(SettingsOptionTablesTest, GrayPatchLabelsAreFoundByTheTargetWithTwoDecimals)
{
    // Builds the lookup key with exactly two decimals for each ink, so 10.2, 7.45, 7.45, 0 becomes
    // "10.20,7.45,7.45,0.00". The labels drop closing zeros and write C10.2, so a key cannot be
    // cut out of a label.
    const auto key = [](double c, double m, double y, double k) {
        return QStringLiteral("%1,%2,%3,%4").arg(c, 0, 'f', 2).arg(m, 0, 'f', 2).arg(y, 0, 'f', 2).arg(k, 0, 'f', 2);
    };
    EXPECT_EQ(g7GrayPatchLabels300().value(key(10.2, 7.45, 7.45, 0)), "C10.2 M7.45 Y7.45 K0,G7_GRAY");
    // The same target can belong to different groups: 25.1, 18.82, 18.82 is G7_HC in the 300 table
    // and G7_GRAY in the 1650 table. A label is only valid with the table it came from.
    EXPECT_EQ(g7GrayPatchLabels300().value(key(25.1, 18.82, 18.82, 0)), "C25.1 M18.82 Y18.82 K0,G7_HC");
    EXPECT_EQ(g7GrayPatchLabels1650().value(key(25.1, 18.82, 18.82, 0)), "C25.1 M18.82 Y18.82 K0,G7_GRAY");
    EXPECT_EQ(g7GrayPatchLabels1650().value(key(100, 100, 100, 80)), "C100 M100 Y100 K80,G7_GRAY");
    EXPECT_EQ(g7GrayPatchLabels1650().value(key(50, 40, 40, 0)), "C50 M40 Y40 K0,G7_HR");
    EXPECT_EQ(g7GrayPatchLabels300().value(key(1.96, 1.18, 1.18, 0)), "C1.96 M1.18 Y1.18 K0,G7_GRAY");
    EXPECT_EQ(g7GrayPatchLabels300().value(key(98.04, 96.86, 96.86, 0)), "C98.04 M96.86 Y96.86 K0,G7_GRAY");
    EXPECT_FALSE(g7GrayPatchLabels300().contains(key(9.8, 40, 40, 0)));
    EXPECT_FALSE(g7GrayPatchLabels1650().contains(key(7.84, 5.49, 5.49, 0))) << "only in the 300-patch table";

    EXPECT_EQ(g7GrayPatchLabels54(), g7GrayPatchLabels1617());
    EXPECT_EQ(g7GrayPatchLabels54().value("25.00,19.00,19.00,0.00"), "C25 M19 Y19 K0,G7_HC");
    EXPECT_EQ(g7GrayPatchLabels54().value("3.10,2.20,2.20,0.00"), "C3.1 M2.2 Y2.2 K0,G7_GRAY");
}

TEST_F(SettingsOptionTablesTest, ScannerTargetPositions)
{
    // The position is the type less 2, so 2 gives 0 and 17 gives 15. The types just outside, 1 and
    // 18, give -1.
    EXPECT_EQ(scannerTargetTypeIndex(2), 0);
    EXPECT_EQ(scannerTargetTypeIndex(9), 7);
    EXPECT_EQ(scannerTargetTypeIndex(17), 15);
    EXPECT_EQ(scannerTargetTypeIndex(1), -1);
    EXPECT_EQ(scannerTargetTypeIndex(18), -1);
}

TEST_F(SettingsOptionTablesTest, PrinterTableSizesKeepNoneThroughTheEngine)
{
    for (int choice = 0; choice <= 3; ++choice) {
        // The engine's sizes start one higher than the choices: 0 to 3 become 1 to 4.
        EXPECT_EQ(aToBTableSizeFromIndex(choice), choice + 1);
        EXPECT_EQ(bToATableSizeFromIndex(choice), choice + 1);
        EXPECT_EQ(aToBTableSizeIndex(choice + 1), choice);
        EXPECT_EQ(bToATableSizeIndex(choice + 1), choice);
    }
    // A choice outside 0 to 3 is sent as 5, and 5 comes back as -1. That is how None, which is
    // choice -1, survives the way through the engine. A 7 would come back as -1 too.
    EXPECT_EQ(aToBTableSizeFromIndex(-1), 5);
    EXPECT_EQ(bToATableSizeFromIndex(7), 5);
    EXPECT_EQ(aToBTableSizeIndex(5), -1);
    EXPECT_EQ(bToATableSizeIndex(0), -1);
    EXPECT_EQ(noneSmallMediumLargeNames().keys(), QList<int>({ -1, 0, 1, 2 }));
    EXPECT_EQ(noneSmallMediumLargeNames(), noneSmallMediumLargeNames2());
    EXPECT_EQ(noneSmallMediumLargeNames().value(-1), "None");

    EXPECT_EQ(patchCountFromIndex(3), 3);
    EXPECT_EQ(patchCountIndex(4), -1);
    EXPECT_EQ(colorCorrectionPatchCountNames().value(2), "17 Patches");
    EXPECT_EQ(profileSizeOptionNames().value(1), "Optimize Quality");
}

TEST_F(SettingsOptionTablesTest, PrinterColorSpacesAndChannels)
{
    // Engine values are not consecutive, so they need a table, while the channel count follows
    // from the choice: choice 0 has 3 channels and choice 5 has 8.
    const std::pair<int, int> spaces[] = { { 0, 5 }, { 1, 9 }, { 2, 13 }, { 3, 14 }, { 4, 15 }, { 5, 16 } };
    for (const auto& [choice, space] : spaces) {
        const auto index = static_cast<TestChartColorSpace>(choice);
        EXPECT_EQ(colorSpaceFromIndex(index), space);
        EXPECT_EQ(colorSpaceIndexFromColorSpace(space), index);
        EXPECT_EQ(channelCountFromColorSpaceIndex(index), choice + 3);
    }
    // Both an unknown choice and TestChartColorSpaceNone become 29, which leads back to None.
    // Their channel count is 0, so a caller that divides by it or sizes a buffer with it has to
    // check first.
    EXPECT_EQ(colorSpaceFromIndex(static_cast<TestChartColorSpace>(6)), 29);
    EXPECT_EQ(colorSpaceFromIndex(TestChartColorSpaceNone), 29);
    EXPECT_EQ(colorSpaceIndexFromColorSpace(12), TestChartColorSpaceNone);
    EXPECT_EQ(colorSpaceIndexFromColorSpace(29), TestChartColorSpaceNone);
    EXPECT_EQ(channelCountFromColorSpaceIndex(TestChartColorSpaceNone), 0);
    EXPECT_EQ(channelCountFromColorSpaceIndex(static_cast<TestChartColorSpace>(6)), 0);

    const QMap<int, QString> names = colorSpaceNames();
    // This list starts with a prompt under -1, ahead of the real choices. The printer types have
    // no such entry and start at 0.
    EXPECT_EQ(names.firstKey(), -1);
    EXPECT_EQ(names.value(-1), "Please select...");
    EXPECT_EQ(names.value(5), "CMYK + 4");
    EXPECT_EQ(printerTypeNames().firstKey(), 0);
    EXPECT_EQ(printerTypeNames().lastKey(), 5);
    EXPECT_EQ(printerTypeNames().value(2), "CMYK+1 Printer");
}

} // namespace
