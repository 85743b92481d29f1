// The controller that drives the brightness of Apple displays.
#ifndef VELQUOR_APPLEDISPLAYCONTROLLER_H
#define VELQUOR_APPLEDISPLAYCONTROLLER_H

#include <string>

#include "BaseDisplayController.h"

class PreCalBaseModel;

class AppleDisplayController : public BaseDisplayController {
    Q_OBJECT
public:
    // The pre-calibration judges the brightness measurements; it stays its owner's.
    AppleDisplayController(
        DisplayProfileOptionsInfo* options, PreCalBaseModel* preCalibration, const std::string& instrument);
    ~AppleDisplayController() override;

    // The brightness route is not built yet: a line and false.
    bool attach() override;
    void startCalibration() override;

private:
    PreCalBaseModel* m_preCalibration = nullptr;
    std::string m_instrument;
};

#endif
