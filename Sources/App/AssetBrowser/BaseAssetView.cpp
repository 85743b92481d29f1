/*
 * Runs the file work of an asset tree: delete, rename, move, reveal and drag. The tree items carry
 * bare file names, so each operation first turns a name into a path through the virtual
 * getFolderForFile, or through planDrag for a drag. onFileSelected fills selectedFiles, the
 * actions read it, and after a change on disk requestRebuild signals through the asset model that
 * the lists must be read again. A rename stretches over several events: onRenameFile opens the
 * editor, and Return, a changed selection or the closing editor ends it in finishRename. The panel
 * holds the item model, and attachModel ties it to the tree.
 */
#include "BaseAssetView.h"

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QDrag>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

#include "AssetKinds.h"
#include "AssetsModel.h"
#include "KaleonEngine.h"
#include "MainLog.h"
#include "PromptService.h"
#include "WorkflowModel.h"
#include "WorkspaceUtilities.h"
#include "ZevrinStandardItem.h"

namespace {

// One runner shared by all trees. While it is empty, mouseMoveEvent runs the drag itself.
BaseAssetTreeView::DragRunner& dragRunner()
{
    static BaseAssetTreeView::DragRunner runner;
    return runner;
}

// The measurement drag image with the number of dragged files on its badge.
QPixmap badgedImage(int count)
{
    // If the picture cannot be loaded, the null image goes back unpainted, and planDrag then falls
    // back to the icon of the file's kind.
    QPixmap image(QStringLiteral(":/DragIcons/MXF-Icon-48x48.png"));
    if (image.isNull())
        return image;
    // Counts up to 9 use the first badge and 10 or more the second. The number is centred in a
    // rectangle of the badge's own size, so it fits either one.
    const QPixmap badge(count < 10 ? QStringLiteral(":/DragIcons/Drag-Badge-1-2-26x26.png")
                                   : QStringLiteral(":/DragIcons/Drag-Badge-3-26x36.png"));
    QPainter painter(&image);
    const QRect place(QPoint(12, 15), badge.size());
    painter.drawPixmap(place.topLeft(), badge);
    QFont font(QStringLiteral("Lucida Grande"), 13);
    font.setWeight(QFont::Normal);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(place, Qt::AlignCenter, QString::number(count));
    return image;
}

BaseAssetTreeView::RevealFolder& revealFolder()
{
    static BaseAssetTreeView::RevealFolder reveal;
    return reveal;
}

// The dot belongs to the test: scan.MXF is a measurement here, scan.cmxf is not.
bool isMeasurementName(const QString& name)
{
    return name.endsWith(QLatin1String(".mxf"), Qt::CaseInsensitive);
}

TestChartColorSpace currentColorSpace()
{
    return TestChartColorSpace(WorkflowModel::getCurrentColorSpace());
}

void warn(const QString& text)
{
    PromptService::information(QApplication::activeWindow(), BaseAssetTreeView::tr("Warning"), text);
}

// A new name must stay a plain file name in the file's own folder.
bool isPlainFileName(const QString& name)
{
    // Both kinds of slash are refused on every platform. An empty name passes this test, so
    // finishRename deals with it beforehand.
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && name != QLatin1String(".")
        && name != QLatin1String("..");
}

} // namespace

// Joins folder and name without adding a separator, so getFolderForFile must return a folder that
// ends in one. An empty result means that there is no usable path, and callers have to test for it
// before touching a file.
QString BaseAssetTreeView::pathOf(const QString& fileName)
{
    // A name the tree has no folder for would be taken relative to the working folder.
    const QString folder = getFolderForFile(fileName);
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return QString();
    return folder + fileName;
}

BaseAssetTreeView::BaseAssetTreeView(const QString& name, QWidget* parent)
    : QTreeView(parent)
{
    setObjectName(name);
    setHeaderHidden(true);
    setAnimated(true);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setFocusPolicy(Qt::WheelFocus);
    // Nothing can be dropped on the tree. The drag itself is started by mouseMoveEvent, not by the
    // item view.
    setDragDropMode(QAbstractItemView::DragOnly);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // With this policy the layout disregards the tree's size hint and gives it whatever room there
    // is.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // Not virtual here: a subclass adds its own actions in its constructor.
    BaseAssetTreeView::createActions();
}

