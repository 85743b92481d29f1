/*
 * Reads, queries and writes CxF3 documents through one engine stream, opened in the constructor
 * and closed in the destructor. File input passes a size-bounded plain-file reader, is reduced to
 * text the engine can take as a C string, and is then parsed into the stream. The query and add
 * methods work on that same stream, and writing turns it back into UTF-8 that is saved to disk.
 * Reasons for a failed write are kept per thread rather than in the object, so that the code
 * showing the message can fetch them afterwards. The version query parses a text by itself and
 * needs no stream.
 */
#include "CxfIO.h"

#include "FileSave/PlainFileQt.h"
#include "FileSave/SaveFile.h"
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QObject>
#include <QTextStream>

#include <cstring>

#include "Kaleon/KLColor.h"
#include "Kaleon/KLString.h"
#include "LargestChart.h"
#include "LogStream.h"
#include "Logger.h"
#include "MainLog.h"
#include "PathUtilities.h"

QString CxfIO::sizeRefusal(const QString& path)
{
    return QObject::tr("The file %1 is not read: it is larger than %2 MB, far beyond any chart's measurements.")
        .arg(QFileInfo(path).fileName())
        .arg(kMaxFileBytes / (1024 * 1024));
}

// Plain files within the size limit only, opened without waiting: a FIFO would block the reader
// and a huge file would exhaust memory; a file that grew while it was read is refused as well.
bool CxfIO::readBoundedFile(const QString& path, QByteArray& bytes, QString* refusal)
{
    // Cleared before the open, because a failed open returns at once and the caller must not find
    // an earlier file's bytes or refusal.
    bytes.clear();
    if (refusal)
        refusal->clear();
    QFile file;
    filesave::PlainRead status = filesave::PlainRead::Unopened;
    if (!filesave::openPlainFile(file, path, QIODevice::ReadOnly, status))
        return false;
    return readBoundedFile(file, path, bytes, refusal);
}

// For a file that is already open. Every carriage return goes, lone ones included: "a\r\nb"
// becomes "a\nb", and "a\rb" becomes "ab".
bool CxfIO::readBoundedFile(QFile& file, const QString& path, QByteArray& bytes, QString* refusal)
{
    if (!readFileAsRead(file, path, bytes, refusal))
        return false;
    // As a text-mode read gives it, up to the first NUL: the engine reads a C string. Changed only
    // where it differs, so a plain file's bytes stay shared with what the file keeps of them.
    if (bytes.contains('\r'))
        bytes.replace('\r', QByteArray());
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return true;
}

bool CxfIO::readFileAsRead(QFile& file, const QString& path, QByteArray& bytes, QString* refusal)
{
    bytes.clear();
    if (refusal)
        refusal->clear();
    const filesave::PlainRead status = filesave::readPlainFile(file, kMaxFileBytes, bytes);
    if (status == filesave::PlainRead::Read)
        return true;
    // False with an empty refusal means that no specific sentence exists; openFile and readFile
    // then log their general "open failed" text. A filled refusal replaces that text.
    const QString sentence
        = status == filesave::PlainRead::TooLarge ? sizeRefusal(path) : filesave::plainFileRefusal(status, path);
    // What is no plain file, or cannot be read, is said by the caller.
    if (sentence.isEmpty() || status == filesave::PlainRead::NotPlain)
        return false;
    mainLog()->error(VELQUOR_LOCATION, sentence);
    // Kept with the file for the page that handed it on and says why in its box.
    filesave::noteRefusal(file, sentence);
    if (refusal)
        *refusal = sentence;
    return false;
}

namespace {

// Leaves the engine string to its owner: getVersionInfo releases its three strings after
// converting them. A string with no wide form gives a null QString.
QString wideText(ZVUniStringRef s)
{
    const wchar_t* wide = ZVUniStringToWide(s);
    return wide ? QString::fromWCharArray(wide) : QString();
}

// The caller must release the result, as getColors does.
ZVUniStringRef wideString(const QString& text)
{
    std::wstring wide = text.toStdWString();
    return ZVUniStringCreateFromWide(wide.c_str());
}

} // namespace

