#include "tk40.h"

#include <cstdlib>
#include <cstring>

#include "ZevrinDevice/ZVLog.h"

using namespace ZevrinDevice;

namespace {

constexpr uint16_t kGeneralMode = 1;
constexpr uint16_t kSyncMode = 3;

enum class Route { Own, Measurements, Files, Refused };

// The answered names in the order they are compared; the first equal name decides.
struct Entry {
    const char* name;
    Route route;
};
const Entry kCommands[] = {
    { "SetSyncImage", Route::Own },
    { "SetClock", Route::Own },
    { "BeginSync", Route::Own },
    { "EndSync", Route::Own },
    { "Reboot", Route::Own },
    { "EnableFandeck", Route::Files },
    { "DisableFandeck", Route::Files },
    { "Download", Route::Files },
    { "Upload", Route::Files },
    { "GetMeasurementImageAtIndex", Route::Measurements },
    { "GetMeasurements", Route::Measurements },
    { "SetDeltaE", Route::Own },
    { "GetPreferredFandeck", Route::Files },
    { "SetPreferredFandeck", Route::Files },
    { "SetAttribute", Route::Refused },
    { "HiddenClean", Route::Files },
    { "GetFiles", Route::Files },
    { "DeleteAllMeasurements", Route::Measurements },
    { "DeleteMeasurementAtIndex", Route::Measurements },
    { "DeleteFile", Route::Files },
};

} // namespace

bool tk40::processCommand(const Command& command, MutableResponse& response)
{
    const std::string name = command.name();
    const uint32_t handle = mDeviceHandle;
    ZVLogInfo("SkarnellDeviceService::processCommand() %s, device Handle: %d\n", name.c_str(), int(handle));
    response.setCode(-1);

    Route route = Route::Refused;
    for (const Entry& entry : kCommands)
        if (name == entry.name) {
            route = entry.route;
            break;
        }
    if (route == Route::Refused)
        return false;
    if (route == Route::Measurements)
        return processMeasurementCommand(name, command, response);
    if (route == Route::Files)
        return processFileCommand(name, command, response);

    if (name == "SetSyncImage") {
        // The previous image goes in every case, also when this command brings none.
        delete mSyncImage;
        mSyncImage = nullptr;
        Data data;
        command.data(data);
        if (!data.handle() || data.length() == 0) {
            response.setCode(-2);
            return true;
        }
        mSyncImage = Data::createDataWithBytes(data.bytes(), data.length());
        const SK_ResultType result = writeSyncImageFromBuffer();
        logIfError("writeSyncImageFromBuffer", result);
        response.setCode(sdkError2Error(result));
        return true;
    }

    if (name == "SetClock") {
        // Each field keeps the low bits it can hold; no range test.
        sDeviceClock clock {};
        clock.year = static_cast<uint16_t>(std::atoi(command.argumentForKey("Year")));
        clock.month = static_cast<uint8_t>(std::atoi(command.argumentForKey("Month")));
        clock.day = static_cast<uint8_t>(std::atoi(command.argumentForKey("Day")));
        clock.hour = static_cast<uint8_t>(std::atoi(command.argumentForKey("Hour")));
        clock.minute = static_cast<uint8_t>(std::atoi(command.argumentForKey("Minute")));
        clock.second = static_cast<uint8_t>(std::atoi(command.argumentForKey("Second")));
        const SK_ResultType result = SK_SetClock(handle, clock);
        logIfError("SK_SetClock", result);
        response.setCode(sdkError2Error(result));
        return true;
    }

    if (name == "BeginSync" || name == "EndSync") {
        const bool begin = name == "BeginSync";
        const SK_ResultType result = SK_SetDeviceMode(handle, begin ? kSyncMode : kGeneralMode);
        logIfError("SK_SetDeviceMode", result);
        response.setCode(sdkError2Error(result));
        mInSyncMode = begin && result == SK_SUCCESS;
        bool calibrated = false;
        logIfError("SK_GetCalibrationStatus", SK_GetCalibrationStatus(handle, &calibrated));
        MutableDevice* record = device();
        record->setCalibrationStatus(calibrated ? 1 : 0);
        record->setSoftwareMeasurementAvailable(calibrated && !mInSyncMode);
        record->setAttributeForKey(mInSyncMode ? "true" : "false", "IsInSync");
        announceStatus();
        return true;
    }

    if (name == "Reboot") {
        ZVLogInfo("Rebooting device...\n");
        const SK_ResultType result = SK_Reboot(handle);
        logIfError("SK_Reboot", result);
        response.setCode(sdkError2Error(result));
        return true;
    }

    // "SetDeltaE": the record then shows what the instrument kept, also after a failed write.
    sDeltaEData settings {};
    settings.MatchPerformance = static_cast<float>(std::atof(command.argumentForKey("MatchPerformanceTolerance")));
    settings.PriorityOffset = static_cast<float>(std::atof(command.argumentForKey("PriorityFandeckOffset")));
    settings.WeightL = static_cast<float>(std::atof(command.argumentForKey("DEWeightFactorL")));
    settings.WeightC = static_cast<float>(std::atof(command.argumentForKey("DEWeightFactorC")));
    settings.WeightH = static_cast<float>(std::atof(command.argumentForKey("DEWeightFactorH")));
    const SK_ResultType result = SK_SetDeltaE(handle, settings);
    updateDeltaEInDevice();
    response.setCode(sdkError2Error(result));
    return true;
}
