/*
 * Exercises the chart object directly: its defaults, copying, the ownership of its extra inks,
 * page geometry, measurement queries, patch groups and unit conversion. Patches come from helpers
 * that number them consecutively, so a list of numbers shows which patches ended up in which group
 * and in what order. Signals are collected in counters or lists to check how often a setter
 * announces and with what value. Tests on the main fixture start from cleared settings and ink
 * slots, while the page geometry cases use a plain fixture and set what they need themselves.
 */
#include <gtest/gtest.h>

#include <QList>
#include <QVector>

#include <memory>
#include <ostream>

#include "ChartTestSupport.h"
#include "PaperFormats.h"
#include "PatchCollection.h"
#include "PlusNColorInfo.h"
#include "TestChartInfo.h"

using ChartTest::numberedPatches;
using ChartTest::numbersOf;

namespace {

// Unlike a fixture that pins the locale, this one leaves it as the machine has it, so tests here
// must not expect a fixed default paper.
class TestChartInfoTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The default chart is expected to offer "Orange" in slot 1 and "Green" in slot 2, which
        // holds only while no other ink is stored for the user.
        ChartTest::clearNativeSettings();
        PlusNColorInfo::resetSlotNamesForTests();
    }
};

// Patches whose measurements are given per patch as the conditions measured.
QList<ZVCT::Patch> measuredPatches(const QList<QList<eIlluminationMode>>& conditionsPerPatch)
{
    // One patch per inner list, numbered from 1; an empty inner list gives a patch that counts but
    // has no measurement.
    QList<ZVCT::Patch> patches = numberedPatches(conditionsPerPatch.size());
    for (int i = 0; i < patches.size(); ++i)
        ChartTest::addLabMeasurements(patches[i], conditionsPerPatch[i]);
    return patches;
}

TEST_F(TestChartInfoTest, NewChartHoldsTheDocumentedDefaults)
{
    TestChartInfo chart;
    EXPECT_TRUE(chart.titleString().isEmpty());
    // The default paper depends on the locale, so it is compared with the function that picks it
    // and not with a number.
    EXPECT_EQ(chart.paperFormat(), defaultPaperFormat());
    EXPECT_EQ(chart.paperOrientation(), 1);
    EXPECT_EQ(chart.measurementDevice(), 1);
    EXPECT_EQ(chart.measurementDeviceSerialNumber(), 0);
    // No type chosen is -1, which differs from the 0 that an unknown type text gives when
    // attributes are read.
    EXPECT_EQ(chart.testChartType(), -1);
    // Unit 2 is millimetres, so the margins of 5.0 and the page of 50.0 below are in millimetres;
    // unit 0 is inches.
    EXPECT_EQ(chart.dimensionUnit(), 2);
    EXPECT_EQ(chart.inkLimit(), 300);
    EXPECT_EQ(chart.colorCorrectionPatchCount(), 0);
    EXPECT_DOUBLE_EQ(chart.printMarginTop(), 5.0);
    EXPECT_DOUBLE_EQ(chart.printMarginBottom(), 5.0);
    EXPECT_DOUBLE_EQ(chart.printMarginLeft(), 5.0);
    EXPECT_DOUBLE_EQ(chart.printMarginRight(), 5.0);
    EXPECT_DOUBLE_EQ(chart.pageWidth(), 50.0);
    EXPECT_DOUBLE_EQ(chart.pageHeight(), 50.0);
    EXPECT_DOUBLE_EQ(chart.patchSizeWidthValue(), 0.0);
    EXPECT_EQ(chart.numLinearSteps(), 28);
    EXPECT_EQ(chart.measurementMode(), 2);
    EXPECT_EQ(chart.darkLightRatio(), 50);
    EXPECT_EQ(chart.colorSpace(), -1);
    EXPECT_TRUE(chart.usePaperFormat());
    EXPECT_TRUE(chart.usePatchSettingDefaults());
    EXPECT_FALSE(chart.lockWriteProtection());
    EXPECT_FALSE(chart.scramblePatches());
    EXPECT_EQ(chart.selectedMeasurementCondition(), -1);
    EXPECT_EQ(chart.measurementCondition(), -1);
    EXPECT_EQ(chart.defaultMeasurementCondition(), -1);
    EXPECT_EQ(chart.patchCount(), 0);
    EXPECT_EQ(chart.corePatchCount() + chart.imagePatchCount() + chart.spotPatchCount(), 0);
    EXPECT_TRUE(chart.sourceSpotPatches().isEmpty());
    // Stops the test on a null set, before the inks are asked for below.
    ASSERT_NE(chart.plusNColorInfo(), nullptr);
    EXPECT_TRUE(chart.ownsPlusNColorInfo());
    EXPECT_EQ(chart.plusNColor(1).name(), QStringLiteral("Orange"));
    // There are four extra ink slots; a number beyond them yields an ink numbered -1 instead of
    // failing.
    EXPECT_EQ(chart.plusNColor(5).number(), -1);
    EXPECT_EQ(chart.measurementDeviceName(), QStringLiteral("Spectrel 2"));
}

