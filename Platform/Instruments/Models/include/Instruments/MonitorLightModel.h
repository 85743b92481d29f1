// How a monitor's own controls change its light, read from the "vcp:XX" controls the monitor
// libraries write into a scene display: brightness scales the luminance, contrast the black level,
// the gains and black levels act per channel on the drive, the colour preset moves the white.
// A "backlight" control (a panel's backlight as the host sets it, 0..10000 of its maximum) scales
// white and black. A display without such controls is left exactly as its profile and luminance
// give it.
#ifndef VELQUOR_INSTRUMENTS_MONITORLIGHTMODEL_H
#define VELQUOR_INSTRUMENTS_MONITORLIGHTMODEL_H

#include "Instruments/VirtualScene.h"

#include <array>
#include <optional>

namespace Instruments {

struct MonitorLight {
    bool active = false; // any "vcp:" control present
    double luminance = 0; // cd/m2 of white after brightness
    double blackLuminance = 0; // cd/m2 of black after brightness and contrast
    std::array<double, 3> gain { 1, 1, 1 }; // drive scale per channel
    std::array<double, 3> blackLevel { 0, 0, 0 }; // drive offset per channel, -0.25..0.25
    std::optional<double> presetKelvin; // white of the colour preset, when it names one
};

// Neutral values: brightness and contrast as the simulated monitor starts (75 of 100), gains at
// their maximum (255), black levels in the middle (128).
MonitorLight monitorLight(const SceneDisplay& display);

// The drive of one channel through gain and black level, 0..1.
double monitorDrive(const MonitorLight& light, int channel, double value);

// A drive triple through a monitor's own colour pipeline: pre-LUT, matrix (clamped to 0..1),
// post-LUT.
std::array<double, 3> applyPipeline(const ScenePipeline& pipeline, const std::array<double, 3>& rgb);

// Bradford adaptation of xyz from the white `from` (XYZ) to the daylight white of kelvin at the
// same luminance.
std::array<double, 3> adaptToPresetWhite(const std::array<double, 3>& xyz, const std::array<double, 3>& from, double kelvin);

} // namespace Instruments

#endif
