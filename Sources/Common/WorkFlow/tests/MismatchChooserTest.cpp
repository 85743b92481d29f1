/*
 * Drives a WorkFlow through the measurement conditions of selectors 0 and 1 and checks when a
 * difference between them opens the chooser, what the chooser shows and what its result changes.
 * The workflow tests run no modal dialog: a runner set with setMismatchDialogRunner receives the
 * built dialog, may move its boxes and returns a QDialog result code. The usual order is lists
 * first, then one condition per selector, and the second condition starts the comparison. After a
 * run the chooser stays blocked until onUnblockMconditionDialog, so tests that need another run
 * call it themselves. The last group works on ResolveMismatchDialog directly, without a workflow.
 */
#include "WorkFlowTestSupport.h"

#include "LogFileWatch.h"
#include "ResolveMismatchDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

using namespace WorkFlowTest;

namespace {

::testing::Environment* const gui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// Compared in full with the workflow's warning and message, so the blank line in the middle and
// the newline at the end count.
const QString mismatchText = QStringLiteral(
    "Measurement Condition Mismatch.\n\nThis can increase color deviations on papers that contain Optical Brightening "
    "Agents.\n");

// Counts the chooser's runs; picks positions and accepts or cancels as told.
struct ScriptedChooser {
    int runs = 0;
    // -2 means leave the box alone. It can't be -1, because -1 is a request of its own: it takes
    // the selection away from a combo box.
    int positionA = -2;
    int positionB = -2;
    bool accept = true;
    QString advice;
    QString labelA;

