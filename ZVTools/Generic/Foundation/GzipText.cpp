/*
 * Reads a file through zlib into one string, taking gzip and plain content alike. openPlainFile
 * gives the descriptor, gzdopen wraps it, and a loop gathers chunks until the end, an error or the
 * size cap. The bytes are decoded only after the reads and gzclose have succeeded, so a damaged
 * file never yields part of its text.
 */
#include "GzipText.h"

#include <QByteArray>
#include <QFile>

#include <unistd.h>

#include <zlib.h>

#include "Customization.h"
#include "FileSave/PlainFileQt.h"
#include "Logger.h"

namespace {

constexpr int kChunk = 1 << 20;
// The cap the exchange readers use for a text file.
constexpr qint64 kMaximumText = qint64(64) << 20;

void logError(const QString& text)
{
    Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("Logger.txt"))
        ->error(VELQUOR_LOCATION, text);
}

} // namespace

bool readGzipText(const QString& fileName, QString& text)
{
    text.clear();
    // Opened without waiting: a FIFO that nobody writes is refused, not waited on.
    filesave::PlainRead opened = filesave::PlainRead::Unopened;
    const int fd = filesave::openPlainFile(QFile::encodeName(fileName).constData(), opened);
    if (fd < 0) {
        const QString refusal = filesave::plainFileRefusal(opened, fileName);
        if (!refusal.isEmpty())
            logError(refusal);
        return false;
    }
    gzFile file = gzdopen(fd, "rb");
    // Until gzdopen succeeds the descriptor is still ours to close; afterwards gzclose closes it
    // too.
    if (!file) {
        ::close(fd);
        return false;
    }
    gzbuffer(file, 256 * 1024);
    QByteArray bytes;
    bool failed = false;
    for (;;) {
        // One byte past the cap is enough to know the text is too long.
        const qint64 room = kMaximumText + 1 - bytes.size();
        if (room <= 0) {
            failed = true;
            break;
        }
        const int start = bytes.size();
        // After 64 full chunks room is 1, so the last request asks for a single byte; if that byte
        // arrives, room is 0 on the next pass and the read fails.
        const int want = int(qMin<qint64>(kChunk, room));
        bytes.resize(start + want);
        const int got = gzread(file, bytes.data() + start, unsigned(want));
        // Drops the part gzread did not fill; a result of -1 adds nothing.
        bytes.resize(start + qMax(got, 0));
        if (got < 0)
            failed = true;
        if (got <= 0)
            break;
    }
    int zerr = Z_OK;
    const char* message = gzerror(file, &zerr);
    // The message belongs to the gzFile, so it is copied before gzclose frees it.
    const QString reason = zerr != Z_OK ? QString::fromUtf8(message) : QString();
    // A stream cut short closes with Z_BUF_ERROR.
    const int closed = gzclose(file);
    if (failed || closed != Z_OK) {
        const QString why = bytes.size() > kMaximumText ? QStringLiteral("the text is longer than 64 MiB")
            : !reason.isEmpty()                         ? reason
                                                        : QStringLiteral("unexpected end of file");
        logError(QStringLiteral("Could not read %1: %2").arg(fileName, why));
        return false;
    }
    if (bytes.isEmpty())
        return false;
    const int zero = bytes.indexOf('\0');
    text = QString::fromUtf8(bytes.constData(), zero < 0 ? bytes.size() : zero);
    return true;
}
