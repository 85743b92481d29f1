// The framework log lines a test provokes.
#pragma once

#include "ZevrinDevice/ZVLog.h"

#include <mutex>
#include <string>
#include <vector>

class SceneLogCapture {
public:
    SceneLogCapture() { ZVLogSetSink(&SceneLogCapture::collect, this); }
    ~SceneLogCapture() { ZVLogSetSink(nullptr, nullptr); }
    SceneLogCapture(const SceneLogCapture&) = delete;
    SceneLogCapture& operator=(const SceneLogCapture&) = delete;

    std::vector<std::string> lines() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }

private:
    static void collect(void* context, const char*, ZVLogLevel, const char* text)
    {
        auto* self = static_cast<SceneLogCapture*>(context);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_lines.emplace_back(text);
    }
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};
