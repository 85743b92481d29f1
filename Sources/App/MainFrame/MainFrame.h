// The program's main window: the left page stack, the step pages in the centre, the step panel,
// the action bar and the navigation bar of the status bar.
#ifndef VELQUOR_MAINFRAME_H
#define VELQUOR_MAINFRAME_H

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QVector>

#include "MainFramePageHooks.h"
#include "WorkflowTypes.h"
#include "ui_MainFrameForm.h"

class AssetsModel;
class CreateProfileWorkflowModel;
class HelpView;
class HelpWindow;
class CxfWrapper;
class DisplayDeviceFactory;
class DisplayIccProfileModel;
class DisplayMeasureQAPatchesModel;
class DisplayMeasureTestPatchesModel;
class DisplayMeasurementModel;
class DisplayModelFactory;
class DisplayPatchSetModel;
class DisplayProfileOptionsModel;
class DisplayProfileSettingsModel;
class DisplayQAMeasurementModel;
class DisplayQAReferenceModel;
class DisplayQATrendsModel;
class DisplayUniformityMeasurementModel;
class DisplayUniformityResultsModel;
class DisplayUniformitySelectModel;
class DisplayWorkflowModel;
class FullScreenStackedWidget;
class QuitDisplayHandler;
class LandingsView;
class LogMessageObserver;
class ModelFactory;
class QAction;
class QLabel;
class QModelIndex;
class QScreen;
class QTimer;
class WorkflowModel;
class iPhotoButton;
enum TestChartColorSpace : int;

// The tool area's pages and models (MainFrameToolPages.cpp).
class DataAnalysisModel;
class DataAnalysisView;
class DataSetView;
class DisplayQAReferenceInfo;
class FerrantCalTestChartView;
class LinkProfileModel;
class PatchViewerWidget;
class PocketaPatchSetModel;
class PocketaTestChartView;
class ScannerIccProfileModel;

// The printer, printer QA and chart pages' models (MainFramePrinterPages.cpp).
class HoleyCheckerModel;
class LightingParametersModel;
class MeasurementModel;
class OBCParametersModel;
class PatchSetEditorModel;
class PatchSetModel;
class PatchWedgeView;
class PrinterIccProfileModel;
class PrinterProfileSettingsModel;
class ReferenceQASettingsModel;
class TestChartModel;

class MainFrame : public QMainWindow {
    Q_OBJECT

public:
    // The factories and the CxF3 wrapper belong to the caller and outlive the window.
    MainFrame(ModelFactory* printerModels, DisplayModelFactory* displayModels, CxfWrapper* cxfWrapper);
    ~MainFrame() override;

    Ui::MainFrameForm ui;

    WorkflowModel* workflowModel() const { return m_workflowModel; }
    DisplayWorkflowModel* displayWorkflowModel() const { return m_displayWorkflowModel; }
    eWorkflowStep currentStep() const { return m_currentStep; }
    QLabel* statusLabel() const { return m_statusLabel; }
    iPhotoButton* fullScreenButton() const { return m_fullScreenButton; }
    iPhotoButton* helpButton() const { return m_helpButton; }
    iPhotoButton* homeButton() const { return m_homeButton; }
    iPhotoButton* assetsButton() const { return m_assetsButton; }
    iPhotoButton* loadWorkflowButton() const { return m_loadWorkflowButton; }
    iPhotoButton* saveWorkflowButton() const { return m_saveWorkflowButton; }
    QTimer* helpTimer() const { return m_helpTimer; }
    HelpView* helpView() const;
    // The window Show Help opens; null before the first time.
    HelpWindow* helpWindow() const { return m_helpWindow; }
    QWidget* hoveredHelpWidget() const { return m_hoveredWidget; }
    bool isFullScreenSwitched() const { return m_fullScreen; }
    // What the last type change gave the page models as "initialize the patches".
    bool lastInitializePatches() const { return m_lastInitializePatches; }

    // The page of a step, under its key of the step table (StepPages.h); the window owns it from
    // then on. Pages of later subsystems are given here as they are built.
    void setStepPage(const QString& key, QWidget* page);
    QWidget* stepPage(const QString& key) const { return m_stepPages.value(key); }
    // The source-profile page for 0, the destination-profile page for 1, else null.
    QWidget* selectProfilesView(int which) const;
    void slideToMeasurementPage(bool patchViewer);

