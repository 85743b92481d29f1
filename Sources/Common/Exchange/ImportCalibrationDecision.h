// Which calibration standard imported spectral data is declared in and converted to, settled
// with the user where the data does not say or does not match what the workflow wants.
#ifndef VELQUOR_IMPORTCALIBRATIONDECISION_H
#define VELQUOR_IMPORTCALIBRATIONDECISION_H

#include <functional>

// target and source in and out; false when the standards cannot be settled (the user cancelled,
// or the question is needed and no dialog step is installed).
bool askImportCalibrationStandard(
    int& target, int& source, bool hasSpectralData, bool isAnchorCalibration, int workflowType);

// Asked once the rules above cannot settle the standards; the program installs the dialog
// (askImportCalibrationInDialog). Empty: the decision refuses with a log line.
using ImportCalibrationDialogStep = std::function<bool(
    int& target, int& source, bool hasSpectralData, bool isAnchorCalibration, int workflowType)>;
void setImportCalibrationDialogStep(ImportCalibrationDialogStep step);

#endif
