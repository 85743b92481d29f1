// Chart files are written band by band; what they hold must be the page as rendered whole.
#include <algorithm>
#include <cmath>

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <tiffio.h>
#include <zlib.h>

#include "ChartTestSupport.h"
#include "KLChartInternal.h"

namespace {

using kaleon::DeviceRaster;
using kaleon::PageBands;

class ChartBandTest : public ChartTest {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    bool save(ZVTestChartGeneratorRef gen, const QString& name, int format)
    {
        String path(ZVUniStringCreate(m_dir.filePath(name).toUtf8().constData()));
        KLStatus st = -1;
        const bool ok = ZVTestChartSaveBitmapFilesAs(gen, path.get(), format, &st);
        EXPECT_EQ(st, KL_SUCCESS);
        return ok;
    }
    QByteArray read(const QString& name) const
    {
        QFile f(m_dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir m_dir;
};

// The small sheet with a named chart, so the header carries text; page 1 of the chart as the
// file writer sizes it, 10 cm at 200 dpi.
DeviceRaster wholePage(ZVTestChartGeneratorRef gen)
{
    DeviceRaster page;
    EXPECT_EQ(kaleon::renderPage(*gen, gen->layout(), 1, 787, 787, page), KL_SUCCESS);
    return page;
}

std::vector<std::uint8_t> tiffSamples(const QString& path)
{
    std::vector<std::uint8_t> samples;
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
    if (!tif)
        return samples;
    std::uint32_t height = 0;
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    std::vector<std::uint8_t> row(size_t(TIFFScanlineSize(tif)));
    for (std::uint32_t y = 0; y < height && TIFFReadScanline(tif, row.data(), y) == 1; ++y)
        samples.insert(samples.end(), row.begin(), row.end());
    TIFFClose(tif);
    return samples;
}

std::vector<std::uint8_t> pdfImageSamples(const QByteArray& pdf, size_t expected)
{
    const int dict = pdf.indexOf("/Subtype /Image");
    const QRegularExpressionMatch m
        = QRegularExpression("/Length (\\d+) >>\nstream\n").match(QString::fromLatin1(pdf), dict);
    if (dict < 0 || !m.hasMatch())
        return {};
    const QByteArray packed = pdf.mid(m.capturedEnd(), m.captured(1).toInt());
    if (!pdf.mid(m.capturedEnd() + packed.size()).startsWith("\nendstream"))
        return {};
    std::vector<std::uint8_t> samples(expected + 1);
    uLongf size = uLongf(samples.size());
    if (uncompress(samples.data(), &size, reinterpret_cast<const Bytef*>(packed.constData()), uLong(packed.size()))
        != Z_OK)
        return {};
    samples.resize(size);
    return samples;
}

std::vector<std::uint8_t> epsSamples(const QByteArray& eps)
{
    const int start = eps.indexOf("colorimage\n") + 11;
    const int end = eps.indexOf('>', start);
    if (start < 11 || end < 0)
        return {};
    QByteArray hex = eps.mid(start, end - start);
    hex.replace('\n', QByteArray());
    const QByteArray bytes = QByteArray::fromHex(hex);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// Rows 39 to 102 hold the three header lines, patches start at row 102; bands break at 64 and 128.
TEST_F(ChartBandTest, FilesHoldTheWholePageAcrossBandBoundaries)
{
    struct Case {
        ZVColorSpace space;
        std::vector<std::vector<double>> values;
    };
    const Case cases[] = {
        { kZVColorSpaceRGB, { { 10, 200, 30 }, { 255, 0, 128 }, { 90, 90, 90 } } },
        { kZVColorSpaceCMYK, { { 100, 50, 0, 20 }, { 0, 0, 0, 0 }, { 30, 60, 90, 10 } } },
        { kZVColorSpace6Color, { { 0, 10, 20, 30, 100, 40 }, { 50, 0, 0, 0, 0, 75 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "space " << c.space);
        Generator gen = makeGenerator(c.space, 9, c.values);
        useSmallSheet(gen.get());
        KLStatus st = -1;
        String name(ZVUniStringCreate("Banded Chart Name"));
        String info(ZVUniStringCreate("Page %d of %d; %.3g x %.3g %s"));
        ZVTestChartGeneratorSetTestChartName(gen.get(), name.get(), &st);
        ZVTestChartGeneratorSetInfoFormat(gen.get(), info.get(), &st);
        ASSERT_EQ(st, KL_SUCCESS);
        const DeviceRaster page = wholePage(gen.get());
        ASSERT_EQ(page.channels, int(c.values[0].size()));

        // The comparison means something only when text lies on both sides of the first band edge.
        const std::uint8_t paper = c.space == kZVColorSpaceRGB ? 255 : 0;
        bool textAbove = false, textBelow = false;
        for (int y = 39; y < 102; ++y)
            for (int i = 0; i < page.width * page.channels; ++i)
                if (page.row(y)[i] != paper)
                    (y < PageBands::kRows ? textAbove : textBelow) = true;
        EXPECT_TRUE(textAbove && textBelow);

        ASSERT_TRUE(save(gen.get(), "chart.tif", kZVChartFileTIFF));
        EXPECT_TRUE(tiffSamples(m_dir.filePath("chart.tif")) == page.samples) << "TIFF";
        if (page.channels > 4)
            continue;
        ASSERT_TRUE(save(gen.get(), "chart.pdf", kZVChartFilePDF));
        EXPECT_TRUE(pdfImageSamples(read("chart.pdf"), page.samples.size()) == page.samples) << "PDF";
        ASSERT_TRUE(save(gen.get(), "chart.eps", kZVChartFileEPS));
        EXPECT_TRUE(epsSamples(read("chart.eps")) == page.samples) << "EPS";
    }
}

TEST_F(ChartBandTest, BandsAreBoundedAndStopAtThePageEnd)
{
    Generator gen = makeGenerator(kZVColorSpaceCMYK, 9, { { 100, 50, 0, 20 } });
    useSmallSheet(gen.get());
    const DeviceRaster whole = wholePage(gen.get());
    PageBands bands;
    ASSERT_EQ(bands.open(*gen, gen->layout(), 1, 787, 787), KL_SUCCESS);
    std::vector<std::uint8_t> joined;
    int y = 0;
    for (const DeviceRaster* band; (band = bands.band(y)) != nullptr; y += band->height) {
        EXPECT_EQ(band->top, y);
        EXPECT_EQ(band->height, std::min(PageBands::kRows, 787 - y));
        joined.insert(joined.end(), band->samples.begin(), band->samples.end());
    }
    EXPECT_EQ(y, 787);
    EXPECT_TRUE(joined == whole.samples);
    EXPECT_EQ(bands.band(-1), nullptr);

    struct Refused {
        int page, width, height;
        KLStatus expected;
    };
    for (const Refused& r : { Refused { 0, 787, 787, KL_OUT_OF_RANGE }, Refused { 3, 787, 787, KL_OUT_OF_RANGE },
             Refused { 1, 0, 787, KL_BAD_PARAMETER } }) {
        PageBands refused;
        EXPECT_EQ(refused.open(*gen, gen->layout(), r.page, r.width, r.height), r.expected) << r.page;
        EXPECT_EQ(refused.band(0), nullptr);
    }
}

// What a file save holds for a page is one band and its text mask, however tall the sheet.
TEST_F(ChartBandTest, BandMemoryDoesNotGrowWithTheSheetHeight)
{
    Generator gen = makeGenerator(kZVColorSpaceCMYK, 30, { { 100, 50, 0, 20 }, { 0, 30, 60, 90 } });
    useSmallSheet(gen.get());
    String name(ZVUniStringCreate("Tall Chart"));
    KLStatus st = -1;
    ZVTestChartGeneratorSetTestChartName(gen.get(), name.get(), &st);
    ZVTestChartGeneratorSetPaperOrientation(gen.get(), 0, &st); // portrait: the long edge down
    ASSERT_EQ(st, KL_SUCCESS);
    auto peak = [&](double heightCm) {
        ZVTestChartGeneratorSetPageDimensions(gen.get(), 10, heightCm, &st);
        EXPECT_EQ(st, KL_SUCCESS);
        const kaleon::Layout layout = gen->layout();
        PageBands bands;
        EXPECT_DOUBLE_EQ(layout.paperWidth, 10);
        const int height = int(std::lround(layout.paperHeight / 2.54 * 200));
        EXPECT_EQ(bands.open(*gen, layout, 1, 787, height), KL_SUCCESS);
        size_t most = 0;
        for (int y = 0; y < height; y += PageBands::kRows) {
            EXPECT_NE(bands.band(y), nullptr);
            most = std::max(most, bands.bufferBytes());
        }
        return most;
    };
    const size_t small = peak(10), tall = peak(120);
    EXPECT_GT(small, 0u);
    EXPECT_EQ(tall, small);
    EXPECT_LE(tall, size_t(2 * PageBands::kRows) * 787 * 4);
}

} // namespace
