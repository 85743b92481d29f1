// The panel's drag feedback, navigation, done marks, update wheels, guide frame, form and wiring.

#include <gtest/gtest.h>

#include <QButtonGroup>

#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QSettings>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <functional>
#include <string>

#include "CheckedConnect.h"
#include "ClickableWidget.h"
#include "CmykColorValue.h"
#include "Customization.h"
#include "DragIntroWidget.h"
#include "LabColorValue.h"
#include "PanelTestSupport.h"
#include "TestChartInfo.h"
#include "WidgetMask.h"
#include "WidgetTopLabel.h"
#include "WorkflowPages.h"
#include "WorkflowSettings.h"

using PanelTest::ShownPanel;

namespace {

// Gives the button's rectangle in the panel's own coordinates, the system the drop mask's region
// is compared in. QWidget::mapTo needs the panel to be an ancestor of the button, so this works
// for the panel's step buttons at any nesting depth, but not for a button of another window.
QRect inPanel(const WorkflowView& panel, const QWidget* button)
{
    return QRect(button->mapTo(&panel, QPoint(0, 0)), button->size());
}

// The buttons a drag uncovers: the visible buttons whose centre the mask leaves open.
QStringList uncovered(const WorkflowView& panel)
{
    // A button counts as uncovered when its centre lies outside the mask region, because a point
    // inside the region is dark. The centre is tested rather than a corner, since the windows cut
    // into the mask have rounded corners that stay dark.
    QStringList open;
    const QRegion mask = panel.dropMask()->mask();
    for (const WorkflowButton* button : panel.findChildren<WorkflowButton*>()) {
        // QWidget::isVisible also takes the ancestors into account, so a button inside a hidden
        // container is left out even if the button itself was never hidden. Without this check an
        // empty mask would report the buttons of the other workflows too.
        if (button->isVisible() && !mask.contains(inPanel(panel, button).center()))
            open << button->objectName();
    }
    // Sorted by name so that the result does not depend on the order findChildren returns. The
    // lists it is compared with must be written in the same alphabetical order.
    open.sort();
    return open;
}

// A profile page whose answers the test sets and whose calls it counts. Its defaults describe
// complete data without a built profile and a device that lets the user go, which is the state in
// which a Basic road offers to build before leaving.
class ScriptedProfilePage : public WorkflowProfilePage {
public:
    bool isDataComplete() const override { return complete; }
    bool isProfileCreated() const override { return created; }
    // Counts the request and leaves `created` alone, so the profile still counts as unbuilt after
    // a "Yes" and the next attempt to leave asks again. A test that wants a built profile sets
    // `created` itself.
    void onCreateAndSaveProfile() override { ++builds; }
    bool confirmLeaveDevice() override
    {
        // Counted before the answer is returned, so a test can tell "asked and told to stay" from
        // "never asked".
        ++deviceAsks;
        return leavesDevice;
    }
    bool complete = true;
    bool created = false;
    int builds = 0;
    // What the run left in its device: the page's own question and its answer.
    bool leavesDevice = true;
    int deviceAsks = 0;
};

// Builds a copy-action drop of one local file. The caller owns the returned event and wraps it in
// a unique_ptr. The event keeps a pointer to `data`, not a copy, so the mime data has to be
// declared before the event and outlive it. The default point (5, 5) serves the drops whose
// position does not decide who receives them.
QDropEvent* dropOf(QMimeData& data, const QString& path, const QPoint& at = QPoint(5, 5))
{
    data.setUrls({ QUrl::fromLocalFile(path) });
    return new QDropEvent(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
}

} // namespace

// Drives a drag through the panel for pairs of asset and workflow type and compares the buttons
// left open with the expected names. It then checks assets that open nothing.
TEST_F(ShownPanel, DragsUncoverTheButtonsThatTakeTheAsset)
{
    // `asset` and `type` are the numeric values of the enums and are cast where they are used.
    // `open` holds the object names in sorted order, as uncovered() returns them.
    struct Case {
        int asset;
        int type;
        QStringList open;
    };
    // The same asset can open different buttons depending on the type. Asset 3 opens six buttons
    // in type 6 and seven in type 8, where _obcButton joins them, and asset 7 goes to the
    // reference button in type 10 but to the two chart buttons in types 18 and 19.
    const QList<Case> cases {
        { 0, 20, { "_btnSourceProfile" } },
        { 1, 20, { "_btnDestinationProfile", "_btnSourceProfile" } },
        { 2, 20, { "_btnICCLinkProfile" } },
        { 3, 6,
            { "_iccProfileButton", "_lightingButton", "_measurementButton", "_patchSetButton", "_profileSettingsButton",
                "_testChartButton" } },
        { 3, 8,
            { "_iccProfileButton", "_lightingButton", "_measurementButton", "_obcButton", "_patchSetButton",
                "_profileSettingsButton", "_testChartButton" } },
        { 7, 10, { "_displayQAReferenceButton" } },
        { 7, 18, { "_btnDefineChart", "_btnDefineMeasurement" } },
        { 7, 19, { "_btnDefineChart", "_btnDefineMeasurement" } },
        { 6, 13, { "_testChartButton" } },
        { 17, 1, { "_displayPatchesMeasurementButton" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "asset " << c.asset << " type " << c.type);
        // The type comes first because it decides which buttons are visible, and a hidden button
        // cannot be a target. Dragging first would test the asset against the previous row's bar.
        PanelTest::applyType(*panel, c.type);
        panel->onAssetDragged(AssetType(c.asset));
        // QRect built from two points includes both of them. For a panel at (0, 0) that is 1200 by
        // 190, the bottom right is (1199, 189) and the mask is again 1200 by 190, so no strip of
        // the panel stays uncovered.
        EXPECT_EQ(panel->dropMask()->geometry(), QRect(QPoint(0, 0), panel->geometry().bottomRight()));
        EXPECT_EQ(uncovered(*panel), c.open);
    }
    // Assets that no button of type 6 takes. No release was sent after the last case above, so
    // this also checks that nothing of an earlier drag carries over: the mask must be empty and
    // its fade must not be running.
    for (int asset : { 4, 18, 40 }) {
        PanelTest::applyType(*panel, 6);
        panel->onAssetDragged(AssetType(asset));
        EXPECT_TRUE(panel->dropMask()->mask().isEmpty()) << asset;
        EXPECT_EQ(panel->dropMask()->opacityAnimation()->state(), QAbstractAnimation::Stopped) << asset;
    }
}

// Checks the shape of the windows cut into the mask, and then the path of a drop during a drag and
// after its release. The drop signals are emitted directly, so no real drag by the window system
// is needed.
TEST_F(ShownPanel, WindowsAreRoundedAndTheDarkPartReachesTheLastTarget)
{
    PanelTest::applyType(*panel, 6);
    panel->onAssetDragged(eAssetWorkflowOrProfile);
    // A copy of the region as it stands during the drag. In it "contains" means dark and "does not
    // contain" means open, which is how the points below are to be read.
    const QRegion mask = panel->dropMask()->mask();
    const QRect window = inPanel(*panel, panel->_iccProfileButton);
    EXPECT_FALSE(mask.contains(window.center()));
    EXPECT_TRUE(mask.contains(window.topLeft())); // the rounded corner stays dark
    // Ten pixels in from the corner the window is already open, so the rounding has to stay
    // smaller than that. Together with the dark points one pixel outside the corner and two pixels
    // left of the edge, this pins the window to the button's own rectangle.
    EXPECT_FALSE(mask.contains(window.topLeft() + QPoint(10, 10)));
    EXPECT_TRUE(mask.contains(window.topLeft() - QPoint(1, 1)));
    EXPECT_TRUE(mask.contains(QPoint(window.left() - 2, window.center().y())));
    // The OBC step (later in the list) is hidden in this type: it does not become the last target.
    EXPECT_EQ(panel->lastDropTarget(), panel->_iccProfileButton);
    // Setting the time moves the fade without waiting for the event loop. At 250 ms the mask has
    // to stand at an opacity of 150.
    panel->dropMask()->opacityAnimation()->setCurrentTime(250);
    EXPECT_EQ(panel->dropMask()->opacity(), 150);
    PanelTest::saveArtifact(*panel, QStringLiteral("step-panel-type6-asset-drag.png"));

    QStringList received;
    // The lambda records what the button passes on, so the list shows both that the drop arrived
    // and how often.
    QObject::connect(
        panel->_iccProfileButton, &WorkflowButton::sgIccProfileDropped, [&](const QString& path) { received << path; });
    QMimeData data;
    std::unique_ptr<QDropEvent> drop(dropOf(data, QStringLiteral("/d/Print.icc")));
    // The drop lies at the default (5, 5) and not at the ICC button's centre. It reaches that
    // button because a drag has set the last drop target, and a set target takes the drop wherever
    // it falls.
    emit panel->dropMask()->sgDropFile(drop.get());
    EXPECT_EQ(received, QStringList { QStringLiteral("/d/Print.icc") });

    // After the release the mask fades out and empties; the indicator still reaches the target.
    panel->onAssetReleased();
    // The release empties the region at once, while the geometry collapses to nothing when the
    // fade has run. That is why the two checks stand on either side of the jump to 250 ms.
    EXPECT_TRUE(panel->dropMask()->mask().isEmpty());
    panel->dropMask()->opacityAnimation()->setCurrentTime(250);
    EXPECT_EQ(panel->dropMask()->geometry(), QRect(0, 0, 0, 0));
    // The last target has to survive the release. The indicator sends the same event again and the
    // button receives it a second time, which makes two entries. A release that forgot the target
    // would leave the list at one.
    emit panel->indicator()->sgDropFile(drop.get());
    EXPECT_EQ(received.size(), 2);
}

// Covers a drop that no drag has prepared: the panel has to find the receiving button from the
// position of the drop.
TEST_F(ShownPanel, WithoutATargetADropGoesToTheButtonUnderIt)
{
    PanelTest::applyType(*panel, 6);
    // A precondition for the rest of the test. With a target already set, the drop would go there
    // and the position would never be looked at.
    ASSERT_EQ(panel->lastDropTarget(), nullptr);
    QStringList received;
    QObject::connect(panel->_lightingButton, &WorkflowButton::sgLightingParametersDropped,
        [&](const QString& path) { received << path; });
    // The mask covers the panel, so a point on it is a point of the panel.
    panel->dropMask()->setGeometry(panel->rect());
    QMimeData data;
    // Here the position decides, so the drop is placed on the centre of the Lighting button
    // instead of the default point.
    std::unique_ptr<QDropEvent> drop(
        dropOf(data, QStringLiteral("/d/Room.lxf"), inPanel(*panel, panel->_lightingButton).center()));
    emit panel->dropMask()->sgDropFile(drop.get());
    EXPECT_EQ(received, QStringList { QStringLiteral("/d/Room.lxf") });
    // The button found under the drop becomes the last target, the same state a drag would have
    // left.
    EXPECT_EQ(panel->lastDropTarget(), panel->_lightingButton);
}

// Walks type 6 from its first step to its last and past both ends. `pressed` is the fixture's
// record of the step numbers whose buttons were pressed, and `home` counts the requests to leave
// the workflow.
TEST_F(ShownPanel, NextAndPreviousWalkTheStepsAndLeaveAtTheEnds)
{
    int home = 0;
    QObject::connect(panel.get(), &WorkflowView::sgHomeButtonClicked, [&] { ++home; });
    PanelTest::applyType(*panel, 6);
    EXPECT_FALSE(panel->canGoToPreviousStep());
    EXPECT_TRUE(panel->canGoToNextStep());
    // Going back from the first step leaves the workflow instead of moving: one home signal and no
    // press.
    panel->previousStep();
    EXPECT_EQ(home, 1);
    EXPECT_TRUE(pressed.isEmpty());
    // Type 6 starts on step 6, so five moves pass 7, 8, 12, 13 and 14 and end on the last step.
    // The jump from 8 to 12 shows that steps without a place in this type are skipped. This test
    // registers no measurement chart, so step 8 is left without a question.
    for (int i = 0; i < 5; ++i)
        panel->nextStep();
    EXPECT_EQ(pressed, (QList<int> { 7, 8, 12, 13, 14 }));
    EXPECT_FALSE(panel->canGoToNextStep());
    EXPECT_TRUE(panel->canGoToPreviousStep());
    panel->nextStep(); // type 6 has no leave question
    EXPECT_EQ(home, 2);
    // Leaving signals home but does not change the current step. The panel still stands on 14, so
    // going back presses 13.
    panel->previousStep();
    EXPECT_EQ(pressed.last(), 13);

    int next = 0, previous = 0;
    QObject::connect(panel.get(), &WorkflowView::sgNextWorkflowStep, [&] { ++next; });
    QObject::connect(panel.get(), &WorkflowView::sgPeviousWorkflowStep, [&] { ++previous; });
    // A click on one of the side areas is relayed as one signal of the panel. The panel does not
    // move by itself here; whoever listens to the signal calls nextStep() or previousStep().
    emit panel->nextStepArea()->sgClicked();
    emit panel->previousStepArea()->sgClicked();
    EXPECT_EQ(next, 1);
    EXPECT_EQ(previous, 1);
}

// Follows the question a Basic road asks on leaving with complete data and no profile. Both pages
// are registered, so the build counters show which one was asked: type 3 has to use the display
// page and type 5 the printer page.
TEST_F(ShownPanel, LeavingWithAnUnbuiltProfileAsksTheProfilePage)
{
    int home = 0;
    QObject::connect(panel.get(), &WorkflowView::sgHomeButtonClicked, [&] { ++home; });
    ScriptedProfilePage display;
    ScriptedProfilePage printer;
    WorkflowPages::instance().displayProfilePage = &display;
    WorkflowPages::instance().printerProfilePage = &printer;
    PanelTest::ScriptedPrompts prompts;
    const QString question = QStringLiteral("A profile file has not yet been created from your measurement "
                                            "data.\nDo you want to create a profile before leaving this workflow?");

    PanelTest::applyType(*panel, 3);
    // Step 20 is the last one of this road, so nextStep() means leaving. On an earlier step it
    // would just move on and no question would be asked.
    panel->selectStep(eWorkflowStep(20));
    prompts.answers = { QMessageBox::Yes };
    panel->nextStep();
    // An ASSERT, because the next lines index into the list and an empty one must end the test
    // here.
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].text, question);
    EXPECT_EQ(prompts.boxes[0].title, Customization::getInstance()->applicationName());
    EXPECT_EQ(prompts.boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
    // "Yes" starts the build and keeps the user in the workflow, so the home counter stays at 0.
    EXPECT_EQ(display.builds, 1);
    EXPECT_EQ(home, 0);
    // The scripted page did not mark the profile as created, so the same question comes again.
    // "No" passes it, the page's device question is answered with its default true, and the panel
    // signals home.
    prompts.answers = { QMessageBox::No };
    panel->nextStep();
    EXPECT_EQ(home, 1);

    PanelTest::applyType(*panel, 5);
    panel->selectStep(eWorkflowStep(14));
    prompts.answers = { QMessageBox::Yes };
    panel->nextStep();
    EXPECT_EQ(printer.builds, 1);
    EXPECT_EQ(home, 1);

    // With the profile built there is nothing to ask. The box count stays at three: "Yes" and "No"
    // on the display road and "Yes" on the printer road.
    printer.created = true;
    panel->nextStep();
    EXPECT_EQ(home, 2);
    EXPECT_EQ(prompts.boxes.size(), 3u);

    // Without a registered page the panel leaves without asking. The reset is also needed because
    // the pages are locals of this test, and the registry holds plain pointers to them.
    WorkflowPages::resetForTests();
    PanelTest::applyType(*panel, 3);
    panel->selectStep(eWorkflowStep(20));
    panel->nextStep();
    EXPECT_EQ(home, 3);
    EXPECT_EQ(prompts.boxes.size(), 3u);
}

// A display or projector road left without its profile asks last what the run left in the device (a
// monitor calibrated in hardware), in Basic mode after "No" to building the profile and in Advanced
// mode, which asks nothing else; its "stay" keeps the user in the workflow. A built profile asks
// nothing, nor does a road of another device.
TEST_F(ShownPanel, LeavingADisplayRoadWithoutItsProfileAsksWhatTheDeviceKeeps)
{
    int home = 0;
    QObject::connect(panel.get(), &WorkflowView::sgHomeButtonClicked, [&] { ++home; });
    ScriptedProfilePage display;
    WorkflowPages::instance().displayProfilePage = &display;
    PanelTest::ScriptedPrompts prompts;
    // `complete`, `created` and `leavesDevice` are copied into the page. `asks` is how often the
    // device question has to come, and `leaves` is the expected result of confirmLeaveWorkflow().
    struct Case {
        const char* what;
        int type;
        bool complete;
        bool created;
        bool leavesDevice;
        int asks; // of the device
        bool leaves;
    };
    // Traced for the first row: the data is complete and no profile exists, so the build question
    // comes and gets "No"; then the device is asked once and answers false, so the user stays. The
    // last three rows keep `leavesDevice` false and still expect to leave, which proves that the
    // device is not consulted there.
    const Case cases[] = {
        { "Basic display, No to the profile, the device stays", 3, true, false, false, 1, false },
        { "Basic display, No to the profile, the device answered", 3, true, false, true, 1, true },
        { "Basic projector, the device stays", 4, false, false, false, 1, false },
        { "Basic projector, the device answered", 4, false, false, true, 1, true },
        { "Advanced display, measured, the device stays", 1, true, false, false, 1, false },
        { "Advanced display, the device answered", 1, false, false, true, 1, true },
        { "Advanced projector, measured, the device stays", 2, true, false, false, 1, false },
        { "Advanced projector, the device answered", 2, false, false, true, 1, true },
        { "Basic, the profile built", 3, true, true, false, 0, true },
        { "Advanced, the profile built", 1, true, true, false, 0, true },
        { "display QA", 10, true, false, false, 0, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        display.complete = c.complete;
        display.created = c.created;
        display.leavesDevice = c.leavesDevice;
        // The counter is set back because one page serves all rows; `builds` is not, since it must
        // stay 0 throughout.
        display.deviceAsks = 0;
        PanelTest::applyType(*panel, c.type);
        // Queued anew for each row, because some rows show no box and others use the answer up.
        prompts.answers = { QMessageBox::No };
        EXPECT_EQ(panel->confirmLeaveWorkflow(), c.leaves);
        EXPECT_EQ(display.deviceAsks, c.asks);
        EXPECT_EQ(display.builds, 0);
    }
    // confirmLeaveWorkflow() only reports whether leaving is allowed. Signalling home is left to
    // the step functions.
    EXPECT_EQ(home, 0);
    WorkflowPages::resetForTests();
}

// A chart of three patches, the first `measured` of them measured.
void measureChart(TestChartInfo& chart, int measured)
{
    // The three patches have a first ink value of 0, 20 and 40, and the measured ones get a
    // lightness of 90, 80 and 70. With `measured` = 2 the first two carry a reading and the third
    // none; 0 gives an unmeasured chart and 3 a complete one.
    QList<ZVCT::Patch> patches;
    for (int i = 0; i < 3; ++i) {
        ZVCT::Patch patch;
        patch.addTargetColor(new ZVCT::CmykColorValue(QVector<double> { 20.0 * i, 0, 0, 0 }));
        if (i < measured)
            patch.addMeasuredColor(
                eIlluminationM2, new ZVCT::LabColorValue(90 - 10 * i, 0, 0, kZVIlluminantD50, kZVObserver2Degree));
        patches.append(patch);
    }
    // Replaces the whole patch list, so a test can call this again on the same chart to make it
    // look more, or less, measured than before.
    chart.setPatches(patches, QStringLiteral("All"));
}

// Runs nextStep() from the measurement step with charts in different states of completeness. Going
// on means exactly one step and one press; staying means neither.
TEST_F(ShownPanel, APrinterRoadAsksBeforeGoingOnFromAnUnmeasuredChart)
{
    TestChartInfo chart;
    WorkflowPages::instance().measurementChart = &chart;
    PanelTest::ScriptedPrompts prompts;
    // `measured` is the count handed to measureChart(), and `answer` is queued even for a row that
    // expects no box.
    struct Case {
        int type;
        int measured;
        QMessageBox::StandardButton answer;
        const char* asks; // null: no box
        bool goesOn;
    };
    // Two wordings exist: one for a chart without any reading and one for a chart with some. With
    // 1 of 3 measured the box speaks of the remaining patches, and "Yes" moves one step on while
    // "Cancel" stays. With 3 of 3 the queued "Cancel" is never used and the step changes.
    const Case cases[] = {
        { 6, 0, QMessageBox::Cancel,
            "The chart has not been measured yet.\nDo you want to go on to the next step without measurements?",
            false },
        { 6, 1, QMessageBox::Cancel,
            "The chart is not measured completely.\nDo you want to go on to the next step without its remaining "
            "patches?",
            false },
        { 6, 1, QMessageBox::Yes,
            "The chart is not measured completely.\nDo you want to go on to the next step without its remaining "
            "patches?",
            true },
        { 6, 3, QMessageBox::Cancel, nullptr, true },
        { 5, 0, QMessageBox::Cancel,
            "The chart has not been measured yet.\nDo you want to go on to the next step without measurements?",
            false },
        { 9, 2, QMessageBox::Yes,
            "The chart is not measured completely.\nDo you want to go on to the next step without its remaining "
            "patches?",
            true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.measured));
        PanelTest::applyType(*panel, c.type);
        measureChart(chart, c.measured);
        panel->selectStep(eStepMeasurement);
        // Makes sure the type has a measurement step and that it is the current one. Otherwise the
        // comparison with `at + 1` below would start from some other step.
        ASSERT_EQ(panel->stepList().at(panel->currentStepIndex())->workflowStep, eStepMeasurement);
        const int at = panel->currentStepIndex();
        prompts.boxes.clear();
        prompts.answers = { c.answer };
        // Cleared after selectStep(), so that the count below covers just what nextStep() presses.
        pressed.clear();
        panel->nextStep();
        if (c.asks) {
            ASSERT_EQ(prompts.boxes.size(), 1u);
            EXPECT_EQ(prompts.boxes[0].text, QLatin1String(c.asks));
            EXPECT_EQ(prompts.boxes[0].buttons, QMessageBox::Yes | QMessageBox::Cancel);
            EXPECT_EQ(prompts.boxes[0].defaultButton, QMessageBox::Cancel) << "a box answered unread stays";
        } else {
            EXPECT_TRUE(prompts.boxes.empty());
        }
        EXPECT_EQ(panel->currentStepIndex(), c.goesOn ? at + 1 : at);
        EXPECT_EQ(pressed.size(), c.goesOn ? 1 : 0);
    }
    // Roads that measure no printer chart of their own go on as before.
    PanelTest::applyType(*panel, 18);
    // The chart is unmeasured again, the state that made types 5 and 6 ask, so the missing box
    // comes from the type and not from the chart.
    measureChart(chart, 0);
    panel->selectStep(eStepMeasurement);
    prompts.boxes.clear();
    panel->nextStep();
    EXPECT_TRUE(prompts.boxes.empty());
    // The registry points at the chart on this test's stack and has to forget it before the chart
    // is gone.
    WorkflowPages::resetForTests();
}

// In the easy layout each shade is one step, wherever it is clicked: the left one one step back
// through the main window's answer to sgPeviousWorkflowStep, over an earlier step's button (the
// first from ICC Profile) too; the right one one step on through its answer to sgNextWorkflowStep,
// over a later step's button (ICC Profile from Printer) too, so leaving an unmeasured chart asks as
// Next does.
TEST_F(ShownPanel, AClickOnAShadeGoesOneStepBackOrOn)
{
    PanelTest::applyType(*panel, 5, 0);
    panel->setEasyMode(true);
    // The steps in bar order. The rows below use positions in this list, not step numbers, and
    // `last` stands for the ICC Profile step.
    const QList<WorkflowButton*> steps = panel->stepList();
    // At least four steps are needed for the rows to tell one step from a jump: going back from
    // the last step has to end on `last - 1`, which must differ from both the first and the second
    // step.
    ASSERT_GE(steps.size(), 4) << PanelTest::stepNumbers(*panel).size();
    ASSERT_EQ(steps.last()->workflowStep, eStepIccProfile);
    const int last = steps.size() - 1;
    int next = 0;
    int previous = 0;
    // These two connections play the main window's part. The counters show that a click gave one
    // signal, and the calls perform the move that the signal asks for.
    QObject::connect(panel.get(), &WorkflowView::sgNextWorkflowStep, [&] {
        ++next;
        panel->nextStep();
    });
    QObject::connect(panel.get(), &WorkflowView::sgPeviousWorkflowStep, [&] {
        ++previous;
        panel->previousStep();
    });
    // Where the click lands horizontally, relative to the step button chosen in the row.
    enum class Where { Over, RightOf, LeftOf };
    struct Case {
        const char* what;
        bool left; // the left shade, else the right one
        int from;
        int button;
        Where where;
        int to;
    };
    // The first row is the telling one: from the last step, a click right over the first step's
    // button has to go to `last - 1` and not to 0. The right shade mirrors this, where a click
    // over the last button from step 0 goes to 1.
    const Case cases[] = {
        { "left, over the first step's button", true, last, 0, Where::Over, last - 1 },
        { "left, over the step just before", true, last, last - 1, Where::Over, last - 1 },
        { "left, left of the first step's button", true, last, 0, Where::LeftOf, last - 1 },
        { "left, from the second step over the first", true, 1, 0, Where::Over, 0 },
        { "right, over the last step's button", false, 0, last, Where::Over, 1 },
        { "right, right of the last step's button", false, 0, last, Where::RightOf, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClickableWidget* shade = c.left ? panel->previousStepArea() : panel->nextStepArea();
        panel->selectStep(steps.at(c.from)->workflowStep);
        // Selecting a step moves the frame and its shades by animation. Jumping to the end gives
        // the shades their final geometry; without it the click position would be worked out from
        // places still in motion.
        panel->indicatorAnimation()->setCurrentTime(panel->indicatorAnimation()->duration());
        ASSERT_EQ(panel->currentStepIndex(), c.from);
        const WorkflowButton* button = steps.at(c.button);
        // The button's left edge in the shade's coordinates, which is what QTest::mouseClick
        // expects. For a shade starting at 300 and a button 90 wide starting at 900, this gives
        // 600, and a click over the button lands at 645.
        int x = button->mapTo(panel.get(), QPoint(0, 0)).x() - shade->x();
        if (c.where == Where::Over)
            x += button->width() / 2;
        else if (c.where == Where::RightOf)
            x += button->width() + 1;
        else
            x -= 2;
        // The panel's margin and its width leave room beside the outer buttons under their shades.
        ASSERT_TRUE(x >= 0 && x < shade->width())
            << (c.where == Where::Over ? "the step's button is not under the shade" : "no room beside the button");
        // The counters and the press record are cleared after selectStep(), so they hold just the
        // effects of the click.
        pressed.clear();
        next = 0;
        previous = 0;
        QTest::mouseClick(shade, Qt::LeftButton, Qt::NoModifier, QPoint(x, shade->height() / 2));
        EXPECT_EQ(previous, c.left ? 1 : 0);
        EXPECT_EQ(next, c.left ? 0 : 1);
        // The list has to hold exactly one press. A second entry would mean that the button below
        // the shade had also taken the click.
        EXPECT_EQ(pressed, (QList<int> { int(steps.at(c.to)->workflowStep) }));
        EXPECT_EQ(panel->currentStepIndex(), c.to);
        // True for the first row alone, so one picture is saved for the step back. The animation
        // is finished first, so the frame is drawn at its new place.
        if (c.left && c.from == last && c.button == 0 && c.where == Where::Over) {
            panel->indicatorAnimation()->setCurrentTime(panel->indicatorAnimation()->duration());
            PanelTest::saveArtifact(*panel, QStringLiteral("step-panel-easy-printer-one-step-back.png"));
        }
    }
    panel->indicatorAnimation()->setCurrentTime(panel->indicatorAnimation()->duration());
    PanelTest::saveArtifact(*panel, QStringLiteral("step-panel-easy-printer-one-step-on.png"));

    // From the unmeasured chart's step the click asks first; Cancel stays.
    TestChartInfo chart;
    WorkflowPages::instance().measurementChart = &chart;
    measureChart(chart, 0);
    PanelTest::ScriptedPrompts prompts;
    prompts.answers = { QMessageBox::Cancel };
    // Selecting the step and finishing the animation again puts the right shade beside the
    // measurement step, with the ICC button below it.
    panel->selectStep(eStepMeasurement);
    panel->indicatorAnimation()->setCurrentTime(panel->indicatorAnimation()->duration());
    const int at = panel->currentStepIndex();
    // There must be a step after this one. On the last step the click would mean leaving the
    // workflow, which asks something else.
    ASSERT_LT(at, last);
    pressed.clear();
    ClickableWidget* shade = panel->nextStepArea();
    const WorkflowButton* icc = steps.last();
    // Aims at the middle of the ICC button, converted from panel to shade coordinates as in the
    // rows above. Staying on the same index with no press shows that "Cancel" stops the move even
    // when the click falls on a later step.
    QTest::mouseClick(shade, Qt::LeftButton, Qt::NoModifier,
        QPoint(icc->mapTo(panel.get(), QPoint(icc->width() / 2, 0)).x() - shade->x(), shade->height() / 2));
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].text,
        QLatin1String("The chart has not been measured yet.\nDo you want to go on to the next step without measurements?"));
    EXPECT_EQ(panel->currentStepIndex(), at);
    EXPECT_TRUE(pressed.isEmpty());
    WorkflowPages::resetForTests();
}

