/*
 * Keeps each display's QA results in a small XML file and reads, extends, prunes or deletes it.
 * Changes go through openTrendFile, which checks and parses the old content before it opens the
 * SaveFile, and end in saveDocument, whose commit puts the new file in place. Reading for display
 * takes a separate streaming path that builds no document tree. Both paths share the size bound,
 * the refusal of document types and the check of the root's name.
 */
#include "DisplayQATrendingFile.h"

#include "FileSave/PlainFileQt.h"
#include "FileSave/SaveFile.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>
#include <QTextStream>
#include <QXmlStreamReader>

#include <exception>

#include "Customization.h"
#include "Logger.h"
#include "PathUtilities.h"
#include "WorkspaceUtilities.h"
#include "XmlSafety/XmlSafety.h"

namespace {

const QString kRoot = QStringLiteral("Trending");
const QString kMeasurement = QStringLiteral("Measurement");
const QString kTime = QStringLiteral("MeasurementTime");
const QString kValue = QStringLiteral("AverageDeltaE");

// A trend file that is not read says why in the display log: on the page it is only "no trend".
void logRefusedTrendText(const QString& text)
{
    Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"))
        ->error(VELQUOR_LOCATION, text);
}

void logRefusedTrend(const QString& hardwareId, const QString& reason)
{
    // Both texts go into one arg call, so a "%2" within the file name is not taken for the place
    // of the reason.
    logRefusedTrendText(QStringLiteral("The QA trend file %1 is not read: %2")
                            .arg(QFileInfo(DisplayQATrendingFile::trendFilePath(hardwareId)).fileName(), reason));
}

// The whole file, or false (with a log line) when it cannot be read, is no plain file, grows while
// it is read or is beyond the size bound.
bool readBounded(const QString& hardwareId, const QString& path, QByteArray* content)
{
    const filesave::PlainRead read = filesave::readPlainFile(path, DisplayQATrendingFile::kMaxFileSize, *content);
    if (read == filesave::PlainRead::Read)
        return true;
    // Whatever the read left in the buffer is dropped, so that no caller takes part of a file for
    // the whole.
    content->clear();
    if (read == filesave::PlainRead::TooLarge)
        logRefusedTrend(hardwareId,
            QStringLiteral("it is larger than %1 MB, more than any trend holds.")
                .arg(DisplayQATrendingFile::kMaxFileSize / (1024 * 1024)));
    else if (read == filesave::PlainRead::NotPlain || read == filesave::PlainRead::Grew)
        logRefusedTrendText(filesave::plainFileRefusal(read, path));
    return false;
}

// A QDomNodeList is live and follows the tree, so removing elements while walking it would shift
// the rest. The plain list stays fixed while removeMeasurements takes entries out. Elements at any
// depth below the root are found.
QList<QDomElement> measurementElements(const QDomElement& root)
{
    QList<QDomElement> out;
    const QDomNodeList nodes = root.elementsByTagName(kMeasurement);
    for (int i = 0; i < nodes.size(); ++i)
        out.append(nodes.at(i).toElement());
    return out;
}

} // namespace

// The separators go first, then the leading dots: "../x" becomes ".._x" and then "___x". Dots
// further in, as in "a.b", stay.
QString DisplayQATrendingFile::safeFileName(const QString& hardwareId)
{
    QString name = hardwareId;
    for (QChar& c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    }
    for (int i = 0; i < name.size() && name.at(i) == QLatin1Char('.'); ++i)
        name[i] = QLatin1Char('_');
    return name;
}

namespace {

// While this is empty, trendFilePath uses the workspace's folder.
QString& folderOverride()
{
    static QString folder;
    return folder;
}

} // namespace

void DisplayQATrendingFile::setTrendFolderForTests(const QString& folder)
{
    // trendFilePath joins folder and name with nothing between them, so a folder must end in a
    // slash.
    folderOverride() = folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    if (!folder.isEmpty())
        QDir().mkpath(folder);
}

QString DisplayQATrendingFile::beyondBoundText(const QString& hardwareId)
{
    // Only the size is asked for, nothing is read. A file of exactly 4194304 bytes is still within
    // the bound.
    const QFileInfo file(trendFilePath(hardwareId));
    if (!file.isFile() || file.size() <= kMaxFileSize)
        return QString();
    return tr("The QA trend file %1 is larger than %2 MB, more than any trend holds. It is kept as it is, but "
              "its trend is not shown and no measurement can be added to it.")
        .arg(QDir::toNativeSeparators(file.filePath()))
        .arg(kMaxFileSize / (1024 * 1024));
}

