// The studio instrument's plug-in, on its maker's SDK; built a second time as the entry-level
// family's plug-in (STUDIO_POCKETA: the class Pocketa on the POCKETA_ SDK).
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "DevicePlugins/Base/DevicePlugin.h"
#include "DevicePlugins/Base/RemoteObjectPerformer.h"
#include "ZevrinDevice/ZVLog.h"

#ifdef STUDIO_POCKETA
#include "PocketaSDK.h"
// Pastes the SDK prefix onto a function name, so the code below is written once for both builds:
// SDK(GetOption) becomes POCKETA_GetOption here and ATELIOX_GetOption in the other branch.
// SDK_NAME joins string literals, so its argument must be a literal too.
#define SDK(name) POCKETA_##name
#define SDK_NAME(name) "POCKETA_" name
#define PLUGIN Pocketa
#define PLUGIN_NAME "Pocketa"
#define BUTTON_PERFORMER PocketaButtonPressPerformer
#define POSITION_PERFORMER PocketaPositionChangePerformer
typedef int64_t SampleIndex;
#else
#include "AtelioxSDK.h"
#define SDK(name) ATELIOX_##name
#define SDK_NAME(name) "ATELIOX_" name
#define PLUGIN Ateliox
#define PLUGIN_NAME "Ateliox"
#define BUTTON_PERFORMER AtelioxButtonPressPerformer
#define POSITION_PERFORMER AtelioxPositionChangePerformer
// Holds the SDK's sample count in measure() and goes back to the SDK as the sample index. Its
// width differs between the two builds, so use this type rather than int.
typedef int32_t SampleIndex;
#endif

using namespace ZevrinDevice;

namespace {

constexpr int kCalibratingPosition = 2001;
// These names are compared with the entries of the SDK's AvailableMeasurementModes and are handed
// back as its MeasurementMode option, so their spelling has to match the SDK's exactly.
const char* const kSingleEmission = "SingleEmission";
const char* const kSingleAmbientLight = "SingleAmbientLight";

} // namespace

// Keeps empty pieces: "a;;b" gives "a", "" and "b", and "a;" gives "a" and "". The result has at
// least one entry, since an empty text gives one empty string.
std::vector<std::string> SplitString(const std::string& text, const std::string& separator)
{
    // An empty separator would be found at the same place forever, because from would advance by
    // zero.
    if (separator.empty())
        return { text };
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, from)) {
        out.push_back(text.substr(from, at - from));
        from = at + separator.size();
    }
    out.push_back(text.substr(from));
    return out;
}

bool vectorContainsString(const std::vector<std::string>& list, const std::string& text)
{
    return std::find(list.begin(), list.end(), text) != list.end();
}

// The identifier of the instrument the SDK opened names this process's device when it is the start
// of the device path ignoring case and the path ends there or goes on with '/' or ':' ("3-1" is not
// the start of "3-10").
bool identifierNamesPath(const std::string& identifier, const std::string& path)
{
    // An empty identifier would compare equal to the start of any path. The length test also keeps
    // the index in the last line within the path.
    if (identifier.empty() || identifier.size() > path.size())
        return false;
    if (strncasecmp(identifier.c_str(), path.c_str(), identifier.size()) != 0)
        return false;
    // "100-2" against "100-21" finds '1' after the match and is refused, while "100-21" accepts
    // both "100-21" and "100-21:1".
    return identifier.size() == path.size() || path[identifier.size()] == '/' || path[identifier.size()] == ':';
}

// connect() checks the instrument, fills in the device record and registers messageHandler(). From
// then on SDK messages come back through the two performers into positionChanged() and
// buttonPressed(). Mode switches go through changeMode(), which accepts only modes in the device's
// current list, so that list has to be set before a switch.
class PLUGIN : public DevicePlugin {
public:
    PLUGIN(ZVStringRef devicePath, ZVStringRef bundlePath, ZVStringRef sid)
        : DevicePlugin(devicePath, bundlePath, sid)
    {
        ZVLogDebug("%s\n", PLUGIN_NAME "::" PLUGIN_NAME "(ZVStringRef, ZVStringRef, ZVStringRef)");
        setAutoCalibrateOnButtonPress(true);
    }

