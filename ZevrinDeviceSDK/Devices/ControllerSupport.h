// What the instrument controllers share beyond the base: configuration sent straight to the device,
// the error report and the button test.
#ifndef ZEVRINDEVICESDK_CONTROLLERSUPPORT_H
#define ZEVRINDEVICESDK_CONTROLLERSUPPORT_H

#include <string>
#include <vector>

#include "DeviceConstants.h"
#include "DeviceController.h"

namespace ZevrinDevice::ControllerSupport {

// "SetAttribute" key = value through the device's own sendCommand: no pending mark, and the
// controller's last receipt stays. Nothing without a device.
inline void sendAttributeDirectly(const Device* device, const std::string& key, const std::string& value)
{
    if (!device)
        return;
    Command command = Command::withName(kZVDeviceCommandSetAttribute);
    command.setArgumentForKey(key, "key");
    command.setArgumentForKey(value, "value");
    device->sendCommand(command);
}

// Every listener gets didFail (the base's loop), then the step becomes 6 with notification.
inline void reportError(DeviceController* controller, int code)
{
    controller->notifyError(controller, code);
    controller->setCurrentStep(6, true);
}

// Whether the instrument's button started the command ("source" = "hardware", exactly).
inline bool startedByHardware(const Command& command)
{
    return command.argumentForKey(kZVDeviceCommandArgSource) == kZVDeviceCommandArgHardware;
}

} // namespace ZevrinDevice::ControllerSupport

#endif
