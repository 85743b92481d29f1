// The chart measurement model on large charts: laying out and closing a 2,000-patch chart measured
// in M0 and M2, and averaging four 1,617-patch measurement files, beside reading the same four files
// alone (the ratio says what the averaging itself adds).
#include <QApplication>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

#include "BenchSupport.h"
#include "CmykColorValue.h"
#include "Customization.h"
#include "Cxf3MeasurementFile.h"
#include "Cxf3MeasurementFile1_1.h"
#include "MeasuredColorValue.h"
#include "MeasurementFileReaders.h"
#include "MeasurementModel.h"
#include "PrinterOptionTables.h"
#include "SpectralColorValue.h"
#include "TestChartInfo.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"

namespace {

// Times two steps of MeasurementModel on a synthetic chart in memory and one on files, with plain
// reading of the same files as the yardstick. The file cases share one set of four charts, written
// on first use, with equal device values but different spectra. A custom reporter picks the times
// of those two cases out of the results and prints their quotient at the end, so both have to run
// in the same process for the line to appear.
class PlainEdition : public Customization {
public:
    WorkFlow* createWorkflow(eWorkflowType type) override { return new WorkFlow(type); }
};

void fillChart(TestChartInfo& chart, int n, int seed)
{
    chart.setColorSpace(TestChartColorSpaceCMYK);
    chart.setMeasurementDevice(1);
    // 20 rows by 25 columns hold 500 patches, so the 2,000-patch chart fills that grid exactly
    // four times.
    chart.setNumberPatchRows(20);
    chart.setNumberPatchColumns(25);
    chart.setCalibrationStandard(eCalibrationStandardZVGA, eWorkflowPrinterProfileEasy);
    QList<ZVCT::Patch> patches;
    patches.reserve(n);
    for (int i = 0; i < n; ++i) {
        ZVCT::Patch patch;
        patch.addTargetColor(new ZVCT::CmykColorValue(
            QVector<double> { double(i % 101), double((i * 7) % 101), double((i * 13) % 101), double((i * 3) % 101) }));
        for (eIlluminationMode mode : { eIlluminationM0, eIlluminationM2 }) {
            QVector<double> samples(36);
            for (int k = 0; k < 36; ++k)
                samples[k] = 0.05 + 0.9 * std::fabs(std::sin(0.37 * i + 0.1 * k + mode + seed));
            auto* measured = new ZVCT::MeasuredColorValue();
            measured->setMeasurementCondition(mode);
            measured->addColorValue(
                new ZVCT::SpectralColorValue(samples, ZVCT::SpectralRange(36, 380, 10), eCalibrationStandardZVGA));
            patch.addMeasuredColor(measured);
        }
        patches.append(patch);
    }
    chart.clearPatches();
    chart.setPatches(patches, QStringLiteral("All"));
}

QTemporaryDir& scratch()
{
    static QTemporaryDir folder;
    return folder;
}

// Four files of one chart, made once per run.
const QStringList& fourFiles()
{
    // The list is kept for the whole run, so the first case that asks pays for the writing, before
    // its timed loop. A file that could not be saved is left out, which makes the list shorter
    // than four.
    static QStringList files;
    if (files.isEmpty()) {
        for (int f = 0; f < 4; ++f) {
            TestChartInfo chart;
            fillChart(chart, 1617, f);
            const QString path = scratch().filePath(QStringLiteral("set-%1.mxf").arg(f));
            std::unique_ptr<Cxf3MeasurementFile> file(Cxf3MeasurementFile::createForSave(path, true, 3));
            auto* writer = dynamic_cast<Cxf3MeasurementFile1_1*>(file.get());
            if (writer && writer->saveChartAndWrite(chart, {}))
                files << path;
        }
    }
    return files;
}

void UpdatePatchLocations(benchmark::State& state)
{
    TestChartInfo chart;
    fillChart(chart, 2000, 0);
    MeasurementModel model(nullptr, &chart);
    // The model and chart are kept across rounds, so from the second round on the layout is done
    // again on a chart already laid out.
    for (auto _ : state)
        model.updatePatchLocations();
}
BENCHMARK(UpdatePatchLocations)->Unit(benchmark::kMillisecond);

void FinalizeMeasurement(benchmark::State& state)
{
    TestChartInfo source;
    fillChart(source, 2000, 0);
    for (auto _ : state) {
        // Each round needs a chart that has not been finalized, so a new one is filled from the
        // source's patch copy while the clock stands still. The timing starts again just before
        // the call under test.
        state.PauseTiming();
        TestChartInfo chart;
        chart.setPatches(source.patchListCopy(), QStringLiteral("All"));
        chart.setCalibrationStandard(eCalibrationStandardZVGA, eWorkflowPrinterProfileEasy);
        MeasurementModel model(nullptr, &chart);
        state.ResumeTiming();
        if (!model.finalizeMeasurement()) {
            state.SkipWithError("not finalized");
            return;
        }
    }
}
BENCHMARK(FinalizeMeasurement)->Unit(benchmark::kMillisecond);

void AverageFourFiles(benchmark::State& state)
{
    const QStringList& files = fourFiles();
    // The size check stops the case when a fixture is missing, as an average over fewer files
    // would not compare with the reading case.
    if (files.size() != 4) {
        state.SkipWithError("fixtures not written");
        return;
    }
    for (auto _ : state) {
        TestChartInfo chart;
        MeasurementModel model(nullptr, &chart);
        QString error;
        // Averaging has to merge the files patch by patch: the result keeps 1617 patches, where
        // stringing the files together would give 6468.
        if (!model.averageMeasurementFiles(files, error) || chart.patchCount() != 1617) {
            state.SkipWithError("not averaged");
            return;
        }
    }
}
BENCHMARK(AverageFourFiles)->Unit(benchmark::kMillisecond);

// The reference: the same four files only read into charts.
void ReadFourFiles(benchmark::State& state)
{
    const QStringList& files = fourFiles();
    for (auto _ : state) {
        for (const QString& path : files) {
            int version = 0;
            std::unique_ptr<Cxf3MeasurementFile> file(Cxf3MeasurementFile::open(path, version));
            // One chart per file, so a round does four separate loads and no merging.
            TestChartInfo chart;
            if (!file || !file->load(chart, eWorkflowPrinterProfileEasy)) {
                state.SkipWithError("not read");
                return;
            }
        }
    }
}
BENCHMARK(ReadFourFiles)->Unit(benchmark::kMillisecond);

// Prints averaging / reading of the same files.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // The names are compared whole. Adding Arg or Iterations to either registration
            // appends a suffix to the reported name, and the match would then fail. Both cases use
            // milliseconds, so the unit cancels in the quotient.
            if (run.benchmark_name() == "AverageFourFiles")
                averaging = run.GetAdjustedRealTime();
            if (run.benchmark_name() == "ReadFourFiles")
                reading = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Runs once after all the cases. A case left out by the filter keeps its 0, so the line is
    // skipped and nothing is divided by zero; 300 ms of averaging against 240 ms of reading prints
    // 1.25.
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (averaging > 0 && reading > 0)
            std::printf("averaging / reading alone: %.2f\n", averaging / reading);
    }
    double averaging = 0;
    double reading = 0;
};

} // namespace

int main(int argc, char** argv)
{
    PrivateBenchHome home;
    useOffscreenPlatform();
    QApplication application(argc, argv);
    Customization::setInstanceForTests(new PlainEdition);
    WorkFlow::createInstance(eWorkflowPrinterProfileEasy);
    WorkflowModel::setCurrentWorkflowType(eWorkflowPrinterProfileEasy, TestChartColorSpaceCMYK);
    installMeasurementFileReaders();
    // Initialize takes the library's own flags out of argv, so whatever is left besides the
    // program name is unknown and ends the program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    // Passing the reporter here replaces the library's default console output. It is a local that
    // the library only borrows, so it has to live until the run is over.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    delete WorkFlow::getInstance();
    return 0;
}
