// The printer "ICC Profile" step page (step 14) on the profile page base: the name, the save
// levels and hot folders, the build with its progress and cancel, and after a build the gamut
// view, iterative profiling and the checker-chart proof of the new profile.
#ifndef VELQUOR_PRINTERICCPROFILEVIEW_H
#define VELQUOR_PRINTERICCPROFILEVIEW_H

#include <functional>
#include <memory>

#include "CalibrationStandardTables.h"
#include "IccProfileView.h"
#include "WorkflowTypes.h"

class PrinterIccProfileModel;
class QTimer;
class TestChartInfo;
class WorkflowProfilePage;

class PrinterIccProfileView : public IccProfileView {
    Q_OBJECT
public:
    explicit PrinterIccProfileView(PrinterIccProfileModel* model, QWidget* parent = nullptr);
    ~PrinterIccProfileView() override;

    PrinterIccProfileModel* printerModel() const { return m_printerModel; }
    // The page as the step panel asks it before a workflow is left (WorkflowPages).
    WorkflowProfilePage* leaveQuestionPage() const { return m_leavePage.get(); }
    bool isProfileCreated() const;
    bool isProgressTimerRunning() const { return m_progressTimer != nullptr; }
    eDeviceCalibrationStandard measurementCalibration() const { return m_calibration; }

    bool addProfileToGamutView(const QString& path, bool clearFirst) override;

    // Reads the measurements a printer profile carries into the chart; false with the text of
    // the box to show. The CxF3 profile files live above this library: start-up installs it.
    using ProfileChartReader = std::function<bool(const QString& path, eDeviceCalibrationStandard standard,
        int workflowType, TestChartInfo& chart, QString& errorText)>;
    static void setProfileChartReader(ProfileChartReader reader);

signals:
    void sgStartIterativeProfileWithProfileName(const QString& profileName, eWorkflowType type);
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool setGreen);
    void sgRefreshAssetView(eWorkflowType type, eWorkflowStep step);
    void sgRebuildAssetView(eWorkflowType type);

public slots:
    void onIterativeProfileClicked();
    void onHoleyCheckerClicked();
    void onRunProgressTimer(bool run) override;
    void onTimeout();
    void onProfileCreationFinish(bool result, const QString& errorText, int status);
    // A build that could not start ends here: no profile is current, nothing ticked or compared.
    void onProfileCreationFinish(bool result, int status) override;
    void onProfileLoaded() override;
    void on_cbHotFolder_activated(const QString& text) override;
    void on_btnHotFolferPlus_clicked() override;
    void on_btnHotFolferMinus_clicked() override;
    void on__enableCxfChk_clicked(bool checked) override;
    void onSetMeasurementCalibration(eDeviceCalibrationStandard cal) { m_calibration = cal; }
    void onUpdateView() override;
    // Data that no longer gave the profile shown: its gamut, Compare and the step's tick go with it.
    void onResetView() override;

protected slots:
    void on_createProfileButton_clicked() override;
    void on_cancelProfileButton_clicked() override;
    void on_compareProfileButton_clicked() override;

protected:
    void updateKindControls() override;
    // The data are looked at again before the page shows what it has of them.
    void showEvent(QShowEvent* event) override;

private:
    void updateHotFolderButtons();
    // Compare is offered only while the page shows a profile of this workflow, built or loaded.
    void updateCompareButton();
    void startLinkedWorkflow(eWorkflowType type);

    PrinterIccProfileModel* m_printerModel = nullptr;
    std::unique_ptr<WorkflowProfilePage> m_leavePage;
    QTimer* m_progressTimer = nullptr;
    eDeviceCalibrationStandard m_calibration = eCalibrationStandardZVGA;
};

#endif
