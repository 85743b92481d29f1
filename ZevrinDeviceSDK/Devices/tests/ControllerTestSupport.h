// A minimal concrete controller that records every hook, a listener that records every call, and a
// silent device (a record nobody answers for) whose responses the test posts itself.
#ifndef ZEVRINDEVICESDK_CONTROLLERTESTSUPPORT_H
#define ZEVRINDEVICESDK_CONTROLLERTESTSUPPORT_H

#include <map>
#include <string>
#include <vector>

#include "ClientTestSupport.h"
#include "DeviceController.h"
#include "IDeviceControllerListener.h"

// Hooks append one text each to a common vector in call order, so a test can compare the whole
// sequence at once. Command hooks write hook, command and code, as in didSetMode:SetMode:3.
class RecordingController : public ZevrinDevice::DeviceController {
public:
    explicit RecordingController(const std::string& name)
        : DeviceController(name)
    {
    }

    // Controllers live for the run: one per name, never destroyed.
    static RecordingController& forName(const std::string& name)
    {
        static std::map<std::string, RecordingController*> controllers;
        // The reference lets the first call fill the null entry that operator[] has just made. The
        // map holds plain pointers, so its destruction at exit does not delete a controller, whose
        // destructor would end the program.
        RecordingController*& controller = controllers[name];
        if (!controller)
            controller = new RecordingController(name);
        return *controller;
    }

    std::vector<std::string> hooks;
    std::vector<ZevrinDevice::Measurement> lastMeasurements;
    std::map<std::string, std::string> lastChanges;
    // The answer of handleDeviceResponse; true keeps a response from going on to
    // didReceiveResponse. Controllers are shared by name, so a test that sets this must set it
    // back.
    bool handles = false;
    int nextStepValue = 1;
    std::function<void(const std::vector<ZevrinDevice::Measurement>&)> onMeasure;

protected:
    void didBeginCalibrate(const ZevrinDevice::Command& c) override { record("didBeginCalibrate", c); }
    void didCalibrate(const ZevrinDevice::Command& c, int code) override { record("didCalibrate", c, code); }
    void didBeginMeasure(const ZevrinDevice::Command& c) override { record("didBeginMeasure", c); }
    void didMeasure(
        const ZevrinDevice::Command& c, const std::vector<ZevrinDevice::Measurement>& measurements, int code) override
    {
        // With a callback set, it replaces the normal path: nothing is recorded or kept, and
        // listeners are not told.
        if (onMeasure) {
            onMeasure(measurements);
            return;
        }
        // The copy stays until the next recorded measurement response, so a test that counts
        // framework objects has to clear it first.
        lastMeasurements = measurements;
        record("didMeasure", c, code);
        for (IDeviceControllerListenerPtr l : listeners())
            l->didReceiveMeasurements(this, measurements);
    }
    void didSetMode(const ZevrinDevice::Command& c, int code) override { record("didSetMode", c, code); }
    void didReceiveResponse(const ZevrinDevice::Command& c, int code) override
    {
        record("didReceiveResponse", c, code);
    }
    void didCancelMeasure(const ZevrinDevice::Command& c) override { record("didCancelMeasure", c); }
    void didPrescan(const ZevrinDevice::Command& c, int code) override { record("didPrescan", c, code); }
    void onDeviceConnected() override { hooks.push_back("onDeviceConnected:" + devicePath()); }
    void reportDeviceTo(ZevrinDevice::IDeviceControllerListener*) override { hooks.push_back("reportDeviceTo"); }
    void onDeviceDisconnected() override { hooks.push_back("onDeviceDisconnected"); }
    void refreshDeviceState(ZevrinDevice::IDeviceControllerListener*) override
    {
        hooks.push_back("refreshDeviceState");
    }
    void onCalibrationStatusChanged(int status) override
    {
        hooks.push_back("onCalibrationStatusChanged:" + std::to_string(status));
    }
    void onModeChanged(const std::string& mode) override { hooks.push_back("onModeChanged:" + mode); }
    void onModesChanged(const std::vector<std::string>& modes) override
    {
        hooks.push_back("onModesChanged:" + std::to_string(modes.size()));
    }
    void onSoftwareMeasurementAvailableChanged(bool available) override
    {
        hooks.push_back(std::string("onSoftwareMeasurementAvailableChanged:") + (available ? "1" : "0"));
    }
    void onAttributesChanged(const std::map<std::string, std::string>& changes) override
    {
        lastChanges = changes;
        hooks.push_back("onAttributesChanged");
    }
    // The step is part of the text to show that it is already stored when this hook runs: after
    // nextStep returns 1, the entry reads prepareStep:1.
    void prepareStep() override { hooks.push_back("prepareStep:" + std::to_string(currentStep())); }
    ZevrinDevice::DeviceControllerStep nextStep() override
    {
        hooks.push_back("nextStep");
        return nextStepValue;
    }
    void notifyStep() override
    {
        hooks.push_back("notifyStep");
        for (IDeviceControllerListenerPtr l : listeners())
            l->stepDidChange(this, currentStep());
    }
    bool handleDeviceResponse(const ZevrinDevice::CommandResponse& response) override
    {
        hooks.push_back("handleDeviceResponse:" + response.command().name());
        return handles;
    }

private:
    using IDeviceControllerListenerPtr = ZevrinDevice::IDeviceControllerListener*;
    // Hooks that receive no code fall back on the default, so a BeginMeasure answered with 3 is
    // still recorded with 0.
    void record(const char* hook, const ZevrinDevice::Command& c, int code = 0)
    {
        hooks.push_back(std::string(hook) + ":" + c.name() + ":" + std::to_string(code));
    }
};

