#include "Kaleon/KLLog.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "LogInternal.h"

namespace {

std::mutex s_sinkLock;
KLLogSink s_sink = nullptr;
void* s_context = nullptr;

} // namespace

namespace kaleon {

void logLine(const std::string& text)
{
    // Held while the sink runs: a sink taken away is never called afterwards.
    std::lock_guard<std::mutex> lock(s_sinkLock);
    if (s_sink) {
        s_sink(s_context, text.c_str());
        return;
    }
    std::fprintf(stderr, "Kaleon: %s\n", text.c_str());
}

void logFormatted(const char* format, ...)
{
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    logLine(text);
}

} // namespace kaleon

extern "C" {

KL_API void KLLogSetSink(KLLogSink sink, void* context)
{
    std::lock_guard<std::mutex> lock(s_sinkLock);
    s_sink = sink;
    s_context = context;
}

} // extern "C"
