/*
 * Builds the tree of workflow files and opens the one that is pressed. A rebuild fills the panel's
 * item model with groups and tags each file row with its workflow type and colour-space index.
 * When a row is pressed, the tree reads these tags back from the current index, turns them into a
 * folder and a step number, and emits the step followed by the full path. The file name itself
 * comes from selectedFiles, so the selection must be updated before a load is started.
 */
#include "WorkflowAssetView.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QMenu>
#include <QScrollBar>

#include "AssetsModel.h"
#include "Customization.h"
#include "PromptService.h"
#include "StringsFactory.h"
#include "WorkspaceUtilities.h"
#include "ZevrinStandardItem.h"

namespace {

using WU = WorkspaceUtilities;

const char* const folderIcon = ":/q5g2style/LandingPage/Workflow-Folder-icon-16x16.png";
const char* const printerIcon = ":/q5g2style/LandingPage/Printer-icon-16x16.png";

bool endsWith(const QString& name, const char* ending)
{
    return name.endsWith(QLatin1String(ending), Qt::CaseInsensitive);
}

} // namespace

WorkflowAssetTreeView::WorkflowAssetTreeView(QWidget* parent)
    : BaseAssetTreeView(QStringLiteral("workflowAssetTreeView"), parent)
{
    // Marks this tree for the base class, whose rebuild request then goes to the workflow selector
    // instead of the asset panel.
    workflowTree = true;
    // A virtual call made while the base constructor runs cannot reach this override, so it is
    // called here, with the class named to make the target plain.
    WorkflowAssetTreeView::createActions();
    verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical {background-image: url(:/scroll-background-vertical.png); width: 18px; padding-top: "
        "20px; padding-bottom: 20px;} QScrollBar::handle:vertical {border-image: url(:/scroll-selector-vertical.png) "
        "9 0 9 0; min-height: 20px; min-width: 18px; border-top: 9px transparent; border-bottom: 9px transparent; } "
        "QScrollBar::add-line:vertical {background-image: url(:/scroll-button-bottom.png); height: "
        "28px;subcontrol-position: bottom; subcontrol-origin: border;} QScrollBar::sub-line:vertical "
        "{background-image: url(:/scroll-button-top.png); height: 28px; subcontrol-position: top; subcontrol-origin: "
        "border;} QScrollBar::add-page:vertical {background: none;} QScrollBar::sub-page:vertical {background: "
        "none;}"));
}

// Makes only the action this tree adds. The delete, rename and show-folder actions in the context
// menu are members of the base class and are not set here.
void WorkflowAssetTreeView::createActions()
{
    selectAsWorkflowAction = new QAction(tr("Select as workflow"), this);
    selectAsWorkflowAction->setShortcut(QKeySequence(tr("Alt+W")));
    // The slot takes no argument and returns a bool; Qt drops the signal's checked flag and
    // ignores the result.
    connect(selectAsWorkflowAction, &QAction::triggered, this, &WorkflowAssetTreeView::onLoadWorkflow);
}

void WorkflowAssetTreeView::selectAsWorkflow()
{
    // Goes through the action instead of calling the slot, so it takes the same route as the menu
    // entry.
    selectAsWorkflowAction->trigger();
}

namespace {

// The workflow type and colour-space index the current item carries (0 when it has none).
std::pair<int, int> typeAndSpace(const QModelIndex& index)
{
    // An invalid index also reads as 0 and 0. Space 0 is a real value as well, used for the RGB
    // printer files, so it cannot serve as a sign that the tag is absent.
    return { index.data(ZevrinStandardItem::WorkflowTypeRole).toInt(),
        index.data(ZevrinStandardItem::ColorSpaceRole).toInt() };
}

} // namespace

