// A chart scan by the simulated chart reader: 1,000 patches (25 rows of 40) from the virtual printer,
// "Spectral" 36 and "Lab" per patch, one response per row to the observer; beside LittleCMS's own
// transform of the same CMYK values. And 10,000 "Measure" round trips to the simulated colorimeter
// through the in-process hub, beside the coder's encoding and decoding of the same 20,000 payloads.
#include "Instruments/InstrumentClient.h"
#include "Instruments/SimulatedFamilies.h"
#include "ZevrinDevice/ZVTesting.h"

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 25;
constexpr int kColumns = 40;

// Both chart benchmarks build their scene here from the same seed, so the reader and LittleCMS
// convert identical ink values.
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
                // The unsigned product wraps, which is well defined. Shifting by 8 drops the low
                // bits, the least random ones of such a generator, and the modulo gives 0 to 100
                // in steps of 0.01. With 32 bits, seed 1000 becomes 4003629569, shifted 15639178,
                // modulo 7615, so the first value is 76.15.
                seed = seed * 1103515245u + 12345u;
                v = double((seed >> 8) % 10001) / 100;
            }
            chart.patches.push_back({ 1, row, column, values });
        }
    scene.placeChart(chart);
    return scene;
}

// Counts what the reader posts, so that a pass can be checked for completeness; status and close
// notices do not matter here.
struct Observer : Instruments::InstrumentSink {
    long responses = 0, measurements = 0;
    void postStatus(const Instruments::SimDeviceRecord&) override { }
    void postClose(const std::string&) override { }
    void postResponse(const Instruments::SimResponse& r) override
    {
        ++responses;
        // A response may carry no measurement set; it then counts as a response with zero patches.
        measurements += r.measurements ? r.measurements->count() : 0;
    }
};

// Zero means that the benchmark has not finished a run; main prints the comparison once both are
// set.
double g_scanSeconds = 0, g_transformSeconds = 0;

// The scene comes from its file, as in a plug-in process.
void ChartScan_SimulatedReader(benchmark::State& state)
{
    const std::string path = std::string(std::getenv("HOME") ? std::getenv("HOME") : "/tmp") + "/.velquor-bench-scene";
    Instruments::writeSceneFile(path, chartScene());
    Observer observer;
    // The reader keeps posting to the observer through this pointer, so the observer is declared
    // first and destroyed last.
    Instruments::SimulatedSheetra reader("/sim/sheetra/bench", &observer);
    reader.useSceneFile(path);
    reader.plug();
    reader.insertChart("bench");
    Instruments::SimCommand measure;
    measure.name = "Measure";
    measure.devicePath = "/sim/sheetra/bench";
    // Larger than any real pass, so the first one replaces it. The minimum is kept because
    // interruptions can only lengthen a pass.
    double best = 1e9;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Reset in each pass, since the check below expects exactly 25 responses and 1,000
        // measurements from this scan alone.
        observer.responses = observer.measurements = 0;
        // The read sheet comes out: the next goes in.
        reader.insertChart("bench");
        // Nothing is pumped between this call and the check, so the responses must have been
        // posted by the time it returns.
        reader.handleCommand(measure);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (observer.responses != kRows || observer.measurements != kRows * kColumns)
            state.SkipWithError("the scan did not give one response per row of 40 patches");
    }
    // The library may call this function several times with growing iteration counts; the value of
    // the last call stays.
    g_scanSeconds = best;
    std::remove(path.c_str());
    state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}

