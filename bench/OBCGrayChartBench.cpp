// The OBC grey values of a 1,617-patch chart measured in M0 and M2, computed on a worker thread as
// the OBC model does (the page wants them within half a second); and the OBC page while its model
// generates them: the longest time the GUI thread's event loop does not come round while the
// worker computes (the page stays responsive when that is under 50 ms), and the pass that ends it;
// that pass's layout of the chart beside rendering its page image.
#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "BenchSupport.h"
#include "CmykColorValue.h"
#include "Customization.h"
#include "MeasurementModel.h"
#include "OBCInfo.h"
#include "OBCParametersModel.h"
#include "OBCParametersView.h"
#include "PrinterOptionTables.h"
#include "SyntheticPrint.h"
#include "TestChartInfo.h"
#include "TestChartWrapper.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"

namespace {

constexpr int kPatches = 1617;

class PlainEdition : public Customization {
public:
    WorkFlow* createWorkflow(eWorkflowType type) override { return new WorkFlow(type); }
};

void measuredChart(TestChartInfo& chart)
{
    QList<ZVCT::Patch> patches;
    for (int i = 0; i < kPatches; ++i) {
        const QVector<double> cmyk = chartCmyk(i);
        ZVCT::Patch patch;
        patch.addTargetColor(new ZVCT::CmykColorValue(cmyk));
        for (eIlluminationMode mode : { eIlluminationM0, eIlluminationM2 })
            addSpectrum(patch, mode, reflectance(cmyk, mode));
        patches.append(patch);
    }
    chart.setColorSpace(TestChartColorSpaceCMYK);
    chart.setPatches(patches, QStringLiteral("All"));
}

void BM_GrayValuesOnTheWorker(benchmark::State& state)
{
    TestChartInfo chart;
    measuredChart(chart);
    TestChartWrapper generator;
    int greys = 0;
    for (auto _ : state) {
        OBCInfo obc;
        bool made = false;
        std::thread worker([&]() { made = generator.generateOBCGrayValues(chart, obc); });
        worker.join();
        if (!made) {
            state.SkipWithError("the grey values were not computed");
            return;
        }
        greys = obc.patches().size();
    }
    // Four columns N8, N6.5, N5 and N3.5 of rows "A" to "S".
    if (greys != 76)
        state.SkipWithError("the grey chart does not hold 4 columns of 19 patches");
    state.counters["greys"] = greys;
}
BENCHMARK(BM_GrayValuesOnTheWorker)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_PageGapWhileGenerating(benchmark::State& state)
{
    TestChartInfo chart;
    measuredChart(chart);
    OBCInfo obc;
    TestChartWrapper generator;
    MeasurementModel measurement(nullptr, &chart);
    OBCParametersModel model(nullptr, &generator, &chart, &obc);
    OBCParametersView page(&measurement, &model);
    page.resize(900, 620);
    page.show();
    QApplication::processEvents();
    auto* generate = page.findChild<QPushButton*>(QStringLiteral("_generateGreyChartButton"));
    for (auto _ : state) {
        std::atomic<bool> finished { false };
        auto connection = QObject::connect(
            &model, &OBCParametersModel::sgOBCGreyChartThreadFinished, [&](bool) { finished = true; });
        QElapsedTimer clock;
        clock.start();
        QMetaObject::invokeMethod(generate, "click", Qt::QueuedConnection);
        qint64 last = clock.nsecsElapsed();
        qint64 longest = 0;
        qint64 finish = 0;
        while (!finished) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            const qint64 now = clock.nsecsElapsed();
            // While the worker computes the state is 0; the pass that ends it lays the chart out
            // for printing on the GUI thread, which is counted apart.
            if (model.grayChartState() == OBCParametersModel::Generating || !finished)
                longest = std::max(longest, now - last);
            else
                finish = now - last;
            last = now;
        }
        QObject::disconnect(connection);
        state.counters["longest_gap_ms"] = double(longest) / 1e6;
        state.counters["finish_pass_ms"] = double(finish) / 1e6;
        state.counters["total_ms"] = double(clock.nsecsElapsed()) / 1e6;
    }
}
BENCHMARK(BM_PageGapWhileGenerating)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The end of a generation on the GUI thread: the grey chart laid out in the shared generator for
// printing and saving, beside rendering the 1800 x 2400 page image that the layout once came with.
void BM_EndOfGenerationLayout(benchmark::State& state)
{
    TestChartInfo chart;
    measuredChart(chart);
    OBCInfo obc;
    TestChartWrapper generator;
    if (!generator.generateOBCGrayValues(chart, obc)) {
        state.SkipWithError("the grey values were not computed");
        return;
    }
    OBCParametersModel model(nullptr, &generator, &chart, &obc);
    double layout = 0, render = 0;
    int rounds = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const bool laidOut = model.layOutGrayChart();
        layout += double(clock.nsecsElapsed()) / 1e6;
        clock.restart();
        const QPixmap page = model.generateGrayChartImage(1800, 2400);
        render += double(clock.nsecsElapsed()) / 1e6;
        if (!laidOut || page.isNull() || model.chartPageCount() != 1) {
            state.SkipWithError("the grey chart was not laid out");
            return;
        }
        ++rounds;
    }
    state.counters["layout_ms"] = layout / rounds;
    state.counters["render_ms"] = render / rounds;
    state.counters["render_over_layout"] = render / std::max(layout, 1e-6);
}
BENCHMARK(BM_EndOfGenerationLayout)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    PrivateBenchHome home;
    useOffscreenPlatform();
    QApplication application(argc, argv);
    Customization::setInstanceForTests(new PlainEdition);
    WorkFlow::createInstance(eWorkflowPrinterProfileOBC);
    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfileOBC, TestChartColorSpaceCMYK);
    const int result = runRegisteredBenchmarks(argc, argv);
    delete WorkFlow::getInstance();
    return result;
}
