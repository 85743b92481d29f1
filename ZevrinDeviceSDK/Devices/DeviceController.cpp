#include "DeviceController.h"

#include <algorithm>

#include "ControllerSupport.h"
#include "DeviceConstants.h"
#include "ZevrinDevice/ZVDevice.h"

namespace ZevrinDevice {

namespace {

Receipt unusedReceipt()
{
    const auto context = detail::makeString(std::string());
    return Receipt(ZVReceiptCreate(context.get()), true);
}

} // namespace

DeviceController::DeviceController(const std::string& deviceName)
    : m_deviceName(deviceName)
    , m_lastReceipt(unusedReceipt())
{
    DeviceCenter& center = DeviceCenter::defaultCenter();
    center.registerDeviceObserver(static_cast<IDeviceObserver*>(this), m_deviceName);
    center.registerCommandResponseObserver(static_cast<ICommandResponseObserver*>(this), m_deviceName, true);
}

DeviceController::~DeviceController() noexcept(false)
{
    DeviceCenter& center = DeviceCenter::defaultCenter();
    center.unregisterDeviceObserver(static_cast<IDeviceObserver*>(this), m_deviceName);
    center.unregisterCommandResponseObserver(static_cast<ICommandResponseObserver*>(this), m_deviceName);
    m_deviceName.clear();
    m_devicePath.clear();
    m_attached = false;
    throw ZEVRIN_DEVICE_EXCEPTION("DeviceController destructor should never be called");
}

const Device* DeviceController::device() const
{
    if (m_devicePath.empty())
        return nullptr;
    return DeviceCenter::defaultCenter().deviceByPath(m_devicePath);
}

void DeviceController::sendCommand(const Command& command)
{
    const Device* controlled = device();
    if (!controlled)
        return;
    m_lastReceipt = controlled->sendCommand(command);
    m_commandPending = true;
}

void DeviceController::sendNamedCommand(const char* name)
{
    sendCommand(Command::withName(name));
}

void DeviceController::measure()
{
    sendNamedCommand("Measure");
}

void DeviceController::enable()
{
    sendNamedCommand("Enable");
}

bool DeviceController::isEnabled() const
{
    const Device* controlled = device();
    return controlled && controlled->enabled();
}

void DeviceController::disable()
{
    sendNamedCommand("Disable");
}

void DeviceController::calibrate()
{
    sendNamedCommand("Calibrate");
}

void DeviceController::calibrateBlack()
{
    sendNamedCommand("CalibrateBlack");
}

int DeviceController::calibrationStatus() const
{
    const Device* controlled = device();
    if (!controlled)
        return 0;
    const int status = controlled->calibrationStatus();
    return status >= -1 && status <= 1 ? status : 0;
}

bool DeviceController::isBlackCalibrated() const
{
    const Device* controlled = device();
    return controlled && controlled->stringAttributeForKey("IsBlackCalibrated") == "true";
}

int DeviceController::sensorPosition() const
{
    const Device* controlled = device();
    if (!controlled)
        return -1;
    const std::string position = controlled->stringAttributeForKey("SensorPosition");
    if (position == "WhiteTile")
        return 0;
    if (position == "Substrate")
        return 1;
    if (position == "Projector")
        return 2;
    if (position == "Ambient")
        return 3;
    return -1;
}

std::string DeviceController::mode() const
{
    const Device* controlled = device();
    return controlled ? controlled->mode() : std::string();
}

void DeviceController::setMode(const std::string& mode)
{
    Command command = Command::withName("SetMode");
    command.setArgumentForKey(mode, "Mode");
    sendCommand(command);
}

bool DeviceController::hasMode(const std::string& mode) const
{
    const std::vector<std::string> available = modes();
    return std::find(available.begin(), available.end(), mode) != available.end();
}

std::vector<std::string> DeviceController::modes() const
{
    const Device* controlled = device();
    return controlled ? controlled->modes() : std::vector<std::string>();
}

int DeviceController::illuminationMode() const
{
    return -1;
}

void DeviceController::setAttribute(const std::string& value)
{
    const Device* controlled = device();
    if (!m_attached || !controlled)
        return;
    if (controlled->stringAttributeForKey(kZVDeviceSpectrelAttributeRecognition) == value)
        return;
    Command command = Command::withName(kZVDeviceCommandSetAttribute);
    command.setArgumentForKey(kZVDeviceSpectrelAttributeRecognition, "key");
    command.setArgumentForKey(value, "value");
    // Configuration goes straight to the device, outside the matching of the pending command.
    controlled->sendCommand(command);
}

int DeviceController::lastLaunchErrorCode() const
{
    const Device* controlled = device();
    int code = 0;
    if (!controlled || !controlled->intAttributeForKey(kZVDeviceLastLaunchErrorCode, code))
        return 0;
    return code;
}

std::string DeviceController::serialNumber() const
{
    const Device* controlled = device();
    return controlled ? controlled->serialNumber() : std::string();
}

std::string DeviceController::calibrationMatrix() const
{
    const Device* controlled = device();
    return controlled ? controlled->calibrationMatrix() : std::string();
}

bool DeviceController::hasFeature(const std::string& name) const
{
    const Device* controlled = device();
    if (!controlled)
        return false;
    const std::map<std::string, bool> features = controlled->features();
    const auto found = features.find(name);
    return found != features.end() && found->second;
}

void DeviceController::addListener(IDeviceControllerListener* listener)
{
    if (!listener || std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
        return;
    m_listeners.push_back(listener);
    if (m_attached)
        reportDeviceTo(listener);
    else
        refreshDeviceState(listener);
}

void DeviceController::removeListener(IDeviceControllerListener* listener)
{
    const auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (found != m_listeners.end())
        m_listeners.erase(found);
}

void DeviceController::beginSequence()
{
    const int code = lastLaunchErrorCode();
    if (code != 0) {
        for (IDeviceControllerListener* listener : m_listeners)
            listener->didFail(this, code);
        return;
    }
    m_currentStep = nextStep();
    prepareStep();
    notifyStep();
}

void DeviceController::setCurrentStep(DeviceControllerStep step, bool notify)
{
    m_currentStep = step;
    if (notify)
        notifyStep();
}

void DeviceController::notifyError(DeviceController* sender, int code)
{
    for (IDeviceControllerListener* listener : m_listeners)
        listener->didFail(sender, code);
}

bool DeviceController::claimsDevice(const Device& device)
{
    const std::string path = device.path();
    if (m_devicePath.empty())
        m_devicePath = path;
    return path == m_devicePath;
}

void DeviceController::deviceDidChange(const Device& device, int kind)
{
    if (claimsDevice(device)) {
        // Hardware the daemon holds as a proxy gets its plug-in process started once, so the real
        // record follows.
        if (kind != kZVDeviceNotificationDisappeared && device.connected() && !device.available() && device.proxy()
            && m_unproxiedPath != device.path()) {
            m_unproxiedPath = device.path();
            try {
                device.sendCommand(Command::withName("__Unproxy__"));
            } catch (const std::exception&) {
                m_unproxiedPath.clear();
            }
        }
        updateConnectionState();
        if (kind == kZVDeviceNotificationChanged)
            dispatchDeviceChanges(device.changesSinceLastUpdate());
    }
    // Gone (a daemon that ended takes its records along), the hardware's next proxy is a new one: its
    // plug-in process is started again.
    if (kind == kZVDeviceNotificationDisappeared && device.path() == m_unproxiedPath)
        m_unproxiedPath.clear();
    if (kind == kZVDeviceNotificationDisappeared && device.path() == m_devicePath) {
        const auto name = detail::makeString(m_deviceName);
        const detail::Owned<ZVArrayRef> devices(
            ZVDeviceCenterCopyDevicesWithName(ZVDeviceCenterGetDistributedCenter(), name.get()));
        if (devices) {
            bool switched = false;
            const ZVIndex count = ZVArrayGetCount(devices.get());
            for (ZVIndex i = 0; i < count && !switched; ++i) {
                const ZVTypeRef element = ZVDynamicCastHelper(ZVArrayGetValueAtIndex(devices.get(), i), "ZVDeviceRef");
                const ZVDeviceRef candidate = detail::as<ZVDeviceRef>(element);
                if (!candidate || !ZVDeviceGetConnected(candidate) || !ZVDeviceGetAvailable(candidate)
                    || !ZVDeviceGetEnabled(candidate))
                    continue;
                const std::string path = detail::text(ZVDeviceGetPath(candidate));
                if (path == m_devicePath)
                    continue;
                switchToDevice(path);
                switched = true;
            }
            if (!switched)
                m_devicePath.clear();
        }
    }
    notifyDeviceStateChanged();
}

void DeviceController::updateConnectionState()
{
    bool attached = lastLaunchErrorCode() != 0;
    if (!attached) {
        const Device* controlled = device();
        attached = controlled && controlled->connected() && controlled->available() && controlled->enabled();
    }
    if (attached == m_attached)
        return;
    m_attached = attached;
    m_commandPending = false;
    if (m_attached)
        onDeviceConnected();
    else
        onDeviceDisconnected();
}

bool DeviceController::switchToDevice(const std::string& path)
{
    const auto name = detail::makeString(path);
    const ZVDeviceRef found = ZVDeviceCenterGetDeviceByPath(ZVDeviceCenterGetDistributedCenter(), name.get());
    if (!found)
        return false;
    m_attached = false;
    m_currentStep = 0;
    m_commandPending = false;
    m_devicePath = path;
    deviceDidChange(Device(found, false), kZVDeviceNotificationChanged);
    return true;
}

void DeviceController::dispatchDeviceChanges(ZVDeviceChangeFlags flags)
{
    const Device* controlled = device();
    if (!controlled || !m_attached)
        return;
    if (flags & kZVDeviceChangeCalibrationStatus)
        onCalibrationStatusChanged(controlled->calibrationStatus());
    if (flags & kZVDeviceChangeMode)
        onModeChanged(controlled->mode());
    if (flags & kZVDeviceChangeModes)
        onModesChanged(controlled->modes());
    if (flags & kZVDeviceChangeSoftwareMeasureAvailable)
        onSoftwareMeasurementAvailableChanged(controlled->softwareMeasurementAvailable());
    if (flags & kZVDeviceChangeAttributes) {
        std::map<std::string, std::string> current = controlled->attributes();
        std::map<std::string, std::string> changes;
        for (const auto& [key, value] : current) {
            const auto cached = m_attributes.find(key);
            if (cached == m_attributes.end() || cached->second != value)
                changes[key] = value;
        }
        for (const auto& entry : m_attributes) {
            if (!current.count(entry.first))
                changes[entry.first] = std::string();
        }
        m_attributes = std::move(current);
        if (!changes.empty())
            onAttributesChanged(changes);
    }
}

void DeviceController::notifyDeviceStateChanged()
{
    // A copy: a listener may add or remove listeners from inside the call.
    const std::vector<IDeviceControllerListener*> listeners = m_listeners;
    for (IDeviceControllerListener* listener : listeners)
        listener->deviceStateDidChange(this);
}

bool DeviceController::answers(const Command& command, const Receipt& receipt)
{
    return ZVDeviceCommandGetReceipt(detail::as<ZVDeviceCommandRef>(command.typeRef()))
        && command.receipt().isEqualTo(receipt);
}

bool DeviceController::answersLastCommand(const Command& command) const
{
    return answers(command, m_lastReceipt);
}

bool DeviceController::awaitsAnswer(const Command&) const
{
    return false;
}

void DeviceController::commandDidRespond(const CommandResponse& response)
{
    // One copy of the command serves the path test and the dispatch.
    const Command command = response.command();
    if (command.devicePath() != m_devicePath)
        return;
    const std::string name = command.name();
    const int code = response.errorCode();
    if (m_commandPending && name != kZVDeviceCommandBeginCalibrate) {
        // A sent command carries a receipt; one without cannot be the pending one. The reading of a
        // button press says it came from the hardware.
        const bool last = answersLastCommand(command);
        const bool userAnswer = name == kZVDeviceCommandMeasure
            && command.argumentForKey(kZVDeviceCommandArgSource) == kZVDeviceCommandArgHardware && !last
            && takesButtonReadingWhilePending();
        const bool awaited = !last && awaitsAnswer(command);
        if (!userAnswer && !awaited && !last)
            return;
        // The command still on its way stays pending: its answer is yet to come.
        if (last)
            m_commandPending = false;
    } else {
        m_commandPending = false;
    }
    if (name == kZVDeviceCommandBeginCalibrate)
        didBeginCalibrate(command);
    else if (name == kZVDeviceCommandCalibrate || name == kZVDeviceSpectrelCommandCalibrateBlack)
        didCalibrate(command, code);
    else if (name == kZVDeviceCommandCancelMeasure)
        didCancelMeasure(command);
    else if (name == kZVDeviceCommandBeginMeasure)
        didBeginMeasure(command);
    else if (name == kZVDeviceCommandMeasure)
        didMeasure(
            command, response.containsMeasurements() ? response.measurements() : std::vector<Measurement>(), code);
    else if (name == kZVDeviceCommandSetMode)
        didSetMode(command, code);
    else if (name == kZVDeviceSheetraCommandPrescan)
        didPrescan(command, code);
    else if (!handleDeviceResponse(response))
        didReceiveResponse(command, code);
}

void DeviceController::didBeginCalibrate(const Command&) { }
void DeviceController::didBeginMeasure(const Command&) { }
void DeviceController::didSetMode(const Command&, int) { }
void DeviceController::didReceiveResponse(const Command&, int) { }
void DeviceController::didCancelMeasure(const Command&) { }
void DeviceController::didPrescan(const Command&, int) { }
void DeviceController::onCalibrationStatusChanged(int) { }
void DeviceController::onModeChanged(const std::string&) { }
void DeviceController::onModesChanged(const std::vector<std::string>&) { }
void DeviceController::onSoftwareMeasurementAvailableChanged(bool) { }
void DeviceController::onAttributesChanged(const std::map<std::string, std::string>&) { }

bool DeviceController::handleDeviceResponse(const CommandResponse&)
{
    return false;
}

bool DeviceController::takesButtonReadingWhilePending() const
{
    return false;
}

void DeviceController::announceStep()
{
    forEachListener([this](IDeviceControllerListener* listener) { listener->stepDidChange(this, currentStep()); });
}

void DeviceController::announceCalibrationBegan()
{
    forEachListener([this](IDeviceControllerListener* listener) { listener->calibrationDidBegin(this); });
}

void DeviceController::announceCalibrationFinished(bool byHardware, int code)
{
    forEachListener(
        [&](IDeviceControllerListener* listener) { listener->calibrationDidFinish(this, byHardware, code); });
}

void DeviceController::announceCalibrationStatus(int status)
{
    forEachListener([&](IDeviceControllerListener* listener) { listener->calibrationStatusDidChange(this, status); });
}

void DeviceController::announceMeasurements(const std::vector<Measurement>& measurements)
{
    forEachListener([&](IDeviceControllerListener* listener) { listener->didReceiveMeasurements(this, measurements); });
}

void DeviceController::announceMode(const std::string& mode)
{
    forEachListener([&](IDeviceControllerListener* listener) { listener->modeDidChange(this, mode); });
}

void DeviceController::announceDeviceMode()
{
    forEachListener([this](IDeviceControllerListener* listener) {
        if (const Device* controlled = device())
            listener->modeDidChange(this, controlled->mode());
    });
}

void DeviceController::announceModeWhileAttached()
{
    const std::vector<IDeviceControllerListener*> copy = m_listeners;
    for (IDeviceControllerListener* listener : copy) {
        const Device* controlled = device();
        if (!isAttached() || !controlled)
            break;
        listener->modeDidChange(this, controlled->mode());
    }
}

void DeviceController::finishCalibration(const Command& command, int code)
{
    if (code != 0)
        ControllerSupport::reportError(this, code);
    announceCalibrationFinished(ControllerSupport::startedByHardware(command), code);
}

void DeviceController::deliverMeasurements(const std::vector<Measurement>& measurements, int code)
{
    if (code != 0 || measurements.empty()) {
        ControllerSupport::reportError(this, code);
        return;
    }
    if (currentStep() == 3 || currentStep() == 4)
        announceMeasurements(measurements);
}

void DeviceController::finishModeChange(int code)
{
    if (code != 0) {
        ControllerSupport::reportError(this, code);
        return;
    }
    announceDeviceMode();
    beginSequence();
}

} // namespace ZevrinDevice
