/*
 * Opens one INI file as a QSettings store and reads and writes values through it. open() has to
 * come first, since the getters and setters work on the store it creates. If the file has a
 * problem, a second store at another path takes its place.
 */
#include "BaseSettings.h"

#include <QSettings>

#include "Logger.h"
#include "PathUtilities.h"
#include "SettingsFile.h"
#include "SettingsValues.h"

BaseSettings::BaseSettings() = default;

BaseSettings::~BaseSettings()
{
    delete m_store;
}

void BaseSettings::open()
{
    const QString path = PathUtilities::applicationSupportFolder() + m_fileName;
    // Deleting a QSettings writes its pending changes, so the old store goes before the file is
    // examined.
    delete m_store;
    m_store = nullptr;

    const QString problem = settingsFileProblem(path);
    m_keptInMemory = !problem.isEmpty();
    if (m_keptInMemory) {
        logSettingsError(VELQUOR_LOCATION,
            QStringLiteral("%1 is left untouched because %2; this run keeps its settings in memory only.")
                .arg(path, problem));
        m_store = new QSettings(memorySettingsPath(path), QSettings::IniFormat);
        copyReadableSettings(path, *m_store);
        return;
    }
    m_store = new QSettings(path, QSettings::IniFormat);
}

bool BaseSettings::boolValue(const QString& key, bool defaultValue) const
{
    return readBoolSetting(*m_store, key, defaultValue);
}

QString BaseSettings::stringValue(const QString& key, const QString& defaultValue) const
{
    return m_store->value(key, defaultValue).toString();
}

void BaseSettings::setBoolValue(const QString& key, bool value)
{
    m_store->setValue(key, value ? 1 : 0);
}

void BaseSettings::setStringValue(const QString& key, const QString& value)
{
    m_store->setValue(key, value);
}

void BaseSettings::writeBack()
{
    // A store kept in memory has no settings file to bring up to date.
    if (!m_keptInMemory)
        writeBackAndReport(*m_store);
}
