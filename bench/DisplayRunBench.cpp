// A whole in-process display profiling run of the Small patch set on the simulated colorimeter
// (instruction page, patches, profile build, verification, diffuser page): its wall time and the
// GUI thread's own CPU time per patch, which leaves out the pages' fixed waits (they sleep) and the
// profile build (it runs on its own thread) but counts the simulated instrument on the in-process
// hub. And the instrument page factory in front of the run's pages: 100,000 readings forwarded by
// the factory to its current page, beside the same readings handed to the page directly.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "CreateProfileThread.h"
#include "DeviceConstants.h"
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
#include "LM3DeviceController.h"
#include "MonitorCalibrationIndicatorWindow.h"
#include "Patch.h"
#include "PromptService.h"
#include "WorkflowModel.h"
#include "ZevrinDevice/ZVDeviceCenter.h"
#include "ZevrinDevice/ZVTesting.h"

namespace {

constexpr int kCallbacks = 100000;

// A page that only counts what reaches it.
class CountingPage : public QObject, public ZevrinDevice::SpectrelDeviceControllerListener {
public:
    long readings = 0;
    void stepDidChange(ZevrinDevice::DeviceController*, int) override { }
    void didReceiveMeasurements(
        ZevrinDevice::DeviceController*, const std::vector<ZevrinDevice::Measurement>& received) override
    {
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
    ZevrinDevice::IDeviceControllerListener& listener() { return *this; }
};

struct Run {
    Run()
        : models(DisplayProfileOptionsInfo::getInstance(), &measurement, &qaReference, &uniformity)
        , factory(&models)
    {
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

double forwardedSeconds = 0;
double directSeconds = 0;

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
    int exec(QDialog&) override { return int(QMessageBox::Ok); }
};

bool pumpUntil(const std::function<bool()>& done, int milliseconds)
{
    ZVDeviceCenterRef center = ZVDeviceCenterGetDistributedCenter();
    const int fd = ZVDeviceCenterGetWakeUpFileDescriptor(center);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        QCoreApplication::processEvents();
        // Idle passes wait on the bus for a while: the pump's own wake-ups would count as the run's.
        if (ZVDeviceCenterRunLoopOnce(center) == 0) {
            pollfd p { fd, POLLIN, 0 };
            poll(&p, 1, 10);
        }
        if (done())
            return true;
    }
    return false;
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
    auto client = Instruments::InstrumentClient::create("lm3", "/bench/display-run-lm3");
    client->instrument().useSceneFile(Host::HostScene::sceneFilePath().toStdString());
    client->instrument().setMode(ZevrinDevice::kZVDeviceModeSpotEmission);
    client->instrument().plug();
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
        bool ended = false;
        bool complete = false;
        QObject::connect(&sequencer, qOverload<bool>(&FullScreenStackedWidget::sgMeasurementsDone),
            [&complete](bool ok) { complete = ok; });
        QObject::connect(&sequencer, &FullScreenStackedWidget::sgProcessComplete, [&ended] { ended = true; });
        client->instrument().setMode(ZevrinDevice::kZVDeviceModeSpotEmission);
        pumpUntil([] { return false; }, 50);
        if (lm3->currentStep() == 1)
            lm3->beginSequence();
        pumpUntil([] { return false; }, 50);

        QElapsedTimer wall;
        wall.start();
        const double cpuStart = threadSeconds();
        sequencer.startRun();
        auto* instruction = qobject_cast<DisplayInstructionPageView*>(factory.currentPage());
        if (!instruction
            || !pumpUntil([instruction] { return instruction->indicatorWindow()->nextButton()->isEnabled(); }, 5000)) {
            state.SkipWithError("no instruction page");
            break;
        }
        instruction->indicatorWindow()->nextButton()->click();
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
        client->instrument().setMode(ZevrinDevice::kZVDeviceModeSpotAmbientLight);
        pumpUntil([page] { return page->indicatorWindow()->nextButton()->isEnabled(); }, 5000);
        page->indicatorWindow()->nextButton()->click();
        pumpUntil([&ended] { return ended; }, 5000);
        const double cpu = threadSeconds() - cpuStart;
        const double seconds = wall.elapsed() / 1000.0;
        if (!complete) {
            state.SkipWithError("the run did not end complete");
            break;
        }
        patches = measurement.measurements(0).size() + measurement.measurements(1).size();
        state.SetIterationTime(seconds);
        state.counters["patches"] = patches;
        state.counters["wall_s"] = seconds;
        state.counters["own_ms_per_patch"] = patches > 0 ? cpu * 1000 / patches : 0;
        state.counters["under_5ms"] = patches > 0 && cpu * 1000 / patches < 5 ? 1 : 0;
        std::printf("Small run: %.1f s wall, %d patches, %.2f ms of the GUI thread's own time per patch\n", seconds,
            patches, patches > 0 ? cpu * 1000 / patches : 0.0);
        delete models.getMeasureTestPatchesModel();
    }
    client->instrument().unplug();
    pumpUntil([] { return false; }, 50);
    PromptService::setInstance(nullptr);
}

} // namespace

BENCHMARK(BM_SmallDisplayRun)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_ReadingsForwardedByTheFactory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadingsToThePageDirectly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    PrivateBenchHome home;
    useOffscreenPlatform();
    useBuildProgramFolder();
    // The simulated monitor's scene file lives in the runtime folder: a private one here.
    const QString runtime = QDir(QString::fromLocal8Bit(qgetenv("HOME"))).filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    qputenv("VELQUOR_SIMULATION", "1");
    ZVTestSelectTransport(kZVTestTransportHub);
    QApplication app(argc, argv);
    const int result = runRegisteredBenchmarks(argc, argv);
    if (directSeconds > 0)
        std::printf("forwarded / direct: %.2f (%.1f ms for %d forwarded readings)\n", forwardedSeconds / directSeconds,
            forwardedSeconds * 1000, kCallbacks);
    return result;
}
