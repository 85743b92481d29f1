// The test-chart page's print, page-setup, save, image-export, import and drop actions, offscreen, on
// the real model and chart generator, printing to a private print scheduler where one can start.
#include <gtest/gtest.h>

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <cups/cups.h>

#include <deque>
#include <functional>

#include "Customization.h"
#include "CxfWrapper.h"
#include "FileChoiceService.h"
#include "Host/HostScene.h"
#include "Instruments/VirtualScene.h"
#include "LabColorValue.h"
#include "LogFileWatch.h"
#include "PaperFormats.h"
#include "PrinterQAInfo.h"
#include "PrivateCups.h"
#include "QtPrinters.h"
#include "ReferenceQASettingsModel.h"
#include "TestChartInfo.h"
#include "TestChartModel.h"
#include "TestChartPageSupport.h"
#include "TestChartView.h"
#include "TestChartWrapper.h"
#include "Utilities.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"
#include "WorkspaceUtilities.h"
#include "ui_TestChartForm.h"

using namespace ChartWrapperTest;
using namespace TestChartPages;

namespace {

const QString kNoService = QStringLiteral("No printer is available: the print service (CUPS) cannot be reached.");
constexpr int kJobMilliseconds = 120000;

// Boxes recorded as "title: text"; questions answered No; the print and page-setup dialogs
// accepted (after the hook saw them), every other dialog rejected.
class PrintPrompts : public PromptService {
public:
    PrintPrompts() { PromptService::setInstance(this); }
    ~PrintPrompts() override { PromptService::setInstance(nullptr); }
    QMessageBox::StandardButton prompt(QWidget*, QMessageBox::Icon icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        boxes << title + QStringLiteral(": ") + text;
        return icon == QMessageBox::Question ? QMessageBox::No : QMessageBox::Ok;
    }
    int exec(QDialog& dialog) override
    {
        if (qobject_cast<QPrintDialog*>(&dialog)) {
            ++printDialogs;
            if (onPrintDialog)
                onPrintDialog(static_cast<QPrintDialog&>(dialog));
            return QDialog::Accepted;
        }
        if (qobject_cast<QPageSetupDialog*>(&dialog)) {
            ++setupDialogs;
            return QDialog::Accepted;
        }
        return QDialog::Rejected;
    }
    QStringList boxes;
    int printDialogs = 0;
    int setupDialogs = 0;
    std::function<void(QPrintDialog&)> onPrintDialog;
};

// Hands out the queued answers and records what each dialog proposed.
class ScriptedFiles : public FileChoiceService {
public:
    ScriptedFiles() { FileChoiceService::setInstance(this); }
    ~ScriptedFiles() override { FileChoiceService::setInstance(nullptr); }
    struct Asked {
        QString caption;
        QString folder;
        QString filter;
    };
    QString openFileName(QWidget*, const QString& caption, const QString& folder, const QString& filter) override
    {
        asked.push_back({ caption, folder, filter });
        return next();
    }
    QString saveFileNameWithFilter(QWidget*, const QString& caption, const QString& folder, const QString& filter,
        QString* selectedFilter) override
    {
        asked.push_back({ caption, folder, filter });
        if (selectedFilter)
            *selectedFilter = filterAnswer;
        return next();
    }
    QString next()
    {
        if (answers.empty())
            return QString();
        const QString answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::deque<QString> answers;
    QString filterAnswer;
    std::vector<Asked> asked;
};

// A reference model that takes any chart for the chosen control wedge (or for none, -1).
class ChosenWedge : public ReferenceQASettingsModel {
public:
    ChosenWedge(TestChartWrapper* wrapper, TestChartInfo* reference, PrinterQAInfo* info)
        : ReferenceQASettingsModel(wrapper, reference, info)
    {
    }
    int identifyControlWedge(const QList<ZVCT::Patch>&, MeasurementDevice) override { return answer; }
    int answer = -1;
};

// The page with its drop handlers in reach: the program delivers drops to the drop areas, and a
// widget that accepts no drops is not given any.
class DropPage : public TestChartView {
public:
    using TestChartView::dragEnterEvent;
    using TestChartView::dropEvent;
    using TestChartView::TestChartView;
};

QStringList printFolders()
{
    // Made in the run's folder; none is ever made in the shared one.
    EXPECT_TRUE(QDir(QDir::tempPath()).entryList({ QStringLiteral("velquor-print-*") }, QDir::Dirs).isEmpty());
    return QDir(Utilities::temporaryFolder()).entryList({ QStringLiteral("velquor-print-*") }, QDir::Dirs);
}

// The ticks the page sets and takes, step by step, while it is watched.
struct TicksSet {
    explicit TicksSet(TestChartView& page)
        : watching(QObject::connect(&page, &TestChartView::sgWorkflowStepSetGreen, [this](eWorkflowStep step, bool on) {
            marks.append({ int(step), on });
        }))
    {
    }
    ~TicksSet() { QObject::disconnect(watching); }
    TicksSet(const TicksSet&) = delete;
    TicksSet& operator=(const TicksSet&) = delete;

