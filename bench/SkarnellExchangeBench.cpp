// The instrument driver's hot paths: GetLab exchanges with the simulated TK40 against the 5 ms
// pacing floor of every exchange, and items through the bounded queue between two threads.
#include "LowLevel/Simulation/SimulatedUsbBackend.h"
#include "LowLevel/SkarnellProtocol.h"
#include "Utilities/BoostHelpers/BoundedBuffer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

using namespace Korvath::DeviceDriver::Skarnell::LowLevel;

namespace {

constexpr int kExchanges = 200;
// 200 exchanges at 5 ms each give a floor of 1.0 s, so the printed ratio equals the measured
// seconds.
constexpr double kPacingFloorSeconds = kExchanges * 0.005;
constexpr int kItems = 1000000;

void BM_GetLabExchanges(benchmark::State& state)
{
    // A writable array, not a pointer to a literal, because mkdtemp replaces the X characters in
    // place. It returns null on failure, and the instrument then keeps its store directly in /tmp.
    char folder[] = "/tmp/skarnell-bench-XXXXXX";
    const char* store = ::mkdtemp(folder);
    auto backend = std::make_shared<SimulatedUsbBackend>();
    backend->Attach(std::make_shared<SimulatedTk40>("bench-1", store ? store : "/tmp"));
    // The simulated backend becomes current before the protocol object exists, so that
    // OpenDevice(0) meets the instrument attached above.
    UsbBackend::SetCurrent(backend);
    SkarnellProtocol protocol;
    protocol.OpenDevice(0);
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kExchanges; ++i) {
            Lab3 a {}, b {};
            SK_ApertureType aperture = 0;
            benchmark::DoNotOptimize(protocol.GetLab(a, b, aperture));
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // UseManualTime makes the reported time the one set here, which leaves the folder, the
        // attaching and the opening out of it.
        state.SetIterationTime(seconds);
    }
    const double ratio = seconds / kPacingFloorSeconds;
    // The limit of 1.10 appears only in the printed text; exceeding it does not fail the run.
    state.counters["ratio_to_pacing_floor"] = ratio;
    std::printf("skarnell: %d GetLab exchanges in %.3f s, %.3f x the %.1f s pacing floor (limit 1.10)\n", kExchanges,
        seconds, ratio, kPacingFloorSeconds);
    UsbBackend::SetCurrent(nullptr);
}
BENCHMARK(BM_GetLabExchanges)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_BoundedBufferTransfer(benchmark::State& state)
{
    double seconds = 0;
    for (auto _ : state) {
        Korvath::Utilities::BoostHelpers::BoundedBuffer<int> queue(50);
        // The clock starts before the thread does, so the figure includes creating and joining the
        // producer.
        const auto start = std::chrono::steady_clock::now();
        std::thread producer([&queue] {
            for (int i = 0; i < kItems; ++i)
                queue.Push(i);
        });
        // The sum of 0 to 999,999 is 499,999,500,000, which a 32-bit int cannot hold.
        long long sum = 0;
        // Pops exactly as many items as the producer pushes, so no push is left waiting for room
        // when join is reached.
        for (int i = 0; i < kItems; ++i)
            sum += queue.Pop();
        producer.join();
        benchmark::DoNotOptimize(sum);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
    }
    std::printf("skarnell: %d items through a capacity-50 queue in %.3f s (limit 1 s)\n", kItems, seconds);
}
BENCHMARK(BM_BoundedBufferTransfer)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