// The tree is the parent of the actions and deletes them with itself. They are not added to the
// widget here; keyPressEvent triggers them by hand. Their slots check the selection themselves, so
// a trigger with nothing selected does nothing.
void BaseAssetTreeView::createActions()
{
    deleteAction = new QAction(tr("Delete File"), this);
    deleteAction->setShortcuts(QKeySequence::Delete);
    connect(deleteAction, &QAction::triggered, this, &BaseAssetTreeView::onDeleteFile);
    renameAction = new QAction(tr("Rename File"), this);
    renameAction->setShortcut(QKeySequence(tr("Alt+N")));
    connect(renameAction, &QAction::triggered, this, &BaseAssetTreeView::onRenameFile);
    showInFinderAction = new QAction(tr("Show in Finder"), this);
    showInFinderAction->setShortcut(QKeySequence(tr("Alt+F")));
    connect(showInFinderAction, &QAction::triggered, this, &BaseAssetTreeView::onShowInFinder);
}

// Hook for Alt+W; the base tree has nothing to select.
void BaseAssetTreeView::selectAsWorkflow() { }

// Hook for the Alt+letter load-ins, called from keyReleaseEvent with a workflow type that is
// known.
void BaseAssetTreeView::triggerLoadShortcut(eWorkflowType, QKeyEvent*) { }

// The empty folder makes pathOf return an empty path, so the file actions of a tree have no effect
// until a subclass maps names to folders.
QString BaseAssetTreeView::getFolderForFile(const QString&)
{
    return QString();
}

// Replaces the function for all trees. An empty one brings back the opening through the desktop
// service.
void BaseAssetTreeView::setRevealFolder(RevealFolder reveal)
{
    revealFolder() = std::move(reveal);
}

// Without a model no rebuild is requested, and planDrag refuses the kinds that depend on it.
void BaseAssetTreeView::setAssetsModel(AssetsModel* model, BaseAssetView* view)
{
    m_assetsModel = model;
    m_assetView = view;
}

eWorkflowType BaseAssetTreeView::currentWorkflowType()
{
    return eWorkflowType(WorkflowModel::getCurrentWorkflowType());
}

// The file name counts only in the optimization workflow, where the folder is looked up by name.
// In the other workflows the type and the colour space decide.
QString BaseAssetTreeView::getPatchSetFolder(const QString& fileName)
{
    switch (currentWorkflowType()) {
    case eWorkflowPrinterProfileOptimization:
        return WorkspaceUtilities::findAssetPath(fileName, eWorkflowPrinterProfileOptimization, eWorkflowStep(6));
    case eWorkflowPrinterProfileLinearization:
    case eWorkflowPrinterQA:
        return WorkspaceUtilities::getLinearizationPatchSetsFolder(currentColorSpace());
    default:
        return WorkspaceUtilities::getPatchSetsFolder(currentColorSpace());
    }
}

// In printer QA a .txf file is a wedge layout, so it resolves to that folder instead of a test
// chart folder.
QString BaseAssetTreeView::getTestChartFolder()
{
    const TestChartColorSpace colorSpace = currentColorSpace();
    switch (currentWorkflowType()) {
    case eWorkflowPrinterProfileOptimization:
        return WorkspaceUtilities::getOptimizationTestChartsFolder(colorSpace);
    case eWorkflowPrinterProfileLinearization:
        return WorkspaceUtilities::getLinearizationTestChartsFolder(colorSpace);
    case eWorkflowPrinterQA:
        return WorkspaceUtilities::getWedgeLayoutsFolder(colorSpace);
    default:
        return WorkspaceUtilities::getTestChartsFolder(colorSpace);
    }
}

