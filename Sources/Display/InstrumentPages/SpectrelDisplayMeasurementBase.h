// The single measurements with the hand-held spectrophotometer: its steps, its mode switched to the
// one the measurement needs, the calibration before measuring, and its spectral reading turned into
// XYZ and Yxy.
#ifndef VELQUOR_SPECTRELDISPLAYMEASUREMENTBASE_H
#define VELQUOR_SPECTRELDISPLAYMEASUREMENTBASE_H

#include "DeviceDisplayMeasurementBase.h"
#include "SpectrelDeviceController.h"

class SpectrelDisplayMeasurementBase : public DeviceDisplayMeasurementBase,
                                       public ZevrinDevice::SpectrelDeviceControllerListener {
    Q_OBJECT
public:
    // The third argument is not used.
    SpectrelDisplayMeasurementBase(bool easyWorkflow, bool white, QWidget* unused);

    void connectDevice() override;
    void disconnectDevice() override;
    void clearDeviceCalibration() override;
    void calibrateDevice() override { onCalibrateDevice(); }
    void restartDeviceSequence() override;
    void setProjectorMode(bool projector) override { m_projector = projector; }
    bool isProjectorMode() const { return m_projector; }
    bool isAmbientModeAvailable() const override;
    QString saveFolder() const override;
    void deviceReady(ZevrinDevice::DeviceController* controller) override;
    bool isCalibrating() const { return m_calibrating; }
    // A failed calibration is sent again at most this often in a row.
    static constexpr int kMaxCalibrationRetries = 3;

protected slots:
    void onCalibrateDevice();

protected:
    void stepDidChange(ZevrinDevice::DeviceController* controller, int step) override;
    void didReceiveMeasurements(ZevrinDevice::DeviceController* controller,
        const std::vector<ZevrinDevice::Measurement>& measurements) override;
    void calibrationDidBegin(ZevrinDevice::DeviceController* controller) override;
    void calibrationDidFinish(ZevrinDevice::DeviceController* controller, int retry, int code) override;
    void modeDidChange(ZevrinDevice::DeviceController* controller, const std::string& mode) override;
    void calibrationStatusDidChange(ZevrinDevice::DeviceController* controller, int status) override;
    void didFail(ZevrinDevice::DeviceController* controller, int code) override;
    void attributesDidChange(ZevrinDevice::DeviceController*, const std::map<std::string, std::string>&) override { }
    void deviceStateDidChange(ZevrinDevice::DeviceController*) override { }
    void measurementDidBegin(ZevrinDevice::DeviceController* controller, bool byHardware) override;

    virtual void showMeasurementPage();
    virtual std::string requiredMode() const = 0;
    virtual void showCalibrationPage(ZevrinDevice::DeviceController* controller) = 0;

    ZevrinDevice::SpectrelDeviceController* spectrelController() const;
    // Whether the attached instrument is of the second generation.
    bool isSecondGeneration() const;

    bool m_projector = false;
    bool m_calibrating = false;

private:
    int m_calibrationRetries = 0;
};

#endif
