// The edition monitor's calibration upload over the simulated bridge: three pre-LUTs of 16 chunks,
// the matrix and three post-LUTs of 64 chunks, each chunk verified by a ready query, at pacing 0
// (budget 250 ms of CPU, the bytes on the wire printed); and one 42-byte chunk built into MPSSE
// commands with its acknowledge reads and hold states (budget 50 us).
#include <D2XX/Simulation.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "FTDIBuffer.h"
#include "OrdvaneDisplayConnection.h"
#include "OrdvaneDisplayController.h"
#include "ThreadSeconds.h"

namespace {

class UnpacedConnection : public ColorCalibration::OrdvaneDisplayConnection {
public:
    void settle(unsigned int) override { }
};

void BM_FullUpload(benchmark::State& state)
{
    D2XX::setSimulation(true);
    D2XX::removeSimulatedBridges();
    auto bridge = D2XX::addSimulatedBridge("SIM2512001");
    ColorCalibration::OrdvaneDisplayController controller(std::make_unique<UnpacedConnection>());
    if (!controller.open((unsigned short)0)) {
        state.SkipWithError("the simulated bridge did not open");
        return;
    }
    std::vector<unsigned short> pre(256), post(1024);
    for (size_t i = 0; i < pre.size(); ++i)
        pre[i] = (unsigned short)(i * 257);
    for (size_t i = 0; i < post.size(); ++i)
        post[i] = (unsigned short)(i * 64);
    const std::vector<double> matrix { 0.95, 0.03, 0.02, 0.01, 0.97, 0.02, 0.0, 0.04, 0.96 };
    uint64_t bytes = 0;
    double cpu = 0;
    for (auto _ : state) {
        const uint64_t before = bridge->bytesWritten();
        const double start = threadSeconds();
        bool ok = controller.sendInitializeColorState() && controller.sendRedPreLUT(pre) && controller.sendGreenPreLUT(pre)
            && controller.sendBluePreLUT(pre) && controller.sendColorMatrix(matrix, {}, {}) && controller.sendRedPostLUT(post)
            && controller.sendGreenPostLUT(post) && controller.sendBluePostLUT(post) && controller.sendApplyColorState();
        cpu = threadSeconds() - start;
        bytes = bridge->bytesWritten() - before;
        if (!ok)
            state.SkipWithError("the upload failed");
    }
    state.counters["cpu_ms"] = cpu * 1e3;
    state.counters["budget_ms"] = 250;
    state.counters["wire_bytes"] = double(bytes);
    std::printf("full upload: %.1f ms CPU (budget 250 ms), %llu bytes on the wire\n", cpu * 1e3, (unsigned long long)bytes);
    controller.close();
    D2XX::removeSimulatedBridges();
}
BENCHMARK(BM_FullUpload)->Unit(benchmark::kMillisecond)->Iterations(3);

// One chunk as the transport sends it: per byte the clock-out, the acknowledge sample and the
// 1500 hold states; the START in front and the STOP behind.
void BM_ChunkBuffer(benchmark::State& state)
{
    std::vector<unsigned char> chunk(42);
    for (size_t i = 0; i < chunk.size(); ++i)
        chunk[i] = (unsigned char)(i * 7);
    ColorCalibration::FTDIBuffer command(8192), hold(24000), stop(8192);
    size_t total = 0;
    for (auto _ : state) {
        total = 0;
        command.clear();
        command.addStart();
        for (unsigned char b : chunk) {
            command.addClockByteOut(b);
            command.addSetDataLowByte(0x02, 0x01);
            command.addClockBitIn();
            command.addSendImmediate();
            command.addSetDataLowByte(0x00, 0x03);
            total += command.fill();
            command.clear();
            hold.clear();
            hold.addBusDelay(1500);
            total += hold.fill();
        }
        stop.clear();
        stop.addStop();
        total += stop.fill();
        benchmark::DoNotOptimize(total);
    }
    state.counters["budget_us"] = 50;
    state.counters["bytes"] = double(total);
}
BENCHMARK(BM_ChunkBuffer)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
