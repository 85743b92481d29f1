// What the checker-chart proof needs of the engine: spectra to Lab through a profile's adaptation,
// out-of-gamut marks on chart pages, and a profile embedded into a saved TIFF (read back by libtiff).
#include <tiffio.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <string>
#include <vector>

#include "ChartTestSupport.h"
#include "KLChartInternal.h"

namespace {

using ProofChartTest = ChartTest;

std::string generated(const char* name)
{
    return std::string(VELQUOR_BUILD_PROFILES_DIR) + "/" + name;
}

// A file that cannot be opened gives the same empty array as an empty one, so a caller that
// depends on the content has to check for that first.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeCmykTiff(const std::string& path, int w, int h)
{
    TIFF* t = TIFFOpen(path.c_str(), "w");
    ASSERT_TRUE(t);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(w));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(h));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, uint16_t(4));
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
    // Four interleaved samples of one byte per pixel: a width of 17 makes a row of 68 bytes.
    std::vector<unsigned char> row(size_t(w) * 4);
    for (int y = 0; y < h; ++y) {
        // The value depends on both row and byte position, so shifted rows or swapped channels
        // would show up in a comparison. Byte 2 of row 1, for example, is 31 + 14 = 45.
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<unsigned char>((y * 31 + int(i) * 7) & 0xff);
        TIFFWriteScanline(t, row.data(), uint32_t(y), 0);
    }
    TIFFClose(t);
}

// The embedded profile and every scanline of the first directory.
struct TiffContent {
    // Stays empty when the file has no profile tag.
    QByteArray icc;
    std::vector<unsigned char> pixels;
};

TiffContent readTiff(const std::string& path)
{
    TiffContent out;
    TIFF* t = TIFFOpen(path.c_str(), "r");
    // ASSERT_TRUE cannot be used in a function that returns a value, so the failure is recorded
    // here and empty content is returned below.
    EXPECT_TRUE(t) << path;
    if (!t)
        return out;
    uint32_t size = 0;
    void* data = nullptr;
    // The data returned by libtiff belongs to the open handle, so it is copied into the array
    // before TIFFClose.
    if (TIFFGetField(t, TIFFTAG_ICCPROFILE, &size, &data))
        out.icc = QByteArray(static_cast<const char*>(data), int(size));
    uint32_t height = 0;
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &height);
    std::vector<unsigned char> line(size_t(TIFFScanlineSize(t)));
    for (uint32_t y = 0; y < height; ++y) {
        TIFFReadScanline(t, line.data(), y, 0);
        out.pixels.insert(out.pixels.end(), line.begin(), line.end());
    }
    TIFFClose(t);
    return out;
}

TEST_F(ProofChartTest, EmbedsTheProfileByteForByteInPlaceAndIntoAnotherFile)
{
    QTemporaryDir dir;
    const std::string image = dir.filePath("chart.tif").toStdString();
    writeCmykTiff(image, 17, 9);
    const TiffContent before = readTiff(image);
    ASSERT_TRUE(before.icc.isEmpty());

    const QByteArray cmyk = fileBytes(QString::fromStdString(generated("CMYK-Profile.icc")));
    ASSERT_FALSE(cmyk.isEmpty());
    String in(ZVUniStringCreate(image.c_str())), profile(ZVUniStringCreate(generated("CMYK-Profile.icc").c_str()));
    KLStatus st = -1;
    // The same path is source and output, which makes this the in-place case.
    ZVImageEmbedProfile(in.get(), profile.get(), in.get(), &st);
    ASSERT_EQ(st, KL_SUCCESS);
    TiffContent after = readTiff(image);
    EXPECT_EQ(after.icc, cmyk);
    // Compares the scanlines as libtiff reads them, so the layout of the file may change as long
    // as the image does not.
    EXPECT_EQ(after.pixels, before.pixels);

    // Into a second file: the source keeps what it had; a second profile replaces the first.
    const std::string copy = dir.filePath("copy.tif").toStdString();
    String out(ZVUniStringCreate(copy.c_str())), srgb(ZVUniStringCreate(generated("sRGB-Profile.icc").c_str()));
    // The source already carries the CMYK profile from the step above, so the copy must end up
    // with the sRGB one in its place while the source keeps its own.
    ZVImageEmbedProfile(in.get(), srgb.get(), out.get(), &st);
    ASSERT_EQ(st, KL_SUCCESS);
    EXPECT_EQ(readTiff(copy).icc, fileBytes(QString::fromStdString(generated("sRGB-Profile.icc"))));
    EXPECT_EQ(readTiff(copy).pixels, before.pixels);
    EXPECT_EQ(readTiff(image).icc, cmyk);
    // The two files are chart.tif and copy.tif. Hidden entries are counted as well, so a leftover
    // whose name starts with a dot is noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "a temporary file was left";
}

