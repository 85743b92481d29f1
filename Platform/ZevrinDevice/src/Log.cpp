// The framework's log: named logs, a level threshold, standard error or an installed sink.
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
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
    tm local {};
    localtime_r(&now.tv_sec, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    std::fprintf(stderr, "%s.%03ld %s[%d] %s %s: %s\n", stamp, long(now.tv_usec / 1000), program_invocation_short_name,
        int(getpid()), category, kLevelNames[level], text);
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

void ZVLogSetSink(ZVLogSink sink, void* context)
{
    Output& o = output();
    std::lock_guard<std::recursive_mutex> lock(o.mutex);
    o.sink = sink;
    o.context = sink ? context : nullptr;
}

} // extern "C"