// Leaves a printer road with a chart in different states, through previousStep() on the first step
// and through confirmLeaveWorkflow() directly. The question depends on whether something is
// measured and whether a save or a built profile already keeps it.
TEST_F(ShownPanel, LeavingAPrinterRoadWithMeasurementsNothingKeepsAsksFirst)
{
    int home = 0;
    QObject::connect(panel.get(), &WorkflowView::sgHomeButtonClicked, [&] { ++home; });
    TestChartInfo chart;
    ScriptedProfilePage printer;
    // With incomplete data there is no profile to offer, so the first boxes are about the
    // measurements that would be lost. The part on Basic mode further down sets this to true.
    printer.complete = false;
    WorkflowPages::instance().measurementChart = &chart;
    WorkflowPages::instance().printerProfilePage = &printer;
    PanelTest::ScriptedPrompts prompts;
    const QString question = QStringLiteral(
        "Do you want to leave this workflow?\nIts measurements are not kept in a profile or a workflow file yet and "
        "will be lost.");

    // Nothing measured: nothing to lose.
    PanelTest::applyType(*panel, 6);
    measureChart(chart, 0);
    EXPECT_TRUE(panel->confirmLeaveWorkflow());
    // The panel stands on its first step, so going back is an attempt to leave. It runs the same
    // check as the call above and signals home when that allows it.
    panel->previousStep();
    EXPECT_EQ(home, 1);
    EXPECT_TRUE(prompts.boxes.empty());

    // Measured: the default Cancel stays, Yes leaves.
    measureChart(chart, 2);
    // Two of three patches are measured, which is enough to ask; the chart does not have to be
    // complete. After "Cancel" the home counter must not change.
    prompts.answers = { QMessageBox::Cancel };
    panel->previousStep();
    EXPECT_EQ(home, 1);
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].text, question);
    EXPECT_EQ(prompts.boxes[0].buttons, QMessageBox::Yes | QMessageBox::Cancel);
    EXPECT_EQ(prompts.boxes[0].defaultButton, QMessageBox::Cancel);
    prompts.answers = { QMessageBox::Yes };
    panel->previousStep();
    EXPECT_EQ(home, 2);

    // A saved workflow or a built profile keeps the work: no question.
    prompts.boxes.clear();
    // The chart still holds its two readings. What removes the question is the reported save.
    panel->onWorkflowSaved(true);
    EXPECT_TRUE(panel->confirmLeaveWorkflow());
    // Applying the type does not touch the chart, so the readings remain while the mark of the
    // save is gone, and the question returns.
    PanelTest::applyType(*panel, 6); // a new start forgets the save
    prompts.answers = { QMessageBox::Cancel };
    EXPECT_FALSE(panel->confirmLeaveWorkflow());
    printer.created = true;
    EXPECT_TRUE(panel->confirmLeaveWorkflow());
    // One box since the list was cleared: the one after the new start. Neither the saved workflow
    // nor the built profile added another.
    EXPECT_EQ(prompts.boxes.size(), 1u);

    // Basic mode with the data complete asks to build first; its Cancel, the default, stays.
    printer.created = false;
    printer.complete = true;
    measureChart(chart, 3);
    PanelTest::applyType(*panel, 5);
    prompts.boxes.clear();
    // On this road the build question carries a third button. "Cancel" neither builds nor leaves,
    // whereas "No" gives up the profile and leaves. The display road's box in the earlier test
    // offers "Yes" and "No" without it.
    prompts.answers = { QMessageBox::Cancel };
    EXPECT_FALSE(panel->confirmLeaveWorkflow());
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(prompts.boxes[0].defaultButton, QMessageBox::Cancel);
    EXPECT_EQ(printer.builds, 0);
    prompts.answers = { QMessageBox::No };
    EXPECT_TRUE(panel->confirmLeaveWorkflow());

    // A display road with a measured chart about is not asked.
    prompts.boxes.clear();
    // The registered chart is fully measured at this point, so the missing question is due to the
    // display type.
    PanelTest::applyType(*panel, 1);
    EXPECT_TRUE(panel->confirmLeaveWorkflow());
    EXPECT_TRUE(prompts.boxes.empty());
    WorkflowPages::resetForTests();
}

