/*
 * Turns the names of selected rows into operations on workspace files. onFileSelected fills
 * selectedFiles, pathOf puts the folder from getFolderForFile in front of a name, and the delete,
 * rename and save handlers act on that path. A rename spans several events: onRenameFile opens an
 * editor and sets renaming, and finishRename ends it after a key, a closing editor or a changed
 * selection. After a change on disk, requestRebuild signals through the shared AssetsModel that
 * the lists must be built again. attachModel ties the tree, the item model and the AssetsModel
 * together.
 */
#include "BaseAssetView.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QUrl>

#include "AssetsModel.h"
#include "MainLog.h"
#include "PromptService.h"
#include "WorkflowModel.h"
#include "WorkspaceUtilities.h"
#include "ZevrinStandardItem.h"

namespace {

// One function object serves all trees; it is created on first use and stays empty until
// setRevealFolder fills it.
BaseAssetTreeView::RevealFolder& revealFolder()
{
    static BaseAssetTreeView::RevealFolder reveal;
    return reveal;
}

// The dot is part of the test, so "a.MXF" is a measurement and "a.pmxf" is not.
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
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && name != QLatin1String(".")
        && name != QLatin1String("..");
}

} // namespace

// The folder must end in a separator, because the name is simply appended: "/w/" and "a.mxf" give
// "/w/a.mxf". An empty result means the file cannot be located, and callers must check for it
// before touching the disk.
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
    // Rows can be dragged out, but nothing can be dropped into the tree.
    setDragDropMode(QAbstractItemView::DragOnly);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // With both directions ignored, the surrounding layout alone sets the size and long file names
    // cannot widen the panel.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // Not virtual here: a subclass adds its own actions in its constructor.
    BaseAssetTreeView::createActions();
}

// The actions are children of the tree and go with it. keyPressEvent also triggers them directly.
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

void BaseAssetTreeView::selectAsWorkflow() { }

void BaseAssetTreeView::triggerLoadShortcut(eWorkflowType, QKeyEvent*) { }

QString BaseAssetTreeView::getFolderForFile(const QString&)
{
    return QString();
}

void BaseAssetTreeView::setRevealFolder(RevealFolder reveal)
{
    revealFolder() = std::move(reveal);
}

void BaseAssetTreeView::setAssetsModel(AssetsModel* model, BaseAssetView* view)
{
    m_assetsModel = model;
    m_assetView = view;
}

eWorkflowType BaseAssetTreeView::currentWorkflowType()
{
    return eWorkflowType(WorkflowModel::getCurrentWorkflowType());
}

// Optimization looks the folder up by file name; the other workflows use a fixed folder for the
// current color space, and printer QA shares the one of linearization.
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
        // In printer QA a measurement can lie in one of two folders, so the list of reference
        // measurements decides by exact name.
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
        return WorkspaceUtilities::getDisplayPatchSetsFolder();
    default:
        return WorkspaceUtilities::getMeasurementsFolder(colorSpace);
    }
}

// Rebuilds selectedFiles from scratch on each call. With a.mxf, b.mxf and c.icc selected, a call
// for a.mxf lists the two measurements, while a call for c.icc lists only c.icc.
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
    // The workflow tree has its own rebuild signal; the other trees ask for the files of the
    // current workflow type.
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
    // Removes the trailing separator, so "/w/charts/" becomes "/w/charts". An empty string stays
    // empty and is caught by the next test.
    folder.chop(1);
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return;
    // A function set through setRevealFolder replaces the desktop service completely; its result
    // is not looked at.
    if (revealFolder()) {
        revealFolder()(folder);
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("The folder %1 could not be opened.").arg(folder));
}

// Asks separately for each selected file, with No as the default button. A name without a path or
// without a file on disk is skipped silently, and a No moves on to the next file instead of ending
// the loop.
void BaseAssetTreeView::onDeleteFile()
{
    if (selectedFiles.isEmpty())
        return;
    // The list may be rebuilt by the rebuild requests below.
    const QStringList names = selectedFiles;
    for (const QString& name : names) {
        const QString path = pathOf(name);
        if (path.isEmpty() || !QFileInfo(path).isFile())
            continue;
        const QMessageBox::StandardButton answer
            = PromptService::instance()->prompt(QApplication::activeWindow(), QMessageBox::Question, tr("Delete File"),
                tr("Do you really want to delete %1?").arg(name), QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes)
            continue;
        if (!QFile::remove(path))
            warn(tr("Unable to delete %1").arg(name));
        requestRebuild();
    }
    if (m_assetsModel)
        emit m_assetsModel->sgRebuildAssetView(currentWorkflowType());
}

