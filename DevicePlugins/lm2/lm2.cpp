/*
 * Drives a USB colorimeter through the qip calls and mirrors its state in the device record that
 * the base class hands out through device(). Connecting opens the calibrator, keeps it only if its
 * path is the plug-in's own, and then fills in the serial number, modes and attributes. The
 * current mode lives in that record, not in a member: changeMode writes it and measure reads it
 * back to choose between the ambient and the emission reading. Commands that alter the calibration
 * or the integration time go to the driver first, and the attributes are then read back from it.
 */
#include "lm2.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "DevicePlugins/Colorimeter/ColorimeterDriver.h"
#include "ZevrinDevice/ZVDeviceConstants.h"
#include "ZevrinDevice/ZVLog.h"
#include "ZevrinDevice/ZVNumber.h"

using namespace meridel::pod;
using namespace ZevrinDevice;

const char* const lm2SingleAmbientLight = "SingleAmbientLight";
const char* const lm2SingleEmission = "SingleEmission";
const char* const lm2SpaceXYZ = "XYZ";
const char* const lm2SpaceLUX = "LUX";

namespace {

constexpr uint32_t kVendor = 0x9E10;
constexpr uint32_t kQueryAmbient = 4;

std::vector<std::string> modesOf(MutableDevice* device)
{
    std::vector<std::string> modes;
    device->modes(modes);
    return modes;
}

} // namespace

// An id outside the table counts as the standard variant, so 0x3009 gives the same result as
// 0x3001. VariantNone is never returned; it is the value mVariant holds until connect succeeds in
// matching the path.
lm2::Variant lm2::variantForProduct(int product)
{
    switch (product) {
    case 0x3001:
        return VariantStandard;
    case 0x3002:
        return VariantLT;
    case 0x3003:
        return VariantPro;
    case 0x3004:
        return VariantVividra;
    case 0x3005:
        return VariantPocketa;
    default:
        return VariantStandard;
    }
}

lm2::lm2(ZVStringRef devicePath, ZVStringRef bundlePath, ZVStringRef sid)
    : DevicePlugin(devicePath, bundlePath, sid)
{
    ZVLogInfo("%s\n", "lm2::lm2(ZVStringRef, ZVStringRef, ZVStringRef)");
    const int product = productID();
    // A product id of zero or below is replaced before the cast, since -1 would otherwise turn
    // into 0xFFFFFFFF. The driver is told the ids here, before connect makes its first open call.
    qipSetVendorProduct(kVendor, product > 0 ? uint32_t(product) : 0x3001);
}

void lm2::displayName(string& out)
{
    // VariantNone falls into the default together with VariantStandard, so until connect has set
    // mVariant the name is "Lumivar" whatever the product.
    switch (mVariant) {
    case VariantLT:
        out = "Lumivar LT";
        break;
    case VariantPro:
        out = "Lumivar Pro";
        break;
    case VariantVividra:
        out = "QV Vividra";
        break;
    case VariantPocketa:
        out = "Pocketa Calibrator";
        break;
    default:
        out = "Lumivar";
        break;
    }
}

Error lm2::sdkError2Error(int error)
{
    // Driver codes pass through unchanged, so measure hands its caller the driver's own status
    // number.
    return error;
}

const char* lm2::sdkGetLastError()
{
    return "{ERROR}";
}

