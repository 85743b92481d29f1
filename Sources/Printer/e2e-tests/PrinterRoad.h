// The steps of a new user's printer profiling through the real program on the test's X server, as
// the tests that start the program share them: widgets clicked and boxes answered as the user
// does, one picture per step under <build>/test-artifacts.
#ifndef VELQUOR_PRINTERROAD_H
#define VELQUOR_PRINTERROAD_H

#include <gtest/gtest.h>

#include <optional>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <lcms2.h>
#include <tiffio.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <memory>
#include <tuple>
#include <vector>

#include "BrenloStyleSliderWidget.h"
#include "DeviceConstants.h"
#include "DeviceController.h"
#include "FileChoiceService.h"
#include "IccProfileModel.h"
#include "Instruments/InstrumentClient.h"
#include "Instruments/MeasurementModels.h"
#include "Instruments/SimulatedFamilies.h"
#include "Instruments/SimulatedInstrument.h"
#include "Instruments/VirtualScene.h"
#include "KaleonSDKWrapper.h"
#include "LabColorValue.h"
#include "LightingParametersView.h"
#include "MainFrame.h"
#include "MeasuredColorValue.h"
#include "MeasurementDeviceNames.h"
#include "MeasurementViewBase.h"
#include "MeasurementWidgetForm.h"
#include "OrdvaneCustomization.h"
#include "PaperFormats.h"
#include "Patch.h"
#include "PatchSetModel.h"
#include "PatchSetView.h"
#include "PrinterIccProfileModel.h"
#include "PrinterIccProfileView.h"
#include "PrinterOptionTables.h"
#include "PrinterProfileSettingsView.h"
#include "PrivateCups.h"
#include "ProgramRun.h"
#include "ProgramSimulation.h"
#include "RailvoMeasurementView.h"
#include "SlidingStackedWidget.h"
#include "SheetraMeasurementView.h"
#include "SpectrelMeasurementViews.h"
#include "TestChartInfo.h"
#include "TestChartModel.h"
#include "TestChartView.h"
#include "TestChartWrapper.h"
#include "TiffSamples.h"
#include "Utilities.h"
#include "WorkflowModel.h"
#include "WorkflowPages.h"
#include "WorkflowSettings.h"
#include "WorkspaceUtilities.h"
#include "ZVGlossyButton.h"
#include "iPhotoButton.h"
#include "ui_MainFrameForm.h"
#include "ui_TestChartForm.h"

