// The asset tree's load-in actions, its context menu and its Alt+letter keys.
#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>

#include "AssetKinds.h"
#include "AssetView.h"
#include "KaleonEngine.h"
#include "WorkflowModel.h"
#include "WorkspaceUtilities.h"

namespace {

using WU = WorkspaceUtilities;

// Read anew on each call, so a folder follows the colour space that is current when an action
// fires, not the one at creation.
TestChartColorSpace cs()
{
    return TestChartColorSpace(WorkflowModel::getCurrentColorSpace());
}

bool endsWith(const QString& name, const char* ending)
{
    return name.endsWith(QLatin1String(ending), Qt::CaseInsensitive);
}

} // namespace

// Stores the new action in the member passed by reference and makes the view its parent, which
// therefore deletes it. Text and shortcut both go through tr(), so a translation can change the
// key shown. The slot takes no argument; the checked flag of triggered is dropped.
QAction* AssetTreeView::makeAction(
    QAction*& member, const char* name, const char* text, const char* shortcut, void (AssetTreeView::*slot)())
{
    member = new QAction(tr(text), this);
    member->setObjectName(QLatin1String(name));
    member->setShortcut(QKeySequence(tr(shortcut)));
    connect(member, &QAction::triggered, this, slot);
    return member;
}

// Has to run before contextMenuEntries() and shortcutAction(), which hand out these members. A
// second run would overwrite the members while the first set stays alive as children of the view.
// Letters repeat across workflows (Alt+R is given to the linearization as well as to several
// references), so shortcutAction() chooses by workflow type. The delete, rename and show entries
// are not made here.
void AssetTreeView::createActions()
{
    using T = AssetTreeView;
    // Shares its slot with the patch set and QA reference actions: only text and key differ, and
    // the page receives the same signal from all three.
    makeAction(controlWedgeAction, "controlWedgeAction", "Select as Control Wedge", "Alt+C", &T::onLoadInPatchSetPage);
    makeAction(wedgeLayoutAction, "wedgeLayoutAction", "Select as Wedge Layout", "Alt+L", &T::onLoadInTestChartPage);
    makeAction(patchSetAction, "patchSetAction", "Select as Patch Set", "Alt+P", &T::onLoadInPatchSetPage);
    makeAction(qaReferenceAction, "qaReferenceAction", "Select as Reference", "Alt+R", &T::onLoadInPatchSetPage);
    makeAction(testChartAction, "testChartAction", "Select as Test Chart", "Alt+T", &T::onLoadInTestChartPage);
    makeAction(measurementAction, "measurementAction", "Select as Measurement", "Alt+M", &T::onLoadInMeasurementPage);
    // Same slot as the single measurement; the slot itself looks at the size of the selection to
    // decide between one path and a list.
    makeAction(averageMeasurementsAction, "averageMeasurementsAction", "Average and Load Measurements", "Alt+A",
        &T::onLoadInMeasurementPage);
    makeAction(obcAction, "obcAction", "Select as OBC data", "Alt+O", &T::onLoadInOBCPage);
    makeAction(linearizationAction, "linearizationAction", "Select as Linearization", "Alt+R",
        &T::onLoadInLinearizationResultsPage);
    makeAction(lightingAction, "lightingAction", "Select as Lighting", "Alt+L", &T::onLoadInLightingParametersPage);
    makeAction(referenceAction, "referenceAction", "Select as Reference", "Alt+R", &T::onLoadInReferencePage);
    makeAction(profileSettingsAction, "profileSettingsAction", "Select as Profile Settings", "Alt+S",
        &T::onLoadInProfileSettingsPage);
    makeAction(
        printerProfileAction, "printerProfileAction", "Select as ICC Profile", "Alt+I", &T::onLoadInPrinterProfilePage);
    makeAction(printerWorkflowAction, "printerWorkflowAction", "Select as Printer Workflow", "Alt+W",
        &T::onLoadInPrinterWorkflow);
    makeAction(holeyCheckerProfileAction, "holeyCheckerProfileAction", "Select as ICC Profile", "Alt+C",
        &T::onLoadInHoleyCheckerProfilePage);
    makeAction(patchSetEditorAction, "patchSetEditorAction", "Open in Patch Set Editor", "Alt+P",
        &T::onLoadInPatchSetEditorPage);
    makeAction(dataSetAAction, "dataSetAAction", "Select as Data Set A", "Alt+A", &T::onLoadInDataSetAPage);
    makeAction(dataSetBAction, "dataSetBAction", "Select as Data Set B", "Alt+B", &T::onLoadInDataSetBPage);
    makeAction(displaySettingsAction, "displaySettingsAction", "Select as Display Settings", "Alt+D",
        &T::onLoadInDisplaySettingsPage);
    makeAction(displayProfileSettingsAction, "displayProfileSettingsAction", "Select as Profile Settings", "Alt+P",
        &T::onLoadInDisplayProfileSettingsPage);
    // Reached through the context menu only, as shortcutAction() has no key for it.
    makeAction(
        displayPatchSetAction, "displayPatchSetAction", "Select as Patch Set", "", &T::onLoadInDisplayPatchSetPage);
    makeAction(displayMeasurementAction, "displayMeasurementAction", "Select as Measurement", "Alt+M",
        &T::onLoadInDisplayMeasurementPage);
    makeAction(
        displayProfileAction, "displayProfileAction", "Select as ICC Profile", "Alt+I", &T::onLoadInDisplayProfilePage);
    makeAction(displayWorkflowAction, "displayWorkflowAction", "Select as Display Workflow", "Alt+W",
        &T::onLoadInDisplayWorkflow);
    makeAction(projectorSettingsAction, "projectorSettingsAction", "Select as Projector Settings", "Alt+D",
        &T::onLoadInProjectorSettingsPage);
    makeAction(projectorProfileSettingsAction, "projectorProfileSettingsAction", "Select as Profile Settings", "Alt+P",
        &T::onLoadInProjectorProfileSettingsPage);
    makeAction(projectorMeasurementAction, "projectorMeasurementAction", "Select as Measurement", "Alt+M",
        &T::onLoadInProjectorMeasurementPage);
    makeAction(projectorProfileAction, "projectorProfileAction", "Select as ICC Profile", "Alt+I",
        &T::onLoadInProjectorProfilePage);
    makeAction(projectorWorkflowAction, "projectorWorkflowAction", "Select as Projector Workflow", "Alt+W",
        &T::onLoadInProjectorWorkflow);
    makeAction(defineChartAction, "defineChartAction", "Select as Define Chart", "Alt+D", &T::onLoadInDefineChartPage);
    makeAction(defineChartMeasurementAction, "defineChartMeasurementAction", "Select as Measurement", "Alt+M",
        &T::onLoadInDefineChartMeasurementPage);
    makeAction(defineChartWorkflowAction, "defineChartWorkflowAction", "Select as Measure Chart Workflow", "Alt+W",
        &T::onLoadInDefineChartWorkflow);
    makeAction(defineReferenceAction, "defineReferenceAction", "Select as Define Reference", "Alt+R",
        &T::onLoadInDefineReferencePage);
    makeAction(defineReferenceMeasurementAction, "defineReferenceMeasurementAction", "Select as Measurement", "Alt+M",
        &T::onLoadInDefineReferenceMeasurementPage);
    makeAction(defineReferenceWorkflowAction, "defineReferenceWorkflowAction", "Select as Measure Reference Workflow",
        "Alt+W", &T::onLoadInDefineReferenceWorkflow);
    makeAction(
        sourceProfileAction, "sourceProfileAction", "Select as Source Profile", "Alt+S", &T::onLoadInSourceProfilePage);
    makeAction(destinationProfileAction, "destinationProfileAction", "Select as Destination Profile", "Alt+D",
        &T::onLoadInDestinationProfilePage);
    makeAction(deviceLinkSettingsAction, "deviceLinkSettingsAction", "Select as Device Link Profile Settings", "Alt+P",
        &T::onLoadInDeviceLinkSettingPage);
    makeAction(deviceLinkProfileAction, "deviceLinkProfileAction", "Select as Device Link Profile", "Alt+R",
        &T::onLoadInDeviceLinkProfilePage);
    makeAction(deviceLinkWorkflowAction, "deviceLinkWorkflowAction", "Load Device Link Profile Workflow", "Alt+W",
        &T::onLoadInDeviceLinkWorkflow);
}