// Checks for types 9 and 13 which results count as keeping the measurements, and that such a
// result covers just the readings that existed when it was made.
TEST_F(ShownPanel, LeavingTheLinearizationAndQARoadsAsksUntilTheirResultKeepsTheMeasurements)
{
    TestChartInfo chart;
    WorkflowPages::instance().measurementChart = &chart;
    PanelTest::ScriptedPrompts prompts;
    // `keep` performs the act that stores the measurements, and `kept` names it in the trace. An
    // empty `question` means that the text is not compared, because another row of the same type
    // already does so.
    struct Road {
        int type;
        const char* kept;
        QString question;
        std::function<void()> keep;
    };
    // The lambdas capture by reference and run inside the loop, after the road's type has been
    // applied. They must not be called earlier, since applying a type forgets what was kept.
    const Road roads[] = {
        { 9, "the linearization written",
            QStringLiteral("Do you want to leave this workflow?\nIts measurements are not kept in a linearization or "
                           "a workflow file yet and will be lost."),
            [&] { panel->onWorkflowStepSetGreen(eStepLinearization, true); } },
        { 13, "the QA report shown",
            QStringLiteral("Do you want to leave this workflow?\nIts measurements are not kept in a QA report or a "
                           "workflow file yet and will be lost."),
            [&] { panel->onReportQAButtonPressed(); } },
        { 9, "the workflow saved", QString(), [&] { panel->onWorkflowSaved(true); } },
        { 13, "the workflow saved", QString(), [&] { panel->onWorkflowSaved(true); } },
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(std::to_string(road.type) + ", kept by " + road.kept);
        PanelTest::applyType(*panel, road.type);
        measureChart(chart, 2);
        prompts.boxes.clear();
        prompts.answers = { QMessageBox::Cancel };
        EXPECT_FALSE(panel->confirmLeaveWorkflow());
        ASSERT_EQ(prompts.boxes.size(), 1u);
        if (!road.question.isEmpty()) {
            EXPECT_EQ(prompts.boxes[0].text, road.question);
        }
        EXPECT_EQ(prompts.boxes[0].buttons, QMessageBox::Yes | QMessageBox::Cancel);
        EXPECT_EQ(prompts.boxes[0].defaultButton, QMessageBox::Cancel);
        prompts.answers = { QMessageBox::Yes };
        EXPECT_TRUE(panel->confirmLeaveWorkflow());
        // Once kept, nothing is asked: a window closed at the end of the road closes.
        road.keep();
        // The list is cleared after the result is kept, so an empty list afterwards shows that
        // leaving went through without a box.
        prompts.boxes.clear();
        EXPECT_TRUE(panel->confirmLeaveWorkflow());
        EXPECT_TRUE(prompts.boxes.empty());
    }
    // Measured again after a save: what the file keeps is not what the chart holds, the question comes back.
    for (int type : { 6, 9, 13 }) {
        SCOPED_TRACE(type);
        PanelTest::applyType(*panel, type);
        measureChart(chart, 2);
        panel->onWorkflowSaved(true);
        prompts.boxes.clear();
        EXPECT_TRUE(panel->confirmLeaveWorkflow());
        measureChart(chart, 3);
        prompts.answers = { QMessageBox::Cancel };
        EXPECT_FALSE(panel->confirmLeaveWorkflow()) << "a patch measured after the save";
        panel->onWorkflowSaved(true);
        EXPECT_TRUE(panel->confirmLeaveWorkflow());
        // Patch 0 goes from a lightness of 90 to 70, while the number of measured patches stays at
        // 3. Comparing counts would miss this change, so the panel has to notice different values
        // as well. The old reading is cleared first, so that the patch holds the new one alone.
        chart.patches()[0].clearMeasurements();
        chart.patches()[0].addMeasuredColor(
            eIlluminationM2, new ZVCT::LabColorValue(70, 2, 0, kZVIlluminantD50, kZVObserver2Degree));
        prompts.answers = { QMessageBox::Cancel };
        EXPECT_FALSE(panel->confirmLeaveWorkflow()) << "a patch measured again";
        EXPECT_EQ(prompts.boxes.size(), 2u);
    }

    // Another road's step turning green keeps nothing of this one.
    PanelTest::applyType(*panel, 13);
    // The same call keeps the measurements on type 9. On type 13 it must have no such effect,
    // although the chart still holds the readings left by the loop above.
    panel->onWorkflowStepSetGreen(eStepLinearization, true);
    prompts.boxes.clear();
    prompts.answers = { QMessageBox::Cancel };
    EXPECT_FALSE(panel->confirmLeaveWorkflow());
    EXPECT_EQ(prompts.boxes.size(), 1u);
    WorkflowPages::resetForTests();
}

