#include "FileSave/PlainFileQt.h"

#include <QFileInfo>
#include <QObject>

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
    if (refusal)
        *refusal = opened ? QString() : plainFileRefusal(status, path);
    return opened;
}

PlainRead readPlainFile(const QString& path, qint64 bound, QByteArray& bytes)
{
    bytes.clear();
    // A QByteArray holds less than 2 GiB.
    const qint64 limit = qMin<qint64>(bound, std::numeric_limits<int>::max() - 64);
    if (isResource(path)) {
        QFile resource(path);
        if (!resource.open(QIODevice::ReadOnly))
            return PlainRead::Unopened;
        if (resource.size() > limit)
            return PlainRead::TooLarge;
        bytes = resource.readAll();
        return PlainRead::Read;
    }
    PlainRead status = PlainRead::Unopened;
    off_t size = 0;
    const int fd = openPlainFile(QFile::encodeName(path).constData(), status, &size);
    if (fd < 0)
        return status;
    if (size < 0 || qint64(size) > limit) {
        ::close(fd);
        return PlainRead::TooLarge;
    }
    bytes.resize(int(size) + 1);
    const ssize_t got = readUpTo(fd, bytes.data(), size_t(bytes.size()));
    const int error = errno;
    ::close(fd);
    if (got < 0 || got > size) {
        bytes.clear();
        errno = error;
        return got < 0 ? PlainRead::Failed : PlainRead::Grew;
    }
    bytes.resize(int(got));
    return PlainRead::Read;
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