// Without an assets model the folder is empty, and loadIn() then passes on the bare file name.
QString AssetTreeView::profileFolder(const QString& name) const
{
    return m_assetsModel ? m_assetsModel->getProfileFolder(name) : QString();
}

// Common path of nearly all load-in slots. The first selected name is compared with the kinds in
// list order, and the first fit wins. Then come the step animations, the path signal and the
// animations of stepsAfter, in that order. Example: "a.dmxf" in onLoadInDisplayMeasurementPage()
// emits the path first and then steps 16, 18 and 19. An empty selection emits nothing at all.
void AssetTreeView::loadIn(
    const QList<LoadKind>& kinds, const QList<int>& steps, const Emitter& emitPath, const QList<int>& stepsAfter)
{
    if (selectedFiles.isEmpty())
        return;
    const QString name = selectedFiles.first();
    for (const LoadKind& kind : kinds) {
        // A null ending stands for an ICC profile, which has two possible extensions and so cannot
        // be given as one ending.
        const bool fits = kind.ending ? endsWith(name, kind.ending) : AssetKinds::isIccProfilePath(name);
        if (!fits)
            continue;
        // Folder and name are joined as they are, so each folder getter has to return its path
        // with the closing separator. The getter runs only for the kind that fits.
        const QString path = kind.folder(name) + name;
        // Steps given with the kind replace the common ones, they do not add to them.
        for (int step : kind.steps.isEmpty() ? steps : kind.steps)
            emit sgAnimateUpdate(eWorkflowStep(step));
        emitPath(path);
        for (int step : stepsAfter)
            emit sgAnimateUpdate(eWorkflowStep(step));
        return;
    }
    // No kind fitted: no path is sent, but the steps that would have followed it are still
    // animated. Slots that pass no stepsAfter do nothing here.
    for (int step : stepsAfter)
        emit sgAnimateUpdate(eWorkflowStep(step));
}