namespace {

using ProgramRun::choose;
using ProgramRun::click;
using ProgramRun::typeValue;
using ProgramRun::waitFor;

using ProgramRun::PrinterGroupEdition;

// The chart pages go into a folder of the test's own.
class ChartFiles : public FileChoiceService {
public:
    QString openFileName(QWidget*, const QString& caption, const QString&, const QString&) override
    {
        asked << caption;
        if (caption == QStringLiteral("Select measurement"))
            return measurementToOpen;
        if (caption == QStringLiteral("Select patch set"))
            return patchSetToOpen;
        return caption == QStringLiteral("Load Workflow File") ? workflow : QString();
    }
    QString saveFileName(QWidget*, const QString& caption, const QString&, const QString&) override
    {
        asked << caption;
        if (caption == QStringLiteral("Save Workflow File"))
            return workflow;
        return folder.filePath(QStringLiteral("E2E chart.tif"));
    }
    QString saveFileNameWithFilter(QWidget* parent, const QString& caption, const QString& folder,
        const QString& filter, QString* selected) override
    {
        if (caption != QStringLiteral("Save measurement"))
            return saveFileName(parent, caption, folder, filter);
        asked << caption;
        offered = filter.split(QStringLiteral(";;"));
        if (selected)
            *selected = measurementFilter;
        return measurementFile;
    }
    // Where "Save Workflow" writes and "Load Workflow" reads.
    QString workflow;
    // Where the measurement page's Save writes, the filter the user picks, and what "Load" of the
    // page opens.
    QString measurementFile;
    QString measurementFilter;
    QStringList offered;
    QString measurementToOpen;
    // What "Load" of the patch-set page opens.
    QString patchSetToOpen;
    QTemporaryDir folder;
    QStringList asked;
};

// Boxes are written down with their texts and answered with their OK; a box without one is
// cancelled and any other dialog refused, so what the road does not expect shows as a failure.
class RoadPrompts : public ProgramRun::RecordingPrompts {
public:
    // The user reads each box and goes on with its OK where it has one.
    QMessageBox::StandardButton prompt(QWidget* parent, QMessageBox::Icon icon, const QString& title,
        const QString& text, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) override
    {
        const QMessageBox::StandardButton answer
            = RecordingPrompts::prompt(parent, icon, title, text, buttons, defaultButton);
        for (const QString& agreed : yesTo)
            if (text.contains(agreed) && buttons.testFlag(QMessageBox::Yes)) {
                // Expected and agreed to: not among the boxes a step should not have shown.
                boxes.removeLast();
                agreedTo << title + QStringLiteral(": ") + text;
                return QMessageBox::Yes;
            }
        if (closeWithCancel)
            return QMessageBox::Cancel;
        return buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : answer;
    }
    // The user closes each box with Escape, its Cancel, instead of its OK.
    bool closeWithCancel = false;
    // Questions the user answers Yes, by a part of their text, and those so answered.
    QStringList yesTo;
    QStringList agreedTo;
    int exec(QDialog& dialog) override
    {
        if (auto* print = qobject_cast<QPrintDialog*>(&dialog))
            return printDialog(*print);
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        if (!box) {
            boxes << QStringLiteral("dialog: ") + dialog.windowTitle();
            return QDialog::Rejected;
        }
        boxes << QStringLiteral("box: ") + box->windowTitle() + QStringLiteral(": ") + box->text()
                + QStringLiteral(" / ") + box->informativeText();
        return box->button(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::Cancel;
    }

    // The print dialog opens on the print service's default paper: the user picks the chart's and
    // prints. The page files the print converts are copied aside first, as their folder goes with
    // the print.
    int printDialog(QPrintDialog& dialog)
    {
        ++printDialogs;
        printQueue = dialog.printer()->printerName();
        dialog.printer()->setPageSize(paper);
        printedPages.clear();
        // In the run's folder, where the print makes its own.
        const QDir temporary(Utilities::temporaryFolder());
        for (const QString& sub : temporary.entryList({ QStringLiteral("velquor-print-*") }, QDir::Dirs)) {
            const QDir folder(temporary.filePath(sub));
            for (const QString& name : folder.entryList({ QStringLiteral("*.tif") }, QDir::Files, QDir::Name)) {
                const QString copy = printCopies.filePath(QStringLiteral("%1-%2").arg(printDialogs).arg(name));
                if (QFile::copy(folder.filePath(name), copy))
                    printedPages << copy;
            }
        }
        return QDialog::Accepted;
    }
    QPageSize paper { QPageSize::A4 };
    QTemporaryDir printCopies;
    // The copies of the last print's page files, in page order.
    QStringList printedPages;
    QString printQueue;
    int printDialogs = 0;
};

// The CGATS file the measurement page exported last.
QString cgatsExport;

// What the printer roads of a test have around their program runs, for the test's whole life (a
// new start of the program reads the same home): the print's page files in a temporary folder of
// the test's own, a print service of its own (its CMYK PostScript queue the default; one that
// cannot start is the test's failure, and the road goes on with the chart saved as page images)
// and a new user's home with the simulation on.
class RoadSurroundings {
public:
    RoadSurroundings()
        : m_savedTemporary(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", m_temporary.path().toUtf8());
        QString why;
        scheduler = cups.start(&why) && cups.addChartQueues(&why)
            && cups.setDefaultQueue(QLatin1String(PrivateCups::kCmykQueue), &why);
        if (!scheduler)
            ADD_FAILURE() << "no private print scheduler: " << why.toStdString();
        home.emplace();
    }
    ~RoadSurroundings()
    {
        home.reset();
        if (m_savedTemporary.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_savedTemporary);
    }
    RoadSurroundings(const RoadSurroundings&) = delete;
    RoadSurroundings& operator=(const RoadSurroundings&) = delete;
    bool isValid() const { return m_temporary.isValid() && home && home->isValid(); }

private:
    // Before the others: made in the folder the process had.
    QTemporaryDir m_temporary;
    QByteArray m_savedTemporary;

public:
    PrivateCups cups;
    bool scheduler = false;
    std::optional<ProgramRun::FreshHome> home;
};

struct RoadRun {
    MainFrame* window = nullptr;
    RoadPrompts* prompts = nullptr;
    std::unique_ptr<Instruments::InstrumentClient> table;
    // The print scheduler of the test's own; null when none could start (a failure of the test; the
    // chart is saved then, so that the rest of the road still runs).
    PrivateCups* cups = nullptr;
    int picture = 0;
    // Put before the step names of the pictures, so roads do not share pictures.
    QString pictureSteps;
};

// The window as the user sees it, numbered in the order of the road.
inline void picture(RoadRun& run, const QString& step)
{
    SlidingStackedWidget* panel = run.window->ui.leftAssetStackWidget;
    EXPECT_TRUE(waitFor([panel] { return !panel->isSliding(); }));
    for (QPushButton* close : run.window->findChildren<QPushButton*>(QStringLiteral("_closeButton")))
        if (close->isVisible())
            click(close);
    QApplication::processEvents();
    const QString named = step.startsWith(run.pictureSteps) ? step : run.pictureSteps + step;
    const QString name = QStringLiteral("printer-e2e-%1-%2.png").arg(++run.picture, 2, 10, QLatin1Char('0')).arg(named);
    const QImage image = run.window->grab().toImage();
    EXPECT_EQ(image.size(), run.window->size()) << name.toStdString();
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 1) << name.toStdString() << " is one flat colour";
    EXPECT_TRUE(image.save(ProgramRun::artifactPath(QString(), name))) << name.toStdString();
}

template <typename Page> Page* shown(RoadRun& run)
{
    return qobject_cast<Page*>(run.window->ui._scrollArea->widget());
}

// Next on the step bar until the page of that class is shown; no box on the way.
template <typename Page> Page* nextUntil(RoadRun& run, int most = 6)
{
    for (int steps = 0; steps < most && !shown<Page>(run); ++steps) {
        const eWorkflowStep before = run.window->currentStep();
        click(run.window->ui._nextButton);
        if (::testing::Test::HasFatalFailure())
            return nullptr;
        EXPECT_TRUE(run.prompts->boxes.isEmpty()) << run.prompts->boxes.join('\n').toStdString();
        run.prompts->boxes.clear();
        if (run.window->currentStep() == before) {
            ADD_FAILURE() << "step " << int(before) << " refused to go on";
            return nullptr;
        }
    }
    return shown<Page>(run);
}

inline void startPrinterProfiling(RoadRun& run)
{
    MainFrame& window = *run.window;
    ASSERT_EQ(window.currentStep(), eStepLandingsPage);
    picture(run, QStringLiteral("landing"));
    SlidingStackedWidget* panel = window.ui.leftAssetStackWidget;
    click(window.findChild<QAbstractButton*>(QStringLiteral("_proModeButton")));
    auto* section = window.findChild<QAbstractButton*>(QStringLiteral("printerWidgetButton"));
    auto* profiling = window.findChild<QAbstractButton*>(QStringLiteral("btnPrinterProfiling"));
    ASSERT_TRUE(section && profiling);
    ASSERT_TRUE(waitFor([section] { return section->isVisible(); }));
    if (!profiling->isVisible())
        click(section);
    ASSERT_TRUE(waitFor([profiling, panel] { return profiling->isVisible() && !panel->isSliding(); }));
    choose(window.ui.cbColorSpace, printerTypeNames().value(1));
    ASSERT_EQ(WorkflowModel::getCurrentColorSpace(), 1);
    // The simulated edition monitor of the scene lets the workflow start without a box.
    click(profiling);
    ASSERT_TRUE(run.prompts->boxes.isEmpty()) << run.prompts->boxes.join('\n').toStdString();
    ASSERT_EQ(WorkflowModel::getCurrentWorkflowType(), 6);
    // Nothing measured or built in a new workflow; the steps whose defaults are usable are ticked.
    for (const char* name : { "_measurementButton", "_iccProfileButton" }) {
        auto* step = window.findChild<ZVGlossyButton*>(QLatin1String(name));
        ASSERT_NE(step, nullptr) << name;
        EXPECT_FALSE(step->isGreen()) << name << " is ticked in a new workflow";
    }
    for (const char* name : { "_lightingButton", "_profileSettingsButton" }) {
        auto* step = window.findChild<ZVGlossyButton*>(QLatin1String(name));
        ASSERT_NE(step, nullptr) << name;
        EXPECT_TRUE(step->isGreen()) << name << " has not the form's tick in a new workflow";
    }
}

// The patch-set page's count of patches (the page shown, else reached by Next) set to patches.
inline void choosePatchSet(RoadRun& run, int patches = 1617)
{
    PatchSetView* page = nextUntil<PatchSetView>(run);
    ASSERT_NE(page, nullptr) << "no patch-set page";
    auto* count = page->findChild<BrenloStyleSliderWidget*>(QStringLiteral("_numberPatchesZid"));
    ASSERT_NE(count, nullptr);
    if (!count->isVisible())
        click(page->findChild<QAbstractButton*>(QStringLiteral("_numberOfPatchesButton")));
    ASSERT_TRUE(waitFor([count] { return count->isVisible(); }));
    typeValue(count, patches);
    TestChartInfo* chart = WorkflowPages::instance().patchSetModel->testChartInfo();
    ASSERT_TRUE(waitFor([chart, patches] { return chart->corePatchCount() == patches; }))
        << "the patch set holds " << chart->corePatchCount();
    picture(run, QStringLiteral("patch-set"));
}

// 8-bit samples of a TIFF as the chart pages and Ghostscript's renderings hold them.
using VelquorTest::readTiff;
using VelquorTest::Samples;

// Where the patches of a chart page stand on the sheet, cm from its top left corner.
struct PageGeometry {
    double left = 0, top = 0, patchWidth = 0, patchHeight = 0;
    double centreX(int column) const { return left + (column + 0.5) * patchWidth; }
    double centreY(int row) const { return top + (row + 0.5) * patchHeight; }
};

inline PageGeometry pageGeometry(TestChartWrapper& wrapper)
{
    PageGeometry g;
    g.left = wrapper.getLeftMargin();
    g.top = wrapper.getTopMargin() + wrapper.getHeaderEdgeAbsolute();
    g.patchWidth = wrapper.getPatchWidthAbsolute();
    g.patchHeight = wrapper.getPatchHeightAbsolute();
    return g;
}

// The printed chart as it lies in the scene: under the chart's title, its patches the chart's
// device values in the chart's order.
inline void expectTheChartInTheScene(const QString& title, TestChartInfo& chart, Instruments::Scene& scene)
{
    std::string error;
    ASSERT_TRUE(Instruments::readSceneFile(Instruments::sceneFilePath(), scene, error)) << error;
    const Instruments::SceneChart* placed = scene.chart(title.toStdString());
    ASSERT_NE(placed, nullptr) << "no chart \"" << title.toStdString() << "\" in the scene";
    EXPECT_EQ(placed->colorSpace, "CMYK");
    const QList<ZVCT::Patch>& patches = chart.patches();
    ASSERT_EQ(int(placed->patches.size()), patches.size());
    QStringList differing;
    for (int i = 0; i < patches.size(); ++i) {
        ZVCT::ColorValue* target = nullptr;
        ASSERT_TRUE(patches[i].targetColor(target) && target);
        const QVector<double> want = target->coordinates();
        const std::vector<double>& got = placed->patches[size_t(i)].values;
        bool same = want.size() == int(got.size());
        for (int c = 0; same && c < want.size(); ++c)
            same = std::abs(want[c] - got[size_t(c)]) < 1e-3;
        if (!same)
            differing << QString::number(i);
    }
    EXPECT_TRUE(differing.isEmpty()) << differing.size() << " scene patches unlike the chart's, first "
                                     << differing.mid(0, 5).join(", ").toStdString();
}

// Each patch's place in the virtual scene's chart of that name, "page row column", in the chart's
// order; empty without such a chart.
inline QStringList scenePlaces(const QString& name)
{
    Instruments::Scene scene;
    std::string error;
    if (!Instruments::readSceneFile(Instruments::sceneFilePath(), scene, error))
        return {};
    const Instruments::SceneChart* chart = scene.chart(name.toStdString());
    QStringList places;
    if (chart)
        for (const Instruments::ScenePatch& patch : chart->patches)
            places << QStringLiteral("%1 %2 %3").arg(patch.page).arg(patch.row).arg(patch.column);
    return places;
}

// "Print" on the test chart page: one PostScript job per chart page on the CMYK queue, each
// rendering in Ghostscript at the chart's paper size with the scene's device values at every patch
// centre, which the page files the print converted hold too; the printed chart in the scene under
// the chart's title. title: that title.
inline void printTheChart(RoadRun& run, QString& title)
{
    TestChartView* page = shown<TestChartView>(run);
    ASSERT_NE(page, nullptr);
    TestChartModel* model = page->model();
    TestChartInfo* chart = model->testChartInfo();
    TestChartWrapper* wrapper = model->testChartWrapper();
    ASSERT_TRUE(chart && wrapper);
    const int pages = model->pageCount();
    title = model->titleString();
    const double paperWidth = wrapper->getAbsolutePaperWidth();
    const double paperHeight = wrapper->getAbsolutePaperHeight();
    const PageGeometry geometry = pageGeometry(*wrapper);
    RoadPrompts& prompts = *run.prompts;
    // The paper the user picks in the print dialog: the chart's.
    prompts.paper = QPageSize(
        QPageSize::id(QSizeF(std::min(paperWidth, paperHeight) * 10, std::max(paperWidth, paperHeight) * 10),
            QPageSize::Millimeter, QPageSize::FuzzyMatch));
    const int dialogs = prompts.printDialogs;
    QString why;
    const int before = run.cups->endedJobs(&why).size();
    click(page->form()->_btnPrint);
    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.join('\n').toStdString();
    prompts.boxes.clear();
    ASSERT_EQ(prompts.printDialogs, dialogs + 1);
    EXPECT_EQ(prompts.printQueue, QLatin1String(PrivateCups::kCmykQueue)) << "the service's default printer";
    ASSERT_EQ(prompts.printedPages.size(), pages) << "page files the print converted";

    QList<PrivateCups::Job> jobs;
    ASSERT_TRUE(run.cups->waitForEndedJobs(before + pages, 120000, &jobs, &why)) << why.toStdString();
    jobs = jobs.mid(before);
    ASSERT_EQ(jobs.size(), pages);
    for (const PrivateCups::Job& job : jobs) {
        EXPECT_EQ(job.state, QStringLiteral("completed"));
        EXPECT_EQ(job.attributes.value(QStringLiteral("job-name")), title);
        EXPECT_EQ(job.attributes.value(QStringLiteral("document-format")), QStringLiteral("application/postscript"));
    }
    QFile device(run.cups->deviceFile(QLatin1String(PrivateCups::kCmykQueue)));
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    EXPECT_TRUE(device.readAll() == run.cups->jobDocument(jobs.last().id)) << "the device file is the last job";

    Instruments::Scene scene;
    expectTheChartInTheScene(title, *chart, scene);
    if (::testing::Test::HasFatalFailure())
        return;
    const Instruments::SceneChart* placed = scene.chart(title.toStdString());
    QTemporaryDir renders;
    for (int number = 1; number <= pages; ++number) {
        SCOPED_TRACE(number);
        const Samples tiff = readTiff(prompts.printedPages.at(number - 1));
        ASSERT_EQ(tiff.channels, 4) << "the page file is no 8-bit CMYK TIFF";
        ASSERT_FALSE(tiff.data.empty());
        ASSERT_GT(tiff.resolution, 0);
        const Samples print = VelquorTest::renderCmykJob(run.cups->jobDocument(jobs.at(number - 1).id), renders.path(),
            QStringLiteral("job%1.ps").arg(number), tiff.resolution, &why);
        ASSERT_EQ(print.channels, 4) << why.toStdString();
        // The page at the chart's paper size, within a pixel.
        const double pixel = 2.54 / tiff.resolution;
        EXPECT_NEAR(print.width * pixel, paperWidth, 1.5 * pixel);
        EXPECT_NEAR(print.height * pixel, paperHeight, 1.5 * pixel);
        int patches = 0;
        QStringList wrong;
        for (const Instruments::ScenePatch& patch : placed->patches) {
            if (patch.page != number)
                continue;
            ++patches;
            const double x = geometry.centreX(patch.column);
            const double y = geometry.centreY(patch.row);
            for (int c = 0; c < 4; ++c) {
                const int inFile = tiff.at(x, y, c);
                const int printed = print.at(x, y, c);
                if (std::abs(inFile / 2.55 - patch.values[size_t(c)]) > 0.5
                    || std::abs(printed / 2.55 - patch.values[size_t(c)]) > 0.5)
                    wrong << QStringLiteral("row %1 column %2 ink %3: scene %4, page file %5, printed %6")
                                 .arg(patch.row)
                                 .arg(patch.column)
                                 .arg(c)
                                 .arg(patch.values[size_t(c)])
                                 .arg(inFile / 2.55)
                                 .arg(printed / 2.55);
            }
        }
        EXPECT_GT(patches, 0);
        EXPECT_TRUE(wrong.isEmpty()) << wrong.size()
                                     << " samples off, first: " << wrong.mid(0, 5).join('\n').toStdString();
    }
    picture(run, QStringLiteral("print"));
}

// The chart on the test chart page printed through the print scheduler of the test's own or,
// without one (the test has failed already), saved as page images; either places it in the virtual
// scene. title: the scene chart's name.
inline void printOrSaveTheChart(RoadRun& run, ChartFiles& files, QString& title)
{
    if (run.cups) {
        printTheChart(run, title);
        return;
    }
    std::cout << "printing: no print scheduler could start; the chart is saved instead" << std::endl;
    TestChartView* page = shown<TestChartView>(run);
    ASSERT_NE(page, nullptr);
    TestChartModel* model = page->model();
    const int pages = model->pageCount();
    const int asked = files.asked.size();
    click(page->form()->_btnSaveAs);
    ASSERT_EQ(files.asked.size(), asked + 1);
    for (int i = 1; i <= pages; ++i)
        EXPECT_TRUE(QFileInfo::exists(files.folder.filePath(QStringLiteral("E2E chart_%1_%2.tif").arg(i).arg(pages))))
            << "page " << i;
    // A saved chart lies in the scene under the name the user saved it as.
    title = QStringLiteral("E2E chart");
    Instruments::Scene scene;
    expectTheChartInTheScene(title, *model->testChartInfo(), scene);
    picture(run, QStringLiteral("print"));
}

// The scanning table's chart on A4, printed through the print scheduler of the test's own (or,
// without one, saved as page images): either places it in the virtual scene. title: the scene
// chart's name.
inline void layOutAndPrintTheChart(RoadRun& run, ChartFiles& files, QString& title)
{
    TestChartView* page = nextUntil<TestChartView>(run);
    ASSERT_NE(page, nullptr) << "no test-chart page";
    Ui::TestChartForm* form = page->form();
    TestChartModel* model = page->model();
    choose(form->deviceTypeComboBox, allMeasurementDeviceNames().value(MeasurementDeviceRailvo));
    ASSERT_EQ(model->measurementDevice(), MeasurementDeviceRailvo);
    choose(form->paperFormatComboBox, paperFormatNames(model->dimensionUnit() != 0).value(2));
    ASSERT_EQ(model->paperFormat(), 2);
    const int pages = model->testChartWrapper()->getNumberOfPages();
    ASSERT_GE(pages, 1);
    EXPECT_EQ(form->_pageLabel->text(), QStringLiteral("Page %1 of %2").arg(model->currentPage()).arg(pages));
    ASSERT_FALSE(model->titleString().isEmpty());
    picture(run, QStringLiteral("test-chart"));
    printOrSaveTheChart(run, files, title);
}

inline std::string debugTable(Instruments::SimulatedInstrument& table)
{
    std::string out = "\ncommands:";
    const auto& received = table.receivedCommands();
    for (size_t i = received.size() > 12 ? received.size() - 12 : 0; i < received.size(); ++i) {
        out += " " + received[i].name;
        if (const std::string* row = received[i].argument("ChartNumberOfRows"))
            out += "(rows " + *row + ")";
    }
    auto* controller = ZevrinDevice::DeviceController::controllerForDevice("Railvo");
    out += "\nstep " + std::to_string(controller ? int(controller->currentStep()) : -99);
    return out;
}

// The controller of that instrument (the table unless named) has no command waiting, over a few
// passes of the event loop.
inline bool waitUntilIdle(const char* device = "Railvo")
{
    auto* controller = ZevrinDevice::DeviceController::controllerForDevice(device);
    if (!controller)
        return false;
    int quiet = 0;
    return waitFor([controller, &quiet] {
        quiet = controller->isCommandPending() ? 0 : quiet + 1;
        return quiet >= 5;
    });
}

// The Measurement step reached by Next, its hosted page shown and of the kind the chart's instrument
// asks for; page stays null when the step or its page does not come.
template <class Page> void reachMeasurementPage(RoadRun& run, Page*& page)
{
    page = nullptr;
    MeasurementWidgetForm* step = nextUntil<MeasurementWidgetForm>(run);
    ASSERT_NE(step, nullptr) << "no Measurement step";
    ASSERT_TRUE(waitFor([step] { return step->hostedPage() && step->hostedPage()->isVisible(); }));
    page = dynamic_cast<Page*>(step->hostedPage());
    ASSERT_NE(page, nullptr) << step->hostedPage()->metaObject()->className();
}

// The page's message each time it ticks the Measurement step, while this lives (gone with the step:
// the page ticks the step again when measurements are loaded later).
class CompletionLines {
public:
    CompletionLines(MeasurementViewBase* page, QLabel* message)
    {
        QObject::connect(page, &MeasurementViewBase::sgWorkflowStepSetGreen, &m_listening,
            [this, message](eWorkflowStep step, bool green) {
                if (step == eStepMeasurement && green)
                    lines << message->text();
            });
    }
    QStringList lines;

private:
    QObject m_listening;
};

inline void measureWithTheTable(RoadRun& run, const QString& title, std::vector<int> order = {})
{
    RailvoMeasurementView* page = nullptr;
    ASSERT_NO_FATAL_FAILURE(reachMeasurementPage(run, page));
    auto* measure = page->findChild<QPushButton*>(QStringLiteral("measureButton"));
    auto* message = page->findChild<QLabel*>(QStringLiteral("_messageLabel"));
    ASSERT_TRUE(measure && message);
    ASSERT_TRUE(waitFor([measure] { return measure->isVisible() && measure->isEnabled(); }))
        << message->text().toStdString();
    picture(run, QStringLiteral("measurement-empty"));

    auto* table = run.table->as<Instruments::SimulatedRailvo>();
    ASSERT_NE(table, nullptr);
    TestChartInfo* chart = WorkflowPages::instance().testChartModel->testChartInfo();
    const int pages = WorkflowPages::instance().testChartModel->pageCount();
    CompletionLines completion(page, message);
    QStringList& completed = completion.lines;
    const double width = chart->patchSizeWidthValue();
    const double height = chart->patchSizeHeightValue();
    // The sheets in the order given, else page by page; the user turns to the first.
    if (order.empty())
        for (int number = 1; number <= pages; ++number)
            order.push_back(number);
    ASSERT_EQ(int(order.size()), pages);
    auto* forward = page->findChild<QAbstractButton*>(QStringLiteral("_pageForwardButton"));
    ASSERT_NE(forward, nullptr);
    while (page->currentPage() < order.front() && forward->isEnabled())
        click(forward);
    ASSERT_EQ(page->currentPage(), order.front());
    for (size_t sheet = 0; sheet < order.size(); ++sheet) {
        const int number = order[sheet];
        const bool last = sheet + 1 == order.size();
        SCOPED_TRACE(number);
        Instruments::SensorPlacement onPage;
        onPage.target = Instruments::SensorPlacement::Target::Patch;
        onPage.page = number;
        onPage.chart = title.toStdString();
        table->placeSensor(onPage);
        // A turned page waits for the next sheet: the user lays it down and presses Measure at once.
        if (sheet > 0) {
            EXPECT_EQ(message->text(),
                QStringLiteral("Please place page %1 on the Railvo table and press \"Measure\" to continue...")
                    .arg(number));
        }
        ASSERT_TRUE(waitFor([measure] { return measure->isEnabled(); })) << message->text().toStdString();
        click(measure);
        ASSERT_TRUE(waitFor([message] { return message->text().startsWith(QStringLiteral("Set position 1")); }))
            << message->text().toStdString();
        // Top left, bottom left and bottom right corner patches, as the table's user points at them.
        const int rows = chart->rowsOnPage(number);
        const int columns = chart->columnsOnPage(number);
        ASSERT_GT(rows * columns, 0);
        const double left = 20, bottom = 20;
        const std::array<std::pair<double, double>, 3> corners { { { left, bottom + rows * height }, { left, bottom },
            { left + columns * (width + 1), bottom } } };
        for (size_t corner = 0; corner < corners.size(); ++corner) {
            const QString before = message->text();
            table->setHeadPosition(corners[corner].first, corners[corner].second);
            // The user presses once the table has taken the page's last command.
            ASSERT_TRUE(waitUntilIdle()) << "corner " << corner << debugTable(*table);
            table->pressMeasureButton();
            ASSERT_TRUE(waitFor([message, before] { return message->text() != before; }, 20000))
                << "corner " << corner << ": " << before.toStdString()
                << "\nboxes: " << run.prompts->boxes.join(QLatin1Char('\n')).toStdString() << debugTable(*table);
        }
        // The page turns to the next sheet without readings once this one's rows are in; the last
        // ends the run, the step turning green with the completion line.
        const int next = last ? 0 : order[sheet + 1];
        ASSERT_TRUE(waitFor(
            [page, next, &completed] { return next ? page->currentPage() == next : !completed.isEmpty(); }, 120000))
            << message->text().toStdString() << "\nboxes: " << run.prompts->boxes.join('\n').toStdString()
            << debugTable(*table) << " page " << page->currentPage();
        EXPECT_TRUE(last || completed.isEmpty()) << "completed with a page unmeasured";
    }
    ASSERT_EQ(completed.size(), 1);
    EXPECT_EQ(
        completed.first(), QStringLiteral("Measurement completed successfully. Double Click to view Patch Data."));
    EXPECT_TRUE(run.prompts->boxes.join('\n').contains(QStringLiteral("The corner patches have been located.")));
    run.prompts->boxes.clear();
    picture(run, QStringLiteral("measurement-done"));
}

// The program's simulated hand-held has no command waiting, over a few passes of the event loop.
inline bool waitUntilTheHandHeldIsIdle()
{
    return waitUntilIdle("Spectrel");
}

// Calibrate on the hand-held's measuring page once the instrument is idle: the full page's, or the
// one under the calibration instructions of the easy page, whichever is offered.
inline void calibrateTheHandHeld(QWidget& page)
{
    auto* message = page.findChild<QLabel*>(QStringLiteral("_messageLabel"));
    auto* full = page.findChild<QPushButton*>(QStringLiteral("calibrateButton"));
    auto* instructed = page.findChild<QPushButton*>(QStringLiteral("calibrateBtn"));
    ASSERT_TRUE(message && full && instructed);
    ASSERT_TRUE(waitUntilTheHandHeldIsIdle());
    QPushButton* calibrate = nullptr;
    ASSERT_TRUE(waitFor([&] {
        calibrate = nullptr;
        for (QPushButton* button : { full, instructed })
            if (button->isVisible() && button->isEnabled())
                calibrate = button;
        return calibrate != nullptr;
    })) << message->text().toStdString();
    click(calibrate);
}

// How the hand-held scans a row: once in single scan, forward and back again in dual scan.
enum class HandHeldScan { Single, Dual };

// The Measurement step with the program's simulated second-generation hand-held: calibrated on its
// white tile, in single scan (the user takes it) or in dual scan (the page must have chosen it), it
// scans the chart of that title in the scene row by row as the page asks, to the completion line and
// the step turning green.
inline void measureWithTheHandHeld(RoadRun& run, const QString& title, HandHeldScan scan = HandHeldScan::Single)
{
    SpectrelGen2MeasurementView* page = nullptr;
    ASSERT_NO_FATAL_FAILURE(reachMeasurementPage(run, page));
    auto* message = page->findChild<QLabel*>(QStringLiteral("_messageLabel"));
    const bool dual = scan == HandHeldScan::Dual;
    auto* mode = page->findChild<QAbstractButton*>(dual ? QStringLiteral("dualScan") : QStringLiteral("singleScan"));
    ASSERT_TRUE(message && mode);
    Instruments::InstrumentClient* handHeld = simulatedInstrument("Spectrel");
    ASSERT_NE(handHeld, nullptr) << "no simulated hand-held in the program";
    ASSERT_TRUE(waitFor([mode] { return mode->isVisible(); })) << message->text().toStdString();
    if (!dual && !mode->isChecked())
        click(mode);
    ASSERT_TRUE(mode->isChecked()) << mode->text().toStdString();
    picture(run, QStringLiteral("hand-held-measurement-empty"));
    ASSERT_NO_FATAL_FAILURE(calibrateTheHandHeld(*page));
    ASSERT_TRUE(waitFor([message] { return message->text().startsWith(QStringLiteral("Measuring row 1 ")); }))
        << message->text().toStdString() << "\n"
        << run.prompts->boxes.join('\n').toStdString();

    TestChartInfo* chart = WorkflowPages::instance().testChartModel->testChartInfo();
    CompletionLines completion(page, message);
    QStringList& completed = completion.lines;
    const QRegularExpression asked(QStringLiteral("^Measuring row (\\d+) on page (\\d+)"));
    const QRegularExpression nextSheet(QStringLiteral("Continue with test chart page (\\d+)$"));
    const QString scanBack = QStringLiteral("Forward scan complete");
    const int perPage = chart->numberPatchRows();
    ASSERT_GT(perPage, 0);
    const int pages = WorkflowPages::instance().testChartModel->pageCount();
    const int scansPerRow = dual ? 2 : 1;
    Instruments::SensorPlacement strip;
    strip.target = Instruments::SensorPlacement::Target::Patch;
    strip.chart = title.toStdString();
    int scans = 0;
    for (int press = 0; press < 2 * scansPerRow * perPage * pages && completed.isEmpty(); ++press) {
        // The page asks for a row, or for the first row of the next sheet when one is done; in dual
        // scan the row scanned forward is scanned back where it lies.
        if (!(dual && message->text().startsWith(scanBack))) {
            const QRegularExpressionMatch match = asked.match(message->text());
            const QRegularExpressionMatch turned = nextSheet.match(message->text());
            ASSERT_TRUE(match.hasMatch() || turned.hasMatch()) << message->text().toStdString();
            strip.page = match.hasMatch() ? match.captured(2).toInt() : turned.captured(1).toInt();
            strip.row = match.hasMatch() ? (match.captured(1).toInt() - 1) % perPage : 0;
        }
        handHeld->instrument().placeSensor(strip);
        // A press while the instrument still works on a command is dropped: the user waits for it.
        ASSERT_TRUE(waitUntilTheHandHeldIsIdle());
        const QString before = message->text();
        handHeld->instrument().pressMeasureButton();
        ++scans;
        ASSERT_TRUE(waitFor([&] { return !completed.isEmpty() || message->text() != before; }, 20000))
            << before.toStdString() << "\n"
            << run.prompts->boxes.join('\n').toStdString();
    }
    ASSERT_FALSE(completed.isEmpty()) << message->text().toStdString();
    int rows = 0;
    for (int number = 1; number <= pages; ++number)
        rows += chart->rowsOnPage(number);
    EXPECT_EQ(scans, scansPerRow * rows) << "scans per row: " << scansPerRow;
    const QString done = QStringLiteral("Measurement completed successfully. Double Click to view Patch Data.");
    EXPECT_TRUE(waitFor([message, &done] { return message->text() == done; })) << message->text().toStdString();
    auto* measurement = run.window->findChild<ZVGlossyButton*>(QStringLiteral("_measurementButton"));
    ASSERT_NE(measurement, nullptr);
    EXPECT_TRUE(waitFor([measurement] { return measurement->isGreen(); })) << "the Measurement step is not green";
    EXPECT_TRUE(run.prompts->boxes.isEmpty()) << run.prompts->boxes.join('\n').toStdString();
    run.prompts->boxes.clear();
    picture(run, QStringLiteral("hand-held-measurement-done"));
}

// The chart's patches' Lab values in the chart's selected condition, in patch order.
std::vector<cmsCIELab> measuredLab()
{
    std::vector<cmsCIELab> values;
    TestChartInfo* chart = WorkflowPages::instance().testChartModel->testChartInfo();
    const auto condition = eIlluminationMode(chart->selectedMeasurementCondition());
    for (const ZVCT::Patch& patch : chart->patches()) {
        ZVCT::MeasuredColorValue* m2 = nullptr;
        ZVCT::LabColorValue read;
        if (!patch.measuredColor(condition, m2) || !m2 || !m2->convertToDefaultLab(read))
            continue;
        const QVector<double> lab = read.coordinates();
        values.push_back({ lab[0], lab[1], lab[2] });
    }
    return values;
}

// The measurement page's Save writes the measurements as a measurement file, which its Load reads
// back to the same colours, and as CGATS.
inline void saveTheMeasurements(RoadRun& run, ChartFiles& files)
{
    ASSERT_NE(shown<MeasurementWidgetForm>(run), nullptr) << "not on the Measurement step";
    const std::vector<cmsCIELab> before = measuredLab();
    ASSERT_FALSE(before.empty());
    files.measurementFile = files.folder.filePath(QStringLiteral("E2E measurements.mxf"));
    files.measurementFilter = QStringLiteral("Measurement Files (*.mxf)");
    click(run.window->ui._saveButton);
    ASSERT_TRUE(QFileInfo(files.measurementFile).size() > 0) << files.asked.join('\n').toStdString();
    EXPECT_TRUE(files.offered.contains(files.measurementFilter)) << files.offered.join('\n').toStdString();

    files.measurementToOpen = files.measurementFile;
    click(run.window->ui._importButton);
    const std::vector<cmsCIELab> after = measuredLab();
    ASSERT_EQ(after.size(), before.size());
    double worst = 0;
    for (size_t i = 0; i < before.size(); ++i)
        worst = std::max(worst, cmsCIE2000DeltaE(&before[i], &after[i], 1, 1, 1));
    EXPECT_LT(worst, 1e-3) << "the measurement file read back";
    // A file from outside the assets is offered to them.
    EXPECT_EQ(run.prompts->boxes.size(), 1) << run.prompts->boxes.join('\n').toStdString();
    run.prompts->boxes.clear();

    // One CGATS file per measuring condition, its name telling the condition.
    files.measurementFile = files.folder.filePath(QStringLiteral("E2E measurements.txt"));
    files.measurementFilter = QStringLiteral("Velquor CGATS CIELab (*.txt)");
    click(run.window->ui._saveButton);
    const QStringList written
        = QDir(files.folder.path()).entryList({ QStringLiteral("E2E measurements*.txt") }, QDir::Files);
    ASSERT_FALSE(written.isEmpty()) << QDir(files.folder.path()).entryList().join('\n').toStdString();
    QFile cgats(files.folder.filePath(written.first()));
    ASSERT_TRUE(cgats.open(QIODevice::ReadOnly)) << written.first().toStdString();
    const QString text = QString::fromUtf8(cgats.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("CGATS"))) << text.left(300).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("LAB_L"))) << text.left(600).toStdString();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("NUMBER_OF_SETS\\s+\"?%1\\b").arg(before.size())).match(text).hasMatch())
        << text.left(600).toStdString();
    cgatsExport = cgats.fileName();
    EXPECT_TRUE(run.prompts->boxes.isEmpty()) << run.prompts->boxes.join('\n').toStdString();
    run.prompts->boxes.clear();
}

