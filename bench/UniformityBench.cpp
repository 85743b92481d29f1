// The uniformity results' surface: the bicubic interpolation of a 5 x 5 grid onto 165 x 165
// samples, which the 3D view runs once per update. Target: under 5 ms.
#include <benchmark/benchmark.h>

#include <cmath>

#include "UniformityInterpolation.h"

namespace {

void BM_InterpolateFiveByFive(benchmark::State& state)
{
    UniformityInterpolation::Grid grid(5, QVector<double>(5));
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            grid[i][j] = 50 * std::cos(0.7 * i) * std::sin(0.4 * j + 0.3);
    for (auto _ : state) {
        UniformityInterpolation::Grid surface = UniformityInterpolation::interpolateBicubic(grid, 40);
        benchmark::DoNotOptimize(surface);
    }
    state.SetLabel("165 x 165 samples; target under 5 ms");
}
BENCHMARK(BM_InterpolateFiveByFive)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
