// The DDC/CI library's pre-calibration road on one simulated monitor: a full capability discovery
// followed by a luminance-and-white pre-calibration, through the exported functions, on the
// virtual clock (the waits are summed, not slept), with the scene's painter and instrument of the
// library's tests. Budget 200 ms of real time; it prints the Set VCP and measurement calls and the
// waits the road asked for.
#include "Backends.h"
#include "MeridelDDC/MeridelDDC.h"
#include "RecordingPainter.h"
#include "SceneCalibrator.h"
#include "SceneSimulation.h"
#include "SimulatedI2CBus.h"

#include <Instruments/VirtualScene.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class SummingSleeper : public meridel::Sleeper {
public:
    void sleepMicroseconds(uint64_t microseconds) override { total += microseconds; }
    uint64_t total = 0;
};

struct RoadCounts {
    int setVcp = 0;
    int measurements = 0;
    double waitedSeconds = 0;
    int discovered = 0, precalibrated = 0;
};

// Set VCP requests on the monitor's bus: messages 51 84 03 ... to the monitor's address.
int setVcpRequests(int bus)
{
    const auto simulated = meridel::sim::SimulatedI2cDev::bus(bus);
    int n = 0;
    if (simulated)
        for (const auto& t : simulated->transcript)
            n += !t.read && t.address == 0x37 && t.bytes.size() > 2 && t.bytes[2] == 0x03;
    return n;
}

SummingSleeper sleeper;
meridel::testing::RecordingPainter painter(0);
meridel::testing::SceneCalibrator instrument(0);

void initialise()
{
    meridel::Backends backends;
    if (!meridel::sim::fillSceneBackends(backends))
        return;
    backends.sleeper = &sleeper;
    meridel::test::installBackends(backends);
    MeridelDDCInit(&painter, &instrument);
}

RoadCounts road()
{
    // A monitor is measured only once per data folder: forget the last discovery.
    const std::string data = std::string(std::getenv("XDG_DATA_HOME")) + "/Zevrin/Pocketa/DDC/";
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(data, ignored))
        if (entry.path().filename().string().find(" DDC.dat") != std::string::npos)
            std::filesystem::remove(entry.path(), ignored);
    const auto bus = meridel::sim::SimulatedI2cDev::bus(meridel::sim::kFirstSceneBus);
    if (bus)
        bus->transcript.clear();
    sleeper.total = 0;
    instrument.measurements = 0;
    RoadCounts counts;
    counts.discovered = MeridelDiscoverMonitor(10, 10, 0.3127f, 0.329f);
    counts.precalibrated = MeridelDoPrecalibration(10, 10, 120, 0.3127f, 0.329f);
    counts.setVcp = setVcpRequests(meridel::sim::kFirstSceneBus);
    counts.measurements = instrument.measurements;
    counts.waitedSeconds = static_cast<double>(sleeper.total) / 1e6;
    return counts;
}

void BM_DiscoveryAndPrecalibration(benchmark::State& state)
{
    RoadCounts counts;
    for (auto _ : state) {
        counts = road();
        if (counts.discovered != 1 || counts.precalibrated != 1) {
            state.SkipWithError("the road did not end with 1");
            break;
        }
    }
    state.counters["set_vcp"] = counts.setVcp;
    state.counters["measurements"] = counts.measurements;
    state.counters["virtual_wait_s"] = counts.waitedSeconds;
    state.counters["budget_ms"] = 200;
}
BENCHMARK(BM_DiscoveryAndPrecalibration)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // A private home: the scene, the diagnostics and the data folder stay out of the user's.
    std::string home = "/tmp/ddc-precal-bench-XXXXXX";
    if (const char* tmp = std::getenv("TMPDIR"))
        home = std::string(tmp) + "/ddc-precal-bench-XXXXXX";
    if (!::mkdtemp(home.data()))
        return 1;
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    const std::string run = home + "/run";
    ::mkdir(run.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
    ::setenv("VELQUOR_SIMULATION", "1", 1);
    // The painter's settle time goes with the pacing: none on the virtual clock.
    ::setenv("VELQUOR_PACING", "0", 1);

    Instruments::Scene scene;
    Instruments::SceneDisplay& d = scene.displayForUpdate(0);
    d.identity = Instruments::SceneIdentity {};
    d.identity->name = "Ordvane OA2512";
    d.identity->manufacturer = "ODV";
    d.identity->productCode = 0x2512;
    d.identity->serialText = "OA25-00042";
    d.identity->output = Instruments::SceneIdentity::kPrimaryOutput;
    d.controls = { { "ddc", "1" } };
    d.luminance = 160;
    d.blackLuminance = 0.16;
    std::string error;
    d.profilePath = Instruments::sceneFolder() + "/truth-0.icc";
    if (!Instruments::writeTruthProfile(d.profilePath, "Simulated monitor", 2.2, error)
        || !Instruments::writeSceneFile(Instruments::sceneFilePath(), scene)) {
        std::fprintf(stderr, "no scene: %s\n", error.c_str());
        return 1;
    }
    initialise();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const RoadCounts counts = road();
    std::printf("discovery %d, pre-calibration %d: %d Set VCP requests, %d measurements, %.1f s of waits asked "
                "(budget 200 ms of real time)\n",
        counts.discovered, counts.precalibrated, counts.setVcp, counts.measurements, counts.waitedSeconds);
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return 0;
}
