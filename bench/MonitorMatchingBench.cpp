// The monitor calibration's engine step and a whole calibration: the display-matching build on 48
// measured patches with 256-entry pre-LUTs and 1,024-entry post-LUTs (budget 20 ms), and the
// closed-loop calibration on the simulated monitor at pacing 0 (budget 2 s).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTest>

#include <cmath>
#include <vector>

#include "ColorCalibrator.h"
#include "Kaleon/KLColor.h"
#include "Kaleon/KLDisplayMatching.h"
#include "SimulatedMonitor.h"

namespace {

using calibtest::Vec3;

// Times the colour engine alone and then a whole calibration run, both fed by a virtual monitor
// instead of real hardware. The engine case turns RGB patches and the monitor's Yxy answers into
// colour objects once, then rebuilds the transforms from them in every round. The calibration case
// drives the shared calibrator through its event-driven run and waits for an observer to report
// the end. The budgets are labels beside the results; no code compares them with the time.
void EngineBuildOn48Patches(benchmark::State& state)
{
    calibtest::VirtualMonitor monitor;
    std::vector<Vec3> rgbs { { 0, 0, 0 }, { 255, 255, 255 }, { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 }, { 128, 128, 128 } };
    // Each channel gets a ramp of 14 steps, 17 to 238, with the other two at 0; step 15 would be
    // 255, which the primaries already cover. With the six fixed patches that makes 6 + 3 * 14 =
    // 48.
    for (int c = 0; c < 3; ++c)
        for (int i = 1; i <= 14; ++i) {
            Vec3 rgb { 0, 0, 0 };
            rgb[size_t(c)] = 17.0 * i;
            if (rgb[size_t(c)] < 255)
                rgbs.push_back(rgb);
        }
    rgbs.resize(48, { 64, 64, 64 });
    KLStatus status = KL_SUCCESS;
    std::vector<ZVColorRef> targets;
    std::vector<ZVColorRef> readings;
    for (const Vec3& rgb : rgbs) {
        targets.push_back(ZVColorCreate(rgb.data(), 3, kZVColorSpaceRGB, nullptr, &status));
        const Vec3 yxy = monitor.yxy(rgb);
        readings.push_back(ZVColorCreate(yxy.data(), 3, kZVColorSpaceYxy, nullptr, &status));
    }
    ZVDisplayMatchingParamsRef params = ZVDisplayMatchingParamsCreate(&status);
    ZVDisplayMatchingParamsSetRGBColorSpace(params, 0, &status);
    ZVDisplayMatchingParamsSetGamma(params, 2.2, &status);
    ZVDisplayMatchingObjectRef object = ZVDisplayMatchingObjectRefCreate(params, &status);
    // One block holds the three channels one after another, so they start at 0, 256 and 512 here
    // and at 0, 1024 and 2048 in the post-LUTs. The entry count passed to the getters must match
    // this spacing.
    std::vector<double> pre(3 * 256);
    std::vector<double> post(3 * 1024);
    double matrix[9];
    for (auto _ : state) {
        ZVDisplayMatchingObjectSetPatches(object, targets.data(), readings.data(), (unsigned long)targets.size());
        // The chain stops at the first failing call, so the tables are asked for only after a
        // successful build.
        if (ZVDisplayMatchingObjectBuildMatchingTransforms(object) != KL_SUCCESS
            || ZVDisplayMatchingGetPreLuts(object, &pre[0], &pre[256], &pre[512], 256) != KL_SUCCESS
            || ZVDisplayMatchingGetPostLuts(object, &post[0], &post[1024], &post[2048], 1024) != KL_SUCCESS
            || ZVDisplayMatchingGetMatrix(object, matrix) != KL_SUCCESS) {
            state.SkipWithError("the build failed");
            // Leaves the loop but not the function, so the releases below still run after a
            // failure.
            break;
        }
        benchmark::DoNotOptimize(post.data());
    }
    state.SetLabel("budget 20 ms");
    ZVDisplayMatchingObjectRefRelease(object);
    ZVDisplayMatchingParamsRelease(params);
    for (ZVColorRef c : targets)
        ZVColorRelease(c);
    for (ZVColorRef c : readings)
        ZVColorRelease(c);
}
BENCHMARK(EngineBuildOn48Patches)->Unit(benchmark::kMillisecond);

void ClosedLoopCalibration(benchmark::State& state)
{
    // Set before the calibrator is fetched and started, so the value is in the environment for
    // whatever reads it from then on.
    qputenv("VELQUOR_PACING", "0");
    using ColorCalibration::ColorCalibrator;
    ColorCalibrator* calibrator = ColorCalibrator::getInstance();
    for (auto _ : state) {
        calibtest::VirtualMonitor monitor;
        auto* controller = new calibtest::FakeDisplayController(monitor);
        calibrator->testSetCurrentController(controller);
        calibtest::ScriptedMeasureObserver observer(monitor);
        // Attached before start, so that a completion reported early in the run is not missed.
        calibrator->attach(&observer);
        calibrator->setColorSpace(ColorCalibrator::CS_SRGB);
        calibrator->setWhitePointIlluminant(ColorCalibrator::CIE_D65);
        calibrator->setGamma(2.2);
        calibrator->setLuminance(120);
        // qWaitFor keeps the event loop running for up to 60,000 ms while it waits. The order of
        // the conditions matters: first() is reached only when the list holds a completion, and
        // that completion must be 1 to count as success.
        if (!calibrator->start() || !QTest::qWaitFor([&] { return !observer.completions.isEmpty(); }, 60000)
            || observer.completions.first() != 1) {
            state.SkipWithError("the calibration did not complete");
            break;
        }
        calibrator->detach(&observer);
        calibrator->testSetCurrentController(nullptr);
    }
    state.SetLabel("budget 2 s");
}
BENCHMARK(ClosedLoopCalibration)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Waiting with qWaitFor processes Qt events, which needs an application object to exist for
    // the whole run.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