QString BaseAssetTreeView::getMeasurementFolder(const QString& fileName) const
{
    const TestChartColorSpace colorSpace = currentColorSpace();
    switch (currentWorkflowType()) {
    case eWorkflowPrinterQA:
        // Reference and QA measurements share the ending .mxf, so the listing has to tell them
        // apart. A name present in both kinds resolves to the reference folder.
        if (AssetsModel::getReferenceMeasurements().contains(fileName))
            return WorkspaceUtilities::getReferenceMeasurementsFolder(colorSpace);
        return WorkspaceUtilities::getQAMeasurementsFolder(colorSpace);
    case eWorkflowPrinterProfileLinearization:
        return WorkspaceUtilities::getLinearizationMeasurementsFolder(colorSpace);
    case eWorkflowDataAnalysis:
        return WorkspaceUtilities::findAssetPath(fileName, eWorkflowDataAnalysis, eWorkflowStep(8));
    case eWorkflowPrinterProfileOptimization:
        return WorkspaceUtilities::getOptimizationMeasurementsFolder(colorSpace);
    case eWorkflowDisplayQA:
    case eWorkflowProjectorQA:
        return WorkspaceUtilities::getDisplayQAReferenceMeasurementsFolder();
    case eWorkflowDisplayProfile:
        // In this workflow a .mxf name resolves to the patch set folder, not to a measurement
        // folder.
        return WorkspaceUtilities::getDisplayPatchSetsFolder();
    default:
        return WorkspaceUtilities::getMeasurementsFolder(colorSpace);
    }
}

// Rebuilds selectedFiles from the clicked row. Whatever text a row of another kind shows is stored
// as the single entry, so the actions must resolve it to a folder or file before they act.
void BaseAssetTreeView::onFileSelected(const QModelIndex& index)
{
    selectedFiles.clear();
    const QString text = index.data(Qt::DisplayRole).toString();
    if (!isMeasurementName(text)) {
        selectedFiles << text;
        return;
    }
    // Only measurement files can be selected together.
    const QModelIndexList selected = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    // Rows of other kinds may be part of an extended selection; they are left out.
    for (const QModelIndex& other : selected) {
        const QString name = other.data(Qt::DisplayRole).toString();
        if (isMeasurementName(name))
            selectedFiles << name;
    }
}

void BaseAssetTreeView::requestRebuild()
{
    if (!m_assetsModel)
        return;
    // A workflow tree is filled by the workflow selector, so it needs that signal rather than the
    // one for the asset panel.
    if (workflowTree)
        emit m_assetsModel->sgRebuildWorkflowSelector(true);
    else
        emit m_assetsModel->sgRebuildAssetView(currentWorkflowType());
}

void BaseAssetTreeView::onShowInFinder()
{
    if (selectedFiles.isEmpty())
        return;
    QString folder = getFolderForFile(selectedFiles.first());
    // Takes off the closing separator: "/ws/Charts/" becomes "/ws/Charts". An empty string stays
    // empty, and a bare "/" becomes empty, so the next test stops both.
    folder.chop(1);
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return;
    if (revealFolder()) {
        revealFolder()(folder);
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("The folder %1 could not be opened.").arg(folder));
}

void BaseAssetTreeView::onDeleteFile()
{
    if (selectedFiles.isEmpty())
        return;
    // The list may be rebuilt by the rebuild requests below.
    const QStringList names = selectedFiles;
    for (const QString& name : names) {
        const QString path = pathOf(name);
        // Skips names that lead to no path, to a folder or to a file already gone, before the user
        // is asked anything.
        if (path.isEmpty() || !QFileInfo(path).isFile())
            continue;
        // Each file has its own question, with No as the default. A No skips that file and goes on
        // to the next.
        const QMessageBox::StandardButton answer
            = PromptService::instance()->prompt(QApplication::activeWindow(), QMessageBox::Question, tr("Delete File"),
                tr("Do you really want to delete %1?").arg(name), QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes)
            continue;
        if (!QFile::remove(path))
            warn(tr("Unable to delete %1").arg(name));
        // Requested after a failed removal too, so the list shows what is really on disk.
        requestRebuild();
    }
    // Sent once at the end, even if each question was answered with No. In a workflow tree
    // requestRebuild signals the selector alone, so this is what reaches the asset panel.
    if (m_assetsModel)
        emit m_assetsModel->sgRebuildAssetView(currentWorkflowType());
}

