// The program's main window: the left page stack, the step pages in the centre, the step panel,
// the action bar and the navigation bar of the status bar.
#ifndef VELQUOR_MAINFRAME_H
#define VELQUOR_MAINFRAME_H

#include <QMainWindow>
#include <QVector>

#include "MainFramePageHooks.h"
#include "WorkflowTypes.h"
#include "ui_MainFrameForm.h"

class CreateProfileWorkflowModel;
class CxfWrapper;
class DisplayWorkflowModel;
class LandingsView;
class LogMessageObserver;
class ModelFactory;
class QLabel;
class QModelIndex;
class QTimer;
class WorkflowModel;
class iPhotoButton;
// The fixed underlying type allows an unscoped enum to be used here without its definition; the
// definition must name int as well.
enum TestChartColorSpace : int;

// The window owns the workflow, display and profile models, the landing page and the log
// observers, and deletes them in its destructor. The navigation buttons, the status label and the
// help timer are Qt children and go with the window. The models are also published through the
// WorkflowPages singleton, so no two of these windows can use it at the same time.
class MainFrame : public QMainWindow {
    Q_OBJECT

public:
    // The factory and the CxF3 wrapper belong to the caller and outlive the window.
    MainFrame(ModelFactory* printerModels, CxfWrapper* cxfWrapper);
    ~MainFrame() override;

    Ui::MainFrameForm ui;

    WorkflowModel* workflowModel() const { return m_workflowModel; }
    // Answers 0 while no step page is in the centre, even if the workflow model holds a step.
    eWorkflowStep currentStep() const { return m_currentStep; }
    QLabel* statusLabel() const { return m_statusLabel; }
    iPhotoButton* fullScreenButton() const { return m_fullScreenButton; }
    iPhotoButton* helpButton() const { return m_helpButton; }
    iPhotoButton* homeButton() const { return m_homeButton; }
    iPhotoButton* assetsButton() const { return m_assetsButton; }
    iPhotoButton* loadWorkflowButton() const { return m_loadWorkflowButton; }
    iPhotoButton* saveWorkflowButton() const { return m_saveWorkflowButton; }
    QTimer* helpTimer() const { return m_helpTimer; }

signals:
    // Follows every move event, after the base class has handled it, so receivers already see the
    // new position.
    void sgMoveApplication();
    // Sent at each run of on_cbColorSpace_activated, including the restoring at start and on
    // returning home, and also when the number has not changed.
    void sgColorSpaceChanged(int colorSpace);

public slots:
    // Connected to the workflow model's signal of nearly the same name; a direct call has the same
    // effect.
    void onWorkFlowTypeChanged(eWorkflowType type, TestChartColorSpace colorSpace);
    void onWorkflowButtonPressed(eWorkflowStep step);
    void onHomeButtonClicked();
    // Overwrites m_resetModelsOnStart until the next workflow start, which sets it to true again.
    void onInitializePatches(bool initialize);
    void onShowPatchViewerDialog(int patchNumber);
    void onLockUI(bool lock);
    // The name follows Qt's on_object_signal pattern, so renaming it breaks a connection made by
    // name. connectSignals also ties it to the workflow view's own signal, as it does the back
    // slot.
    void on__nextButton_clicked();
    void on__backButton_clicked();
    void updateHelp();
    void onUpdateWriteProtection(bool lockWriteProtection, bool isWriteProtected);
    // Takes the row of the combo box, not a colour space. The row is stored at once, so a call
    // from code changes what the next start restores.
    void on_cbColorSpace_activated(int row);

    // Shows the stored device selection: its index, else the row of its name, else row 0.
    void restoreDeviceSelection();

    // The landing page, the workflow launch, the workflow files and the asset loading
    // (MainFrameLaunch.cpp).
public:
    LandingsView* landingsView() const { return m_landingsView; }
    // Hands out the member itself: changes take effect in place, and the reference is valid only
    // as long as the window.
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
    void onEasyModeButtonToggled(bool checked);
    void onProModeButtonToggled(bool checked);
    void onEasyModeDisplayProfilingButtonClicked();
    void onEasyModeProjectorProfilingButtonClicked();
    void onEasyModePrinterProfilingButtonClicked();
    void onEasyModeScannerProfilingButtonClicked();
    void onIterativeDisplay();
    void onIterativeDisplayQA();
    void onIterativeProjector();
    void onStartIterativeProfileWithProfileName(const QString& profileName, eWorkflowType type);
    void onLoadWorkFlowButtonClicked();
    void onSaveWorkFlowButtonClicked();
    void onEnableWorkflowButton(eWorkflowButton button, bool enable);
    void onWorkflowLoaded(eWorkflowStep step);
    void onFileSelectedForLoading(const QModelIndex& index);
    void onIccProfileDropped(const QString& path);
    void onLockButtonToggled(bool toggle);

private:
    void buildLandingPage();
    void connectLaunchControls();
    // Shows the landing page in the centre; false when there is none.
    bool showLandingPage();
    void dispatchAsset(const AssetRoute& route);
    void loadSettingsFromProfile(const QString& path);

    // Null until a landing page is built. The destructor deletes it by hand, ahead of the models.
    LandingsView* m_landingsView = nullptr;
    // Belongs to the caller and may be null; the constructor builds the window without printer
    // data then.
    ModelFactory* m_printerModels = nullptr;
    MainFramePageHooks m_pageHooks;

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildPrinterPages(ModelFactory* printerModels);
    void buildDisplayPages();
    void buildNavigationBar();
    void connectSignals();
    void fillColorSpaceCombo();
    void resetWorkflowSelector();
    void initLogStreams();
    void updateWizardButtons();

    QTimer* m_helpTimer = nullptr;
    // Position i holds the observer of log stream i. The destructor detaches by this number, so
    // entries must not be reordered or left out.
    QVector<LogMessageObserver*> m_logObservers;
    CxfWrapper* m_cxfWrapper = nullptr;
    // This and the display model are handed to the workflow model as raw pointers, so they must be
    // created before it and deleted after it.
    CreateProfileWorkflowModel* m_createProfileWorkflowModel = nullptr;
    DisplayWorkflowModel* m_displayWorkflowModel = nullptr;
    WorkflowModel* m_workflowModel = nullptr;
    QLabel* m_statusLabel = nullptr;
    // The navigation buttons are null until buildNavigationBar has run; keyPressEvent therefore
    // tests the help button before clicking it.
    iPhotoButton* m_fullScreenButton = nullptr;
    iPhotoButton* m_helpButton = nullptr;
    iPhotoButton* m_homeButton = nullptr;
    iPhotoButton* m_assetsButton = nullptr;
    iPhotoButton* m_loadWorkflowButton = nullptr;
    iPhotoButton* m_saveWorkflowButton = nullptr;
    eWorkflowStep m_currentStep = eWorkflowStep(0);
    bool m_resetModelsOnStart = true;
    // While true, returning home switches the stored easy mode off and clears this flag.
    bool m_scannerEasyMode = false;
};

#endif
