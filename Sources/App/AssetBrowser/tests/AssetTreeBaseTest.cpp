/*
 * Deletes, renames, moves and reveals workspace files through the asset tree's actions, slots and
 * key events, then checks the disk, the message boxes and the rebuild signals. Most tests create
 * files, build a Panel whose rows carry the same names, select rows and trigger one operation.
 * Panel records the rebuild requests of its model, while Boxes or a ScriptedDialogs handler
 * answers modal dialogs and so has to exist before the operation that opens one. Rows hold only
 * names: the tree derives the folder from the name and the current workflow type, which is static
 * state shared by all trees.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QStandardItemModel>

#include "AssetView.h"
#include "AssetWorkspaceFixture.h"
#include "AssetsModel.h"
#include "ScriptedDialogs.h"
#include "WorkflowAssetView.h"
#include "WorkspaceUtilities.h"
#include "ZevrinStandardItem.h"

namespace {

using WU = WorkspaceUtilities;
using AssetTreeBaseTest = AssetWorkspaceFixture;

// The folder tests pass the same number as second argument to setCurrentWorkflowType, so the
// folders computed here and those the tree looks up agree.
const TestChartColorSpace cmyk = TestChartColorSpace(1);

// The asset panel with the listed names as rows under one heading, as the tree builder lays them out.
struct Panel {
    // Declaration order matters: the spy is built from the model's address, and members are
    // destroyed in reverse, so the model outlives both the view and the spy.
    AssetsModel model { nullptr };
    AssetView view;
    // One entry per signal in order of arrival, so the size is the number of rebuilds asked for.
    QList<eWorkflowType> rebuilds;
    QSignalSpy selectorRebuilds { &model, &AssetsModel::sgRebuildWorkflowSelector };

    explicit Panel(const QStringList& names)
    {
        // Comes before the disconnect below, which can only cut connections that already exist.
        view.setAssetsModel(&model);
        QObject::connect(&model, &AssetsModel::sgRebuildAssetView, [this](eWorkflowType type) { rebuilds << type; });
        // The rows stay as they are: the rebuilds are counted, not run.
        QObject::disconnect(&model, &AssetsModel::sgRebuildAssetView, &view, nullptr);
        auto* heading = new ZevrinStandardItem(QStringLiteral("Files"), false);
        for (const QString& name : names)
            heading->appendRow(new ZevrinStandardItem(QIcon(), name, QString()));
        // The model takes ownership of the heading and, through it, of the file rows, so nothing
        // here is deleted by hand.
        view.itemModel()->invisibleRootItem()->appendRow(heading);
        // A row under a collapsed heading has an empty visual rectangle, and the key test could
        // not click it.
        tree()->expandAll();
    }
    BaseAssetTreeView* tree() { return view.treeView(); }
    // File rows are children of the heading at (0, 0), so i counts from the first file, not from
    // the top of the tree.
    QModelIndex row(int i) { return view.itemModel()->index(i, 0, view.itemModel()->index(0, 0)); }
    // Selects the rows and lets the tree take the first as the pressed one.
    void select(const QList<int>& rows)
    {
        tree()->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // Select adds to the current selection instead of replacing it, so the loop gathers all
        // the rows.
        for (int i : rows)
            tree()->selectionModel()->select(row(i), QItemSelectionModel::Select);
        // Fills selectedFiles, the list the actions work from, so it has to follow the selection.
        // The list of rows must not be empty, because first() needs an element.
        tree()->onFileSelected(row(rows.first()));
    }
};

struct Box {
    QString title;
    QString text;
};

// Answers every box with the next of answers (Yes when they run out) and records it.
struct Boxes {
    // Holds message boxes only; a dialog of another class is rejected below without leaving an
    // entry.
    QList<Box> shown;
    QList<QMessageBox::StandardButton> answers;
    // The handler uses both lists through this. Being declared last, it is created after them and
    // destroyed before them.
    ScriptedDialogs dialogs { [this](QDialog& dialog) {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        if (!box)
            return int(QDialog::Rejected);
        shown << Box { box->windowTitle(), box->text() };
        // An answer is used up per message box, in the order the boxes open. The button value
        // becomes the result of the dialog.
        return int(answers.isEmpty() ? QMessageBox::Yes : answers.takeFirst());
    } };
};

// False for a folder of that name as well as for a missing path.
bool exists(const QString& path)
{
    return QFileInfo(path).isFile();
}

// Four rows are selected but only three have a file, which separates "asked" from "selected" and
// "removed" from "asked".
TEST_F(AssetTreeBaseTest, DeleteAsksForEveryFileAndRemovesOnlyThoseAnsweredYes)
{
    const QString folder = WU::getMeasurementsFolder(cmyk);
    for (const char* name : { "a.mxf", "b.mxf", "c.mxf", "a.txt" })
        touch(folder + name);
    // gone.mxf gets a row but was never created, as if it had been removed after the tree was
    // built.
    Panel panel({ "a.mxf", "b.mxf", "gone.mxf", "c.mxf" });
    panel.select({ 0, 1, 2, 3 });
    ASSERT_EQ(panel.tree()->selectedFiles, (QStringList { "a.mxf", "b.mxf", "gone.mxf", "c.mxf" }));

    Boxes boxes;
    // Yes goes to a.mxf, No to b.mxf and the last Yes to c.mxf. A question about gone.mxf would
    // take the third answer and raise the number of boxes to four.
    boxes.answers = { QMessageBox::Yes, QMessageBox::No, QMessageBox::Yes };
    panel.tree()->deleteFileAction()->trigger();

    // A file that has gone meanwhile is skipped without a question.
    ASSERT_EQ(boxes.shown.size(), 3);
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Delete File"));
    EXPECT_EQ(boxes.shown[1].text, QStringLiteral("Do you really want to delete b.mxf?"));
    EXPECT_FALSE(exists(folder + "a.mxf"));
    EXPECT_TRUE(exists(folder + "b.mxf"));
    EXPECT_FALSE(exists(folder + "c.mxf"));
    // Only the listed file goes; its companion text stays.
    EXPECT_TRUE(exists(folder + "a.txt"));
    // One rebuild after each Yes and one at the end, all for the current workflow type.
    ASSERT_EQ(panel.rebuilds.size(), 3);
    // The test sets no workflow type itself, so this is the type that is current when it starts.
    for (eWorkflowType type : panel.rebuilds)
        EXPECT_EQ(type, eWorkflowPrinterProfilePro);
    // A plain asset tree leaves the selector signal alone; the last test shows a tree with
    // workflowTree set sending it.
    EXPECT_EQ(panel.selectorRebuilds.size(), 0);
}

// Runs the same keys first on a patch set and then on a measurement: Shift switches to extended
// selection only for the latter, while deleting is offered for the patch set too.
TEST_F(AssetTreeBaseTest, KeysDeleteRenameAndWidenTheSelectionOnlyOnMeasurements)
{
    touch(WU::getMeasurementsFolder(cmyk) + "a.mxf");
    touch(WU::getPatchSetsFolder(cmyk) + "p.pxf");
    Panel panel({ "a.mxf", "p.pxf" });
    // The tree needs a real size and has to be shown, so that its rows are laid out where the
    // clicks below are aimed.
    panel.view.resize(300, 300);
    panel.tree()->resize(300, 300);
    panel.tree()->show();
    Boxes boxes;
    // Covers the Backspace question only. Any further question would be answered Yes and delete
    // a.mxf, which the last check would notice.
    boxes.answers = { QMessageBox::No };
    // visualRect is in viewport coordinates and a scroll area takes its mouse events through the
    // viewport, so both events go there and not to the tree.
    const auto press = [&](int row) {
        const QPoint at = panel.tree()->visualRect(panel.row(row)).center();
        QMouseEvent down(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(panel.tree()->viewport(), &down);
        QMouseEvent up(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(panel.tree()->viewport(), &up);
    };
    // Sent straight to the tree, so the result does not depend on which widget has the keyboard
    // focus.
    const auto key = [&](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(panel.tree(), &event);
    };

    press(1);
    ASSERT_EQ(panel.tree()->selectedFiles, QStringList { "p.pxf" });
    key(Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(panel.tree()->selectionMode(), QAbstractItemView::SingleSelection);
    // Backspace asks the same question as the delete action; the No keeps p.pxf.
    key(Qt::Key_Backspace);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Do you really want to delete p.pxf?"));

    press(0);
    ASSERT_EQ(panel.tree()->selectedFiles, QStringList { "a.mxf" });
    key(Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(panel.tree()->selectionMode(), QAbstractItemView::ExtendedSelection);
    // Alt+N opens the rename editor on the pressed row.
    key(Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(panel.tree()->isRenaming());
    // While the editor is open every key but Return is dropped.
    key(Qt::Key_Delete);
    EXPECT_EQ(boxes.shown.size(), 1);
    // Return commits and closes the editor. The name was not edited, so a.mxf has to be there
    // still.
    key(Qt::Key_Return);
    EXPECT_FALSE(panel.tree()->isRenaming());
    EXPECT_TRUE(exists(WU::getMeasurementsFolder(cmyk) + "a.mxf"));
}

// Each case types a name into the inline editor, commits it and compares both the measurement and
// its text file with the table.
TEST_F(AssetTreeBaseTest, RenameKeepsTheKindAndMovesAMeasurementsCompanionText)
{
    const QString measurements = WU::getMeasurementsFolder(cmyk);
    const QString patchSets = WU::getPatchSetsFolder(cmyk);
    // The suffix is added unless the typed name already ends in it, whatever the case: "b" gives
    // b.mxf, "b.txt" gives b.txt.mxf, and "B.MXF" stays as typed. The companion takes the new name
    // without .mxf, so b.txt.mxf goes with b.txt.txt. An empty or unchanged name is a silent
    // no-op.
    const struct {
        const char* typed;
        const char* file; // the renamed file; empty: nothing renamed
        const char* text; // where a.txt went; empty: it stayed
    } cases[] = {
        { "b", "b.mxf", "b.txt" },
        { "b.txt", "b.txt.mxf", "b.txt.txt" },
        { "B.MXF", "B.MXF", "B.txt" },
        { "", "", "" },
        { "a.mxf", "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Starts each case with an empty folder, so that a b.mxf left by the first case cannot
        // satisfy or block a later one.
        QDir(measurements).removeRecursively();
        QDir().mkpath(measurements);
        touch(measurements + "a.mxf");
        touch(measurements + "a.txt");
        Panel panel({ "a.mxf" });
        panel.select({ 0 });
        panel.tree()->renameFileAction()->trigger();
        // The editor is the index widget of the row and exists only after the rename action has
        // run.
        auto* editor = qobject_cast<QLineEdit*>(panel.tree()->indexWidget(panel.row(0)));
        ASSERT_NE(editor, nullptr);
        editor->setText(QString::fromLatin1(c.typed));
        Boxes boxes;
        // Commits directly, without a key event, taking the text from the editor.
        panel.tree()->onUpdateFileName();
        EXPECT_TRUE(boxes.shown.isEmpty());
        // The editor closes in every case, also when nothing was renamed.
        EXPECT_EQ(panel.tree()->indexWidget(panel.row(0)), nullptr);
        const QString file = QString::fromLatin1(c.file);
        const QString text = QString::fromLatin1(c.text);
        // The old name may remain exactly when the table expects no rename; the same pattern is
        // used for the text file below.
        EXPECT_EQ(exists(measurements + "a.mxf"), file.isEmpty());
        if (!file.isEmpty()) {
            EXPECT_TRUE(exists(measurements + file));
        }
        EXPECT_EQ(exists(measurements + "a.txt"), text.isEmpty());
        if (!text.isEmpty()) {
            EXPECT_TRUE(exists(measurements + text));
        }
        EXPECT_EQ(panel.rebuilds.size(), file.isEmpty() ? 0 : 1);
    }

    // Other kinds never touch a text file of the same name.
    touch(patchSets + "p.pxf");
    // Shares its base name with p.pxf, just as a.txt does with a.mxf, so only the kind of file
    // makes the difference.
    touch(patchSets + "p.txt");
    Panel panel({ "p.pxf" });
    panel.select({ 0 });
    panel.tree()->renameFileAction()->trigger();
    qobject_cast<QLineEdit*>(panel.tree()->indexWidget(panel.row(0)))->setText(QStringLiteral("q"));
    panel.tree()->onUpdateFileName();
    EXPECT_TRUE(exists(patchSets + "q.pxf"));
    EXPECT_TRUE(exists(patchSets + "p.txt"));
    EXPECT_FALSE(exists(patchSets + "q.txt"));
}

// A refused rename has to leave the disk, the row and the rebuild count as they were, with one
// warning as the only effect.
TEST_F(AssetTreeBaseTest, ARenameThatWouldLoseOrMoveAFileIsRefused)
{
    const QString folder = WU::getMeasurementsFolder(cmyk);
    // The first name is in use, the second leads to the parent folder and the third names a
    // subfolder.
    const struct {
        const char* typed;
        const char* message;
    } cases[] = {
        { "taken.mxf", "Unable to rename a.mxf" }, // never replaces another file
        { "../a.mxf", "Unable to rename a.mxf" }, // stays in its folder
        { "sub/b", "Unable to rename a.mxf" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        touch(folder + "a.mxf");
        QFile taken(folder + "taken.mxf");
        ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
        // The content identifies the file: if a.mxf were moved over it, a taken.mxf would still
        // exist but read differently.
        taken.write("kept");
        taken.close();
        Panel panel({ "a.mxf" });
        panel.select({ 0 });
        panel.tree()->renameFileAction()->trigger();
        qobject_cast<QLineEdit*>(panel.tree()->indexWidget(panel.row(0)))->setText(QString::fromLatin1(c.typed));
        Boxes boxes;
        panel.tree()->onUpdateFileName();
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Warning"));
        EXPECT_EQ(boxes.shown[0].text, QString::fromLatin1(c.message));
        EXPECT_TRUE(exists(folder + "a.mxf"));
        QFile check(folder + "taken.mxf");
        ASSERT_TRUE(check.open(QIODevice::ReadOnly));
        EXPECT_EQ(check.readAll(), QByteArray("kept"));
        EXPECT_FALSE(exists(QDir::cleanPath(folder + "../a.mxf")));
        // The row shows the old name again, and nothing is rebuilt.
        EXPECT_EQ(panel.row(0).data().toString(), QStringLiteral("a.mxf"));
        EXPECT_EQ(panel.rebuilds.size(), 0);
    }

    // A file gone before the rename is committed.
    Panel panel({ "a.mxf" });
    panel.select({ 0 });
    panel.tree()->renameFileAction()->trigger();
    // Removed while the editor is open, so the rename starts normally and fails only at the
    // commit. The message then says "save" where a refused name says "rename".
    ASSERT_TRUE(QFile::remove(folder + "a.mxf"));
    qobject_cast<QLineEdit*>(panel.tree()->indexWidget(panel.row(0)))->setText(QStringLiteral("b"));
    Boxes boxes;
    panel.tree()->onUpdateFileName();
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Unable to save a.mxf"));

    // Two files selected, or none: no editor.
    touch(folder + "a.mxf");
    touch(folder + "b.mxf");
    Panel two({ "a.mxf", "b.mxf" });
    two.select({ 0, 1 });
    two.tree()->renameFileAction()->trigger();
    EXPECT_FALSE(two.tree()->isRenaming());
    // Only the list is cleared while the rows stay selected, which shows that the rename action
    // goes by selectedFiles.
    two.tree()->selectedFiles.clear();
    two.tree()->renameFileAction()->trigger();
    EXPECT_FALSE(two.tree()->isRenaming());
}

// Three outcomes are covered: a cancelled chooser, a target that exists and a free target. The
// source disappears only in the last.
TEST_F(AssetTreeBaseTest, SaveAsMovesTheFileAndNeverReplacesAnother)
{
    const QString folder = WU::getPatchSetsFolder(cmyk);
    // Lies outside the patch set folder, so a successful save has to carry the file to another
    // directory.
    const QString elsewhere = m_dir.path() + "/elsewhere/";
    QDir().mkpath(elsewhere);
    touch(elsewhere + "taken.pxf");
    const struct {
        const char* target; // empty: cancelled
        bool moved;
        bool warned;
    } cases[] = {
        { "", false, false },
        { "taken.pxf", false, true },
        { "moved.pxf", true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        touch(folder + "p.pxf");
        Panel panel({ "p.pxf" });
        panel.select({ 0 });
        QStringList captions;
        QStringList messages;
        // Boxes would reject the file chooser, so this handler serves both kinds of dialog: it
        // confirms message boxes and picks the target in the chooser.
        ScriptedDialogs dialogs([&](QDialog& dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
                messages << box->text();
                return int(QMessageBox::Ok);
            }
            auto* chooser = qobject_cast<QFileDialog*>(&dialog);
            // An empty target plays the user cancelling. It returns before the captions are
            // recorded, which is why they are compared only for the other cases.
            if (!chooser || !*c.target)
                return int(QDialog::Rejected);
            captions << chooser->windowTitle() << chooser->nameFilters().join(';');
            chooser->selectFile(elsewhere + c.target);
            return int(QDialog::Accepted);
        });
        panel.tree()->onSaveAsFile();
        EXPECT_EQ(exists(folder + "p.pxf"), !c.moved);
        EXPECT_EQ(exists(elsewhere + "moved.pxf"), c.moved);
        EXPECT_TRUE(exists(elsewhere + "taken.pxf"));
        EXPECT_EQ(messages, c.warned ? QStringList { "Unable to save p.pxf" } : QStringList());
        // Neither cancelling nor a refused target may cause a rebuild.
        EXPECT_EQ(panel.rebuilds.size(), c.moved ? 1 : 0);
        if (*c.target) {
            EXPECT_EQ(captions, (QStringList { "Save As", "*.pxf" }));
        }
    }
}

TEST_F(AssetTreeBaseTest, ShowInFinderOpensTheFolderOfTheFirstSelectedFile)
{
    const QString folder = WU::getMeasurementsFolder(cmyk);
    touch(folder + "a.mxf");
    touch(folder + "b.mxf");
    QStringList opened;
    // Replaces the static reveal function with one that records the path. It refers to the local
    // list, so it has to be reset before this test ends.
    BaseAssetTreeView::setRevealFolder([&](const QString& path) {
        opened << path;
        return true;
    });
    Panel panel({ "b.mxf", "a.mxf", "odd.qqq" });
    // Two files from one folder are selected, yet the folder may be opened only once.
    panel.select({ 0, 1 });
    panel.tree()->showFolderAction()->trigger();
    // A name the tree has no folder for opens nothing.
    panel.tree()->selectedFiles = QStringList { "odd.qqq" };
    panel.tree()->showFolderAction()->trigger();
    BaseAssetTreeView::setRevealFolder(nullptr);
    QString expected = folder;
    // The folder string ends in a separator while the path handed to the reveal function does not.
    expected.chop(1);
    EXPECT_EQ(opened, QStringList { expected });
}

TEST_F(AssetTreeBaseTest, ANameWithoutAWorkspaceFolderIsNeverTakenFromTheWorkingFolder)
{
    const QString previous = QDir::currentPath();
    // A bare "odd.qqq" would now resolve to the real file created below, so joining an empty
    // folder with the name would hit it.
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    touch(m_dir.path() + "/odd.qqq");
    Panel panel({ "odd.qqq" });
    panel.select({ 0 });
    Boxes boxes;
    // Raises no question at all; the single box counted below comes from the save that follows.
    panel.tree()->deleteFileAction()->trigger();
    panel.tree()->onSaveAsFile();
    // Restored before the assertions, because a failing ASSERT returns at once and would leave
    // later tests in this directory.
    QDir::setCurrent(previous);
    EXPECT_TRUE(exists(m_dir.path() + "/odd.qqq"));
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Unable to save odd.qqq"));
}

TEST_F(AssetTreeBaseTest, FoldersFollowTheCurrentWorkflowType)
{
    touch(WU::getReferenceMeasurementsFolder(cmyk) + "ref.mxf");
    // No a.mxf exists in this test, so the last column shows the folder a type falls back to when
    // the file is not found.
    const struct {
        int type;
        QString patchSets;
        QString testCharts;
        QString measurement; // of a.mxf
    } cases[] = {
        { 6, WU::getPatchSetsFolder(cmyk), WU::getTestChartsFolder(cmyk), WU::getMeasurementsFolder(cmyk) },
        { 7, WU::getOptimizationPatchSetsFolder(TestChartColorSpace(5)), WU::getOptimizationTestChartsFolder(cmyk),
            WU::getOptimizationMeasurementsFolder(cmyk) },
        { 9, WU::getLinearizationPatchSetsFolder(cmyk), WU::getLinearizationTestChartsFolder(cmyk),
            WU::getLinearizationMeasurementsFolder(cmyk) },
        { 13, WU::getLinearizationPatchSetsFolder(cmyk), WU::getWedgeLayoutsFolder(cmyk),
            WU::getQAMeasurementsFolder(cmyk) },
        { 10, WU::getPatchSetsFolder(cmyk), WU::getTestChartsFolder(cmyk),
            WU::getDisplayQAReferenceMeasurementsFolder() },
        { 1, WU::getPatchSetsFolder(cmyk), WU::getTestChartsFolder(cmyk), WU::getDisplayPatchSetsFolder() },
    };
    AssetTreeView tree;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        WorkflowModel::setCurrentWorkflowType(c.type, 1);
        // For type 7 the patch set folder depends on where the file lies, so it is checked
        // separately with a real file.
        if (c.type != 7) {
            EXPECT_EQ(BaseAssetTreeView::getPatchSetFolder(QStringLiteral("p.pxf")), c.patchSets);
        }
        EXPECT_EQ(BaseAssetTreeView::getTestChartFolder(), c.testCharts);
        EXPECT_EQ(tree.getMeasurementFolder(QStringLiteral("a.mxf")), c.measurement);
    }
    WorkflowModel::setCurrentWorkflowType(13, 1);
    // For the same type 13, a.mxf led to the QA folder; ref.mxf exists among the reference
    // measurements and is found there.
    EXPECT_EQ(tree.getMeasurementFolder(QStringLiteral("ref.mxf")), WU::getReferenceMeasurementsFolder(cmyk));
    // The optimisation patch sets are looked up in the colour space that holds the file.
    WorkflowModel::setCurrentWorkflowType(7, 1);
    // Colour space 3 differs from the current 1, so a lookup limited to the current one would miss
    // the file.
    touch(WU::getOptimizationPatchSetsFolder(TestChartColorSpace(3)) + "o.pxf");
    EXPECT_EQ(BaseAssetTreeView::getPatchSetFolder(QStringLiteral("o.pxf")),
        WU::getOptimizationPatchSetsFolder(TestChartColorSpace(3)));
    // The asset tree knows a folder for each kind it lists and none for the rest.
    EXPECT_EQ(tree.getFolderForFile(QStringLiteral("w.LWXF")), WU::getDeviceLinkProfilingWorkflowsFolder());
    EXPECT_EQ(tree.getFolderForFile(QStringLiteral("u.duxf")), QString());
}

TEST_F(AssetTreeBaseTest, TheWorkflowTreeAsksForTheWorkflowSelectorAfterAChange)
{
    // The workflow tree's own folders come with the workflow file browser; a plain subclass stands
    // in with one folder.
    struct FolderTree : BaseAssetTreeView {
        explicit FolderTree(const QString& folder)
            : BaseAssetTreeView(QStringLiteral("t"), nullptr)
            , folder(folder)
        {
            // Marks the tree as a workflow tree, which makes a change ask for the selector as
            // well.
            workflowTree = true;
        }
        // Ignores the name, so every file of this tree resolves to the one folder.
        QString getFolderForFile(const QString&) override { return folder; }
        QString folder;
    };
    const QString folder = m_dir.path() + "/flows/";
    QDir().mkpath(folder);
    touch(folder + "w.pwxf");
    AssetsModel model(nullptr);
    QSignalSpy selector(&model, &AssetsModel::sgRebuildWorkflowSelector);
    int assets = 0;
    QObject::connect(&model, &AssetsModel::sgRebuildAssetView, [&] { ++assets; });
    FolderTree tree(folder);
    QStandardItemModel items;
    items.appendRow(new ZevrinStandardItem(QIcon(), QStringLiteral("w.pwxf"), QString()));
    tree.setModel(&items);
    tree.setAssetsModel(&model, nullptr);
    tree.onFileSelected(items.index(0, 0));
    // With no answers listed, the delete question gets Yes.
    Boxes boxes;
    tree.deleteFileAction()->trigger();
    EXPECT_FALSE(exists(folder + "w.pwxf"));
    ASSERT_EQ(selector.size(), 1);
    EXPECT_TRUE(selector.first().at(0).toBool());
    // One delete in this tree yields one asset rebuild and one selector rebuild.
    EXPECT_EQ(assets, 1);
    WorkflowAssetView panel;
    EXPECT_EQ(panel.treeView()->actions().size(), 0);
}

} // namespace