namespace {

// The folder getters of the load-in kinds.
using Folder = std::function<QString(const QString&)>;

// Wraps a getter without arguments so that it fits the Folder signature; the file name is ignored.
// The getter is called when the folder is needed, not when the list of kinds is built.
Folder fixed(QString (*getter)())
{
    return [getter](const QString&) { return getter(); };
}

// As fixed(), for folders that exist once per colour space. cs() stands inside the lambda so that
// it is read at the moment of loading.
Folder byColorSpace(QString (*getter)(TestChartColorSpace))
{
    return [getter](const QString&) { return getter(cs()); };
}

} // namespace

// Builds the emitter that loadIn() calls with the finished path. It captures this, so it works
// only inside member functions, and it is undefined again after the last slot.
#define VELQUOR_EMIT(signal) [this](const QString& path) { emit signal(path); }

// Serves three actions: patch set, control wedge and QA reference. ".rmxf" may stand after ".mxf"
// because the dot is part of the ending: "a.rmxf" does not end in ".mxf".
void AssetTreeView::onLoadInPatchSetPage()
{
    loadIn({ { ".pxf", &getPatchSetFolder, {} }, { ".txf", fixed(&getTestChartFolder), {} },
               { ".mxf", [this](const QString& n) { return getMeasurementFolder(n); }, {} },
               { ".oxf", byColorSpace(&WU::getOBCParametersFolder), {} },
               { nullptr, [this](const QString& n) { return profileFolder(n); }, {} },
               { ".rmxf", byColorSpace(&WU::getMeasureReferenceMeasurementsFolder), {} } },
        { 6 }, VELQUOR_EMIT(sgLoadInPatchSetPage));
}

// Also behind the wedge layout action of the printer QA workflow. It takes fewer kinds than the
// patch set page: a ".pxf" fits none of them and is ignored.
void AssetTreeView::onLoadInTestChartPage()
{
    loadIn({ { ".txf", fixed(&getTestChartFolder), {} },
               { ".mxf", [this](const QString& n) { return getMeasurementFolder(n); }, {} },
               { ".rmxf", byColorSpace(&WU::getMeasureReferenceMeasurementsFolder), {} },
               { ".oxf", byColorSpace(&WU::getOBCParametersFolder), {} },
               { nullptr, [this](const QString& n) { return profileFolder(n); }, {} } },
        { 7 }, VELQUOR_EMIT(sgLoadInTestChartPage));
}

// Two ways in: from two selected files on, one signal carries the list of paths; with a single
// file loadIn() sends one path. Step 8 is animated before the signal in both cases.
void AssetTreeView::onLoadInMeasurementPage()
{
    if (selectedFiles.size() >= 2) {
        // Several measurement files go to the page together, from the folder of the first.
        const QString folder = getMeasurementFolder(selectedFiles.first());
        QStringList paths;
        for (const QString& name : selectedFiles)
            if (endsWith(name, ".mxf"))
                paths << folder + name;
        emit sgAnimateUpdate(eWorkflowStep(8));
        emit sgLoadInMeasurementPage(paths);
        return;
    }
    loadIn({ { ".mxf", [this](const QString& n) { return getMeasurementFolder(n); }, {} },
               { ".rmxf", byColorSpace(&WU::getMeasureReferenceMeasurementsFolder), {} },
               { ".oxf", byColorSpace(&WU::getOBCParametersFolder), {} },
               { nullptr, [this](const QString& n) { return profileFolder(n); }, {} } },
        { 8 }, [this](const QString& path) { emit sgLoadInMeasurementPage(path); });
}