    // Process-wide: the left panel shows the help page rather than the assets page, or the
    // patch viewer.
    static bool helpPanelShown;
    static bool patchViewerShown;

    // A connection end by its routing name: "main", "bar", "assetView", "tree", "savedView",
    // "savedTree", "saveButton", "app", "infoDetails", "Customization", a step button's or a form
    // control's object name, a model or a step page key; null while the window has no such object.
    QObject* routingEnd(const char* name) const;

signals:
    void sgMoveApplication();
    void sgColorSpaceChanged(int colorSpace);
    void sgImportButtonPressed(eWorkflowStep step);
    void sgSaveButtonPressed(eWorkflowStep step);
    // The asset panel lists the workspace again (a profile was copied into it).
    void sgRebuildAssetView(eWorkflowType type);
    // Marks a step done or not done on the step bar.
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool setGreen);

public slots:
    void onWorkFlowTypeChanged(eWorkflowType type, TestChartColorSpace colorSpace);
    void onWorkflowButtonPressed(eWorkflowStep step);
    void onHomeButtonClicked();
    // The Home button: asks before an unfinished workflow is left.
    void onHomeButtonAsked();
    // What Home, Quit and every opened workflow file ask first; true when the workflow may go.
    bool mayLeaveWorkflow();
    void onInitializePatches(bool initialize);
    void onShowPatchViewerDialog(int patchNumber);
    void onLockUI(bool lock);
    void on__nextButton_clicked();
    void on__backButton_clicked();
    void updateHelp();
    void updateHelpForStep();
    // The Help button of a workflow: the left panel between the help and the assets.
    void onHelpButtonClicked();
    // Show Help and F1: the help of the page shown, in a window of its own; the left panel keeps
    // what it shows (on the landing page the selector).
    void onShowHelp();
    void onAssetsButtonClicked();
    void onMaxButtonClicked();
    void onInfoButtonClicked();
    void onUpdateWriteProtection(bool lockWriteProtection, bool isWriteProtected);
    void onEasyModeButtonToggled(bool on);
    void onProModeButtonToggled(bool on);
    void onSwitchWorkflowSelectorClicked();
    void switchBtnImg();
    void onShowAdvancedEditor(bool& show);
    void on_assetsRefresh_clicked();
    // The left pane of the window, which holds the asset panel, takes the width.
    void onSetAssetViewWidth(int width);
    void on__importButton_clicked();
    void on__saveButton_clicked();
    void mouseMoveEvent(QMouseEvent* event) override;
    void on_cbColorSpace_activated(int row);

    // Shows the stored device selection: its index, else the row of its name, else row 0.
    void restoreDeviceSelection();

    // The menu bar (MainFrameMenus.cpp).
public:
    // The menu's action under its object name ("actionQuit", "actionAbout", "actionPreferences",
    // "actionLoadWorkflow", "actionSaveWorkflow", "actionHelp"); null for any other name.
    QAction* menuAction(const QString& objectName) const;
    // The size the window opens at when no earlier size was stored: the whole first page without a
    // scroll bar, within the available area given.
    QSize firstWindowSize(const QRect& available) const;
    // Grows the window, into the room right of and below where it stands within its screen's
    // available area (it never moves), until the page it shows needs no scroll bar, and narrows
    // the side panel for the width the page still lacks; a full-screen, maximised or minimised
    // window stays as it is.
    void growToShowPage();
    // The same within the available area given.
    void growToShowPage(const QRect& available);
    // What the page still lacks in width once the window is as wide as it gets, taken from the
    // side panel down to the panel's least width.
    void givePageTheSidePanelsRoom();
    // Full screen by the window's own geometry as well as by its state: without a window manager
    // the state alone changes nothing.
    void showWholeScreen(bool whole);
    // Sizes and places the window as it first opens when no earlier geometry was stored, on a screen
    // whose available area is the one given: room for the steps' pages from the start, centred.
    void fitFirstWindow(const QRect& available);

