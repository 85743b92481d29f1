// The display options' parameter build, which the patch loop runs before every adaptive target
// and every display CxF3 save runs once, beside the engine's bare create and release; and the
// round trip of the stored options (build, marshal, unmarshal, read back) beside the engine's own
// marshal and unmarshal of the same parameters.
#include <QApplication>

#include "BenchSupport.h"
#include "CxfWrapper.h"
#include "DisplayProfileOptionsInfo.h"
#include "Kaleon/KLColor.h"
#include "Kaleon/KLCxf3.h"
#include "Kaleon/KLCxf3Records.h"
#include "Kaleon/KLDisplayProfile.h"
#include "Kaleon/KLString.h"
#include "Kaleon/KLTesting.h"

namespace {

DisplayProfileOptionsInfo& options()
{
    static DisplayProfileOptionsInfo* made = [] {
        auto* o = new DisplayProfileOptionsInfo;
        o->setMeasuredWhiteXyz({ 95.047, 100, 108.883 });
        o->setMeasuredBlackXyz({ 0.2, 0.21, 0.23 });
        o->patchSetSize = 1;
        return o;
    }();
    return *made;
}

void DisplayOptionsBuild(benchmark::State& state)
{
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            ZVProfileDisplayParamsRef params = options().createProfileDisplayParams(1);
            if (!params) {
                state.SkipWithError("the build failed");
                return;
            }
            ZVProfileDisplayParamsRelease(params);
        }
    }
}
BENCHMARK(DisplayOptionsBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

void DisplayParamsBareCreateRelease(benchmark::State& state)
{
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            KLStatus status = KL_FAILURE;
            ZVProfileDisplayParamsRelease(ZVProfileDisplayParamsCreate(&status));
        }
    }
}
BENCHMARK(DisplayParamsBareCreateRelease)->Unit(benchmark::kMillisecond)->Iterations(3);

void DisplayOptionsRoundTrip(benchmark::State& state)
{
    CxfWrapper* cxf = CxfWrapper::getInstance();
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            ZVProfileDisplayParamsRef params = options().createProfileDisplayParams(1);
            const QString text = cxf->marshalProfileParams(ZVProfileParamsFromDisplay(params));
            ZVProfileDisplayParamsRelease(params);
            ZVProfileParamsRef back = cxf->profileParamsFromCxf(text);
            DisplayProfileOptionsInfo fresh(options());
            const bool ok = back && fresh.loadFromAttributes(reinterpret_cast<ZVProfileDisplayParamsRef>(back), 19);
            if (back)
                ZVProfileParamsRelease(back);
            if (!ok) {
                state.SkipWithError("the round trip failed");
                return;
            }
        }
    }
}
BENCHMARK(DisplayOptionsRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(3);

// The engine alone: the same parameters through its ambient-document marshal and back.
void DisplayParamsEngineRoundTrip(benchmark::State& state)
{
    ZVProfileDisplayParamsRef params = options().createProfileDisplayParams(1);
    KLStatus made = KL_FAILURE;
    const double xyz[3] = { 50, 40, 30 };
    ZVColorRef ambient = ZVColorCreate(xyz, 3, kZVColorSpaceXYZ, nullptr, &made);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            KLStatus status = KL_FAILURE;
            ZVUniStringRef error = nullptr;
            ZVUniStringRef text = ZVAmbientDataMarshalToCxf3(1, &ambient, params, &error, &status);
            ZVColorRef* colors = nullptr;
            unsigned long count = 0;
            ZVProfileDisplayParamsRef back = nullptr;
            ZVStreamHandle stream = ZVCxf3OpenStream(&status);
            const bool read
                = text && ZVAmbientDataUnmarshalFromCxf3(stream, text, &colors, &count, &back, &error, &status);
            ZVCxf3CloseStream(stream, &status);
            if (!read) {
                ZVUniStringRelease(text);
                state.SkipWithError("the engine round trip failed");
                break;
            }
            ZVUniStringRelease(text);
            ZVProfileDisplayParamsRelease(back);
        }
    }
    ZVColorRelease(ambient);
    ZVProfileDisplayParamsRelease(params);
}
BENCHMARK(DisplayParamsEngineRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    PrivateBenchHome home;
    useOffscreenPlatform();
    QApplication app(argc, argv);
    // One display for the make-and-model look-up, whatever the machine has.
    KLTestSetHostDisplays(nullptr, nullptr, 1);
    return runRegisteredBenchmarks(argc, argv);
}
