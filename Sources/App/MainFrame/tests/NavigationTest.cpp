/*
 * Drives a MainFrame through type changes, Home, help and the pages of the left panel, and checks
 * the step, the page and the questions that result. Tests that move between steps first call
 * giveEveryStepPage(), because a step without a page is not entered. A workflow is normally
 * started in two parts, WorkFlow::createInstance() and then onWorkFlowTypeChanged(). The left
 * panel slides, so its page is read through leftPage(), which lets the slide settle first. The
 * workflow type, the settings and flags such as MainFrame::helpPanelShown are shared by all
 * windows, so the tests set them explicitly before relying on them.
 */
#include <QMessageBox>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTimer>

#include "AssetsModel.h"
#include "HelpView.h"
#include "LabColorValue.h"
#include "MainFrameFixture.h"
#include "MeasurementModel.h"
#include "PatchViewerWidget.h"
#include "QtPrinters.h"
#include "ScriptedDialogs.h"
#include "StringsFactory.h"
#include "TestChartInfo.h"
#include "WorkFlow.h"
#include "WorkflowPages.h"
#include "iPhotoButton.h"

namespace {

// With the value "true" a printer type starts without a supported display; with "false" the check
// runs and can refuse the type. The setting is kept as text, not as a bool.
void ignoreDisplayCheck(bool ignore)
{
    WorkflowSettings::instance()->setStringValue(
        QStringLiteral("IgnoreDisplayCheck"), ignore ? QStringLiteral("true") : QStringLiteral("false"));
}

// Waits for a running slide to end before it reads the page, since the current widget is not final
// while the stack is still moving.
QString leftPage(MainFrame& window)
{
    settle(window.ui.leftAssetStackWidget);
    return window.ui.leftAssetStackWidget->currentWidget()->objectName();
}

// Returns the help as plain text. For a topic that has a page the first line is its heading, which
// is the part the tests compare.
QString shownHelp(MainFrame& window)
{
    return window.helpView()->_textEdit->toPlainText();
}

// The help panels made while it lives read the program's own help pages.
struct ProgramHelpPages {
    // Must be created before the window, because a help panel picks up the folder when it is made.
    // Declared first, it is also destroyed last.
    ProgramHelpPages() { qputenv("VELQUOR_APP_DIR", VELQUOR_HELP_PROGRAM_FOLDER); }
    ~ProgramHelpPages() { qunsetenv("VELQUOR_APP_DIR"); }
};

} // namespace

// Checks where each workflow type begins, how easy mode changes that, and that the wish to keep a
// loaded workflow's patches is used up by one change.
TEST_F(MainFrameTest, TypeChangeShowsTheFirstStepOfTheType)
{
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    {
        MainFrame window(&factory, &displayModels.factory, nullptr);
        giveEveryStepPage(window);
        // Types 6 and 13 are printer workflows and would be refused on a machine without a
        // supported display.
        ignoreDisplayCheck(true);
        struct Case {
            int type;
            int step;
            QString title;
            // Whether the import and save buttons of the page are offered at this step.
            bool pageButtons;
        };
        // The title depends on the type as well as the step: types 13 and 6 both begin at step 6,
        // but the first shows the control wedge text without page buttons and the second "Patch
        // Set" with them.
        const Case cases[] = {
            { 1, 16, "Display Settings", true },
            { 2, 16, "Projector Settings", true },
            { 13, 6, StringsFactory::getInstance()->controlWedgeText, false },
            { 6, 6, "Patch Set", true },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.type);
            // Creates the workflow of the new type before the window is told, the order that a
            // real start uses.
            WorkFlow::createInstance(eWorkflowType(c.type));
            window.onWorkFlowTypeChanged(eWorkflowType(c.type), TestChartColorSpace(1));
            EXPECT_EQ(WorkflowModel::getCurrentWorkflowType(), c.type);
            EXPECT_EQ(window.currentStep(), c.step);
            EXPECT_EQ(window.ui._titleLabel->text(), c.title);
            // The window is never shown in this test, so the checks use isHidden(), which does not
            // depend on the parents.
            EXPECT_EQ(!window.ui._importButton->isHidden(), c.pageButtons);
            EXPECT_EQ(!window.ui._saveButton->isHidden(), c.pageButtons);
            EXPECT_FALSE(window.helpButton()->isHidden());
            EXPECT_FALSE(window.assetsButton()->isHidden());
            EXPECT_FALSE(window.homeButton()->isHidden());
            EXPECT_FALSE(window.loadWorkflowButton()->isHidden());
            EXPECT_EQ(leftPage(window), QStringLiteral("assetsPage"));
        }

        // Easy mode ends on the help page with the navigation reduced to Home.
        WorkflowSettings::instance()->setUseEasyMode(true);
        WorkFlow::createInstance(eWorkflowType(3));
        window.onWorkFlowTypeChanged(eWorkflowType(3), TestChartColorSpace(0));
        EXPECT_EQ(leftPage(window), QStringLiteral("helpPage"));
        EXPECT_TRUE(MainFrame::helpPanelShown);
        for (iPhotoButton* hidden :
            { window.helpButton(), window.assetsButton(), window.loadWorkflowButton(), window.saveWorkflowButton() })
            EXPECT_TRUE(hidden->isHidden());
        // Back to normal mode, so that the changes to types 6 and 7 below do not take the
        // easy-mode path.
        WorkflowSettings::instance()->setUseEasyMode(false);

        // A loaded workflow's patches survive exactly one type change.
        window.onInitializePatches(false);
        window.onWorkFlowTypeChanged(eWorkflowType(6), TestChartColorSpace(1));
        EXPECT_FALSE(window.lastInitializePatches());
        // The change to type 6 used up the false value; this one gets the default, true, and so
        // sets up its patches afresh.
        window.onWorkFlowTypeChanged(eWorkflowType(7), TestChartColorSpace(1));
        EXPECT_TRUE(window.lastInitializePatches());
    }
    delete factory.getMeasurementModel();
}