DevicePluginConnectResult lm2::connect()
{
    ZVLogInfo("%s\n", "virtual DevicePluginConnectResult lm2::connect()");
    // Drops a calibrator that an earlier connect may have left open, so that each attempt starts
    // from a closed driver. The failing exits below close it again for the same reason.
    qipCloseCalibrator();
    char identification[256] = {};
    const int opened = qipOpenUSBChroma(identification);
    if (opened != 0) {
        ZVLogError("[lm2::connect] - qipOpenUSBChroma failed: %d\n", opened);
        qipCloseCalibrator();
        return 2;
    }
    char found[4096] = {};
    qipGetDevicePath(found, sizeof found);
    const char* wanted = stringText(devicePath());
    ZVLogDebug("Input Path: %s\n", wanted);
    ZVLogDebug("\tFound Path: %s\n", found);
    // The open call takes no path, so the driver may have opened another calibrator than this
    // plug-in's. The comparison ignores case; on a mismatch the device is released and the record
    // stays untouched.
    if (strcasecmp(found, wanted) != 0) {
        qipCloseCalibrator();
        return 2;
    }
    ZVLogDebug("GOOD ONE Path: %s\n", found);
    mVariant = variantForProduct(productID());
    // Passed as the first argument of both measuring calls in measure.
    mUnits = 1;
    char serial[1024] = {};
    std::snprintf(serial, sizeof serial, "%lu", (unsigned long)qipGetCalibratorSerialNumber());
    MutableDevice* d = device();
    d->setSerialNumber(serial);
    d->setCalibrationStatus(1);
    d->setSoftwareMeasurementAvailable(true);
    std::vector<std::string> modes;
    // Emission is offered on each variant, while the ambient mode is listed only when the driver
    // reports the function. If present, it stands first in the list.
    if (qipSupportsFunction(kQueryAmbient) != 0)
        modes.push_back(lm2SingleAmbientLight);
    modes.push_back(lm2SingleEmission);
    // The list must be stored before changeMode runs, because changeMode looks the mode up in it
    // and would answer 7 against an empty list.
    d->setModes(modes);
    changeMode(lm2SingleEmission);
    d->setMode(lm2SingleEmission);
    updateAttributes();
    return 0;
}

// Puts back an empty serial number, status 0 and an empty mode list before closing the driver.
// With no modes left, changeMode refuses every mode until the next connect.
bool lm2::disconnect()
{
    ZVLogInfo("%s\n", "virtual bool lm2::disconnect()");
    MutableDevice* d = device();
    d->setSerialNumber("");
    d->setCalibrationStatus(0);
    d->setSoftwareMeasurementAvailable(false);
    d->setModes({});
    qipCloseCalibrator();
    return true;
}

// Accepts only a mode that the record lists, compared exactly; otherwise it returns 7 and leaves
// the current mode alone. It announces nothing, which lets connect use it while the record is
// still being filled.
Error lm2::changeMode(const string& mode)
{
    ZVLogInfo("%s\n", "Error lm2::changeMode(const string &)");
    const std::vector<std::string> modes = modesOf(device());
    if (std::find(modes.begin(), modes.end(), mode) == modes.end())
        return 7;
    device()->setMode(mode);
    return 0;
}

Error lm2::setMode(const string& mode)
{
    ZVLogInfo("%s\n", "virtual Error lm2::setMode(const string &)");
    const Error code = changeMode(mode);
    if (code != 0)
        return code;
    MutableDevice* d = device();
    d->setMode(mode);
    // Software measurement is offered only while the calibration status is 1, the value that
    // connect and calibrate leave behind.
    d->setSoftwareMeasurementAvailable(ZVDeviceGetCalibrationStatus(d->handle()) == 1);
    announceStatus();
    return 0;
}

// Makes no driver call. The status goes to -1 with measuring disabled, then back to 1 with it
// enabled, and each state is announced so that listeners see a calibration begin and end.
Error lm2::calibrate()
{
    ZVLogInfo("%s\n", "virtual Error lm2::calibrate()");
    MutableDevice* d = device();
    d->setCalibrationStatus(-1);
    d->setSoftwareMeasurementAvailable(false);
    announceStatus();
    d->setCalibrationStatus(1);
    d->setSoftwareMeasurementAvailable(true);
    announceStatus();
    return 0;
}

// Translates the plug-in's mode names into the measurement modes that representationsFor takes.
// Any other name gives MeasurementModeUnknown, for which measure takes the emission reading.
const char* lm2::measurementModeForMode(const string& mode)
{
    if (mode == lm2SingleEmission)
        return MeasurementModeEmissive;
    if (mode == lm2SingleAmbientLight)
        return MeasurementModeAmbient;
    return MeasurementModeUnknown;
}

Error lm2::measure(MutableMeasurementSet& set)
{
    ZVLogInfo("%s\n", "virtual Error lm2::measure(ZevrinDevice::MutableMeasurementSet &)");
    const std::string mode = measurementModeForMode(device()->mode());
    // The first three values are Y, x and y, in the order representationsFor expects them.
    double result[4] = {};
    const int status = mode == MeasurementModeAmbient ? colorimeter::measureAmbient(uint16_t(mUnits), result)
                                                      : colorimeter::autoMeasureYxy(uint16_t(mUnits), result);
    if (status != 0)
        return sdkError2Error(status);
    std::vector<colorimeter::Representation> colors;
    // A reading that cannot be turned into colours, such as Y = 0, is reported as kNoLight, and
    // nothing is added to the set.
    if (!colorimeter::representationsFor(mode, result[0], result[1], result[2], colors))
        return sdkError2Error(colorimeter::kNoLight);
    Measurement m;
    m.setMode(mode);
    for (const colorimeter::Representation& r : colors) {
        ColorRepresentation c;
        c.setColorSpace(r.space);
        c.setValues(r.values.begin(), r.values.end());
        m.addColorRepresentation(c);
    }
    set.addMeasurement(m);
    return 0;
}