TEST_F(TestChartInfoTest, InkLimitIsRaisedToItsMinimumAndAnnounced)
{
    TestChartInfo chart;
    QList<int> announced;
    QObject::connect(&chart, &TestChartInfo::sgInkLimitUpdated, [&](int limit) { announced.append(limit); });
    chart.setInkLimit(100);
    EXPECT_EQ(chart.inkLimit(), 140);
    chart.setInkLimit(250);
    // The signal carries the limit after raising, so listeners get 140 and not the 100 that was
    // asked for.
    EXPECT_EQ(announced, (QList<int> { 140, 250 }));

    // The setter accepts 150, but copying and assigning both raise a limit below 200 to 200. A
    // copy can therefore differ from its source: 150 becomes 200, while 260 further down stays
    // 260.
    chart.setInkLimit(150);
    const TestChartInfo copied(chart);
    EXPECT_EQ(copied.inkLimit(), 200);
    TestChartInfo assigned;
    assigned = chart;
    EXPECT_EQ(assigned.inkLimit(), 200);
    chart.setInkLimit(260);
    assigned = chart;
    EXPECT_EQ(assigned.inkLimit(), 260);
}

TEST_F(TestChartInfoTest, CopyTakesSettingsPatchesAndAnOwnCopyOfTheExtraInks)
{
    TestChartInfo chart;
    chart.setTitleString(QStringLiteral("Chart A"));
    chart.setNumberPatchRows(7);
    chart.setRowsPerPage({ 4, 3 });
    chart.setMeasurementCondition(2, 6);
    // Deliberately different from the three core patches set next, so the copy shows whether it
    // takes the stored count or the group size.
    chart.chartGroups().setCoreCount(9);
    chart.setCorePatches(numberedPatches(3));
    chart.setImagePatches(numberedPatches(2, 10));

    TestChartInfo copy(chart);
    EXPECT_EQ(copy.titleString(), QStringLiteral("Chart A"));
    EXPECT_EQ(copy.numberPatchRows(), 7);
    EXPECT_EQ(copy.rowsPerPage(), (QVector<int> { 4, 3 }));
    EXPECT_EQ(copy.measurementCondition(), 2);
    // The joined list has core before image patches; the numbers from 10 on mark the image group.
    EXPECT_EQ(numbersOf(copy.patches()), (QList<int> { 1, 2, 3, 10, 11 }));
    // The copy's counts are the group sizes, not the counts of the original.
    EXPECT_EQ(copy.chartGroups().coreCount(), 3);
    EXPECT_EQ(copy.chartGroups().imageCount(), 2);
    ASSERT_NE(copy.plusNColorInfo(), nullptr);
    // Each chart deletes the set it owns, so a shared pointer value here would lead to a double
    // delete.
    EXPECT_NE(copy.plusNColorInfo(), chart.plusNColorInfo());
    EXPECT_TRUE(copy.ownsPlusNColorInfo());

    // Assigning a chart to itself keeps everything.
    TestChartInfo& same = copy;
    // Going through a reference makes this a real self-assignment; an assignment that emptied its
    // target before copying would lose the five patches.
    copy = same;
    EXPECT_EQ(copy.patchCount(), 5);
}

