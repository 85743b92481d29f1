// The framework log lines a test provokes, from any thread, while the object lives.
#pragma once

#include "ZevrinDevice/ZVLog.h"

#include <mutex>
#include <string>
#include <vector>

class ZVLogCapture {
public:
    ZVLogCapture() { ZVLogSetSink(&ZVLogCapture::collect, this); }
    ~ZVLogCapture() { ZVLogSetSink(nullptr, nullptr); }
    ZVLogCapture(const ZVLogCapture&) = delete;
    ZVLogCapture& operator=(const ZVLogCapture&) = delete;

    std::vector<std::string> lines() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }
    bool has(const std::string& text) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const std::string& line : m_lines) {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

private:
    static void collect(void* context, const char*, ZVLogLevel, const char* text)
    {
        auto* self = static_cast<ZVLogCapture*>(context);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_lines.emplace_back(text);
    }
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};