void BaseAssetTreeView::onRenameFile()
{
    if (selectedFiles.size() != 1)
        return;
    // The path is kept now because the item's text changes during the edit and could no longer
    // lead to the old file.
    renamePath = pathOf(selectedFiles.first());
    const QModelIndexList selected = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    if (selected.isEmpty())
        return;
    editIndex = selected.first();
    // The items stay read-only to the edit triggers; only this editor changes a name.
    openPersistentEditor(editIndex);
    if (QWidget* editor = indexWidget(editIndex))
        editor->setFocus();
    // From here on keyPressEvent keeps keys away from the tree's shortcuts, and finishRename does
    // its work instead of returning at once.
    renaming = true;
}

// Needed because the commit has already written the refused name into the item. With a model of
// another class nothing is put back.
void BaseAssetTreeView::restoreEditedName(const QString& name)
{
    if (auto* standard = qobject_cast<QStandardItemModel*>(model())) {
        if (QStandardItem* item = standard->itemFromIndex(editIndex))
            item->setText(name);
    }
}

// Also runs on every change of the selection, through the connection made in attachModel, so
// choosing another row commits an open rename. With no rename open it has no effect.
void BaseAssetTreeView::onUpdateFileName()
{
    finishRename(true);
}

// Commits or drops the edit, then renames the file to match the item's text. Without a commit the
// item still holds the old name, so the new path equals the old one and the method stops there.
void BaseAssetTreeView::finishRename(bool commit)
{
    if (!renaming)
        return;
    // Cleared before the editor is closed, so that a call arriving from closeEditor or a selection
    // change meanwhile does not run the rename twice.
    renaming = false;
    // Closing a persistent editor writes nothing back by itself.
    if (QWidget* editor = indexWidget(editIndex); editor && commit)
        commitData(editor);
    closePersistentEditor(editIndex);
    // Must be read after commitData, which is what carries the typed text into the item.
    const QString newName = editIndex.data(Qt::DisplayRole).toString();
    if (newName.isEmpty())
        return;
    const QFileInfo old(renamePath);
    const QString oldName = old.fileName();
    QString newPath = old.path() + QLatin1Char('/') + newName;
    if (newPath == renamePath)
        return;
    // The file may have vanished while the editor was open, so it is looked for again.
    if (renamePath.isEmpty() || !old.isFile()) {
        warn(tr("Unable to save %1").arg(selectedFiles.value(0)));
        return;
    }
    // A name with a folder part would move the file out of its folder.
    if (!isPlainFileName(newName)) {
        warn(tr("Unable to rename %1").arg(oldName));
        restoreEditedName(oldName);
        return;
    }
    const QString oldSuffix = old.suffix();
    // Keeps the file's kind when the user leaves out the extension. For a .mxf file, "b" becomes
    // "b.mxf" and "b.v2" becomes "b.v2.mxf", while "b.MXF" stays as typed because the ending is
    // compared without regard to case.
    if (QFileInfo(newPath).suffix() != oldSuffix && !newPath.endsWith(oldSuffix, Qt::CaseInsensitive))
        newPath += QLatin1Char('.') + oldSuffix;
    // QFile::rename never replaces an existing file, so no other file is lost.
    if (!QFile::rename(renamePath, newPath)) {
        warn(tr("Unable to rename %1").arg(oldName));
        restoreEditedName(oldName);
        return;
    }
    // A measurement may have a text file of the same name beside it, which follows the rename.
    // Cutting "mxf" from "/m/a.mxf" leaves "/m/a.", so adding "txt" gives "/m/a.txt". The result
    // is not checked, so a missing text file is no error.
    if (oldSuffix.compare(QLatin1String("mxf"), Qt::CaseInsensitive) == 0) {
        QString oldText = renamePath;
        QString newText = newPath;
        oldText.chop(oldSuffix.size());
        newText.chop(oldSuffix.size());
        QFile::rename(oldText + QLatin1String("txt"), newText + QLatin1String("txt"));
    }
    requestRebuild();
}

void BaseAssetTreeView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Return, Escape or leaving the editor ends the rename; Escape has written nothing.
    if (renaming && editor && editor == indexWidget(editIndex)) {
        // The delegate sends RevertModelCache for Escape; any other hint commits the typed name.
        finishRename(hint != QAbstractItemDelegate::RevertModelCache);
        return;
    }
    QTreeView::closeEditor(editor, hint);
}

