// One CxF3 document held in a colour-engine stream, moved between the stream and a file or a
// text; the base of every workflow asset file.
#ifndef VELQUOR_CXFIO_H
#define VELQUOR_CXFIO_H

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include "Kaleon/KLCxf3.h"

class LogStream;

class CxfIO {
public:
    // Files larger than this are refused before a byte is read, and never written: the engine's own
    // bound, what the largest chart with every condition and its spectra needs with headroom.
    static constexpr qint64 kMaxFileBytes = kZVCxf3MaximumDocumentBytes;

    explicit CxfIO(LogStream* logStream);
    CxfIO(const CxfIO&) = delete;
    CxfIO& operator=(const CxfIO&) = delete;
    virtual ~CxfIO();

    virtual bool openFile(const QString& path, QByteArray& bytes);
    virtual bool readFile(const QString& path);
    // The same of file, opened through the plain-file door, read from its start; path names it.
    // The path is not opened again.
    bool readFile(QFile& file, const QString& path);
    // filePath when set, else cxfText, else false without a line.
    virtual bool readFile();
    virtual bool readString(const QString& text);
    // The UTF-8 text of the document the last read parsed or tried to: a file's own bytes as read
    // (shared, not copied: a file at the bound costs no second buffer), or the text given.
    const QByteArray& readText() const { return m_readText; }
    // Through a temporary file beside path and a rename, so a failure leaves the old file.
    virtual bool write(const QString& path);
    virtual bool write();
    // Why this thread's last write(path) failed, as the system says it ("No space left on device");
    // empty after a write that succeeded or failed before the file.
    static QString lastWriteFailure();
    static void clearLastWriteFailure();

    QString writeString();
    bool objectTypes(QStringList& names);
    bool objectTypes(QList<ZVColorSpace>& wanted, QStringList& names);
    // The colours stay the stream's; a quiet read of a missing object type gives true and leaves
    // colors and count as they were. A group of no colours gives true and count 0.
    bool getColors(
        const QString& objectType, ZVColorSpace colorSpace, ZVColorRef*& colors, unsigned& count, bool quiet);
    bool getDisplayProfileParams(ZVProfileDisplayParamsRef& params);
    bool getCustomAttributes(ZVNameValueMapRef& map);
    bool addColors(ZVColorRef* colors, unsigned count, const QString& objectType, ZVProfileParamsRef params);
    bool addProfileParams(ZVProfileParamsRef params);
    bool addCustomAttributes(ZVNameValueMapRef map);

    static bool getVersionInfo(const QString& text, QString& creator, QString& application, QString& version);
    // The same of a text's UTF-8 bytes, read where they are.
    static bool getVersionInfo(const QByteArray& utf8, QString& creator, QString& application, QString& version);
    static bool getVersionInfo(
        const QString& path, QString& creator, QString& application, QString& version, QString& text);
    // Refuses what is not a regular file of at most kMaxFileBytes; refusal as readBoundedFile's.
    static bool readTextFile(const QString& path, QString& text, QString* refusal = nullptr);
    // The one door of every CxF3 file road: a regular file of at most kMaxFileBytes read whole, up
    // to its first NUL (the engine reads a C string). Otherwise false, with the sentence for the user
    // logged and in refusal when given; a file that cannot be opened gives false and no line.
    static bool readBoundedFile(const QString& path, QByteArray& bytes, QString* refusal = nullptr);
    // The same of file, opened through the plain-file door, read from its start; path names it in
    // the sentence. The path is not opened again.
    static bool readBoundedFile(QFile& file, const QString& path, QByteArray& bytes, QString* refusal = nullptr);
    // The same, the bytes as the file holds them (line ends and a NUL left to the engine, which
    // reads up to the NUL and takes CR LF as the line end it is): the bytes the file keeps for a
    // copy of it (filesave::bytesRead), so no second buffer of a large file is made.
    static bool readFileAsRead(QFile& file, const QString& path, QByteArray& bytes, QString* refusal = nullptr);
    // The sentence for a file past kMaxFileBytes.
    static QString sizeRefusal(const QString& path);
    // The sentence for a save the engine refused as past the bounds; and, taken once for the box of
    // the save, the one this thread's last write gave (empty when it was not refused so).
    static QString writeRefusal(const QString& path);
    static QString takeWriteRefusal();
    // False, with the save's sentence logged and kept for its box (takeWriteRefusal), when a chart
    // of this many patches is more than the largest chart the program keeps: it would not open again.
    static bool savesLargestChart(const QString& path, qint64 patches);
    static bool containsColorSpace(const ZVColorSpace* codes, unsigned count, ZVColorSpace code);
    static int channelCount(const ZVColorSpace& colorSpace);
    static QList<double> toList(const double* values, int count);

    // What the door read of filePath when the file was opened (its version was asked): the next
    // read of filePath takes these bytes instead of opening the path again.
    void keepOpened(const QByteArray& bytes);

    QString cxfText;
    QString filePath;

protected:
    ZVStreamHandle stream = nullptr;
    LogStream* logStream = nullptr;
    QByteArray opened;
    bool hasOpened = false;
    QByteArray m_readText;

private:
    void logError(const QString& location, const QString& text) const;
    // The engine's text of the document, owned by the stream; null, with the error logged, on failure.
    const char* engineText(KLStatus* status = nullptr);
};

#endif
