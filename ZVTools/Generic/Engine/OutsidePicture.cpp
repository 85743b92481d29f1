#include "OutsidePicture.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>

#include "Kaleon/KLImage.h"

namespace OutsidePicture {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("OutsidePicture", text);
}

// Checked on a reader that has not decoded anything yet.
bool sizeAllowed(QImageReader& reader, const QString& path, QString* why)
{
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
    const QImage image = reader.read();
    if (image.isNull() && why)
        *why = tr("The picture %1 cannot be read: %2").arg(QFileInfo(path).fileName(), reader.errorString());
    return image;
}

} // namespace OutsidePicture
