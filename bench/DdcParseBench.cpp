// The DDC/CI library's readers and a whole monitor inventory: parsing a 600-byte capabilities
// string and a 256-byte EDID (budget 20 us together), the outside EDID decoder on the same bytes
// where installed (its process start included, as a program would pay it), and the inventory of
// two simulated monitors with EDID, capabilities and 30 control reads at pacing 0.01 (budget 50 ms).
#include "Backends.h"
#include "Capabilities.h"
#include "MonitorWorld.h"
#include "SceneSimulation.h"
#include "SimulatedI2CBus.h"

#include <Instruments/VirtualScene.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Times the parsers in process, an external decoder as a child process and a complete monitor
// inventory, on data built here. main first redirects the home and XDG folders, switches the
// simulation on and writes a two-display scene; the benchmarks depend on that environment, so it
// has to be in place before they run. Afterwards main repeats the parse and the decoder run under
// its own timer, because the printed ratio needs both figures together.
extern char** environ;

namespace {

// The result is 600 bytes including the terminator, whatever length the padding loop reaches:
// resize sets 599 characters and push_back adds the NUL.
std::string capabilities600()
{
    std::string text = "(prot(monitor)type(lcd)model(Ordvane OA2512)cmds(01 02 03 07 0C E3 F3)vcp(02 04 05 08 0B 0C 10 12 "
                       "14(01 04 05 06 08 0B) 16 18 1A 52 60(0F 10 11 12) 62 6C 6E 70 86(01 02 05) 87 AC AE B2 B6 C6 C8 "
                       "C9 CA(01 02) CC(02 03 04 05 06 07 08 09 0A 0C 0D 0E 14 1E) D6(01 04 05) DC(00 02 03 05) DF E0 "
                       "E1 E2(00 01 02 04 0E 12 14) F0(0C 0F 10 11 31) F1 F2 FD)";
    while (text.size() < 580)
        text += "mswhql(1)";
    text += "mccs_ver(2.1))";
    text.resize(599);
    text.push_back('\0');
    return text;
}

// The product number also makes the output name, so 1 gives DP-1 and 2 gives DP-2. The numeric
// serial is the same for every identity; name, product and serial text tell displays apart.
Instruments::SceneIdentity identity(const char* name, const char* serial, int product)
{
    Instruments::SceneIdentity id;
    id.name = name;
    id.manufacturer = "ODV";
    id.productCode = product;
    id.serialNumber = 7;
    id.serialText = serial;
    id.output = "DP-" + std::to_string(product);
    return id;
}

std::vector<uint8_t> edid256()
{
    std::vector<uint8_t> e = Instruments::makeEdid(identity("Ordvane OA2512", "OA25-00042", 1));
    // ParseEDIDV13 gets a bare pointer without a length, so the buffer is brought to a fixed 256
    // bytes; whatever resize adds is zero.
    e.resize(256, 0);
    return e;
}

void BM_ParseCapabilitiesAndEdid(benchmark::State& state)
{
    const std::string caps = capabilities600();
    const std::vector<uint8_t> edid = edid256();
    // The inputs exist before the loop, so the clock covers the two parses and their result
    // objects. New results on each pass keep one parse from meeting what the last one left.
    for (auto _ : state) {
        meridel::MonitorCapabilities parsed;
        meridel::EDIDInfo info;
        benchmark::DoNotOptimize(meridel::ParseCapabilities(caps.data(), caps.size(), parsed));
        benchmark::DoNotOptimize(meridel::ParseEDIDV13(edid.data(), info));
    }
    state.counters["budget_us"] = 20;
}
BENCHMARK(BM_ParseCapabilitiesAndEdid);

bool onPath(const char* program)
{
    // Looks in /usr/bin alone, not through PATH, so that it tests the same file that runDecoder
    // starts.
    const std::string command = std::string("/usr/bin/") + program;
    return ::access(command.c_str(), X_OK) == 0;
}

std::string edidFile()
{
    // HOME must be set, since a std::string cannot be built from a null pointer; main sets it
    // before any benchmark runs.
    const std::string path = std::string(std::getenv("HOME")) + "/bench-edid.bin";
    const std::vector<uint8_t> edid = edid256();
    // Only the first 128 of the 256 bytes reach the decoder. The temporary stream closes at the
    // end of this statement, before the path is handed out.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(edid.data()), 128);
    return path;
}

// True means that the child was started and reaped; its exit status is not part of the answer.
// Waiting here puts the whole life of the process into the measured time.
bool runDecoder(const std::string& file)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char* argv[] = { const_cast<char*>("/usr/bin/edid-decode"), const_cast<char*>(file.c_str()), nullptr };
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return spawned == 0 && waitpid(pid, &status, 0) == pid;
}

void BM_OutsideEdidDecoder(benchmark::State& state)
{
    if (!onPath("edid-decode")) {
        state.SkipWithError("edid-decode not installed");
        return;
    }
    const std::string file = edidFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(runDecoder(file));
}
BENCHMARK(BM_OutsideEdidDecoder)->Unit(benchmark::kMicrosecond);

// The waits the DDC/CI timing rules impose on one inventory, summed instead of slept.
class SummingSleeper : public meridel::Sleeper {
public:
    void sleepMicroseconds(uint64_t microseconds) override { total += microseconds; }
    uint64_t total = 0;
};

