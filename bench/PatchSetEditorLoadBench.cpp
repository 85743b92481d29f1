// The patch-set editor's load of the largest chart the program keeps (8,000 CMYK patches in a
// tab-delimited file): the model's own read, and the page's whole load through its drop (the read,
// the table filled and the page drawn), into an empty page and over the same chart shown. Prints
// them and the ratio of the page to the read. Then the same load in the program as started (this
// program started again as the program itself): the Patch Set Editor opened from the advanced
// selector, Load pressed, the file typed into the file box (its completer's popup comes up) and
// Return, until the table is drawn with the chart; offscreen and on an X server of its own (Xvfb),
// where the window is shown as the user sees it. The file box's popup must be gone after the load.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "BenchSupport.h"
#include "Kaleon/KLCxf3.h"
#include "MainFrame.h"
#include "PatchSetEditorModel.h"
#include "PatchSetEditorView.h"
#include "PrinterOptionTables.h"
#include "ProgramEdition.h"
#include "ProgramMain.h"
#include "PromptService.h"
#include "SlidingStackedWidget.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"
#include "XvfbServer.h"
#include "ui_MainFrameForm.h"

namespace {

const QString kFilter = QStringLiteral("Tab Delimited Text files (TDT) (*.txt)");
const char* const kProgramArgument = "--as-program";
// The program's run writes "<seconds> <rows> <popup shown> <popup left>" there, or "failed <why>".
const char* const kResultVariable = "VELQUOR_BENCH_EDITOR_RESULT";
const char* const kChartVariable = "VELQUOR_BENCH_EDITOR_CHART";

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
double g_programSeconds[2] = { 0, 0 };
bool g_popupLeft[2] = { false, false };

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

// ---- the program as started ----

bool waitUntil(const std::function<bool()>& done, int milliseconds = 30000)
{
    return QTest::qWaitFor(done, milliseconds);
}

bool clickShown(QAbstractButton* button)
{
    if (!button || !waitUntil([button] { return button->isVisible() && button->isEnabled(); }))
        return false;
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    return true;
}

bool settled(MainFrame& window)
{
    SlidingStackedWidget* panel = window.ui.leftAssetStackWidget;
    return waitUntil([panel] { return !panel->isSliding(); });
}

// A section of the advanced selector opened, as far as it is not: its start shown.
bool openSection(MainFrame& window, const char* section, const char* start)
{
    auto* toggle = window.findChild<QAbstractButton*>(QLatin1String(section));
    auto* button = window.findChild<QAbstractButton*>(QLatin1String(start));
    if (!toggle || !button || !waitUntil([toggle] { return toggle->isVisible(); }) || !settled(window))
        return false;
    if (!button->isVisible())
        clickShown(toggle);
    return waitUntil([button] { return button->isVisible(); }) && settled(window);
}

// The advanced selector's Patch Set Editor for a CMYK printer, as the user opens it.
QString openTheEditor(MainFrame& window)
{
    if (!settled(window) || !clickShown(window.findChild<QAbstractButton*>(QStringLiteral("_proModeButton"))))
        return QStringLiteral("no advanced mode");
    // The printer types are offered in the printer section.
    if (!openSection(window, "printerWidgetButton", "btnPrinterProfiling"))
        return QStringLiteral("no printer section");
    if (!openSection(window, "toolsWidgetButton", "btnPatchSetEditor"))
        return QStringLiteral("no tools section");
    QComboBox* printers = window.ui.cbColorSpace;
    const int cmyk = printers->findText(printerTypeNames().value(1), Qt::MatchExactly);
    if (cmyk < 0 || !printers->isVisible())
        return QStringLiteral("no CMYK printer offered (%1 types, shown: %2)")
            .arg(printers->count())
            .arg(printers->isVisible());
    printers->setFocus();
    for (int steps = 0; steps < 2 * printers->count() && printers->currentIndex() != cmyk; ++steps)
        QTest::keyClick(printers, printers->currentIndex() < cmyk ? Qt::Key_Down : Qt::Key_Up);
    if (!clickShown(window.findChild<QAbstractButton*>(QStringLiteral("btnPatchSetEditor")))
        || !waitUntil([] { return WorkflowModel::getCurrentWorkflowType() == 26; }))
        return QStringLiteral("the editor did not open");
    if (WorkflowModel::getCurrentColorSpace() != 1)
        return QStringLiteral("the editor is not for a CMYK printer");
    return settled(window) ? QString() : QStringLiteral("the side panel did not come to rest");
}

struct ProgramLoad {
    QString failure;
    double seconds = 0;
    int rows = 0;
    bool popupShown = false;
    bool popupLeft = false;
};

// Load, the chart typed into the file box and Return; timed from Return to the table drawn.
ProgramLoad loadThroughTheFileBox(MainFrame& window, const QString& chart)
{
    ProgramLoad out;
    out.failure = openTheEditor(window);
    if (!out.failure.isEmpty())
        return out;
    auto* page = window.findChild<PatchSetEditorView*>();
    auto* table = page ? page->findChild<QTableWidget*>(QStringLiteral("tableWidget")) : nullptr;
    if (!table || !waitUntil([page] { return page->isVisible(); }))
        return { QStringLiteral("no editor page shown") };
    std::chrono::steady_clock::time_point returnPressed;
    QPointer<QWidget> popup;
    bool typed = false;
    QTimer typist;
    typist.setInterval(20);
    QObject::connect(&typist, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* name = box ? box->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!name || !box->isVisible())
            return;
        typist.stop();
        box->selectNameFilter(kFilter);
        name->setFocus();
        QTest::keyClicks(name, chart);
        QCompleter* completer = name->completer();
        popup = completer ? completer->popup() : nullptr;
        out.popupShown = popup && waitUntil([&popup] { return popup && popup->isVisible(); });
        // The box may go to the typed folder and keep the file's name.
        if (!out.popupShown || !chart.endsWith(name->text()))
            out.failure = QStringLiteral("the file box holds '%1' in %2, focus %3, popup %4")
                              .arg(name->text(), box->directory().path())
                              .arg(name->hasFocus())
                              .arg(out.popupShown);
        typed = true;
        returnPressed = std::chrono::steady_clock::now();
        QTest::keyClick(name, Qt::Key_Return);
    });
    // A box that never comes, or stays, is closed rather than left to hold the run.
    QTimer::singleShot(60000, [] {
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
    });
    typist.start();
    if (!clickShown(window.ui._importButton))
        return { QStringLiteral("no Load button") };
    typist.stop();
    if (!typed)
        return { QStringLiteral("no file box came up") };
    // The event loop draws what the load left.
    window.repaint();
    QApplication::processEvents();
    out.seconds = seconds(returnPressed);
    out.rows = table->rowCount();
    out.popupLeft = popup && popup->isVisible();
    for (QWidget* shown : QApplication::topLevelWidgets())
        out.popupLeft = out.popupLeft || (shown != &window && shown->isVisible() && shown->windowType() == Qt::Popup);
    return out;
}