    void displayName(string& out) override
    {
        // Answers from the SDK's option at the time of the call, ignoring case. A null or any
        // value other than yes or no gives the combined name.
        const char* photo = SDK(GetOption)("IsPhoto");
        if (photo && strcasecmp(photo, "yes") == 0)
            out = PLUGIN_NAME " Photo";
        else if (photo && strcasecmp(photo, "no") == 0)
            out = PLUGIN_NAME " Design";
        else
            out = PLUGIN_NAME " Photo/Design";
    }

    // More than a table lookup: code 6 also changes the device, so call this once per failure and
    // only for a failure that really happened.
    Error sdkError2Error(int error) override
    {
        switch (error) {
        case 0:
            return 0;
        case 1:
            return 3;
        case 2:
            return 1;
        case 3:
            return 29;
        case 4:
            return 28;
        case 5:
            return 30;
        // Withdraws the calibration and announces it before returning, so a measurement or mode
        // switch that fails with this code leaves the device uncalibrated without its caller doing
        // anything.
        case 6:
            device()->setCalibrationStatus(0);
            announceStatus();
            return 11;
        case 7:
            return 31;
        case 8:
            return 24;
        case 9:
            return 25;
        case 10:
            return 32;
        case 11:
            return 33;
        case 12:
            return 10;
        case 13:
            return 9;
        case 15:
            return 27;
        // Codes without a case end here, the SDK's own 14 among them.
        default:
            return 14;
        }
    }

    const char* sdkGetLastError() override { return SDK(GetOption)("LastErrorText"); }

    // Returns 0 on success and 1 through fail(). The checks that can fail come before the message
    // handler is registered and the device is touched, so fail() has only the SDK to reset.
    DevicePluginConnectResult connect() override
    {
        ZVLogDebug("%s\n", "virtual DevicePluginConnectResult " PLUGIN_NAME "::connect()");
        // Zero means connected; any other value is an error code.
        const int connected = SDK(IsConnected)();
        logIfError(SDK_NAME("IsConnected"), connected);
        if (connected != 0) {
#ifdef STUDIO_POCKETA
            ZVLogInfo("Cannot get connection to pocketa, err: %s\n", SDK(GetOption)("LastErrorText"));
#else
            ZVLogInfo("Cannot get connection to ateliox, err: %s\n", SDK(GetOption)("LastErrorText"));
#endif
            return fail();
        }
        const char* identifier = SDK(GetOption)("KestrixDeviceIdentifier");
#ifdef STUDIO_POCKETA
        ZVLogInfo("Path for pocketa is: %s\n", identifier ? identifier : "");
#else
        ZVLogInfo("Path for ateliox is: %s\n", identifier ? identifier : "");
#endif
        // The null test must precede the next check, which builds a std::string from the pointer.
        if (!identifier || !*identifier)
            return fail();
        if (!identifierNamesPath(identifier, stringText(devicePath()))) {
            ZVLogInfo("Wrong pocketa on bus, quitting\n");
            return fail();
        }
        MutableDevice* d = device();
        d->setSerialNumber(SDK(GetOption)("SerialNumber"));
        d->setCalibrationStatus(0);
        d->setSoftwareMeasurementAvailable(false);
        // The SDK hands this object back as the context of each message, so the handler has to be
        // removed in disconnect().
        SDK(AddDeviceMessageHandler)(&messageHandler, this);
        d->setModes(supportedModeList());
        // configureMode() also switches the SDK to the mode it returns. The MeasurementMode
        // attribute is read after it and therefore shows the mode now in force.
        d->setMode(configureMode(SDK(GetOption)("SensorPosition")));
        d->setAttributeForKey(SDK(GetOption)("SensorPosition"), "SensorPosition");
        d->setAttributeForKey(SDK(GetOption)("MeasurementMode"), "MeasurementMode");
        d->setAttributeForKey(SDK(GetOption)("ChipId"), "ChipID");
        d->setAttributeForKey(SDK(GetOption)("VersionString"), "Firmware");
        d->setAttributeForKey(SDK(GetOption)("Supplier"), "Supplier");
        d->setAttributeForKey(SDK(GetOption)("IsPhoto"), "IsPhoto");
        d->setAttributeForKey(SDK(GetOption)("IsDesign"), "IsDesign");
        return 0;
    }

