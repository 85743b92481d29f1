// Printing a chart page: the TIFF-to-PostScript converter on the 1,617-patch A4 CMYK chart page at
// the engine's 200 dpi, beside the reference converter of libtiff-tools on the same TIFF and paper
// (the ratio is printed), and the lossless PDF page writer on the same page.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSizeF>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

#include "BenchSupport.h"
#include "HostPrinting/ChartPdfWriter.h"
#include "HostPrinting/TiffToPostScript.h"
#include "TestChartInfo.h"
#include "TestChartWrapper.h"

namespace {

constexpr int kA4 = 2;
const QSizeF kA4Points(595.28, 841.89);

// The first page of the chart as the print path writes it; empty when it could not be made.
QString chartPage(const QTemporaryDir& folder)
{
    TestChartWrapper wrapper;
    TestChartInfo chart;
    chart.setPaperFormat(kA4);
    chart.setColorSpace(1);
    chart.setTestChartType(12);
    chart.setTitleString(QStringLiteral("Benchmark"));
    wrapper.generatePatchSet(12, 50, 0, chart);
    if (chart.patchCount() != 1617)
        return QString();
    wrapper.createGenerator(chart);
    const QString path = folder.filePath(QStringLiteral("q5chart_XXXXXX.tif"));
    if (!wrapper.saveChartFiles(path, 0))
        return QString();
    for (const QString& candidate :
        { path, folder.filePath(QStringLiteral("q5chart_XXXXXX_1_%1.tif").arg(wrapper.getNumberOfPages())) })
        if (QFileInfo::exists(candidate))
            return candidate;
    return QString();
}

// One run of the reference converter: seconds, or a negative value when it could not run.
double referenceSeconds(const QString& program, const QString& tiff, const QString& out)
{
    QProcess process;
    process.setStandardOutputFile(out);
    QElapsedTimer timer;
    timer.start();
    process.start(program,
        { QStringLiteral("-3"), QStringLiteral("-a"), QStringLiteral("-p"), QStringLiteral("-w"),
            QString::number(kA4Points.width() / 72.0, 'f', 4), QStringLiteral("-h"),
            QString::number(kA4Points.height() / 72.0, 'f', 4), tiff });
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return -1;
    return timer.nsecsElapsed() / 1e9;
}

void ConvertChartPageToPostScript(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString page = chartPage(folder);
    if (page.isEmpty()) {
        state.SkipWithError("the chart page was not made");
        return;
    }
    const QString out = folder.filePath(QStringLiteral("page.ps"));
    const QString reference = QStandardPaths::findExecutable(QStringLiteral("tiff2ps"));
    double ours = 0;
    double theirs = 0;
    int runs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (HostPrinting::tiffToPostScript(out, page, kA4Points.width(), kA4Points.height(), false) != 0) {
            state.SkipWithError("the page was not converted");
            return;
        }
        const double seconds = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        ours += seconds;
        if (!reference.isEmpty())
            theirs += referenceSeconds(reference, page, folder.filePath(QStringLiteral("reference.ps")));
        ++runs;
    }
    state.counters["oursMs"] = 1000 * ours / runs;
    if (!reference.isEmpty() && theirs > 0) {
        state.counters["referenceMs"] = 1000 * theirs / runs;
        // Budget: at most 1.5 times the reference converter's time, which includes its start.
        state.counters["ratio"] = ours / theirs;
    }
}
BENCHMARK(ConvertChartPageToPostScript)->UseManualTime()->Unit(benchmark::kMillisecond);

void WriteChartPagePdf(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString page = chartPage(folder);
    if (page.isEmpty()) {
        state.SkipWithError("the chart page was not made");
        return;
    }
    const QString out = folder.filePath(QStringLiteral("page.pdf"));
    for (auto _ : state) {
        QString why;
        if (!HostPrinting::writeChartPdfFile(out, { page }, kA4Points, QStringLiteral("Benchmark"), &why)) {
            state.SkipWithError(why.toUtf8().constData());
            return;
        }
    }
    state.counters["pdfMiB"] = QFileInfo(out).size() / 1048576.0;
}
BENCHMARK(WriteChartPagePdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The chart wrapper writes the program's log.
    const PrivateBenchHome home;
    useOffscreenPlatform();
    QApplication application(argc, argv);
    return runRegisteredBenchmarks(argc, argv);
}
