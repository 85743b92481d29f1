// The connections between the pages, their models, the step bar and the asset panels that the
// main window makes by signature, and the hand-over of asset files to the pages.
#include "MainFrame.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <iterator>

#include "AssetRouting.h"
#include "AssetView.h"
#include "AssetsModel.h"
#include "CheckedConnect.h"
#include "CreateProfileWorkflowModel.h"
#include "Customization.h"
#include "DisplayIccProfileModel.h"
#include "DisplayMeasureQAPatchesModel.h"
#include "DisplayMeasurementModel.h"
#include "DisplayPatchSetModel.h"
#include "DisplayProfileOptionsModel.h"
#include "DisplayProfileSettingsModel.h"
#include "DisplayQAMeasurementModel.h"
#include "DisplayWorkflowModel.h"
#include "HoleyCheckerModel.h"
#include "InfoView.h"
#include "LandingsView.h"
#include "LightingParametersModel.h"
#include "MainLog.h"
#include "MeasurementModel.h"
#include "OBCParametersModel.h"
#include "PatchSetEditorModel.h"
#include "PatchSetModel.h"
#include "PatchSetView.h"
#include "PrinterIccProfileModel.h"
#include "PrinterProfileSettingsModel.h"
#include "QuitDisplayHandler.h"
#include "ReferenceQASettingsModel.h"
#include "ReferenceQASettingsView.h"
#include "TestChartModel.h"
#include "WorkflowAssetView.h"
#include "WorkflowModel.h"
#include "WorkflowView.h"
#include "iPhotoButton.h"

