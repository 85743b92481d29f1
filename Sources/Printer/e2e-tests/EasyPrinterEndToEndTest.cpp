// A new user's easy printer profiling in the real program on the test's X server, with a print
// scheduler of the test's own listing its queues: the easy printer page holds Next while no
// instrument is there, whatever printer and chart size are chosen, and lets it go when the
// simulated hand-held comes (and holds it again when it goes). Then the easy road to its end: the
// chart printed to the CMYK queue, measured with the simulated hand-held, the lighting and the
// profile written, the same profile as the engine builds from the measured patches.

#include "PrinterRoad.h"

#include "EasyModePrinterSelectView.h"
#include "Instruments/SimulatedInstrument.h"
#include "PrinterListUtil.h"
#include "PrivateCups.h"
#include "ProgramSimulation.h"
#include "WorkflowButton.h"

namespace {

void startEasyPrinterProfiling(RoadRun& run)
{
    MainFrame& window = *run.window;
    ASSERT_EQ(window.currentStep(), eStepLandingsPage);
    auto* easy = window.findChild<QAbstractButton*>(QStringLiteral("_easyModeButton"));
    ASSERT_NE(easy, nullptr);
    click(easy);
    auto* profiling = window.findChild<QAbstractButton*>(QStringLiteral("_printerProfilingButton"));
    ASSERT_NE(profiling, nullptr);
    SlidingStackedWidget* panel = window.ui.leftAssetStackWidget;
    ASSERT_TRUE(waitFor([profiling, panel] { return profiling->isVisible() && !panel->isSliding(); }));
    picture(run, QStringLiteral("easy-landing"));
    click(profiling);
    ASSERT_TRUE(run.prompts->boxes.isEmpty()) << run.prompts->boxes.join('\n').toStdString();
    ASSERT_EQ(WorkflowModel::getCurrentWorkflowType(), 5);
}

// The easy road's lighting: "CIE Illuminant D50".
void easyLighting(RoadRun& run)
{
    LightingParametersView* lighting = nextUntil<LightingParametersView>(run);
    ASSERT_NE(lighting, nullptr) << "no lighting page";
    QComboBox* illuminants = nullptr;
    for (QComboBox* box : lighting->findChildren<QComboBox*>())
        if (box->isVisible() && box->findText(QStringLiteral("CIE Illuminant D50")) >= 0)
            illuminants = box;
    ASSERT_NE(illuminants, nullptr) << "no box offers CIE Illuminant D50";
    choose(illuminants, QStringLiteral("CIE Illuminant D50"));
    picture(run, QStringLiteral("easy-lighting"));
}

} // namespace

