/*
 * Models how a monitor's own settings change the light it emits and the drive of its channels.
 * monitorLight turns the text controls of a SceneDisplay into luminances, gains, black levels and
 * an optional preset white. applyPipeline takes a colour through lookup tables and a matrix,
 * monitorDrive applies one channel's gain and black level from a MonitorLight, and
 * adaptToPresetWhite moves a measured colour to another white. The functions keep no changing
 * state between calls and leave their order to the caller.
 */
#include "Instruments/MonitorLightModel.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

namespace Instruments {

namespace {

constexpr double kNeutralBrightness = 75, kBrightnessMaximum = 100;
constexpr double kNeutralContrast = 75;
constexpr double kGainMaximum = 255, kNeutralBlackLevel = 128, kBlackLevelRange = 512;
constexpr int kBacklightSteps = 10000;

// The whole text must be a decimal number from 0 to 65535. An entry such as "50%" or "-1" is
// passed over and the search goes on, so the first readable entry under the key wins.
std::optional<int> control(const SceneDisplay& display, const char* key)
{
    for (const auto& entry : display.controls) {
        if (entry.first != key)
            continue;
        int value = 0;
        const char* begin = entry.second.c_str();
        const char* end = begin + entry.second.size();
        const auto read = std::from_chars(begin, end, value);
        if (read.ec == std::errc() && read.ptr == end && value >= 0 && value <= 0xFFFF)
            return value;
    }
    return std::nullopt;
}

// The preset values of VCP 0x14 that name a white.
std::optional<double> presetWhite(int value)
{
    switch (value) {
    case 1:
    case 5:
        return 6500;
    case 3:
        return 4000;
    case 4:
        return 5000;
    case 6:
        return 7500;
    case 7:
        return 8200;
    case 8:
        return 9300;
    case 9:
        return 10000;
    case 10:
        return 11500;
    default:
        return std::nullopt;
    }
}

// Chromaticity on the CIE daylight locus, defined from 4000 to 25000 K; outside it x and y stay
// untouched. For 6500 K it gives x = 0.3128 and y = 0.3292.
bool daylight(double kelvin, double& x, double& y)
{
    const double t = kelvin;
    if (t >= 4000 && t <= 7000)
        x = -4.607e9 / (t * t * t) + 2.9678e6 / (t * t) + 99.11 / t + 0.244063;
    else if (t > 7000 && t <= 25000)
        x = -2.0064e9 / (t * t * t) + 1.9018e6 / (t * t) + 247.48 / t + 0.23704;
    else
        return false;
    y = -3 * x * x + 2.87 * x - 0.275;
    return true;
}

} // namespace

MonitorLight monitorLight(const SceneDisplay& display)
{
    MonitorLight light;
    light.luminance = display.luminance;
    light.blackLuminance = std::clamp(display.blackLuminance, 0.0, display.luminance);
    // A panel's backlight, as the program sets it through the host: a share of its maximum in
    // 1/10000, scaling white and black alike.
    if (const std::optional<int> backlight = control(display, "backlight")) {
        const double share = std::min(*backlight, kBacklightSteps) / double(kBacklightSteps);
        light.luminance *= share;
        light.blackLuminance *= share;
    }
    // The mere presence of a vcp: key activates the model, even when its value can't be read. A
    // backlight entry alone doesn't, so such a display returns with just its luminances scaled.
    for (const auto& entry : display.controls)
        if (entry.first.compare(0, 4, "vcp:") == 0)
            light.active = true;
    if (!light.active)
        return light;
    // The backlight key (0x13) stands for brightness on monitors that have one.
    const std::optional<int> brightness = control(display, "vcp:13") ? control(display, "vcp:13") : control(display, "vcp:10");
    // Values above 100 count as 100. Without a brightness control the neutral 75 applies, which
    // makes scale 1.
    const double b = brightness ? std::min<double>(*brightness, kBrightnessMaximum) / kBrightnessMaximum : kNeutralBrightness / kBrightnessMaximum;
    const double scale = b / (kNeutralBrightness / kBrightnessMaximum);
    light.luminance *= brightness ? b : 1.0;
    // Contrast as black level: less contrast lifts the black towards the white.
    const std::optional<int> contrast = control(display, "vcp:12");
    // The lower bound of 1 keeps the division by c below away from zero.
    const double c = contrast ? std::clamp<double>(*contrast, 1, 100) : kNeutralContrast;
    // Contrast 50 multiplies the black by 75 / 50 = 1.5. The cap at half the white uses the
    // luminance already scaled by brightness, so that scaling has to come first.
    light.blackLuminance = std::min(light.blackLuminance * (brightness ? scale : 1.0) * kNeutralContrast / c,
        light.luminance * 0.5);
    const char* gains[3] = { "vcp:16", "vcp:18", "vcp:1A" };
    const char* blacks[3] = { "vcp:6C", "vcp:6E", "vcp:70" };
    for (int ch = 0; ch < 3; ++ch) {
        if (const auto g = control(display, gains[ch]))
            light.gain[ch] = std::min<double>(*g, kGainMaximum) / kGainMaximum;
        // 128 means no shift: 0 gives -128 / 512 = -0.25 and 255 gives about +0.248.
        if (const auto k = control(display, blacks[ch]))
            light.blackLevel[ch] = (std::min<double>(*k, 255) - kNeutralBlackLevel) / kBlackLevelRange;
    }
    if (const auto preset = control(display, "vcp:14"))
        light.presetKelvin = presetWhite(*preset);
    return light;
}

std::array<double, 3> applyPipeline(const ScenePipeline& pipeline, const std::array<double, 3>& rgb)
{
    // Linear interpolation over evenly spaced entries; a table with fewer than two entries passes
    // the clamped value through. The index stops at the last but one entry, so with 256 entries an
    // input of 1 reads i = 254 with t = 1, not past the end.
    auto sample = [](const std::vector<double>& table, double v) {
        if (table.size() < 2)
            return std::clamp(v, 0.0, 1.0);
        const double at = std::clamp(v, 0.0, 1.0) * double(table.size() - 1);
        const size_t i = std::min(static_cast<size_t>(at), table.size() - 2);
        const double t = at - double(i);
        return table[i] * (1 - t) + table[i + 1] * t;
    };
    std::array<double, 3> pre {};
    for (size_t c = 0; c < 3; ++c)
        pre[c] = sample(pipeline.preLut[c], rgb[c]);
    std::array<double, 3> out {};
    for (size_t r = 0; r < 3; ++r) {
        double mixed = 0;
        for (size_t c = 0; c < 3; ++c)
            mixed += pipeline.matrix[r * 3 + c] * pre[c];
        out[r] = sample(pipeline.postLut[r], std::clamp(mixed, 0.0, 1.0));
    }
    return out;
}

// The factor (1 - offset) pins full input at full drive when the gain is 1, whatever the offset.
// With an offset of -0.25, inputs up to 0.2 end at 0.
double monitorDrive(const MonitorLight& light, int channel, double value)
{
    const double offset = light.blackLevel[channel];
    return std::clamp(offset + value * light.gain[channel] * (1 - offset), 0.0, 1.0);
}

std::array<double, 3> adaptToPresetWhite(const std::array<double, 3>& xyz, const std::array<double, 3>& from, double kelvin)
{
    double x = 0, y = 0;
    // Without a daylight white for this temperature, or without a positive luminance to scale it
    // by, the colour is returned unchanged.
    if (!daylight(kelvin, x, y) || from[1] <= 0)
        return xyz;
    // The target white takes the luminance of the source white, so just the chromaticity moves.
    const std::array<double, 3> to { x / y * from[1], from[1], (1 - x - y) / y * from[1] };
    static const double M[3][3] = { { 0.8951, 0.2664, -0.1614 }, { -0.7502, 1.7135, 0.0367 }, { 0.0389, -0.0685, 1.0296 } };
    static const double Mi[3][3] = { { 0.9869929, -0.1470543, 0.1599627 }, { 0.4323053, 0.5183603, 0.0492912 },
        { -0.0085287, 0.0400428, 0.9684867 } };
    auto apply = [](const double m[3][3], const std::array<double, 3>& v) {
        return std::array<double, 3> { m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
            m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2], m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2] };
    };
    // Bradford adaptation: each cone response is scaled by the ratio of the two whites, which
    // carries the source white itself onto the target.
    const auto coneFrom = apply(M, from), coneTo = apply(M, to), cone = apply(M, xyz);
    std::array<double, 3> adapted {};
    for (int i = 0; i < 3; ++i)
        adapted[i] = coneFrom[i] != 0 ? cone[i] * coneTo[i] / coneFrom[i] : cone[i];
    return apply(Mi, adapted);
}

} // namespace Instruments