namespace {

// One connection: sender, signal, receiver, slot. Ends are named as routingEnd resolves them.
struct Route {
    // Key of the emitting object, resolved by routingEnd when the table is run, not when it is
    // defined. It can be a fixed word such as tree, an underscored step button such as _obcButton,
    // a model, the key of a step page, or the object name of a form control such as
    // btnLinkProfile. A key that resolves to null makes makeRoutes pass over the row, so one table
    // serves the window with and without its printer pages.
    const char* sender;
    // Signature as it would stand inside SIGNAL(), without the leading code that makeRoutes adds.
    // Argument types are part of the match: the tree's sgLoadInMeasurementPage(QString) and
    // sgLoadInMeasurementPage(QStringList) are two signals with a row each. In Qt's normalized
    // form blanks and a const reference drop out, so sgUpdateMetaInfo(const QString&) and
    // sgUpdateMetaInfo(QString) name the same signal and the tables can mix both spellings. A
    // non-const reference, as in PatchList_t&, does count.
    const char* signal;
    // Key of the receiving object, resolved like the sender. A signal may have rows for several
    // receivers, and Qt runs directly connected slots in the order of connection, so moving a row
    // can change behaviour. Some models also point at each other: MeasurementModel and
    // OBCParametersModel each send sgTestChartInfoUpdated() to the other's
    // onTestChartInfoUpdated(). A slot on such a pair must not emit the signal again
    // unconditionally, or the two would call each other without end.
    const char* receiver;
    // Signature as it would stand inside SLOT(). It has to name a slot and not a signal, since
    // makeRoutes marks it as one. It may take fewer arguments than the signal as long as the
    // leading ones agree: sgWorkflowStepSetGreen(eWorkflowStep,bool) also drives
    // onClearLinearizationMessage(). Because both signatures are text, the pair is matched at run
    // time. A slot renamed in its class still compiles here, so the rows that name it have to be
    // changed by hand.
    const char* slot;
};

// The patch-set page's connections, made before all others.
const Route kPatchSetRoutes[] = {
    { "PatchSetView", "sgRebuildAssetView(eWorkflowType)", "assetView", "onRebuildAssetView(eWorkflowType)" },
    { "CreateProfileWorkflowModel", "sgUpdateView()", "PatchSetView", "onUpdateView()" },
    { "PatchSetView", "sgUpdateMetaInfo(QString)", "_patchSetButton", "onUpdateMetaInfo(QString)" },
    { "PatchSetView", "sgUpdatePageNumInfo(QString)", "_testChartButton", "onUpdateMetaInfo(QString)" },
    { "_patchSetButton", "sgPatchSetDropped(QString)", "PatchSetView", "onPatchSetDropped(QString)" },
    { "_patchSetButton", "sgIccProfileDropped(QString)", "PatchSetView", "onProfileDropped(QString)" },
    { "PatchSetView", "sgEnableWorkflowButton(eWorkflowButton,bool)", "main",
        "onEnableWorkflowButton(eWorkflowButton,bool)" },
    { "PatchSetView", "sgWorkflowStepSetGreen(eWorkflowStep,bool)", "bar",
        "onWorkflowStepSetGreen(eWorkflowStep,bool)" },
    { "PatchSetView", "sgWorkflowStepSetGreen(eWorkflowStep,bool)", "LinearizationView",
        "onClearLinearizationMessage()" },
    { "main", "sgImportButtonPressed(eWorkflowStep)", "PatchSetView", "onImportButtonPressed(eWorkflowStep)" },
    { "main", "sgSaveButtonPressed(eWorkflowStep)", "PatchSetView", "onSaveButtonPressed(eWorkflowStep)" },
    { "tree", "sgLoadInPatchSetPage(QString)", "PatchSetView", "onLoadInPatchSetPage(QString)" },
};

// The other pages' connections, group by group in the order the window makes them.
const Route kPageRoutes[] = {
    // Earlier groups: selector, write protection, asset panels, rebuilds, chart models, titles,
    // model-refreshed views, progress, meta information, enabled buttons, step colours and the
    // QA reference file.
    { "assetView", "sgSetWidth(int)", "main", "onSetAssetViewWidth(int)" },
    { "MeasurementModel", "sgInitializePatches(bool)", "main", "onInitializePatches(bool)" },
    { "WorkflowModel", "sgInitializePatches(bool)", "PrinterIccProfileModel", "onInitializeData(bool)" },
    { "tree", "sgAssetDragged(AssetType)", "bar", "onAssetDragged(AssetType)" },
    { "tree", "sgAssetReleased()", "bar", "onAssetReleased()" },
    { "tree", "clicked(const QModelIndex&)", "infoDetails", "onFileSelected(const QModelIndex&)" },
    { "tree", "doubleClicked(const QModelIndex&)", "main", "onFileSelectedForLoading(const QModelIndex&)" },
    { "AssetsModel", "sgRebuildWorkflowSelector(bool)", "savedView", "onRebuildWorkflowSelector(bool)" },
    { "WorkflowModel", "sgRebuildWorkflowSelector(bool)", "savedView", "onRebuildWorkflowSelector(bool)" },
    { "bar", "sgRefreshAssetView(eWorkflowType,eWorkflowStep)", "assetView",
        "onRefreshAssetView(eWorkflowType,eWorkflowStep)" },
    { "WorkflowModel", "sgRebuildAssetView(eWorkflowType)", "assetView", "onRebuildAssetView(eWorkflowType)" },
    { "TestChartView", "sgRebuildAssetView(eWorkflowType)", "assetView", "onRebuildAssetView(eWorkflowType)" },
    { "ControlWedgeView", "sgRebuildAssetView(eWorkflowType)", "assetView", "onRebuildAssetView(eWorkflowType)" },
    { "MeasurementWidgetForm", "sgRebuildAssetView(eWorkflowType)", "assetView", "onRebuildAssetView(eWorkflowType)" },
    { "LinearizationView", "sgRebuildAssetView(eWorkflowType)", "assetView", "onRebuildAssetView(eWorkflowType)" },
    { "LightingParametersView", "sgRebuildAssetView(eWorkflowType)", "assetView", "onRebuildAssetView(eWorkflowType)" },
    { "PrinterProfileSettingsView", "sgRebuildAssetView(eWorkflowType)", "assetView",
        "onRebuildAssetView(eWorkflowType)" },
    { "PrinterIccProfileView", "sgRebuildAssetView(eWorkflowType)", "assetView", "onRebuildAssetView(eWorkflowType)" },
    { "OBCParametersView", "sgRebuildAssetView(eWorkflowType)", "assetView", "onRebuildAssetView(eWorkflowType)" },
    { "ReferenceQASettingsView", "sgRebuildAssetView(eWorkflowType)", "assetView",
        "onRebuildAssetView(eWorkflowType)" },
    { "DisplayQAReferenceView", "sgRebuildAssetView(eWorkflowType)", "assetView", "onRebuildAssetView(eWorkflowType)" },
    { "LinkProfileSettingsView", "sgRebuildAssetView(eWorkflowType)", "assetView",
        "onRebuildAssetView(eWorkflowType)" },
    { "LinkProfileView", "sgRebuildAssetView(eWorkflowType)", "assetView", "onRebuildAssetView(eWorkflowType)" },
    { "QAReportView", "sgRebuildAssetView(eWorkflowType)", "assetView", "onRebuildAssetView(eWorkflowType)" },
    { "DataCompareView", "sgRebuildAssetView(eWorkflowType)", "assetView", "onRebuildAssetView(eWorkflowType)" },
    { "DefinePatchChartView", "sgRebuildAssetView(eWorkflowType)", "assetView", "onRebuildAssetView(eWorkflowType)" },
    { "HoleyCheckerView", "sgRebuildAssetView(eWorkflowType)", "assetView", "onRebuildAssetView(eWorkflowType)" },
    { "main", "sgRebuildAssetView(eWorkflowType)", "assetView", "onRebuildAssetView(eWorkflowType)" },
    { "_printerQAReferenceButton", "sgRebuildAssetView(eWorkflowType)", "assetView",
        "onRebuildAssetView(eWorkflowType)" },
    { "_qaReportButton", "sgRebuildAssetView(eWorkflowType)", "assetView", "onRebuildAssetView(eWorkflowType)" },
    { "_patchSetButton", "sgRebuildAssetView(eWorkflowType)", "assetView", "onRebuildAssetView(eWorkflowType)" },
    { "_testChartButton", "sgRebuildAssetView(eWorkflowType)", "assetView", "onRebuildAssetView(eWorkflowType)" },
    { "_measurementButton", "sgRebuildAssetView(eWorkflowType)", "assetView", "onRebuildAssetView(eWorkflowType)" },
    { "_linearizationButton", "sgRebuildAssetView(eWorkflowType)", "assetView", "onRebuildAssetView(eWorkflowType)" },
    { "_obcButton", "sgRebuildAssetView(eWorkflowType)", "assetView", "onRebuildAssetView(eWorkflowType)" },
    { "_lightingButton", "sgRebuildAssetView(eWorkflowType)", "assetView", "onRebuildAssetView(eWorkflowType)" },
    { "_profileSettingsButton", "sgRebuildAssetView(eWorkflowType)", "assetView", "onRebuildAssetView(eWorkflowType)" },
    { "_iccProfileButton", "sgRebuildAssetView(eWorkflowType)", "assetView", "onRebuildAssetView(eWorkflowType)" },
    { "_displayProfileOptionsButton", "sgRebuildAssetView(eWorkflowType)", "assetView",
        "onRebuildAssetView(eWorkflowType)" },
    { "_displayProfileSettingsButton", "sgRebuildAssetView(eWorkflowType)", "assetView",
        "onRebuildAssetView(eWorkflowType)" },
    { "_displayPatchSetButton", "sgRebuildAssetView(eWorkflowType)", "assetView", "onRebuildAssetView(eWorkflowType)" },
    { "_displayPatchesMeasurementButton", "sgRebuildAssetView(eWorkflowType)", "assetView",
        "onRebuildAssetView(eWorkflowType)" },
    { "_iccDisplayProfileButton", "sgRebuildAssetView(eWorkflowType)", "assetView",
        "onRebuildAssetView(eWorkflowType)" },
    { "_btnSourceProfile", "sgRebuildAssetView(eWorkflowType)", "assetView", "onRebuildAssetView(eWorkflowType)" },
    { "_btnDestinationProfile", "sgRebuildAssetView(eWorkflowType)", "assetView", "onRebuildAssetView(eWorkflowType)" },
    { "_btnICCLinkProfile", "sgRebuildAssetView(eWorkflowType)", "assetView", "onRebuildAssetView(eWorkflowType)" },
    { "_btnLinkProfileSettings", "sgRebuildAssetView(eWorkflowType)", "assetView",
        "onRebuildAssetView(eWorkflowType)" },
    { "_btnPatchSetEditor", "sgRebuildAssetView(eWorkflowType)", "assetView", "onRebuildAssetView(eWorkflowType)" },
    { "_displayQAReferenceButton", "sgRebuildAssetView(eWorkflowType)", "assetView",
        "onRebuildAssetView(eWorkflowType)" },
    { "DisplayProfileOptionsView", "sgRebuildAssetView(eWorkflowType)", "assetView",
        "onRebuildAssetView(eWorkflowType)" },
    { "DisplayProfileSettingsView", "sgRebuildAssetView(eWorkflowType)", "assetView",
        "onRebuildAssetView(eWorkflowType)" },
    { "DisplayPatchSetView", "sgRebuildAssetView(eWorkflowType)", "assetView", "onRebuildAssetView(eWorkflowType)" },
    { "DisplayIccProfileView", "sgRebuildAssetView(eWorkflowType)", "assetView", "onRebuildAssetView(eWorkflowType)" },
    { "DisplayUniformityMeasurementView", "sgRebuildAssetView(eWorkflowType)", "assetView",
        "onRebuildAssetView(eWorkflowType)" },
    { "LightingParametersView", "sgUpdateWhitePointValues()", "PrinterProfileSettingsView",
        "onUpdateWhitePointValues()" },
    { "TestChartModel", "sgTestChartInfoUpdated()", "MeasurementModel", "onUpdateViewAndControls()" },
    { "MeasurementModel", "sgWorkflowLoaded()", "PatchSetModel", "onWorkflowLoaded()" },
    { "TestChartModel", "sgTestChartInfoUpdated()", "PatchSetModel", "onTestChartInfoUpdated()" },
    { "TestChartModel", "sgTestChartInfoUpdated()", "PrinterIccProfileModel", "onTestChartInfoUpdated()" },
    { "MeasurementModel", "sgTestChartInfoUpdated()", "PatchSetModel", "onTestChartInfoUpdated()" },
    { "MeasurementModel", "sgTestChartInfoUpdated()", "TestChartModel", "onTestChartInfoUpdated()" },
    { "MeasurementModel", "sgTestChartInfoUpdated()", "OBCParametersModel", "onTestChartInfoUpdated()" },
    { "MeasurementModel", "sgTestChartInfoUpdated()", "PrinterProfileSettingsModel", "onTestChartInfoUpdated()" },
    { "OBCParametersModel", "sgTestChartInfoUpdated()", "MeasurementModel", "onTestChartInfoUpdated()" },
    { "MeasurementModel", "sgMeasurementFileLoaded()", "PrinterProfileSettingsView", "onMeasurementFileLoaded()" },
    { "PrinterIccProfileModel", "sgUpdateIndependentTitleString(const QString&)", "LightingParametersView",
        "onSetLightingParametersTitleString(const QString&)" },
    { "PrinterIccProfileModel", "sgUpdateIndependentTitleString(const QString&)", "PrinterProfileSettingsView",
        "onSetProfileSettingsTitleString(const QString&)" },
    { "DisplayProfileOptionsModel", "sgSetDisplaySettingsTitleString(const QString&)", "DisplayProfileOptionsView",
        "onSetDisplaySettingsTitleString(const QString&)" },
    { "DisplayProfileOptionsModel", "sgSetDisplayProfileSettingsTitleString(const QString&)",
        "DisplayProfileSettingsView", "onSetDisplayProfileSettingsTitleString(const QString&)" },
    { "DisplayIccProfileModel", "sgUpdateIndependentTitleString(const QString&)", "DisplayProfileOptionsView",
        "onSetDisplaySettingsTitleString(const QString&)" },
    { "DisplayIccProfileModel", "sgUpdateIndependentTitleString(const QString&)", "DisplayProfileSettingsView",
        "onSetDisplayProfileSettingsTitleString(const QString&)" },
    { "DisplayIccProfileModel", "sgUpdateIndependentTitleString(const QString&)", "DisplayPatchSetView",
        "onSetPageTitle(const QString&)" },
    { "DisplayWorkflowModel", "sgUpdateIndependentTitleString(const QString&)", "DisplayProfileOptionsView",
        "onSetDisplaySettingsTitleString(const QString&)" },
    { "DisplayWorkflowModel", "sgUpdateIndependentTitleString(const QString&)", "DisplayProfileSettingsView",
        "onSetDisplayProfileSettingsTitleString(const QString&)" },
    { "DisplayWorkflowModel", "sgUpdateIndependentTitleString(const QString&)", "DisplayPatchSetView",
        "onSetPageTitle(const QString&)" },
    { "CreateProfileWorkflowModel", "sgUpdateIndependentTitleString(const QString&)", "LightingParametersView",
        "onSetLightingParametersTitleString(const QString&)" },
    { "CreateProfileWorkflowModel", "sgUpdateIndependentTitleString(const QString&)", "PrinterProfileSettingsView",
        "onSetProfileSettingsTitleString(const QString&)" },
    { "WorkflowModel", "sgCheckForSaved()", "TestChartModel", "onCheckForSaved()" },
    { "CreateProfileWorkflowModel", "sgUpdateView()", "TestChartView", "onUpdateView()" },
    { "CreateProfileWorkflowModel", "sgUpdateView()", "OBCParametersView", "onUpdateView()" },
    { "EasyModePrinterSelectView", "sgWorkflowStepSetGreen(eWorkflowStep, bool)", "bar",
        "onWorkflowStepSetGreen(eWorkflowStep, bool)" },
    { "EasyModePrinterSelectView", "sgEnableGoNextButton(bool)", "main", "onEnableGoNextButton(bool)" },
    { "ReferenceQASettingsView", "sgEnableGoNextButton(bool)", "main", "onEnableGoNextButton(bool)" },
    { "ReferenceQASettingsModel", "sgWorkflowStepSetGreen(eWorkflowStep, bool)", "bar",
        "onWorkflowStepSetGreen(eWorkflowStep, bool)" },
    { "ReferenceQASettingsView", "sgWorkflowStepSetGreen(eWorkflowStep, bool)", "bar",
        "onWorkflowStepSetGreen(eWorkflowStep, bool)" },
    { "WorkflowModel", "sgQAReferenceFileSelected(const TestChartInfo&)", "QAReportView",
        "onQAReferenceFileSelected(const TestChartInfo&)" },
    { "ReferenceQASettingsModel", "sgQAReferenceFileSelected(const TestChartInfo&)", "QAReportView",
        "onQAReferenceFileSelected(const TestChartInfo&)" },
    { "ReferenceQASettingsModel", "sgReferenceChartNameChanged(const QString&)", "ReferenceQASettingsView",
        "onReferenceChartNameChanged(const QString&)" },
    { "main", "sgImportButtonPressed( eWorkflowStep)", "ReferenceQASettingsView",
        "onImportButtonPressed( eWorkflowStep)" },
    { "ReferenceQASettingsModel", "sgUpdateView()", "PatchWedgeView", "onUpdateView()" },
    { "WorkflowModel", "sgPrinterQAInfoChanged()", "ReferenceQASettingsModel", "onPrinterQAInfoChanged()" },
    { "MeasurementModel", "sgTestChartInfoUpdated()", "PrinterIccProfileModel", "onTestChartInfoUpdated()" },
    { "OBCParametersModel", "sgTestChartInfoUpdated()", "PrinterIccProfileModel", "onTestChartInfoUpdated()" },
    { "MeasurementModel", "sgMeasurementDataReplaced()", "PrinterIccProfileModel", "onNewData()" },
    { "MeasurementModel", "sgMeasurementDataReplaced()", "bar", "onMeasurementDataReplaced()" },
    { "MeasurementModel", "sgUpdateView()", "PrinterIccProfileModel", "onDataMaybeChanged()" },
    { "TestChartModel", "sgUpdateView()", "PrinterIccProfileModel", "onDataMaybeChanged()" },
    { "OBCParametersModel", "sgUpdateView()", "PrinterIccProfileModel", "onDataMaybeChanged()" },
    { "PatchSetModel", "sgUpdateView()", "PrinterIccProfileModel", "onDataMaybeChanged()" },
    { "OBCParametersModel", "sgRunProgressTimer(bool)", "_obcButton", "onRunProgressTimer(bool)" },
    { "PrinterIccProfileView", "sgRunProgressTimer(bool)", "_iccProfileButton", "onRunProgressTimer(bool)" },
    { "DisplayIccProfileView", "sgRunProgressTimer(bool)", "_iccDisplayProfileButton", "onRunProgressTimer(bool)" },
    { "LinkProfileView", "sgRunProgressTimer(bool)", "_btnICCLinkProfile", "onRunProgressTimer(bool)" },
    { "OBCParametersModel", "sgRunProgressTimer(bool)", "main", "onLockUI(bool)" },
    { "PrinterIccProfileView", "sgRunProgressTimer(bool)", "main", "onLockUI(bool)" },
    { "DisplayIccProfileView", "sgRunProgressTimer(bool)", "main", "onLockUI(bool)" },
    { "LinkProfileView", "sgRunProgressTimer(bool)", "main", "onLockUI(bool)" },
    { "MeasurementWidgetForm", "sgMeasurementInProgress(bool)", "main", "onLockUI(bool)" },
    { "LightingParametersView", "sgMeasurementInProgress(bool)", "main", "onLockUI(bool)" },
    { "DisplayProfileOptionsView", "sgMeasurementInProgress(bool)", "main", "onLockUI(bool)" },
    { "OBCParametersModel", "sgUpdateProgressValue(int)", "_obcButton", "onUpdateProgressValue(int)" },
    { "PrinterIccProfileView", "sgUpdateProgressValue(int)", "_iccProfileButton", "onUpdateProgressValue(int)" },
    { "DisplayIccProfileView", "sgUpdateProgressValue(int)", "_iccDisplayProfileButton", "onUpdateProgressValue(int)" },
    { "LinkProfileView", "sgUpdateProgressValue(int)", "_btnICCLinkProfile", "onUpdateProgressValue(int)" },
    { "PrinterProfileSettingsModel", "sgWorkflowStepSetGreen(eWorkflowStep, bool)", "bar",
        "onWorkflowStepSetGreen(eWorkflowStep, bool)" },
    { "PrinterProfileSettingsModel", "sgWorkflowButtonPressed(eWorkflowStep)", "main",
        "onWorkflowButtonPressed(eWorkflowStep)" },
    { "HoleyCheckerModel", "sgWorkflowButtonPressed(eWorkflowStep)", "main", "onWorkflowButtonPressed(eWorkflowStep)" },
    { "DisplayPatchSetView", "sgUpdateMetaInfo(const QString&)", "_displayPatchSetButton",
        "onUpdateMetaInfo(const QString&)" },
    { "DisplayQAReferenceView", "sgUpdateMetaInfo(const QString&)", "_displayQAReferenceButton",
        "onUpdateMetaInfo(const QString&)" },
    { "ReferenceQASettingsView", "sgUpdateMetaInfo(const QString&)", "_printerQAReferenceButton",
        "onUpdateMetaInfo(const QString&)" },
    { "PatchWedgeView", "sgUpdateMetaInfo(const QString&)", "_patchSetButton", "onUpdateMetaInfo(const QString&)" },
    { "TestChartView", "sgUpdatePageNumInfo(const QString&)", "_testChartButton", "onUpdateMetaInfo(const QString&)" },
    { "ControlWedgeView", "sgUpdatePageNumInfo(const QString&)", "_testChartButton",
        "onUpdateMetaInfo(const QString&)" },
    { "TestChartModel", "sgUpdateMetaInfo(const QString&)", "_patchSetButton", "onUpdateMetaInfo(const QString&)" },
    { "WorkflowModel", "sgUpdatePageNumInfo(const QString&)", "_testChartButton", "onUpdateMetaInfo(const QString&)" },
    { "PrinterProfileSettingsModel", "sgUpdateMetaInfo(const QString&)", "_iccProfileButton",
        "onUpdateMetaInfo(const QString&)" },
    { "PrinterIccProfileView", "sgUpdateMetaInfo(const QString&)", "_iccProfileButton",
        "onUpdateMetaInfo(const QString&)" },
    { "SourceProfilesView", "sgUpdateMetaInfoSource(const QString&)", "_btnSourceProfile",
        "onUpdateMetaInfo(const QString&)" },
    { "DestinationProfilesView", "sgUpdateMetaInfoDestination(const QString&)", "_btnDestinationProfile",
        "onUpdateMetaInfo(const QString&)" },
    { "LinkProfileView", "sgUpdateMetaInfo(const QString&)", "_btnICCLinkProfile", "onUpdateMetaInfo(const QString&)" },
    { "DataCompareView", "sgUpdateMetaInfoA(const QString&)", "_dataSetAButton", "onUpdateMetaInfo(const QString&)" },
    { "DataCompareView", "sgUpdateMetaInfoB(const QString&)", "_dataSetBButton", "onUpdateMetaInfo(const QString&)" },
    { "DataSetViewA", "sgUpdateMetaInfo(const QString&)", "_dataSetAButton", "onUpdateMetaInfo(const QString&)" },
    { "DataSetViewB", "sgUpdateMetaInfo(const QString&)", "_dataSetBButton", "onUpdateMetaInfo(const QString&)" },
    { "HoleyCheckerView", "sgEnableWorkflowButton(eWorkflowButton, bool)", "main",
        "onEnableWorkflowButton(eWorkflowButton, bool)" },
    { "TestChartView", "sgEnableWorkflowButton(eWorkflowButton, bool)", "main",
        "onEnableWorkflowButton(eWorkflowButton, bool)" },
    { "MeasurementWidgetForm", "sgEnableWorkflowButton(eWorkflowButton, bool)", "main",
        "onEnableWorkflowButton(eWorkflowButton, bool)" },
    { "DisplayProfileOptionsView", "sgEnableWorkflowButton(eWorkflowButton, bool)", "main",
        "onEnableWorkflowButton(eWorkflowButton, bool)" },
    { "DisplayProfileSettingsView", "sgEnableWorkflowButton(eWorkflowButton, bool)", "main",
        "onEnableWorkflowButton(eWorkflowButton, bool)" },
    { "ControlWedgeView", "sgUpdatePatchWedgeView()", "PatchWedgeView", "onUpdateView()" },
    { "TestChartView", "sgUpdatePatchWedgeView()", "PatchWedgeView", "onUpdateView()" },
    { "MeasurementWidgetForm", "sgUpdatePatchWedgeView()", "PatchWedgeView", "onUpdateView()" },
    { "TestChartModel", "sgControlWedgeLayoutDropped( ControlWedgeType, PatchList_t&)", "QAReportView",
        "onClearResults()" },
    { "MeasurementModel", "sgControlWedgeMeasurementDropped( ControlWedgeType, PatchList_t&)", "QAReportView",
        "onClearResults()" },
    { "TestChartModel", "sgControlWedgeLayoutDropped( ControlWedgeType, PatchList_t&)", "ReferenceQASettingsModel",
        "onControlWedgeMeasurementDropped( ControlWedgeType, PatchList_t&)" },
    { "TestChartModel", "sgControlWedgeLayoutDropped( ControlWedgeType, PatchList_t&)", "PatchWedgeView",
        "onControlWedgeDropped( ControlWedgeType, PatchList_t&)" },
    { "MeasurementModel", "sgControlWedgeMeasurementDropped( ControlWedgeType, PatchList_t&)",
        "ReferenceQASettingsModel", "onControlWedgeMeasurementDropped( ControlWedgeType, PatchList_t&)" },
    { "MeasurementModel", "sgControlWedgeMeasurementDropped( ControlWedgeType, PatchList_t&)", "PatchWedgeView",
        "onControlWedgeMeasurementDropped( ControlWedgeType, PatchList_t&)" },
    { "ReferenceQASettingsModel", "sgResetReferenceChart()", "QAReportView", "onClearResults()" },
    { "MeasurementModel", "sgSetMeasurementCalibration( eDeviceCalibrationStandard )", "PrinterIccProfileView",
        "onSetMeasurementCalibration( eDeviceCalibrationStandard )" },
    { "DefinePatchChartView", "sgWorkflowStepSetGreen(eWorkflowStep,bool)", "bar",
        "onWorkflowStepSetGreen(eWorkflowStep,bool)" },
    { "PatchWedgeView", "sgWorkflowStepSetGreen(eWorkflowStep,bool)", "bar",
        "onWorkflowStepSetGreen(eWorkflowStep,bool)" },
    { "TestChartView", "sgWorkflowStepSetGreen(eWorkflowStep,bool)", "bar",
        "onWorkflowStepSetGreen(eWorkflowStep,bool)" },
    { "ControlWedgeView", "sgWorkflowStepSetGreen(eWorkflowStep,bool)", "bar",
        "onWorkflowStepSetGreen(eWorkflowStep,bool)" },
    { "WorkflowModel", "sgWorkflowStepSetGreen(eWorkflowStep,bool)", "bar",
        "onWorkflowStepSetGreen(eWorkflowStep,bool)" },
    { "MeasurementModel", "sgWorkflowStepSetGreen(eWorkflowStep,bool)", "bar",
        "onWorkflowStepSetGreen(eWorkflowStep,bool)" },
    { "MeasurementWidgetForm", "sgWorkflowStepSetGreen(eWorkflowStep,bool)", "bar",
        "onWorkflowStepSetGreen(eWorkflowStep,bool)" },
    { "LinearizationView", "sgWorkflowStepSetGreen(eWorkflowStep,bool)", "bar",
        "onWorkflowStepSetGreen(eWorkflowStep,bool)" },
    { "OBCParametersView", "sgWorkflowStepSetGreen(eWorkflowStep,bool)", "bar",
        "onWorkflowStepSetGreen(eWorkflowStep,bool)" },
    { "PrinterIccProfileView", "sgWorkflowStepSetGreen(eWorkflowStep,bool)", "bar",
        "onWorkflowStepSetGreen(eWorkflowStep,bool)" },
    { "DataSetViewA", "sgWorkflowStepSetGreen(eWorkflowStep,bool)", "bar",
        "onWorkflowStepSetGreen(eWorkflowStep,bool)" },
    { "DataSetViewB", "sgWorkflowStepSetGreen(eWorkflowStep,bool)", "bar",
        "onWorkflowStepSetGreen(eWorkflowStep,bool)" },
    { "DataCompareView", "sgWorkflowStepSetGreen(eWorkflowStep,bool)", "bar",
        "onWorkflowStepSetGreen(eWorkflowStep,bool)" },
    { "ScannerLoadTargetView", "sgWorkflowStepSetGreen(eWorkflowStep,bool)", "bar",
        "onWorkflowStepSetGreen(eWorkflowStep,bool)" },
    { "ScannerReferenceView", "sgWorkflowStepSetGreen(eWorkflowStep,bool)", "bar",
        "onWorkflowStepSetGreen(eWorkflowStep,bool)" },
    { "ScannerTargetView", "sgWorkflowStepSetGreen(eWorkflowStep,bool)", "bar",
        "onWorkflowStepSetGreen(eWorkflowStep,bool)" },
    { "ScannerIccProfileView", "sgWorkflowStepSetGreen(eWorkflowStep,bool)", "bar",
        "onWorkflowStepSetGreen(eWorkflowStep,bool)" },
    { "main", "sgWorkflowStepSetGreen(eWorkflowStep,bool)", "bar", "onWorkflowStepSetGreen(eWorkflowStep,bool)" },
    { "DisplayProfileOptionsView", "sgWorkflowStepSetGreen(eWorkflowStep,bool)", "bar",
        "onWorkflowStepSetGreen(eWorkflowStep,bool)" },
    { "DisplayProfileSettingsView", "sgWorkflowStepSetGreen(eWorkflowStep,bool)", "bar",
        "onWorkflowStepSetGreen(eWorkflowStep,bool)" },
    { "DisplayPatchSetView", "sgWorkflowStepSetGreen(eWorkflowStep,bool)", "bar",
        "onWorkflowStepSetGreen(eWorkflowStep,bool)" },
    { "DisplayUniformitySelectView", "sgWorkflowStepSetGreen(eWorkflowStep,bool)", "bar",
        "onWorkflowStepSetGreen(eWorkflowStep,bool)" },
    { "DisplayUniformityMeasurementView", "sgWorkflowStepSetGreen(eWorkflowStep,bool)", "bar",
        "onWorkflowStepSetGreen(eWorkflowStep,bool)" },
    { "DisplayIccProfileView", "sgWorkflowStepSetGreen(eWorkflowStep,bool)", "bar",
        "onWorkflowStepSetGreen(eWorkflowStep,bool)" },
    { "SourceProfilesView", "sgWorkflowStepSetGreen(eWorkflowStep,bool)", "bar",
        "onWorkflowStepSetGreen(eWorkflowStep,bool)" },
    { "DestinationProfilesView", "sgWorkflowStepSetGreen(eWorkflowStep,bool)", "bar",
        "onWorkflowStepSetGreen(eWorkflowStep,bool)" },
    { "LinkProfileView", "sgWorkflowStepSetGreen(eWorkflowStep,bool)", "bar",
        "onWorkflowStepSetGreen(eWorkflowStep,bool)" },
    { "DisplayQAReferenceView", "sgWorkflowStepSetGreen(eWorkflowStep,bool)", "bar",
        "onWorkflowStepSetGreen(eWorkflowStep,bool)" },
    { "DisplayQAMeasurementView", "sgWorkflowStepSetGreen(eWorkflowStep,bool)", "bar",
        "onWorkflowStepSetGreen(eWorkflowStep,bool)" },
    { "WorkflowModel", "sgReferenceFileSelected(const QString&)", "QAReportView",
        "onReferenceFileSelected(const QString&)" },
    { "ReferenceQASettingsView", "sgReferenceFileSelected(const QString&)", "QAReportView",
        "onReferenceFileSelected(const QString&)" },
    { "DisplayQAReferenceView", "sgReferenceFileSelected(const QString&)", "QAReportView",
        "onReferenceFileSelected(const QString&)" },
    { "DisplayQAReferenceView", "sgReferenceFileSelected(const QString&)", "DisplayQAMeasurementView",
        "onReferenceFileSelected(const QString&)" },
    { "DisplayQAReferenceView", "sgReferenceFileSelected(const QString&)", "DisplayQAMeasurementModel",
        "onReferenceFileSelected(const QString&)" },
    { "PrinterIccProfileView", "sgStartIterativeProfileWithProfileName(const QString&, eWorkflowType)", "main",
        "onStartIterativeProfileWithProfileName(const QString&, eWorkflowType)" },
    { "PrinterIccProfileView", "sgEnableIterativeWorkflow(bool)", "bar", "onEnableIterativeWorkflow(bool)" },
    { "DisplayIccProfileView", "sgEnableIterativeWorkflow(bool)", "bar", "onEnableDisplayQAButton(bool)" },
    { "LinearizationView", "sgStartIterativeProfileWithProfileName(const QString&, eWorkflowType)", "main",
        "onStartIterativeProfileWithProfileName(const QString&, eWorkflowType)" },
    { "LinearizationView", "sgEnableIterativeWorkflow(bool)", "bar", "onEnableIterativeWorkflow(bool)" },
    { "bar", "sgIterativeProcessButtonClicked()", "PrinterIccProfileView", "onIterativeProfileClicked()" },
    { "bar", "sgHoleyCheckerProcessButtonClicked()", "PrinterIccProfileView", "onHoleyCheckerClicked()" },
    { "bar", "sgDisplayQAButtonClicked()", "DisplayQAReferenceView", "show()" },
    { "bar", "sgDisplayButtonClicked()", "DisplayProfileSettingsView", "show()" },
    { "bar", "sgIterativeLinearizationProcessButtonClicked()", "LinearizationView",
        "onIterativeLinearizationClicked()" },
    { "DisplayMeasureQAPatchesModel", "sgMeasurementsDone(bool)", "DisplayQAMeasurementModel",
        "onMeasurementsDone(bool)" },
    { "DisplayQAMeasurementModel", "sgClearDisplayQAMeasurements()", "QAReportView", "onClearDisplayQAMeasurements()" },
    { "DisplayQAMeasurementModel", "sgDisplayQAMeasurements(const DisplayQAReferenceInfo&)", "QAReportView",
        "onDisplayQAMeasurements(const DisplayQAReferenceInfo&)" },
    { "DisplayProfileOptionsModel", "sgResetProfile()", "DisplayIccProfileView", "onResetView()" },
    { "DisplayProfileOptionsModel", "sgDisplayNameChanged(const QString&)", "DisplayIccProfileModel",
        "onDisplayNameChanged(const QString&)" },
    { "btnFerrantCalibration", "clicked()", "main", "onFerrantCalButtonClicked()" },
    { "btnLinkProfile", "clicked()", "main", "onLinkProfileButtonClicked()" },
    { "btnPocketaPrinterProfiling", "clicked()", "main", "onPocketaPrinterProfilingButtonClicked()" },
    { "btnManageProfiles", "clicked()", "main", "onBtnManageProfilesClicked()" },
    // Asset rebuilds.
    { "PatchSetEditorView", "sgRebuildAssetView(eWorkflowType)", "assetView", "onRebuildAssetView(eWorkflowType)" },
    { "DisplayMeasurementView", "sgRebuildAssetView(eWorkflowType)", "assetView", "onRebuildAssetView(eWorkflowType)" },
    // Printer chart and measurement models.
    { "PatchSetModel", "sgGenerateTestChartPixmap()", "TestChartModel", "onUpdateViewAndControls()" },
    { "PatchSetModel", "sgGenerateTestChartPixmap()", "MeasurementModel", "onUpdateViewAndControls()" },
    // Patches other than the printed ones take the Test Chart tick, whichever page is shown.
    { "PatchSetModel", "sgUpdateColorPatchesView()", "TestChartModel", "onPatchSetChanged()" },
    { "PatchSetModel", "sgGenerateTestChartPixmap()", "TestChartModel", "onPatchSetChanged()" },
    // Page titles.
    { "DisplayMeasurementModel", "sgUpdateIndependentTitleString(QString)", "DisplayProfileOptionsView",
        "onSetDisplaySettingsTitleString(QString)" },
    { "DisplayMeasurementModel", "sgUpdateIndependentTitleString(QString)", "DisplayProfileSettingsView",
        "onSetDisplayProfileSettingsTitleString(QString)" },
    { "DisplayMeasurementModel", "sgUpdateIndependentTitleString(QString)", "DisplayPatchSetView",
        "onSetPageTitle(QString)" },
    // Views refreshed by the display measurement model.
    { "DisplayMeasurementModel", "sgDisplayMeasurementsUpdated(QString)", "DisplayPatchSetView",
        "onDisplayMeasurementsUpdated(QString)" },
    { "DisplayMeasurementModel", "sgDisplayMeasurementsUpdated(QString)", "DisplayIccProfileModel",
        "onDisplayMeasurementsUpdated(QString)" },
    // Meta information on step buttons.
    { "PatchSetEditorView", "sgUpdateMetaInfo(QString)", "_btnPatchSetEditor", "onUpdateMetaInfo(QString)" },
    // Workflow files dropped on step buttons.
    { "_printerQAReferenceButton", "sgWorkflowDropped(QString)", "WorkflowModel", "onLoadWorkFlow(QString)" },
    { "_qaReportButton", "sgWorkflowDropped(QString)", "WorkflowModel", "onLoadWorkFlow(QString)" },
    { "_patchSetButton", "sgWorkflowDropped(QString)", "WorkflowModel", "onLoadWorkFlow(QString)" },
    { "_testChartButton", "sgWorkflowDropped(QString)", "WorkflowModel", "onLoadWorkFlow(QString)" },
    { "_measurementButton", "sgWorkflowDropped(QString)", "WorkflowModel", "onLoadWorkFlow(QString)" },
    { "_linearizationButton", "sgWorkflowDropped(QString)", "WorkflowModel", "onLoadWorkFlow(QString)" },
    { "_obcButton", "sgWorkflowDropped(QString)", "WorkflowModel", "onLoadWorkFlow(QString)" },
    { "_lightingButton", "sgWorkflowDropped(QString)", "WorkflowModel", "onLoadWorkFlow(QString)" },
    { "_profileSettingsButton", "sgWorkflowDropped(QString)", "WorkflowModel", "onLoadWorkFlow(QString)" },
    { "_iccProfileButton", "sgWorkflowDropped(QString)", "WorkflowModel", "onLoadWorkFlow(QString)" },
    { "_displayProfileOptionsButton", "sgWorkflowDropped(QString)", "WorkflowModel", "onLoadWorkFlow(QString)" },
    { "_displayProfileSettingsButton", "sgWorkflowDropped(QString)", "WorkflowModel", "onLoadWorkFlow(QString)" },
    { "_displayPatchSetButton", "sgWorkflowDropped(QString)", "WorkflowModel", "onLoadWorkFlow(QString)" },
    { "_displayPatchesMeasurementButton", "sgWorkflowDropped(QString)", "WorkflowModel", "onLoadWorkFlow(QString)" },
    { "_iccDisplayProfileButton", "sgWorkflowDropped(QString)", "WorkflowModel", "onLoadWorkFlow(QString)" },
    { "_btnSourceProfile", "sgWorkflowDropped(QString)", "WorkflowModel", "onLoadWorkFlow(QString)" },
    { "_btnDestinationProfile", "sgWorkflowDropped(QString)", "WorkflowModel", "onLoadWorkFlow(QString)" },
    { "_btnICCLinkProfile", "sgWorkflowDropped(QString)", "WorkflowModel", "onLoadWorkFlow(QString)" },
    { "_btnLinkProfileSettings", "sgWorkflowDropped(QString)", "WorkflowModel", "onLoadWorkFlow(QString)" },
    // Asset files dropped on step buttons.
    { "_btnPatchSetEditor", "sgPatchSetDropped(QString)", "PatchSetEditorView", "onPatchSetDropped(QString)" },
    { "_btnPatchSetEditor", "sgIccProfileDropped(QString)", "PatchSetEditorView", "onProfileDropped(QString)" },
    { "_displayPatchSetButton", "sgPatchSetDropped(QString)", "DisplayPatchSetView",
        "onDisplayPatchSetDropped(QString)" },
    { "_displayPatchSetButton", "sgPatchSetDropped(QString)", "DisplayMeasurementView",
        "onDisplayPatchSetDropped(QString)" },
    { "_displayPatchSetButton", "sgIccProfileDropped(QString)", "DisplayPatchSetView", "onIccProfileDropped(QString)" },
    { "_displayPatchSetButton", "sgIccProfileDropped(QString)", "DisplayMeasurementView",
        "onDisplayPatchSetDropped(QString)" },
    { "_displayQAReferenceButton", "sgMeasurementDropped(QString)", "DisplayQAReferenceView",
        "onMeasurementDropped(QString)" },
    { "_printerQAReferenceButton", "sgMeasurementDropped(QString)", "ReferenceQASettingsView",
        "onMeasurementDropped(QString)" },
    { "_testChartButton", "sgTestChartDropped(QString)", "TestChartView", "onTestChartDropped(QString)" },
    { "_testChartButton", "sgIccProfileDropped(QString)", "TestChartView", "onProfileDropped(QString)" },
    { "_measurementButton", "sgMeasurementDropped(QString)", "MeasurementWidgetForm", "onMeasurementDropped(QString)" },
    { "_measurementButton", "sgMeasurementsDropped(QStringList)", "MeasurementWidgetForm",
        "onMeasurementsDropped(QStringList)" },
    { "tree", "sgLoadInPatchSetPage(QString)", "DisplayQAReferenceView", "onMeasurementDropped(QString)" },
    { "tree", "sgLoadInPatchSetPage(QString)", "DisplayPatchSetView", "onLoadInDisplayPatchSetPage(QString)" },
    { "_measurementButton", "sgIccProfileDropped(QString)", "MeasurementWidgetForm", "onProfileDropped(QString)" },
    { "_linearizationButton", "sgLinearizationResultsDropped(QString)", "LinearizationView",
        "onLinearizationMeasurementDropped(QString)" },
    { "_obcButton", "sgMeasurementDropped(QString)", "OBCParametersView", "onMeasurementDropped(QString)" },
    { "_obcButton", "sgIccProfileDropped(QString)", "OBCParametersView", "onProfileDropped(QString)" },
    { "_lightingButton", "sgLightingParametersDropped(QString)", "LightingParametersView",
        "onLoadInLightingParametersPage(QString)" },
    { "_lightingButton", "sgIccProfileDropped(QString)", "LightingParametersView", "onIccProfileDropped(QString)" },
    { "_profileSettingsButton", "sgProfileSettingsDropped(QString)", "PrinterProfileSettingsView",
        "onProfileSettingsDropped(QString)" },
    { "_profileSettingsButton", "sgIccProfileDropped(QString)", "PrinterProfileSettingsView",
        "onIccProfileDropped(QString)" },
    { "_displayProfileOptionsButton", "sgDisplayProfileOptionsDropped(QString)", "DisplayProfileOptionsView",
        "onDisplayProfileOptionsDropped(QString)" },
    { "_displayProfileOptionsButton", "sgIccProfileDropped(QString)", "DisplayProfileOptionsView",
        "onIccProfileDropped(QString)" },
    { "_displayProfileSettingsButton", "sgDisplayProfileSettingsDropped(QString)", "DisplayProfileSettingsView",
        "onDisplayProfileSettingsDropped(QString)" },
    { "_displayProfileSettingsButton", "sgIccProfileDropped(QString)", "DisplayProfileSettingsView",
        "onIccProfileDropped(QString)" },
    { "_displayPatchesMeasurementButton", "sgDisplayMeasurementsDropped(QString)", "DisplayMeasurementView",
        "onDisplayMeasurementsDropped(QString)" },
    { "_displayPatchesMeasurementButton", "sgIccProfileDropped(QString)", "DisplayMeasurementView",
        "onIccProfileDropped(QString)" },
    { "_holeyCheckerButton", "sgIccProfileDropped(QString)", "HoleyCheckerView", "onIccProfileDropped(QString)" },
    { "_dataSetAButton", "sgDataA_Dropped(QString)", "DataCompareView", "onDataset_A_Dropped(QString)" },
    { "_dataSetBButton", "sgDataB_Dropped(QString)", "DataCompareView", "onDataset_B_Dropped(QString)" },
    { "_btnDefineMeasurement", "sgMeasurementDropped(QString)", "MeasurementWidgetForm",
        "onMeasurementDropped(QString)" },
    { "_btnDefineMeasurement", "sgWorkflowDropped(QString)", "WorkflowModel", "onWorkflowDropped(QString)" },
    { "_btnDefineChart", "sgDefineChartDropped(QString)", "DefinePatchChartView", "onDefineChartDropped(QString)" },
    { "_btnDefineChart", "sgWorkflowDropped(QString)", "WorkflowModel", "onWorkflowDropped(QString)" },
    // Profiles dropped on the profile steps: the main window first.
    { "_iccProfileButton", "sgIccProfileDropped(QString)", "main", "onIccProfileDropped(QString)" },
    { "_iccDisplayProfileButton", "sgIccProfileDropped(QString)", "main", "onIccProfileDropped(QString)" },
    { "_iccDisplayProfileButton", "sgIccProfileDropped(QString)", "DisplayProfileOptionsView",
        "onIccProfileDropped(QString)" },
    { "_iccDisplayProfileButton", "sgIccProfileDropped(QString)", "DisplayMeasurementView",
        "onIccProfileDropped(QString)" },
    { "_iccDisplayProfileButton", "sgIccProfileDropped(QString)", "DisplayProfileSettingsView",
        "onIccProfileDropped(QString)" },
    // Step colours.
    { "DisplayMeasurementView", "sgWorkflowStepSetGreen(eWorkflowStep,bool)", "bar",
        "onWorkflowStepSetGreen(eWorkflowStep,bool)" },
    // Page buttons.
    { "main", "sgImportButtonPressed(eWorkflowStep)", "TestChartView", "onImportButtonPressed(eWorkflowStep)" },
    { "main", "sgSaveButtonPressed(eWorkflowStep)", "TestChartView", "onSaveButtonPressed(eWorkflowStep)" },
    { "main", "sgImportButtonPressed(eWorkflowStep)", "DisplayUniformityMeasurementView",
        "onImportButtonPressed(eWorkflowStep)" },
    { "main", "sgImportButtonPressed(eWorkflowStep)", "MeasurementWidgetForm", "onImportButtonPressed(eWorkflowStep)" },
    { "main", "sgSaveButtonPressed(eWorkflowStep)", "MeasurementWidgetForm", "onSaveButtonPressed(eWorkflowStep)" },
    { "main", "sgImportButtonPressed(eWorkflowStep)", "LinearizationView", "onImportButtonPressed(eWorkflowStep)" },
    { "main", "sgSaveButtonPressed(eWorkflowStep)", "LinearizationView", "onSaveButtonPressed(eWorkflowStep)" },
    { "main", "sgImportButtonPressed(eWorkflowStep)", "OBCParametersView", "onImportButtonPressed(eWorkflowStep)" },
    { "main", "sgSaveButtonPressed(eWorkflowStep)", "OBCParametersView", "onSaveButtonPressed(eWorkflowStep)" },
    { "main", "sgImportButtonPressed(eWorkflowStep)", "LightingParametersView",
        "onImportButtonPressed(eWorkflowStep)" },
    { "main", "sgSaveButtonPressed(eWorkflowStep)", "LightingParametersView", "onSaveButtonPressed(eWorkflowStep)" },
    { "main", "sgImportButtonPressed(eWorkflowStep)", "PrinterProfileSettingsView",
        "onImportButtonPressed(eWorkflowStep)" },
    { "main", "sgSaveButtonPressed(eWorkflowStep)", "PrinterProfileSettingsView",
        "onSaveButtonPressed(eWorkflowStep)" },
    { "PatchSetEditorView", "sgEnableSaveButton(bool)", "saveButton", "setEnabled(bool)" },
    { "DisplayProfileOptionsView", "sgEnableSaveButton(bool)", "saveButton", "setEnabled(bool)" },
    { "DisplayMeasurementView", "sgEnableSaveButton(bool)", "saveButton", "setEnabled(bool)" },
    { "DisplayPatchSetView", "sgEnableSaveButton(bool)", "saveButton", "setEnabled(bool)" },
    { "DisplayUniformityMeasurementView", "sgEnableSaveButton(bool)", "saveButton", "setEnabled(bool)" },
    // Display pages and data sets.
    { "main", "sgImportButtonPressed(eWorkflowStep)", "DisplayProfileOptionsView",
        "onImportButtonPressed(eWorkflowStep)" },
    { "main", "sgSaveButtonPressed(eWorkflowStep)", "DisplayProfileOptionsView", "onSaveButtonPressed(eWorkflowStep)" },
    { "main", "sgImportButtonPressed(eWorkflowStep)", "DisplayProfileSettingsView",
        "onImportButtonPressed(eWorkflowStep)" },
    { "main", "sgSaveButtonPressed(eWorkflowStep)", "DisplayProfileSettingsView",
        "onSaveButtonPressed(eWorkflowStep)" },
    { "main", "sgImportButtonPressed(eWorkflowStep)", "DisplayPatchSetView", "onImportButtonPressed(eWorkflowStep)" },
    { "main", "sgSaveButtonPressed(eWorkflowStep)", "DisplayPatchSetView", "onSaveButtonPressed(eWorkflowStep)" },
    { "main", "sgImportButtonPressed(eWorkflowStep)", "DisplayMeasurementView",
        "onImportButtonPressed(eWorkflowStep)" },
    { "main", "sgSaveButtonPressed(eWorkflowStep)", "DisplayMeasurementView", "onSaveButtonPressed(eWorkflowStep)" },
    { "main", "sgImportButtonPressed(eWorkflowStep)", "DisplayQAReferenceView",
        "onImportButtonPressed(eWorkflowStep)" },
    { "main", "sgSaveButtonPressed(eWorkflowStep)", "DisplayQAReferenceView", "onSaveButtonPressed(eWorkflowStep)" },
    { "main", "sgImportButtonPressed(eWorkflowStep)", "DataSetViewA", "onImportButtonPressed(eWorkflowStep)" },
    { "main", "sgSaveButtonPressed(eWorkflowStep)", "DataSetViewA", "onSaveButtonPressed(eWorkflowStep)" },
    { "main", "sgImportButtonPressed(eWorkflowStep)", "SourceProfilesView", "onImportButtonPressed(eWorkflowStep)" },
    { "main", "sgImportButtonPressed(eWorkflowStep)", "DestinationProfilesView",
        "onImportButtonPressed(eWorkflowStep)" },
    { "main", "sgImportButtonPressed(eWorkflowStep)", "DataSetViewB", "onImportButtonPressed(eWorkflowStep)" },
    { "main", "sgSaveButtonPressed(eWorkflowStep)", "DataSetViewB", "onSaveButtonPressed(eWorkflowStep)" },
    { "DataSetViewA", "sgLoadInDataSetAPage(QString)", "DataCompareView", "onDataset_A_Dropped(QString)" },
    { "DataSetViewB", "sgLoadInDataSetBPage(QString)", "DataCompareView", "onDataset_B_Dropped(QString)" },
    // Workflow files and the display models.
    { "savedView", "sgLoadWorkFlow(QString)", "WorkflowModel", "onWorkflowDropped(QString)" },
    { "savedTree", "sgLoadWorkFlow(QString)", "WorkflowModel", "onLoadWorkFlow(QString)" },
    { "bar", "sgDisplayWorkflowDropped(QString)", "WorkflowModel", "onWorkflowDropped(QString)" },
    { "DisplayWorkflowModel", "sgWorkflowDropped()", "DisplayMeasurementView", "onUpdateView()" },
    { "DisplayWorkflowModel", "sgWorkflowDropped()", "DisplayProfileOptionsView", "onUpdateView()" },
    { "DisplayWorkflowModel", "sgWorkflowDropped()", "DisplayPatchSetView", "onWorkflowDropped()" },
    { "DisplayWorkflowModel", "sgWorkflowDropped()", "DisplayProfileSettingsView", "onUpdateView()" },
    { "DisplayWorkflowModel", "sgWorkflowDropped()", "DisplayIccProfileView", "onUpdateView()" },
    { "DisplayProfileOptionsModel", "sgUpdateView()", "DisplayMeasurementView", "onUpdateView()" },
    { "DisplayProfileOptionsModel", "sgUpdateView()", "DisplayIccProfileView", "onUpdateView()" },
    { "DisplayProfileSettingsModel", "sgUpdateView()", "DisplayProfileOptionsView", "onUpdateView()" },
    { "DisplayProfileSettingsModel", "sgUpdateView()", "DisplayMeasurementView", "onUpdateView()" },
    { "DisplayProfileSettingsModel", "sgUpdateView()", "DisplayIccProfileView", "onUpdateView()" },
    { "DisplayMeasurementModel", "sgUpdateView()", "DisplayProfileOptionsView", "onUpdateView()" },
    { "DisplayMeasurementModel", "sgUpdateView()", "DisplayIccProfileView", "onUpdateView()" },
    // Load-in requests of the asset tree.
    { "tree", "sgLoadInTestChartPage(QString)", "TestChartView", "onLoadInTestChartPage(QString)" },
    { "tree", "sgLoadInMeasurementPage(QString)", "MeasurementWidgetForm", "onLoadInMeasurementPage(QString)" },
    { "tree", "sgLoadInMeasurementPage(QStringList)", "MeasurementWidgetForm", "onMeasurementsDropped(QStringList)" },
    { "tree", "sgLoadInOBCPage(QString)", "OBCParametersView", "onMeasurementDropped(QString)" },
    { "tree", "sgLoadInLinearizationResultsPage(QString)", "LinearizationView",
        "onLinearizationMeasurementDropped(QString)" },
    { "tree", "sgLoadInHoleyCheckerProfilePage(QString)", "HoleyCheckerView", "onIccProfileDropped(QString)" },
    { "tree", "sgLoadInReferencePage(QString)", "ReferenceQASettingsView", "onMeasurementDropped(QString)" },
    { "tree", "sgLoadInLightingParametersPage(QString)", "LightingParametersView",
        "onLoadInLightingParametersPage(QString)" },
    { "tree", "sgLoadInProfileSettingsPage(QString)", "PrinterProfileSettingsView",
        "onLoadInProfileSettingsPage(QString)" },
    { "tree", "sgLoadInPrinterProfilePage(QString)", "main", "onIccProfileDropped(QString)" },
    { "tree", "sgLoadInDataSetAPage(QString)", "DataCompareView", "onDataset_A_Dropped(QString)" },
    { "tree", "sgLoadInDataSetBPage(QString)", "DataCompareView", "onDataset_B_Dropped(QString)" },
    { "tree", "sgLoadInDefineChartPage(QString)", "DefinePatchChartView", "onDefineChartDropped(QString)" },
    { "tree", "sgLoadInDefineChartMeasurementPage(QString)", "MeasurementWidgetForm", "onMeasurementDropped(QString)" },
    { "tree", "sgLoadInSourceProfilePage(QString)", "SourceProfilesView", "onProfileDropped(QString)" },
    { "tree", "sgLoadInDestinationProfilePage(QString)", "DestinationProfilesView", "onProfileDropped(QString)" },
    { "tree", "sgLoadInDeviceLinkProfileSettingsPage(QString)", "LinkProfileSettingsView",
        "onProfileSettingsDropped(QString)" },
    { "tree", "sgLoadInDeviceLinkProfilePage(QString)", "LinkProfileView", "onProfileDropped(QString)" },
    { "tree", "sgLoadInDisplayProfileOptionsPage(QString)", "DisplayProfileOptionsView",
        "onLoadInDisplayProfileOptionsPage(QString)" },
    { "tree", "sgLoadInDisplayProfileSettingsPage(QString)", "DisplayProfileSettingsView",
        "onLoadInDisplayProfileSettingsPage(QString)" },
    { "tree", "sgLoadInDisplayPatchSetPage(QString)", "DisplayPatchSetView", "onLoadInDisplayPatchSetPage(QString)" },
    { "tree", "sgLoadInDisplayMeasurementPage(QString)", "DisplayMeasurementView",
        "onLoadInDisplayMeasurementPage(QString)" },
    { "tree", "sgLoadInDisplayProfilePage(QString)", "DisplayProfileOptionsView", "onIccProfileDropped(QString)" },
    { "tree", "sgLoadInDisplayProfilePage(QString)", "DisplayProfileSettingsView", "onIccProfileDropped(QString)" },
    { "tree", "sgLoadInDisplayProfilePage(QString)", "DisplayMeasurementView", "onIccProfileDropped(QString)" },
    { "tree", "sgLoadInDisplayProfilePage(QString)", "main", "onIccProfileDropped(QString)" },
    { "tree", "sgLoadWorkFlow(QString)", "WorkflowModel", "onWorkflowDropped(QString)" },
    { "tree", "sgLoadInPatchSetEditorPage(QString)", "PatchSetEditorView", "onLoadInPatchSetEditorPage(QString)" },
    // Colour groups and step animation.
    { "TestChartModel", "sgUpdateColorGroupsView(bool,bool)", "PatchSetView", "onUpdateColorGroupsView(bool,bool)" },
    { "MeasurementModel", "sgUpdateColorGroupsView(bool,bool)", "PatchSetView", "onUpdateColorGroupsView(bool,bool)" },
    { "PatchSetModel", "sgAnimateUpdate(eWorkflowStep)", "bar", "onAnimateUpdate(eWorkflowStep)" },
    { "TestChartModel", "sgAnimateUpdate(eWorkflowStep)", "bar", "onAnimateUpdate(eWorkflowStep)" },
    { "MeasurementModel", "sgAnimateUpdate(eWorkflowStep)", "bar", "onAnimateUpdate(eWorkflowStep)" },
    { "OBCParametersModel", "sgAnimateUpdate(eWorkflowStep)", "bar", "onAnimateUpdate(eWorkflowStep)" },
    { "LightingParametersModel", "sgAnimateUpdate(eWorkflowStep)", "bar", "onAnimateUpdate(eWorkflowStep)" },
    { "DisplayQAReferenceView", "sgAnimateUpdate(eWorkflowStep)", "bar", "onAnimateUpdate(eWorkflowStep)" },
    { "ReferenceQASettingsView", "sgAnimateUpdate(eWorkflowStep)", "bar", "onAnimateUpdate(eWorkflowStep)" },
    { "DataCompareView", "sgAnimateUpdate(eWorkflowStep)", "bar", "onAnimateUpdate(eWorkflowStep)" },
    { "PrinterProfileSettingsModel", "sgAnimateUpdate(eWorkflowStep)", "bar", "onAnimateUpdate(eWorkflowStep)" },
    { "PrinterIccProfileModel", "sgAnimateUpdate(eWorkflowStep)", "bar", "onAnimateUpdate(eWorkflowStep)" },
    { "SourceProfilesView", "sgAnimateUpdate(eWorkflowStep)", "bar", "onAnimateUpdate(eWorkflowStep)" },
    { "DestinationProfilesView", "sgAnimateUpdate(eWorkflowStep)", "bar", "onAnimateUpdate(eWorkflowStep)" },
    { "HoleyCheckerModel", "sgAnimateUpdate(eWorkflowStep)", "bar", "onAnimateUpdate(eWorkflowStep)" },
    { "WorkflowModel", "sgAnimateUpdate(eWorkflowStep)", "bar", "onAnimateUpdate(eWorkflowStep)" },
    { "DisplayProfileOptionsModel", "sgAnimateUpdate(eWorkflowStep)", "bar", "onAnimateUpdate(eWorkflowStep)" },
    { "DisplayProfileSettingsModel", "sgAnimateUpdate(eWorkflowStep)", "bar", "onAnimateUpdate(eWorkflowStep)" },
    { "DisplayPatchSetModel", "sgAnimateUpdate(eWorkflowStep)", "bar", "onAnimateUpdate(eWorkflowStep)" },
    { "DisplayMeasurementModel", "sgAnimateUpdate(eWorkflowStep)", "bar", "onAnimateUpdate(eWorkflowStep)" },
    { "DisplayIccProfileModel", "sgAnimateUpdate(eWorkflowStep)", "bar", "onAnimateUpdate(eWorkflowStep)" },
    { "tree", "sgAnimateUpdate(eWorkflowStep)", "bar", "onAnimateUpdate(eWorkflowStep)" },
    { "savedTree", "sgAnimateUpdate(eWorkflowStep)", "bar", "onAnimateUpdate(eWorkflowStep)" },
    { "assetView", "sgAnimateUpdate(eWorkflowStep)", "bar", "onAnimateUpdate(eWorkflowStep)" },
    // Device link and the patch-set editor's page buttons.
    { "app", "aboutToQuit()", "QuitDisplayHandler", "aboutToQuit()" },
    { "main", "sgSaveButtonPressed(eWorkflowStep)", "LinkProfileSettingsView", "onSaveButtonPressed(eWorkflowStep)" },
    { "main", "sgImportButtonPressed(eWorkflowStep)", "LinkProfileSettingsView",
        "onImportButtonPressed(eWorkflowStep)" },
    { "LinkProfileView", "sgSourceProfileDropped(QString)", "SourceProfilesView", "onProfileDropped(QString)" },
    { "LinkProfileView", "sgDestinationProfileDropped(QString)", "DestinationProfilesView",
        "onProfileDropped(QString)" },
    { "LinkProfileView", "sgDeviceLinkProfileSettingsDropped(LinkProfileInfo)", "LinkProfileSettingsView",
        "onProfileSettingsDropped(LinkProfileInfo)" },
    { "_btnSourceProfile", "sgSourceProfileDropped(QString)", "SourceProfilesView", "onProfileDropped(QString)" },
    { "_btnDestinationProfile", "sgDestinationProfileDropped(QString)", "DestinationProfilesView",
        "onProfileDropped(QString)" },
    { "_btnLinkProfileSettings", "sgDeviceLinkProfileSettingsDropped(QString)", "LinkProfileSettingsView",
        "onProfileSettingsDropped(QString)" },
    { "_btnICCLinkProfile", "sgIccProfileDropped(QString)", "LinkProfileView", "onProfileDropped(QString)" },
    { "main", "sgSaveButtonPressed(eWorkflowStep)", "PatchSetEditorView", "onSaveButtonPressed(eWorkflowStep)" },
    { "main", "sgImportButtonPressed(eWorkflowStep)", "PatchSetEditorView", "onImportButtonPressed(eWorkflowStep)" },
};

} // namespace

