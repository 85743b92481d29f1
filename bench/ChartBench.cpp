// Chart layout and chart files through the test-chart wrapper: what the chart pages do on every
// preview and on saving.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <memory>

#include <sys/resource.h>

#include "BenchSupport.h"
#include "TestChartInfo.h"
#include "TestChartWrapper.h"

namespace {

constexpr int kLetter = 16;
constexpr int kLargestPaper = 4; // 420 x 594 mm

// The IT8.7/4-sized CMYK set, 1617 patches, for the second-generation hand-held; on Letter unless
// another paper format is given.
std::unique_ptr<TestChartInfo> it874Chart(TestChartWrapper& wrapper, int paper = kLetter)
{
    auto chart = std::make_unique<TestChartInfo>();
    chart->setPaperFormat(paper);
    chart->setColorSpace(1);
    chart->setTestChartType(12);
    chart->setTitleString(QStringLiteral("Benchmark"));
    wrapper.generatePatchSet(12, 50, 0, *chart);
    return chart;
}

// The process's peak resident size so far, in MiB; it tells one paper from another only when a
// case runs alone (--benchmark_filter), since the peak never goes down.
double peakRssMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void saveChart(benchmark::State& state, int format, const char* name, int paper = kLetter)
{
    QTemporaryDir folder;
    TestChartWrapper wrapper;
    auto chart = it874Chart(wrapper, paper);
    if (chart->patchCount() != 1617) {
        state.SkipWithError("the patch set was not made");
        return;
    }
    const QString path = folder.filePath(QString::fromLatin1(name));
    for (auto _ : state) {
        wrapper.createGenerator(*chart);
        if (!wrapper.saveChartFiles(path, format)) {
            state.SkipWithError("the chart was not saved");
            return;
        }
    }
    state.counters["pages"] = wrapper.getNumberOfPages();
    state.counters["peakRssMiB"] = peakRssMiB();
}

void LayOutAndSaveCmykTiff(benchmark::State& state)
{
    saveChart(state, 0, "chart.tif");
}
BENCHMARK(LayOutAndSaveCmykTiff)->Unit(benchmark::kMillisecond);

void LayOutAndSaveCmykPdf(benchmark::State& state)
{
    saveChart(state, 1, "chart.pdf");
}
BENCHMARK(LayOutAndSaveCmykPdf)->Unit(benchmark::kMillisecond);

// The same chart on the largest paper: files are written band by band, so the peak memory should
// match Letter's while the time grows with the sheet's pixels.
void LayOutAndSaveCmykTiffLargestPaper(benchmark::State& state)
{
    saveChart(state, 0, "chart.tif", kLargestPaper);
}
BENCHMARK(LayOutAndSaveCmykTiffLargestPaper)->Unit(benchmark::kMillisecond);

void LayOutAndSaveCmykPdfLargestPaper(benchmark::State& state)
{
    saveChart(state, 1, "chart.pdf", kLargestPaper);
}
BENCHMARK(LayOutAndSaveCmykPdfLargestPaper)->Unit(benchmark::kMillisecond);

// The chart page's preview: every rendering lays the chart out again.
void LayOutAndRenderPreview(benchmark::State& state)
{
    TestChartWrapper wrapper;
    auto chart = it874Chart(wrapper);
    for (auto _ : state) {
        const QPixmap page = wrapper.createChartImage(*chart, 1, 1800, 2400);
        benchmark::DoNotOptimize(page.cacheKey());
    }
}
BENCHMARK(LayOutAndRenderPreview)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The wrapper writes the program's log.
    const PrivateBenchHome home;
    useOffscreenPlatform();
    // Pixmaps and the chart text need the GUI application.
    QApplication application(argc, argv);
    return runRegisteredBenchmarks(argc, argv);
}
