/*
 * Presses workflow steps on a MainFrame and checks what the window shows afterwards: the page in
 * the scroll area, the title, and which buttons and labels are hidden. The first test walks a
 * table of step and type pairs in one window, so a row also checks that the state left by the row
 * before is replaced, then tries the landing step and a step without a page. The second starts a
 * workflow, clicks Next to its end and Back once, and follows the wizard captions. The window
 * lives in an inner block, so it is gone before the measurement model is deleted.
 */
#include <QMessageBox>
#include <QPointer>
#include <QScrollArea>

#include "MainFrameFixture.h"
#include "MeasurementModel.h"
#include "QtPrinters.h"
#include "StringsFactory.h"
#include "WorkFlow.h"

namespace {

// What a row expects of a label or button. With Keep the step has no rule of its own and the state
// set up for the type stands; with Hide and Show the step decides, whatever the type.
enum Vis { Keep, Hide, Show };

// The trailing members have defaults, so a row that sets back or results must also write out the
// two pointers before them.
struct StepCase {
    int step;
    int type;
    const char* page;
    QString title;
    Vis label, load, save;
    const char* loadCaption = nullptr;
    // Null does not switch the style check off: a type that is not bare must then have
    // mac_btn_left, even where the button is hidden. A null caption does leave the text unchecked.
    const char* loadStyle = nullptr;
    bool back = true;
    bool results = false;
};

// The general set-up of a type without its own page-button rule shows the label, Load and Save.
bool shownAfter(Vis row, bool bareType)
{
    // Example: both rows of step 56 have Keep for the label. Type 17 is not bare, so the label is
    // expected; type 16 is bare, so it is not.
    return row == Keep ? !bareType : row == Show;
}

} // namespace

