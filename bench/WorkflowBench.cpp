// Starting a workflow and the workflow-file name lookups: every workflow start and every opened
// workflow file replaces the active workflow, and every saved or opened file maps names to numbers.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include "BenchSupport.h"
#include "Customization.h"
#include "WorkFlow.h"
#include "WorkflowFactory.h"
#include "WorkflowModel.h"

namespace {

constexpr int kReplacements = 10000;
constexpr int kLookups = 1000000;

// The active workflow replaced 10,000 times through the program's edition: disconnect, delete,
// create, initialise, connect. The types alternate so both plain and subclassed workflows are made.
void ReplaceActiveWorkflow(benchmark::State& state)
{
    installEditionHooks();
    const eWorkflowType types[]
        = { eWorkflowPrinterProfilePro, eWorkflowDisplayProfile, eWorkflowMeasureChart, eWorkflowDataAnalysis };
    for (auto _ : state) {
        for (int i = 0; i < kReplacements; ++i)
            benchmark::DoNotOptimize(WorkFlow::createInstance(types[i & 3]));
    }
    state.counters["replacements/s"]
        = benchmark::Counter(double(kReplacements), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(ReplaceActiveWorkflow)->Unit(benchmark::kMillisecond);

// 1,000,000 step names read back to numbers, as a workflow file's attribute map is applied.
void StepNameReverseLookups(benchmark::State& state)
{
    QStringList names;
    for (int step = 0; step <= 58; ++step) {
        const QString name = WorkflowModel::workflowStepName(eWorkflowStep(step));
        if (!name.isEmpty())
            names << name;
    }
    names << QStringLiteral("NoSuchStep");
    for (auto _ : state) {
        int sum = 0;
        for (int i = 0; i < kLookups; ++i)
            sum += WorkflowModel::workflowStepFromName(names.at(i % names.size()));
        benchmark::DoNotOptimize(sum);
    }
    state.counters["lookups/s"] = benchmark::Counter(double(kLookups), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(StepNameReverseLookups)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The edition writes its logs and its trigger file into the private home.
    const PrivateBenchHome home;
    qputenv("XDG_RUNTIME_DIR", QDir::home().filePath(QStringLiteral("run")).toUtf8());
    QDir().mkpath(QDir::home().filePath(QStringLiteral("run")));
    QCoreApplication application(argc, argv);
    const int result = runRegisteredBenchmarks(argc, argv);
    Customization::resetForTests();
    return result;
}