// A box of the run is written down and answered with its default: the load shows none.
class RecordedBoxes : public MessageBoxPromptService {
public:
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon, const QString&, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton defaultButton) override
    {
        texts << text;
        return defaultButton == QMessageBox::NoButton ? QMessageBox::Ok : defaultButton;
    }
    QStringList texts;
};

int runAsProgram(int argc, char** argv)
{
    RecordedBoxes boxes;
    PromptService::setInstance(&boxes);
    const QString chart = QString::fromLocal8Bit(qgetenv(kChartVariable));
    QFile result(QString::fromLocal8Bit(qgetenv(kResultVariable)));
    ProgramHooks hooks;
    hooks.beforeWindow = [] { WorkflowSettings::instance()->setCheckUpdatesAtStartup(false); };
    hooks.afterShow = [&](MainFrame& window) {
        ProgramLoad load = loadThroughTheFileBox(window, chart);
        if (load.failure.isEmpty() && !boxes.texts.isEmpty())
            load.failure = QStringLiteral("a box: ") + boxes.texts.join(QStringLiteral(" / "));
        if (result.open(QIODevice::WriteOnly)) {
            result.write(load.failure.isEmpty() ? QStringLiteral("%1 %2 %3 %4")
                                                      .arg(load.seconds, 0, 'f', 4)
                                                      .arg(load.rows)
                                                      .arg(int(load.popupShown))
                                                      .arg(int(load.popupLeft))
                                                      .toUtf8()
                                                : "failed " + load.failure.toUtf8());
            result.close();
        }
        QApplication::quit();
    };
    // The suite's edition, as <build>/Velquor starts.
    chooseProgramEdition(ProgramEdition::Suite);
    return program_main(argc, argv, &hooks);
}

