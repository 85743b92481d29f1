// The saved-workflows panel of the left page stack and its tree of workflow files.
#ifndef VELQUOR_WORKFLOWASSETVIEW_H
#define VELQUOR_WORKFLOWASSETVIEW_H

#include "BaseAssetView.h"

class WorkflowAssetTreeView : public BaseAssetTreeView {
    Q_OBJECT
public:
    explicit WorkflowAssetTreeView(QWidget* parent = nullptr);

signals:
    // The full path of the workflow file to open.
    void sgLoadWorkFlow(const QString& path);

public slots:
    // Opening a workflow file comes with the workflow file browser: nothing is opened.
    bool onLoadWorkflow();
};

class WorkflowAssetView : public BaseAssetView {
    Q_OBJECT
public:
    explicit WorkflowAssetView(QWidget* parent = nullptr);

    void setAssetsModel(AssetsModel* model) override;
    WorkflowAssetTreeView* workflowTree() const;

signals:
    void sgLoadWorkFlow(const QString& path);

public slots:
    void onWorkFlowSelected(const QModelIndex& index);
    // The list of saved workflow files comes with the workflow file browser: the tree stays empty.
    void onRebuildWorkflowSelector(bool show);
};

#endif
