// The program's model of one kind of instrument: it follows the devices of its name, controls one of
// them, sends it commands and turns the responses into calls of its hooks, which each instrument
// family's controller supplies. One controller per device name lives for the whole run.
#ifndef ZEVRINDEVICESDK_DEVICECONTROLLER_H
#define ZEVRINDEVICESDK_DEVICECONTROLLER_H

#include <map>
#include <string>
#include <vector>

#include "Command.h"
#include "CommandResponse.h"
#include "Device.h"
#include "DeviceCenter.h"
#include "IDeviceControllerListener.h"
#include "Measurement.h"

namespace ZevrinDevice {

// Each family defines its steps; all share 0 no device, 1 ready and 6 failed.
using DeviceControllerStep = int;

class DeviceController : public IDeviceObserver, public ICommandResponseObserver {
public:
    explicit DeviceController(const std::string& deviceName);
    // Controllers live for the run; destroying one is a programming error and ends the program.
    ~DeviceController() noexcept(false) override;
    DeviceController(const DeviceController&) = delete;
    DeviceController& operator=(const DeviceController&) = delete;

    // The registry: the one controller of each handled device name, made and registered with the
    // device center on the first request and kept for the run; null for a name that is not handled.
    // Any thread. The instrument controllers' library defines these.
    static DeviceController* controllerForDevice(const std::string& name);
    static bool isHandledDevice(const std::string& name);
    static DeviceController* createController(const std::string& name);
    static void registerController(DeviceController* controller);
    // Makes the controller of every device name this edition handles, so each instrument is taken
    // on as it arrives (its plug-in process asked to start), not when a page first asks for it.
    // The program calls it once its device center is up.
    static void takeOnHandledDevices();

    void deviceDidChange(const Device& device, int kind) override;
    virtual void measure();
    virtual void enable();
    virtual bool isEnabled() const;
    virtual void disable();
    virtual void calibrate();
    virtual void calibrateBlack();
    virtual int calibrationStatus() const;
    virtual bool isBlackCalibrated() const;
    virtual int sensorPosition() const;
    virtual std::string mode() const;
    virtual void setMode(const std::string& mode);
    virtual bool hasMode(const std::string& mode) const;
    virtual std::vector<std::string> modes() const;
    virtual int illuminationMode() const;
    virtual void setAttribute(const std::string& value);
    virtual int lastLaunchErrorCode() const;
    virtual std::string serialNumber() const;
    virtual std::string calibrationMatrix() const;

    void addListener(IDeviceControllerListener* listener);
    void removeListener(IDeviceControllerListener* listener);
    void beginSequence();
    DeviceControllerStep currentStep() const { return m_currentStep; }
    void setCurrentStep(DeviceControllerStep step, bool notify);
    void notifyError(DeviceController* sender, int code);
    void sendCommand(const Command& command);
    // Looked up again at every call: the center's Device lives only as long as the device is there.
    const Device* device() const;
    bool hasFeature(const std::string& name) const;

    const std::string& deviceName() const { return m_deviceName; }
    const std::string& devicePath() const { return m_devicePath; }
    bool isAttached() const { return m_attached; }
    bool isCommandPending() const { return m_commandPending; }

protected:
    virtual void didBeginCalibrate(const Command& command);
    virtual void didCalibrate(const Command& command, int code) = 0;
    virtual void didBeginMeasure(const Command& command);
    virtual void didMeasure(const Command& command, const std::vector<Measurement>& measurements, int code) = 0;
    virtual void didSetMode(const Command& command, int code);
    virtual void didReceiveResponse(const Command& command, int code);
    virtual void didCancelMeasure(const Command& command);
    virtual void didPrescan(const Command& command, int code);
    virtual void onDeviceConnected() = 0;
    virtual void reportDeviceTo(IDeviceControllerListener* listener) = 0;
    virtual void onDeviceDisconnected() = 0;
    virtual void refreshDeviceState(IDeviceControllerListener* listener) = 0;
    virtual void onCalibrationStatusChanged(int status);
    virtual void onModeChanged(const std::string& mode);
    virtual void onModesChanged(const std::vector<std::string>& modes);
    virtual void onSoftwareMeasurementAvailableChanged(bool available);
    virtual void onAttributesChanged(const std::map<std::string, std::string>& changes);

public:
    void commandDidRespond(const CommandResponse& response) override;

protected:
    virtual void prepareStep() = 0;
    virtual DeviceControllerStep nextStep() = 0;
    virtual void notifyStep() = 0;
    virtual bool handleDeviceResponse(const CommandResponse& response);
    // Whether a reading the instrument made for itself (its button) is the user's answer now, even
    // while a command of this controller is still on its way: false, it waits for that command.
    virtual bool takesButtonReadingWhilePending() const;

    // Whether the response to an earlier command than the last is still this controller's to
    // handle: a step of its own chain of commands, which another command sent meanwhile must not cut.
    virtual bool awaitsAnswer(const Command& command) const;

    // The response answers the command this controller sent last (not an earlier one, nor one the
    // instrument made for itself).
    bool answersLastCommand(const Command& command) const;
    // The receipt of the command sent last, to know its answer by later.
    const Receipt& lastReceipt() const { return m_lastReceipt; }
    static bool answers(const Command& command, const Receipt& receipt);
    const std::vector<IDeviceControllerListener*>& listeners() const { return m_listeners; }
    // Calls fn for every listener over a copy of the list: a listener may remove itself meanwhile.
    template <typename Fn> void forEachListener(Fn fn) const
    {
        const std::vector<IDeviceControllerListener*> copy = m_listeners;
        for (IDeviceControllerListener* listener : copy)
            fn(listener);
    }
    // What every family tells its listeners, each over a copy of the list.
    void announceStep();
    void announceCalibrationBegan();
    void announceCalibrationFinished(bool byHardware, int code);
    void announceCalibrationStatus(int status);
    void announceMeasurements(const std::vector<Measurement>& measurements);
    void announceMode(const std::string& mode);
    // The controlled device's mode, to each listener while the device is still there.
    void announceDeviceMode();
    // The same, but the round ends once the device is detached or gone.
    void announceModeWhileAttached();
    // The hand-held spectrophotometers' answers: a failed calibration is reported and still
    // announced; measurements reach the listeners only in the measuring steps 3 and 4; a changed
    // mode is announced and the sequence starts again.
    void finishCalibration(const Command& command, int code);
    void deliverMeasurements(const std::vector<Measurement>& measurements, int code);
    void finishModeChange(int code);

private:
    bool claimsDevice(const Device& device);
    void updateConnectionState();
    bool switchToDevice(const std::string& path);
    void dispatchDeviceChanges(ZVDeviceChangeFlags flags);
    void notifyDeviceStateChanged();
    void sendNamedCommand(const char* name);

    DeviceControllerStep m_currentStep = 0;
    bool m_attached = false;
    std::vector<IDeviceControllerListener*> m_listeners;
    std::string m_devicePath;
    // The proxy this controller asked the daemon to start the plug-in process of.
    std::string m_unproxiedPath;
    std::string m_deviceName;
    std::map<std::string, std::string> m_attributes;
    bool m_commandPending = false;
    Receipt m_lastReceipt;
};

} // namespace ZevrinDevice

#endif