// The virtual printer's truth found without its model: LittleCMS's absolute colorimetric Lab D50 of
// the CMYK values through the profile it prints with (the program's own CMYK profile, the scene's
// default), which is what every condition reads where no paper shows and M2 reads everywhere.
class TruthProfile {
public:
    TruthProfile()
    {
        cmsHPROFILE printer = cmsOpenProfileFromFile(VELQUOR_PROGRAM_FOLDER "/Profiles/CMYK-Profile.icc", "r");
        cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
        if (printer)
            m_toLab = cmsCreateTransform(printer, TYPE_CMYK_DBL, lab, TYPE_Lab_DBL, INTENT_ABSOLUTE_COLORIMETRIC, 0);
        cmsCloseProfile(lab);
        if (printer)
            cmsCloseProfile(printer);
    }
    ~TruthProfile()
    {
        if (m_toLab)
            cmsDeleteTransform(m_toLab);
    }
    TruthProfile(const TruthProfile&) = delete;
    TruthProfile& operator=(const TruthProfile&) = delete;
    bool lab(const QVector<double>& cmyk, cmsCIELab& out) const
    {
        if (!m_toLab || cmyk.size() != 4)
            return false;
        cmsDoTransform(m_toLab, cmyk.constData(), &out, 1);
        return true;
    }

private:
    cmsHTRANSFORM m_toLab = nullptr;
};

