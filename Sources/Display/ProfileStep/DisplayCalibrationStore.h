// The profile page's calibration store for the display kinds: the selected display's monitor
// controller keeps the monitor's calibration beside the profile.
#ifndef VELQUOR_DISPLAYCALIBRATIONSTORE_H
#define VELQUOR_DISPLAYCALIBRATIONSTORE_H

#include "IccProfileModel.h"

class BaseDisplayController;

class DisplayCalibrationStore : public CalibrationStore {
public:
    // False (and a log line) while the edition gives no controller.
    bool supportsSavingCalibration() const override;
    bool setCalibrationPath(const QString& folder) override;
    bool saveCalibration(const QString& profilePath) override;

private:
    // Asked again at every call: the edition replaces its controllers when the display changes.
    static BaseDisplayController* controller();
};

#endif
