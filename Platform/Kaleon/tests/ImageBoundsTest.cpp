// Small TIFF files that declare huge images are refused before the pixels are allocated: the
// strips must lie in the file and hold what the image needs. Each is read in a child process
// whose peak resident memory is measured.
#include <tiffio.h>

#include <QTemporaryDir>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ChildPeakMemory.h"
#include "DeclaredPng.h"
#include "EngineTestSupport.h"

namespace {

using ImageBoundsTest = EngineTest;

struct TiffLayout {
    std::uint32_t width = 8;
    std::uint32_t height = 8;
    std::uint16_t samples = 1; // 1 grey or 3 RGB
    std::uint16_t compression = COMPRESSION_NONE;
    std::vector<std::uint8_t> strip;
    // Zero: where the strip really is and how long it is.
    std::uint32_t stripOffset = 0;
    std::uint32_t stripByteCount = 0;
};

// A classic little-endian TIFF of one strip, written byte by byte: what it declares is what the
// test says, whatever the strip holds.
std::string tiffBytes(const TiffLayout& layout)
{
    std::string out("II*\0\x08\0\0\0", 8);
    auto u16 = [&out](std::uint32_t v) {
        out.push_back(char(v & 0xff));
        out.push_back(char((v >> 8) & 0xff));
    };
    auto u32 = [&](std::uint32_t v) {
        u16(v & 0xffff);
        u16(v >> 16);
    };
    const int entries = 9;
    const std::uint32_t extra = 8 + 2 + 12 * entries + 4; // the bits per sample of RGB, then the strip
    const std::uint32_t stripAt = extra + (layout.samples > 1 ? 2 * layout.samples : 0);
    auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t value) {
        u16(tag);
        u16(type);
        u32(count);
        if (type == TIFF_SHORT && count == 1) {
            u16(value);
            u16(0);
        } else {
            u32(value);
        }
    };
    u16(entries);
    entry(TIFFTAG_IMAGEWIDTH, TIFF_LONG, 1, layout.width);
    entry(TIFFTAG_IMAGELENGTH, TIFF_LONG, 1, layout.height);
    entry(TIFFTAG_BITSPERSAMPLE, TIFF_SHORT, layout.samples, layout.samples > 1 ? extra : 8);
    entry(TIFFTAG_COMPRESSION, TIFF_SHORT, 1, layout.compression);
    entry(TIFFTAG_PHOTOMETRIC, TIFF_SHORT, 1, layout.samples > 1 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    entry(TIFFTAG_STRIPOFFSETS, TIFF_LONG, 1, layout.stripOffset ? layout.stripOffset : stripAt);
    entry(TIFFTAG_SAMPLESPERPIXEL, TIFF_SHORT, 1, layout.samples);
    entry(TIFFTAG_ROWSPERSTRIP, TIFF_LONG, 1, layout.height);
    entry(TIFFTAG_STRIPBYTECOUNTS, TIFF_LONG, 1,
        layout.stripByteCount ? layout.stripByteCount : std::uint32_t(layout.strip.size()));
    u32(0);
    for (int i = 0; layout.samples > 1 && i < layout.samples; ++i)
        u16(8);
    out.append(layout.strip.begin(), layout.strip.end());
    return out;
}

std::string writeTiff(const QTemporaryDir& dir, const char* name, const TiffLayout& layout)
{
    const std::string path = dir.filePath(QString::fromLatin1(name)).toStdString();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << tiffBytes(layout);
    return path;
}

TEST_F(ImageBoundsTest, SmallTiffsDeclaringHugeImagesAreRefusedInLittleMemory)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // The builder's own file of the right size reads.
    TiffLayout valid;
    valid.strip.assign(64, 100);
    {
        KLStatus st = -1;
        String path(ZVUniStringCreate(writeTiff(dir, "valid.tif", valid).c_str()));
        ZVKaleonImageRef image = ZVKaleonImageCreateFromFile(path.get(), 0, &st);
        ASSERT_EQ(st, KL_SUCCESS);
        EXPECT_EQ(ZVKaleonImageGetWidth(image), 8);
        EXPECT_EQ(ZVKaleonImageGetRowPointer(image, 7)[7], 100);
        ZVKaleonImageRelease(image);
    }

