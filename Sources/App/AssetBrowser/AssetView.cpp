/*
 * Fills the asset tree for a workflow type and connects it to the assets model and to the user's
 * clicks. A rebuild chooses a list of group builders, clears the item model, runs the builders in
 * order, hands the model to the view and finally opens the groups that restoreList names. Groups
 * are found again by row number, so their order here and the rows in rowForStep have to agree.
 * Profile scans have a second result besides the names in the tree: each one replaces the assets
 * model's profileCache, so the last scan decides what can be looked up there.
 */
#include "AssetView.h"

#include <QDir>
#include <QIcon>

#include <vector>

#include "AssetKinds.h"
#include "AssetsModel.h"
#include "StringsFactory.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"
#include "WorkspaceUtilities.h"
#include "ZevrinStandardItem.h"

AssetTreeView::AssetTreeView(QWidget* parent)
    : BaseAssetTreeView(QStringLiteral("assetTreeView"), parent)
{
    // The class is named in the call because virtual dispatch in a constructor doesn't reach a
    // derived class; a subclass with actions of its own has to create them itself.
    AssetTreeView::createActions();
}

// Chooses the folder by the file name's ending, ignoring case, and returns an empty string if
// nothing matches. The dot is part of each ending, so "a.dpxf" isn't taken for a ".pxf" file: its
// last four characters are "dpxf". Several folders also depend on the current colour space, so the
// same name can lead elsewhere after the user's workflow changes.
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
    // Profiles are recognised by AssetKinds rather than by one ending, and their folder comes from
    // the assets model. Without a model the result is empty, as for an unknown file.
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

// The tree is created here and handed to the base class, which is what allows assetTree to cast it
// back.
AssetView::AssetView(QWidget* parent)
    : BaseAssetView(parent, new AssetTreeView)
{
    // The pressed signal comes when the button goes down, before a release or a drag, so the file
    // is already selected by then.
    connect(m_treeView, &QAbstractItemView::pressed, this, &AssetView::onAssetSelected);
    // Both signals go to one slot, which asks the view whether the group is now open.
    connect(m_treeView, &QTreeView::expanded, this, &AssetView::onNodeExpanded);
    connect(m_treeView, &QTreeView::collapsed, this, &AssetView::onNodeExpanded);
}

AssetTreeView* AssetView::assetTree() const
{
    // The cast is unchecked and holds as long as m_treeView is the AssetTreeView made in the
    // constructor; a null pointer stays null.
    return static_cast<AssetTreeView*>(m_treeView.data());
}

// A null model is still passed to attachModel, but nothing is connected for it.
void AssetView::setAssetsModel(AssetsModel* model)
{
    attachModel(model);
    if (!model)
        return;
    // qOverload picks the version for a single step, since the slot's name alone is ambiguous. The
    // unique connection keeps a second call with the same model from making each signal run its
    // slot twice.
    connect(model, &AssetsModel::sgRefreshAssetView, this,
        qOverload<eWorkflowType, eWorkflowStep>(&AssetView::onRefreshAssetView), Qt::UniqueConnection);
    connect(model, &AssetsModel::sgRebuildAssetView, this, &AssetView::onRebuildAssetView, Qt::UniqueConnection);
}

void AssetView::onAssetSelected(const QModelIndex& index)
{
    if (m_treeView)
        m_treeView->onFileSelected(index);
}

// One top-level row of the tree with its children, built by a lambda in onRebuildAssetView and
// used up by appendGroup.
struct AssetView::Group {
    QString text;
    QStringList names;
    // Only the pointer is kept, so the path must outlive the group; the string literals used here
    // do.
    const char* icon;
    // Chooses the workflow drag hint over the data hint for the children. Builders that leave it
    // out get the data hint.
    bool workflowHint = false;
};

namespace {

const char* const profileIcon = ":/Profile-icon-16x16.png";
const char* const patchSetIcon = ":/Patchset-icon-16x16.png";
const char* const testChartIcon = ":/Testchart-icon-16x16.png";
const char* const measurementsIcon = ":/Measurements-icon-16x16.png";
const char* const printerIcon = ":/Printer-RGB-icon-16x16.png";

} // namespace