// Covers a type whose step button does not react, and the slots that serve more than one workflow
// and choose the button or signal by the current type.
TEST_F(ShownPanel, LockedTypesAndTheSharedSlots)
{
    PanelTest::applyType(*panel, 14);
    panel->_holeyCheckerButton->click();
    EXPECT_TRUE(pressed.isEmpty());

    // One slot serves the display and the printer QA roads. Both report buttons stand for step 15,
    // so the press record looks alike and the checked button has to show which one was used.
    for (int type : { 10, 12, 13 }) {
        PanelTest::applyType(*panel, type);
        pressed.clear();
        panel->onReportQAButtonPressed();
        EXPECT_EQ(pressed, QList<int> { 15 }) << type;
        QAbstractButton* expected = type == 13 ? static_cast<QAbstractButton*>(panel->_qaReportButton)
                                               : static_cast<QAbstractButton*>(panel->_displayQAReportButton);
        EXPECT_TRUE(expected->isChecked()) << type;
    }
    // The same slot sends one of two signals: type 9 the linearization one and type 6 the general
    // one. One call in each type must leave both counters at 1, so neither type may send both.
    int iterative = 0, linearization = 0;
    QObject::connect(panel.get(), &WorkflowView::sgIterativeProcessButtonClicked, [&] { ++iterative; });
    QObject::connect(
        panel.get(), &WorkflowView::sgIterativeLinearizationProcessButtonClicked, [&] { ++linearization; });
    PanelTest::applyType(*panel, 9);
    panel->onIterativeProcessButtonClicked();
    PanelTest::applyType(*panel, 6);
    panel->onIterativeProcessButtonClicked();
    EXPECT_EQ(linearization, 1);
    EXPECT_EQ(iterative, 1);

    // One call switches two buttons together with their labels, so that a disabled link never
    // stands beside an active-looking text.
    panel->onEnableIterativeWorkflow(true);
    for (QWidget* w : { static_cast<QWidget*>(panel->_iterativeProcessButton),
             static_cast<QWidget*>(panel->_iterativeLabel), static_cast<QWidget*>(panel->_linkToHoleyCheckerButton),
             static_cast<QWidget*>(panel->_linkToHoleyCheckerLabel) })
        EXPECT_TRUE(w->isEnabled());
    panel->onEnableIterativeWorkflow(false);
    EXPECT_FALSE(panel->_linkToHoleyCheckerLabel->isEnabled());
    panel->onEnableDisplayQAButton(true);
    EXPECT_TRUE(panel->_displayQAButton->isEnabled());
    EXPECT_TRUE(panel->_displayQALabel->isEnabled());
    panel->onEnableDisplayQAButton(false);
    EXPECT_FALSE(panel->_displayQAButton->isEnabled());
    EXPECT_FALSE(panel->_displayQALabel->isEnabled());
}

