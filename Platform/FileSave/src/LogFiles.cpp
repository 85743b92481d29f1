/*
 * Reads the size cap for log files from the environment and renames a log that would exceed it to
 * the same path with ".1" added.
 */
#include "FileSave/LogFiles.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

namespace filesave {

unsigned long long logFileCap()
{
    const char* text = std::getenv("ZV_LOG_MAX_BYTES");
    // strtoull accepts a minus sign and wraps the value to a huge cap, so such text gets the
    // default.
    if (!text || !*text || *text == '-')
        return kDefaultLogFileCap;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    return end && *end == '\0' ? value : kDefaultLogFileCap;
}

bool moveFullLogAside(const std::string& path, unsigned long long cap, unsigned long long incoming)
{
    struct stat info { };
    if (cap == 0 || path.empty() || ::lstat(path.c_str(), &info) != 0)
        return true;
    const auto size = static_cast<unsigned long long>(info.st_size);
    // With a cap of 1000, a log of 900 bytes stays for 100 more and moves for 101. An empty log
    // stays whatever is coming.
    if (size == 0 || size + incoming <= cap)
        return true;
    // rename replaces an earlier ".1", so a single old log is kept.
    return std::rename(path.c_str(), (path + ".1").c_str()) == 0;
}

} // namespace filesave
