/*
 * Hands the profile page's calibration requests to the controller that Customization returns at
 * that moment; with a null controller the short-circuit makes each of them answer false without a
 * further call.
 */
#include "DisplayCalibrationStore.h"

#include "BaseDisplayController.h"
#include "Customization.h"

BaseDisplayController* DisplayCalibrationStore::controller()
{
    return Customization::getInstance()->getDisplayController(nullptr);
}

bool DisplayCalibrationStore::supportsSavingCalibration() const
{
    BaseDisplayController* made = controller();
    return made && made->isSaveCalibrationSupported();
}

bool DisplayCalibrationStore::setCalibrationPath(const QString& folder)
{
    BaseDisplayController* made = controller();
    return made && made->setCalibrationPath(folder);
}

bool DisplayCalibrationStore::saveCalibration(const QString& profilePath)
{
    BaseDisplayController* made = controller();
    return made && made->saveCalibration(profilePath);
}
