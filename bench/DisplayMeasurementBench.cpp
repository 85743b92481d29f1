// The spectrophotometer's ambient page: 1,000 simulated ambient readings through its whole handling
// (the base's conversion, the illuminance, the suggested luminance, the chromaticity widget), beside
// the bare filling and conversions of the same readings. The last lines print both and their ratio.
#include <QApplication>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "AmbientMeasurement.h"
#include "BenchSupport.h"
#include "DeviceConstants.h"
#include "DeviceController.h"
#include "Instruments/SimulatorVocabulary.h"
#include "MeasuredColorValue.h"
#include "PaperWhite.h"
#include "SpectralColorValue.h"
#include "XYZColorValue.h"
#include "YxyColorValue.h"
#include "ZevrinDevice/ZVBase.h"
#include "ZevrinDevice/ZVMeasurementBuilder.h"

namespace {

namespace V = Instruments::Vocabulary;

constexpr int kReadings = 1000;

// Daylight-like irradiance spectra of 100 to 1,099 lx, as the simulated instrument sends them.
const std::vector<std::vector<ZevrinDevice::Measurement>>& readings()
{
    static const std::vector<std::vector<ZevrinDevice::Measurement>> made = [] {
        std::vector<std::vector<ZevrinDevice::Measurement>> out;
        for (int i = 0; i < kReadings; ++i) {
            std::vector<double> spectrum(36);
            for (int k = 0; k < 36; ++k)
                spectrum[k] = (0.002 + 0.0005 * i) * (1.0 + 0.2 * std::sin(0.3 * k + 0.01 * i));
            const double lux[1] = { 100.0 + i };
            const double yxY[3] = { 0.329, 0.3127, 100.0 + i };
            ZVMeasurementBuilderRef builder = ZVMeasurementBuilderCreate(V::kMeasurementAmbient);
            ZVMeasurementBuilderAddColor(builder, V::kSpaceLUX, lux, 1);
            ZVMeasurementBuilderAddColor(builder, V::kSpaceYxY, yxY, 3);
            ZVMeasurementBuilderAddColor(builder, V::kSpaceSpectral, spectrum.data(), 36);
            ZVMeasurementBuilderSetSpectralRange(builder, 380, 730, 10);
            ZVMeasurementRef measurement = ZVMeasurementBuilderCopyMeasurement(builder);
            ZVRelease(builder);
            out.push_back({ ZevrinDevice::Measurement(measurement, true) });
        }
        return out;
    }();
    return made;
}

SpectrelAmbient& page()
{
    static auto* made = new SpectrelAmbient(false, false, nullptr);
    return *made;
}

ZevrinDevice::DeviceController* spectrophotometer()
{
    return ZevrinDevice::DeviceController::controllerForDevice(ZevrinDevice::kZVDeviceIdentifierSpectrel);
}

void throughThePage()
{
    ZevrinDevice::IDeviceControllerListener& listener = static_cast<DeviceDisplayMeasurementBase&>(page());
    ZevrinDevice::DeviceController* controller = spectrophotometer();
    for (const auto& reading : readings())
        listener.didReceiveMeasurements(controller, reading);
}

// What the page does with a reading, without the page.
double bare()
{
    double sum = 0;
    for (const auto& reading : readings()) {
        ZVCT::MeasuredColorValue value;
        value.setMeasurementCondition(eIlluminationEmissive);
        if (!value.addColorValues(reading.front()))
            continue;
        ZVCT::ColorValue* found = nullptr;
        ZVCT::SpectralColorValue* spectral = nullptr;
        if (!value.colorValue(kZVColorSpaceSpectral, found) || !found->toSpectral(spectral))
            continue;
        ZVCT::XYZColorValue xyz;
        spectral->convertTo(xyz, ZVMeasurementType(measurementTypeForIlluminationMode(eIlluminationEmissive)));
        ZVCT::YxyColorValue yxy;
        xyz.convertTo(yxy);
        sum += spectral->lux() + yxy.x();
    }
    return sum;
}

void BM_SpectrelAmbientHandling(benchmark::State& state)
{
    for (auto _ : state)
        throughThePage();
    state.SetItemsProcessed(state.iterations() * kReadings);
}
BENCHMARK(BM_SpectrelAmbientHandling)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BareFillingAndConversions(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bare());
    state.SetItemsProcessed(state.iterations() * kReadings);
}
BENCHMARK(BM_BareFillingAndConversions)->Unit(benchmark::kMillisecond)->Iterations(5);

template <typename Fn> double bestSeconds(Fn fn)
{
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        fn();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    PrivateBenchHome home;
    useOffscreenPlatform();
    QApplication application(argc, argv);
    readings();
    const int result = runRegisteredBenchmarks(argc, argv);
    const double pageSeconds = bestSeconds(throughThePage);
    const double bareSeconds = bestSeconds([] { benchmark::DoNotOptimize(bare()); });
    std::printf("%d ambient readings: page %.3f s (limit 1 s), bare filling and conversions %.3f s, ratio %.2f\n",
        kReadings, pageSeconds, bareSeconds, bareSeconds > 0 ? pageSeconds / bareSeconds : 0.0);
    return result;
}