// A printer workflow with measurements may only be left after a question, by Home as well as by
// closing the window. Without measurements, or at the landing page, nothing is asked.
TEST_F(MainFrameTest, HomeAndClosingAskBeforeAPrinterWorkflowsMeasurementsAreLost)
{
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    {
        MainFrame window(&factory, &displayModels.factory, nullptr);
        giveEveryStepPage(window);
        window.resize(1280, 800);
        window.show();
        ignoreDisplayCheck(true);
        WorkFlow::createInstance(eWorkflowType(6));
        window.onWorkFlowTypeChanged(eWorkflowType(6), TestChartColorSpace(1));
        ASSERT_EQ(window.currentStep(), eStepPatchSet);
        TestChartInfo* chart = WorkflowPages::instance().measurementChart;
        ASSERT_NE(chart, nullptr);
        ASSERT_FALSE(chart->patches().isEmpty());
        QStringList asked;
        // The handler below captures this variable by reference, so assigning a new value later
        // changes the reply to the dialogs that follow.
        QMessageBox::StandardButton answer = QMessageBox::Cancel;
        // Answers each dialog as it opens, so the code that waits for a reply can go on. The
        // returned number is the button that counts as pressed.
        ScriptedDialogs dialogs([&](QDialog& dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(&dialog))
                asked << box->text();
            return int(answer);
        });

        // Nothing measured yet: Home leaves without a word.
        emit window.homeButton()->sgClicked();
        EXPECT_EQ(window.currentStep(), eStepLandingsPage);
        EXPECT_TRUE(asked.isEmpty());

        // One patch measured: Cancel stays in the workflow, Yes leaves it.
        WorkFlow::createInstance(eWorkflowType(6));
        window.onWorkFlowTypeChanged(eWorkflowType(6), TestChartColorSpace(1));
        ASSERT_EQ(window.currentStep(), eStepPatchSet);
        // The chart is fetched again because the type change may have set another one since the
        // pointer was first taken.
        chart = WorkflowPages::instance().measurementChart;
        ASSERT_FALSE(chart->patches().isEmpty());
        // One measured colour on one patch is enough for the workflow to count as having something
        // to lose.
        chart->patches()[0].addMeasuredColor(
            eIlluminationM2, new ZVCT::LabColorValue(50, 0, 0, kZVIlluminantD50, kZVObserver2Degree));
        emit window.homeButton()->sgClicked();
        EXPECT_EQ(window.currentStep(), eStepPatchSet);
        const QString question = QStringLiteral("Do you want to leave this workflow?\nIts measurements are not kept in "
                                                "a profile or a workflow file yet and will be lost.");
        EXPECT_EQ(asked, QStringList { question });
        // Closing the window closes the workflow: asked the same, Cancel keeps the window.
        EXPECT_FALSE(window.close());
        // close() returning false means the window refused the close event, so it must still be on
        // screen.
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(asked, QStringList({ question, question }));
        // Three questions by the end of this step: Home with Cancel, closing with Cancel, and now
        // Home with Yes.
        answer = QMessageBox::Yes;
        emit window.homeButton()->sgClicked();
        EXPECT_EQ(window.currentStep(), eStepLandingsPage);
        EXPECT_EQ(asked.size(), 3);
        // At the landing page Home and closing ask nothing.
        emit window.homeButton()->sgClicked();
        EXPECT_EQ(asked.size(), 3);
        EXPECT_TRUE(window.close());
        EXPECT_EQ(asked.size(), 3);
        // The chart outlives the window, so the measurement added above is taken off again.
        chart->patches()[0].clearMeasurements();
    }
    delete factory.getMeasurementModel();
}

