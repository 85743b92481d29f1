// Display colours of a 3,000-patch chart of RGB and CMYK values: the first fill, which builds the
// transforms and every value's colour, and the cached pass that a repaint makes.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "BenchSupport.h"
#include "CmykColorValue.h"
#include "ColorToolsLogger.h"
#include "RgbColorValue.h"

namespace {

constexpr int kPatches = 3000;

// Half RGB, half CMYK, as a chart of a CMYK printer with its RGB preview patches.
std::vector<std::unique_ptr<ZVCT::ColorValue>> chart()
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> rgb(0.0, 255.0), ink(0.0, 100.0);
    std::vector<std::unique_ptr<ZVCT::ColorValue>> values;
    values.reserve(kPatches);
    for (int i = 0; i < kPatches; ++i) {
        if (i % 2 == 0)
            values.push_back(std::make_unique<ZVCT::RgbColorValue>(rgb(rng), rgb(rng), rgb(rng)));
        else
            values.push_back(
                std::make_unique<ZVCT::CmykColorValue>(QVector<double> { ink(rng), ink(rng), ink(rng), ink(rng) }));
    }
    return values;
}

void showAll(std::vector<std::unique_ptr<ZVCT::ColorValue>>& values)
{
    for (auto& value : values)
        benchmark::DoNotOptimize(value->displayRGB(0).rgb());
}

// A chart shown for the first time in the run: transforms and display colours are made.
void ChartFirstFill(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        ZVCT::ColorValue::resetTransformsForTests();
        auto values = chart();
        state.ResumeTiming();
        showAll(values);
        state.PauseTiming();
        values.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPatches);
}

// A new chart while the transforms are cached: only the display colours are made.
void ChartWithCachedTransforms(benchmark::State& state)
{
    auto warm = chart();
    showAll(warm);
    for (auto _ : state) {
        state.PauseTiming();
        auto values = chart();
        state.ResumeTiming();
        showAll(values);
        state.PauseTiming();
        values.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPatches);
}

// A repaint: every display colour comes from the value's cache.
void ChartCachedPass(benchmark::State& state)
{
    auto values = chart();
    showAll(values);
    for (auto _ : state)
        showAll(values);
    state.SetItemsProcessed(state.iterations() * kPatches);
}

} // namespace

BENCHMARK(ChartFirstFill)->Unit(benchmark::kMillisecond);
BENCHMARK(ChartWithCachedTransforms)->Unit(benchmark::kMillisecond);
BENCHMARK(ChartCachedPass)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    useBuildProgramFolder();
    useOffscreenPlatform();
    QGuiApplication application(argc, argv);
    if (!ZVCT::ColorToolsLogger::getInstance()) {
        std::fprintf(stderr, "colorvalue_bench: cannot create the colour model's log streams\n");
        return 1;
    }
    const int result = runRegisteredBenchmarks(argc, argv);
    ZVCT::ColorValue::resetTransformsForTests();
    return result;
}