// The default paper's brightener as the instruments read bare paper, a known value of the scene:
// M0 takes all of it, M1 half, M2 none (Lab D50 of the program's CMYK profile's white).
inline cmsCIELab brightenedPaperWhite(eIlluminationMode condition)
{
    if (condition == eIlluminationM0)
        return { 96.810, 1.153, -2.765 };
    if (condition == eIlluminationM1)
        return { 96.791, 0.424, -0.843 };
    return { 96.771, -0.308, 1.119 };
}

// Readings held against the virtual printer's truth in one condition: the profile's colour where no
// paper shows or in M2; elsewhere bluer by the brightener, by no more than the bare paper's known
// shift, shrinking with the paper left bare; bare paper at its known value.
class TruthJudge {
public:
    explicit TruthJudge(eIlluminationMode condition)
        : m_condition(condition)
        , m_brightened(condition == eIlluminationM0 || condition == eIlluminationM1)
        , m_bare(brightenedPaperWhite(condition))
    {
        cmsCIELab bareTruth {};
        m_ready = m_truth.lab({ 0, 0, 0, 0 }, bareTruth);
        m_paperShift = cmsCIE2000DeltaE(&m_bare, &bareTruth, 1, 1, 1);
    }
    void judge(const QVector<double>& device, const cmsCIELab& actual)
    {
        cmsCIELab expected {};
        if (!m_truth.lab(device, expected)) {
            ++m_unjudged;
            return;
        }
        ++m_judged;
        const double apart = cmsCIE2000DeltaE(&expected, &actual, 1, 1, 1);
        double paper = 1;
        for (double v : device)
            paper *= 1 - std::clamp(v / 100.0, 0.0, 1.0);
        if (!m_brightened || paper == 0) {
            m_worstExact = std::max(m_worstExact, apart);
        } else if (paper == 1) {
            m_worstBare = std::max(m_worstBare, cmsCIE2000DeltaE(&m_bare, &actual, 1, 1, 1));
        } else {
            m_notBluer += actual.b > expected.b + 0.05 ? 1 : 0;
            m_worstBrightened = std::max(m_worstBrightened, (apart - 0.05) / (m_paperShift * std::cbrt(paper)));
        }
    }
    void expectHeld(const std::string& what) const
    {
        ASSERT_TRUE(m_ready) << "no transform through the program's CMYK profile";
        std::cout << what << " against the truth profile in condition " << int(m_condition) << ", " << m_judged
                  << " patches: worst dE00 " << m_worstExact << " where no brightener shows, bare paper " << m_worstBare
                  << " from its known value, brightened " << m_worstBrightened << " of the paper's shift "
                  << m_paperShift << std::endl;
        EXPECT_EQ(m_unjudged, 0) << what << ": patches without four device values";
        EXPECT_GT(m_judged, 0) << what;
        EXPECT_LE(m_worstExact, 0.05) << what << ": worst dE00 against the printer profile";
        EXPECT_LE(m_worstBare, 0.05) << what << ": worst dE00 of bare paper against its known value";
        EXPECT_EQ(m_notBluer, 0) << what << ": brightened patches not bluer than the profile's colour";
        EXPECT_LE(m_worstBrightened, 1.5)
            << what << ": a brightened patch further from the profile than the paper allows";
    }

private:
    const eIlluminationMode m_condition;
    const bool m_brightened;
    const cmsCIELab m_bare;
    const TruthProfile m_truth;
    bool m_ready = false;
    double m_paperShift = 0;
    int m_judged = 0, m_unjudged = 0, m_notBluer = 0;
    double m_worstExact = 0, m_worstBare = 0, m_worstBrightened = 0;
};