TEST(EasyPrinterEndToEnd, NextWaitsForTheInstrumentAfterThePrinterAndTheChartSize)
{
    RoadSurroundings surroundings;
    ASSERT_TRUE(surroundings.isValid());
    ASSERT_TRUE(surroundings.scheduler) << "no private print scheduler (its reason above)";
    Customization::setInstanceForTests(new PrinterGroupEdition);
    RoadPrompts prompts;
    PromptService::setInstance(&prompts);

    ChartFiles files;
    ASSERT_TRUE(files.folder.isValid());
    FileChoiceService::setInstance(&files);

    RoadRun run;
    run.prompts = &prompts;
    run.cups = &surroundings.cups;
    run.pictureSteps = QStringLiteral("easy-");
    bool started = false;
    ProgramHooks hooks;
    hooks.beforeWindow = [] { WorkflowSettings::instance()->setCheckUpdatesAtStartup(false); };
    hooks.afterShow = [&](MainFrame& window) {
        started = true;
        run.window = &window;
        QPushButton* next = window.ui._nextButton;
        Instruments::InstrumentClient* handHeld = simulatedInstrument("Spectrel");
        EasyModePrinterSelectView* page = nullptr;
        QLabel* device = nullptr;
        QString title;
        QString written;
        const std::function<void()> steps[] = {
            [&] { ASSERT_NE(handHeld, nullptr) << "no simulated hand-held in the program"; },
            // The hand-held is away when the page opens.
            [&] {
                handHeld->instrument().unplug();
                ASSERT_TRUE(waitFor([] {
                    auto* controller = ZevrinDevice::DeviceController::controllerForDevice("Spectrel");
                    return !controller || !controller->isAttached();
                })) << "the hand-held stayed attached";
            },
            [&] { startEasyPrinterProfiling(run); },
            [&] {
                ASSERT_TRUE(waitFor([&] { return (page = shown<EasyModePrinterSelectView>(run)) != nullptr; }))
                    << "no easy printer page";
                device = page->findChild<QLabel*>(QStringLiteral("_deviceLabel"));
                ASSERT_NE(device, nullptr);
                ASSERT_TRUE(waitFor([&] { return !next->isEnabled(); })) << "Next is not held without an instrument";
                EXPECT_EQ(device->text(), QStringLiteral("No instrument detected"));
            },
            // The printer of the scheduler and a chart size: Next still waits for the instrument.
            [&] {
                auto* printers = page->findChild<QComboBox*>(QStringLiteral("_printerComboBox"));
                auto* sizes = page->findChild<QComboBox*>(QStringLiteral("_testChartSizeComboBox"));
                ASSERT_TRUE(printers && sizes);
                QStringList listed;
                for (int i = 0; i < printers->count(); ++i)
                    listed << printers->itemText(i);
                const int cmyk = printers->findText(QLatin1String(PrivateCups::kCmykQueue));
                ASSERT_GE(cmyk, 0) << listed.join(", ").toStdString();
                choose(printers, QLatin1String(PrivateCups::kCmykQueue));
                ASSERT_TRUE(PrinterListUtil::instance()->isCmykPrinter(printers->currentText()));
                EXPECT_EQ(WorkflowModel::getCurrentColorSpace(), 1) << "the CMYK queue makes the chart CMYK";
                choose(sizes, sizes->itemText(2));
                ASSERT_EQ(sizes->currentIndex(), 2);
                EXPECT_EQ(WorkflowPages::instance().patchSetModel->numberOfPatches(), 1600);
                QApplication::processEvents();
                EXPECT_FALSE(next->isEnabled()) << "Next without an instrument";
                picture(run, QStringLiteral("easy-no-instrument"));
            },
            // The hand-held comes: Next goes on; it goes away: Next is held again.
            [&] {
                handHeld->instrument().plug();
                ASSERT_TRUE(waitFor([&] { return next->isEnabled(); })) << device->text().toStdString();
                EXPECT_EQ(device->text(), allMeasurementDeviceNames().value(MeasurementDeviceSpectrel2));
                picture(run, QStringLiteral("easy-ready"));
                handHeld->instrument().unplug();
                ASSERT_TRUE(waitFor([&] { return !next->isEnabled(); })) << device->text().toStdString();
                handHeld->instrument().plug();
                ASSERT_TRUE(waitFor([&] { return next->isEnabled(); }));
            },
            // On to the profile: the chart printed, measured with the hand-held, the lighting and
            // the ICC Profile step.
            [&] {
                auto* printerStep = window.findChild<WorkflowButton*>(QStringLiteral("_easyModePrinterSelectButton"));
                ASSERT_NE(printerStep, nullptr);
                EXPECT_FALSE(printerStep->isGreen()) << "the Printer step is ticked before its chart is printed";
                printOrSaveTheChart(run, files, title);
                EXPECT_TRUE(printerStep->isGreen()) << "the printed chart left the Printer step unticked";
            },
            [&] { measureWithTheHandHeld(run, title); },
            [&] {
                EXPECT_TRUE(
                    window.findChild<WorkflowButton*>(QStringLiteral("_easyModePrinterSelectButton"))->isGreen())
                    << "the measurement took the Printer step's tick";
            },
            [&] { expectTheVirtualPrintersColours(); },
            [&] { easyLighting(run); },
            [&] { createTheProfile(run, written, QStringLiteral("E2E easy CMYK")); },
            [&] { expectTheEnginesProfile(written); },
        };
        for (const auto& step : steps) {
            step();
            if (::testing::Test::HasFatalFailure())
                break;
        }
        QApplication::quit();
    };
    EXPECT_EQ(ProgramRun::runProgram(hooks), 0);
    EXPECT_TRUE(started);
    FileChoiceService::setInstance(nullptr);
    PromptService::setInstance(nullptr);
}