// Moves the file instead of copying it: once this succeeds the old path is gone, and the rebuild
// is needed to drop or relocate the row.
void BaseAssetTreeView::onSaveAsFile()
{
    if (selectedFiles.size() != 1)
        return;
    const QString name = selectedFiles.first();
    const QString path = pathOf(name);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        warn(tr("Unable to save %1").arg(name));
        return;
    }
    QFileDialog dialog(this, tr("Save As"), path, QStringLiteral("*.%1").arg(QFileInfo(path).suffix()));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.selectFile(path);
    if (PromptService::run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString target = dialog.selectedFiles().first();
    if (target.isEmpty() || target == path)
        return;
    // Checked a second time, since the file may have disappeared while the dialog was open.
    if (!QFileInfo(path).isFile()) {
        warn(tr("Unable to save %1").arg(name));
        return;
    }
    // A file already at the target stays: the move is refused rather than replace it.
    if (!QFile::rename(path, target)) {
        warn(tr("Unable to save %1").arg(name));
        return;
    }
    requestRebuild();
}

void BaseAssetTreeView::mousePressEvent(QMouseEvent* event)
{
    // mouseMoveEvent measures the drag distance from here and takes the dragged item from this
    // place; keyPressEvent uses it to find out whether Shift applies.
    if (event->button() == Qt::LeftButton)
        pressPos = event->pos();
    // Has to come before the base class handles the press, so that a plain click already selects a
    // single row.
    if (selectionMode() == QAbstractItemView::ExtendedSelection && !shiftHeld)
        setSelectionMode(QAbstractItemView::SingleSelection);
    QTreeView::mousePressEvent(event);
}

void BaseAssetTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    // mouseMoveEvent has already sent the signal when the drag ended, so a receiver can get it
    // twice for one drag.
    if (event->button() == Qt::LeftButton && dragFinished) {
        emit sgAssetReleased();
        dragFinished = false;
        shiftHeld = false;
    }
    QTreeView::mouseReleaseEvent(event);
}

void BaseAssetTreeView::keyPressEvent(QKeyEvent* event)
{
    // Comes first so that Backspace or Delete during a rename cannot reach the delete action
    // below.
    if (renaming) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            onUpdateFileName();
        return;
    }
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
        deleteAction->trigger();
        return;
    }
    // Compared for equality, so Alt together with Shift or Ctrl does not count.
    const bool altAlone = event->modifiers() == Qt::AltModifier;
    if (altAlone && event->key() == Qt::Key_N) {
        renameAction->trigger();
        return;
    }
    // Judged by the row under the last left press, not by the current selection.
    const bool onMeasurement = isMeasurementName(indexAt(pressPos).data(Qt::DisplayRole).toString());
    if (altAlone) {
        if (event->key() == Qt::Key_F)
            showInFinderAction->trigger();
        else if (event->key() == Qt::Key_W)
            selectAsWorkflow();
        // Other Alt keys end here as well; the load-in letters take effect when the key is
        // released.
        return;
    }
    // Shift pressed on a measurement turns on multiple selection, and shiftHeld keeps
    // mousePressEvent from turning it off again.
    if (event->key() == Qt::Key_Shift && onMeasurement) {
        setSelectionMode(QAbstractItemView::ExtendedSelection);
        shiftHeld = true;
        return;
    }
    QTreeView::keyPressEvent(event);
}

void BaseAssetTreeView::keyReleaseEvent(QKeyEvent* event)
{
    // With two or more files selected the flag outlives the key, so the next press keeps the
    // extended mode and the whole selection can be dragged. With one file or none it is cleared,
    // and the next press returns to single selection.
    if (selectedFiles.size() <= 1 && event->key() == Qt::Key_Shift)
        shiftHeld = false;
    // Alt must still be down when the letter is released, or no load-in is triggered.
    if (event->modifiers() == Qt::AltModifier) {
        const eWorkflowType type = currentWorkflowType();
        if (type == eWorkflowUnknown)
            return;
        triggerLoadShortcut(type, event);
    }
    QTreeView::keyReleaseEvent(event);
}

void BaseAssetTreeView::contextMenuEvent(QContextMenuEvent*) { }

