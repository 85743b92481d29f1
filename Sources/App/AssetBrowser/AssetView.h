// The asset panel of the left page stack and its tree: the workspace files of the current
// workflow type, and the requests to open one of them in a page.
#ifndef VELQUOR_ASSETVIEW_H
#define VELQUOR_ASSETVIEW_H

#include <QStringList>

#include <functional>
#include <optional>

#include "BaseAssetView.h"

class AssetTreeView : public BaseAssetTreeView {
    Q_OBJECT
public:
    explicit AssetTreeView(QWidget* parent = nullptr);

    // The workspace folder of a listed file by its ending, for the current workflow; empty for a
    // kind the tree does not list.
    QString getFolderForFile(const QString& fileName) override;

    // What the context menu holds for the selection in the current workflow: the fitting load-in
    // actions, then Delete, Rename and Show in Finder; nothing when no menu is shown. In printer QA a
    // single plain measurement lets further ones join the selection.
    std::optional<QList<QAction*>> contextMenuEntries();
    // The load-in action an Alt+letter key triggers in a workflow type; null for none.
    QAction* shortcutAction(eWorkflowType type, int key) const;

    // The load-in actions, each named as its member; the tree owns them.
    QAction* controlWedgeAction = nullptr;
    QAction* wedgeLayoutAction = nullptr;
    QAction* patchSetAction = nullptr;
    QAction* qaReferenceAction = nullptr;
    QAction* testChartAction = nullptr;
    QAction* measurementAction = nullptr;
    QAction* averageMeasurementsAction = nullptr;
    QAction* obcAction = nullptr;
    QAction* linearizationAction = nullptr;
    QAction* lightingAction = nullptr;
    QAction* referenceAction = nullptr;
    QAction* profileSettingsAction = nullptr;
    QAction* printerProfileAction = nullptr;
    QAction* printerWorkflowAction = nullptr;
    QAction* holeyCheckerProfileAction = nullptr;
    QAction* patchSetEditorAction = nullptr;
    QAction* dataSetAAction = nullptr;
    QAction* dataSetBAction = nullptr;
    QAction* displaySettingsAction = nullptr;
    QAction* displayProfileSettingsAction = nullptr;
    QAction* displayPatchSetAction = nullptr;
    QAction* displayMeasurementAction = nullptr;
    QAction* displayProfileAction = nullptr;
    QAction* displayWorkflowAction = nullptr;
    QAction* projectorSettingsAction = nullptr;
    QAction* projectorProfileSettingsAction = nullptr;
    QAction* projectorMeasurementAction = nullptr;
    QAction* projectorProfileAction = nullptr;
    QAction* projectorWorkflowAction = nullptr;
    QAction* defineChartAction = nullptr;
    QAction* defineChartMeasurementAction = nullptr;
    QAction* defineChartWorkflowAction = nullptr;
    QAction* defineReferenceAction = nullptr;
    QAction* defineReferenceMeasurementAction = nullptr;
    QAction* defineReferenceWorkflowAction = nullptr;
    QAction* sourceProfileAction = nullptr;
    QAction* destinationProfileAction = nullptr;
    QAction* deviceLinkSettingsAction = nullptr;
    QAction* deviceLinkProfileAction = nullptr;
    QAction* deviceLinkWorkflowAction = nullptr;

signals:
    // A file of the tree opened for a page; the argument is the file's full path.
    void sgLoadInPatchSetPage(const QString& path);
    void sgLoadInTestChartPage(const QString& path);
    void sgLoadInMeasurementPage(const QString& path);
    void sgLoadInMeasurementPage(const QStringList& paths);
    void sgLoadInOBCPage(const QString& path);
    void sgLoadInLinearizationResultsPage(const QString& path);
    void sgLoadInHoleyCheckerProfilePage(const QString& path);
    void sgLoadInReferencePage(const QString& path);
    void sgLoadInLightingParametersPage(const QString& path);
    void sgLoadInProfileSettingsPage(const QString& path);
    void sgLoadInPrinterProfilePage(const QString& path);
    void sgLoadInDataSetAPage(const QString& path);
    void sgLoadInDataSetBPage(const QString& path);
    void sgLoadInDefineChartPage(const QString& path);
    void sgLoadInDefineChartMeasurementPage(const QString& path);
    void sgLoadInSourceProfilePage(const QString& path);
    void sgLoadInDestinationProfilePage(const QString& path);
    void sgLoadInDeviceLinkProfileSettingsPage(const QString& path);
    void sgLoadInDeviceLinkProfilePage(const QString& path);
    void sgLoadInDisplayProfileOptionsPage(const QString& path);
    void sgLoadInDisplayProfileSettingsPage(const QString& path);
    void sgLoadInDisplayPatchSetPage(const QString& path);
    void sgLoadInDisplayMeasurementPage(const QString& path);
    void sgLoadInDisplayProfilePage(const QString& path);
    void sgLoadInPatchSetEditorPage(const QString& path);
    void sgLoadWorkFlow(const QString& path);

protected:
    void createActions() override;
    void triggerLoadShortcut(eWorkflowType type, QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private slots:
    void onLoadInPatchSetPage();
    void onLoadInTestChartPage();
    void onLoadInMeasurementPage();
    void onLoadInOBCPage();
    void onLoadInLinearizationResultsPage();
    void onLoadInReferencePage();
    void onLoadInLightingParametersPage();
    void onLoadInProfileSettingsPage();
    void onLoadInPrinterProfilePage();
    void onLoadInPrinterWorkflow();
    void onLoadInHoleyCheckerProfilePage();
    void onLoadInDataSetAPage();
    void onLoadInDataSetBPage();
    void onLoadInDisplaySettingsPage();
    void onLoadInDisplayProfileSettingsPage();
    void onLoadInDisplayPatchSetPage();
    void onLoadInDisplayMeasurementPage();
    void onLoadInDisplayProfilePage();
    void onLoadInDisplayWorkflow();
    void onLoadInProjectorSettingsPage();
    void onLoadInProjectorProfileSettingsPage();
    void onLoadInProjectorMeasurementPage();
    void onLoadInProjectorProfilePage();
    void onLoadInProjectorWorkflow();
    void onLoadInDefineChartPage();
    void onLoadInDefineChartMeasurementPage();
    void onLoadInDefineChartWorkflow();
    void onLoadInDefineReferencePage();
    void onLoadInDefineReferenceMeasurementPage();
    void onLoadInDefineReferenceWorkflow();
    void onLoadInSourceProfilePage();
    void onLoadInDestinationProfilePage();
    void onLoadInDeviceLinkSettingPage();
    void onLoadInDeviceLinkProfilePage();
    void onLoadInDeviceLinkWorkflow();
    void onLoadInPatchSetEditorPage();

private:
    // One accepted kind of a load-in: an ending (null: an ICC profile), its folder and, where the
    // kind has steps of its own, those.
    struct LoadKind {
        const char* ending;
        std::function<QString(const QString& name)> folder;
        QList<int> steps;
    };
    using Emitter = std::function<void(const QString& path)>;
    // The common rule: the first selected name, the first fitting kind, the steps, the signal.
    // stepsAfter are announced after the signal, and also when no kind fitted.
    void loadIn(const QList<LoadKind>& kinds, const QList<int>& steps, const Emitter& emitPath,
        const QList<int>& stepsAfter = {});
    QAction* makeAction(
        QAction*& member, const char* name, const char* text, const char* shortcut, void (AssetTreeView::*slot)());
    QString profileFolder(const QString& name) const;
};

class AssetView : public BaseAssetView {
    Q_OBJECT
public:
    explicit AssetView(QWidget* parent = nullptr);

