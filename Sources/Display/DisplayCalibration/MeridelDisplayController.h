// The controller that drives other makers' monitors over DDC.
#ifndef VELQUOR_MERIDELDISPLAYCONTROLLER_H
#define VELQUOR_MERIDELDISPLAYCONTROLLER_H

#include <string>

#include "BaseDisplayController.h"

class MeridelDisplayController : public BaseDisplayController {
    Q_OBJECT
public:
    MeridelDisplayController(DisplayProfileOptionsInfo* options, const std::string& instrument);
    ~MeridelDisplayController() override;

    // The DDC calibration is not built yet: a line and false.
    bool attach() override;
    void startCalibration() override;

private:
    std::string m_instrument;
};

#endif
