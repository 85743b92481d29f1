/*
 * Sends error and information lines to stream 0 of the logger, or to Qt's own message output when
 * that stream cannot be had.
 */
#include "ColorToolsLog.h"

#include <QtGlobal>

#include "ColorToolsLogger.h"
#include "LogStream.h"

namespace ZVCT {
namespace {
// The instance is requested only after a failed lookup, then the lookup is repeated once; the
// result can still be null.
LogStream* streamZero()
{
    LogStream* stream = ColorToolsLogger::getStream(0);
    if (!stream && ColorToolsLogger::getInstance())
        stream = ColorToolsLogger::getStream(0);
    return stream;
}
} // namespace

void logColorError(const QString& location, const QString& text)
{
    if (LogStream* stream = streamZero()) {
        stream->error(location, text);
        return;
    }
    // Only when another registry without stream 0 took the logger's place.
    qWarning("%s : %s", qUtf8Printable(location), qUtf8Printable(text));
}

void logColorMessage(const QString& text)
{
    if (LogStream* stream = streamZero()) {
        stream->message(text);
        return;
    }
    // The fixed format keeps a percent sign in the text from being read as a conversion.
    qInfo("%s", qUtf8Printable(text));
}
} // namespace ZVCT
