// The display model behind display profiles: an additive three-primary display with a black
// offset and one transfer curve per channel, a smooth correction for what the channels do to each
// other, and the calibration curves that bring it to a target.
#ifndef KALEON_DISPLAYMODEL_H
#define KALEON_DISPLAYMODEL_H

#include <memory>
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

// Absolute XYZ the additive model misses, on a grid over the channels' shares (0..1 each);
// trilinear between nodes, zero at the white. Empty where the measurements show nothing to add.
struct Correction {
    std::vector<double> nodes; // share of each node along an axis
    std::vector<Vec3> values; // nodes^3, red slowest
    bool empty() const { return values.empty(); }
    Vec3 at(const Vec3& shares) const;
};

struct Model {
    Vec3 black { 0, 0, 0 };
    Mat3 primaries {}; // columns: each primary at full drive less black
    Curve channel[3]; // share of the primary, 0..1, by drive
    Correction correction; // in a table's model only
    // What a table profile describes where the channels act on each other: its own additive part
    // beside a correction. Null where a correction earns nothing; the table then describes this.
    std::shared_ptr<const Model> table;
    // The additive model alone: black + primaries x shares.
    Vec3 predict(const Vec3& rgb) const;
};

// What the calibration aims at. Types as in KLDisplayProfile.h.
struct Target {
    bool nativeWhite = true;
    Vec3 white { 0, 0, 0 }; // chromaticity as XYZ with Y = 1, unless native
    int gammaType = 3;
    double gamma = 2.2;
    double customGamma[5] = { 2.2, 1, 0, 0, 0 }; // g, a, b, c, d of (aX + b)^g, cX below d
    bool nativeLuminance = true;
    double luminance = 0; // cd/m2
    // The black: blackLuminance (cd/m2) when above 0, else white / contrastRatio when the ratio is
    // above 1, else the display's own; never below the display's own.
    double blackLuminance = 0;
    double contrastRatio = 0;
    // With an ambient reading (lux, negative for none) the tone curve's exponent follows the
    // surround CIECAM02 gives for it.
    bool useCiecam02 = false;
    double ambient = -1;
    int adaptation = kZVAdaptationBradford;
};

// The calibrated display as a profile describes it.
struct Calibration {
    std::vector<double> videoCurves[3]; // 256 entries 0..1 per channel, the loaded gamma ramp
    std::vector<double> toneCurves[3]; // profile TRCs, 1024 entries 0..1
    Mat3 colorants {}; // columns: red, green, blue in D50 PCS XYZ, white Y = 1
    Mat3 adaptation {}; // calibrated white to D50
    Vec3 white { 0, 0, 0 }; // calibrated white, absolute cd/m2
    // A custom gamma's TRCs as ICC function type 4 (LittleCMS type 5: g, a, b, c, d, e, f): the
    // target curve scaled above the black the profile carries.
    bool parametric = false;
    std::array<double, 7> curveParams[3] {};
    double exponentFactor = 1; // what CIECAM02 did to the tone curve's exponent
    // What a table profile adds to the colorants: the model's correction, reached from a tone
    // value t as the share drive (t (1 + k) - k) of the primary.
    Correction correction; // in a table's model only
    Vec3 drive { 1, 1, 1 };
    Vec3 k { 0, 0, 0 };
    // The correction in the profile's PCS (white Y = 1) at these tone values; zero without one.
    Vec3 correctionAt(const Vec3& tone) const;
};

constexpr int kVideoCurveEntries = 256;
constexpr int kToneCurveEntries = 1024;

// Least squares over every patch, weighted as lightness and hue see errors: the primaries (keeping
// the measured white) and each channel's curve as a smooth monotone departure from the offset-gamma
// curve nearest its ramp; and the table's model where a correction predicts patches left out of its own
// fit by more than the noise explains, in dE00.
// Deterministic. KL_NOT_PRESENT without black, the primaries at full drive or an inner point of
// each channel's curve; KL_MATH_ERROR when the primaries are not independent.
KLStatus fitModel(const std::vector<Reading>& readings, Model& out);
// KL_WHITEPOINT_ERROR when the target white lies outside what the primaries can mix.
// KL_BAD_PARAMETER for a black target at or above the white, or a custom curve that does not end
// at 1.
KLStatus calibrate(const Model& model, const Target& target, Calibration& out);
// The factor on a tone curve's exponent that keeps a mid grey's CIECAM02 lightness when a display
// with this white (absolute XYZ) is seen in a surround lit by lux rather than an average one; 1
// for an average surround.
double surroundExponentFactor(const Vec3& white, double lux);

} // namespace kaleon::display

#endif
