// The declare-and-convert question of imported data, as a dialog: what the reader's calibration
// decision asks once its own rules cannot settle the standards. Installed from above with
// setImportCalibrationDialogStep.
#ifndef VELQUOR_IMPORTCALIBRATIONDIALOGSTEP_H
#define VELQUOR_IMPORTCALIBRATIONDIALOGSTEP_H

// target and source in and out; false when the user cancels.
bool askImportCalibrationInDialog(
    int& target, int& source, bool hasSpectralData, bool isAnchorCalibration, int workflowType);

#endif
