// Which calibration standard imported spectral data is declared in and converted to, settled
// with the user where the data does not say or does not match what the workflow wants.
#ifndef VELQUOR_IMPORTCALIBRATIONDECISION_H
#define VELQUOR_IMPORTCALIBRATIONDECISION_H

// target and source in and out; false when the standards cannot be settled (the user cancelled,
// or the declaration dialog is needed and none is installed). CxfWrapper::askCalibrationStandard.
bool askImportCalibrationStandard(
    int& target, int& source, bool hasSpectralData, bool isAnchorCalibration, int workflowType);

#endif