TEST_F(TestChartInfoTest, BorrowedExtraInksOutliveDefaultsAndTheChart)
{
    // Lives on the stack and outside the inner block, so it survives the chart and must never be
    // deleted by it.
    PlusNColorInfo borrowed;
    {
        TestChartInfo chart;
        chart.setPlusNColorInfo(&borrowed, false);
        // A null set is ignored, even with ownership offered, so the chart always keeps a usable
        // set.
        chart.setPlusNColorInfo(nullptr, true);
        EXPECT_EQ(chart.plusNColorInfo(), &borrowed);
        // Setting defaults must not turn the borrowed set into one the chart deletes.
        chart.setDefaults();
        EXPECT_EQ(chart.plusNColorInfo(), &borrowed);
        // Ownership has to survive the defaults together with the pointer: a chart that believed
        // it owned this stack object would delete it in its destructor.
        EXPECT_FALSE(chart.ownsPlusNColorInfo());
        // The same set again only changes the ownership.
        chart.setPlusNColorInfo(&borrowed, false);
    }
    // Runs after the chart is destroyed; the ink can still be read because the chart left the
    // borrowed set alone.
    EXPECT_EQ(borrowed.plusNColor(2).name(), QStringLiteral("Green"));
}

TEST_F(TestChartInfoTest, CalibrationStandardSetsTheDefaultOutsideTheReferenceWorkflows)
{
    TestChartInfo chart;
    EXPECT_EQ(chart.calibrationStandard(), eCalibrationStandardZVGA);
    for (int workflowType : { 7, 13, 15 }) {
        // Put back each round so that a default changed by one workflow cannot hide behind the
        // next.
        chart.setDefaultCalibrationStandard(eCalibrationStandardZVGA);
        chart.setCalibrationStandard(eCalibrationStandardKVDI, workflowType);
        EXPECT_EQ(chart.calibrationStandard(), eCalibrationStandardKVDI) << workflowType;
        EXPECT_EQ(chart.defaultCalibrationStandard(), eCalibrationStandardZVGA) << workflowType;
    }
    // Workflow 5 is not one of the three above, so a single call moves both the standard and its
    // default.
    chart.setCalibrationStandard(eCalibrationStandardZVDI, 5);
    EXPECT_EQ(chart.defaultCalibrationStandard(), eCalibrationStandardZVDI);
    // The copy must carry both values, not derive one from the other.
    const TestChartInfo copy(chart);
    EXPECT_EQ(copy.calibrationStandard(), eCalibrationStandardZVDI);
    EXPECT_EQ(copy.defaultCalibrationStandard(), eCalibrationStandardZVDI);
}

TEST_F(TestChartInfoTest, MeasurementDeviceAnnouncesTheGrayChartType)
{
    TestChartInfo chart;
    QList<int> announced;
    QObject::connect(&chart, &TestChartInfo::sgGrayChartTypeUpdated, [&](int type) { announced.append(type); });
    // Kinds 1 and 3 give type 1 and the others tried here give 0. Seven calls make seven signals,
    // so the type is announced even when it equals the last one, as for 4, 5 and 9.
    for (int kind : { 0, 1, 2, 3, 4, 5, 9 })
        chart.setMeasurementDevice(kind);
    EXPECT_EQ(announced, (QList<int> { 0, 1, 0, 1, 0, 0, 0 }));
    // Kind 9 is stored as given although it has no gray chart type of its own.
    EXPECT_EQ(chart.measurementDevice(), 9);
}

// Describes a chart by device kind, patch count and rows and columns per page, with the layout
// expected on one page. Pages count from 1.
struct PageCase {
    const char* name;
    int kind;
    int patches;
    int rows;
    int columns;
    int page;
    int expectedRows;
    int expectedColumns;
};

