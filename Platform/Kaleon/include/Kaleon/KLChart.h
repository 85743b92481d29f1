// The test-chart generator: lays out a chart's patches on pages, renders pages and saves chart files.
//
// Lengths in and out are centimetres (dimension unit 0). The page is the paper minus the print
// margins; its top strip is the header edge (title, info line, copyright), the patches fill the rest.
// Each instrument layout type has its own limits (see the table in KLLayout.cpp):
//   2            compatibility-mode scanning: patches fill columns, top to bottom, then the next column;
//                a page holds the columns its patches need.
//   3, 4         hand-held spectrophotometers (first, second generation): patches fill rows, left to
//                right; the last page holds the rows its patches need.
//   6, 7         strip scanners: patches fill rows; every row is one strip.
//   9, 10        sheet-fed readers (normal, XL): patches fill rows; without tight margins each margin is
//                at least 1 cm for the paper transport; the bar code takes a band left of the patches.
//   11, 12       optical-brightener grey charts (first, second generation hand-held): as 3 and 4.
//   13           spectroradiometer on a stand: patches fill rows.
//   14           checker chart: patches fill rows.
// Rows per page are the rows that fit, or fewer when one page holds the whole chart; the same for
// columns. Percent sizes place a size between the layout type's minimum (0) and maximum (100).
#ifndef KALEON_KLCHART_H
#define KALEON_KLCHART_H

#include "KLTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _ZVTestChartGenerator* ZVTestChartGeneratorRef;
typedef struct _ZVTestChartBitmap* ZVTestChartHBITMAPRef;

// Paper orientations.
enum { kZVPaperPortrait = 0, kZVPaperLandscape = 1 };
// File formats of ZVTestChartSaveBitmapFilesAs.
enum { kZVChartFileTIFF = 0, kZVChartFilePDF = 1, kZVChartFileEPS = 2 };

// Copies the colours, which share one space: RGB (0..255), CMYK or 5 to 8 inks (0..100).
// A new chart is laid out for type 4 on Letter paper, landscape, 0.5 cm margins, patches at 50 %.
KL_API ZVTestChartGeneratorRef ZVTestChartGeneratorCreate(const ZVColorRef* colors, long count, KLStatus* status);
KL_API void ZVTestChartGeneratorRelease(ZVTestChartGeneratorRef gen);

KL_API void ZVTestChartGeneratorSetTestChartName(ZVTestChartGeneratorRef gen, ZVUniStringRef name, KLStatus* status);
// The info line printed on each page: %d page, %d page count, two real numbers (%g, %.3lg, ...)
// width and height, %s unit, %% a percent sign, in this order. Other patterns are refused.
KL_API void ZVTestChartGeneratorSetInfoFormat(ZVTestChartGeneratorRef gen, ZVUniStringRef format, KLStatus* status);
KL_API void ZVTestChartGeneratorSetCopyrightString(ZVTestChartGeneratorRef gen, ZVUniStringRef text, KLStatus* status);
KL_API void ZVTestChartGeneratorSetInstrumentLayoutType(ZVTestChartGeneratorRef gen, int type, KLStatus* status);
KL_API void ZVTestChartGeneratorSetPaperOrientation(ZVTestChartGeneratorRef gen, int orientation, KLStatus* status);
// Formats 1 to 10, 13 and 15 to 18 set the paper size; 0 (custom) keeps the page dimensions; 11, 12,
// 14 and 19 have no size here and give KL_NOT_PRESENT.
KL_API void ZVTestChartGeneratorSetPaperFormat(ZVTestChartGeneratorRef gen, int format, KLStatus* status);
// The sheet as given; the orientation then turns it so landscape has the long edge across.
KL_API void ZVTestChartGeneratorSetPageDimensions(
    ZVTestChartGeneratorRef gen, double width, double height, KLStatus* status);
KL_API void ZVTestChartGeneratorSetPrintMargins(
    ZVTestChartGeneratorRef gen, double top, double bottom, double left, double right, KLStatus* status);
