// The engine's one road for its lines, to the program's sink or standard error (KLLog.h).
#ifndef KALEON_LOGINTERNAL_H
#define KALEON_LOGINTERNAL_H

#include <string>

namespace kaleon {

void logLine(const std::string& text);
// printf-style; a line longer than 1,023 bytes is cut.
void logFormatted(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace kaleon

#endif
