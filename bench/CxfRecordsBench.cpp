// CxF3 records of a 6,000-patch CMYK chart with M0 and M2 spectra of 36 samples through the
// wrapper: the measurement chart written and read back, and the printer workflow with its
// optical-brightener data written and read back. Peak resident size as a counter.
#include <QApplication>

#include <sys/resource.h>

#include "BenchSupport.h"
#include "CmykColorValue.h"
#include "CxfWrapper.h"
#include "LightingInfo.h"
#include "OBCInfo.h"
#include "Patch.h"
#include "ProfileSettingsInfo.h"
#include "SpectralColorValue.h"
#include "TestChartInfo.h"

namespace {

double peakRssMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

QList<ZVCT::Patch> chartPatches(int n)
{
    QList<ZVCT::Patch> patches;
    for (int i = 0; i < n; ++i) {
        ZVCT::Patch patch;
        patch.addTargetColor(new ZVCT::CmykColorValue(
            QVector<double> { double(i % 101), double((i * 7) % 101), double((i * 13) % 101), double(i % 17) }));
        for (eIlluminationMode mode : { eIlluminationM0, eIlluminationM2 }) {
            QVector<double> samples(36);
            for (int k = 0; k < 36; ++k)
                samples[k] = 0.05 + 0.9 * double((i * 7 + k * 3 + int(mode)) % 97) / 97.0;
            patch.addMeasuredColor(mode, new ZVCT::SpectralColorValue(samples, eCalibrationStandardZVGA));
        }
        patches.append(patch);
    }
    return patches;
}

TestChartInfo& chart()
{
    static TestChartInfo* made = [] {
        auto* c = new TestChartInfo;
        c->setColorSpace(1);
        c->setCorePatches(chartPatches(6000));
        return c;
    }();
    return *made;
}

void CxfRecordsChartWrite(benchmark::State& state)
{
    size_t bytes = 0;
    for (auto _ : state) {
        const QString text = CxfWrapper::getInstance()->serializeTestChartInfoToCxf(chart(), 3);
        bytes = size_t(text.size());
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["chars"] = double(bytes);
    state.counters["peak_MiB"] = peakRssMiB();
}
BENCHMARK(CxfRecordsChartWrite)->Unit(benchmark::kMillisecond)->Iterations(3);

void CxfRecordsChartRead(benchmark::State& state)
{
    const QString text = CxfWrapper::getInstance()->serializeTestChartInfoToCxf(chart(), 3);
    for (auto _ : state) {
        TestChartInfo fresh;
        const bool ok = CxfWrapper::getInstance()->deSerializePatchSetFromCxf(text, fresh, 6, 6);
        if (!ok || fresh.patchCount() != 6000)
            state.SkipWithError("the chart did not read back");
    }
    state.counters["peak_MiB"] = peakRssMiB();
}
BENCHMARK(CxfRecordsChartRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void CxfRecordsPrinterWorkflowRoundTrip(benchmark::State& state)
{
    OBCInfo obc;
    obc.copyPatchesFrom(chartPatches(4));
    ProfileSettingsInfo settings;
    settings.setColorSpace(1);
    LightingInfo lighting;
    lighting.setStandardIlluminant(kZVIlluminantD50);
    for (auto _ : state) {
        const QString text
            = CxfWrapper::getInstance()->serializePrinterWorkflowToCxf(chart(), obc, settings, lighting, {});
        TestChartInfo freshChart;
        OBCInfo freshObc;
        ProfileSettingsInfo freshSettings;
        LightingInfo freshLighting;
        QMap<QString, QString> attributes;
        if (!CxfWrapper::getInstance()->deserializePrinterWorkflowFromCxf(
                text, freshChart, freshObc, freshSettings, freshLighting, 6, attributes)
            || freshChart.patchCount() != 6000)
            state.SkipWithError("the workflow did not read back");
    }
    state.counters["peak_MiB"] = peakRssMiB();
}
BENCHMARK(CxfRecordsPrinterWorkflowRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    PrivateBenchHome home;
    useBuildProgramFolder();
    useOffscreenPlatform();
    QApplication app(argc, argv);
    return runRegisteredBenchmarks(argc, argv);
}
