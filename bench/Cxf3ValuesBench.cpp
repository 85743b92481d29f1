// The CxF3 colour-value classes on 100,000 entries of a colour-value group (a Lab and a
// 36-value reflectance spectrum of four decimals in turn), read through lmx::unmarshal and written through
// lmx::marshal.
#include <benchmark/benchmark.h>

#include "CxF/CxfModel.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

constexpr size_t kEntries = 100000;

std::string makeDocument()
{
    cc::ColorValues values;
    for (size_t i = 0; i < kEntries; ++i) {
        // Entries are asked for in ascending index with no separate insert, so the list is built
        // up by this getter alone.
        cc::inner_ColorValues& entry = values.get_inner_ColorValues(i);
        if (i % 2 == 0) {
            cc::ColorCIELab& lab = entry.get_ColorCIELab();
            lab.set_ColorSpecification(L"cs");
            // Only even i come here, so L runs from 50.5 to 98.5, while A runs from 10.25 down to
            // 4.25.
            lab.set_L(50.5 + double(i % 50));
            lab.set_A(10.25 - double(i % 7));
            lab.set_B(-20.125);
        } else {
            // With i = 1 the first band is (123 + 7) / 10000 = 0.0130. The largest value is (4428
            // + 70) / 10000 = 0.4498, at the last band when i % 11 is 10.
            cc::ReflectanceSpectrum& spectrum = entry.get_ReflectanceSpectrum();
            spectrum.set_ColorSpecification(L"cs");
            spectrum.set_StartWL(380);
            // Four decimals, as instruments report reflectance.
            for (int w = 0; w < 36; ++w)
                spectrum.append_ReflectanceSpectrum(double(123 * (w + 1) + 7 * int(i % 11)) / 10000.0);
        }
    }
    std::string text;
    lmx::marshal(values, &text);
    return text;
}

// Built on the first call and kept until the program ends, so the cases and main share one text
// and the reference stays valid.
const std::string& document()
{
    static const std::string text = makeDocument();
    return text;
}

void BM_Cxf3ValuesRead(benchmark::State& state)
{
    // Fetched before the loop, which keeps building the document out of the timing.
    const std::string& text = document();
    for (auto _ : state) {
        // A new object for each pass, so the time includes allocating the entries and destroying
        // them again.
        cc::ColorValues values;
        if (lmx::unmarshal(&values, text.data(), text.size()) != lmx::ELMX_OK)
            state.SkipWithError("the document does not read");
        benchmark::DoNotOptimize(values.size_inner_ColorValues());
    }
}
BENCHMARK(BM_Cxf3ValuesRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Cxf3ValuesWrite(benchmark::State& state)
{
    const std::string& text = document();
    cc::ColorValues values;
    // The values are read once, outside the timed loop, and each pass then writes the same object.
    lmx::unmarshal(&values, text.data(), text.size());
    for (auto _ : state) {
        // Starts empty on each pass, so growing the output string is part of the measured time.
        std::string written;
        if (lmx::marshal(values, &written) != lmx::ELMX_OK)
            state.SkipWithError("the values do not write");
        benchmark::DoNotOptimize(written.data());
    }
}
BENCHMARK(BM_Cxf3ValuesWrite)->Unit(benchmark::kMillisecond)->Iterations(3);

// Runs f three times and returns the shortest time in milliseconds, which leaves out runs slowed
// by other work on the machine.
template <typename F> double bestMilliseconds(F f)
{
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        auto start = std::chrono::steady_clock::now();
        f();
        best = std::min(
            best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const std::string& text = document();
    // fresh is destroyed inside the lambda, so freeing 100,000 entries counts towards the read
    // time.
    const double read = bestMilliseconds([&] {
        cc::ColorValues fresh;
        lmx::unmarshal(&fresh, text.data(), text.size());
    });
    // Filled outside the lambda, so the write figure holds marshalling alone.
    cc::ColorValues values;
    lmx::unmarshal(&values, text.data(), text.size());
    const double write = bestMilliseconds([&] {
        std::string written;
        lmx::marshal(values, &written);
    });
    std::printf("%zu colour-value entries (%.1f MB): read %.1f ms (goal: under 400 ms), write %.1f ms (goal: under "
                "250 ms)\n",
        values.size_inner_ColorValues(), double(text.size()) / 1e6, read, write);
    return 0;
}