CxfIO::CxfIO(LogStream* logStream)
    : logStream(logStream)
{
    // Starts as failure, here and before most engine calls below, so a call that never sets the
    // status is not mistaken for a success.
    KLStatus status = KL_FAILURE;
    // The handle becomes the member only on success. Otherwise whatever came back is closed here,
    // and the destructor has nothing to close for it.
    ZVStreamHandle made = ZVCxf3OpenStream(&status);
    if (status == KL_SUCCESS)
        stream = made;
    else
        ZVCxf3CloseStream(made, &status);
}

CxfIO::~CxfIO()
{
    if (stream) {
        KLStatus status = KL_SUCCESS;
        ZVCxf3CloseStream(stream, &status);
        stream = nullptr;
    }
}

// The log stream is optional: with a null one the messages are dropped and callers see only the
// return value.
void CxfIO::logError(const QString& location, const QString& text) const
{
    if (logStream)
        logStream->error(location, text);
}

bool CxfIO::openFile(const QString& path, QByteArray& bytes)
{
    if (!stream) {
        logError(VELQUOR_LOCATION, QStringLiteral("CxF3 file must be opened first.\nfile: %1").arg(path));
        return false;
    }
    // Bytes left by keepOpened serve one read of the same path and are then given up, so a second
    // readFile of that path goes to the disk again.
    if (hasOpened && path == filePath) {
        bytes = opened;
        opened.clear();
        hasOpened = false;
        return true;
    }
    QString refusal;
    if (!readBoundedFile(path, bytes, &refusal)) {
        logError(VELQUOR_LOCATION,
            refusal.isEmpty() ? QStringLiteral("CxF3 file open failed.\nfile: %1").arg(path) : refusal);
        return false;
    }
    return true;
}

void CxfIO::keepOpened(const QByteArray& bytes)
{
    opened = bytes;
    hasOpened = true;
}

bool CxfIO::readFile(const QString& path)
{
    QByteArray bytes;
    if (!openFile(path, bytes))
        return false;
    KLStatus status = KL_FAILURE;
    // QByteArray keeps a NUL after its data, so the engine reads a terminated text. The bytes are
    // kept as they are, shared with what the file keeps: no 16-bit copy of a large document.
    const bool parsed = ZVCxf3ReadStream(stream, bytes.constData(), &status);
    // Kept before the parse result is looked at, so the text of a document that did not parse is
    // available too. readString differs: it keeps its text only after a successful parse.
    m_readText = bytes;
    // The document now comes from a file, so text from an earlier readString must not be parsed
    // again by the readFile without arguments.
    cxfText.clear();
    if (parsed)
        return true;
    logError(VELQUOR_LOCATION, QStringLiteral("CxF3 parse failed.\nfile: %1\nerror: %2").arg(path).arg(status));
    return false;
}

// Reads from the file the caller already holds open, then runs the usual path-based parse on those
// bytes, so the path is not opened a second time.
bool CxfIO::readFile(QFile& file, const QString& path)
{
    QByteArray bytes;
    QString refusal;
    if (!readBoundedFile(file, path, bytes, &refusal)) {
        logError(VELQUOR_LOCATION,
            refusal.isEmpty() ? QStringLiteral("CxF3 file open failed.\nfile: %1").arg(path) : refusal);
        return false;
    }
    // Path and bytes must both be in place before readFile(path), because openFile uses the kept
    // bytes only when its path equals filePath. Otherwise it would read from the disk.
    filePath = path;
    keepOpened(bytes);
    return readFile(path);
}

// Parses the current document again. A remembered path wins over a remembered text; with neither,
// the result is false and nothing is logged.
bool CxfIO::readFile()
{
    if (!filePath.isEmpty())
        return readFile(filePath);
    if (!cxfText.isEmpty())
        return readString(cxfText);
    return false;
}