// The runner receives the finished QDrag and returns the drop action in place of exec(). It holds
// for all trees.
void BaseAssetTreeView::setDragRunner(DragRunner runner)
{
    dragRunner() = std::move(runner);
}

// Works out folder, file names, image and asset type for a drag that starts on the given name. A
// kind it does not know gives no plan and leaves selectedFiles alone; otherwise selectedFiles is
// replaced by the names being dragged.
std::optional<BaseAssetTreeView::DragPlan> BaseAssetTreeView::planDrag(const QString& name)
{
    using WU = WorkspaceUtilities;
    const TestChartColorSpace cs = currentColorSpace();
    const eWorkflowType type = currentWorkflowType();
    // The endings passed in include the dot, so ".mxf" does not catch ".cmxf" or ".dmxf", and the
    // order of those branches does not matter.
    const auto is = [&](const char* ending) { return name.endsWith(QLatin1String(ending), Qt::CaseInsensitive); };
    DragPlan plan;
    plan.names = QStringList { name };
    bool matched = true;
    // Kinds whose folders depend on the listing need the asset model.
    if (m_assetsModel && AssetKinds::isIccProfilePath(name)) {
        plan.folder = m_assetsModel->getProfileFolder(name);
    } else if (m_assetsModel && is(".pxf")) {
        plan.folder = getPatchSetFolder(name);
    } else if (m_assetsModel && is(".txf")) {
        plan.folder = getTestChartFolder();
    } else if (m_assetsModel && is(".cmxf")) {
        plan.folder = WU::getMeasureChartMeasurementsFolder(cs);
    } else if (m_assetsModel && is(".cwxf")) {
        plan.folder = WU::getMeasureChartWorkflowsFolder(cs);
    } else if (m_assetsModel && is(".rmxf")) {
        plan.folder = WU::getMeasureReferenceMeasurementsFolder(cs);
    } else if (m_assetsModel && is(".rwxf")) {
        plan.folder = WU::getMeasureReferenceWorkflowsFolder(cs);
    } else if (m_assetsModel && is(".mxf")) {
        plan.folder = getMeasurementFolder(name);
        // Outside printer QA, two or more selected measurements travel together: with three
        // selected, three names go out and the badge shows 3. They share the folder found for the
        // pressed file. In printer QA just the pressed file is dragged.
        if (selectedFiles.size() >= 2 && type != eWorkflowPrinterQA) {
            plan.names = selectedFiles;
            plan.image = badgedImage(int(selectedFiles.size()));
        }
    } else if (m_assetsModel && is(".rxf")) {
        if (type == eWorkflowPrinterProfileLinearization)
            plan.folder = WU::getLinearizationResultsFolder(cs);
        plan.names = selectedFiles;
    } else if (m_assetsModel && is(".oxf")) {
        plan.folder = WU::getOBCParametersFolder(cs);
    } else if (m_assetsModel && is(".sxf")) {
        plan.folder = WU::getProfileSettingsFolder(cs);
    } else if (is(".lxf")) {
        plan.folder = WU::getLightingParametersFolder();
    } else if (is(".pwxf")) {
        plan.folder = WU::getPrinterWorkflowsFolder(type, cs);
    } else if (m_assetsModel && is(".lsxf")) {
        plan.folder = WU::getDeviceLinkProfileSettingsFolder();
    } else if (is(".dpxf")) {
        plan.folder = WU::getDisplayProfileOptionsFolder();
    } else if (is(".dpsf")) {
        plan.folder = WU::getDisplayProfileSettingsFolder();
    } else if (is(".dptf")) {
        plan.folder = WU::getDisplayPatchSetsFolder();
    } else if (is(".dmxf")) {
        plan.folder = WU::getDisplayMeasurementsFolder();
    } else if (is(".dwxf")) {
        plan.folder = WU::getDisplayWorkflowsFolder();
    } else if (is(".ppxf")) {
        plan.folder = WU::getProjectorProfileOptionsFolder();
    } else if (is(".pmxf")) {
        plan.folder = WU::getProjectorMeasurementsFolder();
    } else if (is(".ppsf")) {
        plan.folder = WU::getProjectorProfileSettingsFolder();
    } else if (is(".pjxf")) {
        plan.folder = WU::getProjectorWorkflowsFolder();
    } else {
        matched = false;
    }
    if (!matched)
        return std::nullopt;
    selectedFiles = plan.names;
    // Still null unless a badged measurement image was made above.
    if (plan.image.isNull())
        plan.image = QPixmap(AssetKinds::dragIconPath(name));
    const bool deviceLinkProfile = type == eWorkflowDeviceLinkProfile && AssetKinds::isIccProfilePath(name);
    // Asks for the class of the profile just in the device link workflow; elsewhere 0 is passed
    // on, sparing the lookup.
    const int profileClass = deviceLinkProfile ? KaleonEngine::profileDeviceClass(plan.folder + name) : 0;
    plan.type = AssetKinds::dragAssetType(name, type, profileClass);
    return plan;
}