// Turns a key into a live object. It tries the fixed words first, then the step buttons, the
// models, the step pages and finally any child of the window with that object name. The first
// match wins, so a new page or control whose name repeats an earlier key cannot be reached through
// this method. The result is null for a listed model that does not exist at the moment and for a
// name that nothing bears. Callers have to test for it.
QObject* MainFrame::routingEnd(const char* name) const
{
    // The keys in the tables are plain ASCII, so the Latin-1 conversion loses nothing. The one
    // QString then serves the comparisons, the hash lookup, the page lookup and the search by
    // object name. All of these compare case, so a key must be spelled exactly as in the table,
    // the page registration or the form.
    const QString key = QString::fromLatin1(name);
    // The method is const but a connection needs a mutable QObject, hence the cast. The window
    // stands on both sides of the tables. It sends sgImportButtonPressed and sgSaveButtonPressed
    // to many pages at once, each call carrying the step, and it receives lock, button and profile
    // requests from the pages. Since each connected page gets the import and save signals whether
    // it is shown or not, the step argument is what tells them apart.
    if (key == QLatin1String("main"))
        return const_cast<MainFrame*>(this);
    // The step bar is the common receiver for step colours and step animation, and it is also the
    // parent under which the underscored step buttons are searched below. As a sender it starts
    // page actions directly: sgDisplayQAButtonClicked() is connected to the plain show() slot of
    // DisplayQAReferenceView.
    if (key == QLatin1String("bar"))
        return ui._workflowFrame;
    // The panel as a whole, as opposed to the tree inside it. Most page and button rows with
    // sgRebuildAssetView(eWorkflowType) end here. A step button and its page may each have such a
    // row, for instance _obcButton and OBCParametersView, so if both emit for one user action the
    // rebuild slot runs twice.
    if (key == QLatin1String("assetView"))
        return ui._assetView;
    // Taken from the asset panel on each lookup, so the form must be set up before any route is
    // made: the panel pointer is followed without a test. The tree is the sender of the load-in
    // requests. One request can reach several pages: sgLoadInDisplayProfilePage goes to the
    // options, settings and measurement pages and then to the main window.
    if (key == QLatin1String("tree"))
        return ui._assetView->assetTree();
    // Panel and tree of the saved workflows are two ends that must not be swapped. Both have a
    // sgLoadWorkFlow(QString) signal, but the panel's is routed to WorkflowModel's
    // onWorkflowDropped and the tree's to onLoadWorkFlow. The panel is also the receiver of both
    // sgRebuildWorkflowSelector rows.
    if (key == QLatin1String("savedView"))
        return ui._savedWorkflowView;
    // Like the asset tree, this is reached through its panel, which therefore has to exist
    // already. Besides loading a workflow, it sends sgAnimateUpdate to the step bar.
    if (key == QLatin1String("savedTree"))
        return ui._savedWorkflowView->workflowTree();
    // Serves as a receiver for five pages, which connect sgEnableSaveButton(bool) straight to the
    // button's setEnabled(bool). The button has no memory of who spoke last: a page that emits
    // while another one is shown changes the same button.
    if (key == QLatin1String("saveButton"))
        return ui._saveButton;
    // The application object is not a child of the window, so the search by name at the end would
    // not find it. It is the sender of aboutToQuit(), which the page table connects to
    // QuitDisplayHandler. That signal comes when the event loop is about to end.
    if (key == QLatin1String("app"))
        return QCoreApplication::instance();
    // Receives the tree's clicked signal, so a single click fills the details, while a double
    // click on the same entry goes to the main window for loading. Qt's item views emit clicked
    // before doubleClicked, so a double click reaches both ends.
    if (key == QLatin1String("infoDetails"))
        return ui._infoDetails;
    if (key == QLatin1String("Customization"))
        return Customization::getInstance();
    if (key == QLatin1String("LandingsView"))
        return m_landingsView;
    // Step buttons first: a form control may share a step button's name.
    if (key.startsWith(QLatin1Char('_'))) {
        // The search covers the step bar and its children at any depth, not the whole window. For
        // _patchSetButton it returns the bar's button even if the form has another object of that
        // name elsewhere. If the bar has none, the key drops through: it matches no model below,
        // is tried as a page key, and may still be found by the window-wide search at the end.
        // Names without the underscore, such as btnManageProfiles, skip this step.
        if (QObject* button = ui._workflowFrame->findChild<QObject*>(key))
            return button;
    }
    // Built afresh on each call so that it holds the members' present values. A hash kept from an
    // earlier call would still hold the addresses of models that destroyPrinterModels has since
    // deleted. The keys are the names used in the route tables; a new model needs an entry here
    // before a row can name it, otherwise the lookup goes on to pages and controls. Turning the
    // members into QObject pointers requires the complete classes, so the model headers must stay
    // included.
    const QHash<QString, QObject*> models = {
        { QStringLiteral("WorkflowModel"), m_workflowModel },
        { QStringLiteral("CreateProfileWorkflowModel"), m_createProfileWorkflowModel },
        { QStringLiteral("PatchSetModel"), m_patchSetModel },
        { QStringLiteral("TestChartModel"), m_testChartModel },
        { QStringLiteral("MeasurementModel"), m_measurementModel },
        { QStringLiteral("OBCParametersModel"), m_obcParametersModel },
        { QStringLiteral("LightingParametersModel"), m_lightingParametersModel },
        { QStringLiteral("PrinterProfileSettingsModel"), m_printerProfileSettingsModel },
        { QStringLiteral("PrinterIccProfileModel"), m_printerIccProfileModel },
        { QStringLiteral("HoleyCheckerModel"), m_holeyCheckerModel },
        { QStringLiteral("PatchSetEditorModel"), m_patchSetEditorModel },
        { QStringLiteral("DisplayProfileOptionsModel"), m_displayProfileOptionsModel },
        { QStringLiteral("DisplayProfileSettingsModel"), m_displayProfileSettingsModel },
        { QStringLiteral("DisplayPatchSetModel"), m_displayPatchSetModel },
        { QStringLiteral("DisplayMeasurementModel"), m_displayMeasurementModel },
        { QStringLiteral("DisplayIccProfileModel"), m_displayIccProfileModel },
        { QStringLiteral("DisplayWorkflowModel"), m_displayWorkflowModel },
        { QStringLiteral("QuitDisplayHandler"), m_quitDisplayHandler },
        { QStringLiteral("AssetsModel"), m_assetsModel },
        { QStringLiteral("ReferenceQASettingsModel"), m_referenceQASettingsModel },
        { QStringLiteral("DisplayMeasureQAPatchesModel"), m_displayMeasureQAPatchesModel },
        { QStringLiteral("DisplayQAMeasurementModel"), m_displayQAMeasurementModel },
    };
    // Tests for the key and not for a non-null value. A listed model that does not exist yields
    // null here and the search ends, so a page or control cannot be taken for it by name. While
    // m_testChartModel is null, for example, every row with TestChartModel at either end resolves
    // to null and is passed over.
    if (models.contains(key))
        return models.value(key);
    // Finds a page under the key it was given in setStepPage, for instance TestChartView. The key
    // decides and not the widget's class or object name, so a page set under a new key needs the
    // same text in the tables. Pages are looked up after the models and before the form's
    // controls. What nothing has claimed by then goes to the search by object name, which returns
    // the first match among all descendants of the window.
    if (QWidget* page = stepPage(key))
        return page;
    // A control of the window's form.
    return findChild<QObject*>(key);
}