void inventory(int* reads)
{
    meridel::CMonitorWorld world;
    world.Init();
    for (meridel::CVesaMonitor* monitor : *world.GetListOfMonitorsOnDesktop())
        for (int i = 0; i < 15; ++i) {
            // The code runs through 0x10, 0x12 and so on to 0x1A; 15 reads make two full rounds
            // plus 0x10, 0x12 and 0x14. A read counts when the call returns 0.
            int current = 0, maximum = 0, result = 0;
            *reads += monitor->GetVCPFeatureEx(0x10 + 2 * (i % 6), &maximum, &current, &result) == 0;
        }
}

void BM_InventoryOfTwoSimulatedMonitors(benchmark::State& state)
{
    // The floor under the budget: the fixed waits alone, at the run's pacing.
    {
        meridel::sim::SimulatedI2cDev::detachAll();
        meridel::Backends backends;
        SummingSleeper summing;
        if (meridel::sim::fillSceneBackends(backends)) {
            backends.sleeper = &summing;
            meridel::test::installBackends(backends);
            int reads = 0;
            inventory(&reads);
            // Microseconds times pacing, divided by 1000, gives milliseconds: 5,000,000 us at 0.01
            // become 50 ms.
            state.counters["waits_ms"] = static_cast<double>(summing.total) * meridel::pacing() / 1000.0;
        }
        // Replaces the backends before summing goes out of scope, because they were given a
        // pointer to it.
        meridel::test::installBackends(meridel::Backends {});
    }
    for (auto _ : state) {
        // Setting up the buses and backends stays off the clock; building the world, its Init and
        // the reads, all inside inventory, are on it.
        state.PauseTiming();
        meridel::sim::SimulatedI2cDev::detachAll();
        meridel::Backends backends;
        const bool filled = meridel::sim::fillSceneBackends(backends);
        meridel::test::installBackends(backends);
        state.ResumeTiming();
        if (!filled) {
            // SkipWithError does not leave the loop by itself, hence the break.
            state.SkipWithError("no simulated scene");
            break;
        }
        int reads = 0;
        inventory(&reads);
        benchmark::DoNotOptimize(reads);
    }
    state.counters["budget_ms"] = 50;
}
BENCHMARK(BM_InventoryOfTwoSimulatedMonitors)->Unit(benchmark::kMillisecond)->Iterations(5);

// Returns the mean time of one round, so rounds must be above zero. step is a plain function
// pointer: callers pass lambdas without captures and hand their data through argument.
double secondsOf(int rounds, bool (*step)(const void*), const void* argument)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        step(argument);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

} // namespace

int main(int argc, char** argv)
{
    // Paced waits are a hundredth of the real ones; the kernel's default 50 us timer slack on each
    // would otherwise add a tenth to them that the product at full pacing never sees.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    // A private home: the scene, the diagnostics and the data folder stay out of the user's.
    std::string home = "/tmp/ddc-bench-XXXXXX";
    if (const char* tmp = std::getenv("TMPDIR"))
        home = std::string(tmp) + "/ddc-bench-XXXXXX";
    // mkdtemp replaces the X characters in place, so home holds the real folder name from here on
    // and the paths below must be built after it.
    if (!::mkdtemp(home.data()))
        return 1;
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    const std::string run = home + "/run";
    ::mkdir(run.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
    ::setenv("VELQUOR_SIMULATION", "1", 1);
    ::setenv("VELQUOR_PACING", "0.01", 1);

    Instruments::Scene scene;
    for (int n = 0; n < 2; ++n) {
        Instruments::SceneDisplay& d = scene.displayForUpdate(n);
        d.identity = identity(n ? "Second" : "First", n ? "S-2" : "S-1", n + 1);
        d.controls = { { "ddc", "1" } };
    }
    Instruments::writeSceneFile(Instruments::sceneFilePath(), scene);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The same work side by side, for the ratio.
    const std::string caps = capabilities600();
    const std::vector<uint8_t> edid = edid256();
    struct Input {
        const std::string* caps;
        const std::vector<uint8_t>* edid;
    } input { &caps, &edid };
    const double ours = secondsOf(
        20000,
        [](const void* a) {
            const auto* in = static_cast<const Input*>(a);
            meridel::MonitorCapabilities parsed;
            meridel::EDIDInfo info;
            meridel::ParseCapabilities(in->caps->data(), in->caps->size(), parsed);
            return meridel::ParseEDIDV13(in->edid->data(), info) == 0;
        },
        &input);
    std::printf("parse of capabilities + EDID: %.2f us (budget 20 us)\n", ours * 1e6);
    if (onPath("edid-decode")) {
        const std::string file = edidFile();
        // 50 rounds instead of 20000, since each one starts a process; both figures are means per
        // round, so the ratio still holds.
        const double outside = secondsOf(
            50, [](const void* f) { return runDecoder(*static_cast<const std::string*>(f)); }, &file);
        std::printf("edid-decode on the same EDID: %.1f us, ratio outside/ours %.0f\n", outside * 1e6, outside / ours);
    } else {
        std::printf("edid-decode not installed: no ratio\n");
    }
    return 0;
}
