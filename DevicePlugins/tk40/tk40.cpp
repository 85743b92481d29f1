#include "tk40.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "DevicePlugins/Base/Constants.h"
#include "ZevrinDevice/ZVLog.h"

using namespace ZevrinDevice;

#define LOG_SIGNATURE() ZVLogRuntime("%s\n", __PRETTY_FUNCTION__)

ZEVRIN_DEVICE_PLUGIN_ENTRIES(tk40)

char tk40::sLastError[4096];

namespace {

constexpr int kSyncMode = 3;
constexpr int kBootLoaderMode = 8;
constexpr size_t kTextBuffer = 4096;

// The driver's identifier names this process's hardware when it starts the path ignoring case and
// the path ends there or goes on with '/' or ':' ("100-1" does not name "100-10").
bool identifierNamesPath(const char* identifier, const char* path)
{
    const size_t length = std::strlen(identifier);
    if (length == 0 || std::strlen(path) < length || strncasecmp(identifier, path, length) != 0)
        return false;
    return path[length] == '\0' || path[length] == '/' || path[length] == ':';
}

std::string formatted(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string decimal(int value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

} // namespace

tk40::tk40(ZVStringRef devicePath, ZVStringRef bundlePath, ZVStringRef sid)
    : DevicePlugin(devicePath, bundlePath, sid)
{
    ZVLogRuntime("%s\n", "tk40::tk40(ZVStringRef, ZVStringRef, ZVStringRef)");
    setAutoCalibrateOnButtonPress(true);
    static const std::vector<std::pair<const char*, std::vector<const char*>>> commands = {
        { "Reboot", {} },
        { "BeginSync", {} },
        { "EndSync", {} },
        { "SetSyncImage", {} },
        { "EnableFandeck", { "DeviceFileID" } },
        { "SetClock", { "Year", "Month", "Day", "Hour", "Minute", "Second" } },
        { "DisableFandeck", { "DeviceFileID" } },
        { "Download", { "filename" } },
        { "Upload", { "SKU", "Description", "VersionString", "Edition", "Supplier", "FileID", "FileType" } },
        { "GetMeasurements", {} },
        { "GetFiles", {} },
        { "DeleteAllMeasurements", {} },
        { "DeleteMeasurementAtIndex", { "index" } },
        { "DeleteFile", { "FileID", "DeviceFileID" } },
        { "GetPreferredFandeck", {} },
        { "SetPreferredFandeck", { "DeviceFileID" } },
        { "SetDeltaE", {} },
        { "SetDeviceSettings",
            { "MatchPerformanceTolerance", "PriorityFandeckOffset", "DEWeightFactorL", "DEWeightFactorC",
                "DEWeightFactorH" } },
        { "GetMeasurementImageAtIndex", { "index" } },
    };
    for (const auto& [name, arguments] : commands) {
        registerCommand(name);
        for (const char* argument : arguments)
            registerCommandArgument(name, argument);
    }
}

tk40::~tk40()
{
    delete mPendingMeasureCommand;
    mPendingMeasureCommand = nullptr;
    delete mSyncImage;
    mSyncImage = nullptr;
}

Error tk40::sdkError2Error(int error)
{
    unsigned char text[kTextBuffer] = {};
    SK_GetOption("LastErrorText", text);
    text[kTextBuffer - 1] = 0;
    if (error != 0)
        ZVLogInfo("error: %s\n", reinterpret_cast<const char*>(text));
    return error;
}

const char* tk40::sdkGetLastError()
{
    std::memset(sLastError, 0, sizeof sLastError);
    SK_GetOption("LastErrorText", reinterpret_cast<unsigned char*>(sLastError));
    sLastError[sizeof sLastError - 1] = 0;
    return sLastError;
}

DevicePluginConnectResult tk40::connect()
{
    LOG_SIGNATURE();
    ZVLogInfo("SkarnellDeviceService::connect\n");
    const int count = SK_GetDeviceCount();
    if (count <= 0)
        return 1;
    const char* path = stringText(devicePath());
    mDeviceHandle = 0;
    for (int index = 0; index < count; ++index) {
        SK_deviceHandleType handle = 0;
        const SK_ResultType opened = SK_OpenDevice(static_cast<unsigned>(index), &handle);
        logIfError("SK_OpenDevice", opened);
        if (opened != SK_SUCCESS)
            continue;
        unsigned char identifier[kTextBuffer] = {};
        const SK_ResultType read = SK_GetInfo(handle, "KestrixDeviceIdentifier", identifier);
        identifier[kTextBuffer - 1] = 0;
        const char* id = reinterpret_cast<const char*>(identifier);
        if (read == SK_SUCCESS && *id) {
            ZVLogInfo("SDK Path: %s\n", id);
            ZVLogInfo("Kestrix Path: %s\n", path);
            if (identifierNamesPath(id, path)) {
                mDeviceHandle = handle;
                break;
            }
        }
        logIfError("SK_CloseDevice", SK_CloseDevice(handle));
    }
    const uint32_t handle = mDeviceHandle;
    if (handle == 0)
        return 1;

    int mode = 0;
    logIfError("SK_GetDeviceMode", SK_GetDeviceMode(handle, &mode));
    mInSyncMode = mode == kSyncMode;
    logIfError("SK_EnableDeviceInterrupt", SK_EnableDeviceInterrupt(handle, true));
    SK_AddDeviceMessageHandler(&tk40::__deviceMessageFunction, this);
    mMessageHandlerAdded = true;

    MutableDevice* record = device();
    unsigned char serial[kTextBuffer] = {};
    logIfError("SK_GetInfo", SK_GetInfo(handle, "SerialNumber", serial));
    serial[kTextBuffer - 1] = 0;
    record->setSerialNumber(reinterpret_cast<const char*>(serial));

    bool calibrated = false;
    SK_GetCalibrationStatus(handle, &calibrated);
    record->setCalibrationStatus(calibrated ? 1 : 0);
    record->setSoftwareMeasurementAvailable(false);
    record->setModes({ DeviceModeSingleReflectance });
    record->setMode(DeviceModeSingleReflectance);

    std::string versions[3];
    const char* keys[3] = { "FirmwareVersion", "BootloaderVersion", "ChipId" };
    for (int i = 0; i < 3; ++i) {
        unsigned char text[kTextBuffer] = {};
        logIfError("SK_GetInfo", SK_GetInfo(handle, keys[i], text));
        text[kTextBuffer - 1] = 0;
        versions[i] = mode == kBootLoaderMode ? std::string() : std::string(reinterpret_cast<const char*>(text));
    }
    record->setAttributeForKey(versions[0], "FirmwareVersion");
    record->setAttributeForKey(versions[1], "BootloaderVersion");
    record->setAttributeForKey(versions[0], "Firmware");
    record->setAttributeForKey(versions[1], "Bootloader");
    record->setAttributeForKey(versions[2], "ChipId");
    record->setAttributeForKey("TK40", "ModelName");
    record->setAttributeForKey(mInSyncMode ? DevicePluginAttributeTrue : DevicePluginAttributeFalse, "IsInSync");

    updateDiskSpace();
    updateDeltaEInDevice();
    record->setSoftwareMeasurementAvailable(calibrated && !mInSyncMode);
    setShouldHoldDeviceHandle(false);
    return 0;
}

bool tk40::disconnect()
{
    LOG_SIGNATURE();
    ZVLogInfo("SkarnellDeviceService::disconnect\n");
    delete mPendingMeasureCommand;
    mPendingMeasureCommand = nullptr;

    const uint32_t handle = mDeviceHandle;
    int mode = 0;
    const SK_ResultType answered = SK_GetDeviceMode(handle, &mode);
    ZVLogDebug("SK_GetDeviceMode mode: %d, err: %d\n", mode, answered);
    if (answered == SK_SUCCESS && getShouldHoldDeviceHandle())
        return false;

    ZVLogInfo("tk40 Device is now quitting\n");
    SK_SetOption("Reset", "All");
    SK_EnableDeviceInterrupt(handle, false);
    if (mMessageHandlerAdded) {
        SK_RemoveDeviceMessageHandler(&tk40::__deviceMessageFunction);
        mMessageHandlerAdded = false;
    }

    MutableDevice* record = device();
    record->setSerialNumber("");
    record->setCalibrationStatus(0);
    record->setSoftwareMeasurementAvailable(false);
    record->clearAttributes();
    record->setModes({});
    record->setMode("");

    if (handle != 0)
        SK_CloseDevice(handle);
    mDeviceHandle = 0;
    return true;
}

Error tk40::calibrate()
{
    LOG_SIGNATURE();
    if (mInSyncMode)
        return 5;
    mIgnoreServiceCalibration = true;
    mSwallowCalibrationEvent = true;
    MutableDevice* record = device();
    record->setCalibrationStatus(-1);
    announceStatus();

    const uint32_t handle = mDeviceHandle;
    const SK_ResultType result = SK_CalibrateDevice(handle);
    logIfError("SK_CalibrateDevice", result);
    const Error error = sdkError2Error(result);

    bool calibrated = false;
    logIfError("SK_GetCalibrationStatus", SK_GetCalibrationStatus(handle, &calibrated));
    record->setCalibrationStatus(calibrated ? 1 : 0);
    record->setSoftwareMeasurementAvailable(calibrated && !mInSyncMode);
    announceStatus();
    return error;
}

Error tk40::setMode(const string&)
{
    return 4;
}

bool tk40::getPluginHandlesDisconnection()
{
    if (!DevicePlugin::getPluginHandlesDisconnection())
        return false;
    return getShouldHoldDeviceHandle();
}

void tk40::setShouldHoldDeviceHandle(bool hold)
{
    std::lock_guard<std::recursive_mutex> guard(mHoldMutex);
    ZVLogInfo("tk40::setShouldHoldDeviceHandle: { flag = %d }\n", hold ? 1 : 0);
    mShouldHoldDeviceHandle = hold;
}

bool tk40::getShouldHoldDeviceHandle()
{
    std::lock_guard<std::recursive_mutex> guard(mHoldMutex);
    return mShouldHoldDeviceHandle;
}

void tk40::updateDiskSpace()
{
    sDiskSpace space {};
    const SK_ResultType result = SK_GetDiskSpace(mDeviceHandle, &space);
    logIfError("SK_GetDiskSpace", result);
    MutableDevice* record = device();
    if (result == SK_SUCCESS) {
        // Each count sits in a 64-bit slot; the record shows its low 32 bits, signed.
        record->setAttributeForKey(decimal(static_cast<int32_t>(static_cast<uint32_t>(space.total))), "TotalDiskSpace");
        record->setAttributeForKey(decimal(static_cast<int32_t>(static_cast<uint32_t>(space.free))), "FreeDiskSpace");
        record->setAttributeForKey(decimal(static_cast<int32_t>(static_cast<uint32_t>(space.used))), "UsedDiskSpace");
    } else {
        record->setAttributeForKey("0", "TotalDiskSpace");
        record->setAttributeForKey("0", "FreeDiskSpace");
        record->setAttributeForKey("0", "UsedDiskSpace");
    }
}

void tk40::updateDeltaEInDevice()
{
    sDeltaEData settings {};
    const SK_ResultType result = SK_GetDeltaE(mDeviceHandle, &settings);
    const char* keys[5]
        = { "MatchPerformanceTolerance", "PriorityFandeckOffset", "DEWeightFactorL", "DEWeightFactorC", "DEWeightFactorH" };
    const float values[5]
        = { settings.MatchPerformance, settings.PriorityOffset, settings.WeightL, settings.WeightC, settings.WeightH };
    MutableDevice* record = device();
    for (int i = 0; i < 5; ++i)
        record->setAttributeForKey(result == SK_SUCCESS ? formatted("%f", double(values[i])) : std::string(), keys[i]);
}

void tk40::updateCalibrationInternallyAndPost()
{
    LOG_SIGNATURE();
    ZVLogInfo("updateCalibrationInternallyAndPost\n");
    MutableDevice* record = device();
    if (ZVDeviceGetCalibrationStatus(record->handle()) == -1)
        return;
    bool calibrated = false;
    SK_GetCalibrationStatus(mDeviceHandle, &calibrated);
    record->setCalibrationStatus(calibrated ? 1 : 0);
    record->setSoftwareMeasurementAvailable(calibrated && !mInSyncMode);
    announceStatus();
}

void tk40::previewModeChanged(bool on)
{
    LOG_SIGNATURE();
    checkOnMainLoop("previewModeChanged");
    device()->setAttributeForKey(on ? DevicePluginAttributeTrue : DevicePluginAttributeFalse, "Preview");
    announceStatus();
}

void tk40::measuringChanged(bool on)
{
    LOG_SIGNATURE();
    checkOnMainLoop("measuringChanged");
    device()->setAttributeForKey(on ? DevicePluginAttributeTrue : DevicePluginAttributeFalse, "Measuring");
    announceStatus();
}

void tk40::checkOnMainLoop(const char* where) const
{
#ifdef TK40_THREAD_CHECK
    if (&RunLoop::current() != &RunLoop::main()) {
        ZVLogError("[tk40] - %s ran off the main loop\n", where);
        std::abort();
    }
#else
    (void)where;
#endif
}

void tk40::__deviceMessageFunction(SK_DeviceMessage message, const char*, uint32_t value, void* context)
{
    if (!context)
        return;
    static_cast<tk40*>(context)->deviceMessageFunction(message, value);
}

void tk40::deviceMessageFunction(SK_DeviceMessage message, uint32_t value)
{
    if (value != mDeviceHandle)
        return;
    const int kind = static_cast<int>(message);
    ZVLogInfo("SkarnellDeviceService::deviceMessageFunction %d ( %s )\n", kind, _stringMessage(kind));
    if (mIgnoreServiceCalibration
        && (message == eCalibrationFinished || message == eCalibrationExpired || message == eCalibrationFailed)) {
        ZVLogInfo("__DeviceMessageFunction - ignoring service calibration: %s\n", _stringMessage(kind));
        if (message == eCalibrationFinished || message == eCalibrationFailed) {
            mIgnoreServiceCalibration = false;
            ZVLogInfo("Done ignoring calibration callbacks\n");
        }
        updateCalibrationInternallyAndPost();
        return;
    }
    if (message == eDeviceDisconnected || message == eDeviceAttached) {
        setShouldHoldDeviceHandle(message == eDeviceDisconnected);
        return;
    }
    // The performer keeps this object alive until it has run on the main loop, then releases itself.
    (new tk40MessageCallbackPerformer(this, message))->schedule(false);
}

void tk40::messageCallback(SK_DeviceMessage message)
{
    ZVLogInfo("SkarnellDeviceService::messageCallback( %s )\n", _stringMessage(static_cast<int>(message)));
    checkOnMainLoop("messageCallback");
    string name;
    deviceName(name);
    // A response to a command of the plug-in's own reaches every client of the device.
    auto post = [&](const char* command, int code) {
        Command made(command);
        made.setDeviceName(name);
        made.setDevicePath(devicePath());
        MutableResponse response(made);
        response.setCode(code);
        response.setMessage("");
        response.send();
    };
    MutableDevice* record = device();
    switch (message) {
    case eMeasurementStarted:
        measuringChanged(true);
        break;
    case ePreviewOn:
        previewModeChanged(true);
        break;
    case ePreviewOff:
        previewModeChanged(false);
        break;
    case eCalibrationStarted:
        if (mIgnoreServiceCalibration || mSwallowCalibrationEvent) {
            mSwallowCalibrationEvent = false;
            break;
        }
        record->setCalibrationStatus(-1);
        record->setSoftwareMeasurementAvailable(false);
        post(DevicePluginCommandBeginCalibrate, 0);
        announceStatus();
        break;
    case eCalibrationFinished:
        if (mIgnoreServiceCalibration || mSwallowCalibrationEvent) {
            mSwallowCalibrationEvent = false;
            break;
        }
        record->setCalibrationStatus(0);
        post(DevicePluginCommandCalibrate, 0);
        updateCalibrationInternallyAndPost();
        break;
    case eCalibrationExpired:
        updateCalibrationInternallyAndPost();
        break;
    case eCalibrationFailed:
        if (mIgnoreServiceCalibration || mSwallowCalibrationEvent) {
            mSwallowCalibrationEvent = false;
            break;
        }
        record->setCalibrationStatus(0);
        record->setSoftwareMeasurementAvailable(false);
        post(DevicePluginCommandCalibrate, 5);
        announceStatus();
        break;
    case eMeasurementComplete:
        measuringChanged(false);
        processMeasurementCallback();
        break;
    default:
        break;
    }
}

const char* tk40::_stringMessage(int message)
{
    switch (message) {
    case eDeviceButtonPressed:
        return "eDeviceButtonPressed";
    case eDeviceButtonReleased:
        return "eDeviceButtonReleased";
    case eDeviceDisconnected:
        return "eDeviceDisconnected";
    case eDeviceAttached:
        return "eDeviceAttached";
    case eMeasurementStarted:
        return "eMeasurementStarted";
    case eMeasurementDataAvailable:
        return "eMeasurementDataAvailable";
    case ePreviewOn:
        return "ePreviewOn";
    case ePreviewOff:
        return "ePreviewOff";
    case eEnterBootLoader:
        return "eEnterBootLoader";
    case eLeaveBootLoader:
        return "eLeaveBootLoader";
    case eApertureChanged:
        return "eApertureChanged";
    case eDeviceModeChanged:
        return "eDeviceModeChanged";
    case eCalibrationStarted:
        return "eCalibrationStarted";
    case eCalibrationFinished:
        return "eCalibrationFinished";
    case eCalibrationExpired:
        return "eCalibrationExpired";
    case eCalibrationFailed:
        return "eCalibrationFailed";
    case eDeviceNotCalibrated:
        return "eDeviceNotCalibrated";
    case eAmbientLightDetected:
        return "eAmbientLightDetected";
    case eWhiteTileNotOpen:
        return "eWhiteTileNotOpen";
    case eMeasurementComplete:
        return "eMeasurementComplete";
    case eUnknownDeviceEvent:
        return "eUnknownDeviceEvent";
    default:
        return "<NULL EVENT MESSAGE>";
    }
}

namespace {
const char* const kDeviceModeNames[] = { "Undefined", "General", "Battery", "Sync", "Remote" };
const char* const kApertureNames[] = { "Small", "Medium", "Auto" };
} // namespace

const char* tk40::deviceModeToString(int mode)
{
    if (mode < 0 || mode >= int(sizeof kDeviceModeNames / sizeof *kDeviceModeNames))
        return "";
    return kDeviceModeNames[mode];
}

int tk40::stringToDeviceMode(const std::string& name)
{
    for (int mode = 0; mode < int(sizeof kDeviceModeNames / sizeof *kDeviceModeNames); ++mode)
        if (name == kDeviceModeNames[mode])
            return mode;
    return 0;
}

const char* tk40::apertureTypeToString(int aperture)
{
    if (aperture < 0 || aperture >= int(sizeof kApertureNames / sizeof *kApertureNames))
        return "Unknown";
    return kApertureNames[aperture];
}

int tk40::stringToApertureType(const std::string& name)
{
    if (name == "Small")
        return eApertureSmall;
    if (name == "Medium")
        return eApertureMedium;
    return eApertureAutomatic;
}

tk40MessageCallbackPerformer::tk40MessageCallbackPerformer(tk40* plugin, SK_DeviceMessage message)
    : mPlugin(plugin)
    , mMessage(message)
{
    mPlugin->retain();
}

tk40MessageCallbackPerformer::~tk40MessageCallbackPerformer()
{
    mPlugin->release();
}

void tk40MessageCallbackPerformer::perform()
{
    mPlugin->messageCallback(mMessage);
}
