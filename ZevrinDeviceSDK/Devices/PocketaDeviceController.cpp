/*
 * Leads the hand-held instrument from connection through clearing, mode change and calibration to
 * one of two ready steps. changeMode and clearCalibration enter the sequence at 200 and 201, and
 * nextStep decides where it goes from there. The mode asked for is kept in m_requestedMode and
 * decides which calibration is enough, while the mode the device itself reports decides between
 * the spot and the other ready step.
 */
#include "PocketaDeviceController.h"

#include "ControllerSupport.h"
#include "DeviceConstants.h"
#include "DeviceException.h"

namespace ZevrinDevice {

using ControllerSupport::startedByHardware;

namespace {

// The dual modes count as scanning here.
bool isSpotMode(const std::string& mode)
{
    // Wider than the test in requestsDarkCalibrationOnly: spot reflectance is a spot mode but
    // still needs the full calibration.
    return mode == kZVDeviceModeSpotEmission || mode == kZVDeviceModeSpotReflectance
        || mode == kZVDeviceModeSpotAmbientLight;
}

const char* const kAutoCalibratesOnButtonPress = "AutoCalibratesOnButtonPress";

} // namespace

PocketaDeviceController::PocketaDeviceController()
    : DeviceController(kZVDeviceIdentifierPocketa)
    , m_requestedMode(kZVDeviceModeScanningReflectance)
{
}

PocketaDeviceController::~PocketaDeviceController() noexcept(false) = default;

bool PocketaDeviceController::requestsDarkCalibrationOnly() const
{
    // These two modes are judged by the black calibration alone; the device's overall status is
    // not consulted for them.
    return m_requestedMode == kZVDeviceModeSpotEmission || m_requestedMode == kZVDeviceModeSpotAmbientLight;
}

int PocketaDeviceController::calibrationStatus() const
{
    const Device* controlled = device();
    if (!controlled)
        return 0;
    if (requestsDarkCalibrationOnly())
        return isBlackCalibrated() ? 1 : 0;
    const int status = controlled->calibrationStatus();
    // Listeners get only -1, 0 or 1; a status outside that range, such as 2, becomes 0.
    return status >= -1 && status <= 1 ? status : 0;
}

void PocketaDeviceController::changeMode(const std::string& mode)
{
    // The mode is stored even with no device attached, so needsCalibration judges by it once one
    // is there.
    m_requestedMode = mode;
    setCurrentStep(200, false);
    if (isAttached())
        setMode(mode);
}

void PocketaDeviceController::clearCalibration(bool clearInInstrument)
{
    // The step is set before either path, because 201 is where the sequence must continue:
    // beginSequence goes on at once, the command path after the instrument has been asked.
    setCurrentStep(201, false);
    if (clearInInstrument)
        sendCommand(Command::withName(kZVDeviceCommandClearCalibration));
    else
        beginSequence();
}

void PocketaDeviceController::restartSequence()
{
    setCurrentStep(isAttached() ? 1 : 0, true);
}

bool PocketaDeviceController::needsCalibration() const
{
    const Device* controlled = device();
    if (!controlled)
        return false;
    if (requestsDarkCalibrationOnly())
        return !isBlackCalibrated();
    // Only 1 counts as calibrated here, so -1 asks for a calibration just as 0 does.
    return controlled->calibrationStatus() != 1;
}

void PocketaDeviceController::ensureAutoCalibratesOnButtonPress()
{
    const Device* controlled = device();
    // Only the exact text "false" is changed; an instrument that does not report the attribute is
    // left as it is.
    if (controlled && controlled->stringAttributeForKey(kAutoCalibratesOnButtonPress) == "false")
        ControllerSupport::sendAttributeDirectly(controlled, kAutoCalibratesOnButtonPress, "true");
}

void PocketaDeviceController::didBeginCalibrate(const Command&)
{
    announceCalibrationBegan();
}

void PocketaDeviceController::didCalibrate(const Command& command, int code)
{
    finishCalibration(command, code);
}

void PocketaDeviceController::didBeginMeasure(const Command& command)
{
    // Listeners learn whether the instrument itself started the reading or the program did.
    const bool byHardware = startedByHardware(command);
    forEachListener([&](IDeviceControllerListener* listener) {
        if (auto* pocketa = dynamic_cast<PocketaDeviceControllerListener*>(listener))
            pocketa->measurementDidBegin(this, byHardware);
    });
}

void PocketaDeviceController::didMeasure(const Command&, const std::vector<Measurement>& measurements, int code)
{
    deliverMeasurements(measurements, code);
}

void PocketaDeviceController::didSetMode(const Command&, int code)
{
    finishModeChange(code);
}

void PocketaDeviceController::onDeviceConnected()
{
    // The attribute is checked only when the sequence starts afresh; a device that returns in the
    // middle of another step just has that step set again.
    if (currentStep() == 6 || currentStep() == 0) {
        setCurrentStep(1, true);
        ensureAutoCalibratesOnButtonPress();
    } else {
        setCurrentStep(currentStep(), true);
    }
}

void PocketaDeviceController::reportDeviceTo(IDeviceControllerListener* listener)
{
    if (currentStep() == 6 || currentStep() == 0) {
        setCurrentStep(1, false);
        listener->stepDidChange(this, 1);
        ensureAutoCalibratesOnButtonPress();
    } else {
        listener->stepDidChange(this, currentStep());
    }
}

void PocketaDeviceController::onDeviceDisconnected()
{
    setCurrentStep(0, true);
}

void PocketaDeviceController::refreshDeviceState(IDeviceControllerListener* listener)
{
    setCurrentStep(0, false);
    listener->stepDidChange(this, 0);
}

void PocketaDeviceController::onCalibrationStatusChanged(int status)
{
    // The step moves to calibration needed before listeners hear the status, so one that asks for
    // the step in its callback already sees 2.
    if (status == 0)
        setCurrentStep(2, true);
    announceCalibrationStatus(status);
}

void PocketaDeviceController::onModeChanged(const std::string& mode)
{
    announceMode(mode);
}

void PocketaDeviceController::onModesChanged(const std::vector<std::string>& modes)
{
    // An instrument without modes has nothing to measure in, so it is held at the same step as one
    // that lacks calibration.
    if (modes.empty())
        setCurrentStep(2, true);
}

void PocketaDeviceController::prepareStep() { }

DeviceControllerStep PocketaDeviceController::nextStep()
{
    const Device* controlled = device();
    if (!controlled)
        return 0;
    // After a clear the path is 201, 200, then 2 if calibration is needed. A calibrated instrument
    // in scanning reflectance falls through from 200 and ends at 4; in spot reflectance it ends at
    // 3. Step 2 does not test the calibration again.
    switch (currentStep()) {
    case 1:
        return 201;
    case 201:
        return 200;
    case 3:
    case 4:
    case 6:
        return 1;
    case 200:
        if (needsCalibration())
            return 2;
        [[fallthrough]];
    case 2:
        return isSpotMode(controlled->mode()) ? 3 : 4;
    default:
        throw ZEVRIN_DEVICE_EXCEPTION("nextStep undefined");
    }
}

void PocketaDeviceController::notifyStep()
{
    announceStep();
}

} // namespace ZevrinDevice
