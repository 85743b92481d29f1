// 1,000 measurement sets of one measurement ("Spectral" 36, "Lab", "XYZ") read through the simple
// measuring wrapper's set wrapper, which goes through the framework's number strings, beside the same
// values read as doubles with ZVMeasurementColorGetDoubleValues.
#include <benchmark/benchmark.h>

#include <vector>

#include "ZVMeasurementSetWrapper.h"
#include "ZevrinDevice/ZevrinDevice.h"

namespace {

// Compares two ways of getting the same numbers out of measurement sets: through a wrapper class
// and through direct framework calls. Both cases draw on one shared collection built on first use,
// which holds two separate batches of sets with equal values, one per case. Each case adds up what
// it reads, so the reads have a result that must be computed.
constexpr int kSets = 1000;

// Returns a set that the caller owns; the builder and the measurement are released here once they
// have been handed on. The number n shifts some values in each colour, so sets differ: set 100 has
// a first Lab value of 51 and a second XYZ value of 21.35.
ZVMeasurementSetRef makeSet(int n)
{
    ZVMeasurementBuilderRef b = ZVMeasurementBuilderCreate("Reflective");
    std::vector<double> spectrum;
    for (int i = 0; i < 36; ++i)
        spectrum.push_back(0.2 + 0.01 * i + 0.0001 * n);
    ZVMeasurementBuilderAddColor(b, "Spectral", spectrum.data(), 36);
    // 380 to 730 in steps of 10 gives 36 bands, the number of values added above.
    ZVMeasurementBuilderSetSpectralRange(b, 380, 730, 10);
    const double lab[] = { 50.0 + 0.01 * n, 1.5, -2.25 };
    ZVMeasurementBuilderAddColor(b, "Lab", lab, 3);
    const double xyz[] = { 20.5, 21.25 + 0.001 * n, 19.75 };
    ZVMeasurementBuilderAddColor(b, "XYZ", xyz, 3);
    ZVMeasurementRef m = ZVMeasurementBuilderCopyMeasurement(b);
    ZVRelease(b);
    ZVMeasurementSetRef set = ZVMeasurementSetCreate();
    ZVMeasurementSetAddMeasurement(set, m);
    ZVRelease(m);
    return set;
}

struct Sets {
    Sets()
    {
        for (int i = 0; i < kSets; ++i)
            wrappers.push_back(new ZVMeasurementSetWrapper(makeSet(i)));
        for (int i = 0; i < kSets; ++i)
            raw.push_back(makeSet(i));
    }
    std::vector<ZVMeasurementSetWrapper*> wrappers; // kept for the run
    std::vector<ZVMeasurementSetRef> raw;
};

Sets& sets()
{
    // Made on the first call, which both cases place before their loop. The object is never
    // deleted, so its pointers stay valid until the process ends.
    static Sets* made = new Sets;
    return *made;
}

void BM_SetWrapperReadsValues(benchmark::State& state)
{
    Sets& s = sets();
    for (auto _ : state) {
        double sum = 0;
        for (const ZVMeasurementSetWrapper* w : s.wrappers) {
            // Index 0 is the single measurement in each set. One round reads 36 + 3 + 3 values per
            // set, 42,000 in all.
            for (double v : w->spectralValues(0))
                sum += v;
            for (double v : w->labValues(0))
                sum += v;
            for (double v : w->xyzValues(0))
                sum += v;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["sets"] = kSets;
}

void BM_FrameworkReadsDoubles(benchmark::State& state)
{
    Sets& s = sets();
    // The name strings are made once before the loop, so the time covers lookups and reads but not
    // their creation.
    const ZVStringRef spaces[] = { ZVConstStringCreateWithCString("Spectral"), ZVConstStringCreateWithCString("Lab"),
        ZVConstStringCreateWithCString("XYZ") };
    for (auto _ : state) {
        double sum = 0;
        for (ZVMeasurementSetRef set : s.raw) {
            const ZVMeasurementRef m = ZVMeasurementSetGetMeasurementAtIndex(set, 0);
            for (ZVStringRef space : spaces) {
                const ZVMeasurementColorRef c = ZVMeasurementGetColorForColorSpace(m, space);
                double values[64];
                const ZVIndex n = ZVMeasurementColorGetNumberOfValues(c);
                // The count is checked against the buffer before the copy, so a colour with more
                // than 64 values is passed over instead of overrunning it.
                if (n <= 64 && ZVMeasurementColorGetDoubleValues(c, values, n))
                    for (ZVIndex i = 0; i < n; ++i)
                        sum += values[i];
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["sets"] = kSets;
}

} // namespace

BENCHMARK(BM_SetWrapperReadsValues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameworkReadsDoubles)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
