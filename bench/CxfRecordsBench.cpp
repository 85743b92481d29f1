// CxF3 records of a 6,000-patch CMYK chart with M0 and M2 spectra of 36 samples through the
// wrapper: the measurement chart written and read back, and the printer workflow with its
// optical-brightener data written and read back. Peak resident size as a counter.
#include <QApplication>

#include <QFile>
#include <QTemporaryDir>

#include <lcms2.h>
#include <sys/resource.h>

#include <vector>

#include "BenchSupport.h"
#include "CmykColorValue.h"
#include "CxfWrapper.h"
#include "Kaleon/KLColor.h"
#include "Kaleon/KLString.h"
#include "LightingInfo.h"
#include "OBCInfo.h"
#include "Patch.h"
#include "ProfileSettingsInfo.h"
#include "SpectralColorValue.h"
#include "TestChartInfo.h"

namespace {

// The highest resident size of the whole process so far, in MiB from Linux's KiB. Cases run
// earlier in the same process count too, so the figure can only rise from case to case.
double peakRssMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Makes n patches with fixed formulas and no random numbers, so each run of the program measures
// the same chart.
QList<ZVCT::Patch> chartPatches(int n)
{
    QList<ZVCT::Patch> patches;
    for (int i = 0; i < n; ++i) {
        ZVCT::Patch patch;
        // For i = 20 the inks are 20, 39, 58 and 3. The last one stays at 16 or below, as it is
        // taken modulo 17.
        patch.addTargetColor(new ZVCT::CmykColorValue(
            QVector<double> { double(i % 101), double((i * 7) % 101), double((i * 13) % 101), double(i % 17) }));
        for (eIlluminationMode mode : { eIlluminationM0, eIlluminationM2 }) {
            QVector<double> samples(36);
            // The remainder runs from 0 to 96, so the samples lie between 0.05 and about 0.941.
            // mode is part of the sum, which gives M0 and M2 different spectra for one patch.
            for (int k = 0; k < 36; ++k)
                samples[k] = 0.05 + 0.9 * double((i * 7 + k * 3 + int(mode)) % 97) / 97.0;
            patch.addMeasuredColor(mode, new ZVCT::SpectralColorValue(samples, eCalibrationStandardZVGA));
        }
        patches.append(patch);
    }
    return patches;
}

// The chart shared by the cases below. It is built on the first call and never deleted, so no
// destructor runs for it at exit. The reference is not const, and a case that changed the chart
// would change it for those after it.
TestChartInfo& chart()
{
    static TestChartInfo* made = [] {
        auto* c = new TestChartInfo;
        c->setColorSpace(1);
        c->setCorePatches(chartPatches(6000));
        return c;
    }();
    return *made;
}

void CxfRecordsChartWrite(benchmark::State& state)
{
    // Counts QString's UTF-16 units, not bytes of a file, which is why the counter is called
    // chars.
    size_t bytes = 0;
    for (auto _ : state) {
        const QString text = CxfWrapper::getInstance()->serializeTestChartInfoToCxf(chart(), 3);
        bytes = size_t(text.size());
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["chars"] = double(bytes);
    state.counters["peak_MiB"] = peakRssMiB();
}
BENCHMARK(CxfRecordsChartWrite)->Unit(benchmark::kMillisecond)->Iterations(3);

void CxfRecordsChartRead(benchmark::State& state)
{
    // Serialized once before the loop, so only reading is timed.
    const QString text = CxfWrapper::getInstance()->serializeTestChartInfoToCxf(chart(), 3);
    for (auto _ : state) {
        TestChartInfo fresh;
        const bool ok = CxfWrapper::getInstance()->deSerializePatchSetFromCxf(text, fresh, 6, 6);
        // The count is checked as well as the result, so a read that succeeds but loses patches
        // also fails the case.
        if (!ok || fresh.patchCount() != 6000)
            state.SkipWithError("the chart did not read back");
    }
    state.counters["peak_MiB"] = peakRssMiB();
}
BENCHMARK(CxfRecordsChartRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void CxfRecordsPrinterWorkflowRoundTrip(benchmark::State& state)
{
    OBCInfo obc;
    // Four patches are enough for the optical-brightener part; the chart with its 6,000 patches
    // makes up most of the work.
    obc.copyPatchesFrom(chartPatches(4));
    ProfileSettingsInfo settings;
    // The same value that chart() passes to its own setColorSpace, so settings and chart agree.
    settings.setColorSpace(1);
    LightingInfo lighting;
    lighting.setStandardIlluminant(kZVIlluminantD50);
    for (auto _ : state) {
        const QString text
            = CxfWrapper::getInstance()->serializePrinterWorkflowToCxf(chart(), obc, settings, lighting, {});
        // All five targets are new on each pass, so data from an earlier pass cannot stand in for
        // something that was not read.
        TestChartInfo freshChart;
        OBCInfo freshObc;
        ProfileSettingsInfo freshSettings;
        LightingInfo freshLighting;
        QMap<QString, QString> attributes;
        if (!CxfWrapper::getInstance()->deserializePrinterWorkflowFromCxf(
                text, freshChart, freshObc, freshSettings, freshLighting, 6, attributes)
            || freshChart.patchCount() != 6000)
            state.SkipWithError("the workflow did not read back");
    }
    state.counters["peak_MiB"] = peakRssMiB();
}
BENCHMARK(CxfRecordsPrinterWorkflowRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(3);

void CxfRecordsMeasurementsFromStream(benchmark::State& state)
{
    // A UV-pair document of the chart, stamped ZVGA: nothing to ask.
    QList<ZVCT::Patch> patches = chart().patchListCopy();
    KLStatus st = KL_FAILURE;
    ZVStreamHandle writer = ZVCxf3OpenStream(&st);
    ZVUniStringRef error = nullptr;
    CxfWrapper::getInstance()->writeUVinclUVexclMeasurementsToCxf(writer, patches, nullptr, nullptr, error);
    ZVUniStringRelease(error);
    CxfWrapper::getInstance()->setCalibrationStandard(writer, QStringLiteral("UVMeasurement"), 1);
    const char* text = nullptr;
    const char* unused = nullptr;
    ZVCxf3WriteStream(writer, &text, &unused, &st);
    // fromUtf8 makes a copy, so document no longer needs text once the writer stream is closed on
    // the next line.
    const QString document = QString::fromUtf8(text);
    ZVCxf3CloseStream(writer, &st);
    for (auto _ : state) {
        // Opening and closing the stream are inside the loop, so they count towards the time along
        // with the read.
        ZVStreamHandle stream = CxfWrapper::getInstance()->openCxfTextStream(document);
        QList<ZVCT::Patch> read;
        QMap<QString, QString> attributes;
        eDeviceCalibrationStandard standard = eCalibrationStandardUnknown;
        if (!CxfWrapper::getInstance()->deSerializeMeasurementsFromCxf(
                stream, read, attributes, standard, false, eCalibrationStandardUnknown, 6)
            || read.size() != 6000)
            state.SkipWithError("the measurements did not read back");
        // Reached after a failed check too, since SkipWithError does not leave the loop body. Each
        // opened stream is therefore closed.
        CxfWrapper::closeCxfStream(stream);
    }
    state.counters["peak_MiB"] = peakRssMiB();
}
BENCHMARK(CxfRecordsMeasurementsFromStream)->Unit(benchmark::kMillisecond)->Iterations(3);

// A spectral library of 2,000 colours in a file, and their Lab values.
struct Library {
    // Deletes the library file when the Library goes out of scope, so the struct must outlive each
    // use of path.
    QTemporaryDir folder;
    QString path;
    // Builds the colours in a stream, writes its text to the file and releases what it made.
    Library()
    {
        KLStatus st = KL_FAILURE;
        ZVStreamHandle stream = ZVCxf3OpenStream(&st);
        std::vector<ZVColorRef> colours;
        for (int i = 0; i < 2000; ++i) {
            double samples[36];
            // The samples lie between 0.05 and about 0.94. Spectra repeat every 89 colours, so the
            // 2,000 entries hold 89 different ones.
            for (int k = 0; k < 36; ++k)
                samples[k] = 0.05 + 0.9 * double((i * 11 + k * 5) % 89) / 89.0;
            colours.push_back(ZVColorCreate(samples, 36, kZVColorSpaceSpectral, nullptr, &st));
        }
        ZVUniStringRef group = ZVUniStringCreate("Library");
        ZVCxf3AddColors(stream, group, colours.data(), colours.size(), nullptr, nullptr, &st);
        const char* text = nullptr;
        const char* unused = nullptr;
        ZVCxf3WriteStream(stream, &text, &unused, &st);
        path = folder.filePath(QStringLiteral("library.cxf"));
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        // Has to come before the stream is closed, as text was obtained from that stream. The file
        // itself is closed when out goes out of scope at the end of the constructor, before any
        // case opens it.
        out.write(text);
        ZVCxf3CloseStream(stream, &st);
        ZVUniStringRelease(group);
        for (ZVColorRef c : colours)
            ZVColorRelease(c);
    }
};

// Both conversion cases use this one profile, so their times are for the same device.
QString cmykProfile()
{
    return QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/CMYK-Profile.icc");
}

void CxfRecordsLibraryToDevice(benchmark::State& state)
{
    // Made before the loop, so writing the library file is not timed.
    Library library;
    for (auto _ : state) {
        QList<ZVCT::Patch> patches;
        if (!CxfWrapper::getInstance()->colorsToDeviceFromCxfFile(cmykProfile(), library.path, patches)
            || patches.size() != 2000)
            state.SkipWithError("the library did not convert");
    }
}
BENCHMARK(CxfRecordsLibraryToDevice)->Unit(benchmark::kMillisecond)->Iterations(3);

// The reference: LittleCMS transforming 2,000 Lab values with one transform.
void CxfRecordsLibraryLittleCms(benchmark::State& state)
{
    std::vector<cmsCIELab> labs(2000);
    // L runs from 20 to 89, a from -30 to 29 and b from -25 to 24. These are plain made-up values,
    // not the Lab values of the library's spectra.
    for (int i = 0; i < 2000; ++i)
        labs[size_t(i)] = { 20.0 + (i % 70), double(i % 60) - 30, double(i % 50) - 25 };
    // Four doubles for each Lab value, one per ink.
    std::vector<double> out(4 * 2000);
    for (auto _ : state) {
        // The profiles and the transform are opened on each pass, so the time includes that setup
        // as well as the 2,000 conversions.
        cmsHPROFILE lab = cmsCreateLab4Profile(cmsD50_xyY());
        cmsHPROFILE cmyk = cmsOpenProfileFromFile(cmykProfile().toUtf8().constData(), "r");
        cmsHTRANSFORM transform
            = cmsCreateTransform(lab, TYPE_Lab_DBL, cmyk, TYPE_CMYK_DBL, INTENT_ABSOLUTE_COLORIMETRIC, 0);
        cmsDoTransform(transform, labs.data(), out.data(), 2000);
        cmsDeleteTransform(transform);
        cmsCloseProfile(cmyk);
        cmsCloseProfile(lab);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(CxfRecordsLibraryLittleCms)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Declared first and so destroyed last, after the application object.
    PrivateBenchHome home;
    useBuildProgramFolder();
    // Must come before QApplication, which chooses its platform plugin while it is being
    // constructed.
    useOffscreenPlatform();
    QApplication app(argc, argv);
    return runRegisteredBenchmarks(argc, argv);
}
