// Measurements for the colour model's tests, made with the device framework's own builder, and
// a fixture that also checks the framework's objects balance.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ColorToolsTestSupport.h"
#include "Measurement.h"
#include "ZevrinDevice/ZVMeasurementBuilder.h"
#include "ZevrinDevice/ZVTesting.h"

// One representation of a measurement to build; a spectral range when last is above 0.
struct RepSpec {
    const char* space;
    std::vector<double> values;
    const char* illumination = nullptr;
    double first = 0.0;
    double last = 0.0;
};

// The builder's measurement, owned by the wrapper. The builder refusing is a broken test.
inline ZevrinDevice::Measurement buildMeasurement(const char* mode, const std::vector<RepSpec>& reps)
{
    ZVMeasurementBuilderRef builder = ZVMeasurementBuilderCreate(mode);
    for (const RepSpec& rep : reps) {
        ZVMeasurementBuilderAddColor(builder, rep.space, rep.values.data(), ZVIndex(rep.values.size()));
        if (rep.illumination)
            ZVMeasurementBuilderSetAttribute(builder, "Illumination", rep.illumination);
        if (rep.last > 0.0)
            ZVMeasurementBuilderSetSpectralRange(builder, rep.first, rep.last, 10.0);
    }
    ZVMeasurementRef made = ZVMeasurementBuilderCopyMeasurement(builder);
    const char* error = ZVMeasurementBuilderGetError(builder);
    EXPECT_NE(made, nullptr) << (error ? error : "");
    const std::string reason = error ? error : "";
    ZVRelease(builder);
    if (!made)
        throw std::runtime_error("measurement refused by the builder: " + reason);
    return ZevrinDevice::Measurement(made, true);
}

// count samples rising from level in steps of 0.01.
inline std::vector<double> spectrumSamples(int count, double level)
{
    std::vector<double> samples;
    for (int i = 0; i < count; ++i)
        samples.push_back(level + 0.01 * i);
    return samples;
}

inline RepSpec spectral36(double level, const char* illumination = nullptr)
{
    return { "Spectral", spectrumSamples(36, level), illumination, 380.0, 730.0 };
}

// Engine handles and framework objects both return to where each test started.
class MeasuredColorTestBase : public ColorToolsTest {
protected:
    void SetUp() override
    {
        ColorToolsTest::SetUp();
        m_objects = ZVTestGetLiveObjectCount();
    }
    void TearDown() override
    {
        EXPECT_EQ(ZVTestGetLiveObjectCount(), m_objects) << "framework objects leaked";
        ColorToolsTest::TearDown();
    }

private:
    long m_objects = 0;
};