// Makes the connections of one table, row by row. The Route type is local to this file, so the
// declaration cannot name it and the table comes as an untyped pointer with its length. The caller
// must pass an array of Route and its true number of rows; neither can be checked here. Nothing in
// this method looks for a connection that already exists, so avoiding a second run over the same
// objects is the caller's task.
void MainFrame::makeRoutes(const void* table, int count)
{
    // Valid because both callers pass the start of a const Route array. A pointer to anything else
    // would compile just as well and be read as four text pointers per row.
    const auto* routes = static_cast<const Route*>(table);
    // Goes strictly from the first row to the last, because the order of connection becomes the
    // order in which the slots of one signal run. A count of zero makes no connections.
    for (int i = 0; i < count; ++i) {
        const Route& route = routes[i];
        // Both ends are looked up again for each row and nothing is remembered about a row that
        // found no object. A page or model created after the run gets no connections from it, and
        // one that is replaced loses its connections with the old object. The tables therefore
        // belong after the building of pages and models.
        QObject* sender = routingEnd(route.sender);
        // A missing end passes without a log line, since a page left out is a normal case. A
        // misspelt key looks exactly the same from here, so after adding a row it is worth
        // checking that its slot really runs.
        QObject* receiver = routingEnd(route.receiver);
        // A page this build leaves out (no printer factory) takes no connections.
        if (!sender || !receiver)
            continue;
        // Qt's string connections expect a leading digit that says what kind of member follows:
        // SIGNAL() puts 2 in front and SLOT() puts 1. The macros work on source text and cannot be
        // applied to a string read from a table, so the digit is added by hand. The row text
        // sgUpdateView() becomes 2sgUpdateView().
        const QByteArray signal = QByteArray("2") + route.signal;
        // In the same way onUpdateView() becomes 1onUpdateView(). Both strings are named variables
        // because constData() points into them, and they have to stay alive until the call below
        // has returned.
        const QByteArray slot = QByteArray("1") + route.slot;
        // Receives the strings in the same form as the help button's connection further down,
        // which is written with the macros. For a row from bar with sgDisplayQAButtonClicked() to
        // DisplayQAReferenceView with show(), the two strings are 2sgDisplayQAButtonClicked() and
        // 1show().
        checkedConnect(sender, signal.constData(), receiver, slot.constData());
    }
}

