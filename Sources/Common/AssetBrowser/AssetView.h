// The asset panel of the left page stack and its tree: the workspace files of the current
// workflow type, and the requests to open one of them in a page.
#ifndef VELQUOR_ASSETVIEW_H
#define VELQUOR_ASSETVIEW_H

#include <QStringList>

#include "BaseAssetView.h"

class AssetTreeView : public BaseAssetTreeView {
    Q_OBJECT
public:
    explicit AssetTreeView(QWidget* parent = nullptr);

    // The workspace folder of a listed file by its ending, for the current workflow; empty for a
    // kind the tree does not list.
    QString getFolderForFile(const QString& fileName) override;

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
};

class AssetView : public BaseAssetView {
    Q_OBJECT
public:
    explicit AssetView(QWidget* parent = nullptr);

    void setAssetsModel(AssetsModel* model) override;
    AssetTreeView* assetTree() const;

public slots:
    void onAssetSelected(const QModelIndex& index);
    // The tree builder comes with the asset browser's own work: the tree stays empty.
    void onRefreshAssetView(eWorkflowType workflowType, eWorkflowStep step);
    // Lists the workspace files of the workflow type's kinds, group by group, under a spacer row.
    void onRebuildAssetView(eWorkflowType workflowType);

private:
    struct Group;
    void appendGroup(const Group& group);
    // The profiles of the masks, which also become the asset model's profile cache.
    QMap<QString, QFileInfo> collectProfiles(const QList<int>& masks, bool deviceLink);
};

#endif
