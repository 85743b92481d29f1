// The framework's log: named logs, a level threshold, standard error or an installed sink.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Object.h"

struct ZVLogObject final : zevrin::Object {
    static constexpr ZVTypeID kType = zevrin::kLogType;
    explicit ZVLogObject(std::string name)
        : Object(kType, zevrin::Lifetime::Immortal)
        , category(std::move(name))
    {
    }
    const std::string category;
};

namespace {

const char* const kDefaultCategory = "ZevrinDevice";
const char* const kLevelNames[] = { "RUNTIME", "DEBUG", "INFO", "WARNING", "ERROR" };

ZVLogLevel clampLevel(long level)
{
    const long lowest = kZVLogLevelRuntime;
    const long highest = kZVLogLevelError;
    return ZVLogLevel(level < lowest ? lowest : (level > highest ? highest : level));
}

std::atomic<int>& threshold()
{
    static std::atomic<int> level { [] {
        const char* text = std::getenv("ZV_LOG_LEVEL");
        char* end = nullptr;
        const long value = text ? std::strtol(text, &end, 10) : 0;
        return text && *text && end && *end == '\0' ? clampLevel(value) : ZVLogLevel(kZVLogLevelInfo);
    }() };
    return level;
}

// Logs and the output live for the run: lines may still come while the process exits.
struct Output {
    std::recursive_mutex mutex;
    ZVLogSink sink = nullptr;
    void* context = nullptr;
    FILE* file = nullptr;
    // The date and time of the last line's second (under mutex): most lines share it.
    time_t stampSecond = -1;
    char stamp[32] = {};
    std::mutex logsMutex;
    std::map<std::string, ZVLogObject*> logs;
};

Output& output()
{
    static auto* o = new Output;
    return *o;
}

void writeToStandardError(const char* category, ZVLogLevel level, const char* text)
{
    timeval now {};
    gettimeofday(&now, nullptr);
    Output& o = output();
    if (now.tv_sec != o.stampSecond) {
        tm local {};
        localtime_r(&now.tv_sec, &local);
        std::strftime(o.stamp, sizeof o.stamp, "%Y-%m-%d %H:%M:%S", &local);
        o.stampSecond = now.tv_sec;
    }
    FILE* out = o.file ? o.file : stderr;
    std::fprintf(out, "%s.%03ld %s[%d] %s %s: %s\n", o.stamp, long(now.tv_usec / 1000),
        ZEVRIN_DEVICE_APP_NAME ? ZEVRIN_DEVICE_APP_NAME : program_invocation_short_name, int(getpid()), category,
        kLevelNames[level], text);
    // Every line reaches the file before the call returns: a crash right after keeps it.
    std::fflush(out);
}

// Makes every missing folder of path (not its last part), private to the user.
bool makeParentFolders(const std::string& path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

std::string defaultLogPath()
{
    std::string state;
    const char* xdg = std::getenv("XDG_STATE_HOME");
    if (xdg && xdg[0] == '/') {
        state = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/')
            return std::string();
        state = std::string(home) + "/.local/state";
    }
    const char* name = ZEVRIN_DEVICE_APP_NAME ? ZEVRIN_DEVICE_APP_NAME : program_invocation_short_name;
    if (!name || !*name || std::strchr(name, '/'))
        return std::string();
    return state + "/Velquor/" + name + ".log";
}

void emit(const char* category, ZVLogLevel level, std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    Output& o = output();
    std::lock_guard<std::recursive_mutex> lock(o.mutex);
    if (o.sink)
        o.sink(o.context, category, level, text.c_str());
    else
        writeToStandardError(category, level, text.c_str());
}

std::string format(const char* fmt, va_list arguments)
{
    va_list copy;
    va_copy(copy, arguments);
    char small[512];
    const int needed = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (needed < 0)
        return fmt;
    if (size_t(needed) < sizeof small)
        return std::string(small, size_t(needed));
    std::vector<char> large(size_t(needed) + 1);
    std::vsnprintf(large.data(), large.size(), fmt, arguments);
    return std::string(large.data(), size_t(needed));
}

void logV(ZVLogRef log, ZVLogLevel level, const char* fmt, va_list arguments) noexcept
{
    if (!fmt)
        return;
    level = clampLevel(level);
    if (level < threshold().load())
        return;
    const auto* named = zevrin::as<ZVLogObject>(log);
    try {
        emit(named ? named->category.c_str() : kDefaultCategory, level, format(fmt, arguments));
    } catch (...) {
        // A log line that cannot be made is dropped; logging never fails its caller.
    }
}

} // namespace

#define ZV_LOG_AT(level)                                                                                               \
    va_list arguments;                                                                                                 \
    va_start(arguments, format);                                                                                       \
    logV(nullptr, level, format, arguments);                                                                           \
    va_end(arguments)

extern "C" {

ZVTypeID ZVLogGetTypeID(void)
{
    return zevrin::kLogType;
}

ZVLogRef ZVLogCreate(const char* category)
{
    if (!category || !*category)
        return nullptr;
    return zevrin::guarded<ZVLogRef>(__func__, nullptr, [&] {
        Output& o = output();
        std::lock_guard<std::mutex> lock(o.logsMutex);
        ZVLogObject*& log = o.logs[category];
        if (!log)
            log = new ZVLogObject(category);
        return log;
    });
}

ZVLogLevel ZVLogGetLevel(void)
{
    return ZVLogLevel(threshold().load());
}

void ZVLogSetLevel(ZVLogLevel level)
{
    threshold() = clampLevel(level);
}

void ZVLogWithLevel(ZVLogRef log, ZVLogLevel level, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    logV(log, level, format, arguments);
    va_end(arguments);
}

void ZVLogWithLevelV(ZVLogRef log, ZVLogLevel level, const char* format, va_list arguments)
{
    logV(log, level, format, arguments);
}

void ZVLogRuntime(const char* format, ...)
{
    ZV_LOG_AT(kZVLogLevelRuntime);
}

void ZVLogDebug(const char* format, ...)
{
    ZV_LOG_AT(kZVLogLevelDebug);
}

void ZVLogInfo(const char* format, ...)
{
    ZV_LOG_AT(kZVLogLevelInfo);
}

void ZVLogWarning(const char* format, ...)
{
    ZV_LOG_AT(kZVLogLevelWarning);
}

void ZVLogError(const char* format, ...)
{
    ZV_LOG_AT(kZVLogLevelError);
}

const char* ZEVRIN_DEVICE_APP_NAME = nullptr;

bool ZVLogSetOutputFile(const char* path)
{
    const std::string target = path ? std::string(path) : defaultLogPath();
    if (target.empty() || !makeParentFolders(target)) {
        ZVLogError("[ZVLog] - no log file could be chosen; logging to standard error");
        return false;
    }
    const int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    FILE* file = fd >= 0 ? fdopen(fd, "a") : nullptr;
    if (!file) {
        if (fd >= 0)
            close(fd);
        ZVLogError("[ZVLog] - cannot open the log file %s: %s", target.c_str(), std::strerror(errno));
        return false;
    }
    Output& o = output();
    std::lock_guard<std::recursive_mutex> lock(o.mutex);
    if (o.file)
        std::fclose(o.file);
    o.file = file;
    return true;
}

void ZVLogBuildInformationForPlatform(const void* /*bundle*/)
{
    utsname system {};
    uname(&system);
    ZVLogInfo("ZevrinDevice %s, build revision 9000, kernel %s", ZEVRIN_DEVICE_VERSION, system.release);
}

void ZVLogSetSink(ZVLogSink sink, void* context)
{
    Output& o = output();
    std::lock_guard<std::recursive_mutex> lock(o.mutex);
    o.sink = sink;
    o.context = sink ? context : nullptr;
}

} // extern "C"