bool CxfIO::readString(const QString& text)
{
    if (!stream) {
        logError(VELQUOR_LOCATION, QStringLiteral("CxF3 file must be opened first."));
        return false;
    }
    // Held in a local so that the buffer passed to the engine outlives the call.
    const QByteArray utf8 = text.toUtf8();
    KLStatus status = KL_FAILURE;
    if (ZVCxf3ReadStream(stream, utf8.constData(), &status)) {
        cxfText = text;
        m_readText = utf8;
        return true;
    }
    logError(VELQUOR_LOCATION, QStringLiteral("CxF3 parse failed. Error: %1").arg(status));
    return false;
}

QString CxfIO::writeRefusal(const QString& path)
{
    return QObject::tr("The file %1 is not saved: it would be larger than a CxF3 file may be (%2 MB, %3 colours), "
                       "beyond the largest chart of %4 patches measured in M0, M1 and M2.")
        .arg(QFileInfo(path).fileName())
        .arg(kMaxFileBytes / (1024 * 1024))
        .arg(QLocale(QLocale::English).toString(int(kZVCxf3MaximumColors)))
        .arg(QLocale(QLocale::English).toString(int(kZVCxf3LargestChartPatches)));
}

namespace {
// Why this thread's last write failed: the engine's refusal of a document past the bounds (taken
// once by the save's box), or the system's reason for a file that could not be written.
struct WriteFailure {
    QString refusal;
    QString reason;
};
thread_local WriteFailure t_lastWrite;
} // namespace

// Asked with a patch count before a save. On refusal the sentence waits for takeWriteRefusal on
// the same thread; engineText clears it, so it has to be taken before the next write.
bool CxfIO::savesLargestChart(const QString& path, qint64 patches)
{
    if (LargestChart::holds(patches))
        return true;
    t_lastWrite.refusal = LargestChart::saveRefusal(path, patches);
    mainLog()->error(VELQUOR_LOCATION, t_lastWrite.refusal);
    return false;
}

QString CxfIO::takeWriteRefusal()
{
    QString taken;
    // The swap leaves the stored refusal empty, so a second call returns nothing and an old
    // refusal is not shown for a later save.
    taken.swap(t_lastWrite.refusal);
    return taken;
}

// A null string stands for failure; the reason has then been logged by engineText.
QString CxfIO::writeString()
{
    const char* characters = engineText();
    return characters ? QString::fromUtf8(characters) : QString();
}

// Serialises the stream and returns the engine's own characters, which are not freed here, or null
// on failure. The status is handed out on both paths so that write can tell a document past the
// bounds from other errors.
const char* CxfIO::engineText(KLStatus* result)
{
    const char* characters = nullptr;
    const char* unused = nullptr;
    KLStatus status = KL_FAILURE;
    // A refusal from an earlier document must not be taken for this one.
    t_lastWrite.refusal.clear();
    const bool written = ZVCxf3WriteStream(stream, &characters, &unused, &status);
    if (result)
        *result = status;
    if (written)
        return characters;
    // On failure the same pointer carries the engine's message, if there is one, instead of the
    // document.
    logError(VELQUOR_LOCATION,
        QStringLiteral("CxF3 write failed. error code: %1\n error message: %2")
            .arg(status)
            .arg(QString::fromUtf8(characters ? characters : "")));
    return nullptr;
}

// Unlike the refusal, the reason stays after it is read, until it is cleared or the next write on
// this thread begins.
QString CxfIO::lastWriteFailure()
{
    return t_lastWrite.reason;
}

void CxfIO::clearLastWriteFailure()
{
    t_lastWrite.reason.clear();
}