void AssetTreeView::onLoadInOBCPage()
{
    loadIn({ { ".oxf", byColorSpace(&WU::getOBCParametersFolder), {} } }, { 11 }, VELQUOR_EMIT(sgLoadInOBCPage));
}

void AssetTreeView::onLoadInLinearizationResultsPage()
{
    // The asset model lists linearization results of the CMYK folder only.
    loadIn({ { ".rxf", [](const QString&) { return WU::getLinearizationResultsFolder(TestChartColorSpace(1)); }, {} } },
        { 10 }, VELQUOR_EMIT(sgLoadInLinearizationResultsPage));
}

// The menu offers this action for a single ".mxf" that the assets model lists as a reference
// measurement. Step 9 sets it apart from the ordinary measurement, which goes to step 8.
void AssetTreeView::onLoadInReferencePage()
{
    loadIn({ { ".mxf", [this](const QString& n) { return getMeasurementFolder(n); }, {} } }, { 9 },
        VELQUOR_EMIT(sgLoadInReferencePage));
}

void AssetTreeView::onLoadInLightingParametersPage()
{
    loadIn({ { ".lxf", fixed(&WU::getLightingParametersFolder), {} },
               { nullptr, [this](const QString& n) { return profileFolder(n); }, {} } },
        { 12 }, VELQUOR_EMIT(sgLoadInLightingParametersPage));
}

// Takes a settings file or an ICC profile. The page gets just a path in both cases, so it has to
// tell the two apart by itself.
void AssetTreeView::onLoadInProfileSettingsPage()
{
    loadIn({ { ".sxf", byColorSpace(&WU::getProfileSettingsFolder), {} },
               { nullptr, [this](const QString& n) { return profileFolder(n); }, {} } },
        { 13 }, VELQUOR_EMIT(sgLoadInProfileSettingsPage));
}

void AssetTreeView::onLoadInPrinterProfilePage()
{
    loadIn({ { nullptr, [this](const QString& n) { return profileFolder(n); }, {} } }, { 14 },
        VELQUOR_EMIT(sgLoadInPrinterProfilePage));
}

// The folder depends on the workflow type as well as on the colour space, and both are read when
// the folder is needed. The signal is shared with the other workflow loaders, so the receiver sees
// only the path.
void AssetTreeView::onLoadInPrinterWorkflow()
{
    loadIn(
        { { ".pwxf", [](const QString&) { return WU::getPrinterWorkflowsFolder(currentWorkflowType(), cs()); }, {} } },
        { 14 }, VELQUOR_EMIT(sgLoadWorkFlow));
}

void AssetTreeView::onLoadInHoleyCheckerProfilePage()
{
    loadIn({ { nullptr, [this](const QString& n) { return profileFolder(n); }, {} } }, { 4 },
        VELQUOR_EMIT(sgLoadInHoleyCheckerProfilePage));
}

// Takes four kinds, the same ones for which contextMenuEntries() offers the editor; the two lists
// have to be changed together.
void AssetTreeView::onLoadInPatchSetEditorPage()
{
    loadIn({ { ".pxf", &getPatchSetFolder, {} }, { ".txf", fixed(&getTestChartFolder), {} },
               { ".mxf", [this](const QString& n) { return getMeasurementFolder(n); }, {} },
               { nullptr, [this](const QString& n) { return profileFolder(n); }, {} } },
        { 58 }, VELQUOR_EMIT(sgLoadInPatchSetEditorPage));
}

// Works on exactly one file. Where other slots would take the first of several, this one does
// nothing. The menu does not check the number, so the entry can be chosen without effect.
void AssetTreeView::onLoadInDataSetAPage()
{
    if (selectedFiles.size() != 1)
        return;
    loadIn({ { ".mxf", [this](const QString& n) { return getMeasurementFolder(n); }, {} },
               { nullptr, [this](const QString& n) { return profileFolder(n); }, {} },
               { ".cmxf", byColorSpace(&WU::getMeasureChartMeasurementsFolder), {} },
               { ".rmxf", byColorSpace(&WU::getMeasureReferenceMeasurementsFolder), {} } },
        { 36 }, VELQUOR_EMIT(sgLoadInDataSetAPage));
}

// The counterpart of onLoadInDataSetAPage(): same kinds and folders, but step 37 and its own
// signal. A new kind of data set has to be added to both.
void AssetTreeView::onLoadInDataSetBPage()
{
    if (selectedFiles.size() != 1)
        return;
    loadIn({ { ".mxf", [this](const QString& n) { return getMeasurementFolder(n); }, {} },
               { nullptr, [this](const QString& n) { return profileFolder(n); }, {} },
               { ".cmxf", byColorSpace(&WU::getMeasureChartMeasurementsFolder), {} },
               { ".rmxf", byColorSpace(&WU::getMeasureReferenceMeasurementsFolder), {} } },
        { 37 }, VELQUOR_EMIT(sgLoadInDataSetBPage));
}

