// Printer QA at the size of the largest proof chart: pairing a 1,680-patch chart with a reference
// (what recognising the Japan Color proof chart costs, budget 50 ms), recognising the 84-patch
// wedge, and the reference page's mosaic of 1,680 patches (budget 200 ms).
#include <QApplication>

#include <memory>
#include <random>

#include <benchmark/benchmark.h>

#include "CmykColorValue.h"
#include "PrinterQAInfo.h"
#include "ReferenceQASettingsModel.h"
#include "ReferenceQASettingsView.h"
#include "TestChartInfo.h"

namespace {

QApplication& application()
{
    static int argc = 1;
    static char name[] = "printerqa_bench";
    static char* argv[] = { name, nullptr };
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

// count distinct CMYK colours on a 1 % grid, and the same list shuffled as a reference.
QList<ZVCT::Patch> proofPatches(int count)
{
    QList<ZVCT::Patch> patches;
    for (int i = 0; i < count; ++i) {
        ZVCT::Patch patch;
        patch.addTargetColor(new ZVCT::CmykColorValue(
            QVector<double> { double(i % 11) * 10, double((i / 11) % 11) * 10, double((i / 121) % 11) * 10,
                double(i / 1331) * 10 }));
        patches << patch;
    }
    return patches;
}

void BM_PairProofSizedChart(benchmark::State& state)
{
    application();
    const QList<ZVCT::Patch> wedge = proofPatches(1680);
    QList<ZVCT::Patch> reference = wedge;
    std::mt19937 random(7);
    std::shuffle(reference.begin(), reference.end(), random);
    TestChartInfo shared;
    PrinterQAInfo info;
    ReferenceQASettingsModel model(nullptr, &shared, &info);
    for (auto _ : state) {
        QList<ZVCT::Patch> copy = wedge;
        benchmark::DoNotOptimize(model.matchWedgeToReference(copy, reference));
    }
}
BENCHMARK(BM_PairProofSizedChart)->Unit(benchmark::kMillisecond);

void BM_RecognizeWedge2013(benchmark::State& state)
{
    application();
    const QList<ZVCT::Patch> wedge = ReferenceQASettingsModel::wedgePatches(1);
    TestChartInfo shared;
    PrinterQAInfo info;
    ReferenceQASettingsModel model(nullptr, &shared, &info);
    for (auto _ : state)
        benchmark::DoNotOptimize(model.identifyControlWedge(wedge, MeasurementDeviceSpectrel));
}
BENCHMARK(BM_RecognizeWedge2013)->Unit(benchmark::kMillisecond);

// Recognising the chart-reader Japan Color proof chart from its own table, fillers skipped.
void BM_RecognizeJapanProof1680(benchmark::State& state)
{
    application();
    const QList<ZVCT::Patch> chart = ReferenceQASettingsModel::wedgePatches(14);
    TestChartInfo shared;
    PrinterQAInfo info;
    ReferenceQASettingsModel model(nullptr, &shared, &info);
    for (auto _ : state)
        benchmark::DoNotOptimize(model.identifyControlWedge(chart, MeasurementDevice(5)));
}
BENCHMARK(BM_RecognizeJapanProof1680)->Unit(benchmark::kMillisecond);

void BM_ReferenceMosaic1680(benchmark::State& state)
{
    application();
    TestChartInfo shared;
    PrinterQAInfo info;
    ReferenceQASettingsModel model(nullptr, &shared, &info);
    info.referencePatches = proofPatches(1680);
    model.wedgeChart()->setPatches(proofPatches(1680), QStringLiteral("Core"));
    ReferenceQASettingsView page(&model, nullptr);
    for (auto _ : state)
        page.drawMeasurementFilePatches();
}
BENCHMARK(BM_ReferenceMosaic1680)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
