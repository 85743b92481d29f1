/*
 * Drives a sheet-fed reader through one chart at a time by sending commands and reacting to their
 * answers. Handlers that finish a stage call beginSequence, and nextStep names the stage that
 * follows, so the order of work lives in that one switch. The chart attributes are shared state:
 * setChartAttributes stores them, didPrescan may overwrite their geometry, and measure and
 * didMeasure rely on the row count. Errors from sending the layout, prescanning or measuring take
 * a detour through a command to the reader before fail reports them.
 */
#include "SheetraDeviceController.h"

#include <locale>
#include <sstream>

#include "ControllerSupport.h"
#include "DeviceConstants.h"
#include "DeviceException.h"

namespace ZevrinDevice {

namespace {

// As the standard stream writes a float, in the C locale: 12.5, 210, 1.23457e+06.
std::string streamed(float value)
{
    std::ostringstream out;
    // The texts are later joined with commas, so a global locale that writes 12,5 or groups
    // thousands would add false separators and shift every value after it.
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

std::string join(const std::vector<std::string>& parts)
{
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += ',';
        out += parts[i];
    }
    return out;
}

} // namespace

SheetraChartAttributes& SheetraChartAttributes::operator=(const SheetraGeometry& geometry)
{
    rows = geometry.rows;
    columns = geometry.columns;
    chartWidth = geometry.chartWidth;
    largeBarWidth = geometry.largeBarWidth;
    largeBarHeight = geometry.largeBarHeight;
    distanceToLargeBar = geometry.distanceToLargeBar;
    distanceToFirstLineY = geometry.distanceToFirstLineY;
    markerDistance = geometry.markerDistance;
    patchWidth = geometry.patchWidth;
    patchHeight = geometry.patchHeight;
    distanceToFirstField = geometry.distanceToFirstField;
    return *this;
}

SheetraDeviceController::SheetraDeviceController()
    : DeviceController(kZVDeviceIdentifierSheetra)
{
}

SheetraDeviceController::~SheetraDeviceController() noexcept(false) = default;

void SheetraDeviceController::fail(int code)
{
    ControllerSupport::reportError(this, code);
}

void SheetraDeviceController::measure()
{
    // Without a row count didMeasure could not tell the last row. For a barcode chart the count
    // normally comes from didPrescan, so measuring has to wait for the prescan.
    if (m_chartAttributes.rows <= 0) {
        fail(-1);
        return;
    }
    sendCommand(Command::withName(kZVDeviceCommandMeasure));
}

bool SheetraDeviceController::isChartInDevice() const
{
    const Device* controlled = device();
    return isAttached() && controlled
        && controlled->stringAttributeForKey(kZVDeviceSheetraAttributeIsChartInDevice) == "YES";
}

void SheetraDeviceController::prescan()
{
    sendCommand(Command::withName(kZVDeviceSheetraCommandPrescan));
}

// The reader gets keys and values as two parallel comma-separated lists, so the order here must
// match chartAttributeValues entry by entry: 2 entries for a barcode chart, 13 otherwise. Add or
// move a key in both methods together.
std::string SheetraDeviceController::chartAttributeKeys(const SheetraChartAttributes& attributes)
{
    if (attributes.barcodeChart)
        return join({ kZVDeviceSheetraAttributeChartType, kZVDeviceAttributeIlluminationMode });
    return join({ kZVDeviceSheetraAttributeChartType, kZVDeviceAttributeIlluminationMode,
        kZVDeviceSheetraAttributeChartNumberOfRows, kZVDeviceSheetraAttributeChartNumberOfColumns,
        kZVDeviceSheetraAttributeChartWidth, kZVDeviceSheetraAttributeChartLargeBarWidth,
        kZVDeviceSheetraAttributeChartLargeBarHeight, kZVDeviceSheetraAttributeChartDistanceToLargeBar,
        kZVDeviceSheetraAttributeChartDistanceToFirstLineY, kZVDeviceSheetraAttributeChartMarkerDistance,
        kZVDeviceSheetraAttributeChartPatchWidth, kZVDeviceSheetraAttributeChartPatchHeight,
        kZVDeviceSheetraAttributeChartDistanceToFirstField });
}

std::string SheetraDeviceController::chartAttributeValues(const SheetraChartAttributes& a)
{
    const std::string type
        = a.barcodeChart ? kZVDeviceSheetraChartTypeBarcodeChartInfo : kZVDeviceSheetraChartTypeNative;
    const std::string illumination = a.dualScan ? "0" : "1";
    // A barcode chart sends no geometry, since didPrescan reads it back from the device.
    if (a.barcodeChart)
        return join({ type, illumination });
    return join({ type, illumination, std::to_string(a.rows), std::to_string(a.columns), streamed(a.chartWidth),
        streamed(a.largeBarWidth), streamed(a.largeBarHeight), streamed(a.distanceToLargeBar),
        streamed(a.distanceToFirstLineY), streamed(a.markerDistance), streamed(a.patchWidth), streamed(a.patchHeight),
        streamed(a.distanceToFirstField) });
}

void SheetraDeviceController::setChartAttributes(const SheetraChartAttributes& attributes)
{
    // Stored before sending, so the handlers that run on the answers already see this chart. For a
    // barcode chart the geometry kept here lasts only until a successful prescan.
    m_chartAttributes = attributes;
    Command command = Command::withName(kZVDeviceCommandSetAttributes);
    command.setArgumentForKey(chartAttributeKeys(attributes), "keys");
    command.setArgumentForKey(chartAttributeValues(attributes), "values");
    sendCommand(command);
}

void SheetraDeviceController::cancelMeasure()
{
    // Step 5 covers the time until the cancel is answered; didCancelMeasure then sets 304.
    setCurrentStep(5, true);
    sendCommand(Command::withName(kZVDeviceCommandCancelMeasure));
}

std::string SheetraDeviceController::barcodeText() const
{
    const Device* controlled = device();
    return controlled ? controlled->stringAttributeForKey(kZVDeviceSheetraAttributeBarCodeText) : std::string();
}

bool SheetraDeviceController::isXl() const
{
    const Device* controlled = device();
    return isAttached() && controlled && controlled->stringAttributeForKey(kZVDeviceSheetraAttributeIsXl) == "YES";
}

bool SheetraDeviceController::supportsM1() const
{
    const Device* controlled = device();
    if (!controlled)
        return false;
    const auto key = detail::makeString(kZVDeviceAttributeAvailableIlluminations);
    const ZVArrayRef illuminations
        = ZVDeviceGetAttributeForKeyAsArray(detail::as<ZVDeviceRef>(controlled->typeRef()), key.get());
    // A device without this attribute gives a null array, which counts as empty and so as no M1.
    const ZVIndex count = illuminations ? ZVArrayGetCount(illuminations) : 0;
    for (ZVIndex i = 0; i < count; ++i) {
        const char* text = ZVStringGetCString(detail::as<ZVStringRef>(ZVArrayGetValueAtIndex(illuminations, i)));
        // The search is for a part of the text, so an entry that names M1 among other conditions
        // also counts. The null check must come first, as std::string cannot be built from a null
        // pointer.
        if (text && std::string(text).find("M1") != std::string::npos)
            return true;
    }
    return false;
}

void SheetraDeviceController::resetStepToReady()
{
    setCurrentStep(1, false);
}

// The code travels as an extra argument on the command itself, and didReceiveResponse reads it
// back from there: code 6 goes out as 6.0 and ends in fail(6). The pass count is cleared because
// the error ends the current scan, and a leftover count would make the next dual scan finish
// early.
void SheetraDeviceController::routeErrorToReader(int code)
{
    m_passCount = 0;
    Command command = Command::withName(kZVDeviceCommandSetAttribute);
    command.setArgumentForKey(kZVDeviceSheetraAttributeChartType, "key");
    command.setArgumentForKey(kZVDeviceSheetraChartTypeBarcodeChartInfo, "value");
    command.setFloatArgumentForKey(float(code), "ErrorCode");
    sendCommand(command);
}

// No step in nextStep waits for a calibration, so its answer changes nothing.
void SheetraDeviceController::didCalibrate(const Command&, int) { }

void SheetraDeviceController::didMeasure(const Command&, const std::vector<Measurement>& measurements, int code)
{
    if (code != 0) {
        routeErrorToReader(code);
        return;
    }
    if (measurements.empty()) {
        // Routed as "Device failed to measure": with code 0 the reader's answer would report
        // nothing and the view would wait at step 4 for ever.
        routeErrorToReader(6);
        return;
    }
    // The listeners get the colours before the step can move on to complete.
    announceMeasurements(measurements);
    // "Out of bounds" from a reading without colours reaches the callback bridge.
    const Measurement last = measurements.back();
    // Rows count from 0, so a chart of 20 rows is at its end when the last measurement carries row
    // 19.
    m_rowIndex = last.representationAtIndex(0).intAttributeForKey("Row");
    if (m_chartAttributes.rows != m_rowIndex + 1)
        return;
    if (!m_chartAttributes.dualScan) {
        m_passCount = 0;
        beginSequence();
        return;
    }
    ++m_passCount;
    // In a dual scan the last row has to arrive several times: 0 | 2 gives 2 times without M1, 1 |
    // 2 gives 3 times with it. Earlier arrivals only raise the count and leave the step at
    // measuring.
    if (m_passCount == ((supportsM1() ? 1 : 0) | 2)) {
        m_passCount = 0;
        beginSequence();
    }
}

void SheetraDeviceController::didSetMode(const Command&, int code)
{
    if (code != 0) {
        fail(code);
        return;
    }
    announceModeWhileAttached();
}

void SheetraDeviceController::didReceiveResponse(const Command& command, int code)
{
    const float routed = command.floatAttributeForKey("ErrorCode");
    // This test must stay ahead of the one on code. If the reader also refuses the routed command,
    // the first error is still the one reported; otherwise it would be routed again and again.
    if (routed != 0) {
        fail(int(routed));
        return;
    }
    if (code != 0) {
        routeErrorToReader(code);
        return;
    }
    // Only the layout command, sent with the plural SetAttributes, moves the sequence on.
    if (command.name() == kZVDeviceCommandSetAttributes)
        beginSequence();
}

void SheetraDeviceController::didCancelMeasure(const Command&)
{
    setCurrentStep(304, true);
}

void SheetraDeviceController::didPrescan(const Command&, int code)
{
    if (code != 0) {
        routeErrorToReader(code);
        return;
    }
    const Device* controlled = device();
    if (!isAttached() || !controlled)
        return;
    // The geometry has to be in place before the listeners are told, as they may ask for rows or
    // start measuring from the callback. The two flags keep the values given to
    // setChartAttributes.
    if (m_chartAttributes.barcodeChart) {
        SheetraChartAttributes& a = m_chartAttributes;
        a.rows = controlled->intAttributeForKey(kZVDeviceSheetraAttributeChartNumberOfRows);
        a.columns = controlled->intAttributeForKey(kZVDeviceSheetraAttributeChartNumberOfColumns);
        a.chartWidth = controlled->floatAttributeForKey(kZVDeviceSheetraAttributeChartWidth);
        a.largeBarWidth = controlled->floatAttributeForKey(kZVDeviceSheetraAttributeChartLargeBarWidth);
        a.largeBarHeight = controlled->floatAttributeForKey(kZVDeviceSheetraAttributeChartLargeBarHeight);
        a.distanceToLargeBar = controlled->floatAttributeForKey(kZVDeviceSheetraAttributeChartDistanceToLargeBar);
        a.distanceToFirstLineY = controlled->floatAttributeForKey(kZVDeviceSheetraAttributeChartDistanceToFirstLineY);
        a.markerDistance = controlled->floatAttributeForKey(kZVDeviceSheetraAttributeChartMarkerDistance);
        a.patchWidth = controlled->floatAttributeForKey(kZVDeviceSheetraAttributeChartPatchWidth);
        a.patchHeight = controlled->floatAttributeForKey(kZVDeviceSheetraAttributeChartPatchHeight);
        a.distanceToFirstField = controlled->floatAttributeForKey(kZVDeviceSheetraAttributeChartDistanceToFirstField);
    }
    forEachListener([&](IDeviceControllerListener* listener) {
        // Listeners that implement only the general interface are passed over.
        if (auto* sheetra = dynamic_cast<SheetraDeviceControllerListener*>(listener))
            sheetra->prescanDidFinish(this);
    });
}

void SheetraDeviceController::onDeviceConnected()
{
    setCurrentStep(1, true);
}

void SheetraDeviceController::reportDeviceTo(IDeviceControllerListener* listener)
{
    // Only the listener passed in is told directly, with the step already set in case it asks
    // back.
    setCurrentStep(1, false);
    listener->stepDidChange(this, 1);
}

void SheetraDeviceController::onDeviceDisconnected()
{
    setCurrentStep(0, true);
}

void SheetraDeviceController::refreshDeviceState(IDeviceControllerListener* listener)
{
    setCurrentStep(0, false);
    listener->stepDidChange(this, 0);
}

void SheetraDeviceController::onAttributesChanged(const std::map<std::string, std::string>& changes)
{
    // A sheet matters only while step 301 waits for one. At step 1 nextStep asks isChartInDevice
    // itself, so a chart inserted earlier is not missed.
    if (currentStep() != 301)
        return;
    const auto found = changes.find(kZVDeviceSheetraAttributeIsChartInDevice);
    if (found != changes.end() && found->second == "YES")
        beginSequence();
}

void SheetraDeviceController::prepareStep()
{
    if (currentStep() == 4)
        m_rowIndex = 0;
}

// The numbers do not follow the running order, which is 1, 301, 302, 300, 303, 4, 305 and back to
// 1. With a chart already inserted, 301 is skipped. A cancel runs 5, 304, 1, and a failure goes
// from 6 to 1. Step 0 has no successor and throws, as does any number not listed.
DeviceControllerStep SheetraDeviceController::nextStep()
{
    switch (currentStep()) {
    case 1:
        return isChartInDevice() ? 302 : 301;
    case 4:
        return 305;
    case 5:
        return 304;
    case 6:
    case 304:
    case 305:
        return 1;
    case 300:
        return 303;
    case 301:
        return 302;
    case 302:
        return 300;
    case 303:
        return 4;
    default:
        throw ZEVRIN_DEVICE_EXCEPTION("nextStep undefined");
    }
}

void SheetraDeviceController::notifyStep()
{
    announceStep();
}

} // namespace ZevrinDevice
