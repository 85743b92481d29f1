#include "HostPrinting/TiffToPostScript.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ChartTiffs.h"
#include "ChildPeakMemory.h"
#include "DeclaredTiff.h"
#include "HostPrinting/ChartPdfWriter.h"
#include "QtPrinters.h"
#include "TestFolder.h"

#include <string>

using HostPrinting::tiffToPostScript;

namespace {

constexpr double kLetterWidth = 612;
constexpr double kLetterHeight = 792;
constexpr double kA4Width = 595.28;
constexpr double kA4Height = 841.89;

class TiffToPostScriptTest : public ::testing::Test {
protected:
    QString tiff(const QString& name, const TiffSpec& spec)
    {
        const QString path = m_folder.filePath(name);
        EXPECT_TRUE(writeTiff(path, spec)) << name.toStdString();
        return path;
    }
    QByteArray convert(const QString& tiffPath, double width, double height, bool eps, QStringList* messages = nullptr,
        int* result = nullptr)
    {
        const QString out = m_folder.filePath(QStringLiteral("out.ps"));
        const int status = tiffToPostScript(out, tiffPath, width, height, eps, QStringLiteral("Chart 1"), messages);
        if (result)
            *result = status;
        QFile file(out);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QTemporaryDir m_folder;
};

TEST_F(TiffToPostScriptTest, ReturnsZeroMinusOneAndMinusTwo)
{
    const QString good = tiff(QStringLiteral("good.tif"), TiffSpec {});
    EXPECT_EQ(tiffToPostScript(m_folder.filePath(QStringLiteral("a.ps")), good, kLetterWidth, kLetterHeight, false), 0);

    QStringList messages;
    const QString missingOut = m_folder.filePath(QStringLiteral("b.ps"));
    EXPECT_EQ(tiffToPostScript(missingOut, m_folder.filePath(QStringLiteral("none.tif")), kLetterWidth, kLetterHeight,
                  false, QString(), &messages),
        -1);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("error : "))) << messages.first().toStdString();
    EXPECT_TRUE(QFile::exists(missingOut)) << "the output is created before the TIFF is opened";

    const QString badOut = m_folder.filePath(QStringLiteral("no/such/folder/c.ps"));
    EXPECT_EQ(tiffToPostScript(badOut, good, kLetterWidth, kLetterHeight, false, QString(), &messages), -2);
    EXPECT_EQ(messages, QStringList { badOut + QStringLiteral(": Cannot open output file.") });
}

TEST(TiffToPostScriptBounds, PagesDeclaringTooManyPixelsAreRefusedBeforeAnythingIsRead)
{
    const VelquorTest::TestFolder folder("tiff-bounds");
    ASSERT_TRUE(folder.isValid());
    const std::string deflated = VelquorTest::deflatedZeros();
    const struct {
        const char* what;
        uint32_t width;
        uint32_t length;
        uint16_t compression;
        std::string data;
    } cases[] = {
        { "64 x 33,554,496 in one strip", 64, 33554496, 1, std::string(38, '\0') },
        { "30000 x 30000 deflated", 30000, 30000, 8, deflated },
        { "4294967295 x 2", 4294967295u, 2, 1, std::string(64, '\0') },
        { "one pixel more than a page may have", 16385, 16384, 1, std::string(64, '\0') },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder.filePath("page.tif");
        ASSERT_TRUE(VelquorTest::writeDeclaredTiff(path, c.width, c.length, c.compression, c.data));
        const QString tiffPath = QString::fromStdString(path);
        const QString out = QString::fromStdString(folder.filePath("page.ps"));
        const ChildPeakMemory run = runInChild([&] {
            QStringList messages;
            const int status
                = tiffToPostScript(out, tiffPath, kLetterWidth, kLetterHeight, false, QString(), &messages);
            // Buffers refused too: the scanline form must not run over the rows either.
            const std::size_t limit = HostPrinting::converterBufferLimit();
            HostPrinting::setConverterBufferLimit(8);
            tiffToPostScript(out, tiffPath, kLetterWidth, kLetterHeight, true, QString(), &messages);
            HostPrinting::setConverterBufferLimit(limit);
            QString why;
            const bool pdf = HostPrinting::writeChartPdfFile(out, { tiffPath }, QSizeF(612, 792), QString(), &why);
            return status == 0 && !pdf ? 0 : 1;
        });
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.result, 0);
        if (kPeakMemoryMeaningful) {
            EXPECT_LT(run.peakGrowthKiB, 100 * 1024);
        }

        QStringList messages;
        EXPECT_EQ(tiffToPostScript(out, tiffPath, kLetterWidth, kLetterHeight, false, QString(), &messages), 0);
        const QString refusal = QStringLiteral("error : Image of %1 x %2 pixels is larger than the 268435456 pixels "
                                               "a page may have")
                                    .arg(c.width)
                                    .arg(c.length);
        EXPECT_TRUE(messages.contains(refusal)) << messages.join(QLatin1Char('\n')).toStdString();
        QFile written(out);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_FALSE(written.readAll().contains("%%Page:"));
        QString why;
        EXPECT_FALSE(HostPrinting::writeChartPdfFile(out, { tiffPath }, QSizeF(612, 792), QString(), &why));
        EXPECT_TRUE(why.contains(QStringLiteral("is larger than the 268435456 pixels a page may have")))
            << why.toStdString();
    }
}