// The path goes out before the step is animated, the reverse of most slots, because 16 is passed
// as stepsAfter. That step is therefore animated even when the selected file fits neither kind.
void AssetTreeView::onLoadInDisplaySettingsPage()
{
    loadIn({ { ".dpxf", fixed(&WU::getDisplayProfileOptionsFolder), {} },
               { nullptr, [this](const QString& n) { return profileFolder(n); }, {} } },
        {}, VELQUOR_EMIT(sgLoadInDisplayProfileOptionsPage), { 16 });
}

void AssetTreeView::onLoadInDisplayProfileSettingsPage()
{
    loadIn({ { ".dpsf", fixed(&WU::getDisplayProfileSettingsFolder), {} },
               { nullptr, [this](const QString& n) { return profileFolder(n); }, {} } },
        {}, VELQUOR_EMIT(sgLoadInDisplayProfileSettingsPage), { 17 });
}

void AssetTreeView::onLoadInDisplayPatchSetPage()
{
    loadIn(
        { { ".dptf", fixed(&WU::getDisplayPatchSetsFolder), {} } }, { 18 }, VELQUOR_EMIT(sgLoadInDisplayPatchSetPage));
}

// Three steps follow the path, whether it came from a measurement file or from an ICC profile.
void AssetTreeView::onLoadInDisplayMeasurementPage()
{
    loadIn({ { ".dmxf", fixed(&WU::getDisplayMeasurementsFolder), {} },
               { nullptr, [this](const QString& n) { return profileFolder(n); }, {} } },
        {}, VELQUOR_EMIT(sgLoadInDisplayMeasurementPage), { 16, 18, 19 });
}

// Also called by the projector slot, so a change of step or signal here reaches both workflows.
void AssetTreeView::onLoadInDisplayProfilePage()
{
    loadIn({ { nullptr, [this](const QString& n) { return profileFolder(n); }, {} } }, { 20 },
        VELQUOR_EMIT(sgLoadInDisplayProfilePage));
}

void AssetTreeView::onLoadInDisplayWorkflow()
{
    loadIn({ { ".dwxf", fixed(&WU::getDisplayWorkflowsFolder), {} } }, { 20 }, VELQUOR_EMIT(sgLoadWorkFlow));
}

// Emits the display workflow's signal with a projector path. Unlike onLoadInDisplaySettingsPage()
// it animates its step before the path, and not at all when nothing fits.
void AssetTreeView::onLoadInProjectorSettingsPage()
{
    loadIn({ { ".ppxf", fixed(&WU::getProjectorProfileOptionsFolder), {} },
               { nullptr, [this](const QString& n) { return profileFolder(n); }, {} } },
        { 21 }, VELQUOR_EMIT(sgLoadInDisplayProfileOptionsPage));
}

void AssetTreeView::onLoadInProjectorProfileSettingsPage()
{
    loadIn({ { ".ppsf", fixed(&WU::getProjectorProfileSettingsFolder), {} },
               { nullptr, [this](const QString& n) { return profileFolder(n); }, {} } },
        { 22 }, VELQUOR_EMIT(sgLoadInDisplayProfileSettingsPage));
}

// The steps depend on the kind: a ".pmxf" animates 24 only, an ICC profile 21 and then 24. The
// common list is empty because both kinds bring their own.
void AssetTreeView::onLoadInProjectorMeasurementPage()
{
    loadIn({ { ".pmxf", fixed(&WU::getProjectorMeasurementsFolder), { 24 } },
               { nullptr, [this](const QString& n) { return profileFolder(n); }, { 21, 24 } } },
        {}, VELQUOR_EMIT(sgLoadInDisplayMeasurementPage));
}

void AssetTreeView::onLoadInProjectorProfilePage()
{
    onLoadInDisplayProfilePage();
}

void AssetTreeView::onLoadInProjectorWorkflow()
{
    loadIn({ { ".pjxf", fixed(&WU::getProjectorWorkflowsFolder), {} } }, { 25 }, VELQUOR_EMIT(sgLoadWorkFlow));
}

// Shares step 57 and the signal with onLoadInDefineReferencePage(); only ending and folder tell a
// chart from a reference.
void AssetTreeView::onLoadInDefineChartPage()
{
    loadIn({ { ".cmxf", byColorSpace(&WU::getMeasureChartMeasurementsFolder), {} } }, { 57 },
        VELQUOR_EMIT(sgLoadInDefineChartPage));
}