TEST_F(MainFrameTest, EveryStepShowsItsPageTitleAndButtons)
{
    StringsFactory* strings = StringsFactory::getInstance();
    // Rows run in this order in one window. Some steps appear under several types because the
    // result depends on the type: step 16 is titled Display Settings for types 1 and 3, but
    // Projector Settings for type 2.
    const StepCase cases[] = {
        { 4, 14, "HoleyCheckerView", "Mosaix Proof", Hide, Hide, Hide, nullptr, nullptr, false },
        { 5, 5, "EasyModePrinterSelectView", "Printer", Hide, Hide, Hide },
        { 6, 13, "PatchWedgeView", strings->controlWedgeText, Hide, Hide, Hide },
        { 6, 6, "PatchSetView", "Patch Set", Keep, Keep, Keep },
        { 7, 13, "ControlWedgeView", strings->wedgeLayoutText, Hide, Hide, Hide },
        { 7, 6, "TestChartView", "Test Chart", Keep, Keep, Keep },
        { 8, 6, "MeasurementWidgetForm", "Measurement", Keep, Keep, Keep },
        { 9, 13, "ReferenceQASettingsView", "Reference", Hide, Show, Hide, "Import Reference", "mac_btn_single" },
        { 10, 9, "LinearizationView", "Linearization", Hide, Hide, Hide },
        { 11, 8, "OBCParametersView", "OBC", Keep, Keep, Keep },
        { 12, 25, "LightingParametersView", "Lighting", Keep, Keep, Keep, nullptr, nullptr, false },
        { 13, 6, "PrinterProfileSettingsView", "Profile Settings", Keep, Keep, Keep },
        { 14, 6, "PrinterIccProfileView", "ICC Profile", Hide, Hide, Hide },
        { 15, 13, "QAReportView", "Report", Hide, Hide, Hide, nullptr, nullptr, true, true },
        { 16, 1, "DisplayProfileOptionsView", "Display Settings", Keep, Keep, Keep },
        { 16, 2, "DisplayProfileOptionsView", "Projector Settings", Keep, Keep, Keep },
        { 21, 12, "DisplayProfileOptionsView", "Projector Settings", Keep, Keep, Keep },
        { 16, 3, "DisplayProfileOptionsView", "Display Settings", Keep, Keep, Keep },
        { 17, 1, "DisplayProfileSettingsView", "Profile Settings", Keep, Keep, Keep },
        { 22, 1, "DisplayProfileSettingsView", "Profile Settings", Keep, Keep, Keep },
        { 18, 1, "DisplayPatchSetView", "Patch Set", Keep, Keep, Keep },
        { 23, 1, "DisplayPatchSetView", "Patch Set", Keep, Keep, Keep },
        { 19, 1, "DisplayMeasurementView", "Measurement", Keep, Keep, Keep },
        { 24, 1, "DisplayMeasurementView", "Measurement", Keep, Keep, Keep },
        { 20, 1, "DisplayIccProfileView", "ICC Profile", Hide, Hide, Hide },
        { 25, 1, "DisplayIccProfileView", "ICC Profile", Hide, Hide, Hide },
        { 26, 10, "DisplayQAReferenceView", "Display QA Reference", Show, Show, Show },
        { 27, 10, "DisplayQAMeasurementView", "Display QA Measurement", Hide, Hide, Hide },
        { 35, 12, "DisplayQAMeasurementView", "Projector QA Measurement", Hide, Hide, Hide },
        { 28, 10, "DisplayQATrendsView", "Display QA Trending", Hide, Hide, Hide },
        { 29, 11, "DisplayUniformitySelectView", "Select Display", Hide, Hide, Hide },
        { 30, 11, "DisplayUniformityMeasurementView", "Display Uniformity Measurement", Hide, Hide, Hide },
        { 31, 11, "DisplayUniformityResultsView", "Display Uniformity Results", Hide, Hide, Hide },
        { 32, 27, "LoadCalibrationView", "Load Calibration", Hide, Hide, Hide, nullptr, nullptr, false },
        { 33, 28, "AdvancedEditorView", "Advanced Calibration Editor", Hide, Hide, Hide, nullptr, nullptr, false },
        { 34, 12, "DisplayQAReferenceView", "Projector QA Reference", Show, Show, Show },
        { 36, 15, "DataSetViewA", "Measurement Data Analysis", Show, Show, Hide, "Load", "mac_btn_single" },
        { 37, 15, "DataSetViewB", "Measurement Data Analysis", Show, Show, Hide, "Load", "mac_btn_single" },
        { 38, 15, "DataCompareView", "Measurement Data Analysis", Hide, Hide, Hide, nullptr, nullptr, true, true },
        { 42, 20, "LinkProfileView", "Create and Save Device Link Profile", Hide, Hide, Hide },
        { 43, 20, "LinkProfileSettingsView", "Select DeviceLink Profile Settings", Keep, Keep, Keep },
        { 44, 20, "DestinationProfilesView", "Select Destination Profile", Keep, Keep, Hide, "Load", "mac_btn_single" },
        { 45, 20, "SourceProfilesView", "Select Source Profile", Keep, Keep, Hide, "Load", "mac_btn_single" },
        { 53, 17, "ScannerLoadTargetView", "Load Target", Keep, Keep, Keep },
        { 54, 17, "ScannerReferenceView", "Select Reference", Keep, Keep, Keep },
        { 55, 17, "ScannerTargetView", "Crop Target", Keep, Keep, Keep },
        { 56, 17, "ScannerIccProfileView", "Scanner Profile", Keep, Hide, Hide },
        { 56, 16, "ScannerIccProfileView", "Scanner Profile", Keep, Hide, Hide },
        { 57, 18, "DefinePatchChartView", "Define Chart", Hide, Hide, Hide, "Load", "mac_btn_single" },
        { 57, 19, "DefinePatchChartView", "Define Chart", Hide, Show, Hide, "Load", "mac_btn_single" },
        { 58, 26, "PatchSetEditorView", "Patch Set Editor", Keep, Show, Show, nullptr, nullptr, false },
    };

    ModelFactory factory(&wrapper, nullptr);

    TestDisplayModels displayModels;
    {
        MainFrame window(&factory, &displayModels.factory, nullptr);
        giveEveryStepPage(window);
        // Turns null if the page is deleted, which tells a page that was only taken out of the
        // centre from one that was destroyed.
        QPointer<QWidget> previous;
        for (const StepCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "step " << c.step << " in type " << c.type);
            // The press below carries only the step, so the workflow object and the current type
            // must already be those of the row.
            WorkFlow::createInstance(eWorkflowType(c.type));
            WorkflowModel::setCurrentWorkflowType(c.type, 1);
            window.onWorkflowButtonPressed(eWorkflowStep(c.step));

            QWidget* page = window.stepPage(QString::fromLatin1(c.page));
            // A missing page has to stop the test here: null would compare equal to the widget of
            // an empty scroll area.
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(window.ui._scrollArea->widget(), page);
            EXPECT_EQ(window.currentStep(), c.step);
            EXPECT_EQ(window.ui._titleLabel->text(), c.title);
            EXPECT_FALSE(window.ui._titleWidget->isHidden());
            EXPECT_FALSE(window.ui._workflowFrame->isHidden());
            EXPECT_FALSE(window.ui._workflowActionFrame->isHidden());
            // The bare types, for which Keep means hidden. Another type whose general set-up shows
            // no label, Load or Save must be added here, or its Keep rows expect the wrong state.
            const bool bare = c.type == 3 || c.type == 4 || c.type == 5 || c.type == 16 || c.type == 25;
            // The window is never shown in this test, so isVisible would be false for all its
            // children. isHidden reads the widget's own state and works without showing anything.
            EXPECT_EQ(!window.ui._settingsLabel->isHidden(), shownAfter(c.label, bare));
            EXPECT_EQ(!window.ui._importButton->isHidden(), shownAfter(c.load, bare));
            EXPECT_EQ(!window.ui._saveButton->isHidden(), shownAfter(c.save, bare));
            if (c.loadCaption) {
                EXPECT_EQ(window.ui._importButton->text(), QString::fromLatin1(c.loadCaption));
            }
            if (c.loadStyle) {
                EXPECT_EQ(window.ui._importButton->styleSheet(), QString::fromLatin1(c.loadStyle));
            } else if (!bare) {
                // Also checks the way back: step 9 sets mac_btn_single, and the row after it, step
                // 10 in type 9, expects mac_btn_left again.
                EXPECT_EQ(window.ui._importButton->styleSheet(), QStringLiteral("mac_btn_left"));
            }
            EXPECT_EQ(!window.ui._backButton->isHidden(), c.back);
            EXPECT_EQ(!window.ui._backLabel->isHidden(), c.back);
            EXPECT_EQ(!window.ui._resultsWidget->isHidden(), c.results);
            EXPECT_TRUE(window.ui._lockButton->isHidden());
            EXPECT_TRUE(window.ui._lblWriteProtect->isHidden());
            // The page that left the centre lives on, without a parent.
            if (previous && previous != page) {
                // Not checked for the first row, where previous is null, nor when neighbouring
                // rows share a page, as the DisplayProfileOptionsView rows do: that page is still
                // in the scroll area and has a parent.
                EXPECT_EQ(previous->parent(), nullptr);
            }
            previous = page;
        }

        // Step 2 shows the landing page alone.
        window.onWorkflowButtonPressed(eWorkflowStep(2));
        EXPECT_EQ(window.ui._scrollArea->widget(), window.stepPage(QStringLiteral("LandingsView")));
        EXPECT_TRUE(window.ui._workflowFrame->isHidden());
        EXPECT_TRUE(window.ui._workflowActionFrame->isHidden());
        EXPECT_TRUE(window.ui._titleWidget->isHidden());
        EXPECT_TRUE(window.ui._importButton->isHidden());
        EXPECT_TRUE(window.ui._saveButton->isHidden());
        // The page of the last table row has been replaced by the landing page and must still
        // exist.
        EXPECT_FALSE(previous.isNull());

        // A step without a page empties the title and forgets the step.
        WorkflowModel::setCurrentWorkflowType(24, 1);
        window.onWorkflowButtonPressed(eWorkflowStep(41));
        EXPECT_EQ(window.currentStep(), 0);
        EXPECT_TRUE(window.ui._titleLabel->text().isEmpty());
        EXPECT_TRUE(window.ui._titleWidget->isHidden());
        EXPECT_EQ(window.ui._scrollArea->widget(), nullptr);

        // The index picks the side, 0 for source and 1 for destination; 2 belongs to neither and
        // must give null.
        EXPECT_EQ(window.selectProfilesView(0), window.stepPage(QStringLiteral("SourceProfilesView")));
        EXPECT_EQ(window.selectProfilesView(1), window.stepPage(QStringLiteral("DestinationProfilesView")));
        EXPECT_EQ(window.selectProfilesView(2), nullptr);
    }
    delete factory.getMeasurementModel();
}

