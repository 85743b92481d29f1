#include "ImportCalibrationDecision.h"

#include "CxfWrapper.h"

bool askImportCalibrationStandard(
    int& target, int& source, bool hasSpectralData, bool isAnchorCalibration, int workflowType)
{
    // One decision for every importer: the CxF3 wrapper's, with the dialog the program installs.
    return CxfWrapper::getInstance()->askCalibrationStandard(
        target, source, hasSpectralData, isAnchorCalibration, workflowType);
}
