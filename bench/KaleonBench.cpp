// The colour engine's hot paths through its C interface, beside the same work done with LittleCMS.
#include <benchmark/benchmark.h>
#include <lcms2.h>
#include <malloc.h>

#include <memory>
#include <random>
#include <vector>

#include "Colorimetry.h"
#include "Kaleon/Kaleon.h"
#include "ThreadSeconds.h"

namespace {

// The spectral benchmarks multiply their iterations by this count to report items per second, so
// randomSpectra has to return exactly this many.
constexpr int kSpectra = 100000;
constexpr int kPairs = 1000000;

// Each spectrum has 36 samples, the count that the engine calls and HandIntegration both assume:
// from 380 nm in steps of 10 nm the last one is at 730 nm. The generator is seeded afresh in each
// call, so every benchmark gets the same spectra without sharing a vector.
std::vector<std::vector<double>> randomSpectra()
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<std::vector<double>> spectra(kSpectra, std::vector<double>(36));
    for (auto& s : spectra)
        for (double& v : s)
            v = u(rng);
    return spectra;
}

// The fixed seed makes separate calls with the same n return the same colours, which is what lets
// the engine and LittleCMS variants be compared.
std::vector<cmsCIELab> randomLabs(int n)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> l(0, 100), ab(-100, 100);
    std::vector<cmsCIELab> labs(static_cast<size_t>(n));
    // Braced initialisers are evaluated left to right, so the draws go to L, a and b in that
    // order.
    for (auto& c : labs)
        c = { l(rng), ab(rng), ab(rng) };
    return labs;
}

// CPU seconds of one call of work, for the ratio counters: the reference runs in the same
// iteration as the measured code, and the counters compare the best run of each.
template <typename Work> double secondsOf(Work&& work)
{
    const double start = threadSeconds();
    work();
    return threadSeconds() - start;
}

// The integration written out by hand on the engine's D50 weights, with LittleCMS's XYZ to Lab.
struct HandIntegration {
    // Looked up once when the object is made, which the benchmarks do before their loops, so the
    // lookup is never timed. The arguments ask for 36 weights from 380 nm in steps of 10, matching
    // the samples one to one; run indexes both without a bounds check.
    kaleon::WeightsPtr w
        = kaleon::weightsFor("std:1", kaleon::standardIlluminant(kZVIlluminantD50), kZVObserver2Degree, 380, 10, 36);

    void run(const std::vector<std::vector<double>>& spectra) const
    {
        const cmsCIEXYZ* white = cmsD50_XYZ();
        for (const auto& s : spectra) {
            cmsCIEXYZ xyz { 0, 0, 0 };
            for (size_t i = 0; i < 36; ++i) {
                xyz.X += w->x[i] * s[i];
                xyz.Y += w->y[i] * s[i];
                xyz.Z += w->z[i] * s[i];
            }
            // The D50 white from LittleCMS has Y = 1, so the sums must be brought to that scale,
            // not to 0 to 100, before cmsXYZ2Lab. One divisor for all three keeps their ratios.
            xyz.X /= w->sumY;
            xyz.Y /= w->sumY;
            xyz.Z /= w->sumY;
            cmsCIELab lab;
            cmsXYZ2Lab(white, &lab, &xyz);
            // Nothing else reads the result; without this the compiler could drop the work being
            // measured.
            benchmark::DoNotOptimize(lab.L);
        }
    }
};

// Two engine objects are made and released for each spectrum, 200,000 of each per pass, so the
// time includes making and freeing them as well as the conversion.
void convertOneByOne(const std::vector<std::vector<double>>& spectra, ZVColorSpaceDefinitionRef def)
{
    for (const auto& s : spectra) {
        KLStatus st;
        ZVColorRef in = ZVColorCreate(s.data(), 36, kZVColorSpaceSpectral, nullptr, &st);
        ZVColorRef lab = ZVConvertColorWithColorSpaceDefinition(in, def, &st);
        double out[3];
        ZVColorGetCoordinates(lab, out, &st);
        benchmark::DoNotOptimize(out[0]);
        ZVColorRelease(lab);
        ZVColorRelease(in);
    }
}