void BaseAssetTreeView::mouseMoveEvent(QMouseEvent* event)
{
    // The item view's own drag is not used.
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // Below the platform's drag distance the movement still counts as part of a click.
    if ((event->pos() - pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    // Read at the press position, since the pointer may have moved on to another row by now.
    const QString name = indexAt(pressPos).data(Qt::DisplayRole).toString();
    if (name.isEmpty())
        return;
    const std::optional<DragPlan> plan = planDrag(name);
    if (!plan)
        return;
    // Sent before the drag starts, because exec() does not return until the drag is over.
    if (plan->type)
        emit sgAssetDragged(*plan->type);
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& dragged : plan->names)
        urls << QUrl(plan->folder + dragged, QUrl::TolerantMode);
    // The drag takes ownership of the mime data, which is therefore deleted along with it.
    data->setUrls(urls);
    drag->setMimeData(data);
    drag->setPixmap(plan->image);
    // Copy is the one action offered, so a drop target cannot ask for the file to be moved.
    const Qt::DropAction result = dragRunner() ? dragRunner()(*drag) : drag->exec(Qt::CopyAction);
    qDebug() << (result != Qt::IgnoreAction ? "NOT IgnoreAction" : "IgnoreAction");
    drag->deleteLater();
    dragFinished = true;
    emit sgAssetReleased();
    // Brings the tree back to its state before the drag: the actions find no file until a new
    // selection is made, and multiple selection is off.
    selectedFiles.clear();
    shiftHeld = false;
    setSelectionMode(QAbstractItemView::SingleSelection);
}

// The tree is taken over without being made a child widget, so it may be placed elsewhere; the
// destructor still deletes it.
BaseAssetView::BaseAssetView(QWidget* parent, BaseAssetTreeView* tree)
    : QWidget(parent)
    , m_treeView(tree)
{
    setObjectName(QStringLiteral("_assetView"));
}

BaseAssetView::~BaseAssetView()
{
    // The tree usually sits in the window's layout rather than in the panel.
    delete m_treeView.data();
}

void BaseAssetView::clearSelection()
{
    if (m_treeView)
        m_treeView->clearSelection();
}

// Returns the root so that the caller can append its groups below the spacer. In an empty model
// the spacer is row 0 and the first group row 1.
QStandardItem* BaseAssetView::appendSpacerRow()
{
    QStandardItem* root = m_itemModel.invisibleRootItem();
    root->appendRow(new ZevrinStandardItem(QString(), false));
    return root;
}

void BaseAssetView::attachModel(AssetsModel* model)
{
    // Cuts all connections from the old model to this panel, so its rebuild signals no longer
    // arrive after the change.
    if (m_assetsModel)
        disconnect(m_assetsModel, nullptr, this, nullptr);
    m_assetsModel = model;
    if (!m_treeView)
        return;
    m_treeView->setAssetsModel(model, this);
    // A null model leaves the tree without rows. setModel also creates the selection model, so the
    // connection below has to come after it.
    m_treeView->setModel(model ? &m_itemModel : nullptr);
    // Attaching again with the same item model keeps the selection model, and UniqueConnection
    // then prevents a second connection.
    if (model && m_treeView->selectionModel())
        connect(m_treeView->selectionModel(), &QItemSelectionModel::selectionChanged, m_treeView.data(),
            &BaseAssetTreeView::onUpdateFileName, Qt::UniqueConnection);
}