// Connects the patch-set page and can be called again after that page has been replaced. It has to
// run before connectPageRoutes for its connections to come first. Then a signal that both tables
// use reaches this page ahead of the others: the tree's sgLoadInPatchSetPage runs its slot before
// those of DisplayQAReferenceView and DisplayPatchSetView, and CreateProfileWorkflowModel's
// sgUpdateView() refreshes it before the test chart and OBC pages.
void MainFrame::connectPatchSetView()
{
    // The page exists when buildPrinterChartPages has had a patch-set model to work with. A
    // missing page, or a page of another class under this key, gives null from the cast, and the
    // method then leaves without recording anything. A later call can still do the work.
    auto* page = qobject_cast<PatchSetView*>(stepPage(QStringLiteral("PatchSetView")));
    // The same page is connected once. Without this test a repeated call would run the whole table
    // again on live objects, and a patch set dropped on the step button could be loaded twice. A
    // different page object passes the test and gets its own set of connections.
    if (!page || page == m_routedPatchSetView)
        return;
    // The page remembered here is the one the next call compares with, so it must be updated
    // whenever the table is run.
    m_routedPatchSetView = page;
    // The row count is taken from the array itself, 12 at present, so rows can be added or removed
    // without touching this line. It has to be computed here, where the array type is still known;
    // inside makeRoutes the table is a bare pointer. The other ends are resolved now as well:
    // LinearizationView, the step buttons and CreateProfileWorkflowModel must exist by this time
    // for their rows to take effect.
    makeRoutes(kPatchSetRoutes, int(std::size(kPatchSetRoutes)));
    // After the window's own help.
    if (m_helpButton)
        checkedConnect(m_helpButton, SIGNAL(sgClicked()), page, SLOT(onHelpButtonClicked()));
}

