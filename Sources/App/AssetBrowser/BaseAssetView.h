// The asset panels' bases: the tree that lists files of the workspace and the panel that holds
// one tree and the item model shown in it. The panels share one AssetsModel and never delete it.
// The tree deletes, renames and moves the listed files; each change asks first or keeps the old
// file when it cannot be made, and then asks the panels to rebuild.
#ifndef VELQUOR_BASEASSETVIEW_H
#define VELQUOR_BASEASSETVIEW_H

#include <QModelIndex>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QStandardItemModel>
#include <QStringList>
#include <QTreeView>

#include <functional>
#include <optional>

#include "AssetType.h"
#include "AssetsModel.h"
#include "WorkflowTypes.h"

class QAction;
class QDrag;
class QKeyEvent;
class BaseAssetView;

class BaseAssetTreeView : public QTreeView {
    Q_OBJECT
public:
    BaseAssetTreeView(const QString& name, QWidget* parent);

    // The model and the panel that shows this tree; neither is owned.
    virtual void setAssetsModel(AssetsModel* model, BaseAssetView* view);
    AssetsModel* assetsModel() const { return m_assetsModel; }
    BaseAssetView* assetView() const { return m_assetView; }

    // Folders of the current workflow type and colour space, ending with a separator.
    static QString getPatchSetFolder(const QString& fileName);
    static QString getTestChartFolder();
    QString getMeasurementFolder(const QString& fileName) const;

    // The folder of a listed file, ending with a separator; empty when the tree does not know it.
    virtual QString getFolderForFile(const QString& fileName);

    // Opens a folder in the desktop's file browser; a test may put its own in place (empty: the
    // desktop's). Returns whether it was handed on.
    using RevealFolder = std::function<bool(const QString& folder)>;
    static void setRevealFolder(RevealFolder reveal);

    // What a drag of the pressed file carries: the folder of all dragged names, the names, the
    // kind announced to the step panel (none for some) and the drag image. Nothing for a file
    // that is not dragged; it may narrow selectedFiles to the pressed name.
    struct DragPlan {
        QString folder;
        QStringList names;
        std::optional<AssetType> type;
        QPixmap image;
    };
    std::optional<DragPlan> planDrag(const QString& pressedName);
    // Runs a prepared drag and answers the drop action; a test may put its own in place (empty:
    // the drag's own nested loop).
    using DragRunner = std::function<Qt::DropAction(QDrag& drag)>;
    static void setDragRunner(DragRunner runner);

    QAction* deleteFileAction() const { return deleteAction; }
    QAction* renameFileAction() const { return renameAction; }
    QAction* showFolderAction() const { return showInFinderAction; }
    bool isRenaming() const { return renaming; }

    // Names (with extension, without folder) of the selected files.
    QStringList selectedFiles;

signals:
    void sgAssetDragged(AssetType type);
    void sgAssetReleased();
    void sgAnimateUpdate(eWorkflowStep step);

public slots:
    void onFileSelected(const QModelIndex& index);
    void onUpdateFileName();

private slots:
    void onShowInFinder();
    void onDeleteFile();
    void onRenameFile();

public slots:
    // Moves the single selected file to a path chosen in a save dialog.
    void onSaveAsFile();

protected:
    virtual void createActions();
    virtual void selectAsWorkflow();
    virtual void triggerLoadShortcut(eWorkflowType type, QKeyEvent* event);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

    // After a file changed: the workflow selector for the workflow tree, else the asset panel.
    void requestRebuild();
    // The full path of a listed file; empty when the tree knows no absolute folder for it.
    QString pathOf(const QString& fileName);
    static eWorkflowType currentWorkflowType();

    QPointer<AssetsModel> m_assetsModel;
    BaseAssetView* m_assetView = nullptr;
    QModelIndex editIndex;
    QPoint pressPos;
    QAction* deleteAction = nullptr;
    QAction* renameAction = nullptr;
    QAction* showInFinderAction = nullptr;
    QString renamePath;
    bool dragFinished = false;
    bool shiftHeld = false;
    bool renaming = false;
    bool workflowTree = false;

private:
    void restoreEditedName(const QString& name);
    void finishRename(bool commit);
};

class BaseAssetView : public QWidget {
    Q_OBJECT
public:
    // The panel owns its tree; the window places the tree into the panel's layout.
    BaseAssetView(QWidget* parent, BaseAssetTreeView* tree);
    ~BaseAssetView() override;

    // Drops the previous model, shows the new one (null: none) in the tree and connects the
    // model's refresh and rebuild signals to the panel.
    virtual void setAssetsModel(AssetsModel* model) = 0;
    AssetsModel* assetsModel() const { return m_assetsModel; }
    BaseAssetTreeView* treeView() const { return m_treeView; }
    QStandardItemModel* itemModel() { return &m_itemModel; }

    void clearSelection();
    // One empty, disabled row at the end of the top level; returns the invisible root item.
    QStandardItem* appendSpacerRow();

signals:
    void sgAnimateUpdate(eWorkflowStep step);
    void sgSetWidth(int width);

protected:
    // The part of setAssetsModel both panels share.
    void attachModel(AssetsModel* model);

    QPointer<BaseAssetTreeView> m_treeView;
    QPointer<AssetsModel> m_assetsModel;
    QStandardItemModel m_itemModel;
};

#endif
