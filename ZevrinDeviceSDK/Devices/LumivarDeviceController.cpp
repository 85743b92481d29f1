/*
 * Gives the base class's calibration, measurement, connection and step hooks empty bodies, so
 * results and device changes that reach them have no effect.
 */
#include "LumivarDeviceController.h"

#include "DeviceConstants.h"

namespace ZevrinDevice {

LumivarDeviceController::LumivarDeviceController()
    : DeviceController(kZVDeviceIdentifierLumivar)
{
}

LumivarDeviceController::~LumivarDeviceController() noexcept(false) = default;

void LumivarDeviceController::didCalibrate(const Command&, int) { }
void LumivarDeviceController::didMeasure(const Command&, const std::vector<Measurement>&, int) { }
void LumivarDeviceController::onDeviceConnected() { }
void LumivarDeviceController::onDeviceDisconnected() { }
void LumivarDeviceController::prepareStep() { }

// With 0 as the answer from whatever step, the sequence has no step to advance to.
DeviceControllerStep LumivarDeviceController::nextStep()
{
    return 0;
}

void LumivarDeviceController::notifyStep() { }

} // namespace ZevrinDevice
