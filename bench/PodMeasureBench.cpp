// The colorimeter pod driver: one qipMeasureYxy on a simulated pod (the frame exchange of three
// channel reads, decoding and the matrix; budget 100 us), and the decoding of a raw 256-byte
// EEPROM image into its report (budget 5 us).
#include "ChromaDevice.h"
#include "PodEepromReport.h"
#include "QipFrame.h"
#include "QipMeasure.h"
#include "SimulatedColorimeterPod.h"
#include "SimulatedUsbBackend.h"
#include "UsbTransport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

using namespace meridel;

struct OpenPod {
    OpenPod()
    {
        pod.program(77, 'x');
        pod.integrationTicks = 3000000;
        pod.channelCounts = { 400000, 420000, 380000 };
        pod::UsbDeviceInfo info;
        sim::SimulatedUsbBackend::parseSysfsName("1-1", info);
        info.vendor = 0x9E10;
        info.product = 0x2010;
        backend->attach(info, shared);
        pod::mdSetProductInfo(info.vendor, info.product);
        pod::installUsbBackend(backend);
        pod::setPodSleeper([](unsigned) {});
        char text[16] = {};
        ok = pod::qipOpenUSBChroma_M(&block, text, 1) == 0;
    }
    ~OpenPod()
    {
        pod::qipCloseCalibrator_M(&block);
        pod::installUsbBackend(nullptr);
        pod::setPodSleeper(nullptr);
    }
    std::shared_ptr<sim::SimulatedColorimeterPod> shared = std::make_shared<sim::SimulatedColorimeterPod>("5.01");
    sim::SimulatedColorimeterPod& pod = *shared;
    std::shared_ptr<sim::SimulatedUsbBackend> backend = std::make_shared<sim::SimulatedUsbBackend>();
    pod::CaldataBlock block {};
    bool ok = false;
};

void BM_MeasureYxy(benchmark::State& state)
{
    OpenPod rig;
    if (!rig.ok) {
        state.SkipWithError("the simulated pod did not open");
        return;
    }
    double Yxy[4];
    for (auto _ : state) {
        // The simulated pod keeps every frame it saw; keep that out of the measured memory.
        rig.pod.frames.clear();
        rig.pod.requests.clear();
        benchmark::DoNotOptimize(pod::qipMeasureYxy_M(&rig.block, pod::kUnitCandela, Yxy));
    }
    state.counters["budget_us"] = 100;
}
BENCHMARK(BM_MeasureYxy)->Unit(benchmark::kMicrosecond);

void BM_ParseEepromImage256(benchmark::State& state)
{
    sim::SimulatedColorimeterPod source("5.05");
    source.program(77, 'A', 32);
    uint8_t raw[pod::kRawEepromSize];
    std::copy(source.eeprom.begin(), source.eeprom.end(), raw);
    pod::CaldataBlock block {};
    block.header.calibratorType = 23;
    pod::setImageWord(&block, 132, 32);
    for (auto _ : state) {
        pod::PodEEPROMReport report {};
        benchmark::DoNotOptimize(pod::ChromaParseExtendedEEPROMStruct_M(&block, raw, &report));
        benchmark::DoNotOptimize(report);
    }
    state.counters["budget_us"] = 5;
}
BENCHMARK(BM_ParseEepromImage256)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
