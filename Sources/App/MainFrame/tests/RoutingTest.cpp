// The main window's connections between pages, models, step buttons and asset panels: made
// without a failed signature, and reaching the receiver with a real effect.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTemporaryDir>

#include "AssetView.h"
#include "CheckedConnect.h"
#include "CmykColorValue.h"
#include "CxfWrapper.h"
#include "DataSetView.h"
#include "DisplayMeasurementView.h"
#include "OBCParametersModel.h"
#include "Patch.h"
#include "PatchSetEditorModel.h"
#include "PatchSetEditorView.h"
#include "PatchSetView.h"
#include "TestChartInfo.h"
#include "TestChartView.h"
#include "WorkflowButton.h"
#include "WorkflowView.h"
#include "iPhotoButton.h"

#include "MainFrameFixture.h"

namespace {

// The result is null when the page under the key is not a Page, because qobject_cast checks the
// real class and also accepts null. Callers that keep the pointer assert it before use.
template <typename Page> Page* page(MainFrame& window, const char* key)
{
    return qobject_cast<Page*>(window.stepPage(QLatin1String(key)));
}

// A CMYK patch set of count patches as CxF3 text.
QByteArray cmykPatchSet(int count)
{
    // The first channel rises by 10 per patch, so no two patches share a colour: a count of 5
    // gives 0, 10, 20, 30 and 40. A count above 11 would pass 100 in that channel.
    TestChartInfo chart;
    chart.setColorSpace(1);
    QList<ZVCT::Patch> patches;
    for (int i = 0; i < count; ++i) {
        ZVCT::Patch patch;
        // Patch numbers start at 1 while the loop index starts at 0.
        patch.setPatchNumber(i + 1);
        patch.addTargetColor(new ZVCT::CmykColorValue(QVector<double> { 10.0 * i, 0, 0, 0 }));
        patches << patch;
    }
    chart.setCorePatches(patches);
    // The text is returned as UTF-8 bytes, so a caller can write it to a file as it stands.
    return CxfWrapper::getInstance()->serializeTestChartInfoToCxf(chart, 1).toUtf8();
}

} // namespace

// Builds the window twice, with and without a printer model factory, and reads the failure count
// straight after each constructor. Connections attempted later than construction are not covered
// here.
TEST_F(MainFrameTest, ConstructionMakesEveryRouteWithoutAFailedSignature)
{
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    // The cast gives both list entries the same pointer type. A bare nullptr beside &factory would
    // leave the list without a single element type, and the loop would not compile.
    for (ModelFactory* printerModels : { &factory, static_cast<ModelFactory*>(nullptr) }) {
        // The count lives outside the window, so it is reset before each one is built. Otherwise a
        // failure from the first pass would be reported again for the second.
        resetCheckedConnectFailures();
        MainFrame window(printerModels, &displayModels.factory, nullptr);
        EXPECT_EQ(checkedConnectFailures(), 0) << (printerModels ? "with" : "without") << " the printer pages";
        // The hook has to be set in both passes, so it must not depend on the printer pages being
        // there.
        EXPECT_TRUE(bool(window.pageHooks().assetDropped));
    }
}