// Connects all remaining pages, models, buttons and panels and then opens the asset hook. There is
// no guard against a repeated call as there is in connectPatchSetView, so it is meant for one run,
// made when the pages and models are complete.
void MainFrame::connectPageRoutes()
{
    // The order of the rows carries meaning across the groups. When PatchSetModel emits
    // sgGenerateTestChartPixmap(), TestChartModel updates its view and controls, then
    // MeasurementModel does, and after both TestChartModel gets onPatchSetChanged(). Likewise, a
    // profile dropped on _iccDisplayProfileButton reaches the main window before the options,
    // measurement and settings pages. New rows for such a signal should be placed with this in
    // mind and not simply added at the end.
    makeRoutes(kPageRoutes, int(std::size(kPageRoutes)));
    // The hook is set after the routes, and nothing in this method calls it. It holds a bare
    // pointer to the window, so a copy of it must not be called once the window is gone. The page
    // is not captured but looked up on each drop, so a page replaced in the meantime is found
    // under its key without installing the hook again.
    m_pageHooks.assetDropped = [this](AssetReceiver receiver, const QString& path) { dropAssetOnPage(receiver, path); };
}

// Hands an asset file to the page that takes it, by deriving both the page's key and the slot's
// name from the receiver's name. The path goes on unchanged and is not tested for existence.
// Nothing is returned: if no page or no fitting slot is found, one error line with the path and
// the full receiver name is the sole trace. A page that takes files in this way needs a slot with
// a single string argument.
void MainFrame::dropAssetOnPage(AssetReceiver receiver, const QString& path)
{
    // The receiver's name is "Class::method" with the page's role after a blank where one class
    // serves two pages.
    const QString name = assetReceiverName(receiver);
    // A name without the two colons gives -1. The pieces cut out below are then meaningless but
    // harmless, because the page lookup asks for a position above zero and the drop ends in the
    // error line.
    const int separator = name.indexOf(QLatin1String("::"));
    // A name such as TestChartView::onTestChartDropped has its separator at 13, so the first 13
    // characters, TestChartView, become the page key. This works as long as the class name in the
    // receiver's name is also the key used in setStepPage; the receivers for which it is not are
    // corrected below.
    QString key = name.left(separator);
    // Skips the two colons and keeps the text up to the first blank, which cuts off a page role if
    // there is one. In the example above the text from position 15 on is onTestChartDropped, and
    // without a blank the whole of it is kept. The result is a bare name without brackets or
    // leading digit, as invokeMethod expects, and is stored as bytes so that the pointer passed to
    // it stays valid.
    const QByteArray method = name.mid(separator + 2).section(QLatin1Char(' '), 0, 0).toLatin1();
    // For these receivers the class name does not lead to the right page, so the key is chosen by
    // the receiver itself. Source and destination profiles go to two separate pages, while both
    // data sets go to the one comparison page. The slot's name still comes from the receiver's
    // name and is what can keep the two data sets apart. The page under the replaced key must
    // therefore have that slot.
    if (receiver == AssetReceiver::SourceProfile)
        key = QStringLiteral("SourceProfilesView");
    else if (receiver == AssetReceiver::DestinationProfile)
        key = QStringLiteral("DestinationProfilesView");
    else if (receiver == AssetReceiver::DataSetA || receiver == AssetReceiver::DataSetB)
        key = QStringLiteral("DataCompareView");
    // Asking for a position above zero rejects a name without a separator and one with nothing
    // before it. A well-formed name can also end in null here, when its page has not been built.
    QWidget* page = separator > 0 ? stepPage(key) : nullptr;
    // The reference by name is no slot.
    if (receiver == AssetReceiver::ReferenceQAByName) {
        // The cast covers a missing page and a page of another class at once, since it gives null
        // for both.
        if (auto* reference = qobject_cast<ReferenceQASettingsView*>(page)) {
            // A direct C++ call, as this method cannot be found by name among the slots. The path
            // argument serves as the reference's name here and need not be a file.
            reference->loadReferenceByName(path);
            // Leaves before the general call below, which would look for a slot of this name and
            // report a failure although the reference has been handed over.
            return;
        }
        // Clearing the page sends this case to the common error line. With a page of another class
        // left in place, the code below would try to call the method on it by name.
        page = nullptr;
    }
    // The page is tested first, so invokeMethod is not reached without an object. It returns false
    // if the page has no invokable method of that name taking a QString; a const QString&
    // parameter matches too. The direct connection runs the slot before the call returns, so path
    // is still valid throughout. True means that the slot was called, not that the page accepted
    // the file; a rejected file has to be reported by the page.
    if (!page || !QMetaObject::invokeMethod(page, method.constData(), Qt::DirectConnection, Q_ARG(QString, path)))
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("No page takes '%1' (%2); the file is not loaded.").arg(path, name));
}
