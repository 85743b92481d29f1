// The second chart of two-step printer profiling: a forward model fitted on the measured first
// chart, inverted for each of a fixed list of correction colours.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "Colorimetry.h"
#include "Internal.h"
#include "Kaleon/KLPatchSet.h"
#include "PatchSetInternal.h"
#include "PrinterBuilder.h"

using kaleon::setStatus;
using kaleon::Vec3;

namespace {

// Neutrals from dark to light, then rings of six hues at two chromas: inside the gamut of any
// usable printer, so every value has a device colour that reproduces it.
std::vector<Vec3> correctionValues()
{
    // Gives 41 values in a fixed order: 5 neutrals, 4 * 6 at chroma 15 and 2 * 6 at chroma 28. The
    // inner rings sit at hues 30, 90 to 330 degrees and the outer ones at 0, 60 to 300, so their
    // hues interleave.
    std::vector<Vec3> values;
    for (double L : { 30.0, 45.0, 60.0, 75.0, 90.0 })
        values.push_back({ L, 0, 0 });
    const double pi = std::acos(-1.0);
    for (double L : { 40.0, 55.0, 70.0, 85.0 })
        for (int h = 0; h < 6; ++h) {
            const double angle = (30.0 + 60.0 * h) * pi / 180.0;
            values.push_back({ L, 15 * std::cos(angle), 15 * std::sin(angle) });
        }
    for (double L : { 50.0, 65.0 })
        for (int h = 0; h < 6; ++h) {
            const double angle = 60.0 * h * pi / 180.0;
            values.push_back({ L, 28 * std::cos(angle), 28 * std::sin(angle) });
        }
    return values;
}

// Brings goals and measurements to the same D50 Lab, which lets invert() compare them directly.
// Lab colours are taken over unchanged and spectra are computed for the 2 degree observer. For
// other spaces, or Lab without three coordinates, it returns false and leaves lab alone.
bool labOf(const _ZVColor& c, Vec3& lab)
{
    if (c.space == kZVColorSpaceLab && c.coords.size() == 3) {
        lab = { c.coords[0], c.coords[1], c.coords[2] };
        return true;
    }
    if (c.space == kZVColorSpaceSpectral && !c.coords.empty()) {
        const Vec3 xyz = kaleon::reflectiveXYZ(
            kaleon::spectrumOf(c), "std:1", kaleon::standardIlluminant(kZVIlluminantD50), kZVObserver2Degree);
        lab = kaleon::xyzToLab(xyz, kaleon::iccD50());
        return true;
    }
    return false;
}

// Plain Euclidean distance in Lab; invert() uses it both as the error to reduce and to decide when
// to stop.
double distance(const Vec3& a, const Vec3& b)
{
    double sum = 0;
    for (int k = 0; k < 3; ++k)
        sum += (a[size_t(k)] - b[size_t(k)]) * (a[size_t(k)] - b[size_t(k)]);
    return std::sqrt(sum);
}

// The free channels of x (the first `unknowns`) that bring the model's Lab nearest to the goal:
// damped Gauss-Newton with a numerical Jacobian, kept inside 0..1, from a few starts.
void invert(const kaleon::printer::GridModel& model, const Vec3& goal, int unknowns, std::vector<double>& x)
{
    const auto error = [&](const std::vector<double>& p) { return distance(model.eval(p.data()), goal); };
    // The incoming x competes with the results of the three starts, so the caller never gets back
    // a worse match than it passed in.
    std::vector<double> best = x;
    double bestError = error(best);
    for (double start : { 0.2, 0.5, 0.8 }) {
        // Copied from x so that channels from `unknowns` on keep their values; this is how a fixed
        // black takes part in the CMY search.
        std::vector<double> p = x;
        for (int c = 0; c < unknowns; ++c)
            p[size_t(c)] = start;
        double lambda = 1e-3;
        double current = error(p);
        // A distance of 0.001 in Lab counts as reached; it is far finer than the rounding of the
        // device values afterwards.
        for (int iteration = 0; iteration < 60 && current > 1e-3; ++iteration) {
            const Vec3 at = model.eval(p.data());
            std::vector<std::array<double, 3>> jacobian(static_cast<size_t>(unknowns));
            for (int c = 0; c < unknowns; ++c) {
                std::vector<double> q = p;
                // The probe steps towards the middle of the range, so it stays within 0..1: from
                // 1.0 it goes to 0.999, from 0 to 0.001. Dividing by the signed h keeps the sign
                // of the derivative right.
                const double h = q[size_t(c)] > 0.5 ? -1e-3 : 1e-3;
                q[size_t(c)] += h;
                const Vec3 moved = model.eval(q.data());
                for (int k = 0; k < 3; ++k)
                    jacobian[size_t(c)][size_t(k)] = (moved[size_t(k)] - at[size_t(k)]) / h;
            }
            // (J^T J + lambda I) d = J^T r, solved by Gaussian elimination (unknowns <= 3).
            std::vector<std::vector<double>> a(size_t(unknowns), std::vector<double>(size_t(unknowns) + 1, 0.0));
            for (int i = 0; i < unknowns; ++i) {
                for (int j = 0; j < unknowns; ++j) {
                    double sum = 0;
                    for (int k = 0; k < 3; ++k)
                        sum += jacobian[size_t(i)][size_t(k)] * jacobian[size_t(j)][size_t(k)];
                    // The damping grows with the channel's own squared slope: sum 400 and lambda
                    // 0.001 give 400.401. The added 1 keeps the diagonal positive even for a
                    // channel that has no effect on the colour at this point.
                    a[size_t(i)][size_t(j)] = sum + (i == j ? lambda * (1.0 + sum) : 0.0);
                }
                double rhs = 0;
                for (int k = 0; k < 3; ++k)
                    rhs += jacobian[size_t(i)][size_t(k)] * (goal[size_t(k)] - at[size_t(k)]);
                a[size_t(i)][size_t(unknowns)] = rhs;
            }
            bool singular = false;
            // Each pivot column is cleared in all other rows, above as well as below, so the
            // matrix ends up diagonal. That is why the step for channel c can later be read as its
            // right-hand side divided by its diagonal element, with no back substitution.
            for (int i = 0; i < unknowns && !singular; ++i) {
                int pivot = i;
                for (int r = i + 1; r < unknowns; ++r)
                    if (std::fabs(a[size_t(r)][size_t(i)]) > std::fabs(a[size_t(pivot)][size_t(i)]))
                        pivot = r;
                std::swap(a[size_t(i)], a[size_t(pivot)]);
                if (std::fabs(a[size_t(i)][size_t(i)]) < 1e-12) {
                    singular = true;
                    break;
                }
                for (int r = 0; r < unknowns; ++r) {
                    if (r == i)
                        continue;
                    const double f = a[size_t(r)][size_t(i)] / a[size_t(i)][size_t(i)];
                    for (int c = i; c <= unknowns; ++c)
                        a[size_t(r)][size_t(c)] -= f * a[size_t(i)][size_t(c)];
                }
            }
            if (singular)
                break;
            std::vector<double> trial = p;
            for (int c = 0; c < unknowns; ++c)
                trial[size_t(c)] = std::clamp(p[size_t(c)] + a[size_t(c)][size_t(unknowns)] / a[size_t(c)][size_t(c)], 0.0, 1.0);
            const double next = error(trial);
            // Only an improving step is taken, so `current` never rises. Success cuts lambda to
            // 0.3 of its value and moves towards pure Gauss-Newton; failure multiplies it by 10
            // and tries a shorter step from the same point, until lambda passes 1e6.
            if (next < current) {
                p = trial;
                current = next;
                lambda = std::max(1e-6, lambda * 0.3);
            } else {
                lambda *= 10;
                if (lambda > 1e6)
                    break;
            }
        }
        // The starts are independent of each other, each with its own lambda. Keeping the best one
        // lowers the risk of ending in a poor local minimum.
        if (current < bestError) {
            best = p;
            bestError = current;
        }
    }
    x = best;
}

} // namespace