    bool disconnect() override
    {
        ZVLogDebug("%s\n", "virtual bool " PLUGIN_NAME "::disconnect()");
        MutableDevice* d = device();
        d->setSerialNumber("");
        d->setCalibrationStatus(0);
        d->setSoftwareMeasurementAvailable(false);
        d->clearAttributes();
        d->setModes({});
        // The handler goes before the resets, so it is no longer registered while the SDK is being
        // reset.
        SDK(RemoveDeviceMessageHandler)(&messageHandler);
        SDK(SetOption)("Reset", "Pocketa");
        SDK(SetOption)("Reset", "All");
        return true;
    }

    // Calibrates every mode the SDK lists, not just those offered at the current position, and
    // stops at the first failure. The status is -1 while it runs, then 1 if all modes succeeded or
    // 0 otherwise; both changes are announced.
    Error calibrate() override
    {
        ZVLogDebug("%s\n", "virtual Error " PLUGIN_NAME "::calibrate()");
        MutableDevice* d = device();
        d->setCalibrationStatus(-1);
        announceStatus();
        // Copied before the loop, which overwrites this option with each mode it calibrates.
        const std::string remembered = SDK(GetOption)("MeasurementMode");
        const std::vector<std::string> all = SplitString(SDK(GetOption)("AvailableMeasurementModes"), ";");
        std::vector<std::string> modes;
        d->modes(modes);
        // Widens the device's list for the loop, because changeMode() answers 7 for a mode that is
        // not in it. At a position unknown to supportedModeList() the list is empty and every
        // switch would be refused.
        d->setModes(all);
        Error result = 0;
        for (const std::string& mode : all) {
            result = changeMode(mode);
            if (result != 0)
                break;
            const int error = SDK(Calibrate)();
            logIfError(SDK_NAME("Calibrate"), error);
            if (error != 0) {
                result = sdkError2Error(error);
                break;
            }
        }
        d->setModes(modes);
        changeMode(remembered);
        // Judges the loop alone. SplitString() returns at least one entry, so a zero here means
        // that at least one calibration ran and none failed.
        if (result == 0) {
            d->setCalibrationStatus(1);
            d->setSoftwareMeasurementAvailable(remembered != DeviceModeScanningReflectance);
        } else {
            d->setCalibrationStatus(0);
            d->setSoftwareMeasurementAvailable(false);
        }
        announceStatus();
        return result;
    }

    // One trigger can yield several samples, and each becomes one measurement with a spectrum and
    // a Lab value. If reading fails at the third sample, the first two are already in the set when
    // the error is returned. No samples at all counts as success.
    Error measure(MutableMeasurementSet& set) override
    {
        ZVLogDebug("%s\n", "virtual Error " PLUGIN_NAME "::measure(ZevrinDevice::MutableMeasurementSet &)");
        const int triggered = SDK(TriggerMeasurement)();
        logIfError(SDK_NAME("TriggerMeasurement"), triggered);
        if (triggered != 0)
            return sdkError2Error(triggered);
        const std::string mode = measurementModeForMode(device()->mode());
        const SampleIndex samples = SDK(GetNumberOfAvailableSamples)();
        for (SampleIndex i = 0; i < samples; ++i) {
            // Covers 380 to 730 in steps of 10: 35 steps, hence 36 values. The array size, the
            // copy below and the Range attribute belong together.
            float spectrum[36] = {};
            int error = SDK(GetSpectrum)(spectrum, i);
            logIfError(SDK_NAME("GetSpectrum"), error);
            if (error != 0)
                return sdkError2Error(error);
            Measurement m;
            m.setMode(mode);
            ColorRepresentation spectral;
            spectral.setColorSpace("Spectral");
            const std::vector<double> values(spectrum, spectrum + 36);
            spectral.setValues(values.begin(), values.end());
            spectral.setAttributeForKey("380,730", "Range");
            m.addColorRepresentation(spectral);
            float lab[3] = {};
            // Delivers Lab because changeMode() selected CIELab, D50 and the two-degree observer.
            // The Ill and Obs attributes below repeat those settings and must change with them.
            error = SDK(GetTriStimulus)(lab, i);
            logIfError(SDK_NAME("GetTriStimulus"), error);
            if (error != 0)
                return sdkError2Error(error);
            ColorRepresentation labColor;
            labColor.setColorSpace("Lab");
            const std::vector<double> labValues(lab, lab + 3);
            labColor.setValues(labValues.begin(), labValues.end());
            labColor.setAttributeForKey("D50", "Ill");
            labColor.setAttributeForKey("2", "Obs");
            m.addColorRepresentation(labColor);
            set.addMeasurement(m);
        }
        return 0;
    }