// One colour at a time: made from the samples, converted, read and released.
void SpectralToLabD50_Engine(benchmark::State& state)
{
    const auto spectra = randomSpectra();
    const HandIntegration reference;
    ZVColorSpaceDefinitionRef def = ZVCreateD502degLabColorSpaceDefinition();
    BestSeconds engine, hand;
    for (auto _ : state) {
        engine.add(secondsOf([&] { convertOneByOne(spectra, def); }));
        // The reference runs with the benchmark clock stopped: it stays out of the reported time,
        // yet runs right after the engine and so under much the same machine conditions.
        state.PauseTiming();
        hand.add(secondsOf([&] { reference.run(spectra); }));
        state.ResumeTiming();
    }
    ZVColorSpaceDefinitionRelease(def);
    state.SetItemsProcessed(state.iterations() * kSpectra);
    // Above 1 the engine is slower: 30 ms against 15 ms by hand gives 2.
    state.counters["x_LittleCms"] = engine.seconds / hand.seconds;
}

// A chart's spectra, already colours, converted in one array call, read and released.
void SpectralToLabD50_EngineArray(benchmark::State& state)
{
    const auto spectra = randomSpectra();
    const HandIntegration reference;
    ZVColorSpaceDefinitionRef def = ZVCreateD502degLabColorSpaceDefinition();
    // Made before the loop and kept through every iteration, so unlike in SpectralToLabD50_Engine
    // the cost of making the input colours is not in the figure.
    std::vector<ZVColorRef> colors;
    for (const auto& s : spectra) {
        KLStatus st;
        colors.push_back(ZVColorCreate(s.data(), 36, kZVColorSpaceSpectral, nullptr, &st));
    }
    BestSeconds engine, hand;
    for (auto _ : state) {
        engine.add(secondsOf([&] {
            KLStatus st;
            ZVColorRef* labs = ZVConvertColorsWithColorSpaceDefinition(colors.data(), kSpectra, def, &st);
            for (int i = 0; i < kSpectra; ++i) {
                double out[3];
                ZVColorGetCoordinates(labs[i], out, &st);
                benchmark::DoNotOptimize(out[0]);
            }
            // A plain pointer carries no length, so the release is given the same count as the
            // conversion. It is inside the timed work, so freeing the results counts.
            ZVColorArrayRelease(labs, kSpectra);
        }));
        state.PauseTiming();
        hand.add(secondsOf([&] { reference.run(spectra); }));
        state.ResumeTiming();
    }
    for (ZVColorRef c : colors)
        ZVColorRelease(c);
    ZVColorSpaceDefinitionRelease(def);
    state.SetItemsProcessed(state.iterations() * kSpectra);
    state.counters["x_LittleCms"] = engine.seconds / hand.seconds;
}

// The same integration written out by hand, with LittleCMS's XYZ to Lab.
void SpectralToLabD50_LittleCms(benchmark::State& state)
{
    const auto spectra = randomSpectra();
    const HandIntegration reference;
    for (auto _ : state)
        reference.run(spectra);
    state.SetItemsProcessed(state.iterations() * kSpectra);
}

// A thousand colours are made untimed and reused for all the pairs, so the loop measures the
// formula and the reading of its inputs, not the making of colours.
void DeltaE2000_Engine(benchmark::State& state)
{
    const auto labs = randomLabs(1000);
    std::vector<ZVColorRef> colors;
    for (const auto& c : labs) {
        const double v[3] = { c.L, c.a, c.b };
        KLStatus st;
        colors.push_back(ZVColorCreate(v, 3, kZVColorSpaceLab, nullptr, &st));
    }
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < kPairs; ++i) {
            KLStatus st;
            // Pair i takes colours i % 1000 and (7i + 3) % 1000: 0 with 3, 1 with 10, 2 with 17.
            // The pattern repeats after 1,000 pairs. The indices differ by 6i + 3, which is odd
            // and so no multiple of 1000, hence no colour meets itself and every pair is of two
            // different entries. The largest product, just under 7 million, fits an int.
            sum += ZVCalculateDeltaE2000(colors[size_t(i % 1000)], colors[size_t((i * 7 + 3) % 1000)], 1, 1, 1, &st);
        }
        benchmark::DoNotOptimize(sum);
    }
    for (ZVColorRef c : colors)
        ZVColorRelease(c);
    state.SetItemsProcessed(state.iterations() * kPairs);
}

