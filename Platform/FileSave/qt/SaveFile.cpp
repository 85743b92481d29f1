/*
 * Gives Qt writers a seekable, write-only device whose bytes go to a PendingFile and reach the
 * target only in commit. open follows links, checks that the old file may be written and picks the
 * mode; writeData writes at the device's position; commit closes the device and passes m_mode on.
 * One failed write sets m_failed for the rest of the save, so later writes and commit fail too.
 * Closing or destroying the device without commit drops the pending file.
 */
#include "FileSave/SaveFile.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "FileSave/FileSave.h"

namespace filesave {
namespace {

struct PermissionBit {
    QFileDevice::Permissions flags;
    mode_t bit;
};

// On Unix the owner's and the user's flags are one and the same right.
const PermissionBit kPermissionBits[] = {
    { QFileDevice::ReadOwner | QFileDevice::ReadUser, S_IRUSR },
    { QFileDevice::WriteOwner | QFileDevice::WriteUser, S_IWUSR },
    { QFileDevice::ExeOwner | QFileDevice::ExeUser, S_IXUSR },
    { QFileDevice::ReadGroup, S_IRGRP },
    { QFileDevice::WriteGroup, S_IWGRP },
    { QFileDevice::ExeGroup, S_IXGRP },
    { QFileDevice::ReadOther, S_IROTH },
    { QFileDevice::WriteOther, S_IWOTH },
    { QFileDevice::ExeOther, S_IXOTH },
};

// The file a link names, as Qt's own save file saves it: a link the user made stays a link.
QString resolvedTarget(const QString& name)
{
    QFileInfo file(name);
    // At most 127 links are followed. A loop of links runs the count down to 0 and gives back the
    // name as it was passed in.
    int depth = 128;
    while (--depth > 0 && file.isSymLink())
        file.setFile(file.symLinkTarget());
    return depth > 0 ? file.filePath() : name;
}

} // namespace

SaveFile::SaveFile(const QString& name, QObject* parent)
    : QIODevice(parent)
    , m_name(name)
{
}

SaveFile::~SaveFile()
{
    close();
}

void SaveFile::setFileName(const QString& name)
{
    if (!isOpen())
        m_name = name;
}

void SaveFile::failWith(int error)
{
    m_failed = true;
    setErrorString(QString::fromLocal8Bit(std::strerror(error)));
}

bool SaveFile::open(OpenMode mode)
{
    if (isOpen())
        return false;
    if (!(mode & WriteOnly) || (mode & (ReadOnly | Append))) {
        setErrorString(QStringLiteral("A save is write-only"));
        return false;
    }
    if (m_name.isEmpty()) {
        setErrorString(QStringLiteral("No file name specified"));
        return false;
    }
    const QString target = resolvedTarget(m_name);
    const QByteArray path = QFile::encodeName(target);
    // Replacing a file needs write permission on its folder only, so without this check a save
    // would replace a file that is itself read-only.
    if (QFileInfo(target).isFile() && ::access(path.constData(), W_OK) != 0) {
        setErrorString(QStringLiteral("Existing file %1 is not writable").arg(target));
        return false;
    }
    auto pending = std::make_unique<PendingFile>(path.toStdString());
    if (!pending->open()) {
        setErrorString(QString::fromLocal8Bit(std::strerror(pending->error())));
        return false;
    }
    m_pending = std::move(pending);
    // Set at each open, so setPermissions takes effect only when called between open and commit.
    m_mode = replacementMode(path.toStdString());
    m_size = 0;
    m_failed = false;
    return QIODevice::open(mode);
}

QFileDevice::Permissions SaveFile::permissions() const
{
    QFileDevice::Permissions permissions;
    for (const PermissionBit& entry : kPermissionBits) {
        if (m_mode & entry.bit)
            permissions |= entry.flags;
    }
    return permissions;
}

bool SaveFile::setPermissions(QFileDevice::Permissions permissions)
{
    mode_t mode = 0;
    for (const PermissionBit& entry : kPermissionBits) {
        // Either flag of a pair is enough: ReadUser alone sets S_IRUSR. Bits outside the table,
        // such as set-group-ID, are dropped from the mode.
        if (permissions & entry.flags)
            mode |= entry.bit;
    }
    m_mode = mode;
    return true;
}

qint64 SaveFile::readData(char*, qint64)
{
    return -1;
}

qint64 SaveFile::writeData(const char* data, qint64 size)
{
    if (m_failed || !m_pending || size < 0)
        return -1;
    // The writers of images and PDFs go back to fill in what they learn later.
    const qint64 at = pos();
    if (!m_pending->writeAt(data, size_t(size), off_t(at))) {
        failWith(m_pending->error());
        return -1;
    }
    // Going back must not shrink the size: after 1000 bytes, rewriting 4 at position 16 leaves it
    // at 1000.
    m_size = qMax(m_size, at + size);
    return size;
}

bool SaveFile::commit()
{
    if (!isOpen() || !m_pending)
        return false;
    // The base class's close is named on purpose: SaveFile::close would also reset m_pending, and
    // nothing would be left to commit.
    QIODevice::close();
    // The local pointer owns the save from here, so each return below releases it.
    std::unique_ptr<PendingFile> pending = std::move(m_pending);
    if (m_failed)
        return false;
    if (!pending->commit(m_mode)) {
        failWith(pending->error());
        return false;
    }
    return true;
}

void SaveFile::cancelWriting()
{
    if (!isOpen())
        return;
    // The device stays open, so a writer still at work gets -1 from writeData rather than writing
    // to a closed device.
    m_pending.reset();
    m_failed = true;
    setErrorString(QStringLiteral("Writing canceled by application"));
}

void SaveFile::close()
{
    if (!isOpen())
        return;
    QIODevice::close();
    m_pending.reset();
}

} // namespace filesave
