// The program's log files: one Logger per file, reached through getLogger.
#ifndef VELQUOR_LOGGER_H
#define VELQUOR_LOGGER_H

#include <QObject>
#include <QRecursiveMutex>
#include <QString>
#include <QTextStream>

#include <functional>
#include <memory>

class QFile;

class Logger : public QObject {
public:
    ~Logger() override;
    // The logger of a log file name (no folder); created on first use, appending to what earlier runs
    // wrote (the file is moved aside to "<name>.1" when it reaches filesave::logFileCap()). Any thread.
    static Logger* getLogger(const QString& name);
    // Deletes every logger so a test starts afresh; no other thread may be logging.
    static void resetForTests();
    // Told, besides the warning line, when the log folder cannot be made: the application installs
    // the box that tells the user (installLogFolderFailureBox). Called on the thread that logged.
    using FolderFailureReporter = std::function<void(const QString& title, const QString& text)>;
    static void setFolderFailureReporter(FolderFailureReporter reporter);

    void info(const QString& text);
    // location is the source path with ":" and the line number.
    void error(const QString& location, const QString& text);
    void debug(const QString& location, const QString& text);

private:
    Logger(const QString& name, const QString& folder);
    bool openFile();
    void write(const char* level, const QString& text);

    QRecursiveMutex m_mutex;
    const QString m_path;
    const unsigned long long m_cap;
    // Null when the log folder or the file could not be made.
    std::unique_ptr<QFile> m_file;
    bool m_folderFailed = false;
    bool m_moveFailed = false;
};

// The source location callers pass to error().
#define VELQUOR_LOCATION (QStringLiteral(__FILE__ ":") + QString::number(__LINE__))

#endif
