// The test run a process belongs to: the nearest ctest among its ancestors, else the process itself.
// Each run keeps its short folders in a folder of its own under the build's short folder, so a run
// that ends (its last test removing what killed tests left) never touches another run's folders,
// even in the same build.
#ifndef VELQUOR_TESTRUN_H
#define VELQUOR_TESTRUN_H

#include <fstream>
#include <sstream>
#include <string>

#include <limits.h>
#include <unistd.h>

namespace VelquorTest {

// The parent and the start time (in clock ticks since boot) of a process; false when it is gone.
inline bool processStat(pid_t pid, pid_t& parent, unsigned long long& started)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The name stands in parentheses and may hold anything: the fields start after the last ')'.
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return false;
    std::istringstream fields(text.substr(close + 1));
    std::string state;
    long long value = 0;
    fields >> state >> value;
    parent = pid_t(value);
    // Field 22 is the start time; fields 5 to 21 stand between.
    for (int field = 5; field <= 21 && fields; ++field)
        fields >> value;
    fields >> started;
    return bool(fields);
}

inline bool isCtest(pid_t pid)
{
    char target[PATH_MAX];
    const ssize_t length = ::readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), target, sizeof target - 1);
    if (length <= 0)
        return false;
    const std::string path(target, size_t(length));
    return path.substr(path.rfind('/') + 1) == "ctest";
}

// "<pid>-<start time>" of the run's ctest, or of this process when no ctest started it; the start
// time tells a later process of the same number apart.
inline std::string testRunId()
{
    const pid_t own = ::getpid();
    pid_t parent = 0;
    unsigned long long started = 0;
    unsigned long long ownStart = 0;
    if (processStat(own, parent, ownStart)) {
        for (pid_t ancestor = parent; ancestor > 1; ancestor = parent) {
            if (!processStat(ancestor, parent, started))
                break;
            if (isCtest(ancestor))
                return std::to_string(ancestor) + "-" + std::to_string(started);
        }
    }
    return std::to_string(own) + "-" + std::to_string(ownStart);
}

// The run's short folder under the build's.
inline std::string testRunShortRoot(const std::string& buildShortRoot)
{
    return buildShortRoot + "/" + testRunId();
}

} // namespace VelquorTest

#endif
