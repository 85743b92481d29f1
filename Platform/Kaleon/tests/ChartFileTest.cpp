#include <cstring>
#include <string>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <tiffio.h>
#include <zlib.h>

#include "ChartTestSupport.h"

namespace {

// The small sheet at 200 dpi: the first patch's centre at (1.75 cm, 2.55 cm).
const int kFirstPatchX = int(1.75 / 2.54 * 200);
const int kFirstPatchY = int(2.55 / 2.54 * 200);

class ChartFileTest : public ChartTest {
protected:
    bool save(ZVTestChartGeneratorRef gen, const QString& name, int format, KLStatus* st)
    {
        String path(ZVUniStringCreate(m_dir.filePath(name).toUtf8().constData()));
        return ZVTestChartSaveBitmapFilesAs(gen, path.get(), format, st);
    }
    QStringList files() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden); }
    QByteArray read(const QString& name) const
    {
        QFile f(m_dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir m_dir;
};

struct Tiff {
    explicit Tiff(const QString& path)
        : tif(TIFFOpen(QFile::encodeName(path).constData(), "r"))
    {
    }
    ~Tiff()
    {
        if (tif)
            TIFFClose(tif);
    }
    TIFF* tif;
};

TEST_F(ChartFileTest, TiffKeepsTheDeviceChannelsAndInkNames)
{
    struct Case {
        ZVColorSpace space;
        std::vector<double> value;
        int photometric, samples;
        std::vector<int> pixel;
        const char* inks; // "" when no ink names are written
    };
    const Case cases[] = {
        { kZVColorSpaceRGB, { 10, 20, 30 }, PHOTOMETRIC_RGB, 3, { 10, 20, 30 }, "" },
        { kZVColorSpaceCMYK, { 100, 50, 0, 20 }, PHOTOMETRIC_SEPARATED, 4, { 255, 128, 0, 51 }, "" },
        { kZVColorSpace6Color, { 0, 0, 0, 0, 100, 40 }, PHOTOMETRIC_SEPARATED, 6, { 0, 0, 0, 0, 255, 102 },
            "Cyan|Magenta|Yellow|Black|Orange|Green|" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "space " << c.space);
        Generator gen = makeGenerator(c.space, 3, { c.value });
        useSmallSheet(gen.get());
        if (c.samples > 4) {
            String orange(ZVUniStringCreate("Orange"));
            String green(ZVUniStringCreate("Green"));
            Color orangeLab = makeColor({ 65, 50, 70 }, kZVColorSpaceLab);
            Color greenLab = makeColor({ 60, -60, 30 }, kZVColorSpaceLab);
            ZVUniStringRef names[] = { orange.get(), green.get() };
            ZVColorRef colors[] = { orangeLab.get(), greenLab.get() };
            KLStatus st = -1;
            ZVChartGenerationSetNChannelsColorValues(gen.get(), names, colors, 2, &st);
            ASSERT_EQ(st, KL_SUCCESS);
        }
        KLStatus st = -1;
        ASSERT_TRUE(save(gen.get(), "chart.tif", kZVChartFileTIFF, &st));
        EXPECT_EQ(st, KL_SUCCESS);
        EXPECT_EQ(files(), QStringList { "chart.tif" }) << "no temporary file is left";

        Tiff t(m_dir.filePath("chart.tif"));
        ASSERT_NE(t.tif, nullptr);
        std::uint16_t photometric = 0, samples = 0, bits = 0;
        std::uint32_t width = 0, height = 0;
        TIFFGetField(t.tif, TIFFTAG_PHOTOMETRIC, &photometric);
        TIFFGetField(t.tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
        TIFFGetField(t.tif, TIFFTAG_BITSPERSAMPLE, &bits);
        TIFFGetField(t.tif, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(t.tif, TIFFTAG_IMAGELENGTH, &height);
        EXPECT_EQ(photometric, c.photometric);
        EXPECT_EQ(samples, c.samples);
        EXPECT_EQ(bits, 8);
        EXPECT_EQ(width, 787u); // 10 cm at 200 dpi
        EXPECT_EQ(height, 787u);
        std::string inks;
        char* names = nullptr;
        if (TIFFGetField(t.tif, TIFFTAG_INKNAMES, &names) && names) {
            std::uint16_t count = 0;
            TIFFGetField(t.tif, TIFFTAG_NUMBEROFINKS, &count);
            EXPECT_EQ(count, c.samples);
            for (int i = 0; i < c.samples; ++i) {
                inks += names;
                inks += '|';
                names += std::strlen(names) + 1;
            }
        }
        EXPECT_EQ(inks, c.inks);
        std::vector<std::uint8_t> row(size_t(TIFFScanlineSize(t.tif)));
        // Compressed strips are read from their first row on.
        for (std::uint32_t y = 0; y <= std::uint32_t(kFirstPatchY); ++y)
            ASSERT_EQ(TIFFReadScanline(t.tif, row.data(), y), 1);
        const std::uint8_t* p = row.data() + size_t(kFirstPatchX) * size_t(c.samples);
        EXPECT_EQ(std::vector<int>(p, p + c.samples), c.pixel);
        QFile::remove(m_dir.filePath("chart.tif"));
    }
}

TEST_F(ChartFileTest, PagesOfALongChartGoToNumberedFiles)
{
    Generator gen = makeGenerator(kZVColorSpaceRGB, 10, { { 0, 0, 0 } });
    useSmallSheet(gen.get());
    KLStatus st = -1;
    ASSERT_TRUE(save(gen.get(), "chart.tif", kZVChartFileTIFF, &st));
    ASSERT_TRUE(save(gen.get(), "proof.eps", kZVChartFileEPS, &st));
    ASSERT_TRUE(save(gen.get(), "all.pdf", kZVChartFilePDF, &st));
    QStringList written = files();
    written.sort();
    EXPECT_EQ(written, (QStringList { "all.pdf", "chart_1_2.tif", "chart_2_2.tif", "proof_1_2.eps", "proof_2_2.eps" }));
}

// A minimal reader: the xref table names each object's offset, startxref the table's.
TEST_F(ChartFileTest, PdfIsStructurallySoundAndLossless)
{
    Generator gen = makeGenerator(kZVColorSpaceCMYK, 10, { { 100, 50, 0, 20 } });
    useSmallSheet(gen.get());
    KLStatus st = -1;
    ASSERT_TRUE(save(gen.get(), "chart.pdf", kZVChartFilePDF, &st));
    const QByteArray pdf = read("chart.pdf");
    ASSERT_TRUE(pdf.startsWith("%PDF-1."));
    ASSERT_TRUE(pdf.endsWith("%%EOF\n"));
    const int startxref = pdf.lastIndexOf("startxref\n");
    ASSERT_GT(startxref, 0);
    const int xref = pdf.mid(startxref + 10).split('\n').first().toInt();
    ASSERT_EQ(pdf.mid(xref, 5), QByteArray("xref\n"));
    const QList<QByteArray> lines = pdf.mid(xref).split('\n');
    const int count = lines[1].split(' ')[1].toInt();
    EXPECT_EQ(count, 3 + 3 * 2 + 1); // catalog, pages, info, and page, contents and image per page
    for (int object = 1; object < count; ++object) {
        const QByteArray entry = lines[2 + object];
        ASSERT_EQ(entry.size(), 19) << "entries are 20 bytes with the line end";
        const int offset = entry.left(10).toInt();
        EXPECT_TRUE(pdf.mid(offset).startsWith(QByteArray::number(object) + " 0 obj\n")) << object;
    }
    EXPECT_TRUE(pdf.contains("/Count 2"));
    EXPECT_TRUE(pdf.contains("/MediaBox [0 0 283.4646 283.4646]"));

    // The first image decodes to the device CMYK of the patch.
    const int dict = pdf.indexOf("/Subtype /Image");
    ASSERT_GT(dict, 0);
    EXPECT_TRUE(pdf.mid(dict, 200).contains("/DeviceCMYK"));
    const QRegularExpression length("/Length (\\d+) >>\nstream\n");
    const QRegularExpressionMatch m = length.match(QString::fromLatin1(pdf), dict);
    ASSERT_TRUE(m.hasMatch());
    const QByteArray packed = pdf.mid(m.capturedEnd(), m.captured(1).toInt());
    std::vector<Bytef> samples(787 * 787 * 4);
    uLongf size = uLongf(samples.size());
    ASSERT_EQ(
        uncompress(samples.data(), &size, reinterpret_cast<const Bytef*>(packed.constData()), uLong(packed.size())),
        Z_OK);
    ASSERT_EQ(size, samples.size());
    const Bytef* p = samples.data() + (size_t(kFirstPatchY) * 787 + size_t(kFirstPatchX)) * 4;
    EXPECT_EQ(std::vector<int>(p, p + 4), (std::vector<int> { 255, 128, 0, 51 }));
}

// 10 x 10 cm is 283.46 pt a side in every locale, as an outside PDF reader sees it.
TEST_F(ChartFileTest, PageSizeIsTheSameInEveryLocale)
{
    Generator gen = makeGenerator(kZVColorSpaceRGB, 3, { { 10, 20, 30 } });
    useSmallSheet(gen.get());
    KLStatus st = -1;
    {
        DecimalCommaLocale german;
        if (!german.comma())
            std::printf("no German locale here; the check runs in the process's own\n");
        ASSERT_TRUE(save(gen.get(), "chart.pdf", kZVChartFilePDF, &st));
        ASSERT_TRUE(save(gen.get(), "chart.eps", kZVChartFileEPS, &st));
    }
    EXPECT_TRUE(read("chart.pdf").contains("/MediaBox [0 0 283.4646 283.4646]"));
    const QByteArray eps = read("chart.eps");
    EXPECT_TRUE(eps.contains("%%HiResBoundingBox: 0 0 283.4646 283.4646\n"));
    EXPECT_FALSE(eps.contains("283,4646"));

    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    ASSERT_FALSE(pdfinfo.isEmpty()) << "pdfinfo comes with scripts/setup";
    QProcess info;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C")); // the reader's own output in one form
    info.setProcessEnvironment(environment);
    info.start(pdfinfo, { m_dir.filePath(QStringLiteral("chart.pdf")) });
    ASSERT_TRUE(info.waitForFinished(30000));
    EXPECT_EQ(info.exitCode(), 0);
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    const QRegularExpressionMatch size
        = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(out);
    ASSERT_TRUE(size.hasMatch()) << out.toStdString();
    EXPECT_NEAR(size.captured(1).toDouble(), 283.46, 0.01);
    EXPECT_NEAR(size.captured(2).toDouble(), 283.46, 0.01);
}

TEST_F(ChartFileTest, EpsDeclaresTheSheetAsBoundingBox)
{
    Generator gen = makeGenerator(kZVColorSpaceRGB, 3, { { 10, 20, 30 } });
    useSmallSheet(gen.get());
    KLStatus st = -1;
    ASSERT_TRUE(save(gen.get(), "chart.eps", kZVChartFileEPS, &st));
    const QByteArray eps = read("chart.eps");
    EXPECT_TRUE(eps.startsWith("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 284 284\n"));
    EXPECT_TRUE(eps.contains("787 787 8 [787 0 0 -787 0 787]"));
    EXPECT_TRUE(eps.contains("false 3 colorimage\n"));
    EXPECT_TRUE(eps.endsWith("%%EOF\n"));
}

TEST_F(ChartFileTest, SavedFilesTakeTheUsualModeOrKeepTheReplacedOne)
{
    const mode_t previous = ::umask(022);
    Generator gen = makeGenerator(kZVColorSpaceRGB, 3, { { 10, 20, 30 } });
    useSmallSheet(gen.get());
    const auto mode = [this](const char* name) {
        struct stat info { };
        return ::stat(QFile::encodeName(m_dir.filePath(name)).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
    };
    KLStatus st = -1;
    const struct {
        const char* name;
        int format;
    } formats[] = { { "mode.tif", 0 }, { "mode.pdf", 1 }, { "mode.eps", 2 } };
    for (const auto& f : formats) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(save(gen.get(), f.name, f.format, &st)) << st;
        EXPECT_EQ(mode(f.name), 0644u) << "readable by the print spooler, not only by the owner";
        ASSERT_EQ(::chmod(QFile::encodeName(m_dir.filePath(f.name)).constData(), 0640), 0);
        ASSERT_TRUE(save(gen.get(), f.name, f.format, &st)) << st;
        EXPECT_EQ(mode(f.name), 0640u) << "a replaced file keeps its mode";
    }
    ::umask(previous);
}

TEST_F(ChartFileTest, RefusesWhatItCannotWrite)
{
    Generator rgb = makeGenerator(kZVColorSpaceRGB, 3, { { 10, 20, 30 } });
    Generator inks = makeGenerator(kZVColorSpace7Color, 3, { { 0, 0, 0, 0, 0, 0, 0 } });
    useSmallSheet(rgb.get());
    useSmallSheet(inks.get());
    struct Case {
        const char* what;
        ZVTestChartGeneratorRef gen;
        QString name;
        int format;
        KLStatus expected;
    };
    const Case cases[] = {
        { "unknown format", rgb.get(), "a.tif", -1, KL_BAD_PARAMETER },
        { "format 3", rgb.get(), "a.tif", 3, KL_BAD_PARAMETER },
        { "inks as PDF", inks.get(), "a.pdf", kZVChartFilePDF, KL_COLORSPACE_NOTSUPPORTED },
        { "inks as EPS", inks.get(), "a.eps", kZVChartFileEPS, KL_COLORSPACE_NOTSUPPORTED },
        { "missing folder TIFF", rgb.get(), "none/a.tif", kZVChartFileTIFF, KL_FILE_CREATE_ERROR },
        { "missing folder PDF", rgb.get(), "none/a.pdf", kZVChartFilePDF, KL_FILE_CREATE_ERROR },
    };
    for (const Case& c : cases) {
        KLStatus st = -1;
        EXPECT_FALSE(save(c.gen, c.name, c.format, &st)) << c.what;
        EXPECT_EQ(st, c.expected) << c.what;
    }
    KLStatus st = -1;
    EXPECT_FALSE(ZVTestChartSaveBitmapFilesAs(rgb.get(), nullptr, 0, &st));
    EXPECT_EQ(st, KL_INVALID_HANDLE);
    String empty(ZVUniStringCreate(""));
    EXPECT_FALSE(ZVTestChartSaveBitmapFilesAs(rgb.get(), empty.get(), 0, &st));
    EXPECT_EQ(st, KL_BAD_PARAMETER);
    EXPECT_TRUE(files().isEmpty());
}

} // namespace