// With the display check active a printer type is turned away with one message, and the window
// remains as it was: no step, no Home button and the type unchanged.
TEST_F(MainFrameTest, WithoutTheEditionsDisplayAPrinterTypeIsRefused)
{
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    {
        MainFrame window(&factory, &displayModels.factory, nullptr);
        giveEveryStepPage(window);
        ignoreDisplayCheck(false);
        QString text;
        ScriptedDialogs dialogs([&text](QDialog& dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(&dialog))
                text = box->text();
            return int(QMessageBox::Ok);
        });
        // As a start does: the workflow of the new type first, then the type change.
        WorkFlow::createInstance(eWorkflowType(6));
        // The type is read after createInstance(), so the comparison covers only what
        // onWorkFlowTypeChanged() does.
        const int typeBefore = WorkflowModel::getCurrentWorkflowType();
        window.onWorkFlowTypeChanged(eWorkflowType(6), TestChartColorSpace(1));
        EXPECT_EQ(dialogs.runs, 1);
        EXPECT_EQ(text, QStringLiteral("Failed to find any of the supported Ordvane displays."));
        EXPECT_EQ(WorkflowModel::getCurrentWorkflowType(), typeBefore);
        EXPECT_EQ(window.currentStep(), 0);
        EXPECT_TRUE(window.homeButton()->isHidden());
    }
    delete factory.getMeasurementModel();
}

