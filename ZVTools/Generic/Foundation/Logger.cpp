#include "Logger.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <utility>

#include "Customization.h"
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
        Logger*& entry = registry()[name];
        if (entry)
            return entry;
        const QString folder = PathUtilities::logFolder();
        entry = new Logger(name, folder);
        logger = entry;
        if (!logger->m_file)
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
    qDeleteAll(registry());
    registry().clear();
}

Logger::Logger(const QString& name, const QString& folder)
{
    if (!PathUtilities::makeProgramPath(folder))
        return;
    m_file = new QFile(QDir(folder).filePath(name), this);
    // Truncating: every run starts its log files afresh.
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return;
    // What the program logs is its user's alone.
    m_file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_stream.setDevice(m_file);
    // Whatever the locale, log files are UTF-8.
    m_stream.setCodec("UTF-8");
}

void Logger::info(const QString& text)
{
    write("INFO", text);
}

void Logger::error(const QString& location, const QString& text)
{
    const QString fileAndLine = location.mid(location.lastIndexOf(QLatin1Char('/')) + 1);
    write("ERROR", QStringLiteral("%1 : %2").arg(fileAndLine, text));
}

void Logger::debug(const QString& /*location*/, const QString& /*text*/) { }

void Logger::write(const char* level, const QString& text)
{
    QMutexLocker locker(&m_mutex);
    // A stream without device would keep every line in memory.
    if (!m_stream.device())
        return;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz"));
    m_stream << QStringLiteral("[%1]  %2  %3\n").arg(stamp, QLatin1String(level), text);
    m_stream.flush();
    // After a failed write the stream keeps refusing and buffering; the next line tries again.
    if (m_stream.status() != QTextStream::Ok)
        m_stream.resetStatus();
}
