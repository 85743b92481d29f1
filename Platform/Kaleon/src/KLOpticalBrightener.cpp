// The optical-brightener grey chart: grey device values found in a measured printer chart.
#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

#include "Colorimetry.h"
#include "Kaleon/KLOpticalBrightener.h"
#include "PatchSetInternal.h"

using kaleon::setStatus;

namespace {

constexpr size_t kSamples = 36;
// The chart's nearest patches that make up one grey.
constexpr size_t kNeighbours = 8;
// Keeps an exact hit from dividing by zero while it still outweighs every other patch.
constexpr double kDistanceFloor = 1e-6;
// Each reference grey gets a column of candidates "A" to "S", from bluer to yellower in M2 by this
// step of b*; the middle one aims at the reference itself. Under the viewing light the
// brighteners shift the printed greys, and the row that matches the physical standard tells how far.
constexpr int kRowsPerGrey = 19;
// Row 9 of 0 to 18, so the rows aim from 9 below to 9 above the reference b*.
constexpr int kMiddleRow = kRowsPerGrey / 2;
constexpr double kRowStepB = 1.0;

// False for null too. The averaging below reads 36 samples from each chart spectrum without
// checking again.
bool isSpectral36(ZVColorRef colour)
{
    return colour && colour->space == kZVColorSpaceSpectral && colour->coords.size() == kSamples;
}

// Chart patches and reference greys both go through this conversion, which is what makes their
// distances comparable.
kaleon::Vec3 labD50(const _ZVColor& spectral)
{
    const kaleon::Vec3 xyz = kaleon::reflectiveXYZ(
        spectral.spectrum(), "std:1", kaleon::standardIlluminant(kZVIlluminantD50), kZVObserver2Degree);
    return kaleon::xyzToLab(xyz, kaleon::iccD50());
}

// Left squared: the order of the neighbours is the same, and the weights need the square anyway.
double squaredDistance(const kaleon::Vec3& a, const kaleon::Vec3& b)
{
    const double dl = a[0] - b[0], da = a[1] - b[1], db = a[2] - b[2];
    return dl * dl + da * da + db * db;
}

// Frees the arrays of one call unless they are handed over.
struct Arrays {
    ZVColorRef* targets = nullptr;
    int targetCount = 0;
    std::vector<ZVColorRef> combined;
    ~Arrays()
    {
        if (targets)
            ZVReleaseChart(targets, (unsigned long)(targetCount));
        for (ZVColorRef c : combined)
            ZVColorRelease(c);
    }
};

} // namespace