// Follows the left panel through Home, help and the patch viewer. The expected page often depends
// on the page and the helpPanelShown flag left by the lines before, so the order of the blocks
// matters.
TEST_F(MainFrameTest, LeftPanelNavigation)
{
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    {
        MainFrame window(&factory, &displayModels.factory, nullptr);
        giveEveryStepPage(window);
        // Speeds up the slides, which leftPage() otherwise has to wait for each time.
        window.ui.leftAssetStackWidget->setSpeed(1);
        window.resize(1280, 800);
        window.show();
        // The first show puts up the landing page.
        EXPECT_EQ(window.workflowModel()->getWorkflowStep(), 2);
        EXPECT_EQ(window.ui._scrollArea->widget(), window.stepPage(QStringLiteral("LandingsView")));

        // Home on the landing page only restores the splitter's look.
        window.ui.splitter->setStyleSheet(QStringLiteral("splitterHorAssets"));
        // Index 3 is myWorkflowPage. Finding it again after Home shows that Home left the panel
        // alone and did not go back to the selector.
        window.ui.leftAssetStackWidget->setCurrentIndex(3);
        window.onHomeButtonClicked();
        EXPECT_EQ(window.ui.splitter->styleSheet(), QStringLiteral("splitterHorWorkflow"));
        EXPECT_EQ(leftPage(window), QStringLiteral("myWorkflowPage"));

        ignoreDisplayCheck(true);
        WorkFlow::createInstance(eWorkflowType(6));
        window.onWorkFlowTypeChanged(eWorkflowType(6), TestChartColorSpace(1));
        EXPECT_EQ(leftPage(window), QStringLiteral("assetsPage"));

        // Help twice comes back to the assets.
        window.onHelpButtonClicked();
        EXPECT_EQ(leftPage(window), QStringLiteral("helpPage"));
        window.onHelpButtonClicked();
        EXPECT_EQ(leftPage(window), QStringLiteral("assetsPage"));

        // The patch viewer: a patch outside the chart goes back to the help or assets page.
        MainFrame::helpPanelShown = true;
        // Index 6 is patchViewerPage. With helpPanelShown set, a patch outside the chart leads to
        // the help page and clears the flag, so the same call further down leads to the assets.
        window.ui.leftAssetStackWidget->setCurrentIndex(6);
        window.onShowPatchViewerDialog(-1);
        EXPECT_EQ(leftPage(window), QStringLiteral("helpPage"));
        EXPECT_FALSE(MainFrame::helpPanelShown);
        window.ui.leftAssetStackWidget->setCurrentIndex(6);
        MeasurementModel* measurement = WorkFlow::getInstance()->getMeasurementModel();
        // Counts as 0 when there is no measurement model or chart, in which case the block for a
        // valid patch is skipped.
        const int patches
            = measurement && measurement->testChartInfo() ? measurement->testChartInfo()->patches().size() : 0;
        // The count is one past the last index: with 10 patches 0 to 9 are valid, so -1 and 10
        // test both ends of the range.
        window.onShowPatchViewerDialog(patches);
        EXPECT_EQ(leftPage(window), QStringLiteral("assetsPage"));
        if (patches > 0) {
            // A patch of the chart goes to the panel, which slides in.
            window.onShowPatchViewerDialog(patches - 1);
            EXPECT_EQ(leftPage(window), QStringLiteral("patchViewerPage"));
            EXPECT_TRUE(MainFrame::patchViewerShown);
            // The last patch is compared by its sample id, which shows that the index was not
            // shifted by one on its way to the panel.
            EXPECT_EQ(window.patchViewerWidget()->patch().location().sampleId,
                measurement->testChartInfo()->patches().last().location().sampleId);
            window.ui.leftAssetStackWidget->setCurrentIndex(6);
        }
        // In a display workflow it does nothing.
        WorkflowModel::setCurrentWorkflowType(1, 0);
        window.ui.leftAssetStackWidget->setCurrentIndex(6);
        // The flag is set so that the early return can be seen: in a printer workflow this call
        // would clear it and leave the patch viewer.
        MainFrame::helpPanelShown = true;
        window.onShowPatchViewerDialog(-1);
        EXPECT_EQ(leftPage(window), QStringLiteral("patchViewerPage"));
        EXPECT_TRUE(MainFrame::helpPanelShown);
        // Type 6 is put back, because Home is tested next as leaving a printer workflow.
        WorkflowModel::setCurrentWorkflowType(6, 1);

        // Home from a workflow: the landing page, the selector and the reduced navigation.
        window.onHomeButtonClicked();
        EXPECT_EQ(window.workflowModel()->getWorkflowStep(), 2);
        EXPECT_EQ(leftPage(window), QStringLiteral("workflowPage"));
        EXPECT_TRUE(window.homeButton()->isHidden());
        EXPECT_TRUE(window.assetsButton()->isHidden());
        EXPECT_TRUE(window.ui._workflowFrame->isHidden());

        // The page buttons report the shown step.
        window.onWorkFlowTypeChanged(eWorkflowType(6), TestChartColorSpace(1));
        // QSignalSpy can only record an argument whose type is known to Qt's meta-type system, so
        // the enum is registered before the spy is made.
        qRegisterMetaType<eWorkflowStep>("eWorkflowStep");
        QSignalSpy imports(&window, &MainFrame::sgImportButtonPressed);
        window.ui._importButton->click();
        ASSERT_EQ(imports.count(), 1);
        // The recorded value is read directly as the enum that the QVariant holds; 6 is the patch
        // set step that type 6 starts with.
        EXPECT_EQ(*static_cast<const eWorkflowStep*>(imports.at(0).at(0).constData()), 6);

        window.onLockUI(true);
        EXPECT_FALSE(window.ui._workflowActionFrame->isEnabled());
        window.onLockUI(false);
    }
    delete factory.getMeasurementModel();
}

