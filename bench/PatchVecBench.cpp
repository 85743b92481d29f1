// Patch lists of large charts: averaging repeated spectral measurements of one chart, and the
// deep copy a patch list makes when it detaches.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QVector>

#include <cstdio>
#include <vector>

#include "BenchSupport.h"
#include "CmykColorValue.h"
#include "ColorToolsLogger.h"
#include "LabColorValue.h"
#include "MeasuredColorValue.h"
#include "Patch.h"
#include "PatchVec.h"
#include "SpectralColorValue.h"
#include "XYZColorValue.h"

namespace {

constexpr int kSets = 10;
constexpr int kAveragedPatches = 3000;
constexpr int kCopiedPatches = 6000;

// One measured value as a spectrophotometer gives it: the spectrum with its XYZ and Lab.
ZVCT::MeasuredColorValue* reading(eIlluminationMode mode, double level)
{
    // The caller takes over the returned object; measuredChart hands it straight to a patch.
    auto* measured = new ZVCT::MeasuredColorValue(mode, nullptr);
    QVector<double> samples(36);
    // A gentle slope: the last of the 36 samples lies 0.07 above the first.
    for (int k = 0; k < 36; ++k)
        samples[k] = level + 0.002 * k;
    measured->addColorValue(new ZVCT::SpectralColorValue(samples, eCalibrationStandardZVGA));
    // XYZ and Lab are scaled from the level, not calculated from the spectrum, so the three agree
    // only roughly.
    measured->addColorValue(new ZVCT::XYZColorValue(80.0 * level, 84.0 * level, 70.0 * level));
    measured->addColorValue(new ZVCT::LabColorValue(100.0 * level, 2.0, -3.0, kZVIlluminantD50, kZVObserver2Degree));
    return measured;
}

// A chart measured in M0 and M2, with a CMYK and a Lab target per patch when targets is set.
QList<ZVCT::Patch> measuredChart(int patches, double setLevel, bool targets)
{
    QList<ZVCT::Patch> chart;
    chart.reserve(patches);
    for (int i = 0; i < patches; ++i) {
        // Appended empty and filled in place through the reference, so no patch is copied once it
        // carries its colours.
        chart.append(ZVCT::Patch());
        ZVCT::Patch& patch = chart.last();
        patch.setPatchNumber(i);
        // The level repeats every 97 patches and stays between 0.05 and about 0.85; each set lies
        // 0.001 above the one before. Patch 10 of set 2 gets 0.05 + 0.0825 + 0.002, about 0.134.
        const double level = 0.05 + 0.8 * (i % 97) / 97.0 + 0.001 * setLevel;
        if (targets) {
            patch.addTargetColor(new ZVCT::CmykColorValue(QVector<double> { double(i % 100), 20.0, 30.0, 0.0 }));
            patch.addTargetColor(new ZVCT::LabColorValue(50.0, 10.0, -10.0, kZVIlluminantD50, kZVObserver2Degree));
        }
        patch.addMeasuredColor(reading(eIlluminationM0, level));
        patch.addMeasuredColor(reading(eIlluminationM2, level * 0.97));
    }
    return chart;
}

void AverageTenSpectralSets(benchmark::State& state)
{
    // Built before the timing starts. Patch i has the same number in each set, so the sets stand
    // for repeated readings of one chart.
    std::vector<QList<ZVCT::Patch>> sets;
    for (int s = 0; s < kSets; ++s)
        sets.push_back(measuredChart(kAveragedPatches, s, false));
    for (auto _ : state) {
        // A new empty list per iteration, so that no sums carry over from the last one.
        QList<ZVCT::Patch> average;
        ZVCT::PatchVec vec(average);
        QString error;
        for (const QList<ZVCT::Patch>& set : sets) {
            if (!vec.sumMeasurements(set, error)) {
                state.SkipWithError("a set was refused");
                break;
            }
        }
        // The divisor has to equal the number of sets summed above, hence kSets in both places.
        benchmark::DoNotOptimize(vec.divideMeasurements(kSets));
        // Freeing the averaged patches is kept out of the measurement.
        state.PauseTiming();
        average.clear();
        state.ResumeTiming();
    }
    // Counts patches read, not patches averaged: 10 x 3,000 = 30,000 per iteration.
    state.SetItemsProcessed(state.iterations() * kSets * kAveragedPatches);
}

void CopyMeasuredChart(benchmark::State& state)
{
    const QList<ZVCT::Patch> chart = measuredChart(kCopiedPatches, 0, true);
    for (auto _ : state) {
        // This only shares the list's data. Because chart still holds it too, detach must then
        // copy each patch, and that is the cost measured here.
        QList<ZVCT::Patch> copy = chart;
        copy.detach();
        benchmark::DoNotOptimize(copy.first().patchNumber());
        state.PauseTiming();
        // Frees the copy's own patches only; chart stays whole for the next iteration.
        copy.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kCopiedPatches);
}

} // namespace

BENCHMARK(AverageTenSpectralSets)->Unit(benchmark::kMillisecond);
BENCHMARK(CopyMeasuredChart)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // Asked for before any benchmark runs, so a failure ends the program with exit code 1 instead
    // of showing up in the middle of a measurement.
    if (!ZVCT::ColorToolsLogger::getInstance()) {
        std::fprintf(stderr, "patchvec_bench: cannot create the colour model's log streams\n");
        return 1;
    }
    return runRegisteredBenchmarks(argc, argv);
}