// Every patch's Lab in the chart's selected condition is the virtual printer's truth.
inline void expectTheVirtualPrintersColours()
{
    TestChartInfo* chart = WorkflowPages::instance().testChartModel->testChartInfo();
    const auto condition = eIlluminationMode(chart->selectedMeasurementCondition());
    TruthJudge judge(condition);
    int measured = 0;
    for (const ZVCT::Patch& patch : chart->patches()) {
        ZVCT::ColorValue* target = nullptr;
        ZVCT::MeasuredColorValue* reading = nullptr;
        if (!patch.targetColor(target) || !patch.measuredColor(condition, reading))
            continue;
        ZVCT::LabColorValue read;
        ASSERT_TRUE(reading->convertToDefaultLab(read));
        const QVector<double> got = read.coordinates();
        judge.judge(target->coordinates(), { got[0], got[1], got[2] });
        ++measured;
    }
    EXPECT_EQ(measured, chart->patches().size()) << "patches with a measurement in condition " << int(condition);
    judge.expectHeld("the chart");
}

inline void lightingAndSettings(RoadRun& run)
{
    LightingParametersView* lighting = nextUntil<LightingParametersView>(run);
    ASSERT_NE(lighting, nullptr) << "no lighting page";
    QComboBox* illuminants = nullptr;
    for (QComboBox* box : lighting->findChildren<QComboBox*>())
        if (box->isVisible() && box->findText(QStringLiteral("CIE Illuminant D50")) >= 0)
            illuminants = box;
    ASSERT_NE(illuminants, nullptr) << "no box offers CIE Illuminant D50";
    choose(illuminants, QStringLiteral("CIE Illuminant D50"));
    picture(run, QStringLiteral("lighting"));

    PrinterProfileSettingsView* settings = nextUntil<PrinterProfileSettingsView>(run);
    ASSERT_NE(settings, nullptr) << "no profile settings page";
    for (QAbstractButton* button : settings->findChildren<QAbstractButton*>())
        if (button->isVisible() && button->isEnabled() && button->text() == QStringLiteral("Use Default"))
            click(button);
    picture(run, QStringLiteral("profile-settings"));
}

struct Conversions {
    std::vector<cmsCIELab> lab;
    std::vector<std::array<double, 4>> cmyk;
};

