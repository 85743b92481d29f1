// Page geometry of a test chart: limits per instrument layout type and where each patch stands.
#ifndef KALEON_KLLAYOUT_H
#define KALEON_KLLAYOUT_H

#include "Kaleon/KLTypes.h"

namespace kaleon {

struct LayoutLimits {
    int type;
    double minPatchWidth, maxPatchWidth; // cm
    double minPatchHeight, maxPatchHeight;
    double minHeader, maxHeader;
    double maxStrip; // longest strip the instrument reads, cm; 0 = the page
    bool fillsColumns;
    bool sheetFed;
};

// Null for a type without a layout.
const LayoutLimits* layoutLimits(int type);
// Portrait sheet size of a paper format in cm; false when the format has none.
bool paperFormatSize(int format, double& width, double& height);

struct LayoutInput {
    int type = 4;
    long patchCount = 0;
    double paperWidth = 21.59, paperHeight = 27.94; // the sheet as set, cm
    int orientation = 1;
    double top = 0.5, bottom = 0.5, left = 0.5, right = 0.5;
    bool tightMargins = false;
    bool barcode = false;
    double patchWidthPercent = 50, patchHeightPercent = 50;
    int headerPercent = 50;
};

struct PatchPlace {
    int page; // from 1
    int row, column; // from 0 on the page
};

struct Layout {
    KLStatus status = KL_FAILURE;
    double paperWidth = 0, paperHeight = 0; // as oriented
    double top = 0, bottom = 0, left = 0, right = 0;
    double printableWidth = 0, printableHeight = 0;
    double patchWidth = 0, patchHeight = 0, header = 0, barcodeBand = 0;
    int rows = 0, columns = 0, maxRows = 0, maxColumns = 0, pages = 0;
    bool fillsColumns = false;
    int type = 0;
    long count = 0;

    // Where patch index (0-based) goes, as the program's measurement model numbers the patches of
    // the type's instrument: down the columns, a column continuing from page to page, for the
    // hand-helds and the scanning tables; column by column on each page for the compatibility
    // table, the chart readers and the meter; row by row on each page otherwise.
    PatchPlace place(long index) const;
    // Top-left corner of a patch cell on its page, cm from the sheet's top-left corner.
    double cellX(int column) const { return left + barcodeBand + column * patchWidth; }
    double cellY(int row) const { return top + header + row * patchHeight; }
};

Layout computeLayout(const LayoutInput& in);

} // namespace kaleon

#endif
