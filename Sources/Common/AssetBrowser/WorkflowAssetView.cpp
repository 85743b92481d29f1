/*
 * Adapts the shared asset tree and panel to workflows, passing a selected row on to the tree's
 * onFileSelected.
 */
#include "WorkflowAssetView.h"

#include "AssetsModel.h"
#include "MainLog.h"

WorkflowAssetTreeView::WorkflowAssetTreeView(QWidget* parent)
    : BaseAssetTreeView(QStringLiteral("workflowAssetTreeView"), parent)
{
    // Makes requestRebuild emit sgRebuildWorkflowSelector instead of sgRebuildAssetView.
    workflowTree = true;
}

bool WorkflowAssetTreeView::onLoadWorkflow()
{
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("The workflow file browser is not part of this build: no saved workflow is opened."));
    return false;
}

WorkflowAssetView::WorkflowAssetView(QWidget* parent)
    : BaseAssetView(parent, new WorkflowAssetTreeView)
{
}

WorkflowAssetTreeView* WorkflowAssetView::workflowTree() const
{
    // The constructor passes in this tree type, so the cast holds; null after the tree is
    // destroyed.
    return static_cast<WorkflowAssetTreeView*>(m_treeView.data());
}

void WorkflowAssetView::setAssetsModel(AssetsModel* model)
{
    attachModel(model);
}

void WorkflowAssetView::onWorkFlowSelected(const QModelIndex& index)
{
    if (m_treeView)
        m_treeView->onFileSelected(index);
}

void WorkflowAssetView::onRebuildWorkflowSelector(bool) { }
