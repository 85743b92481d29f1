#include <cmath>
#include <set>
#include <tuple>
#include <functional>
#include <limits>

#include "ChartTestSupport.h"
#include "KLChartInternal.h"

namespace {

using ChartLayoutTest = EngineTest;

const std::vector<std::vector<double>> kGrey = { { 128, 128, 128 } };

struct Sheet {
    int type;
    int paper; // format, or 0 for the 10 x 10 cm custom sheet
    int orientation;
    bool tight, barcode;
    double percent; // patch width, height and header edge
    long patches;
    int rows, columns, pages, maxRows;
};

// Hand-computed from each type's limits: the patch and header size at the percent, the rows and
// columns that fit the printable area, then the chart's own rows and columns.
TEST_F(ChartLayoutTest, LaysOutEachTypeAndPaper)
{
    const Sheet sheets[] = {
        // hand-held, A4 portrait, smallest patches 0.7 cm: 28 across, (27.7 / 0.7) 39 down
        { 3, 2, 0, false, false, 0, 2000, 39, 28, 2, 39 },
        // one page: only the rows the patches fill
        { 3, 2, 0, false, false, 0, 100, 4, 28, 1, 39 },
        // second generation, Letter landscape, 1.55 cm patches, 1.9 cm header: 17 across, 12 down
        { 4, 16, 1, false, false, 50, 500, 12, 17, 3, 12 },
        // compatibility scanning fills columns: 32 rows of 0.6 cm, only 4 columns for 100 patches
        { 2, 2, 1, false, false, 0, 100, 32, 4, 1, 32 },
        // strip scanner, A3 landscape: strips of at most 26 cm give 43 patches a row
        { 6, 3, 1, false, false, 0, 1000, 24, 43, 1, 46 },
        // sheet-fed reader: margins at least 1 cm unless tight, the bar code takes 0.8 cm
        { 9, 16, 0, false, false, 0, 2000, 41, 32, 2, 41 },
        { 9, 16, 0, true, false, 0, 2000, 43, 34, 2, 43 },
        { 9, 16, 0, true, true, 0, 2000, 43, 32, 2, 43 },
        // grey chart on the custom sheet: 2.5 cm patches under a 3 cm header, two rows of three
        { 12, 0, 0, false, false, 100, 10, 2, 3, 2, 2 },
    };
    for (const Sheet& s : sheets) {
        SCOPED_TRACE(testing::Message() << "type " << s.type << " paper " << s.paper << " patches " << s.patches);
        Generator gen = makeGenerator(kZVColorSpaceRGB, s.patches, kGrey);
        KLStatus st = -1;
        ZVTestChartGeneratorSetInstrumentLayoutType(gen.get(), s.type, &st);
        ASSERT_EQ(st, KL_SUCCESS);
        if (s.paper)
            ZVTestChartGeneratorSetPaperFormat(gen.get(), s.paper, &st);
        else
            ZVTestChartGeneratorSetPageDimensions(gen.get(), 10, 10, &st);
        ASSERT_EQ(st, KL_SUCCESS);
        ZVTestChartGeneratorSetPaperOrientation(gen.get(), s.orientation, &st);
        ZVTestChartGeneratorSetPrintMargins(gen.get(), 0.5, 0.5, 0.5, 0.5, &st);
        ZVTestChartGeneratorSetDSCATightMargins(gen.get(), s.tight, &st);
        ZVTestChartGeneratorSetDSCABarcode(gen.get(), s.barcode, &st);
        ZVTestChartGeneratorSetPatchWidthPercent(gen.get(), s.percent, &st);
        ZVTestChartGeneratorSetPatchHeightPercent(gen.get(), s.percent, &st);
        ZVChartGeneratorSetHeaderEdgePercent(gen.get(), int(s.percent), &st);
        ASSERT_EQ(st, KL_SUCCESS);

        EXPECT_EQ(ZVTestChartGeneratorGetNumberPatchRows(gen.get(), &st), s.rows);
        EXPECT_EQ(ZVTestChartGeneratorGetNumberPatchColumns(gen.get(), &st), s.columns);
        EXPECT_EQ(ZVTestChartGeneratorGetNumberOfPages(gen.get(), &st), s.pages);
        // The strip count the program reads is the page count.
        EXPECT_EQ(ZVTestChartGeneratorGetStripCount(gen.get(), &st), s.pages);
        EXPECT_EQ(ZVTestChartGeneratorGetMaximumNumberPatchRows(gen.get(), &st), s.maxRows);
        EXPECT_EQ(ZVTestChartGeneratorGetPaperOrientation(gen.get(), &st), s.orientation);
        EXPECT_EQ(st, KL_SUCCESS);
    }
}

// The chart model's page formulas: pages = ceil(n / (r k)); hand-held last pages hold
// ceil(remaining / k) rows, column-filling ones k - floor((r k pages - n) / r) columns.
TEST_F(ChartLayoutTest, AgreesWithThePageFormulasOfTheChartModel)
{
    for (int type : { 2, 3, 4, 6, 7, 9, 10, 11, 12, 13, 14 })
        for (int paper : { 1, 2, 3, 16, 17 })
            for (int orientation : { 0, 1 })
                for (long n : { 1L, 7L, 250L, 1617L }) {
                    SCOPED_TRACE(testing::Message() << "type " << type << " paper " << paper << " n " << n);
                    kaleon::LayoutInput in;
                    in.type = type;
                    ASSERT_TRUE(kaleon::paperFormatSize(paper, in.paperWidth, in.paperHeight));
                    in.orientation = orientation;
                    in.patchCount = n;
                    const kaleon::Layout l = kaleon::computeLayout(in);
                    ASSERT_EQ(l.status, KL_SUCCESS);
                    const long r = l.rows, k = l.columns;
                    EXPECT_EQ(l.pages, long(std::ceil(double(n) / double(r * k))));
                    // Patches stay inside the printable area.
                    EXPECT_LE(l.cellX(l.columns - 1) + l.patchWidth, l.paperWidth - l.right + 1e-9);
                    EXPECT_LE(l.cellY(l.rows - 1) + l.patchHeight, l.paperHeight - l.bottom + 1e-9);
                    int lastRow = 0, lastColumn = 0;
                    long onLastPage = 0;
                    for (long i = 0; i < n; ++i) {
                        const kaleon::PatchPlace p = l.place(i);
                        if (p.page != l.pages)
                            continue;
                        ++onLastPage;
                        lastRow = std::max(lastRow, p.row + 1);
                        lastColumn = std::max(lastColumn, p.column + 1);
                    }
                    // Columns that run on over the pages leave the last column short on each page;
                    // the other types fill every page before the last.
                    const bool acrossPages = type == 3 || type == 4 || type == 6 || type == 7;
                    if (!acrossPages) {
                        EXPECT_EQ(onLastPage, n - (l.pages - 1) * r * k);
                    }
                    const long remaining = n - (l.pages - 1) * r * k;
                    const bool columnsPerPage = l.fillsColumns || type == 9 || type == 10 || type == 13;
                    if (columnsPerPage)
                        EXPECT_EQ(lastColumn, k - long(std::floor(double(r * k * l.pages - n) / double(r))));
                    else if ((type == 6 || type == 7) && l.pages > 1)
                        // A column runs down every page: the last page has all its rows.
                        EXPECT_EQ(lastRow, r);
                    else
                        EXPECT_EQ(lastRow, long(std::ceil(double(remaining) / double(k))));
                    // Every place is taken once, inside its page's grid.
                    std::set<std::tuple<int, int, int>> places;
                    for (long i = 0; i < n; ++i) {
                        const kaleon::PatchPlace p = l.place(i);
                        EXPECT_TRUE(p.page >= 1 && p.page <= l.pages && p.row >= 0 && p.row < r && p.column >= 0
                            && p.column < k)
                            << i;
                        places.insert({ p.page, p.row, p.column });
                    }
                    EXPECT_EQ(long(places.size()), n);
                }
}

TEST_F(ChartLayoutTest, PercentSizesSpanTheTypesLimits)
{
    Generator gen = makeGenerator(kZVColorSpaceRGB, 20, kGrey);
    KLStatus st = -1;
    ZVTestChartGeneratorSetInstrumentLayoutType(gen.get(), 7, &st);
    const double minW = ZVTestChartGeneratorGetMinimalPatchWidth(gen.get(), &st);
    const double maxW = ZVTestChartGeneratorGetMaximumPatchWidth(gen.get(), &st);
    const double minH = ZVTestChartGeneratorGetMinimalPatchHeight(gen.get(), &st);
    const double maxH = ZVTestChartGeneratorGetMaximumPatchHeight(gen.get(), &st);
    const double minE = ZVTestChartGeneratorGetMinimumHeaderEdgeSize(gen.get(), &st);
    const double maxE = ZVTestChartGeneratorGetMaximumHeaderEdgeSize(gen.get(), &st);
    ASSERT_EQ(st, KL_SUCCESS);
    ASSERT_LT(minW, maxW);
    ASSERT_LT(minH, maxH);
    ASSERT_LT(minE, maxE);
    for (double percent : { 0.0, 25.0, 100.0 }) {
        ZVTestChartGeneratorSetPatchWidthPercent(gen.get(), percent, &st);
        ZVTestChartGeneratorSetPatchHeightPercent(gen.get(), percent, &st);
        ZVChartGeneratorSetHeaderEdgePercent(gen.get(), int(percent), &st);
        EXPECT_DOUBLE_EQ(
            ZVTestChartGeneratorGetPatchWidthAbsolute(gen.get(), &st), minW + (maxW - minW) * percent / 100);
        EXPECT_DOUBLE_EQ(
            ZVTestChartGeneratorGetPatchHeightAbsolute(gen.get(), &st), minH + (maxH - minH) * percent / 100);
        EXPECT_DOUBLE_EQ(
            ZVTestChartGeneratorGetHeaderEdgeAbsolute(gen.get(), &st), minE + (maxE - minE) * percent / 100);
        EXPECT_DOUBLE_EQ(ZVTestChartGeneratorGetPatchWidthPercent(gen.get(), &st), percent);
        EXPECT_EQ(ZVChartGeneratorGetHeaderEdgePercent(gen.get(), &st), int(percent));
    }
}

TEST_F(ChartLayoutTest, PaperSizeFollowsFormatOrientationAndMargins)
{
    Generator gen = makeGenerator(kZVColorSpaceRGB, 20, kGrey);
    KLStatus st = -1;
    ZVTestChartGeneratorSetPaperFormat(gen.get(), 2, &st);
    ZVTestChartGeneratorSetPaperOrientation(gen.get(), kZVPaperLandscape, &st);
    ZVTestChartGeneratorSetPrintMargins(gen.get(), 1.0, 2.0, 0.5, 1.5, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    EXPECT_DOUBLE_EQ(ZVTestChartGeneratorGetAbsolutePaperWidth(gen.get(), &st), 29.7);
    EXPECT_DOUBLE_EQ(ZVTestChartGeneratorGetAbsolutePaperHeight(gen.get(), &st), 21.0);
    EXPECT_DOUBLE_EQ(ZVTestChartGeneratorGetPrintablePaperWidth(gen.get(), &st), 27.7);
    EXPECT_DOUBLE_EQ(ZVTestChartGeneratorGetPrintablePaperHeight(gen.get(), &st), 18.0);
    double top = 0, bottom = 0, left = 0, right = 0;
    ZVTestChartGeneratorGetPrintMargins(gen.get(), &top, &bottom, &left, &right, &st);
    EXPECT_EQ(st, KL_SUCCESS);
    EXPECT_EQ(std::vector<double>({ top, bottom, left, right }), std::vector<double>({ 1.0, 2.0, 0.5, 1.5 }));
    EXPECT_EQ(ZVTestChartGeneratorGetDimensionsUnit(gen.get(), &st), 0);

    // A custom sheet keeps its size through format 0 and is turned by the orientation.
    ZVTestChartGeneratorSetPageDimensions(gen.get(), 21.0, 29.7, &st);
    ZVTestChartGeneratorSetPaperFormat(gen.get(), 0, &st);
    ZVTestChartGeneratorSetPaperOrientation(gen.get(), kZVPaperPortrait, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    EXPECT_DOUBLE_EQ(ZVTestChartGeneratorGetAbsolutePaperWidth(gen.get(), &st), 21.0);
    EXPECT_DOUBLE_EQ(ZVTestChartGeneratorGetAbsolutePaperHeight(gen.get(), &st), 29.7);
}

TEST_F(ChartLayoutTest, RefusesBadSettingsAndKeepsTheLayout)
{
    Generator gen = makeGenerator(kZVColorSpaceRGB, 20, kGrey);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    ZVTestChartGeneratorRef g = gen.get();
    String text(ZVUniStringCreate("Orange"));
    Color lab = makeColor({ 65, 50, 70 }, kZVColorSpaceLab);
    struct Case {
        const char* what;
        std::function<void(KLStatus*)> call;
        KLStatus expected;
    };
    const Case cases[] = {
        { "no layout type", [&](KLStatus* s) { ZVTestChartGeneratorSetInstrumentLayoutType(g, -1, s); },
            KL_BAD_PARAMETER },
        { "unknown layout type", [&](KLStatus* s) { ZVTestChartGeneratorSetInstrumentLayoutType(g, 5, s); },
            KL_BAD_PARAMETER },
        { "orientation", [&](KLStatus* s) { ZVTestChartGeneratorSetPaperOrientation(g, 2, s); }, KL_BAD_PARAMETER },
        { "paper format", [&](KLStatus* s) { ZVTestChartGeneratorSetPaperFormat(g, 20, s); }, KL_BAD_PARAMETER },
        { "negative paper format", [&](KLStatus* s) { ZVTestChartGeneratorSetPaperFormat(g, -1, s); },
            KL_BAD_PARAMETER },
        { "format without size", [&](KLStatus* s) { ZVTestChartGeneratorSetPaperFormat(g, 11, s); }, KL_NOT_PRESENT },
        { "zero page", [&](KLStatus* s) { ZVTestChartGeneratorSetPageDimensions(g, 0, 10, s); }, KL_OUT_OF_RANGE },
        { "NaN page", [&](KLStatus* s) { ZVTestChartGeneratorSetPageDimensions(g, 10, nan, s); }, KL_OUT_OF_RANGE },
        { "negative margin", [&](KLStatus* s) { ZVTestChartGeneratorSetPrintMargins(g, 0, -1, 0, 0, s); },
            KL_OUT_OF_RANGE },
        { "width above 100 %", [&](KLStatus* s) { ZVTestChartGeneratorSetPatchWidthPercent(g, 100.5, s); },
            KL_OUT_OF_RANGE },
        { "height below 0 %", [&](KLStatus* s) { ZVTestChartGeneratorSetPatchHeightPercent(g, -1, s); },
            KL_OUT_OF_RANGE },
        { "NaN percent", [&](KLStatus* s) { ZVTestChartGeneratorSetPatchHeightPercent(g, nan, s); }, KL_OUT_OF_RANGE },
        { "header above 100 %", [&](KLStatus* s) { ZVChartGeneratorSetHeaderEdgePercent(g, 101, s); },
            KL_OUT_OF_RANGE },
        { "null name", [&](KLStatus* s) { ZVTestChartGeneratorSetTestChartName(g, nullptr, s); }, KL_INVALID_HANDLE },
        { "five extra inks",
            [&](KLStatus* s) {
                ZVUniStringRef names[5] = {};
                ZVColorRef colors[5] = {};
                ZVChartGenerationSetNChannelsColorValues(g, names, colors, 5, s);
            },
            KL_BAD_PARAMETER },
        { "inks on an RGB chart",
            [&](KLStatus* s) {
                ZVUniStringRef names[] = { text.get() };
                ZVColorRef colors[] = { lab.get() };
                ZVChartGenerationSetNChannelsColorValues(g, names, colors, 1, s);
            },
            KL_WRONG_NUM_COMP },
    };
    KLStatus st = -1;
    const int rows = ZVTestChartGeneratorGetNumberPatchRows(g, &st);
    const double width = ZVTestChartGeneratorGetPatchWidthAbsolute(g, &st);
    for (const Case& c : cases) {
        KLStatus s = -1;
        c.call(&s);
        EXPECT_EQ(s, c.expected) << c.what;
    }
    EXPECT_EQ(ZVTestChartGeneratorGetNumberPatchRows(g, &st), rows);
    EXPECT_EQ(ZVTestChartGeneratorGetPatchWidthAbsolute(g, &st), width);
    EXPECT_EQ(ZVTestChartGeneratorGetPaperOrientation(g, &st), 1);
}

TEST_F(ChartLayoutTest, PageWithoutRoomForAPatchGivesAStatus)
{
    Generator gen = makeGenerator(kZVColorSpaceRGB, 20, kGrey);
    KLStatus st = -1;
    ZVTestChartGeneratorSetPageDimensions(gen.get(), 3, 3, &st);
    ZVTestChartGeneratorSetPrintMargins(gen.get(), 1, 1, 1, 1, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    EXPECT_EQ(ZVTestChartGeneratorGetNumberOfPages(gen.get(), &st), -1);
    EXPECT_EQ(st, KL_OUT_OF_RANGE);
    // The limits of the layout type need no page.
    EXPECT_GT(ZVTestChartGeneratorGetMinimalPatchWidth(gen.get(), &st), 0);
    EXPECT_EQ(st, KL_SUCCESS);
}

TEST_F(ChartLayoutTest, CreationChecksThePatches)
{
    Color rgb = makeColor({ 1, 2, 3 }, kZVColorSpaceRGB);
    Color cmyk = makeColor({ 1, 2, 3, 4 }, kZVColorSpaceCMYK);
    Color lab = makeColor({ 50, 0, 0 }, kZVColorSpaceLab);
    ZVColorRef mixed[] = { rgb.get(), cmyk.get() };
    ZVColorRef withNull[] = { rgb.get(), nullptr };
    ZVColorRef labOnly[] = { lab.get() };
    struct Case {
        const char* what;
        const ZVColorRef* colors;
        long count;
        KLStatus expected;
    };
    const Case cases[] = {
        { "null array", nullptr, 1, KL_INVALID_PTR },
        { "no patches", mixed, 0, KL_BAD_PARAMETER },
        { "negative count", mixed, -3, KL_BAD_PARAMETER },
        { "null colour", withNull, 2, KL_INVALID_HANDLE },
        { "two spaces", mixed, 2, KL_COLORSPACE_MISMATCH },
        { "Lab patches", labOnly, 1, KL_COLORSPACE_NOTSUPPORTED },
    };
    for (const Case& c : cases) {
        KLStatus st = -1;
        EXPECT_EQ(ZVTestChartGeneratorCreate(c.colors, c.count, &st), nullptr) << c.what;
        EXPECT_EQ(st, c.expected) << c.what;
    }
}

TEST_F(ChartLayoutTest, NullGeneratorGivesAStatusEverywhere)
{
    using Call = std::function<double(KLStatus*)>;
    ZVTestChartGeneratorRef none = nullptr;
    String text(ZVUniStringCreate("x"));
    const std::vector<std::pair<const char*, Call>> calls = {
        { "patch width %", [&](KLStatus* s) { return ZVTestChartGeneratorGetPatchWidthPercent(none, s); } },
        { "patch height %", [&](KLStatus* s) { return ZVTestChartGeneratorGetPatchHeightPercent(none, s); } },
        { "patch width", [&](KLStatus* s) { return ZVTestChartGeneratorGetPatchWidthAbsolute(none, s); } },
        { "patch height", [&](KLStatus* s) { return ZVTestChartGeneratorGetPatchHeightAbsolute(none, s); } },
        { "paper width", [&](KLStatus* s) { return ZVTestChartGeneratorGetAbsolutePaperWidth(none, s); } },
        { "paper height", [&](KLStatus* s) { return ZVTestChartGeneratorGetAbsolutePaperHeight(none, s); } },
        { "printable width", [&](KLStatus* s) { return ZVTestChartGeneratorGetPrintablePaperWidth(none, s); } },
        { "printable height", [&](KLStatus* s) { return ZVTestChartGeneratorGetPrintablePaperHeight(none, s); } },
        { "pages", [&](KLStatus* s) { return ZVTestChartGeneratorGetNumberOfPages(none, s); } },
        { "strips", [&](KLStatus* s) { return ZVTestChartGeneratorGetStripCount(none, s); } },
        { "rows", [&](KLStatus* s) { return ZVTestChartGeneratorGetNumberPatchRows(none, s); } },
        { "columns", [&](KLStatus* s) { return ZVTestChartGeneratorGetNumberPatchColumns(none, s); } },
        { "max rows", [&](KLStatus* s) { return ZVTestChartGeneratorGetMaximumNumberPatchRows(none, s); } },
        { "orientation", [&](KLStatus* s) { return ZVTestChartGeneratorGetPaperOrientation(none, s); } },
        { "unit", [&](KLStatus* s) { return ZVTestChartGeneratorGetDimensionsUnit(none, s); } },
        { "header %", [&](KLStatus* s) { return ZVChartGeneratorGetHeaderEdgePercent(none, s); } },
        { "header", [&](KLStatus* s) { return ZVTestChartGeneratorGetHeaderEdgeAbsolute(none, s); } },
        { "min header", [&](KLStatus* s) { return ZVTestChartGeneratorGetMinimumHeaderEdgeSize(none, s); } },
        { "max header", [&](KLStatus* s) { return ZVTestChartGeneratorGetMaximumHeaderEdgeSize(none, s); } },
        { "min width", [&](KLStatus* s) { return ZVTestChartGeneratorGetMinimalPatchWidth(none, s); } },
        { "max width", [&](KLStatus* s) { return ZVTestChartGeneratorGetMaximumPatchWidth(none, s); } },
        { "min height", [&](KLStatus* s) { return ZVTestChartGeneratorGetMinimalPatchHeight(none, s); } },
        { "max height", [&](KLStatus* s) { return ZVTestChartGeneratorGetMaximumPatchHeight(none, s); } },
        { "margins",
            [&](KLStatus* s) {
                double top = 0;
                ZVTestChartGeneratorGetPrintMargins(none, &top, nullptr, nullptr, nullptr, s);
                return top == 0 ? -1.0 : 0.0;
            } },
        { "set name",
            [&](KLStatus* s) {
                ZVTestChartGeneratorSetTestChartName(none, text.get(), s);
                return -1.0;
            } },
        { "set tight margins",
            [&](KLStatus* s) {
                ZVTestChartGeneratorSetDSCATightMargins(none, true, s);
                return -1.0;
            } },
        { "bitmap", [&](KLStatus* s) { return ZVTestChartHBITMAPCreate(none, 1, 10, 10, s) == nullptr ? -1.0 : 0.0; } },
        { "save", [&](KLStatus* s) { return ZVTestChartSaveBitmapFilesAs(none, text.get(), 0, s) ? 0.0 : -1.0; } },
    };
    for (const auto& [what, call] : calls) {
        KLStatus st = -1;
        EXPECT_EQ(call(&st), -1.0) << what;
        EXPECT_EQ(st, KL_INVALID_HANDLE) << what;
    }
}

TEST_F(ChartLayoutTest, InfoLineTakesOnlyItsOwnConversions)
{
    struct Case {
        const char* pattern;
        bool accepted;
        const char* line; // page 2 of 3 on 21 x 29.7 cm
    };
    const Case cases[] = {
        { "Velquor Test Chart Page: %d of %d; Size: %.3lg x %.3lg %s", true,
            "Velquor Test Chart Page: 2 of 3; Size: 21 x 29.7 cm" },
        { "%d/%d 100%%", true, "2/3 100%" },
        { "%3d|%-4d|%6.2f", true, "  2|3   | 21.00" },
        { "%d %d %+08.2f %#.0f", true, "2 3 +0021.00 30." },
        { "%d %d % .1f|%-6.1f|", true, "2 3  21.0|29.7  |" },
        { "no conversions", true, "no conversions" },
        { "%s", false, "" },
        { "%d %d %d", false, "" },
        { "%n", false, "" },
        { "%d %d %g %g %s %s", false, "" },
        { "%99999d", false, "" },
        { "trailing %", false, "" },
    };
    for (const Case& c : cases) {
        std::string line;
        EXPECT_EQ(kaleon::formatInfoLine(c.pattern, 2, 3, 21.0, 29.7, "cm", &line), c.accepted) << c.pattern;
        if (c.accepted) {
            EXPECT_EQ(line, c.line) << c.pattern;
        }
    }
    Generator gen = makeGenerator(kZVColorSpaceRGB, 1, kGrey);
    String bad(ZVUniStringCreate("%s %x"));
    KLStatus st = -1;
    ZVTestChartGeneratorSetInfoFormat(gen.get(), bad.get(), &st);
    EXPECT_EQ(st, KL_BAD_VALUE);
}

TEST_F(ChartLayoutTest, TellsEachPatchItsValuesAndPlace)
{
    // 20 patches on the small sheet: three rows of three per page, so patch 10 is page 2, row 0, column 1.
    std::vector<std::vector<double>> values;
    for (int i = 0; i < 20; ++i)
        values.push_back({ double(i), 100.0 - i, 0, 50 });
    Generator gen = makeGenerator(kZVColorSpaceCMYK, 20, values);
    useSmallSheet(gen.get());
    KLStatus st = -1;
    EXPECT_EQ(ZVTestChartGeneratorGetPatchCount(gen.get(), &st), 20);
    EXPECT_EQ(ZVTestChartGeneratorGetColorSpace(gen.get(), &st), kZVColorSpaceCMYK);
    double v[4] = {};
    int page = 0, row = -1, column = -1;
    EXPECT_EQ(ZVTestChartGeneratorGetPatch(gen.get(), 10, v, 4, &page, &row, &column, &st), 4);
    EXPECT_EQ(st, KL_SUCCESS);
    EXPECT_EQ(page, 2);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(v[0], 10);
    EXPECT_EQ(v[1], 90);
    EXPECT_EQ(ZVTestChartGeneratorGetPatch(gen.get(), 20, v, 4, &page, &row, &column, &st), -1);
    EXPECT_EQ(st, KL_OUT_OF_RANGE);
    EXPECT_EQ(ZVTestChartGeneratorGetPatch(gen.get(), 0, v, 3, nullptr, nullptr, nullptr, &st), -1);
    EXPECT_EQ(st, KL_OUT_OF_RANGE);
    EXPECT_EQ(ZVTestChartGeneratorGetPatch(nullptr, 0, v, 4, &page, &row, &column, &st), -1);
    EXPECT_EQ(st, KL_INVALID_HANDLE);
    EXPECT_EQ(ZVTestChartGeneratorGetPatchCount(nullptr, &st), -1);
}

TEST_F(ChartLayoutTest, InjectedFailuresReachTheCaller)
{
    Color rgb = makeColor({ 1, 2, 3 }, kZVColorSpaceRGB);
    ZVColorRef colors[] = { rgb.get() };
    KLStatus st = -1;
    KLTestFailNextCall("ZVTestChartGeneratorCreate", KL_MEM_ALLOC_ERROR);
    EXPECT_EQ(ZVTestChartGeneratorCreate(colors, 1, &st), nullptr);
    EXPECT_EQ(st, KL_MEM_ALLOC_ERROR);
    Generator gen(ZVTestChartGeneratorCreate(colors, 1, &st));
    ASSERT_EQ(st, KL_SUCCESS);
    KLTestFailNextCall("ZVTestChartGeneratorSetPaperFormat", KL_FAILURE);
    ZVTestChartGeneratorSetPaperFormat(gen.get(), 2, &st);
    EXPECT_EQ(st, KL_FAILURE);
    EXPECT_DOUBLE_EQ(ZVTestChartGeneratorGetAbsolutePaperWidth(gen.get(), &st), 27.94);
    KLTestFailNextCall("ZVTestChartGeneratorGetNumberOfPages", KL_FAILURE);
    EXPECT_EQ(ZVTestChartGeneratorGetNumberOfPages(gen.get(), &st), -1);
    EXPECT_EQ(st, KL_FAILURE);
    KLTestFailNextCall("ZVTestChartHBITMAPCreate", KL_MEM_ALLOC_ERROR);
    EXPECT_EQ(ZVTestChartHBITMAPCreate(gen.get(), 1, 10, 10, &st), nullptr);
    EXPECT_EQ(st, KL_MEM_ALLOC_ERROR);
}

} // namespace
