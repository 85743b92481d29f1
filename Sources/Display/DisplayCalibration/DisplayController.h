// The controller of the edition's own monitors: drives them through the monitor calibration
// library, which this build does not have yet.
#ifndef VELQUOR_DISPLAYCONTROLLER_H
#define VELQUOR_DISPLAYCONTROLLER_H

#include <string>

#include "BaseDisplayController.h"

class DisplayController : public BaseDisplayController {
    Q_OBJECT
public:
    DisplayController(DisplayProfileOptionsInfo* options, const std::string& instrument);
    ~DisplayController() override;

    const std::string& instrument() const { return m_instrument; }

    bool attach() override;
    void startCalibration() override;
    // False with code 1 and an error line until the library is there.
    bool setCurrentDisplay(int& connectionCode) override;

private:
    std::string m_instrument;
};

#endif