// Goes through two tables of the panel: which buttons a step marks as done, and which wheels a
// step sets turning. Both are checked against all step buttons, so an extra button is noticed as
// well as a missing one.
TEST_F(ShownPanel, DoneMarksAndUpdateWheels)
{
    // The marks are taken off first, since one that was already set would hide a call without
    // effect. Two buttons stand for step 8, one for printer charts and one for measuring a chart
    // on its own, and both have to follow.
    panel->_measurementButton->setIsGreen(false);
    panel->_btnDefineMeasurement->setIsGreen(false);
    panel->onWorkflowStepSetGreen(eWorkflowStep(8), true);
    EXPECT_TRUE(panel->_measurementButton->isGreen());
    EXPECT_TRUE(panel->_btnDefineMeasurement->isGreen());
    QList<bool> before;
    const QList<WorkflowButton*> all = panel->findChildren<WorkflowButton*>();
    for (const WorkflowButton* b : all)
        before << b->isGreen();
    for (int step : { 12, 15, 26, 57 }) {
        // These steps have buttons but are not marked through this slot. The opposite of the first
        // button's mark is passed, so a slot that wrongly set every button would change at least
        // that one.
        panel->onWorkflowStepSetGreen(eWorkflowStep(step), !before.first());
        for (int i = 0; i < all.size(); ++i)
            ASSERT_EQ(all.at(i)->isGreen(), before.at(i)) << step << all.at(i)->objectName().toStdString();
    }
    // The done table, row by row: each step marks exactly its buttons.
    const QList<QPair<int, QStringList>> done {
        { 5, { "_easyModePrinterSelectButton" } },
        { 6, { "_patchSetButton" } },
        { 7, { "_testChartButton" } },
        { 8, { "_measurementButton", "_btnDefineMeasurement" } },
        { 9, { "_printerQAReferenceButton" } },
        { 10, { "_linearizationButton" } },
        { 11, { "_obcButton" } },
        { 13, { "_profileSettingsButton" } },
        { 14, { "_iccProfileButton" } },
        { 16, { "_displayProfileOptionsButton" } },
        { 21, { "_displayProfileOptionsButton" } },
        { 17, { "_displayProfileSettingsButton" } },
        { 22, { "_displayProfileSettingsButton" } },
        { 18, { "_displayPatchSetButton" } },
        { 23, { "_displayPatchSetButton" } },
        { 19, { "_displayPatchesMeasurementButton" } },
        { 24, { "_displayPatchesMeasurementButton" } },
        { 27, { "_displayPatchesMeasurementButton" } },
        { 35, { "_displayPatchesMeasurementButton" } },
        { 20, { "_iccDisplayProfileButton" } },
        { 25, { "_iccDisplayProfileButton" } },
        { 29, { "_displayUniformitySelectButton" } },
        { 30, { "_displayUniformityMeasurementButton" } },
        { 36, { "_dataSetAButton" } },
        { 37, { "_dataSetBButton" } },
        { 42, { "_btnICCLinkProfile" } },
        { 44, { "_btnDestinationProfile" } },
        { 45, { "_btnSourceProfile" } },
        { 53, { "_scannerLoadTargetButton" } },
        { 54, { "_scannerReferenceButton" } },
        { 56, { "_iccScannerProfileButton" } },
    };
    for (const auto& row : done) {
        SCOPED_TRACE(row.first);
        // All marks are removed before each row, so what is set afterwards comes from this one
        // call.
        for (WorkflowButton* b : all)
            b->setIsGreen(false);
        panel->onWorkflowStepSetGreen(eWorkflowStep(row.first), true);
        QStringList marked;
        for (const WorkflowButton* b : all) {
            if (b->isGreen())
                marked << b->objectName();
        }
        QStringList expected = row.second;
        marked.sort();
        expected.sort();
        EXPECT_EQ(marked, expected);
    }

    // The animation table, row by row: which wheels turn, and for how long. A wheel of d ms stops
    // on the first tick whose count times 100 passes d, so earlier steps stop first.
    const QList<QPair<int, QList<QPair<QString, int>>>> wheels {
        { 4, { { "_holeyCheckerButton", 1600 } } },
        { 6, { { "_patchSetButton", 1600 } } },
        { 7, { { "_patchSetButton", 1200 }, { "_testChartButton", 1600 } } },
        { 8, { { "_patchSetButton", 960 }, { "_testChartButton", 1280 }, { "_measurementButton", 1600 } } },
        { 10,
            { { "_patchSetButton", 1120 }, { "_testChartButton", 1280 }, { "_measurementButton", 1440 },
                { "_linearizationButton", 1600 } } },
        { 11,
            { { "_patchSetButton", 1120 }, { "_testChartButton", 1280 }, { "_measurementButton", 1440 },
                { "_obcButton", 1600 } } },
        { 12, { { "_lightingButton", 1600 } } },
        { 13, { { "_profileSettingsButton", 1600 } } },
        { 14,
            { { "_patchSetButton", 640 }, { "_testChartButton", 800 }, { "_measurementButton", 960 },
                { "_obcButton", 1120 }, { "_lightingButton", 1280 }, { "_profileSettingsButton", 1440 },
                { "_iccProfileButton", 1600 }, { "_printerQAReferenceButton", 1440 }, { "_qaReportButton", 1600 } } },
        { 16, { { "_displayProfileOptionsButton", 1600 } } },
        { 21, { { "_displayProfileOptionsButton", 1600 } } },
        { 17, { { "_displayProfileSettingsButton", 1600 } } },
        { 22, { { "_displayProfileSettingsButton", 1600 } } },
        { 18, { { "_displayPatchSetButton", 1600 } } },
        { 23, { { "_displayPatchSetButton", 1600 } } },
        { 19, { { "_displayPatchesMeasurementButton", 1600 } } },
        { 35, { { "_displayPatchesMeasurementButton", 1600 } } },
        { 20,
            { { "_displayProfileOptionsButton", 960 }, { "_displayProfileSettingsButton", 1120 },
                { "_displayPatchSetButton", 1280 }, { "_displayPatchesMeasurementButton", 1440 },
                { "_iccDisplayProfileButton", 1600 } } },
        { 26, { { "_displayQAReferenceButton", 1600 } } },
        { 34, { { "_displayQAReferenceButton", 1600 } } },
        { 36, { { "_dataSetAButton", 1600 } } },
        { 37, { { "_dataSetBButton", 1600 } } },
        { 42,
            { { "_btnSourceProfile", 960 }, { "_btnDestinationProfile", 1120 }, { "_btnLinkProfileSettings", 1280 },
                { "_btnICCLinkProfile", 1600 } } },
        { 43, { { "_btnLinkProfileSettings", 1600 } } },
        { 44, { { "_btnDestinationProfile", 1600 } } },
        { 45, { { "_btnSourceProfile", 1600 } } },
        { 9, {} },
        { 15, {} },
        { 57, {} },
    };
    for (const auto& row : wheels) {
        SCOPED_TRACE(row.first);
        // No event loop runs in this test, so the wheels' own timers do not fire and the ticks are
        // given by hand. The inner loop drives each wheel to its stop, so none is still turning
        // when the next row begins.
        panel->onAnimateUpdate(eWorkflowStep(row.first));
        QList<QPair<QString, int>> turned;
        for (WorkflowButton* button : all) {
            if (!button->isUpdateRunning())
                continue;
            int ticks = 0;
            // The limit ends the loop for a wheel that never stops. Its 100 ticks then fail the
            // comparison instead of hanging the test.
            while (button->isUpdateRunning() && ticks < 100) {
                button->timesupForUpdateTimer();
                ++ticks;
            }
            turned.append({ button->objectName(), ticks });
        }
        QList<QPair<QString, int>> expected;
        // The integer division drops the remainder: 960 gives 9 + 2 = 11 ticks, 1200 gives 14 and
        // 1600 gives 18. Counting ticks makes the check independent of the speed of the machine.
        for (const auto& wheel : row.second)
            expected.append({ wheel.first, wheel.second / 100 + 2 });
        // Both lists are sorted by name, because the widget order of findChildren differs from the
        // order in which the table names the buttons.
        std::sort(turned.begin(), turned.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(turned, expected);
    }
}

// A new workflow's Lighting and Profile Settings carry the form's tick (their defaults are usable),
// also after the workflow before lost it; reached or loaded from a printer workflow file they keep
// it, and a bar without those steps gains none. OBC and printer QA's reference and report start
// unticked, and the report is ticked once shown.
TEST_F(ShownPanel, StepsWithDefaultsAreTickedOnceReachedOrLoaded)
{
    PanelTest::ScriptedPrompts prompts;
    const QList<WorkflowButton*> steps = { panel->_lightingButton, panel->_profileSettingsButton };
    // Reads the marks anew at each call, in the order Lighting and then Profile Settings.
    const auto ticks = [&steps] {
        QList<bool> marks;
        for (const WorkflowButton* step : steps)
            marks << step->isGreen();
        return marks;
    };
    const struct {
        int type;
        bool shown; // the bar shows both steps
    } cases[] = {
        { 6, true }, // printer profiling
        { 8, true }, // OBC
        { 7, false }, // the CMYK optimization has neither step
        { 13, false }, // nor has printer QA
        { 1, false }, // nor has a display workflow
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        PanelTest::applyType(*panel, c.type);
        // Puts both buttons in the state of a workflow that lost its ticks, so that the values
        // after the reset come from the reset itself.
        for (WorkflowButton* step : steps)
            step->setIsGreen(false);
        panel->resetStepMarks();
        // The reset restores the marks of both buttons even in the types whose bar does not show
        // them. Loading a workflow afterwards must not take them away again.
        EXPECT_EQ(ticks(), (QList<bool> { true, true })) << "the form's marks";
        panel->onWorkflowLoaded(true);
        EXPECT_EQ(ticks(), (QList<bool> { true, true }));
        // The rest of the loop reaches the steps by clicking them, which makes sense just where
        // the bar shows them.
        if (!c.shown)
            continue;
        // Cleared a second time, now without a reset, to show that the click on the step sets the
        // tick.
        for (WorkflowButton* step : steps)
            step->setIsGreen(false);
        for (int i = 0; i < steps.size(); ++i) {
            steps.at(i)->click();
            EXPECT_TRUE(steps.at(i)->isGreen()) << steps.at(i)->objectName().toStdString();
            // The list holds steps 12 and 13 in that order, so the index added to 12 gives the
            // number each click has to report.
            EXPECT_EQ(pressed.last(), 12 + i);
        }
    }
    // Steps that hold the workflow's own work start unticked: OBC until its chart is measured,
    // printer QA's reference until one is chosen and its report until shown.
    PanelTest::applyType(*panel, 8);
    panel->resetStepMarks();
    EXPECT_FALSE(panel->_obcButton->isGreen());
    PanelTest::applyType(*panel, 13);
    panel->resetStepMarks();
    EXPECT_FALSE(panel->_qaReportButton->isGreen());
    EXPECT_FALSE(panel->_printerQAReferenceButton->isGreen());
    EXPECT_FALSE(panel->_measurementButton->isGreen());
    // Opening the report is what ticks it. No chart is measured and no box may appear on the way.
    panel->_qaReportButton->click();
    EXPECT_EQ(pressed.last(), 15);
    EXPECT_TRUE(panel->_qaReportButton->isGreen());
    EXPECT_TRUE(prompts.boxes.empty());
}

// Success is silent and failure gives one box per event. The second half sends the failure through
// a model, to check the path from its signal to the panel.
TEST_F(ShownPanel, SaveAndLoadFailuresAreReported)
{
    PanelTest::ScriptedPrompts prompts;
    panel->onWorkflowSaved(true);
    panel->onWorkflowLoaded(true);
    EXPECT_TRUE(prompts.boxes.empty());
    panel->onWorkflowSaved(false);
    panel->onWorkflowLoaded(false);
    // Both failures have to be there, in the order they were reported, before the entries are
    // read.
    ASSERT_EQ(prompts.boxes.size(), 2u);
    EXPECT_EQ(prompts.boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(prompts.boxes[0].title, QStringLiteral("Workflow"));
    EXPECT_EQ(prompts.boxes[0].text, QStringLiteral("Error saving workflow"));
    EXPECT_EQ(prompts.boxes[0].buttons, QMessageBox::Ok);
    EXPECT_EQ(prompts.boxes[1].text, QStringLiteral("Error loading workflow"));

    // The model's failed save names its file: here no file handler saves it.
    WorkflowModel model(nullptr, nullptr, nullptr);
    panel->setWorkflowModel(&model);
    prompts.boxes.clear();
    // Exactly one box is expected, with the file's name in it. The general "Error saving workflow"
    // must not appear beside it.
    model.onSaveWorkFlow(QStringLiteral("/w/Part.pwxf"));
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].text, QStringLiteral("Error saving workflow to /w/Part.pwxf."));
    // The model is a local of this test while the panel belongs to the fixture and lives longer,
    // so the panel is detached before the model goes away.
    panel->setWorkflowModel(nullptr);
}