public slots:
    // Closes every window, ending what they run as closing the main window does, then ends the
    // event loop: also where no window manager offers to close the window.
    void onQuit();
    void onAbout();
    void onPreferences();

private:
    void buildMenuBar();
    // The workflow file actions follow their navigation bar buttons.
    void syncWorkflowFileActions();
    bool eventFilter(QObject* watched, QEvent* event) override;

    QList<QAction*> m_menuActions;
    bool m_shownOnce = false;
    bool m_fitOnFirstShow = false;
    // A geometry stored by an earlier run and its size, kept within the screen it opens on unless a
    // caller sized the window since.
    bool m_restoredGeometry = false;
    QSize m_restoredSize;
    // Moves and, where it must, shrinks the window so that its frame lies within the area given.
    void keepWithin(const QRect& available);
    QRect m_normalGeometry;

    // The landing page, the workflow launch, the workflow files and the asset loading
    // (MainFrameLaunch.cpp).
public:
    LandingsView* landingsView() const { return m_landingsView; }
    MainFramePageHooks& pageHooks() { return m_pageHooks; }
    bool scannerEasyModeActive() const { return m_scannerEasyMode; }
    void startWorkflow(eWorkflowType type, int colorSpace);
    // Connected to their form buttons by object name when the form has them (connectLaunchControls).
    void on_btnDisplayProfiling_clicked();
    void on_btnAdvancedEditor_clicked();
    void on_btnLoadCalibration_clicked();
    void on_btnDisplayQA_clicked();
    void on_btnDisplayUniformity_clicked();
    void on_btnProjectorProfiling_clicked();
    void on_btnProjectorQA_clicked();
    void on_btnPrinterLinearization_clicked();
    void on_btnPrinterProfiling_clicked();
    void on_btnPrinterOBCProfiling_clicked();
    void on_btnPrinterProfileOptimization_clicked();
    void on_btnPrinterQA_clicked();
    void on_btnPrinterMeasureChart_clicked();
    void on_btnPrinterMeasureReference_clicked();
    void on_btnLinkProfiling_clicked();
    void on_btnScannerProfiling_clicked();
    void on_btnMosaixProof_clicked();
    void on_btnLighting_clicked();
    void on_btnDataAnalysis_clicked();
    void on_btnPatchSetEditor_clicked();
    void on_displayWidgetButton_clicked(bool checked);
    void on_projectorWidgetButton_clicked(bool checked);
    void on_printerWidgetButton_clicked(bool checked);
    void on_toolsWidgetButton_clicked(bool checked);
    void on_scannerWidgetButton_clicked(bool checked);

signals:
    void sgLoadWorkFlow(const QString& path);
    void sgSaveWorkFlow(const QString& path);

public slots:
    void onEasyModeDisplayProfilingButtonClicked();
    void onEasyModeProjectorProfilingButtonClicked();
    void onEasyModePrinterProfilingButtonClicked();
    void onEasyModeScannerProfilingButtonClicked();
    // The printer maker's edition's selector (ferrantWorkflowPage); its own workflows start only
    // where that edition built their pages.
    void onFerrantCalButtonClicked();
    void onLinkProfileButtonClicked();
    void onPocketaPrinterProfilingButtonClicked();
    void onBtnManageProfilesClicked();
    void onIterativeDisplay();
    void onIterativeDisplayQA();
    void onIterativeProjector();
    void onStartIterativeProfileWithProfileName(const QString& profileName, eWorkflowType type);
    void onLoadWorkFlowButtonClicked();
    void onSaveWorkFlowButtonClicked();
    void onEnableWorkflowButton(eWorkflowButton button, bool enable);
    // A step page that cannot go on yet holds the Next button while it is shown.
    void onEnableGoNextButton(bool enable);
    void onWorkflowLoaded(eWorkflowStep step);
    void onFileSelectedForLoading(const QModelIndex& index);
    void onIccProfileDropped(const QString& path);
    void onLockButtonToggled(bool toggle);

