#include "OutsidePicture.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>

#include "Kaleon/KLImage.h"
#include "PictureFormat/PictureFormat.h"

namespace OutsidePicture {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("OutsidePicture", text);
}

// Checked on a reader that has not decoded anything yet. Only the reader that the file's name and
// content both name gets it: no other plug-in guesses at it by content.
bool sizeAllowed(QImageReader& reader, const QString& path, QString* why)
{
    if (!pictureformat::restrictReader(reader, why))
        return false;
    const QString name = QFileInfo(path).fileName();
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) {
        if (why)
            *why = tr("The picture %1 cannot be read: %2").arg(name, reader.errorString());
        return false;
    }
    if (qint64(size.width()) * qint64(size.height()) > maximumPixels()) {
        if (why)
            *why = tr("The picture %1 is %2 × %3 pixels; pictures of at most %4 million pixels are read.")
                       .arg(name)
                       .arg(size.width())
                       .arg(size.height())
                       .arg(maximumPixels() / 1000000);
        return false;
    }
    return true;
}

bool sixteenBit(QImage::Format format)
{
    return format == QImage::Format_RGBX64 || format == QImage::Format_RGBA64
        || format == QImage::Format_RGBA64_Premultiplied || format == QImage::Format_Grayscale16;
}

QImage decode(QImageReader& reader, const QString& path, QString* why)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    // The decoders' own allocations held to the costliest picture within the cap (8 bytes a pixel).
    reader.setAllocationLimit(int(maximumPixels() * 8 / (1024 * 1024)));
#endif
    const QImage image = reader.read();
    if (image.isNull() && why)
        *why = tr("The picture %1 cannot be read: %2").arg(QFileInfo(path).fileName(), reader.errorString());
    return image;
}

} // namespace

qint64 maximumPixels()
{
    return kZVKaleonImageMaximumPixels;
}

bool fitsDecoding(const QString& path, QString* why)
{
    QImageReader reader(path);
    return sizeAllowed(reader, path, why);
}

QImage read(const QString& path, QString* why)
{
    QImageReader reader(path);
    if (!sizeAllowed(reader, path, why))
        return QImage();
    return decode(reader, path, why);
}

QSize sizeAtHeight(const QSize& size, int height)
{
    if (size.isEmpty() || height < 1)
        return QSize();
    const qint64 width = (qint64(size.width()) * height + size.height() / 2) / size.height();
    return QSize(int(qBound<qint64>(1, width, qint64(kMaximumAspect) * height)), height);
}

QImage readAtHeight(const QString& path, int height, QString* why)
{
    QImageReader reader(path);
    if (!sizeAllowed(reader, path, why))
        return QImage();
    const QSize size = sizeAtHeight(reader.size(), height);
    if (!sixteenBit(reader.imageFormat())) {
        reader.setScaledSize(size);
        return decode(reader, path, why);
    }
    // Qt scales a 16-bit picture only once decoded whole, and through a premultiplied copy as large:
    // here the decoded picture goes to 8 bits in place before it is scaled.
    QImage image = decode(reader, path, why);
    if (image.isNull())
        return image;
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace OutsidePicture