// Checks where the frame and the two side areas are sent for the first step, what is left of them
// outside easy mode, and that a resize sets the frame moving again.
TEST_F(ShownPanel, TheGuideFrameFollowsTheCurrentStep)
{
    PanelTest::applyType(*panel, 1);
    PanelTest::saveArtifact(*panel, QStringLiteral("step-panel-type1-normal.png"));
    panel->setEasyMode(true);
    EXPECT_TRUE(panel->nextStepArea()->isVisible());
    EXPECT_TRUE(panel->previousStepArea()->isVisible());
    const WorkflowButton* first = panel->stepList().first();
    // The middle between a point 10 pixels inside the button's left edge and its right edge. For a
    // button 90 wide at x = 100, in a container that starts at the panel's left edge, this is (110
    // + 189) / 2 = 149.
    const int centre = (first->mapTo(panel.get(), QPoint(10, 0)).x() + first->geometry().right()) / 2;
    // The end value is the target of the move and can be read before the animation has run. With a
    // centre of 149 the 104 pixel frame goes from 97 to 200.
    EXPECT_EQ(panel->indicatorGeometryAnimation()->endValue().toRect(), QRect(centre - 52, 28, 104, 104));
    EXPECT_EQ(panel->previousAreaAnimation()->endValue().toRect(),
        QRect(QPoint(0, 30), QPoint(centre - 52 + 9, 30 + 104 - 13)));
    // With a centre of 149 the left area ends at 106 and the right one begins at 199, while the
    // frame covers 97 to 200. Both areas reach slightly under the frame, so no gap shows between
    // them.
    EXPECT_EQ(panel->nextAreaAnimation()->endValue().toRect().left(), centre + 52 - 2);
    EXPECT_EQ(panel->indicatorAnimation()->duration(), 500);
    EXPECT_EQ(panel->indicatorGeometryAnimation()->easingCurve().type(), QEasingCurve::InOutCubic);
    // Jumps to the end of the 500 ms and checks the widget itself, which proves that the animation
    // is tied to the indicator and not just given the right target.
    panel->indicatorAnimation()->setCurrentTime(500);
    EXPECT_EQ(panel->indicator()->geometry(), QRect(centre - 52, 28, 104, 104));
    PanelTest::saveArtifact(*panel, QStringLiteral("step-panel-type1-easy.png"));

    panel->setEasyMode(false);
    EXPECT_FALSE(panel->nextStepArea()->isVisible());
    EXPECT_FALSE(panel->previousStepArea()->isVisible());
    // Hidden and also without width, so the areas leave nothing behind over the step buttons once
    // easy mode is off.
    EXPECT_EQ(panel->nextStepArea()->width(), 0);
    EXPECT_EQ(panel->previousStepArea()->width(), 0);

    // A resize places the frame again once its 50 ms have passed.
    panel->indicatorAnimation()->stop();
    panel->resize(1250, 190);
    // Waiting 120 ms is past the 50 ms delay and well inside the 500 ms of the movement, so the
    // animation must have started and cannot have finished yet.
    QTest::qWait(120);
    EXPECT_EQ(panel->indicatorAnimation()->state(), QAbstractAnimation::Running);
}

