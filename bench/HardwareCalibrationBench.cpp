// The program's side of a hardware calibration of the edition monitor, patch by patch: from the
// engine's request to show a colour (the measure observer's display) through the hardware-calibration
// page painting it and the simulated colorimeter's reading on the in-process hub to the reading handed
// back (done). The monitor is the default scene's behind its simulated bridge, the pacing 0. The
// budget holds the GUI thread's CPU time of each hand-over: the page's fixed settle after painting
// (it sleeps) and the wait for the instrument's answer are left out, and shown apart in the wall
// time. Two simulators run on the GUI thread inside it, and are told apart: the colorimeter (timed in
// the run) and the screen, whose painted colour goes into the scene file for the instruments to read
// (timed apart on the same scene, once per patch). Printed beside it: the engine's own time per patch,
// from a reading handed back to its next request, with the monitor's commands on the simulated
// bridge in it.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BaseDisplayController.h"
#include "BenchSupport.h"
#include "DeviceConstants.h"
#include "DeviceEventPump.h"
#include "DeviceSettings.h"
#include "DisplayController.h"
#include "DisplayDDCPageView.h"
#include "DisplayDeviceFactory.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayModelFactory.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayQAReferenceInfo.h"
#include "DisplayUniformityInfo.h"
#include "Host/HostScene.h"
#include "Instruments/InstrumentClient.h"
#include "Instruments/SimulatedFamilies.h"
#include "Instruments/VirtualScene.h"
#include "LM3DeviceController.h"
#include "OrdvaneCustomization.h"
#include "PromptService.h"
#include "RgbColorValue.h"
#include "WorkflowModel.h"
#include "ZevrinDevice/ZVTesting.h"

