// The chart layout: per-type limits, paper sizes, rows and columns per page.
#include "KLLayout.h"

#include <algorithm>
#include <cmath>

namespace kaleon {

namespace {

// Patch and header limits come from the instruments' apertures and reading guides.
const LayoutLimits kLimits[] = {
    // type  patch width   patch height  header      strip  columns sheet-fed
    { 2, 0.6, 1.2, 0.6, 1.2, 0.5, 2.0, 24.0, true, false },
    { 3, 0.7, 2.5, 0.7, 2.5, 1.0, 3.0, 0.0, false, false },
    { 4, 0.6, 2.5, 0.6, 2.5, 0.8, 3.0, 0.0, false, false },
    { 6, 0.6, 2.0, 0.6, 2.0, 1.0, 2.5, 26.0, false, false },
    { 7, 0.4, 2.0, 0.5, 2.0, 1.0, 2.5, 26.0, false, false },
    { 9, 0.6, 1.6, 0.6, 1.6, 0.8, 2.0, 0.0, false, true },
    { 10, 0.6, 1.6, 0.6, 1.6, 0.8, 2.0, 0.0, false, true },
    { 11, 0.7, 2.5, 0.7, 2.5, 1.0, 3.0, 0.0, false, false },
    { 12, 0.6, 2.5, 0.6, 2.5, 0.8, 3.0, 0.0, false, false },
    { 13, 1.0, 3.0, 1.0, 3.0, 1.0, 3.0, 0.0, false, false },
    { 14, 0.5, 3.0, 0.5, 3.0, 0.5, 3.0, 0.0, false, false },
};

constexpr double kSheetFedMinMargin = 1.0; // cm, the reader's paper transport
constexpr double kBarcodeBand = 0.8; // cm, left of the patches
constexpr double kFitSlack = 1e-9; // a patch that fits exactly must not be lost to rounding

struct PaperSize {
    int format;
    double width, height; // mm, portrait
};
const PaperSize kPapers[] = {
    { 1, 148, 210 },
    { 2, 210, 297 },
    { 3, 297, 420 },
    { 4, 420, 594 },
    { 5, 279, 432 },
    { 6, 330, 483 },
    { 7, 250, 353 },
    { 8, 182, 257 },
    { 9, 176, 250 },
    { 10, 162, 229 },
    { 13, 184, 267 },
    { 15, 216, 356 },
    { 16, 215.9, 279.4 },
    { 17, 203.2, 254 },
    { 18, 203.2, 304.8 },
};

// Linear from lo at 0 percent to hi at 100, with no clamping, so a percent outside 0 to 100 leaves
// the instrument's limits. For type 4 a patch width of 50 percent is 0.6 + 1.9 * 0.5 = 1.55 cm.
double between(double lo, double hi, double percent)
{
    return lo + (hi - lo) * percent / 100.0;
}

// Whole cells in a length: a quotient of 2.9999999999999996 still counts as 3. A negative length
// gives a negative count, which computeLayout refuses together with zero.
int fitting(double length, double cell)
{
    return cell > 0 ? int(std::floor(length / cell + kFitSlack)) : 0;
}

} // namespace

const LayoutLimits* layoutLimits(int type)
{
    for (const auto& l : kLimits)
        if (l.type == type)
            return &l;
    return nullptr;
}

bool paperFormatSize(int format, double& width, double& height)
{
    for (const auto& p : kPapers)
        if (p.format == format) {
            // The table is in millimetres and the callers work in centimetres. For an unknown
            // format both outputs keep their old values.
            width = p.width / 10.0;
            height = p.height / 10.0;
            return true;
        }
    return false;
}

PatchPlace Layout::place(long index) const
{
    const long perPage = long(rows) * columns;
    // A layout that computeLayout refused still has zero rows and columns; answering with the
    // first cell keeps the divisions below from dividing by zero.
    if (rows <= 0 || columns <= 0)
        return { 1, 0, 0 };
    switch (type) {
    case 3:
    case 4:
    case 6:
    case 7: {
        // The hand-helds have as many rows in all as the patches fill, the tables every page's rows.
        const long total = type <= 4 ? (count + columns - 1) / columns : long(rows) * std::max(pages, 1);
        if (total <= 0)
            return { 1, 0, 0 };
        // Each column is one run of `total` patches cut into pages of `rows`. Type 3 with 30
        // patches, 5 rows and 4 columns has total 8, so index 14 is 6 down in column 1, which is
        // page 2, row 1.
        const long down = index % total;
        return { int(down / rows) + 1, int(down % rows), int(index / total) };
    }
    case 2:
    case 9:
    case 10:
    case 13: {
        // Pages fill one after another, each down its columns. With 10 rows and 6 columns, index
        // 73 is patch 13 of page 2: row 3, column 1.
        const long onPage = index % perPage;
        return { int(index / perPage) + 1, int(onPage % rows), int(onPage / rows) };
    }
    default: {
        // Pages fill one after another, each along its rows. With 10 rows and 6 columns, index 73
        // is patch 13 of page 2: row 2, column 1.
        const long onPage = index % perPage;
        return { int(index / perPage) + 1, int(onPage / columns), int(onPage % columns) };
    }
    }
}

Layout computeLayout(const LayoutInput& in)
{
    Layout out;
    const LayoutLimits* lim = layoutLimits(in.type);
    if (!lim || in.patchCount <= 0) {
        out.status = KL_BAD_PARAMETER;
        return out;
    }
    // The edges are sorted first, so it doesn't matter which way round the sheet was given:
    // orientation 1 puts the long edge across, any other value the short one.
    const double shortEdge = std::min(in.paperWidth, in.paperHeight);
    const double longEdge = std::max(in.paperWidth, in.paperHeight);
    out.paperWidth = in.orientation == 1 ? longEdge : shortEdge;
    out.paperHeight = in.orientation == 1 ? shortEdge : longEdge;
    // Taking the larger value below also turns a negative margin into 0 for types without a
    // minimum.
    const double minMargin = lim->sheetFed && !in.tightMargins ? kSheetFedMinMargin : 0.0;
    out.top = std::max(in.top, minMargin);
    out.bottom = std::max(in.bottom, minMargin);
    out.left = std::max(in.left, minMargin);
    out.right = std::max(in.right, minMargin);
    out.printableWidth = out.paperWidth - out.left - out.right;
    out.printableHeight = out.paperHeight - out.top - out.bottom;
    out.patchWidth = between(lim->minPatchWidth, lim->maxPatchWidth, in.patchWidthPercent);
    out.patchHeight = between(lim->minPatchHeight, lim->maxPatchHeight, in.patchHeightPercent);
    out.header = between(lim->minHeader, lim->maxHeader, in.headerPercent);
    out.barcodeBand = lim->sheetFed && in.barcode ? kBarcodeBand : 0.0;
    out.fillsColumns = lim->fillsColumns;
    out.type = in.type;
    out.count = in.patchCount;

    double across = out.printableWidth - out.barcodeBand;
    double down = out.printableHeight - out.header;
    // Strips run along rows, or down columns for the column-filling type.
    if (lim->maxStrip > 0) {
        if (lim->fillsColumns)
            down = std::min(down, lim->maxStrip);
        else
            across = std::min(across, lim->maxStrip);
    }
    // With the default input the sheet is 27.94 by 21.59 cm, patches are 1.55 cm square and the
    // header 1.9 cm. That leaves 18.69 cm down for 12 rows and 26.94 cm across for 17 columns.
    out.maxRows = fitting(down, out.patchHeight);
    out.maxColumns = fitting(across, out.patchWidth);
    // Also catches margins larger than the sheet. The sizes worked out so far stay in the result,
    // but rows, columns and pages stay 0.
    if (out.maxRows <= 0 || out.maxColumns <= 0) {
        out.status = KL_OUT_OF_RANGE;
        return out;
    }
    const long n = in.patchCount;
    out.rows = out.maxRows;
    out.columns = out.maxColumns;
    // A chart that fits one page keeps only the strips it fills.
    if (lim->fillsColumns) {
        out.rows = int(std::min<long>(out.maxRows, n));
        out.columns = int(std::min<long>(out.maxColumns, (n + out.rows - 1) / out.rows));
    } else {
        // Columns are settled first because the row count is rounded up from them. With room for
        // 12 rows of 17, 100 patches take 6 rows on one page, while 300 would need 18 rows, so 12
        // are kept and the chart runs to 2 pages.
        out.columns = int(std::min<long>(out.maxColumns, n));
        out.rows = int(std::min<long>(out.maxRows, (n + out.columns - 1) / out.columns));
    }
    // Cannot be zero: the patch count and both maxima are at least 1 here.
    const long perPage = long(out.rows) * out.columns;
    out.pages = int((n + perPage - 1) / perPage);
    out.status = KL_SUCCESS;
    return out;
}

} // namespace kaleon