// Goes through pairs of type and step and checks which help page appears. Step 6 alone leads to
// several topics, depending on the type.
TEST_F(MainFrameTest, StepHelpTopics)
{
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    {
        const ProgramHelpPages pages;
        MainFrame window(&factory, &displayModels.factory, nullptr);
        // The page of the step's topic, shown under its heading; a topic without a page is named.
        struct Case {
            int type;
            int step;
            const char* topic;
            // A null heading marks a topic that has no page; the help view then shows a message
            // with the topic's name, which is the only use of the topic field in the checks.
            const char* heading;
        };
        const Case cases[] = {
            { 6, 6, "PatchSet", "Patch Set" },
            { 13, 6, "PrinterQA", "Control Wedge" },
            { 9, 6, "linearization", "Linearization Patch Set" },
            { 13, 7, "controlwedgeWorkflowPage", "Wedge Layout" },
            { 13, 15, "qaresultforprinter", "Printer QA Report" },
            { 1, 16, "DisplayProfileOptions", "Display Settings" },
            { 2, 16, "projDisplayProfileOptions", "Projector Settings" },
            { 2, 18, "monitorpatchset", "Display Patch Set" },
            { 26, 58, "patchseteditor", "Patch Set Editor" },
            { 26, 6, "patchseteditor", "Patch Set Editor" },
            { 27, 32, "loadcalibrationpage", "Load Calibration" },
            { 28, 33, "advancededitorpage", "Advanced Calibration Editor" },
            { 18, 57, "DefineChart", "Define Chart" },
            { 19, 57, "DefineReference", "Define Reference Chart" },
            { 6, 3, "VelquorSettings", nullptr },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.type << "/" << c.step);
            WorkFlow::createInstance(eWorkflowType(c.type));
            WorkflowModel::setCurrentWorkflowType(c.type, 1);
            // The step is set on the model and the help is updated by a direct call, so no step
            // page has to exist and no display check gets in the way.
            window.workflowModel()->setWorkflowStep(eWorkflowStep(c.step));
            window.updateHelpForStep();
            if (c.heading)
                EXPECT_EQ(shownHelp(window).section(QLatin1Char('\n'), 0, 0), QLatin1String(c.heading));
            else
                EXPECT_EQ(shownHelp(window), QStringLiteral("Topic '%1' not found.").arg(QLatin1String(c.topic)));
        }
    }
    delete factory.getMeasurementModel();
}

// Resting the mouse on a widget starts a wait, and when it ends the help shows the topic from the
// widget's "What's This" text. Moving within the widget keeps the wait going, and leaving it stops
// the wait.
TEST_F(MainFrameTest, RestingOnAWidgetShowsItsHelpTopic)
{
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    {
        const ProgramHelpPages pages;
        MainFrame window(&factory, &displayModels.factory, nullptr);
        // Inside the offscreen screen (800 x 600), where the cursor can be.
        window.setGeometry(0, 0, 1085, 480);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QWidget* target = window.ui._settingsLabel;
        // The frame and the label are shown explicitly, since a hidden widget cannot be found
        // under the cursor.
        window.ui._workflowActionFrame->show();
        target->show();
        target->setWhatsThis(QStringLiteral("linearization"));
        // Lets the layout give the label its place before its centre is turned into a screen
        // position.
        QCoreApplication::processEvents();
        const QPoint global = target->mapToGlobal(target->rect().center());
        // Checks the setting itself: if another widget covered the point, the checks that follow
        // would test the wrong target.
        ASSERT_EQ(QApplication::widgetAt(global), target);

        // Sends the event straight to the window with matching local and screen positions, so the
        // test does not depend on where the real cursor is.
        auto move = [&](const QPoint& at) {
            QMouseEvent event(
                QEvent::MouseMove, window.mapFromGlobal(at), at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&window, &event);
        };
        move(global);
        EXPECT_TRUE(window.helpTimer()->isActive());
        EXPECT_EQ(window.helpTimer()->interval(), 500);
        EXPECT_EQ(window.hoveredHelpWidget(), target);
        // After 200 ms about 300 ms of the 500 are left. A restarted timer would be back near 500
        // and so above the value remembered here.
        QTest::qWait(200);
        const int left = window.helpTimer()->remainingTime();
        move(global + QPoint(1, 0));
        // The same widget: the running wait goes on.
        EXPECT_LE(window.helpTimer()->remainingTime(), left);
        // Waits for the timer to run out by itself, with 2000 ms as the upper limit for a slow
        // machine.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.helpTimer()->isActive(); }, 2000));
        EXPECT_EQ(shownHelp(window).section(QLatin1Char('\n'), 0, 0), QStringLiteral("Linearization Patch Set"));
        // A topic without a page is named.
        target->setWhatsThis(QStringLiteral("nosuchtopic"));
        // Called directly, so the new text shows without another wait; the label is still the
        // hovered widget.
        window.updateHelp();
        EXPECT_EQ(shownHelp(window), QStringLiteral("Topic 'nosuchtopic' not found."));
        // The label has a real topic again, so the wait below can only stop because the mouse has
        // left it.
        target->setWhatsThis(QStringLiteral("linearization"));

        // Off every widget with a topic the wait stops.
        move(window.mapToGlobal(QPoint(2, 2)));
        EXPECT_FALSE(window.helpTimer()->isActive());
        EXPECT_EQ(window.hoveredHelpWidget(), nullptr);
    }
    delete factory.getMeasurementModel();
}

