// The chart reader's status panel; its title and picture follow the model of reader the chart was
// made for.
#ifndef VELQUOR_SHEETRADEVICESTATUSCONTROL_H
#define VELQUOR_SHEETRADEVICESTATUSCONTROL_H

#include <string>

#include "DeviceStatusControlBase.h"

class MeasurementModel;

class SheetraDeviceStatusControl : public DeviceStatusControlBase {
    Q_OBJECT
public:
    // The model is not owned and must outlive the panel.
    explicit SheetraDeviceStatusControl(MeasurementModel* model, QWidget* parent = nullptr);

    void deviceNotFound() override;
    void deviceAttached(ZevrinDevice::DeviceController* controller) override;
    void deviceFailed(ZevrinDevice::DeviceController* controller, int code) override;
    void measurementStarted() override;

    // The chart's measurement condition: 2 the M0/M2 picture, any other the UV-cut picture.
    void showModeIcon(int condition);
    // The optical-brightener workflow's filter picture.
    void showDefaultIcon();
    void showBarcode(bool on);
    virtual void showDeviceMessage(ZevrinDevice::DeviceController* controller, const QString& text);

private:
    void showModeImage(const std::string& mode);
    void showCalibrationStatus(int status);
    int chartDeviceKind() const;

    QPixmap m_standardModel;
    QPixmap m_largeModel;
    QPixmap m_ownDualScan;
    MeasurementModel* m_model;
};

#endif