bool CxfIO::write(const QString& path)
{
    t_lastWrite.reason.clear();
    if (!stream) {
        logError(
            VELQUOR_LOCATION, QStringLiteral("CxF3 file must be opened first.\nfile: %1\nerror: %2").arg(path).arg(0));
        return false;
    }
    // The engine's own UTF-8 goes to the file as it is: no 16-bit copy of a large document. The
    // engine refuses a document its reader would refuse, before anything is written: an earlier
    // file stays as it was.
    KLStatus status = KL_FAILURE;
    const char* text = engineText(&status);
    const qint64 size = text ? qint64(std::strlen(text)) : 0;
    // Tested before the size, because a refused document also has size 0 and would otherwise be
    // reported as a missing stream.
    if (status == KL_OUT_OF_RANGE) {
        t_lastWrite.refusal = writeRefusal(path);
        mainLog()->error(VELQUOR_LOCATION, t_lastWrite.refusal);
        logError(VELQUOR_LOCATION, t_lastWrite.refusal);
        return false;
    }
    // Covers both a null text and an empty document, so an empty file never replaces an existing
    // one.
    if (size == 0) {
        logError(VELQUOR_LOCATION, QStringLiteral("Could not get cxf stream"));
        return false;
    }
    // keepPrivate is applied to the open file before any text goes in, and its failure counts as a
    // failed open.
    filesave::SaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !PathUtilities::keepPrivate(file)) {
        t_lastWrite.reason = file.errorString();
        logError(VELQUOR_LOCATION, QStringLiteral("CxF3 file open failed.\nfile: %1").arg(path));
        return false;
    }
    // A failed write leaves the file unsaved with the system's reason, which commit keeps.
    if (file.write(text, size) != size || !file.commit()) {
        // Reached after a short or failed write, in which case commit was not called, or after a
        // failed commit.
        t_lastWrite.reason = file.errorString();
        logError(VELQUOR_LOCATION, QStringLiteral("CxF3 file write failed.\nfile: %1").arg(path));
        return false;
    }
    return true;
}

bool CxfIO::write()
{
    return write(filePath);
}

// Names are appended in the engine's order, and the list is not cleared first.
bool CxfIO::objectTypes(QStringList& names)
{
    ZVUniStringRef* groups = nullptr;
    unsigned long count = 0;
    KLStatus status = KL_FAILURE;
    if (!ZVCxf3GetKaleonColorGroupNames(stream, &groups, &count, &status)) {
        logError(VELQUOR_LOCATION, QStringLiteral("CxF3 error getting object types. Error: %1").arg(status));
        return false;
    }
    for (unsigned long i = 0; i < count; ++i)
        names.append(wideText(groups[i]));
    return true;
}

// Lists only the groups that hold at least one of the wanted colour spaces, each name once. Pass
// an empty list: names already in it would count as a find, and the "No colors found" result would
// not appear.
bool CxfIO::objectTypes(QList<ZVColorSpace>& wanted, QStringList& names)
{
    ZVUniStringRef* groups = nullptr;
    unsigned long count = 0;
    KLStatus status = KL_FAILURE;
    if (!ZVCxf3GetKaleonColorGroupNames(stream, &groups, &count, &status)) {
        logError(VELQUOR_LOCATION, QStringLiteral("CxF3 error getting object types. Error: %1").arg(status));
        return false;
    }
    for (unsigned long i = 0; i < count; ++i) {
        ZVColorSpace* spaces = nullptr;
        unsigned long m = 0;
        ZVCxf3GetColorSpacesForGroupID(stream, groups[i], &spaces, &m, &status);
        // A group whose colour spaces cannot be read is passed over, so the others are still
        // listed.
        if (status != KL_SUCCESS)
            continue;
        bool found = false;
        for (ZVColorSpace code : wanted) {
            found = containsColorSpace(spaces, unsigned(m), code);
            // Without the break a later code would overwrite the find: for a group holding only
            // RGB and wanted codes RGB, CMYK, the second turn would set found back to false.
            if (found)
                break;
        }
        const QString name = wideText(groups[i]);
        if (found && !names.contains(name))
            names.append(name);
    }
    if (!names.isEmpty())
        return true;
    logError(VELQUOR_LOCATION, QStringLiteral("CxF3: No colors found.\n"));
    return false;
}