class RecordingListener : public ZevrinDevice::IDeviceControllerListener {
public:
    std::vector<std::string> calls;
    std::function<void(ZevrinDevice::DeviceController*)> onState;
    size_t measurementsSeen = 0;

    void stepDidChange(ZevrinDevice::DeviceController*, int step) override
    {
        calls.push_back("stepDidChange:" + std::to_string(step));
    }
    void didReceiveMeasurements(
        ZevrinDevice::DeviceController*, const std::vector<ZevrinDevice::Measurement>& measurements) override
    {
        // Counted and not logged, so measurements do not disturb comparisons of the call list.
        measurementsSeen += measurements.size();
    }
    void calibrationDidBegin(ZevrinDevice::DeviceController*) override { calls.push_back("calibrationDidBegin"); }
    void calibrationDidFinish(ZevrinDevice::DeviceController*, int, int) override
    {
        calls.push_back("calibrationDidFinish");
    }
    void modeDidChange(ZevrinDevice::DeviceController*, const std::string&) override
    {
        calls.push_back("modeDidChange");
    }
    void calibrationStatusDidChange(ZevrinDevice::DeviceController*, int) override
    {
        calls.push_back("calibrationStatusDidChange");
    }
    void didFail(ZevrinDevice::DeviceController*, int code) override
    {
        calls.push_back("didFail:" + std::to_string(code));
    }
    void attributesDidChange(ZevrinDevice::DeviceController*, const std::map<std::string, std::string>&) override
    {
        calls.push_back("attributesDidChange");
    }
    void deviceStateDidChange(ZevrinDevice::DeviceController* controller) override
    {
        // Logged before the callback runs, because the callback may remove this listener from the
        // controller.
        calls.push_back("deviceStateDidChange");
        if (onState)
            onState(controller);
    }
};

// A record published by a client of its own that answers nothing: the test posts the responses.
class SilentDevice {
public:
    SilentDevice(const std::string& name, const std::string& path)
        : m_center(ZVDeviceCenterCreate())
        , m_device(ZVDeviceCreateWithCenter(m_center))
    {
        ZVStringRef p = ZVStringCreateWithCString(path.c_str());
        ZVStringRef n = ZVStringCreateWithCString(name.c_str());
        ZVDeviceCenterRegisterSourceNameAsServer(m_center, p);
        ZVDeviceSetName(m_device, n);
        ZVDeviceSetPath(m_device, p);
        ZVRelease(p);
        ZVRelease(n);
        ZVDeviceSetEnabled(m_device, true);
        // The record starts out calibrated, so a controller reads status 1 unless the test changes
        // it.
        ZVDeviceSetCalibrationStatus(m_device, 1);
    }
    ~SilentDevice()
    {
        // A device still plugged gets its close posted while the record exists; the flag prevents
        // a second close after an explicit unplug.
        if (m_plugged)
            unplug();
        ZVRelease(m_device);
        ZVRelease(m_center);
    }
    // A copy would hold the same two references and release them a second time.
    SilentDevice(const SilentDevice&) = delete;
    SilentDevice& operator=(const SilentDevice&) = delete;

    ZVDeviceRef record() const { return m_device; }
    // Passing false publishes a record that is neither connected nor available, as the
    // launch-error test needs. Both values are set before the post, so one status message carries
    // them.
    void plug(bool connected = true)
    {
        m_plugged = true;
        ZVDeviceSetConnected(m_device, connected);
        ZVDeviceSetAvailable(m_device, connected);
        ZVDevicePostStatus(m_device);
    }
    void unplug()
    {
        m_plugged = false;
        ZVDevicePostClose(m_device);
    }
    // Publishes the record again after a test has changed it through record().
    void post() { ZVDevicePostStatus(m_device); }

private:
    // Must stay declared before the device: members are initialised in declaration order, and the
    // device is created with this center.
    ZVDeviceCenterRef m_center;
    ZVDeviceRef m_device;
    bool m_plugged = false;
};

// Posts a response to the command with that code, optionally with a set of measurements.
inline void postResponse(const ZevrinDevice::Command& command, int code, ZVMeasurementSetRef set = nullptr)
{
    // The response is built from the command itself, so the command's name, path and receipt
    // decide whether a controller accepts it.
    ZVDeviceCommandResponseRef response
        = ZVDeviceCommandResponseCreate(static_cast<ZVDeviceCommandRef>(const_cast<void*>(command.typeRef())));
    ZVDeviceCommandResponseSetCode(response, code);
    // Without a set, the controller passes on an empty vector of measurements.
    if (set)
        ZVDeviceCommandResponseSetMeasurementSet(response, set);
    ZVDeviceCommandResponsePost(response);
    // Gives back only the response created here; a set passed in is still the caller's to release.
    ZVRelease(response);
}

// A command of that name addressed to a device, never sent (it carries no receipt).
inline ZevrinDevice::Command unsentCommand(
    const std::string& name, const std::string& deviceName, const std::string& path)
{
    ZevrinDevice::Command command = ZevrinDevice::Command::withName(name);
    // This points at the object inside the command, so setting name and path through it changes
    // the command that is returned.
    ZVDeviceCommandRef c = static_cast<ZVDeviceCommandRef>(const_cast<void*>(command.typeRef()));
    ZVStringRef n = ZVStringCreateWithCString(deviceName.c_str());
    ZVStringRef p = ZVStringCreateWithCString(path.c_str());
    ZVDeviceCommandSetDeviceName(c, n);
    ZVDeviceCommandSetDevicePath(c, p);
    ZVRelease(n);
    ZVRelease(p);
    return command;
}

#endif
