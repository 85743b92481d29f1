// CGATS files read into patches (the dialect detected from the file, then readPatches), beside
// LittleCMS loading the same file and reading every field of every set with cmsIT8GetDataDbl:
// FOGRA29L of the system's characterisation data, and a 6,000-patch CMYK chart with 36-band
// spectra written by the program's own spectral writer. LittleCMS finds a set by its name with a
// search through all sets, so it is also timed reading the fields by set and field index
// (cmsIT8GetDataRowColDbl), the stricter reference. Both sides run in each iteration; the ratios
// compare the best CPU time of each, and the last lines print them per file.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <lcms2.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "CGATSFile.h"
#include "CGATSHeaderInfo.h"
#include "CGATSOptionsInfo.h"
#include "CGATSVelquorFile.h"
#include "CmykColorValue.h"
#include "MeasuredColorValue.h"
#include "Patch.h"
#include "PrinterOptionTables.h"
#include "SpectralColorValue.h"
#include "TestChartInfo.h"

namespace {

constexpr int kSpectralPatches = 6000;
const char* const kFogra29 = "/usr/share/color/icc/FOGRA29L.ti3";

QTemporaryDir& scratch()
{
    static QTemporaryDir folder;
    return folder;
}

// 60 rows of 100 patches, measured in M1, through the spectral dialect's writer; made once.
QString spectralFile()
{
    static const QString path = [] {
        TestChartInfo chart;
        chart.setColorSpace(TestChartColorSpaceCMYK);
        chart.setMeasurementDevice(1);
        chart.setMeasurementDeviceSerialNumber(1234);
        chart.setNumberPatchRows(60);
        chart.setNumberPatchColumns(100);
        chart.setNumberPatchPages(1);
        QList<ZVCT::Patch> patches;
        patches.reserve(kSpectralPatches);
        for (int i = 0; i < kSpectralPatches; ++i) {
            ZVCT::Patch patch;
            patch.location().page = 1;
            patch.location().row = i / 100;
            patch.location().column = i % 100;
            patch.location().sampleId = i + 1;
            patch.addTargetColor(new ZVCT::CmykColorValue(QVector<double> {
                double(i % 101), double((i * 7) % 101), double((i * 13) % 101), double((i * 3) % 101) }));
            QVector<double> samples(36);
            for (int k = 0; k < 36; ++k)
                samples[k] = 0.05 + 0.9 * std::fabs(std::sin(0.37 * i + 0.1 * k));
            patch.addMeasuredColor(eIlluminationM1,
                new ZVCT::SpectralColorValue(samples, ZVCT::SpectralRange(36, 380, 10), eCalibrationStandardZVGA));
            patches.append(patch);
        }
        chart.setCorePatches(patches);
        CGATSVelquorSpectralFile writer;
        const QString base = scratch().filePath(QStringLiteral("spectral.txt"));
        return writer.writeCondition(base, chart, eIlluminationM1)
            ? scratch().filePath(QStringLiteral("spectral_M1.txt"))
            : QString();
    }();
    return path;
}

int ourRead(const QString& path)
{
    CGATSOptionsInfo options;
    std::unique_ptr<CGATSFile> file(CGATSFile::createFromFile(path, options));
    if (!file)
        return -1;
    CGATSHeaderInfo header;
    QList<ZVCT::Patch> patches;
    if (file->readPatches(path, header, patches) != CGATSFile::ReadOk)
        return -1;
    return patches.size();
}

// Every field of every set by the set's and the field's name; the sum keeps the reads.
int littleCmsRead(const QByteArray& path, double& sum)
{
    cmsHANDLE it8 = cmsIT8LoadFromFile(nullptr, path.constData());
    if (!it8)
        return -1;
    char** names = nullptr;
    const int fields = cmsIT8EnumDataFormat(it8, &names);
    const int sets = int(cmsIT8GetPropertyDbl(it8, "NUMBER_OF_SETS"));
    // LittleCMS fills the whole buffer of its longest string.
    char patch[1024];
    for (int set = 0; set < sets; ++set) {
        if (!cmsIT8GetPatchName(it8, set, patch))
            break;
        for (int field = 0; field < fields; ++field)
            sum += cmsIT8GetDataDbl(it8, patch, names[field]);
    }
    cmsIT8Free(it8);
    return sets;
}

// The same fields by set and field index: LittleCMS's fastest way to every value.
int littleCmsReadByIndex(const QByteArray& path, double& sum)
{
    cmsHANDLE it8 = cmsIT8LoadFromFile(nullptr, path.constData());
    if (!it8)
        return -1;
    const int fields = cmsIT8EnumDataFormat(it8, nullptr);
    const int sets = int(cmsIT8GetPropertyDbl(it8, "NUMBER_OF_SETS"));
    for (int set = 0; set < sets; ++set)
        for (int field = 0; field < fields; ++field)
            sum += cmsIT8GetDataRowColDbl(it8, set, field);
    cmsIT8Free(it8);
    return sets;
}

struct Figures {
    double ours = 0;
    double byName = 0;
    double byIndex = 0;
};

std::map<std::string, Figures>& figures()
{
    static std::map<std::string, Figures> all;
    return all;
}

template <typename Work> double secondsOf(Work&& work)
{
    const double start = threadSeconds();
    work();
    return threadSeconds() - start;
}

// The lookup by name is linear in the sets, so a large file reads it in a few of the iterations only.
void compare(benchmark::State& state, const char* name, const QString& path, int byNameRuns)
{
    if (path.isEmpty() || !QFile::exists(path)) {
        state.SkipWithError("no file");
        return;
    }
    const QByteArray localPath = QFile::encodeName(path);
    BestSeconds ours, byName, byIndex;
    double sum = 0;
    bool agreed = true;
    int run = 0;
    for (auto _ : state) {
        int read = 0;
        ours.add(secondsOf([&] { read = ourRead(path); }));
        state.PauseTiming();
        int sets = 0;
        if (run++ < byNameRuns) {
            byName.add(secondsOf([&] { sets = littleCmsRead(localPath, sum); }));
            agreed = agreed && read == sets;
        }
        byIndex.add(secondsOf([&] { sets = littleCmsReadByIndex(localPath, sum); }));
        agreed = agreed && read > 0 && read == sets;
        state.ResumeTiming();
    }
    if (!agreed) {
        state.SkipWithError("the readers disagree on the number of sets");
        return;
    }
    benchmark::DoNotOptimize(sum);
    state.counters["ours_ms"] = ours.seconds * 1e3;
    state.counters["lcms_ms"] = byName.seconds * 1e3;
    state.counters["lcms_index_ms"] = byIndex.seconds * 1e3;
    state.counters["x_LittleCms"] = ours.seconds / byName.seconds;
    state.counters["x_LittleCms_index"] = ours.seconds / byIndex.seconds;
    figures()[name] = { ours.seconds, byName.seconds, byIndex.seconds };
}

void BM_CGATSReadFogra29(benchmark::State& state)
{
    compare(state, "FOGRA29L", QString::fromLatin1(kFogra29), 20);
}
BENCHMARK(BM_CGATSReadFogra29)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_CGATSReadSpectral6000(benchmark::State& state)
{
    compare(state, "spectral 6000", spectralFile(), 2);
}
BENCHMARK(BM_CGATSReadSpectral6000)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    PrivateBenchHome home;
    useOffscreenPlatform();
    useBuildProgramFolder();
    QApplication application(argc, argv);
    // FOGRA29L does not state its measurement condition: read as M0, as a user would answer.
    CGATSFile::setMeasurementConditionQuestion([] { return 0; });
    const int result = runRegisteredBenchmarks(argc, argv);
    for (const auto& [name, f] : figures())
        std::printf("CGATS read %s: ours %.2f ms, LittleCMS %.2f ms by name (%.2f ms by index): ratio %.2f, "
                    "%.2f by index (at most 1.0)\n",
            name.c_str(), f.ours * 1e3, f.byName * 1e3, f.byIndex * 1e3, f.ours / f.byName, f.ours / f.byIndex);
    return result;
}
