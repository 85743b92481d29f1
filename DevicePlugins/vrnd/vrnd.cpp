// The entry-level family's display colorimeter ("Pocketa Sorel"): emission only, through the
// colorimeter pods' driver.
#include <strings.h>

#include <algorithm>
#include <cstring>

#include "DevicePlugins/Base/DevicePlugin.h"
#include "DevicePlugins/Colorimeter/ColorimeterDriver.h"
#include "ZevrinDevice/ZVDeviceConstants.h"
#include "ZevrinDevice/ZVLog.h"
#include "ZevrinDevice/ZVNumber.h"

using namespace meridel::pod;
using namespace ZevrinDevice;

extern "C" {
// The extern declarations come first because a const pointer at namespace scope would otherwise
// have internal linkage. With them, the definitions below take external linkage and default
// visibility, and can be found by name from outside the library.
__attribute__((visibility("default"))) extern const char* const vrndSingleAmbientLight;
__attribute__((visibility("default"))) extern const char* const vrndSingleEmission;
__attribute__((visibility("default"))) extern const char* const vrndSpaceXYZ;
__attribute__((visibility("default"))) extern const char* const vrndSpaceLUX;
const char* const vrndSingleAmbientLight = "SingleAmbientLight";
const char* const vrndSingleEmission = "SingleEmission";
const char* const vrndSpaceXYZ = "XYZ";
const char* const vrndSpaceLUX = "LUX";
}

namespace {
constexpr uint32_t kVendor = 0x9E10;
constexpr uint32_t kProduct = 0x3010;
} // namespace

// The device object holds the published state (serial number, modes, calibration status,
// attributes), while the qip calls act on the instrument. Methods that change the instrument or
// the mode must also update the device object, as callers see only that.
class vrnd : public DevicePlugin {
public:
    vrnd(ZVStringRef devicePath, ZVStringRef bundlePath, ZVStringRef sid)
        : DevicePlugin(devicePath, bundlePath, sid)
    {
        // The ids are handed over at construction, so they are in place before connect() opens
        // anything.
        qipSetVendorProduct(kVendor, kProduct);
    }

    void displayName(string& out) override { out = "Pocketa Sorel"; }

    // Returns 0 on success and 2 both when opening fails and when the opened instrument is not the
    // expected one. Nothing is published on the device until both checks have passed.
    DevicePluginConnectResult connect() override
    {
        // Closes whatever an earlier connect() left open, so that a repeated call starts afresh.
        qipCloseCalibrator();
        char identification[256] = {};
        const int opened = qipOpenUSBChroma(identification);
        if (opened != 0) {
            ZVLogError("[vrnd::connect] - qipOpenUSBChroma failed: %d\n", opened);
            return 2;
        }
        char found[4096] = {};
        qipGetDevicePath(found, sizeof found);
        // The open call takes no path, so the unit it found is compared, ignoring case, with the
        // path this plugin was created for. On a mismatch it is closed again rather than kept
        // open.
        if (strcasecmp(found, stringText(devicePath())) != 0) {
            qipCloseCalibrator();
            return 2;
        }
        mType = 1;
        mUnits = 1;
        char serial[1024] = {};
        qipGetCustomerSerialNumber(serial);
        MutableDevice* d = device();
        d->setSerialNumber(serial);
        d->setCalibrationStatus(1);
        d->setSoftwareMeasurementAvailable(true);
        // The mode list has to be set before changeMode(), which refuses a mode that is not in it.
        d->setModes({ vrndSingleEmission });
        changeMode(vrndSingleEmission);
        d->setMode(vrndSingleEmission);
        updateAttributes();
        return 0;
    }

    // Resets the published state to no serial number, no modes and no measuring before the
    // instrument is closed. With the mode list empty, a later changeMode() returns 7 until
    // connect() fills it again.
    bool disconnect() override
    {
        MutableDevice* d = device();
        d->setSerialNumber("");
        d->setCalibrationStatus(0);
        d->setSoftwareMeasurementAvailable(false);
        d->setModes({});
        qipCloseCalibrator();
        return true;
    }

    // Accepts only a mode in the device's current list and returns 7 for others, leaving the mode
    // as it was. It announces nothing, which lets connect() use it while still setting up.
    Error changeMode(const string& mode)
    {
        std::vector<std::string> modes;
        device()->modes(modes);
        if (std::find(modes.begin(), modes.end(), mode) == modes.end())
            return 7;
        device()->setMode(mode);
        return 0;
    }

    // Adds to changeMode() what a request from outside needs: availability is worked out again,
    // true only at calibration status 1, and then announced. A refused mode returns early, with no
    // announcement.
    Error setMode(const string& mode) override
    {
        const Error code = changeMode(mode);
        if (code != 0)
            return code;
        MutableDevice* d = device();
        d->setMode(mode);
        d->setSoftwareMeasurementAvailable(ZVDeviceGetCalibrationStatus(d->handle()) == 1);
        announceStatus();
        return 0;
    }

