/*
 * Drives the actions of the asset tree and checks what they emit, which of them the context menu
 * offers and which Alt letter reaches them. All three depend on the same two inputs, the current
 * workflow type and the tree's selected files, so the tests set both by hand before each call. A
 * recorder connected to the tree's signals turns them into one ordered list of strings, which lets
 * a case compare step announcements and load-ins together, including their order.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>

#include "AssetView.h"
#include "AssetWorkspaceFixture.h"
#include "AssetsModel.h"
#include "WorkspaceUtilities.h"

namespace {

using WU = WorkspaceUtilities;
using AssetTreeActionsTest = AssetWorkspaceFixture;

const TestChartColorSpace cmyk = TestChartColorSpace(1);

// Every step announcement and load-in of the tree, in order, as "step N" or "signal path".
struct Recorder {
    QStringList events;
    // The connected lambdas capture this recorder, so it must not be copied or moved and has to
    // stay alive while the tree can still emit.
    explicit Recorder(AssetTreeView* tree)
    {
        QObject::connect(tree, &BaseAssetTreeView::sgAnimateUpdate,
            [this](eWorkflowStep step) { events << QStringLiteral("step %1").arg(int(step)); });
        // The measurement signal has two overloads. This one carries a list and is logged as
        // "measurements" with the paths joined by a bar, so it cannot be mistaken for the
        // single-path overload recorded below.
        QObject::connect(tree, qOverload<const QStringList&>(&AssetTreeView::sgLoadInMeasurementPage),
            [this](const QStringList& paths) {
                events << QStringLiteral("measurements ") + paths.join(QLatin1Char('|'));
            });
// The signal's name is turned into text and joined with a space, so an entry reads
// "sgLoadInTestChartPage" followed by the path. Using the name for both the connection and the
// text keeps the two from drifting apart.
#define VELQUOR_RECORD(signal)                                                                                         \
    QObject::connect(tree, qOverload<const QString&>(&AssetTreeView::signal),                                          \
        [this](const QString& path) { events << QStringLiteral(#signal " ") + path; });
        VELQUOR_RECORD(sgLoadInPatchSetPage)
        VELQUOR_RECORD(sgLoadInTestChartPage)
        VELQUOR_RECORD(sgLoadInMeasurementPage)
        VELQUOR_RECORD(sgLoadInLinearizationResultsPage)
        VELQUOR_RECORD(sgLoadInPrinterProfilePage)
        VELQUOR_RECORD(sgLoadInDataSetAPage)
        VELQUOR_RECORD(sgLoadInDisplayProfileOptionsPage)
        VELQUOR_RECORD(sgLoadInDisplayPatchSetPage)
        VELQUOR_RECORD(sgLoadInDisplayMeasurementPage)
        VELQUOR_RECORD(sgLoadInDisplayProfilePage)
        VELQUOR_RECORD(sgLoadInDeviceLinkProfilePage)
        VELQUOR_RECORD(sgLoadInReferencePage)
        VELQUOR_RECORD(sgLoadWorkFlow)
#undef VELQUOR_RECORD
    }
};

// Reduces the actions to their visible texts and keeps their order, so the menu cases below also
// check the sequence of the entries.
QStringList texts(const QList<QAction*>& actions)
{
    QStringList list;
    for (QAction* action : actions)
        list << action->text();
    return list;
}

} // namespace

TEST_F(AssetTreeActionsTest, LoadInsBuildThePathAnnounceTheStepsAndEmitOnce)
{
    AssetsModel model(nullptr);
    AssetTreeView tree;
    tree.setAssetsModel(&model, nullptr);
    Recorder recorder(&tree);
    const struct {
        int type;
        int colorSpace;
        // Points to a QAction field of the tree rather than to an action, so the table does not
        // depend on a particular tree; the loop binds it to the one under test.
        QAction* AssetTreeView::*action;
        QStringList selected;
        // Everything the trigger may emit, in order; an empty list means neither a step nor a
        // load. With b.mxf, a.mxf and c.txt selected for averaging, the text file is dropped and
        // the other two keep their selection order. In workflow 2 a profile chosen as measurement
        // announces steps 21 and 24, a pmxf file only step 24.
        QStringList expected;
    } cases[] = {
        { 6, 1, &AssetTreeView::testChartAction, { "Chart.TXF" },
            { "step 7", "sgLoadInTestChartPage " + WU::getTestChartsFolder(cmyk) + "Chart.TXF" } },
        // An ICC profile the asset model has not listed goes as its bare name; ".icc" inside a name is no profile.
        { 6, 1, &AssetTreeView::printerProfileAction, { "p.ICM" }, { "step 14", "sgLoadInPrinterProfilePage p.ICM" } },
        { 6, 1, &AssetTreeView::printerProfileAction, { "p.icc.txt" }, {} },
        { 6, 1, &AssetTreeView::patchSetAction, {}, {} },
        { 6, 1, &AssetTreeView::averageMeasurementsAction, { "b.mxf", "a.mxf", "c.txt" },
            { "step 8",
                "measurements " + WU::getMeasurementsFolder(cmyk) + "b.mxf|" + WU::getMeasurementsFolder(cmyk)
                    + "a.mxf" } },
        { 6, 1, &AssetTreeView::measurementAction, { "m.mxf" },
            { "step 8", "sgLoadInMeasurementPage " + WU::getMeasurementsFolder(cmyk) + "m.mxf" } },
        // The linearization results always come from the CMYK folder.
        { 9, 0, &AssetTreeView::linearizationAction, { "r.rxf" },
            { "step 10", "sgLoadInLinearizationResultsPage " + WU::getLinearizationResultsFolder(cmyk) + "r.rxf" } },
        { 15, 1, &AssetTreeView::dataSetAAction, { "a.mxf", "b.mxf" }, {} },
        // The display slots announce their steps after the load, and also for a file they do not take.
        { 1, -1, &AssetTreeView::displaySettingsAction, { "a.txf" }, { "step 16" } },
        { 1, -1, &AssetTreeView::displaySettingsAction, { "s.dpxf" },
            { "sgLoadInDisplayProfileOptionsPage " + WU::getDisplayProfileOptionsFolder() + "s.dpxf", "step 16" } },
        { 1, -1, &AssetTreeView::displayMeasurementAction, { "d.dmxf" },
            { "sgLoadInDisplayMeasurementPage " + WU::getDisplayMeasurementsFolder() + "d.dmxf", "step 16", "step 18",
                "step 19" } },
        { 1, -1, &AssetTreeView::displayPatchSetAction, { "p.dptf" },
            { "step 18", "sgLoadInDisplayPatchSetPage " + WU::getDisplayPatchSetsFolder() + "p.dptf" } },
        { 2, -1, &AssetTreeView::projectorProfileAction, { "p.icc" },
            { "step 20", "sgLoadInDisplayProfilePage p.icc" } },
        { 2, -1, &AssetTreeView::projectorMeasurementAction, { "p.icc" },
            { "step 21", "step 24", "sgLoadInDisplayMeasurementPage p.icc" } },
        { 2, -1, &AssetTreeView::projectorMeasurementAction, { "p.pmxf" },
            { "step 24", "sgLoadInDisplayMeasurementPage " + WU::getProjectorMeasurementsFolder() + "p.pmxf" } },
        { 20, -1, &AssetTreeView::deviceLinkProfileAction, { "l.icc" },
            { "step 45", "step 44", "step 43", "step 42", "sgLoadInDeviceLinkProfilePage l.icc" } },
        { 20, -1, &AssetTreeView::deviceLinkWorkflowAction, { "w.lwxf" },
            { "step 42", "sgLoadWorkFlow " + WU::getDeviceLinkProfilingWorkflowsFolder() + "w.lwxf" } },
    };
    for (const auto& c : cases) {
        // The workflow and the selection must be in place before the trigger, because the handlers
        // build the folder and the steps from them. The events are cleared as well, so that a row
        // is not compared with the output of the one before it.
        WorkflowModel::setCurrentWorkflowType(c.type, c.colorSpace);
        tree.selectedFiles = c.selected;
        recorder.events.clear();
        (tree.*c.action)->trigger();
        EXPECT_EQ(recorder.events, c.expected) << c.type << " " << c.selected.join(',').toStdString();
    }

    WorkflowModel::setCurrentWorkflowType(20, -1);
    // The ending is matched without regard to case, so LWXF finds the device-link folder. An
    // ending this workflow has no folder for gives an empty string.
    EXPECT_EQ(tree.getFolderForFile(QStringLiteral("w.LWXF")), WU::getDeviceLinkProfilingWorkflowsFolder());
    EXPECT_EQ(tree.getFolderForFile(QStringLiteral("u.duxf")), QString());
}

TEST_F(AssetTreeActionsTest, TheMenuOffersWhatFitsTheWorkflowAndTheFile)
{
    // Puts ref.mxf into the reference folder. The cases for workflow 13 rely on it: this name is
    // offered as a reference, while the unlisted plain.mxf further down gets a different menu.
    touch(WU::getReferenceMeasurementsFolder(cmyk) + "ref.mxf");
    AssetsModel model(nullptr);
    AssetTreeView tree;
    tree.setAssetsModel(&model, nullptr);
    // These three entries close every menu in the table, after the ones that select the file for a
    // slot. In some cases they are the whole menu, as for a txf file in workflow 5.
    const QStringList files = { "Delete File", "Rename File", "Show in Finder" };
    // Stands for a call that returns no menu at all. An empty menu would give an empty list
    // instead, so the two outcomes stay distinct.
    const QStringList none = { "<none>" };
    const struct {
        int type;
        QStringList selected;
        // The same file can get different entries in different workflows: a.txf is offered as
        // patch set and test chart in workflow 6, but as wedge layout in 13.
        QStringList expected;
    } cases[] = {
        { 0, { "a.txf" }, none },
        { 6, {}, none },
        { 6, { "a.txf" }, QStringList { "Select as Patch Set", "Select as Test Chart" } + files },
        { 6, { "a.zip" }, none },
        { 13, { "a.txf" }, QStringList { "Select as Wedge Layout" } + files },
        { 13, { "a.pxf" }, QStringList { "Select as Control Wedge" } + files },
        { 13, { "ref.mxf" }, QStringList { "Select as Reference" } + files },
        { 13, { "a.mxf", "b.mxf" }, QStringList { "Average and Load Measurements" } + files },
        { 10, { "a.mxf" }, QStringList { "Select as Reference" } + files },
        { 7, { "p.icc" }, QStringList { "Select as Patch Set" } + files },
        { 6, { "p.icc" },
            QStringList { "Select as Patch Set", "Select as Test Chart", "Select as Measurement", "Select as Lighting",
                "Select as Profile Settings", "Select as ICC Profile" }
                + files },
        // An unreadable profile in the device-link workflow can be either side.
        { 20, { "missing.icc" }, QStringList { "Select as Source Profile", "Select as Destination Profile" } + files },
        { 20, { "l.lxf" }, files },
        { 5, { "a.txf" }, files },
        { 1, { "p.dptf" }, QStringList { "Select as Patch Set" } + files },
        { 18, { "c.cmxf" }, QStringList { "Select as Define Chart", "Select as Measurement" } + files },
        { 26, { "x.mxf" }, QStringList { "Open in Patch Set Editor" } + files },
    };
    for (const auto& c : cases) {
        WorkflowModel::setCurrentWorkflowType(c.type, 1);
        tree.selectedFiles = c.selected;
        // The result is optional and may be dereferenced only when it holds a menu, as for a.txf
        // in workflow 6 but not for a.zip.
        const auto entries = tree.contextMenuEntries();
        EXPECT_EQ(entries ? texts(*entries) : none, c.expected) << c.type << " " << c.selected.join(',').toStdString();
    }
    // A plain measurement in printer QA lets more join the selection; a reference does not.
    WorkflowModel::setCurrentWorkflowType(13, 1);
    // Building a menu can change the selection mode as a side effect, and the table above has
    // already built menus for workflow 13, so the mode is set to a known value first.
    tree.setSelectionMode(QAbstractItemView::SingleSelection);
    tree.selectedFiles = QStringList { "ref.mxf" };
    // Called only for its effect on the selection mode; the entries for ref.mxf were checked in
    // the table.
    tree.contextMenuEntries();
    EXPECT_EQ(tree.selectionMode(), QAbstractItemView::SingleSelection);
    tree.selectedFiles = QStringList { "plain.mxf" };
    // Six entries, against four for ref.mxf in the table, show that the tree took this file for an
    // ordinary measurement.
    ASSERT_EQ(texts(*tree.contextMenuEntries()).size(), 6);
    EXPECT_EQ(tree.selectionMode(), QAbstractItemView::ExtendedSelection);
}

TEST_F(AssetTreeActionsTest, AltLettersTriggerTheWorkflowsActions)
{
    AssetsModel model(nullptr);
    AssetTreeView tree;
    tree.setAssetsModel(&model, nullptr);
    // The meaning of a letter depends on the workflow: R is the reference action in display QA but
    // the linearization action in the printer profile workflow. A letter without a meaning gives a
    // null pointer, so a caller has to check the result.
    EXPECT_EQ(tree.shortcutAction(eWorkflowMeasureChart, Qt::Key_M), tree.measurementAction);
    EXPECT_EQ(tree.shortcutAction(eWorkflowDisplayQA, Qt::Key_R), tree.qaReferenceAction);
    EXPECT_EQ(tree.shortcutAction(eWorkflowDeviceLinkProfile, Qt::Key_S), tree.sourceProfileAction);
    EXPECT_EQ(tree.shortcutAction(eWorkflowPrinterProfilePro, Qt::Key_R), tree.linearizationAction);
    EXPECT_EQ(tree.shortcutAction(eWorkflowPrinterProfilePro, Qt::Key_X), nullptr);
    EXPECT_EQ(tree.shortcutAction(eWorkflowDisplayProfile, Qt::Key_W), tree.displayWorkflowAction);

    // Through the key release: Alt+M loads the selected measurement; without a workflow nothing.
    Recorder recorder(&tree);
    WorkflowModel::setCurrentWorkflowType(eWorkflowMeasureChart, 1);
    tree.selectedFiles = QStringList { "a.mxf" };
    // The tree reacts to the release of the key, not to the press. The event is sent straight to
    // the tree, so it needs neither to be shown nor to have the focus.
    QKeyEvent altM(QEvent::KeyRelease, Qt::Key_M, Qt::AltModifier);
    QApplication::sendEvent(&tree, &altM);
    EXPECT_EQ(recorder.events,
        QStringList({ "step 8", "sgLoadInMeasurementPage " + WU::getMeasurementsFolder(cmyk) + "a.mxf" }));
    // Without this the entries of the first release would remain and the final check for an empty
    // list would fail.
    recorder.events.clear();
    WorkflowModel::setCurrentWorkflowType(eWorkflowUnknown, 1);
    QKeyEvent again(QEvent::KeyRelease, Qt::Key_M, Qt::AltModifier);
    QApplication::sendEvent(&tree, &again);
    EXPECT_TRUE(recorder.events.isEmpty());
}