// Home takes the place of Previous on the first step and of Next on the last. Text and style are
// set separately, so both are checked.
TEST_F(MainFrameTest, WizardButtonsReadHomeAtTheEnds)
{
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    {
        MainFrame window(&factory, &displayModels.factory, nullptr);
        giveEveryStepPage(window);
        // The step bar counts only the step buttons it shows.
        window.resize(1280, 800);
        window.show();
        WorkflowSettings::instance()->setStringValue(QStringLiteral("IgnoreDisplayCheck"), QStringLiteral("true"));
        WorkFlow::createInstance(eWorkflowType(6));
        window.onWorkFlowTypeChanged(eWorkflowType(6), TestChartColorSpace(1));
        ASSERT_EQ(window.currentStep(), 6);
        EXPECT_EQ(window.ui._backLabel->text(), QStringLiteral("Home"));
        EXPECT_EQ(window.ui._backButton->styleSheet(), QStringLiteral("wizard_btn_home"));
        EXPECT_EQ(window.ui._nextLabel->text(), QStringLiteral("Next"));
        EXPECT_EQ(window.ui._nextButton->styleSheet(), QStringLiteral("wizard_btn_next"));

        // Next down to the last step of the workflow; going on from the unmeasured chart is asked first.
        QStringList asked;
        // Answers Yes so that the clicks below do not wait for a user. Only message boxes add
        // their text to the list; another kind of dialog would be answered without being recorded.
        ScriptedDialogs goOn([&asked](QDialog& box) {
            if (auto* message = qobject_cast<QMessageBox*>(&box))
                asked << message->text();
            return int(QMessageBox::Yes);
        });
        // The guard stops after 20 clicks if the step bar goes on reporting a next step, so a step
        // that does not advance ends in the checks below instead of an endless loop.
        for (int guard = 0; guard < 20 && window.ui._workflowFrame->canGoToNextStep(); ++guard)
            window.on__nextButton_clicked();
        // Comparing the whole list covers wording and count: the question comes once on the way,
        // and no other message box appears.
        EXPECT_EQ(asked,
            QStringList { QStringLiteral(
                "The chart has not been measured yet.\nDo you want to go on to the next step without measurements?") });
        EXPECT_NE(window.currentStep(), 6);
        EXPECT_EQ(window.ui._nextLabel->text(), QStringLiteral("Home"));
        EXPECT_EQ(window.ui._nextButton->styleSheet(), QStringLiteral("wizard_btn_home"));
        EXPECT_EQ(window.ui._backLabel->text(), QStringLiteral("Previous"));
        EXPECT_EQ(window.ui._backButton->styleSheet(), QStringLiteral("wizard_btn_back"));

        window.on__backButton_clicked();
        EXPECT_EQ(window.ui._nextLabel->text(), QStringLiteral("Next"));
    }
    delete factory.getMeasurementModel();
}