TEST_F(ProofChartTest, AFailedEmbedLeavesTheOutputAsItWas)
{
    QTemporaryDir dir;
    const QString image = dir.filePath("chart.tif");
    writeCmykTiff(image.toStdString(), 5, 5);
    const QByteArray original = fileBytes(image);
    const QString text = dir.filePath("notes.txt");
    {
        // The inner scope closes the file, so its text is written out before the engine reads it.
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not an image and not a profile\n");
    }
    const std::string profile = generated("CMYK-Profile.icc");
    // Just one input is bad in each case, so the status shows which of the two was refused. The
    // output is the good image throughout, and in the profile cases it is the source too.
    struct Case {
        const char* what;
        std::string source, profile;
        KLStatus expected;
    } cases[] = {
        { "profile is text", image.toStdString(), text.toStdString(), KL_ERROR_OPEN_PROFILE },
        { "profile missing", image.toStdString(), dir.filePath("none.icc").toStdString(), KL_ERROR_OPEN_PROFILE },
        { "source is text", text.toStdString(), profile, KL_ERROR_READING_IMAGE },
        { "source missing", dir.filePath("none.tif").toStdString(), profile, KL_ERROR_READING_IMAGE },
    };
    for (const Case& c : cases) {
        String source(ZVUniStringCreate(c.source.c_str())), icc(ZVUniStringCreate(c.profile.c_str())),
            out(ZVUniStringCreate(image.toUtf8().constData()));
        KLStatus st = -1;
        ZVImageEmbedProfile(source.get(), icc.get(), out.get(), &st);
        EXPECT_EQ(st, c.expected) << c.what;
        // The whole file is compared byte by byte, so even a rewrite that kept the pixels would
        // fail.
        EXPECT_EQ(fileBytes(image), original) << c.what;
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "a temporary file was left";
    KLStatus st = -1;
    ZVImageEmbedProfile(nullptr, nullptr, nullptr, &st);
    EXPECT_EQ(st, KL_INVALID_HANDLE);
}

// The preview pixel in the middle of patch i of page 1.
QRgb patchCentre(const _ZVTestChartGenerator& gen, const QImage& page, long i)
{
    // The centre is found in paper units and then scaled to the preview by the ratio of page
    // pixels to paper size. A point a quarter of the way across the paper lands a quarter of the
    // way across the image, whatever its resolution.
    const kaleon::Layout l = gen.layout();
    const kaleon::PatchPlace p = l.place(i);
    const double x = l.cellX(p.column) + l.patchWidth / 2, y = l.cellY(p.row) + l.patchHeight / 2;
    return page.pixel(int(x / l.paperWidth * page.width()), int(y / l.paperHeight * page.height()));
}

QImage renderPage(ZVTestChartGeneratorRef gen)
{
    KLStatus st = -1;
    Bitmap bitmap(ZVTestChartHBITMAPCreate(gen, 1, 200, 200, &st));
    EXPECT_EQ(st, KL_SUCCESS);
    // The image is copied because the bitmap that holds it is released on return. A failed render
    // gives a null image.
    return bitmap ? bitmap->image.copy() : QImage();
}

TEST_F(ProofChartTest, GamutWarningsMarkLightPatchesDarkAndDarkPatchesWhiteUntilCleared)
{
    for (ZVColorSpace space : { kZVColorSpaceCMYK, kZVColorSpaceRGB }) {
        // A mid-tone leaves room both ways: a dark mark and a white one each differ clearly from
        // it.
        const std::vector<double> mid = space == kZVColorSpaceRGB ? std::vector<double> { 128, 128, 128 }
                                                                  : std::vector<double> { 40, 40, 40, 0 };
        Generator gen = makeGenerator(space, 4, { mid });
        useSmallSheet(gen.get());
        const QImage plain = renderPage(gen.get());

        // Flag i belongs to patch i, and 7 stands for a value with no meaning, which has to leave
        // its patch alone.
        const int flags[] = { 1, 2, 0, 7 };
        KLStatus st = -1;
        ZVChartGeneratorSetGamutWarning(gen.get(), flags, 4, &st);
        ASSERT_EQ(st, KL_SUCCESS);
        const QImage marked = renderPage(gen.get());
        // Patch 0 of the unmarked page is also the reference for patches 2 and 3, which relies on
        // the chart repeating one colour.
        const QRgb base = patchCentre(*gen, plain, 0);
        // A patch previewed at grey 128, for example, must drop below 64.
        EXPECT_LT(qGray(patchCentre(*gen, marked, 0)), qGray(base) / 2) << "flag 1 is a dark mark";
        EXPECT_EQ(patchCentre(*gen, marked, 1), qRgb(255, 255, 255)) << "flag 2 is a paper mark";
        EXPECT_EQ(patchCentre(*gen, marked, 2), base);
        EXPECT_EQ(patchCentre(*gen, marked, 3), base) << "only 1 and 2 mark";
        EXPECT_NE(marked, plain);

        // A null pointer with a count of 0 clears the marks, and the page must match the unmarked
        // one exactly. With a count of 3, the same null pointer is an error.
        ZVChartGeneratorSetGamutWarning(gen.get(), nullptr, 0, &st);
        ASSERT_EQ(st, KL_SUCCESS);
        EXPECT_EQ(renderPage(gen.get()), plain);
        ZVChartGeneratorSetGamutWarning(gen.get(), nullptr, 3, &st);
        EXPECT_EQ(st, KL_INVALID_PTR);
    }
    KLStatus st = -1;
    ZVChartGeneratorSetGamutWarning(nullptr, nullptr, 0, &st);
    EXPECT_EQ(st, KL_INVALID_HANDLE);
}

struct IlluminantDeleter {
    void operator()(_ZVIlluminant* i) const { ZVIlluminantRelease(i); }
};

TEST_F(ProofChartTest, SpectraToLabThroughTheAdaptationMatrix)
{
    // There are 36 samples because 380 to 730 in steps of 10 gives 350 / 10 + 1 values. The grey
    // is flat at 0.4, and the ramp climbs from 0.05 to 0.85.
    std::vector<double> grey(36, 0.4), ramp(36);
    for (int i = 0; i < 36; ++i)
        ramp[size_t(i)] = 0.05 + 0.8 * i / 35.0;
    Color a = makeColor(grey, kZVColorSpaceSpectral), b = makeColor(ramp, kZVColorSpaceSpectral);
    // Holds plain pointers only; a and b keep ownership and must outlive the conversions.
    ZVColorRef spectra[] = { a.get(), b.get() };
    KLStatus st = -1;
    std::unique_ptr<_ZVIlluminant, IlluminantDeleter> d50(ZVIlluminantCreateForStandard(kZVIlluminantD50, &st));
    ASSERT_EQ(st, KL_SUCCESS);

    const double identity[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
    const double doubled[9] = { 2, 0, 0, 0, 2, 0, 0, 0, 2 };
    // No matrix, the identity and a doubling must all agree with the direct conversion. Doubling
    // turns X / Xn into 2X / 2Xn, which is the same ratio.
    for (const double* matrix : { static_cast<const double*>(nullptr), identity, doubled }) {
        ZVColorRef* lab = ZVConvertSpectralToLabWithChromaticAdaption(spectra, 2, d50.get(), matrix, &st);
        ASSERT_EQ(st, KL_SUCCESS);
        ASSERT_TRUE(lab);
        for (int i = 0; i < 2; ++i) {
            const std::vector<double>& samples = i == 0 ? grey : ramp;
            Color direct(ZVConvertSpectralToLabWithIlluminant(samples.data(), "D50", 2, 380, 730, 10, &st));
            ASSERT_EQ(st, KL_SUCCESS);
            const std::vector<double> got = coordsOf(lab[i]), want = coordsOf(direct.get());
            EXPECT_EQ(lab[i]->space, kZVColorSpaceLab);
            for (size_t k = 0; k < 3; ++k)
                EXPECT_NEAR(got[k], want[k], 1e-6) << "patch " << i << " coordinate " << k;
        }
        // The result is an array of colours released together with its count, so the coordinates
        // are copied out beforehand.
        ZVReleaseChart(lab, 2);
    }

    // A scaling of the axes cancels against the adapted white; a mixing of them moves the colour,
    // while a neutral stays neutral.
    const double mixing[9] = { 1, 0.5, 0, 0, 1, 0, 0, 0.3, 1 };
    // The flat grey is 0.4 times the white on each axis, and a linear matrix keeps that factor, so
    // its a* and b* stay 0. The ramp has a different ratio on each axis, so mixing them shifts its
    // a*.
    ZVColorRef* shifted = ZVConvertSpectralToLabWithChromaticAdaption(spectra, 2, d50.get(), mixing, &st);
    ASSERT_TRUE(shifted);
    Color direct(ZVConvertSpectralToLabWithIlluminant(ramp.data(), "D50", 2, 380, 730, 10, &st));
    EXPECT_GT(std::fabs(coordsOf(shifted[1])[1] - coordsOf(direct.get())[1]), 0.5);
    EXPECT_NEAR(coordsOf(shifted[0])[1], 0, 1e-6);
    EXPECT_NEAR(coordsOf(shifted[0])[2], 0, 1e-6);
    ZVReleaseChart(shifted, 2);

    Color lab = makeColor({ 50, 0, 0 }, kZVColorSpaceLab);
    // One colour of the wrong space refuses the whole call, with no partial array.
    ZVColorRef notSpectral[] = { a.get(), lab.get() };
    EXPECT_EQ(ZVConvertSpectralToLabWithChromaticAdaption(notSpectral, 2, d50.get(), nullptr, &st), nullptr);
    EXPECT_EQ(st, KL_COLORSPACE_MISMATCH);
    EXPECT_EQ(ZVConvertSpectralToLabWithChromaticAdaption(spectra, 2, nullptr, nullptr, &st), nullptr);
    EXPECT_EQ(st, KL_INVALID_HANDLE);
    // A single entry that is not a number is enough to refuse the matrix.
    const double broken[9] = { NAN, 0, 0, 0, 1, 0, 0, 0, 1 };
    EXPECT_EQ(ZVConvertSpectralToLabWithChromaticAdaption(spectra, 2, d50.get(), broken, &st), nullptr);
    EXPECT_EQ(st, KL_BAD_PARAMETER);
}

} // namespace