// Fetches the colours of one group and checks them against the expected colour space. With quiet
// set, an engine error returns true and leaves colors and count untouched, so the caller must
// initialise both. An empty group is a success with count 0.
bool CxfIO::getColors(
    const QString& objectType, ZVColorSpace colorSpace, ZVColorRef*& colors, unsigned& count, bool quiet)
{
    ZVUniStringRef name = wideString(objectType);
    ZVColorRef* found = nullptr;
    unsigned long n = 0;
    KLStatus status = KL_FAILURE;
    ZVCxf3GetColors(stream, name, &found, &n, &status);
    ZVUniStringRelease(name);
    if (status != KL_SUCCESS) {
        if (quiet)
            return true;
        logError(VELQUOR_LOCATION,
            QStringLiteral("Error reading colors.\n    ObjectType: %1\n         Error: %2")
                .arg(objectType)
                .arg(status));
        return false;
    }
    colors = found;
    count = unsigned(n);
    if (n == 0)
        return true;
    // Only the first colour is examined and stands for the whole group. On a mismatch the outputs
    // are already set although the result is false.
    const ZVColorSpace first = ZVColorGetColorSpace(found[0], &status);
    if (status == KL_SUCCESS && first == colorSpace)
        return true;
    logError(VELQUOR_LOCATION,
        QStringLiteral("Error getting color space '%1'.\n    ObjectType: %2\n         Error: %3")
            .arg(colorSpace)
            .arg(objectType)
            .arg(status));
    return false;
}

// Fills the display parameters in two steps, first from the document's profile parameters and then
// from its custom attributes. A failure in the second step returns false with the first already
// applied.
bool CxfIO::getDisplayProfileParams(ZVProfileDisplayParamsRef& params)
{
    KLStatus status = KL_FAILURE;
    ZVCxf3GetDisplayProfileParams(stream, ZVProfileParamsFromDisplay(params), &status);
    if (status != KL_SUCCESS) {
        logError(VELQUOR_LOCATION, QStringLiteral("Error reading parameters.\n    Error: %1").arg(status));
        return false;
    }
    ZVNameValueMapRef map = ZVNameValueMapCreate(&status);
    ZVCxf3GetCustomAttributes(stream, map, &status);
    if (status != KL_SUCCESS) {
        logError(VELQUOR_LOCATION, QStringLiteral("Error reading custom attributes.\n    Error: %1").arg(status));
        // The map is created here, so each way out after its creation has to release it.
        ZVNameValueMapRelease(map);
        return false;
    }
    ZVProfileDisplayParamsSetCustomAttributes(params, map, &status);
    ZVNameValueMapRelease(map);
    return status == KL_SUCCESS;
}

bool CxfIO::getCustomAttributes(ZVNameValueMapRef& map)
{
    KLStatus status = KL_FAILURE;
    ZVCxf3GetCustomAttributes(stream, map, &status);
    if (status != KL_SUCCESS) {
        logError(VELQUOR_LOCATION, QStringLiteral("Error reading parameters.\n    Error: %1").arg(status));
        return false;
    }
    return true;
}

// Adds the colours to the stream as one named group. Nothing reaches the disk until write is
// called.
bool CxfIO::addColors(ZVColorRef* colors, unsigned count, const QString& objectType, ZVProfileParamsRef params)
{
    if (!stream) {
        logError(VELQUOR_LOCATION, QStringLiteral("CxF3 file must be opened first. Error: %1").arg(0));
        return false;
    }
    ZVUniStringRef name = toZVUniString(objectType);
    ZVUniStringRef message = nullptr;
    KLStatus status = KL_FAILURE;
    ZVCxf3AddColors(stream, name, colors, count, params, &message, &status);
    ZVUniStringRelease(name);
    if (status != KL_SUCCESS) {
        // The text is read out of message, so message may be released only after the log line has
        // been built.
        const char* text = ZVUniStringToUtf8(message);
        logError(VELQUOR_LOCATION,
            QStringLiteral("CxfIO::addColors: ZVCxf3AddColors() failed. Error Code: %1\n    Error Msg: %2")
                .arg(status)
                .arg(QString::fromUtf8(text ? text : "")));
    }
    ZVUniStringRelease(message);
    return status == KL_SUCCESS;
}