    QList<QPair<int, bool>> marks;
    const QMetaObject::Connection watching;
};

class TestChartPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A temporary folder of this test's own, so the print files' folder is seen to go.
        m_savedTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", temporary.path().toUtf8());
        pump();
        WorkflowModel::setCurrentWorkflowType(6, 1);
        fillChart(chart, 1617, 1);
        chart.setTitleString(QStringLiteral("Profiling chart"));
        chart.setMeasurementDevice(1);
        chart.setPaperFormat(2);
        chart.setPaperOrientation(0);
        wrapper.createGenerator(chart);
        page.setReferenceQAModel(&wedge);
        page.resize(1100, 760);
        page.show();
        pump();
    }
    void TearDown() override
    {
        page.hide();
        WorkflowModel::resetForTests();
        if (m_savedTemp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_savedTemp);
    }
    Ui::TestChartForm& ui() { return *page.form(); }
    QString savedChart(const QString& name)
    {
        const QString path = folder.filePath(name);
        EXPECT_TRUE(model.saveTestChart(path, QStringLiteral("Test chart files (*.txf)")));
        return path;
    }
    void drop(const QString& url)
    {
        QMimeData data;
        data.setUrls({ QUrl(url) });
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        page.dragEnterEvent(&enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        page.dropEvent(&event);
    }

    QTemporaryDir temporary;
    QByteArray m_savedTemp;
    PrintPrompts prompts;
    ScriptedFiles files;
    QTemporaryDir folder;
    TestChartWrapper wrapper;
    TestChartInfo chart;
    TestChartInfo referenceChart;
    PrinterQAInfo qaInfo;
    ChosenWedge wedge { &wrapper, &referenceChart, &qaInfo };
    TestChartModel model { &wrapper, CxfWrapper::getInstance(), &chart };
    DropPage page { &model };
};

class NoPrintService {
public:
    NoPrintService()
        : m_saved(qgetenv("CUPS_SERVER"))
    {
        qputenv("CUPS_SERVER", m_folder.filePath(QStringLiteral("none.sock")).toUtf8());
        cupsSetServer(nullptr);
    }
    ~NoPrintService()
    {
        if (m_saved.isNull())
            qunsetenv("CUPS_SERVER");
        else
            qputenv("CUPS_SERVER", m_saved);
        cupsSetServer(nullptr);
    }

private:
    QTemporaryDir m_folder;
    QByteArray m_saved;
};

TEST_F(TestChartPrintTest, WithoutPrintServicePrintTellsTheUserAndLeavesNothing)
{
    NoPrintService none;
    const QStringList before = printFolders();
    prompts.onPrintDialog = [&](QPrintDialog& dialog) {
        dialog.resize(640, 480);
        dialog.grab().save(artifactPath(QStringLiteral("chart-print-dialog.png")));
    };
    QList<QPair<int, bool>> green;
    QObject::connect(&page, &TestChartView::sgWorkflowStepSetGreen, [&green](eWorkflowStep step, bool on) {
        green.append({ int(step), on });
    });
    ui()._btnPrint->click();
    EXPECT_EQ(prompts.printDialogs, 1);
    EXPECT_EQ(prompts.boxes,
        QStringList { Customization::getInstance()->applicationName() + QStringLiteral(": ") + kNoService });
    EXPECT_TRUE(green.isEmpty()) << "nothing printed, nothing ticked";
    EXPECT_EQ(printFolders(), before) << "the print files' folder is gone";
    page.onPageSetupButton_clicked();
    EXPECT_EQ(prompts.setupDialogs, 1) << "the page-setup dialog opens on Qt's defaults";
}

TEST_F(TestChartPrintTest, PrintSendsOnePostScriptJobPerPageUnderTheChartsTitle)
{
    PrivateCups cups;
    QString why;
    ASSERT_TRUE(cups.start(&why)) << "no private print scheduler: " << why.toStdString();
    ASSERT_TRUE(cups.addChartQueues(&why)) << why.toStdString();
    chart.setPrinterName(QStringLiteral("chartcmyk"));
    LogFileWatch log;
    const QStringList before = printFolders();
    QString queue;
    prompts.onPrintDialog = [&](QPrintDialog& dialog) { queue = dialog.printer()->printerName(); };
    // With simulation on, the printed chart lies in the virtual scene under its title; a runtime
    // folder of this test's own holds the scene.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir sceneFolder;
    qputenv("XDG_RUNTIME_DIR", sceneFolder.path().toUtf8());
    qputenv("VELQUOR_SIMULATION", "1");
    ui()._btnPrint->click();
    qunsetenv("VELQUOR_SIMULATION");
    Instruments::Scene scene;
    std::string sceneError;
    EXPECT_TRUE(Instruments::readSceneFile(Instruments::sceneFilePath(), scene, sceneError)) << sceneError;
    qputenv("XDG_RUNTIME_DIR", runtime);
    const Instruments::SceneChart* printed = scene.chart("Profiling chart");
    ASSERT_NE(printed, nullptr) << "the printed chart under its title";
    EXPECT_EQ(printed->patches.size(), 1617u);
    EXPECT_EQ(queue, QLatin1String(PrivateCups::kCmykQueue));
    const int pages = model.pageCount();
    ASSERT_GE(pages, 1);
    QList<PrivateCups::Job> jobs;
    ASSERT_TRUE(cups.waitForEndedJobs(pages, kJobMilliseconds, &jobs, &why))
        << why.toStdString() << prompts.boxes.join('|').toStdString() << log.errors().join('\n').toStdString();
    ASSERT_EQ(jobs.size(), pages);
    for (const PrivateCups::Job& job : jobs) {
        EXPECT_EQ(job.state, QStringLiteral("completed"));
        EXPECT_EQ(job.attributes.value(QStringLiteral("job-name")), QStringLiteral("Profiling chart"));
        EXPECT_EQ(job.attributes.value(QStringLiteral("print-scaling")), QStringLiteral("none"));
        EXPECT_EQ(job.attributes.value(QStringLiteral("cm-calibration")), QStringLiteral("true"));
        const QByteArray document = cups.jobDocument(job.id);
        EXPECT_TRUE(document.startsWith("%!PS-Adobe-3.0\n"));
        EXPECT_TRUE(document.contains("%%Title: Profiling chart\n"));
        EXPECT_TRUE(document.contains("/DeviceCMYK setcolorspace\n"));
        EXPECT_FALSE(document.contains("q5chart")) << "no file name reaches the printer";
    }
    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.join('|').toStdString();
    EXPECT_EQ(printFolders(), before);
}

// Another instrument lays the chart out anew: the sheets printed before are not its sheets, so the
// step's tick goes and the chart is marked not printed; its print, Save As of its pages, a chart
// file imported or dropped, a profile's chart or the chart file saved ticks the step again and
// clears the mark: the measuring pages take the chart that the step says is done.
TEST_F(TestChartPrintTest, ANewLayoutTakesTheTickUntilItIsPrinted)
{
    const QString pdf = folder.filePath(QStringLiteral("printed.pdf"));
    prompts.onPrintDialog = [&](QPrintDialog& dialog) { dialog.printer()->setOutputFileName(pdf); };
    const QString chartFile = savedChart(QStringLiteral("imported.txf"));
    const QString profile = folder.filePath(QStringLiteral("Chart inside.icc"));
    ASSERT_TRUE(writeProfileWithChart(chartFile, profile));
    using Ticks = QList<QPair<int, bool>>;
    const Ticks printed { { int(eStepTestChart), true } };
    const Ticks loaded { { int(eStepPatchSet), true }, { int(eStepTestChart), true } };
    struct Case {
        const char* name;
        std::function<void()> print;
        Ticks ticks;
    };
    const Case cases[] = {
        { "printed", [&] { ui()._btnPrint->click(); }, printed },
        { "pages saved",
            [&] {
                files.answers = { folder.filePath(QStringLiteral("pages.tif")) };
                ui()._btnSaveAs->click();
            },
            printed },
        { "a chart file imported",
            [&] {
                files.answers = { chartFile };
                page.onImportButtonPressed(eWorkflowStep(7));
            },
            loaded },
        { "a chart file dropped",
            [&] { drop(QStringLiteral("file://") + QString::fromUtf8(QUrl::toPercentEncoding(chartFile, "/"))); },
            loaded },
        { "a profile's chart", [&] { EXPECT_TRUE(page.onLoadInTestChartPage(profile)); }, loaded },
        { "the chart file saved",
            [&] {
                files.answers = { folder.filePath(QStringLiteral("saved.txf")) };
                files.filterAnswer = QStringLiteral("Test chart files (*.txf)");
                page.onSaveButtonPressed(eWorkflowStep(7));
            },
            printed },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TicksSet ticks(page);
        QList<QPair<int, bool>>& green = ticks.marks;
        activate(ui().deviceTypeComboBox,
            chart.measurementDevice() == MeasurementDeviceRailvo ? QStringLiteral("Spectrel 2")
                                                                 : QStringLiteral("Railvo"));
        EXPECT_EQ(green, (Ticks { { int(eStepTestChart), false } }));
        EXPECT_TRUE(chart.isLayoutUnprinted());
        green.clear();
        c.print();
        pump();
        EXPECT_EQ(green, c.ticks) << prompts.boxes.join('|').toStdString();
        EXPECT_FALSE(chart.isLayoutUnprinted());
    }
}

// Every road that lays the chart's pages out anew (paper size, margins, patch size, an instrument
// plugged whose sheets are laid out otherwise, another instrument chosen) takes the Test Chart tick
// and marks the chart not printed, until it is printed again; one that gives the same pages (the
// same value again, another unit, the same instrument plugged again) leaves the tick and the mark
// as they were. A value set back to the one printed gives the printed pages again: the tick comes
// back and the mark goes.
TEST_F(TestChartPrintTest, EveryNewLayoutTakesTheTickAndTheSamePagesKeepIt)
{
    SimInstruments instruments;
    const QString pdf = folder.filePath(QStringLiteral("printed.pdf"));
    prompts.onPrintDialog = [&](QPrintDialog& dialog) { dialog.printer()->setOutputFileName(pdf); };
    const QString otherPaper = paperFormatNames(true).value(3);
    QString paperBefore;
    float marginBefore = 0;
    float patchBefore = 0;
    struct Case {
        const char* name;
        std::function<void()> change;
        bool laidOutAnew;
        // Set back to the value printed: the printed pages again.
        std::function<void()> setBack;
    };
    const Case cases[] = {
        { "another instrument chosen and the printed one again",
            [&] { activate(ui().deviceTypeComboBox, QStringLiteral("Railvo")); }, true,
            [&] { activate(ui().deviceTypeComboBox, QStringLiteral("Spectrel 2")); } },
        { "paper size", [&] { activate(ui().paperFormatComboBox, otherPaper); }, true, nullptr },
        { "the same paper size again", [&] { activate(ui().paperFormatComboBox, otherPaper); }, false, nullptr },
        { "another paper size and the printed one again",
            [&] {
                paperBefore = ui().paperFormatComboBox->currentText();
                activate(ui().paperFormatComboBox, paperFormatNames(true).value(2));
            },
            true, [&] { activate(ui().paperFormatComboBox, paperBefore); } },
        { "margins", [&] { ui()._topMarginSlider->dataChanged(30.0f); }, true, nullptr },
        { "the same margins again", [&] { ui()._topMarginSlider->dataChanged(30.0f); }, false, nullptr },
        { "other margins and the printed ones again",
            [&] {
                marginBefore = float(model.topMargin());
                ui()._topMarginSlider->dataChanged(20.0f);
            },
            true, [&] { ui()._topMarginSlider->dataChanged(marginBefore); } },
        { "patch size", [&] { ui()._patchHeightSlider->dataChanged(float(model.maximumPatchHeight())); }, true,
            nullptr },
        { "the same patch size again", [&] { ui()._patchHeightSlider->dataChanged(float(model.maximumPatchHeight())); },
            false, nullptr },
        { "another patch size and the printed one again",
            [&] {
                patchBefore = float(model.effectivePatchHeight());
                ui()._patchHeightSlider->dataChanged(
                    float(model.maximumPatchHeight() + model.minimumPatchHeight()) / 2);
            },
            true, [&] { ui()._patchHeightSlider->dataChanged(patchBefore); } },
        { "an instrument plugged that lays the chart out for its sheets",
            [&] {
                instruments.railvo("/sim/railvo", "E", true).plug();
                pump();
            },
            true, nullptr },
        { "the same instrument plugged again",
            [&] {
                instruments.remove("/sim/railvo");
                instruments.railvo("/sim/railvo", "E", true).plug();
                pump();
            },
            false, nullptr },
        { "another unit", [&] { activate(ui().paperDimensionUnitsComboBox, QStringLiteral("in")); }, false, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TicksSet ticks(page);
        QList<QPair<int, bool>>& green = ticks.marks;
        ui()._btnPrint->click();
        ASSERT_EQ(green, (QList<QPair<int, bool>> { { int(eStepTestChart), true } }))
            << prompts.boxes.join('|').toStdString();
        ASSERT_FALSE(chart.isLayoutUnprinted());
        green.clear();
        const int pages = model.pageCount();
        const int rows = chart.numberPatchRows();
        c.change();
        pump();
        if (c.laidOutAnew) {
            // Laid out more than once on the way (the instrument, then its patch sizes), the tick
            // may be taken more than once; nothing else is ticked or unticked.
            EXPECT_FALSE(green.isEmpty());
            for (const auto& [step, on] : green)
                EXPECT_TRUE(step == int(eStepTestChart) && !on) << step << on;
        } else {
            EXPECT_TRUE(green.isEmpty()) << green.size();
            EXPECT_EQ(model.pageCount(), pages);
            EXPECT_EQ(chart.numberPatchRows(), rows);
        }
        EXPECT_EQ(chart.isLayoutUnprinted(), c.laidOutAnew);
        if (!c.setBack)
            continue;
        green.clear();
        c.setBack();
        pump();
        page.onUpdateColorPatchesView();
        // On the way back the pages may pass through others, which take the tick again; the
        // printed pages give it back last.
        ASSERT_FALSE(green.isEmpty());
        EXPECT_EQ(green.last(), qMakePair(int(eStepTestChart), true));
        for (const auto& [step, on] : green)
            EXPECT_EQ(step, int(eStepTestChart)) << on;
        EXPECT_FALSE(chart.isLayoutUnprinted()) << "the sheets printed are measured";
        EXPECT_EQ(model.pageCount(), pages);
        EXPECT_EQ(chart.numberPatchRows(), rows);
    }
    EXPECT_EQ(chart.measurementDevice(), int(MeasurementDeviceRailvo2));

    // A workflow read from a file brings its chart as it was printed: its own pages, other than the
    // ones shown before, are no new layout.
    ui()._btnPrint->click();
    const int pages = model.pageCount();
    QSignalSpy ticks(&page, &TestChartView::sgWorkflowStepSetGreen);
    chart.setPaperFormat(2);
    chart.setPrintMarginTop(5.0);
    model.initializeForWorkflow(false);
    page.onUpdateColorPatchesView();
    pump();
    EXPECT_NE(model.pageCount(), pages) << "the file's chart is laid out as it was";
    EXPECT_TRUE(ticks.isEmpty());
    EXPECT_FALSE(chart.isLayoutUnprinted());
}

// The Patch Set step gives the printed chart other patches: the chart as printed is not the chart
// now, so the Test Chart tick goes and the chart is marked not printed, with whichever page shown,
// until it is printed again; the printed patches set back are the printed chart again. Patches that
// come with their readings (a measured chart read) and the patches of a workflow begun, before
// anything of it is printed, are no chart changed after its print.
TEST_F(TestChartPrintTest, OtherPatchesThanThePrintedOnesTakeTheTickUntilTheyArePrinted)
{
    const QString pdf = folder.filePath(QStringLiteral("printed.pdf"));
    prompts.onPrintDialog = [&](QPrintDialog& dialog) { dialog.printer()->setOutputFileName(pdf); };
    using Ticks = QList<QPair<int, bool>>;
    const Ticks untick { { int(eStepTestChart), false } };
    const Ticks tick { { int(eStepTestChart), true } };
    const auto patchSet = [this](int count, bool measured) {
        fillChart(chart, count, 1);
        if (measured)
            for (ZVCT::Patch& patch : chart.patches())
                patch.addMeasuredColor(
                    eIlluminationM2, new ZVCT::LabColorValue(50, 0, 0, kZVIlluminantD50, kZVObserver2Degree));
        model.onPatchSetChanged();
        pump();
    };
    struct Case {
        const char* name;
        int patches;
        bool measured;
        Ticks ticks;
        bool unprinted;
        // Then the printed patches set back, else the chart printed again.
        bool setBack;
    };
    const Case cases[] = {
        { "other patches, printed again", 1800, false, untick, true, false },
        { "other patches, the printed ones set back", 2033, false, untick, true, true },
        { "the printed patches again", 1617, false, {}, false, false },
        { "other patches with their readings", 1800, true, {}, false, false },
    };
    // The Test Chart page is not shown while the Patch Set step changes the chart.
    page.hide();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        patchSet(1617, false);
        ui()._btnPrint->click();
        pump();
        ASSERT_FALSE(chart.isLayoutUnprinted()) << prompts.boxes.join('|').toStdString();
        TicksSet ticks(page);
        patchSet(c.patches, c.measured);
        EXPECT_EQ(ticks.marks, c.ticks);
        EXPECT_EQ(chart.isLayoutUnprinted(), c.unprinted);
        if (!c.unprinted)
            continue;
        ticks.marks.clear();
        if (c.setBack)
            patchSet(1617, false);
        else
            ui()._btnPrint->click();
        pump();
        EXPECT_EQ(ticks.marks, tick);
        EXPECT_FALSE(chart.isLayoutUnprinted()) << "the chart printed is not measured";
    }

    // A measured chart given other patches on the Patch Set step, which come without readings.
    {
        TicksSet ticks(page);
        patchSet(2033, false);
        EXPECT_EQ(ticks.marks, untick);
        EXPECT_TRUE(chart.isLayoutUnprinted());
    }

    // A workflow begun lays out its patches before anything of it is printed.
    model.initializeForWorkflow(true);
    TicksSet ticks(page);
    patchSet(1800, false);
    EXPECT_TRUE(ticks.marks.isEmpty());
    EXPECT_FALSE(chart.isLayoutUnprinted());
}

// Print to File with simulation on: the PDF holds every page, and the scene holds the chart once,
// under its title (an older print of that title replaced, the print files' own names never).
TEST_F(TestChartPrintTest, PrintToFileGivesAPdfAndPlacesTheChartOnceUnderItsTitle)
{
    const QString pdf = folder.filePath(QStringLiteral("printed.pdf"));
    prompts.onPrintDialog = [&](QPrintDialog& dialog) { dialog.printer()->setOutputFileName(pdf); };
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir sceneFolder;
    qputenv("XDG_RUNTIME_DIR", sceneFolder.path().toUtf8());
    qputenv("VELQUOR_SIMULATION", "1");
    // An older print of the same title, of another size.
    ASSERT_TRUE(Host::HostScene::placeChart(
        QStringLiteral("Profiling chart"), QStringLiteral("CMYK"), { { 1, 0, 0, { 0, 0, 0, 0 } } }));
    QList<QPair<int, bool>> green;
    QObject::connect(&page, &TestChartView::sgWorkflowStepSetGreen, [&green](eWorkflowStep step, bool on) {
        green.append({ int(step), on });
    });
    ui()._btnPrint->click();
    // The chart is printed: its step is done.
    EXPECT_EQ(green, (QList<QPair<int, bool>> { { int(eStepTestChart), true } }));
    qunsetenv("VELQUOR_SIMULATION");
    Instruments::Scene scene;
    std::string sceneError;
    const bool read = Instruments::readSceneFile(Instruments::sceneFilePath(), scene, sceneError);
    qputenv("XDG_RUNTIME_DIR", runtime);
    ASSERT_TRUE(read) << sceneError;
    EXPECT_EQ(prompts.printDialogs, 1);
    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.join('|').toStdString();
    QFile written(pdf);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.read(5) == "%PDF-");
    std::vector<std::string> names;
    for (const Instruments::SceneChart& placed : scene.charts)
        names.push_back(placed.name);
    EXPECT_EQ(names, std::vector<std::string> { "Profiling chart" });
    const Instruments::SceneChart* printed = scene.chart("Profiling chart");
    ASSERT_NE(printed, nullptr);
    EXPECT_EQ(printed->patches.size(), 1617u) << "the new print, not the older one";
}

