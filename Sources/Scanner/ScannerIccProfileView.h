// The scanner profile step's page (step 56), on the profile pages' shared view and form.
#ifndef VELQUOR_SCANNERICCPROFILEVIEW_H
#define VELQUOR_SCANNERICCPROFILEVIEW_H

#include "IccProfileView.h"
#include "WorkflowTypes.h"

class ScannerIccProfileModel;

class ScannerIccProfileView : public IccProfileView {
    Q_OBJECT
public:
    // The model is not owned.
    explicit ScannerIccProfileView(ScannerIccProfileModel* model);

    ScannerIccProfileModel* localModel() const { return m_localModel; }

signals:
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool setGreen);
    void sgRefreshAssetView(eWorkflowType type);
    void sgRebuildAssetView();

private:
    ScannerIccProfileModel* m_localModel = nullptr;
};

#endif
