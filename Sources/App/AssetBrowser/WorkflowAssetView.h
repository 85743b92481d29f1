// The saved-workflows panel of the left page stack and its tree of workflow files.
#ifndef VELQUOR_WORKFLOWASSETVIEW_H
#define VELQUOR_WORKFLOWASSETVIEW_H

#include "BaseAssetView.h"

class WorkflowAssetTreeView : public BaseAssetTreeView {
    Q_OBJECT
public:
    explicit WorkflowAssetTreeView(QWidget* parent = nullptr);

    // The folder of a workflow file of the current item, by its ending, type and colour space.
    QString getFolderForFile(const QString& fileName) override;
    // The context menu for the current item: "Select as workflow" and the file actions for a
    // printer, display or projector workflow file; empty for anything else.
    QList<QAction*> contextMenuEntries();
    QAction* selectAsWorkflowFileAction() const { return selectAsWorkflowAction; }

signals:
    // The full path of the workflow file to open.
    void sgLoadWorkFlow(const QString& path);

public slots:
    // Announces the step and asks to open the current item's workflow file; whether it did.
    bool onLoadWorkflow();

protected:
    void createActions() override;
    void selectAsWorkflow() override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QAction* selectAsWorkflowAction = nullptr;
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
    // Lists the saved workflow files by kind, the groups the edition shows, all expanded.
    void onRebuildWorkflowSelector(bool show);
};

#endif
