/*
 * Keeps one Logger per file name in a process-wide registry and appends stamped lines to its file.
 * getLogger looks up or creates the entry under the registry mutex, while write guards the file
 * with the logger's own mutex. A folder failure is noted by the constructor but reported by
 * getLogger, once the registry is unlocked again. A logger without an open file stays registered
 * and drops its lines.
 */
#include "Logger.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <memory>
#include <utility>

#include "Customization.h"
#include "FileSave/LogFiles.h"
#include "PathUtilities.h"

namespace {

// Never destroyed: a worker thread may still log while the process exits.
QMutex& registryMutex()
{
    static auto* mutex = new QMutex;
    return *mutex;
}

QHash<QString, Logger*>& registry()
{
    static auto* loggers = new QHash<QString, Logger*>;
    return *loggers;
}

Logger::FolderFailureReporter& folderFailureReporter()
{
    static auto* reporter = new Logger::FolderFailureReporter;
    return *reporter;
}

void warnLogFolderFailed(const QString& folder)
{
    const Customization* edition = Customization::getInstance();
    const QString title = edition->organizationName();
    const QString text = QObject::tr("%1 Failed to create logger at %2").arg(edition->applicationName(), folder);
    qWarning().noquote() << text;

    Logger::FolderFailureReporter reporter;
    {
        // The reporter is copied under the lock and called outside it: it may log in turn, and
        // getLogger would deadlock on this non-recursive mutex.
        QMutexLocker locker(&registryMutex());
        reporter = folderFailureReporter();
    }
    if (reporter)
        reporter(title, text);
}

} // namespace

Logger* Logger::getLogger(const QString& name)
{
    QString failedFolder;
    Logger* logger = nullptr;
    {
        QMutexLocker locker(&registryMutex());
        // operator[] inserts a null pointer for a new name, and the reference lets the new logger
        // be stored in that slot. The lock is held throughout, so two threads cannot create two
        // loggers for one file.
        Logger*& entry = registry()[name];
        if (entry)
            return entry;
        const QString folder = PathUtilities::logFolder();
        entry = new Logger(name, folder);
        logger = entry;
        if (logger->m_folderFailed)
            failedFolder = folder;
    }
    if (!failedFolder.isEmpty())
        warnLogFolderFailed(failedFolder);
    return logger;
}

void Logger::setFolderFailureReporter(FolderFailureReporter reporter)
{
    QMutexLocker locker(&registryMutex());
    folderFailureReporter() = std::move(reporter);
}

void Logger::resetForTests()
{
    QMutexLocker locker(&registryMutex());
    // Pointers that getLogger gave out earlier dangle after this.
    qDeleteAll(registry());
    registry().clear();
}

Logger::Logger(const QString& name, const QString& folder)
    : m_path(QDir(folder).filePath(name))
    , m_cap(filesave::logFileCap())
{
    m_folderFailed = !PathUtilities::makeProgramPath(folder);
    if (m_folderFailed)
        return;
    // Appending: the runs before stay, the oldest moved aside to "<name>.1" once the file is full.
    openFile();
}

Logger::~Logger() = default;

bool Logger::openFile()
{
    // No parent: a later file is opened on whichever thread logs.
    auto file = std::make_unique<QFile>(m_path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // What the program logs is its user's alone.
    file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_file = std::move(file);
    return true;
}

void Logger::info(const QString& text)
{
    write("INFO", text);
}

void Logger::error(const QString& location, const QString& text)
{
    // "/src/a/Logger.cpp:12" becomes "Logger.cpp:12". Without a slash lastIndexOf gives -1, so
    // mid(0) keeps the whole text.
    const QString fileAndLine = location.mid(location.lastIndexOf(QLatin1Char('/')) + 1);
    // The two-argument arg() replaces in one pass, so a "%1" inside the text is left as it is.
    write("ERROR", QStringLiteral("%1 : %2").arg(fileAndLine, text));
}

// Debug messages are dropped.
void Logger::debug(const QString& /*location*/, const QString& /*text*/) { }

void Logger::write(const char* level, const QString& text)
{
    QMutexLocker locker(&m_mutex);
    if (!m_file)
        return;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz"));
    // Whatever the locale, log files are UTF-8.
    const QByteArray line = QStringLiteral("[%1]  %2  %3\n").arg(stamp, QLatin1String(level), text).toUtf8();
    // With a cap of 100, a file of 90 bytes and a line of 20, 110 is over the cap and the file is
    // moved first. A cap of 0 turns this off, and after one failed move no other is tried.
    if (m_cap != 0 && !m_moveFailed && m_file->size() + line.size() > qint64(m_cap)) {
        // A file that cannot be moved aside grows on rather than losing lines.
        m_moveFailed
            = !filesave::moveFullLogAside(QFile::encodeName(m_path).toStdString(), m_cap, quint64(line.size()));
        if (!m_moveFailed) {
            // The open handle would follow the renamed file, so it is closed and m_path opened
            // anew. If that fails, m_file stays null and later lines are dropped.
            m_file.reset();
            if (!openFile())
                return;
        }
    }
    m_file->write(line);
    m_file->flush();
}