void AssetTreeView::onLoadInDefineChartMeasurementPage()
{
    loadIn({ { ".cmxf", byColorSpace(&WU::getMeasureChartMeasurementsFolder), {} } }, { 8 },
        VELQUOR_EMIT(sgLoadInDefineChartMeasurementPage));
}

void AssetTreeView::onLoadInDefineChartWorkflow()
{
    loadIn({ { ".cwxf", byColorSpace(&WU::getMeasureChartWorkflowsFolder), {} } }, { 8 }, VELQUOR_EMIT(sgLoadWorkFlow));
}

void AssetTreeView::onLoadInDefineReferencePage()
{
    loadIn({ { ".rmxf", byColorSpace(&WU::getMeasureReferenceMeasurementsFolder), {} } }, { 57 },
        VELQUOR_EMIT(sgLoadInDefineChartPage));
}

// Ends in the same step and signal as the chart measurement, with the reference ending and folder
// in their place.
void AssetTreeView::onLoadInDefineReferenceMeasurementPage()
{
    loadIn({ { ".rmxf", byColorSpace(&WU::getMeasureReferenceMeasurementsFolder), {} } }, { 8 },
        VELQUOR_EMIT(sgLoadInDefineChartMeasurementPage));
}

void AssetTreeView::onLoadInDefineReferenceWorkflow()
{
    loadIn({ { ".rwxf", byColorSpace(&WU::getMeasureReferenceWorkflowsFolder), {} } }, { 8 },
        VELQUOR_EMIT(sgLoadWorkFlow));
}

void AssetTreeView::onLoadInSourceProfilePage()
{
    loadIn({ { nullptr, [this](const QString& n) { return profileFolder(n); }, {} } }, { 45 },
        VELQUOR_EMIT(sgLoadInSourceProfilePage));
}

// Takes any ICC profile by name. The device class is checked in contextMenuEntries() and not here,
// so a call by shortcut arrives without that check.
void AssetTreeView::onLoadInDestinationProfilePage()
{
    loadIn({ { nullptr, [this](const QString& n) { return profileFolder(n); }, {} } }, { 44 },
        VELQUOR_EMIT(sgLoadInDestinationProfilePage));
}

void AssetTreeView::onLoadInDeviceLinkSettingPage()
{
    loadIn({ { ".lsxf", fixed(&WU::getDeviceLinkProfileSettingsFolder), {} } }, { 43 },
        VELQUOR_EMIT(sgLoadInDeviceLinkProfileSettingsPage));
}

// Four steps are animated, from 45 down to 42, before the path is sent.
void AssetTreeView::onLoadInDeviceLinkProfilePage()
{
    loadIn({ { nullptr, [this](const QString& n) { return profileFolder(n); }, {} } }, { 45, 44, 43, 42 },
        VELQUOR_EMIT(sgLoadInDeviceLinkProfilePage));
}

void AssetTreeView::onLoadInDeviceLinkWorkflow()
{
    loadIn(
        { { ".lwxf", fixed(&WU::getDeviceLinkProfilingWorkflowsFolder), {} } }, { 42 }, VELQUOR_EMIT(sgLoadWorkFlow));
}

#undef VELQUOR_EMIT

