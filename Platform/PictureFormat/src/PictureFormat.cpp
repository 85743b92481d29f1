#include "PictureFormat/PictureFormat.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace pictureformat {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("PictureFormat", text);
}

// What a user calls each format in a message.
QString displayName(const QByteArray& format)
{
    return format == "jpeg" ? QStringLiteral("JPEG") : QString::fromLatin1(format.toUpper());
}

} // namespace

QByteArray formatOfName(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return "png";
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") || suffix == QLatin1String("jpe"))
        return "jpeg";
    if (suffix == QLatin1String("tif") || suffix == QLatin1String("tiff"))
        return "tiff";
    return QByteArray();
}

QByteArray formatOfContent(const QByteArray& head)
{
    if (head.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8)))
        return "png";
    if (head.startsWith(QByteArray("\xff\xd8\xff", 3)))
        return "jpeg";
    if (head.startsWith(QByteArray("II*\0", 4)) || head.startsWith(QByteArray("MM\0*", 4)))
        return "tiff";
    return QByteArray();
}

bool isBigTiff(const QByteArray& head)
{
    return head.startsWith(QByteArray("II+\0", 4)) || head.startsWith(QByteArray("MM\0+", 4));
}

QByteArray formatOf(const QString& path, QString* why)
{
    const QString name = QFileInfo(path).fileName();
    const QByteArray named = formatOfName(path);
    if (named.isEmpty()) {
        if (why)
            *why = tr("The picture %1 is not read: only PNG, JPEG and TIFF files are.").arg(name);
        return QByteArray();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (why)
            *why = tr("The picture %1 cannot be read: %2").arg(name, file.errorString());
        return QByteArray();
    }
    const QByteArray head = file.read(16);
    const QByteArray content = formatOfContent(head);
    if (named == "tiff" && isBigTiff(head)) {
        if (why)
            *why = tr("The picture %1 is not read: it is a BigTIFF file; only classic TIFF files are read.").arg(name);
        return QByteArray();
    }
    if (content != named) {
        if (why)
            *why = content.isEmpty() ? tr("The picture %1 is not read: it is named as %2 but holds no %2 picture.")
                                           .arg(name, displayName(named))
                                     : tr("The picture %1 is not read: it is named as %2 but holds a %3 picture.")
                                           .arg(name, displayName(named), displayName(content));
        return QByteArray();
    }
    return named;
}

bool restrictReader(QImageReader& reader, QString* why)
{
    const QByteArray format = formatOf(reader.fileName(), why);
    if (format.isEmpty())
        return false;
    reader.setFormat(format);
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    return true;
}

} // namespace pictureformat