// Returns true only when the load signal was emitted. The folder comes from the current index and
// the name from selectedFiles, so both must refer to the same row.
bool WorkflowAssetTreeView::onLoadWorkflow()
{
    if (selectedFiles.isEmpty())
        return false;
    const auto [type, space] = typeAndSpace(currentIndex());
    // Display, projector and device link rows carry space -1; their cases below never read cs.
    const auto cs = TestChartColorSpace(space);
    QString folder;
    int step = 0;
    switch (type) {
    case eWorkflowDisplayProfile:
        folder = WU::getDisplayWorkflowsFolder();
        step = 20;
        break;
    case eWorkflowProjectorProfile:
        folder = WU::getProjectorWorkflowsFolder();
        step = 25;
        break;
    case eWorkflowPrinterProfilePro:
    case eWorkflowPrinterProfileOptimization:
    case eWorkflowPrinterProfileOBC:
    case eWorkflowPrinterProfileLinearization:
        folder = WU::getPrinterWorkflowsFolder(eWorkflowType(type), cs);
        step = 14;
        break;
    case eWorkflowPrinterQA:
        folder = WU::getPrinterQAWorkflowsFolder(cs);
        // Printer QA is the one type that announces two steps: 8 here, then 9 through the shared
        // emit below.
        emit sgAnimateUpdate(eWorkflowStep(8));
        step = 9;
        break;
    case eWorkflowMeasureChart:
        folder = WU::getMeasureChartWorkflowsFolder(cs);
        step = 57;
        break;
    case eWorkflowMeasureReferenceChart:
        folder = WU::getMeasureReferenceWorkflowsFolder(cs);
        step = 57;
        break;
    case eWorkflowDeviceLinkProfile:
        folder = WU::getDeviceLinkProfilingWorkflowsFolder();
        step = 45;
        break;
    default:
        // A group or a spacer.
        return false;
    }
    const QString name = selectedFiles.first();
    if (folder.isEmpty()) {
        PromptService::information(QApplication::activeWindow(), Customization::getInstance()->applicationName(),
            tr("Cannot load the selected workflow file: %1").arg(name));
        return false;
    }
    // The step goes out before the path, so a directly connected receiver has handled the step
    // change by the time the load arrives. The path is a plain concatenation, so the folder must
    // end with a separator.
    emit sgAnimateUpdate(eWorkflowStep(step));
    emit sgLoadWorkFlow(folder + name);
    return true;
}

// The ending picks the kind of folder, while the current item supplies the type and colour space
// where the folder depends on them. A chart-measuring file whose ending does not fit the current
// type, such as a ".cwxf" under another type, gets the empty string like any unknown file.
QString WorkflowAssetTreeView::getFolderForFile(const QString& fileName)
{
    const auto [type, space] = typeAndSpace(currentIndex());
    const auto cs = TestChartColorSpace(space);
    if (endsWith(fileName, ".pwxf"))
        return WU::getPrinterWorkflowsFolder(eWorkflowType(type), cs);
    if (endsWith(fileName, ".dwxf"))
        return WU::getDisplayWorkflowsFolder();
    if (endsWith(fileName, ".pjxf"))
        return WU::getProjectorWorkflowsFolder();
    if (endsWith(fileName, ".lsxf"))
        return WU::getDeviceLinkProfileSettingsFolder();
    if (endsWith(fileName, ".lwxf"))
        return WU::getDeviceLinkProfilingWorkflowsFolder();
    // Chart-measuring workflows: the folder their load uses, never the bare name.
    if (endsWith(fileName, ".cwxf") && type == eWorkflowMeasureChart)
        return WU::getMeasureChartWorkflowsFolder(cs);
    if (endsWith(fileName, ".rwxf") && type == eWorkflowMeasureReferenceChart)
        return WU::getMeasureReferenceWorkflowsFolder(cs);
    return QString();
}

