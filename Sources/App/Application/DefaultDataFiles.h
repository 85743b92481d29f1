// The data files a fresh home folder lacks: written from the copies compiled into the program, and
// never over a file of that name, so a user's own list stays as it is.
#ifndef VELQUOR_DEFAULTDATAFILES_H
#define VELQUOR_DEFAULTDATAFILES_H

#include <QString>
#include <QStringList>

// Writes each default data file the folder (the program's settings and data folder when empty)
// does not hold, mode 0600 in the program's own folders (0644 elsewhere), through an unnamed file in
// the folder put into place only while no entry of that name exists. The names written; a failure,
// a killed start too, leaves no partial or temporary file, and a failure one line in the main log.
QStringList writeDefaultDataFiles(const QString& folder = QString());
// The printing standards' charts and reference data sets of the display QA pages, each into its
// workspace folder of the CMYK colour space, in the same way. The files written, as
// "<folder>/<name>".
QStringList writeStandardDataFiles();

#endif
