#include "PictureFormat/PictureFormat.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "FileSave/PlainFileQt.h"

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

bool openPicture(QFile& file, const QString& path, QString* why)
{
    filesave::PlainRead status = filesave::PlainRead::Unopened;
    if (filesave::openPlainFile(file, path, QIODevice::ReadOnly, status))
        return true;
    if (why) {
        const QString refusal = filesave::plainFileRefusal(status, path);
        *why = !refusal.isEmpty() ? refusal
                                  : tr("The picture %1 cannot be read: %2")
                                        .arg(QFileInfo(path).fileName(), QString::fromLocal8Bit(std::strerror(errno)));
    }
    return false;
}

std::FILE* openPictureStream(const QString& path)
{
    filesave::PlainRead status = filesave::PlainRead::Unopened;
    const int fd = filesave::openPlainFile(QFile::encodeName(path).constData(), status);
    if (fd < 0)
        return nullptr;
    std::FILE* stream = ::fdopen(fd, "rb");
    if (!stream) {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return stream;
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
    QFile file;
    if (!openPicture(file, path, why))
        return QByteArray();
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
