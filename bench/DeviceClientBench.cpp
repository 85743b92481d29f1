// The instrument client layer's cost over the framework's: Measure responses from the in-process hub
// through a controller's commandDidRespond and didMeasure to a listener that reads every value,
// beside the same responses read with the framework's own calls.
#include <poll.h>
#include <stdlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "DeviceController.h"
#include "ZevrinDevice/ZVTesting.h"
#include "ZevrinDevice/ZevrinDevice.h"

namespace {

// Times how long 10000 responses take from the hub to a reader, once through a bare observer
// callback and once through a DeviceController subclass and its listener. Both benchmarks follow
// the same path: announce a device, pump until the receiving side knows it, post the batch with
// the timer paused, then pump on the clock until the reader has counted the whole batch. Both
// readers add up the values they receive, so the extra time belongs to the controller layer. main
// catches the two times from the reporter and prints their ratio.
constexpr int kResponses = 10000;

// Callers pass the result straight on and do not release it, unlike the objects from the other
// Create calls here.
ZVStringRef text(const char* s)
{
    return ZVConstStringCreateWithCString(s);
}

// A record on a client of its own that answers nothing; the benchmark posts the responses.
struct QuietDevice {
    QuietDevice(const char* name, const char* path)
        : center(ZVDeviceCenterCreate())
        , device(ZVDeviceCreateWithCenter(center))
    {
        // The path is registered as a server source on the device's own center before any status
        // is posted under it.
        ZVDeviceCenterRegisterSourceNameAsServer(center, text(path));
        ZVDeviceSetName(device, text(name));
        ZVDeviceSetPath(device, text(path));
        ZVDeviceSetEnabled(device, true);
        ZVDeviceSetConnected(device, true);
        ZVDeviceSetAvailable(device, true);
        // Posts the state only after name, path and the three flags are set, so that the
        // announcement carries all of them.
        ZVDevicePostStatus(device);
    }
    ~QuietDevice()
    {
        // The close is posted while device and center still exist; then they are released in the
        // reverse order of their creation.
        ZVDevicePostClose(device);
        ZVRelease(device);
        ZVRelease(center);
    }
    // Must stay declared before device: members are initialised in declaration order, and device
    // is created from center.
    ZVDeviceCenterRef center;
    ZVDeviceRef device;
};

struct Listener : ZevrinDevice::IDeviceControllerListener {
    // Set back to 0 for each batch, as the benchmark waits for it to reach kResponses; sum runs on
    // across batches and only keeps the reads from being optimised away.
    long measurements = 0;
    double sum = 0;
    void stepDidChange(ZevrinDevice::DeviceController*, int) override { }
    void didReceiveMeasurements(
        ZevrinDevice::DeviceController*, const std::vector<ZevrinDevice::Measurement>& received) override
    {
        for (const ZevrinDevice::Measurement& m : received) {
            ++measurements;
            for (size_t i = 0; i < m.representationCount(); ++i) {
                for (double v : m.representationAtIndex(i).values())
                    sum += v;
            }
        }
    }
    void calibrationDidBegin(ZevrinDevice::DeviceController*) override { }
    void calibrationDidFinish(ZevrinDevice::DeviceController*, int, int) override { }
    void modeDidChange(ZevrinDevice::DeviceController*, const std::string&) override { }
    void calibrationStatusDidChange(ZevrinDevice::DeviceController*, int) override { }
    void didFail(ZevrinDevice::DeviceController*, int) override { }
    void attributesDidChange(ZevrinDevice::DeviceController*, const std::map<std::string, std::string>&) override { }
    void deviceStateDidChange(ZevrinDevice::DeviceController*) override { }
};

class BenchController : public ZevrinDevice::DeviceController {
public:
    using DeviceController::DeviceController;

protected:
    void didCalibrate(const ZevrinDevice::Command&, int) override { }
    // Passes the measurements on to each listener within the same call, so the listener's reading
    // is part of the timed path. The other hooks are empty, or return a constant step, and add
    // next to nothing.
    void didMeasure(
        const ZevrinDevice::Command&, const std::vector<ZevrinDevice::Measurement>& measurements, int) override
    {
        for (ZevrinDevice::IDeviceControllerListener* l : listeners())
            l->didReceiveMeasurements(this, measurements);
    }
    void onDeviceConnected() override { }
    void reportDeviceTo(ZevrinDevice::IDeviceControllerListener*) override { }
    void onDeviceDisconnected() override { }
    void refreshDeviceState(ZevrinDevice::IDeviceControllerListener*) override { }
    void prepareStep() override { }
    ZevrinDevice::DeviceControllerStep nextStep() override { return 1; }
    void notifyStep() override { }
};

// The framework's reading of the same responses: every value of every colour.
struct RawReader {
    long measurements = 0;
    double sum = 0;
    // self is the RawReader given at registration. Sets obtained with the Copy call are released
    // at the end; the measurements and colours from the Get calls are only borrowed.
    static void on(void* self, ZVDeviceCommandResponseRef response)
    {
        auto* r = static_cast<RawReader*>(self);
        ZVMeasurementSetRef set = ZVDeviceCommandResponseCopyMeasurementSet(response);
        for (ZVIndex i = 0; i < ZVMeasurementSetGetCount(set); ++i) {
            ZVMeasurementRef m = ZVMeasurementSetGetMeasurementAtIndex(set, i);
            ++r->measurements;
            for (ZVIndex k = 0; k < ZVMeasurementGetColorCount(m); ++k) {
                ZVMeasurementColorRef color = ZVMeasurementGetColorAtIndex(m, k);
                double values[64];
                const ZVIndex n = ZVMeasurementColorGetNumberOfValues(color);
                // The size test comes first, so that a colour with more than 64 values cannot
                // overrun the buffer; it would add nothing to the sum. The posted colours have 36
                // and 3 values.
                if (n <= 64 && ZVMeasurementColorGetDoubleValues(color, values, n)) {
                    for (ZVIndex v = 0; v < n; ++v)
                        r->sum += values[v];
                }
            }
        }
        ZVRelease(set);
    }
};

// One "Spectral" 36 + "Lab" measurement in a set.
ZVMeasurementSetRef oneMeasurementSet()
{
    ZVMeasurementBuilderRef b = ZVMeasurementBuilderCreate("Reflective");
    std::vector<double> spectrum;
    for (int i = 0; i < 36; ++i)
        spectrum.push_back(0.5 + 0.001 * i);
    ZVMeasurementBuilderAddColor(b, "Spectral", spectrum.data(), 36);
    // 380 to 730 in steps of 10 is (730 - 380) / 10 + 1 = 36 samples, which must agree with the
    // count given for the spectrum.
    ZVMeasurementBuilderSetSpectralRange(b, 380, 730, 10);
    const double lab[] = { 50, 1, 2 };
    ZVMeasurementBuilderAddColor(b, "Lab", lab, 3);
    ZVMeasurementRef m = ZVMeasurementBuilderCopyMeasurement(b);
    ZVRelease(b);
    ZVMeasurementSetRef set = ZVMeasurementSetCreate();
    ZVMeasurementSetAddMeasurement(set, m);
    ZVRelease(m);
    // The caller owns the set and releases it; the builder and the measurement are already
    // released here.
    return set;
}

// name and path must be those of the QuietDevice, since the receivers are bound to that device.
// One command and one set serve the whole batch, while each response is a new object.
void postMeasureResponses(const char* name, const char* path, ZVMeasurementSetRef set)
{
    ZVDeviceCommandRef command = ZVDeviceCommandCreate(kZVDeviceCommandMeasure);
    ZVDeviceCommandSetDeviceName(command, text(name));
    ZVDeviceCommandSetDevicePath(command, text(path));
    for (int i = 0; i < kResponses; ++i) {
        ZVDeviceCommandResponseRef response = ZVDeviceCommandResponseCreate(command);
        ZVDeviceCommandResponseSetMeasurementSet(response, set);
        ZVDeviceCommandResponsePost(response);
        ZVRelease(response);
    }
    ZVRelease(command);
}

// Tests done before each turn and sleeps up to 1 ms only when a turn handled nothing. The loop is
// bounded: with no traffic at all it gives up after 100000 turns, roughly 100 seconds, and returns
// without telling the caller.
template <typename Done> void pumpUntil(Done done)
{
    ZVDeviceCenterRef center = ZVDeviceCenterGetDistributedCenter();
    const int fd = ZVDeviceCenterGetWakeUpFileDescriptor(center);
    for (int i = 0; i < 100000 && !done(); ++i) {
        if (ZVDeviceCenterRunLoopOnce(center) == 0) {
            pollfd p { fd, POLLIN, 0 };
            poll(&p, 1, 1);
        }
    }
}

void BM_FrameworkReadsResponses(benchmark::State& state)
{
    ZVTestSelectTransport(kZVTestTransportHub);
    QuietDevice device("BenchRaw", "usb-bench-raw");
    RawReader reader;
    ZVDeviceCenterRegisterCommandResponseObserver(
        ZVDeviceCenterGetDistributedCenter(), &reader, text("BenchRaw"), &RawReader::on, true);
    // The device has to be known to the distributed center before responses are posted in its
    // name.
    pumpUntil(
        [&] { return ZVDeviceCenterGetDeviceByPath(ZVDeviceCenterGetDistributedCenter(), text("usb-bench-raw")); });
    ZVMeasurementSetRef set = oneMeasurementSet();
    for (auto _ : state) {
        state.PauseTiming();
        reader.measurements = 0;
        postMeasureResponses("BenchRaw", "usb-bench-raw", set);
        state.ResumeTiming();
        // The equality works because each response carries exactly one measurement, so 10000
        // responses bring the count to 10000.
        pumpUntil([&] { return reader.measurements == kResponses; });
        benchmark::DoNotOptimize(reader.sum);
    }
    // The distributed center outlives this function while reader is on its stack, so the
    // registration must go first.
    ZVDeviceCenterUnregisterObserver(ZVDeviceCenterGetDistributedCenter(), &reader);
    ZVRelease(set);
    state.counters["responses"] = kResponses;
}

void BM_ClientLayerReadsResponses(benchmark::State& state)
{
    ZVTestSelectTransport(kZVTestTransportHub);
    // The library may enter this function several times while it looks for an iteration count; the
    // static keeps one controller for all entries.
    static BenchController* controller = new BenchController("BenchCtl");
    QuietDevice device("BenchCtl", "usb-bench-ctl");
    pumpUntil([] { return controller->isAttached(); });
    Listener listener;
    controller->addListener(&listener);
    ZVMeasurementSetRef set = oneMeasurementSet();
    for (auto _ : state) {
        state.PauseTiming();
        listener.measurements = 0;
        postMeasureResponses("BenchCtl", "usb-bench-ctl", set);
        state.ResumeTiming();
        pumpUntil([&] { return listener.measurements == kResponses; });
        benchmark::DoNotOptimize(listener.sum);
    }
    // The controller lives on after this call but the listener does not, so it must be taken out
    // here.
    controller->removeListener(&listener);
    ZVRelease(set);
    state.counters["responses"] = kResponses;
}

} // namespace

