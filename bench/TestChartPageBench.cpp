// The test chart page's refresh of the 1,617-patch CMYK chart on A4 (the model's full update and
// the preview it renders), and the model's preview size and page pixmap at 800 x 600. No outside
// program lays out charts, so there is no ratio to print.
#include <QApplication>
#include <QTest>

#include <chrono>

#include "BenchSupport.h"
#include "CmykColorValue.h"
#include "CxfWrapper.h"
#include "TestChartInfo.h"
#include "TestChartModel.h"
#include "TestChartView.h"
#include "TestChartWrapper.h"
#include "WorkflowModel.h"

namespace {

void fillCmykChart(TestChartInfo& chart, int count)
{
    QList<ZVCT::Patch> patches;
    unsigned seed = 1617;
    for (int i = 0; i < count; ++i) {
        QVector<double> values(4, 0.0);
        for (double& v : values) {
            seed = seed * 1103515245u + 12345u;
            v = double((seed >> 8) % 101);
        }
        ZVCT::Patch patch;
        patch.setPatchNumber(i + 1);
        patch.addTargetColor(new ZVCT::CmykColorValue(values));
        patches << patch;
    }
    chart.setColorSpace(1);
    chart.setCorePatches(patches);
    chart.setMeasurementDevice(1);
    chart.setPaperFormat(2);
    chart.setPaperOrientation(1);
}

void BM_PageRefreshWithPreview(benchmark::State& state)
{
    WorkflowModel::setCurrentWorkflowType(6, 1);
    TestChartWrapper wrapper;
    TestChartInfo chart;
    fillCmykChart(chart, 1617);
    TestChartModel model(&wrapper, CxfWrapper::getInstance(), &chart);
    TestChartView page(&model);
    page.resize(1100, 760);
    page.show();
    if (!QTest::qWaitForWindowExposed(&page)) {
        state.SkipWithError("page not shown");
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The preview and the full update, as every change of the chart sends them.
        model.onUpdateViewAndControls();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["pages"] = model.pageCount();
}

void BM_PreviewSizeAndPagePixmap(benchmark::State& state)
{
    WorkflowModel::setCurrentWorkflowType(6, 1);
    TestChartWrapper wrapper;
    TestChartInfo chart;
    fillCmykChart(chart, 1617);
    TestChartModel model(&wrapper, CxfWrapper::getInstance(), &chart);
    model.regenerateChart();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const QSize size = model.previewSize(800, 600);
        const QPixmap pixmap = model.pagePixmap(1, size.width(), size.height());
        benchmark::DoNotOptimize(pixmap);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (pixmap.isNull())
            state.SkipWithError("no page rendered");
    }
}

} // namespace

BENCHMARK(BM_PageRefreshWithPreview)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_PreviewSizeAndPagePixmap)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

int main(int argc, char** argv)
{
    PrivateBenchHome home;
    useBuildProgramFolder();
    useOffscreenPlatform();
    // The page follows the instrument controllers; without instruments the in-process bus will do.
    if (qEnvironmentVariableIsEmpty("ZV_DEVICE_TRANSPORT"))
        qputenv("ZV_DEVICE_TRANSPORT", "hub");
    QApplication application(argc, argv);
    return runRegisteredBenchmarks(argc, argv);
}