    void setAssetsModel(AssetsModel* model) override;
    AssetTreeView* assetTree() const;

    // The root-level row of a step's group in a workflow type's tree.
    static int rowForStep(eWorkflowType workflowType, int step);
    // The node ids a rebuild opens again in the current workflow type.
    static QList<eWorkflowStep> restoreList();

public slots:
    void onAssetSelected(const QModelIndex& index);
    // Collapses the tree and opens the group of the step.
    void onRefreshAssetView(eWorkflowType workflowType, eWorkflowStep step);
    // Collapses the tree and opens the groups of the steps, in order.
    void onRefreshAssetView(eWorkflowType workflowType, QList<eWorkflowStep>& steps);
    // Lists the workspace files of the workflow type's kinds, group by group, under a spacer row.
    void onRebuildAssetView(eWorkflowType workflowType);
    // Stores the open state of a group the user (or a refresh) opened or closed.
    void onNodeExpanded(const QModelIndex& index);

    // Store the state of a group by its text in the workflow types of each slot.
    void setDisplayNodeSettings(const QString& currentNode, bool expanded);
    void setProjectorNodeSettings(const QString& currentNode, bool expanded);
    void setPrinterNodeSettings(const QString& currentNode, bool expanded);
    void setPrinterLinearizationNodeSettings(const QString& currentNode, bool expanded);
    void setDisplayQANodeSettings(const QString& currentNode, bool expanded);
    void setPrinterQANodeSettings(const QString& currentNode, bool expanded);
    void setMosaixNodeSettings(const QString& currentNode, bool expanded);
    void setDataAnalysisNodeSettings(const QString& currentNode, bool expanded);
    void setDeviceLinkNodeSettings(const QString& currentNode, bool expanded);
    void setPatchSetEditorNodeSettings(const QString& currentNode, bool expanded);
    void setDisplayUniformityNodeSettings(const QString& currentNode, bool expanded);

private:
    struct Group;
    void appendGroup(const Group& group);
    // The profiles of the masks, which also become the asset model's profile cache.
    QMap<QString, QFileInfo> collectProfiles(const QList<int>& masks, bool deviceLink);
};

#endif
