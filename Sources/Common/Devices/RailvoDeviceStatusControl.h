// The scanning table's status panel.
#ifndef VELQUOR_RAILVODEVICESTATUSCONTROL_H
#define VELQUOR_RAILVODEVICESTATUSCONTROL_H

#include <string>

#include "DeviceStatusControlBase.h"

class RailvoDeviceStatusControl : public DeviceStatusControlBase {
    Q_OBJECT
public:
    explicit RailvoDeviceStatusControl(QWidget* parent = nullptr);

    void deviceNotFound() override;
    void deviceAttached(ZevrinDevice::DeviceController* controller) override;
    void modeChanged(ZevrinDevice::DeviceController* controller) override;
    void deviceFailed(ZevrinDevice::DeviceController* controller, int code) override;
    void calibrationStarted() override;
    void calibrationFinished(ZevrinDevice::DeviceController* controller, int code) override;
    void measurementStarted() override;

    // The filter pictures from the illumination mode.
    void deviceBecameReady(ZevrinDevice::DeviceController* controller);
    // Mode, calibration and filters; the pages call it when the table's attributes change.
    void updateDeviceState(ZevrinDevice::DeviceController* controller);

private:
    void showModeImage(const std::string& mode);
    void showCalibrationStatus(int status);

    QPixmap m_instrument;
};

#endif
