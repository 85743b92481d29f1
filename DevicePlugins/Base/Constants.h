// Names shared by the plug-ins: commands, arguments, attributes, device and measurement modes.
#ifndef DEVICEPLUGINS_BASE_CONSTANTS_H
#define DEVICEPLUGINS_BASE_CONSTANTS_H

namespace ZevrinDevice {

// Each name is declared here and defined once in Constants.cpp. A new one needs both, and the
// definition must see this declaration to be visible to other units.
extern const char* const DevicePluginCommandGetCommands;
extern const char* const DevicePluginCommandPoll;
extern const char* const DevicePluginCommandpoll;
extern const char* const DevicePluginCommandStatus;
extern const char* const DevicePluginCommandDisable;
extern const char* const DevicePluginCommandEnable;
extern const char* const DevicePluginCommandQuit;
extern const char* const DevicePluginCommandMeasure;
extern const char* const DevicePluginCommandSetMode;
extern const char* const DevicePluginCommandCalibrate;
extern const char* const DevicePluginCommandSetAttribute;
extern const char* const DevicePluginCommandLock;
extern const char* const DevicePluginCommandUnlock;
extern const char* const DevicePluginCommandClearCalibration;
extern const char* const DevicePluginCommandBeginMeasure;
extern const char* const DevicePluginCommandBeginCalibrate;
extern const char* const DevicePluginCommandDieAQuickDeath;
extern const char* const DevicePluginCommandUnproxy;
extern const char* const DevicePluginCommandKillInstanceNow;
// The key whose value tells a button press from a request by a program. With the value hardware a
// command passes the device lock, and a measurement skips the check for software measurement.
extern const char* const DevicePluginCommandArgumentSource;
extern const char* const DevicePluginCommandArgumentHardware;
extern const char* const DevicePluginCommandArgumentMode;
extern const char* const DevicePluginCommandArgumentKey;
extern const char* const DevicePluginCommandArgument_key;
extern const char* const DevicePluginCommandArgumentValue;
// The one attribute DevicePlugin sets itself on SetAttribute; other keys go to the subclass
// through processCommand.
extern const char* const DevicePluginAttributeAutoCalibratesOnButtonPress;
extern const char* const DevicePluginAttributeDisplayName;
extern const char* const DevicePluginAttributeDevicePath;
extern const char* const DevicePluginAttributeDeviceProcessPID;
extern const char* const DevicePluginAttributeDeviceLogName;
// The texts posted for a switch. On input only the first letter counts, so "yes" is taken as well.
extern const char* const DevicePluginAttributeTrue;
extern const char* const DevicePluginAttributeFalse;
extern const char* const DeviceModeSingleReflectance;
extern const char* const DeviceModeScanningReflectance;

// Compare these by content, with strcmp or std::string; a name that came over the bus has a
// different address.
extern const char* const MeasurementModeUnknown;
extern const char* const MeasurementModeReflective;
extern const char* const MeasurementModeEmissive;
extern const char* const MeasurementModeAmbient;
extern const char* const MeasurementModeOBC;

} // namespace ZevrinDevice

#endif