// Returns nullopt when no menu is to appear, otherwise the load entries followed by the three
// general ones. The first selected file decides by its ending; the number of files counts for
// ".mxf" only. The function is not free of side effects, as it can change the selection mode, so
// calling it just to look has consequences.
std::optional<QList<QAction*>> AssetTreeView::contextMenuEntries()
{
    if (selectedFiles.isEmpty())
        return std::nullopt;
    const QString name = selectedFiles.first();
    const int type = currentWorkflowType();
    const int count = selectedFiles.size();
    const bool icc = AssetKinds::isIccProfilePath(name);
    const auto is = [&](const char* ending) { return endsWith(name, ending); };
    QList<QAction*> entries;
    bool menu = true;
    switch (type) {
    case eWorkflowUnknown:
        menu = false;
        break;
    case eWorkflowDisplayProfile:
        if (is(".dpxf"))
            entries = { displaySettingsAction };
        else if (is(".dpsf"))
            entries = { displayProfileSettingsAction };
        else if (is(".dmxf"))
            entries = { displayMeasurementAction };
        else if (icc)
            entries = { displaySettingsAction, displayProfileSettingsAction, displayMeasurementAction,
                displayProfileAction };
        else if (is(".dwxf"))
            entries = { displayWorkflowAction };
        else if (is(".dptf"))
            // A display patch set goes to the display patch-set page under the patch-set entry's text.
            entries = { displayPatchSetAction };
        else
            menu = false;
        break;
    case eWorkflowProjectorProfile:
        if (is(".ppxf"))
            entries = { projectorSettingsAction };
        else if (is(".ppsf"))
            entries = { projectorProfileSettingsAction };
        else if (is(".pmxf"))
            entries = { projectorMeasurementAction };
        else if (icc)
            entries = { projectorSettingsAction, projectorProfileSettingsAction, projectorMeasurementAction,
                projectorProfileAction };
        else if (is(".pjxf"))
            entries = { projectorWorkflowAction };
        else
            menu = false;
        break;
    // These seven workflows share one set of rules, and differences are settled inside by type. A
    // ".pxf", for example, is a control wedge in printer QA and a patch set in the other six; both
    // entries run the same slot.
    case eWorkflowPrinterProfilePro:
    case eWorkflowPrinterProfileOptimization:
    case eWorkflowPrinterProfileOBC:
    case eWorkflowPrinterProfileLinearization:
    case eWorkflowDisplayQA:
    case eWorkflowProjectorQA:
    case eWorkflowPrinterQA:
        if (is(".rmxf")) {
            entries = { patchSetAction, testChartAction, measurementAction };
        } else if (is(".pxf")) {
            entries = { type == eWorkflowPrinterQA ? controlWedgeAction : patchSetAction };
        } else if (is(".txf")) {
            if (type == eWorkflowPrinterQA)
                entries = { wedgeLayoutAction };
            else
                entries = { patchSetAction, testChartAction };
        } else if (is(".mxf")) {
            if (type == eWorkflowPrinterQA && count == 1) {
                // A listed reference measurement gets the reference entry alone and leaves the
                // selection mode untouched.
                if (AssetsModel::getReferenceMeasurements().contains(name)) {
                    entries = { referenceAction };
                } else {
                    entries = { patchSetAction, testChartAction, measurementAction };
                    // Further measurement files may join the selection with Shift.
                    setSelectionMode(QAbstractItemView::ExtendedSelection);
                }
            } else if (type == eWorkflowPrinterQA) {
                entries = { averageMeasurementsAction };
            } else if (type == eWorkflowDisplayQA || type == eWorkflowProjectorQA) {
                // Reached for any number of files; with several selected the slot still loads only
                // the first.
                entries = { qaReferenceAction };
            } else if (count == 1) {
                entries = { patchSetAction, testChartAction, measurementAction };
            } else {
                entries = { averageMeasurementsAction };
            }
        } else if (is(".lxf")) {
            entries = { lightingAction };
        } else if (is(".rxf")) {
            entries = { linearizationAction };
        } else if (is(".oxf")) {
            entries = { obcAction };
        } else if (is(".sxf")) {
            entries = { profileSettingsAction };
        } else if (icc) {
            entries = { patchSetAction };
            // In the optimization workflow a profile can serve as patch set only; the other
            // workflows of this group add five more entries.
            if (type != eWorkflowPrinterProfileOptimization)
                entries << testChartAction << measurementAction << lightingAction << profileSettingsAction
                        << printerProfileAction;
        } else if (is(".pwxf")) {
            entries = { printerWorkflowAction };
        } else {
            menu = false;
        }
        break;
    case eWorkflowMosaixProof:
        if (icc)
            entries = { holeyCheckerProfileAction };
        else
            menu = false;
        break;
    case eWorkflowDataAnalysis:
        if (icc || is(".mxf") || is(".cmxf") || is(".rmxf"))
            entries = { dataSetAAction, dataSetBAction };
        else
            menu = false;
        break;
    case eWorkflowMeasureChart:
        if (is(".cmxf"))
            entries = { defineChartAction, defineChartMeasurementAction };
        else if (is(".cwxf"))
            entries = { defineChartWorkflowAction };
        else
            menu = false;
        break;
    case eWorkflowMeasureReferenceChart:
        if (is(".rmxf"))
            entries = { defineReferenceAction, defineReferenceMeasurementAction };
        else if (is(".rwxf"))
            entries = { defineReferenceWorkflowAction };
        else
            menu = false;
        break;
    // An unrelated file does not switch the menu off here: the list stays empty and the menu shows
    // just the three general entries. The default case ends the same way.
    case eWorkflowDeviceLinkProfile:
        if (is(".lsxf")) {
            entries = { deviceLinkSettingsAction };
        } else if (is(".lwxf")) {
            entries = { deviceLinkWorkflowAction };
        } else if (icc) {
            // The name cannot tell a device link from other profiles, so the engine is asked for
            // the class, using the full path. The ending tests come first, so this happens only
            // for ICC files.
            if (KaleonEngine::profileDeviceClass(profileFolder(name) + name) == kProfileKindDeviceLink)
                entries = { deviceLinkProfileAction };
            else
                entries = { sourceProfileAction, destinationProfileAction };
        }
        break;
    case eWorkflowPatchSetEditor:
        if (icc || is(".mxf") || is(".txf") || is(".pxf"))
            entries = { patchSetEditorAction };
        else
            menu = false;
        break;
    default:
        break;
    }
    if (!menu)
        return std::nullopt;
    entries << deleteAction << renameAction << showInFinderAction;
    return entries;
}

