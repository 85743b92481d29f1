// Log files that keep the runs before theirs: each run appends, and a file that reaches its cap is
// moved aside to "<path>.1" (replacing the one before), as the device framework's log is.
#ifndef FILESAVE_LOGFILES_H
#define FILESAVE_LOGFILES_H

#include <string>

namespace filesave {

constexpr unsigned long long kDefaultLogFileCap = 8ull << 20;

// ZV_LOG_MAX_BYTES when it holds a whole number (0: never moved aside), else kDefaultLogFileCap.
unsigned long long logFileCap();

// Moves the file at path to path + ".1" when it holds bytes and would pass cap with incoming more.
// True when path may be appended to: no move was needed, or it was made. A link at path is not
// followed: it is moved like a file. cap 0 never moves.
bool moveFullLogAside(const std::string& path, unsigned long long cap, unsigned long long incoming);

} // namespace filesave

#endif
