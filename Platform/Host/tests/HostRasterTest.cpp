// The scan raster: every TIFF layout a scanner writes reads to the same pixels; properties,
// limits, turns and saving.
#include <gtest/gtest.h>

#include <cmath>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "Host/HostRaster.h"
#include "TestTiff.h"

namespace {

unsigned pattern(std::uint32_t x, std::uint32_t y, int s, int bits)
{
    const unsigned v = (x * 30 + y * 7 + unsigned(s) * 50) % 256;
    return bits == 8 ? v : (v * 257) ^ unsigned(s);
}

struct Lines {
    std::vector<std::string> lines;
    Host::Raster::MessageSink sink()
    {
        return [this](const std::string& line) { lines.push_back(line); };
    }
    bool contains(const std::string& part) const
    {
        for (const std::string& line : lines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
};

class HostRasterTest : public ::testing::Test {
protected:
    std::string path(const char* name) const { return dir.filePath(QString::fromUtf8(name)).toStdString(); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(HostRasterTest, EveryLayoutReadsToTheSamePixels)
{
    struct Case {
        const char* name;
        int bits, samples, photometric;
        bool planar;
        std::uint32_t tile;
        int compression;
    };
    const Case cases[] = {
        { "rgb8 strips", 8, 3, PHOTOMETRIC_RGB, false, 0, COMPRESSION_NONE },
        { "rgb16 strips", 16, 3, PHOTOMETRIC_RGB, false, 0, COMPRESSION_NONE },
        { "rgb8 planar", 8, 3, PHOTOMETRIC_RGB, true, 0, COMPRESSION_NONE },
        { "rgb16 planar tiled", 16, 3, PHOTOMETRIC_RGB, true, 16, COMPRESSION_NONE },
        { "rgb8 tiled", 8, 3, PHOTOMETRIC_RGB, false, 16, COMPRESSION_NONE },
        { "rgba8", 8, 4, PHOTOMETRIC_RGB, false, 0, COMPRESSION_NONE },
        { "rgba16 planar", 16, 4, PHOTOMETRIC_RGB, true, 0, COMPRESSION_NONE },
        { "grey8", 8, 1, PHOTOMETRIC_MINISBLACK, false, 0, COMPRESSION_NONE },
        { "grey16 white is zero", 16, 1, PHOTOMETRIC_MINISWHITE, false, 0, COMPRESSION_NONE },
        { "grey8 white is zero tiled", 8, 1, PHOTOMETRIC_MINISWHITE, false, 16, COMPRESSION_NONE },
        { "grey and alpha", 8, 2, PHOTOMETRIC_MINISBLACK, false, 0, COMPRESSION_NONE },
        { "rgb8 lzw", 8, 3, PHOTOMETRIC_RGB, false, 0, COMPRESSION_LZW },
        { "rgb16 deflate tiled", 16, 3, PHOTOMETRIC_RGB, false, 16, COMPRESSION_ADOBE_DEFLATE },
    };
    for (const Case& c : cases) {
        TestTiff::Layout layout;
        layout.width = 21;
        layout.height = 19;
        layout.bits = c.bits;
        layout.samples = c.samples;
        layout.photometric = c.photometric;
        layout.planar = c.planar;
        layout.tile = c.tile;
        layout.compression = c.compression;
        const std::string file = path(c.name);
        ASSERT_TRUE(TestTiff::write(file, layout, [&](std::uint32_t x, std::uint32_t y, int s) {
            return pattern(x, y, s, c.bits);
        })) << c.name;
        Host::Raster raster;
        Lines lines;
        ASSERT_TRUE(raster.load(file, lines.sink())) << c.name << (lines.lines.empty() ? "" : lines.lines[0]);
        EXPECT_EQ(raster.width(), 21u);
        EXPECT_EQ(raster.height(), 19u);
        EXPECT_EQ(raster.bitsPerComponent(), c.bits);
        EXPECT_EQ(raster.compression(), c.compression) << c.name;
        const unsigned maximum = c.bits == 8 ? 255 : 65535;
        const bool grey = c.samples < 3;
        for (std::uint32_t y = 0; y < 19; ++y)
            for (std::uint32_t x = 0; x < 21; ++x) {
                unsigned got[3];
                ASSERT_TRUE(raster.pixel(x, y, got[0], got[1], got[2]));
                for (int s = 0; s < 3; ++s) {
                    unsigned expected = pattern(x, y, grey ? 0 : s, c.bits);
                    if (c.photometric == PHOTOMETRIC_MINISWHITE)
                        expected = maximum - expected;
                    ASSERT_EQ(got[s], expected) << c.name << " at " << x << "," << y << " channel " << s;
                }
            }
    }
}

TEST_F(HostRasterTest, ResolutionAndCompressionProperties)
{
    struct Case {
        const char* name;
        bool resolution;
        float x, y;
        int unit;
        bool expectResolution;
        double dpiX, dpiY;
    };
    const Case cases[] = {
        { "300 by 600", true, 300, 600, RESUNIT_INCH, true, 300, 600 },
        { "per centimetre", true, 118.11f, 236.22f, RESUNIT_CENTIMETER, true, 300, 600 },
        { "no unit", true, 300, 300, RESUNIT_NONE, false, 0, 0 },
        { "none", false, 0, 0, RESUNIT_INCH, false, 0, 0 },
    };
    for (const Case& c : cases) {
        TestTiff::Layout layout;
        layout.resolution = c.resolution;
        layout.xResolution = c.x;
        layout.yResolution = c.y;
        layout.resolutionUnit = c.unit;
        const std::string file = path(c.name);
        ASSERT_TRUE(TestTiff::write(file, layout, [](std::uint32_t, std::uint32_t, int) { return 1u; }));
        Host::Raster raster;
        ASSERT_TRUE(raster.load(file, {}));
        double x = -1, y = -1;
        EXPECT_EQ(raster.resolution(x, y), c.expectResolution) << c.name;
        if (c.expectResolution) {
            EXPECT_NEAR(x, c.dpiX, 0.01) << c.name;
            EXPECT_NEAR(y, c.dpiY, 0.01) << c.name;
        }
        EXPECT_EQ(raster.compression(), 1);
    }
}

TEST_F(HostRasterTest, RefusesWithAClearLine)
{
    struct Case {
        const char* name;
        std::uint32_t width, height;
        int bits, samples, photometric;
        const char* line;
    };
    const Case cases[] = {
        { "wider than 32767", 40000, 1, 8, 3, PHOTOMETRIC_RGB, "wider or taller than 32767" },
        { "taller than 32767", 1, 33000, 8, 1, PHOTOMETRIC_MINISBLACK, "wider or taller than 32767" },
        { "over the sample cap", 32000, 32000, 8, 1, PHOTOMETRIC_MINISBLACK, "too large" },
        { "palette", 4, 4, 8, 1, PHOTOMETRIC_PALETTE, "Unsupported TIFF layout" },
        { "one bit", 16, 4, 1, 1, PHOTOMETRIC_MINISBLACK, "Unsupported TIFF layout" },
    };
    for (const Case& c : cases) {
        TestTiff::Layout layout;
        layout.width = c.width;
        layout.height = c.height;
        layout.bits = c.bits == 1 ? 8 : c.bits;
        layout.samples = c.samples;
        layout.photometric = c.photometric;
        layout.rowsPerStrip = 1;
        const std::string file = path(c.name);
        if (c.bits == 1 || c.height > 30000 || c.photometric == PHOTOMETRIC_PALETTE) {
            // Only the header matters: write the directory of the size without the pixels.
            TIFF* t = TIFFOpen(file.c_str(), "w");
            ASSERT_TRUE(t);
            TIFFSetField(t, TIFFTAG_IMAGEWIDTH, c.width);
            TIFFSetField(t, TIFFTAG_IMAGELENGTH, c.height);
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, std::uint16_t(c.bits));
            TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, std::uint16_t(c.samples));
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, std::uint16_t(c.photometric));
            TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, std::uint32_t(c.height));
            if (c.photometric == PHOTOMETRIC_PALETTE) {
                std::vector<std::uint16_t> map(256, 0);
                TIFFSetField(t, TIFFTAG_COLORMAP, map.data(), map.data(), map.data());
            }
            std::vector<std::uint8_t> row(std::size_t(c.width) * c.samples * 2, 0);
            TIFFWriteScanline(t, row.data(), 0, 0);
            TIFFClose(t);
        } else {
            ASSERT_TRUE(TestTiff::write(file, layout, [](std::uint32_t, std::uint32_t, int) { return 0u; }));
        }
        Host::Raster raster;
        Lines lines;
        EXPECT_FALSE(raster.load(file, lines.sink())) << c.name;
        EXPECT_FALSE(raster.hasImage());
        EXPECT_TRUE(lines.contains(c.line)) << c.name << ": " << (lines.lines.empty() ? "" : lines.lines.back());
    }
}

TEST_F(HostRasterTest, LibtiffMessagesGoToTheSinkNotStderr)
{
    TestTiff::Layout layout;
    layout.width = 64;
    layout.height = 64;
    const std::string file = path("truncated.tif");
    ASSERT_TRUE(TestTiff::write(file, layout, [](std::uint32_t x, std::uint32_t, int) { return x; }));
    QFile f(QString::fromStdString(file));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.resize(f.size() / 2); // the directory sits at the end: the header now points past the file
    f.close();
    const std::string notTiff = path("text.tif");
    {
        QFile t(QString::fromStdString(notTiff));
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("II*\0garbage", 11);
    }
    Lines lines;
    testing::internal::CaptureStderr();
    Host::Raster raster;
    EXPECT_FALSE(raster.load(file, lines.sink()));
    EXPECT_FALSE(raster.load(notTiff, lines.sink()));
    EXPECT_FALSE(raster.load(path("missing.tif"), lines.sink()));
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors, "");
    EXPECT_TRUE(lines.contains("libtiff error")) << (lines.lines.empty() ? "" : lines.lines[0]);
    EXPECT_FALSE(raster.hasProperties());
    EXPECT_EQ(raster.compression(), -1);
}

