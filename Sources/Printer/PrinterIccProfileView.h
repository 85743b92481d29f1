// The printer "ICC Profile" step page (step 14) on the profile page base. What only printer
// profiles need comes with the printer profile page; a build request is refused with an error
// line.
#ifndef VELQUOR_PRINTERICCPROFILEVIEW_H
#define VELQUOR_PRINTERICCPROFILEVIEW_H

#include <memory>

#include "CalibrationStandardTables.h"
#include "IccProfileView.h"
#include "WorkflowTypes.h"

class PrinterIccProfileModel;
class WorkflowProfilePage;

class PrinterIccProfileView : public IccProfileView {
    Q_OBJECT
public:
    explicit PrinterIccProfileView(PrinterIccProfileModel* model, QWidget* parent = nullptr);
    ~PrinterIccProfileView() override;

    PrinterIccProfileModel* printerModel() const { return m_printerModel; }
    // The page as the step panel asks it before a workflow is left (WorkflowPages).
    WorkflowProfilePage* leaveQuestionPage() const { return m_leavePage.get(); }
    bool isProfileCreated() const { return m_profileCreated; }

signals:
    void sgStartIterativeProfileWithProfileName(const QString& profileName, eWorkflowType type);
    void sgRebuildAssetView(eWorkflowType type);
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool green);

public slots:
    bool onCreateAndSaveProfile() override;
    void onHoleyCheckerClicked() { }
    void onIterativeProfileClicked() { }
    void onSetMeasurementCalibration(eDeviceCalibrationStandard) { }

private:
    PrinterIccProfileModel* m_printerModel = nullptr;
    std::unique_ptr<WorkflowProfilePage> m_leavePage;
    bool m_profileCreated = false;
};

#endif
