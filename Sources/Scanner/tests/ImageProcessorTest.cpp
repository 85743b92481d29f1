// The image processor over real TIFF files: compression, resolution, pixel colours, turns and the
// crop-mark search.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "Host/HostRaster.h"
#include "ImageProcessor.h"
#include "LogFileWatch.h"
#include "TestTiff.h"

namespace {

class ImageProcessorTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QString writeTiff(const QString& name, const TestTiff::Layout& layout, const TestTiff::SampleFunction& f)
    {
        const QString file = path(name);
        EXPECT_TRUE(TestTiff::write(file.toStdString(), layout, f));
        return file;
    }
    QTemporaryDir dir;
};

// A dark image with one bright horizontal stroke ending on each intended crop point.
QString markedScan(
    const QString& file, std::uint32_t w, std::uint32_t h, int bits, const QList<QPoint>& marks, bool extraLine)
{
    Host::Raster r;
    r.create(w, h, bits);
    const unsigned dark = bits == 8 ? 40 : 40 * 257, bright = bits == 8 ? 230 : 230 * 257;
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x)
            r.setPixel(x, y, dark, dark, dark);
    for (int i = 0; i < marks.size(); ++i) {
        const QPoint p = marks[i];
        // The stroke runs away from the image centre; its inner end is the crop point.
        const int dir = i % 2 == 0 ? -1 : 1;
        for (int k = 0; k < 30; ++k)
            for (int t = 0; t < 3; ++t)
                r.setPixel(std::uint32_t(p.x() + dir * k), std::uint32_t(p.y() + t), bright, bright, bright);
    }
    if (extraLine)
        for (std::uint32_t x = 20; x < w / 6 - 20; ++x)
            r.setPixel(x, h / 2 - 40, bright, bright, bright);
    r.save(file.toStdString(), {});
    return file;
}

} // namespace

TEST_F(ImageProcessorTest, CompressionResolutionAndPixelColours)
{
    struct Case {
        const char* name;
        int bits, compression;
        bool compressed;
    };
    const Case cases[] = {
        { "none8.tif", 8, COMPRESSION_NONE, false },
        { "none16.tif", 16, COMPRESSION_NONE, false },
        { "lzw.tif", 8, COMPRESSION_LZW, true },
        { "deflate.tif", 16, COMPRESSION_ADOBE_DEFLATE, true },
    };
    for (const Case& c : cases) {
        TestTiff::Layout layout;
        layout.bits = c.bits;
        layout.compression = c.compression;
        layout.xResolution = 300.7f;
        layout.yResolution = 600;
        const QString file = writeTiff(QString::fromUtf8(c.name), layout, [&](std::uint32_t x, std::uint32_t, int s) {
            return c.bits == 8 ? unsigned(x * 20 + s) : unsigned(x * 5000 + s);
        });
        ImageProcessor processor(file);
        EXPECT_EQ(processor.isCompressed(), c.compressed) << c.name;
        EXPECT_EQ(processor.bitsPerComponent(), c.bits);
        double x = 0, y = 0;
        ASSERT_TRUE(processor.resolution(x, y));
        EXPECT_EQ(x, 300) << "fractions dropped";
        EXPECT_EQ(y, 600);
        const QColor colour = processor.pixelColor(QPoint(3, 2));
        const double scale = c.bits == 8 ? 255.0 : 65535.0;
        const double base = c.bits == 8 ? 60 : 15000;
        EXPECT_NEAR(colour.redF(), base / scale, 1e-4) << c.name;
        EXPECT_NEAR(colour.blueF(), (base + 2) / scale, 1e-4) << c.name;
        EXPECT_FALSE(processor.pixelColor(QPoint(-1, 0)).isValid());
        EXPECT_FALSE(processor.pixelColor(QPoint(8, 0)).isValid());
        EXPECT_FALSE(processor.pixelColor(QPoint(0, 6)).isValid());
    }

    // A JPEG file is no uncompressed TIFF; a missing file has nothing.
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::gray);
    ASSERT_TRUE(image.save(path(QStringLiteral("scan.jpg")), "JPG"));
    EXPECT_TRUE(ImageProcessor(path(QStringLiteral("scan.jpg"))).isCompressed());
    TestTiff::Layout jpeg;
    jpeg.width = 16;
    jpeg.height = 16;
    jpeg.rowsPerStrip = 16;
    jpeg.compression = COMPRESSION_JPEG;
    ImageProcessor jpegTiff(
        writeTiff(QStringLiteral("jpeg.tif"), jpeg, [](std::uint32_t, std::uint32_t, int) { return 128u; }));
    EXPECT_TRUE(jpegTiff.isCompressed());
    ImageProcessor missing(path(QStringLiteral("missing.tif")));
    EXPECT_EQ(missing.bitsPerComponent(), -1);
    EXPECT_TRUE(missing.isCompressed());
    double x = 0, y = 0;
    EXPECT_FALSE(missing.resolution(x, y));
    EXPECT_FALSE(missing.pixelColor(QPoint(0, 0)).isValid());
    EXPECT_FALSE(missing.rotate(90));
}

