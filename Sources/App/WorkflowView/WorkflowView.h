// The step panel of the main window: the steps of the current workflow as a row of step buttons
// with a title, the walk through them, their done marks and update wheels, the follow-up links,
// the drag-and-drop feedback and the drag introduction.
#ifndef VELQUOR_WORKFLOWVIEW_H
#define VELQUOR_WORKFLOWVIEW_H

#include <QFrame>
#include <QList>
#include <QTimer>

#include "AssetType.h"
#include "WorkflowButton.h"
#include "WorkflowTypes.h"
#include "ui_WorkflowViewForm.h"

class ClickableWidget;
class DragIntroWidget;
class QDropEvent;
class QParallelAnimationGroup;
class QPropertyAnimation;
class WidgetMask;
class WidgetTopLabel;
class WorkflowModel;
enum TestChartColorSpace : int;

class WorkflowView : public QFrame, public Ui::WorkflowViewForm {
    Q_OBJECT

public:
    explicit WorkflowView(QWidget* parent = nullptr);
    ~WorkflowView() override;

    void setWorkflowModel(WorkflowModel* model);
    void rebuildStepList();
    void selectStep(eWorkflowStep step);
    void selectFirstStep(bool click);
    void nextStep();
    void previousStep();
    bool canGoToNextStep() const;
    bool canGoToPreviousStep() const;
    void setEasyMode(bool easyMode);
    virtual void resetOverlayGeometry();

    WorkflowButton* getPatchSetButton() const { return _patchSetButton; }
    WorkflowButton* getTestChartButton() const { return _testChartButton; }
    WorkflowButton* getMeasurementButton() const { return _measurementButton; }
    WorkflowButton* getPrinterQAReferenceButton() const { return _printerQAReferenceButton; }
    WorkflowButton* getLinearizationButton() const { return _linearizationButton; }
    WorkflowButton* getOBCButton() const { return _obcButton; }
    WorkflowButton* getLightingButton() const { return _lightingButton; }
    WorkflowButton* getProfileSettingsButton() const { return _profileSettingsButton; }
    WorkflowButton* getIccProfileButton() const { return _iccProfileButton; }
    WorkflowButton* getQAReportButton() const { return _qaReportButton; }
    WorkflowButton* getHoleyCheckerButton() const { return _holeyCheckerButton; }
    WorkflowButton* getDataSetAButton() const { return _dataSetAButton; }
    WorkflowButton* getDataSetBButton() const { return _dataSetBButton; }
    WorkflowButton* getComparisonButton() const { return _comparisonButton; }
    WorkflowButton* getDefineChartButton() const { return _btnDefineChart; }
    WorkflowButton* getDefineMeasurementButton() const { return _btnDefineMeasurement; }
    WorkflowButton* getDisplayProfileOptionsButton() const { return _displayProfileOptionsButton; }
    WorkflowButton* getDisplayProfileSettingsButton() const { return _displayProfileSettingsButton; }
    WorkflowButton* getDisplayPatchSetButton() const { return _displayPatchSetButton; }
    WorkflowButton* getDisplayMeasurementButton() const { return _displayPatchesMeasurementButton; }
    WorkflowButton* getIccDisplayProfileButton() const { return _iccDisplayProfileButton; }
    WorkflowButton* getDisplayQAReferenceButton() const { return _displayQAReferenceButton; }
    WorkflowButton* getPatchSetEditorButton() const { return _btnPatchSetEditor; }
    WorkflowButton* getSourceProfileButton() const { return _btnSourceProfile; }
    WorkflowButton* getDestinationProfileButton() const { return _btnDestinationProfile; }
    WorkflowButton* getLinkProfileSettingsButton() const { return _btnLinkProfileSettings; }
    WorkflowButton* getDeviceLinkProfileButton() const { return _btnICCLinkProfile; }

    // What the tests and the main window look at.
    const QList<WorkflowButton*>& stepList() const { return m_steps; }
    int currentStepIndex() const { return m_currentIndex; }
    bool stepsLocked() const { return m_stepsLocked; }
    WidgetTopLabel* indicator() const { return m_indicator; }
    ClickableWidget* nextStepArea() const { return m_nextArea; }
    ClickableWidget* previousStepArea() const { return m_previousArea; }
    QParallelAnimationGroup* indicatorAnimation() const { return m_animationGroup; }
    QPropertyAnimation* indicatorGeometryAnimation() const { return m_indicatorAnimation; }
    QPropertyAnimation* nextAreaAnimation() const { return m_nextAnimation; }
    QPropertyAnimation* previousAreaAnimation() const { return m_previousAnimation; }
    WidgetMask* dropMask() const { return m_dropMask; }
    DragIntroWidget* dragIntroduction() const { return m_dragIntro; }
    QWidget* lastDropTarget() const { return m_lastDropTarget; }
    QTimer* introductionTimer() { return &m_introTimer; }
    // Leaving a workflow with work in it that nothing keeps yet asks first; true when the user leaves.
    bool confirmLeaveWorkflow();
    bool isIntroductionPending() const { return m_introPending; }
    // Every step's mark as a new workflow has it: the form's marks (the steps whose defaults are
    // usable done) and none of the ticks the one before earned.
    void resetStepMarks();
    // The form's done marks again, once the new workflow's pages have said what they hold: a page
    // with nothing of its own yet takes none of them away.
    void markDefaultsDone();

signals:
    void sgWorkflowButtonPressed(eWorkflowStep step);
    void sgRefreshAssetView(eWorkflowType type, eWorkflowStep step);
    void sgPatchSetDropped(const QString& path);
    void sgTestChartDropped(const QString& path);
    void sgMeasurementDropped(const QString& path);
    void sgLinearizationResultsDropped(const QString& path);
    void sgLightingParametersDropped(const QString& path);
    void sgProfileSettingsDropped(const QString& path);
    void sgIccProfileDropped(const QString& path);
    void sgDisplayProfileOptionsDropped(const QString& path);
    void sgDisplayMeasurementsDropped(const QString& path);
    void sgDisplayProfileSettingsDropped(const QString& path);
    void sgDisplayWorkflowDropped(const QString& path);
    void sgIterativeProcessButtonClicked();
    void sgIterativeLinearizationProcessButtonClicked();
    void sgHoleyCheckerProcessButtonClicked();
    void sgDisplayQAButtonClicked();
    void sgDisplayButtonClicked();
    void sgIterativeDisplayQA();
    void sgIterativeDisplay();
    void sgIterativeProjector();
    void sgHomeButtonClicked();
    void sgNextWorkflowStep();
    void sgPeviousWorkflowStep();

public slots:
    void onWorkFlowTypeChanged(eWorkflowType type, TestChartColorSpace colorSpace);
    void onWorkflowSaved(bool saved);
    void onWorkflowLoaded(bool loaded);
    void onEnableIterativeWorkflow(bool enable);
    void onEnableDisplayQAButton(bool enable);
    void onAnimateUpdate(eWorkflowStep step);