    const std::vector<std::uint8_t> bytes(64, 0x55);
    const struct {
        const char* name;
        TiffLayout layout;
    } cases[] = {
        { "uncompressed grey 16384 x 16384 from 64 bytes", { 16384, 16384, 1, COMPRESSION_NONE, bytes, 0, 0 } },
        { "uncompressed RGB whose strip runs past the file",
            { 16384, 16384, 3, COMPRESSION_NONE, bytes, 0, 0x7fffffff } },
        { "strip offset past the file", { 4096, 4096, 1, COMPRESSION_NONE, bytes, 1000000000, 64 } },
        { "LZW RGB 16384 x 16384 from 64 bytes", { 16384, 16384, 3, COMPRESSION_LZW, bytes, 0, 0 } },
        { "deflate grey 16384 x 16384 from 64 bytes", { 16384, 16384, 1, COMPRESSION_ADOBE_DEFLATE, bytes, 0, 0 } },
        { "LZMA grey 16384 x 16384 from 64 bytes", { 16384, 16384, 1, COMPRESSION_LZMA, bytes, 0, 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = writeTiff(dir, "huge.tif", c.layout);
        ASSERT_LT(tiffBytes(c.layout).size(), 300u);
        const ChildPeakMemory run = runInChild([&file] {
            KLStatus st = KL_SUCCESS;
            String path(ZVUniStringCreate(file.c_str()));
            ZVKaleonImageRef image = ZVKaleonImageCreateFromFile(path.get(), 0, &st);
            const bool refused = image == nullptr && st != KL_SUCCESS;
            ZVKaleonImageRelease(image);
            return refused ? 1 : 0;
        });
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.result, 1);
        if (kPeakMemoryMeaningful) {
            EXPECT_LT(run.peakGrowthKiB, 100 * 1024);
        }
    }
}

// The other formats go through Qt's readers: the size and depth their header declares are checked
// before the reader allocates for the picture.
TEST_F(ImageBoundsTest, SmallPngsDeclaringHugeOrSixteenBitImagesAreRefusedBeforeDecoding)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string data("\x78\x9c\x63\x60\xa0\x0c\x00\x00\x00\x40\x00\x01", 12); // 64 zero bytes
    const struct {
        const char* name;
        std::uint32_t width, height;
        std::uint8_t depth, colourType;
        KLStatus expected;
    } cases[] = {
        { "RGB 30000 x 30000", 30000, 30000, 8, 2, KL_ERROR_READING_IMAGE },
        { "grey 30000 x 30000", 30000, 30000, 8, 0, KL_ERROR_READING_IMAGE },
        { "one row more than the cap holds", 8192, 4097, 8, 2, KL_ERROR_READING_IMAGE },
        { "16-bit RGBA at the cap", 8192, 4096, 16, 6, KL_BAD_VALUE },
        { "16-bit grey 4096 x 4096", 4096, 4096, 16, 0, KL_BAD_VALUE },
    };
    static_assert(std::uint64_t(8192) * 4096 == kZVKaleonImageMaximumPixels, "the cases sit on the cap");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.filePath(QStringLiteral("huge.png")).toStdString();
        ASSERT_TRUE(VelquorTest::writeDeclaredPng(file, c.width, c.height, data, c.depth, c.colourType));
        ASSERT_LT(VelquorTest::declaredPngBytes(c.width, c.height, data).size(), 100u);
        const KLStatus expected = c.expected;
        const ChildPeakMemory run = runInChild([&file, expected] {
            KLStatus st = KL_SUCCESS;
            String path(ZVUniStringCreate(file.c_str()));
            ZVKaleonImageRef image = ZVKaleonImageCreateFromFile(path.get(), 0, &st);
            const bool refused = image == nullptr && st == expected;
            ZVKaleonImageRelease(image);
            return refused ? 1 : 0;
        });
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.result, 1);
        if (kPeakMemoryMeaningful) {
            EXPECT_LT(run.peakGrowthKiB, 20 * 1024);
        }
    }
}

// Embedding a profile opens the file for update, where libtiff would cut the single strip of a small
// file into one strip per declared row: such a file is refused and stays as it was.
TEST_F(ImageBoundsTest, EmbeddingIntoASmallTiffDeclaringAHugeImageIsRefusedInLittleMemory)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string profile = std::string(VELQUOR_BUILD_PROFILES_DIR) + "/sRGB-Profile.icc";
    const auto embed = [&profile](const std::string& file) {
        KLStatus st = -1;
        String path(ZVUniStringCreate(file.c_str())), icc(ZVUniStringCreate(profile.c_str()));
        ZVImageEmbedProfile(path.get(), icc.get(), path.get(), &st);
        return st;
    };

    TiffLayout valid;
    valid.strip.assign(64, 100);
    EXPECT_EQ(embed(writeTiff(dir, "valid.tif", valid)), KL_SUCCESS);

    const TiffLayout huge { 16384, 10000000, 1, COMPRESSION_NONE, std::vector<std::uint8_t>(64, 0x55), 0, 0 };
    const std::string file = writeTiff(dir, "huge.tif", huge);
    const ChildPeakMemory run = runInChild([&] { return embed(file) == KL_ERROR_READING_IMAGE ? 1 : 0; });
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.result, 1);
    if (kPeakMemoryMeaningful) {
        EXPECT_LT(run.peakGrowthKiB, 100 * 1024);
    }
    std::ifstream in(file, std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == tiffBytes(huge)) << "the file was changed";
}

} // namespace
