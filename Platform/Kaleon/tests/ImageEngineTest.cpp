// Engine images, the print preview, image transforms and the extra-ink reference profiles, checked
// against LittleCMS and libtiff on the same data.
#include <lcms2.h>
#include <tiffio.h>

#include <QByteArray>
#include <QColorSpace>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "IccStructure.h"

namespace {

using ImageEngineTest = EngineTest;

// Joins the build's profile directory and a file name without checking that the file exists, so
// the tests that call this need the profiles generated beforehand.
std::string generated(const char* name)
{
    return std::string(VELQUOR_BUILD_PROFILES_DIR) + "/" + name;
}

// Serialises LittleCMS's built-in sRGB profile into the bytes that the tests embed in their TIFFs.
// Because these are the same numbers that cmsCreate_sRGBProfile gives later, an expected result
// can be computed from the built-in profile without reading the embedded one back.
std::vector<unsigned char> srgbIcc()
{
    cmsHPROFILE p = cmsCreate_sRGBProfile();
    cmsUInt32Number size = 0;
    // With a null buffer the call just reports the length needed. The second call then fills a
    // vector of exactly that size.
    cmsSaveProfileToMem(p, nullptr, &size);
    std::vector<unsigned char> bytes(size);
    cmsSaveProfileToMem(p, bytes.data(), &size);
    cmsCloseProfile(p);
    return bytes;
}

// An 8-bit (or 16-bit) contiguous TIFF; samples 3 RGB or 4 CMYK.
void writeTiff(const std::string& path, int w, int h, int samples, const std::vector<unsigned char>& pixels,
    const std::vector<unsigned char>& icc, int bits = 8)
{
    TIFF* t = TIFFOpen(path.c_str(), "w");
    // A fatal assertion leaves this helper but not the test that called it, which carries on and
    // fails later on the missing file. It also needs the helper to return void.
    ASSERT_TRUE(t);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(w));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(h));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t(bits));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, uint16_t(samples));
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // Four samples are tagged as separated inks and any other count as RGB, so a one-sample grey
    // image can't be written with this helper.
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, samples == 4 ? PHOTOMETRIC_SEPARATED : PHOTOMETRIC_RGB);
    // An empty profile leaves the tag out altogether, which is how ImageTransformRefusals gets its
    // picture without a colour description.
    if (!icc.empty())
        TIFFSetField(t, TIFFTAG_ICCPROFILE, uint32_t(icc.size()), icc.data());
    // Bytes in a row, not samples: 5 CMYK pixels at 8 bits take 5 * 4 * 1 = 20, and 2 RGB pixels
    // at 16 bits take 2 * 3 * 2 = 12. A non-empty pixels vector must hold this many bytes for each
    // of the h rows.
    const size_t line = size_t(w) * size_t(samples) * size_t(bits / 8);
    std::vector<unsigned char> row(line);
    for (int y = 0; y < h; ++y) {
        // Without pixels every byte is 128, a mid grey. At 16 bits both bytes of a sample are then
        // equal, so the machine's byte order makes no difference. The row is copied because
        // libtiff takes a writable buffer and may change it while encoding.
        for (size_t i = 0; i < line; ++i)
            row[i] = pixels.empty() ? 128 : pixels[size_t(y) * line + i];
        TIFFWriteScanline(t, row.data(), uint32_t(y), 0);
    }
    TIFFClose(t);
}

// Releases its handle at the end of the scope, also when an ASSERT leaves the test early. The
// handle is filled in after construction, so it can still be null at release when creation was
// refused. Don't copy one: both copies would release the same handle.
struct Image {
    ZVKaleonImageRef handle = nullptr;
    ~Image() { ZVKaleonImageRelease(handle); }
};

// Calls entry points with null in place of the object they work on. Those that return something
// must give null or zero, those with a status must report the matching invalid-handle code, and
// the rest just have to come back.
TEST_F(ImageEngineTest, NullHandlesAreRefusedWithoutCrashing)
{
    KLStatus st = 0;
    EXPECT_EQ(ZVKaleonImageCreateFromFile(nullptr, 0, &st), nullptr);
    EXPECT_EQ(st, KL_INVALID_HANDLE);
    EXPECT_EQ(ZVKaleonImageGetICCProfileSize(nullptr), 0u);
    EXPECT_EQ(ZVKaleonImageGetWidth(nullptr), 0);
    EXPECT_EQ(ZVKaleonImageGetRowPointer(nullptr, 0), nullptr);
    // There is no status to look at here, so returning at all is what is being tested.
    ZVKaleonImageClear(nullptr);
    ZVKaleonImageResize(nullptr, 0, 10, 10, &st);
    EXPECT_EQ(st, KL_INVALID_HANDLE);
    // Cleared so that the code left by the previous call can't satisfy the check on the next one.
    // The same reset comes before the later calls.
    st = 0;
    ZVApplyPrintPreviewWithKaleonImage(
        nullptr, nullptr, nullptr, 0, 0, 4, 300, 50, 50, 0, 50, 0, nullptr, nullptr, &st);
    EXPECT_EQ(st, KL_INVALID_HANDLE);
    st = 0;
    EXPECT_EQ(ZVGetPrintPreviewTransformPerceptualLabWithKaleonImage(nullptr, nullptr, &st), nullptr);
    EXPECT_EQ(st, KL_INVALID_HANDLE);
    st = 0;
    ZVImageTransform(nullptr, nullptr, nullptr, &st);
    EXPECT_EQ(st, KL_INVALID_HANDLE);
    st = 0;
    // A missing profile has its own code, distinct from the KL_INVALID_HANDLE that the image,
    // transform and illuminant calls above report.
    ZVProfileGetExtraColorData(nullptr, nullptr, nullptr, nullptr, &st);
    EXPECT_EQ(st, KL_INVALID_PROFILE_HANDLE);
    st = 0;
    EXPECT_EQ(ZVViewingEnvironmentCreateWithIlluminant(nullptr, &st), nullptr);
    EXPECT_EQ(st, KL_INVALID_HANDLE);
    // Releasing null has to be harmless: DamagedImageFilesAreRefused passes on the null transform
    // it got from a refused call.
    ZVPrintPreviewTransformRelease(nullptr);
    ZVViewingEnvironmentRelease(nullptr);
}