// Besides choosing the entries, this narrows selectedFiles to the current row, because the actions
// work on that list. Groups, spacers and files with other endings return no entries and leave the
// selection as it was.
QList<QAction*> WorkflowAssetTreeView::contextMenuEntries()
{
    const QString text = currentIndex().data(Qt::DisplayRole).toString();
    if (!endsWith(text, ".pwxf") && !endsWith(text, ".dwxf") && !endsWith(text, ".pjxf"))
        return {};
    selectedFiles = QStringList { text };
    return { selectAsWorkflowAction, deleteAction, renameAction, showInFinderAction };
}

void WorkflowAssetTreeView::contextMenuEvent(QContextMenuEvent* event)
{
    const QList<QAction*> entries = contextMenuEntries();
    if (entries.isEmpty())
        return;
    // The menu lives only for this call. Adding actions does not hand over ownership, so they
    // outlive it and can be used for the next menu.
    QMenu menu(this);
    menu.addActions(entries);
    menu.exec(event->globalPos());
}

WorkflowAssetView::WorkflowAssetView(QWidget* parent)
    : BaseAssetView(parent, new WorkflowAssetTreeView)
{
    connect(m_treeView, &QAbstractItemView::pressed, this, &WorkflowAssetView::onWorkFlowSelected);
}

WorkflowAssetTreeView* WorkflowAssetView::workflowTree() const
{
    // The cast holds because the constructor gives the base a WorkflowAssetTreeView. If the tree
    // has been deleted the result is null, so callers check m_treeView first.
    return static_cast<WorkflowAssetTreeView*>(m_treeView.data());
}

void WorkflowAssetView::setAssetsModel(AssetsModel* model)
{
    // Runs for a null model too, so the previous one is dropped before the early return.
    attachModel(model);
    if (!model)
        return;
    onRebuildWorkflowSelector(false);
    // The unique connection keeps a model that is set twice from triggering two rebuilds per
    // signal.
    connect(model, &AssetsModel::sgRebuildWorkflowSelector, this, &WorkflowAssetView::onRebuildWorkflowSelector,
        Qt::UniqueConnection);
}

void WorkflowAssetView::onWorkFlowSelected(const QModelIndex& index)
{
    if (!m_treeView)
        return;
    // Must come before the load, which takes its file name from selectedFiles. The button test
    // below is an equality, so a left press with another button held down does not load.
    m_treeView->onFileSelected(index);
    // One left press opens the workflow; a right press only selects.
    if (QApplication::mouseButtons() == Qt::LeftButton)
        workflowTree()->onLoadWorkflow();
}

