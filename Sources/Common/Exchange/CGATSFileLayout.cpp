// Pages, rows and columns for the patches of a read CGATS file, and the chart's counts.
#include <QtMath>

#include "CGATSFile.h"
#include "CGATSHeaderInfo.h"
#include "Patch.h"
#include "TestChartInfo.h"

namespace {
// Rounds up for a from 0: 10 patches in columns of 4 need (10 + 3) / 4 = 3. A divisor below 1
// gives 0 in place of a division by zero.
int ceilDiv(int a, int b)
{
    return b > 0 ? (a + b - 1) / b : 0;
}

void setChartGrid(TestChartInfo& chart, int rows, int columns, int pages)
{
    chart.setNumberPatchRows(rows);
    chart.setNumberPatchColumns(columns);
    chart.setNumberPatchPages(pages);
}
} // namespace

// If neither maxRow nor maxColumn is known, a square is assumed: 10 patches give a side of 4. rows
// comes back as at least 1 so that callers can divide by it; columns may be 0.
int CGATSFile::startingCounts(const QList<ZVCT::Patch>& patches, int& rows, int& columns)
{
    rows = maxRow;
    columns = maxColumn;
    if (rows != 0) {
        rows = qMax(rows, 1);
    } else if (columns != 0) {
        rows = 1;
    } else {
        const int side = int(qCeil(qSqrt(double(patches.size()))));
        // Stored in the members as well, so a later call takes this square as known.
        maxRow = maxColumn = side;
        rows = qMax(side, 1);
        columns = side;
    }
    return patches.size();
}

// Sorts only if the ids 1 to n are all there: 3, 1, 2 become 1, 2, 3, while 1, 2, 2 stop at 3. The
// work is done in a copy, so an early return changes nothing.
void CGATSFile::sortBySampleId(QList<ZVCT::Patch>& patches)
{
    const int n = patches.size();
    QList<ZVCT::Patch> sorted;
    for (int id = 1; id <= n; ++id) {
        for (const ZVCT::Patch& patch : patches) {
            if (patch.location().sampleId == id) {
                sorted.append(patch);
                break;
            }
        }
        if (sorted.size() != id)
            return; // an id is missing: the file order stands
    }
    patches = sorted;
}

// With valid locations only the chart's grid is set. Otherwise patches are placed in list order by
// the row length, and the grid is turned if there are more groups than patches in a group.
int CGATSFile::rotate(CGATSHeaderInfo& header, TestChartInfo& chart, QList<ZVCT::Patch>& patches)
{
    int r0 = 0;
    int c0 = 0;
    const int n = startingCounts(patches, r0, c0);
    const int pages = 1;
    setChartGrid(chart, r0, qMax(c0, 1), pages);
    if (locationsValid && pages <= 1)
        return 0;

    const int rowLength = qMax(header.rowLength, 1);
    const int groups = ceilDiv(n, rowLength);
    int rows = 0;
    int columns = 0;
    if (header.hasInfoLine) {
        rows = header.numberOfRows;
        columns = header.numberOfColumns;
        // The product is taken in 64 bits, since counts from the info line could overflow an int
        // before the comparison.
        if (qint64(columns) * pages * rows != n)
            return ReadGridMismatch;
    } else if (groups > rowLength) {
        rows = ceilDiv(groups, pages);
        columns = rowLength;
    } else {
        rows = groups;
        columns = ceilDiv(rowLength, pages);
    }
    const bool rotated = groups > rowLength && !header.hasInfoLine;

    int r = 1;
    int c = 1;
    for (ZVCT::Patch& patch : patches) {
        ZVCT::PatchLocation& location = patch.location();
        location.page = pages;
        // 12 patches with row length 3 make 4 groups, so rows is 4 and columns 3. The fifth patch
        // has r 1 and c 2 and lands in row 3 + 1 - 2 = 2, column 1.
        location.row = rotated ? columns + 1 - c : r;
        location.column = rotated ? r : c;
        if (r < rows) {
            ++r;
        } else {
            r = 1;
            c = c >= columns ? 1 : c + 1;
        }
    }
    if (rotated)
        setChartGrid(chart, columns, rows, pages);
    else
        setChartGrid(chart, rows, columns, pages);
    return 0;
}

