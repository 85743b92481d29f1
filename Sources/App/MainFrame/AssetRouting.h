// Where a file double-clicked in the asset browser goes: by its kind (the end of its name, in any
// case), the workflow type and colour space, and the step shown.
#ifndef VELQUOR_ASSETROUTING_H
#define VELQUOR_ASSETROUTING_H

#include <QString>

#include <functional>

enum class AssetReceiver {
    None,
    // The main window itself.
    MainFrameIccProfile, // MainFrame::onIccProfileDropped
    LoadWorkflow, // MainFrame::sgLoadWorkFlow
    // The pages of the steps.
    LinkProfileProfile, // LinkProfileView::onProfileDropped
    MosaixProfile, // HoleyCheckerView::onIccProfileDropped
    PatchSetProfile, // PatchSetView::onProfileDropped
    PatchSetPatchSet, // PatchSetView::onPatchSetDropped
    TestChartProfile, // TestChartView::onProfileDropped
    TestChartTestChart, // TestChartView::onTestChartDropped
    MeasurementProfile, // MeasurementWidgetForm::onProfileDropped
    MeasurementMeasurement, // MeasurementWidgetForm::onMeasurementDropped
    OBCProfile, // OBCParametersView::onProfileDropped
    OBCMeasurement, // OBCParametersView::onMeasurementDropped
    LightingProfile, // LightingParametersView::onIccProfileDropped
    LightingParameters, // LightingParametersView::onLightingParametersDropped
    ProfileSettingsProfile, // PrinterProfileSettingsView::onIccProfileDropped
    ProfileSettingsSettings, // PrinterProfileSettingsView::onProfileSettingsDropped
    DisplayOptionsProfile, // DisplayProfileOptionsView::onIccProfileDropped
    DisplayOptionsOptions, // DisplayProfileOptionsView::onDisplayProfileOptionsDropped
    DisplaySettingsProfile, // DisplayProfileSettingsView::onIccProfileDropped
    DisplaySettingsSettings, // DisplayProfileSettingsView::onDisplayProfileSettingsDropped
    DisplayMeasurementProfile, // DisplayMeasurementView::onIccProfileDropped
    DisplayMeasurementMeasurements, // DisplayMeasurementView::onDisplayMeasurementsDropped
    DisplayPatchSet, // DisplayPatchSetView::onDisplayPatchSetDropped
    DisplayQAReferenceMeasurement, // DisplayQAReferenceView::onMeasurementDropped
    DataSetA, // DataAnalysisView::onDataset_A_Dropped
    DataSetB, // DataAnalysisView::onDataset_B_Dropped
    DestinationProfile, // the destination-profile page's SelectProfilesView::onProfileDropped
    SourceProfile, // the source-profile page's SelectProfilesView::onProfileDropped
    PatchSetEditorProfile, // PatchSetEditorView::onProfileDropped
    PatchSetEditorPatchSet, // PatchSetEditorView::onPatchSetDropped (path, empty second text)
    ReferenceQAByName, // ReferenceQASettingsView::loadReferenceByName (the file name alone)
    ReferenceQAMeasurement, // ReferenceQASettingsView::onMeasurementDropped (folder and name)
    LinkProfileSettings, // LinkProfileSettingsView::onProfileSettingsDropped
};

struct AssetRoute {
    AssetReceiver receiver = AssetReceiver::None;
    // What the receiver gets: folder and file name, or the file name alone (ReferenceQAByName).
    QString path;
};

// What the routing asks of the program: the folder of a listed profile (ending in a separator,
// empty when none of that name is listed) and whether a profile is a device link.
struct AssetRoutingContext {
    std::function<QString(const QString& fileName)> profileFolder;
    std::function<bool(const QString& path)> isDeviceLink;
};

// The first matching kind decides; a kind whose step does not fit goes nowhere.
AssetRoute routeAsset(const QString& fileName, int type, int colorSpace, int step, const AssetRoutingContext& context);

// The name of a receiver, for the log.
QString assetReceiverName(AssetReceiver receiver);

#endif
