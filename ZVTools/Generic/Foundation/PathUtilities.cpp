/*
 * Works out where the program's folders lie, makes them with fitting permissions, and converts
 * names and strings. Base folders come from the environment or QStandardPaths, and the
 * organization and application names are added to them. isInProgramFolder decides whether a path
 * is the program's own; makeProgramPath and keepPrivate rely on it to choose between private and
 * ordinary permissions. When VELQUOR_SUPPORT_ROOT holds an absolute path, the support folder is
 * shared and no longer counts as private. No results are cached, so a changed environment takes
 * effect at the next call.
 */
#include "PathUtilities.h"

#include <QDebug>
#include <QDir>
#include <QDropEvent>
#include <QFileDevice>
#include <QFileInfo>
#include <QMimeData>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "Customization.h"
#include "FileSave/FileSave.h"
#include "FileSave/SaveFile.h"
#include "Kaleon/KLString.h"
#include "WorkspaceUtilities.h"

namespace {

QString withSeparator(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The XDG variables name absolute folders; a relative value is to be ignored.
QString absoluteEnvironmentFolder(const char* name)
{
    const QString value = qEnvironmentVariable(name);
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : QString();
}

// Empty when HOME is unset, relative or not an existing folder, which sends logFolderPath to the
// user data folder.
QString usableHome()
{
    const QString home = absoluteEnvironmentFolder("HOME");
    return !home.isEmpty() && QFileInfo(home).isDir() ? home : QString();
}

QString userDataFolder()
{
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

// Looked-up folders are made when missing; a failure shows when something is written there.
QString createdFolder(const QString& folder)
{
    PathUtilities::makePath(folder);
    return withSeparator(folder);
}

// The same for a folder of the program's own, which only its user may enter.
QString createdPrivateFolder(const QString& folder)
{
    PathUtilities::makePrivatePath(folder);
    return withSeparator(folder);
}

const QString& applicationName()
{
    return Customization::getInstance()->applicationName();
}

// Only computes the path, so isInProgramFolder can ask for it without making a folder. With
// XDG_STATE_HOME unset and HOME at /home/u it is "/home/u/.local/state/", the application name and
// "/".
QString logFolderPath()
{
    // Qt 5 has no state location of its own.
    QString stateHome = absoluteEnvironmentFolder("XDG_STATE_HOME");
    if (stateHome.isEmpty()) {
        const QString home = usableHome();
        stateHome = home.isEmpty() ? userDataFolder() : home + QStringLiteral("/.local/state");
    }
    return withSeparator(stateHome) + applicationName() + QLatin1Char('/');
}

const QString& organizationName()
{
    return Customization::getInstance()->organizationName();
}

// A relative value gives an empty string and so counts as no shared root.
QString sharedSupportRoot()
{
    return absoluteEnvironmentFolder("VELQUOR_SUPPORT_ROOT");
}

// The settings folders of the stores: the organisation's and the application's (the CGATS options).
QStringList settingsFolders()
{
    const QString config = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    return { withSeparator(config + QLatin1Char('/') + organizationName()),
        withSeparator(config + QLatin1Char('/') + applicationName()) };
}

// A folder that is the user's own and not a link, with its mode.
bool ownFolder(const QByteArray& path, mode_t* mode)
{
    struct stat status { };
    // lstat looks at the link itself, so a link to a folder fails the S_ISDIR test and its target
    // is not changed.
    if (::lstat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid())
        return false;
    *mode = status.st_mode & 07777;
    return true;
}

} // namespace

PathUtilities* PathUtilities::instance()
{
    static PathUtilities utilities;
    return &utilities;
}

QString PathUtilities::logFolder()
{
    const QString folder = logFolderPath();
    qDebug().noquote() << "Log folder:" << folder;
    return folder;
}

QString PathUtilities::localApplicationSupportFolder()
{
    // Linux has no user-writable computer-wide folder: the support root is per user unless an install shares one.
    const QString sharedRoot = sharedSupportRoot();
    // Makes the folder as a side effect, with ordinary permissions, since the base is not the
    // program's alone.
    return createdFolder(sharedRoot.isEmpty() ? userDataFolder() : sharedRoot);
}

QString PathUtilities::organizationSupportFolder()
{
    const QString folder = localApplicationSupportFolder() + organizationName();
    // A support root an install shares is for its users together.
    return sharedSupportRoot().isEmpty() ? createdPrivateFolder(folder) : withSeparator(folder);
}

QString PathUtilities::applicationSupportFolder()
{
    // The organization folder may be made on the way, but the application's folder is only named
    // here; whoever writes there makes it.
    return organizationSupportFolder() + applicationName() + QLatin1Char('/');
}

QString PathUtilities::picturesFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QFileInfo info(QFileInfo(pictures).isDir() ? pictures : QDir::homePath());
    // canonicalFilePath resolves links and is empty for a path that does not exist, hence the
    // fallback to the cleaned absolute path.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

bool PathUtilities::makePath(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    return QFileInfo(folder).isDir() || QDir().mkpath(folder);
}

bool PathUtilities::makePrivatePath(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    // cleanPath also drops a trailing slash, which would make the lstat in ownFolder follow a
    // link.
    const QString target = QDir::cleanPath(QDir(folder).absolutePath());
    const QByteArray path = QFile::encodeName(target);
    if (!filesave::makePrivateFolders(path.toStdString()))
        return false;
    mode_t mode = 0;
    // Narrows a folder that was already there: 0755 has group and other bits set and becomes 0700.
    // A folder of another user is left alone.
    if (ownFolder(path, &mode) && (mode & 0077) != 0)
        ::chmod(path.constData(), mode & 0700);
    // The result tells whether the folder exists; a chmod that failed does not turn it into false.
    return QFileInfo(target).isDir();
}

bool PathUtilities::makeProgramPath(const QString& folder)
{
    return isInProgramFolder(folder) ? makePrivatePath(folder) : makePath(folder);
}

bool PathUtilities::isInProgramFolder(const QString& path)
{
    if (path.isEmpty())
        return false;
    // The entries end with "/", so a folder "/x/App/" does not match "/x/App2/file" by its prefix.
    QStringList folders = settingsFolders();
    folders << logFolderPath();
    // Built from userDataFolder() because organizationSupportFolder() would make the folder during
    // a mere test.
    if (sharedSupportRoot().isEmpty())
        folders << withSeparator(QDir::cleanPath(userDataFolder() + QLatin1Char('/') + organizationName()));
    // With a separator after it, the folder itself counts too.
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath()) + QLatin1Char('/');
    for (const QString& folder : qAsConst(folders)) {
        if (clean.startsWith(folder))
            return true;
    }
    return false;
}

bool PathUtilities::keepPrivate(QFileDevice& file)
{
    // Outside the program's folders there is nothing to restrict, which counts as success.
    if (!isInProgramFolder(file.fileName()))
        return true;
    return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool PathUtilities::keepPrivate(filesave::SaveFile& file)
{
    if (!isInProgramFolder(file.fileName()))
        return true;
    return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool PathUtilities::keepPrivate(const QString& path)
{
    if (!isInProgramFolder(path))
        return true;
    struct stat status { };
    const QByteArray name = QFile::encodeName(path);
    // A link is the user's choice; what it points to is not changed.
    if (::lstat(name.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    // 0644 has bits in 0077, so it is changed to 0600; a file already at 0600 needs no chmod. The
    // mask also strips the file type bits from st_mode.
    return (status.st_mode & 0077) == 0 || ::chmod(name.constData(), status.st_mode & 0700) == 0;
}

bool PathUtilities::isWritable(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    // A unique name made exclusively: a file or link already in the folder is never opened.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".velquor-write-probe-XXXXXX")));
    if (!probe.open())
        return false;
    probe.close();
    // The removal counts too: a folder in which the probe can be made but not deleted is reported
    // as not writable.
    return probe.remove();
}

QString PathUtilities::droppedFilePath(const QDropEvent* event)
{
    const QMimeData* data = event ? event->mimeData() : nullptr;
    if (!data || !data->hasUrls())
        return QString();
    const QList<QUrl> urls = data->urls();
    if (urls.isEmpty())
        return QString();
    // Only the first of several dropped items is used. A URL that is not a local file comes back
    // as its text, so the result need not be a path.
    const QUrl& url = urls.first();
    // Decodes percent-encoded names, which cutting off "file://" would leave encoded.
    return url.isLocalFile() ? url.toLocalFile() : url.toString();
}

// Replaces each reserved character, so "a/b:c" becomes "a_b_c". A backslash is kept here, while
// stripIllegalCharacters removes it.
QString sanitizeFileName(const QString& name)
{
    static const QRegularExpression reserved(QStringLiteral("[<>:\"/|?*]"));
    return QString(name).replace(reserved, QStringLiteral("_"));
}

// Removes the characters instead of replacing them: "a/b:c" becomes "abc", and a name made only of
// such characters becomes empty.
QString stripIllegalCharacters(const QString& name)
{
    static const QRegularExpression illegal(QStringLiteral("[<>:\"/|?*\\\\]"));
    return QString(name).remove(illegal);
}

// For the computer-wide case the entries of XDG_DATA_DIRS are tried in order, and the first whose
// color/icc folder exists or can be made, and is writable, wins. Otherwise the user's icc folder
// is made and returned.
QString colorSyncProfilesFolder(bool userDomain)
{
    const QString userFolder = userDataFolder() + QStringLiteral("/icc");
    if (!userDomain) {
        QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
        if (dataDirs.isEmpty())
            dataDirs = QStringLiteral("/usr/local/share/:/usr/share/");
        for (const QString& entry : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
            if (!QDir::isAbsolutePath(entry))
                continue;
            const QString folder = QDir::cleanPath(entry + QStringLiteral("/color/icc"));
            if (PathUtilities::makePath(folder) && PathUtilities::isWritable(folder))
                return withSeparator(folder);
        }
        // The computer-wide folders are not writable for a user; their profiles go to the user's folder.
    }
    return createdFolder(userFolder);
}

QString profileFileNameWithExtension(const QString& name)
{
    // suffix() is the part after the last dot: "paper.ICC" is kept, while "paper.v2" gets the
    // extension added after "v2". A name without a dot gives just ".", which matches neither.
    const QString extension = QLatin1Char('.') + QFileInfo(name).suffix();
    if (extension.compare(QLatin1String(".icc"), Qt::CaseInsensitive) == 0
        || extension.compare(QLatin1String(".icm"), Qt::CaseInsensitive) == 0)
        return name;
    return name + WorkspaceUtilities::getProfileExtension();
}

char* toUtf8CString(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // The parentheses zero the buffer, so the extra byte is the terminator and an empty text gives
    // a valid empty C string.
    char* buffer = new char[size_t(bytes.size()) + 1]();
    std::memcpy(buffer, bytes.constData(), size_t(bytes.size()));
    return buffer;
}

char* qStringToNewCString(const QString& text)
{
    return toUtf8CString(text);
}

QString fromUtf8CString(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

ZVUniStringRef toZVUniString(const QString& text)
{
    // The UTF-8 bytes are a temporary that lives until the end of this statement, and they are
    // passed as a C string, so the text counts up to its first zero byte.
    return ZVUniStringCreate(text.toUtf8().constData());
}

ZVUniStringRef createZVUniString(const QString& text)
{
    return toZVUniString(text);
}

QString fromZVUniString(ZVUniStringRef handle)
{
    if (!handle)
        return QString();
    // The copy is ours to release, which must wait until fromUtf8CString has decoded it.
    char* copy = ZVUniStringCopyCStringData(handle);
    const QString text = fromUtf8CString(copy);
    ZVUniCStringRelease(copy);
    return text;
}
