// The step panel: applying every workflow type with its step list rebuilt, and the feedback of one
// asset drag (the mask region with a window per target).

#include <QApplication>
#include <QTest>

#include "BenchSupport.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"
#include "WorkflowView.h"

namespace {

// Both benchmarks share one panel, built on the first call. That call has to come after main has
// constructed the QApplication, since a widget cannot exist without one.
WorkflowView& shownPanel()
{
    static WorkflowView* panel = [] {
        auto* view = new WorkflowView;
        view->resize(1300, 190);
        view->show();
        // Waits for the window to be exposed, so that the showing is not timed with the first
        // iteration. A failure only warns, and the benchmark still runs.
        if (!QTest::qWaitForWindowExposed(view))
            qWarning("The step panel was never exposed; the figures are of a panel that is not shown.");
        return view;
    }();
    return *panel;
}

void BM_ApplyEveryWorkflowType(benchmark::State& state)
{
    WorkflowView& panel = shownPanel();
    for (auto _ : state) {
        // One iteration is 29 type changes with 29 rebuilds, so the reported time is for the whole
        // round, not for one type.
        for (int type = 1; type <= 29; ++type) {
            WorkflowModel::setCurrentWorkflowType(type, 1);
            panel.onWorkFlowTypeChanged(eWorkflowType(type), TestChartColorSpace(1));
            panel.rebuildStepList();
        }
        benchmark::DoNotOptimize(panel.stepList().size());
    }
}
BENCHMARK(BM_ApplyEveryWorkflowType)->Unit(benchmark::kMillisecond);

void BM_AssetDragFeedback(benchmark::State& state)
{
    WorkflowView& panel = shownPanel();
    // The workflow is applied once before the loop, so that only the drag feedback is timed.
    WorkflowModel::setCurrentWorkflowType(6, 1);
    panel.onWorkFlowTypeChanged(eWorkflowPrinterProfilePro, TestChartColorSpace(1));
    panel.rebuildStepList();
    for (auto _ : state) {
        panel.onAssetDragged(eAssetWorkflowOrProfile);
        benchmark::DoNotOptimize(panel.lastDropTarget());
    }
    // The iterations repeat the drag without a release between them; this single release ends it.
    panel.onAssetReleased();
}
BENCHMARK(BM_AssetDragFeedback)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    PrivateBenchHome home;
    useOffscreenPlatform();
    QApplication application(argc, argv);
    // Set before the benchmarks run, and so before shownPanel builds the panel.
    WorkflowSettings::instance()->setUseEasyMode(false);
    return runRegisteredBenchmarks(argc, argv);
}