// Each new creating call, asked to fail, reports the injected status and creates nothing.
TEST_F(ImageEngineTest, CreatingCallsHonourFailureInjection)
{
    QTemporaryDir dir;
    const std::string in = dir.filePath("in.tif").toStdString();
    writeTiff(in, 4, 4, 3, {}, srgbIcc());
    String path(ZVUniStringCreate(in.c_str())), lab(ZVUniStringCreate(generated("labpreview.icc").c_str())),
        cmyk(ZVUniStringCreate(generated("cmykPreview.icc").c_str())),
        printer(ZVUniStringCreate(generated("CMYK-Profile.icc").c_str()));
    KLStatus st = -1;
    Image image;
    image.handle = ZVKaleonImageCreateFromFile(path.get(), 0, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    // Taken after the strings and the image exist, because these stay alive through the whole
    // loop. A failed call must bring the count back to exactly this number, which catches
    // intermediate objects left behind on the error path.
    const long before = KLTestLiveHandleCount();
    // Pairs the name under which a failure is injected with a call to that same function. The two
    // must be kept in step: with another name the failure would not hit the call below it.
    struct Case {
        const char* function;
        // The functions return different handle types, so each lambda converts its result to void*
        // to fit one table. The lambdas capture by reference and must not outlive the strings and
        // the image above.
        std::function<void*(KLStatus*)> call;
    } cases[] = {
        { "ZVKaleonImageCreateFromFile",
            [&](KLStatus* s) -> void* { return ZVKaleonImageCreateFromFile(path.get(), 0, s); } },
        { "ZVKaleonImageCreateFromFileFittingIn",
            [&](KLStatus* s) -> void* { return ZVKaleonImageCreateFromFileFittingIn(path.get(), 2, 2, 0, s); } },
        { "ZVKaleonImageCreateAndSetup",
            [&](KLStatus* s) -> void* { return ZVKaleonImageCreateAndSetup(2, 2, 3, kZVColorSpaceRGB, 0, s); } },
        { "ZVGetPrintPreviewTransformPerceptualCMYKWithKaleonImage",
            [&](KLStatus* s) -> void* {
                return ZVGetPrintPreviewTransformPerceptualCMYKWithKaleonImage(lab.get(), cmyk.get(), image.handle, s);
            } },
        { "ZVGetPrintPreviewTransformPerceptualLabWithKaleonImage",
            [&](KLStatus* s) -> void* {
                return ZVGetPrintPreviewTransformPerceptualLabWithKaleonImage(lab.get(), image.handle, s);
            } },
        { "ZVOptimizedTargetCreateFromProfile",
            [&](KLStatus* s) -> void* {
                // The signature wants somewhere to write the number of colours; the value is not
                // looked at, since the call is made to fail.
                unsigned long n = 0;
                return ZVOptimizedTargetCreateFromProfile(printer.get(), 3, &n, s);
            } },
    };
    for (const Case& c : cases) {
        // Armed immediately before the call it is meant for, once per case, so no other engine
        // call can come between the two.
        KLTestFailNextCall(c.function, KL_MEM_ALLOC_ERROR);
        // All cases expect the same code, so without this reset the status of the previous case
        // would pass for that of the current one.
        st = -1;
        EXPECT_EQ(c.call(&st), nullptr) << c.function;
        EXPECT_EQ(st, KL_MEM_ALLOC_ERROR) << c.function;
        EXPECT_EQ(KLTestLiveHandleCount(), before) << c.function;
    }
}

// Takes a CMYK picture through the engine's reader and writer with libtiff at both ends. The
// engine's writer is thus checked by an independent reader, and an error that its own reader and
// writer share would still show.
TEST_F(ImageEngineTest, TiffRoundTripKeepsSamplesAndProfile)
{
    QTemporaryDir dir;
    const std::string in = dir.filePath("in.tif").toStdString(), out = dir.filePath("out.tif").toStdString();
    // 5 pixels by 3 rows by 4 inks, 60 bytes in all. The values go up in steps of 7 and wrap at
    // 256, so the last one, 59 * 7 = 413, is stored as 157. Neighbouring samples differ, and
    // swapped channels or shifted rows can't go unnoticed.
    std::vector<unsigned char> pixels(5 * 3 * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>(i * 7);
    std::vector<unsigned char> icc;
    {
        // Read in binary mode, because the length is later compared with the size the engine and
        // libtiff report; a translated line ending would change it.
        std::ifstream f(generated("CMYK-Profile.icc"), std::ios::binary);
        icc.assign(std::istreambuf_iterator<char>(f), {});
    }
    writeTiff(in, 5, 3, 4, pixels, icc);
    KLStatus st = -1;
    String path(ZVUniStringCreate(in.c_str())), target(ZVUniStringCreate(out.c_str()));
    Image image;
    image.handle = ZVKaleonImageCreateFromFile(path.get(), 0, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    EXPECT_EQ(ZVKaleonImageGetSamplesPerPixel(image.handle), 4);
    EXPECT_EQ(ZVKaleonImageGetColorSpace(image.handle), kZVColorSpaceCMYK);
    EXPECT_EQ(ZVKaleonImageGetICCProfileSize(image.handle), icc.size());
    ZVKaleonImageSaveAsTiff(image.handle, target.get(), &st);
    ASSERT_EQ(st, KL_SUCCESS);

    TIFF* t = TIFFOpen(out.c_str(), "r");
    ASSERT_TRUE(t);
    uint16_t photometric = 0;
    uint32_t iccSize = 0;
    // TIFFGetField makes this point at memory that libtiff owns, so it must not be freed and is
    // gone after TIFFClose.
    void* iccData = nullptr;
    TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric);
    EXPECT_EQ(photometric, PHOTOMETRIC_SEPARATED);
    ASSERT_TRUE(TIFFGetField(t, TIFFTAG_ICCPROFILE, &iccSize, &iccData));
    EXPECT_EQ(iccSize, icc.size());
    std::vector<unsigned char> line(size_t(TIFFScanlineSize(t)));
    for (uint32_t y = 0; y < 3; ++y) {
        TIFFReadScanline(t, line.data(), y, 0);
        // 20 is one row, 5 pixels of 4 inks, so row 2 is compared with the source bytes 40 to 59.
        // The comparison is exact: saving must not convert or round anything.
        EXPECT_TRUE(std::equal(line.begin(), line.begin() + 20, pixels.begin() + y * 20)) << "row " << y;
    }
    TIFFClose(t);
}

// Damaged image files are refused with a status and no image; each case changes one valid TIFF.
TEST_F(ImageEngineTest, DamagedImageFilesAreRefused)
{
    QTemporaryDir dir;
    const std::string valid = dir.filePath("valid.tif").toStdString();
    writeTiff(valid, 16, 16, 3, {}, srgbIcc());
    std::string bytes;
    {
        std::ifstream f(valid, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(f), {});
    }
    // Makes sure the starting file is substantial enough for half of it to be a real truncation;
    // 16 * 16 * 3 gives 768 bytes of pixels before the directory and the profile are counted.
    ASSERT_GT(bytes.size(), 1000u);
    std::string garbage = bytes;
    // The first 8 bytes are the TIFF header, with the byte order, the magic number and the offset
    // of the first directory. Keeping them gets the file past a check of its signature, so it is
    // the parsing of the directory that has to refuse it.
    for (size_t i = 8; i < garbage.size(); ++i)
        garbage[i] = char(i * 131);
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        { "empty", std::string() },
        { "magic only", bytes.substr(0, 4) },
        { "cut in half", bytes.substr(0, bytes.size() / 2) },
        { "garbage after the header", garbage },
    };
    for (const auto& c : cases) {
        const std::string file = dir.filePath("damaged.tif").toStdString();
        {
            // The stream has its own scope so that it is flushed and closed before the engine
            // opens the file. The cases share one file name, and truncating keeps bytes of a
            // longer earlier case from surviving behind a shorter one.
            std::ofstream f(file, std::ios::binary | std::ios::trunc);
            f << c.content;
        }
        // Starts as success, unlike in most tests here, because the check below is for inequality:
        // a call that fails without writing its status must be caught.
        KLStatus st = KL_SUCCESS;
        String path(ZVUniStringCreate(file.c_str()));
        Image image;
        image.handle = ZVKaleonImageCreateFromFile(path.get(), 0, &st);
        EXPECT_EQ(image.handle, nullptr) << c.name;
        EXPECT_NE(st, KL_SUCCESS) << c.name;
    }

    // A readable image whose embedded profile is not ICC data is refused where the profile is used.
    std::vector<unsigned char> notIcc(200, 0x5a);
    const std::string badProfile = dir.filePath("bad-profile.tif").toStdString();
    writeTiff(badProfile, 4, 4, 3, {}, notIcc);
    KLStatus st = -1;
    String path(ZVUniStringCreate(badProfile.c_str())), lab(ZVUniStringCreate(generated("labpreview.icc").c_str()));
    Image image;
    image.handle = ZVKaleonImageCreateFromFile(path.get(), 0, &st);
    // Loading succeeds although the embedded bytes are no profile. The refusal is expected one
    // step later, when a transform has to be built from them, and with a code that names the
    // image's profile.
    ASSERT_EQ(st, KL_SUCCESS);
    ZVPrintPreviewTransformRef transform
        = ZVGetPrintPreviewTransformPerceptualLabWithKaleonImage(lab.get(), image.handle, &st);
    EXPECT_EQ(transform, nullptr);
    EXPECT_EQ(st, KL_IMAGE_PROFILE_ERROR);
    ZVPrintPreviewTransformRelease(transform);
}

// A 4 by 2 picture shrinks to 2 by 1, so each new pixel covers a block of 2 by 2 old ones. The
// columns alternate between 100 and 200, which makes every block average (100 + 200 + 100 + 200) /
// 4 = 150. Picking a single nearest pixel would give 100 or 200 instead.
TEST_F(ImageEngineTest, ResizeAveragesTheAreaEachPixelCovers)
{
    KLStatus st = -1;
    Image image;
    image.handle = ZVKaleonImageCreateAndSetup(4, 2, 3, kZVColorSpaceRGB, 0, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            for (int s = 0; s < 3; ++s)
                ZVKaleonImageGetRowPointer(image.handle, y)[x * 3 + s] = (x % 2) ? 200 : 100;
    // The height comes before the width here, the reverse of ZVKaleonImageCreateAndSetup: 1, 2
    // means one row of two pixels, as the next checks confirm.
    ZVKaleonImageResize(image.handle, 0, 1, 2, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    EXPECT_EQ(ZVKaleonImageGetWidth(image.handle), 2);
    EXPECT_EQ(ZVKaleonImageGetHeight(image.handle), 1);
    EXPECT_EQ(ZVKaleonImageGetRowPointer(image.handle, 0)[0], 150);
    // A height of zero with a valid width, so the refusal can come from nothing but the zero side.
    ZVKaleonImageResize(image.handle, 0, 0, 2, &st);
    EXPECT_EQ(st, KL_BAD_PARAMETER);
}

// The transform's pixels are LittleCMS's for the same profiles and intent.
TEST_F(ImageEngineTest, ImageTransformMatchesLittleCms)
{
    QTemporaryDir dir;
    const std::string in = dir.filePath("in.tif").toStdString(), out = dir.filePath("out.tif").toStdString();
    const int w = 16, h = 4;
    // 16 * 4 * 3 = 192 samples. Since 37 is odd, i * 37 modulo 256 does not repeat within 192
    // steps, so the picture holds 192 different values spread over the whole range.
    std::vector<unsigned char> pixels(size_t(w) * h * 3);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>((i * 37) % 256);
    writeTiff(in, w, h, 3, pixels, srgbIcc());
    const std::string target = generated("CMYK-Profile.icc");
    KLStatus st = -1;
    String source(ZVUniStringCreate(in.c_str())), profile(ZVUniStringCreate(target.c_str())),
        output(ZVUniStringCreate(out.c_str()));
    ZVImageTransform(source.get(), profile.get(), output.get(), &st);
    ASSERT_EQ(st, KL_SUCCESS);

    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE cmyk = cmsOpenProfileFromFile(target.c_str(), "r");
    // Perceptual intent on 8-bit data in both directions. The cache flag switches off LittleCMS's
    // shortcut for repeated pixels and does not alter the colours.
    cmsHTRANSFORM xform = cmsCreateTransform(srgb, TYPE_RGB_8, cmyk, TYPE_CMYK_8, INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE);
    std::vector<unsigned char> expected(size_t(w) * h * 4);
    // The count is in pixels, not bytes: 64 pixels read 192 bytes of RGB and write 256 bytes of
    // CMYK.
    cmsDoTransform(xform, pixels.data(), expected.data(), cmsUInt32Number(w * h));
    cmsDeleteTransform(xform);
    cmsCloseProfile(srgb);
    cmsCloseProfile(cmyk);

    TIFF* t = TIFFOpen(out.c_str(), "r");
    ASSERT_TRUE(t);
    std::vector<unsigned char> line(size_t(TIFFScanlineSize(t)));
    for (int y = 0; y < h; ++y) {
        TIFFReadScanline(t, line.data(), uint32_t(y), 0);
        // Rows are compared byte for byte, 16 * 4 = 64 bytes each, with no tolerance, so a change
        // in the intent or in how the engine sets up its transform can fail this. No inversion is
        // needed, since a separated TIFF and TYPE_CMYK_8 both count 0 as no ink.
        EXPECT_TRUE(std::equal(line.begin(), line.begin() + w * 4, expected.begin() + y * w * 4)) << "row " << y;
    }
    TIFFClose(t);
}

// Written through Qt straight from the engine's rows, whose length need not be a multiple of four.
TEST_F(ImageEngineTest, ATransformWrittenAsPngHoldsLittleCmsPixelsAndTheProfile)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.png")), out = dir.filePath(QStringLiteral("out.png"));
    // The width is chosen for its row length: 13 pixels of 3 bytes make 39 bytes, while QImage
    // pads its own rows to 40. Code that assumed Qt's default padding for tightly packed rows
    // would slide by one byte on each row.
    QImage picture(13, 5, QImage::Format_RGB888);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 37) & 0xff, (y * 61) & 0xff, (x * y * 11) & 0xff));
    picture.setColorSpace(QColorSpace::SRgb);
    ASSERT_TRUE(picture.save(in, "PNG"));
    const std::string target = generated("sRGB-Profile.icc");
    KLStatus st = -1;
    String source(ZVUniStringCreate(in.toUtf8().constData())), profile(ZVUniStringCreate(target.c_str())),
        output(ZVUniStringCreate(out.toUtf8().constData()));
    ZVImageTransform(source.get(), profile.get(), output.get(), &st);
    ASSERT_EQ(st, KL_SUCCESS);

    // The expected colours start from the file as read back, not from the picture in memory,
    // because the engine sees just the profile and pixels that Qt actually stored in the PNG.
    const QImage read(in);
    const QByteArray icc = read.colorSpace().iccProfile();
    const QImage sourcePixels = read.convertToFormat(QImage::Format_RGB888);
    cmsHPROFILE from = cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size()));
    cmsHPROFILE to = cmsOpenProfileFromFile(target.c_str(), "r");
    cmsHTRANSFORM xform = cmsCreateTransform(from, TYPE_RGB_8, to, TYPE_RGB_8, INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE);
    ASSERT_TRUE(xform);
    // Changes the memory layout alone; convertToFormat does not convert between colour spaces, so
    // the numbers stay those the engine wrote.
    const QImage written = QImage(out).convertToFormat(QImage::Format_RGB888);
    ASSERT_EQ(written.size(), picture.size());
    for (int y = 0; y < picture.height(); ++y) {
        // The buffer holds the 39 meaningful bytes of a row. Comparing sizeof expected leaves out
        // Qt's padding byte, whose content is not defined.
        unsigned char expected[13 * 3];
        cmsDoTransform(xform, sourcePixels.constScanLine(y), expected, 13);
        EXPECT_EQ(std::memcmp(written.constScanLine(y), expected, sizeof expected), 0) << "row " << y;
    }
    cmsDeleteTransform(xform);
    cmsCloseProfile(from);
    cmsCloseProfile(to);
    EXPECT_FALSE(QImage(out).colorSpace().iccProfile().isEmpty());
}

