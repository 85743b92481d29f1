/*
 * Opens and reads regular files for Qt callers and reports the outcome as a PlainRead status. A
 * path goes to Qt when it names a built-in resource, else to the descriptor-level openPlainFile,
 * whose descriptor is handed to the QFile or read directly. Both forms of readPlainFile end in
 * readOpened or readResource, under the same limit. What a read or a refusal leaves for later
 * callers is kept as dynamic properties of the QFile, so it lives as long as that object.
 */
#include "FileSave/PlainFileQt.h"

#include <QFileInfo>
#include <QObject>
#include <QVariant>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

namespace filesave {

namespace {

// The program's own resources (its stored tables and charts) are built in: Qt reads them from
// memory, and no system call names them.
bool isResource(const QString& path)
{
    return path.startsWith(QLatin1String(":/")) || path.startsWith(QLatin1String("qrc:/"));
}

} // namespace

bool openPlainFile(QFile& file, const QString& path, QIODevice::OpenMode mode, PlainRead& status)
{
    // setFileName and open both need a closed QFile, so one that is still open is closed first.
    if (file.isOpen())
        file.close();
    if (isResource(path)) {
        file.setFileName(path);
        status = file.open(mode | QIODevice::ReadOnly) ? PlainRead::Read : PlainRead::Unopened;
        return status == PlainRead::Read;
    }
    const int fd = openPlainFile(QFile::encodeName(path).constData(), status);
    if (fd < 0)
        return false;
    // AutoCloseHandle makes file the owner of fd, but only once this open succeeds; until then fd
    // has to be closed here.
    if (!file.open(fd, mode | QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        status = PlainRead::Failed;
        return false;
    }
    return true;
}

bool plainFileOpens(const QString& path, QString* refusal)
{
    QFile file;
    PlainRead status = PlainRead::Unopened;
    const bool opened = openPlainFile(file, path, QIODevice::ReadOnly, status);
    // Unopened and Failed also leave refusal empty, so a caller cannot take an empty refusal for
    // success and must look at the result.
    if (refusal)
        *refusal = opened ? QString() : plainFileRefusal(status, path);
    return opened;
}

namespace {

// A QByteArray holds less than 2 GiB.
qint64 heldAtMost(qint64 bound)
{
    // The margin leaves room for the extra byte readOpened asks for: a bound of 3 GiB becomes
    // 2147483583, and one more still fits an int.
    return qMin<qint64>(bound, std::numeric_limits<int>::max() - 64);
}

PlainRead readResource(QFile& resource, qint64 limit, QByteArray& bytes)
{
    if (!resource.seek(0))
        return PlainRead::Failed;
    if (resource.size() > limit)
        return PlainRead::TooLarge;
    bytes = resource.readAll();
    return PlainRead::Read;
}

// The file open on fd, of size when it was opened, read from its start.
PlainRead readOpened(int fd, off_t size, qint64 limit, QByteArray& bytes)
{
    if (size < 0 || qint64(size) > limit)
        return PlainRead::TooLarge;
    // This moves the descriptor behind the QFile's back, which is why a caller has to seek before
    // it reads through the QFile again.
    if (::lseek(fd, 0, SEEK_SET) != 0)
        return PlainRead::Failed;
    // The extra byte detects growth: for a file of 100 bytes 101 are asked for, and getting all
    // 101 means it grew. Getting 90 means it shrank, and those 90 count as the whole file.
    bytes.resize(int(size) + 1);
    const ssize_t got = readUpTo(fd, bytes.data(), size_t(bytes.size()));
    // Freeing the buffer may change errno, so the read's own error is put back after clear.
    const int error = errno;
    if (got < 0 || got > size) {
        bytes.clear();
        errno = error;
        return got < 0 ? PlainRead::Failed : PlainRead::Grew;
    }
    bytes.resize(int(got));
    return PlainRead::Read;
}

} // namespace

PlainRead readPlainFile(const QString& path, qint64 bound, QByteArray& bytes)
{
    bytes.clear();
    const qint64 limit = heldAtMost(bound);
    if (isResource(path)) {
        QFile resource(path);
        if (!resource.open(QIODevice::ReadOnly))
            return PlainRead::Unopened;
        return readResource(resource, limit, bytes);
    }
    PlainRead status = PlainRead::Unopened;
    off_t size = 0;
    const int fd = openPlainFile(QFile::encodeName(path).constData(), status, &size);
    if (fd < 0)
        return status;
    status = readOpened(fd, size, limit, bytes);
    // close may overwrite errno, which tells the caller why the read failed.
    const int error = errno;
    ::close(fd);
    errno = error;
    return status;
}

namespace {

PlainRead readOpenedFile(QFile& file, qint64 bound, QByteArray& bytes)
{
    if (!file.isOpen())
        return PlainRead::Unopened;
    const qint64 limit = heldAtMost(bound);
    const int fd = file.handle();
    // A resource has no descriptor, so handle() gives -1 and the bytes come through Qt instead.
    if (fd < 0)
        return readResource(file, limit, bytes);
    // The size it has now: the one at the open was asked by openPlainFile.
    struct stat opened { };
    if (::fstat(fd, &opened) != 0)
        return PlainRead::Failed;
    if (!S_ISREG(opened.st_mode))
        return PlainRead::NotPlain;
    return readOpened(fd, opened.st_size, limit, bytes);
}

const char kBytesRead[] = "filesave.bytesRead";
const char kRefusal[] = "filesave.refusal";

} // namespace

PlainRead readPlainFile(QFile& file, qint64 bound, QByteArray& bytes)
{
    bytes.clear();
    // An invalid QVariant removes the property, so after a failed read bytesRead cannot return the
    // bytes of an earlier one.
    const PlainRead status = readOpenedFile(file, bound, bytes);
    // Shared with the reader's copy: keeping them costs no second buffer.
    file.setProperty(kBytesRead, status == PlainRead::Read ? QVariant(bytes) : QVariant());
    return status;
}

QByteArray bytesRead(const QFile& file)
{
    const QVariant kept = file.property(kBytesRead);
    return kept.isValid() ? kept.toByteArray() : QByteArray();
}

void noteRefusal(QFile& file, const QString& sentence)
{
    file.setProperty(kRefusal, sentence);
}

QString refusalNoted(const QFile& file)
{
    return file.property(kRefusal).toString();
}

QString plainFileRefusal(PlainRead status, const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    if (status == PlainRead::NotPlain)
        return QObject::tr("The file %1 is not read: it is no plain file, so its size cannot be checked.").arg(name);
    if (status == PlainRead::Grew)
        return QObject::tr("The file %1 is not read: it grew while it was read.").arg(name);
    return QString();
}

} // namespace filesave
