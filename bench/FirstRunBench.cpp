// A new user's first start, from process start to the landing page shown (this program started
// again as the program itself, quitting on the event loop's first pass after the show), offscreen,
// a fresh home each run: with the simulation on (scene, truth profiles, two instruments on the bus)
// beside the same start with it off. The medians and their ratio, the simulation's share of the
// start, are printed after the runs.

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "BenchSupport.h"
#include "ProgramMain.h"
#include "WorkflowSettings.h"

namespace {

const char* const kProgramArgument = "--as-program";

QProcessEnvironment freshEnvironment(const QTemporaryDir& home, bool simulation)
{
    QProcessEnvironment env = newUserEnvironment(home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VELQUOR_SIMULATION"), simulation ? QStringLiteral("1") : QStringLiteral("0"));
    env.remove(QStringLiteral("ZV_DEVICE_TRANSPORT"));
    return env;
}

// Wall time of one first start, in seconds; negative when the program failed.
double startOnce(bool simulation)
{
    QTemporaryDir home;
    QProcess process;
    process.setProcessEnvironment(freshEnvironment(home, simulation));
    // The program's own warnings would hide the table.
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(QCoreApplication::applicationFilePath(), { QString::fromLatin1(kProgramArgument) });
    const bool finished = process.waitForFinished(60000);
    const double seconds = timer.nsecsElapsed() / 1e9;
    return finished && process.exitCode() == 0 ? seconds : -1.0;
}

std::vector<double> s_simulated, s_real;

void runStarts(benchmark::State& state, bool simulation, std::vector<double>& times)
{
    for (auto _ : state) {
        const double seconds = startOnce(simulation);
        if (seconds < 0) {
            state.SkipWithError("the program did not start and quit cleanly");
            return;
        }
        times.push_back(seconds);
        state.SetIterationTime(seconds);
    }
}

void BM_FirstStartSimulated(benchmark::State& state)
{
    runStarts(state, true, s_simulated);
}
BENCHMARK(BM_FirstStartSimulated)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

void BM_FirstStartWithoutSimulation(benchmark::State& state)
{
    runStarts(state, false, s_real);
}
BENCHMARK(BM_FirstStartWithoutSimulation)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], kProgramArgument) == 0) {
        ProgramHooks hooks;
        // No update feed is asked.
        hooks.beforeWindow = [] { WorkflowSettings::instance()->setCheckUpdatesAtStartup(false); };
        hooks.afterShow = [](MainFrame&) { QApplication::quit(); };
        return program_main(argc, argv, &hooks);
    }
    QCoreApplication application(argc, argv);
    const int result = runRegisteredBenchmarks(argc, argv);
    if (!s_simulated.empty() && !s_real.empty()) {
        const double simulated = median(s_simulated), real = median(s_real);
        std::printf("first start to the landing page, median: simulation on %.0f ms, off %.0f ms, ratio %.2f\n",
            simulated * 1000, real * 1000, simulated / real);
    }
    return result;
}
