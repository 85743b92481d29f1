/*
 * Answers the shell's question about the spectrophotometer from its registered controller, through
 * a function pointer handed to Utilities.
 */
#include "MeasuringTimeEstimate.h"

#include "DeviceConstants.h"
#include "SpectrelDeviceController.h"
#include "Utilities.h"

namespace ZevrinDevice {

bool spectrelMeasuringState(bool& secondGeneration, bool& adaptiveMeasurements, bool& revisionEOrLater)
{
    auto* controller = dynamic_cast<SpectrelGen2DeviceController*>(
        DeviceController::controllerForDevice(kZVDeviceIdentifierSpectrel));
    // A controller of another type also ends here, and the three outputs then keep the caller's
    // values.
    if (!controller)
        return false;
    // The successful cast already proves the generation.
    secondGeneration = true;
    adaptiveMeasurements = controller->isAdaptiveMeasurements();
    revisionEOrLater = controller->hasRevisionEOrLater();
    return true;
}

void installMeasuringTimeEstimate()
{
    Utilities::setSpectrelStateSource(&spectrelMeasuringState);
}

} // namespace ZevrinDevice
