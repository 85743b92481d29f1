/*
 * Defines the strings that plug-ins and their clients exchange as command names, argument keys,
 * attribute keys and mode names. The include is needed for more than the types: a const object at
 * namespace scope has internal linkage in C++ unless an extern declaration comes first, so without
 * the header other units would fail to link. The texts are compared by content on both sides of
 * the bus, so changing one changes the protocol.
 */
#include "DevicePlugins/Base/Constants.h"

namespace ZevrinDevice {

const char* const DevicePluginCommandGetCommands = "GetCommands";
// Both spellings are registered and accepted, and neither gets a response of its own.
const char* const DevicePluginCommandPoll = "Poll";
const char* const DevicePluginCommandpoll = "poll";
const char* const DevicePluginCommandStatus = "Status";
const char* const DevicePluginCommandDisable = "Disable";
const char* const DevicePluginCommandEnable = "Enable";
const char* const DevicePluginCommandQuit = "Quit";
const char* const DevicePluginCommandMeasure = "Measure";
const char* const DevicePluginCommandSetMode = "SetMode";
const char* const DevicePluginCommandCalibrate = "Calibrate";
const char* const DevicePluginCommandSetAttribute = "SetAttribute";
const char* const DevicePluginCommandLock = "Lock";
const char* const DevicePluginCommandUnlock = "Unlock";
const char* const DevicePluginCommandClearCalibration = "ClearCalibration";
const char* const DevicePluginCommandBeginMeasure = "BeginMeasure";
const char* const DevicePluginCommandBeginCalibrate = "BeginCalibrate";
const char* const DevicePluginCommandDieAQuickDeath = "DieAQuickDeath";
// DevicePlugin returns without an answer on this command and on the next one.
const char* const DevicePluginCommandUnproxy = "__Unproxy__";
const char* const DevicePluginCommandKillInstanceNow = "_KillInstanceNow";
const char* const DevicePluginCommandArgumentSource = "source";
// A value of the source argument, not a key: it marks a command that a button press began.
const char* const DevicePluginCommandArgumentHardware = "hardware";
const char* const DevicePluginCommandArgumentMode = "Mode";
const char* const DevicePluginCommandArgumentKey = "Key";
const char* const DevicePluginCommandArgument_key = "key";
const char* const DevicePluginCommandArgumentValue = "value";
const char* const DevicePluginAttributeAutoCalibratesOnButtonPress = "AutoCalibratesOnButtonPress";
const char* const DevicePluginAttributeDisplayName = "DisplayName";
const char* const DevicePluginAttributeDevicePath = "DevicePath";
const char* const DevicePluginAttributeDeviceProcessPID = "DeviceProcessPID";
const char* const DevicePluginAttributeDeviceLogName = "DeviceLogName";
const char* const DevicePluginAttributeTrue = "true";
const char* const DevicePluginAttributeFalse = "false";
const char* const DeviceModeSingleReflectance = "SingleReflectance";
const char* const DeviceModeScanningReflectance = "ScanningReflectance";

// These describe a finished measurement; the device modes above are what SetMode takes.
const char* const MeasurementModeUnknown = "Unknown";
const char* const MeasurementModeReflective = "Reflective";
const char* const MeasurementModeEmissive = "Emissive";
const char* const MeasurementModeAmbient = "Ambient";
const char* const MeasurementModeOBC = "OBC";

} // namespace ZevrinDevice
