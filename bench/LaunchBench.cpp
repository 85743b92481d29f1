// A printer profiling start from the launch button to its first page shown (the workflow replaced,
// the profile settings reset, the type change), beside showing the same step alone.

#include <QApplication>

#include "BenchSupport.h"
#include "Customization.h"
#include "DisplayEntry.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayModelFactory.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayQAReferenceInfo.h"
#include "DisplayUniformityInfo.h"
#include "MainFrame.h"
#include "ModelFactory.h"
#include "PromptService.h"
#include "TestChartWrapper.h"
#include "WorkflowFactory.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"

namespace {

// The window is built on the first call and shared by both benchmarks, which ask for it before
// their loops, so building it is not timed. The application, the hooks and the settings must be in
// place before that first call; main sees to it.
MainFrame& shownWindow()
{
    static TestChartWrapper wrapper;
    static ModelFactory factory(&wrapper, nullptr);
    static DisplayMeasurementInfo measurement;
    static DisplayQAReferenceInfo qaReference;
    static DisplayUniformityInfo uniformity;
    static DisplayModelFactory displayModels(
        DisplayProfileOptionsInfo::getInstance(), &measurement, &qaReference, &uniformity);
    // Held by pointer and never deleted: a static MainFrame object would be destroyed after main
    // has returned, when the QApplication is already gone.
    static MainFrame* window = [] {
        auto* frame = new MainFrame(&factory, &displayModels, nullptr);
        frame->show();
        return frame;
    }();
    return *window;
}

void BM_StartPrinterProfiling(benchmark::State& state)
{
    MainFrame& window = shownWindow();
    for (auto _ : state) {
        window.startWorkflow(eWorkflowType(6), 1);
        benchmark::DoNotOptimize(window.workflowModel()->getWorkflowStep());
    }
    // Checked once after the loop, so that a start which never reached the step is reported as an
    // error and not as a fast time.
    if (window.workflowModel()->getWorkflowStep() != eWorkflowStep(6))
        state.SkipWithError("the start was refused");
}
BENCHMARK(BM_StartPrinterProfiling)->Unit(benchmark::kMillisecond);

void BM_ShowPrinterProfilingStepAlone(benchmark::State& state)
{
    MainFrame& window = shownWindow();
    // Started once, untimed, so the loop repeats only the request for the step.
    window.startWorkflow(eWorkflowType(6), 1);
    for (auto _ : state) {
        window.onWorkflowButtonPressed(eWorkflowStep(6));
        benchmark::DoNotOptimize(window.workflowModel()->getWorkflowStep());
    }
}
BENCHMARK(BM_ShowPrinterProfilingStepAlone)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    PrivateBenchHome home;
    // Qt chooses its platform when the application object is made, so this has to come first.
    useOffscreenPlatform();
    QApplication application(argc, argv);
    // The connectedDisplays hook is assigned after this call, so the assignment replaces whatever
    // the call may have put there.
    installEditionHooks();
    // Offscreen there is no display: one of another maker, let through as the tests do.
    Customization::hooks().connectedDisplays = [] {
        DisplayEntry display;
        display.name = QStringLiteral("Other Maker 24");
        display.displayId = 1;
        return QList<DisplayEntry> { display };
    };
    WorkflowSettings::instance()->setStringValue(QStringLiteral("IgnoreDisplayCheck"), QStringLiteral("true"));
    WorkflowSettings::instance()->setUseEasyMode(false);
    return runRegisteredBenchmarks(argc, argv);
}
