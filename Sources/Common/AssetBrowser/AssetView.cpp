#include "AssetView.h"

#include "AssetsModel.h"

AssetTreeView::AssetTreeView(QWidget* parent)
    : BaseAssetTreeView(QStringLiteral("assetTreeView"), parent)
{
}

AssetView::AssetView(QWidget* parent)
    : BaseAssetView(parent, new AssetTreeView)
{
    connect(m_treeView, &QAbstractItemView::pressed, this, &AssetView::onAssetSelected);
}

AssetTreeView* AssetView::assetTree() const
{
    return static_cast<AssetTreeView*>(m_treeView.data());
}

void AssetView::setAssetsModel(AssetsModel* model)
{
    attachModel(model);
    if (!model)
        return;
    connect(model, &AssetsModel::sgRefreshAssetView, this, &AssetView::onRefreshAssetView, Qt::UniqueConnection);
    connect(model, &AssetsModel::sgRebuildAssetView, this, &AssetView::onRebuildAssetView, Qt::UniqueConnection);
}

void AssetView::onAssetSelected(const QModelIndex& index)
{
    if (m_treeView)
        m_treeView->onFileSelected(index);
}

void AssetView::onRefreshAssetView(eWorkflowType, eWorkflowStep) { }

void AssetView::onRebuildAssetView(eWorkflowType) { }