    // Makes no driver call: the status goes to -1 with measuring unavailable, then to 1 with
    // measuring available. It is announced after each change, so listeners see both the start and
    // the end.
    Error calibrate() override
    {
        MutableDevice* d = device();
        d->setCalibrationStatus(-1);
        d->setSoftwareMeasurementAvailable(false);
        announceStatus();
        d->setCalibrationStatus(1);
        d->setSoftwareMeasurementAvailable(true);
        announceStatus();
        return 0;
    }

    static const char* measurementModeForMode(const string& mode)
    {
        if (mode == vrndSingleEmission)
            return MeasurementModeEmissive;
        if (mode == vrndSingleAmbientLight)
            return MeasurementModeAmbient;
        return MeasurementModeUnknown;
    }

    // The set is touched only at the end, so a failed measurement adds nothing to it. A driver
    // error is passed on unchanged, and kNoLight is returned when the reading yields no colour
    // representations.
    Error measure(MutableMeasurementSet& set) override
    {
        ZVLogInfo("Measuring with units: %d and type: %d\n", mUnits, mType);
        double result[4] = {};
        const int status = colorimeter::autoMeasureYxy(uint16_t(mUnits), result);
        if (status != 0)
            return status;
        std::vector<colorimeter::Representation> colors;
        // "yxY" then "XYZ" whatever the mode is called.
        if (!colorimeter::representationsFor(MeasurementModeEmissive, result[0], result[1], result[2], colors))
            return colorimeter::kNoLight;
        Measurement m;
        m.setMode(measurementModeForMode(device()->mode()));
        for (const colorimeter::Representation& r : colors) {
            ColorRepresentation c;
            c.setColorSpace(r.space);
            c.setValues(r.values.begin(), r.values.end());
            m.addColorRepresentation(c);
        }
        set.addMeasurement(m);
        return 0;
    }

    // Publishes what the driver reports rather than what was asked for. Both values start at 0,
    // which is what gets published if the driver writes nothing.
    void updateAttributes()
    {
        uint32_t index = 0;
        qipReturnActiveCalibration(&index);
        ZVDeviceSetAttributeForKey(
            device()->handle(), kZVDeviceAttributeActiveCalibration, ZVNumberWithInteger(int64_t(index)));
        double seconds = 0.0;
        qipGetIntegrationTime(&seconds);
        ZVDeviceSetAttributeForKey(device()->handle(), kZVDeviceAttributeIntegrationTime, ZVNumberWithDouble(seconds));
    }

    // Returning false means the command is not handled here; true means it was, with the outcome
    // in the response code. Code 9 covers a missing argument, an unknown key and a value the
    // driver refuses.
    bool processCommand(const Command& command, MutableResponse& response) override
    {
        if (std::string(command.name()) != "SetAttribute")
            return false;
        ZVTypeRef key = ZVDeviceCommandGetArgument(command.handle(), ZVConstStringCreateWithCString("key"));
        ZVTypeRef object = ZVDeviceCommandGetArgument(command.handle(), ZVConstStringCreateWithCString("value"));
        if (!key || !object) {
            response.setCode(9);
            return true;
        }
        if (ZVEqual(key, kZVDeviceAttributeActiveCalibration)) {
            // This value stays when the argument is a boolean or neither number nor string. It is
            // still passed to the driver, whose return code decides the response.
            int index = 99999;
            if (ZVGetTypeID(object) == ZVNumberGetTypeID() && !ZVNumberIsBooleanType(static_cast<ZVNumberRef>(object)))
                index = int(ZVNumberGetInteger(static_cast<ZVNumberRef>(object)));
            else if (ZVGetTypeID(object) == ZVStringGetTypeID())
                index = ZVStringGetIntValue(static_cast<ZVStringRef>(object));
            const int status = qipSelectCalibration(index);
            ZVLogInfo("qipSelectCalibration which: %d", index);
            ZVLogInfo("    qipSelectCalibration return code: %d", status);
            response.setCode(status != 0 ? 9 : 0);
        } else if (ZVEqual(key, kZVDeviceAttributeIntegrationTime)) {
            // Numbers and strings are converted; other types leave 0.0, which is sent to the
            // driver as it is.
            double seconds = 0.0;
            if (ZVGetTypeID(object) == ZVNumberGetTypeID())
                seconds = ZVNumberGetDouble(static_cast<ZVNumberRef>(object));
            else if (ZVGetTypeID(object) == ZVStringGetTypeID())
                seconds = ZVStringGetDoubleValue(static_cast<ZVStringRef>(object));
            response.setCode(qipSetIntegrationTime(seconds) != 0 ? 9 : 0);
        } else {
            response.setCode(9);
            return true;
        }
        // Runs after a refusal by the driver too, so the published attributes show what is in
        // force. An unknown key has already returned without an announcement.
        updateAttributes();
        announceStatus();
        return true;
    }

protected:
    // Being protected, it keeps outside code from deleting a vrnd directly or creating one as a
    // local variable.
    ~vrnd() override = default;

private:
    int mType = 1;
    int mUnits = 1;
};

ZEVRIN_DEVICE_PLUGIN_ENTRIES(vrnd)
