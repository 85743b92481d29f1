#include "DisplayModel.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <lcms2.h>

namespace kaleon::display {
namespace {

constexpr int kCurveSamples = 1024;
// A drive this close to 0 or 1 counts as off or full (half an 8-bit step).
constexpr double kDriveTolerance = 0.5 / 255.0;

bool isOff(double v)
{
    return v <= kDriveTolerance;
}
bool isFull(double v)
{
    return v >= 1.0 - kDriveTolerance;
}

Vec3 sub(const Vec3& a, const Vec3& b)
{
    return { a[0] - b[0], a[1] - b[1], a[2] - b[2] };
}

double dot(const Vec3& a, const Vec3& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

Vec3 column(const Mat3& m, int c)
{
    return { m[0][size_t(c)], m[1][size_t(c)], m[2][size_t(c)] };
}

// Mean XYZ per drive, so repeated patches count once.
std::map<std::array<long, 3>, Reading> averaged(const std::vector<Reading>& readings)
{
    std::map<std::array<long, 3>, std::pair<Reading, int>> sums;
    for (const Reading& r : readings) {
        const std::array<long, 3> key { std::lround(r.rgb[0] * 65535.0), std::lround(r.rgb[1] * 65535.0),
            std::lround(r.rgb[2] * 65535.0) };
        auto& slot = sums[key];
        if (slot.second == 0)
            slot.first = Reading { r.rgb, { 0, 0, 0 } };
        for (size_t i = 0; i < 3; ++i)
            slot.first.xyz[i] += r.xyz[i];
        ++slot.second;
    }
    std::map<std::array<long, 3>, Reading> out;
    for (auto& [key, slot] : sums) {
        for (size_t i = 0; i < 3; ++i)
            slot.first.xyz[i] /= slot.second;
        out[key] = slot.first;
    }
    return out;
}

// A power law through the inner points, bent to pass through each of them exactly.
Curve curveThrough(std::vector<std::pair<double, double>> points)
{
    std::sort(points.begin(), points.end());
    double num = 0, den = 0;
    for (const auto& [v, t] : points) {
        if (t > 1e-5) {
            num += std::log(v) * std::log(t);
            den += std::log(v) * std::log(v);
        }
    }
    const double gamma = den > 0 ? std::clamp(num / den, 0.3, 5.0) : 2.2;
    // Knots of the ratio to the power law; 1 at full drive.
    std::vector<std::pair<double, double>> ratio;
    for (const auto& [v, t] : points)
        ratio.emplace_back(v, std::max(t, 0.0) / std::pow(v, gamma));
    ratio.emplace_back(1.0, 1.0);
    auto ratioAt = [&](double v) {
        if (v <= ratio.front().first)
            return ratio.front().second;
        for (size_t i = 1; i < ratio.size(); ++i) {
            if (v <= ratio[i].first) {
                const double f = (v - ratio[i - 1].first) / (ratio[i].first - ratio[i - 1].first);
                return ratio[i - 1].second + f * (ratio[i].second - ratio[i - 1].second);
            }
        }
        return 1.0;
    };
    Curve curve;
    curve.samples.resize(kCurveSamples);
    double previous = 0;
    for (int i = 0; i < kCurveSamples; ++i) {
        const double v = double(i) / (kCurveSamples - 1);
        const double t = i == 0 ? 0.0 : ratioAt(v) * std::pow(v, gamma);
        previous = std::max(previous, t);
        curve.samples[size_t(i)] = previous;
    }
    return curve;
}

double srgbCurve(double v)
{
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

} // namespace

double Curve::at(double v) const
{
    if (samples.empty())
        return v;
    const double pos = std::clamp(v, 0.0, 1.0) * double(samples.size() - 1);
    const auto i = size_t(std::floor(pos));
    if (i + 1 >= samples.size())
        return samples.back();
    return samples[i] + (samples[i + 1] - samples[i]) * (pos - double(i));
}

double Curve::inverse(double t) const
{
    if (samples.empty())
        return std::clamp(t, 0.0, 1.0);
    if (t <= samples.front())
        return 0.0;
    if (t >= samples.back())
        return 1.0;
    const auto it = std::lower_bound(samples.begin(), samples.end(), t);
    const auto i = size_t(it - samples.begin());
    const double below = samples[i - 1];
    const double above = samples[i];
    const double f = above > below ? (t - below) / (above - below) : 0.0;
    return (double(i - 1) + f) / double(samples.size() - 1);
}

Vec3 Model::predict(const Vec3& rgb) const
{
    const Vec3 shares { channel[0].at(rgb[0]), channel[1].at(rgb[1]), channel[2].at(rgb[2]) };
    const Vec3 lit = mul(primaries, shares);
    return { black[0] + lit[0], black[1] + lit[1], black[2] + lit[2] };
}

KLStatus fitModel(const std::vector<Reading>& readings, Model& out)
{
    const auto patches = averaged(readings);
    const Reading* black = nullptr;
    const Reading* full[3] = { nullptr, nullptr, nullptr };
    for (const auto& [key, r] : patches) {
        (void)key;
        const bool off[3] = { isOff(r.rgb[0]), isOff(r.rgb[1]), isOff(r.rgb[2]) };
        if (off[0] && off[1] && off[2])
            black = &r;
        for (int c = 0; c < 3; ++c)
            if (isFull(r.rgb[size_t(c)]) && off[(c + 1) % 3] && off[(c + 2) % 3])
                full[c] = &r;
    }
    if (!black || !full[0] || !full[1] || !full[2])
        return KL_NOT_PRESENT;

    Model model;
    model.black = black->xyz;
    for (int c = 0; c < 3; ++c) {
        const Vec3 p = sub(full[c]->xyz, black->xyz);
        for (size_t row = 0; row < 3; ++row)
            model.primaries[row][size_t(c)] = p[row];
    }
    Mat3 inverse;
    if (!invert(model.primaries, inverse))
        return KL_MATH_ERROR;

    // Each channel's share from its own ramp (the projection onto its primary) and from greys.
    std::vector<std::pair<double, double>> points[3];
    for (const auto& [key, r] : patches) {
        (void)key;
        const Vec3 lit = sub(r.xyz, black->xyz);
        const bool grey = std::abs(r.rgb[0] - r.rgb[1]) < 1e-9 && std::abs(r.rgb[1] - r.rgb[2]) < 1e-9;
        if (grey && !isOff(r.rgb[0]) && !isFull(r.rgb[0])) {
            const Vec3 shares = mul(inverse, lit);
            for (size_t c = 0; c < 3; ++c)
                points[c].emplace_back(r.rgb[c], shares[c]);
            continue;
        }
        for (int c = 0; c < 3; ++c) {
            const double v = r.rgb[size_t(c)];
            if (isOff(v) || isFull(v) || !isOff(r.rgb[size_t((c + 1) % 3)]) || !isOff(r.rgb[size_t((c + 2) % 3)]))
                continue;
            const Vec3 p = column(model.primaries, c);
            points[c].emplace_back(v, dot(lit, p) / dot(p, p));
        }
    }
    for (int c = 0; c < 3; ++c) {
        if (points[c].empty())
            return KL_NOT_PRESENT;
        model.channel[c] = curveThrough(points[c]);
    }
    out = model;
    return KL_SUCCESS;
}

double surroundExponentFactor(const Vec3& white, double lux)
{
    if (!(white[1] > 0) || !std::isfinite(lux) || lux < 0)
        return 1.0;
    // The screen's surround against its white, taking the room as a white wall: CIECAM02's
    // average surround from a ratio of 0.2, dim above 0, dark at 0.
    const double ratio = lux / M_PI / white[1];
    if (ratio >= 0.2)
        return 1.0;
    cmsViewingConditions conditions {};
    conditions.whitePoint = { white[0] / white[1] * 100.0, 100.0, white[2] / white[1] * 100.0 };
    conditions.Yb = 20.0;
    conditions.La = 0.2 * white[1];
    conditions.D_value = 1.0; // adapted to the screen's own white
    conditions.surround = AVG_SURROUND;
    cmsHANDLE average = cmsCIECAM02Init(nullptr, &conditions);
    conditions.surround = ratio > 0 ? DIM_SURROUND : DARK_SURROUND;
    cmsHANDLE actual = cmsCIECAM02Init(nullptr, &conditions);
    double factor = 1.0;
    if (average && actual) {
        // The grey of the background's luminance, seen the same in both surrounds.
        constexpr double kGrey = 0.2;
        const cmsCIEXYZ grey { conditions.whitePoint.X * kGrey, conditions.whitePoint.Y * kGrey,
            conditions.whitePoint.Z * kGrey };
        cmsJCh jch;
        cmsCIECAM02Forward(average, &grey, &jch);
        cmsCIEXYZ seen;
        cmsCIECAM02Reverse(actual, &jch, &seen);
        const double y = seen.Y / 100.0;
        if (y > 0 && y < 1)
            factor = std::clamp(std::log(y) / std::log(kGrey), 0.5, 2.0);
    }
    if (average)
        cmsCIECAM02Done(average);
    if (actual)
        cmsCIECAM02Done(actual);
    return factor;
}

namespace {

// ICC function type 3: (aX + b)^g from d, cX below.
double customCurve(const double* p, double exponent, double v)
{
    if (v < p[4])
        return std::max(0.0, p[3] * v);
    const double base = p[1] * v + p[2];
    return base > 0 ? std::pow(base, exponent) : 0.0;
}

} // namespace

KLStatus calibrate(const Model& model, const Target& target, Calibration& out)
{
    Mat3 inverse;
    if (!invert(model.primaries, inverse))
        return KL_MATH_ERROR;
    const Vec3 nativeWhite = model.predict({ 1, 1, 1 });
    if (nativeWhite[1] <= 0)
        return KL_WHITEPOINT_ERROR;
    Vec3 white = target.white;
    if (target.nativeWhite || white[1] <= 0)
        white = { nativeWhite[0] / nativeWhite[1], 1.0, nativeWhite[2] / nativeWhite[1] };

    // Drives of the white at luminance L are L a - b; the brightest white keeps each at most 1.
    const Vec3 a = mul(inverse, white);
    const Vec3 b = mul(inverse, model.black);
    double brightest = HUGE_VAL;
    for (size_t c = 0; c < 3; ++c) {
        if (a[c] <= 0)
            return KL_WHITEPOINT_ERROR;
        brightest = std::min(brightest, (1.0 + b[c]) / a[c]);
    }
    double luminance = brightest;
    if (!target.nativeLuminance && target.luminance > 0)
        luminance = std::min(target.luminance, brightest);
    Vec3 drive {};
    for (size_t c = 0; c < 3; ++c) {
        drive[c] = std::min(1.0, luminance * a[c] - b[c]);
        if (drive[c] <= 0)
            return KL_WHITEPOINT_ERROR;
    }

    // A raised black: every channel starts at the same share of its drive, which lifts the
    // display's own black by that share of the white.
    const double nativeBlack = model.black[1];
    double wantedBlack = 0;
    if (target.blackLuminance > 0)
        wantedBlack = target.blackLuminance;
    else if (target.contrastRatio > 1)
        wantedBlack = luminance / target.contrastRatio;
    if (wantedBlack >= luminance)
        return KL_BAD_PARAMETER;
    const double lift = wantedBlack > nativeBlack ? (wantedBlack - nativeBlack) / (luminance - nativeBlack) : 0.0;

    const Vec3 whiteLight { white[0] * luminance, luminance, white[2] * luminance };
    const double factor = target.useCiecam02 ? surroundExponentFactor(whiteLight, target.ambient) : 1.0;
    const bool untouched = target.nativeWhite && target.nativeLuminance && target.gammaType == kZVDisplayGammaNative
        && lift == 0 && factor == 1.0;
    const bool custom = target.gammaType == kZVDisplayGammaCustom;
    const double exponent = (custom ? target.customGamma[0] : target.gamma) * factor;
    // A custom curve must end at the white, or the profile's white would not be its own.
    if (custom && std::fabs(customCurve(target.customGamma, exponent, 1.0) - 1.0) > 0.01)
        return KL_BAD_PARAMETER;

    Calibration cal;
    cal.exponentFactor = factor;
    auto wantedAt = [&](int c, double v) {
        switch (target.gammaType) {
        case kZVDisplayGammaSRGB:
            return std::pow(srgbCurve(v), factor);
        case kZVDisplayGammaNative:
            return std::pow(model.channel[c].at(v), factor);
        case kZVDisplayGammaCustom:
            return std::min(1.0, customCurve(target.customGamma, exponent, v));
        default:
            return std::pow(v, exponent);
        }
    };
    for (int c = 0; c < 3; ++c) {
        const Curve& response = model.channel[c];
        auto& video = cal.videoCurves[c];
        video.resize(kVideoCurveEntries);
        for (int i = 0; i < kVideoCurveEntries; ++i) {
            const double v = double(i) / (kVideoCurveEntries - 1);
            video[size_t(i)]
                = untouched ? v : response.inverse(drive[size_t(c)] * (lift + (1.0 - lift) * wantedAt(c, v)));
        }
    }

    // The profile sees the panel through the loaded curves; the black offset is folded into the
    // colorants so the matrix/shaper form reproduces it.
    Mat3 lit {};
    for (size_t row = 0; row < 3; ++row)
        for (size_t c = 0; c < 3; ++c)
            lit[row][c] = model.primaries[row][c] * drive[c];
    Mat3 litInverse;
    if (!invert(lit, litInverse))
        return KL_MATH_ERROR;
    const Vec3 k = mul(litInverse, model.black);
    Curve videoCurve[3];
    for (int c = 0; c < 3; ++c)
        videoCurve[c].samples = cal.videoCurves[c];
    cal.parametric = custom;
    for (int c = 0; c < 3; ++c) {
        auto& tone = cal.toneCurves[c];
        tone.resize(kToneCurveEntries);
        const double kc = k[size_t(c)];
        // The TRC of a custom gamma is the target curve itself, scaled into what lies above the
        // black: s T + e, as ICC function type 4 takes it.
        const double offset = std::max(0.0, (lift + kc) / (1.0 + kc));
        const double scale = 1.0 - offset;
        if (custom) {
            const double* p = target.customGamma;
            const double root = std::pow(scale, 1.0 / exponent);
            cal.curveParams[c] = { exponent, p[1] * root, p[2] * root, p[3] * scale, p[4], offset, offset };
        }
        for (int i = 0; i < kToneCurveEntries; ++i) {
            const double v = double(i) / (kToneCurveEntries - 1);
            if (custom) {
                tone[size_t(i)] = std::clamp(scale * wantedAt(c, v) + offset, 0.0, 1.0);
                continue;
            }
            const double share = model.channel[c].at(videoCurve[c].at(v)) / drive[size_t(c)];
            tone[size_t(i)] = std::clamp((share + kc) / (1.0 + kc), 0.0, 1.0);
        }
    }
    Mat3 colorants {};
    for (size_t row = 0; row < 3; ++row)
        for (size_t c = 0; c < 3; ++c)
            colorants[row][c] = lit[row][c] * (1.0 + k[c]);
    cal.white = mul(colorants, Vec3 { 1, 1, 1 });
    if (cal.white[1] <= 0)
        return KL_WHITEPOINT_ERROR;
    const double scale = 100.0 / cal.white[1];
    const Vec3 white100 { cal.white[0] * scale, 100.0, cal.white[2] * scale };
    const int method = target.adaptation == kZVAdaptationNone ? kZVAdaptationBradford : target.adaptation;
    if (!adaptationMatrix(method, white100, iccD50(), cal.adaptation))
        return KL_BAD_PARAMETER;
    cal.colorants = mul(cal.adaptation, colorants);
    for (auto& row : cal.colorants)
        for (double& v : row)
            v /= cal.white[1];
    out = cal;
    return KL_SUCCESS;
}

} // namespace kaleon::display