// Basic in one workflow: a Medium chart printed, measured and its profile built; then Small takes
// Medium's place on the printer page (asked first). From the new chart on, the ICC Profile page
// shows nothing of the Medium chart's profile (no gamut, no name in its legend, no Compare) and
// the step carries no tick, also while the Small chart is measured, until its own profile is built.
TEST(EasyPrinterEndToEnd, ASmallerChartAfterABuildClearsTheProfilePageUntilItsOwnBuild)
{
    RoadSurroundings surroundings;
    ASSERT_TRUE(surroundings.isValid());
    ASSERT_TRUE(surroundings.scheduler) << "no private print scheduler (its reason above)";
    Customization::setInstanceForTests(new PrinterGroupEdition);
    RoadPrompts prompts;
    PromptService::setInstance(&prompts);
    ChartFiles files;
    ASSERT_TRUE(files.folder.isValid());
    FileChoiceService::setInstance(&files);

    RoadRun run;
    run.prompts = &prompts;
    run.cups = &surroundings.cups;
    run.pictureSteps = QStringLiteral("easy-smaller-");
    bool started = false;
    ProgramHooks hooks;
    hooks.beforeWindow = [] { WorkflowSettings::instance()->setCheckUpdatesAtStartup(false); };
    hooks.afterShow = [&](MainFrame& window) {
        started = true;
        run.window = &window;
        EasyModePrinterSelectView* page = nullptr;
        QComboBox* sizes = nullptr;
        QString title;
        QString medium;
        QString small;
        const auto printerPage = [&] {
            click(window.findChild<QAbstractButton*>(QStringLiteral("_easyModePrinterSelectButton")));
            ASSERT_TRUE(waitFor([&] { return (page = shown<EasyModePrinterSelectView>(run)) != nullptr; }))
                << "no easy printer page";
            sizes = page->findChild<QComboBox*>(QStringLiteral("_testChartSizeComboBox"));
            ASSERT_NE(sizes, nullptr);
        };
        const std::function<void()> steps[] = {
            [&] { startEasyPrinterProfiling(run); },
            [&] {
                ASSERT_TRUE(waitFor([&] { return (page = shown<EasyModePrinterSelectView>(run)) != nullptr; }))
                    << "no easy printer page";
                auto* printers = page->findChild<QComboBox*>(QStringLiteral("_printerComboBox"));
                sizes = page->findChild<QComboBox*>(QStringLiteral("_testChartSizeComboBox"));
                ASSERT_TRUE(printers && sizes);
                choose(printers, QLatin1String(PrivateCups::kCmykQueue));
                choose(sizes, sizes->itemText(1));
                ASSERT_EQ(WorkflowPages::instance().patchSetModel->numberOfPatches(), 800);
                // Nothing is built yet: the page offers no Compare.
                const ProfilePageState fresh = profilePageState(run);
                EXPECT_FALSE(fresh.compare) << describe(fresh);
            },
            [&] { printOrSaveTheChart(run, files, title); },
            [&] { measureWithTheHandHeld(run, title); },
            [&] { easyLighting(run); },
            [&] { createTheProfile(run, medium, QStringLiteral("E2E easy Medium")); },
            [&] { expectTheBuiltProfileShown(run, medium); },
            [&] {
                printerPage();
                prompts.yesTo << QStringLiteral("A new chart is made for this change");
                choose(sizes, sizes->itemText(0));
                prompts.yesTo.clear();
                EXPECT_EQ(prompts.agreedTo.size(), 1) << prompts.agreedTo.join('\n').toStdString();
                ASSERT_EQ(WorkflowPages::instance().patchSetModel->numberOfPatches(), 400);
            },
            [&] { expectNoProfileShown(run, QStringLiteral("profile-page-after-the-smaller-chart")); },
            [&] { printerPage(); },
            [&] { printOrSaveTheChart(run, files, title); },
            [&] {
                TickWatch tick(run);
                measureWithTheHandHeld(run, title);
                EXPECT_FALSE(tick.cameBack()) << "the step was ticked while the Small chart was measured";
            },
            [&] { expectNoProfileShown(run, QStringLiteral("profile-page-after-the-smaller-chart-measured")); },
            [&] {
                click(window.findChild<QAbstractButton*>(QStringLiteral("_lightingButton")));
                easyLighting(run);
            },
            [&] { createTheProfile(run, small, QStringLiteral("E2E easy Small")); },
            [&] { expectTheBuiltProfileShown(run, small); },
        };
        for (const auto& step : steps) {
            step();
            if (::testing::Test::HasFatalFailure())
                break;
        }
        QApplication::quit();
    };
    EXPECT_EQ(ProgramRun::runProgram(hooks), 0);
    EXPECT_TRUE(started);
    FileChoiceService::setInstance(nullptr);
    PromptService::setInstance(nullptr);
}
