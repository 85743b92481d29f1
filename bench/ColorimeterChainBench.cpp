// The colorimeter's measuring chain on the in-process hub: a display correction change for every
// patch (SetAttribute, screen mode, LED flash, Measure, each sent on the previous answer) through
// the controller, beside the same number of bare Measure round trips to the same simulator. The
// chain should cost about four round trips per patch.
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "DeviceCenter.h"
#include "DisplaySelector.h"
#include "Instruments/InstrumentClient.h"
#include "LM3DeviceController.h"
#include "ZevrinDevice/ZVTesting.h"
#include "ZevrinDevice/ZevrinDevice.h"

namespace {

constexpr int kPatches = 1000;

struct Listener : ZevrinDevice::LM3DeviceControllerListener {
    long measurements = 0;
    double sum = 0;
    void stepDidChange(ZevrinDevice::DeviceController*, int) override { }
    void didReceiveMeasurements(
        ZevrinDevice::DeviceController*, const std::vector<ZevrinDevice::Measurement>& received) override
    {
        for (const ZevrinDevice::Measurement& m : received) {
            ++measurements;
            for (double v : m.representationForColorspace("XYZ").values())
                sum += v;
        }
    }
    void calibrationDidBegin(ZevrinDevice::DeviceController*) override { }
    void calibrationDidFinish(ZevrinDevice::DeviceController*, int, int) override { }
    void modeDidChange(ZevrinDevice::DeviceController*, const std::string&) override { }
    void calibrationStatusDidChange(ZevrinDevice::DeviceController*, int) override { }
    void didFail(ZevrinDevice::DeviceController*, int code) override { std::fprintf(stderr, "didFail %d\n", code); }
    void attributesDidChange(ZevrinDevice::DeviceController*, const std::map<std::string, std::string>&) override { }
    void deviceStateDidChange(ZevrinDevice::DeviceController*) override { }
    void calibrationsDidArrive(ZevrinDevice::DeviceController*, const std::vector<std::string>&) override { }
    void deviceDidDisconnect() override { }
};

template <typename Done> bool pumpUntil(Done done)
{
    ZVDeviceCenterRef center = ZVDeviceCenterGetDistributedCenter();
    const int fd = ZVDeviceCenterGetWakeUpFileDescriptor(center);
    for (int i = 0; i < 200000; ++i) {
        if (done())
            return true;
        if (ZVDeviceCenterRunLoopOnce(center) == 0) {
            pollfd p { fd, POLLIN, 0 };
            poll(&p, 1, 1);
        }
    }
    return done();
}

Instruments::Scene scene()
{
    Instruments::Scene scene;
    Instruments::SceneDisplay& display = scene.displayForUpdate(0);
    display.profilePath = VELQUOR_BUILD_PROFILES_DIR "/sRGB-Profile.icc";
    display.luminance = 120;
    display.shown = { 0.5, 0.5, 0.5 };
    return scene;
}

struct Bench {
    Bench()
    {
        ZVTestSelectTransport(kZVTestTransportHub);
        ZevrinDevice::DeviceCenter::defaultCenter();
        controller = new ZevrinDevice::LM3DeviceController; // lives for the run, as in the program
        client = Instruments::InstrumentClient::create("lm3", "/bench/lm3");
        client->instrument().useScene(scene());
        client->instrument().plug();
        pumpUntil([this] { return controller->isAttached(); });
        DisplayEntry entry;
        entry.name = QStringLiteral("Bench Display");
        entry.technologyType = QStringLiteral("Generic Type 5");
        DisplaySelector::getInstance()->setDisplays({ entry });
        DisplaySelector::getInstance()->currentIndex = 0;
        controller->addListener(&listener);
        controller->restartSequence();
        controller->beginSequence(); // to 3, where measurements are passed on
    }
    ZevrinDevice::LM3DeviceController* controller = nullptr;
    std::unique_ptr<Instruments::InstrumentClient> client;
    Listener listener;
};

Bench& bench()
{
    static Bench* made = new Bench;
    return *made;
}

void BM_ColorimeterChainPerPatch(benchmark::State& state)
{
    Bench& b = bench();
    for (auto _ : state) {
        b.listener.measurements = 0;
        for (int i = 0; i < kPatches; ++i) {
            // Two keys in turn: every patch changes the display correction.
            if (!b.controller->selectCalibration(i % 2 ? "A" : "B")) {
                state.SkipWithError("the correction did not change");
                return;
            }
            if (!pumpUntil([&b, i] { return b.listener.measurements == i + 1; })) {
                state.SkipWithError("a patch was not measured");
                return;
            }
        }
        benchmark::DoNotOptimize(b.listener.sum);
    }
    state.counters["patches"] = kPatches;
}

struct Counter {
    long responses = 0;
    static void on(void* self, ZVDeviceCommandResponseRef) { ++static_cast<Counter*>(self)->responses; }
};

void BM_BareMeasureRoundTrips(benchmark::State& state)
{
    Bench& b = bench();
    Counter counter;
    ZVDeviceCenterRegisterCommandResponseObserver(
        ZVDeviceCenterGetDistributedCenter(), &counter, ZVConstStringCreateWithCString("lm3"), &Counter::on, true);
    ZVDeviceRef device = ZVDeviceCenterGetDeviceByPath(
        ZVDeviceCenterGetDistributedCenter(), ZVConstStringCreateWithCString("/bench/lm3"));
    for (auto _ : state) {
        counter.responses = 0;
        for (int i = 0; i < 4 * kPatches; ++i) {
            ZVDeviceSendMeasureCommand(device);
            if (!pumpUntil([&counter, i] { return counter.responses >= i + 1; })) {
                state.SkipWithError("a Measure was not answered");
                break;
            }
        }
    }
    ZVDeviceCenterUnregisterObserver(ZVDeviceCenterGetDistributedCenter(), &counter);
    benchmark::DoNotOptimize(b.listener.sum);
    state.counters["round_trips"] = 4 * kPatches;
}

} // namespace

BENCHMARK(BM_ColorimeterChainPerPatch)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareMeasureRoundTrips)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
