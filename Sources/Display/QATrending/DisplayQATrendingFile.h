// The trend file of one display: "<id>.xml" in the "DisplayQATrending" folder of the program's
// support folder, a "Trending" root with one "Measurement" per QA result added.
#ifndef VELQUOR_DISPLAYQATRENDINGFILE_H
#define VELQUOR_DISPLAYQATRENDINGFILE_H

#include <QDateTime>
#include <QString>

class DisplayQATrendingFile {
public:
    // Appends one measurement (now, the mean colour difference with two decimals), creating the
    // file when missing; false when it cannot be read, has another root, or cannot be written. The
    // file is replaced whole, never left half written.
    static bool addMeasurement(const QString& displayId, double averageDeltaE);
    static bool addMeasurement(const QString& displayId, double averageDeltaE, const QDateTime& when);

    // The folder and the file of a display; the identifier keeps a base name only.
    static QString trendFolder();
    static QString trendFilePath(const QString& displayId);
    // The folder the files lie in; empty puts the program's own back.
    static void setTrendFolderForTests(const QString& folder);
};

#endif