TEST_F(MainFrameTest, PageSignalsReachTheirReceivers)
{
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    // Declared after both factories, so it is destroyed before them and its pointers to them stay
    // valid for its whole life.
    MainFrame window(&factory, &displayModels.factory, nullptr);
    WorkflowView* bar = window.ui._workflowFrame;
    auto* patchSets = page<PatchSetView>(window, "PatchSetView");
    auto* editor = page<PatchSetEditorView>(window, "PatchSetEditorView");
    auto* displayMeasurement = page<DisplayMeasurementView>(window, "DisplayMeasurementView");
    ASSERT_TRUE(patchSets && editor && displayMeasurement);

    // One route: emitIt raises the signal and acted looks for its effect on the receiver. The
    // check follows at once, without running the event loop in between, so the effect must be in
    // place when emitIt returns.
    struct Row {
        const char* what;
        std::function<void()> emitIt;
        std::function<bool()> acted;
    };
    // The rows share one window and run from top to bottom, so state left by one is seen by the
    // next. The test chart button is written twice, first with "2 Pages" and later with "3"; the
    // different texts keep the second check from passing on the first one's result.
    const Row rows[] = {
        { "patch-set meta info on its step", [&] { emit patchSets->sgUpdateMetaInfo(QStringLiteral("120")); },
            [&] { return bar->getPatchSetButton()->metaInfo() == QLatin1String("120"); } },
        { "patch-set page count on the chart step",
            [&] { emit patchSets->sgUpdatePageNumInfo(QStringLiteral("2 Pages")); },
            [&] { return bar->getTestChartButton()->metaInfo() == QLatin1String("2 Pages"); } },
        { "patch-set step turns green", [&] { emit patchSets->sgWorkflowStepSetGreen(eWorkflowStep(6), true); },
            [&] { return bar->getPatchSetButton()->isGreen(); } },
        { "patch-set page disables Save Workflow",
            [&] {
                // Enabled first, so that finding the button disabled afterwards can only come from
                // the signal.
                window.saveWorkflowButton()->setEnabled(true);
                emit patchSets->sgEnableWorkflowButton(eSaveWorkflowButton, false);
            },
            [&] { return !window.saveWorkflowButton()->isEnabled(); } },
        { "editor meta info on its step", [&] { emit editor->sgUpdateMetaInfo(QStringLiteral("7")); },
            [&] { return bar->getPatchSetEditorButton()->metaInfo() == QLatin1String("7"); } },
        { "editor disables the page's Save",
            [&] {
                // The same precaution as for Save Workflow: the button starts in the state
                // opposite to the expected one.
                window.ui._saveButton->setEnabled(true);
                emit editor->sgEnableSaveButton(false);
            },
            [&] { return !window.ui._saveButton->isEnabled(); } },
        { "display measurement enables the page's Save",
            [&] {
                // Here the expected state is enabled, so the button starts disabled. This also
                // makes the row independent of what the editor row left behind.
                window.ui._saveButton->setEnabled(false);
                emit displayMeasurement->sgEnableSaveButton(true);
            },
            [&] { return window.ui._saveButton->isEnabled(); } },
        { "display measurement step turns green",
            [&] { emit displayMeasurement->sgWorkflowStepSetGreen(eWorkflowStep(19), true); },
            [&] { return bar->getDisplayMeasurementButton()->isGreen(); } },
        { "chart page count on its step",
            [&] { emit page<TestChartView>(window, "TestChartView")->sgUpdatePageNumInfo(QStringLiteral("3")); },
            [&] { return bar->getTestChartButton()->metaInfo() == QLatin1String("3"); } },
        { "data set A meta info on its step",
            [&] { emit page<DataSetView>(window, "DataSetViewA")->sgUpdateMetaInfo(QStringLiteral("A.txt")); },
            [&] { return bar->getDataSetAButton()->metaInfo() == QLatin1String("A.txt"); } },
        { "the window marks a step done", [&] { emit window.sgWorkflowStepSetGreen(eWorkflowStep(7), true); },
            [&] { return bar->getTestChartButton()->isGreen(); } },
        { "the asset panel sets its width",
            [&] {
                // The splitter shares out its width once it is laid out.
                window.resize(1200, 700);
                // Showing the window and processing events must come before the signal, since
                // sizes set before the layout would be shared out again. At a window width of 1200
                // there is room for a first pane of 321.
                window.show();
                QCoreApplication::processEvents();
                emit window.ui._assetView->sgSetWidth(321);
            },
            [&] { return window.ui.splitter->sizes().value(0) == 321; } },
        { "grey-chart progress locks the window",
            [&] { emit factory.getOBCParametersModel()->sgRunProgressTimer(true); },
            [&] { return !window.ui._workflowFrame->isEnabled() && !window.ui._assetView->isEnabled(); } },
        { "and unlocks it", [&] { emit factory.getOBCParametersModel()->sgRunProgressTimer(false); },
            [&] { return window.ui._workflowFrame->isEnabled(); } },
    };
    // EXPECT lets the remaining rows run after a failure, and the row's text names the route that
    // broke.
    for (const Row& row : rows) {
        row.emitIt();
        EXPECT_TRUE(row.acted()) << row.what;
    }
}

// Sends one file through three routes, the tree's request, a drop on the step button and the asset
// hook, and expects the same five patches in the editor's model each time.
TEST_F(MainFrameTest, AssetFilesReachThePatchSetEditor)
{
    ModelFactory factory(&wrapper, nullptr);
    TestDisplayModels displayModels;
    MainFrame window(&factory, &displayModels.factory, nullptr);
    auto* editor = page<PatchSetEditorView>(window, "PatchSetEditorView");
    ASSERT_TRUE(editor);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Press.pxf"));
    {
        // The inner block closes the file before anything reads it. Without it, buffered bytes
        // might not be on disk when the editor loads the path.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(cmykPatchSet(5));
    }
    // This is a static setting and not part of the window, so it is put in place before the first
    // load and holds for all three.
    WorkflowModel::setCurrentWorkflowType(26, 1);

    // The asset tree's load-in request: the editor loads it and its count reaches its step.
    emit window.ui._assetView->assetTree()->sgLoadInPatchSetEditorPage(file);
    // Five is the count passed to cmykPatchSet, and the step's text below must show the same
    // number.
    EXPECT_EQ(editor->model()->patches().size(), 5);
    EXPECT_EQ(window.ui._workflowFrame->getPatchSetEditorButton()->metaInfo(), QStringLiteral("5"));

    // The same file dropped on the editor's step, and routed by the asset browser.
    editor->model()->patches().clear();
    emit window.ui._workflowFrame->getPatchSetEditorButton()->sgPatchSetDropped(file);
    EXPECT_EQ(editor->model()->patches().size(), 5);
    // Emptied before each further route, so the five patches found next must come from that route
    // and not from the load before it.
    editor->model()->patches().clear();
    // The hook is called directly as a function, not through a signal; its first argument selects
    // the receiver.
    window.pageHooks().assetDropped(AssetReceiver::PatchSetEditorPatchSet, file);
    EXPECT_EQ(editor->model()->patches().size(), 5);
}
