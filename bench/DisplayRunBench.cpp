// A whole in-process display profiling run of the Small patch set on the simulated colorimeter
// (instruction page, patches, profile build, verification, diffuser page): its wall time and the
// GUI thread's CPU time per patch, which leaves out the pages' fixed waits (they sleep) and the
// profile build (it runs on its own thread). The simulated colorimeter answers on the GUI thread
// too: its share is measured apart and printed beside, as is the event loop's idle cost, so the
// run's own share is shown as it is. And the instrument page factory in front of the run's pages:
// 100,000 readings forwarded by the factory to its current page, beside the same readings handed to
// the page directly.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "CreateProfileThread.h"
#include "DeviceConstants.h"
#include "DeviceEventPump.h"
#include "DeviceSettings.h"
#include "DisplayDeviceFactory.h"
#include "DisplayInstructionPageView.h"
#include "DisplayMeasureTestPatchesModel.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayModelFactory.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayQAReferenceInfo.h"
#include "DisplayUniformityInfo.h"
#include "FullScreenStackedWidget.h"
#include "Host/HostScene.h"
#include "Instruments/InstrumentClient.h"
#include "Instruments/SimulatedFamilies.h"
#include "LM3DeviceController.h"
#include "MonitorCalibrationIndicatorWindow.h"
#include "Patch.h"
#include "PromptService.h"
#include "WorkflowModel.h"
#include "ZevrinDevice/ZVTesting.h"

namespace {

// Two kinds of measurement share this program. The callback pair sends empty reading lists to one
// shared Run, through the factory or straight to the page, and leaves the latest times in two
// globals, from which main prints the ratio once the benchmarks are over. The run benchmark plugs
// in a TimedLm3, waits until the controller is attached, and then plays the user: it clicks the
// Next buttons and changes the instrument's mode while pumpUntil turns the Qt event loop. Its CPU
// figures are differences between readings taken before and after the run, split into simulator,
// idle loop and the rest.
constexpr int kCallbacks = 100000;

// A page that only counts what reaches it.
class CountingPage : public QObject, public ZevrinDevice::SpectrelDeviceControllerListener {
public:
    long readings = 0;
    void stepDidChange(ZevrinDevice::DeviceController*, int) override { }
    void didReceiveMeasurements(
        ZevrinDevice::DeviceController*, const std::vector<ZevrinDevice::Measurement>& received) override
    {
        // The extra one makes an empty list count too: 100,000 calls with no measurements still
        // add 100,000, so the work of the page can be observed.
        readings += long(received.size()) + 1;
    }
    void calibrationDidBegin(ZevrinDevice::DeviceController*) override { }
    void calibrationDidFinish(ZevrinDevice::DeviceController*, int, int) override { }
    void modeDidChange(ZevrinDevice::DeviceController*, const std::string&) override { }
    void calibrationStatusDidChange(ZevrinDevice::DeviceController*, int) override { }
    void didFail(ZevrinDevice::DeviceController*, int) override { }
    void attributesDidChange(ZevrinDevice::DeviceController*, const std::map<std::string, std::string>&) override { }
    void deviceStateDidChange(ZevrinDevice::DeviceController*) override { }
    void measurementDidBegin(ZevrinDevice::DeviceController*, bool) override { }
};

class BenchFactory : public DisplayDeviceFactory {
public:
    using DisplayDeviceFactory::DisplayDeviceFactory;
    using DisplayDeviceFactory::setCurrentPage;
    // Hands out the factory under the same interface type that the direct benchmark uses for the
    // page, so both timed loops make the same kind of call and differ only in what stands behind
    // it.
    ZevrinDevice::IDeviceControllerListener& listener() { return *this; }
};

// The object graph behind both callback benchmarks. Members are constructed in the order of their
// declaration: the three info objects come before models, which takes their addresses, and models
// before factory, which takes its address. Keep that order when adding members.
struct Run {
    Run()
        : models(DisplayProfileOptionsInfo::getInstance(), &measurement, &qaReference, &uniformity)
        , factory(&models)
    {
        // Done in the constructor's body, because page is declared after factory and exists only
        // once all the initializers have run.
        factory.setCurrentPage(&page);
    }
    DisplayMeasurementInfo measurement;
    DisplayQAReferenceInfo qaReference;
    DisplayUniformityInfo uniformity;
    DisplayModelFactory models;
    BenchFactory factory;
    CountingPage page;
    const std::vector<ZevrinDevice::Measurement> none;
};

Run& run()
{
    static Run* made = new Run; // kept for the process, as the main window's factory is
    return *made;
}

// Time of the latest iteration of each callback benchmark, in seconds for all kCallbacks calls
// together. Both stay 0 when the benchmark is filtered out, which main relies on.
double forwardedSeconds = 0;
double directSeconds = 0;

// Takes the callable as a template parameter, so no std::function call is added to what is
// measured. The result covers the whole loop: 0.002 s for 100,000 calls means 20 ns a call.
template <typename Call> double timed(Call call)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCallbacks; ++i)
        call();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ReadingsForwardedByTheFactory(benchmark::State& state)
{
    Run& r = run();
    for (auto _ : state) {
        const double seconds = timed([&r] { r.factory.listener().didReceiveMeasurements(nullptr, r.none); });
        forwardedSeconds = seconds;
        state.SetIterationTime(seconds);
    }
    benchmark::DoNotOptimize(r.page.readings);
    state.counters["callbacks"] = kCallbacks;
    // Judged on the last iteration alone. The limit of 50 ms for 100,000 calls allows 500 ns for
    // each.
    state.counters["under_50ms"] = forwardedSeconds < 0.05 ? 1 : 0;
}

