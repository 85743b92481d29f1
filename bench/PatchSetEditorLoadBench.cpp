// The patch-set editor's load of the largest chart the program keeps (8,000 CMYK patches in a
// tab-delimited file): the model's own read, and the page's whole load through its drop (the read,
// the table filled and the page drawn), into an empty page and over the same chart shown. Prints
// them and the ratio of the page to the read.
#include <QApplication>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstdio>

#include "BenchSupport.h"
#include "Kaleon/KLCxf3.h"
#include "PatchSetEditorModel.h"
#include "PatchSetEditorView.h"
#include "WorkflowModel.h"

namespace {

const QString kFilter = QStringLiteral("Tab Delimited Text files (TDT) (*.txt)");

QString largestChartFile()
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("largest-chart.txt"));
    if (QFile::exists(path))
        return path;
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return QString();
    for (int i = 0; i < kZVCxf3LargestChartPatches; ++i)
        out.write(QByteArray::number(i % 101) + '\t' + QByteArray::number((i / 101) % 101) + '\t'
            + QByteArray::number((i * 7) % 101) + '\t' + QByteArray::number((i * 13) % 101) + '\n');
    return path;
}

double g_readSeconds = 0;
double g_pageSeconds = 0;
double g_reloadSeconds = 0;

double seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_EditorModelRead(benchmark::State& state)
{
    const QString path = largestChartFile();
    double total = 0;
    int patches = 0;
    for (auto _ : state) {
        WorkflowModel::setCurrentWorkflowType(26, 1);
        PatchSetEditorModel model(nullptr);
        model.testChartInfo().setColorSpace(1);
        const auto start = std::chrono::steady_clock::now();
        model.loadPatchSetFile(path, kFilter);
        const double taken = seconds(start);
        state.SetIterationTime(taken);
        total += taken;
        patches = model.patches().size();
    }
    if (patches != kZVCxf3LargestChartPatches)
        state.SkipWithError("the chart was not read whole");
    g_readSeconds = total / double(state.iterations());
    state.counters["patches"] = patches;
}
BENCHMARK(BM_EditorModelRead)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Argument 1: the chart is loaded over the same chart already shown.
void BM_EditorPageLoad(benchmark::State& state)
{
    const QString path = largestChartFile();
    const bool over = state.range(0) == 1;
    double total = 0;
    int rows = 0;
    for (auto _ : state) {
        WorkflowModel::setCurrentWorkflowType(26, 1);
        PatchSetEditorModel model(nullptr);
        PatchSetEditorView page(&model);
        page.resize(1091, 688);
        page.show();
        if (!QTest::qWaitForWindowExposed(&page)) {
            state.SkipWithError("page not shown");
            return;
        }
        QApplication::processEvents();
        auto* table = page.findChild<QTableWidget*>(QStringLiteral("tableWidget"));
        if (over) {
            page.onPatchSetDropped(path, kFilter);
            QApplication::processEvents();
        }
        const auto start = std::chrono::steady_clock::now();
        page.onPatchSetDropped(path, kFilter);
        // Drawn as the user sees it.
        page.repaint();
        QApplication::processEvents();
        const double taken = seconds(start);
        state.SetIterationTime(taken);
        total += taken;
        rows = table ? table->rowCount() : 0;
    }
    if (rows != kZVCxf3LargestChartPatches)
        state.SkipWithError("the table does not hold the chart");
    (over ? g_reloadSeconds : g_pageSeconds) = total / double(state.iterations());
    state.counters["rows"] = rows;
}
BENCHMARK(BM_EditorPageLoad)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    PrivateBenchHome home;
    useBuildProgramFolder();
    useOffscreenPlatform();
    QApplication application(argc, argv);
    const int result = runRegisteredBenchmarks(argc, argv);
    if (g_readSeconds > 0 && g_pageSeconds > 0)
        std::printf("patch-set editor, %d patches: model read %.3f s, page load %.3f s, ratio %.1f\n",
            kZVCxf3LargestChartPatches, g_readSeconds, g_pageSeconds, g_pageSeconds / g_readSeconds);
    if (g_readSeconds > 0 && g_reloadSeconds > 0)
        std::printf("patch-set editor, %d patches over as many: page load %.3f s, ratio %.1f\n",
            kZVCxf3LargestChartPatches, g_reloadSeconds, g_reloadSeconds / g_readSeconds);
    return result;
}
