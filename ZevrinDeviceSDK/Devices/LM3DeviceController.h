// The third-generation colorimeter for display measurement: a ready/measuring step sequence, the
// instrument's display correction and screen measure mode chosen before each measurement, its LED,
// and the list of its display corrections for the display selector.
#ifndef ZEVRINDEVICESDK_LM3DEVICECONTROLLER_H
#define ZEVRINDEVICESDK_LM3DEVICECONTROLLER_H

#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "DeviceController.h"

namespace ZevrinDevice {

class LM3DeviceControllerListener : public IDeviceControllerListener {
public:
    virtual void calibrationsDidArrive(DeviceController* controller, const std::vector<std::string>& keys) = 0;
    virtual void deviceDidDisconnect() = 0;
};

// Steps: 0 no device, 1 ready, 3 measuring (measurements are passed on only here), 6 failed.
class LM3DeviceController : public DeviceController {
public:
    LM3DeviceController();
    ~LM3DeviceController() noexcept(false) override;

    // The LED flash first; the measurement follows its answer.
    void measure() override;

    // The display correction in use; empty while no device is attached.
    std::string internalCalibrationKey() const;
    // Selects another display correction; with measureAfterwards the screen measure mode and a
    // measurement follow, each sent on the previous answer. False (nothing sent) for the key in use.
    bool selectCalibration(const std::string& key, bool measureAfterwards = true);
    void setScreenMeasureModeForDisplay(const std::string& displayName);
    bool supportsAIOMode() const;
    void requestCalibrations();
    void addCalibrationFromFile();
    void restartSequence();

    void setLedPatternLong();
    void setLedPatternShort();
    void flashTwice();
    void switchLedOff();

protected:
    void didCalibrate(const Command& command, int code) override;
    void didMeasure(const Command& command, const std::vector<Measurement>& measurements, int code) override;
    void didReceiveResponse(const Command& command, int code) override;
    void onDeviceConnected() override;
    void reportDeviceTo(IDeviceControllerListener* listener) override;
    void onDeviceDisconnected() override;
    void refreshDeviceState(IDeviceControllerListener* listener) override;
    void onModeChanged(const std::string& mode) override;
    void prepareStep() override;
    DeviceControllerStep nextStep() override;
    void notifyStep() override;
    bool handleDeviceResponse(const CommandResponse& response) override;
    bool awaitsAnswer(const Command& command) const override;

private:
    bool sendLed(const char* config, const char* offTime, const char* onTime, const char* repetition);
    // The command just sent is the measurement chain's step whose answer sends the next one.
    void awaitLastCommand();
    bool answersChain(const Command& command) const;
    void dropChain();

    // The receipt of the chain's step on its way: its answer is awaited whatever else was sent
    // meanwhile. Held only while it is awaited.
    std::optional<Receipt> m_chainReceipt;

    bool m_measurePending = false;
    // The calibration file last found missing, so that its absence is logged once.
    QString m_missingEdrPath;
    bool m_missingEdrSaid = false;
    bool m_displaySetupPending = false;
    bool m_ledBeforeMeasurePending = false;
};

} // namespace ZevrinDevice

#endif
