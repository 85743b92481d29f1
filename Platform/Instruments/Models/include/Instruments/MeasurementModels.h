// What the simulated instruments read from the virtual scene: a display's emitted colour, the
// ambient light, and a chart patch's colour and reflectance.
#ifndef VELQUOR_INSTRUMENTS_MEASUREMENTMODELS_H
#define VELQUOR_INSTRUMENTS_MEASUREMENTMODELS_H

#include "Instruments/SpectralModel.h"
#include "Instruments/VirtualScene.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Instruments {

// A colorimeter on a virtual display: RGB through the loaded ramp, then the display profile,
// absolute colorimetric (an adapted profile reports its native white), scaled so that white has
// the display's luminance in cd/m2, with the display's black level added in the white's colour.
class DisplayColorimeter {
public:
    DisplayColorimeter();
    ~DisplayColorimeter();
    DisplayColorimeter(const DisplayColorimeter&) = delete;
    DisplayColorimeter& operator=(const DisplayColorimeter&) = delete;

    // rgb 0..1. False with the reason when the display has no usable RGB display profile.
    bool measure(const SceneDisplay& display, const std::array<double, 3>& rgb, Vec3& xyz, std::string& error);
    // The colour the display shows now, at the centre of the area it is shown in; a monitor whose
    // uniformity compensation is on shows every area as its dimmest corner, without the drift.
    bool measureShown(const SceneDisplay& display, Vec3& xyz, std::string& error);
    // From a distance, aimed at (x, y) (fractions of the screen): the light of the disc of that
    // radius around the aim, the shown colour where the disc covers its area and black elsewhere.
    bool measureAimed(const SceneDisplay& display, double x, double y, double radius, Vec3& xyz, std::string& error);

private:
    struct Profile;
    Profile* profileFor(const std::string& path, std::string& error);
    std::map<std::string, std::unique_ptr<Profile>> m_profiles;
};

// The light of xyz at screen position (x, y) (fractions, centre 0.5, 0.5) under the response:
// r = squared distance from the centre over that of a corner, Y scaled by 1 - falloff * r and the
// chromaticity moved by drift * r.
Vec3 applySpatialResponse(const SpatialResponse& response, double x, double y, const Vec3& xyz);

// The share of the disc of radius r around (x, y) that lies inside the area (left, top, width,
// height), sampled on a fixed grid.
double discCoverage(const std::array<double, 4>& area, double x, double y, double r);

// The value a loaded ramp channel gives for v in 0..1 (linear between its entries).
double applyRamp(const std::vector<double>& ramp, double v);

// Ambient light: "LUX" first value the illuminance; chromaticity from the spectrum when there is one.
struct AmbientReading {
    double lux = 0;
    Vec3 yxY { 0.3585, 0.3457, 0 };
};
AmbientReading readAmbient(const SceneLight& light);
// The light's spectral irradiance (W / m2 nm) at the samples, of its illuminance: the scene's
// spectrum when it has one, else daylight or a blackbody of its chromaticity when that lies on
// either locus, else the smooth spectrum of its colour.
Spectrum36 lightIrradiance(const SceneLight& light);

enum class Illumination { M0, M1, M2 };
const char* illuminationName(Illumination illumination);

struct PatchReading {
    Vec3 lab {}; // D50
    Spectrum36 reflectance {};
};

// The virtual printer: a patch's device values through the printer profile of its colour space
// (absolute colorimetric to Lab D50), with a smooth reflectance fitted to that Lab. M2 is that
// reflectance; M0 adds the paper's fluorescence on 400..480 nm in proportion to the uncovered
// paper, M1 half of it; the Lab follows the spectrum's change.
class VirtualPrinter {
public:
    VirtualPrinter();
    ~VirtualPrinter();
    VirtualPrinter(const VirtualPrinter&) = delete;
    VirtualPrinter& operator=(const VirtualPrinter&) = delete;

    // The profile the scene names for the space, else the program's own of that space.
    static std::string profilePathFor(const Scene& scene, const std::string& colorSpace);
    // "$VELQUOR_APP_DIR/Profiles", else the executable's folder + "/Profiles".
    static std::string programProfilesFolder();

    bool measure(const Scene& scene, const SceneChart& chart, const ScenePatch& patch, Illumination illumination,
        PatchReading& out, std::string& error);
    // What the printer of the scene gives for device values 0..100 of the colour space in that
    // condition, the same reading as measure's: Lab D50 and the reflectance. The truth a profile
    // built from measurements in that condition is held against.
    bool conditionReading(const Scene& scene, const std::string& colorSpace, const std::vector<double>& values,
        Illumination illumination, PatchReading& out, std::string& error);
    // Lab D50 of device values 0..100 through a profile; the colour spaces of the chart.
    bool deviceToLab(const std::string& profilePath, const std::vector<double>& values, Vec3& lab, std::string& error);

    // Share of the paper left uncovered by the inks, 0..1.
    static double uncoveredPaper(const std::string& colorSpace, const std::vector<double>& values);

private:
    struct Transform;
    Transform* transformFor(const std::string& path, std::string& error);
    std::map<std::string, std::unique_ptr<Transform>> m_transforms;
};

} // namespace Instruments

#endif
