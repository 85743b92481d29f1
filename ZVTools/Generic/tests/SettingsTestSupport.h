// Shared helpers of the settings tests: a clean run per test, the files on disk, the log lines.
#ifndef VELQUOR_SETTINGSTESTSUPPORT_H
#define VELQUOR_SETTINGSTESTSUPPORT_H

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSettings>
#include <QString>

#include "Customization.h"
#include "DeviceSettings.h"
#include "LogFileWatch.h"
#include "OptionTables.h"
#include "PathUtilities.h"
#include "PrinterOptionTables.h"
#include "VelquorSettings.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"

namespace SettingsTesting {

// The temporary QSettings opens nothing for the tests to keep; it only works out where the
// platform puts the file for these two names.
inline QString nativeSettingsPath()
{
    const Customization* edition = Customization::getInstance();
    return QSettings(edition->organizationName(), edition->applicationName()).fileName();
}

// The name is joined on directly, so the separator must come from the end of the folder text.
inline QString supportFile(const QString& name)
{
    return PathUtilities::applicationSupportFolder() + name;
}

// Clears memory only. Files stay, so a test can call this alone to play a restart that finds its
// earlier settings.
inline void resetSettingsState()
{
    DeviceSettings::resetForTests();
    WorkflowSettings::resetForTests();
    VelquorSettings::resetForTests();
    resetOptionTablesForTests();
    resetPrinterOptionTablesForTests();
    WorkflowModel::resetForTests();
}

inline void removeSettingsFiles()
{
    QDir(PathUtilities::organizationSupportFolder()).removeRecursively();
    QFile::remove(nativeSettingsPath());
}

// ASSERT_TRUE needs a function returning void and leaves only this helper: a failed open marks the
// test as failed, but the caller runs on.
inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// A file that cannot be opened and an empty one both give an empty array.
inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The entries of an INI file as the bytes hold them; keys outside [General] carry "section/".
inline QMap<QString, QString> iniEntries(const QString& path)
{
    QMap<QString, QString> entries;
    QString section;
    const QList<QByteArray> lines = readFile(path).split('\n');
    for (const QByteArray& raw : lines) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            section = line.mid(1, line.size() - 2);
            continue;
        }
        // Without an equals sign the index is -1, so left() and mid(0) both give the whole line:
        // "not an entry" becomes key and value alike.
        const int equals = line.indexOf(QLatin1Char('='));
        const QString key = line.left(equals);
        // Escapes stay as written, so a space in a key is still %20, and a repeated key keeps its
        // last value.
        entries.insert(
            section == QLatin1String("General") ? key : section + QLatin1Char('/') + key, line.mid(equals + 1));
    }
    return entries;
}

using LogWatch = LogFileWatch;

// Every test starts as a first run: no settings files, no singletons, no built tables.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // State goes before files, because a QSettings object still holding changes could write
        // its file again after the removal.
        resetSettingsState();
        removeSettingsFiles();
    }
    void TearDown() override
    {
        resetSettingsState();
        removeSettingsFiles();
    }
};

} // namespace SettingsTesting

#endif