// Checks the page that each mode button leads to, the link icons on the switch bars, and that the
// refresh button asks for one rebuild of the assets.
TEST_F(MainFrameTest, ModeButtonsAndTheAssetRefresh)
{
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    {
        MainFrame window(&factory, &displayModels.factory, nullptr);
        window.ui.leftAssetStackWidget->setSpeed(1);
        window.resize(1085, 480);
        window.show();
        // Easy mode from elsewhere: the second request is lost while the first slide runs.
        window.onEasyModeButtonToggled(true);
        EXPECT_EQ(leftPage(window), QStringLiteral("basicPage"));
        // From the basic page itself the second request goes on to the assets.
        window.onEasyModeButtonToggled(true);
        EXPECT_EQ(leftPage(window), QStringLiteral("assetsPage"));
        // Only switching on counts: a toggle to false leaves the page where it is.
        window.onProModeButtonToggled(false);
        EXPECT_EQ(leftPage(window), QStringLiteral("assetsPage"));
        window.onProModeButtonToggled(true);
        EXPECT_EQ(leftPage(window), QStringLiteral("workflowPage"));
        // The same slot goes both ways, from the presets to the saved workflows and back,
        // depending on the page shown.
        window.onSwitchWorkflowSelectorClicked();
        EXPECT_EQ(leftPage(window), QStringLiteral("myWorkflowPage"));
        window.onSwitchWorkflowSelectorClicked();
        EXPECT_EQ(leftPage(window), QStringLiteral("workflowPage"));
        // The switch bars' own buttons: pressing whitens the link icons, releasing switches.
        const QImage black
            = QIcon(QStringLiteral(":/q5g2style/LandingPage/Link-icon-black-12x12.png")).pixmap(12, 12).toImage();
        // click() presses and releases at once, so the page has changed and the icon is already
        // black again when it is checked.
        window.ui.btnSwitchToSavedWorkflow->click();
        EXPECT_EQ(leftPage(window), QStringLiteral("myWorkflowPage"));
        EXPECT_EQ(window.ui.btnSwitchToSavedWorkflow->icon().pixmap(12, 12).toImage(), black);
        window.ui.btnSwitchToPresetWorkflow->click();
        EXPECT_EQ(leftPage(window), QStringLiteral("workflowPage"));
        window.switchBtnImg();
        EXPECT_NE(window.ui.btnSwitchToPresetWorkflow->icon().pixmap(12, 12).toImage(), black);
        // Press and release are sent separately here, because the white icon exists only while the
        // button is held down.
        QTest::mousePress(window.ui.btnSwitchToSavedWorkflow, Qt::LeftButton);
        EXPECT_NE(window.ui.btnSwitchToSavedWorkflow->icon().pixmap(12, 12).toImage(), black);
        QTest::mouseRelease(window.ui.btnSwitchToSavedWorkflow, Qt::LeftButton);
        EXPECT_EQ(leftPage(window), QStringLiteral("myWorkflowPage"));
        EXPECT_EQ(window.ui.btnSwitchToSavedWorkflow->icon().pixmap(12, 12).toImage(), black);
        window.onSwitchWorkflowSelectorClicked();
        EXPECT_EQ(leftPage(window), QStringLiteral("workflowPage"));

        // The enum is registered for the spy, which has to be able to store the signal's argument.
        qRegisterMetaType<eWorkflowType>("eWorkflowType");
        QSignalSpy rebuilds(window.assetsModel(), &AssetsModel::sgRebuildAssetView);
        // Exactly one signal is expected, so a button connected twice would fail here too.
        window.ui.assetsRefresh->click();
        EXPECT_EQ(rebuilds.count(), 1);
    }
    delete factory.getMeasurementModel();
}