void ChartScan_LittleCmsTransform(benchmark::State& state)
{
    const Instruments::Scene scene = chartScene();
    std::vector<double> cmyk;
    for (const auto& p : scene.charts.front().patches)
        cmyk.insert(cmyk.end(), p.values.begin(), p.values.end());
    cmsHPROFILE printer = cmsOpenProfileFromFile(VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc", "r");
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    // Built outside the loop, so the timing holds the conversion of the pixels without the cost of
    // opening and linking the profiles.
    cmsHTRANSFORM t = cmsCreateTransform(printer, TYPE_CMYK_DBL, lab, TYPE_Lab_DBL, INTENT_ABSOLUTE_COLORIMETRIC, 0);
    std::vector<double> out(size_t(kRows * kColumns) * 3);
    double best = 1e9;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        cmsDoTransform(t, cmyk.data(), out.data(), cmsUInt32Number(kRows * kColumns));
        benchmark::DoNotOptimize(out.data());
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    g_transformSeconds = best;
    cmsDeleteTransform(t);
    cmsCloseProfile(lab);
    cmsCloseProfile(printer);
    state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}

constexpr int kRoundTrips = 10000;
double g_hubSeconds = 0, g_coderSeconds = 0;

// The program's center and the simulated colorimeter, a client of its own, on the in-process hub.
struct ColorimeterOnHub {
    ColorimeterOnHub()
    {
        // The transport is chosen before the center is fetched, and the observer registered before
        // the instrument is plugged in. The member initializers have run by now, so name is ready
        // for the registration.
        ZVTestSelectTransport(kZVTestTransportHub);
        center = ZVDeviceCenterGetDistributedCenter();
        ZVDeviceCenterRegisterCommandResponseObserver(center, this, name, &ColorimeterOnHub::onResponse, true);
        client = Instruments::InstrumentClient::create("lm3", "/sim/lm3/bench");
        Instruments::Scene scene;
        Instruments::SceneDisplay& display = scene.displayForUpdate(0);
        display.profilePath = VELQUOR_BUILD_PROFILES_DIR "/sRGB-Profile.icc";
        display.luminance = 120;
        display.shown = { 0.5, 0.25, 0.75 };
        client->instrument().useScene(scene);
        client->instrument().plug();
        ZVStringRef path = ZVStringCreateWithCString("/sim/lm3/bench");
        // The device turns up through the run loop, so this pumps until it is found, for at most
        // 1,000 passes. After that device stays null, and the benchmarks test it before use.
        for (int i = 0; i < 1000 && !device; ++i) {
            ZVDeviceCenterRunLoopOnce(center);
            device = ZVDeviceCenterGetDeviceByPath(center, path);
        }
        ZVRelease(path);
    }
    ~ColorimeterOnHub()
    {
        if (lastResponse)
            ZVRelease(lastResponse);
        // The instrument goes first and the loop runs once more while the center and this observer
        // still exist. Unregistering before the reset keeps the center from holding a pointer to a
        // destroyed object.
        client.reset();
        ZVDeviceCenterRunLoopOnce(center);
        ZVDeviceCenterUnregisterObserver(center, this);
        ZVTestResetDistributedCenter();
        ZVTestSelectTransport(kZVTestTransportNone);
    }
    static void onResponse(void* self, ZVDeviceCommandResponseRef response)
    {
        // self is the pointer given at registration, as a plain C callback has no object of its
        // own.
        auto* s = static_cast<ColorimeterOnHub*>(self);
        ++s->responses;
        if (s->keepLast) {
            // Retained before the old one is released, so that receiving the same object twice
            // cannot free it in between.
            ZVRetain(response);
            if (s->lastResponse)
                ZVRelease(s->lastResponse);
            s->lastResponse = response;
        }
    }
    // One "Measure", pumping until its response has arrived.
    bool roundTrip()
    {
        // Taken before sending, so a response delivered during the send itself counts too and the
        // loop below does not run.
        const long before = responses;
        if (!ZVDeviceSendMeasureCommand(device))
            return false;
        // passes is tested after pumping and starts at 0, so an unanswered command fails on the
        // 1,002nd pass instead of hanging the benchmark.
        for (int passes = 0; responses == before; ++passes)
            if (ZVDeviceCenterRunLoopOnce(center) < 0 || passes > 1000)
                return false;
        return true;
    }

    ZVStringRef name = ZVConstStringCreateWithCString("lm3");
    ZVDeviceCenterRef center = nullptr;
    ZVDeviceRef device = nullptr;
    std::unique_ptr<Instruments::InstrumentClient> client;
    long responses = 0;
    // Off for the round-trip benchmark, which then skips the reference counting; the coder
    // benchmark needs a real response to encode.
    bool keepLast = false;
    ZVDeviceCommandResponseRef lastResponse = nullptr;
};

void HubRoundTrips_SimulatedColorimeter(benchmark::State& state)
{
    ColorimeterOnHub hub;
    if (!hub.device) {
        state.SkipWithError("the simulated colorimeter did not appear");
        return;
    }
    double best = 1e9;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Strictly one after another: a command is sent once the previous one is answered. A pass
        // of 0.5 s would mean 50 microseconds per round trip.
        for (int i = 0; i < kRoundTrips; ++i)
            if (!hub.roundTrip()) {
                state.SkipWithError("a measurement was not answered");
                return;
            }
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    g_hubSeconds = best;
    state.SetItemsProcessed(state.iterations() * kRoundTrips);
}

// The payloads of one of those round trips, the command and its response, 10,000 times each.
void HubRoundTrips_CoderOfTheSamePayloads(benchmark::State& state)
{
    ColorimeterOnHub hub;
    hub.keepLast = true;
    // The order matters: the device is tested before roundTrip uses it, and lastResponse is filled
    // by that round trip, with keepLast already on.
    if (!hub.device || !hub.roundTrip() || !hub.lastResponse) {
        state.SkipWithError("the simulated colorimeter did not answer");
        return;
    }
    ZVDeviceCommandRef command = ZVDeviceCommandResponseCopyCommand(hub.lastResponse);
    double best = 1e9;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRoundTrips; ++i) {
            for (ZVTypeRef payload : { static_cast<ZVTypeRef>(command), static_cast<ZVTypeRef>(hub.lastResponse) }) {
                ZVDataRef bytes = ZVTestCopyEncodedPayload(payload);
                // The second argument tells the decoder which kind it gets: false for the command,
                // true for the response.
                if (!bytes || !ZVTestDecodePayload(bytes, payload != command)) {
                    state.SkipWithError("a payload did not round-trip through the coder");
                    return;
                }
                ZVRelease(bytes);
            }
        }
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    ZVRelease(command);
    g_coderSeconds = best;
    // Two payloads per round trip, so a pass counts 20,000 items.
    state.SetItemsProcessed(state.iterations() * 2 * kRoundTrips);
}

} // namespace

