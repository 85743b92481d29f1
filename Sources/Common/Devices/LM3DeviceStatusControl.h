// The colorimeter's status panel.
#ifndef VELQUOR_LM3DEVICESTATUSCONTROL_H
#define VELQUOR_LM3DEVICESTATUSCONTROL_H

#include <string>

#include "DeviceStatusControlBase.h"

// The controller comes with each event and is not stored, so the panel holds no pointer that could
// outlive it.
class LM3DeviceStatusControl : public DeviceStatusControlBase {
    Q_OBJECT
public:
    // Leaves the panel in its "not found" state until deviceAttached is called.
    explicit LM3DeviceStatusControl(QWidget* parent = nullptr);

    void deviceNotFound() override;
    // The controller must not be null: its mode and calibration status are read at once.
    void deviceAttached(ZevrinDevice::DeviceController* controller) override;
    void modeChanged(ZevrinDevice::DeviceController* controller) override;
    void deviceFailed(ZevrinDevice::DeviceController* controller, int code) override;
    void calibrationStarted() override;
    void calibrationFinished(ZevrinDevice::DeviceController* controller, int code) override;
    void calibrationStatusChanged(ZevrinDevice::DeviceController* controller, int status) override;

private:
    void showModeImage(const std::string& mode);
    void showCalibrationStatus(int status);

    // Loaded once in the constructor, shown from deviceAttached until deviceNotFound.
    QPixmap m_instrument;
};

#endif
