// A new user profiles a CMYK printer in the real program (program_main) on the test's X server with
// the simulation on: the landing page, the patch set, the test chart laid out for the scanning table,
// the chart saved as pages (which places it in the virtual scene), the simulated table measuring it
// page by page, the lighting and profile settings, and the ICC Profile step writing the profile. The
// written profile is read back with LittleCMS and compared with a direct engine build from the same
// measurements. A second chart of 400 random values, loaded on the patch-set page, printed and
// measured the same way, holds the profile out against colprof's of the same measurements. The
// saved workflow file is opened in a new start of the program (a process of its own, as the
// program's singletons live for the process) and creates the same profile. A third road walks a
// linearization, profiling and OBC in one start: each new workflow starts from its own defaults.
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QProcess>
#include <QUrl>

#include <optional>

#include "CGATSFile.h"
#include "CGATSHeaderInfo.h"
#include "CGATSOptionsInfo.h"
#include "CmykColorValue.h"
#include "Cxf3MeasurementFile1_1.h"
#include "Cxf3OBCProfileFile.h"
#include "CxfWrapper.h"
#include "DropAreaWidget.h"
#include "Host/HostScene.h"
#include "Kaleon/KLColor.h"
#include "Kaleon/KLCxf3.h"
#include "Kaleon/KLString.h"
#include "KaleonString.h"
#include "LightingInfo.h"
#include "LightingParametersModel.h"
#include "LinearizationView.h"
#include "LogFileWatch.h"
#include "MeasurementModel.h"
#include "OBCInfo.h"
#include "OBCParametersModel.h"
#include "OBCParametersView.h"
#include "PrinterRoad.h"
#include "ProfileSettingsInfo.h"
#include "ProgramEdition.h"
#include "RgbColorValue.h"
#include "WorkFlow.h"
#include "WorkflowButton.h"
#include "WorkflowPages.h"
#include "WorkflowView.h"

