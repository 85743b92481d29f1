// The engine's read of a picture shrunk into a bound: every TIFF layout gives the mean of the block
// each pixel stands for, 16 bits brought to 8, in the samples the whole read gives.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <string>

#include "Kaleon/KLImage.h"
#include "Kaleon/KLString.h"
#include "TestTiff.h"

namespace {

// Owns one image handle, so the picture is released even when a failed ASSERT leaves the test
// early. Keep it uncopied: the implicit copy would release the same handle a second time.
struct Image {
    ZVKaleonImageRef handle = nullptr;
    ~Image() { ZVKaleonImageRelease(handle); }
};

// An 8-bit value of each pixel and sample, in the file at 8 or 16 bits.
unsigned value8(std::uint32_t x, std::uint32_t y, int s)
{
    // The factors differ per direction and per sample, so swapped axes or samples show up as wrong
    // values. At x 1, y 2, s 1 this gives 4 + 20 + 20 = 44. The modulo makes the ramp wrap inside
    // some blocks: 252 at (63, 0) is followed by 1 at (63, 1) for sample 0, so there a picked
    // pixel is far from the mean.
    return (x * 4 + y * 5 * unsigned(s + 1) + unsigned(s) * 20) % 256;
}

TEST(ImageFittingTest, EachTiffLayoutIsShrunkToTheMeanOfItsBlocks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char* name;
        int bits, samples, photometric;
        bool planar;
        std::uint32_t tile;
        int compression;
        int read; // samples of the result
    } cases[] = {
        { "RGB", 8, 3, PHOTOMETRIC_RGB, false, 0, COMPRESSION_NONE, 3 },
        { "RGB 16-bit LZW", 16, 3, PHOTOMETRIC_RGB, false, 0, COMPRESSION_LZW, 3 },
        { "CMYK", 8, 4, PHOTOMETRIC_SEPARATED, false, 0, COMPRESSION_ADOBE_DEFLATE, 4 },
        { "CMYK 16-bit", 16, 4, PHOTOMETRIC_SEPARATED, false, 0, COMPRESSION_NONE, 4 },
        { "grey", 8, 1, PHOTOMETRIC_MINISBLACK, false, 0, COMPRESSION_NONE, 1 },
        { "grey 16-bit, white is zero", 16, 1, PHOTOMETRIC_MINISWHITE, false, 0, COMPRESSION_NONE, 1 },
        // Left to Qt's reader, whole and then shrunk.
        { "RGB in tiles", 8, 3, PHOTOMETRIC_RGB, false, 16, COMPRESSION_NONE, 3 },
        { "RGB in planes", 8, 3, PHOTOMETRIC_RGB, true, 0, COMPRESSION_NONE, 3 },
    };
    // A failed ASSERT in this loop ends the whole test, so the later layouts are then not tried;
    // the trace names the layout that failed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestTiff::Layout layout;
        layout.width = 64;
        layout.height = 48;
        layout.bits = c.bits;
        layout.samples = c.samples;
        layout.photometric = c.photometric;
        layout.planar = c.planar;
        layout.tile = c.tile;
        layout.compression = c.compression;
        const std::string path = dir.filePath(QStringLiteral("layout.tif")).toStdString();
        // The factor 257 spreads 0..255 evenly over 0..65535 (255 * 257 = 65535), so both depths
        // describe the same picture and share one expected result.
        ASSERT_TRUE(TestTiff::write(path, layout,
            [&c](std::uint32_t x, std::uint32_t y, int s) { return value8(x, y, s) * (c.bits == 16 ? 257u : 1u); }));
        // Starts as a failure so that success has to come from the call.
        KLStatus status = KL_FAILURE;
        ZVUniStringRef name = ZVUniStringCreate(path.c_str());
        Image image;
        image.handle = ZVKaleonImageCreateFromFileFittingIn(name, 16, 16, 0, &status);
        ZVUniStringRelease(name);
        ASSERT_EQ(status, KL_SUCCESS);
        // 64 x 48 shrinks by 4 to fit a width of 16. The height follows to 12 and does not fill
        // the bound, so the proportions are kept.
        ASSERT_EQ(ZVKaleonImageGetWidth(image.handle), 16);
        ASSERT_EQ(ZVKaleonImageGetHeight(image.handle), 12);
        // Must hold before the rows are read, as c.read is the step from pixel to pixel below.
        ASSERT_EQ(ZVKaleonImageGetSamplesPerPixel(image.handle), c.read);
        int worst = 0;
        for (int y = 0; y < 12; ++y) {
            const unsigned char* row = ZVKaleonImageGetRowPointer(image.handle, y);
            for (int x = 0; x < 16; ++x)
                for (int s = 0; s < c.read; ++s) {
                    unsigned sum = 0;
                    for (unsigned yy = 0; yy < 4; ++yy)
                        for (unsigned xx = 0; xx < 4; ++xx)
                            sum += value8(unsigned(x) * 4 + xx, unsigned(y) * 4 + yy, s);
                    // Adding half the divisor rounds to nearest: a sum of 100 gives 6, a sum of
                    // 104 gives 7.
                    int expected = int((sum + 8) / 16);
                    // With white as zero the result comes back inverted, so a stored mean of 40 is
                    // expected as 215.
                    if (c.photometric == PHOTOMETRIC_MINISWHITE)
                        expected = 255 - expected;
                    worst = std::max(worst, std::abs(int(row[x * c.read + s]) - expected));
                }
        }
        // One level of difference is allowed for rounding. Only the worst sample is reported,
        // which keeps a broken layout from printing hundreds of failures.
        EXPECT_LE(worst, 1);
    }
}

// The bound is checked as the engine's own image sizes are.
TEST(ImageFittingTest, ABoundOutsideTheImageLimitIsRefused)
{
    // No such file exists, so the status tells which check came first: a bad bound must be refused
    // before the file is opened.
    ZVUniStringRef name = ZVUniStringCreate("/nonexistent/picture.tif");
    // A zero side, a negative side, and a product of 2^40 pixels, which does not fit in 32 bits.
    for (const auto& bound : { std::pair<int, int> { 0, 10 }, { 10, -1 }, { 1 << 20, 1 << 20 } }) {
        KLStatus status = KL_SUCCESS;
        EXPECT_EQ(ZVKaleonImageCreateFromFileFittingIn(name, bound.first, bound.second, 0, &status), nullptr);
        EXPECT_EQ(status, KL_BAD_PARAMETER);
    }
    // With a good bound, a fourth argument of 1 is still refused, while 0 gets as far as the
    // missing file and gives the reading error.
    KLStatus status = KL_SUCCESS;
    EXPECT_EQ(ZVKaleonImageCreateFromFileFittingIn(name, 10, 10, 1, &status), nullptr);
    EXPECT_EQ(status, KL_BAD_PARAMETER);
    EXPECT_EQ(ZVKaleonImageCreateFromFileFittingIn(name, 10, 10, 0, &status), nullptr);
    EXPECT_EQ(status, KL_ERROR_READING_IMAGE);
    ZVUniStringRelease(name);
}

} // namespace
