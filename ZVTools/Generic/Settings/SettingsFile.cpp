#include "SettingsFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "Customization.h"
#include "Logger.h"
#include "PathUtilities.h"

QString settingsFileProblem(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QString();
    if (!info.isFile())
        return QStringLiteral("it is not a file");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("it cannot be read (%1)").arg(file.errorString());
    // Qt's INI reader stops at a NUL byte without complaint and would write back only what it saw.
    if (file.readAll().contains('\0'))
        return QStringLiteral("it holds binary data");
    file.close();

    const QSettings probe(path, QSettings::IniFormat);
    // Sections are parsed on first use; a bad line shows only then.
    probe.allKeys();
    switch (probe.status()) {
    case QSettings::NoError:
        return QString();
    case QSettings::FormatError:
        return QStringLiteral("it has lines that are not INI entries");
    case QSettings::AccessError:
        break;
    }
    return QStringLiteral("it cannot be read");
}

QString memorySettingsPath(const QString& path)
{
    // /dev/null is no folder, so nothing below it can be created: every write-back fails and the
    // values stay in the store's memory.
    return QStringLiteral("/dev/null/") + QFileInfo(path).fileName();
}

void copyReadableSettings(const QString& path, QSettings& store)
{
    if (!QFileInfo(path).isFile())
        return;
    const QSettings readable(path, QSettings::IniFormat);
    const QStringList keys = readable.allKeys();
    for (const QString& key : keys)
        store.setValue(key, readable.value(key));
}

void writeBackAndReport(QSettings& store)
{
    // The settings are their user's alone: the folder is made 0700 before the store makes it, the
    // file 0600 once written (every later write-back keeps the file's mode).
    const QString path = store.fileName();
    PathUtilities::makeProgramPath(QFileInfo(path).absolutePath());
    store.sync();
    if (store.status() == QSettings::AccessError)
        logSettingsError(VELQUOR_LOCATION,
            QStringLiteral("%1 could not be written; the settings of this run are kept in memory only.").arg(path));
    else if (QFileInfo::exists(path))
        PathUtilities::keepPrivate(path);
}

void logSettingsError(const QString& location, const QString& text)
{
    Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("Logger.txt"))
        ->error(location, text);
}
