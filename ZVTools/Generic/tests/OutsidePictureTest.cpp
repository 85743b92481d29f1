// Pictures from outside: what the file declares bounds what is decoded, and a thumbnail is decoded at
// its own size, not whole and then scaled. Reads whose memory matters run in a child process.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <algorithm>
#include <string>

#include "ChildPeakMemory.h"
#include "DeclaredPng.h"
#include "OutsidePicture.h"

namespace {

TEST(OutsidePictureTest, AThumbnailKeepsThePicturesAspectWithinItsBounds)
{
    const struct {
        QSize picture;
        QSize thumbnail;
    } cases[] = {
        { { 640, 480 }, { 107, 80 } },
        { { 16384, 16384 }, { 80, 80 } },
        { { 10, 10 }, { 80, 80 } },
        { { 3, 1000 }, { 1, 80 } }, // never narrower than a pixel
        { { 1, 100000 }, { 1, 80 } },
        { { 5120, 80 }, { 5120, 80 } }, // as elongated as a thumbnail may be
        { { 33554432, 1 }, { 5120, 80 } }, // a strip is squeezed, not 2.7 billion pixels wide
        { { 0, 100 }, { -1, -1 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << " x " << c.picture.height());
        EXPECT_EQ(OutsidePicture::sizeAtHeight(c.picture, 80), c.thumbnail);
    }
}

TEST(OutsidePictureTest, ALargePictureIsDecodedAtItsThumbnailSize)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("large.png"));
    {
        // 69 MB once decoded whole; red on the left, blue on the right.
        QImage picture(4800, 3600, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        for (int y = 0; y < picture.height(); ++y)
            std::fill_n(reinterpret_cast<QRgb*>(picture.scanLine(y)), 2400, qRgb(255, 0, 0));
        ASSERT_TRUE(picture.save(file, "PNG", 100));
    }
    const ChildPeakMemory run = runInChild([&file] {
        QString why;
        const QImage thumbnail = OutsidePicture::readAtHeight(file, 80, &why);
        const bool halves = thumbnail.pixel(2, 40) == qRgb(255, 0, 0) && thumbnail.pixel(104, 40) == qRgb(0, 0, 255);
        return thumbnail.size() == QSize(107, 80) && halves && why.isEmpty() ? 1 : 0;
    });
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.result, 1);
    if (kPeakMemoryMeaningful) {
        EXPECT_LT(run.peakGrowthKiB, 20 * 1024);
    }
}

// Sixteen bits are brought to eight before the picture is scaled; the thumbnail is the same.
TEST(OutsidePictureTest, ASixteenBitPictureGivesTheSameThumbnail)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char* name;
        QImage::Format format;
    } cases[] = {
        { "RGBA", QImage::Format_RGBA64 },
        { "RGB", QImage::Format_RGBX64 },
        { "grey", QImage::Format_Grayscale16 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage picture(480, 360, c.format);
        picture.fill(Qt::white);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < 240; ++x)
                picture.setPixelColor(x, y, Qt::black);
        const QString file = dir.filePath(QStringLiteral("deep.png"));
        ASSERT_TRUE(picture.save(file, "PNG"));
        ASSERT_EQ(QImageReader(file).imageFormat(), c.format);
        QString why;
        const QImage thumbnail = OutsidePicture::readAtHeight(file, 80, &why);
        EXPECT_EQ(thumbnail.size(), QSize(107, 80));
        EXPECT_EQ(qGray(thumbnail.pixel(2, 40)), 0);
        EXPECT_EQ(qGray(thumbnail.pixel(104, 40)), 255);
        EXPECT_TRUE(why.isEmpty());
    }
}

TEST(OutsidePictureTest, APictureDeclaringMoreThanTheCapIsRefusedBeforeItIsDecoded)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A hundred bytes that declare 30000 x 30000 RGB pixels, 3.6 GB once decoded.
    const QString file = dir.filePath(QStringLiteral("huge.png"));
    ASSERT_TRUE(VelquorTest::writeDeclaredPng(
        file.toStdString(), 30000, 30000, std::string("\x78\x9c\x63\x60\xa0\x0c\x00\x00\x00\x40\x00\x01", 12)));
    const QString reason = QStringLiteral(
        "The picture huge.png is 30000 × 30000 pixels; pictures of at most 65535 pixels a side and 268 million "
        "pixels are read.");

    QString why;
    EXPECT_FALSE(OutsidePicture::fitsDecoding(file, &why));
    EXPECT_EQ(why, reason);
    const ChildPeakMemory run = runInChild([&file, &reason] {
        QString whole, thumbnail;
        const bool refused = OutsidePicture::read(file, &whole).isNull()
            && OutsidePicture::readAtHeight(file, 80, &thumbnail).isNull();
        return refused && whole == reason && thumbnail == reason ? 1 : 0;
    });
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.result, 1);
    if (kPeakMemoryMeaningful) {
        EXPECT_LT(run.peakGrowthKiB, 20 * 1024);
    }
}

// A picture goes only to the reader that its name and its first bytes both name: a drawing named
// as a photo is refused before any plug-in sees it, with the reason shown to the user.
TEST(OutsidePictureTest, APictureIsReadOnlyByTheReaderItsNameAndContentBothName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(48, 32, QImage::Format_RGB32);
    picture.fill(qRgb(40, 120, 200));
    const auto encoded = [&](const char* format) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(picture.save(&buffer, format)) << format;
        return bytes;
    };
    const QByteArray png = encoded("PNG"), jpeg = encoded("JPEG"), tiff = encoded("TIFF");
    const QByteArray svg("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8192\" height=\"4096\">"
                         "<rect width=\"8192\" height=\"4096\" fill=\"red\"/></svg>");
    const struct {
        const char* name;
        QByteArray content;
        const char* why; // empty when read
    } cases[] = {
        { "photo.png", png, "" },
        { "photo.JPG", jpeg, "" },
        { "photo.tiff", tiff, "" },
        { "photo.tif", svg, "The picture photo.tif is not read: it is named as TIFF but holds no TIFF picture." },
        { "photo.png", svg, "The picture photo.png is not read: it is named as PNG but holds no PNG picture." },
        { "photo.jpg", svg, "The picture photo.jpg is not read: it is named as JPEG but holds no JPEG picture." },
        { "photo.jpg", png, "The picture photo.jpg is not read: it is named as JPEG but holds a PNG picture." },
        { "drawing.svg", svg, "The picture drawing.svg is not read: only PNG, JPEG and TIFF files are." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " holding " << c.content.left(4).toHex().constData());
        const QString file = dir.filePath(QString::fromLatin1(c.name));
        {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(out.write(c.content), c.content.size());
        }
        const bool read = !*c.why;
        QString fits, whole, thumbnail;
        EXPECT_EQ(OutsidePicture::fitsDecoding(file, &fits), read);
        EXPECT_EQ(OutsidePicture::read(file, &whole).size(), read ? QSize(48, 32) : QSize(0, 0));
        EXPECT_EQ(OutsidePicture::readAtHeight(file, 16, &thumbnail).size(), read ? QSize(24, 16) : QSize(0, 0));
        for (const QString& why : { fits, whole, thumbnail })
            EXPECT_EQ(why, QString::fromUtf8(c.why));
        ASSERT_TRUE(QFile::remove(file));
    }
}

} // namespace