void BM_ReadingsToThePageDirectly(benchmark::State& state)
{
    Run& r = run();
    ZevrinDevice::IDeviceControllerListener& page = r.page;
    for (auto _ : state) {
        const double seconds = timed([&r, &page] { page.didReceiveMeasurements(nullptr, r.none); });
        directSeconds = seconds;
        state.SetIterationTime(seconds);
    }
    benchmark::DoNotOptimize(r.page.readings);
    state.counters["callbacks"] = kCallbacks;
}

// Every question of the run answered OK.
class AnswerOk : public MessageBoxPromptService {
public:
    // Returns without showing the dialog. A real exec would open a modal loop and hold up the run
    // until somebody clicked.
    int exec(QDialog&) override { return int(QMessageBox::Ok); }
};

// The simulated colorimeter with a clock on its own work for each command: reading the scene,
// measuring, making its answer. The bus's coding of the commands and answers stays in the run's
// share, which so errs on the high side.
class TimedLm3 : public Instruments::SimulatedLm3 {
public:
    using SimulatedLm3::SimulatedLm3;
    // Running total over the object's life. It is not reset between runs, so a reader takes the
    // difference of two readings.
    double seconds = 0;

private:
    // Runs the call and adds its thread time to seconds, but only for the outermost call. If
    // processCommand takes 3 ms and 2 ms of that is a measure call inside it, the total grows by 3
    // ms and not by 5.
    template <typename Call> auto timedCall(Call call) -> decltype(call())
    {
        // A nested call is already on the clock.
        if (m_depth++ > 0) {
            auto result = call();
            --m_depth;
            return result;
        }
        const double start = threadSeconds();
        auto result = call();
        seconds += threadSeconds() - start;
        --m_depth;
        return result;
    }
    // Number of timed calls now open on this object; the one that finds 0 here holds the clock.
    int m_depth = 0;

protected:
    int measure(const Instruments::SimCommand& command, Instruments::SimMeasurementSet& set) override
    {
        return timedCall([&] { return SimulatedLm3::measure(command, set); });
    }
    bool processCommand(const Instruments::SimCommand& command, Instruments::SimResponse& response) override
    {
        return timedCall([&] { return SimulatedLm3::processCommand(command, response); });
    }
};