    Error setMode(const string& mode) override
    {
        ZVLogDebug("%s\n", "virtual Error " PLUGIN_NAME "::setMode(const string &)");
        const Error code = changeMode(mode);
        MutableDevice* d = device();
        // Refreshed before the result is checked, so even after a refused switch the attribute
        // shows the mode the SDK is really in.
        d->setAttributeForKey(SDK(GetOption)("MeasurementMode"), "MeasurementMode");
        if (code != 0)
            return code;
        d->setMode(mode);
        // Software may trigger a measurement only when the device is calibrated (status 1; neither
        // 0 nor the running -1 will do) and the mode is not scanning. positionChanged() applies
        // the same rule.
        d->setSoftwareMeasurementAvailable(
            mode != DeviceModeScanningReflectance && ZVDeviceGetCalibrationStatus(d->handle()) == 1);
        announceStatus();
        return 0;
    }

    bool processCommand(const Command&, MutableResponse&) override { return false; }

    // Intersects the modes that suit the sensor position with those the SDK reports, in the order
    // of the position's list. On Substrate, with only emission and single reflectance available,
    // the result is single reflectance, then emission. An unknown position gives an empty list.
    std::vector<std::string> supportedModeList()
    {
        const std::vector<std::string> available = SplitString(SDK(GetOption)("AvailableMeasurementModes"), ";");
        const std::string position = SDK(GetOption)("SensorPosition");
        std::vector<std::string> offered;
        if (position == "Substrate")
            offered = { DeviceModeSingleReflectance, DeviceModeScanningReflectance, kSingleEmission };
        else if (position == "Projector")
            offered = { kSingleEmission };
        else if (position == "Ambient")
            offered = { kSingleAmbientLight };
        std::vector<std::string> out;
        for (const std::string& mode : offered)
            if (vectorContainsString(available, mode))
                out.push_back(mode);
        return out;
    }

    std::string configureMode(const std::string& position)
    {
        // Comes first because changeMode() below checks the arrival mode against this list.
        device()->setModes(supportedModeList());
        std::string arrival;
        if (position == "Substrate")
            arrival = DeviceModeSingleReflectance;
        else if (position == "Projector")
            arrival = kSingleEmission;
        else if (position == "Ambient")
            arrival = kSingleAmbientLight;
        else
            return std::string();
        changeMode(arrival);
        return arrival;
    }

    Error changeMode(const std::string& mode)
    {
        std::vector<std::string> modes;
        device()->modes(modes);
        // Refused without asking the SDK, so its mode stays as it was.
        if (!vectorContainsString(modes, mode))
            return 7;
        const int error = SDK(SetOption)("MeasurementMode", mode.c_str());
        logIfError(SDK_NAME("SetOption"), error);
        if (error != 0)
            return sdkError2Error(error);
        if (mode == DeviceModeScanningReflectance)
            logIfError(SDK_NAME("SetOption"), SDK(SetOption)("Recognition", "RecognitionBasic"));
        // These three options are set again after every successful switch, since measure() relies
        // on them. A failure here is only logged and does not fail the switch.
        logIfError(SDK_NAME("SetOption"), SDK(SetOption)("ColorSpaceDescription.Type", "CIELab"));
        logIfError(SDK_NAME("SetOption"), SDK(SetOption)("Colorimetric.Illumination", "D50"));
        logIfError(SDK_NAME("SetOption"), SDK(SetOption)("Colorimetric.Observer", "TwoDegree"));
        return 0;
    }

