// Writes each log phase of the library to a file of its own in a log folder.
#pragma once

#include <QMap>
#include <QRecursiveMutex>
#include <QString>

#include "IMessageObserver.h"

namespace ColorCalibration {

class CC_EXPORT FileObserver : public IMessageObserver {
public:
    enum eLog {
        LOG_COMPRESSION = 0,
        LOG_CONNECTION = 1,
        LOG_ENGINE_DATA = 2,
        LOG_PRELUT = 3,
        LOG_POSTLUT = 4,
        LOG_UNIFORMITY = 5,
        LOG_DEFAULT = 6
    };

    FileObserver();
    ~FileObserver() override;

    void update(const std::string& text) override;
    void statusUpdate(int code) override;
    virtual void update(int logPhase, const QString& text);
    virtual void setLogDirectory(const QString& path);
    virtual QString logDirectory() const;
    virtual void setEnhancedLogging(bool on);
    virtual bool isEnhancedLogging() const;

    static bool createDirIfDoesNotExist(const QString& path);
    // The program's log folder: $XDG_STATE_HOME/<application>/, else ~/.local/state/<application>/.
    static QString defaultLogFolder();

private:
    void initializeFiles();

    QString _logDirectory;
    QMap<int, QString> _phaseFiles;
    bool _enhancedLogging = false;
    bool _initialized = false;
    mutable QRecursiveMutex _mutex;
};

} // namespace ColorCalibration