extern "C" {

// For each aim, the patches nearest in M2 are averaged, giving a device value and the spectra
// expected from it. M0 plays no part in choosing patches; it is only averaged with the same
// weights.
ZVColorRef* ZVOpticalBrightenerValuesCreate(const ZVColorRef* m0, const ZVColorRef* m2, int chartCount,
    const ZVColorRef* targets, int greyCount, const ZVColorRef* greys, int* count, ZVColorRef** combined,
    KLStatus* status)
{
    // Cleared before any check, so a failed call leaves a zero count and a null array instead of
    // old values.
    if (count)
        *count = 0;
    if (combined)
        *combined = nullptr;
    KL_ENTRY(status, nullptr);
    if (!count || !combined || !m0 || !m2 || !targets || (greyCount > 0 && !greys)) {
        setStatus(status, KL_INVALID_PTR);
        return nullptr;
    }
    if (chartCount < 1 || greyCount < 0) {
        setStatus(status, KL_BAD_PARAMETER);
        return nullptr;
    }
    // The first target decides the colour space, and the loop below holds every other target to
    // it.
    const ZVColorSpace space = targets[0] ? targets[0]->space : kZVColorSpaceUnset;
    const int channels = kaleon::deviceChannels(space);
    if (channels == 0) {
        setStatus(status, KL_COLORSPACE_NOTSUPPORTED);
        return nullptr;
    }
    for (int i = 0; i < chartCount; ++i) {
        if (!targets[i] || targets[i]->space != space || targets[i]->coords.size() != size_t(channels)) {
            setStatus(status, KL_COLORSPACE_MISMATCH);
            return nullptr;
        }
        if (!isSpectral36(m0[i]) || !isSpectral36(m2[i])) {
            setStatus(status, KL_WRONG_NUM_SPECTRALS);
            return nullptr;
        }
    }
    for (int i = 0; i < greyCount; ++i) {
        if (!isSpectral36(greys[i])) {
            setStatus(status, KL_WRONG_NUM_SPECTRALS);
            return nullptr;
        }
    }

    return kaleon::guarded<ZVColorRef*>(status, nullptr, [&]() -> ZVColorRef* {
        std::vector<kaleon::Vec3> chartLab(static_cast<size_t>(chartCount));
        for (int i = 0; i < chartCount; ++i)
            chartLab[size_t(i)] = labD50(*m2[i]);

        std::vector<kaleon::Vec3> aims;
        for (int i = 0; i < greyCount; ++i)
            aims.push_back(labD50(*greys[i]));
        // Without reference greys, four neutrals stand in, which makes 4 * 19 = 76 rows.
        if (aims.empty())
            aims = { { 80, 0, 0 }, { 65, 0, 0 }, { 50, 0, 0 }, { 35, 0, 0 } };

        const double top = space == kZVColorSpaceRGB ? 255.0 : 100.0;
        std::vector<std::vector<double>> devices;
        Arrays made;
        std::vector<size_t> order(static_cast<size_t>(chartCount));
        std::vector<kaleon::Vec3> rowAims;
        // Rows stay grouped by grey: row r of grey g is at g * 19 + r in the combined array.
        for (const kaleon::Vec3& reference : aims)
            for (int row = 0; row < kRowsPerGrey; ++row)
                rowAims.push_back({ reference[0], reference[1], reference[2] + (row - kMiddleRow) * kRowStepB });
        for (const kaleon::Vec3& aim : rowAims) {
            // The previous aim left the list reordered; refilling it keeps the choice between
            // equally distant patches from depending on that.
            std::iota(order.begin(), order.end(), size_t(0));
            const size_t k = std::min(kNeighbours, order.size());
            std::partial_sort(order.begin(), order.begin() + long(k), order.end(), [&](size_t a, size_t b) {
                return squaredDistance(chartLab[a], aim) < squaredDistance(chartLab[b], aim);
            });
            std::vector<double> device(size_t(channels), 0.0);
            // One colour of 72 values: the M2 spectrum in the first 36, the M0 spectrum in the
            // last 36.
            std::vector<double> spectra(2 * kSamples, 0.0);
            double total = 0;
            for (size_t n = 0; n < k; ++n) {
                const size_t i = order[n];
                // Inverse squared distance: an exact hit weighs 1,000,000, a patch 2 units away
                // about 0.25.
                const double weight = 1.0 / (squaredDistance(chartLab[i], aim) + kDistanceFloor);
                total += weight;
                for (int c = 0; c < channels; ++c)
                    device[size_t(c)] += weight * targets[i]->coords[size_t(c)];
                for (size_t s = 0; s < kSamples; ++s) {
                    spectra[s] += weight * m2[i]->coords[s];
                    spectra[kSamples + s] += weight * m0[i]->coords[s];
                }
            }
            // Dividing by the total weight makes the sums averages. The total is above zero, since
            // there is at least one patch and its weight is positive.
            for (double& v : device)
                v = std::clamp(v / total, 0.0, top);
            for (double& v : spectra)
                v /= total;
            devices.push_back(std::move(device));
            made.combined.push_back(kaleon::makeColor(kZVColorSpaceSpectral, std::move(spectra)));
        }

        made.targets = kaleon::makeChartColors(space, devices, &made.targetCount);
        // Allocated while `made` still owns the colours, so they are released if this throws. Only
        // after the copy is the vector cleared, which passes them to the caller.
        auto* out = new ZVColorRef[made.combined.size()];
        std::copy(made.combined.begin(), made.combined.end(), out);
        made.combined.clear();
        *combined = out;
        *count = made.targetCount;
        // The pointer is taken out before `made` is destroyed, or its destructor would release the
        // chart being returned.
        ZVColorRef* result = made.targets;
        made.targets = nullptr;
        setStatus(status, KL_SUCCESS);
        return result;
    });
}

} // extern "C"
