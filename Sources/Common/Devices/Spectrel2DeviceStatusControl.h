// The second-generation spectrophotometer's panel: its own title and always its own picture.
#ifndef VELQUOR_SPECTREL2DEVICESTATUSCONTROL_H
#define VELQUOR_SPECTREL2DEVICESTATUSCONTROL_H

#include "SpectrelDeviceStatusControl.h"

// No meta-object of its own: its texts are the first generation's panel's.
class Spectrel2DeviceStatusControl : public SpectrelDeviceStatusControl {
public:
    explicit Spectrel2DeviceStatusControl(QWidget* parent = nullptr);

    QString notFoundTitle() const override;
    QString instrumentName() const override;
    void showDeviceImage(ZevrinDevice::DeviceController* controller) override;
};

#endif