TEST_F(HostRasterTest, QuarterTurnsAndOtherAngles)
{
    struct Case {
        double degrees;
        std::uint32_t width, height;
        // Where the new top-left pixel came from.
        std::uint32_t fromX, fromY;
    };
    const Case cases[] = {
        { 90, 50, 100, 0, 49 },
        { -90, 50, 100, 99, 0 },
        { 180, 100, 50, 99, 49 },
        { 270, 50, 100, 99, 0 },
        { 360, 100, 50, 0, 0 },
    };
    for (const Case& c : cases) {
        Host::Raster raster;
        ASSERT_TRUE(raster.create(100, 50, 16));
        for (std::uint32_t y = 0; y < 50; ++y)
            for (std::uint32_t x = 0; x < 100; ++x)
                raster.setPixel(x, y, x, y, 7);
        raster.setResolution(300, 600);
        ASSERT_TRUE(raster.rotate(c.degrees));
        EXPECT_EQ(raster.width(), c.width) << c.degrees;
        EXPECT_EQ(raster.height(), c.height) << c.degrees;
        unsigned r = 0, g = 0, b = 0;
        ASSERT_TRUE(raster.pixel(0, 0, r, g, b));
        EXPECT_EQ(r, c.fromX) << c.degrees;
        EXPECT_EQ(g, c.fromY) << c.degrees;
        double x = 0, y = 0;
        ASSERT_TRUE(raster.resolution(x, y));
        EXPECT_EQ(x, c.width == 50 ? 600 : 300) << "swapped for an odd number of quarter turns";
    }

    // 10 degrees: the turned bounding box, black corners, the centre pixel kept.
    Host::Raster raster;
    ASSERT_TRUE(raster.create(101, 51, 8));
    for (std::uint32_t y = 0; y < 51; ++y)
        for (std::uint32_t x = 0; x < 101; ++x)
            raster.setPixel(x, y, 200, x == 50 && y == 25 ? 99 : 200, 200);
    ASSERT_TRUE(raster.rotate(10));
    const double a = 10 * M_PI / 180;
    EXPECT_EQ(raster.width(), std::uint32_t(101 * std::cos(a) + 51 * std::sin(a)));
    EXPECT_EQ(raster.height(), std::uint32_t(101 * std::sin(a) + 51 * std::cos(a)));
    unsigned r = 1, g = 1, b = 1;
    ASSERT_TRUE(raster.pixel(0, 0, r, g, b));
    EXPECT_EQ(r + g + b, 0u);
    ASSERT_TRUE(raster.pixel(raster.width() / 2, raster.height() / 2, r, g, b));
    EXPECT_EQ(g, 99u);
}

