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

unsigned long long capFromEnvironment()
{
    const char* text = std::getenv("ZV_LOG_MAX_BYTES");
    char* end = nullptr;
    const unsigned long long value = text && *text ? std::strtoull(text, &end, 10) : 0;
    return text && *text && end && *end == '\0' && text[0] != '-' ? value : (unsigned long long)kZVLogDefaultFileCap;
}

std::atomic<unsigned long long>& fileCap()
{
    static std::atomic<unsigned long long> cap { capFromEnvironment() };
    return cap;
}

// Logs and the output live for the run: lines may still come while the process exits.
struct Output {
    std::recursive_mutex mutex;
    ZVLogSink sink = nullptr;
    void* context = nullptr;
    FILE* file = nullptr;
    std::string path; // of file
    // What file holds as far as this process knows (others may append to it too).
    unsigned long long fileBytes = 0;
    bool rotationFailed = false;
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

FILE* openLogFile(const std::string& path)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    FILE* file = fd >= 0 ? fdopen(fd, "a") : nullptr;
    if (!file && fd >= 0)
        close(fd);
    return file;
}

unsigned long long sizeOf(FILE* file)
{
    struct stat st { };
    return fstat(fileno(file), &st) == 0 ? (unsigned long long)st.st_size : 0;
}

// Under o.mutex, before a line of length bytes: a file that would pass the cap is moved to ".1" and a
// new one begun, so that the two files together stay near twice the cap.
void rotateBefore(Output& o, size_t length)
{
    const unsigned long long cap = fileCap().load();
    if (!o.file || cap == 0 || o.rotationFailed || o.fileBytes + length <= cap)
        return;
    struct stat current { };
    if (fstat(fileno(o.file), &current) != 0)
        return;
    o.fileBytes = (unsigned long long)current.st_size;
    if (o.fileBytes == 0 || o.fileBytes + length <= cap)
        return;
    // Another process of the same name may have moved the file already: then only reopen.
    struct stat named { };
    const bool moved
        = lstat(o.path.c_str(), &named) != 0 || named.st_ino != current.st_ino || named.st_dev != current.st_dev;
    if (!moved && rename(o.path.c_str(), (o.path + ".1").c_str()) != 0) {
        o.rotationFailed = true;
        std::fprintf(o.file, "[ZVLog] - cannot move the full log file %s aside: %s; it grows on\n", o.path.c_str(),
            std::strerror(errno));
        return;
    }
    FILE* next = openLogFile(o.path);
    if (!next) {
        o.rotationFailed = true;
        std::fprintf(o.file, "[ZVLog] - cannot begin a new log file %s: %s; this one grows on\n", o.path.c_str(),
            std::strerror(errno));
        return;
    }
    std::fclose(o.file);
    o.file = next;
    o.fileBytes = sizeOf(next);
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
    const char* name = ZEVRIN_DEVICE_APP_NAME ? ZEVRIN_DEVICE_APP_NAME : program_invocation_short_name;
    // The stamp, the name, the pid and the level take at most this much beside the texts.
    constexpr size_t kLineFrame = 64;
    rotateBefore(o, std::strlen(name) + std::strlen(category) + std::strlen(text) + kLineFrame);
    FILE* out = o.file ? o.file : stderr;
    const int written = std::fprintf(out, "%s.%03ld %s[%d] %s %s: %s\n", o.stamp, long(now.tv_usec / 1000), name,
        int(getpid()), category, kLevelNames[level], text);
    if (o.file && written > 0)
        o.fileBytes += (unsigned long long)written;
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

void flushHeldRefusals(bool all) noexcept;

void logV(ZVLogRef log, ZVLogLevel level, const char* fmt, va_list arguments) noexcept
{
    if (!fmt)
        return;
    // A burst that has ended says how many it held back before the next line, whatever its kind.
    flushHeldRefusals(false);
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

// Refusal lines by what and reason: when the last one was written and how many were held back since.
constexpr double kRefusalInterval = 1.0;
constexpr size_t kMaxRefusalKinds = 256;

struct Refusals {
    struct Kind {
        double lastLine = 0;
        unsigned long long heldBack = 0;
    };
    std::mutex mutex;
    ZVLogClock clock = nullptr;
    void* context = nullptr;
    std::map<std::string, Kind> kinds;
};

Refusals& refusals()
{
    static auto* r = new Refusals;
    return *r;
}

// Kinds with lines held back: the next line, a close and the exit look no further when there are none.
std::atomic<size_t> s_kindsHolding { 0 };

double monotonicSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The count of every kind whose second has passed (all: every kind), as a line of its own: the last
// lines of a burst are never lost for want of a line after them.
void flushHeldRefusals(bool all) noexcept
{
    if (s_kindsHolding.load() == 0)
        return;
    std::vector<std::pair<std::string, unsigned long long>> due;
    try {
        Refusals& r = refusals();
        std::lock_guard<std::mutex> lock(r.mutex);
        const double now = r.clock ? r.clock(r.context) : monotonicSeconds();
        for (auto& [key, kind] : r.kinds) {
            if (kind.heldBack == 0 || (!all && now - kind.lastLine < kRefusalInterval))
                continue;
            due.emplace_back(key, kind.heldBack);
            kind = Refusals::Kind { now, 0 };
            --s_kindsHolding;
        }
    } catch (...) {
        return;
    }
    for (const auto& [key, heldBack] : due) {
        const size_t newline = key.find('\n');
        ZVLogError("%s: %s (%llu more since the last such line)", key.substr(0, newline).c_str(),
            key.substr(newline + 1).c_str(), heldBack);
    }
}

void flushAllHeldRefusals()
{
    flushHeldRefusals(true);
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
    FILE* file = openLogFile(target);
    if (!file) {
        ZVLogError("[ZVLog] - cannot open the log file %s: %s", target.c_str(), std::strerror(errno));
        return false;
    }
    Output& o = output();
    std::lock_guard<std::recursive_mutex> lock(o.mutex);
    if (o.file)
        std::fclose(o.file);
    o.file = file;
    o.path = target;
    o.fileBytes = sizeOf(file);
    o.rotationFailed = false;
    return true;
}

void ZVLogCloseOutputFile(void)
{
    flushHeldRefusals(true);
    Output& o = output();
    std::lock_guard<std::recursive_mutex> lock(o.mutex);
    if (o.file)
        std::fclose(o.file);
    o.file = nullptr;
    o.path.clear();
    o.fileBytes = 0;
}

void ZVLogBuildInformationForPlatform(const void* /*bundle*/)
{
    utsname system {};
    uname(&system);
    ZVLogInfo("ZevrinDevice %s, build revision 9000, kernel %s", ZEVRIN_DEVICE_VERSION, system.release);
}

unsigned long long ZVLogGetFileCap(void)
{
    return fileCap().load();
}

void ZVLogSetFileCap(unsigned long long bytes)
{
    fileCap() = bytes;
}

void ZVLogRefusal(const char* what, const char* reason, unsigned long long size)
{
    what = what ? what : "[ZevrinDevice] - refused";
    reason = reason ? reason : "no reason given";
    unsigned long long heldBack = 0;
    try {
        Refusals& r = refusals();
        std::lock_guard<std::mutex> lock(r.mutex);
        const double now = r.clock ? r.clock(r.context) : monotonicSeconds();
        std::string key = std::string(what) + '\n' + reason;
        auto it = r.kinds.find(key);
        if (it != r.kinds.end() && now - it->second.lastLine < kRefusalInterval) {
            if (it->second.heldBack++ == 0 && s_kindsHolding++ == 0) {
                // Once per process: what is held back when it ends is written then.
                static const bool atExit = std::atexit(flushAllHeldRefusals) == 0;
                (void)atExit;
            }
            return;
        }
        if (it == r.kinds.end()) {
            if (r.kinds.size() >= kMaxRefusalKinds) {
                // The counts held back go with the kinds.
                for (const auto& kind : r.kinds)
                    if (kind.second.heldBack)
                        --s_kindsHolding;
                r.kinds.clear();
            }
            it = r.kinds.emplace(std::move(key), Refusals::Kind {}).first;
        }
        heldBack = it->second.heldBack;
        if (heldBack)
            --s_kindsHolding;
        it->second = Refusals::Kind { now, 0 };
    } catch (...) {
        return; // a refusal line that cannot be paced is dropped, as any line that cannot be made
    }
    if (heldBack)
        ZVLogError("%s: %s (%llu bytes; %llu more since the last such line)", what, reason, size, heldBack);
    else
        ZVLogError("%s: %s (%llu bytes)", what, reason, size);
}

void ZVLogSetRefusalClock(ZVLogClock clock, void* context)
{
    Refusals& r = refusals();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.clock = clock;
    r.context = clock ? context : nullptr;
}

void ZVLogResetRefusals(void)
{
    Refusals& r = refusals();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.kinds.clear();
    s_kindsHolding = 0;
}

void ZVLogSetSink(ZVLogSink sink, void* context)
{
    Output& o = output();
    std::lock_guard<std::recursive_mutex> lock(o.mutex);
    o.sink = sink;
    o.context = sink ? context : nullptr;
}

} // extern "C"
