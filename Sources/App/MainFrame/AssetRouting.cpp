/*
 * Turns a file name, workflow type, colour space and step into a receiver and the path that
 * receiver gets. routeAsset tests the ending of the name, hands profiles to profileRoute and .mxf
 * measurements to measurementRoute, and settles the other kinds itself. The folder comes from
 * WorkspaceUtilities, or for profiles from the callbacks in the context. Nothing is delivered or
 * opened here: the caller gets a plain value, and a route whose receiver is None means the file
 * goes nowhere. assetReceiverName gives the text that belongs to a receiver.
 */
#include "AssetRouting.h"

#include "WorkspaceUtilities.h"

namespace {

using W = WorkspaceUtilities;

// Bridges the plain int of the public interface and the enum the folder functions take. The value
// is passed on as it is, without a range check or a fallback.
TestChartColorSpace space(int colorSpace)
{
    return TestChartColorSpace(colorSpace);
}

// Builds a filled route. Where nothing fits, the callers return an empty AssetRoute instead, whose
// receiver keeps its default None.
AssetRoute to(AssetReceiver receiver, const QString& path)
{
    return { receiver, path };
}

// Routes a profile by the step alone, once its folder is known; workflow type and colour space
// have no say, so they are not passed in.
AssetRoute profileRoute(const QString& fileName, int step, const AssetRoutingContext& context)
{
    // Calling an empty std::function throws, so the callback is tested first. An unset callback
    // then counts the same as a profile that is not listed.
    const QString folder = context.profileFolder ? context.profileFolder(fileName) : QString();
    // Without a folder there is no path to hand on, so the route stays empty and the device link
    // question is not asked.
    if (folder.isEmpty())
        return {};
    // Nothing is put between the two parts, so the folder has to bring its own separator: "/p/"
    // and "a.icc" give "/p/a.icc".
    const QString path = folder + fileName;
    // A device link goes to its own page whatever step is shown.
    if (context.isDeviceLink && context.isDeviceLink(path))
        return to(AssetReceiver::LinkProfileProfile, path);
    // The same profile ends up in different places: at step 7 with TestChartProfile, at step 44
    // with DestinationProfile, and at a step without a case, such as 9, nowhere.
    switch (step) {
    case 4:
        return to(AssetReceiver::MosaixProfile, path);
    case 6:
        return to(AssetReceiver::PatchSetProfile, path);
    case 7:
        return to(AssetReceiver::TestChartProfile, path);
    case 8:
        return to(AssetReceiver::MeasurementProfile, path);
    case 11:
        return to(AssetReceiver::OBCProfile, path);
    case 12:
        return to(AssetReceiver::LightingProfile, path);
    case 13:
        return to(AssetReceiver::ProfileSettingsProfile, path);
    // These three steps share one receiver, the main window, instead of a page of their own.
    case 14:
    case 20:
    case 25:
        return to(AssetReceiver::MainFrameIccProfile, path);
    case 16:
        return to(AssetReceiver::DisplayOptionsProfile, path);
    case 17:
        return to(AssetReceiver::DisplaySettingsProfile, path);
    case 19:
        return to(AssetReceiver::DisplayMeasurementProfile, path);
    case 36:
        return to(AssetReceiver::DataSetA, path);
    case 37:
        return to(AssetReceiver::DataSetB, path);
    case 44:
        return to(AssetReceiver::DestinationProfile, path);
    case 45:
        return to(AssetReceiver::SourceProfile, path);
    case 58:
        return to(AssetReceiver::PatchSetEditorProfile, path);
    default:
        return {};
    }
}

// Works in two stages: the type picks the folder, then the step picks the receiver. Type 13 has
// rules of its own and leaves before either stage.
AssetRoute measurementRoute(const QString& fileName, int type, int colorSpace, int step)
{
    // For type 13, step 9 gets the bare file name and step 8 the path in the QA measurements
    // folder.
    if (type == 13) {
        if (step == 9)
            return to(AssetReceiver::ReferenceQAByName, fileName);
        if (step == 8)
            return to(AssetReceiver::MeasurementMeasurement, W::getQAMeasurementsFolder(space(colorSpace)) + fileName);
        // Leaving here keeps type 13 out of the step table below. At step 6, for example, it goes
        // nowhere, while type 9 would reach PatchSetPatchSet.
        return {};
    }
    QString folder;
    // Types 7 and 15 look the folder up by file name, the others have a fixed one. This happens
    // before the step is checked, so a lookup also runs for a step that has no receiver.
    switch (type) {
    case 7:
        folder = W::findAssetPath(fileName, eWorkflowType(7), eWorkflowStep(8));
        break;
    case 9:
        folder = W::getLinearizationMeasurementsFolder(space(colorSpace));
        break;
    // Both types share one folder, which does not depend on the colour space.
    case 10:
    case 12:
        folder = W::getDisplayQAReferenceMeasurementsFolder();
        break;
    case 15:
        folder = W::findAssetPath(fileName, eWorkflowType(15), eWorkflowStep(8));
        break;
    default:
        folder = W::getMeasurementsFolder(space(colorSpace));
        break;
    }
    // As with profiles, the folder must end in a separator, because the name is appended directly.
    const QString path = folder + fileName;
    switch (step) {
    case 6:
        return to(AssetReceiver::PatchSetPatchSet, path);
    case 7:
        return to(AssetReceiver::TestChartTestChart, path);
    case 8:
        return to(AssetReceiver::MeasurementMeasurement, path);
    case 18:
        return to(AssetReceiver::DisplayPatchSet, path);
    // Steps 26 and 34 lead to the same reference page.
    case 26:
    case 34:
        return to(AssetReceiver::DisplayQAReferenceMeasurement, path);
    case 58:
        return to(AssetReceiver::PatchSetEditorPatchSet, path);
    case 36:
        // Data sets are taken from type 15 alone: a type 9 measurement at step 36 goes nowhere.
        // The empty route is spelled AssetRoute() because braces cannot be an operand of the
        // conditional operator.
        return type == 15 ? to(AssetReceiver::DataSetA, path) : AssetRoute();
    case 37:
        return type == 15 ? to(AssetReceiver::DataSetB, path) : AssetRoute();
    default:
        return {};
    }
}

// One kind that goes to one receiver at one step (any step when step is -1).
AssetRoute atStep(int step, int wanted, AssetReceiver receiver, const QString& path)
{
    // The wildcard is a negative wanted, while step is the step shown. With wanted 6, step 6 gives
    // the filled route and step 7 an empty one.
    return wanted < 0 || step == wanted ? to(receiver, path) : AssetRoute();
}

} // namespace

