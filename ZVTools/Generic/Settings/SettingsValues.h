// Typed reads of a settings store. A missing key gives the caller's default; a present value that
// is not of the key's type gives the default too, with a line in the main log.
#ifndef VELQUOR_SETTINGSVALUES_H
#define VELQUOR_SETTINGSVALUES_H

#include <QString>
#include <QStringList>

class QSettings;

// Accepts true/false in any letter case and 1/0, the two forms the stores write.
bool readBoolSetting(const QSettings& store, const QString& key, bool defaultValue);
int readIntSetting(const QSettings& store, const QString& key, int defaultValue);
// Only finite numbers.
double readDoubleSetting(const QSettings& store, const QString& key, double defaultValue);
QString readStringSetting(const QSettings& store, const QString& key, const QString& defaultValue = QString());
// A single text reads as a list of one entry.
QStringList readStringListSetting(
    const QSettings& store, const QString& key, const QStringList& defaultValue = QStringList());

#endif
