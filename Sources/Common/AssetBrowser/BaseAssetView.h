// The asset panels' bases: the tree that lists files of the workspace and the panel that holds
// one tree and the item model shown in it. The panels share one AssetsModel and never delete it.
#ifndef VELQUOR_BASEASSETVIEW_H
#define VELQUOR_BASEASSETVIEW_H

#include <QModelIndex>
#include <QPointer>
#include <QStandardItemModel>
#include <QStringList>
#include <QTreeView>

#include "AssetType.h"
#include "AssetsModel.h"
#include "WorkflowTypes.h"
class BaseAssetView;

class BaseAssetTreeView : public QTreeView {
    Q_OBJECT
public:
    BaseAssetTreeView(const QString& name, QWidget* parent);

    // The model and the panel that shows this tree; neither is owned.
    virtual void setAssetsModel(AssetsModel* model, BaseAssetView* view);
    AssetsModel* assetsModel() const { return m_assetsModel; }
    BaseAssetView* assetView() const { return m_assetView; }
    // Names (with extension, without folder) of the selected files.
    QStringList selectedFiles;

signals:
    void sgAssetDragged(AssetType type);
    void sgAssetReleased();
    void sgAnimateUpdate(eWorkflowStep step);

public slots:
    void onFileSelected(const QModelIndex& index);
    void onUpdateFileName();

private:
    QPointer<AssetsModel> m_assetsModel;
    BaseAssetView* m_assetView = nullptr;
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