TEST_F(TestChartPrintTest, SaveWritesTheChartInTheWorkflowsFolder)
{
    QList<int> green;
    QObject::connect(&page, &TestChartView::sgWorkflowStepSetGreen, [&](eWorkflowStep step, bool on) {
        if (on)
            green << int(step);
    });
    int rebuilt = 0;
    QObject::connect(&page, &TestChartView::sgRebuildAssetView, [&](eWorkflowType) { ++rebuilt; });
    ui()._testChartLabel->clear();
    const QString target = folder.filePath(QStringLiteral("Saved chart.txf"));
    files.answers = { target };
    files.filterAnswer = QStringLiteral("Test chart files (*.txf)");
    page.onSaveButtonPressed(eWorkflowStep(6));
    EXPECT_TRUE(files.asked.empty()) << "other steps' save buttons do nothing here";
    page.onSaveButtonPressed(eWorkflowStep(7));
    ASSERT_EQ(files.asked.size(), 1u);
    EXPECT_EQ(files.asked[0].caption, QStringLiteral("Save test chart"));
    EXPECT_EQ(files.asked[0].folder,
        WorkspaceUtilities::getTestChartsFolder(TestChartColorSpaceCMYK) + QStringLiteral("My test chart.txf"));
    EXPECT_EQ(files.asked[0].filter,
        QStringLiteral("Test chart files (*.txf);;CxF files (*.cxf);;Velquor CGATS(*.txt);;Custom CGATS(*.txt);;"
                       "Formavex5 CGATS(*.txt)"));
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_EQ(ui()._testChartLabel->text(), QStringLiteral("Saved chart"));
    EXPECT_EQ(green, QList<int> { 7 });
    EXPECT_EQ(rebuilt, 1);

    files.answers = { folder.filePath(QStringLiteral("missing/folder/x.txf")) };
    page.onSaveButtonPressed(eWorkflowStep(7));
    EXPECT_EQ(prompts.boxes, QStringList { QStringLiteral("Error: Unable to save test chart") });
    EXPECT_EQ(ui()._testChartLabel->text(), QStringLiteral("Saved chart"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(TestChartPrintTest, SaveAsAsksOnceForAllPagesAndMatchesTheSuffixWithoutCase)
{
    LogFileWatch log;
    const int pages = model.pageCount();
    const QString taken = folder.filePath(QStringLiteral("chart.PDF"));
    const QString other = folder.filePath(QStringLiteral("other.PDF"));
    if (pages > 1) {
        QFile existing(folder.filePath(QStringLiteral("chart_%1_%2.PDF").arg(pages).arg(pages)));
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    }
    files.answers = { taken, other };
    ui()._btnSaveAs->click();
    ASSERT_FALSE(files.asked.empty());
    EXPECT_EQ(files.asked[0].caption, QStringLiteral("Save test chart image as"));
    EXPECT_TRUE(files.asked[0].filter.contains(QStringLiteral("tif"))
        && files.asked[0].filter.contains(QStringLiteral("pdf"))
        && files.asked[0].filter.contains(QStringLiteral("eps")))
        << files.asked[0].filter.toStdString();
    // The engine writes a PDF of several pages as one document.
    const QString name = other;
    if (pages > 1) {
        EXPECT_EQ(prompts.boxes.size(), 1) << "one question for all pages";
        EXPECT_EQ(files.asked.size(), 2u) << "No reopens the dialog";
        EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("chart_1_%1.PDF").arg(pages))));
    }
    QFile written(name);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly))
        << name.toStdString() << " boxes " << prompts.boxes.join('|').toStdString() << " files "
        << QDir(folder.path()).entryList(QDir::Files).join(',').toStdString() << " log " << log.added().toStdString();
    EXPECT_TRUE(written.read(5) == "%PDF-") << "a \".PDF\" name holds PDF data";
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
        Customization::getInstance()->organizationName(), Customization::getInstance()->applicationName());
    EXPECT_EQ(settings.value(QStringLiteral("SaveImagePath/1")).toString(), QFileInfo(other).absolutePath());
}