// A2B1 on device values and B2A1 on their Lab values, through LittleCMS.
inline Conversions convert(const QString& path, const std::vector<std::array<double, 4>>& devices)
{
    Conversions out;
    cmsHPROFILE profile = cmsOpenProfileFromFile(QFile::encodeName(path).constData(), "r");
    if (!profile)
        return out;
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM forward
        = cmsCreateTransform(profile, TYPE_CMYK_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
    cmsHTRANSFORM backward
        = cmsCreateTransform(lab, TYPE_Lab_DBL, profile, TYPE_CMYK_DBL, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
    if (forward && backward)
        for (const auto& device : devices) {
            cmsCIELab l;
            cmsDoTransform(forward, device.data(), &l, 1);
            std::array<double, 4> back {};
            cmsDoTransform(backward, &l, back.data(), 1);
            out.lab.push_back(l);
            out.cmyk.push_back(back);
        }
    if (forward)
        cmsDeleteTransform(forward);
    if (backward)
        cmsDeleteTransform(backward);
    cmsCloseProfile(lab);
    cmsCloseProfile(profile);
    return out;
}

// 1,000 device values spread over the cube, the same each run.
std::vector<std::array<double, 4>> deviceValues()
{
    std::vector<std::array<double, 4>> values;
    unsigned seed = 62;
    for (int i = 0; i < 1000; ++i) {
        std::array<double, 4> v {};
        for (double& c : v) {
            seed = seed * 1103515245u + 12345u;
            c = double((seed >> 8) % 10001) / 100.0;
        }
        values.push_back(v);
    }
    return values;
}

inline void createTheProfile(RoadRun& run, QString& written, const QString& profileName = QStringLiteral("E2E CMYK"))
{
    PrinterIccProfileView* page = nextUntil<PrinterIccProfileView>(run);
    ASSERT_NE(page, nullptr) << "no ICC Profile page";
    auto* name = page->findChild<QLineEdit*>(QStringLiteral("profileNameLineEdit"));
    auto* create = page->findChild<QPushButton*>(QStringLiteral("createProfileButton"));
    ASSERT_TRUE(name && create);
    // The profile goes into the user's own profile folder.
    auto* user = page->findChild<QCheckBox*>(QStringLiteral("userLevelCheckBox"));
    ASSERT_NE(user, nullptr);
    if (!user->isChecked())
        click(user);
    ASSERT_TRUE(waitFor([create] { return create->isVisible() && create->isEnabled(); }))
        << "data complete " << WorkflowPages::instance().printerIccProfileModel->isDataComplete();
    // No name given: the user keeps the one the page proposes.
    const QString file = profileName.isEmpty() ? name->text() : profileName + QStringLiteral(".icc");
    if (!profileName.isEmpty()) {
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, profileName);
        QTest::keyClick(name, Qt::Key_Return);
    }
    IccProfileModel* model = WorkflowPages::instance().printerIccProfileModel;
    ASSERT_NE(model, nullptr);
    QSignalSpy finished(model, &IccProfileModel::sgProfileCreationFinish);
    click(create);
    ASSERT_TRUE(waitFor([&finished] { return !finished.isEmpty(); }, 300000)) << "the build did not end";
    ASSERT_TRUE(finished.at(0).at(0).toBool()) << finished.at(0).at(1).toString().toStdString();
    EXPECT_EQ(finished.at(0).at(2).toInt(), 0);
    written = QDir(WorkspaceUtilities::getUserProfilesFolder()).filePath(file);
    ASSERT_TRUE(QFileInfo::exists(written)) << written.toStdString();
    EXPECT_TRUE(run.prompts->boxes.isEmpty()) << run.prompts->boxes.join('\n').toStdString();
    picture(run, QStringLiteral("icc-profile-done"));
}

inline void expectTheEnginesProfile(const QString& written)
{
    cmsHPROFILE icc = cmsOpenProfileFromFile(QFile::encodeName(written).constData(), "r");
    ASSERT_TRUE(icc);
    EXPECT_EQ(cmsGetDeviceClass(icc), cmsSigOutputClass);
    EXPECT_EQ(cmsGetColorSpace(icc), cmsSigCmykData);
    EXPECT_EQ(cmsGetPCS(icc), cmsSigLabData);
    for (cmsTagSignature tag : { cmsSigAToB0Tag, cmsSigAToB1Tag, cmsSigAToB2Tag, cmsSigBToA0Tag, cmsSigBToA1Tag,
             cmsSigBToA2Tag, cmsSigMediaWhitePointTag })
        EXPECT_TRUE(cmsIsTag(icc, tag)) << std::hex << unsigned(tag);
    cmsCloseProfile(icc);

    // The same measured patches and settings straight to the engine: the page path loses nothing.
    auto* model = static_cast<PrinterIccProfileModel*>(WorkflowPages::instance().printerIccProfileModel);
    TestChartInfo* chart = model->testChartInfo();
    ASSERT_TRUE(chart && model->profileSettingsInfo() && model->lightingInfo());
    QTemporaryDir folder;
    const QString direct = folder.filePath(QStringLiteral("direct.icc"));
    KLStatus status = -1;
    ASSERT_TRUE(KaleonSDKWrapper::instance()->createPrinterProfile(
        direct, *model->profileSettingsInfo(), *model->lightingInfo(), *chart, chart->patches(), status))
        << status;
    const std::vector<std::array<double, 4>> devices = deviceValues();
    const Conversions fromPage = convert(written, devices);
    const Conversions fromEngine = convert(direct, devices);
    ASSERT_EQ(fromPage.lab.size(), devices.size());
    ASSERT_EQ(fromEngine.lab.size(), devices.size());
    double worst = 0;
    for (size_t i = 0; i < devices.size(); ++i)
        worst = std::max(worst, cmsCIE2000DeltaE(&fromPage.lab[i], &fromEngine.lab[i], 1, 1, 1));
    EXPECT_LT(worst, 0.001);
}

// An outside program's run: its exit code (-1 when it did not run or end) and what it wrote.
struct ToolRun {
    int code = -1;
    QString output;
};

inline ToolRun runTool(const QString& program, const QStringList& arguments, const QString& folder = QString())
{
    ToolRun run;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    if (process.waitForFinished(180000) && process.exitStatus() == QProcess::NormalExit)
        run.code = process.exitCode();
    run.output = QString::fromLocal8Bit(process.readAll());
    return run;
}

// The measured patches as the Argyll tools read them: device values and M2 Lab.
inline bool writeTi3(const QString& path)
{
    TestChartInfo* chart = WorkflowPages::instance().testChartModel->testChartInfo();
    QStringList rows;
    for (const ZVCT::Patch& patch : chart->patches()) {
        ZVCT::ColorValue* target = nullptr;
        ZVCT::MeasuredColorValue* m2 = nullptr;
        ZVCT::LabColorValue lab;
        if (!patch.targetColor(target) || !target || !patch.measuredColor(eIlluminationM2, m2) || !m2
            || !m2->convertToDefaultLab(lab))
            return false;
        const QVector<double> device = target->coordinates();
        const QVector<double> l = lab.coordinates();
        rows << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                    .arg(rows.size() + 1)
                    .arg(device[0], 0, 'f', 4)
                    .arg(device[1], 0, 'f', 4)
                    .arg(device[2], 0, 'f', 4)
                    .arg(device[3], 0, 'f', 4)
                    .arg(l[0], 0, 'f', 5)
                    .arg(l[1], 0, 'f', 5)
                    .arg(l[2], 0, 'f', 5);
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QString text = QStringLiteral("CTI3\n\nDESCRIPTOR \"E2E measurements\"\nORIGINATOR \"Velquor\"\n"
                                        "DEVICE_CLASS \"OUTPUT\"\nCOLOR_REP \"CMYK_LAB\"\n\n"
                                        "NUMBER_OF_FIELDS 8\nBEGIN_DATA_FORMAT\n"
                                        "SAMPLE_ID CMYK_C CMYK_M CMYK_Y CMYK_K LAB_L LAB_A LAB_B\nEND_DATA_FORMAT\n\n"
                                        "NUMBER_OF_SETS %1\nBEGIN_DATA\n%2\nEND_DATA\n")
                             .arg(rows.size())
                             .arg(rows.join('\n'));
    return file.write(text.toLatin1()) > 0;
}

// Device to Lab D50, absolute colorimetric, of each value through the profile.
std::vector<cmsCIELab> absoluteLab(const QString& path, const std::vector<std::array<double, 4>>& devices)
{
    std::vector<cmsCIELab> out;
    cmsHPROFILE profile = cmsOpenProfileFromFile(QFile::encodeName(path).constData(), "r");
    if (!profile)
        return out;
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM toLab
        = cmsCreateTransform(profile, TYPE_CMYK_DBL, lab, TYPE_Lab_DBL, INTENT_ABSOLUTE_COLORIMETRIC, cmsFLAGS_NOCACHE);
    if (toLab) {
        for (const auto& device : devices) {
            cmsCIELab l;
            cmsDoTransform(toLab, device.data(), &l, 1);
            out.push_back(l);
        }
        cmsDeleteTransform(toLab);
    }
    cmsCloseProfile(lab);
    cmsCloseProfile(profile);
    return out;
}

struct Spread {
    double mean = 0, p95 = 0, max = 0;
};

inline Spread spreadOf(std::vector<double> errors)
{
    Spread s;
    if (errors.empty())
        return s;
    std::sort(errors.begin(), errors.end());
    for (double e : errors)
        s.mean += e;
    s.mean /= double(errors.size());
    s.p95 = errors[std::min(errors.size() - 1, size_t(std::ceil(0.95 * double(errors.size()))) - 1)];
    s.max = errors.back();
    return s;
}

// The written profile read by the Argyll tools, and colprof's profile of the same training
// measurements built into folder (theirs: its path; empty when the tools are missing).
inline void checkWithOutsideTools(const QString& written, const QString& folder, QString& theirs)
{
    theirs.clear();
    const QString iccdump = QStandardPaths::findExecutable(QStringLiteral("iccdump"));
    const QString profcheck = QStandardPaths::findExecutable(QStringLiteral("profcheck"));
    const QString colprof = QStandardPaths::findExecutable(QStringLiteral("colprof"));
    if (iccdump.isEmpty() || profcheck.isEmpty() || colprof.isEmpty()) {
        std::cout << "[ SKIPPED  ] the Argyll tools (iccdump, profcheck, colprof) are not installed" << std::endl;
        return;
    }
    // Argyll builds whose ICC library stops at version 2 refuse a version 4 profile by name.
    const auto readsNoVersion4 = [](const ToolRun& run) {
        if (!run.output.contains(QStringLiteral("ICC V4 not supported")))
            return false;
        std::cout << "[ SKIPPED  ] this Argyll build reads no ICC version 4 profile: "
                  << run.output.trimmed().toStdString() << std::endl;
        return true;
    };
    const ToolRun dump = runTool(iccdump, { QStringLiteral("-v"), QStringLiteral("1"), written });
    if (!readsNoVersion4(dump)) {
        EXPECT_EQ(dump.code, 0) << dump.output.toStdString();
        for (const char* tag : { "wtpt", "A2B0", "A2B1", "A2B2", "B2A0", "B2A1", "B2A2" })
            EXPECT_TRUE(dump.output.contains(QLatin1String(tag))) << tag << "\n" << dump.output.toStdString();
    }

    const QString base = QDir(folder).filePath(QStringLiteral("E2E"));
    ASSERT_TRUE(writeTi3(base + QStringLiteral(".ti3")));
    const ToolRun check = runTool(profcheck, { QStringLiteral("-v"), base + QStringLiteral(".ti3"), written });
    if (!readsNoVersion4(check)) {
        EXPECT_EQ(check.code, 0) << check.output.toStdString();
        EXPECT_TRUE(check.output.contains(QStringLiteral("Profile check complete"))) << check.output.toStdString();
    }

    const ToolRun made = runTool(colprof,
        { QStringLiteral("-v"), QStringLiteral("-qm"), QStringLiteral("-DE2E colprof"), QStringLiteral("E2E") },
        folder);
    ASSERT_EQ(made.code, 0) << made.output.toStdString();
    ASSERT_TRUE(QFileInfo::exists(base + QStringLiteral(".icc")));
    theirs = base + QStringLiteral(".icc");
}

// The chart's patches: their device values and M2 Lab, in patch order.
struct MeasuredChart {
    std::vector<QVector<double>> devices;
    std::vector<cmsCIELab> lab;
};

inline MeasuredChart measuredChart()
{
    MeasuredChart out;
    for (const ZVCT::Patch& patch : WorkflowPages::instance().testChartModel->testChartInfo()->patches()) {
        ZVCT::ColorValue* target = nullptr;
        out.devices.push_back(patch.targetColor(target) && target ? target->coordinates() : QVector<double>());
    }
    out.lab = measuredLab();
    return out;
}

// The held-out chart: 400 random device values, the same each run, as a CGATS patch set the user
// brings along.
// values: the device values written.
inline bool writeHeldOutPatchSet(const QString& path, std::vector<QVector<double>>& values)
{
    QStringList rows;
    values.clear();
    unsigned seed = 400;
    for (int i = 0; i < 400; ++i) {
        QStringList row { QString::number(i + 1) };
        QVector<double> value;
        for (int c = 0; c < 4; ++c) {
            seed = seed * 1103515245u + 12345u;
            value << double((seed >> 8) % 10001) / 100.0;
            row << QString::number(value.last(), 'f', 2);
        }
        values.push_back(value);
        rows << row.join(QLatin1Char('\t'));
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    const QString text = QStringLiteral("CGATS.17\nORIGINATOR\t\"E2E\"\nDESCRIPTOR\t\"Held out\"\n"
                                        "NUMBER_OF_FIELDS\t5\nBEGIN_DATA_FORMAT\n"
                                        "SAMPLE_ID\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K\nEND_DATA_FORMAT\n"
                                        "NUMBER_OF_SETS\t%1\nBEGIN_DATA\n%2\nEND_DATA\n")
                             .arg(rows.size())
                             .arg(rows.join(QLatin1Char('\n')));
    return file.write(text.toLatin1()) > 0;
}

// The held-out chart through the pages: "Load" of the patch-set page opens the 400 values, the
// test chart page lays them out for the scanning table on A4, the chart is printed (or saved) into
// the scene and the table measures it. held: its device values and M2 Lab.
inline void measureTheHeldOutChart(RoadRun& run, ChartFiles& files, MeasuredChart& held)
{
    auto* patchSet = run.window->findChild<QAbstractButton*>(QStringLiteral("_patchSetButton"));
    ASSERT_NE(patchSet, nullptr);
    click(patchSet);
    ASSERT_TRUE(waitFor([&run] { return shown<PatchSetView>(run) != nullptr; })) << int(run.window->currentStep());
    // Back on the measured workflow's patch set the user is warned first that a new one drops the
    // measurements.
    const QString warning = QStringLiteral("box: %1: The workflow contains measured data. / Any changes made to the "
                                           "number of patches will result in your measurements being deleted.")
                                .arg(Customization::getInstance()->applicationName());
    EXPECT_TRUE(waitFor([&run, &warning] { return run.prompts->boxes.contains(warning); }))
        << run.prompts->boxes.join('\n').toStdString();
    run.prompts->boxes.removeAll(warning);
    EXPECT_TRUE(run.prompts->boxes.isEmpty()) << run.prompts->boxes.join('\n').toStdString();
    run.prompts->boxes.clear();
    files.patchSetToOpen = files.folder.filePath(QStringLiteral("E2E held out.txt"));
    std::vector<QVector<double>> values;
    ASSERT_TRUE(writeHeldOutPatchSet(files.patchSetToOpen, values));
    click(run.window->ui._importButton);
    TestChartInfo* chart = WorkflowPages::instance().patchSetModel->testChartInfo();
    ASSERT_TRUE(waitFor([chart] { return chart->patches().size() == 400; }))
        << "the patch set holds " << chart->patches().size() << "\n"
        << run.prompts->boxes.join('\n').toStdString();
    EXPECT_EQ(chart->titleString(), QStringLiteral("E2E held out"));
    // The measurements of the training chart went with it.
    auto* measurement = run.window->findChild<ZVGlossyButton*>(QStringLiteral("_measurementButton"));
    ASSERT_NE(measurement, nullptr);
    EXPECT_TRUE(waitFor([measurement] { return !measurement->isGreen(); })) << "the Measurement step stays green";
    EXPECT_TRUE(run.prompts->boxes.isEmpty()) << run.prompts->boxes.join('\n').toStdString();
    run.prompts->boxes.clear();
    const QString before = run.pictureSteps;
    run.pictureSteps = QStringLiteral("held-out-");
    picture(run, QStringLiteral("patch-set"));
    QString title;
    layOutAndPrintTheChart(run, files, title);
    if (!::testing::Test::HasFatalFailure())
        measureWithTheTable(run, title);
    run.pictureSteps = before;
    if (::testing::Test::HasFatalFailure())
        return;
    EXPECT_TRUE(waitFor([measurement] { return measurement->isGreen(); })) << "the Measurement step is not green";
    held = measuredChart();
    ASSERT_EQ(held.lab.size(), 400u) << "held-out patches with an M2 measurement";
    ASSERT_EQ(held.devices.size(), 400u);
    // The chart printed and measured holds the file's values, whatever order its layout gave them.
    std::vector<QVector<double>> measured = held.devices;
    std::sort(measured.begin(), measured.end());
    std::sort(values.begin(), values.end());
    int differing = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        bool same = measured[i].size() == 4;
        for (int c = 0; same && c < 4; ++c)
            same = std::abs(measured[i][c] - values[i][c]) < 1e-6;
        differing += same ? 0 : 1;
    }
    EXPECT_EQ(differing, 0) << "held-out patches unlike the patch set file's values";
}

// Both profiles on the measured held-out patches (device to Lab D50, absolute colorimetric): the
// program's mean and 95th percentile ΔE00 no worse than colprof's.
inline void heldOutAgainstColprof(const QString& written, const QString& theirs, const MeasuredChart& held)
{
    if (theirs.isEmpty())
        return;
    ASSERT_FALSE(held.lab.empty());
    std::vector<std::array<double, 4>> devices;
    for (const QVector<double>& d : held.devices) {
        ASSERT_EQ(d.size(), 4);
        devices.push_back({ d[0], d[1], d[2], d[3] });
    }
    const std::vector<cmsCIELab> ours = absoluteLab(written, devices);
    const std::vector<cmsCIELab> colprofs = absoluteLab(theirs, devices);
    ASSERT_EQ(ours.size(), devices.size());
    ASSERT_EQ(colprofs.size(), devices.size());
    std::vector<double> ourErrors, theirErrors;
    for (size_t i = 0; i < devices.size(); ++i) {
        ourErrors.push_back(cmsCIE2000DeltaE(&held.lab[i], &ours[i], 1, 1, 1));
        theirErrors.push_back(cmsCIE2000DeltaE(&held.lab[i], &colprofs[i], 1, 1, 1));
    }
    const Spread a = spreadOf(ourErrors);
    const Spread b = spreadOf(theirErrors);
    std::cout << "held out, " << devices.size() << " measured patches, dE00 mean / 95th / max: program " << a.mean
              << " / " << a.p95 << " / " << a.max << ", colprof -qm " << b.mean << " / " << b.p95 << " / " << b.max
              << std::endl;
    EXPECT_LE(a.mean, b.mean);
    EXPECT_LE(a.p95, b.p95);
}

// The status bar's button of that caption.
inline iPhotoButton* barButton(RoadRun& run, const QString& caption)
{
    for (iPhotoButton* button : run.window->findChildren<iPhotoButton*>())
        if (button->captionLabel() && button->captionLabel()->text() == caption)
            return button;
    return nullptr;
}

inline void pressBarButton(RoadRun& run, const QString& caption)
{
    iPhotoButton* button = barButton(run, caption);
    ASSERT_NE(button, nullptr) << caption.toStdString();
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << caption.toStdString();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

// "Save Workflow" with the file dialog answered: the workflow file holds the chart, its
// measurements and the settings.
inline void saveTheWorkflow(RoadRun& run, ChartFiles& files)
{
    ASSERT_FALSE(files.workflow.isEmpty());
    QFile::remove(files.workflow);
    WorkflowModel* workflow = run.window->workflowModel();
    ASSERT_NE(workflow, nullptr);
    QSignalSpy saved(workflow, &WorkflowModel::sgWorkflowSaved);
    pressBarButton(run, QStringLiteral("Save Workflow"));
    if (::testing::Test::HasFatalFailure())
        return;
    ASSERT_TRUE(waitFor([&saved] { return !saved.isEmpty(); })) << files.asked.join('\n').toStdString();
    EXPECT_TRUE(saved.at(0).at(0).toBool());
    EXPECT_TRUE(QFileInfo(files.workflow).size() > 0) << files.workflow.toStdString();
    EXPECT_TRUE(run.prompts->boxes.isEmpty()) << run.prompts->boxes.join('\n').toStdString();
    run.prompts->boxes.clear();
}

// "Load Workflow" with the file dialog answered; the steps the file restores turn green.
inline void loadTheWorkflow(RoadRun& run, ChartFiles& files)
{
    WorkflowModel* workflow = run.window->workflowModel();
    ASSERT_NE(workflow, nullptr);
    QSignalSpy loaded(workflow, &WorkflowModel::sgWorkflowLoaded);
    pressBarButton(run, QStringLiteral("Load Workflow"));
    if (::testing::Test::HasFatalFailure())
        return;
    ASSERT_TRUE(waitFor([&loaded] { return !loaded.isEmpty(); }, 60000)) << files.asked.join('\n').toStdString();
    EXPECT_TRUE(loaded.at(0).at(0).toBool());
    // The file holds the lighting and profile settings too.
    for (const char* name :
        { "_patchSetButton", "_testChartButton", "_measurementButton", "_lightingButton", "_profileSettingsButton" }) {
        auto* step = run.window->findChild<ZVGlossyButton*>(QLatin1String(name));
        ASSERT_NE(step, nullptr) << name;
        EXPECT_TRUE(waitFor([step] { return step->isGreen(); })) << name << " is not green";
    }
    // The measured chart comes with the user's warning about its patch count.
    const QString warning = QStringLiteral("box: %1: The workflow contains measured data. / Any changes made to the "
                                           "number of patches will result in your measurements being deleted.")
                                .arg(Customization::getInstance()->applicationName());
    EXPECT_TRUE(waitFor([&run, &warning] { return run.prompts->boxes.contains(warning); }))
        << run.prompts->boxes.join('\n').toStdString();
    run.prompts->boxes.removeAll(warning);
    EXPECT_TRUE(run.prompts->boxes.isEmpty()) << run.prompts->boxes.join('\n').toStdString();
    run.prompts->boxes.clear();
    picture(run, QStringLiteral("reopened-workflow"));
}

// A second run of the same chart with the hand-held: back on the Test Chart step the chart is laid
// out for the second-generation hand-held once the user agrees that the table's readings go (the
// Measurement step's tick with them), printed (or saved) again and measured row by row in single
// scan; every patch comes within ΔE00 0.05 of the printer's colour in M0, as the table's readings of
// it in M2.
inline void measureAgainWithTheHandHeld(RoadRun& run, ChartFiles& files, const MeasuredChart& table)
{
    ASSERT_FALSE(table.lab.empty());
    ASSERT_EQ(table.lab.size(), table.devices.size());
    auto* testChart = run.window->findChild<QAbstractButton*>(QStringLiteral("_testChartButton"));
    ASSERT_NE(testChart, nullptr);
    click(testChart);
    ASSERT_TRUE(waitFor([&run] { return shown<TestChartView>(run) != nullptr; })) << int(run.window->currentStep());
    TestChartView* page = shown<TestChartView>(run);
    TestChartModel* model = page->model();
    const QString discarded = QStringLiteral("the measurements of the chart printed before are discarded");
    run.prompts->yesTo << discarded;
    choose(page->form()->deviceTypeComboBox, allMeasurementDeviceNames().value(MeasurementDeviceSpectrel2));
    run.prompts->yesTo.clear();
    ASSERT_EQ(run.prompts->agreedTo.size(), 1) << run.prompts->boxes.join('\n').toStdString();
    EXPECT_TRUE(run.prompts->agreedTo.first().contains(discarded));
    run.prompts->agreedTo.clear();
    ASSERT_EQ(model->measurementDevice(), MeasurementDeviceSpectrel2);
    EXPECT_FALSE(model->testChartInfo()->hasAnyMeasurement()) << "the table's readings kept for the new layout";
    for (const char* name : { "_measurementButton", "_iccProfileButton" }) {
        auto* step = run.window->findChild<ZVGlossyButton*>(QLatin1String(name));
        ASSERT_NE(step, nullptr) << name;
        EXPECT_TRUE(waitFor([step] { return !step->isGreen(); })) << name << " stays ticked without its readings";
    }
    // The new layout is not printed yet: its step waits for the print.
    auto* testChartStep = run.window->findChild<ZVGlossyButton*>(QStringLiteral("_testChartButton"));
    ASSERT_NE(testChartStep, nullptr);
    EXPECT_TRUE(waitFor([testChartStep] { return !testChartStep->isGreen(); })) << "ticked for a layout never printed";
    EXPECT_EQ(model->paperFormat(), 2) << "the paper stays A4";
    std::cout << "boxes on the hand-held's layout: " << run.prompts->boxes.join(" | ").toStdString() << std::endl;
    run.prompts->boxes.clear();
    picture(run, QStringLiteral("hand-held-test-chart"));
    QString title;
    printOrSaveTheChart(run, files, title);
    if (::testing::Test::HasFatalFailure())
        return;
    EXPECT_TRUE(waitFor([testChartStep] { return testChartStep->isGreen(); })) << "the print ticks its step again";
    // A chart without readings: Calibrate asks nothing before the first row.
    measureWithTheHandHeld(run, title);
    EXPECT_TRUE(run.prompts->agreedTo.isEmpty()) << run.prompts->agreedTo.join('\n').toStdString();
    if (::testing::Test::HasFatalFailure())
        return;

    // The table reads M2, the hand-held's single scan M0: each against the printer in its own
    // condition, the table's M2 readings as the printer gives them.
    const MeasuredChart handHeld = measuredChart();
    ASSERT_EQ(handHeld.lab.size(), table.lab.size()) << "patches with a measurement in the chart's condition";
    ASSERT_EQ(handHeld.devices, table.devices) << "the same chart";
    EXPECT_EQ(WorkflowPages::instance().testChartModel->testChartInfo()->selectedMeasurementCondition(),
        int(eIlluminationM0));
    TruthJudge m0(eIlluminationM0), m2(eIlluminationM2);
    for (size_t i = 0; i < table.lab.size(); ++i) {
        m0.judge(handHeld.devices[i], handHeld.lab[i]);
        m2.judge(table.devices[i], table.lab[i]);
    }
    m0.expectHeld("the hand-held (M0)");
    m2.expectHeld("the table (M2)");
}

// What the ICC Profile page shows of a profile: the gamuts drawn, the legend's names, whether
// Compare is offered and whether the step is ticked.
struct ProfilePageState {
    int gamuts = 0;
    QStringList legend;
    bool compare = false;
    bool ticked = false;
};

inline ProfilePageState profilePageState(RoadRun& run)
{
    ProfilePageState state;
    auto* step = run.window->findChild<ZVGlossyButton*>(QStringLiteral("_iccProfileButton"));
    state.ticked = step && step->isGreen();
    PrinterIccProfileView* page = nullptr;
    for (PrinterIccProfileView* candidate : run.window->findChildren<PrinterIccProfileView*>())
        page = candidate;
    if (!page)
        return state;
    state.gamuts = page->gamutDescriptions().size();
    for (QAbstractButton* tab : page->inkButtons())
        if (!tab->isHidden() && !tab->toolTip().isEmpty())
            state.legend << tab->toolTip();
    auto* compare = page->findChild<QAbstractButton*>(QStringLiteral("compareProfileButton"));
    state.compare = compare && compare->isEnabled();
    return state;
}

inline std::string describe(const ProfilePageState& state)
{
    return QStringLiteral("%1 gamuts, legend [%2], Compare %3, %4")
        .arg(state.gamuts)
        .arg(state.legend.join(QStringLiteral(", ")))
        .arg(QLatin1String(state.compare ? "enabled" : "disabled"))
        .arg(QLatin1String(state.ticked ? "ticked" : "not ticked"))
        .toStdString();
}

// The ICC Profile step's page as the user opens it from the step bar.
inline PrinterIccProfileView* openTheProfilePage(RoadRun& run)
{
    auto* step = run.window->findChild<QAbstractButton*>(QStringLiteral("_iccProfileButton"));
    if (!step)
        return nullptr;
    click(step);
    if (!waitFor([&run] { return shown<PrinterIccProfileView>(run) != nullptr; }))
        return nullptr;
    return shown<PrinterIccProfileView>(run);
}

// The page after a build: the profile's gamut under its name, Compare offered and the step ticked.
inline void expectTheBuiltProfileShown(RoadRun& run, const QString& written)
{
    ASSERT_NE(openTheProfilePage(run), nullptr) << "no ICC Profile page";
    const ProfilePageState state = profilePageState(run);
    EXPECT_EQ(state.gamuts, 1) << describe(state);
    EXPECT_EQ(state.legend, QStringList { QFileInfo(written).fileName() }) << describe(state);
    EXPECT_TRUE(state.compare) << describe(state);
    EXPECT_TRUE(state.ticked) << describe(state);
}

// New data: the page shows nothing of the profile built before, offers no Compare and its step
// has no tick, also once the page is opened again; a picture of it under that name.
inline void expectNoProfileShown(RoadRun& run, const QString& pictureName)
{
    const ProfilePageState before = profilePageState(run);
    EXPECT_FALSE(before.ticked) << describe(before);
    ASSERT_NE(openTheProfilePage(run), nullptr) << "no ICC Profile page";
    QApplication::processEvents();
    const ProfilePageState state = profilePageState(run);
    EXPECT_EQ(state.gamuts, 0) << describe(state);
    EXPECT_TRUE(state.legend.isEmpty()) << describe(state);
    EXPECT_FALSE(state.compare) << describe(state);
    EXPECT_FALSE(state.ticked) << describe(state);
    picture(run, pictureName);
}

// After new data the page proposes a name no saved profile has, with its extension: the name of
// the profile before, numbered on.
inline void expectAFreshProfileName(RoadRun& run, const QString& before)
{
    PrinterIccProfileView* page = openTheProfilePage(run);
    ASSERT_NE(page, nullptr) << "no ICC Profile page";
    auto* name = page->findChild<QLineEdit*>(QStringLiteral("profileNameLineEdit"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QFileInfo(before).completeBaseName() + QStringLiteral(" 2.icc"));
    EXPECT_FALSE(QFileInfo::exists(QDir(WorkspaceUtilities::getUserProfilesFolder()).filePath(name->text())))
        << name->text().toStdString();
}

// The bytes of a file, empty when it cannot be read.
inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Watches the ICC Profile step's tick from now on: whether it came back once it had gone.
class TickWatch {
public:
    explicit TickWatch(RoadRun& run)
        : m_step(run.window->findChild<ZVGlossyButton*>(QStringLiteral("_iccProfileButton")))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (!m_step)
                return;
            if (!m_step->isGreen())
                m_gone = true;
            else if (m_gone)
                m_back = true;
        });
        m_timer.start(5);
    }
    bool gone() const { return m_gone; }
    bool cameBack() const { return m_back; }

private:
    ZVGlossyButton* m_step;
    QTimer m_timer;
    bool m_gone = false;
    bool m_back = false;
};

// A2B1 of both profiles on the same device values, through LittleCMS: the worst ΔE00.
inline double worstDifference(const QString& a, const QString& b)
{
    const std::vector<std::array<double, 4>> devices = deviceValues();
    const Conversions first = convert(a, devices);
    const Conversions second = convert(b, devices);
    if (first.lab.size() != devices.size() || second.lab.size() != devices.size())
        return 1e9;
    double worst = 0;
    for (size_t i = 0; i < devices.size(); ++i)
        worst = std::max(worst, cmsCIE2000DeltaE(&first.lab[i], &second.lab[i], 1, 1, 1));
    return worst;
}

} // namespace

#endif
