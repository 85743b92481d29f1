// The program's start: from process start to the main window shown (a probe that quits on the event
// loop's first pass after the show, offscreen, fresh HOME each run), beside a bare QApplication
// showing an empty QMainWindow and quitting the same way; and the main window's constructor alone.

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayModelFactory.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayQAReferenceInfo.h"
#include "DisplayUniformityInfo.h"
#include "MainFrame.h"
#include "MeasurementModel.h"
#include "ModelFactory.h"
#include "TestChartWrapper.h"
#include "WorkflowFactory.h"
#include "WorkflowPages.h"
#include "WorkflowSettings.h"

namespace {

QProcessEnvironment freshEnvironment(const QTemporaryDir& home)
{
    QProcessEnvironment env = newUserEnvironment(home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// Wall time of one start as a new user, in seconds; negative when the program failed.
double startOnce(const char* program)
{
    QTemporaryDir home;
    QProcess process;
    process.setProcessEnvironment(freshEnvironment(home));
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(QString::fromLatin1(program), QStringList());
    const bool finished = process.waitForFinished(60000);
    const double seconds = timer.nsecsElapsed() / 1e9;
    return finished && process.exitCode() == 0 ? seconds : -1.0;
}

void runStarts(benchmark::State& state, const char* program)
{
    for (auto _ : state) {
        const double seconds = startOnce(program);
        if (seconds < 0) {
            state.SkipWithError("the program did not start and quit cleanly");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_ProgramStartToWindowShown(benchmark::State& state)
{
    runStarts(state, VELQUOR_QUIT_PROBE);
}
BENCHMARK(BM_ProgramStartToWindowShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BareQtWindowStart(benchmark::State& state)
{
    runStarts(state, VELQUOR_BARE_WINDOW);
}
BENCHMARK(BM_BareQtWindowStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A second start while the program runs hands over to the first and exits: it should take
// well under 2 s.
void BM_SecondStartHandsOver(benchmark::State& state)
{
    QTemporaryDir home;
    QProcess first;
    first.setProcessEnvironment(freshEnvironment(home));
    first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    first.start(QStringLiteral(VELQUOR_PROGRAM), QStringList());
    if (!first.waitForStarted()) {
        state.SkipWithError("the program did not start");
        return;
    }
    // Give the first start time to take the single-instance lock.
    first.waitForFinished(3000);
    for (auto _ : state) {
        QProcess second;
        second.setProcessEnvironment(freshEnvironment(home));
        QElapsedTimer timer;
        timer.start();
        second.start(QStringLiteral(VELQUOR_PROGRAM), QStringList());
        if (!second.waitForFinished(60000) || second.exitCode() != 0) {
            state.SkipWithError("the second start did not hand over and exit with 0");
            break;
        }
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
    first.kill();
    first.waitForFinished();
}
BENCHMARK(BM_SecondStartHandsOver)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MainFrameConstructor(benchmark::State& state)
{
    installEditionHooks();
    TestChartWrapper wrapper;
    ModelFactory factory(&wrapper, nullptr);
    DisplayMeasurementInfo measurement;
    DisplayQAReferenceInfo qaReference;
    DisplayUniformityInfo uniformity;
    DisplayModelFactory displayModels(
        DisplayProfileOptionsInfo::getInstance(), &measurement, &qaReference, &uniformity);
    for (auto _ : state) {
        MainFrame window(&factory, &displayModels, nullptr);
        benchmark::DoNotOptimize(window.workflowModel());
    }
    WorkflowPages::resetForTests();
    delete factory.getMeasurementModel();
}
BENCHMARK(BM_MainFrameConstructor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    PrivateBenchHome home;
    useOffscreenPlatform();
    QApplication application(argc, argv);
    WorkflowSettings::instance()->setUseEasyMode(false);
    return runRegisteredBenchmarks(argc, argv);
}
