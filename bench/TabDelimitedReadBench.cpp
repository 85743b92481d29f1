// Tab-delimited chart files read as the Patch Set step reads them: the largest chart laid out
// (2,033 CMYK patches with L*a*b* and 36 bands), and 10^6 and 10^7 rows of CMYK values far beyond
// any chart (12 MB and 120 MB), which the reader refuses. Each case's peak is taken in a child of
// its own (childPeakGrowthMiB); the bound for the refusals is 2 s and 400 MB.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>

#include "BenchSupport.h"
#include "ChildPeakMemory.h"
#include "TabDelimitedFileDialog.h"
#include "TabDelimitedInfo.h"
#include "TestChartInfo.h"

namespace {

QTemporaryDir& scratch()
{
    static QTemporaryDir folder;
    return folder;
}

// rows lines of device values, the spectral ones with L*a*b* and 36 bands; written once per count.
QString rowsFile(long rows, bool measured)
{
    const QString path = scratch().filePath(QStringLiteral("rows-%1-%2.txt").arg(rows).arg(measured));
    if (QFile::exists(path))
        return path;
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return QString();
    QByteArray row = "10\t20\t30\t40";
    if (measured) {
        row = "   12.00\t   40.00\t    0.00\t    5.00\t   52.31\t  -10.20\t    4.75\t";
        for (int band = 0; band < 36; ++band)
            row += "    0.4321\t";
    }
    row += '\n';
    QByteArray block;
    for (int i = 0; i < 10000; ++i)
        block += row;
    for (long written = 0; written < rows; written += 10000)
        out.write(rows - written >= 10000 ? block : block.left(int(rows - written) * row.size()));
    return path;
}

int load(const QString& path)
{
    TestChartInfo chart;
    chart.setColorSpace(1);
    TabDelimitedFileDialog dialog(&chart, TabDelimitedInfo());
    return dialog.loadFile(path, chart, false) == TabDelimitedFileDialog::kLoaded ? chart.patches().size() : -1;
}

void measure(benchmark::State& state, const QString& path, int expected)
{
    // The child first: forked after the timed loads, it would start with their freed memory mapped.
    const ChildPeakMemory child = runInChild([&path] { return load(path) == -1 ? 0 : 1; }, 300);
    double longest = 0;
    int patches = -2;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        patches = load(path);
        longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    if (patches != expected || !child.finished)
        state.SkipWithError("the file was not read as expected");
    state.counters["MB"] = double(QFile(path).size()) / 1e6;
    state.counters["longestSeconds"] = longest;
    state.counters["childPeakGrowthMiB"] = double(child.peakGrowthKiB) / 1024.0;
}

void BM_TabDelimitedLargestChart(benchmark::State& state)
{
    measure(state, rowsFile(2033, true), 2033);
}
BENCHMARK(BM_TabDelimitedLargestChart)->Unit(benchmark::kMillisecond)->Iterations(5);

// Argument: the number of rows.
void BM_TabDelimitedFarBeyondAnyChart(benchmark::State& state)
{
    measure(state, rowsFile(long(state.range(0)), false), -1);
}
BENCHMARK(BM_TabDelimitedFarBeyondAnyChart)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    PrivateBenchHome home;
    useOffscreenPlatform();
    QApplication application(argc, argv);
    return runRegisteredBenchmarks(argc, argv);
}