// Wall time is used because a pump can wait in poll, which costs no CPU time. The millisecond unit
// also matters to main, whose reporter prints the adjusted time as ms.
BENCHMARK(BM_FrameworkReadsResponses)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ClientLayerReadsResponses)->Unit(benchmark::kMillisecond)->UseRealTime();

// The client layer's figure beside the framework's, and its ratio.
int main(int argc, char** argv)
{
    setenv("ZV_DEVICE_TRANSPORT", "hub", 1);
    benchmark::Initialize(&argc, argv);
    struct Reporter : benchmark::ConsoleReporter {
        double raw = 0;
        double client = 0;
        void ReportRuns(const std::vector<Run>& runs) override
        {
            ConsoleReporter::ReportRuns(runs);
            for (const Run& run : runs) {
                // Skips the aggregate rows that repetitions produce, such as mean and deviation;
                // with repetitions the last single run is kept.
                if (run.run_type != Run::RT_Iteration)
                    continue;
                const double ms = run.GetAdjustedRealTime();
                // Sorts by name: whatever lacks "Framework" counts as the client layer, so a
                // further benchmark would overwrite that figure.
                if (run.benchmark_name().find("Framework") != std::string::npos)
                    raw = ms;
                else
                    client = ms;
            }
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A figure stays 0 when a filter leaves its benchmark out; then no ratio is printed and
    // nothing is divided by zero. With 12 ms and 8 ms the ratio is 1.50.
    if (reporter.raw > 0 && reporter.client > 0)
        std::printf("client layer %.2f ms, framework %.2f ms per %d responses: ratio %.2f (budget 100 ms)\n",
            reporter.client, reporter.raw, kResponses, reporter.client / reporter.raw);
    benchmark::Shutdown();
    return 0;
}
