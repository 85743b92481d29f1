/*
 * Maps the files shown in the asset tree to their workspace folders and connects the panel to the
 * asset model. A press on a row reaches onAssetSelected, which hands the index to the tree so that
 * its selectedFiles list is current before an action uses it. The actions in the base class then
 * call getFolderForFile to turn those bare names into paths. The answer depends on the workflow
 * and color space that are current at the time of the call.
 */
#include "AssetView.h"

#include "AssetKinds.h"
#include "AssetsModel.h"
#include "WorkflowModel.h"
#include "WorkspaceUtilities.h"

AssetTreeView::AssetTreeView(QWidget* parent)
    : BaseAssetTreeView(QStringLiteral("assetTreeView"), parent)
{
}

// Each ending is compared with its dot, so the order of the tests does not matter for look-alikes:
// "a.dpxf" ends in "dpxf", not ".pxf", and falls through to its own test. Case is ignored, so
// "A.PXF" counts as a patch set. An ending without a test gives an empty string, which pathOf
// treats as no path.
QString AssetTreeView::getFolderForFile(const QString& fileName)
{
    using WU = WorkspaceUtilities;
    const auto cs = TestChartColorSpace(WorkflowModel::getCurrentColorSpace());
    const auto ends
        = [&](const char* extension) { return fileName.endsWith(QLatin1String(extension), Qt::CaseInsensitive); };
    if (ends(".pxf"))
        return getPatchSetFolder(fileName);
    if (ends(".txf"))
        return getTestChartFolder();
    if (ends(".mxf"))
        return getMeasurementFolder(fileName);
    if (ends(".lxf"))
        return WU::getLightingParametersFolder();
    if (ends(".sxf"))
        return WU::getProfileSettingsFolder(cs);
    if (ends(".lsxf"))
        return WU::getDeviceLinkProfileSettingsFolder();
    if (ends(".oxf"))
        return WU::getOBCParametersFolder(cs);
    // Profiles have no fixed folder here; the asset model finds it in its cache, and without a
    // model the answer is empty.
    if (AssetKinds::isIccProfilePath(fileName))
        return m_assetsModel ? m_assetsModel->getProfileFolder(fileName) : QString();
    if (ends(".pwxf"))
        return WU::getPrinterWorkflowsFolder(currentWorkflowType(), cs);
    if (ends(".rxf"))
        return WU::getLinearizationResultsFolder(cs);
    if (ends(".dpxf"))
        return WU::getDisplayProfileOptionsFolder();
    if (ends(".dpsf"))
        return WU::getDisplayProfileSettingsFolder();
    if (ends(".dmxf"))
        return WU::getDisplayMeasurementsFolder();
    if (ends(".dwxf"))
        return WU::getDisplayWorkflowsFolder();
    if (ends(".ppxf"))
        return WU::getProjectorProfileOptionsFolder();
    if (ends(".ppsf"))
        return WU::getProjectorProfileSettingsFolder();
    if (ends(".pmxf"))
        return WU::getProjectorMeasurementsFolder();
    if (ends(".cmxf"))
        return WU::getMeasureChartMeasurementsFolder(cs);
    if (ends(".cwxf"))
        return WU::getMeasureChartWorkflowsFolder(cs);
    if (ends(".rmxf"))
        return WU::getMeasureReferenceMeasurementsFolder(cs);
    if (ends(".rwxf"))
        return WU::getMeasureReferenceWorkflowsFolder(cs);
    if (ends(".dptf"))
        return WU::getDisplayPatchSetsFolder();
    if (ends(".pjxf"))
        return WU::getProjectorWorkflowsFolder();
    if (ends(".lwxf"))
        return WU::getDeviceLinkProfilingWorkflowsFolder();
    return QString();
}

AssetView::AssetView(QWidget* parent)
    : BaseAssetView(parent, new AssetTreeView)
{
    connect(m_treeView, &QAbstractItemView::pressed, this, &AssetView::onAssetSelected);
}

AssetTreeView* AssetView::assetTree() const
{
    // The cast holds because the constructor passes an AssetTreeView to the base; the result is
    // null once the tree is destroyed.
    return static_cast<AssetTreeView*>(m_treeView.data());
}

void AssetView::setAssetsModel(AssetsModel* model)
{
    // This must come before the connects below, because it cuts the connections from the previous
    // model to this panel, even when the same model is set again.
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
