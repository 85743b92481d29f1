// The display model behind display profiles: an additive three-primary display with a black
// offset and one transfer curve per channel, and the calibration curves that bring it to a target.
#ifndef KALEON_DISPLAYMODEL_H
#define KALEON_DISPLAYMODEL_H

#include <vector>

#include "Colorimetry.h"
#include "Kaleon/KLDisplayProfile.h"

namespace kaleon::display {

// One measured patch: drive 0..1 per channel and absolute XYZ (cd/m2) with the flare removed.
struct Reading {
    Vec3 rgb;
    Vec3 xyz;
};

// A monotone curve sampled at equal steps over 0..1.
struct Curve {
    std::vector<double> samples;
    double at(double v) const;
    // The smallest drive that reaches t; 1 beyond the curve's top.
    double inverse(double t) const;
};

struct Model {
    Vec3 black { 0, 0, 0 };
    Mat3 primaries {}; // columns: each primary at full drive less black
    Curve channel[3]; // share of the primary, 0..1, by drive
    Vec3 predict(const Vec3& rgb) const;
};

// What the calibration aims at. Types as in KLDisplayProfile.h.
struct Target {
    bool nativeWhite = true;
    Vec3 white { 0, 0, 0 }; // chromaticity as XYZ with Y = 1, unless native
    int gammaType = 3;
    double gamma = 2.2;
    bool nativeLuminance = true;
    double luminance = 0; // cd/m2
    int adaptation = kZVAdaptationBradford;
};

// The calibrated display as a profile describes it.
struct Calibration {
    std::vector<double> videoCurves[3]; // 256 entries 0..1 per channel, the loaded gamma ramp
    std::vector<double> toneCurves[3]; // profile TRCs, 1024 entries 0..1
    Mat3 colorants {}; // columns: red, green, blue in D50 PCS XYZ, white Y = 1
    Mat3 adaptation {}; // calibrated white to D50
    Vec3 white { 0, 0, 0 }; // calibrated white, absolute cd/m2
};

constexpr int kVideoCurveEntries = 256;
constexpr int kToneCurveEntries = 1024;

// KL_NOT_PRESENT without black, the primaries at full drive or an inner point of each channel's
// curve; KL_MATH_ERROR when the primaries are not independent.
KLStatus fitModel(const std::vector<Reading>& readings, Model& out);
// KL_WHITEPOINT_ERROR when the target white lies outside what the primaries can mix.
KLStatus calibrate(const Model& model, const Target& target, Calibration& out);

} // namespace kaleon::display

#endif
