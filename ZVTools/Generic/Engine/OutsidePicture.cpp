/*
 * Turns picture files into QImages while bounding the memory a read takes. read hands the open
 * file to Qt's own reader once the declared size and the estimated cost pass; the other reads have
 * pictureformat decode into a Picture, which imageOf and toImage convert to an 8-bit QImage. A
 * failure comes back as a null image or false. No state is kept between calls, so a caller may use
 * any function without calling another first.
 */
#include "OutsidePicture.h"

#include <QColorSpace>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <cstring>

#include "PictureFormat/PictureFormat.h"
#include "PictureFormat/ScaledPicture.h"

namespace OutsidePicture {

namespace {

// A namespace has no tr of its own, so this fixes the translation context to OutsidePicture.
QString tr(const char* text)
{
    return QCoreApplication::translate("OutsidePicture", text);
}

// True for formats costed at 8 bytes a pixel. Format_Grayscale16 takes only 2, so the estimate for
// it errs on the high side.
bool sixteenBit(QImage::Format format)
{
    return format == QImage::Format_RGBX64 || format == QImage::Format_RGBA64
        || format == QImage::Format_RGBA64_Premultiplied || format == QImage::Format_Grayscale16;
}

// As a Qt reader gives an 8-bit picture: grey, RGB32 or ARGB32; CMYK shown through plain inks.
QImage toImage(const pictureformat::Picture& picture)
{
    const bool grey = picture.samples == 1;
    // Four samples mean either CMYK or RGB with alpha; only the cmyk flag tells them apart.
    const bool alpha = picture.samples == 4 && !picture.cmyk;
    QImage image(picture.width, picture.height,
        grey        ? QImage::Format_Grayscale8
            : alpha ? QImage::Format_ARGB32
                    : QImage::Format_RGB32);
    if (image.isNull())
        return image;
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* in = picture.row(y);
        if (grey) {
            // Copied row by row because QImage pads each scan line to a multiple of 4 bytes: a
            // grey row 5 pixels wide takes 8.
            std::memcpy(image.scanLine(y), in, std::size_t(picture.width));
            continue;
        }
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < picture.width; ++x, in += picture.samples) {
            if (picture.cmyk) {
                // Samples count ink, 0 for none and 255 for full, so each is inverted and then
                // darkened by black. Cyan 51 with black 127 gives k = 128 and red = 204 * 128 /
                // 255 = 102.
                const int k = 255 - in[3];
                out[x] = qRgb((255 - in[0]) * k / 255, (255 - in[1]) * k / 255, (255 - in[2]) * k / 255);
            } else {
                out[x] = qRgba(in[0], in[1], in[2], alpha ? in[3] : 255);
            }
        }
    }
    // A CMYK picture's profile describes inks, while the pixels are RGB by now, so it is not
    // attached.
    if (!picture.icc.isEmpty() && !picture.cmyk)
        image.setColorSpace(QColorSpace::fromIccProfile(picture.icc));
    return image;
}

// The picture read, as a Qt picture of target's size (null for none); a read smaller than target
// (never grown) is grown from its own small size.
QImage imageOf(const pictureformat::Picture& picture, bool read, const QString& path, const QSize& target, QString* why)
{
    if (!read)
        return QImage();
    QImage image = toImage(picture);
    if (image.isNull()) {
        if (why)
            *why = tr("The picture %1 cannot be read: out of memory").arg(QFileInfo(path).fileName());
        return image;
    }
    // QSize() is invalid and means that the decoded size stays. Otherwise the result has exactly
    // target's size, even if rounding changed the proportions slightly.
    if (target.isValid() && image.size() != target)
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace

qint64 maximumPixels()
{
    return pictureformat::kMaximumPixels;
}

bool fitsDecoding(const QString& path, QString* why)
{
    return pictureformat::declaredSize(path, nullptr, why);
}

QImage read(const QString& path, QString* why)
{
    // Opened once: the size's look and Qt's reader read the same open file.
    pictureformat::PictureFile picture;
    QSize size;
    if (!picture.openNamed(path, why) || !pictureformat::declaredSize(picture, &size, why))
        return QImage();
    // The file outlives the reader that reads it.
    QFile stage;
    QImageReader reader;
    if (!pictureformat::restrictReader(reader, picture, stage, why))
        return QImage();
    // The decode and, for the pixmap a caller makes of it, a copy of 4 bytes a pixel.
    const qint64 cost = qint64(size.width()) * size.height() * ((sixteenBit(reader.imageFormat()) ? 8 : 4) + 4);
    // A 6000 x 4000 picture costs 24,000,000 * 8 = 192,000,000 bytes at 8 bits a channel and
    // 288,000,000 at 16. The check must come before reader.read(), which allocates the image.
    if (cost > pictureformat::kReadBudgetBytes) {
        if (why)
            *why = pictureformat::tooCostlyReason(path, size, cost);
        return QImage();
    }
    const QImage image = reader.read();
    if (image.isNull() && why)
        *why = tr("The picture %1 cannot be read: %2").arg(QFileInfo(path).fileName(), reader.errorString());
    return image;
}

QImage readFitting(const QString& path, const QSize& bound, QString* why)
{
    pictureformat::Picture picture;
    const bool read = pictureformat::readFitting(path, bound, picture, why);
    return imageOf(picture, read, path, QSize(), why);
}

QImage readTiffWhole(const QString& path, QString* why)
{
    pictureformat::Picture picture;
    const bool read = pictureformat::readTiffWhole(path, picture, why);
    return imageOf(picture, read, path, QSize(), why);
}

QImage readTiffWhole(const pictureformat::PictureFile& file, QString* why)
{
    pictureformat::Picture picture;
    const bool read = pictureformat::readTiffWhole(file, picture, why);
    return imageOf(picture, read, file.path(), QSize(), why);
}

QSize sizeAtHeight(const QSize& size, int height)
{
    // Also keeps a zero height out of the division below.
    if (size.isEmpty() || height < 1)
        return QSize();
    // Adding half the divisor rounds to nearest: 4000 x 3000 at height 200 gives (800000 + 1500) /
    // 3000 = 267. The 64-bit product cannot overflow as an int would.
    const qint64 width = (qint64(size.width()) * height + size.height() / 2) / size.height();
    // 1 x 1000 at height 100 computes 0 and becomes 1 wide; 10000 x 1 at height 10 computes 100000
    // and becomes 640.
    return QSize(int(qBound<qint64>(1, width, qint64(kMaximumAspect) * height)), height);
}

QImage readAtHeight(const QString& path, int height, QString* why)
{
    // Opened once: the size's look and the read read the same open file.
    pictureformat::PictureFile opened;
    QSize size;
    if (!opened.openNamed(path, why) || !pictureformat::declaredSize(opened, &size, why))
        return QImage();
    const QSize target = sizeAtHeight(size, height);
    if (target.isEmpty()) {
        if (why)
            *why = tr("The picture %1 cannot be read: no size to read it at").arg(QFileInfo(path).fileName());
        return QImage();
    }
    pictureformat::Picture picture;
    const bool read = pictureformat::readScaled(opened, target, picture, why);
    return imageOf(picture, read, path, target, why);
}

} // namespace OutsidePicture