// Scans the user's and the computer's profile folders and then the hot folders, once for each
// mask, and gathers everything in a single map, which iterates in key order. deviceLink lifts the
// limit to this program's own profiles.
QMap<QString, QFileInfo> AssetView::collectProfiles(const QList<int>& masks, bool deviceLink)
{
    using WU = WorkspaceUtilities;
    const QString userFolder = WU::getColorSyncProfilesFolder(true);
    const QString computerFolder = WU::getColorSyncProfilesFolder(false);
    // Tells whether a hot folder lies in a profile folder that has been scanned already.
    // Separators are made native on both sides and trailing ones cut off, so "/p/icc/" becomes
    // "/p/icc" and matches the entry "/p/icc" as well as "/p/icc/sub".
    const auto inside = [](const QString& entry, QString folder) {
        folder = QDir::toNativeSeparators(folder);
        while (folder.endsWith(QDir::separator()))
            folder.chop(1);
        // Every string contains the empty string, so without the first test an empty profile
        // folder would rule out all hot folders.
        return !folder.isEmpty() && entry.contains(folder, Qt::CaseInsensitive);
    };
    const QString none = tr("None");
    const QStringList hotFolders = WorkflowSettings::instance()->hotFolders();
    QMap<QString, QFileInfo> found;
    for (int mask : masks) {
        // Below the profile folders only this program's own profiles, except for a device link.
        WU::getProfileFiles(userFolder, mask, found, !deviceLink, true);
        WU::getProfileFiles(computerFolder, mask, found, !deviceLink, true);
        for (const QString& hot : hotFolders) {
            const QString entry = QDir::toNativeSeparators(hot);
            // An entry holding the translated word for "None" is a slot without a folder, not a
            // path.
            if (entry == none || inside(entry, userFolder) || inside(entry, computerFolder))
                continue;
            // Hot folders are searched with the fourth argument false for any workflow, so
            // profiles from other programs are listed from there too.
            WU::getProfileFiles(hot, mask, found, false, false);
        }
    }
    // The cache is replaced, not extended: after several calls it holds only the masks of the last
    // one.
    if (m_assetsModel)
        m_assetsModel->profileCache = found;
    return found;
}

// Adds the group even if it has no names. The empty row is needed, because rowForStep counts on
// each group keeping its place.
void AssetView::appendGroup(const Group& group)
{
    StringsFactory* strings = StringsFactory::getInstance();
    const QString& hint = group.workflowHint ? strings->dragWorkflowHint : strings->dragDataHint;
    const QIcon icon(QString::fromLatin1(group.icon));
    auto* node = new ZevrinStandardItem(group.text, false);
    for (const QString& name : group.names)
        node->appendRow(new ZevrinStandardItem(icon, name, hint.arg(name)));
    // The model takes ownership of the node and its children here, and clearing the model deletes
    // them.
    m_itemModel.invisibleRootItem()->appendRow(node);
}