XvfbServer* xServer(QString* why)
{
    static std::unique_ptr<XvfbServer> server;
    static QString failure;
    if (!server) {
        server = std::make_unique<XvfbServer>();
        if (!server->start(
                &failure, { QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24") }))
            server->kill();
        else
            failure.clear();
    }
    *why = failure;
    return failure.isEmpty() ? server.get() : nullptr;
}

// Argument 0: the program offscreen; 1: on its own X server, as the user sees it.
void BM_EditorLoadInProgram(benchmark::State& state)
{
    const bool shown = state.range(0) == 1;
    const QString chart = largestChartFile();
    QString why;
    XvfbServer* server = shown ? xServer(&why) : nullptr;
    if (shown && !server) {
        state.SkipWithError(why.toStdString().c_str());
        return;
    }
    double total = 0;
    bool left = false;
    for (auto _ : state) {
        QTemporaryDir home;
        QProcessEnvironment env = newUserEnvironment(home);
        // The program's own folder with its profiles, pictures and Qt plug-ins.
        env.insert(QStringLiteral("VELQUOR_APP_DIR"), QStringLiteral(VELQUOR_PROGRAM_FOLDER));
        env.insert(QStringLiteral("VELQUOR_SIMULATION"), QStringLiteral("1"));
        env.insert(QStringLiteral("ZV_DEVICE_TRANSPORT"), QStringLiteral("hub"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), shown ? QStringLiteral("xcb") : QStringLiteral("offscreen"));
        if (shown)
            env.insert(QStringLiteral("DISPLAY"), server->displayName());
        env.insert(QLatin1String(kChartVariable), chart);
        const QString resultPath = home.filePath(QStringLiteral("result"));
        env.insert(QLatin1String(kResultVariable), resultPath);
        QProcess program;
        program.setProcessEnvironment(env);
        // The program's own warnings would hide the table.
        program.setStandardErrorFile(QProcess::nullDevice());
        program.setStandardOutputFile(QProcess::nullDevice());
        program.start(QCoreApplication::applicationFilePath(), { QString::fromLatin1(kProgramArgument) });
        const bool finished = program.waitForFinished(180000);
        if (!finished)
            program.kill();
        program.waitForFinished(10000);
        QFile result(resultPath);
        const QByteArray line = result.open(QIODevice::ReadOnly) ? result.readAll() : QByteArray();
        const QList<QByteArray> fields = line.split(' ');
        if (!finished || program.exitCode() != 0 || fields.size() != 4 || fields.first() == "failed") {
            const QByteArray why = line.isEmpty()
                ? QByteArray("no result, exit code ") + QByteArray::number(finished ? program.exitCode() : -1)
                : line;
            state.SkipWithError(("the program's load failed: " + why).constData());
            return;
        }
        if (fields.at(1).toInt() != kZVCxf3LargestChartPatches) {
            state.SkipWithError(("the table does not hold the chart: " + line).constData());
            return;
        }
        if (fields.at(2) != "1") {
            state.SkipWithError("the file box's completer showed no popup");
            return;
        }
        left = left || fields.at(3) == "1";
        const double taken = fields.at(0).toDouble();
        state.SetIterationTime(taken);
        total += taken;
    }
    g_programSeconds[shown ? 1 : 0] = total / double(state.iterations());
    g_popupLeft[shown ? 1 : 0] = left;
    state.counters["popup_left"] = left ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], kProgramArgument) == 0)
        return runAsProgram(argc, argv);
    PrivateBenchHome home;
    useBuildProgramFolder();
    useOffscreenPlatform();
    QApplication application(argc, argv);
    benchmark::RegisterBenchmark("BM_EditorModelRead", BM_EditorModelRead)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark("BM_EditorPageLoad", BM_EditorPageLoad)
        ->Arg(0)
        ->Arg(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("BM_EditorLoadInProgram", BM_EditorLoadInProgram)
        ->ArgName("shown")
        ->Arg(0)
        ->Arg(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    const int result = runRegisteredBenchmarks(argc, argv);
    if (g_readSeconds > 0 && g_pageSeconds > 0)
        std::printf("patch-set editor, %d patches: model read %.3f s, page load %.3f s, ratio %.1f\n",
            kZVCxf3LargestChartPatches, g_readSeconds, g_pageSeconds, g_pageSeconds / g_readSeconds);
    if (g_readSeconds > 0 && g_reloadSeconds > 0)
        std::printf("patch-set editor, %d patches over as many: page load %.3f s, ratio %.1f\n",
            kZVCxf3LargestChartPatches, g_reloadSeconds, g_reloadSeconds / g_readSeconds);
    for (int shown = 0; shown < 2; ++shown)
        if (g_programSeconds[shown] > 0)
            std::printf("patch-set editor, %d patches through Load's file box in the program %s: %.3f s from Return "
                        "to the table drawn; the file box's popup %s\n",
                kZVCxf3LargestChartPatches, shown ? "shown on Xvfb" : "offscreen", g_programSeconds[shown],
                g_popupLeft[shown] ? "STAYED OPEN after the load" : "closed with the load");
    return result;
}