// A page of the most pixels allowed whose compression nothing here decodes: refused with its
// scheme's number before the gigabyte its one strip would take is made.
TEST(TiffToPostScriptBounds, ACompressionNothingDecodesIsRefusedBeforeItsBuffer)
{
    const VelquorTest::TestFolder folder("tiff-codec");
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.filePath("page.tif");
    ASSERT_TRUE(VelquorTest::writeDeclaredTiff(path, 16384, 16384, 65535, std::string(64, '\0')));
    const QString tiffPath = QString::fromStdString(path);
    const QString out = QString::fromStdString(folder.filePath("page.ps"));
    const ChildPeakMemory run = runInChild([&] {
        QStringList messages;
        tiffToPostScript(out, tiffPath, kLetterWidth, kLetterHeight, false, QString(), &messages);
        tiffToPostScript(out, tiffPath, kLetterWidth, kLetterHeight, true, QString(), &messages);
        return 0;
    });
    ASSERT_TRUE(run.finished);
    if (kPeakMemoryMeaningful) {
        EXPECT_LT(run.peakGrowthKiB, 100 * 1024);
    }
    QStringList messages;
    tiffToPostScript(out, tiffPath, kLetterWidth, kLetterHeight, false, QString(), &messages);
    EXPECT_TRUE(messages.contains(QStringLiteral("error : Compression scheme 65535 of the image is not supported")))
        << messages.join(QLatin1Char('\n')).toStdString();
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_FALSE(written.readAll().contains("%%Page:"));
}

struct Placement {
    const char* name;
    uint32_t width;
    uint32_t height;
    float ppi;
    double paperWidth;
    double paperHeight;
    const char* boundingBox;
    const char* translate;
    const char* scale;
};

class PlacementTest : public TiffToPostScriptTest, public ::testing::WithParamInterface<Placement> { };

TEST_P(PlacementTest, CentresAndNeverEnlarges)
{
    const Placement& p = GetParam();
    TiffSpec spec;
    spec.width = p.width;
    spec.height = p.height;
    spec.resolution = p.ppi;
    spec.rowsPerStrip = 64;
    spec.zero = true;
    const QString path = tiff(QStringLiteral("place.tif"), spec);
    const QByteArray eps = convert(path, p.paperWidth, p.paperHeight, true);
    EXPECT_TRUE(eps.startsWith("%!PS-Adobe-3.0 EPSF-3.0\n"));
    EXPECT_TRUE(eps.contains(QByteArray(p.boundingBox) + '\n')) << eps.left(600).toStdString();
    EXPECT_TRUE(eps.contains(QByteArray(p.translate) + " translate\n")) << eps.left(1200).toStdString();
    EXPECT_TRUE(eps.contains(QByteArray(p.scale) + " scale\n"));
    EXPECT_FALSE(eps.contains("setpagedevice")) << "EPS sets no page device";
    const QByteArray ps = convert(path, p.paperWidth, p.paperHeight, false);
    EXPECT_TRUE(ps.startsWith("%!PS-Adobe-3.0\n"));
    EXPECT_TRUE(ps.contains(QByteArray("1 dict begin /PageSize [ ") + QByteArray::number(p.paperWidth, 'f', 6) + ' '
        + QByteArray::number(p.paperHeight, 'f', 6) + " ] def currentdict end setpagedevice\n"));
}

INSTANTIATE_TEST_SUITE_P(Paper, PlacementTest,
    ::testing::Values(Placement { "LetterAtFullSize", 2550, 3300, 300, kLetterWidth, kLetterHeight,
                          "%%BoundingBox: 0 0 612 792", "0.000000 0.000000", "612.000000 792.000000" },
        Placement { "LetterOnA4", 2550, 3300, 300, kA4Width, kA4Height, "%%BoundingBox: 0 0 612 792",
            "0.000000 35.763824", "595.280000 770.362353" },
        Placement { "SmallImageNotEnlarged", 600, 600, 150, kLetterWidth, kLetterHeight, "%%BoundingBox: 0 0 288 288",
            "162.000000 252.000000", "288.000000 288.000000" }),
    [](const ::testing::TestParamInfo<Placement>& info) { return std::string(info.param.name); });