QString DisplayQATrendingFile::trendFilePath(const QString& hardwareId)
{
    const QString folder
        = folderOverride().isEmpty() ? WorkspaceUtilities::getDisplayQATrendingFolder() : folderOverride();
    // Only the file name goes through arg; the folder is put in front afterwards, so a "%1" in it
    // stays as it is.
    const QString path = folder + QStringLiteral("%1.xml").arg(safeFileName(hardwareId));
    // With the separators gone the name cannot leave the folder; the check keeps it so.
    if (QFileInfo(path).absolutePath() != QDir(folder).absolutePath())
        return folder + QStringLiteral("_.xml");
    return path;
}

bool DisplayQATrendingFile::parseTrendDocument(const QByteArray& content, QDomDocument& document, QDomElement& root)
{
    // A file that needs more memory than there is reads as no trend document.
    try {
        return parseTrendContent(content, document, root);
    } catch (const std::exception&) {
        return false;
    }
}

bool DisplayQATrendingFile::parseTrendContent(const QByteArray& content, QDomDocument& document, QDomElement& root)
{
    // A document type could declare entities, a start tag carry more attributes than the parser
    // reads in its time; trend files never do. Found first in the bytes, where it costs nothing.
    const QString refused = xmlsafety::refusalOf(content);
    if (!refused.isEmpty()) {
        logRefusedTrendText(QStringLiteral("A QA trend file is not read: %1").arg(refused));
        return false;
    }
    // A document type can stand only before the root element, so this pass ends at the first start
    // tag and leaves the rest to the DOM parser.
    QXmlStreamReader reader(content);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (xmlsafety::refuseDeclarations(reader))
            return false;
        if (token == QXmlStreamReader::StartElement)
            break;
    }
    if (reader.hasError())
        return false;
    // Parsed into a local document: the caller's document and root change only once all checks
    // have passed.
    QDomDocument parsed;
    if (!parsed.setContent(content, false))
        return false;
    const QDomElement top = parsed.documentElement();
    if (top.tagName() != kRoot)
        return false;
    document = parsed;
    root = top;
    return true;
}

bool DisplayQATrendingFile::openTrendFile(
    const QString& hardwareId, bool create, filesave::SaveFile& file, QDomDocument& document, QDomElement& root)
{
    const QString path = trendFilePath(hardwareId);
    const bool exists = QFileInfo::exists(path);
    if (!exists && !create)
        return false;
    QByteArray content;
    if (exists && !readBounded(hardwareId, path, &content))
        return false;
    // An existing file without a single byte starts a new document, even when create is false;
    // only content that is there has to parse.
    if (!content.isEmpty()) {
        if (!parseTrendDocument(content, document, root))
            return false;
        // The parser hands back the declaration in its own quoting; the file keeps ours.
        QDomProcessingInstruction declaration = document.firstChild().toProcessingInstruction();
        // The node is a handle into the document, so setData changes the document itself.
        // saveDocument takes its encoding from this declaration: a file read as UTF-8 is written
        // back as Latin-1.
        if (!declaration.isNull() && declaration.target() == QLatin1String("xml"))
            declaration.setData(QStringLiteral("version=\"1.0\" encoding=\"ISO-8859-1\""));
    } else {
        document = QDomDocument();
        document.appendChild(document.createProcessingInstruction(
            QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"ISO-8859-1\"")));
        root = document.createElement(kRoot);
        document.appendChild(root);
    }
    // The old content stays on disk until the document is saved.
    file.setFileName(path);
    // Opened last, so that no save is begun over a trend file that was refused above.
    return file.open(QIODevice::WriteOnly) && PathUtilities::keepPrivate(file);
}

bool DisplayQATrendingFile::saveDocument(QIODevice* device, const QDomNode& document)
{
    if (!device)
        return false;
    {
        // The stream has a block of its own so that it is gone before the device is committed or
        // closed.
        QTextStream stream(device);
        stream.setCodec(QTextCodec::codecForName("ISO-8859-1"));
        document.save(stream, 4, QDomNode::EncodingFromDocument);
        // The stream buffers its text, so a failed write may show in the status only after the
        // flush.
        stream.flush();
        if (stream.status() != QTextStream::Ok) {
            if (auto* save = dynamic_cast<filesave::SaveFile*>(device))
                save->cancelWriting();
            return false;
        }
    }
    // A SaveFile puts the new content in place only on commit, whose result is the answer; any
    // other device is closed and counts as written.
    if (auto* save = dynamic_cast<filesave::SaveFile*>(device))
        return save->commit();
    device->close();
    return true;
}