// Keeps the locations the patches already have and cuts the longer side of one continuous grid
// into pages. With one page only the chart's grid is set.
int CGATSFile::paginate(CGATSHeaderInfo& header, TestChartInfo& chart, QList<ZVCT::Patch>& patches)
{
    int r0 = 0;
    int c0 = 0;
    const int n = startingCounts(patches, r0, c0);
    const int pages = header.numberOfStrips > 0 ? header.numberOfStrips : 1;
    int cd = c0;
    if (header.numberOfStrips <= 1 && c0 <= 0)
        cd = ceilDiv(n, r0);
    setChartGrid(chart, r0, cd, pages);
    if (pages <= 1)
        return 0;

    int rd = r0;
    if (header.rowLength > 0) {
        rd = header.rowLength;
        cd = ceilDiv(n, header.rowLength);
    }
    int rows = 0;
    int columns = 0;
    if (header.hasInfoLine) {
        rows = header.numberOfRows;
        columns = header.numberOfColumns;
        if (qint64(columns) * pages * rows != n)
            return ReadGridMismatch;
    } else if (rd > cd) {
        rows = ceilDiv(rd, pages);
        columns = cd;
    } else {
        rows = rd;
        columns = ceilDiv(cd, pages);
    }

    for (ZVCT::Patch& patch : patches) {
        ZVCT::PatchLocation& location = patch.location();
        if (rd > cd) {
            if (location.row < 1 || rows < 1)
                continue;
            // With 10 rows a page, row 25 gives q = 3 and becomes row 5 of page 3.
            const int q = ceilDiv(location.row, rows);
            location.row -= (q - 1) * rows;
            location.page = q;
        } else {
            if (location.column < 1 || columns < 1)
                continue;
            const int q = ceilDiv(location.column, columns);
            location.column -= (q - 1) * columns;
            location.page = q;
        }
    }
    setChartGrid(chart, rows, columns, pages);
    return 0;
}

// Ignores the locations read from the file and numbers the patches anew in list order: down a
// column, then the next column, then the next page.
int CGATSFile::layoutPatches(CGATSHeaderInfo& header, TestChartInfo& chart, QList<ZVCT::Patch>& patches)
{
    int r0 = 0;
    int c0 = 0;
    const int n = startingCounts(patches, r0, c0);
    const int strips = header.numberOfStrips > 0 ? header.numberOfStrips : 1;
    int cd = c0;
    if (header.numberOfStrips <= 1 && c0 <= 0)
        cd = ceilDiv(n, r0);
    setChartGrid(chart, r0, cd, strips);

    int rd = r0;
    if (header.rowLength > 0) {
        rd = header.rowLength;
        cd = ceilDiv(n, header.rowLength);
    }

    int pages = strips;
    int rows = 0;
    int columns = 0;
    // An info line without a grid cannot say how many pages there are; the strips stand.
    const bool infoGrid = header.hasInfoLine && header.numberOfRows > 0 && header.numberOfColumns > 0;
    if (infoGrid) {
        rows = header.numberOfRows;
        columns = header.numberOfColumns;
        // Ends because rows and columns are above 0. 100 patches on 8 x 5 grids grow from 1 page
        // to 3, as 2 pages hold only 80.
        while (n > qint64(pages) * rows * columns)
            ++pages;
    } else if (rd > cd) {
        rows = ceilDiv(rd, pages);
        columns = cd;
    } else {
        rows = rd;
        columns = ceilDiv(cd, pages);
    }
    rows = qMax(rows, 1);
    columns = qMax(columns, 1);

    int page = 1;
    int row = 1;
    int column = 1;
    if (rd <= cd) {
        // The pages split the columns.
        int remaining = cd;
        // The last page may be narrower: 10 columns on 3 pages give columns 4 and limits of 4, 4
        // and 2.
        int limit = qMin(columns, cd);
        for (ZVCT::Patch& patch : patches) {
            ZVCT::PatchLocation& location = patch.location();
            location.page = page;
            location.row = row;
            location.column = column;
            if (row < rows) {
                ++row;
                continue;
            }
            row = 1;
            if (column >= limit) {
                column = 1;
                ++page;
                remaining -= limit;
                limit = qMin(columns, remaining);
                // The announced columns are used up: the next pages take full grids.
                if (limit < 1)
                    limit = columns;
            } else {
                ++column;
            }
        }
    } else {
        // The pages split the rows: each page is filled down its columns before the next begins.
        for (ZVCT::Patch& patch : patches) {
            ZVCT::PatchLocation& location = patch.location();
            location.page = page;
            location.row = row;
            location.column = column;
            if (row < rows) {
                ++row;
            } else if (column < columns) {
                row = 1;
                ++column;
            } else {
                row = 1;
                column = 1;
                ++page;
            }
        }
    }
    // Patches beyond the announced grid open further pages. The count comes from the patches,
    // since page already points past the last one after a full grid.
    int lastPage = pages;
    for (const ZVCT::Patch& patch : patches)
        lastPage = qMax(lastPage, patch.location().page);
    setChartGrid(chart, rows, columns, lastPage);
    return 0;
}
