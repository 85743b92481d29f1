// The factor of the calibration's fixed waits and of the watchdog.
#pragma once

namespace ColorCalibration {

// VELQUOR_PACING, 1 when unset or invalid; the library's only reader of it.
double pacingFactor();

} // namespace ColorCalibration