// Rebuilds everything from the workspace lists; the flag is ignored. Item pointers and indexes
// from before the call are invalid afterwards.
void WorkflowAssetView::onRebuildWorkflowSelector(bool)
{
    m_itemModel.clear();
    const QIcon folder(QString::fromLatin1(folderIcon));
    const QIcon printer(QString::fromLatin1(printerIcon));
    const QString& hint = StringsFactory::getInstance()->loadWorkflowHint;
    // Fetched after clear(), which replaces the invisible root item. The spacer added here stands
    // above the first group.
    QStandardItem* root = appendSpacerRow();
    // The type and space stored on each row are what typeAndSpace reads back later, so they must
    // match the list the names came from.
    const auto addFiles = [&](QStandardItem* group, const QStringList& names, const QIcon& icon, int type, int space) {
        for (const QString& name : names)
            group->appendRow(new ZevrinStandardItem(icon, type, space, name, hint.arg(name)));
    };
    const auto makeGroup = [&](const QString& text) {
        auto* group = new ZevrinStandardItem(text, true);
        group->setIcon(folder);
        return group;
    };
    const Customization* edition = Customization::getInstance();
    // With display and projector groups both shown, the top level reads spacer, display, spacer,
    // projector; the first spacer was added above.
    bool first = true;
    const auto appendGroup = [&](QStandardItem* group) {
        // Every group but the first sits under a spacer row of its own.
        if (!first)
            appendSpacerRow();
        first = false;
        root->appendRow(group);
    };
    if (edition->showDisplayProfilingMenu()) {
        QStandardItem* group = makeGroup(tr("Display profiling"));
        addFiles(group, AssetsModel::getDisplayWorkflows(),
            QIcon(QStringLiteral(":/q5g2style/LandingPage/Display-icon-16x16.png")), eWorkflowDisplayProfile, -1);
        appendGroup(group);
    }
    if (edition->showProjectorProfilingMenu()) {
        QStandardItem* group = makeGroup(tr("Projector profiling"));
        addFiles(group, AssetsModel::getProjectorWorkflows(),
            QIcon(QStringLiteral(":/q5g2style/LandingPage/Projector-icon-16x16.png")), eWorkflowProjectorProfile, -1);
        appendGroup(group);
    }
    // Adds one printer group with a subgroup per workflow kind, each gathering the files of all
    // spaces from firstSpace to lastSpace inclusive. The CMYK call has six subgroups over spaces 1
    // to 5, so 30 lists are read; the RGB call has five over space 0 alone. A subgroup without
    // files is still shown.
    const auto printerGroup = [&](const QString& text, bool linearization, int firstSpace, int lastSpace) {
        QStandardItem* group = makeGroup(text);
        struct Sub {
            QString text;
            int type;
        };
        QList<Sub> subs = { { tr("Profiling"), eWorkflowPrinterProfilePro } };
        if (linearization)
            subs << Sub { tr("CMYK Linearization"), eWorkflowPrinterProfileLinearization };
        subs << Sub { tr("OBC"), eWorkflowPrinterProfileOBC }
             << Sub { tr("Optimization"), eWorkflowPrinterProfileOptimization }
             << Sub { tr("Measure Chart"), eWorkflowMeasureChart }
             << Sub { tr("Measure Reference"), eWorkflowMeasureReferenceChart };
        for (const Sub& sub : subs) {
            QStandardItem* child = makeGroup(sub.text);
            for (int space = firstSpace; space <= lastSpace; ++space) {
                const auto cs = TestChartColorSpace(space);
                QStringList names;
                if (sub.type == eWorkflowMeasureChart)
                    names = AssetsModel::getMeasureChartWorkflows(cs);
                else if (sub.type == eWorkflowMeasureReferenceChart)
                    names = AssetsModel::getMeasureReferenceWorkflows(cs);
                else
                    names = AssetsModel::getPrinterWorkflows(eWorkflowType(sub.type), cs);
                addFiles(child, names, printer, sub.type, space);
            }
            group->appendRow(child);
        }
        appendGroup(group);
    };
    if (edition->showRgbPrinterWorkflows())
        printerGroup(tr("RGB printer"), false, 0, 0);
    if (edition->showCmykPrinterWorkflows())
        printerGroup(tr("CMYK+(n) printer"), true, 1, 5);
    if (edition->showPrinterQualityWorkflows()) {
        QStandardItem* group = makeGroup(tr("Printer Quality"));
        addFiles(group, AssetsModel::getPrinterQAWorkflows(), printer, eWorkflowPrinterQA, 1);
        appendGroup(group);
    }
    if (edition->showDeviceLinkWorkflows()) {
        QStandardItem* group = makeGroup(tr("Device Link"));
        addFiles(group, AssetsModel::getDeviceLinkWorkflows(), printer, eWorkflowDeviceLinkProfile, -1);
        appendGroup(group);
    }
    // The window may have deleted the tree; the item model is filled all the same.
    if (!m_treeView)
        return;
    // Setting the model gives the view its selection model, so the connection comes after it.
    // Later rebuilds pass the same item model and keep that selection model, and the unique
    // connection then prevents duplicates.
    m_treeView->setModel(&m_itemModel);
    if (m_treeView->selectionModel())
        connect(m_treeView->selectionModel(), &QItemSelectionModel::selectionChanged, m_treeView.data(),
            &BaseAssetTreeView::onUpdateFileName, Qt::UniqueConnection);
    // Clearing the model lost the expanded state, so the groups are opened again once all rows are
    // in place.
    m_treeView->expandAll();
}
