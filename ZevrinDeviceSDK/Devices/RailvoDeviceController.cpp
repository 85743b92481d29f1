/*
 * Runs a chart on the measuring table: calibration, layout, three corner readings, the scan and
 * the release of the sheet. The usual path is 1, 2 if uncalibrated, 100 unless already in spot
 * reflectance, 104, 101 to 103, 105, 4, 107 and back to 1; a cancelled scan goes by 5 and 106.
 * nextStep holds this order and prepareStep the commands that belong to a step. The device's
 * answers, handled in didMeasure and didReceiveResponse, move it on. The corners and the layout
 * are kept in members, which measure sends along with each scan command.
 */
#include "RailvoDeviceController.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include <QApplication>
#include <QCoreApplication>

#include "ConfirmationMessage.h"
#include "ControllerSupport.h"
#include "DeviceConstants.h"
#include "DeviceException.h"
#include "PromptService.h"
#include "ServiceSettings.h"

namespace ZevrinDevice {

namespace {

const char* const kFoilOn = "yes";
const char* const kFoilOff = "no";

// The leading decimal number of a text, in the C locale whatever the program's; 0 when there is
// none (the table reports positions as "x" and "y" texts).
float leadingNumber(const std::string& text)
{
    const char* first = text.c_str();
    const char* last = first + text.size();
    // std::from_chars skips no blanks and takes no plus sign, so both are stepped over by hand
    // here.
    while (first < last && (*first == ' ' || *first == '\t' || *first == '\n'))
        ++first;
    if (first < last && *first == '+')
        ++first;
    double value = 0;
    // Text after the number is ignored, so "12.5 mm" gives 12.5.
    return std::from_chars(first, last, value).ec == std::errc() ? float(value) : 0.0f;
}

// A whole text as a decimal integer with blanks around it; anything else 0.
int wholeDecimal(const char* text)
{
    const char* first = text;
    const char* last = text + std::strlen(text);
    while (first < last && (*first == ' ' || *first == '\t' || *first == '\n' || *first == '\r'))
        ++first;
    while (last > first && (last[-1] == ' ' || last[-1] == '\t' || last[-1] == '\n' || last[-1] == '\r'))
        --last;
    if (first < last && *first == '+')
        ++first;
    int value = 0;
    const auto read = std::from_chars(first, last, value);
    // The read must end exactly at the trimmed end: "263" with a line break gives 263, but "1.07"
    // stops at the point and gives 0, as does a number too large for int.
    return read.ec == std::errc() && read.ptr == last && first < last ? value : 0;
}

double distance(float ax, float ay, float bx, float by)
{
    const double dx = double(ax - bx);
    const double dy = double(ay - by);
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

RailvoDeviceController::RailvoDeviceController()
    : DeviceController(kZVDeviceIdentifierRailvo)
{
}

RailvoDeviceController::~RailvoDeviceController() noexcept(false) = default;

void RailvoDeviceController::fail(int code)
{
    ControllerSupport::reportError(this, code);
}

void RailvoDeviceController::sendSetAttribute(const std::string& key, const std::string& value)
{
    Command command = Command::withName(kZVDeviceCommandSetAttribute);
    command.setArgumentForKey(key, "key");
    command.setArgumentForKey(value, "value");
    sendCommand(command);
}

void RailvoDeviceController::measure()
{
    // With every row read, or no rows set, there is nothing left to ask for.
    if (!(m_rowsMeasured < m_rows))
        return;
    Command command = Command::withName(kZVDeviceCommandMeasure);
    command.setFloatArgumentForKey(m_topLeftX, kZVDeviceRailvoCmdArgChartTopLeftX);
    command.setFloatArgumentForKey(m_topLeftY, kZVDeviceRailvoCmdArgChartTopLeftY);
    command.setFloatArgumentForKey(m_bottomLeftX, kZVDeviceRailvoCmdArgChartBotLeftX);
    command.setFloatArgumentForKey(m_bottomLeftY, kZVDeviceRailvoCmdArgChartBotLeftY);
    command.setFloatArgumentForKey(m_bottomRightX, kZVDeviceRailvoCmdArgChartBotRightX);
    command.setFloatArgumentForKey(m_bottomRightY, kZVDeviceRailvoCmdArgChartBotRightY);
    command.setIntArgumentForKey(m_rows, kZVDeviceRailvoCmdArgChartNumberOfRows);
    command.setIntArgumentForKey(m_columns, kZVDeviceRailvoCmdArgChartNumberOfColumns);
    command.setIntArgumentForKey(m_columnsInLastRow, kZVDeviceRailvoCmdArgChartNumberOfColumnsInLastRow);
    // m_rowsMeasured doubles as the index, from 0, of the next row. With measurements per spot
    // set, each command names one row; without them, one command covers the whole chart and its
    // rows arrive one after another.
    if (m_measurementsPerSpot > 0)
        command.setIntArgumentForKey(m_rowsMeasured, kZVDeviceRailvoCmdArgChartRowToScan);
    command.setIntArgumentForKey(m_measurementsPerSpot, kZVDeviceRailvoCmdArgChartNumberOfMeasurementsPerSpot);
    sendCommand(command);
}

int RailvoDeviceController::illuminationMode() const
{
    const Device* controlled = device();
    if (!controlled)
        return -1;
    // The device's numbers are translated: 1 becomes 0 and 0 becomes 2. Anything else gives -1,
    // the same as having no device.
    switch (controlled->intAttributeForKey(kZVDeviceAttributeIlluminationMode)) {
    case 1:
        return 0;
    case 0:
        return 2;
    default:
        return -1;
    }
}

void RailvoDeviceController::setChartLayout(
    int rows, int columns, bool lowResolution, int measurementsPerSpot, int columnsInLastRow)
{
    m_rows = rows;
    m_columns = columns;
    m_measurementsPerSpot = measurementsPerSpot;
    m_columnsInLastRow = columnsInLastRow;
    // Sent after the fields are stored, because the answer to this attribute is what moves the
    // sequence from 104 to the corners.
    sendSetAttribute(kZVDeviceAttributeLowResolutionScan, lowResolution ? "yes" : "no");
}

bool RailvoDeviceController::checkCornerPositions(
    double patchWidth, double patchHeight, eWorkflowType workflowType, int& failure)
{
    // The three corners form a triangle whose right angle should lie at the bottom left, with the
    // diagonal as its longest side.
    const double bottomEdge = distance(m_bottomRightX, m_bottomRightY, m_bottomLeftX, m_bottomLeftY);
    const double leftEdge = distance(m_topLeftX, m_topLeftY, m_bottomLeftX, m_bottomLeftY);
    const double diagonal = distance(m_topLeftX, m_topLeftY, m_bottomRightX, m_bottomRightY);
    // The factor as the table's own tools use it, not the exact 180/pi.
    const double angleSum
        = 57.295827908797776 * std::asin(bottomEdge / diagonal) + 57.295827908797776 * std::asin(leftEdge / diagonal);
    // In a right triangle the two other angles add up to 90: edges of 200 and 150 with a diagonal
    // of 250 give about 53.13 + 36.87. The test is written negated so that NaN fails too, as from
    // corners that coincide or an edge longer than the diagonal.
    if (!(std::fabs(90.0 - angleSum) <= 2.0)) {
        failure = 0;
        // Back at 104, the answer to a new setChartLayout leads to the first corner again. The
        // output failure is 0 for a wrong angle and 1 for a wrong size, and stays untouched on
        // success.
        setCurrentStep(104, false);
        return false;
    }
    const int type = int(workflowType);
    // For these workflow types the angle alone decides, and the sheet's size is not compared with
    // the layout.
    if (type == 13 || type == 18 || type == 19)
        return true;
    // Each column counts one unit more than its patch width. Ten columns of width 8 expect a
    // bottom edge of 90, so 70 to 110 passes; twenty rows of height 7 expect a left edge of 140.
    if (std::fabs(leftEdge - m_rows * patchHeight) <= 20 && std::fabs(bottomEdge - m_columns * (patchWidth + 1)) <= 20)
        return true;
    failure = 1;
    setCurrentStep(104, false);
    return false;
}

void RailvoDeviceController::resetStepToReady()
{
    setCurrentStep(1, false);
}

void RailvoDeviceController::resetStepToFinished()
{
    setCurrentStep(106, false);
}

void RailvoDeviceController::requestCancel()
{
    // Only a note: didMeasure acts on it after the row being read has been delivered, whereas
    // cancelScan stops without waiting for a row.
    m_stopRequested = true;
}

void RailvoDeviceController::cancelScan()
{
    // Outside the scan there is nothing to cancel, and step 5 would wait for an answer to a
    // command with no scan behind it.
    if (currentStep() != 4)
        return;
    m_stopRequested = false;
    setCurrentStep(5, true);
    sendCommand(Command::withName(kZVDeviceCommandCancelMeasure));
}

void RailvoDeviceController::abandonSheet()
{
    m_stopRequested = false;
    // The sequence passes through 106 only so that prepareStep switches the foil off and lets go
    // of the sheet; the final step is set after that.
    setCurrentStep(106, false);
    prepareStep();
    setCurrentStep(isAttached() ? 1 : 0, false);
}

bool RailvoDeviceController::hasRevisionEOrLater() const
{
    const Device* controlled = device();
    return controlled && hasRevisionEOrLater(*controlled);
}

bool RailvoDeviceController::hasRevisionEOrLater(const Device& device) const
{
    const std::string revision = device.stringAttributeForKey(kZVDeviceHardwareRevision);
    // Accepts a first letter from E to Z. E gives 0 and Z gives 21, while D gives -1, which wraps
    // to 255 as an unsigned char and is refused.
    return !revision.empty() && static_cast<unsigned char>(revision[0] - 'E') < 22;
}

bool RailvoDeviceController::hasUVLed() const
{
    return hasFeature(kZVDeviceSpectrelFeatureHasUVLed);
}

bool RailvoDeviceController::isUVExcludedIllumination() const
{
    return illuminationMode() == 2;
}

void RailvoDeviceController::requestFirmwareVersion()
{
    const Device* controlled = device();
    if (!isAttached() || !controlled)
        return;
    Command command = Command::withName("GetOption");
    command.setArgumentForKey("Q5T_FirmwareVersion", "key");
    // Sent through the device and not through this class's sendCommand; handleDeviceResponse
    // recognises the answer by its command name.
    controlled->sendCommand(command);
}

QString RailvoDeviceController::firmwareWarningText(int firmware)
{
    // The number holds the major version times 256 plus the minor one: 262 is 1 * 256 + 6 and
    // reads 1.06, the minor part padded to two digits.
    return QCoreApplication::translate("RailvoDeviceController", "Your Railvo table runs firmware version %1.%2")
               .arg(firmware / 256)
               .arg(firmware % 256, 2, 10, QLatin1Char('0'))
        + QLatin1Char('\n');
}

QString RailvoDeviceController::firmwareWarningInformativeText()
{
    return QCoreApplication::translate("RailvoDeviceController",
        "To enable M1 measurements using an Spectrel2 device, please visit the internet website %1 for upgrading your "
        "device to Railvo firmware version 1.07 or later.")
        .arg(Settings().railvoSupportAddress());
}

bool RailvoDeviceController::firmwareNumber(const void* bytes, long length, int& number)
{
    // The upper limit leaves room for the terminator in the 128-byte buffer. On false the caller's
    // number is unchanged.
    if (!bytes || length < 3 || length > 127)
        return false;
    char text[128] = {};
    std::memcpy(text, bytes, size_t(length));
    text[length] = '\0';
    // True tells only that the length was acceptable; text that is not a whole number still yields
    // 0.
    number = wholeDecimal(text);
    return true;
}

float RailvoDeviceController::positionCoordinate(const std::string& text)
{
    return leadingNumber(text);
}

void RailvoDeviceController::showFirmwareWarning(int firmware)
{
    ConfirmationMessage warning(
        firmwareWarningText(firmware), firmwareWarningInformativeText(), QApplication::activeWindow(), QMessageBox::Ok);
    // A "Do not show again." answer stored under the same text stands; the box's own exec would
    // honour it too, but a test's prompt service runs the box in its place.
    if (warning.isShownAgain())
        PromptService::run(warning);
}

void RailvoDeviceController::didBeginCalibrate(const Command&)
{
    announceCalibrationBegan();
}

void RailvoDeviceController::didCalibrate(const Command&, int code)
{
    forEachListener([&](IDeviceControllerListener* listener) {
        if (code != 0)
            listener->didFail(this, code);
        else
            listener->calibrationDidFinish(this, 1, 0);
    });
}

void RailvoDeviceController::didMeasure(const Command& command, const std::vector<Measurement>& measurements, int code)
{
    // A scan's rows answer the command that asked for them; once another command went out (the
    // sheet was cancelled or done), what that scan still says is over.
    const bool scanRow = !command.argumentForKey(kZVDeviceRailvoCmdArgChartNumberOfRows).empty();
    // The row-count argument, which only measure sets here, marks a command as a scan. Position
    // readings lack it and are not filtered at this point.
    if (scanRow && !answersLastCommand(command))
        return;
    if (code != 0 || measurements.empty()) {
        // Listeners hear of the failure before the step changes to 6, and an empty reading is
        // reported with whatever code came, even 0.
        forEachListener([&](IDeviceControllerListener* listener) { listener->didFail(this, code); });
        setCurrentStep(6, true);
        return;
    }
    const int step = currentStep();
    if (step == 4) {
        // A button pressed on the table meanwhile reads no row.
        if (!answersLastCommand(command))
            return;
        // The count rises before listeners are told, and this row keeps its own value in measured:
        // rows that arrive during the announcement raise the member further.
        const int measured = ++m_rowsMeasured;
        announceMeasurements(measurements);
        // A listener may run a device pass meanwhile (the page's highlight does), in which the
        // following rows arrive and the last of them moves the sequence on; this row then has
        // nothing more to do.
        if (currentStep() != 4)
            return;
        // A stop takes precedence over the end of the chart, so a request made during the last row
        // still goes through the cancel path and not on to 107.
        if (m_stopRequested) {
            setCurrentStep(5, true);
            sendCommand(Command::withName(kZVDeviceCommandCancelMeasure));
        } else if (measured == m_rows) {
            beginSequence();
        } else if (m_measurementsPerSpot > 0) {
            // Asks for the next row by itself. With three rows the commands name rows 0, 1 and 2,
            // and the third result makes measured equal to m_rows. Without measurements per spot
            // nothing is sent, as the first command still delivers the rest.
            measure();
        }
        return;
    }
    // A corner is a position reading; a row of a scan is none.
    if (step < 101 || step > 103 || scanRow)
        return;
    // "Out of bounds" from a position reading without colours reaches the callback bridge.
    const Measurement position = measurements.front();
    const MeasurementRep first = position.representationAtIndex(0);
    const float x = positionCoordinate(first.attributeForKey("x"));
    const float y = positionCoordinate(first.attributeForKey("y"));
    // The step tells which corner was read. Once it is stored, the sequence moves on: 101 to 102,
    // 102 to 103, and 103 to 105.
    if (step == 101) {
        m_topLeftX = x;
        m_topLeftY = y;
    } else if (step == 102) {
        m_bottomLeftX = x;
        m_bottomLeftY = y;
    } else {
        m_bottomRightX = x;
        m_bottomRightY = y;
    }
    beginSequence();
}

// At a corner the press is the user's answer; the foil's commands may still be on their way then.
bool RailvoDeviceController::takesButtonReadingWhilePending() const
{
    const int step = currentStep();
    return step >= 101 && step <= 103;
}

void RailvoDeviceController::didSetMode(const Command&, int code)
{
    if (code != 0) {
        fail(code);
        return;
    }
    announceModeWhileAttached();
}

void RailvoDeviceController::didReceiveResponse(const Command& command, int code)
{
    if (code != 0) {
        fail(code);
        return;
    }
    if (command.name() != kZVDeviceCommandSetAttribute)
        return;
    const std::string key = command.argumentForKey("key");
    // Second half of switchFoilOn: the foil itself follows only after the table has confirmed its
    // button.
    if (key == kZVDeviceRailvoAttributeEnableElectrostaticFoilButton && command.argumentForKey("value") == kFoilOn)
        sendSetAttribute(kZVDeviceRailvoAttributeEnableElectrostaticFoil, kFoilOn);
    // The layout's answer moves the sheet on while it waits for it, not once it was given up.
    if (key == kZVDeviceAttributeLowResolutionScan && currentStep() == 104)
        beginSequence();
}

void RailvoDeviceController::didCancelMeasure(const Command&)
{
    // The cancel is over, so the request must not carry into another scan. The step is then set to
    // 106, prepared to switch the foil off, and announced last.
    m_stopRequested = false;
    setCurrentStep(106, false);
    prepareStep();
    notifyStep();
}

void RailvoDeviceController::onDeviceConnected()
{
    setCurrentStep(1, true);
    requestFirmwareVersion();
}

void RailvoDeviceController::reportDeviceTo(IDeviceControllerListener* listener)
{
    setCurrentStep(1, false);
    // Only the listener given here is told, since the step was set with false; the firmware is
    // asked for on this path just as on connecting.
    listener->stepDidChange(this, 1);
    requestFirmwareVersion();
}

void RailvoDeviceController::onDeviceDisconnected()
{
    setCurrentStep(0, true);
}

void RailvoDeviceController::refreshDeviceState(IDeviceControllerListener* listener)
{
    setCurrentStep(0, false);
    listener->stepDidChange(this, 0);
}

void RailvoDeviceController::onAttributesChanged(const std::map<std::string, std::string>& changes)
{
    forEachListener([&](IDeviceControllerListener* listener) { listener->attributesDidChange(this, changes); });
}

void RailvoDeviceController::switchFoilOn()
{
    const Device* controlled = device();
    if (!controlled)
        return;
    // The foil button is always enabled before the foil.
    if (controlled->stringAttributeForKey(kZVDeviceRailvoAttributeEnableElectrostaticFoilButton) == kFoilOn)
        sendSetAttribute(kZVDeviceRailvoAttributeEnableElectrostaticFoil, kFoilOn);
    else
        sendSetAttribute(kZVDeviceRailvoAttributeEnableElectrostaticFoilButton, kFoilOn);
}

void RailvoDeviceController::prepareStep()
{
    switch (currentStep()) {
    case 4:
        // Each scan starts from row 0, and a stop requested before it is forgotten.
        m_rowsMeasured = 0;
        m_stopRequested = false;
        break;
    case 101:
        switchFoilOn();
        break;
    case 104: {
        Command command = Command::withName(kZVDeviceRailvoCommandSetDevicePosition);
        command.setArgumentForKey("283.299988", "x");
        command.setArgumentForKey("137.199997", "y");
        sendCommand(command);
        break;
    }
    // Both endings, cancelled and completed, release the sheet in the same way.
    case 106:
    case 107:
        sendSetAttribute(kZVDeviceRailvoAttributeEnableElectrostaticFoil, kFoilOff);
        break;
    default:
        break;
    }
}

DeviceControllerStep RailvoDeviceController::nextStep()
{
    const Device* controlled = device();
    if (!isAttached() || !controlled)
        return 0;
    // Step 100 is left out when the device is already in spot reflectance, the mode the following
    // steps go on with.
    const auto calibratedStep = [controlled] { return controlled->mode() == kZVDeviceModeSpotReflectance ? 104 : 100; };
    switch (currentStep()) {
    case 1:
        return controlled->calibrationStatus() != 1 ? 2 : calibratedStep();
    case 2:
        // If the instrument is still uncalibrated after the calibration step, the sequence goes
        // back to ready and does not go on to the layout.
        return controlled->calibrationStatus() != 1 ? 1 : calibratedStep();
    case 4:
        return 107;
    case 5:
        return 106;
    case 6:
    case 106:
    case 107:
        return 1;
    case 100:
        return 104;
    case 101:
        return 102;
    case 102:
        return 103;
    case 103:
        return 105;
    case 104:
        return 101;
    case 105:
        return 4;
    default:
        throw ZEVRIN_DEVICE_EXCEPTION("nextStep undefined");
    }
}

void RailvoDeviceController::notifyStep()
{
    announceStep();
}

bool RailvoDeviceController::handleDeviceResponse(const CommandResponse& response)
{
    if (response.errorCode() != 0 || response.command().name() != "GetOption")
        return false;
    const ZVDataRef data = ZVDeviceCommandResponseGetData(detail::as<ZVDeviceCommandResponseRef>(response.typeRef()));
    if (!data)
        return false;
    // The answer is claimed as handled even when no check is waiting, so it is not treated as some
    // other response.
    if (!m_firmwareCheckPending)
        return true;
    int firmware = 0;
    if (!firmwareNumber(ZVDataGetBytes(data), long(ZVDataGetLength(data)), firmware))
        return true;
    // 262 stands for 1.06, so 1.07, which is 263, and later versions pass without a warning and
    // leave the check pending.
    if (firmware > 262)
        return true;
    // Cleared before the prompt runs, so another version answer that arrives meanwhile opens no
    // second prompt.
    m_firmwareCheckPending = false;
    // Takes off an override cursor, such as a wait cursor, so the prompt appears with the normal
    // pointer; Qt does nothing here if none is set.
    QApplication::restoreOverrideCursor();
    showFirmwareWarning(firmware);
    return true;
}

} // namespace ZevrinDevice
