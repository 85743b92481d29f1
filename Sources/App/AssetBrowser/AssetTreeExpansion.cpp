// Which groups of the asset tree are open: stored per workflow type (and colour space where the
// key has one) when a group opens or closes, and opened again after every rebuild.
#include <utility>

#include "AssetView.h"
#include "StringsFactory.h"
#include "VelquorSettings.h"
#include "WorkflowModel.h"

namespace {

using Node = std::pair<QString, int>;

// Finds the first entry whose text equals currentNode, case included, and stores the open state
// under that entry's number. A text with no entry falls through the loop and stores nothing, so a
// group missing from its table is never remembered. Matching works on the displayed text, so each
// table has to use the same strings, translated ones included, that onRebuildAssetView gives its
// groups.
void storeNode(const QList<Node>& table, const QString& currentNode, bool expanded)
{
    for (const Node& node : table) {
        if (node.first == currentNode) {
            VelquorSettings::setNodeExpanded(node.second, expanded);
            return;
        }
    }
}

// Dereferences the instance without a check, so getInstance must not return null by the time a
// group opens or closes.
const StringsFactory& strings()
{
    return *StringsFactory::getInstance();
}

} // namespace

// Slot for both the expanded and the collapsed signal. The signal carries only the index, so the
// new state is read back from the view, which has already updated it when the signal fires.
void AssetView::onNodeExpanded(const QModelIndex& index)
{
    // An invalid index has no model and gives an empty text.
    const QString text = index.model() ? index.data(Qt::DisplayRole).toString() : QString();
    const bool expanded = m_treeView && m_treeView->isExpanded(index);
    // The same text can mean a different number in another workflow type: iccProfilesText is 20
    // for a display profile, 25 for a projector profile and 14 for a printer profile. The current
    // type therefore picks the table, and a type with no case here stores nothing.
    switch (WorkflowModel::getCurrentWorkflowType()) {
    case eWorkflowDisplayProfile:
        setDisplayNodeSettings(text, expanded);
        break;
    case eWorkflowProjectorProfile:
        setProjectorNodeSettings(text, expanded);
        break;
    case eWorkflowPrinterProfilePro:
    case eWorkflowPrinterProfileOptimization:
    case eWorkflowPrinterProfileOBC:
        setPrinterNodeSettings(text, expanded);
        break;
    case eWorkflowPrinterProfileLinearization:
        setPrinterLinearizationNodeSettings(text, expanded);
        break;
    case eWorkflowDisplayQA:
    case eWorkflowProjectorQA:
        setDisplayQANodeSettings(text, expanded);
        break;
    case eWorkflowPrinterQA:
        setPrinterQANodeSettings(text, expanded);
        break;
    case eWorkflowMosaixProof:
        setMosaixNodeSettings(text, expanded);
        break;
    case eWorkflowDataAnalysis:
        setDataAnalysisNodeSettings(text, expanded);
        break;
    case eWorkflowDeviceLinkProfile:
        setDeviceLinkNodeSettings(text, expanded);
        break;
    case eWorkflowPatchSetEditor:
        setPatchSetEditorNodeSettings(text, expanded);
        break;
    default:
        break;
    }
}

// The numbers are the step ids that restoreList reads back and rowForStep turns into rows. Opening
// the group titled displayPatchSetsText stores true under 18; after the next rebuild restoreList
// returns 18 and rowForStep gives row 3, where that group stands. A number changed here has to
// change in those two methods as well.
void AssetView::setDisplayNodeSettings(const QString& currentNode, bool expanded)
{
    const StringsFactory& s = strings();
    storeNode({ { s.displaySettingsText, 16 }, { s.displayProfileSettingsText, 17 }, { s.displayPatchSetsText, 18 },
                  { s.displayMeasurementsText, 19 }, { s.iccProfilesText, 20 }, { s.savedWorkflowsText, 39 } },
        currentNode, expanded);
}

void AssetView::setProjectorNodeSettings(const QString& currentNode, bool expanded)
{
    const StringsFactory& s = strings();
    storeNode({ { s.projectorSettingsText, 21 }, { s.projectorProfileSettingsText, 22 }, { s.patchSetsText, 23 },
                  { s.projectorMeasurementsText, 24 }, { s.iccProfilesText, 25 }, { s.savedWorkflowsText, 39 } },
        currentNode, expanded);
}

// One table serves the Pro, optimization and OBC types. Their trees differ, but an entry for a
// group that a tree doesn't show is simply never matched.
void AssetView::setPrinterNodeSettings(const QString& currentNode, bool expanded)
{
    const StringsFactory& s = strings();
    storeNode({ { s.patchSetsText, 6 }, { s.testChartsText, 7 }, { s.measurementDataText, 8 }, { tr("OBC Data"), 11 },
                  { tr("Lighting Settings"), 12 }, { tr("Profile Settings"), 13 }, { s.iccProfilesText, 14 },
                  { s.savedWorkflowsText, 40 } },
        currentNode, expanded);
}