// The run as the program has it: the device bus pumped from the Qt event loop, which sleeps until
// the bus, a timer or a window has something.
bool pumpUntil(const std::function<bool()>& done, int milliseconds)
{
    // Returns true as soon as done holds and false once the time is up. The timer is also what
    // wakes the loop: with WaitForMoreEvents and no other event, processEvents would sleep on past
    // the deadline. Since done is tested before late, a condition met in the same pass as the
    // timeout still counts as success. A done that is never true turns the function into a plain
    // wait that keeps events flowing.
    bool late = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&late] { late = true; });
    deadline.start(milliseconds);
    while (!done()) {
        if (late)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void BM_SmallDisplayRun(benchmark::State& state)
{
    AnswerOk answers;
    PromptService::setInstance(&answers);
    installProfileBuild();
    DeviceSettings::instance()->setDefaultDisplayDeviceByIdentifier(QStringLiteral("lm3"));
    WorkflowModel::setCurrentWorkflowType(1, 0);
    DisplayProfileOptionsInfo* options = DisplayProfileOptionsInfo::getInstance();
    options->setColorSpace(DisplayProfileOptionsInfo::kNativeDisplayColorSpace);
    options->setLuminanceType(3);
    options->patchSetSize = 0;
    Host::HostScene::setDisplayProfile(0, VELQUOR_BUILD_PROFILES_DIR "/sRGB-Profile.icc", 120);
    auto* lm3
        = dynamic_cast<ZevrinDevice::LM3DeviceController*>(ZevrinDevice::DeviceController::controllerForDevice("lm3"));
    const std::string path = "/bench/display-run-lm3";
    // A borrowed pointer: the lambda notes the instrument's address and then gives ownership to
    // the client. It is good for reading seconds as long as client lives.
    TimedLm3* simulator = nullptr;
    auto client = std::make_unique<Instruments::InstrumentClient>(path, [&](Instruments::InstrumentSink* sink) {
        auto made = std::make_unique<TimedLm3>(path, sink);
        simulator = made.get();
        return made;
    });
    client->instrument().useSceneFile(Host::HostScene::sceneFilePath().toStdString());
    client->instrument().setMode(ZevrinDevice::kZVDeviceModeSpotEmission);
    client->instrument().plug();
    // The null test has to come first, since the lambda dereferences lm3. Attaching is reported
    // through events, hence the pumped wait rather than a single check.
    if (!lm3 || !pumpUntil([lm3] { return lm3->isAttached(); }, 5000)) {
        state.SkipWithError("the colorimeter did not attach");
        return;
    }
    int patches = 0;
    for (auto _ : state) {
        DisplayMeasurementInfo measurement;
        DisplayQAReferenceInfo qaReference;
        DisplayUniformityInfo uniformity;
        QList<ZVCT::Patch> defaults;
        for (int i = 0; i < 11; ++i)
            defaults << ZVCT::Patch();
        measurement.setMeasurements(0, defaults);
        DisplayModelFactory models(options, &measurement, &qaReference, &uniformity);
        DisplayDeviceFactory factory(&models);
        FullScreenStackedWidget sequencer(options, &factory);
        // Two signals with different jobs: ended stops the waiting below, while complete carries
        // the verdict on the measurements.
        bool ended = false;
        bool complete = false;
        QObject::connect(&sequencer, qOverload<bool>(&FullScreenStackedWidget::sgMeasurementsDone),
            [&complete](bool ok) { complete = ok; });
        QObject::connect(&sequencer, &FullScreenStackedWidget::sgProcessComplete, [&ended] { ended = true; });
        // The body leaves the instrument in the ambient mode at its end, so a further iteration
        // has to turn it back before it starts.
        client->instrument().setMode(ZevrinDevice::kZVDeviceModeSpotEmission);
        // Gives the mode change 50 ms of event processing before the controller's step is read;
        // read at once, the step could still be the one from before.
        pumpUntil([] { return false; }, 50);
        if (lm3->currentStep() == 1)
            lm3->beginSequence();
        pumpUntil([] { return false; }, 50);

        // What the event loop costs while nothing happens, per second.
        const double idleStart = threadSeconds();
        QElapsedTimer idleClock;
        idleClock.start();
        pumpUntil([] { return false; }, 1000);
        // The elapsed time is in milliseconds, so it is divided by 1000 first. With 0.01 s of CPU
        // in an idle second, a run of 60 s is later charged 0.6 s for the loop.
        const double idlePerSecond = (threadSeconds() - idleStart) / (idleClock.elapsed() / 1000.0);

        QElapsedTimer wall;
        wall.start();
        // Both CPU readings are taken right before startRun, so the setup and the idle second
        // above stay out of the run's figures.
        const double cpuStart = threadSeconds();
        const double simulatorStart = simulator->seconds;
        sequencer.startRun();
        // No events are processed between startRun and this line, so the first page must already
        // be current when startRun returns. The cast gives null for a page of another type.
        auto* instruction = qobject_cast<DisplayInstructionPageView*>(factory.currentPage());
        if (!instruction
            || !pumpUntil([instruction] { return instruction->indicatorWindow()->nextButton()->isEnabled(); }, 5000)) {
            state.SkipWithError("no instruction page");
            break;
        }
        // click() does nothing on a disabled button, which is why the wait above is for the button
        // to be enabled and not just for the page to appear.
        instruction->indicatorWindow()->nextButton()->click();
        // Waits up to four minutes for the patches. The test for ended lets a run that stops early
        // leave the wait at once; the page is then fetched again below, because a true result
        // alone does not prove that the diffuser page was reached.
        const bool diffuser = pumpUntil(
            [&factory, &ended] {
                return qobject_cast<LM3DisplayInstructionAmbientView*>(factory.currentPage()) || ended;
            },
            240000);
        auto* page = qobject_cast<LM3DisplayInstructionAmbientView*>(factory.currentPage());
        if (!diffuser || !page) {
            state.SkipWithError("the patches did not end on the diffuser page");
            break;
        }
        // Stands for the user turning the instrument to its ambient position.
        client->instrument().setMode(ZevrinDevice::kZVDeviceModeSpotAmbientLight);
        pumpUntil([page] { return page->indicatorWindow()->nextButton()->isEnabled(); }, 5000);
        page->indicatorWindow()->nextButton()->click();
        // The results of this wait and of the one before the click are not looked at; the test of
        // complete below decides whether the run counts.
        pumpUntil([&ended] { return ended; }, 5000);
        const double cpu = threadSeconds() - cpuStart;
        const double seconds = wall.elapsed() / 1000.0;
        if (!complete) {
            state.SkipWithError("the run did not end complete");
            break;
        }
        patches = measurement.measurements(0).size() + measurement.measurements(1).size();
        const double instrument = simulator->seconds - simulatorStart;
        // The idle share is an estimate, so it is capped at what the simulator leaves over. With
        // 1.5 s of CPU, 0.5 s of simulator and 0.6 s of idle loop, the run's own share is 0.4 s.
        // With only 0.9 s of CPU the cap gives 0.4 s to the loop and 0 to the run, instead of
        // minus 0.2 s.
        const double pump = std::min(idlePerSecond * seconds, cpu - instrument);
        const double own = cpu - instrument - pump;
        // Seconds in, milliseconds per patch out: 0.4 s over 80 patches is 5 ms, which just misses
        // the strict under_5ms test. Without patches it gives 0 rather than dividing by zero.
        const auto perPatch = [patches](double s) { return patches > 0 ? s * 1000 / patches : 0.0; };
        state.SetIterationTime(seconds);
        state.counters["patches"] = patches;
        state.counters["wall_s"] = seconds;
        state.counters["gui_ms_per_patch"] = perPatch(cpu);
        state.counters["simulator_ms_per_patch"] = perPatch(instrument);
        state.counters["idle_loop_ms_per_patch"] = perPatch(pump);
        state.counters["own_ms_per_patch"] = perPatch(own);
        state.counters["under_5ms"] = patches > 0 && perPatch(own) < 5 ? 1 : 0;
        std::printf("Small run: %.1f s wall, %d patches; per patch of the GUI thread: %.2f ms in all, %.2f ms the "
                    "simulated colorimeter, %.2f ms the idle event loop, %.2f ms the run's own\n",
            seconds, patches, perPatch(cpu), perPatch(instrument), perPatch(pump), perPatch(own));
        delete models.getMeasureTestPatchesModel();
    }
    client->instrument().unplug();
    // Lets the event loop deliver the unplugging while the client and its instrument still exist.
    pumpUntil([] { return false; }, 50);
    PromptService::setInstance(nullptr);
}

} // namespace

// Manual time makes the library use the values from SetIterationTime. The iteration counts are
// fixed, as it would otherwise choose its own number of repeats, each of them a whole run here.
BENCHMARK(BM_SmallDisplayRun)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_ReadingsForwardedByTheFactory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadingsToThePageDirectly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    // The folders, the platform, the simulation variable and the transport are all settled before
    // the application and the pump exist. The pump is declared after the application and so is
    // destroyed before it.
    PrivateBenchHome home;
    useOffscreenPlatform();
    useBuildProgramFolder();
    MemoryRuntimeFolder runtime;
    qputenv("VELQUOR_SIMULATION", "1");
    ZVTestSelectTransport(kZVTestTransportHub);
    QApplication app(argc, argv);
    DeviceEventPump pump;
    const int result = runRegisteredBenchmarks(argc, argv);
    // Skips the ratio when the direct benchmark did not run, which also avoids a division by zero.
    if (directSeconds > 0)
        std::printf("forwarded / direct: %.2f (%.1f ms for %d forwarded readings)\n", forwardedSeconds / directSeconds,
            forwardedSeconds * 1000, kCallbacks);
    return result;
}
