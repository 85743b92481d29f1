#pragma once

#include <QString>

namespace ZVCT {
// Writes one error line on stream 0 of the colour-model logger; location is "<file>:<line>".
void logColorError(const QString& location, const QString& text);
// Writes one information line on stream 0 of the colour-model logger.
void logColorMessage(const QString& text);
} // namespace ZVCT

// The reporting source location, as the log streams expect it.
#define ZVCT_LOCATION (QStringLiteral(__FILE__ ":") + QString::number(__LINE__))