void PrintTo(const PageCase& page, std::ostream* out)
{
    *out << page.name;
}

class PageGeometryCases : public testing::TestWithParam<PageCase> { };

// Rows and columns are asked for separately, since for some kinds the last page shrinks in rows
// and for others in columns.
TEST_P(PageGeometryCases, RowsAndColumnsOnAPage)
{
    const PageCase& page = GetParam();
    TestChartInfo chart;
    chart.setMeasurementDevice(page.kind);
    chart.setNumberPatchRows(page.rows);
    chart.setNumberPatchColumns(page.columns);
    chart.setCorePatches(numberedPatches(page.patches));
    EXPECT_EQ(chart.rowsOnPage(page.page), page.expectedRows);
    EXPECT_EQ(chart.columnsOnPage(page.page), page.expectedColumns);
}

// A page of 2 x 3 holds 6 patches, so 10 patches leave 4 for page 2. Hand-held kinds fill row by
// row: 4 patches need 2 rows of 3, and with 7 patches the one left over needs 1 row. Kind 4 fills
// column by column, so its last page keeps 2 rows and needs 4 / 2 = 2 columns. Zero columns or
// rows must not cause a division by zero. Kinds 9, -1 and 11 have no row rule and answer -1 rows
// but keep their 3 columns.
INSTANTIATE_TEST_SUITE_P(Charts, PageGeometryCases,
    testing::Values(PageCase { "HandHeldFirstPage", 0, 10, 2, 3, 1, 2, 3 },
        PageCase { "HandHeldLastPage", 0, 10, 2, 3, 2, 2, 3 },
        PageCase { "HandHeldShortLastPage", 1, 7, 2, 3, 2, 1, 3 },
        PageCase { "HandHeldNoColumns", 0, 10, 2, 0, 1, 0, 0 },
        PageCase { "CompatibilityFirstPage", 4, 10, 2, 3, 1, 2, 3 },
        PageCase { "CompatibilityLastPage", 4, 10, 2, 3, 2, 2, 2 },
        PageCase { "CompatibilityNoRows", 4, 10, 0, 3, 1, 0, 3 }, PageCase { "ChartReader", 5, 10, 2, 3, 2, 2, 3 },
        PageCase { "Colorimeter", 9, 10, 2, 3, 1, -1, 3 }, PageCase { "UnknownKind", -1, 10, 2, 3, 1, -1, 3 },
        PageCase { "KindAboveTheTable", 11, 10, 2, 3, 1, -1, 3 }),
    [](const testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

TEST_F(TestChartInfoTest, PageCountAndRowsOfPagesThatDiffer)
{
    TestChartInfo chart;
    chart.setCorePatches(numberedPatches(10));
    // Rows and columns are still 0 here, so no page size is known and everything counts as one
    // page.
    EXPECT_EQ(chart.computedPageCount(), 1);
    chart.setNumberPatchRows(2);
    chart.setNumberPatchColumns(3);
    // Ten patches at 2 x 3 = 6 per page round up to two pages.
    EXPECT_EQ(chart.computedPageCount(), 2);

    // Rows kept per page answer for every page below the list's length.
    chart.setRowsPerPage({ 4, 3, 9 });
    EXPECT_EQ(chart.rowsOnPage(1), 4);
    EXPECT_EQ(chart.rowsOnPage(2), 3);
    // The list has three entries, and page 3 is not below that length, so the 9 is not used and
    // the answer is the 2 rows set for the chart.
    EXPECT_EQ(chart.rowsOnPage(3), 2);

    // Sizes from a damaged file must not overflow the patches per page.
    chart.setNumberPatchRows(1 << 20);
    chart.setNumberPatchColumns(1 << 20);
    // The product is 2 to the power of 40, too large for a 32-bit int, where it would wrap to 0.
    // Computed without overflow, one page easily takes all ten patches.
    EXPECT_EQ(chart.computedPageCount(), 1);
}

TEST_F(TestChartInfoTest, DefaultConditionFollowsOnlyOutsideTheComparingWorkflows)
{
    TestChartInfo chart;
    // In these three workflows the condition changes but the default stays at its initial -1.
    for (int comparing : { 7, 13, 15 }) {
        chart.setMeasurementCondition(2, comparing);
        EXPECT_EQ(chart.measurementCondition(), 2);
        EXPECT_EQ(chart.defaultMeasurementCondition(), -1);
    }
    chart.setMeasurementCondition(2, 6);
    EXPECT_EQ(chart.defaultMeasurementCondition(), 2);
    // The link works one way only: a new default leaves the chosen condition at 2.
    chart.setDefaultMeasurementCondition(0);
    EXPECT_EQ(chart.defaultMeasurementCondition(), 0);
    EXPECT_EQ(chart.measurementCondition(), 2);
}

TEST_F(TestChartInfoTest, SelectedConditionFollowsTheFirstPatchsMeasurements)
{
    TestChartInfo chart;
    const QList<ZVCT::Patch> measured = measuredPatches({ { eIlluminationM1, eIlluminationM2 }, { eIlluminationM2 } });

    chart.setSelectedMeasurementCondition(eIlluminationM0);
    chart.setCorePatches(measured);
    // M0 was selected, but the first patch has no M0 measurement, so the selection moves to M1,
    // the first one that patch has.
    EXPECT_EQ(chart.selectedMeasurementCondition(), eIlluminationM1);

    chart.setSelectedMeasurementCondition(eIlluminationM2);
    chart.setCorePatches(measured);
    // M2 is among the first patch's measurements, so new patches leave the selection as it was.
    EXPECT_EQ(chart.selectedMeasurementCondition(), eIlluminationM2);

    // Starts with an entry to show that the call adds to the list without emptying it, and that
    // M2, measured on both patches, is listed once.
    ZVCT::IlluminationModeList conditions { eIlluminationCustom };
    chart.measurementConditions(conditions);
    EXPECT_EQ(conditions, (ZVCT::IlluminationModeList { eIlluminationCustom, eIlluminationM1, eIlluminationM2 }));

    chart.setCorePatches(numberedPatches(2));
    // With nothing measured there is nothing to select, so the earlier M2 must not linger.
    EXPECT_EQ(chart.selectedMeasurementCondition(), -1);
}

TEST_F(TestChartInfoTest, MeasurementQueriesAndClearing)
{
    TestChartInfo chart;
    // An empty chart counts as not measured, although it has no patch that lacks a measurement.
    EXPECT_FALSE(chart.hasMeasurements());
    EXPECT_FALSE(chart.hasAnyMeasurement());

    // One measured and one unmeasured patch make the chart incomplete: some measurement exists,
    // but neither the chart nor condition M2 is complete.
    chart.setCorePatches(measuredPatches({ { eIlluminationM0, eIlluminationM2 }, {} }));
    EXPECT_FALSE(chart.hasMeasurements());
    EXPECT_TRUE(chart.hasIncompleteMeasurements());
    EXPECT_TRUE(chart.hasAnyMeasurement());
    // True although the second patch has no M0, so this does not ask for a complete set as
    // hasMeasurementsForCondition does.
    EXPECT_TRUE(chart.hasM0Measurements());
    EXPECT_FALSE(chart.hasMeasurementsForCondition(eIlluminationM2));

    // M2 is on both patches and M1 only on the second, so the chart is complete for M2 and not for
    // M1.
    chart.setCorePatches(measuredPatches({ { eIlluminationM2 }, { eIlluminationM2, eIlluminationM1 } }));
    EXPECT_TRUE(chart.hasMeasurements());
    EXPECT_FALSE(chart.hasIncompleteMeasurements());
    EXPECT_TRUE(chart.hasMeasurementsForCondition(eIlluminationM2));
    EXPECT_FALSE(chart.hasMeasurementsForCondition(eIlluminationM1));
    EXPECT_FALSE(chart.hasM0Measurements());
    EXPECT_EQ(chart.selectedMeasurementCondition(), eIlluminationM2);

    chart.clearMeasurements();
    EXPECT_FALSE(chart.hasAnyMeasurement());
    EXPECT_EQ(chart.selectedMeasurementCondition(), -1);
    // Only the measurements go; the patches themselves stay.
    EXPECT_EQ(chart.patchCount(), 2);
}

// What is not measured is counted by page, and the pages are named as a list.
TEST_F(TestChartInfoTest, UnmeasuredPatchesAreCountedByPageAndThePagesNamed)
{
    TestChartInfo chart;
    EXPECT_TRUE(chart.unmeasuredPatchesByPage().isEmpty());
    // Pages 1, 1, 2, 2, 3 and one patch placed on no page; page 1 whole, page 2 half.
    QList<ZVCT::Patch> patches
        = measuredPatches({ { eIlluminationM2 }, { eIlluminationM2 }, { eIlluminationM2 }, {}, {}, {} });
    // The last three patches are unmeasured and sit on pages 2, 3 and -1, where -1 means not
    // placed on a page.
    const int pages[] = { 1, 1, 2, 2, 3, -1 };
    for (int i = 0; i < patches.size(); ++i)
        patches[i].location().page = pages[i];
    chart.setCorePatches(patches);
    // Page 1 is fully measured and has no entry at all, not an entry of 0; the unplaced patch is
    // counted under -1.
    EXPECT_EQ(chart.unmeasuredPatchesByPage(), (QMap<int, int> { { -1, 1 }, { 2, 1 }, { 3, 1 } }));

    // The text drops -1, sorts the pages and names each once: 4, 2, 2, 1 becomes "pages 1, 2 and
    // 4". With no real page left the text is empty.
    const struct {
        QList<int> pages;
        const char* text;
    } texts[] = {
        { {}, "" },
        { { -1 }, "" },
        { { 2 }, "page 2" },
        { { 3, -1, 1 }, "pages 1 and 3" },
        { { 4, 2, 2, 1 }, "pages 1, 2 and 4" },
    };
    for (const auto& c : texts)
        EXPECT_EQ(TestChartInfo::pagesText(c.pages), QLatin1String(c.text)) << c.text;
}

TEST_F(TestChartInfoTest, GroupsSplitAndJoinInCoreImageSpotOrder)
{
    TestChartInfo chart;
    int updates = 0;
    QObject::connect(&chart, &TestChartInfo::sgTestChartUpdated, [&] { ++updates; });

    chart.setCorePatches(numberedPatches(3, 1));
    chart.setImagePatches(numberedPatches(2, 10));
    // Two setter calls, one signal: the groups do not each announce a change, so a listener must
    // not expect one signal per call.
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(numbersOf(chart.patchGroup(ZVCT::groupAll)), (QList<int> { 1, 2, 3, 10, 11 }));
    EXPECT_EQ(numbersOf(chart.patches()), (QList<int> { 1, 2, 3, 10, 11 }));

    // A flat list, as a file carries it, is cut by the group counts; the rest is dropped.
    chart.chartGroups().setCoreCount(3);
    chart.chartGroups().setImageCount(2);
    chart.chartGroups().setSpotCount(1);
    // Ten patches against counts of 3, 2 and 1: numbers 1 to 3, 4 to 5 and 6 are taken, and 7 to
    // 10 are dropped. The counts must be set before this call.
    chart.setPatches(numberedPatches(10), ZVCT::groupAll);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(numbersOf(chart.corePatches()), (QList<int> { 1, 2, 3 }));
    EXPECT_EQ(numbersOf(chart.imagePatches()), (QList<int> { 4, 5 }));
    EXPECT_EQ(numbersOf(chart.spotPatches()), (QList<int> { 6 }));
    EXPECT_EQ(chart.patchCount(), 6);

    chart.clearImagePatches();
    // Removing the middle group closes the gap; core patches still come before spot patches.
    EXPECT_EQ(numbersOf(chart.patches()), (QList<int> { 1, 2, 3, 6 }));
    chart.clearCorePatches();
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(numbersOf(chart.patches()), (QList<int> { 6 }));

    // A group of another name is created when asked for.
    EXPECT_TRUE(chart.patchGroup(QStringLiteral("Extra")).isEmpty());
    // Asking for a group is not a pure lookup: the name is now in the map of groups, though empty.
    EXPECT_TRUE(chart.chartGroups().groups().contains(QStringLiteral("Extra")));
}

// What fills the chart next starts from no spot colour: none stays hidden to come back later.
TEST_F(TestChartInfoTest, ClearingPatchesEmptiesTheSourceSpots)
{
    TestChartInfo chart;
    chart.setSourceSpotPatches(numberedPatches(2, 20));
    // Measured patches give the chart a selected condition, so the reset to -1 below has something
    // to undo.
    chart.setCorePatches(measuredPatches({ { eIlluminationM1 } }));
    EXPECT_EQ(chart.selectedMeasurementCondition(), eIlluminationM1);

    chart.clearPatches();
    EXPECT_EQ(chart.patchCount(), 0);
    EXPECT_EQ(chart.spotPatchCount(), 0);
    EXPECT_EQ(chart.selectedMeasurementCondition(), -1);
    EXPECT_TRUE(chart.sourceSpotPatches().isEmpty());
    // Rebuilds the printed spots from the source list. If clearing had emptied only the printed
    // ones, two patches would return here.
    chart.updateSpotPatches();
    EXPECT_EQ(chart.patchCount(), 0);
}

TEST_F(TestChartInfoTest, PrintedSpotsCopyTheSourceWithoutCorrection)
{
    TestChartInfo chart;
    chart.setCorePatches(numberedPatches(2));
    chart.setSourceSpotPatches(numberedPatches(3, 20));
    // The source spots were handed over, yet the printed group is filled too: with no correction
    // chosen it is a plain copy.
    EXPECT_EQ(chart.spotPatchCount(), 3);
    EXPECT_EQ(numbersOf(chart.patches()), (QList<int> { 1, 2, 20, 21, 22 }));

    chart.appendSourceSpotPatches(numberedPatches(1, 30));
    // Appending extends the source list and rebuilds the printed group, so the earlier three stay
    // in front of the new one.
    EXPECT_EQ(numbersOf(chart.spotPatches()), (QList<int> { 20, 21, 22, 30 }));

    chart.clearSpotPatches();
    // Clearing empties the group but keeps its entry, so code that looks up the spot group by name
    // still finds it.
    EXPECT_TRUE(chart.chartGroups().groups().contains(ZVCT::groupSpot));
    EXPECT_EQ(chart.spotPatchCount(), 0);
    EXPECT_TRUE(chart.sourceSpotPatches().isEmpty());
    EXPECT_EQ(numbersOf(chart.patches()), (QList<int> { 1, 2 }));
}

TEST_F(TestChartInfoTest, CorrectionClustersFailClearlyAndKeepThePrintedSpots)
{
    TestChartInfo chart;
    // Sent while correction is still off, so there are printed spots before clusters are asked
    // for.
    chart.setSourceSpotPatches(numberedPatches(3, 20));

    ChartTest::MainLogLines log;
    chart.setColorCorrectionPatchCount(1);
    EXPECT_EQ(chart.colorCorrectionPatchCount(), 1);
    EXPECT_EQ(numbersOf(chart.spotPatches()), (QList<int> { 20, 21, 22 }));
    // Without a printer profile no cluster is made; the printed spots that exist need no line.
    EXPECT_FALSE(log.contains(QStringLiteral("Spot color correction patch generation failed.")));

    // Nothing printed yet: the failure says so.
    TestChartInfo empty;
    // Chosen before any source spot exists, so there is no plain copy to fall back on when
    // clusters cannot be made.
    empty.setColorCorrectionPatchCount(2);
    ChartTest::MainLogLines emptyLog;
    empty.setSourceSpotPatches(numberedPatches(1, 40));
    EXPECT_EQ(empty.spotPatchCount(), 0);
    EXPECT_TRUE(emptyLog.contains(QStringLiteral("Spot color correction patch generation failed.")));

    // Back to no correction: the plain copy of the source returns.
    empty.setColorCorrectionPatchCount(0);
    // The source list was kept through the failure, which is why patch 40 can appear without being
    // set again.
    EXPECT_EQ(numbersOf(empty.spotPatches()), (QList<int> { 40 }));
}

TEST_F(TestChartInfoTest, LengthsInTheUsersUnitAndInCentimetres)
{
    TestChartInfo chart;
    chart.setPrintMarginTop(7.5);
    EXPECT_DOUBLE_EQ(chart.printMarginTop(), 7.5);
    // Millimetres to centimetres: 7.5 / 10 = 0.75.
    EXPECT_DOUBLE_EQ(chart.printMarginTopCm(), 0.75);

    chart.setDimensionUnit(0);
    // Changing the unit converts the answer and not the stored length: 50 mm reads as about 1.97
    // inches.
    EXPECT_DOUBLE_EQ(chart.pageWidth(), 50.0 / 25.4);
    chart.setPageWidth(2.0);
    chart.setPrintMarginLeft(1.0);
    chart.setPatchSizeWidthValue(0.5);
    chart.setPatchSizeHeightValue(1.0);
    // Setters take the user's unit, so 2 inches are 2 x 2.54 = 5.08 cm.
    EXPECT_DOUBLE_EQ(chart.pageWidthCm(), 5.08);
    EXPECT_DOUBLE_EQ(chart.printMarginLeftCm(), 2.54);
    // Patch sizes differ from page sizes: the setter takes inches here, but the getter answers in
    // millimetres, so 0.5 returns as 12.7.
    EXPECT_DOUBLE_EQ(chart.patchSizeWidthValue(), 12.7);
    EXPECT_DOUBLE_EQ(chart.patchSizeHeightValue(), 25.4);

    // The centimetre setters ignore the user's unit, which is still inches: 1.2 cm is stored as 12
    // mm.
    chart.setPatchSizeWidthValueCm(1.2);
    chart.setPatchSizeHeightValueCm(0.8);
    chart.setPageHeightCm(21.0);
    EXPECT_DOUBLE_EQ(chart.patchSizeWidthValue(), 12.0);
    EXPECT_DOUBLE_EQ(chart.patchSizeWidthValueCm(), 1.2);
    EXPECT_DOUBLE_EQ(chart.patchSizeHeightValue(), 8.0);
    EXPECT_DOUBLE_EQ(chart.pageHeightCm(), 21.0);
}

TEST_F(TestChartInfoTest, ChartTypesHaveTheirTextsAndEngineNumbers)
{
    // Indexed by chart type. The engine's numbers do not follow the order: type 4 maps to 0, types
    // 13 and 14 to 18 and 17, and type 15 goes back to 13. Types 19 to 24 share 19.
    const int expected[] = { 1, 2, 3, 4, 0, 5, 6, 7, 8, 9, 10, 11, 12, 18, 17, 13, 14, 15, 16, 19, 19, 19, 19, 19, 19 };
    for (int type = 0; type <= 24; ++type)
        EXPECT_EQ(TestChartInfo::engineChartType(type), expected[type]) << type;
    // Types outside the table on either side get 19 as well, so -1, the value of a chart without a
    // type, is a valid argument.
    EXPECT_EQ(TestChartInfo::engineChartType(-1), 19);
    EXPECT_EQ(TestChartInfo::engineChartType(99), 19);

    // Must agree with the 25 numbers above, as both are indexed by the same chart type; a new type
    // needs an entry in each.
    EXPECT_EQ(testChartTypeNames.size(), 25);
    EXPECT_EQ(testChartTypeNames.value(0), QStringLiteral("RGB 50 Patches"));
    EXPECT_EQ(testChartTypeNames.value(5), QStringLiteral("CMYK 328 patches"));
    EXPECT_EQ(testChartTypeNames.value(11), QStringLiteral("IT8.7 3"));
    EXPECT_EQ(testChartTypeNames.value(24), QStringLiteral("Linear CMYK + 4"));
}

} // namespace