namespace {

// One program run of a printer road in the surroundings, the edition the program's for the run:
// the simulated scanning table beside the hand-held, and the road's steps in order until one fails.
void runTheRoad(RoadSurroundings& surroundings, Customization* edition, ChartFiles& files,
    const std::function<std::vector<std::function<void()>>(RoadRun&)>& road)
{
    Customization::setInstanceForTests(edition);
    ASSERT_TRUE(surroundings.isValid());
    RoadPrompts prompts;
    PromptService::setInstance(&prompts);
    ASSERT_TRUE(files.folder.isValid());
    files.workflow = files.folder.filePath(QStringLiteral("E2E.pwxf"));
    FileChoiceService::setInstance(&files);

    RoadRun run;
    run.prompts = &prompts;
    run.cups = surroundings.scheduler ? &surroundings.cups : nullptr;
    bool shown = false;
    ProgramHooks hooks;
    hooks.beforeWindow = [] { WorkflowSettings::instance()->setCheckUpdatesAtStartup(false); };
    hooks.afterShow = [&](MainFrame& window) {
        shown = true;
        run.window = &window;
        // The scanning table beside the simulated hand-held, calibrated, on the in-process bus.
        run.table = Instruments::InstrumentClient::create("Railvo", "/sim/e2e/railvo");
        if (run.table) {
            run.table->instrument().setCalibrationStatus(1);
            run.table->instrument().setMode(ZevrinDevice::kZVDeviceModeSpotReflectance);
            run.table->instrument().plug();
        }
        // The table's late answers (the rows it scans) leave when it is ticked, as its plug-in does.
        QTimer ticks;
        QObject::connect(&ticks, &QTimer::timeout, [&run] {
            if (run.table)
                run.table->tick();
        });
        ticks.start(5);
        const std::vector<std::function<void()>> steps = road(run);
        for (const auto& step : steps) {
            step();
            if (::testing::Test::HasFatalFailure())
                break;
        }
        run.table.reset();
        QApplication::quit();
    };
    EXPECT_EQ(ProgramRun::runProgram(hooks), 0);
    EXPECT_TRUE(shown);
    FileChoiceService::setInstance(nullptr);
    PromptService::setInstance(nullptr);
}

// From the landing page (home first when a workflow is open) the printer workflow of that button,
// in CMYK; the first start switches to the professional mode.
void startFromTheLanding(RoadRun& run, const char* button, int type)
{
    MainFrame& window = *run.window;
    if (window.currentStep() != eStepLandingsPage)
        window.onHomeButtonClicked();
    ASSERT_EQ(window.currentStep(), eStepLandingsPage);
    SlidingStackedWidget* panel = window.ui.leftAssetStackWidget;
    auto* pro = window.findChild<QAbstractButton*>(QStringLiteral("_proModeButton"));
    if (pro && pro->isVisible() && pro->isEnabled() && WorkflowSettings::instance()->useEasyMode())
        click(pro);
    auto* section = window.findChild<QAbstractButton*>(QStringLiteral("printerWidgetButton"));
    auto* start = window.findChild<QAbstractButton*>(QLatin1String(button));
    ASSERT_TRUE(section && start) << button;
    ASSERT_TRUE(waitFor([section] { return section->isVisible(); }));
    if (!start->isVisible())
        click(section);
    if (WorkflowModel::getCurrentColorSpace() != 1)
        choose(window.ui.cbColorSpace, printerTypeNames().value(1));
    ASSERT_TRUE(waitFor([start, panel] { return start->isVisible() && start->isEnabled() && !panel->isSliding(); }))
        << button;
    click(start);
    ASSERT_TRUE(run.prompts->boxes.isEmpty()) << run.prompts->boxes.join('\n').toStdString();
    ASSERT_EQ(WorkflowModel::getCurrentWorkflowType(), type);
    ASSERT_EQ(WorkflowModel::getCurrentColorSpace(), 1);
}

// The patch-set page of a new workflow offers the linearization results but applies none.
void expectNoLinearizationApplied(RoadRun& run, const QString& offered)
{
    ASSERT_TRUE(waitFor([&run] { return shown<PatchSetView>(run) != nullptr; })) << int(run.window->currentStep());
    PatchSetView* page = shown<PatchSetView>(run);
    auto* list = page->findChild<QComboBox*>(QStringLiteral("_linearizationComboBox"));
    ASSERT_NE(list, nullptr);
    EXPECT_GE(list->findText(offered), 0) << "the result is offered";
    EXPECT_EQ(list->currentText(), QStringLiteral("None"));
    EXPECT_TRUE(WorkflowPages::instance().patchSetModel->linearizationFile().isEmpty())
        << WorkflowPages::instance().patchSetModel->linearizationFile().toStdString();
}

// A new profiling or OBC workflow's first chart is the patch set's own default, whichever workflow
// came before and whatever is plugged (not Basic's 800 patches).
void expectItsOwnFirstChart()
{
    PatchSetModel* patchSets = WorkflowPages::instance().patchSetModel;
    ASSERT_NE(patchSets, nullptr);
    EXPECT_EQ(patchSets->numberOfPatches(), 2033);
    EXPECT_EQ(patchSets->testChartInfo()->titleString().toStdString(), "Chart 2033 Patches");
}

// The test chart page of the workflow lays the chart out for the plugged hand-held unasked.
void expectTheHandHeldChosen(RoadRun& run)
{
    TestChartView* page = nextUntil<TestChartView>(run);
    ASSERT_NE(page, nullptr) << "no test-chart page";
    EXPECT_EQ(page->model()->measurementDevice(), MeasurementDeviceSpectrel2);
    EXPECT_EQ(
        page->form()->deviceTypeComboBox->currentText(), allMeasurementDeviceNames().value(MeasurementDeviceSpectrel2));
    auto* note = page->findChild<QLabel*>(QStringLiteral("_instrumentNotConnectedLabel"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isHidden()) << note->text().toStdString();
}

// The Measurement step opened from the step bar before the Test Chart page was ever shown hosts
// the page of the plugged hand-held, the instrument the new chart is for; then back to Test Chart.
void expectTheHandHeldsPageBeforeTheTestChart(RoadRun& run)
{
    click(run.window->findChild<QAbstractButton*>(QStringLiteral("_measurementButton")));
    ASSERT_TRUE(waitFor([&run] { return shown<MeasurementWidgetForm>(run) != nullptr; }))
        << int(run.window->currentStep());
    MeasurementWidgetForm* step = shown<MeasurementWidgetForm>(run);
    ASSERT_TRUE(waitFor([step] { return step->hostedPage() && step->hostedPage()->isVisible(); }));
    EXPECT_NE(dynamic_cast<SpectrelGen2MeasurementView*>(step->hostedPage()), nullptr)
        << step->hostedPage()->metaObject()->className();
    EXPECT_EQ(WorkflowPages::instance().testChartModel->measurementDevice(), MeasurementDeviceSpectrel2);
    picture(run, QStringLiteral("measurement-before-test-chart"));
    click(run.window->findChild<QAbstractButton*>(QStringLiteral("_testChartButton")));
    ASSERT_TRUE(waitFor([&run] { return shown<TestChartView>(run) != nullptr; })) << int(run.window->currentStep());
}

// The user reaches the lighting step, takes a 3200 K light there, and the profile settings: both
// steps are ticked.
void reachTheLightingAndSettings(RoadRun& run)
{
    WorkflowView* bar = run.window->ui._workflowFrame;
    click(bar->getLightingButton());
    ASSERT_TRUE(waitFor([&run] { return shown<LightingParametersView>(run) != nullptr; }));
    WorkflowPages::instance().lightingParametersModel->setColorTemperature(3200);
    click(bar->getProfileSettingsButton());
    ASSERT_TRUE(waitFor([&run] { return shown<PrinterProfileSettingsView>(run) != nullptr; }));
    for (WorkflowButton* step : { bar->getLightingButton(), bar->getProfileSettingsButton() })
        EXPECT_TRUE(step->isGreen()) << step->objectName().toStdString();
}

// A new workflow has measured and built nothing (OBC's chart neither), its steps whose defaults are
// usable carry the form's tick, and its light is D50 again.
void expectNoStepDoneYet(RoadRun& run)
{
    WorkflowView* bar = run.window->ui._workflowFrame;
    for (WorkflowButton* step : { bar->getMeasurementButton(), bar->getIccProfileButton(), bar->getOBCButton() })
        EXPECT_FALSE(step->isGreen()) << step->objectName().toStdString() << " is ticked in a new workflow";
    for (WorkflowButton* step : { bar->getLightingButton(), bar->getProfileSettingsButton() })
        EXPECT_TRUE(step->isGreen()) << step->objectName().toStdString() << " has not the form's tick";
    LightingParametersModel* lighting = WorkflowPages::instance().lightingParametersModel;
    ASSERT_NE(lighting, nullptr);
    EXPECT_EQ(lighting->standardIlluminant(), int(kZVIlluminantD50));
    EXPECT_FALSE(lighting->hasMeasuredSpectrum());
}

} // namespace

// Three workflows in one start: a linearization measured with the hand-held in single scan, then
// profiling, in which the user takes single scan again and a 3200 K light, then OBC. Each new
// workflow starts from its own defaults: no linearization applied, a chart of the patch set's
// default 2033 patches (not Basic's 800, though the hand-held is plugged), its own measuring mode, the
// form's ticks and none of the work before, D50 light, and the plugged hand-held, with which the
// OBC chart is measured.
TEST(PrinterProfilingEndToEnd, EachNewWorkflowStartsFromItsOwnDefaults)
{
    RoadSurroundings surroundings;
    ChartFiles files;
    QString title;
    const QString result = QStringLiteral("Default linearization name");
    runTheRoad(surroundings, new PrinterGroupEdition, files, [&](RoadRun& run) -> std::vector<std::function<void()>> {
        run.pictureSteps = QStringLiteral("defaults-");
        return {
            [&] { startFromTheLanding(run, "btnPrinterLinearization", 9); },
            [&] {
                TestChartView* page = nextUntil<TestChartView>(run);
                ASSERT_NE(page, nullptr) << "no test-chart page";
                choose(page->form()->deviceTypeComboBox, allMeasurementDeviceNames().value(MeasurementDeviceSpectrel2));
                printOrSaveTheChart(run, files, title);
            },
            [&] { measureWithTheHandHeld(run, title); },
            [&] {
                auto* page = nextUntil<LinearizationView>(run);
                ASSERT_NE(page, nullptr) << "no linearization page";
                auto* name = page->findChild<QLineEdit*>(QStringLiteral("_linearizationNameLineEdit"));
                ASSERT_NE(name, nullptr);
                ASSERT_EQ(name->text(), result);
                click(page->findChild<QPushButton*>(QStringLiteral("_btnCreate")));
                const QString written = QDir(WorkspaceUtilities::getLinearizationResultsFolder(TestChartColorSpaceCMYK))
                                            .filePath(result + QStringLiteral(".rxf"));
                ASSERT_TRUE(QFileInfo::exists(written)) << run.prompts->boxes.join('\n').toStdString();
                run.prompts->boxes.clear();
                picture(run, QStringLiteral("linearization-created"));
            },
            [&] { startFromTheLanding(run, "btnPrinterProfiling", 6); },
            [&] { expectNoLinearizationApplied(run, result); },
            [&] { expectItsOwnFirstChart(); },
            [&] { expectTheHandHeldChosen(run); },
            [&] { printOrSaveTheChart(run, files, title); },
            [&] {
                // The measuring page comes up in the chart's own mode, shown before anything is
                // measured; the user takes single scan.
                SpectrelGen2MeasurementView* page = nullptr;
                ASSERT_NO_FATAL_FAILURE(reachMeasurementPage(run, page));
                auto* single = page->findChild<QAbstractButton*>(QStringLiteral("singleScan"));
                auto* dual = page->findChild<QAbstractButton*>(QStringLiteral("dualScan"));
                ASSERT_TRUE(single && dual);
                ASSERT_TRUE(waitFor([single] { return single->isVisible(); }));
                EXPECT_FALSE(single->isChecked()) << "single scan carried over";
                EXPECT_TRUE(dual->isVisible() && dual->isChecked());
                TestChartInfo* chart = WorkflowPages::instance().testChartModel->testChartInfo();
                EXPECT_EQ(chart->measurementMode(), 2);
                EXPECT_FALSE(chart->hasAnyMeasurement());
                picture(run, QStringLiteral("profiling-measurement"));
                click(single);
                ASSERT_EQ(WorkflowPages::instance().testChartModel->testChartInfo()->measurementMode(), 1);
            },
            [&] { reachTheLightingAndSettings(run); },
            [&] { startFromTheLanding(run, "btnPrinterOBCProfiling", 8); },
            [&] { expectNoStepDoneYet(run); },
            [&] { expectNoLinearizationApplied(run, result); },
            [&] { expectItsOwnFirstChart(); },
            [&] { expectTheHandHeldsPageBeforeTheTestChart(run); },
            [&] { expectTheHandHeldChosen(run); },
            [&] { picture(run, QStringLiteral("obc-test-chart")); },
            [&] { printOrSaveTheChart(run, files, title); },
            [&] {
                run.pictureSteps = QStringLiteral("defaults-obc-");
                measureWithTheHandHeld(run, title, HandHeldScan::Dual);
            },
        };
    });
}

TEST(PrinterProfilingEndToEnd, ANewUserProfilesACmykPrinterWithTheScanningTable)
{
    RoadSurroundings surroundings;
    ChartFiles files;
    QString title;
    QString written;
    MeasuredChart table;
    // colprof's profile of the training measurements, and the held-out chart as measured.
    QString theirs;
    MeasuredChart heldOut;
    runTheRoad(surroundings, new PrinterGroupEdition, files, [&](RoadRun& run) -> std::vector<std::function<void()>> {
        return {
            [&] { ASSERT_NE(run.table, nullptr); },
            [&] { startPrinterProfiling(run); },
            [&] { choosePatchSet(run); },
            [&] { layOutAndPrintTheChart(run, files, title); },
            [&] { measureWithTheTable(run, title); },
            [&] { expectTheVirtualPrintersColours(); },
            [&] { table = measuredChart(); },
            [&] { saveTheMeasurements(run, files); },
            [&] { lightingAndSettings(run); },
            [&] { createTheProfile(run, written); },
            [&] { expectTheEnginesProfile(written); },
            [&] { checkWithOutsideTools(written, files.folder.path(), theirs); },
            [&] { saveTheWorkflow(run, files); },
            [&] { measureAgainWithTheHandHeld(run, files, table); },
            [&] { measureTheHeldOutChart(run, files, heldOut); },
            [&] { expectTheVirtualPrintersColours(); },
            [&] { heldOutAgainstColprof(written, theirs, heldOut); },
        };
    });
    if (::testing::Test::HasFailure())
        return;

    // A new start of the program with the same home opens the saved workflow and creates the
    // profile again: the one the first run wrote.
    QProcess reopen;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELQUOR_E2E_WORKFLOW"), files.workflow);
    environment.insert(QStringLiteral("VELQUOR_E2E_PROFILE_NAME"), QStringLiteral("E2E CMYK reopened"));
    reopen.setProcessEnvironment(environment);
    reopen.setProcessChannelMode(QProcess::MergedChannels);
    reopen.start(QStringLiteral(VELQUOR_REOPEN_PROGRAM),
        { QStringLiteral("--gtest_filter=PrinterWorkflowReopen.TheSavedWorkflowComesBackInANewStart") });
    ASSERT_TRUE(reopen.waitForFinished(180000)) << "the new start did not end";
    EXPECT_TRUE(reopen.exitStatus() == QProcess::NormalExit && reopen.exitCode() == 0)
        << reopen.readAll().toStdString();
    const QDir profiles(WorkspaceUtilities::getUserProfilesFolder());
    const QString again = profiles.filePath(QStringLiteral("E2E CMYK reopened.icc"));
    ASSERT_TRUE(QFileInfo::exists(again)) << again.toStdString();
    EXPECT_LT(worstDifference(profiles.filePath(QStringLiteral("E2E CMYK.icc")), again), 0.001);
}

// A chart laid out on A4 landscape for the hand-held and one for the scanning table, each printed and
// its workflow saved on the Test Chart step before any reading; the places the print gave every
// patch are written down beside each file. A new start of the program (the reopen probe, with the
// hand-held, the table and the sheet reader simulated) opens the two files and the five the program
// wrote on these roads before (the hand-held's printed and not, the table's of 2 and 3 pages, the
// sheet reader's), one after another, first with the Test Chart page shown, then with the Patch Set
// page shown: each comes back laid out as saved, every patch where the print put it, its step
// ticked as printed, and its Measurement step measures it at once.
// Before, with the Test Chart page shown, the table's chart of 2 pages of 27 x 34 came back as a
// portrait preview of 31 x 40 smaller patches under a header of 29.7 x 21 cm, not printed.
TEST(PrinterProfilingEndToEnd, ChartsPrintedAndSavedBeforeAnyReadingComeBackAsPrinted)
{
    RoadSurroundings surroundings;
    ChartFiles files;
    QStringList charts;
    const auto layOutPrintAndSave = [&files, &charts](RoadRun& run, MeasurementDevice kind, const QString& name) {
        TestChartView* page = nextUntil<TestChartView>(run);
        ASSERT_NE(page, nullptr) << "no test-chart page";
        Ui::TestChartForm* form = page->form();
        TestChartModel* model = page->model();
        if (model->measurementDevice() != kind)
            choose(form->deviceTypeComboBox, allMeasurementDeviceNames().value(kind));
        ASSERT_EQ(model->measurementDevice(), kind);
        choose(form->paperFormatComboBox, paperFormatNames(model->dimensionUnit() != 0).value(2));
        if (model->paperOrientation() != 1)
            click(form->_landscapeButton);
        ASSERT_EQ(model->paperOrientation(), 1);
        QString title;
        printOrSaveTheChart(run, files, title);
        if (::testing::Test::HasFatalFailure())
            return;
        const QStringList places = scenePlaces(title);
        ASSERT_EQ(places.size(), model->testChartInfo()->patches().size());
        files.workflow = files.folder.filePath(name + QStringLiteral(".pwxf"));
        QFile written(files.workflow + QStringLiteral(".places"));
        ASSERT_TRUE(written.open(QIODevice::WriteOnly | QIODevice::Text));
        written.write(places.join(QLatin1Char('\n')).toUtf8());
        written.close();
        saveTheWorkflow(run, files);
        charts << files.workflow;
    };
    runTheRoad(surroundings, new PrinterGroupEdition, files, [&](RoadRun& run) -> std::vector<std::function<void()>> {
        run.pictureSteps = QStringLiteral("as-printed-");
        return {
            [&] { startPrinterProfiling(run); },
            [&] { layOutPrintAndSave(run, MeasurementDeviceSpectrel2, QStringLiteral("hand-held")); },
            [&] { startFromTheLanding(run, "btnPrinterProfiling", 6); },
            [&] { layOutPrintAndSave(run, MeasurementDeviceRailvo, QStringLiteral("table")); },
        };
    });
    if (::testing::Test::HasFailure())
        return;
    ASSERT_EQ(charts.size(), 2);
    for (const char* name : { "handheld-2-pages-printed.pwxf", "handheld-2-pages-not-printed.pwxf",
             "table-2-pages-printed.pwxf", "table-3-pages-printed.pwxf", "sheet-reader-2-pages-printed.pwxf" })
        charts << QStringLiteral(VELQUOR_REOPENED_CHARTS "/") + QLatin1String(name);

    QProcess reopen;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELQUOR_E2E_CHARTS"), charts.join(QLatin1Char(';')));
    environment.insert(QStringLiteral("VELQUOR_SIMULATED_INSTRUMENTS"), QStringLiteral("lm3,Spectrel,Railvo,Sheetra"));
    reopen.setProcessEnvironment(environment);
    reopen.setProcessChannelMode(QProcess::MergedChannels);
    reopen.start(QStringLiteral(VELQUOR_REOPEN_PROGRAM),
        { QStringLiteral("--gtest_filter=PrinterWorkflowReopen.TheSavedChartsComeBackAsSaved") });
    ASSERT_TRUE(reopen.waitForFinished(300000)) << "the new start did not end";
    const QByteArray output = reopen.readAll();
    EXPECT_TRUE(reopen.exitStatus() == QProcess::NormalExit && reopen.exitCode() == 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

namespace {

// The workflow file's measurement condition of the chart: the chart's own, a real one.
void expectTheConditionSaved(const QString& workflow)
{
    QFile file(workflow);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << workflow.toStdString();
    const QRegularExpression condition(QStringLiteral("Name=\"SelectedMeasurementCondition\" Value=\"([^\"]*)\""));
    const QRegularExpressionMatch saved = condition.match(QString::fromUtf8(file.readAll()));
    ASSERT_TRUE(saved.hasMatch());
    const TestChartInfo* chart = WorkflowPages::instance().testChartModel->testChartInfo();
    EXPECT_EQ(saved.captured(1), chart->toAttributeMap().value(QStringLiteral("SelectedMeasurementCondition")));
    EXPECT_NE(saved.captured(1), QStringLiteral("Unknown"));
    std::cout << "the workflow file's SelectedMeasurementCondition: " << saved.captured(1).toStdString() << std::endl;
}

// The built profile's relative colorimetric Lab of 1,000 device values against the virtual
// printer's M2 (its print profile's colour) relative to its paper white: the mean and largest
// dE00 within 0.3 and 2.0.
void expectTheScenesPrinter(const QString& written)
{
    const TestChartInfo* chart = WorkflowPages::instance().testChartModel->testChartInfo();
    ASSERT_EQ(chart->selectedMeasurementCondition(), int(eIlluminationM2)) << "the truth is known in M2";
    const std::vector<std::array<double, 4>> devices = deviceValues();
    const Conversions built = convert(written, devices);
    ASSERT_EQ(built.lab.size(), devices.size());
    const TruthProfile truth;
    cmsCIELab paper {};
    ASSERT_TRUE(truth.lab({ 0, 0, 0, 0 }, paper));
    cmsCIEXYZ white;
    cmsLab2XYZ(cmsD50_XYZ(), &white, &paper);
    double mean = 0, max = 0;
    for (size_t i = 0; i < devices.size(); ++i) {
        cmsCIELab absolute {};
        ASSERT_TRUE(truth.lab({ devices[i][0], devices[i][1], devices[i][2], devices[i][3] }, absolute));
        cmsCIEXYZ xyz;
        cmsLab2XYZ(cmsD50_XYZ(), &xyz, &absolute);
        const cmsCIEXYZ relative { xyz.X * cmsD50_XYZ()->X / white.X, xyz.Y * cmsD50_XYZ()->Y / white.Y,
            xyz.Z * cmsD50_XYZ()->Z / white.Z };
        cmsCIELab expected;
        cmsXYZ2Lab(cmsD50_XYZ(), &expected, &relative);
        const double e = cmsCIE2000DeltaE(&built.lab[i], &expected, 1, 1, 1);
        mean += e;
        max = std::max(max, e);
    }
    mean /= double(devices.size());
    std::cout << "the profile of the chart measured page 2 then page 1 against the scene's printer in M2, "
              << devices.size() << " device values, relative colorimetric: mean dE00 " << mean << ", max " << max
              << std::endl;
    EXPECT_LE(mean, 0.3);
    EXPECT_LE(max, 2.0);
}

} // namespace

// The table's two sheets measured out of order in the program: page 2 first neither completes nor
// ticks the step and turns to page 1, which finishes the chart; the workflow file keeps the chart's
// measurement condition, and the ICC Profile page builds the profile, the scene's printer. Before,
// page 2 alone ended the run "incomplete" on page 2 and page 1 was asked for by no page.
TEST(PrinterProfilingEndToEnd, TheTablesPagesAreMeasuredInAnyOrder)
{
    RoadSurroundings surroundings;
    ChartFiles files;
    QString title;
    QString written;
    runTheRoad(surroundings, new PrinterGroupEdition, files, [&](RoadRun& run) -> std::vector<std::function<void()>> {
        run.pictureSteps = QStringLiteral("any-order-");
        return {
            [&] { ASSERT_NE(run.table, nullptr); },
            [&] { startPrinterProfiling(run); },
            [&] { choosePatchSet(run); },
            [&] { layOutAndPrintTheChart(run, files, title); },
            [&] { ASSERT_EQ(WorkflowPages::instance().testChartModel->pageCount(), 2); },
            [&] {
                measureWithTheTable(run, title, { 2, 1 });
            },
            [&] { expectTheVirtualPrintersColours(); },
            [&] { saveTheWorkflow(run, files); },
            [&] { expectTheConditionSaved(files.workflow); },
            [&] { lightingAndSettings(run); },
            [&] { createTheProfile(run, written); },
            [&] { expectTheEnginesProfile(written); },
            [&] { expectTheScenesPrinter(written); },
        };
    });
}

// The suite's own program (its edition as its main() makes it, no test edition) offers printer
// profiling on its landing page: the same road from there to the written profile, the engine's.
TEST(PrinterProfilingEndToEnd, TheSuitesProgramProfilesACmykPrinterFromItsLandingPage)
{
    RoadSurroundings surroundings;
    ChartFiles files;
    QString title;
    QString written;
    runTheRoad(surroundings, makeEdition(ProgramEdition::Suite), files,
        [&](RoadRun& run) -> std::vector<std::function<void()>> {
            run.pictureSteps = QStringLiteral("suite-");
            return {
                [&] { ASSERT_NE(run.table, nullptr); },
                [&] { EXPECT_EQ(Customization::getInstance()->applicationName(), QStringLiteral("Velquor")); },
                [&] { startPrinterProfiling(run); },
                [&] { choosePatchSet(run); },
                [&] { layOutAndPrintTheChart(run, files, title); },
                [&] { measureWithTheTable(run, title); },
                [&] { expectTheVirtualPrintersColours(); },
                [&] { lightingAndSettings(run); },
                [&] { createTheProfile(run, written, QStringLiteral("E2E CMYK suite")); },
                [&] { expectTheEnginesProfile(written); },
            };
        });
}

// Advanced CMYK profiling with the hand-held in single scan: a profile built under the name the
// page proposes, then the chart measured again in the same workflow. From the new measurement on,
// the ICC Profile page shows nothing of the profile built before (no gamut, no name in its legend,
// no Compare) and the step carries no tick, also while the chart is still being measured, until a
// profile is built from the new measurements; the name it proposes then is no saved profile's, so
// the second profile goes beside the first without a question.
TEST(PrinterProfilingEndToEnd, AMeasurementAgainClearsTheProfilePageUntilTheNextBuild)
{
    RoadSurroundings surroundings;
    ChartFiles files;
    QString title;
    QString first;
    QString second;
    QByteArray firstBytes;
    runTheRoad(surroundings, new PrinterGroupEdition, files, [&](RoadRun& run) -> std::vector<std::function<void()>> {
        run.pictureSteps = QStringLiteral("remeasure-");
        return {
            [&] { startFromTheLanding(run, "btnPrinterProfiling", 6); },
            [&] {
                // A new workflow's page offers no Compare before anything is built.
                ASSERT_NE(openTheProfilePage(run), nullptr);
                const ProfilePageState state = profilePageState(run);
                EXPECT_FALSE(state.compare) << describe(state);
                EXPECT_EQ(state.gamuts, 0) << describe(state);
                click(run.window->findChild<QAbstractButton*>(QStringLiteral("_testChartButton")));
            },
            [&] { expectTheHandHeldChosen(run); },
            [&] { printOrSaveTheChart(run, files, title); },
            [&] { measureWithTheHandHeld(run, title); },
            [&] { lightingAndSettings(run); },
            [&] { createTheProfile(run, first, QString()); },
            [&] { expectTheBuiltProfileShown(run, first); },
            [&] { firstBytes = fileBytes(first); },
            [&] {
                click(run.window->findChild<QAbstractButton*>(QStringLiteral("_measurementButton")));
                TickWatch tick(run);
                run.prompts->yesTo << QStringLiteral("Measure the whole chart again?");
                measureWithTheHandHeld(run, title);
                run.prompts->yesTo.clear();
                EXPECT_TRUE(tick.gone()) << "the new measurement left the step ticked";
                EXPECT_FALSE(tick.cameBack()) << "the step was ticked again while the chart was measured";
            },
            [&] { expectNoProfileShown(run, QStringLiteral("profile-page-after-a-new-measurement")); },
            [&] { expectAFreshProfileName(run, first); },
            [&] { createTheProfile(run, second, QString()); },
            [&] { expectTheBuiltProfileShown(run, second); },
            [&] {
                EXPECT_NE(second, first);
                EXPECT_EQ(fileBytes(first), firstBytes) << "the first profile was written over";
            },
        };
    });
}

namespace {

const QString kNotPrinted
    = QStringLiteral("This test chart layout has not been printed yet. Please print the chart first, then measure it.");

bool testChartTicked(RoadRun& run)
{
    auto* step = run.window->findChild<ZVGlossyButton*>(QStringLiteral("_testChartButton"));
    return step && step->isGreen();
}

// Back on the Patch Set step the printed chart gets another count of patches: not the chart
// printed, so the Test Chart step loses its tick at once. Then Next lays the new chart out on the
// Test Chart step, or the step bar opens the Measurement step before the Test Chart page is shown.
enum class ThenTo { TestChart, Measurement };
void changeThePrintedChart(RoadRun& run, int patches, ThenTo then)
{
    ASSERT_TRUE(testChartTicked(run)) << "the printed chart is not ticked";
    const int pagesBefore = WorkflowPages::instance().testChartModel->pageCount();
    click(run.window->findChild<QAbstractButton*>(QStringLiteral("_patchSetButton")));
    ASSERT_TRUE(waitFor([&run] { return shown<PatchSetView>(run) != nullptr; })) << int(run.window->currentStep());
    ASSERT_NO_FATAL_FAILURE(choosePatchSet(run, patches));
    std::cout << "printed on " << pagesBefore << " pages, changed to " << patches
              << " patches on the Patch Set page: Test Chart " << (testChartTicked(run) ? "ticked" : "not ticked")
              << std::endl;
    EXPECT_FALSE(testChartTicked(run)) << "the chart of " << patches << " patches is ticked as printed";
    if (then == ThenTo::Measurement) {
        click(run.window->findChild<QAbstractButton*>(QStringLiteral("_measurementButton")));
        ASSERT_TRUE(waitFor([&run] { return shown<MeasurementWidgetForm>(run) != nullptr; }))
            << int(run.window->currentStep());
        return;
    }
    ASSERT_NE(nextUntil<TestChartView>(run), nullptr) << "no test-chart page";
    std::cout << "the Test Chart page: " << WorkflowPages::instance().testChartModel->pageCount() << " pages, "
              << (testChartTicked(run) ? "ticked" : "not ticked") << std::endl;
    EXPECT_FALSE(testChartTicked(run)) << "the Test Chart page ticked the chart of " << patches << " patches";
    picture(run, QStringLiteral("changed-chart"));
}

// The Measurement step of the changed chart with the old sheet on the table: the page says the chart
// must be printed first, and Measure asks the table nothing.
void expectTheTableToRefuseTheChart(RoadRun& run, const QString& title)
{
    RailvoMeasurementView* page = nullptr;
    ASSERT_NO_FATAL_FAILURE(reachMeasurementPage(run, page));
    auto* measure = page->findChild<QPushButton*>(QStringLiteral("measureButton"));
    auto* message = page->findChild<QLabel*>(QStringLiteral("_messageLabel"));
    ASSERT_TRUE(measure && message);
    auto* table = run.table->as<Instruments::SimulatedRailvo>();
    ASSERT_NE(table, nullptr);
    Instruments::SensorPlacement onPage;
    onPage.target = Instruments::SensorPlacement::Target::Patch;
    onPage.page = 1;
    onPage.chart = title.toStdString();
    table->placeSensor(onPage);
    ASSERT_TRUE(waitFor([measure] { return measure->isVisible() && measure->isEnabled(); }))
        << message->text().toStdString();
    ASSERT_TRUE(waitUntilIdle());
    std::cout << "the table's Measurement page: \"" << message->text().toStdString() << "\"" << std::endl;
    EXPECT_EQ(message->text().toStdString(), kNotPrinted.toStdString());
    const size_t commands = table->receivedCommands().size();
    click(measure);
    ASSERT_TRUE(waitUntilIdle());
    std::cout << "after Measure: \"" << message->text().toStdString() << "\", "
              << table->receivedCommands().size() - commands << " commands to the table" << std::endl;
    EXPECT_EQ(message->text().toStdString(), kNotPrinted.toStdString());
    EXPECT_EQ(table->receivedCommands().size(), commands) << "the table was asked for the old sheet";
    EXPECT_FALSE(WorkflowPages::instance().testChartModel->testChartInfo()->hasAnyMeasurement());
    picture(run, QStringLiteral("table-refuses"));
}

// The Measurement step of the changed chart with the hand-held calibrated: the page says the chart
// must be printed first in place of a row to scan, and a row of the old sheet scanned anyway stores
// nothing.
void expectTheHandHeldToRefuseTheChart(RoadRun& run, const QString& title)
{
    SpectrelGen2MeasurementView* page = nullptr;
    ASSERT_NO_FATAL_FAILURE(reachMeasurementPage(run, page));
    auto* message = page->findChild<QLabel*>(QStringLiteral("_messageLabel"));
    ASSERT_NE(message, nullptr);
    ASSERT_NO_FATAL_FAILURE(calibrateTheHandHeld(*page));
    ASSERT_TRUE(waitFor([message] {
        return message->text() == kNotPrinted || message->text().startsWith(QStringLiteral("Measuring row 1 "));
    })) << message->text().toStdString();
    std::cout << "the hand-held's Measurement page once calibrated: \"" << message->text().toStdString() << "\""
              << std::endl;
    EXPECT_EQ(message->text().toStdString(), kNotPrinted.toStdString());
    Instruments::InstrumentClient* handHeld = simulatedInstrument("Spectrel");
    ASSERT_NE(handHeld, nullptr) << "no simulated hand-held in the program";
    Instruments::SensorPlacement strip;
    strip.target = Instruments::SensorPlacement::Target::Patch;
    strip.chart = title.toStdString();
    strip.page = 1;
    strip.row = 0;
    handHeld->instrument().placeSensor(strip);
    ASSERT_TRUE(waitUntilTheHandHeldIsIdle());
    handHeld->instrument().pressMeasureButton();
    ASSERT_TRUE(waitUntilTheHandHeldIsIdle());
    const TestChartInfo* chart = WorkflowPages::instance().testChartModel->testChartInfo();
    std::cout << "a row of the old sheet scanned: " << (chart->hasAnyMeasurement() ? "stored" : "nothing stored")
              << std::endl;
    EXPECT_FALSE(chart->hasAnyMeasurement()) << "a row of the old sheet was stored";
    EXPECT_EQ(message->text().toStdString(), kNotPrinted.toStdString());
    picture(run, QStringLiteral("hand-held-refuses"));
}

// The changed chart printed on the Test Chart step: ticked again.
void printTheChangedChart(RoadRun& run, ChartFiles& files, QString& title)
{
    click(run.window->findChild<QAbstractButton*>(QStringLiteral("_testChartButton")));
    ASSERT_TRUE(waitFor([&run] { return shown<TestChartView>(run) != nullptr; })) << int(run.window->currentStep());
    ASSERT_NO_FATAL_FAILURE(printOrSaveTheChart(run, files, title));
    EXPECT_TRUE(testChartTicked(run)) << "the chart printed again is not ticked";
}

Instruments::SimulatedSheetra* theSheetReader()
{
    Instruments::InstrumentClient* client = simulatedInstrument("Sheetra");
    return client ? client->as<Instruments::SimulatedSheetra>() : nullptr;
}

// What the sheet reader's page and the window let the user do: Measure, Cancel, and the step bar,
// Previous and Next, Home and the menus, which the page holds while it measures.
struct SheetPageControls {
    bool measure = false;
    bool cancel = false;
    bool window = false;
};
SheetPageControls sheetPageControls(RoadRun& run, QWidget& page)
{
    Ui::MainFrameForm& ui = run.window->ui;
    return { page.findChild<QPushButton*>(QStringLiteral("measureButton"))->isEnabled(),
        page.findChild<QPushButton*>(QStringLiteral("cancelButton"))->isEnabled(),
        ui._workflowFrame->isEnabled() && ui._workflowActionFrame->isEnabled() && run.window->menuBar()->isEnabled() };
}
std::string describe(const SheetPageControls& c)
{
    return std::string("Measure ") + (c.measure ? "on" : "off") + ", Cancel " + (c.cancel ? "on" : "off")
        + ", step bar and Previous " + (c.window ? "on" : "off");
}

// The sheet reader's page ends its run and gives the page back: Measure again, no Cancel, and the
// step bar and Previous; then Previous leaves it for the Test Chart step.
void expectTheSheetPageGivenBack(RoadRun& run, SheetraMeasurementView& page)
{
    auto given = [&run, &page] {
        const SheetPageControls c = sheetPageControls(run, page);
        return c.measure && !c.cancel && c.window;
    };
    EXPECT_TRUE(waitFor(given)) << describe(sheetPageControls(run, page));
    std::cout << "the sheet reader's page then: " << describe(sheetPageControls(run, page)) << std::endl;
    click(run.window->ui._backButton);
    EXPECT_TRUE(waitFor([&run] { return shown<TestChartView>(run) != nullptr; }))
        << "Previous left the Measurement step for step " << int(run.window->currentStep());
}

// The sheet reader's Measurement step, reached by Next (or shown already) with Measure offered.
struct SheetStep {
    SheetraMeasurementView* page = nullptr;
    QPushButton* measure = nullptr;
    QPushButton* cancel = nullptr;
    QLabel* message = nullptr;
    Instruments::SimulatedSheetra* reader = nullptr;
};
void reachTheSheetStep(RoadRun& run, SheetStep& step)
{
    ASSERT_NO_FATAL_FAILURE(reachMeasurementPage(run, step.page));
    step.measure = step.page->findChild<QPushButton*>(QStringLiteral("measureButton"));
    step.cancel = step.page->findChild<QPushButton*>(QStringLiteral("cancelButton"));
    step.message = step.page->findChild<QLabel*>(QStringLiteral("_messageLabel"));
    ASSERT_TRUE(step.measure && step.cancel && step.message);
    step.reader = theSheetReader();
    ASSERT_NE(step.reader, nullptr) << "no simulated sheet reader in the program";
    QPushButton* measure = step.measure;
    ASSERT_TRUE(waitFor([measure] { return measure->isVisible() && measure->isEnabled(); }))
        << step.message->text().toStdString();
}

// The chart of the Patch Set step laid out for the sheet reader, not printed.
void layOutForTheSheetReader(RoadRun& run)
{
    TestChartView* page = nextUntil<TestChartView>(run);
    ASSERT_NE(page, nullptr) << "no test-chart page";
    std::cout << "the Test Chart page lays the chart out for "
              << allMeasurementDeviceNames().value(page->model()->measurementDevice()).toStdString() << std::endl;
    if (page->model()->measurementDevice() != MeasurementDeviceSheetra2)
        choose(page->form()->deviceTypeComboBox, allMeasurementDeviceNames().value(MeasurementDeviceSheetra2));
    ASSERT_EQ(page->model()->measurementDevice(), MeasurementDeviceSheetra2);
}

// Measure on a printed chart whose sheets are gone (the scene's chart of its title holds another
// patch): the reader cannot be given its sheet, the page says so and gives itself back. Before, it
// stayed measuring with everything off.
void expectAFailedAskToGiveThePageBack(RoadRun& run, const QString& title)
{
    ASSERT_TRUE(Host::HostScene::placeChart(
        title, QStringLiteral("CMYK"), { Host::ScenePatchPlace { 1, 0, 0, { 1.0, 2.0, 3.0, 4.0 } } }));
    SheetStep step;
    ASSERT_NO_FATAL_FAILURE(reachTheSheetStep(run, step));
    QLabel* message = step.message;
    click(step.measure);
    const QString missing = QStringLiteral("The chart \"%1\" is not on the Sheetra: the simulated instruments measure "
                                           "a chart once it is printed or saved on its Test Chart or Wedge Layout step.")
                                .arg(title);
    EXPECT_TRUE(waitFor([message, &missing] { return message->text() == missing; })) << message->text().toStdString();
    std::cout << "Measure on a chart on no sheet: \"" << message->text().toStdString() << "\"" << std::endl;
    picture(run, QStringLiteral("sheet-reader-failed-ask"));
    expectTheSheetPageGivenBack(run, *step.page);
}

// Measure with the chart printed and no sheet in the reader: the page waits for the sheet, and
// Cancel gives the wait up, the page given back with nothing read.
void expectCancelToGiveUpTheWaitForTheSheet(RoadRun& run)
{
    SheetStep step;
    ASSERT_NO_FATAL_FAILURE(reachTheSheetStep(run, step));
    QLabel* message = step.message;
    QPushButton* cancel = step.cancel;
    step.reader->removeChart();
    click(step.measure);
    const QString insert = QStringLiteral("Please insert test chart paper in device to start measurement");
    ASSERT_TRUE(waitFor([message, &insert] { return message->text() == insert; })) << message->text().toStdString();
    std::cout << "waiting for the sheet: " << describe(sheetPageControls(run, *step.page)) << std::endl;
    EXPECT_TRUE(waitFor([cancel] { return cancel->isEnabled(); })) << "no Cancel while the page waits for the sheet";
    click(cancel);
    EXPECT_TRUE(waitFor([message, &insert] { return message->text() != insert; }));
    std::cout << "Cancel while waiting for the sheet: \"" << message->text().toStdString() << "\"" << std::endl;
    EXPECT_FALSE(WorkflowPages::instance().testChartModel->testChartInfo()->hasAnyMeasurement());
    expectTheSheetPageGivenBack(run, *step.page);
}

// The Measurement step of the changed chart with the old sheet in the reader: the page says the
// chart must be printed first, Measure asks the reader nothing and nothing is stored, and the page
// answers.
void expectTheSheetReaderToRefuseTheChart(RoadRun& run, const QString& oldTitle)
{
    SheetStep step;
    ASSERT_NO_FATAL_FAILURE(reachTheSheetStep(run, step));
    QLabel* message = step.message;
    Instruments::SimulatedSheetra* reader = step.reader;
    reader->insertChart(oldTitle.toStdString(), std::string(), 1);
    ASSERT_TRUE(waitUntilIdle("Sheetra"));
    std::cout << "the sheet reader's Measurement page: \"" << message->text().toStdString() << "\"" << std::endl;
    EXPECT_EQ(message->text().toStdString(), kNotPrinted.toStdString());
    const size_t commands = reader->receivedCommands().size();
    click(step.measure);
    ASSERT_TRUE(waitUntilIdle("Sheetra"));
    std::cout << "after Measure: \"" << message->text().toStdString() << "\", "
              << reader->receivedCommands().size() - commands << " commands to the reader" << std::endl;
    EXPECT_EQ(message->text().toStdString(), kNotPrinted.toStdString());
    EXPECT_EQ(reader->receivedCommands().size(), commands) << "the reader was asked to read the old sheet";
    EXPECT_FALSE(WorkflowPages::instance().testChartModel->testChartInfo()->hasAnyMeasurement());
    picture(run, QStringLiteral("sheet-reader-refuses"));
    expectTheSheetPageGivenBack(run, *step.page);
}

// The Measurement step with the program's simulated sheet reader: each page's sheet from the first
// put in and Measure pressed, as the page asks for them, to the completion line, every patch measured and the
// step ticked.
void measureWithTheSheetReader(RoadRun& run, const QString& title, int first = 1)
{
    SheetStep step;
    ASSERT_NO_FATAL_FAILURE(reachTheSheetStep(run, step));
    SheetraMeasurementView* page = step.page;
    QPushButton* measure = step.measure;
    QLabel* message = step.message;
    CompletionLines completion(page, message);
    QStringList& completed = completion.lines;
    const int pages = WorkflowPages::instance().testChartModel->pageCount();
    for (int number = first; number <= pages; ++number) {
        SCOPED_TRACE(number);
        ASSERT_TRUE(waitFor([measure] { return measure->isVisible() && measure->isEnabled(); }))
            << message->text().toStdString();
        ASSERT_TRUE(waitUntilIdle("Sheetra"));
        ASSERT_EQ(page->currentPage(), number);
        if (number > first) {
            EXPECT_EQ(message->text(),
                QStringLiteral("Please insert page %1 into device and press \"Measure\" to continue...").arg(number));
        }
        step.reader->insertChart(title.toStdString(), std::string(), number);
        click(measure);
        const int next = number < pages ? number + 1 : 0;
        ASSERT_TRUE(waitFor(
            [&] { return next ? page->currentPage() == next && measure->isEnabled() : !completed.isEmpty(); }, 120000))
            << message->text().toStdString() << "\nboxes: " << run.prompts->boxes.join('\n').toStdString();
    }
    ASSERT_EQ(completed.size(), 1);
    EXPECT_EQ(
        completed.first(), QStringLiteral("Measurement completed successfully. Double Click to view Patch Data."));
    const TestChartInfo* chart = WorkflowPages::instance().testChartModel->testChartInfo();
    std::cout << "the sheet reader measured " << pages << " pages: " << chart->patches().size() << " patches, "
              << chart->unmeasuredPatchesByPage().size() << " pages with a patch unmeasured" << std::endl;
    EXPECT_TRUE(chart->hasMeasurements());
    EXPECT_TRUE(chart->unmeasuredPatchesByPage().isEmpty());
    EXPECT_TRUE(waitFor([&run] {
        return run.window->findChild<ZVGlossyButton*>(QStringLiteral("_measurementButton"))->isGreen();
    })) << "the Measurement step is not ticked";
    EXPECT_TRUE(run.prompts->boxes.isEmpty()) << run.prompts->boxes.join('\n').toStdString();
    run.prompts->boxes.clear();
    picture(run, QStringLiteral("sheet-reader-measurement-done"));
}

// The patches of that page of the chart that hold a reading.
int measuredOnPage(int page)
{
    int measured = 0;
    for (const ZVCT::Patch& patch : WorkflowPages::instance().testChartModel->testChartInfo()->patches())
        measured += patch.location().page == page && !patch.measuredColors().isEmpty() ? 1 : 0;
    return measured;
}

// Page 1 read, then page 2's sheet taken by the reader and Cancel pressed at once, before a row of
// it came: the reader is told to stop and nothing else, page 1 keeps its readings and nothing of
// page 2 is stored, the page says so and is given back. Before, the run went on to the sheet's
// prescan and mode and the page then dropped the chart's every reading.
void expectCancelRightAfterTheSheetIsTakenToStopTheRun(RoadRun& run, const QString& title)
{
    SheetStep step;
    ASSERT_NO_FATAL_FAILURE(reachTheSheetStep(run, step));
    SheetraMeasurementView* page = step.page;
    QPushButton* measure = step.measure;
    ASSERT_GE(WorkflowPages::instance().testChartModel->pageCount(), 2);
    ASSERT_EQ(page->currentPage(), 1);
    step.reader->insertChart(title.toStdString(), std::string(), 1);
    click(measure);
    ASSERT_TRUE(waitFor([&] { return page->currentPage() == 2 && measure->isEnabled(); }, 120000))
        << step.message->text().toStdString();
    ASSERT_TRUE(waitUntilIdle("Sheetra"));
    const int pageOne = measuredOnPage(1);
    ASSERT_GT(pageOne, 0);

    auto* controller = ZevrinDevice::DeviceController::controllerForDevice("Sheetra");
    ASSERT_NE(controller, nullptr);
    step.reader->insertChart(title.toStdString(), std::string(), 2);
    ASSERT_TRUE(waitUntilIdle("Sheetra"));
    const size_t before = step.reader->receivedCommands().size();
    click(measure);
    const int taken = controller->currentStep();
    std::cout << "Cancel at the reader's step " << taken << std::endl;
    ASSERT_TRUE(taken == 302 || taken == 300 || taken == 303 || taken == 4) << "the sheet is not being taken";
    const size_t atCancel = step.reader->receivedCommands().size();
    QElapsedTimer clock;
    clock.start();
    click(step.cancel);
    const auto givenBack = [&run, page] {
        const SheetPageControls c = sheetPageControls(run, *page);
        return c.measure && !c.cancel && c.window;
    };
    // Measure on, Cancel off, the step bar and Previous on: the page stays for page 2 measured next.
    EXPECT_TRUE(waitFor(givenBack)) << describe(sheetPageControls(run, *page));
    const qint64 ms = clock.elapsed();
    ASSERT_TRUE(waitUntilIdle("Sheetra"));
    std::vector<std::string> after;
    for (size_t i = atCancel; i < step.reader->receivedCommands().size(); ++i)
        after.push_back(step.reader->receivedCommands()[i].name);
    std::string sent;
    for (const std::string& name : after)
        sent += (sent.empty() ? "" : ", ") + name;
    std::cout << "after Measure " << atCancel - before << " commands, after Cancel: " << sent << "; given back in "
              << ms << " ms; \"" << step.message->text().toStdString() << "\"; page 1: " << measuredOnPage(1) << " of "
              << pageOne << " readings kept, page 2: " << measuredOnPage(2) << " stored" << std::endl;
    // What the reader had been sent before the Cancel may reach it after; nothing more of the run does.
    for (const std::string& later : std::vector<std::string> { ZevrinDevice::kZVDeviceSheetraCommandPrescan,
             ZevrinDevice::kZVDeviceCommandSetMode, ZevrinDevice::kZVDeviceCommandMeasure })
        EXPECT_EQ(std::count(after.begin(), after.end(), later), 0) << later << " after the Cancel";
    EXPECT_EQ(std::count(after.begin(), after.end(), std::string(ZevrinDevice::kZVDeviceCommandCancelMeasure)), 1);
    EXPECT_EQ(measuredOnPage(1), pageOne) << "page 1's readings are gone";
    EXPECT_EQ(measuredOnPage(2), 0) << "a row of the cancelled sheet was stored";
    EXPECT_EQ(step.message->text().toStdString(),
        "Measurement canceled: nothing of page 2 was read, the chart's measurements are kept. Press \"Measure\" to "
        "begin measuring.");
    picture(run, QStringLiteral("sheet-reader-cancel-after-sheet-taken"));
}

// The program's simulated instruments while this lives: the sheet reader beside the hand-held.
struct SheetReaderBeside {
    SheetReaderBeside() { qputenv("VELQUOR_SIMULATED_INSTRUMENTS", "lm3,Spectrel,Sheetra"); }
    ~SheetReaderBeside() { qunsetenv("VELQUOR_SIMULATED_INSTRUMENTS"); }
};

} // namespace

// A chart printed, then changed on the Patch Set step (the table's of 1,800 patches on 2 pages to
// 2,033 on 3, then through the Test Chart page; the hand-held's of 2,100 to 2,500 and the sheet
// reader's of 2,100 to 2,200, then straight to Measurement): the Test Chart step loses its tick, and
// the Measurement step says the chart must be printed first and measures nothing of the old sheet.
// Printed again, the chart is ticked and measured whole. Before, the new chart stayed ticked and
// the table and hand-held read the old sheet against it; the sheet reader read it, and a run whose
// sheet could not be had (the chart on no sheet, or Cancel while waiting for it) kept the page and
// the window held. A Cancel once the reader has taken a sheet stops the run there.
TEST(PrinterProfilingEndToEnd, AChartChangedAfterItsPrintIsPrintedAgainBeforeItIsMeasured)
{
    const SheetReaderBeside instruments;
    RoadSurroundings surroundings;
    ChartFiles files;
    QString title;
    runTheRoad(surroundings, new PrinterGroupEdition, files, [&](RoadRun& run) -> std::vector<std::function<void()>> {
        run.pictureSteps = QStringLiteral("reprint-");
        return {
            [&] { ASSERT_NE(run.table, nullptr); },
            [&] { startPrinterProfiling(run); },
            [&] { choosePatchSet(run, 1800); },
            [&] { layOutAndPrintTheChart(run, files, title); },
            [&] { ASSERT_EQ(WorkflowPages::instance().testChartModel->pageCount(), 2); },
            [&] { changeThePrintedChart(run, 2033, ThenTo::TestChart); },
            [&] { ASSERT_EQ(WorkflowPages::instance().testChartModel->pageCount(), 3); },
            [&] { expectTheTableToRefuseTheChart(run, title); },
            [&] { printTheChangedChart(run, files, title); },
            [&] { measureWithTheTable(run, title); },

            [&] { startFromTheLanding(run, "btnPrinterProfiling", 6); },
            [&] { choosePatchSet(run, 2100); },
            [&] {
                TestChartView* page = nextUntil<TestChartView>(run);
                ASSERT_NE(page, nullptr) << "no test-chart page";
                if (page->model()->measurementDevice() != MeasurementDeviceSpectrel2)
                    choose(page->form()->deviceTypeComboBox,
                        allMeasurementDeviceNames().value(MeasurementDeviceSpectrel2));
                ASSERT_EQ(page->model()->measurementDevice(), MeasurementDeviceSpectrel2);
                printOrSaveTheChart(run, files, title);
            },
            [&] { changeThePrintedChart(run, 2500, ThenTo::Measurement); },
            [&] { expectTheHandHeldToRefuseTheChart(run, title); },
            [&] { printTheChangedChart(run, files, title); },
            [&] { measureWithTheHandHeld(run, title); },

            [&] { startFromTheLanding(run, "btnPrinterProfiling", 6); },
            [&] { choosePatchSet(run, 2100); },
            [&] { layOutForTheSheetReader(run); },
            [&] { printOrSaveTheChart(run, files, title); },
            [&] { expectAFailedAskToGiveThePageBack(run, title); },
            [&] { printOrSaveTheChart(run, files, title); },
            [&] { expectCancelToGiveUpTheWaitForTheSheet(run); },
            [&] { changeThePrintedChart(run, 2200, ThenTo::Measurement); },
            [&] { expectTheSheetReaderToRefuseTheChart(run, title); },
            [&] { printTheChangedChart(run, files, title); },
            [&] { expectCancelRightAfterTheSheetIsTakenToStopTheRun(run, title); },
            [&] { measureWithTheSheetReader(run, title, 2); },
        };
    });
}

namespace {

// The OBC step: the grey chart computed from the measured chart for the paper's finish (matte or
// high gloss), and the user's pick of the matching grey for each column.
void makeTheGreyChart(RoadRun& run, bool matte)
{
    click(run.window->findChild<QAbstractButton*>(QStringLiteral("_obcButton")));
    ASSERT_TRUE(waitFor([&run] { return shown<OBCParametersView>(run) != nullptr; })) << int(run.window->currentStep());
    OBCParametersView* page = shown<OBCParametersView>(run);
    OBCParametersModel* model = WorkflowPages::instance().obcParametersModel;
    ASSERT_NE(model, nullptr);
    auto* finish = page->findChild<QAbstractButton*>(
        matte ? QStringLiteral("_matteRadioButton") : QStringLiteral("_highGlossRadioButton"));
    auto* generate = page->findChild<QAbstractButton*>(QStringLiteral("_generateGreyChartButton"));
    ASSERT_TRUE(finish && generate);
    if (!finish->isChecked())
        click(finish);
    ASSERT_TRUE(waitFor([generate] { return generate->isEnabled(); }));
    click(generate);
    ASSERT_TRUE(waitFor([model] { return model->grayChartState() == OBCParametersModel::HasGrayChart; }, 120000));
    for (const char* name : { "_N8ComboBox", "_N65ComboBox", "_N5ComboBox", "_N35ComboBox" }) {
        auto* column = page->findChild<QComboBox*>(QLatin1String(name));
        ASSERT_NE(column, nullptr) << name;
        ASSERT_TRUE(waitFor([column] { return column->isEnabled() && column->count() > 2; })) << name;
        choose(column, column->itemText(2));
    }
    ASSERT_TRUE(waitFor([&run] {
        return run.window->findChild<ZVGlossyButton*>(QStringLiteral("_obcButton"))->isGreen();
    })) << "the OBC step is not ticked once the greys are picked";
    picture(run, matte ? QStringLiteral("matte-grey-chart") : QStringLiteral("high-gloss-grey-chart"));
}

} // namespace

// OBC profiling in one workflow: the chart measured with and without UV, a grey chart for high
// gloss and the OBC profile built from them; then the paper taken as matte and its grey chart
// made. From the new grey chart on, the ICC Profile page shows nothing of the profile built before
// (no gamut, no name in its legend, no Compare) and its step carries no tick, until a profile is
// built from the new grey chart. Both profiles keep the names the page proposes: the second one
// no saved profile's.
TEST(PrinterProfilingEndToEnd, ANewGreyChartClearsTheProfilePageUntilTheNextBuild)
{
    RoadSurroundings surroundings;
    ChartFiles files;
    QString title;
    QString gloss;
    QString matte;
    runTheRoad(surroundings, new PrinterGroupEdition, files, [&](RoadRun& run) -> std::vector<std::function<void()>> {
        run.pictureSteps = QStringLiteral("obc-new-grey-");
        return {
            [&] { startFromTheLanding(run, "btnPrinterOBCProfiling", 8); },
            [&] { expectTheHandHeldsPageBeforeTheTestChart(run); },
            [&] { expectTheHandHeldChosen(run); },
            [&] { printOrSaveTheChart(run, files, title); },
            [&] { measureWithTheHandHeld(run, title, HandHeldScan::Dual); },
            [&] { makeTheGreyChart(run, false); },
            [&] { lightingAndSettings(run); },
            [&] { createTheProfile(run, gloss, QString()); },
            [&] { expectTheBuiltProfileShown(run, gloss); },
            [&] {
                TickWatch tick(run);
                makeTheGreyChart(run, true);
                EXPECT_TRUE(tick.gone()) << "the new grey chart left the step ticked";
                EXPECT_FALSE(tick.cameBack()) << "the step was ticked again before a build";
            },
            [&] { expectNoProfileShown(run, QStringLiteral("profile-page-after-the-matte-grey-chart")); },
            [&] { expectAFreshProfileName(run, gloss); },
            [&] {
                click(run.window->findChild<QAbstractButton*>(QStringLiteral("_lightingButton")));
                lightingAndSettings(run);
            },
            [&] { createTheProfile(run, matte, QString()); },
            [&] { expectTheBuiltProfileShown(run, matte); },
            [&] { EXPECT_NE(matte, gloss); },
        };
    });
}

// OBC with the hand-held behind its UV-cut filter, which reads M2 only: the chart is laid out and
// printed, and the Measurement step says at once that the filter leaves no M0 for the brightener
// correction, offers no mode and no Calibrate; a strip scanned anyway stores nothing and the
// sentence stays. Before, the page took "Spot (M2)" and spot-read every patch (2,033 of them in
// eight minutes) for a chart no OBC profile can be made of.
TEST(PrinterProfilingEndToEnd, AnObcWorkflowBehindTheUvCutFilterSaysSoAndMeasuresNothing)
{
    qputenv("VELQUOR_SIMULATED_UV_CUT_FILTER", "1");
    struct Unset {
        ~Unset() { qunsetenv("VELQUOR_SIMULATED_UV_CUT_FILTER"); }
    } unset;
    RoadSurroundings surroundings;
    ChartFiles files;
    QString title;
    const QString refusal = QStringLiteral("The UV-cut filter of the Spectrel 2 removes the UV: it measures M2 only, "
                                           "and the brightener correction needs M0 and M2.");
    runTheRoad(surroundings, new PrinterGroupEdition, files, [&](RoadRun& run) -> std::vector<std::function<void()>> {
        run.pictureSteps = QStringLiteral("obc-uv-cut-");
        return {
            [&] { startFromTheLanding(run, "btnPrinterOBCProfiling", 8); },
            [&] { expectTheHandHeldChosen(run); },
            [&] { printOrSaveTheChart(run, files, title); },
            [&] {
                SpectrelGen2MeasurementView* page = nullptr;
                ASSERT_NO_FATAL_FAILURE(reachMeasurementPage(run, page));
                auto* message = page->findChild<QLabel*>(QStringLiteral("_messageLabel"));
                auto* calibrate = page->findChild<QPushButton*>(QStringLiteral("calibrateButton"));
                ASSERT_TRUE(message && calibrate);
                ASSERT_TRUE(waitFor([message, &refusal] { return message->text() == refusal; }))
                    << message->text().toStdString();
                for (const char* name : { "spotMode", "singleScan", "dualScan", "dualSpotMode" })
                    EXPECT_FALSE(page->findChild<QAbstractButton*>(QLatin1String(name))->isVisible()) << name;
                EXPECT_FALSE(calibrate->isEnabled());
                picture(run, QStringLiteral("refused"));

                // The user scans the first strip anyway.
                Instruments::InstrumentClient* handHeld = simulatedInstrument("Spectrel");
                ASSERT_NE(handHeld, nullptr) << "no simulated hand-held in the program";
                Instruments::SensorPlacement strip;
                strip.target = Instruments::SensorPlacement::Target::Patch;
                strip.chart = title.toStdString();
                handHeld->instrument().placeSensor(strip);
                ASSERT_TRUE(waitUntilTheHandHeldIsIdle());
                handHeld->instrument().pressMeasureButton();
                ASSERT_TRUE(waitUntilTheHandHeldIsIdle());
                EXPECT_EQ(message->text(), refusal) << "the sentence was overwritten";
                TestChartInfo* chart = WorkflowPages::instance().testChartModel->testChartInfo();
                EXPECT_FALSE(chart->hasAnyMeasurement());
                EXPECT_FALSE(run.window->findChild<ZVGlossyButton*>(QStringLiteral("_measurementButton"))->isGreen());
                EXPECT_TRUE(run.prompts->boxes.isEmpty()) << run.prompts->boxes.join('\n').toStdString();
            },
        };
    });
}

// The largest chart the program keeps, on the Patch Set and Test Chart steps: an optimisation of a
// profile the road builds takes a core set and spot-colour libraries dropped onto it up to the
// largest chart and refuses a drop that would take the chart past it, the chart as it was; the Test
// Chart step's Save writes the largest chart as a test chart file and as CGATS, both read back
// whole, and refuses a chart of one patch more before anything is written; a test chart file past
// the bound is refused at its load with its reason in the box. Before, the drops were taken (8,020
// and 8,200 patches), the Save wrote both files of 8,001 patches and their load said only "Cannot
// load test chart file".
namespace {

// The road's files, and the Test Chart step's Save and the spot-colour library it is given.
class BoundFiles : public ChartFiles {
public:
    QString openFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) override
    {
        if (caption.endsWith(QStringLiteral("Test Chart"))) {
            asked << caption;
            return chartToOpen;
        }
        return ChartFiles::openFileName(parent, caption, folder, filter);
    }
    QString saveFileNameWithFilter(QWidget* parent, const QString& caption, const QString& folder,
        const QString& filter, QString* selected) override
    {
        if (caption != QStringLiteral("Save test chart"))
            return ChartFiles::saveFileNameWithFilter(parent, caption, folder, filter, selected);
        asked << caption;
        if (selected)
            *selected = chartFilter;
        return chartFile;
    }
    QString chartFile;
    QString chartFilter;
    QString chartToOpen;
};

// A CMYK patch set of n patches for the optimisation of profile, as the program writes a .pxf.
bool writeCoreSet(const QString& path, int n, const QString& profile)
{
    TestChartInfo chart;
    chart.setColorSpace(TestChartColorSpaceCMYK);
    chart.setOptimizeProfile(profile);
    QList<ZVCT::Patch> patches;
    for (int i = 0; i < n; ++i) {
        ZVCT::Patch patch;
        patch.addTargetColor(new ZVCT::CmykColorValue(QVector<double> {
            double(i % 101), double((i / 101) % 101), double((i * 7) % 101), double((i * 13) % 61) }));
        patches.append(patch);
    }
    chart.setPatches(patches, QStringLiteral("All"));
    const QString text = CxfWrapper::getInstance()->serializeTestChartInfoToCxf(chart, 1);
    QFile file(path);
    return !text.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) > 0;
}

// A spot-colour library of n Lab colours, as the engine writes one.
bool writeLibrary(const QString& path, int n)
{
    KLStatus status = KL_FAILURE;
    ZVStreamHandle stream = ZVCxf3OpenStream(&status);
    std::vector<ZVColorRef> colours;
    for (int i = 0; i < n; ++i) {
        const double lab[3] = { 20.0 + (i % 60), double(i % 41) - 20, double((i / 41) % 41) - 20 };
        colours.push_back(ZVColorCreate(lab, 3, kZVColorSpaceLab, nullptr, &status));
    }
    ZVUniStringRef group = ZVUniStringCreate("Brand");
    bool written = ZVCxf3AddColors(stream, group, colours.data(), colours.size(), nullptr, nullptr, &status);
    const char* text = nullptr;
    const char* unused = nullptr;
    written = written && ZVCxf3WriteStream(stream, &text, &unused, &status) && text;
    QFile file(path);
    written = written && file.open(QIODevice::WriteOnly) && file.write(text) > 0;
    ZVCxf3CloseStream(stream, &status);
    for (ZVColorRef colour : colours)
        ZVColorRelease(colour);
    ZVUniStringRelease(group);
    return written;
}

// The patches' CMYK values, the printed chart.
QList<QVector<double>> targetsOf(const QList<ZVCT::Patch>& patches)
{
    QList<QVector<double>> targets;
    for (const ZVCT::Patch& patch : patches) {
        ZVCT::ColorValue* cmyk = nullptr;
        QVector<double> values
            = patch.targetColor(kZVColorSpaceCMYK, cmyk) && cmyk ? cmyk->coordinates() : QVector<double>();
        // As a file keeps them.
        for (double& value : values)
            value = std::round(value * 100) / 100;
        targets << values;
    }
    return targets;
}

TestChartInfo* theChart()
{
    return WorkflowPages::instance().patchSetModel->testChartInfo();
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// On the Patch Set step: the spot colours emptied by their button unless keepSpots, then a core set
// of core patches opened by its Load, which starts the chart anew.
void openACoreSet(RoadRun& run, BoundFiles& files, int core, bool keepSpots = false)
{
    PatchSetView* page = shown<PatchSetView>(run);
    ASSERT_NE(page, nullptr) << "not on the Patch Set step";
    files.patchSetToOpen = files.folder.filePath(QStringLiteral("core %1.pxf").arg(core));
    TestChartInfo* chart = theChart();
    if (!keepSpots && chart->spotPatchCount() > 0) {
        click(page->findChild<QAbstractButton*>(QStringLiteral("_spotBtn")));
        click(page->findChild<QAbstractButton*>(QStringLiteral("_removeSpotBtn")));
        ASSERT_TRUE(chart->sourceSpotPatches().isEmpty());
    }
    const QString profile = chart->optimizeProfile();
    ASSERT_TRUE(writeCoreSet(files.patchSetToOpen, core, profile));
    click(run.window->ui._importButton);
    ASSERT_EQ(chart->optimizeProfile(), profile);
    ASSERT_TRUE(waitFor([chart, core] { return chart->corePatchCount() == core; }))
        << "the core set holds " << chart->corePatchCount() << "\n"
        << run.prompts->boxes.join('\n').toStdString();
    ASSERT_EQ(chart->patches().size(), core);
    EXPECT_EQ(chart->spotPatchCount(), 0);
    EXPECT_EQ(chart->sourceSpotPatches().size(), 0) << "spot colours of the chart before are kept hidden";
    run.prompts->boxes.clear();
}

// A library of spots dropped onto the Patch Set step's spot area.
void dropALibrary(RoadRun& run, BoundFiles& files, int spots)
{
    PatchSetView* page = shown<PatchSetView>(run);
    ASSERT_NE(page, nullptr) << "not on the Patch Set step";
    const QString library = files.folder.filePath(QStringLiteral("library %1.cxf").arg(spots));
    ASSERT_TRUE(writeLibrary(library, spots));
    auto* drop = page->findChild<DropAreaWidget*>(QStringLiteral("_spotDropAreaWidget"));
    ASSERT_NE(drop, nullptr);
    QStringList dropped { library };
    emit drop->filesDropped(dropped);
}

// The Patch Set step's "Number of surrounding colors", its section opened.
BrenloStyleSliderWidget* surroundingsSlider(RoadRun& run)
{
    PatchSetView* page = shown<PatchSetView>(run);
    auto* slider = page ? page->findChild<BrenloStyleSliderWidget*>(QStringLiteral("_spotColorSlider")) : nullptr;
    if (slider && !slider->isVisible())
        click(page->findChild<QAbstractButton*>(QStringLiteral("_additionalPatchesButton")));
    return slider;
}

// Equal as a file of two decimals keeps them.
bool sameValues(const QList<QVector<double>>& a, const QList<QVector<double>>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (a[i].size() != b[i].size())
            return false;
        for (int c = 0; c < a[i].size(); ++c)
            if (std::abs(a[i][c] - b[i][c]) > 0.0101)
                return false;
    }
    return true;
}

// A CGATS file read back by the reader the Patch Set step opens a CGATS patch set with.
void readCgats(const QString& path, TestChartInfo& read)
{
    CGATSOptionsInfo options;
    std::unique_ptr<CGATSFile> reader(CGATSFile::createFromFile(path, options));
    ASSERT_NE(reader, nullptr);
    CGATSHeaderInfo header;
    const LogFileWatch log;
    ASSERT_EQ(reader->read(path, read, &header), int(CGATSFile::ReadOk)) << reader->refusal(path).toStdString() << "\n"
                                                                         << log.added().toStdString();
}

// The core set, then a library of spots dropped twice. second: whether the second drop is taken.
void coreAndTwoLibraries(RoadRun& run, BoundFiles& files, int core, int spots, bool second)
{
    SCOPED_TRACE(QStringLiteral("%1 + %2 x 2").arg(core).arg(spots).toStdString());
    openACoreSet(run, files, core);
    if (::testing::Test::HasFatalFailure())
        return;
    PatchSetView* page = shown<PatchSetView>(run);
    TestChartInfo* chart = theChart();

    const QString library = files.folder.filePath(QStringLiteral("library %1.cxf").arg(spots));
    ASSERT_TRUE(writeLibrary(library, spots));
    auto* drop = page->findChild<DropAreaWidget*>(QStringLiteral("_spotDropAreaWidget"));
    ASSERT_NE(drop, nullptr);
    QStringList dropped { library };
    const LogFileWatch log;
    emit drop->filesDropped(dropped);
    ASSERT_EQ(chart->patches().size(), core + spots) << run.prompts->boxes.join('\n').toStdString() << "\n"
                                                     << log.added().toStdString();
    EXPECT_TRUE(run.prompts->boxes.isEmpty()) << run.prompts->boxes.join('\n').toStdString();
    const QList<QVector<double>> before = targetsOf(chart->patches());
    emit drop->filesDropped(dropped);
    std::cout << "core " << core << " + library " << spots << " dropped twice: the chart holds "
              << chart->patches().size() << " patches; boxes: " << run.prompts->boxes.join(" | ").toStdString()
              << std::endl;
    if (second) {
        EXPECT_EQ(chart->patches().size(), core + 2 * spots);
        EXPECT_TRUE(run.prompts->boxes.isEmpty()) << run.prompts->boxes.join('\n').toStdString();
    } else {
        const QString sentence = QStringLiteral("Error: The file library %1.cxf is not added: its %2 patches "
                                                "would take the chart to %3, past the 8,000 of the largest chart "
                                                "the program keeps.")
                                     .arg(spots)
                                     .arg(QLocale(QLocale::English).toString(spots))
                                     .arg(QLocale(QLocale::English).toString(core + 2 * spots));
        EXPECT_EQ(run.prompts->boxes, QStringList { sentence });
        EXPECT_TRUE(targetsOf(chart->patches()) == before) << "the chart changed with the refused drop";
        EXPECT_EQ(chart->sourceSpotPatches().size(), spots);
    }
    run.prompts->boxes.clear();
}

// A new user's profile of the scene's printer, measured with the scanning table, written to written.
void profileThePrinter(RoadRun& run, ChartFiles& files, QString& written)
{
    ASSERT_NE(run.table, nullptr);
    QString title;
    const std::function<void()> steps[] = {
        [&] { startPrinterProfiling(run); },
        [&] { choosePatchSet(run); },
        [&] { layOutAndPrintTheChart(run, files, title); },
        [&] { measureWithTheTable(run, title); },
        [&] { lightingAndSettings(run); },
        [&] { createTheProfile(run, written); },
    };
    for (const auto& step : steps) {
        step();
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

// The printer profiled as a new user does, then its optimisation started on the Patch Set step.
void optimiseTheProfile(RoadRun& run, ChartFiles& files, QString& written)
{
    profileThePrinter(run, files, written);
    if (::testing::Test::HasFatalFailure())
        return;
    startFromTheLanding(run, "btnPrinterProfileOptimization", 7);
    if (::testing::Test::HasFatalFailure())
        return;
    PatchSetView* page = nextUntil<PatchSetView>(run);
    ASSERT_NE(page, nullptr) << "no patch-set page";
    choose(page->findChild<QComboBox*>(QStringLiteral("cbSourceProfiles")), QFileInfo(written).fileName());
    ASSERT_EQ(theChart()->optimizeProfile(), QDir::toNativeSeparators(QFileInfo(written).canonicalFilePath()));
    run.prompts->boxes.clear();
}

// The Test Chart step's Save of the chart as it is to name in the filter's format.
void saveTheChart(RoadRun& run, BoundFiles& files, const QString& name, const QString& filter)
{
    files.chartFile = files.folder.filePath(name);
    files.chartFilter = filter;
    click(run.window->ui._saveButton);
    EXPECT_TRUE(files.asked.contains(QStringLiteral("Save test chart"))) << files.asked.join('\n').toStdString();
}

} // namespace

TEST(PrinterProfilingEndToEnd, TheChartKeepsToTheLargestChartItsFilesOpenAgain)
{
    RoadSurroundings surroundings;
    BoundFiles files;
    QString written;
    const QString txf = QStringLiteral("Test chart files (*.txf)");
    const QString cgats = QStringLiteral("Velquor CGATS(*.txt)");
    QList<QVector<double>> largest;
    runTheRoad(surroundings, new PrinterGroupEdition, files, [&](RoadRun& run) -> std::vector<std::function<void()>> {
        run.pictureSteps = QStringLiteral("bound-");
        return {
            // The optimisation of that profile takes spot colours.
            [&] { optimiseTheProfile(run, files, written); },
            // Each library within the bound, their sum past it: the second drop is refused.
            [&] { coreAndTwoLibraries(run, files, 7900, 60, false); },
            [&] { coreAndTwoLibraries(run, files, 100, 4050, false); },
            [&] { coreAndTwoLibraries(run, files, 7900, 50, true); },
            [&] { picture(run, QStringLiteral("patch-set-largest")); },
            // The largest chart with its spot colours saved as a test chart file and read back whole.
            [&] {
                ASSERT_NE(nextUntil<TestChartView>(run), nullptr) << "no test-chart page";
                largest = targetsOf(theChart()->patches());
                ASSERT_EQ(largest.size(), 8000);
                saveTheChart(run, files, QStringLiteral("largest.txf"), txf);
                EXPECT_TRUE(run.prompts->boxes.isEmpty()) << run.prompts->boxes.join('\n').toStdString();
                std::cout << "the largest chart saved as a test chart file: "
                          << QFileInfo(files.folder.filePath(QStringLiteral("largest.txf"))).size() << " bytes"
                          << std::endl;
                files.chartToOpen = files.folder.filePath(QStringLiteral("largest.txf"));
                theChart()->setCorePatches({});
                click(run.window->ui._importButton);
                ASSERT_EQ(theChart()->patches().size(), 8000) << run.prompts->boxes.join('\n').toStdString();
                run.prompts->boxes.clear();
                EXPECT_TRUE(targetsOf(theChart()->patches()) == largest) << "the test chart file read back differs";
            },
            // A core set of the largest chart saved as CGATS and read back whole by the reader the
            // Patch Set step opens a CGATS patch set with.
            [&] {
                click(run.window->findChild<QAbstractButton*>(QStringLiteral("_patchSetButton")));
                ASSERT_TRUE(waitFor([&run] { return shown<PatchSetView>(run) != nullptr; }));
                run.prompts->boxes.clear();
                openACoreSet(run, files, 8000);
            },
            [&] {
                ASSERT_NE(nextUntil<TestChartView>(run), nullptr) << "no test-chart page";
                largest = targetsOf(theChart()->patches());
                saveTheChart(run, files, QStringLiteral("largest.txt"), cgats);
                EXPECT_TRUE(run.prompts->boxes.isEmpty()) << run.prompts->boxes.join('\n').toStdString();
                const QString written = files.folder.filePath(QStringLiteral("largest.txt"));
                std::cout << "the largest chart saved as CGATS: " << QFileInfo(written).size() << " bytes" << std::endl;
                TestChartInfo read;
                readCgats(written, read);
                if (::testing::Test::HasFatalFailure())
                    return;
                EXPECT_EQ(read.patches().size(), 8000);
                EXPECT_TRUE(targetsOf(read.patches()) == largest) << "the CGATS file read back differs";
            },
            // One patch more, as an older program's workflow could hold: refused in both formats
            // before anything is written, the files saved before as they were.
            [&] {
                TestChartInfo* chart = theChart();
                QList<ZVCT::Patch> core = chart->corePatches();
                ZVCT::Patch extra;
                extra.addTargetColor(new ZVCT::CmykColorValue(QVector<double> { 1, 2, 3, 4 }));
                core.append(extra);
                chart->setCorePatches(core);
                ASSERT_EQ(chart->patches().size(), 8001);
                for (const auto& format : { std::make_pair(QStringLiteral("largest.txf"), txf),
                         std::make_pair(QStringLiteral("largest.txt"), cgats) }) {
                    SCOPED_TRACE(format.first.toStdString());
                    const QByteArray kept = bytesOf(files.folder.filePath(format.first));
                    run.prompts->boxes.clear();
                    saveTheChart(run, files, format.first, format.second);
                    std::cout << "a chart of 8,001 patches saved as " << format.first.toStdString() << ": "
                              << QFileInfo(files.folder.filePath(format.first)).size()
                              << " bytes; boxes: " << run.prompts->boxes.join(" | ").toStdString() << std::endl;
                    EXPECT_EQ(run.prompts->boxes,
                        QStringList { QStringLiteral("Error: The file %1 is not saved: its 8,001 patches are "
                                                     "more than the 8,000 of the largest chart the program keeps, "
                                                     "so it could not be opened again.")
                                          .arg(format.first) });
                    EXPECT_TRUE(bytesOf(files.folder.filePath(format.first)) == kept) << "the earlier file changed";
                }
                run.prompts->boxes.clear();
            },
            // Such a chart's file, as the program wrote it before, is refused at its load with its
            // reason in the box.
            [&] {
                const QString past = files.folder.filePath(QStringLiteral("past.txf"));
                QFile file(past);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(CxfWrapper::getInstance()->serializeTestChartInfoToCxf(*theChart(), 2).toUtf8());
                file.close();
                files.chartToOpen = past;
                click(run.window->ui._importButton);
                std::cout << "a test chart file of 8,001 patches loaded: "
                          << run.prompts->boxes.join(" | ").toStdString() << std::endl;
                EXPECT_TRUE(run.prompts->boxes.contains(QStringLiteral("%1: The file past.txf is not read: it "
                                                                       "holds more than 8,000 patches, the largest "
                                                                       "chart the program keeps.")
                                                            .arg(Customization::getInstance()->applicationName())))
                    << run.prompts->boxes.join('\n').toStdString();
                picture(run, QStringLiteral("test-chart-refused"));
            },
        };
    });
}

// Spot colours on the optimisation's Patch Set step, with their surrounding colours: a new core set
// starts from no spot colours; a drop and a change of the "Number of surrounding colors" are bounded
// by what the chart lays out (spots x patches per spot), refused with a sentence and the chart and
// the setting as they were; the Test Chart step's CGATS of a chart with spot colours, without and
// with surroundings, is read back whole with the values the chart prints. Before, the core set of
// 100 kept the 60 spots hidden and the next drop of 4,050 gave 4,210 patches; the drop of 200 spots
// with 5 patches each was taken (8,500 patches) and so was the change to 17 (8,700); the CGATS of
// the chart with spot colours was refused by its reader (the value "" of field CMYK_K); a core set
// of 1,000 made from the profile beside 300 spots of 25 patches each gave 8,500.
TEST(PrinterProfilingEndToEnd, SpotColoursWithTheirSurroundingsKeepToTheLargestChartAndOpenAgain)
{
    RoadSurroundings surroundings;
    BoundFiles files;
    QString written;
    const QString cgats = QStringLiteral("Velquor CGATS(*.txt)");
    runTheRoad(surroundings, new PrinterGroupEdition, files, [&](RoadRun& run) -> std::vector<std::function<void()>> {
        run.pictureSteps = QStringLiteral("spots-");
        return {
            [&] { optimiseTheProfile(run, files, written); },
            // A new core set over a chart with spot colours: none of them stays hidden to come back
            // with the next drop.
            [&] {
                openACoreSet(run, files, 7900);
                if (::testing::Test::HasFatalFailure())
                    return;
                dropALibrary(run, files, 60);
                ASSERT_EQ(theChart()->patches().size(), 7960) << run.prompts->boxes.join('\n').toStdString();
            },
            [&] { openACoreSet(run, files, 100, true); },
            [&] {
                dropALibrary(run, files, 4050);
                std::cout << "core 7,900 + 60 spots, a new core set of 100, then 4,050 spots dropped: the chart holds "
                          << theChart()->patches().size() << " patches, " << theChart()->sourceSpotPatches().size()
                          << " spot colours" << std::endl;
                EXPECT_EQ(theChart()->patches().size(), 4150);
                EXPECT_EQ(theChart()->sourceSpotPatches().size(), 4050);
                EXPECT_TRUE(run.prompts->boxes.isEmpty()) << run.prompts->boxes.join('\n').toStdString();
            },
            // 7,000 core patches and 100 spots with 5 patches each: 7,500.
            [&] {
                openACoreSet(run, files, 7000);
                if (::testing::Test::HasFatalFailure())
                    return;
                dropALibrary(run, files, 100);
                ASSERT_EQ(theChart()->patches().size(), 7100) << run.prompts->boxes.join('\n').toStdString();
                typeValue(surroundingsSlider(run), 1);
                ASSERT_EQ(theChart()->colorCorrectionPatchCount(), 1);
                ASSERT_EQ(theChart()->spotPatchCount(), 500);
                ASSERT_EQ(theChart()->patches().size(), 7500);
                EXPECT_TRUE(run.prompts->boxes.isEmpty()) << run.prompts->boxes.join('\n').toStdString();
            },
            // 200 spots more would take it to 7,000 + 300 x 5: refused, the chart as it was.
            [&] {
                const QList<QVector<double>> before = targetsOf(theChart()->patches());
                dropALibrary(run, files, 200);
                std::cout << "200 spots dropped onto 7,000 core patches and 100 spots of 5 patches each: the chart "
                             "holds "
                          << theChart()->patches().size()
                          << " patches; boxes: " << run.prompts->boxes.join(" | ").toStdString() << std::endl;
                EXPECT_EQ(run.prompts->boxes,
                    QStringList { QStringLiteral("Error: The file library 200.cxf is not added: its 200 colours with "
                                                 "their surrounding colours, 5 patches each, would take the chart to "
                                                 "8,500, past the 8,000 of the largest chart the program keeps.") });
                EXPECT_TRUE(targetsOf(theChart()->patches()) == before) << "the chart changed with the refused drop";
                EXPECT_EQ(theChart()->sourceSpotPatches().size(), 100);
                run.prompts->boxes.clear();
            },
            // 17 patches for each of the 100 spots would take it to 8,700: refused, the setting as it was.
            [&] {
                BrenloStyleSliderWidget* slider = surroundingsSlider(run);
                typeValue(slider, 2);
                std::cout << "the surrounding colours set to 17 with 7,000 core patches and 100 spots: the chart holds "
                          << theChart()->patches().size() << " patches, setting "
                          << theChart()->colorCorrectionPatchCount()
                          << "; boxes: " << run.prompts->boxes.join(" | ").toStdString() << std::endl;
                EXPECT_EQ(run.prompts->boxes,
                    QStringList { QStringLiteral("Error: The surrounding colours are not changed: 17 patches for each "
                                                 "of the 100 spot colours would take the chart to 8,700, past the "
                                                 "8,000 of the largest chart the program keeps.") });
                EXPECT_EQ(theChart()->colorCorrectionPatchCount(), 1);
                EXPECT_EQ(slider->data(), 1.0f);
                EXPECT_EQ(theChart()->patches().size(), 7500);
                run.prompts->boxes.clear();
                picture(run, QStringLiteral("patch-set-surroundings"));
            },
            // A core set of 400 made from the profile, 300 spots with 25 patches each: 7,900. A core
            // set of 1,000 would take it past 8,000: refused, the count and the chart as they were.
            [&] {
                PatchSetView* page = shown<PatchSetView>(run);
                ASSERT_NE(page, nullptr) << "no patch-set page";
                auto* count = page->findChild<BrenloStyleSliderWidget*>(QStringLiteral("_numberPatchesZid"));
                ASSERT_NE(count, nullptr);
                auto typeCount = [&](int patches) {
                    if (!count->isVisible())
                        click(page->findChild<QAbstractButton*>(QStringLiteral("_numberOfPatchesButton")));
                    typeValue(count, patches);
                };
                typeCount(400);
                dropALibrary(run, files, 200);
                typeValue(surroundingsSlider(run), 3);
                const int core = theChart()->corePatchCount();
                ASSERT_EQ(theChart()->patches().size(), core + 7500)
                    << core << " core, " << theChart()->spotPatchCount() << " spot, option "
                    << theChart()->colorCorrectionPatchCount() << " " << run.prompts->boxes.join('\n').toStdString();
                const QList<QVector<double>> before = targetsOf(theChart()->patches());
                typeCount(1000);
                std::cout << "a core set of 1,000 asked beside " << core
                          << " core patches and 300 spots of 25 patches each: the chart holds "
                          << theChart()->patches().size() << " patches, " << theChart()->corePatchCount()
                          << " core; boxes: " << run.prompts->boxes.join(" | ").toStdString() << std::endl;
                EXPECT_EQ(run.prompts->boxes,
                    QStringList { QStringLiteral("Error: The core set of 1,000 patches is not made: with the 7,500 "
                                                 "patches of the chart's spot and image colours it would take the "
                                                 "chart to 8,500, past the 8,000 of the largest chart the program "
                                                 "keeps.") });
                EXPECT_EQ(count->data(), float(core));
                EXPECT_TRUE(targetsOf(theChart()->patches()) == before)
                    << "the chart changed with the refused core set";
                run.prompts->boxes.clear();
            },
            // The chart with its spot colours, with and without their surroundings, as CGATS from the
            // Test Chart step, read back whole with the values the chart prints.
            [&] {
                for (const int option : { 1, 0 }) {
                    SCOPED_TRACE(option);
                    if (!shown<PatchSetView>(run)) {
                        click(run.window->findChild<QAbstractButton*>(QStringLiteral("_patchSetButton")));
                        ASSERT_TRUE(waitFor([&run] { return shown<PatchSetView>(run) != nullptr; }));
                    }
                    if (theChart()->colorCorrectionPatchCount() != option)
                        typeValue(surroundingsSlider(run), option);
                    ASSERT_EQ(theChart()->colorCorrectionPatchCount(), option);
                    ASSERT_NE(nextUntil<TestChartView>(run), nullptr) << "no test-chart page";
                    const QList<QVector<double>> printed = targetsOf(theChart()->patches());
                    const QString name = QStringLiteral("spots %1.txt").arg(option);
                    run.prompts->boxes.clear();
                    saveTheChart(run, files, name, cgats);
                    EXPECT_TRUE(run.prompts->boxes.isEmpty()) << run.prompts->boxes.join('\n').toStdString();
                    TestChartInfo read;
                    readCgats(files.folder.filePath(name), read);
                    std::cout << "a chart of " << printed.size() << " patches with spot colours (surroundings "
                              << option << ") as CGATS: read back " << read.patches().size() << " patches" << std::endl;
                    EXPECT_EQ(read.patches().size(), printed.size());
                    EXPECT_TRUE(sameValues(targetsOf(read.patches()), printed)) << "the CGATS file read back differs";
                    click(run.window->findChild<QAbstractButton*>(QStringLiteral("_patchSetButton")));
                    ASSERT_TRUE(waitFor([&run] { return shown<PatchSetView>(run) != nullptr; }));
                }
            },
        };
    });
}

// A measured chart and the files the Measurement page and the workflow refuse: a CMYK profiling
// workflow with its printed chart of 100 patches measured on the table; a measurement file of 6 RGB
// patches dropped on the Measurement step and opened by its Import, the box answered Ok and Cancel,
// then a measurement file of 8,001 patches; a workflow of the chart past the largest saved and one
// an older program wrote opened. Each refusal
// is one box with its sentence, and the chart, its readings, instrument and condition stay as the
// page shows them. Before, the RGB file left the 6 RGB patches titled after the file behind the
// colour-space box, and the page added "Invalid measurement file"; the workflow of 8,001 patches
// was refused with "Error loading workflow" and no reason.
namespace {

// What a refused file must leave as the Measurement page shows it.
struct MeasuredState {
    int patches = 0;
    QList<QVector<double>> targets;
    std::vector<cmsCIELab> readings;
    QString title;
    QString pageLabel;
    int colourSpace = -1;
    int device = -1;
    int condition = -1;
    QMap<int, eIlluminationMode> conditions;

    bool operator==(const MeasuredState& o) const
    {
        if (readings.size() != o.readings.size())
            return false;
        for (size_t i = 0; i < readings.size(); ++i)
            if (cmsDeltaE(&readings[i], &o.readings[i]) > 1e-6)
                return false;
        return patches == o.patches && targets == o.targets && title == o.title && pageLabel == o.pageLabel
            && colourSpace == o.colourSpace && device == o.device && condition == o.condition
            && conditions == o.conditions;
    }
};

TestChartInfo* theMeasuredChart()
{
    return WorkflowPages::instance().measurementModel->testChartInfo();
}

MeasuredState measuredState(RoadRun& run)
{
    MeasuredState state;
    MeasurementWidgetForm* step = shown<MeasurementWidgetForm>(run);
    QWidget* page = step ? step->hostedPage() : nullptr;
    if (!page)
        return state;
    TestChartInfo* chart = theMeasuredChart();
    state.patches = chart->patches().size();
    state.targets = targetsOf(chart->patches());
    state.readings = measuredLab();
    if (auto* title = page->findChild<QLabel*>(QStringLiteral("_measurementTitleLabel")))
        state.title = title->text();
    if (auto* label = page->findChild<QLabel*>(QStringLiteral("_pageLabel")))
        state.pageLabel = label->text();
    state.colourSpace = chart->colorSpace();
    state.device = chart->measurementDevice();
    state.condition = chart->selectedMeasurementCondition();
    state.conditions = WorkFlow::getInstance()->selectedConditions;
    return state;
}

std::string describe(const MeasuredState& state)
{
    return QStringLiteral("%1 patches, title \"%2\", \"%3\", colour space %4, device %5, condition %6")
        .arg(state.patches)
        .arg(state.title, state.pageLabel)
        .arg(state.colourSpace)
        .arg(state.device)
        .arg(state.condition)
        .toStdString();
}

// The measured chart's patches, readings and all, repeated to n.
QList<ZVCT::Patch> repeatedTo(int n)
{
    const QList<ZVCT::Patch> measured = theMeasuredChart()->patches();
    QList<ZVCT::Patch> patches;
    for (int i = 0; i < n; ++i)
        patches.append(measured.at(i % measured.size()));
    return patches;
}

// A measurement file of the chart as an older program wrote it, without the largest chart's bound.
bool writeMeasurementFile(const QString& path, TestChartInfo& chart)
{
    std::unique_ptr<Cxf3MeasurementFile> out(Cxf3MeasurementFile::createForSave(path, true, 3));
    auto* writer = dynamic_cast<Cxf3MeasurementFile1_1*>(out.get());
    KaleonString target(Cxf3PatchSetFile::kTarget);
    return writer && writer->addCustomAttributes(chart.toAttributeMap())
        && writer->addTargetColors(target, chart.colorSpace() == TestChartColorSpaceRGB ? kZVColorSpaceRGB
                                                                                      : kZVColorSpaceCMYK,
            chart.patches())
        && writer->saveChartMeasurements(chart) && writer->write();
}

// The printer workflow file of the program's chart as an older program wrote it: the writer's
// own content, without the largest chart's bound.
class OlderWorkflowWriter : public Cxf3OBCProfileFile1_1 {
public:
    explicit OlderWorkflowWriter(const QString& path)
        : Cxf3OBCProfileFile1_1(nullptr)
    {
        filePath = path;
        lenientRead = true;
    }
    bool writeWorkflow()
    {
        ProfileSettingsInfo settings;
        settings.setDefaults(true);
        settings.setColorSpace(1);
        LightingInfo lighting;
        lighting.setStandardIlluminant(kZVIlluminantD50);
        const QMap<QString, QString> attributes {
            { QStringLiteral("WorkflowType"), WorkflowModel::workflowTypeName(eWorkflowPrinterProfilePro) }
        };
        TestChartInfo& chart = *theMeasuredChart();
        KaleonString target(kTarget);
        return addCustomAttributes(chart.toAttributeMap())
            && addTargetColors(target, kZVColorSpaceCMYK, chart.patches()) && saveChartMeasurements(chart)
            && addCustomAttributes(attributes) && write();
    }
};

// The file at path dropped on the Measurement step's button, as the user drops it.
void dropOnTheMeasurementStep(RoadRun& run, const QString& path)
{
    auto* step = run.window->findChild<QWidget*>(QStringLiteral("_measurementButton"));
    ASSERT_NE(step, nullptr);
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(path) });
    QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Straight to the button: the application delivers drops only during a real drag.
    static_cast<QObject*>(step)->event(&event);
}

// "Load Workflow" of path with the file dialog answered; whether it loaded.
bool openTheWorkflow(RoadRun& run, ChartFiles& files, const QString& path)
{
    files.workflow = path;
    QSignalSpy loaded(run.window->workflowModel(), &WorkflowModel::sgWorkflowLoaded);
    pressBarButton(run, QStringLiteral("Load Workflow"));
    EXPECT_TRUE(waitFor([&loaded] { return !loaded.isEmpty(); }, 60000)) << files.asked.join('\n').toStdString();
    return !loaded.isEmpty() && loaded.at(0).at(0).toBool();
}

// "Save Workflow" to path with the file dialog answered; whether it saved.
bool saveTheWorkflowTo(RoadRun& run, ChartFiles& files, const QString& path)
{
    files.workflow = path;
    QSignalSpy saved(run.window->workflowModel(), &WorkflowModel::sgWorkflowSaved);
    pressBarButton(run, QStringLiteral("Save Workflow"));
    EXPECT_TRUE(waitFor([&saved] { return !saved.isEmpty(); })) << files.asked.join('\n').toStdString();
    return !saved.isEmpty() && saved.at(0).at(0).toBool();
}

} // namespace

TEST(PrinterProfilingEndToEnd, AFileTheMeasurementPageOrTheWorkflowRefusesLeavesTheMeasuredChartAsItWas)
{
    RoadSurroundings surroundings;
    ChartFiles files;
    QString title;
    MeasuredState before;
    runTheRoad(surroundings, new PrinterGroupEdition, files, [&](RoadRun& run) -> std::vector<std::function<void()>> {
        run.pictureSteps = QStringLiteral("refused-");
        return {
            [&] { startPrinterProfiling(run); },
            // A patch set of 100, below the count's slider, opened by the Patch Set step's Load.
            [&] {
                ASSERT_NE(nextUntil<PatchSetView>(run), nullptr) << "no patch-set page";
                files.patchSetToOpen = files.folder.filePath(QStringLiteral("hundred.pxf"));
                ASSERT_TRUE(writeCoreSet(files.patchSetToOpen, 100, QString()));
                click(run.window->ui._importButton);
                ASSERT_TRUE(waitFor([] { return theChart()->patches().size() == 100; }))
                    << theChart()->patches().size() << "\n" << run.prompts->boxes.join('\n').toStdString();
                run.prompts->boxes.clear();
            },
            [&] { layOutAndPrintTheChart(run, files, title); },
            [&] { measureWithTheTable(run, title); },
            [&] {
                before = measuredState(run);
                ASSERT_EQ(before.patches, 100) << describe(before);
                ASSERT_EQ(before.readings.size(), 100u);
                std::cout << "measured: " << describe(before) << std::endl;
            },
            // Six of the measured patches as RGB: the file of another colour space.
            [&] {
                TestChartInfo rgb;
                rgb.assignExactly(*theMeasuredChart());
                QList<ZVCT::Patch> six = rgb.patches().mid(0, 6);
                for (int i = 0; i < six.size(); ++i) {
                    six[i].clearTargets();
                    six[i].addTargetColor(new ZVCT::RgbColorValue(40.0 * i, 20, 200));
                }
                rgb.clearPatches();
                rgb.setColorSpace(TestChartColorSpaceRGB);
                rgb.setPatches(six, QStringLiteral("All"));
                const QString screen = files.folder.filePath(QStringLiteral("screen.mxf"));
                ASSERT_TRUE(writeMeasurementFile(screen, rgb));
                const QString said = QStringLiteral("%1: Chart not loaded.\n\nChart colorspace (RGB) does not match "
                                                    "the current workflow colorspace (CMYK).")
                                         .arg(Customization::getInstance()->applicationName());
                for (const bool cancel : { false, true }) {
                    for (const char* road : { "drop", "import" }) {
                        SCOPED_TRACE(std::string(road) + (cancel ? ", Cancel" : ", Ok"));
                        run.prompts->boxes.clear();
                        run.prompts->closeWithCancel = cancel;
                        if (std::string(road) == "drop") {
                            dropOnTheMeasurementStep(run, screen);
                        } else {
                            files.measurementToOpen = screen;
                            click(run.window->ui._importButton);
                        }
                        run.prompts->closeWithCancel = false;
                        const MeasuredState after = measuredState(run);
                        std::cout << road << (cancel ? ", Cancel" : ", Ok") << ": "
                                  << run.prompts->boxes.join(" | ").toStdString() << "; " << describe(after)
                                  << std::endl;
                        EXPECT_EQ(run.prompts->boxes, QStringList { said });
                        EXPECT_TRUE(after == before) << describe(after);
                    }
                }
                picture(run, QStringLiteral("rgb-file-refused"));
            },
            // A measurement file of one patch more than the largest chart.
            [&] {
                TestChartInfo past;
                past.assignExactly(*theMeasuredChart());
                past.clearPatches();
                past.setPatches(repeatedTo(8001), QStringLiteral("All"));
                const QString file = files.folder.filePath(QStringLiteral("past.mxf"));
                ASSERT_TRUE(writeMeasurementFile(file, past));
                run.prompts->boxes.clear();
                files.measurementToOpen = file;
                click(run.window->ui._importButton);
                const MeasuredState after = measuredState(run);
                std::cout << "8,001 patches opened: " << run.prompts->boxes.join(" | ").toStdString() << "; "
                          << describe(after) << std::endl;
                EXPECT_EQ(run.prompts->boxes,
                    QStringList { QStringLiteral("%1: The file past.mxf is not read: it holds more than 8,000 "
                                                 "patches, the largest chart the program keeps.")
                                      .arg(Customization::getInstance()->applicationName()) });
                EXPECT_TRUE(after == before) << describe(after);
                run.prompts->boxes.clear();
            },
            // The workflow files keep to the same bound.
            [&] {
                const QString kept = files.folder.filePath(QStringLiteral("kept.pwxf"));
                ASSERT_TRUE(saveTheWorkflowTo(run, files, kept)) << run.prompts->boxes.join('\n').toStdString();
                const QByteArray keptBytes = fileBytes(kept);
                TestChartInfo measured;
                measured.assignExactly(*theMeasuredChart());
                TestChartInfo* chart = theMeasuredChart();
                // As an older program's workflow could hold it; the page is told, as a load tells it.
                chart->setCorePatches(repeatedTo(8001));
                WorkflowPages::instance().measurementModel->updateAfterLoad({});
                run.prompts->boxes.clear();
                const bool saved = saveTheWorkflowTo(run, files, kept);
                std::cout << "a workflow of 8,001 patches saved: " << run.prompts->boxes.join(" | ").toStdString()
                          << std::endl;
                EXPECT_FALSE(saved);
                EXPECT_EQ(run.prompts->boxes,
                    QStringList { QStringLiteral("Workflow: The file kept.pwxf is not saved: its 8,001 patches are "
                                                 "more than the 8,000 of the largest chart the program keeps, so it "
                                                 "could not be opened again.") });
                EXPECT_TRUE(fileBytes(kept) == keptBytes) << "the earlier workflow file changed";
                OlderWorkflowWriter older(files.folder.filePath(QStringLiteral("past.pwxf")));
                ASSERT_TRUE(older.writeWorkflow());
                chart->assignExactly(measured);
                WorkflowPages::instance().measurementModel->updateAfterLoad({});
                run.prompts->boxes.clear();
            },
            [&] {
                // As the page shows the chart put back.
                const MeasuredState restored = measuredState(run);
                ASSERT_EQ(restored.patches, 100);
                const bool opened = openTheWorkflow(run, files, files.folder.filePath(QStringLiteral("past.pwxf")));
                const MeasuredState after = measuredState(run);
                std::cout << "a workflow of 8,001 patches opened: " << run.prompts->boxes.join(" | ").toStdString()
                          << "; " << describe(after) << std::endl;
                EXPECT_FALSE(opened);
                EXPECT_EQ(run.prompts->boxes,
                    QStringList { QStringLiteral("Workflow: The file past.pwxf is not read: it holds more than "
                                                 "8,000 patches, the largest chart the program keeps.") });
                EXPECT_TRUE(after == restored) << describe(after);
                run.prompts->boxes.clear();
            },
        };
    });
}

namespace {

// One start of the program with the sheet reader beside the hand-held: a CMYK profiling whose
// chart of 2,100 patches, laid out for the sheet reader and never printed, is taken to the
// Measurement step, as the first workflow of the start or after a workflow whose chart was printed
// for the hand-held.
struct UnprintedSheetRoad {
    const char* name;
    bool afterAPrintedWorkflow;
};
// Its name, not its bytes, in the test list: they hold an address that changes from run to run.
void PrintTo(const UnprintedSheetRoad& road, std::ostream* out)
{
    *out << road.name;
}
class UnprintedSheetChartTest : public ::testing::TestWithParam<UnprintedSheetRoad> { };

} // namespace

// A new workflow starts from its own defaults: its chart not printed yet answers as a fresh
// start's does, with the not-printed sentence and nothing asked of the reader, whatever the
// workflow before printed.
TEST_P(UnprintedSheetChartTest, IsAnsweredAsInAFreshStart)
{
    const SheetReaderBeside instruments;
    RoadSurroundings surroundings;
    ChartFiles files;
    QString title;
    const UnprintedSheetRoad road = GetParam();
    runTheRoad(surroundings, new PrinterGroupEdition, files, [&](RoadRun& run) -> std::vector<std::function<void()>> {
        std::vector<std::function<void()>> steps;
        if (road.afterAPrintedWorkflow) {
            steps.push_back([&] { startFromTheLanding(run, "btnPrinterProfiling", 6); });
            steps.push_back([&] { choosePatchSet(run, 2100); });
            steps.push_back([&] {
                TestChartView* page = nextUntil<TestChartView>(run);
                ASSERT_NE(page, nullptr) << "no test-chart page";
                choose(page->form()->deviceTypeComboBox, allMeasurementDeviceNames().value(MeasurementDeviceSpectrel2));
                ASSERT_EQ(page->model()->measurementDevice(), MeasurementDeviceSpectrel2);
                printOrSaveTheChart(run, files, title);
            });
        }
        steps.push_back([&] { startFromTheLanding(run, "btnPrinterProfiling", 6); });
        steps.push_back([&] { choosePatchSet(run, 2100); });
        steps.push_back([&] { layOutForTheSheetReader(run); });
        steps.push_back([&] {
            SheetStep step;
            ASSERT_NO_FATAL_FAILURE(reachTheSheetStep(run, step));
            ASSERT_TRUE(waitUntilIdle("Sheetra"));
            std::cout << road.name << ": the sheet reader's Measurement page says \""
                      << step.message->text().toStdString() << "\", Test Chart "
                      << (testChartTicked(run) ? "ticked" : "not ticked") << std::endl;
            EXPECT_EQ(step.message->text().toStdString(), kNotPrinted.toStdString());
            EXPECT_FALSE(testChartTicked(run));
            const size_t commands = step.reader->receivedCommands().size();
            click(step.measure);
            ASSERT_TRUE(waitUntilIdle("Sheetra"));
            EXPECT_EQ(step.reader->receivedCommands().size(), commands) << "the reader was asked for a sheet";
            EXPECT_EQ(step.message->text().toStdString(), kNotPrinted.toStdString());
        });
        return steps;
    });
}

INSTANTIATE_TEST_SUITE_P(PrinterProfilingEndToEnd, UnprintedSheetChartTest,
    ::testing::Values(UnprintedSheetRoad { "FirstWorkflowOfTheStart", false },
        UnprintedSheetRoad { "AfterAPrintedWorkflow", true }),
    [](const ::testing::TestParamInfo<UnprintedSheetRoad>& info) { return std::string(info.param.name); });