    // The runner keeps a pointer to this object, so the object must outlive it. The fixture holds
    // to that: its TearDown sets the runner to null before the members are destroyed.
    void install()
    {
        WorkFlow::setMismatchDialogRunner([this](ResolveMismatchDialog& dialog) {
            ++runs;
            // Texts are read before the boxes move, so they are what the dialog showed on opening.
            // findChild goes by object name and gives null for an unknown one, so renaming these
            // labels in the dialog breaks this line.
            advice = dialog.findChild<QLabel*>(QStringLiteral("remedyDescription"))->text();
            labelA = dialog.findChild<QLabel*>(QStringLiteral("labelA"))->text();
            // The dialog numbers its sides 1 and 2, while the workflow numbers the same sides 0
            // and 1.
            if (positionA > -2)
                dialog.choiceBox(1)->setCurrentIndex(positionA);
            if (positionB > -2)
                dialog.choiceBox(2)->setCurrentIndex(positionB);
            return accept ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
    }
};

class MismatchTest : public WorkflowFixture {
protected:
    void SetUp() override
    {
        WorkflowFixture::SetUp();
        // Needs the base SetUp first, which installs the factory the edition makes workflows with.
        workflow = WorkFlow::createInstance(eWorkflowPrinterQA);
        // Must follow the base SetUp, which sets the runner to null.
        chooser.install();
    }
    // Not deleted by the tests; the base TearDown empties the active place.
    WorkFlow* workflow = nullptr;
    ScriptedChooser chooser;
};

TEST_F(MismatchTest, FirstChoiceStandsUntilRemoved)
{
    workflow->setMeasurementCondition(0, eIlluminationM0);
    // A selector that holds a condition ignores a second one: M0 stays although M2 is set.
    // Removing the condition is what makes room for M2 below.
    workflow->setMeasurementCondition(0, eIlluminationM2);
    EXPECT_EQ(workflow->measurementCondition(0), eIlluminationM0);
    workflow->removeMeasurementCondition(0);
    workflow->setMeasurementCondition(0, eIlluminationM2);
    EXPECT_EQ(workflow->measurementCondition(0), eIlluminationM2);
    EXPECT_EQ(chooser.runs, 0) << "no other data set yet";
}

TEST_F(MismatchTest, EqualConditionsClearTheWarning)
{
    // A planted old text shows that the comparison of two equal conditions clears the warning, not
    // just that none was written.
    workflow->mismatchWarning = QStringLiteral("old");
    workflow->setMeasurementCondition(0, eIlluminationM0);
    workflow->setMeasurementCondition(1, eIlluminationM0);
    EXPECT_TRUE(workflow->mismatchWarning.isEmpty());
    EXPECT_EQ(chooser.runs, 0);
}

TEST_F(MismatchTest, MismatchOpensTheChooserOnceInTwoSeconds)
{
    // Side A offers two conditions and side B one of them, so the advice expected below tells the
    // user to choose on the measurement side.
    workflow->setMeasurementConditionList(0, { eIlluminationM0, eIlluminationM2 });
    workflow->setMeasurementConditionList(1, { eIlluminationM2 });
    chooser.accept = false;
    // Nothing to compare yet, as selector 1 has no condition. The next call completes the pair M0
    // and M2 and opens the chooser.
    workflow->setMeasurementCondition(0, eIlluminationM0);
    workflow->setMeasurementCondition(1, eIlluminationM2);
    EXPECT_EQ(workflow->mismatchWarning, mismatchText);
    EXPECT_EQ(workflow->mismatchMessage, mismatchText);
    EXPECT_EQ(workflow->conditionNameA, QStringLiteral("M0"));
    EXPECT_EQ(workflow->conditionNameB, QStringLiteral("M2"));
    EXPECT_EQ(chooser.runs, 1);
    EXPECT_EQ(chooser.labelA, QStringLiteral("Measurements:"));
    EXPECT_EQ(chooser.advice,
        QStringLiteral("\nFor best results, select the measurement condition that matches the reference."));
    EXPECT_TRUE(workflow->mismatchDialogBlocked);
    EXPECT_FALSE(workflow->changedByUser);

    // Makes a new mismatch, M0 against M1, while the block from the first run still holds. The
    // removal is needed, since selector 1 would otherwise keep M2.
    workflow->removeMeasurementCondition(1);
    workflow->setMeasurementCondition(1, eIlluminationM1);
    EXPECT_EQ(chooser.runs, 1) << "blocked for two seconds";

    // Called by hand in place of waiting two seconds. The next mismatch, M0 against M2, then
    // counts as run 2.
    workflow->onUnblockMconditionDialog();
    workflow->removeMeasurementCondition(1);
    workflow->setMeasurementCondition(1, eIlluminationM2);
    EXPECT_EQ(chooser.runs, 2);
}

// The chooser names the condition each side's data has: a side whose list was made before its
// data came shows its own condition, not the list's first; equal conditions open no chooser.
TEST_F(MismatchTest, TheChooserNamesEachSidesOwnConditionAndEqualOnesNone)
{
    QString shownA, shownB;
    // Takes the place of the runner from SetUp but goes on with its counter. It writes to locals
    // of this test by reference, so it must not run after the test body; TearDown removes it.
    WorkFlow::setMismatchDialogRunner([&](ResolveMismatchDialog& dialog) {
        ++chooser.runs;
        // A side of one choice names it in a line of its own.
        const auto shown = [&dialog](int choice) {
            QComboBox* box = dialog.choiceBox(choice);
            return box->count() >= 2 ? box->currentText() : dialog.singleChoiceLabel(choice)->text();
        };
        shownA = shown(1);
        shownB = shown(2);
        return int(QDialog::Rejected);
    });
    workflow->setMeasurementConditionList(0, { eIlluminationM0 });
    workflow->setMeasurementConditionList(1, { eIlluminationM0 });
    workflow->setMeasurementCondition(1, eIlluminationM0);
    // M2 is not in side 0's list, which holds M0 alone. A chooser that showed the first list entry
    // would name M0 for both sides and fail the check on shownA.
    workflow->setMeasurementCondition(0, eIlluminationM2);
    ASSERT_EQ(chooser.runs, 1);
    // The expected names come from the same kind of list in its long form: index 0 is M2 for side
    // A, index 1 is M0 for side B.
    const QStringList names
        = ZVCT::IlluminationModeList { eIlluminationM2, eIlluminationM0 }.toStringList(eIllumStringLong);
    EXPECT_EQ(shownA, names.at(0)) << "the measurements are M2";
    EXPECT_EQ(shownB, names.at(1));

    // Full lists of three conditions leave enough to choose from, so a closed chooser here is due
    // to the equal conditions and not to short lists.
    const struct {
        eIlluminationMode a, b;
    } equal[] = { { eIlluminationM0, eIlluminationM0 }, { eIlluminationM2, eIlluminationM2 },
        { eIlluminationM1, eIlluminationM1 } };
    for (const auto& c : equal) {
        // The run above left the chooser blocked. Without this call the block alone would hold the
        // count at 1 and the loop would prove nothing.
        workflow->onUnblockMconditionDialog();
        // Both conditions go before the lists and the new pair are set; a condition left from the
        // previous round would win over the new one.
        workflow->removeMeasurementCondition(0);
        workflow->removeMeasurementCondition(1);
        workflow->setMeasurementConditionList(0, { eIlluminationM0, eIlluminationM1, eIlluminationM2 });
        workflow->setMeasurementConditionList(1, { eIlluminationM0, eIlluminationM1, eIlluminationM2 });
        workflow->setMeasurementCondition(0, c.a);
        workflow->setMeasurementCondition(1, c.b);
        // Still the 1 from the mismatch before the loop.
        EXPECT_EQ(chooser.runs, 1) << int(c.a);
        EXPECT_TRUE(workflow->mismatchWarning.isEmpty()) << int(c.a);
    }
}

TEST_F(MismatchTest, AcceptedChoiceIsTakenAndAnnounced)
{
    workflow->setMeasurementConditionList(0, { eIlluminationM0, eIlluminationM2 });
    workflow->setMeasurementConditionList(1, { eIlluminationM2 });
    QSignalSpy updates(workflow, &WorkFlow::sgUpdateIllumination);
    // Position 1 in side A's list of M0 and M2 is M2, which equals side B's condition and so
    // settles the mismatch.
    chooser.positionA = 1;
    workflow->setMeasurementCondition(0, eIlluminationM0);
    workflow->setMeasurementCondition(1, eIlluminationM2);
    ASSERT_EQ(chooser.runs, 1);
    // One signal for the one side that changed; side B has a single entry and keeps its M2.
    ASSERT_EQ(updates.count(), 1);
    EXPECT_EQ(updates.first().first().value<eIlluminationMode>(), eIlluminationM2);
    EXPECT_TRUE(workflow->changedByUser);
    EXPECT_TRUE(workflow->mismatchWarning.isEmpty());
    // The accepted choice replaces M0 although a plain setMeasurementCondition would have been
    // ignored while M0 was held.
    EXPECT_EQ(workflow->measurementCondition(0), eIlluminationM2);
}

TEST_F(MismatchTest, NoChosenPositionKeepsTheCondition)
{
    workflow->setMeasurementConditionList(0, { eIlluminationM0, eIlluminationM1 });
    workflow->setMeasurementConditionList(1, { eIlluminationM2, eIlluminationM1 });
    QSignalSpy updates(workflow, &WorkFlow::sgUpdateIllumination);
    // The dialog is accepted, but both boxes are left without a selection. That must count as no
    // choice: M0 and M2 stay, no signal goes out and the warning remains.
    chooser.positionA = -1;
    chooser.positionB = -1;
    workflow->setMeasurementCondition(0, eIlluminationM0);
    workflow->setMeasurementCondition(1, eIlluminationM2);
    EXPECT_EQ(chooser.runs, 1);
    EXPECT_EQ(
        chooser.advice, QStringLiteral("\nFor best results, select a pair of measurement conditions that match."));
    EXPECT_EQ(updates.count(), 0);
    EXPECT_FALSE(workflow->changedByUser);
    EXPECT_EQ(workflow->mismatchWarning, mismatchText) << "the texts are built again";
}

TEST_F(MismatchTest, EmptyListsShowNothingAndClearTheWarning)
{
    LogFileWatch log;
    // No lists are set, so there is nothing to offer. M0 against M2 then opens no chooser, leaves
    // no warning and starts no block.
    workflow->setMeasurementCondition(0, eIlluminationM0);
    workflow->setMeasurementCondition(1, eIlluminationM2);
    EXPECT_EQ(chooser.runs, 0);
    EXPECT_TRUE(workflow->mismatchWarning.isEmpty());
    EXPECT_FALSE(workflow->mismatchDialogBlocked);
}

TEST_F(MismatchTest, DisabledChooserStaysClosed)
{
    workflow->setMeasurementConditionList(0, { eIlluminationM0 });
    workflow->setMeasurementConditionList(1, { eIlluminationM2 });
    workflow->setMismatchDialogEnabled(1, false);
    EXPECT_TRUE(workflow->mismatchDialogEnabled) << "only selector 0 is the gate";
    workflow->setMismatchDialogEnabled(0, false);
    workflow->setMeasurementCondition(0, eIlluminationM0);
    workflow->setMeasurementCondition(1, eIlluminationM2);
    EXPECT_EQ(chooser.runs, 0);
    // The gate stops the dialog alone; the warning text is still built.
    EXPECT_EQ(workflow->mismatchWarning, mismatchText);
}

TEST_F(MismatchTest, DataAnalysisLabelsAndTheNoCommonConditionAdvice)
{
    // Replaces the printer QA workflow from SetUp, whose labels differ. The pointer is assigned
    // again so that the checks look at the new one.
    workflow = WorkFlow::createInstance(eWorkflowDataAnalysis);
    EXPECT_EQ(workflow->labelA, QStringLiteral("Data set A"));
    EXPECT_EQ(workflow->labelB, QStringLiteral("Data set B"));
    workflow->setMeasurementConditionList(0, { eIlluminationM0 });
    workflow->setMeasurementConditionList(1, { eIlluminationM2 });
    // M0 on one side and M2 on the other share nothing, so no choice in the dialog could help. The
    // advice asks for other data instead, with the labels in lower case.
    EXPECT_FALSE(workflow->hasCommonMeasurementCondition());
    workflow->setMeasurementCondition(0, eIlluminationM0);
    workflow->setMeasurementCondition(1, eIlluminationM2);
    EXPECT_EQ(workflow->mismatchAdvice,
        QStringLiteral("\nFor best results, either use data set a with a matching measurement condition, or select a "
                       "data set b with a matching measurement condition."));
}

TEST_F(MismatchTest, AdviceByListSizes)
{
    // Side A has M2 alone and side B has M0 and M2. The match can be reached by changing side B,
    // so the advice points to the reference.
    workflow->setMeasurementConditionList(0, { eIlluminationM2 });
    workflow->setMeasurementConditionList(1, { eIlluminationM0, eIlluminationM2 });
    workflow->setMeasurementCondition(0, eIlluminationM2);
    workflow->setMeasurementCondition(1, eIlluminationM0);
    EXPECT_EQ(workflow->mismatchAdvice,
        QStringLiteral("\nFor best results, select the matching reference measurement condition."));

    // Both lists short with a common condition: the previous advice stays.
    workflow->onUnblockMconditionDialog();
    workflow->setMeasurementConditionList(1, { eIlluminationM2 });
    workflow->removeMeasurementCondition(1);
    // M1 is in neither list, yet it differs from side 0's M2 and so starts the comparison again.
    workflow->setMeasurementCondition(1, eIlluminationM1);
    EXPECT_EQ(workflow->mismatchAdvice,
        QStringLiteral("\nFor best results, select the matching reference measurement condition."));
}

TEST_F(MismatchTest, DefaultConditionIsRecordedOnce)
{
    // An unknown condition is not recorded and does not use up the first place: M1 is the first to
    // count, and the M2 after it is ignored.
    workflow->setDefaultMeasurementCondition(0, eIlluminationUnknown);
    workflow->setDefaultMeasurementCondition(0, eIlluminationM1);
    workflow->setDefaultMeasurementCondition(0, eIlluminationM2);
    EXPECT_EQ(workflow->defaultConditions.value(0), eIlluminationM1);
    // A selector without a list gives an empty one, and the map holds an entry for it afterwards.
    EXPECT_TRUE(workflow->getMeasurementConditionList(1).isEmpty());
    EXPECT_TRUE(workflow->availableConditions.contains(1));
    // A selector that was given no condition reads as M0.
    EXPECT_EQ(workflow->measurementCondition(1), eIlluminationM0);
}

class ResolveMismatchDialogTest : public WorkflowFixture { };

TEST_F(ResolveMismatchDialogTest, SingleAndMultipleEntries)
{
    ResolveMismatchDialog dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Resolve Mismatch"));
    EXPECT_EQ(dialog.minimumSize(), QSize(450, 260));
    EXPECT_EQ(dialog.styleSheet(), QStringLiteral("setuppage"));
    EXPECT_FALSE(dialog.isCancelShown());
    dialog.setLabel(1, QStringLiteral("Measurements"));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("labelA"))->text(), QStringLiteral("Measurements:"));

