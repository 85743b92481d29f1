#include "tk40.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "DevicePlugins/Base/Constants.h"
#include "ZevrinDevice/ZVLog.h"

using namespace ZevrinDevice;

#define LOG_SIGNATURE() ZVLogRuntime("%s\n", __PRETTY_FUNCTION__)

namespace {

// A record's text field as the driver filled it; never past the field, terminator or not.
std::string fieldText(const char* field)
{
    return std::string(field, strnlen(field, SK_TEXT_FIELD));
}

void addLab(Measurement& measurement, const float lab[3], const char* illuminant, const char* aperture)
{
    ColorRepresentation colour;
    colour.setColorSpace("Lab");
    colour.setValues(lab, lab + 3);
    colour.setAttributeForKey(illuminant, "Ill");
    colour.setAttributeForKey("10", "Obs");
    colour.setAttributeForKey(aperture, "Aperture");
    measurement.addColorRepresentation(colour);
}

bool fromHardware(const Command& command)
{
    return std::strcmp(command.argumentForKey(DevicePluginCommandArgumentSource), DevicePluginCommandArgumentHardware)
        == 0;
}

} // namespace

ColorRepresentation tk40::colorInfoOf(const sMultiColorData& entry)
{
    ColorRepresentation info;
    info.setColorSpace("ColorInfo");
    info.setAttributeForKey(fieldText(entry.DeviceFileID), "DeviceFileID");
    info.setAttributeForKey(fieldText(entry.ColorId), "ColorId");
    return info;
}

bool tk40::wantsAdvancedMeasurements()
{
    return true;
}

void tk40::advancedMeasure(const Command& command)
{
    ZVLogInfo("SkarnellDeviceService::advancedMeasure, source: %s\n",
        command.argumentForKey(DevicePluginCommandArgumentSource));
    if (mInSyncMode) {
        MutableResponse response(command);
        response.setCode(5);
        response.setMessage("");
        response.send();
        return;
    }
    if (fromHardware(command) || mPendingMeasureCommand) {
        answerWithLastResult(command);
        return;
    }

    // A software measurement: the answer follows the instrument's measurement-complete message.
    mPendingMeasureCommand = new Command(command.handle());
    MutableResponse response(command);
    response.setCode(0);
    response.setMessage("");
    const uint32_t handle = mDeviceHandle;
    int aperture = 0;
    SK_GetAperture(handle, &aperture);
    const SK_ResultType triggered = SK_TriggerMeasurement(handle, static_cast<SK_ApertureType>(aperture));
    logIfError("SK_TriggerMeasurement", triggered);
    if (triggered == 0)
        return;
    delete mPendingMeasureCommand;
    mPendingMeasureCommand = nullptr;
    response.setCode(sdkError2Error(triggered));
    response.send();
}

void tk40::processMeasurementCallback()
{
    LOG_SIGNATURE();
    ZVLogInfo("SkarnellDeviceService::processMeasurementCallback");
    if (!mPendingMeasureCommand) {
        // Started at the instrument: the base's "Measure" comes back to advancedMeasure.
        hardwareInitiatedMeasurementCommand();
        return;
    }
    answerWithLastResult(*mPendingMeasureCommand);
    delete mPendingMeasureCommand;
    mPendingMeasureCommand = nullptr;
}

void tk40::answerWithLastResult(const Command& command)
{
    MutableResponse response(command);
    response.setCode(0);
    response.setMessage("");
    MutableMeasurementSet set;
    const Error code = measure(set);
    response.setCode(code);
    if (code == 0)
        response.setMeasurementSet(set);
    response.send();
}

Error tk40::measure(MutableMeasurementSet& set)
{
    LOG_SIGNATURE();
    if (mInSyncMode)
        return 6;
    const uint32_t handle = mDeviceHandle;
    unsigned int count = 0;
    SK_ResultType result = SK_GetMultiColorData(handle, &count, nullptr);
    logIfError("SK_GetMultiColorData", result);
    if (result != 0)
        return sdkError2Error(result);
    if (count == 0)
        return 0;
    std::unique_ptr<sMultiColorData[]> entries(new (std::nothrow) sMultiColorData[count]());
    if (!entries)
        return 0;
    const unsigned int capacity = count;
    result = SK_GetMultiColorData(handle, &count, entries.get());
    logIfError("SK_GetMultiColorData", result);
    if (result != 0)
        return sdkError2Error(result);
    // Never past the array, whatever count the driver gives back.
    count = std::min(count, capacity);

    for (unsigned int i = 0; i < count; ++i) {
        Measurement measurement;
        measurement.setMode(MeasurementModeReflective);
        if (i == 0) {
            float labA[3] = {};
            float labD65[3] = {};
            SK_ApertureType aperture = eApertureSmall;
            const SK_ResultType read = SK_GetLab(handle, labA, labD65, &aperture);
            logIfError("SK_GetLab", read);
            if (read == 0) {
                const char* name = apertureTypeToString(static_cast<int>(aperture));
                addLab(measurement, labA, "A", name);
                addLab(measurement, labD65, "D65", name);
            }
        }
        measurement.addColorRepresentation(colorInfoOf(entries[i]));
        set.addMeasurement(measurement);
    }
    return 0;
}
