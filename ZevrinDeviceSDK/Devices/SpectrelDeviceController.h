// The hand-held spectrophotometer: spot and scanned reflectance, emission and ambient light, run as
// a small step sequence the measuring pages follow. The second-generation class is the one the
// program makes; it serves both generations (hardware revision E or later is the second).
#ifndef ZEVRINDEVICESDK_SPECTRELDEVICECONTROLLER_H
#define ZEVRINDEVICESDK_SPECTRELDEVICECONTROLLER_H

#include <string>

#include "DeviceController.h"

namespace ZevrinDevice {

class SpectrelDeviceControllerListener : public IDeviceControllerListener {
public:
    virtual void measurementDidBegin(DeviceController* controller, bool byHardware) = 0;
};

// Steps: 0 no device, 1 ready, 2 calibration needed, 3 ready in a spot mode, 4 ready in a scanning
// mode, 6 failed, 200 mode change pending, 201 calibration cleared.
class SpectrelDeviceController : public DeviceController {
public:
    SpectrelDeviceController();
    ~SpectrelDeviceController() noexcept(false) override;

    int calibrationStatus() const override;
    int illuminationMode() const override;

    void changeMode(const std::string& mode);
    void clearCalibration(bool clearInInstrument);
    // A launch error code is returned and nothing moves; otherwise 0.
    int restartSequence();
    bool needsCalibration() const;
    void setLowResolutionScan(bool on);
    bool isLowResolutionScan() const;
    const std::string& requestedMode() const { return m_requestedMode; }

    virtual bool hasRevisionEOrLater() const;
    virtual bool hasRevisionEOrLater(const Device& device) const;
    virtual void useBasicRecognition();
    virtual bool hasUVCutFilter() const;
    virtual bool hasZebraRulerSensor() const;
    virtual bool hasIndicatorLed() const;
    virtual bool hasAmbientLight() const;
    virtual bool hasLowResolution() const;
    virtual bool hasUVLed() const;
    virtual bool hasWavelengthLed() const;
    virtual bool supportsDualModes() const;
    virtual void ensureCalibratesOnButtonPress();
    virtual void configureEarlyRevision();

protected:
    void didBeginCalibrate(const Command& command) override;
    void didCalibrate(const Command& command, int code) override;
    void didBeginMeasure(const Command& command) override;
    void didMeasure(const Command& command, const std::vector<Measurement>& measurements, int code) override;
    void didSetMode(const Command& command, int code) override;
    void didReceiveResponse(const Command& command, int code) override;
    void onDeviceConnected() override;
    void reportDeviceTo(IDeviceControllerListener* listener) override;
    void onDeviceDisconnected() override;
    void refreshDeviceState(IDeviceControllerListener* listener) override;
    void onCalibrationStatusChanged(int status) override;
    void prepareStep() override;
    DeviceControllerStep nextStep() override;
    void notifyStep() override;

    // Configuration outside the pending-command matching.
    void sendDirectly(const std::string& key, const std::string& value);
    // Emission and ambient measuring need only the dark calibration.
    bool requestsDarkCalibrationOnly() const;

private:
    std::string m_requestedMode;
};

class SpectrelGen2DeviceController : public SpectrelDeviceController {
public:
    SpectrelGen2DeviceController() = default;
    ~SpectrelGen2DeviceController() noexcept(false) override;

    void usePositionRecognition();
    void requestPrecisionCalibration();
    void simulateLampRestore();
    void setNumberOfPatchesPerLine(int count);
    // 1 forward, 2 backward.
    void setScanningDirection(int direction);
    // 1 forward, 2 backward, else 0.
    int scanningDirection() const;
    std::string lastScanningDirection() const;
    // True when adaptive measuring is off: the display views' accelerated mode.
    bool isAdaptiveMeasurements() const;
    void setAdaptiveMeasurements(bool accelerated);
    void ensureNoLedIndicationOnSuccess();
    void setIndicatorLed(int kind);

    virtual void clearCalibrationAndReset(bool clearInInstrument);

protected:
    void didMeasure(const Command& command, const std::vector<Measurement>& measurements, int code) override;
    void onDeviceConnected() override;
    void reportDeviceTo(IDeviceControllerListener* listener) override;
    void onAttributesChanged(const std::map<std::string, std::string>& changes) override;
    bool handleDeviceResponse(const CommandResponse& response) override;

private:
    // Attached with a device present: the condition of every second-generation operation.
    const Device* attachedDevice() const;
};

} // namespace ZevrinDevice

#endif