TEST_F(TestChartPrintTest, SaveAsOpensTheFolderOfTheRoadsColourSpace)
{
    {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
            Customization::getInstance()->organizationName(), Customization::getInstance()->applicationName());
        settings.remove(QStringLiteral("SaveImagePath"));
    }
    const auto proposedFolder = [this](int space) {
        WorkflowModel::setCurrentWorkflowType(6, space);
        files.answers = { QString() };
        files.asked.clear();
        ui()._btnSaveAs->click();
        return files.asked.empty() ? QString() : QFileInfo(files.asked.front().folder).absolutePath();
    };
    const QString cmykCharts = QDir::cleanPath(WorkspaceUtilities::getTestChartsFolder(TestChartColorSpaceCMYK));
    const QString rgbCharts = QDir::cleanPath(WorkspaceUtilities::getTestChartsFolder(TestChartColorSpaceRGB));
    ASSERT_NE(cmykCharts, rgbCharts);
    EXPECT_EQ(proposedFolder(1), cmykCharts);
    EXPECT_EQ(proposedFolder(0), rgbCharts);

    // Saved elsewhere in CMYK: CMYK proposes that folder again, RGB its own.
    WorkflowModel::setCurrentWorkflowType(6, 1);
    files.answers = { folder.filePath(QStringLiteral("kept.pdf")) };
    ui()._btnSaveAs->click();
    ASSERT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("kept.pdf")))
        || QFileInfo::exists(folder.filePath(QStringLiteral("kept_1_%1.pdf").arg(model.pageCount()))));
    EXPECT_EQ(proposedFolder(1), QFileInfo(folder.path()).absoluteFilePath());
    EXPECT_EQ(proposedFolder(0), rgbCharts);
}