TEST_F(TiffToPostScriptTest, ResolutionIsReadPerImage)
{
    TiffSpec inches;
    inches.width = 600;
    inches.height = 300;
    inches.resolution = 150;
    TiffSpec centimetres = inches;
    centimetres.unit = RESUNIT_CENTIMETER;
    centimetres.resolution = float(150 / 2.54);
    TiffSpec none = inches;
    none.unit = RESUNIT_NONE;
    none.withResolution = false;
    TiffSpec noTags = inches;
    noTags.withResolution = false;
    const QString cm = tiff(QStringLiteral("cm.tif"), centimetres);
    const QString in = tiff(QStringLiteral("in.tif"), inches);
    EXPECT_TRUE(convert(cm, kLetterWidth, kLetterHeight, true).contains("%%BoundingBox: 0 0 288 144\n"));
    EXPECT_TRUE(convert(in, kLetterWidth, kLetterHeight, true).contains("%%BoundingBox: 0 0 288 144\n"));
    // Without tags an image counts as 72 ppi; with the unit "none" that is 72 × 72 ppi.
    EXPECT_TRUE(convert(tiff(QStringLiteral("none.tif"), none), kLetterWidth, kLetterHeight, true)
                    .contains("%%BoundingBox: 0 0 9 5\n"));
    EXPECT_TRUE(convert(tiff(QStringLiteral("notags.tif"), noTags), kLetterWidth, kLetterHeight, true)
                    .contains("%%BoundingBox: 0 0 600 300\n"));
}

TEST_F(TiffToPostScriptTest, TitleIsTheChartsNeverThePath)
{
    const QString path = tiff(QStringLiteral("q5chart_XXXXXX_1_3.tif"), TiffSpec {});
    const QByteArray ps = convert(path, kLetterWidth, kLetterHeight, false);
    EXPECT_TRUE(ps.contains("%%Title: Chart 1\n"));
    EXPECT_FALSE(ps.contains(QFile::encodeName(m_folder.path())));
    EXPECT_TRUE(ps.contains("%%Creator: tiff2ps\n%%Title"));
    EXPECT_TRUE(ps.endsWith("%%Trailer\n%%Pages: 1\n%%EOF\n"));
}

