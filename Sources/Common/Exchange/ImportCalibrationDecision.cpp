#include "ImportCalibrationDecision.h"

#include "MainLog.h"

namespace {

ImportCalibrationDialogStep& dialogStep()
{
    static ImportCalibrationDialogStep step;
    return step;
}

} // namespace

bool askImportCalibrationStandard(
    int& target, int& source, bool hasSpectralData, bool isAnchorCalibration, int workflowType)
{
    // Anchor data keeps its own known standard.
    if (isAnchorCalibration && source >= 1 && source <= 5) {
        target = source;
        return true;
    }
    // No reflective standard applies to display and projector work.
    switch (workflowType) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 10:
    case 11:
    case 12:
        target = 6;
        return true;
    default:
        break;
    }
    // Without spectra nothing can be converted: the data keeps its standard.
    if (!hasSpectralData && source != 0) {
        target = source;
        return true;
    }

    if (!dialogStep()) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("The calibration standard of the imported data cannot be settled: the declare-and-convert "
                           "dialog is not available (declared %1, wanted %2).")
                .arg(source)
                .arg(target));
        return false;
    }
    return dialogStep()(target, source, hasSpectralData, isAnchorCalibration, workflowType);
}

void setImportCalibrationDialogStep(ImportCalibrationDialogStep step)
{
    dialogStep() = std::move(step);
}