// Three sources the transform must turn down, each with a status of its own: no embedded profile,
// 16 bits per sample, and a file that isn't there.
TEST_F(ImageEngineTest, ImageTransformRefusals)
{
    QTemporaryDir dir;
    const std::string plain = dir.filePath("plain.tif").toStdString();
    const std::string deep = dir.filePath("deep.tif").toStdString();
    writeTiff(plain, 2, 2, 3, {}, {});
    // Carries a valid profile, so that the sample depth is the one thing that sets it apart from a
    // picture the transform accepts.
    writeTiff(deep, 2, 2, 3, {}, srgbIcc(), 16);
    const std::string target = generated("sRGB-Profile.icc");
    struct Case {
        std::string source;
        KLStatus expected;
    } cases[] = { { plain, KL_NO_COLORSPEC_IN_COLORGROUP }, { deep, KL_BAD_VALUE },
        { dir.filePath("missing.tif").toStdString(), KL_ERROR_READING_IMAGE } };
    for (const Case& c : cases) {
        KLStatus st = -1;
        String source(ZVUniStringCreate(c.source.c_str())), profile(ZVUniStringCreate(target.c_str())),
            output(ZVUniStringCreate(dir.filePath("out.tif").toUtf8().constData()));
        ZVImageTransform(source.get(), profile.get(), output.get(), &st);
        EXPECT_EQ(st, c.expected) << c.source;
    }
}