private:
    void buildLandingPage();
    void connectLaunchControls();
    void dispatchAsset(const AssetRoute& route);
    void loadSettingsFromProfile(const QString& path);

    LandingsView* m_landingsView = nullptr;
    ModelFactory* m_printerModels = nullptr;
    MainFramePageHooks m_pageHooks;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

public:
    // The first showing fits the window when neither a stored geometry nor the caller sized it.
    void setVisible(bool visible) override;

protected:

private:
    // Steps of buildPrinterPages, in this order.
    void buildPrinterPages(ModelFactory* printerModels);
    void buildAssetsModel(ModelFactory* printerModels);
    void buildPrinterWorkflowPages(ModelFactory* printerModels);
    void buildAnalysisPages(ModelFactory* printerModels);
    void buildPrinterChartPages(ModelFactory* printerModels);
    // After the workflow model: the easy-mode printer page.
    void buildEasyModePrinterPage();
    void buildDeviceLinkPages(ModelFactory* printerModels);
    void buildScannerPages();
    // The per-type preparation of the page models, by area.
    void preparePrinterModels(eWorkflowType type, TestChartColorSpace colorSpace, bool initialize);
    void prepareDisplayModels(eWorkflowType type, bool initialize);
    void prepareToolPages(eWorkflowType type);
    // What the window made besides its step pages, by area (the pages are gone by then).
    void destroyPrinterModels();
    void destroyDisplayModels();
    void destroyToolModels();
    // The asset browser lists the workspace files of the type again.
    void rebuildAssetView(int type);
    // The report pages' chart title as the step and the current type give it.
    void setReportTitle(eWorkflowStep step);

    // The printer, printer QA and chart pages' models (MainFramePrinterPages.cpp).
    CreateProfileWorkflowModel* m_createProfileWorkflowModel = nullptr;
    ReferenceQASettingsModel* m_referenceQASettingsModel = nullptr;
    TestChartModel* m_testChartModel = nullptr;
    PatchSetModel* m_patchSetModel = nullptr;
    LightingParametersModel* m_lightingParametersModel = nullptr;
    PrinterProfileSettingsModel* m_printerProfileSettingsModel = nullptr;
    PrinterIccProfileModel* m_printerIccProfileModel = nullptr;
    HoleyCheckerModel* m_holeyCheckerModel = nullptr;
    PatchSetEditorModel* m_patchSetEditorModel = nullptr;
    // The factory's: neither is deleted here.
    MeasurementModel* m_measurementModel = nullptr;
    OBCParametersModel* m_obcParametersModel = nullptr;
    // The pages the type change talks to; the window owns them as step pages.
    QPointer<PatchWedgeView> m_patchWedgeView;

    // The display pages' models (MainFrameDisplayPages.cpp).
public:
    DisplayModelFactory* displayModelFactory() const { return m_displayModels; }
    // The display and projector QA report's title: the measurement name of the display options.
    QString displayQAReportTitle() const;

