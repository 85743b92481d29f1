// Display measurement files: the text a display profile is built from (1,000 measured default
// patches and 12 spot patches with Lab and spectral targets), and a file of 5,000 measured
// patches saved and loaded. The engine writing the same stream, already filled, is the floor.
#include <QCoreApplication>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "Cxf3DisplayMeasurementFile.h"
#include "DisplayMeasurementInfo.h"
#include "DisplayProfileOptionsInfo.h"
#include "LabColorValue.h"
#include "MeasuredColorValue.h"
#include "RgbColorValue.h"
#include "SpectralColorValue.h"
#include "XYZColorValue.h"

namespace {

ZVCT::Patch measuredPatch(int i, bool extras)
{
    ZVCT::Patch patch;
    patch.addTargetColor(new ZVCT::RgbColorValue((i * 37) % 256, (i * 71) % 256, (i * 13) % 256));
    if (extras) {
        patch.addTargetColor(new ZVCT::LabColorValue(
            20.0 + i, i - 5.0, 5.0 - i, ZVIlluminantType(kZVIlluminantD50), ZVObserverType(kZVObserver2Degree)));
        QVector<double> samples(36);
        for (int s = 0; s < 36; ++s)
            samples[s] = 0.1 + 0.02 * ((i + s) % 40);
        patch.addTargetColor(
            new ZVCT::SpectralColorValue(samples, ZVCT::SpectralRange(36, 380, 10), eCalibrationStandardZVGA));
    }
    patch.addMeasuredColor(eIlluminationEmissive, new ZVCT::XYZColorValue(10.0 + i % 90, 11.0 + i % 89, 12.0 + i % 88));
    return patch;
}

QList<ZVCT::Patch> measuredPatches(int n, bool extras)
{
    QList<ZVCT::Patch> out;
    for (int i = 0; i < n; ++i)
        out << measuredPatch(i, extras);
    return out;
}

// The engine's stream of a filled file, for the floor.
class FilledFile : public Cxf3DisplayMeasurementFile {
public:
    using Cxf3DisplayMeasurementFile::Cxf3DisplayMeasurementFile;
    ZVStreamHandle engineStream() const { return stream; }
};

struct Params {
    Params()
    {
        KLStatus status = KL_FAILURE;
        handle = ZVProfileDisplayParamsCreate(&status);
    }
    ~Params() { ZVProfileDisplayParamsRelease(handle); }
    ZVProfileDisplayParamsRef handle = nullptr;
};

void DisplayToCxfString(benchmark::State& state)
{
    DisplayMeasurementInfo info;
    info.setMeasurements(0, measuredPatches(1000, false));
    info.setMeasurements(2, measuredPatches(12, true));
    Params params;
    for (auto _ : state) {
        Cxf3DisplayMeasurementFile file(nullptr);
        QString text;
        if (!file.toCxfString(DisplayProfileOptionsInfo(), info, params.handle, text, true)) {
            state.SkipWithError("no text");
            break;
        }
        benchmark::DoNotOptimize(text);
    }
    info.clearPatchLists();
}
BENCHMARK(DisplayToCxfString)->Unit(benchmark::kMillisecond);

// The engine alone writing the stream toCxfString fills.
void DisplayEngineWriteStream(benchmark::State& state)
{
    DisplayMeasurementInfo info;
    info.setMeasurements(0, measuredPatches(1000, false));
    info.setMeasurements(2, measuredPatches(12, true));
    Params params;
    FilledFile file(nullptr);
    QString text;
    if (!file.toCxfString(DisplayProfileOptionsInfo(), info, params.handle, text, true)) {
        state.SkipWithError("no text");
        return;
    }
    for (auto _ : state) {
        const char* characters = nullptr;
        const char* unused = nullptr;
        KLStatus status = KL_FAILURE;
        if (!ZVCxf3WriteStream(file.engineStream(), &characters, &unused, &status)) {
            state.SkipWithError("engine write failed");
            break;
        }
        benchmark::DoNotOptimize(characters);
    }
    info.clearPatchLists();
}
BENCHMARK(DisplayEngineWriteStream)->Unit(benchmark::kMillisecond);

void DisplayFileSaveAndLoad(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("display.dmxf"));
    DisplayMeasurementInfo info;
    info.setMeasurements(0, measuredPatches(5000, false));
    Params params;
    for (auto _ : state) {
        DisplayMeasurementInfo back;
        DisplayProfileOptionsInfo options;
        {
            Cxf3DisplayMeasurementFile writer(nullptr);
            if (!writer.saveDisplayMeasurements(info, params.handle, path, true)) {
                state.SkipWithError("not saved");
                break;
            }
        }
        Cxf3DisplayMeasurementFile reader(nullptr);
        // The load fills the info and the display options; only the info is looked at here.
        reader.loadDisplayMeasurements(path, options, back, 19);
        if (back.measurements(0).size() != 5000 || !back.hasCompleteMeasurements(0)) {
            state.SkipWithError("not loaded");
            break;
        }
        back.clearPatchLists();
    }
    info.clearPatchLists();
}
BENCHMARK(DisplayFileSaveAndLoad)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    PrivateBenchHome home;
    QCoreApplication application(argc, argv);
    return runRegisteredBenchmarks(argc, argv);
}