// Compares every step button with a table of its properties, then the button group, a few labels
// and the signal connections. A new or changed button needs its row changed here as well.
TEST_F(ShownPanel, FormObjectsButtonGroupAndWiring)
{
    EXPECT_EQ(panel->objectName(), QStringLiteral("_workflowView"));
    EXPECT_TRUE(panel->acceptDrops());
    // The form's table: container, button, step, check mark, done, badge, icon, in the button group.
    // The ICC and patch-set icons are the ones the construction builds from the workflow-button root.
    struct Row {
        const char* container;
        const char* name;
        int step;
        bool check;
        bool done;
        bool badge;
        const char* icon;
        bool grouped;
    };
    const QString root = Customization::getInstance()->getWorkflowButtonResourceRoot();
    // A step number may occur more than once: 8, 12 and 15 each belong to two buttons in different
    // containers. Two buttons have step 0. The rows of the link, scanner and single-button
    // containers are mostly outside the group, so their checked state is not tied to the others.
    const QList<Row> rows {
        { "_printerWorkflowWidget", "_easyModePrinterSelectButton", 5, true, false, false, ":/PrinterIconSmall.png",
            true },
        { "_printerWorkflowWidget", "_patchSetButton", 6, true, true, true, ":/Ordvane/IconPatchSet.png", true },
        { "_printerWorkflowWidget", "_testChartButton", 7, true, false, true, ":/IconTestChart.png", true },
        { "_printerWorkflowWidget", "_measurementButton", 8, true, false, false, ":/IconMeasurementData.png", true },
        { "_printerWorkflowWidget", "_printerQAReferenceButton", 9, true, false, true,
            ":/q5g2style/workflowbuttons/PrinterQA-reference-75x75.png", true },
        { "_printerWorkflowWidget", "_linearizationButton", 10, true, false, false, ":/Linearization-icons-75x75.png",
            true },
        { "_printerWorkflowWidget", "_obcButton", 11, true, false, false, ":/IconOBCParameters.png", true },
        { "_printerWorkflowWidget", "_lightingButton", 12, true, true, false,
            ":/q5g2style/workflowbuttons/Lighting-settings-75x75.png", true },
        { "_printerWorkflowWidget", "_profileSettingsButton", 13, true, true, false,
            ":/q5g2style/workflowbuttons/Profile-settings-75x75.png", true },
        { "_printerWorkflowWidget", "_iccProfileButton", 14, true, false, true, ":/Ordvane/Profile-icon-75x75.png",
            true },
        { "_printerWorkflowWidget", "_qaReportButton", 15, true, false, false,
            ":/q5g2style/workflowbuttons/QAreport-icon-75x75.png", true },
        { "_displayWorkflowWidget", "_displayQAReferenceButton", 26, true, true, true,
            ":/q5g2style/workflowbuttons/PrinterQA-reference-75x75.png", true },
        { "_displayWorkflowWidget", "_displayProfileOptionsButton", 16, true, true, true,
            ":/q5g2style/workflowbuttons/Display-Profiling-Opt-75x75.png", true },
        { "_displayWorkflowWidget", "_displayProfileSettingsButton", 17, true, true, true,
            ":/q5g2style/workflowbuttons/Profile-settings-75x75.png", true },
        { "_displayWorkflowWidget", "_displayPatchSetButton", 18, true, true, true,
            ":/q5g2style/workflowbuttons/IconPatchSet.png", true },
        { "_displayWorkflowWidget", "_displayPatchesMeasurementButton", 19, true, false, true,
            ":/q5g2style/workflowbuttons/Display-Measurement-75x75.png", true },
        { "_displayWorkflowWidget", "_iccDisplayProfileButton", 20, true, false, true,
            ":/Ordvane/Profile-icon-75x75.png", true },
        { "_displayWorkflowWidget", "_displayQAReportButton", 15, false, false, false,
            ":/q5g2style/workflowbuttons/QAreport-icon-75x75.png", true },
        { "_displayWorkflowWidget", "_displayQATrendsButton", 28, true, true, false,
            ":/q5g2style/workflowbuttons/Trending-icon-75x75.png", true },
        { "_displayUniformityWorkflowWidget", "_displayUniformitySelectButton", 29, true, false, false,
            ":/q5g2style/workflowbuttons/PhotoButtonDisplayHover.png", true },
        { "_displayUniformityWorkflowWidget", "_displayUniformityMeasurementButton", 30, true, false, false,
            ":/q5g2style/workflowbuttons/Display-Measurement-75x75.png", true },
        { "_displayUniformityWorkflowWidget", "_displayUniformityResultsButton", 31, false, true, false,
            ":/q5g2style/workflowbuttons/IconQAReport.png", true },
        { "_dataAnalysisWorkflowWidget", "_dataSetAButton", 36, true, false, true, ":/Data-Comparision-Aicon-75x75.png",
            true },
        { "_dataAnalysisWorkflowWidget", "_dataSetBButton", 37, true, false, true, ":/Data-Comparision-Bicon-75x75.png",
            true },
        { "_dataAnalysisWorkflowWidget", "_comparisonButton", 38, false, false, false,
            ":/q5g2style/workflowbuttons/Data-Comparision-icon-75x75.png", true },
        { "_holeyCheckerWorkflowWidget", "_holeyCheckerButton", 4, false, false, false, ":/IconHoleyChecker.png",
            true },
        { "_printerMeasureChartWidget", "_btnDefineChart", 57, false, false, false,
            ":/q5g2style/workflowbuttons/IconPatchSet.png", true },
        { "_printerMeasureChartWidget", "_btnDefineMeasurement", 8, true, false, false, ":/IconMeasurementData.png",
            true },
        { "_linkProfileWorkflowWidget", "_btnSourceProfile", 45, true, false, true,
            ":/q5g2style/workflowbuttons/Profile-icon-75x75.png", false },
        { "_linkProfileWorkflowWidget", "_btnDestinationProfile", 44, true, false, true,
            ":/q5g2style/workflowbuttons/Profile-icon-75x75.png", false },
        { "_linkProfileWorkflowWidget", "_btnLinkProfileSettings", 43, true, true, false,
            ":/q5g2style/workflowbuttons/Profile-settings-75x75.png", false },
        { "_linkProfileWorkflowWidget", "_btnICCLinkProfile", 42, true, false, true,
            ":/q5g2style/workflowbuttons/Profile-icon-75x75.png", false },
        { "_scannerProfileWorkflowWidget", "_scannerLoadTargetButton", 53, true, false, false,
            ":/Scanner/Scanner-Target-75x75.png", false },
        { "_scannerProfileWorkflowWidget", "_scannerReferenceButton", 54, true, false, false,
            ":/Scanner/Scanner-reference-75x75.png", false },
        { "_scannerProfileWorkflowWidget", "_iccScannerProfileButton", 56, true, false, false,
            ":/q5g2style/workflowbuttons/Profile-icon-75x75.png", false },
        { "_lightingWorkflowWidget", "_lightingWorkflowButton", 12, false, false, false,
            ":/q5g2style/workflowbuttons/Lighting-settings-75x75.png", false },
        { "_patchSetEditorWidget", "_btnPatchSetEditor", 58, false, false, true,
            ":/q5g2style/workflowbuttons/IconPatchSet.png", false },
        { "_loadCalibrationWorkflowWidget", "loadCalibrationButton", 0, false, false, false,
            ":/Ordvane/Save&Load_C_75x75png.png", false },
        { "_advancedEditorWorkflowWidget", "btnAdvancedEditor2", 0, false, false, false,
            ":/Ordvane/Save&Load_C_75x75png.png", false },
        { "_ferrantProfilesWidget", "_manageProfilesButton", 41, true, false, false, ":/Ferrant/tools.png", true },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto* button = panel->findChild<WorkflowButton*>(QString::fromLatin1(r.name));
        // The button is looked up by its object name, and a missing one has to end the test before
        // the pointer is used.
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->parentWidget()->objectName(), QString::fromLatin1(r.container));
        EXPECT_EQ(int(button->workflowStep), r.step);
        EXPECT_EQ(button->useCheck(), r.check);
        EXPECT_EQ(button->isGreen(), r.done);
        EXPECT_EQ(button->showMetaInfo(), r.badge);
        EXPECT_TRUE(button->isCheckable());
        EXPECT_EQ(button->size(), QSize(90, 90));
        EXPECT_EQ(button->iconSize(), QSize(75, 75));
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
        const QImage expected(QString::fromLatin1(r.icon));
        // A path that does not resolve would give a null image, and the comparison below would
        // then say nothing about the button's icon.
        ASSERT_FALSE(expected.isNull());
        // The pixmap is requested in the picture's own size and converted to its format, because
        // QImage's comparison takes both into account and would report equal pictures as
        // different.
        EXPECT_EQ(button->icon().pixmap(expected.size()).toImage().convertToFormat(expected.format()), expected);
        EXPECT_EQ(panel->buttonGroup->buttons().contains(button), r.grouped);
        // The done mark is painted on a done step only.
        auto picture = [button] {
            button->checkAnimation()->setCurrentTime(button->checkAnimation()->duration());
            return button->grab().toImage();
        };
        // Taken with the button as the form made it. It has to come before the switch below, since
        // the test for the mark is whether the two pictures differ.
        const QImage shown = picture();
        button->setUseCheck(!r.check);
        // For a button that may show a mark, a difference means that the mark was painted:
        // _patchSetButton is done and differs, _testChartButton is not and looks the same. For the
        // others the result is forced to false, because switching the mark on would paint it on a
        // done one such as _displayUniformityResultsButton.
        const bool marked = shown != picture() && r.check;
        // The setting is put back, and the extra picture runs the mark's animation to its end so
        // that the button is left at rest.
        button->setUseCheck(r.check);
        picture();
        EXPECT_EQ(marked, r.check && r.done);
    }
    // Catches a button that was added to the panel without a row in the table.
    EXPECT_EQ(panel->findChildren<WorkflowButton*>().size(), rows.size());
    EXPECT_TRUE(root.startsWith(QStringLiteral(":/Ordvane/")));
    EXPECT_TRUE(panel->buttonGroup->exclusive());
    // The sum follows the containers in the table: printer 11, display 8, uniformity 3, data
    // analysis 3, holey checker 1, chart measurement 2 and profile management 1, which makes 29.
    EXPECT_EQ(panel->buttonGroup->buttons().size(), 11 + 8 + 3 + 3 + 1 + 2 + 1);
    EXPECT_EQ(panel->_iconLabel->size(), QSize(22, 22));
    EXPECT_EQ(
        panel->_label_4->pixmap(Qt::ReturnByValue).size(), QImage(QStringLiteral(":/workflownexticon.png")).size());
    EXPECT_EQ(panel->_patchSetLabel->styleSheet(), QStringLiteral("workflowlabel"));
    EXPECT_EQ(panel->_displayQALabel->styleSheet(), QStringLiteral("link_label"));
    EXPECT_EQ(panel->_displayQAButton->styleSheet(), QStringLiteral("link_button"));

    // Nothing of the construction failed to connect, and clicks reach their slots.
    const int failed = checkedConnectFailures();
    WorkflowView second;
    EXPECT_EQ(checkedConnectFailures(), failed);
    PanelTest::applyType(*panel, 20);
    // The link profile buttons are outside the button group, so this shows that their clicks reach
    // the panel by their own connections.
    panel->_btnDestinationProfile->click();
    EXPECT_EQ(pressed, QList<int> { 44 });
}

