#include "BaseAssetView.h"

#include <QItemSelectionModel>

#include "AssetsModel.h"

BaseAssetTreeView::BaseAssetTreeView(const QString& name, QWidget* parent)
    : QTreeView(parent)
{
    setObjectName(name);
    setHeaderHidden(true);
    setAnimated(true);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setFocusPolicy(Qt::WheelFocus);
    setDragDropMode(QAbstractItemView::DragOnly);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void BaseAssetTreeView::setAssetsModel(AssetsModel* model, BaseAssetView* view)
{
    m_assetsModel = model;
    m_assetView = view;
}

void BaseAssetTreeView::onFileSelected(const QModelIndex& index)
{
    selectedFiles.clear();
    if (index.isValid())
        selectedFiles << index.data(Qt::DisplayRole).toString();
}

void BaseAssetTreeView::onUpdateFileName()
{
    // Renaming in place comes with the tree's context menu; nothing is being renamed.
}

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

void BaseAssetView::attachModel(AssetsModel* model)
{
    if (m_assetsModel)
        disconnect(m_assetsModel, nullptr, this, nullptr);
    m_assetsModel = model;
    if (!m_treeView)
        return;
    m_treeView->setAssetsModel(model, this);
    m_treeView->setModel(model ? &m_itemModel : nullptr);
    if (model && m_treeView->selectionModel())
        connect(m_treeView->selectionModel(), &QItemSelectionModel::selectionChanged, m_treeView.data(),
            &BaseAssetTreeView::onUpdateFileName, Qt::UniqueConnection);
}
