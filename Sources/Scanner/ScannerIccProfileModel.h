// The scanner profile step's model. It answers from the current scanner workflow, whose target
// image and reference data come with the scanner profiling's own work: until then it has no data
// and builds no profile.
#ifndef VELQUOR_SCANNERICCPROFILEMODEL_H
#define VELQUOR_SCANNERICCPROFILEMODEL_H

#include "IccProfileModel.h"

class ScannerIccProfileModel : public UnbuiltIccProfileModel {
    Q_OBJECT
public:
    ScannerIccProfileModel();

    // False and a line: the scanner's patch colours are not part of this build.
    bool startProfileCreation() override;

signals:
    void sgUpdateView();
    void sgWorkflowButtonPressed(eWorkflowStep step);
};

#endif