namespace {

using Clock = std::chrono::steady_clock;

// The edition with the bench's own controller for its monitor.
class BenchEdition : public OrdvaneCustomization {
public:
    BaseDisplayController* getDisplayController(PreCalBaseModel*) override { return controller; }
    BaseDisplayController* controller = nullptr;
};

// Added after the page factory, so it hears each reading once the controller has handed it back.
class ReadingEnd : public ZevrinDevice::SpectrelDeviceControllerListener {
public:
    std::function<void()> onReading;
    void stepDidChange(ZevrinDevice::DeviceController*, int) override { }
    void didReceiveMeasurements(ZevrinDevice::DeviceController*, const std::vector<ZevrinDevice::Measurement>&) override
    {
        if (onReading)
            onReading();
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

// Every question answered OK; a successful run asks none.
class AnswerOk : public MessageBoxPromptService {
public:
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        std::printf("box: %s: %s\n", qPrintable(title), qPrintable(text));
        return QMessageBox::Ok;
    }
    int exec(QDialog&) override { return int(QMessageBox::Ok); }
};

// The simulated colorimeter with a clock on its own work, so that its share can be told apart.
class TimedLm3 : public Instruments::SimulatedLm3 {
public:
    using SimulatedLm3::SimulatedLm3;
    double seconds = 0;

protected:
    int measure(const Instruments::SimCommand& command, Instruments::SimMeasurementSet& set) override
    {
        const auto start = Clock::now();
        const int result = SimulatedLm3::measure(command, set);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        return result;
    }
};

bool pumpUntil(const std::function<bool()>& done, int milliseconds)
{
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

// The simulated screen's share of one painted patch: the shown colour written into the scene.
double screenSecondsPerPatch()
{
    constexpr int kPatches = 200;
    const double start = threadSeconds();
    for (int i = 0; i < kPatches; ++i) {
        const double level = (i % 2 ? 100 : 180) / 255.0;
        Host::HostScene::setShownColor(0, level, level, level);
    }
    return (threadSeconds() - start) / kPatches;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_HardwareCalibrationHandOver(benchmark::State& state)
{
    AnswerOk answers;
    PromptService::setInstance(&answers);
    std::string error;
    if (!Instruments::ensureDefaultScene(error)) {
        state.SkipWithError(("no default scene: " + error).c_str());
        return;
    }
    DeviceSettings::instance()->setDefaultDisplayDeviceByIdentifier(QStringLiteral("lm3"));
    WorkflowModel::setCurrentWorkflowType(1, 0);
    // The targets of a new user's hardware calibration of the scene's monitor.
    DisplayProfileOptionsInfo* options = DisplayProfileOptionsInfo::getInstance();
    options->displayName = QStringLiteral("Ordvane OA2512");
    options->displayManufacturerId = QStringLiteral("ODV");
    options->displaySerialNumber = QStringLiteral("SIM2512001");
    options->setDisplayId(0);
    options->setColorSpace(1);
    options->luminance = 120;
    options->gamma = 2.2;
    DisplayProfileOptionsInfo::setCalibrationPreset(1);
    auto* edition = new BenchEdition;
    Customization::setInstanceForTests(edition);

    auto* lm3
        = dynamic_cast<ZevrinDevice::LM3DeviceController*>(ZevrinDevice::DeviceController::controllerForDevice("lm3"));
    const std::string path = "/bench/hardware-calibration-lm3";
    TimedLm3* simulator = nullptr;
    auto client = std::make_unique<Instruments::InstrumentClient>(path, [&](Instruments::InstrumentSink* sink) {
        auto made = std::make_unique<TimedLm3>(path, sink);
        simulator = made.get();
        return made;
    });
    client->instrument().useSceneFile(Instruments::sceneFilePath());
    client->instrument().setMode(ZevrinDevice::kZVDeviceModeSpotEmission);
    client->instrument().plug();
    if (!lm3 || !pumpUntil([lm3] { return lm3->isAttached(); }, 5000)) {
        state.SkipWithError("the colorimeter did not attach");
        return;
    }
    for (auto _ : state) {
        DisplayController controller(options, "lm3");
        edition->controller = &controller;
        DisplayMeasurementInfo measurement;
        DisplayQAReferenceInfo qaReference;
        DisplayUniformityInfo uniformity;
        DisplayModelFactory models(options, &measurement, &qaReference, &uniformity);
        DisplayDeviceFactory factory(&models);
        pumpUntil([] { return false; }, 50);

        // The clock starts when the engine asks for a colour and stops once its reading is back.
        std::vector<double> handOvers;
        std::vector<double> handOverWalls;
        std::vector<double> engineGaps;
        std::vector<double> paints;
        double askedCpu = 0;
        Clock::time_point asked {};
        Clock::time_point answered {};
        bool waiting = false;
        QObject::connect(&controller, &BaseDisplayController::sgDisplayColor, [&](ZVCT::RgbColorValue&) {
            const Clock::time_point now = Clock::now();
            if (answered != Clock::time_point {})
                engineGaps.push_back(std::chrono::duration<double>(now - answered).count());
            asked = now;
            askedCpu = threadSeconds();
            waiting = true;
        });
        ReadingEnd end;
        end.onReading = [&] {
            if (!waiting)
                return;
            answered = Clock::now();
            handOvers.push_back(threadSeconds() - askedCpu);
            handOverWalls.push_back(std::chrono::duration<double>(answered - asked).count());
            waiting = false;
        };
        DisplayDDCPageView* page = factory.getDDCPageView();
        if (!page) {
            state.SkipWithError("no hardware-calibration page");
            break;
        }
        lm3->addListener(&end);
        bool ended = false;
        int result = 0;
        int status = 0;
        QObject::connect(page, &DisplayDDCPageView::sgCalibrationDone, [&](eCalibrationResult r, int s) {
            result = int(r);
            status = s;
            ended = true;
        });
        if (lm3->currentStep() == 1)
            lm3->beginSequence();
        pumpUntil([] { return false; }, 50);

        QElapsedTimer wall;
        wall.start();
        const double simulatorStart = simulator->seconds;
        page->startDDC();
        // Connected after the page's own: the page has painted the colour when this runs.
        QObject::connect(&controller, &BaseDisplayController::sgDisplayColor, [&](ZVCT::RgbColorValue&) {
            if (waiting)
                paints.push_back(threadSeconds() - askedCpu);
        });
        const bool finished = pumpUntil([&ended] { return ended; }, 600000);
        const double seconds = wall.elapsed() / 1000.0;
        lm3->removeListener(&end);
        edition->controller = nullptr;
        if (!finished || result != 1) {
            state.SkipWithError(("the calibration did not succeed: result " + std::to_string(result) + ", status "
                                    + std::to_string(status))
                                    .c_str());
            break;
        }
        const size_t patches = handOvers.size();
        double total = 0;
        for (double s : handOvers)
            total += s;
        const double mean = patches ? total * 1000 / double(patches) : 0;
        const double instrument = patches ? (simulator->seconds - simulatorStart) * 1000 / double(patches) : 0;
        const double engine = median(engineGaps) * 1000;
        const double screen = screenSecondsPerPatch() * 1000;
        const double own = mean - instrument - screen;
        state.SetIterationTime(seconds);
        state.counters["patches"] = double(patches);
        state.counters["handover_cpu_ms_per_patch"] = mean;
        state.counters["handover_wall_median_ms"] = median(handOverWalls) * 1000;
        state.counters["simulator_ms_per_patch"] = instrument;
        state.counters["paint_ms_per_patch"] = median(paints) * 1000;
        state.counters["engine_ms_per_patch"] = engine;
        state.counters["screen_ms_per_patch"] = screen;
        state.counters["own_ms_per_patch"] = own;
        state.counters["under_2ms"] = patches > 0 && own < 2 ? 1 : 0;
        std::printf("Hardware calibration: %.1f s wall, %zu patches. Per patch on the GUI thread: %.3f ms in all "
                    "(median %.3f ms), %.3f ms the simulated colorimeter, %.3f ms the simulated screen, %.3f ms the "
                    "program's own hand-over (budget 2 ms: %s); the page's paint %.3f ms (median); wall median "
                    "%.1f ms with the page's settle. The engine's own time per patch: %.3f ms (median)\n",
            seconds, patches, mean, median(handOvers) * 1000, instrument, screen, own, own < 2 ? "within" : "OVER",
            median(paints) * 1000, median(handOverWalls) * 1000, engine);
    }
    client->instrument().unplug();
    pumpUntil([] { return false; }, 50);
    Customization::resetForTests();
    PromptService::setInstance(nullptr);
}

} // namespace

BENCHMARK(BM_HardwareCalibrationHandOver)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char** argv)
{
    PrivateBenchHome home;
    useOffscreenPlatform();
    // No fixed wait of the engine, the monitor or the instrument is timed.
    qputenv("VELQUOR_PACING", "0");
    MemoryRuntimeFolder runtime;
    qputenv("VELQUOR_SIMULATION", "1");
    ZVTestSelectTransport(kZVTestTransportHub);
    QApplication app(argc, argv);
    DeviceEventPump pump;
    const int result = runRegisteredBenchmarks(argc, argv);
    return result;
}
