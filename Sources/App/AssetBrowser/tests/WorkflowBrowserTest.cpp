/*
 * Exercises the workflow selector: how its tree is grouped, what a press, a shortcut or a direct
 * call loads, and which folder a file belongs to. Tests create the workflow files first and then
 * hand an AssetsModel to the view, so the tree is filled from a known workspace. shape() turns the
 * tree into comparable text, Events records the emitted signals in order, and press() sends mouse
 * events through the window. The edition in use is shared state that one test replaces and
 * TearDown() resets.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTest>

#include "AssetWorkspaceFixture.h"
#include "AssetsModel.h"
#include "Customization.h"
#include "ScriptedDialogs.h"
#include "StringsFactory.h"
#include "WorkflowAssetView.h"
#include "WorkspaceUtilities.h"
#include "ZevrinStandardItem.h"

namespace {

using WU = WorkspaceUtilities;

// The base edition shows every group of saved workflows.
class BaseEdition : public Customization { };

// Adds the interface strings to the workspace fixture, since the tests compare group titles, tool
// tips and menu texts literally.
class WorkflowBrowserTest : public AssetWorkspaceFixture {
protected:
    void SetUp() override
    {
        // The base goes first, so that the application object and the workspace root exist before
        // the strings are initialised.
        AssetWorkspaceFixture::SetUp();
        StringsFactory::getInstance()->initStrings();
    }
    void TearDown() override
    {
        // Without this reset, an edition installed by one test would still be in force in the
        // next.
        Customization::resetForTests();
        AssetWorkspaceFixture::TearDown();
    }
};

// The top-level texts and, under each, "child" or "sub: files".
QStringList shape(QStandardItemModel& model)
{
    // Reads three levels and ignores anything deeper. A child Profiling with two files A.pwxf
    // becomes "Profiling: A.pwxf,A.pwxf", a group puts its children in brackets separated by " |
    // ", and a spacer row without text or children gives an empty string.
    QStringList rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStandardItem* item = model.item(r);
        QStringList children;
        for (int c = 0; c < item->rowCount(); ++c) {
            QStandardItem* child = item->child(c);
            QStringList leaves;
            for (int l = 0; l < child->rowCount(); ++l)
                leaves << child->child(l)->text();
            children << (leaves.isEmpty() ? child->text() : child->text() + ": " + leaves.join(','));
        }
        rows << (children.isEmpty() ? item->text() : item->text() + " [" + children.join(" | ") + "]");
    }
    return rows;
}

// Both signals go into one list, so a comparison also proves that the step comes before the load.
// The lambdas capture this, so the object must stay where it was built and the tree must not emit
// after it is gone.
struct Events {
    QStringList list;
    explicit Events(WorkflowAssetTreeView* tree)
    {
        QObject::connect(tree, &BaseAssetTreeView::sgAnimateUpdate,
            [this](eWorkflowStep step) { list << QStringLiteral("step %1").arg(int(step)); });
        QObject::connect(
            tree, &WorkflowAssetTreeView::sgLoadWorkFlow, [this](const QString& path) { list << "load " + path; });
    }
};

// A real press on the item through the window, so the held buttons are known.
void press(WorkflowAssetView& view, const QModelIndex& index, Qt::MouseButton button)
{
    // visualRect() is in viewport coordinates while the events go to the window, hence the
    // mapping. The window has to be shown already, as windowHandle() may be null before that, and
    // the item must not lie under a collapsed parent, where its rectangle is empty.
    QTreeView* tree = view.treeView();
    const QPoint at = tree->viewport()->mapTo(tree->window(), tree->visualRect(index).center());
    QTest::mousePress(tree->window()->windowHandle(), button, Qt::NoModifier, at);
    QTest::mouseRelease(tree->window()->windowHandle(), button, Qt::NoModifier, at);
}

} // namespace

TEST_F(WorkflowBrowserTest, ThisEditionListsTheDisplayAndProjectorWorkflowsAndOnePressLoads)
{
    touch(WU::getDisplayWorkflowsFolder() + "Lab.dwxf");
    touch(WU::getProjectorWorkflowsFolder() + "Beam.pjxf");
    AssetsModel model(nullptr);
    WorkflowAssetView view;
    view.setAssetsModel(&model);
    QStandardItemModel& items = *view.itemModel();
    // A spacer row precedes each group, so the display group is row 1 and the projector group row
    // 3; the indexes below count on this.
    EXPECT_EQ(shape(items), QStringList({ "", "Display profiling [Lab.dwxf]", "", "Projector profiling [Beam.pjxf]" }));
    EXPECT_FALSE(items.item(0)->isEnabled());
    EXPECT_TRUE(view.treeView()->isExpanded(items.index(1, 0)));
    QStandardItem* lab = items.item(1)->child(0);
    EXPECT_EQ(lab->toolTip(), QStringLiteral("Click on the file Lab.dwxf to load the workflow data"));
    EXPECT_EQ(lab->data(ZevrinStandardItem::WorkflowTypeRole).toInt(), 1);
    // Display workflows are not kept by colour space, and the item holds -1 in that role.
    EXPECT_EQ(lab->data(ZevrinStandardItem::ColorSpaceRole).toInt(), -1);

    view.treeView()->resize(300, 300);
    view.treeView()->show();
    // The presses are sent to the native window, so it has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.treeView()));
    Events events(view.workflowTree());
    int boxes = 0;
    // Counts any dialog and answers it with Ok. The count has to stay 0, which shows that loading
    // by a press asks no question.
    ScriptedDialogs dialogs([&](QDialog&) {
        ++boxes;
        return int(QMessageBox::Ok);
    });
    press(view, items.index(0, 0, items.index(1, 0)), Qt::LeftButton);
    EXPECT_EQ(events.list, QStringList({ "step 20", "load " + WU::getDisplayWorkflowsFolder() + "Lab.dwxf" }));

    // A group only selects; a right press only selects, and the menu offers the file's actions.
    events.list.clear();
    press(view, items.index(1, 0), Qt::LeftButton);
    EXPECT_EQ(view.treeView()->selectedFiles, QStringList({ "Display profiling" }));
    // The menu itself would wait for a choice; its entries are checked below.
    view.treeView()->setContextMenuPolicy(Qt::NoContextMenu);
    // Leaves Beam.pjxf selected without loading it; the menu entries and the shortcut below work
    // on this selection.
    press(view, items.index(0, 0, items.index(3, 0)), Qt::RightButton);
    EXPECT_EQ(view.treeView()->selectedFiles, QStringList({ "Beam.pjxf" }));
    EXPECT_TRUE(events.list.isEmpty());
    EXPECT_EQ(boxes, 0);
    QStringList texts;
    for (QAction* action : view.workflowTree()->contextMenuEntries())
        texts << action->text();
    EXPECT_EQ(texts, QStringList({ "Select as workflow", "Delete File", "Rename File", "Show in Finder" }));

    // Alt+W loads the selected file like a press.
    QKeyEvent altW(QEvent::KeyPress, Qt::Key_W, Qt::AltModifier);
    // sendEvent() delivers before it returns, so the list can be compared at once. It was empty
    // until here, so both entries come from the shortcut.
    QApplication::sendEvent(view.treeView(), &altW);
    EXPECT_EQ(events.list, QStringList({ "step 25", "load " + WU::getProjectorWorkflowsFolder() + "Beam.pjxf" }));
    EXPECT_EQ(view.workflowTree()->getFolderForFile(QStringLiteral("Beam.pjxf")), WU::getProjectorWorkflowsFolder());

    QDir().mkpath(QStringLiteral(VELQUOR_BUILD_DIR "/test-artifacts"));
    EXPECT_TRUE(
        view.treeView()->grab().save(QStringLiteral(VELQUOR_BUILD_DIR "/test-artifacts/workflow-selector.png")));
}

TEST_F(WorkflowBrowserTest, TheBaseEditionKeepsPrinterFilesApartByColourSpace)
{
    // Has to be installed before the view is filled, because the edition decides which groups
    // appear.
    Customization::setInstanceForTests(new BaseEdition);
    const auto cmyk = TestChartColorSpace(1);
    const auto cmyk2 = TestChartColorSpace(3);
    // The same file name in two colour spaces: the text alone cannot tell the two items apart.
    touch(WU::getPrinterWorkflowsFolder(eWorkflowPrinterProfilePro, cmyk) + "A.pwxf");
    touch(WU::getPrinterWorkflowsFolder(eWorkflowPrinterProfilePro, cmyk2) + "A.pwxf");
    touch(WU::getPrinterQAWorkflowsFolder(cmyk) + "qa.pwxf");
    touch(WU::getMeasureChartWorkflowsFolder(TestChartColorSpace(0)) + "m.cwxf");
    AssetsModel model(nullptr);
    WorkflowAssetView view;
    view.setAssetsModel(&model);
    QStandardItemModel& items = *view.itemModel();
    // Spacers take the even rows, so the groups are at 1, 3, 5, 7, 9 and 11. Files of both CMYK
    // folders meet under one Profiling entry, while the RGB group has its own.
    EXPECT_EQ(shape(items),
        QStringList({ "", "Display profiling", "", "Projector profiling", "",
            "RGB printer [Profiling | OBC | Optimization | Measure Chart: m.cwxf | Measure Reference]", "",
            "CMYK+(n) printer [Profiling: A.pwxf,A.pwxf | CMYK Linearization | OBC | Optimization | Measure Chart | "
            "Measure Reference]",
            "", "Printer Quality [qa.pwxf]", "", "Device Link" }));

    Events events(view.workflowTree());
    WorkflowAssetTreeView* tree = view.workflowTree();
    const QModelIndex profiling = items.index(0, 0, items.index(7, 0));
    // Both items read "A.pwxf", so the load path can only be right if it is taken from the
    // selected item rather than looked up by name. No window is shown; the slots are called
    // directly after the current index is set.
    for (int i = 0; i < 2; ++i) {
        const QModelIndex file = items.index(i, 0, profiling);
        tree->setCurrentIndex(file);
        tree->onFileSelected(file);
        ASSERT_TRUE(tree->onLoadWorkflow());
    }
    EXPECT_EQ(events.list,
        QStringList({ "step 14", "load " + WU::getPrinterWorkflowsFolder(eWorkflowPrinterProfilePro, cmyk) + "A.pwxf",
            "step 14", "load " + WU::getPrinterWorkflowsFolder(eWorkflowPrinterProfilePro, cmyk2) + "A.pwxf" }));

    events.list.clear();
    // Quality files hang directly under their group, without a level such as Profiling in between.
    const QModelIndex qa = items.index(0, 0, items.index(9, 0));
    tree->setCurrentIndex(qa);
    tree->onFileSelected(qa);
    tree->onLoadWorkflow();
    // Loading a quality workflow announces two steps, 8 and then 9, before the path.
    EXPECT_EQ(
        events.list, QStringList({ "step 8", "step 9", "load " + WU::getPrinterQAWorkflowsFolder(cmyk) + "qa.pwxf" }));

    // A chart-measuring workflow has no menu, but its file actions use its own folder.
    const QModelIndex chart = items.index(0, 0, items.index(3, 0, items.index(5, 0)));
    // The path to the item is row 5 for the RGB printer, its child 3 for Measure Chart, and the
    // first file there.
    tree->setCurrentIndex(chart);
    EXPECT_TRUE(tree->contextMenuEntries().isEmpty());
    EXPECT_EQ(
        tree->getFolderForFile(QStringLiteral("m.cwxf")), WU::getMeasureChartWorkflowsFolder(TestChartColorSpace(0)));
}
