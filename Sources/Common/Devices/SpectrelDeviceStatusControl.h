// The hand-held spectrophotometer's status panel; the second-generation panel differs only in its
// title and instrument picture.
#ifndef VELQUOR_SPECTRELDEVICESTATUSCONTROL_H
#define VELQUOR_SPECTRELDEVICESTATUSCONTROL_H

#include "DeviceStatusControlBase.h"

class SpectrelDeviceStatusControl : public DeviceStatusControlBase {
    Q_OBJECT
public:
    explicit SpectrelDeviceStatusControl(QWidget* parent = nullptr);

    void deviceNotFound() override;
    void deviceAttached(ZevrinDevice::DeviceController* controller) override;
    void modeChanged(ZevrinDevice::DeviceController* controller) override;
    void deviceFailed(ZevrinDevice::DeviceController* controller, int code) override;
    void calibrationStarted() override;
    void calibrationFinished(ZevrinDevice::DeviceController* controller, int code) override;
    void calibrationStatusChanged(ZevrinDevice::DeviceController* controller, int status) override;

    // The filter pictures from the illumination mode.
    void deviceBecameReady(ZevrinDevice::DeviceController* controller);
    virtual QString notFoundTitle() const;
    virtual QString instrumentName() const;
    // The hand-held's name as every page shows it: "Spectrel 2" from revision E on, else "Spectrel".
    static QString displayNameOf(const ZevrinDevice::DeviceController* controller);
    // The instrument's generation decides the picture; another controller, or none, clears it.
    virtual void showDeviceImage(ZevrinDevice::DeviceController* controller);

protected:
    QPixmap m_secondGeneration;
    QPixmap m_firstGeneration;

private:
    void showModeImage(ZevrinDevice::DeviceController* controller);
    void showCalibrationStatus(int status);
};

#endif