TEST_F(TiffToPostScriptTest, SixteenBitImageGivesTheHeaderAlone)
{
    TiffSpec spec;
    spec.bits = 16;
    QStringList messages;
    int result = -9;
    const QByteArray ps
        = convert(tiff(QStringLiteral("16.tif"), spec), kLetterWidth, kLetterHeight, false, &messages, &result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(messages.contains(QStringLiteral("error : Can not handle 16-bit/sample image")))
        << messages.join('|').toStdString();
    EXPECT_TRUE(ps.endsWith("%%EndSetup\n")) << ps.right(200).toStdString();
    EXPECT_FALSE(ps.contains("%%Page:"));
}

TEST_F(TiffToPostScriptTest, MultiPageTiffGivesFirstPageAsEpsAndEveryPageAsPostScript)
{
    TiffSpec spec;
    spec.pages = 3;
    const QString path = tiff(QStringLiteral("three.tif"), spec);
    const QByteArray eps = convert(path, kLetterWidth, kLetterHeight, true);
    EXPECT_EQ(eps.count("%%Page: "), 1);
    EXPECT_TRUE(eps.contains("%%Pages: 1\n"));
    const QByteArray ps = convert(path, kLetterWidth, kLetterHeight, false);
    EXPECT_EQ(ps.count("%%Page: "), 3);
    EXPECT_TRUE(ps.contains("%%Page: 3 3\n"));
    EXPECT_EQ(ps.count("setpagedevice\n<<\n  /Policies <<\n    /PageSize 3\n  >>\n>> setpagedevice\n"), 3);
    EXPECT_TRUE(ps.contains("%%Pages: 3\n%%EOF\n"));
}

TEST_F(TiffToPostScriptTest, Ascii85WritesZOnlyForFullZeroGroups)
{
    // Three CMYK pixels of zero: three full groups. Five grey pixels: one full group and one byte.
    TiffSpec cmyk;
    cmyk.width = 3;
    cmyk.height = 1;
    cmyk.zero = true;
    EXPECT_TRUE(
        convert(tiff(QStringLiteral("z.tif"), cmyk), kLetterWidth, kLetterHeight, true).contains("exec\nzzz~>\n"));
    TiffSpec grey = cmyk;
    grey.width = 5;
    grey.samples = 1;
    grey.photometric = PHOTOMETRIC_MINISBLACK;
    EXPECT_TRUE(
        convert(tiff(QStringLiteral("g.tif"), grey), kLetterWidth, kLetterHeight, true).contains("exec\nz!!~>\n"));
}

// Each fixture's PostScript rendered by Ghostscript at the image's resolution on paper of the
// image's size gives the TIFF's samples back; the reference converter's output does the same.
struct RenderCase {
    const char* name;
    uint16_t compression;
    uint16_t predictor;
    bool palette;
    int pages;
    size_t bufferLimit;
};

class RenderTest : public TiffToPostScriptTest, public ::testing::WithParamInterface<RenderCase> { };

std::vector<uint8_t> expectedPixels(const TiffSpec& spec)
{
    std::vector<uint8_t> samples = chartSamples(spec, 0);
    if (!spec.palette)
        return samples;
    std::vector<uint8_t> rgb;
    for (uint8_t index : samples)
        for (int c = 0; c < 3; ++c)
            rgb.push_back(uint8_t(paletteEntry(index, c) / 257));
    return rgb;
}

TEST_P(RenderTest, GhostscriptGivesTheSamplesBack)
{
    if (tool(QStringLiteral("gs")).isEmpty())
        GTEST_SKIP() << "Ghostscript (gs) is not installed";
    const RenderCase& c = GetParam();
    TiffSpec spec;
    spec.width = 72;
    spec.height = 60;
    spec.resolution = 72;
    spec.rowsPerStrip = 7;
    spec.compression = c.compression;
    spec.predictor = c.predictor;
    spec.pages = c.pages;
    if (c.palette) {
        spec.palette = true;
        spec.samples = 1;
        spec.bits = 4;
    }
    const QString path = tiff(QStringLiteral("render.tif"), spec);
    const QString ps = m_folder.filePath(QStringLiteral("render.ps"));
    const std::size_t savedLimit = HostPrinting::converterBufferLimit();
    if (c.bufferLimit)
        HostPrinting::setConverterBufferLimit(c.bufferLimit);
    QStringList messages;
    const int result = tiffToPostScript(ps, path, spec.width, spec.height, false, QString(), &messages);
    HostPrinting::setConverterBufferLimit(savedLimit);
    ASSERT_EQ(result, 0) << messages.join('\n').toStdString();
    if (c.bufferLimit) {
        QFile text(ps);
        ASSERT_TRUE(text.open(QIODevice::ReadOnly));
        EXPECT_TRUE(text.readAll().contains("readhexstring")) << "the Level 1 form when buffers are short";
    }

    QStringList outputs { ps };
    const QString reference = tool(QStringLiteral("tiff2ps"));
    if (!reference.isEmpty() && !c.bufferLimit) {
        const QByteArray theirs = runTool(reference,
            { QStringLiteral("-3"), QStringLiteral("-a"), QStringLiteral("-p"), QStringLiteral("-w"),
                QStringLiteral("1"), QStringLiteral("-h"), QString::number(60.0 / 72.0, 'f', 6), path });
        ASSERT_FALSE(theirs.isNull());
        QFile file(m_folder.filePath(QStringLiteral("reference.ps")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(theirs);
        outputs << file.fileName();
    }
    const bool cmyk = !c.palette;
    const std::vector<uint8_t> expected = expectedPixels(spec);
    for (const QString& output : outputs) {
        const QString rendered = m_folder.filePath(QStringLiteral("rendered.tif"));
        QString error;
        ASSERT_TRUE(renderPostScript(output, rendered, 72, cmyk, &error)) << error.toStdString();
        uint32_t width = 0, height = 0;
        uint16_t samples = 0;
        const std::vector<uint8_t> pixels = readSamples(rendered, &width, &height, &samples);
        ASSERT_EQ(width, spec.width) << output.toStdString();
        ASSERT_EQ(height, spec.height);
        ASSERT_EQ(samples, cmyk ? 4 : 3);
        EXPECT_TRUE(pixels == expected) << "rendering of " << QFileInfo(output).fileName().toStdString()
                                        << " differs from the TIFF's samples";
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RenderTest,
    ::testing::Values(RenderCase { "Uncompressed", COMPRESSION_NONE, 1, false, 1, 0 },
        RenderCase { "LzwWithPredictor", COMPRESSION_LZW, 2, false, 1, 0 },
        RenderCase { "PackBits", COMPRESSION_PACKBITS, 1, false, 1, 0 },
        RenderCase { "Deflate", COMPRESSION_ADOBE_DEFLATE, 1, false, 1, 0 },
        RenderCase { "DeflateWithPredictor", COMPRESSION_ADOBE_DEFLATE, 2, false, 1, 0 },
        RenderCase { "MultiPage", COMPRESSION_NONE, 1, false, 3, 0 },
        RenderCase { "Palette", COMPRESSION_NONE, 1, true, 1, 0 },
        RenderCase { "LevelOneForm", COMPRESSION_LZW, 2, false, 1, 16 },
        RenderCase { "LevelOneFormPalette", COMPRESSION_NONE, 1, true, 1, 16 }),
    [](const ::testing::TestParamInfo<RenderCase>& info) { return std::string(info.param.name); });

} // namespace