    dialog.loadChoices(1, { QStringLiteral("M0 (no filter)") });
    dialog.loadChoices(2, { QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three") });
    EXPECT_EQ(dialog.singleChoiceLabel(1)->text(), QStringLiteral("M0 (no filter)"));
    // isHidden tells what the dialog set on the widget itself. isVisible would be false for both
    // kinds of widget here, because the dialog is not shown.
    EXPECT_FALSE(dialog.singleChoiceLabel(1)->isHidden());
    EXPECT_TRUE(dialog.choiceBox(1)->isHidden());
    EXPECT_FALSE(dialog.choiceBox(2)->isHidden());
    EXPECT_TRUE(dialog.singleChoiceLabel(2)->isHidden());
    EXPECT_EQ(dialog.choiceBox(2)->count(), 3);
    EXPECT_EQ(dialog.choiceBox(2)->currentIndex(), 0);
    // A side with one entry reports position 0, although it has no box to choose from.
    EXPECT_EQ(dialog.currentChoice(1), 0);

    dialog.setCurrentChoice(1, 0);
    EXPECT_FALSE(dialog.isCancelShown()) << "a single entry takes no position";
    // With three entries the positions are 0 to 2, so 3 is refused and the Cancel button stays
    // hidden.
    dialog.setCurrentChoice(2, 3);
    EXPECT_FALSE(dialog.isCancelShown()) << "beyond the entries";
    // -1 is accepted as no selection, and it is the first accepted call, the one that brings up
    // Cancel.
    dialog.setCurrentChoice(2, -1);
    EXPECT_TRUE(dialog.isCancelShown());
    EXPECT_EQ(dialog.currentChoice(2), -1);
    dialog.setCurrentChoice(2, 2);
    EXPECT_EQ(dialog.currentChoice(2), 2);
}

TEST_F(ResolveMismatchDialogTest, NoChoicesIsLoggedAndChangesNothing)
{
    ResolveMismatchDialog dialog(nullptr);
    LogFileWatch log;
    // An empty list leaves the side as it was built: the label keeps its placeholder text and the
    // position is -1.
    dialog.loadChoices(1, {});
    EXPECT_EQ(log.errors(), QStringList { "ResolveMismatchDialog::loadChoices(): no choices." });
    EXPECT_EQ(dialog.singleChoiceLabel(1)->text(), QStringLiteral("<ChoiceA>"));
    EXPECT_EQ(dialog.currentChoice(1), -1);
}

TEST_F(ResolveMismatchDialogTest, ButtonsEndTheDialog)
{
    ResolveMismatchDialog dialog(nullptr);
    auto* box = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    // Stops here if the button box was renamed, before the null pointer is used.
    ASSERT_NE(box, nullptr);
    // open returns at once, unlike exec, so the test can go on and click. The click on OK closes
    // the dialog, hence the second open.
    dialog.open();
    box->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    dialog.open();
    box->button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
}

} // namespace