TEST_F(HostRasterTest, SavesAnUncompressedTiffThatReadsBack)
{
    for (int bits : { 8, 16 }) {
        Host::Raster raster;
        ASSERT_TRUE(raster.create(30, 20, bits));
        for (std::uint32_t y = 0; y < 20; ++y)
            for (std::uint32_t x = 0; x < 30; ++x)
                raster.setPixel(x, y, pattern(x, y, 0, bits), pattern(x, y, 1, bits), pattern(x, y, 2, bits));
        raster.setResolution(200, 400);
        ASSERT_TRUE(raster.rotate(90));
        const std::string file = path(bits == 8 ? "saved8.tif" : "saved16.tif");
        ASSERT_TRUE(raster.save(file, {}));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).filter(QStringLiteral(".tif.")).size(), 0)
            << "no temporary file left";
        Host::Raster back;
        ASSERT_TRUE(back.load(file, {}));
        EXPECT_EQ(back.compression(), 1);
        EXPECT_EQ(back.width(), 20u);
        double x = 0, y = 0;
        ASSERT_TRUE(back.resolution(x, y));
        EXPECT_EQ(x, 400);
        EXPECT_EQ(y, 200);
        unsigned r = 0, g = 0, b = 0;
        ASSERT_TRUE(back.pixel(0, 0, r, g, b));
        EXPECT_EQ(r, pattern(0, 19, 0, bits));
        EXPECT_EQ(b, pattern(0, 19, 2, bits));
        EXPECT_FALSE(raster.save(path("no-folder/x.tif"), {}));
    }
}
