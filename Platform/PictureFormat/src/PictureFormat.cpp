/*
 * Decides which of PNG, JPEG or TIFF a picture is, and hands out handles to one open file so that
 * the checks and the decoders look at the same bytes. A PictureFile is opened once by path;
 * descriptor() then duplicates its handle, and stream() and reopen() wrap that duplicate as a C
 * stream or a QFile. formatOf compares the suffix with the first bytes read through such a handle,
 * and restrictReader sets up Qt's reader from the answer. The duplicates share one file offset, so
 * a reader must be done before the next handle is taken.
 */
#include "PictureFormat/PictureFormat.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "FileSave/PlainFileQt.h"

namespace pictureformat {

namespace {

QString tr(const char* text)
{
    // The context string is also the one ScaledPicture.cpp looks its texts up under; a change here
    // alone would leave these messages untranslated.
    return QCoreApplication::translate("PictureFormat", text);
}

// What a user calls each format in a message.
QString displayName(const QByteArray& format)
{
    return format == "jpeg" ? QStringLiteral("JPEG") : QString::fromLatin1(format.toUpper());
}

QString notPictureName(const QString& path)
{
    return tr("The picture %1 is not read: only PNG, JPEG and TIFF files are.").arg(QFileInfo(path).fileName());
}

} // namespace

QByteArray formatOfName(const QString& path)
{
    // Only what follows the last dot counts, in either case: "scan.old.TIF" gives "tif" and so
    // "tiff".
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
    // The length 4 is needed because the marks hold a zero byte: without it "MM\0*" would end at
    // "MM" and match far more files.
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

// A stream that owns the descriptor, or null with the descriptor closed and errno kept.
static std::FILE* streamOnDescriptor(int fd)
{
    if (fd < 0)
        return nullptr;
    std::FILE* stream = ::fdopen(fd, "rb");
    if (!stream) {
        // close() may overwrite errno, which callers turn into the reason they show.
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return stream;
}

std::FILE* openPictureStream(const QString& path)
{
    filesave::PlainRead status = filesave::PlainRead::Unopened;
    return streamOnDescriptor(filesave::openPlainFile(QFile::encodeName(path).constData(), status));
}

bool PictureFile::open(const QString& path, QString* why)
{
    // Set before the open is tried, so path() names the new file even when this fails.
    m_path = path;
    return openPicture(m_file, path, why);
}

bool PictureFile::openNamed(const QString& path, QString* why)
{
    m_path = path;
    if (formatOfName(path).isEmpty()) {
        if (why)
            *why = notPictureName(path);
        return false;
    }
    return openPicture(m_file, path, why);
}

qint64 PictureFile::size() const
{
    struct stat now { };
    // Asked of the system at each call, so growth or truncation since the open shows; -1 when no
    // file is open or the query fails.
    return m_file.isOpen() && ::fstat(m_file.handle(), &now) == 0 ? qint64(now.st_size) : -1;
}

int PictureFile::descriptor() const
{
    if (!m_file.isOpen()) {
        errno = EBADF;
        return -1;
    }
    // Close-on-exec keeps the duplicate from being inherited by a program started meanwhile.
    const int fd = ::fcntl(m_file.handle(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // The duplicate shares the file's offset: each reader starts it again.
    if (::lseek(fd, 0, SEEK_SET) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

std::FILE* PictureFile::stream() const
{
    // A failed descriptor() passes through as -1 and comes out as null, its errno untouched.
    return streamOnDescriptor(descriptor());
}

bool PictureFile::reopen(QFile& stage) const
{
    if (stage.isOpen())
        stage.close();
    const int fd = descriptor();
    if (fd < 0)
        return false;
    // On success stage owns the descriptor and closes it; on failure it does not, so it is closed
    // here.
    if (!stage.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

QByteArray formatOf(const PictureFile& picture, QString* why)
{
    const QString& path = picture.path();
    const QString name = QFileInfo(path).fileName();
    const QByteArray named = formatOfName(path);
    if (named.isEmpty()) {
        if (why)
            *why = notPictureName(path);
        return QByteArray();
    }
    QFile file;
    if (!picture.reopen(file)) {
        if (why)
            *why = tr("The picture %1 cannot be read: %2").arg(name, QString::fromLocal8Bit(std::strerror(errno)));
        return QByteArray();
    }
    const QByteArray head = file.read(16);
    const QByteArray content = formatOfContent(head);
    // Has to come before the comparison below: formatOfContent gives nothing for a BigTIFF, which
    // would then be reported as holding no TIFF picture.
    if (named == "tiff" && isBigTiff(head)) {
        if (why)
            *why = tr("The picture %1 is not read: it is a BigTIFF file; only classic TIFF files are read.").arg(name);
        return QByteArray();
    }
    // A PNG saved as photo.jpg gives "jpeg" by name and "png" by content, and stops here.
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

QByteArray formatOf(const QString& path, QString* why)
{
    PictureFile picture;
    if (!picture.openNamed(path, why))
        return QByteArray();
    return formatOf(picture, why);
}

bool restrictReader(QImageReader& reader, const PictureFile& picture, QFile& stage, QString* why)
{
    const QByteArray format = formatOf(picture, why);
    // formatOf runs first because it reads from the shared offset; reopen then puts stage back at
    // byte 0.
    if (format.isEmpty() || !picture.reopen(stage)) {
        // When format is empty, formatOf has already given its reason, which must not be
        // overwritten.
        if (!format.isEmpty() && why)
            *why = tr("The picture %1 cannot be read: %2")
                       .arg(QFileInfo(picture.path()).fileName(), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // The reader does not take ownership of stage, which has to stay alive and open until reading
    // is over.
    reader.setDevice(&stage);
    reader.setFormat(format);
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    return true;
}

} // namespace pictureformat