    static const char* measurementModeForMode(const std::string& mode)
    {
        if (mode == kSingleEmission)
            return MeasurementModeEmissive;
        if (mode == DeviceModeSingleReflectance || mode == DeviceModeScanningReflectance)
            return MeasurementModeReflective;
        if (mode == kSingleAmbientLight)
            return MeasurementModeAmbient;
        return MeasurementModeUnknown;
    }

    // Adopts the default mode of the new position, replacing whatever mode was chosen before. The
    // calibration status is read here, not reset, so a calibrated device can go on measuring after
    // the head moves.
    void positionChanged()
    {
        const std::string arrival = configureMode(SDK(GetOption)("SensorPosition"));
        MutableDevice* d = device();
        d->setAttributeForKey(SDK(GetOption)("SensorPosition"), "SensorPosition");
        d->setModes(supportedModeList());
        d->setMode(arrival);
        d->setAttributeForKey(SDK(GetOption)("MeasurementMode"), "MeasurementMode");
        d->setSoftwareMeasurementAvailable(
            arrival != DeviceModeScanningReflectance && ZVDeviceGetCalibrationStatus(d->handle()) == 1);
        announceStatus();
    }

    void buttonPressed()
    {
        if (SDK(GetSensorPosition)() == kCalibratingPosition)
            hardwareInitiatedCalibrateCommand();
        else
            hardwareInitiatedMeasurementCommand();
    }

protected:
    // Protected, so outside code cannot delete the plug-in directly; the performers below hold it
    // through retain() and release().
    ~PLUGIN() override = default;

private:
    DevicePluginConnectResult fail()
    {
        SDK(SetOption)("Reset", "Pocketa");
        SDK(SetOption)("Reset", "All");
        return 1;
    }
    // Static because the SDK calls a plain function; the object arrives in context.
    static void messageHandler(SDK(DeviceMessage) kind, const char* text, void* context);
};

// Holds a reference to the plug-in from construction to destruction, so the plug-in still exists
// when perform() runs, even if others have released it meanwhile.
class BUTTON_PERFORMER : public RemoteObjectPerformer {
public:
    explicit BUTTON_PERFORMER(PLUGIN* plugin)
        : mPlugin(plugin)
    {
        mPlugin->retain();
    }

protected:
    ~BUTTON_PERFORMER() override { mPlugin->release(); }
    void perform() override { mPlugin->buttonPressed(); }

private:
    PLUGIN* mPlugin;
};

// Keeps the plug-in alive in the same way for a change of sensor position.
class POSITION_PERFORMER : public RemoteObjectPerformer {
public:
    explicit POSITION_PERFORMER(PLUGIN* plugin)
        : mPlugin(plugin)
    {
        mPlugin->retain();
    }

protected:
    ~POSITION_PERFORMER() override { mPlugin->release(); }
    void perform() override { mPlugin->positionChanged(); }

private:
    PLUGIN* mPlugin;
};

void PLUGIN::messageHandler(SDK(DeviceMessage) kind, const char*, void* context)
{
    auto* plugin = static_cast<PLUGIN*>(context);
    if (!plugin)
        return;
    // The callback only schedules a performer; the work, which calls the SDK again, happens in its
    // perform(). Kind 2 is a position change and kind 0 a button press; other kinds are ignored.
    if (kind == 2)
        (new POSITION_PERFORMER(plugin))->schedule(false);
    else if (kind == 0)
        (new BUTTON_PERFORMER(plugin))->schedule(false);
}

ZEVRIN_DEVICE_PLUGIN_ENTRIES(PLUGIN)