void BaseAssetTreeView::onRenameFile()
{
    if (selectedFiles.size() != 1)
        return;
    // The old path is fixed now, because the selection, the workflow and the row's text can change
    // while the editor is open; finishRename relies on this value.
    renamePath = pathOf(selectedFiles.first());
    const QModelIndexList selected = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    if (selected.isEmpty())
        return;
    editIndex = selected.first();
    // The items stay read-only to the edit triggers; only this editor changes a name.
    openPersistentEditor(editIndex);
    if (QWidget* editor = indexWidget(editIndex))
        editor->setFocus();
    // Set last, so finishRename and closeEditor treat the rename as running only once its editor
    // has been opened.
    renaming = true;
}

// Puts the old name back into the row after a refused rename, so the tree shows what is on disk.
// It does nothing for another kind of model or an index without an item.
void BaseAssetTreeView::restoreEditedName(const QString& name)
{
    if (auto* standard = qobject_cast<QStandardItemModel*>(model())) {
        if (QStandardItem* item = standard->itemFromIndex(editIndex))
            item->setText(name);
    }
}

// Also connected to selectionChanged in attachModel, so choosing another row commits an open
// rename. Without one, finishRename returns at once.
void BaseAssetTreeView::onUpdateFileName()
{
    finishRename(true);
}

void BaseAssetTreeView::finishRename(bool commit)
{
    if (!renaming)
        return;
    // Cleared before the editor is committed and closed, because those calls can lead back here
    // through closeEditor; the second call then ends at the test above.
    renaming = false;
    // Closing a persistent editor writes nothing back by itself.
    if (QWidget* editor = indexWidget(editIndex); editor && commit)
        commitData(editor);
    closePersistentEditor(editIndex);
    const QString newName = editIndex.data(Qt::DisplayRole).toString();
    if (newName.isEmpty())
        return;
    const QFileInfo old(renamePath);
    const QString oldName = old.fileName();
    QString newPath = old.path() + QLatin1Char('/') + newName;
    // Covers Escape and an unedited name. It comes before the check of the file, so closing the
    // editor without a change gives no warning even if the file has gone.
    if (newPath == renamePath)
        return;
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
    // Keeps the file's kind when the ending was left out: renaming "a.mxf" to "b" gives "b.mxf". A
    // name typed as "b.MXF" already ends in the suffix, apart from case, and stays as it is.
    const QString oldSuffix = old.suffix();
    if (QFileInfo(newPath).suffix() != oldSuffix && !newPath.endsWith(oldSuffix, Qt::CaseInsensitive))
        newPath += QLatin1Char('.') + oldSuffix;
    // QFile::rename never replaces an existing file, so no other file is lost.
    if (!QFile::rename(renamePath, newPath)) {
        warn(tr("Unable to rename %1").arg(oldName));
        restoreEditedName(oldName);
        return;
    }
    // A measurement may have a text file of the same base name beside it, which moves along:
    // "a.txt" becomes "b.txt". The result is ignored, since the companion need not exist.
    if (oldSuffix.compare(QLatin1String("mxf"), Qt::CaseInsensitive) == 0) {
        QString oldText = renamePath;
        QString newText = newPath;
        oldText.chop(oldSuffix.size());
        newText.chop(oldSuffix.size());
        QFile::rename(oldText + QLatin1String("txt"), newText + QLatin1String("txt"));
    }
    requestRebuild();
}

// The tree's own handling is bypassed only for the rename editor, recognized by its widget. The
// revert hint, sent for Escape, becomes commit = false; other hints commit the text.
void BaseAssetTreeView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Return, Escape or leaving the editor ends the rename; Escape has written nothing.
    if (renaming && editor && editor == indexWidget(editIndex)) {
        finishRename(hint != QAbstractItemDelegate::RevertModelCache);
        return;
    }
    QTreeView::closeEditor(editor, hint);
}

// Moves the file instead of copying it: after success it is gone from its old folder, which is why
// the tree needs a rebuild.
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
    // Checked a second time, because the file can disappear while the dialog is open.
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
    // Remembered for keyPressEvent, which has no mouse position of its own and uses this one to
    // find the row last pressed.
    if (event->button() == Qt::LeftButton)
        pressPos = event->pos();
    // Multiple selection ends with the first press made without Shift. The mode must change before
    // the base class handles the press, since it decides there what gets selected.
    if (selectionMode() == QAbstractItemView::ExtendedSelection && !shiftHeld)
        setSelectionMode(QAbstractItemView::SingleSelection);
    QTreeView::mousePressEvent(event);
}

void BaseAssetTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && dragFinished) {
        emit sgAssetReleased();
        dragFinished = false;
        shiftHeld = false;
    }
    QTreeView::mouseReleaseEvent(event);
}

void BaseAssetTreeView::keyPressEvent(QKeyEvent* event)
{
    // Comes first, so that a Backspace or Delete that reaches the tree during a rename cannot
    // start deleting the file. Other keys are dropped until the rename ends.
    if (renaming) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            onUpdateFileName();
        return;
    }
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
        deleteAction->trigger();
        return;
    }
    // An exact comparison: Alt together with Shift or Ctrl does not count.
    const bool altAlone = event->modifiers() == Qt::AltModifier;
    if (altAlone && event->key() == Qt::Key_N) {
        renameAction->trigger();
        return;
    }
    // If no row lies at the position, the index is invalid, its text is empty and the answer is
    // false.
    const bool onMeasurement = isMeasurementName(indexAt(pressPos).data(Qt::DisplayRole).toString());
    if (altAlone) {
        if (event->key() == Qt::Key_F)
            showInFinderAction->trigger();
        else if (event->key() == Qt::Key_W)
            selectAsWorkflow();
        return;
    }
    // Shift opens multiple selection only after a press on a measurement, in line with the rule in
    // onFileSelected.
    if (event->key() == Qt::Key_Shift && onMeasurement) {
        setSelectionMode(QAbstractItemView::ExtendedSelection);
        shiftHeld = true;
        return;
    }
    QTreeView::keyPressEvent(event);
}

void BaseAssetTreeView::keyReleaseEvent(QKeyEvent* event)
{
    // With two or more files selected the flag outlives the key, so the next press does not drop
    // the tree back to single selection.
    if (selectedFiles.size() <= 1 && event->key() == Qt::Key_Shift)
        shiftHeld = false;
    // Load shortcuts run when the letter is released while Alt is still down; keyPressEvent has
    // already swallowed the press. Without a known workflow there is nothing to load into.
    if (event->modifiers() == Qt::AltModifier) {
        const eWorkflowType type = currentWorkflowType();
        if (type == eWorkflowUnknown)
            return;
        triggerLoadShortcut(type, event);
    }
    QTreeView::keyReleaseEvent(event);
}

// Left empty on purpose of the event: it ends here and does not reach QTreeView.
void BaseAssetTreeView::contextMenuEvent(QContextMenuEvent*) { }

BaseAssetView::BaseAssetView(QWidget* parent, BaseAssetTreeView* tree)
    : QWidget(parent)
    , m_treeView(tree)
{
    setObjectName(QStringLiteral("_assetView"));
}

// The guarded pointer is null if the window has already destroyed the tree, and deleting null does
// nothing. Otherwise the tree goes before m_itemModel, the member it displays.
BaseAssetView::~BaseAssetView()
{
    // The tree usually sits in the window's layout rather than in the panel.
    delete m_treeView.data();
}

// Clearing a selection emits selectionChanged, so a rename still open is committed by this call.
void BaseAssetView::clearSelection()
{
    if (m_treeView)
        m_treeView->clearSelection();
}

// Returns the root item, not the new row, so that the caller can append further rows after the
// spacer. The model owns the row.
QStandardItem* BaseAssetView::appendSpacerRow()
{
    QStandardItem* root = m_itemModel.invisibleRootItem();
    root->appendRow(new ZevrinStandardItem(QString(), false));
    return root;
}

// Accepts null, which empties the tree. The old model is disconnected first; otherwise its signals
// would still reach this panel.
void BaseAssetView::attachModel(AssetsModel* model)
{
    if (m_assetsModel)
        disconnect(m_assetsModel, nullptr, this, nullptr);
    m_assetsModel = model;
    if (!m_treeView)
        return;
    m_treeView->setAssetsModel(model, this);
    m_treeView->setModel(model ? &m_itemModel : nullptr);
    // Must follow setModel, which gives the tree a new selection model when the model changes. If
    // the same model is set again the selection model stays, and the unique connection prevents a
    // second call per change.
    if (model && m_treeView->selectionModel())
        connect(m_treeView->selectionModel(), &QItemSelectionModel::selectionChanged, m_treeView.data(),
            &BaseAssetTreeView::onUpdateFileName, Qt::UniqueConnection);
}
