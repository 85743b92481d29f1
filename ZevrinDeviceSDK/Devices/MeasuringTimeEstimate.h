// The display measuring-time estimate of the application shell asks the spectrophotometer's
// controller through this source; program start-up installs it.
#ifndef ZEVRINDEVICESDK_MEASURINGTIMEESTIMATE_H
#define ZEVRINDEVICESDK_MEASURINGTIMEESTIMATE_H

namespace ZevrinDevice {

// The registry's spectrophotometer controller: its generation, its adaptive measuring and its
// revision. False when the registry gives none.
bool spectrelMeasuringState(bool& secondGeneration, bool& adaptiveMeasurements, bool& revisionEOrLater);

// Makes Utilities::estimateDisplayMeasuringTime ask spectrelMeasuringState.
void installMeasuringTimeEstimate();

} // namespace ZevrinDevice

#endif