extern "C" {

ZVColorRef* ZVColorCorrectionValuesLabCreate(unsigned long* count, KLStatus* status)
{
    if (count)
        *count = 0;
    KL_ENTRY(status, nullptr);
    if (!count) {
        setStatus(status, KL_INVALID_PTR);
        return nullptr;
    }
    return kaleon::guarded<ZVColorRef*>(status, nullptr, [&]() -> ZVColorRef* {
        std::vector<std::vector<double>> values;
        for (const Vec3& lab : correctionValues())
            values.push_back({ lab[0], lab[1], lab[2] });
        // makeChartColors() reports an int, while this interface counts in unsigned long, hence
        // the separate variable.
        int made = 0;
        ZVColorRef* colors = kaleon::makeChartColors(kZVColorSpaceLab, values, &made);
        *count = (unsigned long)made;
        setStatus(status, KL_SUCCESS);
        return colors;
    });
}

// targets and measured are parallel arrays: entry i holds the device values printed and the colour
// read for the same patch. Kind 1 means RGB and kind 0 CMYK. The result has one device colour per
// correction, in the order of the corrections.
ZVColorRef* ZVOptimizedTargetCreate(int kind, const ZVColorRef* corrections, unsigned long correctionCount,
    const ZVColorRef* targets, const ZVColorRef* measured, unsigned long patchCount, unsigned long* targetCount,
    ZVBlackGenerationRef blackGeneration, KLStatus* status)
{
    if (targetCount)
        *targetCount = 0;
    KL_ENTRY(status, nullptr);
    if (!corrections || !targets || !measured || !targetCount) {
        setStatus(status, KL_INVALID_PTR);
        return nullptr;
    }
    // correctionCount has no upper bound here, while the measured chart must have 8 to 100000
    // patches.
    if ((kind != 0 && kind != 1) || correctionCount == 0 || patchCount < 8 || patchCount > 100000) {
        setStatus(status, KL_BAD_PARAMETER);
        return nullptr;
    }
    const bool rgb = kind == 1;
    const ZVColorSpace space = rgb ? kZVColorSpaceRGB : kZVColorSpaceCMYK;
    const int channels = rgb ? 3 : 4;
    const double scale = rgb ? 255.0 : 100.0;
    // The goals, checked before anything is fitted.
    std::vector<Vec3> goals;
    for (unsigned long i = 0; i < correctionCount; ++i) {
        Vec3 lab;
        if (!corrections[i] || !labOf(*corrections[i], lab)) {
            setStatus(status, corrections[i] ? KL_COLORSPACE_MISMATCH : KL_INVALID_HANDLE);
            return nullptr;
        }
        goals.push_back(lab);
    }
    std::vector<kaleon::printer::Patch> patches;
    for (unsigned long i = 0; i < patchCount; ++i) {
        if (!targets[i] || !measured[i]) {
            setStatus(status, KL_INVALID_HANDLE);
            return nullptr;
        }
        const _ZVColor& t = *targets[i];
        if (t.space != space || long(t.coords.size()) != channels) {
            setStatus(status, KL_COLORSPACE_MISMATCH);
            return nullptr;
        }
        kaleon::printer::Patch patch;
        // The model works in 0..1, so RGB is divided by 255 and CMYK by 100, with values outside
        // the range clamped. RGB is not turned into colorant amounts: 1 is full device value,
        // hence light.
        for (int c = 0; c < channels; ++c)
            patch.device.push_back(std::clamp(t.coords[size_t(c)] / scale, 0.0, 1.0));
        if (!labOf(*measured[i], patch.lab)) {
            setStatus(status, KL_COLORSPACE_MISMATCH);
            return nullptr;
        }
        patches.push_back(std::move(patch));
    }
    return kaleon::guarded<ZVColorRef*>(status, nullptr, [&]() -> ZVColorRef* {
        kaleon::printer::GridModel model;
        kaleon::Progress progress(nullptr);
        // A coarse grid: the first chart has few patches, and the smoothing fills the rest.
        const KLStatus fitted = kaleon::printer::fitGrid(patches, channels, rgb ? 6 : 5, 50, progress, 0, 100, model);
        if (fitted != KL_SUCCESS) {
            setStatus(status, fitted);
            return nullptr;
        }
        std::vector<std::vector<double>> values;
        for (const Vec3& goal : goals) {
            // Starts at 0 in every channel, so in CMYK the black is off during the first search.
            std::vector<double> x(size_t(channels), 0.0);
            if (rgb) {
                invert(model, goal, 3, x);
            } else {
                // Without black generation the black stays off; with it, grey component
                // replacement: the black takes over part of the common share of C, M and Y.
                invert(model, goal, 3, x);
                if (blackGeneration) {
                    // Replacement starts above a common share of 0.15 and reaches 0.7 black at a
                    // share of 1. A common share of 0.575 gives (0.575 - 0.15) / 0.85 = 0.5, hence
                    // 0.35 black.
                    const double grey = std::min({ x[0], x[1], x[2] });
                    x[3] = std::clamp((grey - 0.15) / 0.85, 0.0, 1.0) * 0.7;
                    // The added black darkens the colour, so C, M and Y are searched again with
                    // black held fixed. Without this second pass the patch would miss its goal.
                    if (x[3] > 0)
                        invert(model, goal, 3, x);
                }
            }
            std::vector<double> device;
            // Rounded to hundredths of the device unit: 0.12348 in CMYK becomes 12.35 percent. RGB
            // keeps fractions as well, so 0.5 becomes 127.5.
            for (int c = 0; c < channels; ++c)
                device.push_back(std::round(x[size_t(c)] * scale * 100.0) / 100.0);
            values.push_back(std::move(device));
        }
        int made = 0;
        ZVColorRef* colors = kaleon::makeChartColors(space, values, &made);
        *targetCount = (unsigned long)made;
        setStatus(status, KL_SUCCESS);
        return colors;
    });
}

} // extern "C"
