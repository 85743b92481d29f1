// Helpers for the framework tests: owned handles, a fixture that checks nothing leaks, a log capture.
#ifndef ZEVRINDEVICE_FRAMEWORKTESTSUPPORT_H
#define ZEVRINDEVICE_FRAMEWORKTESTSUPPORT_H

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "ZevrinDevice/ZVTesting.h"
#include "ZevrinDevice/ZevrinDevice.h"

struct Releaser {
    void operator()(const void* object) const { ZVRelease(object); }
};
template <typename R> using Owned = std::unique_ptr<std::remove_pointer_t<R>, Releaser>;
template <typename R> Owned<R> own(R object)
{
    return Owned<R>(object);
}

inline Owned<ZVStringRef> str(const char* text)
{
    return own(ZVStringCreateWithCString(text));
}

inline std::string text(ZVTypeRef string)
{
    const char* characters = ZVStringGetCString(static_cast<ZVStringRef>(string));
    return characters ? characters : "<null>";
}

// Every framework test ends with as many live objects as it began with, and with a clean center.
class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZVTestResetDistributedCenter();
        m_live = ZVTestGetLiveObjectCount();
    }
    void TearDown() override
    {
        ZVTestResetDistributedCenter();
        if (!transportThreadHoldsObjects()) {
            EXPECT_EQ(ZVTestGetLiveObjectCount(), m_live) << "framework objects leaked";
            return;
        }
        // A transport thread lets go of what it decoded when its pass ends, so the count taken at
        // the start may hold a message on its way; the end waits for that thread's last pass.
        for (int waited = 0; waited < 5000 && ZVTestGetLiveObjectCount() > m_live; waited += 5)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_LE(ZVTestGetLiveObjectCount(), m_live) << "framework objects leaked";
    }
    // True where a thread of the bus transport decodes messages beside the test's own.
    virtual bool transportThreadHoldsObjects() const { return false; }

private:
    long m_live = 0;
};

// Collects the log lines written while it lives, at every level.
class LogCapture {
public:
    struct Line {
        std::string category;
        ZVLogLevel level;
        std::string text;
    };

    LogCapture()
        : m_level(ZVLogGetLevel())
    {
        ZVLogSetLevel(kZVLogLevelRuntime);
        // Each capture hears the first refusal of every kind, whatever an earlier one heard.
        ZVLogResetRefusals();
        ZVLogSetSink(&LogCapture::collect, this);
    }
    ~LogCapture()
    {
        ZVLogSetSink(nullptr, nullptr);
        ZVLogSetLevel(m_level);
    }
    std::vector<Line> lines() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }

private:
    static void collect(void* context, const char* category, ZVLogLevel level, const char* text)
    {
        auto* self = static_cast<LogCapture*>(context);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_lines.push_back({ category, level, text });
    }

    ZVLogLevel m_level;
    mutable std::mutex m_mutex;
    std::vector<Line> m_lines;
};

// True when a line the capture heard holds part.
inline bool logged(const LogCapture& log, const std::string& part)
{
    for (const auto& line : log.lines()) {
        if (line.text.find(part) != std::string::npos)
            return true;
    }
    return false;
}

#endif
