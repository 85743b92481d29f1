// Measurement files of a large printer chart: a CMYK chart measured in M0, M1 and M2 at 36 bands
// saved through the 1.1 writer and loaded back into a chart, beside the outside reader cxf2ti3
// converting the same chart measured in M2 only. Run one case per process for its peak memory
// (--benchmark_filter).
#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cmath>
#include <map>
#include <memory>

#include "BenchSupport.h"
#include "CmykColorValue.h"
#include "Customization.h"
#include "Cxf3MeasurementFile.h"
#include "Cxf3MeasurementFile1_1.h"
#include "MeasuredColorValue.h"
#include "PrinterOptionTables.h"
#include "SpectralColorValue.h"
#include "TestChartInfo.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"

namespace {

// Builds a synthetic CMYK chart in memory and times three paths over it: writing it out, reading
// it back, and handing a file of it to an external program. The load and tool cases take their
// input from a cache of written files, filled before their timed loops start. All files go to one
// temporary folder that lasts until the process ends. main sets up the application and the
// workflow first, and a failed step ends its case with an error instead of a time.
class PlainEdition : public Customization {
public:
    WorkFlow* createWorkflow(eWorkflowType type) override { return new WorkFlow(type); }
};

// Linux gives ru_maxrss in kilobytes, so 204800 becomes 200 MiB. It is the highest value since the
// process began and never falls, so a case that runs second also reports what the first one
// needed.
double peakRssMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void fillChart(TestChartInfo& chart, int n, const QList<eIlluminationMode>& modes)
{
    chart.setColorSpace(TestChartColorSpaceCMYK);
    chart.setMeasurementDevice(1);
    QList<ZVCT::Patch> patches;
    patches.reserve(n);
    for (int i = 0; i < n; ++i) {
        ZVCT::Patch patch;
        // The remainders keep the inks within 0 to 100: patch 20 gets 20, 39 (140 - 101), 58 (260
        // - 202) and 60. The four inks together repeat after 101 patches, while the spectra go on
        // changing with i.
        patch.addTargetColor(new ZVCT::CmykColorValue(
            QVector<double> { double(i % 101), double((i * 7) % 101), double((i * 13) % 101), double((i * 3) % 101) }));
        for (eIlluminationMode mode : modes) {
            QVector<double> samples(36);
            for (int k = 0; k < 36; ++k)
                samples[k] = 0.05 + 0.9 * std::fabs(std::sin(0.37 * i + 0.1 * k + mode));
            auto* measured = new ZVCT::MeasuredColorValue();
            measured->setMeasurementCondition(mode);
            // 36 bands from 380 in steps of 10 end at 730, so the count given to SpectralRange has
            // to match the length of samples.
            measured->addColorValue(
                new ZVCT::SpectralColorValue(samples, ZVCT::SpectralRange(36, 380, 10), eCalibrationStandardZVGA));
            patch.addMeasuredColor(measured);
        }
        patches.append(patch);
    }
    chart.setPatches(patches, QStringLiteral("All"));
}

QTemporaryDir& scratch()
{
    static QTemporaryDir folder;
    return folder;
}

// The cast gives null both when no file was made and when it is of another class, so either case
// returns false before anything is written.
bool saveChart(TestChartInfo& chart, const QString& path)
{
    std::unique_ptr<Cxf3MeasurementFile> file(Cxf3MeasurementFile::createForSave(path, true, 3));
    auto* writer = dynamic_cast<Cxf3MeasurementFile1_1*>(file.get());
    return writer && writer->saveChartAndWrite(chart, {});
}

// The saved file of n patches in the conditions, made once per run.
QString savedFile(int n, bool m2Only)
{
    static std::map<std::pair<int, bool>, QString> made;
    // The reference into the map lets the assignments below fill the cache entry itself. An empty
    // path means not made yet; a failed save clears it again, so the next call retries.
    QString& path = made[{ n, m2Only }];
    if (path.isEmpty()) {
        TestChartInfo chart;
        fillChart(chart, n,
            m2Only ? QList<eIlluminationMode> { eIlluminationM2 }
                   : QList<eIlluminationMode> { eIlluminationM0, eIlluminationM1, eIlluminationM2 });
        path = scratch().filePath(QStringLiteral("chart-%1-%2.cxf").arg(n).arg(m2Only ? "m2" : "all"));
        if (!saveChart(chart, path))
            path.clear();
    }
    return path;
}

void MeasurementFileSave(benchmark::State& state)
{
    const int n = int(state.range(0));
    TestChartInfo chart;
    fillChart(chart, n, { eIlluminationM0, eIlluminationM1, eIlluminationM2 });
    const QString path = scratch().filePath(QStringLiteral("save.cxf"));
    // The chart is filled once outside the loop, and each round writes to the same path.
    for (auto _ : state) {
        if (!saveChart(chart, path)) {
            state.SkipWithError("not saved");
            return;
        }
    }
    state.counters["peakRssMiB"] = peakRssMiB();
}
BENCHMARK(MeasurementFileSave)->Arg(1000)->Arg(6000)->Unit(benchmark::kMillisecond);

void MeasurementFileLoad(benchmark::State& state)
{
    const int n = int(state.range(0));
    const QString path = savedFile(n, false);
    for (auto _ : state) {
        int version = 0;
        std::unique_ptr<Cxf3MeasurementFile> file(Cxf3MeasurementFile::open(path, version));
        // A fresh chart per round keeps patches of an earlier round out of the count check; making
        // and destroying it is part of the measured time.
        TestChartInfo chart;
        if (!file || !file->load(chart, eWorkflowPrinterProfileEasy) || chart.patches().size() != n) {
            state.SkipWithError("not loaded");
            return;
        }
    }
    state.counters["peakRssMiB"] = peakRssMiB();
}
BENCHMARK(MeasurementFileLoad)->Arg(1000)->Arg(6000)->Unit(benchmark::kMillisecond);

// The outside reference: cxf2ti3 reading the M2-only file of the same chart.
void MeasurementFileCxf2ti3(benchmark::State& state)
{
    const int n = int(state.range(0));
    const QString path = savedFile(n, true);
    const QString out = scratch().filePath(QStringLiteral("out"));
    for (auto _ : state) {
        QProcess tool;
        tool.start(QStringLiteral("cxf2ti3"), { path, out });
        // The wait is in milliseconds, two minutes at most, and also returns false when the tool
        // could not be started.
        if (!tool.waitForFinished(120000) || tool.exitCode() != 0) {
            state.SkipWithError("cxf2ti3 failed");
            return;
        }
    }
}
BENCHMARK(MeasurementFileCxf2ti3)->Arg(6000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    PrivateBenchHome home;
    // Qt picks its platform plugin while QApplication is constructed, so this has to come before
    // it.
    useOffscreenPlatform();
    QApplication application(argc, argv);
    Customization::setInstanceForTests(new PlainEdition);
    WorkFlow::createInstance(eWorkflowPrinterProfileEasy);
    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfileEasy, TestChartColorSpaceCMYK);
    const int result = runRegisteredBenchmarks(argc, argv);
    delete WorkFlow::getInstance();
    return result;
}