TEST_F(ImageProcessorTest, TurnsKeepTheLoadedProperties)
{
    TestTiff::Layout layout;
    layout.width = 100;
    layout.height = 50;
    layout.xResolution = 300;
    layout.yResolution = 600;
    const QString file = writeTiff(QStringLiteral("turn.tif"), layout, [](std::uint32_t x, std::uint32_t y, int s) {
        return s == 0 ? x : s == 1 ? y : 0u;
    });
    for (double degrees : { 90.0, -90.0 }) {
        ImageProcessor processor(file);
        ASSERT_TRUE(processor.rotate(degrees));
        EXPECT_EQ(processor.width(), 50);
        EXPECT_EQ(processor.height(), 100);
        const QColor corner = processor.pixelColor(QPoint(0, 0));
        EXPECT_EQ(qRound(corner.redF() * 255), degrees > 0 ? 0 : 99);
        EXPECT_EQ(qRound(corner.greenF() * 255), degrees > 0 ? 49 : 0);
        double x = 0, y = 0;
        ASSERT_TRUE(processor.resolution(x, y));
        EXPECT_EQ(x, 300);
        ASSERT_TRUE(processor.save(path(QStringLiteral("turned.tif"))));
        ImageProcessor back(path(QStringLiteral("turned.tif")));
        EXPECT_FALSE(back.isCompressed());
        ASSERT_TRUE(back.resolution(x, y));
        EXPECT_EQ(x, 600) << "the saved file carries the turned resolution";
    }
}

TEST_F(ImageProcessorTest, FindsFourCropMarks)
{
    const std::uint32_t w = 1200, h = 900;
    const QList<QPoint> marks = { QPoint(150, 300), QPoint(1050, 300), QPoint(150, 700), QPoint(1050, 700) };
    for (int bits : { 8, 16 }) {
        ImageProcessor processor(markedScan(path(QStringLiteral("marks%1.tif").arg(bits)), w, h, bits, marks, false));
        QList<QPoint> found;
        ASSERT_TRUE(processor.findCropMarks(found, 175)) << bits;
        // The search starts nearest the centre: the stroke's lowest row in the top regions.
        EXPECT_EQ(found, QList<QPoint>({ QPoint(150, 302), QPoint(1050, 302), QPoint(150, 700), QPoint(1050, 700) }))
            << bits;
        // A threshold above the strokes finds nothing and leaves the list.
        QList<QPoint> kept = { QPoint(1, 1) };
        EXPECT_FALSE(processor.findCropMarks(kept, 240));
        EXPECT_EQ(kept.size(), 1);
    }
    // One extra bright line nearer the centre wins in its region.
    ImageProcessor extra(markedScan(path(QStringLiteral("extra.tif")), w, h, 8, marks, true));
    QList<QPoint> found;
    ASSERT_TRUE(extra.findCropMarks(found, 175));
    EXPECT_NE(found[0], QPoint(150, 302));

    // Under 200 pixels high there is nothing to search.
    ImageProcessor small(markedScan(path(QStringLiteral("small.tif")), 600, 190, 8, {}, false));
    EXPECT_FALSE(small.findCropMarks(found, 175));
    ImageProcessor narrow(markedScan(path(QStringLiteral("narrow.tif")), 100, 900, 8, {}, false));
    EXPECT_FALSE(narrow.findCropMarks(found, 175));
}

TEST_F(ImageProcessorTest, LibtiffMessagesGoToTheScannerLog)
{
    TestTiff::Layout layout;
    layout.width = 64;
    layout.height = 64;
    const QString file
        = writeTiff(QStringLiteral("cut.tif"), layout, [](std::uint32_t x, std::uint32_t, int) { return x; });
    QFile cut(file);
    ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
    cut.resize(cut.size() / 2);
    cut.close();
    LogFileWatch log(QStringLiteral("ScannerLogger.txt"));
    testing::internal::CaptureStderr();
    ImageProcessor processor(file);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(processor.hasImage());
    EXPECT_TRUE(log.contains(QStringLiteral("libtiff error")));
    EXPECT_TRUE(log.contains(QStringLiteral("Image source is NULL.")));
}
