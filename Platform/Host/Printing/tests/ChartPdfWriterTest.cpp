#include "HostPrinting/ChartPdfWriter.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ChartTiffs.h"
#include "QtPrinters.h"

using HostPrinting::writeChartPdfFile;

namespace {

const QSizeF kLetter(612, 792);

class ChartPdfWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : { "pdfinfo", "pdfimages", "pdftocairo" })
            if (tool(QLatin1String(name)).isEmpty())
                GTEST_SKIP() << name << " (poppler-utils) is not installed";
    }
    QString tiff(const QString& name, const TiffSpec& spec)
    {
        const QString path = m_folder.filePath(name);
        EXPECT_TRUE(writeTiff(path, spec));
        return path;
    }
    QTemporaryDir m_folder;
};

TEST_F(ChartPdfWriterTest, RgbPageAtPhysicalSizeCentredAndLossless)
{
    TiffSpec spec;
    spec.width = 2400;
    spec.height = 3000;
    spec.samples = 3;
    spec.photometric = PHOTOMETRIC_RGB;
    spec.resolution = 300;
    spec.rowsPerStrip = 32;
    const QString page = tiff(QStringLiteral("rgb.tif"), spec);
    const QString pdf = m_folder.filePath(QStringLiteral("chart.pdf"));
    QString why;
    ASSERT_TRUE(writeChartPdfFile(pdf, { page }, kLetter, QStringLiteral("RGB chart"), &why)) << why.toStdString();

    const QString info = QString::fromUtf8(runTool(tool(QStringLiteral("pdfinfo")), { pdf }));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+612 x 792 pts")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+RGB chart"))));
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi ...
    const QStringList rows
        = QString::fromUtf8(runTool(tool(QStringLiteral("pdfimages")), { QStringLiteral("-list"), pdf }))
              .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 3) << rows.join('\n').toStdString();
    const QStringList image = rows.at(2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    EXPECT_EQ(image.mid(3, 6), (QStringList { "2400", "3000", "rgb", "3", "8", "image" })) << rows.at(2).toStdString();
    EXPECT_EQ(image.mid(12, 2), (QStringList { "300", "300" })) << "576 × 720 pt for 2400 × 3000 px";

    // At 300 dpi the page is 2550 × 3300 px and the image sits 75 px and 150 px in, pixel for pixel.
    // Poppler's cairo renderer shows the samples as stored; its splash renderer (pdftoppm) passes
    // DeviceRGB through its own colour transform, which moves some values by a few steps.
    const QString prefix = m_folder.filePath(QStringLiteral("page"));
    ASSERT_FALSE(runTool(tool(QStringLiteral("pdftocairo")),
        { QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-tiff"), QStringLiteral("-singlefile"), pdf,
            prefix })
                     .isNull());
    uint32_t width = 0, height = 0;
    uint16_t samples = 0;
    const std::vector<uint8_t> pixels = readSamples(prefix + QStringLiteral(".tif"), &width, &height, &samples);
    ASSERT_EQ(width, 2550u);
    ASSERT_EQ(height, 3300u);
    ASSERT_EQ(samples, 3);
    const std::vector<uint8_t> expected = chartSamples(spec, 0);
    size_t differences = 0;
    for (uint32_t y = 0; y < spec.height; ++y)
        differences += std::memcmp(&pixels[((y + 150) * size_t(width) + 75) * 3], &expected[size_t(y) * spec.width * 3],
                           size_t(spec.width) * 3)
            != 0;
    std::string first;
    for (size_t i = 0; i < size_t(spec.width) * 3 && first.empty(); ++i)
        if (pixels[(150 * size_t(width) + 75) * 3 + i] != expected[i])
            first = "at sample " + std::to_string(i) + ": " + std::to_string(pixels[(150 * size_t(width) + 75) * 3 + i])
                + " for " + std::to_string(expected[i]);
    EXPECT_EQ(differences, 0u) << "rows that differ from the TIFF; first pixels (got/expected) " << first;
    EXPECT_EQ(pixels[0], 255) << "the margin stays paper white";
}

TEST_F(ChartPdfWriterTest, CmykPagesKeepTheirColourSpace)
{
    TiffSpec spec;
    spec.width = 300;
    spec.height = 200;
    const QString one = tiff(QStringLiteral("one.tif"), spec);
    const QString two = tiff(QStringLiteral("two.tif"), spec);
    const QString pdf = m_folder.filePath(QStringLiteral("cmyk.pdf"));
    QString why;
    ASSERT_TRUE(writeChartPdfFile(pdf, { one, two }, QSizeF(595.28, 841.89), QStringLiteral("CMYK"), &why));
    const QString info = QString::fromUtf8(runTool(tool(QStringLiteral("pdfinfo")), { pdf }));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));
    EXPECT_TRUE(info.contains(QStringLiteral("595.28 x 841.89 pts (A4)"))) << info.toStdString();
    const QString list
        = QString::fromUtf8(runTool(tool(QStringLiteral("pdfimages")), { QStringLiteral("-list"), pdf }));
    EXPECT_EQ(list.count(QRegularExpression(QStringLiteral("cmyk\\s+4\\s+8\\s+image"))), 2) << list.toStdString();
}

TEST_F(ChartPdfWriterTest, FailureLeavesAnExistingFileAsItWas)
{
    const QString pdf = m_folder.filePath(QStringLiteral("kept.pdf"));
    {
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("good file");
    }
    TiffSpec sixteen;
    sixteen.bits = 16;
    const QString bad = tiff(QStringLiteral("16.tif"), sixteen);
    const QString good = tiff(QStringLiteral("good.tif"), TiffSpec {});
    QString why;
    EXPECT_FALSE(writeChartPdfFile(pdf, { good, bad }, kLetter, QString(), &why));
    EXPECT_TRUE(why.contains(QStringLiteral("16.tif"))) << why.toStdString();
    EXPECT_FALSE(
        writeChartPdfFile(pdf, { m_folder.filePath(QStringLiteral("missing.tif")) }, kLetter, QString(), &why));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("good file"));
}

} // namespace
