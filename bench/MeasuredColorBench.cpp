// A large chart read with a spectrophotometer: 100,000 reflective spectral readings made into
// measured colours, with and without the Lab D50 that every chart view and profile asks for.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "BenchSupport.h"
#include "ColorToolsLogger.h"
#include "LabColorValue.h"
#include "MeasuredColor.h"
#include "MeasuredColorValue.h"
#include "Measurement.h"
#include "ZevrinDevice/ZVMeasurement.h"
#include "ZevrinDevice/ZVMeasurementBuilder.h"
#include "ZevrinDevice/ZVString.h"

namespace {

constexpr int kReadings = 100000;

// Smooth random reflectances under M0, 36 samples from 380 nm, as the instrument delivers them.
const std::vector<ZevrinDevice::Measurement>& readings()
{
    static const std::vector<ZevrinDevice::Measurement> made = [] {
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> level(0.03, 0.9), slope(-0.001, 0.001);
        std::vector<ZevrinDevice::Measurement> measurements;
        measurements.reserve(kReadings);
        std::vector<double> samples(36);
        for (int i = 0; i < kReadings; ++i) {
            const double base = level(rng);
            const double tilt = slope(rng);
            for (int k = 0; k < 36; ++k)
                samples[size_t(k)] = std::max(0.0, base + tilt * 10.0 * (k - 18));
            ZVMeasurementBuilderRef builder = ZVMeasurementBuilderCreate("Reflective");
            ZVMeasurementBuilderAddColor(builder, "Spectral", samples.data(), 36);
            ZVMeasurementBuilderSetAttribute(builder, "Illumination", "M0");
            ZVMeasurementBuilderSetSpectralRange(builder, 380.0, 730.0, 10.0);
            ZVMeasurementRef measurement = ZVMeasurementBuilderCopyMeasurement(builder);
            ZVRelease(builder);
            measurements.emplace_back(measurement, true);
        }
        return measurements;
    }();
    return made;
}

template <typename Work> double secondsOf(Work&& work)
{
    const double start = threadSeconds();
    work();
    return threadSeconds() - start;
}

// What the model keeps of a reading, read through the framework's C interface into plain
// structs: the floor the model is measured against, stable from one machine to another.
struct PlainReading {
    bool m0 = false;
    double first = 0, last = 0, interval = 0;
    std::vector<double> samples;
};

void readPlain(const std::vector<ZevrinDevice::Measurement>& measurements, std::vector<PlainReading>& out)
{
    ZVStringRef key = ZVStringCreateWithBytes("Illumination", 12);
    for (size_t i = 0; i < measurements.size(); ++i) {
        const auto measurement = static_cast<ZVMeasurementRef>(const_cast<void*>(measurements[i].typeRef()));
        PlainReading& reading = out[i];
        for (ZVIndex c = 0; c < ZVMeasurementGetColorCount(measurement); ++c) {
            ZVMeasurementColorRef color = ZVMeasurementGetColorAtIndex(measurement, c);
            const char* space = ZVStringGetCString(ZVMeasurementColorGetColorSpace(color));
            if (!space || std::strcmp(space, "Spectral") != 0)
                continue;
            const char* illumination
                = ZVStringGetCString(static_cast<ZVStringRef>(ZVMeasurementColorGetAttribute(color, key)));
            reading.m0 = illumination && std::strcmp(illumination, "M0") == 0;
            ZVMeasurementColorGetSpectralRange(color, &reading.first, &reading.last, &reading.interval);
            reading.samples.resize(size_t(ZVMeasurementColorGetNumberOfValues(color)));
            ZVMeasurementColorGetDoubleValues(color, reading.samples.data(), ZVIndex(reading.samples.size()));
        }
    }
    ZVRelease(key);
}

void ReadingsToMeasuredColors(benchmark::State& state)
{
    const auto& measurements = readings();
    BestSeconds model, plain;
    for (auto _ : state) {
        std::vector<ZVCT::MeasuredColor> chart(measurements.size());
        model.add(secondsOf([&] {
            for (size_t i = 0; i < measurements.size(); ++i)
                benchmark::DoNotOptimize(chart[i].setMeasuredColorValues(measurements[i]));
        }));
        state.PauseTiming();
        chart.clear();
        std::vector<PlainReading> plainChart(measurements.size());
        plain.add(secondsOf([&] { readPlain(measurements, plainChart); }));
        plainChart.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kReadings);
    state.counters["x_plain"] = model.seconds / plain.seconds;
}

// Each measured value also keeps its Lab D50, computed from the spectrum by the engine.
void ReadingsToMeasuredColorsWithLabD50(benchmark::State& state)
{
    const auto& measurements = readings();
    for (auto _ : state) {
        // The chart's own array is made and given back untimed: a block this size makes the
        // allocator sort its free lists, which is not the model's work.
        state.PauseTiming();
        std::vector<ZVCT::MeasuredColor> chart(measurements.size());
        state.ResumeTiming();
        for (size_t i = 0; i < measurements.size(); ++i) {
            ZVCT::MeasuredColor& colour = chart[i];
            colour.setMeasuredColorValues(measurements[i]);
            ZVCT::MeasuredColorValue* value = nullptr;
            ZVCT::LabColorValue lab;
            if (!colour.measuredColorValue(eIlluminationM0, value) || !value->convertToDefaultLab(lab)) {
                state.SkipWithError("a reading gave no Lab D50");
                break;
            }
            value->addColorValue(new ZVCT::LabColorValue(lab));
        }
        state.PauseTiming();
        std::vector<ZVCT::MeasuredColor>().swap(chart);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kReadings);
}

} // namespace

BENCHMARK(ReadingsToMeasuredColors)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadingsToMeasuredColorsWithLabD50)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    keepFreedMemory();
    QCoreApplication application(argc, argv);
    if (!ZVCT::ColorToolsLogger::getInstance()) {
        std::fprintf(stderr, "measuredcolor_bench: cannot create the colour model's log streams\n");
        return 1;
    }
    return runRegisteredBenchmarks(argc, argv);
}
