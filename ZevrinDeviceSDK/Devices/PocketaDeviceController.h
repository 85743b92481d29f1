// The entry-level hand-held instrument: the same kind of step sequence as the spectrophotometer,
// without its extras. Only an edition with printer profiling makes one.
#ifndef ZEVRINDEVICESDK_POCKETADEVICECONTROLLER_H
#define ZEVRINDEVICESDK_POCKETADEVICECONTROLLER_H

#include <string>

#include "DeviceController.h"

namespace ZevrinDevice {

class PocketaDeviceControllerListener : public IDeviceControllerListener {
public:
    virtual void measurementDidBegin(DeviceController* controller, bool byHardware) = 0;
};

// Steps: 0 no device, 1 ready, 2 calibration needed or no modes, 3 ready in a spot mode, 4 ready in
// another mode, 6 failed, 200 mode change pending, 201 calibration cleared.
class PocketaDeviceController : public DeviceController {
public:
    PocketaDeviceController();
    ~PocketaDeviceController() noexcept(false) override;

    int calibrationStatus() const override;

    void changeMode(const std::string& mode);
    void clearCalibration(bool clearInInstrument);
    void restartSequence();
    bool needsCalibration() const;
    void ensureAutoCalibratesOnButtonPress();

protected:
    void didBeginCalibrate(const Command& command) override;
    void didCalibrate(const Command& command, int code) override;
    void didBeginMeasure(const Command& command) override;
    void didMeasure(const Command& command, const std::vector<Measurement>& measurements, int code) override;
    void didSetMode(const Command& command, int code) override;
    void onDeviceConnected() override;
    void reportDeviceTo(IDeviceControllerListener* listener) override;
    void onDeviceDisconnected() override;
    void refreshDeviceState(IDeviceControllerListener* listener) override;
    void onCalibrationStatusChanged(int status) override;
    void onModeChanged(const std::string& mode) override;
    void onModesChanged(const std::vector<std::string>& modes) override;
    void prepareStep() override;
    DeviceControllerStep nextStep() override;
    void notifyStep() override;

private:
    bool requestsDarkCalibrationOnly() const;

    std::string m_requestedMode;
};

} // namespace ZevrinDevice

#endif