// The menu lives on the stack while exec() blocks until it closes. The actions belong to the view
// and not to the menu, so they survive it. A chosen action runs its slot, which reads
// selectedFiles afresh instead of using the name the entries were built from.
void AssetTreeView::contextMenuEvent(QContextMenuEvent* event)
{
    const std::optional<QList<QAction*>> entries = contextMenuEntries();
    if (!entries)
        return;
    QMenu menu(this);
    menu.addActions(*entries);
    menu.exec(event->globalPos());
}

// Maps a letter to the action of the given workflow, or null if the letter means nothing there.
// Modifiers are not looked at, so the caller has to make sure that Alt is held. The selected file
// is not considered either: an unsuitable one is sorted out later by the endings in loadIn().
QAction* AssetTreeView::shortcutAction(eWorkflowType type, int key) const
{
    switch (type) {
    case eWorkflowDisplayProfile:
    case eWorkflowProjectorProfile: {
        // Both workflows use the same five letters and differ only in the action behind them, so
        // one switch covers both.
        const bool display = type == eWorkflowDisplayProfile;
        switch (key) {
        case Qt::Key_D:
            return display ? displaySettingsAction : projectorSettingsAction;
        case Qt::Key_I:
            return display ? displayProfileAction : projectorProfileAction;
        case Qt::Key_M:
            return display ? displayMeasurementAction : projectorMeasurementAction;
        case Qt::Key_P:
            return display ? displayProfileSettingsAction : projectorProfileSettingsAction;
        case Qt::Key_W:
            return display ? displayWorkflowAction : projectorWorkflowAction;
        default:
            return nullptr;
        }
    }
    case eWorkflowDisplayQA:
    case eWorkflowProjectorQA:
        return key == Qt::Key_R ? qaReferenceAction : nullptr;
    // Has its own list because R means the reference here, while the default list gives R to the
    // linearization. The averaging entry has no key in this workflow.
    case eWorkflowPrinterQA:
        switch (key) {
        case Qt::Key_M:
            return measurementAction;
        case Qt::Key_P:
            return patchSetAction;
        case Qt::Key_R:
            return referenceAction;
        case Qt::Key_T:
            return testChartAction;
        default:
            return nullptr;
        }
    case eWorkflowMosaixProof:
        return key == Qt::Key_C ? holeyCheckerProfileAction : nullptr;
    case eWorkflowDataAnalysis:
        return key == Qt::Key_A ? dataSetAAction : key == Qt::Key_B ? dataSetBAction : nullptr;
    case eWorkflowDeviceLinkProfile:
        return key == Qt::Key_D ? destinationProfileAction : key == Qt::Key_S ? sourceProfileAction : nullptr;
    case eWorkflowPatchSetEditor:
        return key == Qt::Key_P ? patchSetEditorAction : nullptr;
    // Takes every type without a case above. With "lin.rxf" selected, R gives linearizationAction,
    // whose slot animates step 10 and then sends the path.
    default:
        switch (key) {
        case Qt::Key_A:
            return averageMeasurementsAction;
        case Qt::Key_I:
            return printerProfileAction;
        case Qt::Key_L:
            return lightingAction;
        case Qt::Key_M:
            return measurementAction;
        case Qt::Key_O:
            return obcAction;
        case Qt::Key_P:
            return patchSetAction;
        case Qt::Key_R:
            return linearizationAction;
        case Qt::Key_S:
            return profileSettingsAction;
        case Qt::Key_T:
            return testChartAction;
        default:
            return nullptr;
        }
    }
}

// Accepts a null event and unassigned keys; both leave action null and nothing happens. The type
// comes from the caller, while some folder getters ask currentWorkflowType() themselves, so the
// two should agree. trigger() takes the same route as a click in the menu and has no effect on a
// disabled action.
void AssetTreeView::triggerLoadShortcut(eWorkflowType type, QKeyEvent* event)
{
    if (QAction* action = event ? shortcutAction(type, event->key()) : nullptr)
        action->trigger();
}