// Checks that a step button really draws its picture and saves images of two bars for viewing.
TEST_F(ShownPanel, TypeSixAndThirteenPictures)
{
    PanelTest::applyType(*panel, 6);
    // The step buttons show their pictures.
    QImage button(90, 90, QImage::Format_ARGB32_Premultiplied);
    // The image's memory is not initialised, so it is cleared to transparent first. Rendering
    // without the window background then means that an opaque pixel at the centre, (45, 45) of 90
    // by 90, comes from what the button itself paints.
    button.fill(Qt::transparent);
    panel->_testChartButton->render(&button, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_GT(qAlpha(button.pixel(45, 45)), 200);
    EXPECT_TRUE(PanelTest::saveArtifact(*panel, QStringLiteral("step-panel-type6.png")));
    PanelTest::applyType(*panel, 13);
    EXPECT_TRUE(PanelTest::saveArtifact(*panel, QStringLiteral("step-panel-type13.png")));
}

namespace {

// Fixture for the drag introduction. It builds its panels itself, because the introduction depends
// on the settings, the type and the step that are in place when a panel is first shown.
class PanelIntroduction : public ::testing::Test, private PanelTest::ApplicationFirst {
protected:
    void SetUp() override
    {
        WorkflowModel::resetForTests();
        // Empties the store before each test. The last test writes "Show Drag Intro" as false and
        // does not remove it, and with that value a panel gets no introduction at all.
        settings()->clear();
        WorkflowSettings::instance()->setUseEasyMode(false);
    }
    void TearDown() override { WorkflowModel::resetForTests(); }
    // Opens the store under the application's own names, the ones the panel reads from. Each call
    // makes a short-lived object; QSettings objects with the same names share their values within
    // a process, so what is written here is seen by a panel built afterwards.
    static std::unique_ptr<QSettings> settings()
    {
        return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
            Customization::getInstance()->organizationName(), Customization::getInstance()->applicationName());
    }
    // A panel shown for the first time with the type and step given.
    std::unique_ptr<WorkflowView> firstShow(int type, int step)
    {
        // The order matters: the model gets its step and the panel its model and type before
        // show(), because the first show decides about the introduction. A step set afterwards
        // would come too late.
        auto panel = std::make_unique<WorkflowView>();
        model = std::make_unique<WorkflowModel>(nullptr, nullptr, nullptr);
        model->setWorkflowStep(eWorkflowStep(step));
        panel->setWorkflowModel(model.get());
        // The type is stored in the model and also reported to the panel, which does not learn of
        // it from the first call alone in this set-up.
        WorkflowModel::setCurrentWorkflowType(type, 1);
        panel->onWorkFlowTypeChanged(eWorkflowType(type), TestChartColorSpace(1));
        panel->resize(1200, 190);
        panel->show();
        return panel;
    }
    // Kept in the fixture because the panel is given a plain pointer. The model thus outlives the
    // panel that a test holds as a local.
    std::unique_ptr<WorkflowModel> model;
};

} // namespace

// Follows one introduction through its life: offered on the first show, faded in, hidden on
// request, and not offered again.
TEST_F(PanelIntroduction, OfferedOnceOnTheFirstShowWithAStep)
{
    auto panel = firstShow(6, 6);
    ASSERT_NE(panel->dragIntroduction(), nullptr);
    // No longer pending means that the one offer has been used up, while the fade and the ten
    // second timer show that it was used for displaying.
    EXPECT_FALSE(panel->isIntroductionPending());
    EXPECT_EQ(panel->dragIntroduction()->fadeAnimation()->state(), QAbstractAnimation::Running);
    EXPECT_TRUE(panel->introductionTimer()->isActive());
    EXPECT_EQ(panel->introductionTimer()->interval(), 10000);
    // The introduction covers the panel's width; its form keeps it 150 high.
    EXPECT_EQ(panel->dragIntroduction()->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(panel->dragIntroduction()->width(), panel->width());
    panel->dragIntroduction()->fadeAnimation()->setCurrentTime(350);
    EXPECT_TRUE(panel->dragIntroduction()->isVisible());
    panel->onHideIntroWidget();
    // The timer stops as soon as hiding begins, not when the fade is over, so it cannot fire for
    // an introduction that is already going away.
    EXPECT_FALSE(panel->introductionTimer()->isActive());
    // The same animation serves both directions. At 350 ms the fade-out is complete, and just then
    // is the widget hidden.
    panel->dragIntroduction()->fadeAnimation()->setCurrentTime(350);
    EXPECT_FALSE(panel->dragIntroduction()->isVisible());
    // A second show offers nothing more.
    panel->hide();
    panel->show();
    // The pending mark was used up by the first show, so the fade must not start again.
    EXPECT_EQ(panel->dragIntroduction()->fadeAnimation()->state(), QAbstractAnimation::Stopped);
}

// Separates the cases where the offer is merely put off, and stays pending, from those where it is
// used up without being displayed, and from the setting that removes the introduction altogether.
TEST_F(PanelIntroduction, NotOfferedWhereItDoesNotBelong)
{
    for (int type : { 3, 4, 5 }) {
        auto panel = firstShow(type, 16);
        // In these types nothing is displayed but the offer stays open, so a later workflow can
        // still make it.
        EXPECT_TRUE(panel->isIntroductionPending()) << type;
        EXPECT_EQ(panel->dragIntroduction()->fadeAnimation()->state(), QAbstractAnimation::Stopped) << type;
    }
    // Type 6 does get the introduction when it has a step. Step 0 means that none is chosen yet,
    // so the offer waits.
    auto noStep = firstShow(6, 0);
    EXPECT_TRUE(noStep->isIntroductionPending());
    for (int type : { 11, 27, 16, 17 }) {
        // Each type is given a step of its own road: 53 is the scanner target and 29 the
        // uniformity selection. With a step set, a missing introduction can be put down to the
        // type.
        auto panel = firstShow(type, type == 16 || type == 17 ? 53 : 29);
        EXPECT_FALSE(panel->isIntroductionPending()) << type;
        EXPECT_TRUE(panel->dragIntroduction()->isHidden()) << type;
        EXPECT_FALSE(panel->introductionTimer()->isActive()) << type;
    }
    WorkflowSettings::instance()->setUseEasyMode(true);
    // Type and step are the ones that bring up the introduction in the test above, so easy mode is
    // the only difference here.
    auto easy = firstShow(6, 6);
    EXPECT_FALSE(easy->isIntroductionPending());
    EXPECT_EQ(easy->dragIntroduction()->fadeAnimation()->state(), QAbstractAnimation::Stopped);
    EXPECT_FALSE(easy->introductionTimer()->isActive());

    // Has to be written before the panel is built. With this value the constructor makes no
    // introduction widget, so the pointer is null and nothing is pending even though the panel was
    // never shown.
    settings()->setValue(QStringLiteral("Show Drag Intro"), false);
    WorkflowView without;
    EXPECT_EQ(without.dragIntroduction(), nullptr);
    EXPECT_FALSE(without.isIntroductionPending());
}
