// The instrument panel of the display Measurement step pages: the default display instrument's
// status panel, a cancel button and the reports the pages follow (online, calibrated, ambient light
// available, mode). It listens to the instrument's controller while connected. As far as the
// Measurement step pages use it: the instrument's own calibration pages are not part of it.
#ifndef VELQUOR_DEVICEDISPLAYMEASUREMENTBASE_H
#define VELQUOR_DEVICEDISPLAYMEASUREMENTBASE_H

#include <QPointer>
#include <QString>
#include <QWidget>

#include <string>

#include "IDeviceControllerListener.h"

#include "DeviceStatusControlBase.h"
class QPushButton;

class DeviceDisplayMeasurementBase : public QWidget, public ZevrinDevice::IDeviceControllerListener {
    Q_OBJECT
public:
    // The panel becomes a child of this widget until a page takes it into its own layout.
    DeviceDisplayMeasurementBase(const std::string& deviceName, DeviceStatusControlBase* panel, QWidget* parent);
    ~DeviceDisplayMeasurementBase() override;

    DeviceStatusControlBase* deviceStatusControl() const { return m_panel; }
    QPushButton* cancelButton() const { return m_cancel; }
    const std::string& deviceName() const { return m_deviceName; }
    ZevrinDevice::DeviceController* controller() const;
    bool isConnected() const { return m_connected; }
    bool isProjectorMode() const { return m_projector; }

    // Starts and stops listening to the instrument's controller.
    virtual void connectDevice();
    virtual void disconnectDevice();
    // The instrument must be calibrated again (the spectrophotometer only).
    virtual void clearDeviceCalibration() { }
    virtual void calibrateDevice();
    virtual void setProjectorMode(bool projector) { m_projector = projector; }
    // Whether the instrument offers the spot ambient-light mode.
    virtual bool isAmbientModeAvailable() const;

signals:
    void sgDeviceOnline(bool online);
    void sgDeviceCalibrationChanged(bool isCalibrated);
    void sgAmbientModeAvailable(bool ambientAvailable);
    void sgDeviceModeChanged(const QString& deviceMode);

protected:
    void stepDidChange(ZevrinDevice::DeviceController* controller, int step) override;
    void didReceiveMeasurements(ZevrinDevice::DeviceController*, const std::vector<ZevrinDevice::Measurement>&) override
    {
    }
    void calibrationDidBegin(ZevrinDevice::DeviceController* controller) override;
    void calibrationDidFinish(ZevrinDevice::DeviceController* controller, int flag, int code) override;
    void modeDidChange(ZevrinDevice::DeviceController* controller, const std::string& mode) override;
    void calibrationStatusDidChange(ZevrinDevice::DeviceController* controller, int status) override;
    void didFail(ZevrinDevice::DeviceController* controller, int code) override;
    void attributesDidChange(ZevrinDevice::DeviceController*, const std::map<std::string, std::string>&) override { }
    void deviceStateDidChange(ZevrinDevice::DeviceController*) override { }

private:
    std::string m_deviceName;
    // Guarded: a page may take the panel into a container that goes first.
    QPointer<DeviceStatusControlBase> m_panel;
    QPushButton* m_cancel = nullptr;
    bool m_connected = false;
    bool m_projector = false;
};

// The hand-held spectrophotometer's panel.
class SpectrelDisplayMeasurement : public DeviceDisplayMeasurementBase {
    Q_OBJECT
public:
    explicit SpectrelDisplayMeasurement(QWidget* parent = nullptr);
    // Sends ClearCalibration: the instrument must be calibrated again.
    void clearDeviceCalibration() override;
};

// The third-generation colorimeter's panel; it needs no calibration.
class LM3DisplayMeasurement : public DeviceDisplayMeasurementBase {
    Q_OBJECT
public:
    explicit LM3DisplayMeasurement(QWidget* parent = nullptr);
    void calibrateDevice() override { }
};

#endif