// Only a missing stream is logged; an engine failure comes back as a plain false, so the caller
// has to report it. addCustomAttributes behaves the same way.
bool CxfIO::addProfileParams(ZVProfileParamsRef params)
{
    if (!stream) {
        logError(VELQUOR_LOCATION, QStringLiteral("CxF3 file must be opened first."));
        return false;
    }
    KLStatus status = KL_FAILURE;
    ZVCxf3AddProfileParams(stream, params, &status);
    return status == KL_SUCCESS;
}

bool CxfIO::addCustomAttributes(ZVNameValueMapRef map)
{
    if (!stream) {
        logError(VELQUOR_LOCATION, QStringLiteral("CxF3 file must be opened first. Error: %1").arg(0));
        return false;
    }
    KLStatus status = KL_FAILURE;
    ZVCxf3AddCustomAttributes(stream, map, &status);
    return status == KL_SUCCESS;
}

bool CxfIO::getVersionInfo(const QString& text, QString& creator, QString& application, QString& version)
{
    return getVersionInfo(text.toUtf8(), creator, application, version);
}

// Works on the given text alone, without the stream or a full read of the document. The three
// outputs are untouched when the result is false.
bool CxfIO::getVersionInfo(const QByteArray& utf8, QString& creator, QString& application, QString& version)
{
    ZVUniStringRef c = nullptr, a = nullptr, v = nullptr;
    KLStatus status = KL_FAILURE;
    if (!ZVCxf3GetFileVersionOnly(utf8.constData(), &c, &a, &v, &status))
        return false;
    creator = wideText(c);
    application = wideText(a);
    version = wideText(v);
    ZVUniStringRelease(c);
    ZVUniStringRelease(a);
    ZVUniStringRelease(v);
    return true;
}

// Also hands back the text it read, which stays filled even when the version cannot be found in
// it.
bool CxfIO::getVersionInfo(const QString& path, QString& creator, QString& application, QString& version, QString& text)
{
    if (!readTextFile(path, text))
        return false;
    return getVersionInfo(text, creator, application, version);
}

// On failure text keeps its old value, and refusal is filled only where a specific reason exists.
bool CxfIO::readTextFile(const QString& path, QString& text, QString* refusal)
{
    QByteArray bytes;
    if (!readBoundedFile(path, bytes, refusal))
        return false;
    text = QString::fromUtf8(bytes);
    return true;
}

// A null list holds nothing, whatever count says.
bool CxfIO::containsColorSpace(const ZVColorSpace* codes, unsigned count, ZVColorSpace code)
{
    for (unsigned i = 0; codes && i < count; ++i)
        if (codes[i] == code)
            return true;
    return false;
}

// Channel count for the device spaces listed; every other space gives -1, which callers must check
// before using it as a size.
int CxfIO::channelCount(const ZVColorSpace& colorSpace)
{
    switch (colorSpace) {
    case kZVColorSpaceRGB:
        return 3;
    case kZVColorSpaceCMYK:
        return 4;
    case kZVColorSpace5Color:
        return 5;
    case kZVColorSpace6Color:
        return 6;
    case kZVColorSpace7Color:
        return 7;
    case kZVColorSpace8Color:
        return 8;
    default:
        return -1;
    }
}

// A null pointer or a count of zero or less gives an empty list.
QList<double> CxfIO::toList(const double* values, int count)
{
    QList<double> list;
    for (int i = 0; values && i < count; ++i)
        list.append(values[i]);
    return list;
}
