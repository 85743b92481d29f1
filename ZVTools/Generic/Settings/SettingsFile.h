// What every settings store does with its file before using it: a file this run cannot read back
// completely is never rewritten, and a file that cannot be written is reported.
#ifndef VELQUOR_SETTINGSFILE_H
#define VELQUOR_SETTINGSFILE_H

#include <QString>

class QSettings;

// Why the settings file at path must be left as it is; empty when the store may use it.
QString settingsFileProblem(const QString& path);

// Where a store in INI form keeps the values of path in memory only: nothing it holds is ever
// written anywhere.
QString memorySettingsPath(const QString& path);
// Copies into store what can be read of the INI file at path.
void copyReadableSettings(const QString& path, QSettings& store);

// Writes pending values now and logs when the file could not be written.
void writeBackAndReport(QSettings& store);

// Error lines of the settings stores go to the main log.
void logSettingsError(const QString& location, const QString& text);

#endif
