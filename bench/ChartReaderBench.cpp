// A 1,000-patch chart (25 rows of 40) measured through the chart reader's controller in dual scan
// with M1 (three passes per row, "Spectral" 36 and "Lab" per patch and condition) on the in-process
// hub, listener included; beside the simulated reader's bare single-pass scan of the same chart.
#include <poll.h>

#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "DeviceCenter.h"
#include "Instruments/InstrumentClient.h"
#include "Instruments/SimulatedFamilies.h"
#include "SheetraDeviceController.h"
#include "ZevrinDevice/ZVTesting.h"
#include "ZevrinDevice/ZevrinDevice.h"

namespace {

constexpr int kRows = 25;
constexpr int kColumns = 40;

Instruments::Scene chartScene()
{
    Instruments::Scene scene;
    scene.printerProfiles["CMYK"] = VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc";
    Instruments::SceneChart chart;
    chart.name = "bench";
    chart.colorSpace = "CMYK";
    unsigned seed = 1000;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            std::vector<double> values(4);
            for (double& v : values) {
                seed = seed * 1103515245u + 12345u;
                v = double((seed >> 8) % 10001) / 100;
            }
            chart.patches.push_back({ 1, row, column, values });
        }
    scene.placeChart(chart);
    return scene;
}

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

struct Listener : ZevrinDevice::SheetraDeviceControllerListener {
    long measurements = 0;
    double sum = 0;
    int step = 0;
    void stepDidChange(ZevrinDevice::DeviceController*, int s) override { step = s; }
    void didReceiveMeasurements(
        ZevrinDevice::DeviceController*, const std::vector<ZevrinDevice::Measurement>& received) override
    {
        for (const ZevrinDevice::Measurement& m : received) {
            ++measurements;
            for (size_t i = 0; i < m.representationCount(); ++i)
                for (double v : m.representationAtIndex(i).values())
                    sum += v;
        }
    }
    void calibrationDidBegin(ZevrinDevice::DeviceController*) override { }
    void calibrationDidFinish(ZevrinDevice::DeviceController*, int, int) override { }
    void modeDidChange(ZevrinDevice::DeviceController*, const std::string&) override { }
    void calibrationStatusDidChange(ZevrinDevice::DeviceController*, int) override { }
    void didFail(ZevrinDevice::DeviceController*, int) override { step = 6; }
    void attributesDidChange(ZevrinDevice::DeviceController*, const std::map<std::string, std::string>&) override { }
    void deviceStateDidChange(ZevrinDevice::DeviceController*) override { }
    void prescanDidFinish(ZevrinDevice::DeviceController*) override { }
};

void BM_ChartReaderControllerDualScan(benchmark::State& state)
{
    ZVTestSelectTransport(kZVTestTransportHub);
    auto* controller = dynamic_cast<ZevrinDevice::SheetraDeviceController*>(
        ZevrinDevice::DeviceController::controllerForDevice("Sheetra"));
    auto client = Instruments::InstrumentClient::create("Sheetra", "/bench/sheetra");
    auto* reader = client->as<Instruments::SimulatedSheetra>();
    reader->useScene(chartScene());
    reader->plug();
    Listener listener;
    controller->addListener(&listener);
    pumpUntil([&] { return controller->isAttached(); });
    reader->insertChart("bench");
    reader->setMode("ScanningReflectanceDual");
    ZevrinDevice::SheetraChartAttributes chart;
    chart.dualScan = true;
    chart.rows = kRows;
    chart.columns = kColumns;
    chart.chartWidth = 400;
    controller->setCurrentStep(302, false);
    controller->setChartAttributes(chart);
    pumpUntil([&] { return controller->currentStep() == 300; });
    for (auto _ : state) {
        listener.measurements = 0;
        // The read sheet comes out: the next goes in.
        reader->insertChart("bench");
        controller->setCurrentStep(303, false);
        controller->beginSequence(); // 4
        controller->measure();
        if (!pumpUntil([&] { return listener.step == 305 || listener.step == 6; }) || listener.step != 305
            || listener.measurements != 3 * kRows * kColumns) {
            state.SkipWithError("the chart did not complete in three passes");
            break;
        }
        listener.step = 0;
    }
    benchmark::DoNotOptimize(listener.sum);
    controller->removeListener(&listener);
    client.reset();
    pumpUntil([&] { return !controller->isAttached(); });
    state.counters["patches"] = kRows * kColumns;
}

struct Observer : Instruments::InstrumentSink {
    long responses = 0, measurements = 0;
    void postStatus(const Instruments::SimDeviceRecord&) override { }
    void postClose(const std::string&) override { }
    void postResponse(const Instruments::SimResponse& r) override
    {
        ++responses;
        measurements += r.measurements ? r.measurements->count() : 0;
    }
};

void BM_SimulatedReaderBareScan(benchmark::State& state)
{
    Observer observer;
    Instruments::SimulatedSheetra reader("/sim/sheetra/bare", &observer);
    reader.useScene(chartScene());
    reader.plug();
    reader.insertChart("bench");
    Instruments::SimCommand measure;
    measure.name = "Measure";
    measure.devicePath = "/sim/sheetra/bare";
    for (auto _ : state) {
        observer.responses = observer.measurements = 0;
        reader.insertChart("bench");
        reader.handleCommand(measure);
        if (observer.measurements != kRows * kColumns)
            state.SkipWithError("the scan did not give 1,000 patches");
    }
    state.counters["patches"] = kRows * kColumns;
}

} // namespace

BENCHMARK(BM_ChartReaderControllerDualScan)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SimulatedReaderBareScan)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