// Each kind is tested in turn and returns from its own block. The callbacks of the context are
// used for profiles alone.
AssetRoute routeAsset(const QString& fileName, int type, int colorSpace, int step, const AssetRoutingContext& context)
{
    // The dot belongs to the ending, so "a.dmxf" does not pass the test for ".mxf", nor "a.lsxf"
    // the one for ".sxf". A name can therefore match one kind at most, whatever the order of the
    // tests.
    auto is = [&fileName](const char* ending) { return fileName.endsWith(QLatin1String(ending), Qt::CaseInsensitive); };
    const TestChartColorSpace cs = space(colorSpace);

    if (is(".icc") || is(".icm"))
        return profileRoute(fileName, step, context);
    // A patch set has a folder by type: 7 is looked up by name, 9 and 13 have their own, and the
    // rest share the general one of the colour space.
    if (is(".pxf")) {
        QString folder;
        if (type == 7)
            folder = W::findAssetPath(fileName, eWorkflowType(7), eWorkflowStep(6));
        else if (type == 9)
            folder = W::getLinearizationPatchSetsFolder(cs);
        else if (type == 13)
            folder = W::getControlPatchesFolder(cs);
        else
            folder = W::getPatchSetsFolder(cs);
        // Two steps accept a patch set. Step 58 is taken here, since atStep below can stand for
        // one step only.
        if (step == 58)
            return to(AssetReceiver::PatchSetEditorPatchSet, folder + fileName);
        return atStep(step, 6, AssetReceiver::PatchSetPatchSet, folder + fileName);
    }
    // Test charts split by type as patch sets do, but three steps accept them, each with its own
    // receiver.
    if (is(".txf")) {
        QString folder;
        if (type == 7)
            folder = W::findAssetPath(fileName, eWorkflowType(7), eWorkflowStep(7));
        else if (type == 9)
            folder = W::getLinearizationTestChartsFolder(cs);
        else if (type == 13)
            folder = W::getWedgeLayoutsFolder(cs);
        else
            folder = W::getTestChartsFolder(cs);
        // At step 6 a chart file is handed over as a patch set: "a.txf" reaches PatchSetPatchSet
        // there and TestChartTestChart at step 7.
        if (step == 6)
            return to(AssetReceiver::PatchSetPatchSet, folder + fileName);
        if (step == 7)
            return to(AssetReceiver::TestChartTestChart, folder + fileName);
        return atStep(step, 58, AssetReceiver::PatchSetEditorPatchSet, folder + fileName);
    }
    // The colour space goes on as the raw int here, because measurementRoute converts it itself.
    if (is(".mxf"))
        return measurementRoute(fileName, type, colorSpace, step);
    if (is(".lxf"))
        return atStep(step, 12, AssetReceiver::LightingParameters, W::getLightingParametersFolder() + fileName);
    // One .oxf file can play four parts: patch set at step 6, test chart at 7, measurement at 8
    // and OBC measurement at 11. The path is the same for them all.
    if (is(".oxf")) {
        const QString path = W::getOBCParametersFolder(cs) + fileName;
        switch (step) {
        case 6:
            return to(AssetReceiver::PatchSetPatchSet, path);
        case 7:
            return to(AssetReceiver::TestChartTestChart, path);
        case 8:
            return to(AssetReceiver::MeasurementMeasurement, path);
        case 11:
            return to(AssetReceiver::OBCMeasurement, path);
        default:
            return {};
        }
    }
    if (is(".sxf"))
        return atStep(step, 13, AssetReceiver::ProfileSettingsSettings, W::getProfileSettingsFolder(cs) + fileName);
    if (is(".lsxf"))
        return atStep(step, 43, AssetReceiver::LinkProfileSettings, W::getDeviceLinkProfileSettingsFolder() + fileName);
    // Reference measurements of the printer QA reference step come as CGATS text.
    if (is(".txt"))
        return atStep(step, 9, AssetReceiver::ReferenceQAMeasurement, W::getReferenceMeasurementsFolder(cs) + fileName);
    // This kind and .ppxf below share step and receiver and differ in the folder alone, display
    // against projector. The pair .dpsf and .ppsf works the same way at step 17.
    if (is(".dpxf"))
        return atStep(step, 16, AssetReceiver::DisplayOptionsOptions, W::getDisplayProfileOptionsFolder() + fileName);
    if (is(".dpsf"))
        return atStep(
            step, 17, AssetReceiver::DisplaySettingsSettings, W::getDisplayProfileSettingsFolder() + fileName);
    if (is(".dptf"))
        return atStep(step, 18, AssetReceiver::DisplayPatchSet, W::getDisplayPatchSetsFolder() + fileName);
    if (is(".dmxf"))
        return atStep(
            step, 19, AssetReceiver::DisplayMeasurementMeasurements, W::getDisplayMeasurementsFolder() + fileName);
    if (is(".ppxf"))
        return atStep(step, 16, AssetReceiver::DisplayOptionsOptions, W::getProjectorProfileOptionsFolder() + fileName);
    if (is(".ppsf"))
        return atStep(
            step, 17, AssetReceiver::DisplaySettingsSettings, W::getProjectorProfileSettingsFolder() + fileName);
    // Projector measurements go to the receiver that .dmxf uses, but at step 24 instead of 19.
    if (is(".pmxf"))
        return atStep(
            step, 24, AssetReceiver::DisplayMeasurementMeasurements, W::getProjectorMeasurementsFolder() + fileName);
    // From here on the step is not asked: these kinds have one receiver wherever the user is.
    if (is(".cmxf"))
        return to(AssetReceiver::MeasurementMeasurement, W::getMeasureChartMeasurementsFolder(cs) + fileName);
    if (is(".rmxf"))
        return to(AssetReceiver::MeasurementMeasurement, W::getMeasureReferenceMeasurementsFolder(cs) + fileName);
    // The workflow kinds share LoadWorkflow, and the ending decides just the folder.
    if (is(".dwxf"))
        return to(AssetReceiver::LoadWorkflow, W::getDisplayWorkflowsFolder() + fileName);
    if (is(".pjxf"))
        return to(AssetReceiver::LoadWorkflow, W::getProjectorWorkflowsFolder() + fileName);
    // The one workflow kind whose folder depends on the workflow type as well as the colour space.
    if (is(".pwxf"))
        return to(AssetReceiver::LoadWorkflow, W::getPrinterWorkflowsFolder(eWorkflowType(type), cs) + fileName);
    if (is(".cwxf"))
        return to(AssetReceiver::LoadWorkflow, W::getMeasureChartWorkflowsFolder(cs) + fileName);
    if (is(".rwxf"))
        return to(AssetReceiver::LoadWorkflow, W::getMeasureReferenceWorkflowsFolder(cs) + fileName);
    // An ending that is not known goes nowhere, and so does an empty name.
    return {};
}

