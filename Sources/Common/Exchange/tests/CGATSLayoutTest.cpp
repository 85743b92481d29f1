/*
 * Patches built with nothing but sample ids are run through the sorting, rotating, paginating and
 * layout steps of the CGATS reader, and the rows, columns and pages they end up with are checked.
 * The steps work together through the reader's maxRow, maxColumn and locationsValid: the rotate
 * and paginate tests set the ones they rely on beforehand, while layoutPatches works the grid out
 * itself. The result is read in two places, the grid in the chart and the place in each patch, and
 * expectGrid and expectDistinctPlaces compare them.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "CGATSTestDialect.h"
#include "TestChartInfo.h"

namespace {

// Sets the sample id and nothing else, so row, column and page keep the values of a fresh patch
// until a layout step writes them.
QList<ZVCT::Patch> patchesWithIds(const QVector<int>& ids)
{
    QList<ZVCT::Patch> patches;
    for (int id : ids) {
        ZVCT::Patch patch;
        patch.location().sampleId = id;
        patches.append(patch);
    }
    return patches;
}

// Ids run from 1 to count in list order, so the patch at index i has id i + 1.
QList<ZVCT::Patch> unplaced(int count)
{
    QVector<int> ids;
    for (int i = 1; i <= count; ++i)
        ids << i;
    return patchesWithIds(ids);
}

QVector<int> idsOf(const QList<ZVCT::Patch>& patches)
{
    QVector<int> ids;
    for (const ZVCT::Patch& patch : patches)
        ids << patch.location().sampleId;
    return ids;
}

struct Grid {
    int rows, columns, pages;
};

Grid gridOf(const TestChartInfo& chart)
{
    return { chart.numberPatchRows(), chart.numberPatchColumns(), chart.numberPatchPages() };
}

void expectGrid(const TestChartInfo& chart, int rows, int columns, int pages)
{
    const Grid grid = gridOf(chart);
    EXPECT_EQ(grid.rows, rows);
    EXPECT_EQ(grid.columns, columns);
    EXPECT_EQ(grid.pages, pages);
}

// Every patch on its own place within the chart's grid.
void expectDistinctPlaces(const TestChartInfo& chart, const QList<ZVCT::Patch>& patches)
{
    // Each place becomes a page/row/column string; two patches on one place give the same string,
    // and the set then ends up smaller than the list. The separators keep row 1, column 12 apart
    // from row 11, column 2.
    QSet<QString> places;
    for (const ZVCT::Patch& patch : patches) {
        const ZVCT::PatchLocation& l = patch.location();
        EXPECT_GE(l.row, 1);
        EXPECT_LE(l.row, chart.numberPatchRows());
        EXPECT_GE(l.column, 1);
        EXPECT_LE(l.column, chart.numberPatchColumns());
        EXPECT_GE(l.page, 1);
        EXPECT_LE(l.page, chart.numberPatchPages());
        places.insert(QStringLiteral("%1/%2/%3").arg(l.page).arg(l.row).arg(l.column));
    }
    EXPECT_EQ(places.size(), patches.size());
}

TEST(CGATSLayoutTest, SortBySampleIdOnlyWhenEveryIdIsThere)
{
    // Only 3, 1, 2 holds each id from 1 to its size once and is sorted. With 4 in place of 2 there
    // is a gap, and in 2, 2, 1 an id is doubled, so both keep their file order.
    const struct {
        QVector<int> ids;
        QVector<int> sorted;
    } cases[] = {
        { { 3, 1, 2 }, { 1, 2, 3 } },
        { { 3, 1, 4 }, { 3, 1, 4 } },
        { { 2, 2, 1 }, { 2, 2, 1 } },
    };
    for (const auto& c : cases) {
        QList<ZVCT::Patch> patches = patchesWithIds(c.ids);
        CGATSFile::sortBySampleId(patches);
        EXPECT_EQ(idsOf(patches), c.sorted);
    }
}

TEST(CGATSLayoutTest, RotateRunsDownColumnsAndTurnsLongRows)
{
    CGATSTestDialect file;
    CGATSHeaderInfo header;
    TestChartInfo chart;
    // 24 patches at 6 to a row make 4 rows. Filling runs down the columns, so index 4 is the first
    // patch of column 2.
    header.rowLength = 6;
    QList<ZVCT::Patch> patches = unplaced(24);
    file.locationsValid = false;
    ASSERT_EQ(file.rotate(header, chart, patches), 0);
    expectGrid(chart, 4, 6, 1);
    EXPECT_EQ(patches.at(4).location().row, 1);
    EXPECT_EQ(patches.at(4).location().column, 2);
    expectDistinctPlaces(chart, patches);

    CGATSTestDialect turned;
    turned.locationsValid = false;
    // At 3 to a row, 24 patches would stand 8 high and 3 wide, so the grid is turned to 3 rows of
    // 8. The first eight patches then fill the bottom row from left to right: index 7 is row 3,
    // column 8, index 8 starts row 2, and index 23 ends in row 1.
    header.rowLength = 3;
    patches = unplaced(24);
    ASSERT_EQ(turned.rotate(header, chart, patches), 0);
    expectGrid(chart, 3, 8, 1);
    EXPECT_EQ(patches.at(0).location().row, 3);
    EXPECT_EQ(patches.at(7).location().column, 8);
    EXPECT_EQ(patches.at(8).location().row, 2);
    EXPECT_EQ(patches.at(23).location().row, 1);
    expectDistinctPlaces(chart, patches);
}

TEST(CGATSLayoutTest, RotateKeepsValidLocationsAndChecksTheInfoGrid)
{
    CGATSTestDialect file;
    CGATSHeaderInfo header;
    TestChartInfo chart;
    header.rowLength = 6;
    // With valid locations the grid comes from the maxima, not from rowLength. A maximum of 0
    // counts as 1, which gives 3 by 1, and the patches are not placed: their row stays at -1.
    file.locationsValid = true;
    file.maxRow = 3;
    file.maxColumn = 0;
    QList<ZVCT::Patch> patches = unplaced(6);
    ASSERT_EQ(file.rotate(header, chart, patches), 0);
    expectGrid(chart, 3, 1, 1);
    EXPECT_EQ(patches.at(0).location().row, -1);

    file.locationsValid = false;
    header.hasInfoLine = true;
    // 2 by 2 offers four places for six patches, so the grid of the info line is refused.
    header.numberOfRows = 2;
    header.numberOfColumns = 2;
    EXPECT_EQ(file.rotate(header, chart, patches), CGATSFile::ReadGridMismatch);
}

TEST(CGATSLayoutTest, PaginateSplitsTheRowsOverTheStrips)
{
    CGATSTestDialect file;
    CGATSHeaderInfo header;
    TestChartInfo chart;
    // Ten rows over three strips round up to 4 rows a page. Row 5 becomes row 1 of page 2, and row
    // 10 becomes row 2 of page 3, whose last two rows stay empty. Patches are stored row by row,
    // so row r starts at index (r - 1) * 3.
    header.numberOfStrips = 3;
    QList<ZVCT::Patch> patches;
    for (int row = 1; row <= 10; ++row) {
        for (int column = 1; column <= 3; ++column) {
            ZVCT::Patch patch;
            patch.location().row = row;
            patch.location().column = column;
            patch.location().page = 1;
            patches.append(patch);
        }
    }
    file.maxRow = 10;
    file.maxColumn = 3;
    ASSERT_EQ(file.paginate(header, chart, patches), 0);
    expectGrid(chart, 4, 3, 3);
    EXPECT_EQ(patches.at(4 * 3).location().row, 1); // row 5
    EXPECT_EQ(patches.at(4 * 3).location().page, 2);
    EXPECT_EQ(patches.at(9 * 3).location().row, 2); // row 10
    EXPECT_EQ(patches.at(9 * 3).location().page, 3);
    expectDistinctPlaces(chart, patches);
}

TEST(CGATSLayoutTest, InfoLineGridMustHoldEveryPatchOrGrowsThePages)
{
    CGATSHeaderInfo header;
    header.hasInfoLine = true;
    header.numberOfRows = 6;
    header.numberOfColumns = 4;
    header.numberOfStrips = 2;
    TestChartInfo chart;
    // 6 rows, 4 columns and 2 strips make 48 places. Paginate wants that number exactly: one patch
    // fewer is already a mismatch.
    for (int count : { 48, 47 }) {
        CGATSTestDialect file;
        file.maxRow = 6;
        file.maxColumn = 8;
        QList<ZVCT::Patch> patches = unplaced(count);
        EXPECT_EQ(file.paginate(header, chart, patches), count == 48 ? 0 : int(CGATSFile::ReadGridMismatch)) << count;
    }

    CGATSTestDialect file;
    // layoutPatches does not refuse the surplus patch. With 24 places a page, 49 patches need a
    // third page.
    QList<ZVCT::Patch> patches = unplaced(49);
    file.layoutPatches(header, chart, patches);
    EXPECT_EQ(chart.numberPatchPages(), 3);
    expectDistinctPlaces(chart, patches);
}

TEST(CGATSLayoutTest, LayoutWithoutLocationsFillsColumnsPageByPage)
{
    CGATSTestDialect file;
    CGATSHeaderInfo header;
    header.numberOfStrips = 2;
    TestChartInfo chart;
    // Without a row length, 100 patches form a 10 by 10 grid, and two strips cut its columns into
    // 5 a page. Index 50 would start column 6, so it becomes column 1 of page 2.
    QList<ZVCT::Patch> patches = unplaced(100);
    file.layoutPatches(header, chart, patches);
    EXPECT_EQ(file.maxRow, 10);
    EXPECT_EQ(file.maxColumn, 10);
    expectGrid(chart, 10, 5, 2);
    EXPECT_EQ(patches.at(10).location().column, 2);
    EXPECT_EQ(patches.at(50).location().page, 2);
    EXPECT_EQ(patches.at(50).location().column, 1);
    expectDistinctPlaces(chart, patches);

    CGATSTestDialect single;
    CGATSHeaderInfo plain;
    patches = unplaced(100);
    single.layoutPatches(plain, chart, patches);
    expectGrid(chart, 10, 10, 1);
}

TEST(CGATSLayoutTest, TallLayoutGivesEveryPatchItsOwnPlace)
{
    CGATSTestDialect file;
    CGATSHeaderInfo header;
    header.numberOfStrips = 3;
    header.rowLength = 12; // 12 rows, 2 columns for 24 patches
    TestChartInfo chart;
    QList<ZVCT::Patch> patches = unplaced(24);
    file.layoutPatches(header, chart, patches);
    // In this tall grid the rows are divided, not the columns: 12 rows over 3 strips give 4 a
    // page, with both columns kept.
    expectGrid(chart, 4, 2, 3);
    expectDistinctPlaces(chart, patches);

    // An info line without a grid keeps the strips.
    header.hasInfoLine = true;
    header.numberOfRows = 0;
    header.numberOfColumns = 0;
    // A new list is needed because the first layout has already written places into the old one.
    patches = unplaced(24);
    file.layoutPatches(header, chart, patches);
    EXPECT_EQ(chart.numberPatchPages(), 3);
    expectDistinctPlaces(chart, patches);
}

} // namespace