// The preview's separation respects the ink limit and puts no ink on paper white.
TEST_F(ImageEngineTest, PreviewSeparationHonoursInkLimitAndPaperWhite)
{
    QTemporaryDir dir;
    const std::string in = dir.filePath("in.tif").toStdString();
    // White, black, a saturated blue.
    const std::vector<unsigned char> pixels = { 255, 255, 255, 0, 0, 0, 0, 0, 255 };
    writeTiff(in, 3, 1, 3, pixels, srgbIcc());
    KLStatus st = -1;
    String path(ZVUniStringCreate(in.c_str())), lab(ZVUniStringCreate(generated("labpreview.icc").c_str())),
        cmyk(ZVUniStringCreate(generated("cmykPreview.icc").c_str()));
    Image image, output;
    image.handle = ZVKaleonImageCreateFromFile(path.get(), 0, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    ZVPrintPreviewTransformRef transform
        = ZVGetPrintPreviewTransformPerceptualCMYKWithKaleonImage(lab.get(), cmyk.get(), image.handle, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    // Created with three samples on purpose: applying the preview has to turn it into a four-ink
    // image, which the check on the samples per pixel confirms. Row pointers must therefore be
    // fetched after the call.
    output.handle = ZVKaleonImageCreateAndSetup(3, 1, 3, kZVColorSpaceRGB, 0, &st);
    // Both limits run through the same transform and the same output image, so the second pass
    // also shows that a limit is not kept from the first and that an output already in CMYK is
    // accepted.
    for (double limit : { 300.0, 180.0 }) {
        ZVApplyPrintPreviewWithKaleonImage(
            transform, image.handle, output.handle, 2, 4, 4, limit, 50, 50, 0, 50, 0, nullptr, nullptr, &st);
        ASSERT_EQ(st, KL_SUCCESS);
        ASSERT_EQ(ZVKaleonImageGetSamplesPerPixel(output.handle), 4);
        const unsigned char* px = ZVKaleonImageGetRowPointer(output.handle, 0);
        // 8 out of 255 summed over the four inks, about 3 % in total, leaves room for rounding in
        // the tables while still ruling out a visible tint.
        EXPECT_LE(px[0] + px[1] + px[2] + px[3], 8) << "ink on paper white";
        // Pixel 1 is the black and pixel 2 the blue. Full ink is stored as 255, so one percent is
        // 2.55 counts: a limit of 180 allows 459, and the extra 4 is one count of rounding for
        // each ink.
        for (int p = 1; p < 3; ++p) {
            const int total = px[4 * p] + px[4 * p + 1] + px[4 * p + 2] + px[4 * p + 3];
            EXPECT_LE(total, limit * 2.55 + 4) << "pixel " << p << " limit " << limit;
        }
        // Index 4 + 3 is the fourth ink of the second pixel. A black built from the three colours
        // alone would keep within the limit and still fail here.
        EXPECT_GT(px[4 + 3], 100) << "black has black ink";
    }
    ZVPrintPreviewTransformRelease(transform);
}

// Wraps the LittleCMS call, which wants pointers, so that a Lab value can be written in braces at
// the point of use. The weights of 1 give the unmodified CIEDE2000 difference.
double deltaE00(const cmsCIELab& a, const cmsCIELab& b)
{
    return cmsCIE2000DeltaE(&a, &b, 1, 1, 1);
}

// Builds the LittleCMS pixel format for 5 to 8 inks held as doubles; a byte count of 0 is how
// LittleCMS marks 8-byte values. The colour space constants are consecutive, so 6 inks give
// PT_MCH5 + 1 with 6 channels. In this format inks run from 0 to 100, which is why a solid is
// written as 100 below.
cmsUInt32Number inkFormat(int inks)
{
    return FLOAT_SH(1) | COLORSPACE_SH(PT_MCH5 + cmsUInt32Number(inks - 5)) | CHANNELS_SH(cmsUInt32Number(inks))
        | BYTES_SH(0);
}

// Paper, C, M, Y, K and up to four extra inks (orange, green, violet, red).
std::vector<std::vector<double>> inkLabs(int inks)
{
    std::vector<std::vector<double>> labs = { { 95, 0, -2 }, { 55, -37, -50 }, { 48, 74, -3 }, { 89, -5, 93 },
        { 16, 0, 0 }, { 68.02, 43.06, 68.15 }, { 87.82, -81.04, 71.47 }, { 35.5, 40.2, -55.1 }, { 47.1, 68.3, 48.0 } };
    // One more entry than inks, because the paper comes first: 5 inks keep 6 colours, and ink
    // number i is found at index i + 1. The list has nine colours, so 8 is the highest count it
    // can serve.
    labs.resize(size_t(inks) + 1);
    return labs;
}

// Each extra-ink profile as other programs read it: ICC signatures and tags, every intent both
// ways, the paper from 'wtpt' and the solids where their measurements put them.
TEST_F(ImageEngineTest, CmykPlusNProfilesFollowTheIccRules)
{
    QTemporaryDir dir;
    cmsHPROFILE labProfile = cmsCreateLab4Profile(nullptr);
    const cmsColorSpaceSignature spaces[] = { cmsSig5colorData, cmsSig6colorData, cmsSig7colorData, cmsSig8colorData };
    for (int inks = 5; inks <= 8; ++inks) {
        SCOPED_TRACE(inks);
        const std::string target = dir.filePath(QStringLiteral("CMYK_%1-Profile.icc").arg(inks - 4)).toStdString();
        const auto labs = inkLabs(inks);
        // The owning wrappers must live as long as the raw references in colors, which point to
        // the same objects and are handed to the engine as a plain array.
        std::vector<Color> owned;
        std::vector<ZVColorRef> colors;
        for (const auto& lab : labs) {
            owned.push_back(makeColor(lab, kZVColorSpaceLab));
            colors.push_back(owned.back().get());
        }
        KLStatus st = -1;
        String path(ZVUniStringCreate(target.c_str()));
        ZVProfileCmykPlusNCreate(colors.data(), colors.size(), path.get(), &st);
        ASSERT_EQ(st, KL_SUCCESS);
        EXPECT_EQ(iccStructureProblem(target), "");

        cmsHPROFILE p = cmsOpenProfileFromFile(target.c_str(), "r");
        ASSERT_TRUE(p);
        EXPECT_EQ(cmsGetColorSpace(p), spaces[inks - 5]);
        for (cmsUInt32Number intent = 0; intent < 4; ++intent) {
            cmsHTRANSFORM forward = cmsCreateTransform(p, inkFormat(inks), labProfile, TYPE_Lab_DBL, intent, 0);
            cmsHTRANSFORM inverse = cmsCreateTransform(labProfile, TYPE_Lab_DBL, p, inkFormat(inks), intent, 0);
            // Not fatal, so that one missing intent does not hide the others, and the transform
            // that was built is still deleted. The deletions are guarded because one of the two
            // may be null.
            EXPECT_TRUE(forward && inverse) << "intent " << intent;
            if (forward)
                cmsDeleteTransform(forward);
            if (inverse)
                cmsDeleteTransform(inverse);
        }
        // Without optimisation LittleCMS evaluates the profile's own tables rather than a
        // resampled version of them, so the tolerances below measure the profile. The absolute
        // transform gives the paper its measured colour, while the relative one maps that same
        // paper to Lab 100, 0, 0.
        cmsHTRANSFORM absolute = cmsCreateTransform(
            p, inkFormat(inks), labProfile, TYPE_Lab_DBL, INTENT_ABSOLUTE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);
        cmsHTRANSFORM relative = cmsCreateTransform(
            p, inkFormat(inks), labProfile, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);
        ASSERT_TRUE(absolute && relative);
        // Sized for the largest case; with fewer inks the transforms read just the first ones. All
        // zero means bare paper.
        double device[8] = { 0 };
        cmsCIELab lab;
        cmsDoTransform(absolute, device, &lab, 1);
        EXPECT_LT(deltaE00(lab, { 95, 0, -2 }), 0.5) << "absolute paper " << lab.L << " " << lab.a << " " << lab.b;
        cmsDoTransform(relative, device, &lab, 1);
        EXPECT_LT(deltaE00(lab, { 100, 0, 0 }), 0.5) << "relative paper " << lab.L << " " << lab.a << " " << lab.b;
        for (int ink = 0; ink < inks; ++ink) {
            std::fill(device, device + 8, 0.0);
            device[ink] = 100;
            cmsDoTransform(absolute, device, &lab, 1);
            // Offset by one to skip the paper. The measurements are absolute colours, so they are
            // compared with the absolute transform.
            const std::vector<double>& want = labs[size_t(ink) + 1];
            EXPECT_LT(deltaE00(lab, { want[0], want[1], want[2] }), 1.0)
                << "solid " << ink << ": " << lab.L << " " << lab.a << " " << lab.b;
        }
        // Lab -> inks separates with the extra inks: each solid's own colour takes mostly its ink,
        // a grey none of them.
        cmsHTRANSFORM separate = cmsCreateTransform(
            labProfile, TYPE_Lab_DBL, p, inkFormat(inks), INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);
        ASSERT_TRUE(separate);
        // Starts at 4 because C, M, Y and K take the places 0 to 3. The solid's Lab comes from the
        // relative transform, the same intent that separate uses; mixing it with absolute Lab
        // would shift the colour by the paper's tint before it is separated.
        for (int ink = 4; ink < inks; ++ink) {
            std::fill(device, device + 8, 0.0);
            device[ink] = 100;
            cmsDoTransform(relative, device, &lab, 1);
            double back[8] = { 0 };
            cmsDoTransform(separate, &lab, back, 1);
            // The ink went in at 100 and must come back above 60. An exact return is not asked
            // for, as other inks may take part; the round trip below limits how far the resulting
            // colour may drift.
            EXPECT_GT(back[ink], 60.0) << "extra ink " << ink - 4 << " at its own solid";
            cmsCIELab again;
            cmsDoTransform(relative, back, &again, 1);
            // A solid is a corner of the gamut, between the Lab table's nodes.
            EXPECT_LT(deltaE00(again, lab), 3.0) << "extra ink " << ink - 4 << " round trip";
        }
        // A mid grey that black and the process inks can print by themselves, so each extra ink
        // must stay below 1 %.
        const cmsCIELab neutral { 60, 0, 0 };
        double greyInks[8] = { 0 };
        cmsDoTransform(separate, &neutral, greyInks, 1);
        for (int ink = 4; ink < inks; ++ink)
            EXPECT_LT(greyInks[ink], 1.0) << "extra ink " << ink - 4 << " in a grey";
        cmsDeleteTransform(separate);
        cmsDeleteTransform(absolute);
        cmsDeleteTransform(relative);

        // 'gamt': the process gamut's grey is inside, a colour no ink reaches outside.
        auto* gamut = static_cast<cmsPipeline*>(cmsReadTag(p, cmsSigGamutTag));
        // The pipeline belongs to the profile: it must not be freed here, and it can be evaluated
        // only until p is closed below.
        ASSERT_TRUE(gamut);
        const float grey[3] = { 50, 0, 0 }, beyond[3] = { 50, 120, -120 };
        float out = -1;
        // Lab has to be scaled to the pipeline's 0 to 1 range, which is done by way of the 16-bit
        // ICC encoding. For the second colour L 50 becomes 32768 and so about 0.5, a 120 becomes
        // (120 + 128) * 257 = 63736 and so about 0.97, and b -120 becomes 2056 and so about 0.03.
        auto lookUp = [&](const float* value) {
            cmsCIELab at { value[0], value[1], value[2] };
            cmsUInt16Number encoded[3];
            cmsFloat2LabEncoded(encoded, &at);
            const float in[3] = { encoded[0] / 65535.0f, encoded[1] / 65535.0f, encoded[2] / 65535.0f };
            cmsPipelineEvalFloat(in, &out, gamut);
            return out;
        };
        // The tag's output is 0 for a colour that can be printed and non-zero for one that can't.
        // Both checks sit close to the ends, so a table that blurs the two would fail.
        EXPECT_LT(lookUp(grey), 0.01f);
        EXPECT_GT(lookUp(beyond), 0.99f);
        cmsCloseProfile(p);

        // The engine reads the extra inks back from the colorant table.
        ZVProfileRef profile = ZVProfileFromPathCreate(path.get(), &st);
        ASSERT_EQ(st, KL_SUCCESS);
        // Relies on the engine's n-colour constants being consecutive: 7 inks must read as two
        // places after kZVColorSpace5Color.
        EXPECT_EQ(ZVProfileGetColorSpace(profile, &st), ZVColorSpace(kZVColorSpace5Color + inks - 5));
        ZVColorRef* extra = nullptr;
        unsigned long count = 0, process = 0;
        ZVProfileGetExtraColorData(profile, &process, &extra, &count, &st);
        ASSERT_EQ(st, KL_SUCCESS);
        ASSERT_EQ(count, unsigned(inks - 4));
        EXPECT_EQ(process, 4u);
        for (int ink = 0; ink < inks - 4; ++ink) {
            // Index 5 skips the paper and the four process inks, so with 6 inks the two extra ones
            // are compared with entries 5 and 6. The limit of 0.1 is tighter than that for the
            // solids above, since these values must come back as the measurements that were passed
            // in.
            const std::vector<double> got = coordsOf(extra[ink]), want = labs[size_t(ink) + 5];
            EXPECT_LT(deltaE00({ got[0], got[1], got[2] }, { want[0], want[1], want[2] }), 0.1)
                << "extra ink " << ink << " as measured";
        }
        // The array was allocated by the engine and now belongs to the test. It is released
        // together with its length, which has to be the count the engine returned.
        ZVReleaseChart(extra, count);
        ZVProfileRelease(profile);
    }
    cmsCloseProfile(labProfile);

    KLStatus st = -1;
    std::vector<Color> owned;
    std::vector<ZVColorRef> colors;
    // Paper and four process inks make five colours, one fewer than the smallest set the loop
    // above gets accepted.
    for (const auto& lab : inkLabs(4)) {
        owned.push_back(makeColor(lab, kZVColorSpaceLab));
        colors.push_back(owned.back().get());
    }
    String path(ZVUniStringCreate(dir.filePath(QStringLiteral("none.icc")).toStdString().c_str()));
    ZVProfileCmykPlusNCreate(colors.data(), colors.size(), path.get(), &st);
    EXPECT_EQ(st, KL_BAD_PARAMETER) << "five colours have no extra ink";
}

// Files written before the ICC's signatures were used carry LittleCMS's 'MCHn': they still open as
// the n-colour spaces.
TEST_F(ImageEngineTest, OldExtraInkSignaturesStillReadAsTheirSpaces)
{
    for (int extra = 1; extra <= 4; ++extra) {
        SCOPED_TRACE(extra);
        std::ifstream in(generated(("CMYK_" + std::to_string(extra) + "-Profile.icc").c_str()), std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The patch below overwrites bytes 16 to 19, so the file must be longer than that. It also
        // catches a profile that could not be opened, which would read as empty.
        ASSERT_GT(bytes.size(), 20u);
        // The digit is the total number of inks: with one extra ink '4' + 1 is '5', and with four
        // it is '8'.
        const char old[4] = { 'M', 'C', 'H', char('4' + extra) };
        // Offset 16 of the ICC header holds the signature of the profile's colour space. Nothing
        // else in the file is changed, so the signature alone decides how the profile is
        // recognised.
        std::copy(old, old + 4, bytes.begin() + 16);
        QTemporaryDir dir;
        const std::string file = dir.filePath(QStringLiteral("old.icc")).toStdString();
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the engine opens the file.
        std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        KLStatus st = -1;
        String path(ZVUniStringCreate(file.c_str()));
        ZVProfileRef profile = ZVProfileFromPathCreate(path.get(), &st);
        ASSERT_EQ(st, KL_SUCCESS);
        EXPECT_EQ(ZVProfileGetColorSpace(profile, &st), ZVColorSpace(kZVColorSpace5Color + extra - 1));
        EXPECT_EQ(st, KL_SUCCESS);
        ZVProfileRelease(profile);
    }
}

// A display whose black is not zero: every channel starts at 2 % of full output.
std::string displayWithBlack(const QTemporaryDir& dir)
{
    // A 2.2 power curve lifted off zero: entry 0 is 1311, which is 2 % of 65535, entry 128 is
    // about 15400 and entry 255 reaches the full 65535. The offset is what gives the display a
    // black with a measurable luminance.
    std::vector<cmsUInt16Number> table(256);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = cmsUInt16Number(1311 + (65535 - 1311) * std::pow(double(i) / 255.0, 2.2));
    cmsToneCurve* curve = cmsBuildTabulatedToneCurve16(nullptr, cmsUInt32Number(table.size()), table.data());
    // The three entries are one and the same curve, so it is freed once. The profile keeps its own
    // copy, which is why the curve can go before the profile is saved.
    cmsToneCurve* curves[3] = { curve, curve, curve };
    cmsCIExyY d65;
    cmsWhitePointFromTemp(&d65, 6504);
    const cmsCIExyYTRIPLE primaries = { { 0.64, 0.33, 1 }, { 0.30, 0.60, 1 }, { 0.15, 0.06, 1 } };
    cmsHPROFILE p = cmsCreateRGBProfile(&d65, &primaries, curves);
    cmsFreeToneCurve(curve);
    const std::string path = dir.filePath("display.icc").toStdString();
    // Not fatal, because googletest's ASSERT macros can't be used in a function that returns a
    // value.
    EXPECT_TRUE(cmsSaveProfileToFile(p, path.c_str()));
    cmsCloseProfile(p);
    return path;
}

TEST_F(ImageEngineTest, ContrastRatioOfADisplayProfileIsWhiteOverBlack)
{
    QTemporaryDir dir;
    const std::string display = displayWithBlack(dir);
    String path(ZVUniStringCreate(display.c_str()));
    KLStatus st = -1;
    double ratio = -1;
    ASSERT_TRUE(ZVProfileGetContrastRatio(path.get(), &ratio, &st));
    cmsHPROFILE p = cmsOpenProfileFromFile(display.c_str(), "r");
    cmsCIEXYZ black;
    ASSERT_TRUE(cmsDetectBlackPoint(&black, p, INTENT_RELATIVE_COLORIMETRIC, 0));
    cmsCloseProfile(p);
    ASSERT_GT(black.Y, 0.0);
    // White has a relative luminance of 1, so the ratio is one over the black's. A black of about
    // 0.02 gives a ratio near 50, and the tolerance grows with the ratio to stay at one part in a
    // million.
    EXPECT_NEAR(ratio, 1.0 / black.Y, 1e-6 / black.Y);
    // A zero black (sRGB) has no finite ratio; a printer profile has none at all.
    for (const char* name : { "sRGB-Profile.icc", "CMYK-Profile.icc" }) {
        String other(ZVUniStringCreate(generated(name).c_str()));
        EXPECT_FALSE(ZVProfileGetContrastRatio(other.get(), &ratio, &st)) << name;
        EXPECT_NE(st, KL_SUCCESS);
    }
}

// The builder's "ContrastRatio" in 'meta' has a decimal point whatever the reader's locale.
TEST_F(ImageEngineTest, ContrastRatioOfTheMetadataIgnoresTheLocale)
{
    // Blanks around the number are accepted. A comma must lead to a refusal and not to a ratio of
    // 1234, and a ratio written as 12:1 or a negative number is refused as well. The text is wide
    // because that is what LittleCMS's dictionary calls take.
    QTemporaryDir dir;
    const struct {
        const wchar_t* text;
        bool accepted;
        double ratio;
    } cases[] = { { L"1234.5", true, 1234.5 }, { L" 800 ", true, 800 }, { L"1234,5", false, 0 }, { L"12:1", false, 0 },
        { L"-3", false, 0 } };
    for (const auto& c : cases) {
        cmsHPROFILE p = cmsCreate_sRGBProfile();
        cmsHANDLE dict = cmsDictAlloc(nullptr);
        ASSERT_TRUE(cmsDictAddEntry(dict, L"ContrastRatio", c.text, nullptr, nullptr));
        ASSERT_TRUE(cmsWriteTag(p, cmsSigMetaTag, dict));
        // The tag keeps its own copy, so the dictionary can be freed before the profile is saved.
        cmsDictFree(dict);
        const std::string file = dir.filePath(QStringLiteral("meta.icc")).toStdString();
        ASSERT_TRUE(cmsSaveProfileToFile(p, file.c_str()));
        cmsCloseProfile(p);
        // Declared just before the read and alive until the end of the iteration, so the engine
        // parses the number while this locale is in force.
        DecimalCommaLocale german;
        String path(ZVUniStringCreate(file.c_str()));
        KLStatus st = -1;
        double ratio = -1;
        const bool found = ZVProfileGetContrastRatio(path.get(), &ratio, &st);
        if (c.accepted) {
            EXPECT_TRUE(found);
            // Exact equality is fair here because both 1234.5 and 800 can be held in a double
            // without rounding.
            EXPECT_EQ(ratio, c.ratio);
        } else {
            // sRGB's black is zero: without the builder's value there is no ratio.
            EXPECT_FALSE(found) << ratio;
        }
    }
}

TEST_F(ImageEngineTest, OptimisationTargetsAreWhereTheRoundTripErrsMost)
{
    String path(ZVUniStringCreate(generated("CMYK-Profile.icc").c_str()));
    KLStatus st = -1;
    unsigned long count = 0;
    // The count goes in as the number wanted and comes back through the pointer as the number
    // made. The array belongs to the caller, who returns it with ZVReleaseChart.
    ZVColorRef* colors = ZVOptimizedTargetCreateFromProfile(path.get(), 25, &count, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    ASSERT_EQ(count, 25u);
    for (unsigned long i = 0; i < count; ++i) {
        EXPECT_EQ(ZVColorGetColorSpace(colors[i], &st), kZVColorSpaceCMYK);
        // CMYK coordinates are percentages, so a target outside 0 to 100 would be a colour that
        // can't be printed.
        for (double v : coordsOf(colors[i])) {
            EXPECT_GE(v, 0.0);
            EXPECT_LE(v, 100.0);
        }
    }
    ZVReleaseChart(colors, count);
    // Asking for no colours is an error, not an empty list: the result is null and there is
    // nothing to release.
    EXPECT_EQ(ZVOptimizedTargetCreateFromProfile(path.get(), 0, &count, &st), nullptr);
    EXPECT_EQ(st, KL_BAD_PARAMETER);
}

TEST_F(ImageEngineTest, ViewingEnvironmentOwnsItsIlluminant)
{
    KLStatus st = -1;
    // Not released by this test: once passed in, the illuminant belongs to the environment. The
    // copy obtained below is a separate object, which the caller does release.
    ZVIlluminantRef d50 = ZVIlluminantCreateForStandard(kZVIlluminantD50, &st);
    ZVViewingEnvironmentRef environment = ZVViewingEnvironmentCreateWithIlluminant(d50, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    ZVIlluminantRef copy = ZVViewingEnvironmentCreateIlluminantCopy(environment, &st);
    EXPECT_EQ(st, KL_SUCCESS);
    ZVIlluminantRelease(copy);
    ZVViewingEnvironmentRelease(environment);
}

// A picture Qt reads is converted into the engine's samples a band of rows at a time: every row of
// every band, whatever the decoded format, holds what Qt's own conversion of the whole gives.
TEST_F(ImageEngineTest, PicturesReadThroughQtKeepEverySampleAcrossTheBands)
{
    QTemporaryDir dir;
    // 37 pixels of 3 bytes make 111 bytes, which QImage pads to 112, so a reader that ignores the
    // padding goes wrong from the second row on. The colours depend on both x and y, and the alpha
    // varies too, so a row taken from the wrong place or a colour multiplied by its alpha would
    // show.
    QImage rgb(37, 150, QImage::Format_ARGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            rgb.setPixel(x, y, qRgba((x * 7 + y) & 0xff, (y * 3) & 0xff, (x * y) & 0xff, (x + 3 * y) & 0xff));
    // The last member is the sample count the engine must report: grey stays at one, palette and
    // one-bit pictures are expanded to three, and alpha is dropped.
    const struct {
        const char* name;
        QImage image;
        int samples;
    } cases[] = {
        { "RGB", rgb.convertToFormat(QImage::Format_RGB32), 3 },
        { "RGBA", rgb, 3 },
        { "palette", rgb.convertToFormat(QImage::Format_Indexed8), 3 },
        { "grey", rgb.convertToFormat(QImage::Format_Grayscale8), 1 },
        { "one bit", rgb.convertToFormat(QImage::Format_Mono), 3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QStringLiteral("picture.png"));
        ASSERT_TRUE(c.image.save(file, "PNG"));
        // Qt's PNG reader chooses the format of the decoded picture, which may differ from the one
        // that was saved. The expected rows therefore follow the decoded format and not the case's
        // own image.
        const QImage decoded(file);
        const QImage expected = decoded.convertToFormat(
            decoded.format() == QImage::Format_Grayscale8 ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
        KLStatus st = -1;
        String path(ZVUniStringCreate(file.toUtf8().constData()));
        Image image;
        image.handle = ZVKaleonImageCreateFromFile(path.get(), 0, &st);
        ASSERT_EQ(st, KL_SUCCESS);
        ASSERT_EQ(ZVKaleonImageGetWidth(image.handle), 37);
        ASSERT_EQ(ZVKaleonImageGetHeight(image.handle), 150);
        ASSERT_EQ(ZVKaleonImageGetSamplesPerPixel(image.handle), c.samples);
        // Counts rows, as each comparison adds 0 or 1. Only the 37 * samples bytes of picture data
        // are compared, which leaves out the padding at the end of Qt's rows.
        int differing = 0;
        for (int y = 0; y < 150; ++y)
            differing += std::memcmp(ZVKaleonImageGetRowPointer(image.handle, y), expected.constScanLine(y),
                             std::size_t(37 * c.samples))
                != 0;
        EXPECT_EQ(differing, 0);
    }
}

// The print preview and the display preview read what the user picks: a drawing named as a photo
// once went to the vector plug-in by content and was rendered whole at the size it declares.
TEST_F(ImageEngineTest, APictureIsReadOnlyByTheReaderItsNameAndContentBothName)
{
    QTemporaryDir dir;
    QImage picture(24, 16, QImage::Format_RGB32);
    picture.fill(qRgb(200, 120, 40));
    // Saves under a name without an extension and states the format outright, so the bytes depend
    // on the argument alone. The content can then be put under any name below. If the file can't
    // be read back the result is empty.
    const auto encoded = [&](const char* format) {
        const QString file = dir.filePath(QStringLiteral("encoded"));
        EXPECT_TRUE(picture.save(file, format)) << format;
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    };
    const QByteArray png = encoded("PNG"), jpeg = encoded("JPEG"), tiff = encoded("TIFF");
    // A few dozen characters that declare 8192 by 4096 pixels. Rendered at that size with 4 bytes
    // per pixel they would take 128 MiB, so the refusal has to come before any rendering.
    const QByteArray svg("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8192\" height=\"4096\">"
                         "<rect width=\"8192\" height=\"4096\" fill=\"red\"/></svg>");
    // The extension is matched without regard to case, as photo.JPG shows. A drawing is refused
    // even under its own extension, so agreement between name and content is not enough by itself:
    // the format must also be one that is read as a picture.
    const struct {
        const char* name;
        QByteArray content;
        bool read;
    } cases[] = {
        { "photo.png", png, true },
        { "photo.JPG", jpeg, true },
        { "photo.jpeg", jpeg, true },
        { "photo.tif", tiff, true },
        { "photo.tif", svg, false },
        { "photo.png", svg, false },
        { "photo.jpg", svg, false },
        { "photo.svg", svg, false },
        // Name and content disagreeing are refused, whichever is the mistake.
        { "photo.jpg", png, false },
        { "photo.png", tiff, false },
        { "photo.tif", jpeg, false },
        { "photo", png, false },
    };
    for (const auto& c : cases) {
        // Several cases share a name, so the first four bytes of the content are added to tell
        // them apart in a failure message.
        SCOPED_TRACE(testing::Message() << c.name << " holding " << c.content.left(4).toHex().constData());
        const QString file = dir.filePath(QString::fromLatin1(c.name));
        {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(out.write(c.content), c.content.size());
        }
        KLStatus st = -1;
        String path(ZVUniStringCreate(file.toUtf8().constData()));
        Image image;
        image.handle = ZVKaleonImageCreateFromFile(path.get(), 0, &st);
        EXPECT_EQ(st, c.read ? KL_SUCCESS : KL_ERROR_READING_IMAGE);
        if (c.read) {
            ASSERT_NE(image.handle, nullptr);
            EXPECT_EQ(ZVKaleonImageGetWidth(image.handle), 24);
            EXPECT_EQ(ZVKaleonImageGetHeight(image.handle), 16);
        } else {
            EXPECT_EQ(image.handle, nullptr);
        }
        // Names repeat in the table, so each file is removed and the next case starts without a
        // leftover from this one.
        ASSERT_TRUE(QFile::remove(file));
    }
}

TEST_F(ImageEngineTest, ImageColoursAreTheImagesClusters)
{
    QTemporaryDir dir;
    const std::string in = dir.filePath("two.tif").toStdString();
    std::vector<unsigned char> pixels;
    // The first 32 pixels, four rows of eight, are pure red and the remaining 32 pure blue. The
    // clusters are thus equal in size and known exactly.
    for (int i = 0; i < 64; ++i) {
        const bool red = i < 32;
        pixels.insert(
            pixels.end(), { static_cast<unsigned char>(red ? 255 : 0), 0, static_cast<unsigned char>(red ? 0 : 255) });
    }
    writeTiff(in, 8, 8, 3, pixels, srgbIcc());
    String path(ZVUniStringCreate(in.c_str()));
    // Must come before the extraction, which is not told how large the array is: two colours of
    // three coordinates fill the six doubles exactly. The setting is global, so the last line of
    // the test puts 10 back for whatever runs next.
    ZVSetMaximumColorCountForImageExtraction(2);
    double lab[6] = { 0 };
    KLStatus st = -1;
    ZVExtractColorsFromImage(path.get(), lab, &st);
    ASSERT_EQ(st, KL_SUCCESS);
    // sRGB red and blue in Lab D50, through LittleCMS.
    cmsHPROFILE srgb = cmsCreate_sRGBProfile(), labProfile = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM t = cmsCreateTransform(srgb, TYPE_RGB_8, labProfile, TYPE_Lab_DBL, INTENT_PERCEPTUAL, 0);
    const unsigned char red[3] = { 255, 0, 0 }, blue[3] = { 0, 0, 255 };
    cmsCIELab expectedRed, expectedBlue;
    cmsDoTransform(t, red, &expectedRed, 1);
    cmsDoTransform(t, blue, &expectedBlue, 1);
    cmsDeleteTransform(t);
    cmsCloseProfile(srgb);
    cmsCloseProfile(labProfile);
    const cmsCIELab first = { lab[0], lab[1], lab[2] }, second = { lab[3], lab[4], lab[5] };
    // The order of the clusters is not part of the contract, so both pairings are added up and the
    // better one counts. With the pairs crossed, red against blue, the sum would be far above the
    // limit.
    const double matched = std::min(cmsDeltaE(&first, &expectedRed) + cmsDeltaE(&second, &expectedBlue),
        cmsDeltaE(&first, &expectedBlue) + cmsDeltaE(&second, &expectedRed));
    EXPECT_LT(matched, 0.05);
    ZVSetMaximumColorCountForImageExtraction(10);
}

} // namespace
