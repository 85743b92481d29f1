#include <QImage>

#include "ChartTestSupport.h"

namespace {

using ChartImageTest = ChartTest;

QImage imageOf(ZVTestChartHBITMAPRef b)
{
    KLStatus st = -1;
    return QImage(ZVTestChartHBITMAPGetPixels(b, &st), ZVTestChartHBITMAPGetWidth(b, &st),
        ZVTestChartHBITMAPGetHeight(b, &st), ZVTestChartHBITMAPGetBytesPerLine(b, &st), QImage::Format_ARGB32)
        .copy();
}

// The small sheet at 10 pixels per cm: patch (row, column) centres at 0.5 + 2.5 c + 1.25 across and
// 0.5 + 0.8 + 2.5 r + 1.25 down.
QPoint patchCentre(int row, int column)
{
    return QPoint(int(10 * (1.75 + 2.5 * column)), int(10 * (2.55 + 2.5 * row)));
}

TEST_F(ChartImageTest, PagesShowThePatchesInTheirDeviceColours)
{
    struct Case {
        ZVColorSpace space;
        std::vector<double> value;
        QRgb preview;
    };
    const Case cases[] = {
        { kZVColorSpaceRGB, { 200, 30, 90 }, qRgb(200, 30, 90) },
        { kZVColorSpaceCMYK, { 100, 0, 0, 0 }, qRgb(0, 255, 255) },
        { kZVColorSpaceCMYK, { 0, 0, 0, 100 }, qRgb(0, 0, 0) },
        { kZVColorSpaceCMYK, { 0, 100, 100, 0 }, qRgb(255, 0, 0) },
        { kZVColorSpace6Color, { 0, 0, 0, 0, 0, 0 }, qRgb(255, 255, 255) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "space " << c.space);
        Generator gen = makeGenerator(c.space, 10, { c.value });
        useSmallSheet(gen.get());
        KLStatus st = -1;
        Bitmap page(ZVTestChartHBITMAPCreate(gen.get(), 2, 100, 100, &st));
        ASSERT_EQ(st, KL_SUCCESS);
        ASSERT_NE(page, nullptr);
        const QImage image = imageOf(page.get());
        ASSERT_EQ(image.size(), QSize(100, 100));
        // Three rows of three a page, the ten patches numbered down four rows in all: page 2 holds
        // the fourth row of the first two columns; the rest of it is paper.
        EXPECT_EQ(image.pixel(patchCentre(0, 0)), c.preview);
        EXPECT_EQ(image.pixel(patchCentre(0, 1)), c.preview);
        EXPECT_EQ(image.pixel(patchCentre(0, 2)), qRgb(255, 255, 255));
        EXPECT_EQ(image.pixel(patchCentre(1, 0)), qRgb(255, 255, 255));
    }
}

TEST_F(ChartImageTest, ExtraInksTintThePreviewWithTheirColours)
{
    Generator gen = makeGenerator(kZVColorSpace5Color, 1, { { 0, 0, 0, 0, 100 } });
    useSmallSheet(gen.get());
    String orange(ZVUniStringCreate("Orange"));
    Color orangeLab = makeColor({ 65, 50, 70 }, kZVColorSpaceLab);
    ZVUniStringRef names[] = { orange.get() };
    ZVColorRef colors[] = { orangeLab.get() };
    KLStatus st = -1;
    ZVChartGenerationSetNChannelsColorValues(gen.get(), names, colors, 1, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    Bitmap page(ZVTestChartHBITMAPCreate(gen.get(), 1, 100, 100, &st));
    ASSERT_EQ(st, KL_SUCCESS);
    const QColor ink = imageOf(page.get()).pixelColor(patchCentre(0, 0));
    EXPECT_GT(ink.red(), ink.green());
    EXPECT_GT(ink.green(), ink.blue());
}

TEST_F(ChartImageTest, HeaderCarriesTheTitleText)
{
    Generator gen = makeGenerator(kZVColorSpaceRGB, 1, { { 255, 255, 255 } });
    useSmallSheet(gen.get());
    KLStatus st = -1;
    ZVChartGeneratorSetHeaderEdgePercent(gen.get(), 100, &st);
    const auto darkPixels = [&] {
        Bitmap page(ZVTestChartHBITMAPCreate(gen.get(), 1, 400, 400, &st));
        EXPECT_EQ(st, KL_SUCCESS);
        const QImage image = imageOf(page.get());
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        return dark;
    };
    EXPECT_EQ(darkPixels(), 0);
    String title(ZVUniStringCreate("Chart 7"));
    ZVTestChartGeneratorSetTestChartName(gen.get(), title.get(), &st);
    ASSERT_EQ(st, KL_SUCCESS);
    EXPECT_GT(darkPixels(), 0);
}

TEST_F(ChartImageTest, RefusesPagesAndSizesOutsideTheChart)
{
    Generator gen = makeGenerator(kZVColorSpaceRGB, 10, { { 1, 2, 3 } });
    useSmallSheet(gen.get());
    struct Case {
        int page, width, height;
        KLStatus expected;
    };
    const Case cases[] = {
        { 3, 100, 100, KL_OUT_OF_RANGE },
        { 0, 100, 100, KL_OUT_OF_RANGE },
        { 1, 0, 100, KL_BAD_PARAMETER },
        { 1, 100, -5, KL_BAD_PARAMETER },
        { 1, 100000, 100000, KL_BAD_PARAMETER },
    };
    for (const Case& c : cases) {
        KLStatus st = -1;
        EXPECT_EQ(ZVTestChartHBITMAPCreate(gen.get(), c.page, c.width, c.height, &st), nullptr) << c.page;
        EXPECT_EQ(st, c.expected) << c.page << " " << c.width;
    }
    KLStatus st = -1;
    EXPECT_EQ(ZVTestChartHBITMAPGetPixels(nullptr, &st), nullptr);
    EXPECT_EQ(st, KL_INVALID_HANDLE);
    EXPECT_EQ(ZVTestChartHBITMAPGetWidth(nullptr, &st), -1);
    ZVTestChartHBITMAPRelease(nullptr);
}

} // namespace