// Three passes are enough, as one already holds 10,000 round trips; the chart benchmarks leave the
// count to the library.
BENCHMARK(HubRoundTrips_SimulatedColorimeter)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(HubRoundTrips_CoderOfTheSamePayloads)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ChartScan_SimulatedReader)->Unit(benchmark::kMillisecond);
BENCHMARK(ChartScan_LittleCmsTransform)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Takes the library's own flags out of argv, so that what remains is reported as unrecognized.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // With a filter that runs just one of the pair, the other time is still 0; the test then drops
    // the line and avoids dividing by zero. The budget looks at the scan alone, so 0.2 s prints
    // met whatever the ratio.
    if (g_scanSeconds > 0 && g_transformSeconds > 0)
        std::printf("chart scan (best) %.1f ms, LittleCMS transform (best) %.3f ms, ratio %.0f; budget 250 ms: %s\n",
            g_scanSeconds * 1e3, g_transformSeconds * 1e3, g_scanSeconds / g_transformSeconds,
            g_scanSeconds < 0.25 ? "met" : "MISSED");
    if (g_hubSeconds > 0 && g_coderSeconds > 0)
        std::printf("10,000 Measure round trips to the simulated colorimeter on the hub (best) %.1f ms, coder "
                    "encode+decode of the same 20,000 payloads (best) %.1f ms, ratio %.1f; budget 1 s: %s\n",
            g_hubSeconds * 1e3, g_coderSeconds * 1e3, g_hubSeconds / g_coderSeconds,
            g_hubSeconds < 1 ? "met" : "MISSED");
    // A missed budget is printed but does not change the exit code.
    return 0;
}
