// Helpers for the client-class tests: measurements made with the framework's builder, a fixture that
// checks the framework's objects balance, and a catcher for the exception's text.
#ifndef ZEVRINDEVICESDK_SDKTESTSUPPORT_H
#define ZEVRINDEVICESDK_SDKTESTSUPPORT_H

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "DeviceException.h"
#include "ZevrinDevice/ZVTesting.h"
#include "ZevrinDevice/ZevrinDevice.h"

class SdkTest : public ::testing::Test {
protected:
    void SetUp() override { m_live = ZVTestGetLiveObjectCount(); }
    void TearDown() override { EXPECT_EQ(ZVTestGetLiveObjectCount(), m_live) << "framework objects leaked"; }

private:
    long m_live = 0;
};

// One colour of a measurement to build.
struct Rep {
    const char* space;
    std::vector<double> values;
    const char* illumination = nullptr;
    bool spectral = false; // 380 to 730 nm every 10 nm
};

// A new measurement (owned by the caller) of that mode, or null when the builder refused.
inline ZVMeasurementRef buildMeasurement(const char* mode, const std::vector<Rep>& reps)
{
    ZVMeasurementBuilderRef b = ZVMeasurementBuilderCreate(mode);
    for (const Rep& r : reps) {
        ZVMeasurementBuilderAddColor(b, r.space, r.values.data(), ZVIndex(r.values.size()));
        if (r.illumination)
            ZVMeasurementBuilderSetAttribute(b, "Illumination", r.illumination);
        if (r.spectral)
            ZVMeasurementBuilderSetSpectralRange(b, 380, 730, 10);
    }
    ZVMeasurementRef m = ZVMeasurementBuilderCopyMeasurement(b);
    EXPECT_NE(m, nullptr) << (ZVMeasurementBuilderGetError(b) ? ZVMeasurementBuilderGetError(b) : "");
    ZVRelease(b);
    return m;
}

inline std::vector<double> spectrum(double level)
{
    std::vector<double> v;
    for (int i = 0; i < 36; ++i)
        v.push_back(level + 0.001 * i);
    return v;
}

// The message of the DeviceException that body throws, or "<none>".
inline std::string thrownMessage(const std::function<void()>& body)
{
    try {
        body();
    } catch (const ZevrinDevice::DeviceException& e) {
        return e.what();
    }
    return "<none>";
}

// Collects the framework's log lines while it lives.
class LogCapture {
public:
    LogCapture() { ZVLogSetSink(&LogCapture::collect, this); }
    ~LogCapture() { ZVLogSetSink(nullptr, nullptr); }
    std::vector<std::string> lines() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }
    std::vector<ZVLogLevel> levels() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_levels;
    }

private:
    static void collect(void* context, const char*, ZVLogLevel level, const char* text)
    {
        auto* self = static_cast<LogCapture*>(context);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_lines.push_back(text);
        self->m_levels.push_back(level);
    }

    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    std::vector<ZVLogLevel> m_levels;
};

#endif