KL_API void ZVTestChartGeneratorSetDSCATightMargins(ZVTestChartGeneratorRef gen, bool enabled, KLStatus* status);
KL_API void ZVTestChartGeneratorSetDSCABarcode(ZVTestChartGeneratorRef gen, bool enabled, KLStatus* status);
KL_API void ZVTestChartGeneratorSetPatchWidthPercent(ZVTestChartGeneratorRef gen, double percent, KLStatus* status);
KL_API void ZVTestChartGeneratorSetPatchHeightPercent(ZVTestChartGeneratorRef gen, double percent, KLStatus* status);
KL_API void ZVChartGeneratorSetHeaderEdgePercent(ZVTestChartGeneratorRef gen, int percent, KLStatus* status);
// Out-of-gamut marks, one flag per patch in chart order: 1 marks a light patch (a dark square in its
// middle), 2 a dark one (a paper-white square); 0 and patches past the list stay unmarked. Every
// later rendering and saved file shows them; count 0 removes them.
KL_API void ZVChartGeneratorSetGamutWarning(ZVTestChartGeneratorRef gen, const int* flags, long count, KLStatus* status);
// Names and Lab colours of the chart's inks after CMYK, one each; the colours tint the ink preview.
// Without them the inks are named "Ink 5" and on, and previewed grey.
KL_API void ZVChartGenerationSetNChannelsColorValues(
    ZVTestChartGeneratorRef gen, const ZVUniStringRef* names, const ZVColorRef* colors, long count, KLStatus* status);

// Geometry. A chart whose patches do not fit its page gives KL_OUT_OF_RANGE and -1.
KL_API double ZVTestChartGeneratorGetPatchWidthPercent(ZVTestChartGeneratorRef gen, KLStatus* status);
KL_API double ZVTestChartGeneratorGetPatchHeightPercent(ZVTestChartGeneratorRef gen, KLStatus* status);
KL_API double ZVTestChartGeneratorGetPatchWidthAbsolute(ZVTestChartGeneratorRef gen, KLStatus* status);
KL_API double ZVTestChartGeneratorGetPatchHeightAbsolute(ZVTestChartGeneratorRef gen, KLStatus* status);
KL_API double ZVTestChartGeneratorGetAbsolutePaperWidth(ZVTestChartGeneratorRef gen, KLStatus* status);
KL_API double ZVTestChartGeneratorGetAbsolutePaperHeight(ZVTestChartGeneratorRef gen, KLStatus* status);
KL_API double ZVTestChartGeneratorGetPrintablePaperWidth(ZVTestChartGeneratorRef gen, KLStatus* status);
KL_API double ZVTestChartGeneratorGetPrintablePaperHeight(ZVTestChartGeneratorRef gen, KLStatus* status);
KL_API int ZVTestChartGeneratorGetNumberOfPages(ZVTestChartGeneratorRef gen, KLStatus* status);
// Strips holding patches over the whole chart: rows, or columns for the column-filling type.
KL_API int ZVTestChartGeneratorGetStripCount(ZVTestChartGeneratorRef gen, KLStatus* status);
KL_API int ZVTestChartGeneratorGetNumberPatchRows(ZVTestChartGeneratorRef gen, KLStatus* status);
KL_API int ZVTestChartGeneratorGetNumberPatchColumns(ZVTestChartGeneratorRef gen, KLStatus* status);
// Rows that fit the page, whatever the patch count.
KL_API int ZVTestChartGeneratorGetMaximumNumberPatchRows(ZVTestChartGeneratorRef gen, KLStatus* status);
KL_API int ZVTestChartGeneratorGetPaperOrientation(ZVTestChartGeneratorRef gen, KLStatus* status);
// Always 0: centimetres.
KL_API int ZVTestChartGeneratorGetDimensionsUnit(ZVTestChartGeneratorRef gen, KLStatus* status);
KL_API int ZVChartGeneratorGetHeaderEdgePercent(ZVTestChartGeneratorRef gen, KLStatus* status);
KL_API double ZVTestChartGeneratorGetHeaderEdgeAbsolute(ZVTestChartGeneratorRef gen, KLStatus* status);
// The margins in effect (after the sheet-fed reader's minimum); null outputs are skipped.
KL_API void ZVTestChartGeneratorGetPrintMargins(
    ZVTestChartGeneratorRef gen, double* top, double* bottom, double* left, double* right, KLStatus* status);
