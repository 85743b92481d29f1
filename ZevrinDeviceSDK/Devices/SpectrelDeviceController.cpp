/*
 * Drives a Spectrel instrument as a step machine whose current step is kept by the
 * DeviceController base. Connection, response and calibration events arrive in the overridden
 * hooks, which either set a step directly or start the sequence, for which nextStep picks the step
 * that follows. The requested mode is stored before the device has confirmed it, and together with
 * the device's calibration state it decides whether the sequence stops at step 2. The
 * second-generation class puts launch-error handling, indicator and scanning settings in front of
 * the same sequence. Queries about the device fall back to fixed values when there is none.
 */
#include "SpectrelDeviceController.h"

#include <QApplication>
#include <QCoreApplication>

#include "ControllerSupport.h"
#include "DeviceConstants.h"
#include "DeviceException.h"
#include "PromptService.h"
#include "ZevrinDevice/ZVDeviceConstants.h"

namespace ZevrinDevice {

using ControllerSupport::reportError;
using ControllerSupport::startedByHardware;

namespace {

// Modes outside these four are treated as scanning modes: nextStep turns true into step 3 and
// false into step 4, so a further spot mode has to be added here.
bool isSpotMode(const std::string& mode)
{
    return mode == kZVDeviceModeSpotEmission || mode == kZVDeviceModeSpotReflectance
        || mode == kZVDeviceModeSpotReflectanceDual || mode == kZVDeviceModeSpotAmbientLight;
}

} // namespace

// With spot reflectance as the starting mode, the full calibration status decides until changeMode
// is called, not just the black calibration.
SpectrelDeviceController::SpectrelDeviceController()
    : DeviceController(kZVDeviceIdentifierSpectrel)
    , m_requestedMode(kZVDeviceModeSpotReflectance)
{
}

// The definition must repeat the exception specification of the declaration; noexcept(false) lets
// an exception leave the destructor instead of ending in std::terminate.
SpectrelDeviceController::~SpectrelDeviceController() noexcept(false) = default;

// Goes by the mode asked for, not the one the device reports, so the answer changes as soon as
// changeMode stores a new mode, before the instrument has answered.
bool SpectrelDeviceController::requestsDarkCalibrationOnly() const
{
    return m_requestedMode == kZVDeviceModeSpotEmission || m_requestedMode == kZVDeviceModeSpotAmbientLight;
}

int SpectrelDeviceController::calibrationStatus() const
{
    const Device* controlled = device();
    if (!controlled)
        return 0;
    // In a dark-only mode the black calibration flag replaces the device's overall status, so this
    // branch gives 0 or 1 and never -1.
    if (requestsDarkCalibrationOnly())
        return isBlackCalibrated() ? 1 : 0;
    const int status = controlled->calibrationStatus();
    // Status values outside -1 to 1 read as not calibrated: -1 is returned as it is, while 2
    // becomes 0.
    return status >= -1 && status <= 1 ? status : 0;
}

int SpectrelDeviceController::illuminationMode() const
{
    const Device* controlled = device();
    if (!controlled)
        return -1;
    // The result is the number of the M condition, not the attribute itself: attribute 1 gives 0
    // and attribute 0 gives 2. Other values give -1, the same answer as without a device.
    switch (controlled->intAttributeForKey(kZVDeviceAttributeIlluminationMode)) {
    case 1:
        return 0; // UV included, M0
    case 0:
        return 2; // UV excluded, M2
    default:
        return -1;
    }
}

void SpectrelDeviceController::sendDirectly(const std::string& key, const std::string& value)
{
    ControllerSupport::sendAttributeDirectly(device(), key, value);
}

void SpectrelDeviceController::changeMode(const std::string& mode)
{
    // Stored even when nothing is attached, because needsCalibration and calibrationStatus judge
    // by it later. Step 200 is set before the request goes out, so a nextStep call made afterwards
    // leads from 200 to 2, 3 or 4.
    m_requestedMode = mode;
    setCurrentStep(200, false);
    if (isAttached())
        setMode(mode);
}

void SpectrelDeviceController::clearCalibration(bool clearInInstrument)
{
    setCurrentStep(201, false);
    // When the instrument has to clear its own calibration, the sequence waits until
    // didReceiveResponse sees the command succeed. Otherwise there is no answer to wait for and it
    // begins at once.
    if (clearInInstrument)
        sendCommand(Command::withName(kZVDeviceCommandClearCalibration));
    else
        beginSequence();
}

int SpectrelDeviceController::restartSequence()
{
    const int code = lastLaunchErrorCode();
    if (code != 0)
        return code;
    setCurrentStep(isAttached() ? 1 : 0, true);
    return 0;
}

// Only a status of exactly 1 passes in the modes that need the full calibration, so -1 asks for
// one as well. Without a device the answer is false, as there is nothing to calibrate.
bool SpectrelDeviceController::needsCalibration() const
{
    const Device* controlled = device();
    if (!controlled)
        return false;
    if (requestsDarkCalibrationOnly())
        return !isBlackCalibrated();
    return controlled->calibrationStatus() != 1;
}

void SpectrelDeviceController::setLowResolutionScan(bool on)
{
    if (isAttached())
        sendDirectly(kZVDeviceAttributeLowResolutionScan, on ? kZVDeviceTrue : kZVDeviceFalse);
}

bool SpectrelDeviceController::isLowResolutionScan() const
{
    const Device* controlled = device();
    return controlled && controlled->stringAttributeForKey(kZVDeviceAttributeLowResolutionScan) == kZVDeviceTrue;
}

bool SpectrelDeviceController::hasRevisionEOrLater() const
{
    const Device* controlled = device();
    return controlled && hasRevisionEOrLater(*controlled);
}

bool SpectrelDeviceController::hasRevisionEOrLater(const Device& device) const
{
    const std::string revision = device.stringAttributeForKey(kZVDeviceHardwareRevision);
    // Only the first character counts. The subtraction and the cast let one comparison cover 'E'
    // to 'Z': 'E' gives 0 and 'Z' gives 21, while 'D' gives -1, which wraps to 255 and fails. A
    // lower-case 'e' gives 32 and fails too.
    return !revision.empty() && static_cast<unsigned char>(revision[0] - 'E') < 22;
}

void SpectrelDeviceController::useBasicRecognition()
{
    setAttribute(kZVDeviceSpectrelRecognitionBasic);
}

bool SpectrelDeviceController::hasUVCutFilter() const
{
    return hasFeature(kZVDeviceSpectrelFeatureHasUVCutFilter);
}

bool SpectrelDeviceController::hasZebraRulerSensor() const
{
    return hasFeature(kZVDeviceSpectrelFeatureHasZebraRulerSensor);
}

bool SpectrelDeviceController::hasIndicatorLed() const
{
    return hasFeature(kZVDeviceSpectrelFeatureHasIndicatorLed);
}

bool SpectrelDeviceController::hasAmbientLight() const
{
    return hasFeature(kZVDeviceSpectrelFeatureHasAmbientLight);
}

bool SpectrelDeviceController::hasLowResolution() const
{
    return hasFeature(kZVDeviceSpectrelFeatureHasLowResolution);
}

bool SpectrelDeviceController::hasUVLed() const
{
    return hasFeature(kZVDeviceSpectrelFeatureHasUVLed);
}

bool SpectrelDeviceController::hasWavelengthLed() const
{
    return hasFeature(kZVDeviceSpectrelFeatureHasWavelengthLed);
}

bool SpectrelDeviceController::supportsDualModes() const
{
    return hasUVLed();
}

void SpectrelDeviceController::ensureCalibratesOnButtonPress()
{
    const Device* controlled = device();
    // Only an explicit false triggers the request; a device that reports true or some other text
    // is sent nothing.
    if (controlled && controlled->stringAttributeForKey(kZVDeviceAttributeCalibratesOnButtonPress) == kZVDeviceFalse)
        sendDirectly(kZVDeviceAttributeCalibratesOnButtonPress, kZVDeviceTrue);
}

void SpectrelDeviceController::configureEarlyRevision()
{
    // An empty revision counts as early too, because hasRevisionEOrLater is false for it. It is
    // also false without a device, which is why the device is checked first.
    if (device() && !hasRevisionEOrLater() && !hasLowResolution())
        sendDirectly("A30930D", kZVDeviceTrue);
}

void SpectrelDeviceController::didBeginCalibrate(const Command&)
{
    announceCalibrationBegan();
}

void SpectrelDeviceController::didCalibrate(const Command& command, int code)
{
    finishCalibration(command, code);
}

void SpectrelDeviceController::didBeginMeasure(const Command& command)
{
    const bool byHardware = startedByHardware(command);
    forEachListener([&](IDeviceControllerListener* listener) {
        // measurementDidBegin is declared in the Spectrel listener and not in the base interface,
        // so listeners of other types are passed over.
        if (auto* spectrel = dynamic_cast<SpectrelDeviceControllerListener*>(listener))
            spectrel->measurementDidBegin(this, byHardware);
    });
}

void SpectrelDeviceController::didMeasure(const Command&, const std::vector<Measurement>& measurements, int code)
{
    deliverMeasurements(measurements, code);
}

void SpectrelDeviceController::didSetMode(const Command&, int code)
{
    finishModeChange(code);
}

void SpectrelDeviceController::didReceiveResponse(const Command& command, int code)
{
    // A failure is reported and ends here, so a refused clear command does not start the sequence.
    if (code != 0) {
        reportError(this, code);
        return;
    }
    if (command.name() == kZVDeviceCommandClearCalibration)
        beginSequence();
}

void SpectrelDeviceController::onDeviceConnected()
{
    // Only a controller in step 0 or in the failed step starts over at 1 and configures the
    // device. In another step, say 4, the sequence keeps its place and 4 is set again.
    if (currentStep() == 6 || currentStep() == 0) {
        setCurrentStep(1, true);
        ensureCalibratesOnButtonPress();
        configureEarlyRevision();
    } else {
        setCurrentStep(currentStep(), true);
    }
}

void SpectrelDeviceController::reportDeviceTo(IDeviceControllerListener* listener)
{
    if (currentStep() == 6 || currentStep() == 0) {
        // Serves a single listener: the step is set with false and passed to that listener by
        // hand, where onDeviceConnected sets it with true.
        setCurrentStep(1, false);
        listener->stepDidChange(this, 1);
        ensureCalibratesOnButtonPress();
        configureEarlyRevision();
    } else {
        listener->stepDidChange(this, currentStep());
    }
}

void SpectrelDeviceController::onDeviceDisconnected()
{
    setCurrentStep(0, true);
}

void SpectrelDeviceController::refreshDeviceState(IDeviceControllerListener* listener)
{
    setCurrentStep(0, false);
    listener->stepDidChange(this, 0);
}

void SpectrelDeviceController::onCalibrationStatusChanged(int status)
{
    // Only status 0 moves the sequence to step 2; -1 and 1 leave the step alone. The step changes
    // before the status is announced, so a listener told of the status can already read step 2.
    if (status == 0)
        setCurrentStep(2, true);
    announceCalibrationStatus(status);
}

void SpectrelDeviceController::prepareStep() { }

DeviceControllerStep SpectrelDeviceController::nextStep()
{
    const Device* controlled = device();
    if (!controlled)
        return 0;
    // After clearing, the path is 201, 200 and then 2 if a calibration is needed, else 3 or 4.
    // Steps 3, 4 and 6 lead back to 1. Step 0 with a device present has no successor and throws,
    // as do unknown steps.
    switch (currentStep()) {
    case 1:
        return 201;
    case 201:
        return 200;
    case 3:
    case 4:
    case 6:
        return 1;
    case 2:
    case 200:
        if (needsCalibration())
            return 2;
        // Spot or scanning is decided by the mode the device reports, whereas needsCalibration
        // goes by the requested mode.
        return isSpotMode(controlled->mode()) ? 3 : 4;
    default:
        throw ZEVRIN_DEVICE_EXCEPTION("nextStep undefined");
    }
}

void SpectrelDeviceController::notifyStep()
{
    announceStep();
}

SpectrelGen2DeviceController::~SpectrelGen2DeviceController() noexcept(false) = default;

const Device* SpectrelGen2DeviceController::attachedDevice() const
{
    return isAttached() ? device() : nullptr;
}

void SpectrelGen2DeviceController::usePositionRecognition()
{
    // The one-argument setAttribute sets the recognition attribute and does not send a value the
    // device already has.
    if (attachedDevice())
        setAttribute(kZVDeviceSpectrelRecognitionPosition);
}

void SpectrelGen2DeviceController::requestPrecisionCalibration()
{
    if (attachedDevice())
        sendDirectly(kZVDeviceSpectrelAttributePrecisionCalibration, "yes");
}

void SpectrelGen2DeviceController::simulateLampRestore()
{
    if (attachedDevice())
        sendDirectly("SimulateLampRestore", "yes");
}

void SpectrelGen2DeviceController::setNumberOfPatchesPerLine(int count)
{
    const Device* controlled = attachedDevice();
    // Comparing first saves a message to the instrument when the count already matches.
    if (controlled && controlled->intAttributeForKey(kZVDeviceSpectrelAttributeNumberOfPatchesPerLine) != count)
        sendDirectly(kZVDeviceSpectrelAttributeNumberOfPatchesPerLine, std::to_string(count));
}

void SpectrelGen2DeviceController::setScanningDirection(int direction)
{
    if (attachedDevice())
        sendDirectly(kZVDeviceSpectrelAttributeScanningDirection, std::to_string(direction));
}

int SpectrelGen2DeviceController::scanningDirection() const
{
    const Device* controlled = attachedDevice();
    if (!controlled)
        return 0;
    const std::string direction = controlled->stringAttributeForKey(kZVDeviceSpectrelAttributeScanningDirection);
    if (direction == kZVDeviceSpectrelScanningDirectionForward)
        return 1;
    if (direction == kZVDeviceSpectrelScanningDirectionBackward)
        return 2;
    return 0;
}

std::string SpectrelGen2DeviceController::lastScanningDirection() const
{
    const Device* controlled = attachedDevice();
    if (!controlled)
        return kZVDeviceSpectrelLastScanningDirectionUndefined;
    return controlled->stringAttributeForKey(kZVDeviceSpectrelAttributeLastScanningDirection);
}

// The sense is reversed against the attribute: setAdaptiveMeasurements(true) sends kZVDeviceFalse,
// and once the device reports that, this returns true. Text other than kZVDeviceTrue counts as
// off.
bool SpectrelGen2DeviceController::isAdaptiveMeasurements() const
{
    const Device* controlled = attachedDevice();
    return controlled
        && controlled->stringAttributeForKey(kZVDeviceSpectrelAttributeAdaptiveMeasurements) != kZVDeviceTrue;
}

void SpectrelGen2DeviceController::setAdaptiveMeasurements(bool accelerated)
{
    if (attachedDevice())
        sendDirectly(kZVDeviceSpectrelAttributeAdaptiveMeasurements, accelerated ? kZVDeviceFalse : kZVDeviceTrue);
}

void SpectrelGen2DeviceController::ensureNoLedIndicationOnSuccess()
{
    const Device* controlled = attachedDevice();
    // Prepares for setIndicatorLed, which sends nothing until this attribute reads true.
    if (controlled && hasRevisionEOrLater()
        && controlled->stringAttributeForKey(kZVDeviceSpectrelAttributeOnMeasurementSuccessNoLedIndication)
            == kZVDeviceFalse)
        sendDirectly(kZVDeviceSpectrelAttributeOnMeasurementSuccessNoLedIndication, kZVDeviceTrue);
}

void SpectrelGen2DeviceController::setIndicatorLed(int kind)
{
    if (!hasRevisionEOrLater())
        return;
    namespace T = ::ZVDeviceConstantText;
    // Kind 1 and numbers outside 2 to 7 keep this value; kind 4, for example, replaces it with the
    // wait-for-scan-left text.
    const char* value = T::kZVDeviceSpectrelIndicatorLedMeasureSucceeded;
    switch (kind) {
    case 2:
        value = T::kZVDeviceSpectrelIndicatorLedMeasureFailed;
        break;
    case 3:
        value = T::kZVDeviceSpectrelIndicatorLedMeasureWrongRow;
        break;
    case 4:
        value = T::kZVDeviceSpectrelIndicatorLedWaitForScanLeft;
        break;
    case 5:
        value = T::kZVDeviceSpectrelIndicatorLedWaitForScanRight;
        break;
    case 6:
        value = T::kZVDeviceSpectrelIndicatorLedWaitForScan;
        break;
    case 7:
        value = T::kZVDeviceSpectrelIndicatorLedOff;
        break;
    default:
        break;
    }
    // Only when the instrument leaves the indication to the program.
    const Device* controlled = attachedDevice();
    if (controlled
        && controlled->stringAttributeForKey(kZVDeviceSpectrelAttributeOnMeasurementSuccessNoLedIndication)
            == kZVDeviceTrue)
        sendDirectly(kZVDeviceSpectrelAttributeIndicatorLed, value);
}

void SpectrelGen2DeviceController::clearCalibrationAndReset(bool clearInInstrument)
{
    clearCalibration(clearInInstrument);
    // The reset goes around the pending-command matching, so the answer to the clear command sent
    // just before can still be recognised and start the sequence.
    if (attachedDevice() && clearInInstrument)
        sendDirectly("Reset", "All");
}

void SpectrelGen2DeviceController::didMeasure(
    const Command& command, const std::vector<Measurement>& measurements, int code)
{
    // A dual scan that failed or brought no measurements goes back to direction 1, forward; code 0
    // with an empty vector counts as well. The request is made before the base class delivers the
    // result, so it precedes whatever listeners do in reply.
    if ((code != 0 || measurements.empty()) && mode() == kZVDeviceModeScanningReflectanceDual)
        setScanningDirection(1);
    SpectrelDeviceController::didMeasure(command, measurements, code);
}

void SpectrelGen2DeviceController::onDeviceConnected()
{
    const int code = lastLaunchErrorCode();
    if (code != 0) {
        // Step 6 makes the next connection without an error start over at 1, because the base
        // version restarts from 6. Returning early keeps configuration requests from a device
        // whose launch failed.
        setCurrentStep(6, false);
        forEachListener([&](IDeviceControllerListener* listener) { listener->didFail(this, code); });
        return;
    }
    ensureNoLedIndicationOnSuccess();
    SpectrelDeviceController::onDeviceConnected();
}

void SpectrelGen2DeviceController::reportDeviceTo(IDeviceControllerListener* listener)
{
    const int code = lastLaunchErrorCode();
    if (code != 0) {
        setCurrentStep(6, false);
        listener->didFail(this, code);
        return;
    }
    SpectrelDeviceController::reportDeviceTo(listener);
}

void SpectrelGen2DeviceController::onAttributesChanged(const std::map<std::string, std::string>& changes)
{
    forEachListener([&](IDeviceControllerListener* listener) {
        // The cast only selects the receivers: attributesDidChange belongs to the base interface,
        // but listeners of other types are not told.
        if (dynamic_cast<SpectrelDeviceControllerListener*>(listener))
            listener->attributesDidChange(this, changes);
    });
}

bool SpectrelGen2DeviceController::handleDeviceResponse(const CommandResponse& response)
{
    // With false the response goes on to didReceiveResponse, so a failed LampRestore is reported
    // there as an error; true ends its handling here.
    if (response.errorCode() != 0 || response.command().name() != "LampRestore")
        return false;
    const QString title = QCoreApplication::translate("SpectrelGen2DeviceController", "Precision Calibration");
    const QString text = QCoreApplication::translate("SpectrelGen2DeviceController",
        "A precision calibration is necessary.\n This process can take several minutes.");
    const size_t count = listeners().size();
    for (size_t i = 0; i < count; ++i)
        PromptService::information(QApplication::activeWindow(), title, text, QMessageBox::Ok);
    return true;
}

} // namespace ZevrinDevice
