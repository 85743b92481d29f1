/*
 * Drives the display colorimeter through a chain of commands in which each one is sent only on the
 * answer to the one before. selectCalibration starts the chain with the correction key;
 * handleDeviceResponse then sends the screen measure mode, the LED flash and at last the
 * measurement, whose result arrives in didMeasure. Calling measure directly enters at the LED
 * flash. Three pending flags tell which answer comes next, and m_chainReceipt ties that answer to
 * the very command sent. The step number runs beside the chain and decides whether a result is
 * passed on.
 */
#include "LM3DeviceController.h"

#include <cstdlib>

#include <QString>

#include "ControllerSupport.h"
#include "Customization.h"
#include "DeviceConstants.h"
#include "DeviceException.h"
#include "DisplaySelector.h"
#include "DisplayTechnologyNames.h"
#include "Logger.h"
#include "ZevrinDevice/ZVDeviceConstants.h"

namespace ZevrinDevice {

using ControllerSupport::reportError;

namespace {

const char* const kInternalKey = "Calibration_InternalKey";

} // namespace

LM3DeviceController::LM3DeviceController()
    : DeviceController("lm3")
{
}

LM3DeviceController::~LM3DeviceController() noexcept(false) = default;

void LM3DeviceController::measure()
{
    // A new measurement takes the place of any chain still on its way.
    dropChain();
    // The flag takes sendLed's result: with no device nothing went out, and waiting then would tie
    // the chain to the receipt of some earlier command.
    m_ledBeforeMeasurePending = sendLed("FLASH", "0", "0.08", "1");
    if (m_ledBeforeMeasurePending)
        awaitLastCommand();
}

void LM3DeviceController::awaitLastCommand()
{
    // Call this directly after the send. Any command sent in between would become the last one,
    // and the chain would wait for the wrong answer.
    m_chainReceipt.emplace(lastReceipt());
}

bool LM3DeviceController::answersChain(const Command& command) const
{
    return m_chainReceipt && answers(command, *m_chainReceipt);
}

bool LM3DeviceController::awaitsAnswer(const Command& command) const
{
    return answersChain(command);
}

void LM3DeviceController::dropChain()
{
    // Receipt and flags are cleared together; a flag left set could be taken up by the next
    // chain's answer and skip one of its steps.
    m_chainReceipt.reset();
    m_displaySetupPending = false;
    m_measurePending = false;
    m_ledBeforeMeasurePending = false;
}

std::string LM3DeviceController::internalCalibrationKey() const
{
    const Device* controlled = device();
    if (!isAttached() || !controlled)
        return std::string();
    return controlled->stringAttributeForKey(kInternalKey);
}

bool LM3DeviceController::selectCalibration(const std::string& key, bool measureAfterwards)
{
    // While attached, the key in use is read from the device's attributes each time, so a change
    // made elsewhere counts too.
    if (!isAttached() || !device() || key == internalCalibrationKey())
        return false;
    Command command = Command::withName(kZVDeviceCommandSetAttribute);
    command.setArgumentForKey(kInternalKey, "key");
    command.setArgumentForKey(key, "value");
    // The old chain is dropped even when no measurement is to follow, since it would otherwise go
    // on to measure with the correction chosen here.
    dropChain();
    sendCommand(command);
    m_displaySetupPending = measureAfterwards;
    if (measureAfterwards)
        awaitLastCommand();
    return true;
}

void LM3DeviceController::setScreenMeasureModeForDisplay(const std::string& displayName)
{
    if (!isAttached() || !device())
        return;
    // An instrument that supports this mode gets it for whatever display is named; the display's
    // type matters only for the others, where an index other than 2 or 17 falls to the LCD mode.
    std::string value = "AIO";
    if (!supportsAIOMode()) {
        switch (getGenericTypeIndex(QString::fromStdString(displayName))) {
        case 2:
            value = kZVDeviceLumivar3ScreenMeasureModeCRT;
            break;
        case 17:
            value = kZVDeviceLumivar3ScreenMeasureModeBurst;
            break;
        default:
            value = kZVDeviceLumivar3ScreenMeasureModeLCD;
            break;
        }
    }
    Command command = Command::withName(kZVDeviceCommandSetAttribute);
    command.setArgumentForKey(kZVDeviceLumivar3AttributeScreenMeasureMode, "key");
    command.setArgumentForKey(value, "value");
    sendCommand(command);
}

bool LM3DeviceController::supportsAIOMode() const
{
    const Device* controlled = device();
    return controlled && controlled->boolAttributeForKey(::ZVDeviceConstantText::kZVDeviceLumivar3AIOModeSupported);
}

void LM3DeviceController::requestCalibrations()
{
    if (!isAttached() || !device())
        return;
    // The file is offered before the list is requested, so the request for the list goes out after
    // it.
    addCalibrationFromFile();
    sendCommand(Command::withName(kZVDeviceLumivar3CommandGetCalibrations));
}

void LM3DeviceController::addCalibrationFromFile()
{
    Customization* edition = Customization::getInstance();
    QString path;
    // The path is filled in for the failing case as well: the log message and the comparison with
    // the last missing path both use it.
    if (!edition->edrCalibrationFile(path)) {
        // Asked for on every poll of the calibrations: said once for each path, not every few seconds.
        if (!m_missingEdrSaid || path != m_missingEdrPath)
            Logger::getLogger(edition->applicationName() + QStringLiteral("Logger.txt"))
                ->error(VELQUOR_LOCATION, QStringLiteral("EDR file does not exists in the path %1.").arg(path));
        // The flag is kept beside the path because a first missing path that is empty would equal
        // the initial member and go unlogged.
        m_missingEdrSaid = true;
        m_missingEdrPath = path;
        return;
    }
    // Finding the file again arms the message, so a later loss of the same path is logged once
    // more.
    m_missingEdrSaid = false;
    const Device* controlled = device();
    if (!controlled)
        return;
    // The bytes need a named owner, as constData points into them until the string has been built.
    const QByteArray utf8 = path.toUtf8();
    const detail::Owned<ZVMutableDictionaryRef> info(ZVDictionaryCreate());
    const auto key = detail::makeString("filename");
    ZVDictionarySetObjectForKey(
        info.get(), ZVStringWithCStringUsingEncoding(utf8.constData(), kZVStringEncodingUTF8), key.get());
    const auto name = detail::makeString("AddCalibrationFromFile");
    // Straight to the device: not the pending command, and its answer is not awaited.
    ZVDeviceSendCommand(
        detail::as<ZVDeviceRef>(controlled->typeRef()), ZVDeviceCommandWithInfo(name.get(), info.get()));
}

void LM3DeviceController::restartSequence()
{
    // A device must be both attached and present for step 1; otherwise the sequence restarts at 0.
    setCurrentStep(isAttached() && device() ? 1 : 0, true);
}

bool LM3DeviceController::sendLed(const char* config, const char* offTime, const char* onTime, const char* repetition)
{
    // False means that nothing was sent, which measure relies on before it waits for an answer.
    if (!isAttached() || !device())
        return false;
    Command command = Command::withName(kZVDeviceLumivar3CommandSetLed);
    command.setArgumentForKey(config, "LEDConfig");
    command.setArgumentForKey(offTime, "LEDOffTime");
    command.setArgumentForKey(onTime, "LEDOnTime");
    command.setArgumentForKey(repetition, "LEDRepetition");
    sendCommand(command);
    return true;
}

void LM3DeviceController::setLedPatternLong()
{
    sendLed("PULSE", "7.5", "1.4", "128");
}

void LM3DeviceController::setLedPatternShort()
{
    sendLed("FLASH", "0.1", "0.1", "128");
}

void LM3DeviceController::flashTwice()
{
    sendLed("FLASH", "1", "1", "2");
}

void LM3DeviceController::switchLedOff()
{
    sendLed("OFF", "0", "0", "0");
}

void LM3DeviceController::didCalibrate(const Command&, int) { }

void LM3DeviceController::didMeasure(const Command& command, const std::vector<Measurement>& measurements, int code)
{
    // The receipt is released before the error check, so a failed measurement ends the wait as
    // well.
    if (answersChain(command))
        m_chainReceipt.reset();
    // An empty result counts as a failure even with code 0, and that 0 is then what gets reported.
    if (code != 0 || measurements.empty()) {
        reportError(this, code);
        return;
    }
    // A reading that arrives outside the measuring step, such as after a restart to step 1, is
    // dropped without a message.
    if (currentStep() != 3)
        return;
    announceMeasurements(measurements);
}

void LM3DeviceController::didReceiveResponse(const Command&, int code)
{
    if (code != 0)
        reportError(this, code);
}

void LM3DeviceController::onDeviceConnected()
{
    // Only the no-device and failed steps are moved to ready; another step is kept and set again
    // with true, so a sequence under way keeps its place.
    if (currentStep() == 0 || currentStep() == 6)
        setCurrentStep(1, false);
    setCurrentStep(currentStep(), true);
}

void LM3DeviceController::reportDeviceTo(IDeviceControllerListener* listener)
{
    // The same rule as on connecting, but the step is set with false and then told to the one
    // listener given here.
    if (currentStep() == 0 || currentStep() == 6)
        setCurrentStep(1, false);
    listener->stepDidChange(this, currentStep());
}

void LM3DeviceController::onDeviceDisconnected()
{
    // The answer of a step on its way to the device that went is never coming.
    dropChain();
    setCurrentStep(0, true);
    // The extra call exists only in the LM3 listener type, so the cast passes over listeners that
    // implement just the common interface.
    forEachListener([&](IDeviceControllerListener* listener) {
        if (auto* lm3 = dynamic_cast<LM3DeviceControllerListener*>(listener))
            lm3->deviceDidDisconnect();
    });
}

void LM3DeviceController::refreshDeviceState(IDeviceControllerListener* listener)
{
    setCurrentStep(0, false);
    listener->stepDidChange(this, 0);
}

void LM3DeviceController::onModeChanged(const std::string& mode)
{
    announceMode(mode);
}

void LM3DeviceController::prepareStep() { }

DeviceControllerStep LM3DeviceController::nextStep()
{
    if (!device())
        return 0;
    // The sequence alternates between 1 and 3, and a failure at 6 returns to 1. With a device
    // present, any other step, 0 included, throws, so the step must be set to 1 before the
    // sequence is moved on.
    switch (currentStep()) {
    case 1:
        return 3;
    case 3:
    case 6:
        return 1;
    default:
        throw ZEVRIN_DEVICE_EXCEPTION("nextStep undefined");
    }
}

void LM3DeviceController::notifyStep()
{
    announceStep();
}

bool LM3DeviceController::handleDeviceResponse(const CommandResponse& response)
{
    // A failed answer never advances the chain; false leaves it unhandled here.
    if (response.errorCode() != 0)
        return false;
    const std::string name = response.command().name();
    if (name == kZVDeviceLumivar3CommandGetCalibrations) {
        // No data, or data that does not decode, throws "NULL value" to the callback bridge.
        const std::vector<std::map<std::string, std::string>> entries = response.data().arrayFromData();
        std::vector<std::string> keys;
        for (const auto& entry : entries) {
            const auto type = entry.find("Type");
            const auto key = entry.find("InternalKey");
            // An entry needs both fields and a type that is not negative. Type "-1" is left out,
            // while text without a leading number reads as 0 and is kept.
            if (type != entry.end() && std::atoi(type->second.c_str()) >= 0 && key != entry.end())
                keys.push_back(key->second);
        }
        forEachListener([&](IDeviceControllerListener* listener) {
            if (auto* lm3 = dynamic_cast<LM3DeviceControllerListener*>(listener))
                lm3->calibrationsDidArrive(this, keys);
        });
        return true;
    }
    // Each step of a chain goes on only on its own answer: another command's answer (the display
    // selector's, the page's LED) is no step of it.
    const bool chain = answersChain(response.command());
    // Two steps of the chain are answered under this same name, so the flags tell them apart:
    // first the correction key, then the screen measure mode.
    if (name == kZVDeviceCommandSetAttribute) {
        if (m_displaySetupPending && chain && isAttached()) {
            // The flag is cleared before the next command goes out, so one answer moves the chain
            // on by one step.
            m_displaySetupPending = false;
            setScreenMeasureModeForDisplay(
                DisplaySelector::getInstance()->getCurrentDisplayName().toUtf8().toStdString());
            m_measurePending = true;
            awaitLastCommand();
            return true;
        }
        if (m_measurePending && chain && isAttached()) {
            m_measurePending = false;
            measure();
            return true;
        }
        return false;
    }
    if (name == kZVDeviceLumivar3CommandSetLed && m_ledBeforeMeasurePending && chain) {
        m_ledBeforeMeasurePending = false;
        // The base class's measure is named on purpose. The override would drop the chain and
        // flash the LED again, and each flash's answer would start another flash.
        DeviceController::measure();
        awaitLastCommand();
        return true;
    }
    return false;
}

} // namespace ZevrinDevice