KL_API double ZVTestChartGeneratorGetMinimumHeaderEdgeSize(ZVTestChartGeneratorRef gen, KLStatus* status);
KL_API double ZVTestChartGeneratorGetMaximumHeaderEdgeSize(ZVTestChartGeneratorRef gen, KLStatus* status);
KL_API double ZVTestChartGeneratorGetMinimalPatchWidth(ZVTestChartGeneratorRef gen, KLStatus* status);
KL_API double ZVTestChartGeneratorGetMaximumPatchWidth(ZVTestChartGeneratorRef gen, KLStatus* status);
KL_API double ZVTestChartGeneratorGetMinimalPatchHeight(ZVTestChartGeneratorRef gen, KLStatus* status);
KL_API double ZVTestChartGeneratorGetMaximumPatchHeight(ZVTestChartGeneratorRef gen, KLStatus* status);

// The chart's patches as laid out. GetPatch gives patch index (from 0): its device values (RGB 0..255,
// inks 0..100; the count written, at most capacity) and where it stands: page from 1, row and column
// from 0 on that page. -1 with KL_OUT_OF_RANGE for an index outside the chart or too small a
// capacity, or with the layout's status; null outputs are skipped.
KL_API long ZVTestChartGeneratorGetPatchCount(ZVTestChartGeneratorRef gen, KLStatus* status);
KL_API ZVColorSpace ZVTestChartGeneratorGetColorSpace(ZVTestChartGeneratorRef gen, KLStatus* status);
KL_API int ZVTestChartGeneratorGetPatch(ZVTestChartGeneratorRef gen, long index, double* values, int capacity,
    int* page, int* row, int* column, KLStatus* status);

// Page 1..pages as an image of width x height pixels, the whole sheet. RGB patches are drawn as
// they are; CMYK and extra inks through a simple ink preview (each ink darkens by its colour).
KL_API ZVTestChartHBITMAPRef ZVTestChartHBITMAPCreate(
    ZVTestChartGeneratorRef gen, int page, int width, int height, KLStatus* status);
KL_API void ZVTestChartHBITMAPRelease(ZVTestChartHBITMAPRef bitmap);
KL_API int ZVTestChartHBITMAPGetWidth(ZVTestChartHBITMAPRef bitmap, KLStatus* status);
KL_API int ZVTestChartHBITMAPGetHeight(ZVTestChartHBITMAPRef bitmap, KLStatus* status);
KL_API int ZVTestChartHBITMAPGetBytesPerLine(ZVTestChartHBITMAPRef bitmap, KLStatus* status);
// Rows of 32-bit native-endian 0xAARRGGBB pixels (opaque), owned by the bitmap.
KL_API const unsigned char* ZVTestChartHBITMAPGetPixels(ZVTestChartHBITMAPRef bitmap, KLStatus* status);

// Saves the chart at 200 dpi in the chart's device colours: TIFF (RGB, CMYK, or 5 to 8 inks with
// their names), PDF (RGB or CMYK, every page in one file; inks give KL_COLORSPACE_NOTSUPPORTED) or EPS
// (RGB or CMYK). A one-page TIFF or EPS, and every PDF, is written to path; several pages go to
// "<path without extension>_<page>.<extension>". Returns true when every file was written.
KL_API bool ZVTestChartSaveBitmapFilesAs(
    ZVTestChartGeneratorRef gen, ZVUniStringRef path, int format, KLStatus* status);

// The sheet-fed reader's geometry of the laid-out chart (layout types 9 and 10), a new map the
// caller releases with ZVNameValueMapRelease; other layout types give KL_NOT_PRESENT. Values are
// decimal texts, lengths in millimetres (three decimals):
//   "NumberOfRows", "NumberOfColumns"  patch rows and columns per page
//   "ChartSizeX"              the chart across: left margin, bar code band, patches, right margin
//   "BarSizeX"                length of a patch row (columns x patch width)
//   "BarSizeY"                height of the header band above the patches, which the reader finds first
//   "DistancePaperEdgeToBar"  the sheet's top edge to that band (the top margin)
//   "DistanceBarToFirstLine"  the band's top edge to the middle of the first patch row
//   "MarkerDistance"          between the row-end markers, in the middle of the left and right margins
//   "PatchSizeX", "PatchSizeY" patch width and height
//   "MarkerPatchDistance"     the left marker to the middle of the first patch column
KL_API ZVNameValueMapRef ZVChartGenerationGetSheetraTestChartInfo(ZVTestChartGeneratorRef gen, KLStatus* status);

#ifdef __cplusplus
}
#endif

#endif
