/*
 * Appends a QA result to a display's XML trend file by reading the old entries, adding one and
 * writing the whole list anew. Paths come from trendFilePath(), which turns the display identifier
 * into a plain file name inside the trend folder. An existing file that cannot be parsed stops the
 * append before writing begins. The new content goes through QSaveFile, so the old file stays
 * until the commit succeeds.
 */
#include "DisplayQATrendingFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "MainLog.h"
#include "PathUtilities.h"

namespace {

// One value for the whole process; empty means that no other folder is set.
QString& folderOverride()
{
    static QString folder;
    return folder;
}

// A display identifier from EDID or the system is outside text: only a plain name of it is used.
QString safeBaseName(const QString& displayId)
{
    QString name = displayId;
    for (QChar& c : name) {
        // Replacing separators keeps the identifier to a single path component; control
        // characters, which include tab and newline, become underscores too.
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QChar(0) || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    }
    int dots = 0;
    while (dots < name.size() && name.at(dots) == QLatin1Char('.'))
        ++dots;
    // Only leading dots are replaced, so the name can be neither "." nor ".." nor a hidden file,
    // while "a.b" stays as it is. "../escape" first becomes ".._escape" and then "___escape".
    name.replace(0, dots, QString(dots, QLatin1Char('_')));
    // An empty identifier still needs a file name and gets "_.xml".
    return name.isEmpty() ? QStringLiteral("_") : name;
}

// Both values stay text, so rewriting the file returns old entries exactly as read, without
// parsing or rounding them again.
struct Entry {
    QString time;
    QString average;
};

// The entries of an existing file; false for an unreadable file or another root.
bool readEntries(const QString& path, QList<Entry>& entries)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader xml(&file);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("Trending"))
        return false;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("Measurement")) {
            // The whole subtree must be skipped, or its children would be taken for children of
            // the root. Skipped elements are not carried over when the file is rewritten.
            xml.skipCurrentElement();
            continue;
        }
        // A missing child element leaves its text empty; the entry is kept all the same.
        Entry entry;
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("MeasurementTime"))
                entry.time = xml.readElementText();
            else if (xml.name() == QLatin1String("AverageDeltaE"))
                entry.average = xml.readElementText();
            else
                xml.skipCurrentElement();
        }
        entries << entry;
    }
    // The loops end on a parse error just as on a closing tag. Without this test a file cut off in
    // the middle would pass as complete and be replaced by its first entries.
    return !xml.hasError();
}

} // namespace

QString DisplayQATrendingFile::trendFolder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    return QDir(PathUtilities::applicationSupportFolder()).filePath(QStringLiteral("DisplayQATrending"));
}

void DisplayQATrendingFile::setTrendFolderForTests(const QString& folder)
{
    folderOverride() = folder;
}

QString DisplayQATrendingFile::trendFilePath(const QString& displayId)
{
    return QDir(trendFolder()).filePath(QStringLiteral("%1.xml").arg(safeBaseName(displayId)));
}

bool DisplayQATrendingFile::addMeasurement(const QString& displayId, double averageDeltaE)
{
    return addMeasurement(displayId, averageDeltaE, QDateTime::currentDateTime());
}

bool DisplayQATrendingFile::addMeasurement(const QString& displayId, double averageDeltaE, const QDateTime& when)
{
    const QString folder = trendFolder();
    const QString path = trendFilePath(displayId);
    // The name is a base name, but the folder is checked once more before anything is written.
    const QString canonicalFolder = QDir(folder).absolutePath();
    // The path is compared first, so no folder is created when it does not match. absolutePath()
    // resolves no symbolic links on either side, so a trend folder that is itself a link still
    // matches.
    if (QFileInfo(path).absolutePath() != canonicalFolder || !QDir().mkpath(folder)) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Trend file outside its folder: %1").arg(path));
        return false;
    }
    QList<Entry> entries;
    // A missing file is no error: the list stays empty and the first entry starts a new file.
    if (QFileInfo::exists(path) && !readEntries(path, entries)) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Unable to read the trend file: %1").arg(path));
        return false;
    }
    // The fields are padded with zeros and run from year to second, so the times also sort
    // correctly as text.
    entries << Entry { when.toString(QStringLiteral("yyyy MM dd - hh:mm:ss")), QString::number(averageDeltaE, 'f', 2) };

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Unable to write the trend file: %1").arg(path));
        return false;
    }
    QXmlStreamWriter xml(&file);
    // Set before the document starts, because the XML declaration written next names this
    // encoding.
    xml.setCodec("ISO-8859-1");
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Trending"));
    for (const Entry& entry : entries) {
        xml.writeStartElement(QStringLiteral("Measurement"));
        xml.writeTextElement(QStringLiteral("MeasurementTime"), entry.time);
        xml.writeTextElement(QStringLiteral("AverageDeltaE"), entry.average);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    // After a write error commit() is not reached, and QSaveFile discards its temporary file when
    // it goes out of scope, leaving the old file in place.
    if (xml.hasError() || !file.commit()) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("Unable to write the trend file: %1").arg(path));
        return false;
    }
    return true;
}
