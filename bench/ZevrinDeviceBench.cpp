// The device bus: command -> response round trips through the in-process hub beside the coding of
// the same payloads. The round trips over TCP, through the relay and the device daemon, are in
// DeviceDaemonBench.cpp.
#include <vector>

#include <benchmark/benchmark.h>

#include "Coder.h"
#include "DeviceBusBenchSupport.h"
#include "Devices.h"

namespace {

using devicebench::Bench;
using devicebench::roundTrip;

// One timed iteration covers 10,000 calls of roundTrip, so an iteration of 50 ms means 5 µs a
// call.
void BM_HubMeasureRoundTrips(benchmark::State& state)
{
    Bench bench(nullptr);
    // SkipWithError only marks the run as failed and does not leave the function, so the return is
    // needed.
    if (!bench.device) {
        state.SkipWithError("the simulated device did not appear");
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i)
            roundTrip(bench.center, bench.device, bench.waiter, false);
    }
    // A plain counter, neither a rate nor a sum over the iterations; change it together with the
    // loop's bound.
    state.counters["round_trips"] = 10000;
}
BENCHMARK(BM_HubMeasureRoundTrips)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same 20,000 payloads (10,000 commands and their responses) through the coder alone.
void BM_CoderOfTheSamePayloads(benchmark::State& state)
{
    Bench bench(nullptr);
    ZVDeviceCommandRef measure = ZVDeviceCommandCreate(kZVDeviceCommandMeasure);
    ZVDeviceSendCommand(bench.device, measure);
    roundTrip(bench.center, bench.device, bench.waiter, false);
    ZVDeviceCommandResponseRef response = ZVDeviceCommandResponseCreate(measure);
    ZVMeasurementBuilderRef builder = ZVMeasurementBuilderCreate("Reflective");
    // The count passed to ZVMeasurementBuilderAddColor must match these three values.
    const double lab[] = { 95.0, -0.5, 2.25 };
    ZVMeasurementBuilderAddColor(builder, "Lab", lab, 3);
    ZVMeasurementBuilderSetAttribute(builder, "Illumination", "M2");
    ZVMeasurementRef m = ZVMeasurementBuilderCopyMeasurement(builder);
    ZVMeasurementSetRef set = ZVMeasurementSetCreate();
    ZVMeasurementSetAddMeasurement(set, m);
    ZVDeviceCommandResponseSetMeasurementSet(response, set);
    // The loop reads through these two pointers, so measure and response are released only after
    // it.
    const auto* command = zevrin::as<ZVDeviceCommandObject>(measure);
    const auto* answer = zevrin::as<ZVDeviceCommandResponseObject>(response);
    std::vector<unsigned char> bytes;
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            // The temporary behind get() lives until the full expression ends, which covers the
            // call.
            zevrin::encodeValue(zevrin::encodeCommand(*command).get(), bytes);
            // DoNotOptimize keeps the compiler from dropping the unused result. Both payloads
            // share bytes, so this one is decoded before the next is encoded.
            benchmark::DoNotOptimize(zevrin::decodeCommand(zevrin::decodeValue(bytes.data(), bytes.size()).get()));
            zevrin::encodeValue(zevrin::encodeResponse(*answer).get(), bytes);
            benchmark::DoNotOptimize(zevrin::decodeResponse(zevrin::decodeValue(bytes.data(), bytes.size()).get()));
        }
    }
    // 10,000 passes of two payloads, each encoded and decoded once.
    state.counters["payloads"] = 20000;
    // One release for each Create or Copy above, in reverse order.
    ZVRelease(set);
    ZVRelease(m);
    ZVRelease(builder);
    ZVRelease(response);
    ZVRelease(measure);
}
BENCHMARK(BM_CoderOfTheSamePayloads)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
