// The scanner workflow on its real pages: from a 200 ppi IT8 scan given to the load page to the
// written v4 profile (load, automatic crop, extraction, reference pairing, build), and the load
// of a 6000 x 8000 16-bit scan into the load page (decode, pixmap, automatic crop).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "Customization.h"
#include "PromptService.h"
#include "ScannerProfileWorkflow.h"
#include "ScannerTargetPages.h"
#include "SyntheticScan.h"
#include "TestTiff.h"
#include "WorkFlow.h"

namespace {

// Answers every requested type with the scanner workflow, so the number main passes to
// createInstance does not change which class is built here.
class ScannerEdition : public Customization {
public:
    WorkFlow* createWorkflow(eWorkflowType type) override { return new ScannerProfileWorkflow(type); }
};

// Answers Ok at once to both kinds of prompt, since in an offscreen run nobody could click a
// dialog away.
class Silent : public PromptService {
public:
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString&, const QString&,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        return QMessageBox::Ok;
    }
    int exec(QDialog&) override { return QMessageBox::Ok; }
};

// Created on the first call and shared by both benchmarks; the folder and the files in it go when
// the static is destroyed at program exit.
QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

void ScanToProfile(benchmark::State& state)
{
    SyntheticScan::Options options;
    options.bits = 16;
    SyntheticScan::Scan scan;
    const QString path = scratch().filePath(QStringLiteral("it8.tif"));
    const QString reference = scratch().filePath(QStringLiteral("it8.txt"));
    // The order matters: make fills scan, and writeReference then writes the reference values that
    // belong to that same scan.
    if (!SyntheticScan::make(path, options, scan) || !SyntheticScan::writeReference(reference, 2, scan)) {
        state.SkipWithError("no scan");
        return;
    }
    ScannerLoadTargetView page;
    for (auto _ : state) {
        page.loadTargetImage(path);
        ScannerProfileWorkflow* workflow = WorkFlow::getScannerProfileWorkflow();
        QString error;
        int status = 0;
        // The checks short-circuit from left to right: no workflow, no reference; no reference, no
        // build. The profile is written to the same path in every iteration.
        if (!workflow || !workflow->referenceModel.loadReferenceFile(reference, error)
            || !workflow->createInputProfile(scratch().filePath(QStringLiteral("Scanner.icc")), status)) {
            state.SkipWithError("no profile");
            return;
        }
    }
}
BENCHMARK(ScanToProfile)->Unit(benchmark::kMillisecond)->Iterations(3);

void LargeScanLoad(benchmark::State& state)
{
    const QString path = scratch().filePath(QStringLiteral("large.tif"));
    TestTiff::Layout layout;
    layout.width = 6000;
    layout.height = 8000;
    layout.bits = 16;
    // 8000 rows at 64 rows a strip make 125 strips for the decoder.
    layout.rowsPerStrip = 64;
    // A diagonal ramp with each sample offset by 1000: x = 10, y = 20, s = 1 gives 70 + 60 + 1000
    // = 1130. The modulo keeps the value within 16 bits: the last pixel's sample 0 would be 65990
    // and wraps to 454.
    if (!TestTiff::write(path.toStdString(), layout,
            [](std::uint32_t x, std::uint32_t y, int s) { return unsigned((x * 7 + y * 3 + s * 1000) % 65536); })) {
        state.SkipWithError("no scan");
        return;
    }
    ScannerLoadTargetView page;
    for (auto _ : state)
        page.loadTargetImage(path);
}
BENCHMARK(LargeScanLoad)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    // Must precede the QApplication, whose constructor chooses the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    Customization::setInstanceForTests(new ScannerEdition);
    Silent silent;
    PromptService::setInstance(&silent);
    WorkFlow::createInstance(eWorkflowType(16));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    WorkFlow::createInstance(eWorkflowType(16));
    // The service holds a pointer to a local of main, so it is cleared before silent goes out of
    // scope.
    PromptService::setInstance(nullptr);
    return 0;
}
