// The instrument page factory in front of the run's pages: 100,000 readings forwarded by the
// factory to its current page, beside the same readings handed to the page directly. The factory
// adds one guarded pointer check and a virtual call per reading.
#include <QApplication>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "DisplayDeviceFactory.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayModelFactory.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayQAReferenceInfo.h"
#include "DisplayUniformityInfo.h"

namespace {

constexpr int kCallbacks = 100000;

// A page that only counts what reaches it.
class CountingPage : public QObject, public ZevrinDevice::SpectrelDeviceControllerListener {
public:
    long readings = 0;
    void stepDidChange(ZevrinDevice::DeviceController*, int) override { }
    void didReceiveMeasurements(
        ZevrinDevice::DeviceController*, const std::vector<ZevrinDevice::Measurement>& received) override
    {
        readings += long(received.size()) + 1;
    }
    void calibrationDidBegin(ZevrinDevice::DeviceController*) override { }
    void calibrationDidFinish(ZevrinDevice::DeviceController*, int, int) override { }
    void modeDidChange(ZevrinDevice::DeviceController*, const std::string&) override { }
    void calibrationStatusDidChange(ZevrinDevice::DeviceController*, int) override { }
    void didFail(ZevrinDevice::DeviceController*, int) override { }
    void attributesDidChange(ZevrinDevice::DeviceController*, const std::map<std::string, std::string>&) override { }
    void deviceStateDidChange(ZevrinDevice::DeviceController*) override { }
    void measurementDidBegin(ZevrinDevice::DeviceController*, bool) override { }
};

class BenchFactory : public DisplayDeviceFactory {
public:
    using DisplayDeviceFactory::DisplayDeviceFactory;
    using DisplayDeviceFactory::setCurrentPage;
    ZevrinDevice::IDeviceControllerListener& listener() { return *this; }
};

struct Run {
    Run()
        : models(DisplayProfileOptionsInfo::getInstance(), &measurement, &qaReference, &uniformity)
        , factory(&models)
    {
        factory.setCurrentPage(&page);
    }
    DisplayMeasurementInfo measurement;
    DisplayQAReferenceInfo qaReference;
    DisplayUniformityInfo uniformity;
    DisplayModelFactory models;
    BenchFactory factory;
    CountingPage page;
    const std::vector<ZevrinDevice::Measurement> none;
};

Run& run()
{
    static Run* made = new Run; // kept for the process, as the main window's factory is
    return *made;
}

double forwardedSeconds = 0;
double directSeconds = 0;

template <typename Call> double timed(Call call)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCallbacks; ++i)
        call();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ReadingsForwardedByTheFactory(benchmark::State& state)
{
    Run& r = run();
    for (auto _ : state) {
        const double seconds = timed([&r] { r.factory.listener().didReceiveMeasurements(nullptr, r.none); });
        forwardedSeconds = seconds;
        state.SetIterationTime(seconds);
    }
    benchmark::DoNotOptimize(r.page.readings);
    state.counters["callbacks"] = kCallbacks;
    state.counters["under_50ms"] = forwardedSeconds < 0.05 ? 1 : 0;
}

void BM_ReadingsToThePageDirectly(benchmark::State& state)
{
    Run& r = run();
    ZevrinDevice::IDeviceControllerListener& page = r.page;
    for (auto _ : state) {
        const double seconds = timed([&r, &page] { page.didReceiveMeasurements(nullptr, r.none); });
        directSeconds = seconds;
        state.SetIterationTime(seconds);
    }
    benchmark::DoNotOptimize(r.page.readings);
    state.counters["callbacks"] = kCallbacks;
}

} // namespace

BENCHMARK(BM_ReadingsForwardedByTheFactory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadingsToThePageDirectly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    PrivateBenchHome home;
    useOffscreenPlatform();
    QApplication app(argc, argv);
    const int result = runRegisteredBenchmarks(argc, argv);
    if (directSeconds > 0)
        std::printf("forwarded / direct: %.2f (%.1f ms for %d forwarded readings)\n", forwardedSeconds / directSeconds,
            forwardedSeconds * 1000, kCallbacks);
    return result;
}