// Publishes what the driver reports, not what a command asked for. Both locals start at zero, so
// that is what appears if a call leaves its output alone.
void lm2::updateAttributes()
{
    uint32_t index = 0;
    qipReturnActiveCalibration(&index);
    ZVDeviceSetAttributeForKey(
        device()->handle(), kZVDeviceAttributeActiveCalibration, ZVNumberWithInteger(int64_t(index)));
    double seconds = 0.0;
    qipGetIntegrationTime(&seconds);
    ZVDeviceSetAttributeForKey(device()->handle(), kZVDeviceAttributeIntegrationTime, ZVNumberWithDouble(seconds));
}

// Returning true means the response has been filled in here; false leaves the command to the
// caller. A refused attribute is therefore still true, with code 9.
bool lm2::processCommand(const Command& command, MutableResponse& response)
{
    ZVLogInfo("%s\n",
        "virtual bool lm2::processCommand(const ZevrinDevice::Command &, ZevrinDevice::MutableResponse &)");
    const std::string name = command.name();
    const std::string value = command.argumentForKey("value");
    if (name == "SetDisplayMeasureType") {
        ZVLogInfo("SetDisplayMeasureType\n");
        return false;
    }
    if (name == "SetScreenType") {
        // Only the exact text "LCD" selects calibration 1; any other value, "lcd" included,
        // selects 0.
        qipSelectCalibration(value == "LCD" ? 1 : 0);
        response.setCode(0);
        announceStatus();
        return true;
    }
    if (name != "SetAttribute")
        return false;
    ZVTypeRef key = ZVDeviceCommandGetArgument(command.handle(), ZVConstStringCreateWithCString("key"));
    ZVTypeRef object = ZVDeviceCommandGetArgument(command.handle(), ZVConstStringCreateWithCString("value"));
    if (!key || !object) {
        response.setCode(9);
        return true;
    }
    if (ZVEqual(key, kZVDeviceAttributeActiveCalibration)) {
        // This value stays when the object is neither a string nor a plain number, and the
        // driver's status then decides the answer. Booleans need their own test because they share
        // the number type id and would otherwise be read as an index.
        int index = 99999;
        if (ZVGetTypeID(object) == ZVNumberGetTypeID() && !ZVNumberIsBooleanType(static_cast<ZVNumberRef>(object)))
            index = int(ZVNumberGetInteger(static_cast<ZVNumberRef>(object)));
        else if (ZVGetTypeID(object) == ZVStringGetTypeID())
            index = ZVStringGetIntValue(static_cast<ZVStringRef>(object));
        const int status = qipSelectCalibration(index);
        ZVLogInfo("qipSelectCalibration which: %d", index);
        ZVLogInfo("    qipSelectCalibration return code: %d", status);
        response.setCode(status != 0 ? 9 : 0);
        // Runs after a refused selection too, so the record shows the calibration the driver
        // really has.
        updateAttributes();
        announceStatus();
        return true;
    }
    if (ZVEqual(key, kZVDeviceAttributeIntegrationTime)) {
        // Stays 0.0 for an object that is neither number nor string, and is sent to the driver
        // like any other value.
        double seconds = 0.0;
        if (ZVGetTypeID(object) == ZVNumberGetTypeID())
            seconds = ZVNumberGetDouble(static_cast<ZVNumberRef>(object));
        else if (ZVGetTypeID(object) == ZVStringGetTypeID())
            seconds = ZVStringGetDoubleValue(static_cast<ZVStringRef>(object));
        const int status = qipSetIntegrationTime(seconds);
        response.setCode(status != 0 ? 9 : 0);
        updateAttributes();
        announceStatus();
        return true;
    }
    // The key is none of the two that can be written. The command still counts as handled, so the
    // caller does not try it again.
    response.setCode(9);
    return true;
}

ZEVRIN_DEVICE_PLUGIN_ENTRIES(lm2)
