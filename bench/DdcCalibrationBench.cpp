// The DDC/CI library's calibration engine: the correction LUT from a measured grey scale of 132
// patches (budget 1 ms), and a measuring pass of ten virtual seconds whose waits sleep a twentieth
// of their time, with the CPU time of the whole process (budget 0.2 CPU-seconds, getrusage: a
// waiting thread that spins instead of blocking shows here).
#include "Backends.h"
#include "Processes.h"

#include <MeridelDDC/MeridelDDC.h>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace {

using namespace meridel;

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A display of sRGB primaries at D65 with a gamma-2.2 grey scale, as the pass would measure it.
_mdcmMeasurementSet greyScale(int patches)
{
    _mdcmMeasurementSet set;
    set.setPatchCount(patches);
    const double white = 120, black = 0.2;
    set.setReading(0, { white, 0.3127, 0.329, 0 });
    set.setReading(1, { white * 0.2126, 0.64, 0.33, 0 });
    set.setReading(2, { white * 0.7152, 0.30, 0.60, 0 });
    set.setReading(3, { white * 0.0722, 0.15, 0.06, 0 });
    const int greys = patches - 4;
    for (int i = 0; i < greys; ++i)
        set.setReading(4 + i, { black + (white - black) * std::pow(double(i) / (greys - 1), 1.9), 0.3127, 0.329, 0 });
    return set;
}

void BM_ComputeCalibrationLUTEx(benchmark::State& state)
{
    CDSDB store;
    MdcmContext context;
    context.dsdb = &store;
    CmdcmProcesses process;
    process.m_pContext = &context;
    process.mdcmInit();
    const _mdcmMeasurementSet set = greyScale(132);
    const dYxy white { 1.0, 0.3127, 0.329, 1 - 0.3127 - 0.329 };
    for (auto _ : state)
        if (!process.ComputeCalibrationLUTEx(set, white, 2.2)) {
            state.SkipWithError("the correction was refused");
            break;
        }
    state.counters["budget_us"] = 1000;
}
BENCHMARK(BM_ComputeCalibrationLUTEx)->Unit(benchmark::kMicrosecond);

// Sleeps a twentieth of each wait and counts the virtual time.
class ScaledSleeper : public Sleeper {
public:
    void sleepMicroseconds(uint64_t microseconds) override
    {
        virtualMicroseconds += microseconds;
        std::this_thread::sleep_for(std::chrono::microseconds(microseconds / 20));
    }
    std::atomic<uint64_t> virtualMicroseconds { 0 };
};

class FixedInstrument : public CGenericCalibrator {
public:
    bool InitializeCalibrator(void*) override { return true; }
    bool CloseCalibrator() override { return true; }
    bool AutoAttach() override { return true; }
    bool AddExisting(void*) override { return true; }
    bool MeasureYxy(dYxy* out, short) override
    {
        *out = { 100, 0.3127, 0.329, 1 - 0.3127 - 0.329 };
        return true;
    }
    bool SupportsTechnology(CAL_DISPLAY_TECHNOLOGY) override { return true; }
    bool SetDisplayTechnologyType(CAL_DISPLAY_TECHNOLOGY) override { return true; }
    bool GetRGBfromYxy(dYxy*, dRGB*) override { return false; }
    bool GetRGB2XYZmatrix(double*) override { return false; }
    int GetCalibratorType() override { return 0; }
};

std::mutex g_lock;
std::condition_variable g_done;
int g_completions = 0;

void* paint(void*) { return nullptr; }
void* complete(void*)
{
    {
        std::lock_guard<std::mutex> guard(g_lock);
        ++g_completions;
    }
    g_done.notify_all();
    return nullptr;
}

void BM_VirtualMeasuringPass(benchmark::State& state)
{
    ScaledSleeper sleeper;
    Backends backends;
    backends.sleeper = &sleeper;
    test::installBackends(backends);
    CDSDB store;
    store.block.setF64(20, 2.2);
    FixedInstrument instrument;
    MdcmContext context;
    context.dsdb = &store;
    context.instrument = &instrument;
    double cpu = 0;
    for (auto _ : state) {
        CmdcmProcesses process;
        process.m_pContext = &context;
        process.mdcmSetCallback(MDCM_CB_PATCH, paint);
        process.mdcmSetCallback(MDCM_CB_THREAD_COMPLETE, complete);
        process.mdcmInit();
        // 50 patches of 200 ms each: ten virtual seconds.
        _mdcmMeasurementSet set = process.m_set;
        set.setPatchCount(50);
        for (int k = 4; k < 50; ++k)
            set.setPatch(k, { (k - 4) / 45.0, (k - 4) / 45.0, (k - 4) / 45.0 });
        process.m_set = set;
        sleeper.virtualMicroseconds = 0;
        const int before = g_completions;
        const double start = cpuSeconds();
        process.mdcmDoVerify();
        std::unique_lock<std::mutex> guard(g_lock);
        g_done.wait(guard, [&] { return g_completions > before; });
        cpu = cpuSeconds() - start;
    }
    test::installBackends(Backends {});
    state.counters["virtual_s"] = sleeper.virtualMicroseconds / 1e6;
    state.counters["cpu_s"] = cpu;
    state.counters["budget_cpu_s"] = 0.2;
    state.counters["cpu_of_budget"] = cpu / 0.2;
}
BENCHMARK(BM_VirtualMeasuringPass)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // A private home: the reports and diagnostics stay out of the user's folders.
    std::string home = "/tmp/ddc-calibration-bench-XXXXXX";
    if (const char* tmp = std::getenv("TMPDIR"))
        home = std::string(tmp) + "/ddc-calibration-bench-XXXXXX";
    if (!::mkdtemp(home.data()))
        return 1;
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return 0;
}