// Gives a fixed text for each enumerator; a new receiver needs a case here too.
QString assetReceiverName(AssetReceiver receiver)
{
    // There is no default branch, so a compiler with switch warnings on can report an enumerator
    // that has no case.
    switch (receiver) {
    case AssetReceiver::None:
        return QStringLiteral("nothing");
    case AssetReceiver::MainFrameIccProfile:
        return QStringLiteral("MainFrame::onIccProfileDropped");
    case AssetReceiver::LoadWorkflow:
        return QStringLiteral("MainFrame::sgLoadWorkFlow");
    case AssetReceiver::LinkProfileProfile:
        return QStringLiteral("LinkProfileView::onProfileDropped");
    case AssetReceiver::MosaixProfile:
        return QStringLiteral("HoleyCheckerView::onIccProfileDropped");
    case AssetReceiver::PatchSetProfile:
        return QStringLiteral("PatchSetView::onProfileDropped");
    case AssetReceiver::PatchSetPatchSet:
        return QStringLiteral("PatchSetView::onPatchSetDropped");
    case AssetReceiver::TestChartProfile:
        return QStringLiteral("TestChartView::onProfileDropped");
    case AssetReceiver::TestChartTestChart:
        return QStringLiteral("TestChartView::onTestChartDropped");
    case AssetReceiver::MeasurementProfile:
        return QStringLiteral("MeasurementWidgetForm::onProfileDropped");
    case AssetReceiver::MeasurementMeasurement:
        return QStringLiteral("MeasurementWidgetForm::onMeasurementDropped");
    case AssetReceiver::OBCProfile:
        return QStringLiteral("OBCParametersView::onProfileDropped");
    case AssetReceiver::OBCMeasurement:
        return QStringLiteral("OBCParametersView::onMeasurementDropped");
    case AssetReceiver::LightingProfile:
        return QStringLiteral("LightingParametersView::onIccProfileDropped");
    case AssetReceiver::LightingParameters:
        return QStringLiteral("LightingParametersView::onLightingParametersDropped");
    case AssetReceiver::ProfileSettingsProfile:
        return QStringLiteral("PrinterProfileSettingsView::onIccProfileDropped");
    case AssetReceiver::ProfileSettingsSettings:
        return QStringLiteral("PrinterProfileSettingsView::onProfileSettingsDropped");
    case AssetReceiver::DisplayOptionsProfile:
        return QStringLiteral("DisplayProfileOptionsView::onIccProfileDropped");
    case AssetReceiver::DisplayOptionsOptions:
        return QStringLiteral("DisplayProfileOptionsView::onDisplayProfileOptionsDropped");
    case AssetReceiver::DisplaySettingsProfile:
        return QStringLiteral("DisplayProfileSettingsView::onIccProfileDropped");
    case AssetReceiver::DisplaySettingsSettings:
        return QStringLiteral("DisplayProfileSettingsView::onDisplayProfileSettingsDropped");
    case AssetReceiver::DisplayMeasurementProfile:
        return QStringLiteral("DisplayMeasurementView::onIccProfileDropped");
    case AssetReceiver::DisplayMeasurementMeasurements:
        return QStringLiteral("DisplayMeasurementView::onDisplayMeasurementsDropped");
    case AssetReceiver::DisplayPatchSet:
        return QStringLiteral("DisplayPatchSetView::onDisplayPatchSetDropped");
    case AssetReceiver::DisplayQAReferenceMeasurement:
        return QStringLiteral("DisplayQAReferenceView::onMeasurementDropped");
    case AssetReceiver::DataSetA:
        return QStringLiteral("DataAnalysisView::onDataset_A_Dropped");
    case AssetReceiver::DataSetB:
        return QStringLiteral("DataAnalysisView::onDataset_B_Dropped");
    // Two pages of the same class take profiles, so the word in brackets is what tells their names
    // apart.
    case AssetReceiver::DestinationProfile:
        return QStringLiteral("SelectProfilesView::onProfileDropped (destination)");
    case AssetReceiver::SourceProfile:
        return QStringLiteral("SelectProfilesView::onProfileDropped (source)");
    case AssetReceiver::PatchSetEditorProfile:
        return QStringLiteral("PatchSetEditorView::onProfileDropped");
    case AssetReceiver::PatchSetEditorPatchSet:
        return QStringLiteral("PatchSetEditorView::onPatchSetDropped");
    case AssetReceiver::ReferenceQAByName:
        return QStringLiteral("ReferenceQASettingsView::loadReferenceByName");
    case AssetReceiver::ReferenceQAMeasurement:
        return QStringLiteral("ReferenceQASettingsView::onMeasurementDropped");
    case AssetReceiver::LinkProfileSettings:
        return QStringLiteral("LinkProfileSettingsView::onProfileSettingsDropped");
    }
    // Reached only by a value outside the enumerators, such as one cast from an int.
    return QString();
}
