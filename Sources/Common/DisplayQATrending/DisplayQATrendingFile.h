// The per-display history of display QA results: "<hardware id>.xml" in the trend folder, one
// "Measurement" element (time stamp, average colour difference) per kept result.
#ifndef VELQUOR_DISPLAYQATRENDINGFILE_H
#define VELQUOR_DISPLAYQATRENDINGFILE_H

#include <QDateTime>
#include <QDomDocument>
#include <QDomElement>
#include <QMap>
#include <QObject>
#include <QString>

class QIODevice;
namespace filesave {
class SaveFile;
}

class DisplayQATrendingFile : public QObject {
    Q_OBJECT
public:
    // A trend file beyond this size is refused unread: a measurement a day for a century takes
    // some 2.9 MB (80 bytes each), under three quarters of it.
    static constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;
    // The sentence the user is told when the display's trend file is beyond kMaxFileSize, else empty.
    // Such a file is kept as it is: it shows no trend and takes no new measurement.
    static QString beyondBoundText(const QString& hardwareId);
    // Time stamp ("2015 03 07 - 09:05:02") to average colour difference; empty when there is no
    // readable file.
    static QMap<QString, double> readTrendData(const QString& hardwareId);
    // Appends one measurement (now, or when; the average with two decimals), creating the file when
    // missing; false when the file cannot be read, is beyond the bound, has another root, or cannot
    // be written, and then the old file stays as it was.
    static bool addMeasurement(const QString& hardwareId, double averageDeltaE);
    static bool addMeasurement(const QString& hardwareId, double averageDeltaE, const QDateTime& when);
    // The folder the files lie in; empty puts the workspace's own back.
    static void setTrendFolderForTests(const QString& folder);
    // Removes every entry whose time stamp starts with prefix; true when one was removed and the file
    // was written. A file that does not parse is left alone.
    static bool removeMeasurements(const QString& hardwareId, const QString& prefix);
    // False when there is no file.
    static bool deleteTrendFile(const QString& hardwareId);
    // The trend folder (created when missing) and the identifier as a plain file name.
    static QString trendFilePath(const QString& hardwareId);

    // For the writers: the document and its root, ready for changes, and file opened to replace the
    // trend file when saved. False without a file unless create, and for a non-empty file that does
    // not parse, has a document type or another root: such a file is never replaced.
    static bool openTrendFile(
        const QString& hardwareId, bool create, filesave::SaveFile& file, QDomDocument& document, QDomElement& root);
    // Writes the document (indent 4, in its declared Latin-1) and commits a save; false when the
    // write failed, and then the old file stays.
    static bool saveDocument(QIODevice* device, const QDomNode& document);

    // The identifier with path separators, control characters and leading dots made "_", so that the
    // file stays inside the trend folder.
    static QString safeFileName(const QString& hardwareId);
    // Parses a trend document; false for malformed text, a document type or a root other than
    // "Trending".
    static bool parseTrendDocument(const QByteArray& content, QDomDocument& document, QDomElement& root);
    static bool parseTrendContent(const QByteArray& content, QDomDocument& document, QDomElement& root);
    static QMap<QString, double> readTrendEntries(const QString& hardwareId);
};

#endif