    // Private in spirit: the main window and the tests drive them directly.
    void onIterativeProcessButtonClicked();
    void onDropMask(QDropEvent* event);
    void onWorkflowStepSetGreen(eWorkflowStep step, bool setGreen);
    // New readings or cleared measurements: printer QA's report is not of them until shown again.
    void onMeasurementDataReplaced();
    void onHoleyCheckerButtonPressed();
    void onEasyModePrinterSelectButtonPressed();
    void onQAReferenceButtonPressed();
    void onPatchSetButtonPressed();
    void onTestChartButtonPressed();
    void onMeasurementButtonPressed();
    void onLinearizationButtonPressed();
    void onProfileSettingsButtonPressed();
    void onOBCParametersButtonPressed();
    void onLightingParametersButtonPressed();
    void onIccProfileButtonPressed();
    void onDataSetAButtonPressed();
    void onDataSetBButtonPressed();
    void onComparisonButtonPressed();
    void onSourceProfileButtonPressed();
    void onDestinationProfileButtonPressed();
    void onLinkProfileSettingsButtonPressed();
    void onICCLinkProfileButtonPressed();
    void onDisplayProfileOptionsButtonPressed();
    void onDisplayMeasurementButtonPressed();
    void onDisplayProfileSettingsButtonPressed();
    void onDisplayPatchSetButtonPressed();
    void onDisplayIccProfileButtonPressed();
    void onDisplayQAReferenceButtonPressed();
    void onDisplayQAButtonClicked();
    void onDisplayQATrendsButtonPressed();
    void onDisplayUniformitySelectButtonPressed();
    void onDisplayUniformityMeasurementButtonPressed();
    void onDisplayUniformityResultsButtonPressed();
    void onDisplayButtonClicked();
    void onProjectorButtonClicked();
    void onAssetDragged(AssetType asset);
    void onAssetReleased();
    void onLaunchIntroWidget();
    void onHideIntroWidget();
    void onReportQAButtonPressed();
    void onDefineChartButtonPressed();
    void onDefineMeasurementButtonPressed();
    void onScannerLoadTargetButtonPressed();
    void onScannerReferenceButtonPressed();
    void onScannerIccProfileButtonPressed();
    void on_widgetRightClicked();
    void on_widgetLeftClicked();
    void onDragIntroWidgetUpdate(bool isShowing);
    void updateEasyModeIndicator();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void resetStepButtons();
    void setWorkflowWidget(int type);
    void applyTypeRow(int type, int colorSpace);
    void createDropMask();
    void showDropTargets(const QList<WorkflowButton*>& targets);
    // Going on from a chart not measured whole asks first; true when the user goes on.
    bool confirmLeaveMeasurement();
    void pressStep(WorkflowButton* button, int step);
    void uncheckAll(const QList<WorkflowButton*>& buttons);
    static bool stepButtonLessThan(const WorkflowButton* a, const WorkflowButton* b);
    static void setStepShown(QWidget* button, QWidget* caption, QWidget* arrow, bool shown);

    QParallelAnimationGroup* m_animationGroup = nullptr;
    QPropertyAnimation* m_indicatorAnimation = nullptr;
    QPropertyAnimation* m_nextAnimation = nullptr;
    QPropertyAnimation* m_previousAnimation = nullptr;
    QList<WorkflowButton*> m_steps;
    int m_currentIndex = 0;
    // The road's measurements are kept: the workflow saved to (or read from) a file, its linearization
    // written or loaded, its QA report shown; kept no more once the chart holds other measurements.
    void keepWork();
    bool isWorkKept() const;
    bool m_workflowKept = false;
    quint64 m_keptPrint = 0;
    int m_arrowTop = 30;
    int m_indicatorTop = 28;
    WidgetTopLabel* m_indicator = nullptr;
    ClickableWidget* m_nextArea = nullptr;
    ClickableWidget* m_previousArea = nullptr;
    QWidget* m_lastDropTarget = nullptr;
    WidgetMask* m_dropMask = nullptr;
    DragIntroWidget* m_dragIntro = nullptr;
    WorkflowModel* m_model = nullptr;
    QTimer m_introTimer;
    bool m_stepsLocked = true;
    bool m_introPending = true;
    bool m_introShowing = false;
    QTimer m_resizeTimer;
    struct FreshMark {
        WorkflowButton* button;
        bool done;
    };
    QList<FreshMark> m_freshMarks;
};

#endif