bool DisplayQATrendingFile::addMeasurement(const QString& hardwareId, double averageDeltaE)
{
    return addMeasurement(hardwareId, averageDeltaE, QDateTime::currentDateTime());
}

bool DisplayQATrendingFile::addMeasurement(const QString& hardwareId, double averageDeltaE, const QDateTime& when)
{
    // Asked before the file is opened, so that the log gets the full sentence with the path;
    // readBounded would refuse the same file with a shorter one.
    const QString beyond = beyondBoundText(hardwareId);
    if (!beyond.isEmpty()) {
        logRefusedTrendText(QStringLiteral("No measurement is added: %1").arg(beyond));
        return false;
    }
    filesave::SaveFile file;
    QDomDocument document;
    QDomElement root;
    if (!openTrendFile(hardwareId, true, file, document, root))
        return false;
    QDomElement entry = document.createElement(kMeasurement);
    // With the year first and zeros filled in, the text order of readTrendData's map is also the
    // order in time, and a prefix can stand for a year, month or day.
    entry.setAttribute(kTime, when.toString(QStringLiteral("yyyy MM dd - hh:mm:ss")));
    // 1.236 is stored as "1.24", with a decimal point whatever the locale.
    entry.setAttribute(kValue, QString::number(averageDeltaE, 'f', 2));
    root.appendChild(entry);
    return saveDocument(&file, document);
}

QMap<QString, double> DisplayQATrendingFile::readTrendData(const QString& hardwareId)
{
    try {
        // The entries are gathered in a map local to readTrendEntries, so after an exception the
        // caller gets an empty map, not a part of the trend.
        return readTrendEntries(hardwareId);
    } catch (const std::exception&) {
        return {};
    }
}

QMap<QString, double> DisplayQATrendingFile::readTrendEntries(const QString& hardwareId)
{
    const QString path = trendFilePath(hardwareId);
    QByteArray content;
    if (!QFileInfo::exists(path) || !readBounded(hardwareId, path, &content))
        return {};
    // Read as a stream: a trend of years stays quick to show. Anything but a whole trend document
    // reads as no trend.
    QMap<QString, double> data;
    const QString refused = xmlsafety::refusalOf(content);
    if (!refused.isEmpty()) {
        logRefusedTrend(hardwareId, refused);
        return {};
    }
    QXmlStreamReader reader(content);
    int depth = 0;
    bool rooted = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (xmlsafety::refuseDeclarations(reader)) {
            logRefusedTrend(hardwareId, reader.errorString());
            return {};
        }
        switch (token) {
        case QXmlStreamReader::StartElement:
            ++depth;
            // Depth 1 is the root. A "Measurement" at any depth below it counts, as it does in
            // measurementElements.
            if (depth == 1) {
                if (reader.name() != kRoot)
                    return {};
                rooted = true;
            } else if (reader.name() == kMeasurement) {
                const QXmlStreamAttributes attributes = reader.attributes();
                // A repeated time stamp keeps the last value, so two results stored within one
                // second show as one. An average that is missing or no number reads as 0.
                data.insert(attributes.value(kTime).toString(), attributes.value(kValue).toDouble());
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    // The error may come after entries were gathered, as in a file cut off in the middle; they are
    // dropped too.
    if (reader.hasError() || !rooted)
        return {};
    return data;
}

// The prefix is compared with the stored text: "2015 03 07" takes out one day, "2015 03" the
// month, and an empty prefix every entry that has a time stamp.
bool DisplayQATrendingFile::removeMeasurements(const QString& hardwareId, const QString& prefix)
{
    filesave::SaveFile file;
    QDomDocument document;
    QDomElement root;
    if (!openTrendFile(hardwareId, false, file, document, root))
        return false;
    const QList<QDomElement> entries = measurementElements(root);
    bool removed = false;
    for (int i = entries.size() - 1; i >= 0; --i) {
        QDomElement e = entries.at(i);
        if (e.attribute(kTime).startsWith(prefix, Qt::CaseSensitive)) {
            // Taken from its own parent, since an entry may lie deeper than directly under the
            // root.
            e.parentNode().removeChild(e);
            removed = true;
        }
    }
    if (!removed) {
        // openTrendFile has already begun the save; with nothing to remove it is cancelled and the
        // trend file stays.
        file.cancelWriting();
        return false;
    }
    return saveDocument(&file, document);
}

// The content is not looked at, so a file beyond the size bound or one that does not parse can be
// deleted too. The result is also false when the removal fails.
bool DisplayQATrendingFile::deleteTrendFile(const QString& hardwareId)
{
    const QString path = trendFilePath(hardwareId);
    return QFileInfo::exists(path) && QFile::remove(path);
}