// Patch sets, test charts and measurements share the numbers 6, 7 and 8 with the other printer
// types, under texts of their own.
void AssetView::setPrinterLinearizationNodeSettings(const QString& currentNode, bool expanded)
{
    storeNode({ { tr("Linearization Patch Sets"), 6 }, { tr("Linearization Test Charts"), 7 },
                  { tr("Linearization Measurements"), 8 }, { tr("Linearization Results"), 10 },
                  { strings().savedWorkflowsText, 40 } },
        currentNode, expanded);
}

void AssetView::setDisplayQANodeSettings(const QString& currentNode, bool expanded)
{
    storeNode({ { strings().referencePatchSetsText, 26 } }, currentNode, expanded);
}

void AssetView::setPrinterQANodeSettings(const QString& currentNode, bool expanded)
{
    // The text for 8 is put together with the same "QA " prefix as in onRebuildAssetView; if the
    // two differed, the group's state would no longer be stored.
    const StringsFactory& s = strings();
    storeNode({ { s.wedgeLayoutText, 7 }, { QStringLiteral("QA ") + s.measurementDataText, 8 },
                  { tr("Reference measurements"), 9 }, { tr("QA Reports"), 15 }, { s.savedWorkflowsText, 40 } },
        currentNode, expanded);
}

void AssetView::setMosaixNodeSettings(const QString& currentNode, bool expanded)
{
    storeNode({ { strings().iccProfilesText, 14 } }, currentNode, expanded);
}

void AssetView::setDataAnalysisNodeSettings(const QString& currentNode, bool expanded)
{
    storeNode({ { strings().iccProfilesText, 14 }, { strings().measurementDataText, 8 } }, currentNode, expanded);
}

void AssetView::setDeviceLinkNodeSettings(const QString& currentNode, bool expanded)
{
    const StringsFactory& s = strings();
    storeNode({ { s.rgbPrinterProfilesText, 47 }, { s.cmykPrinterProfilesText, 48 },
                  { s.fiveColorPrinterProfilesText, 49 }, { s.sixColorPrinterProfilesText, 50 },
                  { s.sevenColorPrinterProfilesText, 51 }, { s.eightColorPrinterProfilesText, 52 },
                  { s.printerProfileSettingsText, 43 }, { s.deviceLinkProfilesText, 42 } },
        currentNode, expanded);
}

void AssetView::setPatchSetEditorNodeSettings(const QString& currentNode, bool expanded)
{
    storeNode({ { strings().patchSetsText, 58 } }, currentNode, expanded);
}

void AssetView::setDisplayUniformityNodeSettings(const QString& currentNode, bool expanded)
{
    storeNode({ { strings().uniformityMeasurementsText, 30 } }, currentNode, expanded);
}

// Lists the steps to open for the current workflow type. Ids in read pass only if their stored
// state is open, while ids in always are returned without asking the settings. The order within a
// list has no effect on the tree, since each step is turned into a row by itself. A type without a
// case gives an empty list, which leaves the tree closed.
QList<eWorkflowStep> AssetView::restoreList()
{
    QList<int> read;
    QList<int> always;
    switch (WorkflowModel::getCurrentWorkflowType()) {
    case eWorkflowDisplayProfile:
        read = { 39, 20, 16, 17, 18, 19 };
        break;
    case eWorkflowProjectorProfile:
        read = { 39, 25, 21, 23, 22, 24 };
        break;
    case eWorkflowPrinterProfilePro:
        read = { 12, 13, 6, 7, 8, 14, 40 };
        break;
    case eWorkflowPrinterProfileOptimization:
        read = { 6, 7, 8, 14, 40 };
        break;
    case eWorkflowPrinterProfileOBC:
        read = { 11, 12, 13, 6, 7, 8, 14, 40 };
        break;
    case eWorkflowPrinterProfileLinearization:
        read = { 6, 7, 8, 10, 40 };
        break;
    case eWorkflowDisplayQA:
        read = { 26, 34 };
        break;
    case eWorkflowDisplayUniformity:
        read = { 30 };
        break;
    case eWorkflowProjectorQA:
        read = { 34 };
        break;
    case eWorkflowPrinterQA:
        read = { 7, 8, 9, 40 };
        break;
    case eWorkflowMosaixProof:
        read = { 14 };
        break;
    case eWorkflowDataAnalysis:
        read = { 8, 14 };
        break;
    case eWorkflowMeasureChart:
    case eWorkflowMeasureReferenceChart:
        // onNodeExpanded has no case for the two measuring types, so there is no state to read and
        // both of their groups open each time.
        always = { 8, 40 };
        break;
    case eWorkflowDeviceLinkProfile:
        read = { 46, 47, 48, 49, 50, 51, 52, 43, 42 };
        break;
    case eWorkflowPatchSetEditor:
        always = { 58 };
        break;
    default:
        break;
    }
    QList<eWorkflowStep> steps;
    for (int id : always)
        steps << eWorkflowStep(id);
    for (int id : read)
        if (VelquorSettings::nodeExpanded(id))
            steps << eWorkflowStep(id);
    return steps;
}

