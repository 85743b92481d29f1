// The data-analysis page's hot paths: one statistics run of a filled comparison under ISO 12647-7
// (the list criteria filter every row by its CMYK target), pairing two data sets by target (B in
// reverse order), and the QA report written as PDF.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>

#include "BenchSupport.h"
#include "CmykColorValue.h"
#include "Customization.h"
#include "DataAnalysisModel.h"
#include "DataAnalysisView.h"
#include "DisplayQAReferenceInfo.h"
#include "EditionHooks.h"
#include "LabColorValue.h"
#include "MeasuredColorValue.h"
#include "PatchGridScene.h"
#include "PatchSubsetProxies.h"
#include "PrinterQAInfo.h"
#include "TestChartInfo.h"
#include "VelquorImages.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"

namespace {

// The first n sets of the ISO 12642-2 chart, measured twice a little apart.
void chartSets(int n, QList<ZVCT::Patch>& reference, QList<ZVCT::Patch>& measured)
{
    QFile file(iso12642ListPath());
    file.open(QIODevice::ReadOnly | QIODevice::Text);
    QTextStream stream(&file);
    QString line;
    int i = 0;
    while (i < n && stream.readLineInto(&line)) {
        // Skipped comment lines leave i alone, so n counts colour sets, not lines, and the
        // positions below have no gaps.
        if (line.startsWith(QLatin1String("//")))
            continue;
        const QStringList fields = line.split(QLatin1Char(','));
        QVector<double> cmyk;
        // A field missing from a short line reads as 0, since value() returns an empty string for
        // an index out of range.
        for (int c = 0; c < 4; ++c)
            cmyk << fields.value(c).trimmed().toDouble();
        // Each list gets its own patch with newly allocated colour values, so the two sides share
        // the target numbers but no objects.
        for (QList<ZVCT::Patch>* list : { &reference, &measured }) {
            ZVCT::Patch patch;
            patch.location().page = 1;
            // Forty patches to a row, counted from 1: i = 39 gives row 1, column 40, and i = 40
            // gives row 2, column 1.
            patch.location().row = i / 40 + 1;
            patch.location().column = i % 40 + 1;
            patch.addTargetColor(new ZVCT::CmykColorValue(cmyk));
            auto* value = new ZVCT::MeasuredColorValue();
            value->setMeasurementCondition(eIlluminationM0);
            // Only the measured side is shifted, and only in lightness: from 0.3 at i = 0 to 3.5
            // at i = 16, then again from 0.3. The differences are thus varied but the same in
            // every run.
            const double shift = list == &measured ? 0.3 + (i % 17) * 0.2 : 0.0;
            // A rough ink model is enough here: no ink gives Lab 95, 0, 0 and cyan 100 alone gives
            // 95, -40, -30, before the shift.
            value->addColorValue(new ZVCT::LabColorValue(
                { 95 - cmyk[3] * 0.8 + shift, cmyk[1] * 0.6 - cmyk[0] * 0.4, cmyk[2] * 0.7 - cmyk[0] * 0.3 },
                kZVIlluminantD50, kZVObserver2Degree));
            patch.addMeasuredColor(value);
            *list << patch;
        }
        ++i;
    }
}

// A filled comparison, ready once constructed. The measured patches go straight into printerQA,
// which the model points to, while the reference patches reach the page through the wedge.
struct Comparison {
    explicit Comparison(int n)
    {
        printerQA.controlWedgeType = 8;
        QList<ZVCT::Patch> reference;
        chartSets(n, reference, printerQA.controlWedgePatches);
        wedge.setPatches(reference, QStringLiteral("Core"));
        page = std::make_unique<DataAnalysisView>(&model);
        page->setAnalysisMode(1);
        page->showToleranceColumn(true);
        page->onQAReferenceFileSelected(wedge);
    }
    PrinterQAInfo printerQA;
    DisplayQAReferenceInfo displayQA;
    TestChartInfo chart;
    TestChartInfo wedge;
    DataAnalysisModel model { nullptr, &chart, &printerQA, &displayQA };
    // Declared last so that it is destroyed first: the page holds a pointer to the model, and the
    // model to the members above it.
    std::unique_ptr<DataAnalysisView> page;
};

void BM_StatsRun(benchmark::State& state)
{
    Comparison comparison(int(state.range(0)));
    if (!comparison.page->analysisDone()) {
        state.SkipWithError("the comparison did not run");
        return;
    }
    // The slot is looked up by name at run time, so renaming it must be followed here. Page and
    // caller share a thread, so the call runs directly and its work is inside the timing.
    for (auto _ : state)
        QMetaObject::invokeMethod(comparison.page.get(), "onUpdateStats");
    state.counters["patches"] = double(state.range(0));
}
BENCHMARK(BM_StatsRun)->Arg(1617)->Unit(benchmark::kMillisecond);

void BM_MatchByTarget(benchmark::State& state)
{
    QList<ZVCT::Patch> a;
    QList<ZVCT::Patch> b;
    chartSets(int(state.range(0)), a, b);
    // The partner of the first patch in a is now the last in b, so pairing by equal index cannot
    // succeed across the list.
    std::reverse(b.begin(), b.end());
    DataAnalysisModel model(nullptr, nullptr, nullptr, nullptr);
    for (auto _ : state) {
        if (!model.matchDataSetsByTarget(a, b)) {
            state.SkipWithError("the sets did not pair");
            return;
        }
    }
}
BENCHMARK(BM_MatchByTarget)->Arg(1617)->Unit(benchmark::kMillisecond);

void BM_ReportPdf(benchmark::State& state)
{
    // Built outside the loop, so filling the comparison is not part of the measured time.
    Comparison comparison(int(state.range(0)));
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("Report.pdf"));
    for (auto _ : state) {
        // An empty string means success; any other text becomes the benchmark's error message.
        const QString failure = comparison.page->writeReport(pdf, true);
        if (!failure.isEmpty()) {
            state.SkipWithError(failure.toStdString().c_str());
            return;
        }
    }
    // Read while folder still exists, as its destructor removes the directory and the PDF.
    state.counters["pdfKiB"] = QFileInfo(pdf).size() / 1024.0;
}
// One iteration per size, so each time is a single report, not an average.
BENCHMARK(BM_ReportPdf)->Arg(72)->Arg(1617)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    const PrivateBenchHome home;
    // Must come before QApplication, whose constructor loads the platform plugin.
    useOffscreenPlatform();
    QApplication application(argc, argv);
    ensureVelquorImages();
    PatchGridScene::installAsComparisonPicture();
    Customization::hooks().makeWorkflow = [](WorkflowClass, eWorkflowType type) { return new WorkFlow(type); };
    WorkFlow::createInstance(eWorkflowType(13));
    WorkflowModel::setCurrentWorkflowType(13, 1);
    // The result is kept so that the workflow can be deleted after the last benchmark but before
    // the application object goes.
    const int result = runRegisteredBenchmarks(argc, argv);
    delete WorkFlow::getInstance();
    return result;
}