// Uses two workflow types. The argument decides which groups the tree has, while the current type
// from WorkflowModel decides what some of them contain, such as the profile mask and the
// optimization lists. Without an assets model or a view nothing is touched.
void AssetView::onRebuildAssetView(eWorkflowType workflowType)
{
    if (!m_assetsModel || !m_treeView)
        return;
    m_treeView->setRootIsDecorated(true);
    m_treeView->setSelectionMode(QAbstractItemView::SingleSelection);

    using M = AssetsModel;
    const StringsFactory* s = StringsFactory::getInstance();
    const int current = WorkflowModel::getCurrentWorkflowType();
    const auto cs = TestChartColorSpace(WorkflowModel::getCurrentColorSpace());
    const bool optimisation = current == eWorkflowPrinterProfileOptimization;
    // Builders call this when they run, so the folders are scanned only for trees that show ICC
    // profiles.
    const auto profiles = [&] {
        const int mask = WorkspaceUtilities::getWorkflowAssetMask(eWorkflowType(current), cs);
        return collectProfiles(QList<int> { mask }, false);
    };
    const auto names = [](const QMap<QString, QFileInfo>& found) {
        QStringList list;
        for (const QFileInfo& info : found)
            list << info.fileName();
        return list;
    };
    // Each group is listed as it is built, so a profile fill replaces the cache in table order.
    std::vector<std::function<Group()>> groups;
    const auto patchSets = [&] {
        return Group { s->patchSetsText, optimisation ? M::getOptimizationPatchSets(cs) : M::getPatchSets(cs),
            patchSetIcon };
    };
    const auto testCharts = [&] {
        return Group { s->testChartsText, optimisation ? M::getOptimizationTestCharts(cs) : M::getTestCharts(cs),
            testChartIcon };
    };
    const auto measurements = [&] {
        return Group { s->measurementDataText,
            optimisation ? M::getOptimizationMeasurements(cs) : M::getMeasurements(cs), measurementsIcon };
    };
    const auto iccProfiles = [&] { return Group { s->iccProfilesText, names(profiles()), profileIcon }; };
    const auto printerWorkflows = [&] {
        return Group { s->savedWorkflowsText, M::getPrinterWorkflows(eWorkflowType(current), cs), printerIcon, true };
    };
    const auto measureReference = [&] {
        return Group { s->measureReferenceText, M::getMeasureReferenceMeasurements(cs), testChartIcon };
    };
    const auto measureChart = [&] {
        return Group { s->measureChartText, M::getMeasureChartMeasurements(cs), testChartIcon };
    };
    bool deviceLink = false;

    switch (workflowType) {
    case eWorkflowUnknown:
    case eWorkflowPrinterProfilePro:
    case eWorkflowPrinterProfileOBC:
        // The measure reference group has no step id and isn't reopened, yet it takes row 4, and
        // the rows in rowForStep allow for it.
        groups = { patchSets, testCharts, measurements, measureReference };
        // This extra group becomes row 5 and moves the ones after it down by one: ICC profiles go
        // from row 7 to 8 and saved workflows from 8 to 9.
        if (current == eWorkflowPrinterProfileOBC)
            groups.push_back([&] {
                return Group { tr("OBC Data"), M::getOBCParameters(), ":/UV-settings-icon-16x16.png" };
            });
        groups.push_back([&] {
            return Group { tr("Lighting Settings"), M::getLightingParameters(), ":/Lighting-Param-icon-16x16.png" };
        });
        groups.push_back([&] {
            return Group { tr("Profile Settings"), M::getProfileSettings(), ":/Profile-settings-icon-16x16.png" };
        });
        groups.push_back(iccProfiles);
        groups.push_back(printerWorkflows);
        break;
    case eWorkflowDisplayProfile:
        groups = {
            [&] {
                return Group { s->displaySettingsText, M::getDisplayProfileOptions(),
                    ":/DragIcons/DPXF-Icon-16x16.png" };
            },
            [&] {
                return Group { s->displayProfileSettingsText, M::getDisplayProfileSettings(),
                    ":/DragIcons/DPSF-Icon-16x16.png" };
            },
            [&] {
                return Group { s->displayPatchSetsText, M::getDisplayPatchSets(), measurementsIcon };
            },
            [&] {
                return Group { s->displayMeasurementsText, M::getDisplayMeasurements(),
                    ":/DragIcons/DMXF-Icon-16x16.png" };
            },
            iccProfiles,
            [&] {
                return Group { s->savedWorkflowsText, M::getDisplayWorkflows(), ":/Display-icon-16x16.png", true };
            },
        };
        break;
    case eWorkflowProjectorProfile:
        groups = {
            [&] {
                return Group { s->projectorSettingsText, M::getProjectorProfileOptions(),
                    ":/DragIcons/PPXF-Icon-16x16.png" };
            },
            [&] {
                return Group { s->projectorProfileSettingsText, M::getProjectorProfileSettings(),
                    ":/DragIcons/PPSF-Icon-16x16.png" };
            },
            [&] {
                // Projectors read the same patch sets as displays; only the group's text and its
                // step id differ.
                return Group { s->patchSetsText, M::getDisplayPatchSets(), measurementsIcon };
            },
            [&] {
                return Group { s->projectorMeasurementsText, M::getProjectorMeasurements(),
                    ":/DragIcons/PMXF-Icon-16x16.png" };
            },
            iccProfiles,
            [&] {
                return Group { s->savedWorkflowsText, M::getProjectorWorkflows(), ":/Projector-icon-16x16.png", true };
            },
        };
        break;
    case eWorkflowPrinterProfileOptimization:
        groups = { patchSets, testCharts, measurements, iccProfiles, printerWorkflows };
        break;
    case eWorkflowPrinterProfileLinearization:
        groups = {
            [&] {
                return Group { tr("Linearization Patch Sets"), M::getLinearizationPatchSets(), patchSetIcon };
            },
            [&] {
                return Group { tr("Linearization Test Charts"), M::getLinearizationTestCharts(), testChartIcon };
            },
            [&] {
                return Group { tr("Linearization Measurements"), M::getLinearizationMeasurements(), measurementsIcon };
            },
            [&] {
                return Group { tr("Linearization Results"), M::getLinearizationResults(),
                    ":/DragIcons/RXF-Icon-16x16.png" };
            },
            printerWorkflows,
        };
        break;
    case eWorkflowDisplayQA:
    case eWorkflowProjectorQA:
        groups = { [&] {
            return Group { s->referencePatchSetsText, M::getDisplayQAReferenceMeasurements(), patchSetIcon };
        } };
        break;
    case eWorkflowPrinterQA:
        groups = {
            [&] {
                return Group { s->wedgeLayoutText, M::getWedgeLayouts(), testChartIcon };
            },
            [&] {
                return Group { QStringLiteral("QA ") + s->measurementDataText,
                    M::getQAMeasurements(TestChartColorSpace(1)), measurementsIcon };
            },
            [&] {
                return Group { tr("Reference measurements"), M::getReferenceMeasurements(), measurementsIcon };
            },
            [&] {
                return Group { tr("QA Reports"), M::getQAReports(), profileIcon };
            },
            printerWorkflows,
        };
        break;
    case eWorkflowMosaixProof:
        groups = { iccProfiles };
        break;
    case eWorkflowDataAnalysis:
        groups = { measurements, measureChart, measureReference, iccProfiles };
        break;
    case eWorkflowMeasureChart:
        groups = { measureChart, [&] {
                      return Group { s->savedWorkflowsText, M::getMeasureChartWorkflows(cs), printerIcon };
                  } };
        break;
    case eWorkflowMeasureReferenceChart:
        groups = { measureReference, [&] {
                      return Group { s->savedWorkflowsText, M::getMeasureReferenceWorkflows(cs), printerIcon };
                  } };
        break;
    case eWorkflowDeviceLinkProfile: {
        deviceLink = true;
        const auto linkGroup = [&](const QString& text, int mask) {
            // The text and mask are parameters of linkGroup and are gone once it returns, while
            // this lambda runs later, so they are captured by value. The names helper belongs to
            // the enclosing method and may stay a reference.
            return [&, text, mask] {
                return Group { text, names(collectProfiles(QList<int> { mask }, true)), profileIcon };
            };
        };
        // The order has to match rowForStep: the six printer groups are rows 1 to 6, the settings
        // row 7 and the device link profiles row 8. Each linkGroup makes a scan of its own with a
        // single mask bit.
        groups = {
            linkGroup(s->rgbPrinterProfilesText, 4),
            linkGroup(s->cmykPrinterProfilesText, 8),
            linkGroup(s->fiveColorPrinterProfilesText, 16),
            linkGroup(s->sixColorPrinterProfilesText, 32),
            linkGroup(s->sevenColorPrinterProfilesText, 64),
            linkGroup(s->eightColorPrinterProfilesText, 128),
            [&] {
                return Group { s->printerProfileSettingsText, M::getDeviceLinkSettings(),
                    ":/Profile-settings-icon-16x16.png" };
            },
            linkGroup(s->deviceLinkProfilesText, 256),
            [&] {
                return Group { s->savedWorkflowsText, M::getDeviceLinkWorkflows(), printerIcon };
            },
        };
        break;
    }
    case eWorkflowPatchSetEditor:
        groups = { patchSets, testCharts, measurements, iccProfiles };
        break;
    case eWorkflowDisplayUniformity:
    case eWorkflowLoadCalibration:
    case eWorkflowAdvancedEditor:
        // These types show an empty tree. Returning here skips the spacer row and the restore, as
        // there is no group to open.
        m_itemModel.clear();
        m_treeView->setModel(&m_itemModel);
        return;
    default:
        // No tree of its own: the rows stay as they are.
        m_treeView->setRootIsDecorated(false);
        return;
    }

    // Cleared only now, after the switch, so that a type handled by default keeps its rows.
    m_itemModel.clear();
    // Takes row 0, which is why group rows are counted from 1.
    appendSpacerRow();
    for (const auto& group : groups)
        appendGroup(group());
    // Every printer and device-link profile can be found by name, whichever group lists it.
    if (deviceLink)
        collectProfiles(QList<int> { 4, 8, 16, 32, 64, 128, 256 }, true);
    // Has to come before the groups are opened, because the view can only expand indexes of the
    // model it shows.
    m_treeView->setModel(&m_itemModel);
    // The groups the user left open in this workflow type open again.
    QList<eWorkflowStep> restore = restoreList();
    onRefreshAssetView(workflowType, restore);
}