// Gives the top-level row of a step's group. Row 0 is the spacer added by the rebuild, so the
// first group is row 1. The numbers mirror the group order in onRebuildAssetView: adding, removing
// or moving a group there shifts the rows below it, and the wrong group would open if this table
// stayed as it was.
int AssetView::rowForStep(eWorkflowType workflowType, int step)
{
    const int t = workflowType;
    switch (step) {
    case 7:
        return t == eWorkflowPrinterQA ? 1 : 2;
    case 8:
        if (t == eWorkflowDataAnalysis || t == eWorkflowMeasureChart || t == eWorkflowMeasureReferenceChart)
            return 1;
        return t == eWorkflowPrinterQA ? 2 : 3;
    case 9:
    case 18:
    case 23:
        return 3;
    case 10:
    case 15:
    case 19:
    case 24:
        return 4;
    case 11:
        return t == eWorkflowPrinterProfileOBC ? 5 : 4;
    case 12:
        // The Pro tree has patch sets, test charts, measurements and the measure reference group
        // in rows 1 to 4, so lighting is row 5. OBC puts its own data group in row 5 and moves
        // lighting to 6.
        return t == eWorkflowPrinterProfilePro ? 5 : t == eWorkflowPrinterProfileOBC ? 6 : 4;
    case 13:
        return t == eWorkflowPrinterProfilePro ? 6 : t == eWorkflowPrinterProfileOBC ? 7 : 5;
    case 14:
        if (t == eWorkflowPrinterProfilePro)
            return 7;
        if (t == eWorkflowPrinterProfileOBC)
            return 8;
        if (t == eWorkflowPrinterProfileOptimization || t == eWorkflowDataAnalysis)
            return 4;
        return t == eWorkflowMosaixProof ? 1 : 6;
    case 17:
    case 22:
        return 2;
    case 20:
    case 25:
        return 5;
    case 39:
        return 6;
    case 40:
        if (t == eWorkflowPrinterProfilePro)
            return 8;
        if (t == eWorkflowPrinterProfileOBC)
            return 9;
        if (t == eWorkflowPrinterProfileOptimization || t == eWorkflowPrinterProfileLinearization
            || t == eWorkflowPrinterQA)
            return 5;
        return t == eWorkflowMeasureChart || t == eWorkflowMeasureReferenceChart ? 2 : 7;
    case 42:
        return t == eWorkflowDeviceLinkProfile ? 8 : 5;
    case 43:
        return t == eWorkflowDeviceLinkProfile ? 7 : 4;
    case 47:
        return t == eWorkflowDeviceLinkProfile ? 1 : 2;
    case 48:
        return t == eWorkflowDeviceLinkProfile ? 2 : 3;
    case 49:
    case 50:
    case 51:
    case 52:
        // In the device link tree these ids follow on from rows 1 and 2: 49 gives row 3 and 52
        // gives row 6.
        return t == eWorkflowDeviceLinkProfile ? step - 46 : 1;
    default:
        // Also the answer for ids whose group comes first in its tree, such as 6, 16, 21, 26 and
        // 58.
        return 1;
    }
}

void AssetView::onRefreshAssetView(eWorkflowType workflowType, eWorkflowStep step)
{
    // The other overload takes a non-const reference, so the list needs a name and can't be passed
    // as a temporary.
    QList<eWorkflowStep> steps { step };
    onRefreshAssetView(workflowType, steps);
}

// Leaves just the groups of the given steps open. The view's signals lead back to onNodeExpanded,
// so what is opened here is also written to the settings for the current workflow type.
void AssetView::onRefreshAssetView(eWorkflowType workflowType, QList<eWorkflowStep>& steps)
{
    if (!m_treeView)
        return;
    m_treeView->collapseAll();
    for (eWorkflowStep step : steps) {
        const QModelIndex index = m_itemModel.index(rowForStep(workflowType, step), 0);
        // The model returns an invalid index for a row it doesn't have, for instance after a
        // rebuild that left the tree empty, and such a step is passed over.
        if (index.isValid())
            m_treeView->expand(index);
    }
}