private:
    DisplayModelFactory* m_displayModels = nullptr;
    DisplayProfileOptionsModel* m_displayProfileOptionsModel = nullptr;
    DisplayMeasureQAPatchesModel* m_displayMeasureQAPatchesModel = nullptr;
    DisplayDeviceFactory* m_displayDeviceFactory = nullptr;
    DisplayMeasureTestPatchesModel* m_displayMeasureTestPatchesModel = nullptr;
    FullScreenStackedWidget* m_fullScreenWindow = nullptr;
    DisplayMeasurementModel* m_displayMeasurementModel = nullptr;
    DisplayPatchSetModel* m_displayPatchSetModel = nullptr;
    DisplayProfileSettingsModel* m_displayProfileSettingsModel = nullptr;
    DisplayIccProfileModel* m_displayIccProfileModel = nullptr;
    DisplayQAReferenceModel* m_displayQAReferenceModel = nullptr;
    DisplayQAMeasurementModel* m_displayQAMeasurementModel = nullptr;
    DisplayQATrendsModel* m_displayQATrendsModel = nullptr;
    DisplayUniformitySelectModel* m_displayUniformitySelectModel = nullptr;
    DisplayUniformityMeasurementModel* m_displayUniformityMeasurementModel = nullptr;
    DisplayUniformityResultsModel* m_displayUniformityResultsModel = nullptr;
    DisplayWorkflowModel* m_displayWorkflowModel = nullptr;
    QuitDisplayHandler* m_quitDisplayHandler = nullptr;

    // The asset browser's model, the analysis, device-link and scanner pages' models
    // (MainFrameToolPages.cpp).
    AssetsModel* m_assetsModel = nullptr;
    DataAnalysisModel* m_qaReportModel = nullptr;
    DataAnalysisModel* m_dataCompareModel = nullptr;
    LinkProfileModel* m_linkProfileModel = nullptr;
    // The chart pages of the entry instrument's profiling and of the printer maker's calibration:
    // built only in the edition that has the calibration, null in this one.
    PocketaPatchSetModel* m_pocketaPatchSetModel = nullptr;
    PocketaTestChartView* m_pocketaTestChartView = nullptr;
    FerrantCalTestChartView* m_ferrantCalTestChartView = nullptr;
    ScannerIccProfileModel* m_scannerIccProfileModel = nullptr;
    // Pages the type change prepares; a test may replace a page under its key.
    QPointer<DataAnalysisView> m_qaReportView;
    QPointer<DataAnalysisView> m_dataCompareView;
    QPointer<DataSetView> m_dataSetViewA;
    QPointer<DataSetView> m_dataSetViewB;
    PatchViewerWidget* m_patchViewerWidget = nullptr;
    // The display page-model factory's QA reference record (display area); null until it is given.
    DisplayQAReferenceInfo* m_displayQAReferenceInfo = nullptr;

public:
    AssetsModel* assetsModel() const { return m_assetsModel; }
    DataAnalysisModel* qaReportModel() const { return m_qaReportModel; }
    DataAnalysisModel* dataCompareModel() const { return m_dataCompareModel; }
    PatchViewerWidget* patchViewerWidget() const { return m_patchViewerWidget; }
    // A second build of the scanner pages makes nothing.
    void buildScannerPagesForTests() { buildScannerPages(); }

private:
    void buildDisplayPages(DisplayModelFactory* displayModels);
    void buildNavigationBar();
    void connectSignals();
    // The patch-set page's connections; nothing while the page is missing or already joined.
    void connectPatchSetView();
    // The other pages' connections by signature (MainFrameRouting.cpp).
    void connectPageRoutes();
    void makeRoutes(const void* table, int count);
    // Hands an asset file to the page the asset routing chose.
    void dropAssetOnPage(AssetReceiver receiver, const QString& path);
    void fillColorSpaceCombo();
    void resetWorkflowSelector();
    void initLogStreams();
    void updateWizardButtons();
    void applyNextHold();
    void setupWorkflowType(eWorkflowType type, TestChartColorSpace colorSpace);
    void updateLeftPanelForStep(eWorkflowStep step);
    void showWorkflowFileButtons(int type);
    void setSwitchButtonIcons(bool white);

    QTimer* m_helpTimer = nullptr;
    HelpWindow* m_helpWindow = nullptr;
    QVector<LogMessageObserver*> m_logObservers;
    CxfWrapper* m_cxfWrapper = nullptr;
    WorkflowModel* m_workflowModel = nullptr;
    QLabel* m_statusLabel = nullptr;
    iPhotoButton* m_fullScreenButton = nullptr;
    iPhotoButton* m_helpButton = nullptr;
    iPhotoButton* m_homeButton = nullptr;
    iPhotoButton* m_assetsButton = nullptr;
    iPhotoButton* m_loadWorkflowButton = nullptr;
    iPhotoButton* m_saveWorkflowButton = nullptr;
    eWorkflowStep m_currentStep = eWorkflowStep(0);
    bool m_resetModelsOnStart = true;
    bool m_lastInitializePatches = true;
    bool m_fullScreen = false;
    bool m_scannerEasyMode = false;
    QPointer<QWidget> m_hoveredWidget;
    QHash<QString, QWidget*> m_stepPages;
    QPointer<QObject> m_routedPatchSetView;
    QPointer<QObject> m_nextHeldBy;
};

// The program's main window, set by program_main right after constructing it; null again once
// that window is destroyed.
extern MainFrame* mainFrameInstance;

#endif