// Uses the seed, the count and the pairing of DeltaE2000_Engine; change them in both or the two
// rates no longer compare. There is no ratio counter here, so the comparison is made between the
// two reported rates.
void DeltaE2000_LittleCms(benchmark::State& state)
{
    const auto labs = randomLabs(1000);
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < kPairs; ++i)
            sum += cmsCIE2000DeltaE(&labs[size_t(i % 1000)], &labs[size_t((i * 7 + 3) % 1000)], 1, 1, 1);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPairs);
}

constexpr int kGamutChecks = 100000;

// Gamut checks of Lab colours against the program's CMYK profile, the boundary made once.
void GamutCheck_Engine(benchmark::State& state)
{
    const auto labs = randomLabs(kGamutChecks);
    KLStatus st;
    // The folder macro must expand to a string literal, since it is joined to the file name at
    // compile time.
    ZVUniStringRef path = ZVUniStringCreate(VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc");
    ZVGamutBoundary3DRef boundary = ZVExtractGamutBoundary3DFromProfile(path, 3, 0, &st);
    // Released before the null check, so the early return below has nothing left to free; the
    // colours are not made until after it.
    ZVUniStringRelease(path);
    if (!boundary) {
        state.SkipWithError("no gamut boundary");
        return;
    }
    std::vector<ZVColorRef> colors;
    for (const auto& lab : labs) {
        const double c[3] = { lab.L, lab.a, lab.b };
        colors.push_back(ZVColorCreate(c, 3, kZVColorSpaceLab, nullptr, &st));
    }
    for (auto _ : state) {
        int inside = 0;
        for (ZVColorRef c : colors)
            inside += ZVColorInGamut(boundary, c, &st);
        benchmark::DoNotOptimize(inside);
    }
    for (ZVColorRef c : colors)
        ZVColorRelease(c);
    ZVGamutBoundary3DRelease(boundary);
    state.SetItemsProcessed(state.iterations() * kGamutChecks);
}

// The same checks through a LittleCMS proofing transform with its gamut alarm.
void GamutCheck_LittleCms(benchmark::State& state)
{
    const auto labs = randomLabs(kGamutChecks);
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHPROFILE cmyk = cmsOpenProfileFromFile(VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc", "r");
    // Lab goes in and Lab comes out, with the CMYK profile as the proofed device. With the gamut
    // check flag LittleCMS writes its alarm colour for a colour outside the gamut, so the verdict
    // lies in the output and not in a returned count.
    cmsHTRANSFORM proof = cmsCreateProofingTransform(lab, TYPE_Lab_DBL, lab, TYPE_Lab_DBL, cmyk,
        INTENT_RELATIVE_COLORIMETRIC, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_GAMUTCHECK | cmsFLAGS_SOFTPROOFING);
    // The transform writes one Lab for each input, so the output needs the same length.
    std::vector<cmsCIELab> out(labs.size());
    for (auto _ : state) {
        // One call covers all the colours, while the engine's benchmark makes one call per colour.
        cmsDoTransform(proof, labs.data(), out.data(), cmsUInt32Number(labs.size()));
        benchmark::DoNotOptimize(out.data());
    }
    cmsDeleteTransform(proof);
    cmsCloseProfile(cmyk);
    cmsCloseProfile(lab);
    state.SetItemsProcessed(state.iterations() * kGamutChecks);
}

} // namespace

BENCHMARK(GamutCheck_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(GamutCheck_LittleCms)->Unit(benchmark::kMillisecond);
BENCHMARK(SpectralToLabD50_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(SpectralToLabD50_EngineArray)->Unit(benchmark::kMillisecond);
BENCHMARK(SpectralToLabD50_LittleCms)->Unit(benchmark::kMillisecond);
BENCHMARK(DeltaE2000_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(DeltaE2000_LittleCms)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv)
{
    // As keepFreedMemory in BenchSupport.h: the array results are made and released 100,000 at a time.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    // Initialize removes the flags it knows from argv, so it must come before the check that
    // treats whatever is left as an error.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