TEST_F(TestChartPrintTest, DroppedAndImportedChartFiles)
{
    QList<int> green;
    QObject::connect(&page, &TestChartView::sgWorkflowStepSetGreen, [&](eWorkflowStep step, bool on) {
        if (on)
            green << int(step);
    });
    LogFileWatch log;
    const QString chartFile = savedChart(QStringLiteral("My Chart.TXF"));
    drop(QStringLiteral("file://") + QString::fromUtf8(QUrl::toPercentEncoding(chartFile, "/")));
    EXPECT_EQ(ui()._testChartLabel->text(), QStringLiteral("My Chart")) << "percent-decoded, upper-case extension";
    EXPECT_EQ(green, (QList<int> { 6, 7 }))
        << prompts.boxes.join('|').toStdString() << " log " << log.added().toStdString();

    // The import dialog keeps its case-sensitive test: the same file is not taken there.
    ui()._testChartLabel->clear();
    files.answers = { chartFile };
    page.onImportButtonPressed(eWorkflowStep(7));
    ASSERT_EQ(files.asked.size(), 1u);
    EXPECT_EQ(files.asked[0].caption, QStringLiteral("Select Test Chart"));
    EXPECT_EQ(files.asked[0].filter, QStringLiteral("Test Charts (*.txf )"));
    EXPECT_TRUE(ui()._testChartLabel->text().isEmpty());
    const QString lower = savedChart(QStringLiteral("lower.txf"));
    files.answers = { lower };
    page.onImportButtonPressed(eWorkflowStep(7));
    EXPECT_EQ(ui()._testChartLabel->text(), QStringLiteral("lower"));

    QFile broken(folder.filePath(QStringLiteral("broken.txf")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("\x01\x02 no chart");
    broken.close();
    prompts.boxes.clear();
    EXPECT_FALSE(page.onLoadInTestChartPage(broken.fileName()));
    page.grab().save(artifactPath(QStringLiteral("chart-load-error.png")));
    EXPECT_EQ(prompts.boxes,
        QStringList {
            Customization::getInstance()->applicationName() + QStringLiteral(": Cannot load test chart file") });
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(TestChartPrintTest, PrinterQaLoadsOnlyRecognisedControlWedges)
{
    const QString layout = savedChart(QStringLiteral("wedge.txf"));
    WorkflowModel::setCurrentWorkflowType(13, 1);
    // The model tells the wedge through the same reference model, and resets a chart that is none.
    WorkflowPages::instance().referenceQASettingsModel = &wedge;
    int wedgeView = 0;
    QObject::connect(&page, &TestChartView::sgUpdatePatchWedgeView, [&]() { ++wedgeView; });
    files.answers = {};
    page.onImportButtonPressed(eWorkflowStep(7));
    ASSERT_EQ(files.asked.size(), 1u);
    EXPECT_EQ(files.asked[0].caption, QStringLiteral("Select Wedge Layout"));
    EXPECT_EQ(files.asked[0].filter, QStringLiteral("Wedge Layouts (*.txf )"));

    wedge.answer = -1;
    EXPECT_FALSE(page.onTestChartDropped(layout));
    // The model says it when it resets the chart, then the page for the chart that is left.
    EXPECT_EQ(
        prompts.boxes.count(QStringLiteral("Cannot load control wedge: No valid control wedge patches detected")), 2);
    EXPECT_EQ(prompts.boxes.size(), 2);
    EXPECT_EQ(wedgeView, 0);
    wedge.answer = 3;
    EXPECT_TRUE(page.onTestChartDropped(layout));
    EXPECT_EQ(wedgeView, 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    WorkflowPages::instance().referenceQASettingsModel = nullptr;
}

} // namespace
