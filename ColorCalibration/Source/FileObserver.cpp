/*
 * Appends log lines to one file per phase inside a private folder. Nothing is created until the
 * first line arrives: update() then calls initializeFiles(), which fixes the folder and the file
 * paths for the life of the object. The folder and the enhanced setting must therefore be set
 * before that first line. One mutex guards the settings and the writing, and a line that cannot be
 * written is dropped without an error.
 */
#include "FileObserver.h"

#include "FileSave/FileSave.h"
#include "FileSave/LogFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <cerrno>

namespace ColorCalibration {
namespace {

const QFileDevice::Permissions kLogPermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

FileObserver::FileObserver()
    : _logDirectory(QDir::toNativeSeparators(defaultLogFolder()))
{
    // Stored without its trailing separator, because initializeFiles() adds its own before the
    // subfolder or the file name.
    if (_logDirectory.endsWith(QDir::separator()))
        _logDirectory.chop(1);
}

FileObserver::~FileObserver() = default;

QString FileObserver::defaultLogFolder()
{
    // An unset or empty variable falls back to ~/.local/state. The application name becomes a
    // folder, so it must be set before the observer is constructed.
    QString base = QString::fromLocal8Bit(qgetenv("XDG_STATE_HOME"));
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QLatin1Char('/') + QCoreApplication::applicationName() + QLatin1Char('/');
}

// Left empty because Logger sends its untagged lines to the phase overload as LOG_DEFAULT; writing
// here too could store them twice.
void FileObserver::update(const std::string&)
{
}

void FileObserver::statusUpdate(int)
{
}

void FileObserver::setLogDirectory(const QString& path)
{
    QMutexLocker lock(&_mutex);
    _logDirectory = QDir::toNativeSeparators(path);
    if (_logDirectory.endsWith(QDir::separator()))
        _logDirectory.chop(1);
}

QString FileObserver::logDirectory() const
{
    QMutexLocker lock(&_mutex);
    return _logDirectory;
}

void FileObserver::setEnhancedLogging(bool on)
{
    QMutexLocker lock(&_mutex);
    _enhancedLogging = on;
}

bool FileObserver::isEnhancedLogging() const
{
    QMutexLocker lock(&_mutex);
    return _enhancedLogging;
}

bool FileObserver::createDirIfDoesNotExist(const QString& path)
{
    // The logs are their user's alone: every folder made on the way is 0700.
    QDir dir(path);
    // A folder that already exists keeps the permissions it has.
    if (dir.exists())
        return true;
    return filesave::makePrivateFolders(QFile::encodeName(QDir::cleanPath(dir.absolutePath())).toStdString());
}

void FileObserver::initializeFiles()
{
    // Runs once, from update(), with _mutex already held, so it must not call the locking
    // accessors.
    _phaseFiles.clear();
    // Enhanced logging gives the run a subfolder named to the minute; runs started within the same
    // minute share it.
    if (_enhancedLogging)
        _logDirectory += QDir::separator()
            + QDateTime::currentDateTime().toString(QStringLiteral("dd-MM-yy-hh-mm"));
    createDirIfDoesNotExist(_logDirectory);
    _logDirectory += QDir::separator();
    static const char* const names[] = { "Compression.log", "Connection.log", "KaleonData.log", "PreLUT.log",
        "PostLUT.log", "Uniformity.log", "Default.log" };
    // The files keep the runs before; each is moved aside to "<name>.1" once it is full.
    for (int phase = LOG_COMPRESSION; phase <= LOG_DEFAULT; ++phase)
        _phaseFiles.insert(phase, _logDirectory + QLatin1String(names[phase]));
    _initialized = true;
}

void FileObserver::update(int logPhase, const QString& text)
{
    QMutexLocker lock(&_mutex);
    if (!_initialized)
        initializeFiles();
    // A phase with no entry in the map yields an empty name, and its line is dropped.
    QFile file(_phaseFiles.value(logPhase));
    if (file.fileName().isEmpty())
        return;
    const QByteArray line = text.toUtf8() + '\n';
    filesave::moveFullLogAside(
        QFile::encodeName(file.fileName()).toStdString(), filesave::logFileCap(), quint64(line.size()));
    // Tested after the move, since a log just moved aside leaves no file and its successor needs
    // the owner-only permissions set below.
    const bool made = !file.exists();
    if (!file.open(QIODevice::Append))
        return;
    if (made)
        file.setPermissions(kLogPermissions);
    file.write(line);
    file.close();
}

} // namespace ColorCalibration
