// Optical-brightener corrected measurements: each patch's M2 spectrum plus the share of its
// fluorescence that the matched greys of the printed grey chart call for.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Colorimetry.h"
#include "Kaleon/KLOpticalBrightener.h"

using kaleon::setStatus;

namespace {

// Sample s stands for 380 + 10 s nm, so index 35 is 730 nm. The reference tables, the input check
// and the per-sample loops all rely on this one length.
constexpr size_t kSamples = 36;
// Row count of both reference tables and therefore the upper bound of indexCount: referenceB()
// uses the position in greyIndexes as a table row without checking it again.
constexpr int kReferenceGreys = 4;
// Where brighteners emit; the brighter spectrum of a grey's pair there is its M0.
constexpr size_t kBandFirst = 2; // 400 nm
// Inclusive, so bandSum() adds the seven samples 2 to 8.
constexpr size_t kBandLast = 8; // 460 nm
// Without a viewing light the share is that of the measuring light relative to D50.
constexpr double kDefaultShare = 1.0;
// The fit is clamped to 0..kMaxShare; 0 returns the plain M2 spectrum and 1 returns M0 wherever M0
// is the larger of the two.
constexpr double kMaxShare = 4.0;
constexpr int kIterations = 20;

// The four neutral greys N8, N6.5, N5 and N3.5 on high-gloss and on matte paper, 380..730 nm.
// The engine is not told the surface, so a grey aims at the mean b* of both.
constexpr double kHighGloss[kReferenceGreys][kSamples] = {
    // N8
    { 0.1054, 0.1940, 0.3666, 0.5295, 0.5956, 0.6101, 0.6147, 0.6167, 0.6171, 0.6148, 0.6125, 0.6118, 0.6106, 0.6107,
        0.6114, 0.6105, 0.6101, 0.6094, 0.6079, 0.6100, 0.6093, 0.6090, 0.6072, 0.6048, 0.6022, 0.5984, 0.5966, 0.5947,
        0.5932, 0.5900, 0.5865, 0.5839, 0.5823, 0.5808, 0.5781, 0.5766 },
    // N6.5
    { 0.0914, 0.1606, 0.2668, 0.3396, 0.3616, 0.3680, 0.3727, 0.3755, 0.3751, 0.3721, 0.3691, 0.3679, 0.3674, 0.3683,
        0.3696, 0.3699, 0.3700, 0.3697, 0.3689, 0.3707, 0.3706, 0.3699, 0.3675, 0.3646, 0.3613, 0.3571, 0.3539, 0.3508,
        0.3479, 0.3442, 0.3402, 0.3370, 0.3343, 0.3313, 0.3281, 0.3256 },
    // N5
    { 0.0705, 0.1119, 0.1600, 0.1847, 0.1913, 0.1945, 0.1976, 0.1994, 0.1989, 0.1969, 0.1949, 0.1939, 0.1936, 0.1942,
        0.1949, 0.1950, 0.1951, 0.1949, 0.1949, 0.1965, 0.1970, 0.1970, 0.1957, 0.1938, 0.1915, 0.1888, 0.1866, 0.1845,
        0.1825, 0.1801, 0.1776, 0.1755, 0.1738, 0.1718, 0.1699, 0.1682 },
    // N3.5
    { 0.0447, 0.0632, 0.0794, 0.0862, 0.0880, 0.0896, 0.0915, 0.0924, 0.0918, 0.0902, 0.0890, 0.0883, 0.0882, 0.0886,
        0.0892, 0.0895, 0.0896, 0.0896, 0.0898, 0.0908, 0.0912, 0.0912, 0.0905, 0.0893, 0.0879, 0.0862, 0.0850, 0.0838,
        0.0827, 0.0812, 0.0799, 0.0788, 0.0778, 0.0768, 0.0759, 0.0749 },
};
// The rows must stand in the same order as in kHighGloss, because referenceB() averages the two
// rows that share an index.
constexpr double kMatte[kReferenceGreys][kSamples] = {
    // N8
    { 0.1283, 0.2078, 0.3613, 0.5070, 0.5668, 0.5797, 0.5827, 0.5836, 0.5845, 0.5829, 0.5809, 0.5803, 0.5793, 0.5794,
        0.5800, 0.5795, 0.5791, 0.5788, 0.5782, 0.5805, 0.5802, 0.5805, 0.5793, 0.5781, 0.5766, 0.5738, 0.5729, 0.5717,
        0.5712, 0.5691, 0.5665, 0.5650, 0.5644, 0.5635, 0.5620, 0.5617 },
    // N6.5
    { 0.1186, 0.1787, 0.2719, 0.3372, 0.3570, 0.3623, 0.3663, 0.3683, 0.3679, 0.3649, 0.3619, 0.3605, 0.3599, 0.3607,
        0.3621, 0.3626, 0.3627, 0.3626, 0.3619, 0.3635, 0.3632, 0.3625, 0.3604, 0.3576, 0.3544, 0.3507, 0.3481, 0.3453,
        0.3425, 0.3390, 0.3353, 0.3327, 0.3303, 0.3279, 0.3253, 0.3234 },
    // N5
    { 0.0916, 0.1261, 0.1649, 0.1845, 0.1900, 0.1926, 0.1948, 0.1959, 0.1959, 0.1946, 0.1932, 0.1927, 0.1924, 0.1928,
        0.1934, 0.1936, 0.1936, 0.1935, 0.1934, 0.1944, 0.1946, 0.1947, 0.1938, 0.1928, 0.1916, 0.1898, 0.1888, 0.1877,
        0.1868, 0.1854, 0.1839, 0.1830, 0.1823, 0.1815, 0.1807, 0.1803 },
    // N3.5
    { 0.0647, 0.0760, 0.0852, 0.0893, 0.0902, 0.0911, 0.0920, 0.0923, 0.0920, 0.0911, 0.0903, 0.0899, 0.0897, 0.0898,
        0.0900, 0.0901, 0.0901, 0.0899, 0.0898, 0.0901, 0.0901, 0.0900, 0.0895, 0.0891, 0.0886, 0.0880, 0.0876, 0.0873,
        0.0870, 0.0865, 0.0860, 0.0858, 0.0856, 0.0854, 0.0853, 0.0852 },
};

// The loops below index coords up to kSamples without a bounds check, so every spectrum from the
// caller has to pass here first. A null colour gives false; the entry point tests for null
// beforehand so that it can report a different status.
bool isSpectral36(ZVColorRef colour)
{
    return colour && colour->space == kZVColorSpaceSpectral && colour->coords.size() == kSamples;
}

// Lab D50 2 degree of 36 samples; samples above 2 are taken as percent.
kaleon::Vec3 labD50(const std::vector<double>& samples)
{
    // Works on a copy because of the rescaling. The test looks at the largest sample only: a
    // spectrum peaking at 61.5 is divided by 100, while one peaking at 1.2 through fluorescence
    // stays as it is.
    kaleon::Spectrum s;
    s.values = samples;
    if (!s.values.empty() && *std::max_element(s.values.begin(), s.values.end()) > 2.0)
        for (double& v : s.values)
            v /= 100.0;
    const kaleon::Spectrum d50 = kaleon::standardIlluminant(kZVIlluminantD50);
    const kaleon::Vec3 xyz = kaleon::reflectiveXYZ(s, "std:1", d50, kZVObserver2Degree);
    return kaleon::xyzToLab(xyz, kaleon::sampledWhite(s, "std:1", d50, kZVObserver2Degree));
}

// Aim b* for one grey. Both table rows go through labD50(), the same conversion that fittedShare()
// applies to the measured greys, so aim and measurement are comparable. The argument must be 0 to
// kReferenceGreys - 1.
double referenceB(int grey)
{
    const std::vector<double> gloss(kHighGloss[grey], kHighGloss[grey] + kSamples);
    const std::vector<double> matte(kMatte[grey], kMatte[grey] + kSamples);
    return 0.5 * (labD50(gloss)[2] + labD50(matte)[2]);
}

// The part of M0 that exceeds M2, sample by sample. Differences below zero count as no
// fluorescence, so a positive share can only raise a spectrum. Both inputs must use the same scale
// and hold kSamples values.
std::vector<double> fluorescence(const std::vector<double>& m0, const std::vector<double>& m2)
{
    std::vector<double> f(kSamples);
    for (size_t s = 0; s < kSamples; ++s)
        f[s] = std::max(0.0, m0[s] - m2[s]);
    return f;
}

std::vector<double> corrected(const std::vector<double>& m2, const std::vector<double>& f, double share)
{
    std::vector<double> c(kSamples);
    for (size_t s = 0; s < kSamples; ++s)
        c[s] = m2[s] + share * f[s];
    return c;
}

double bandSum(const std::vector<double>& samples)
{
    double sum = 0;
    for (size_t s = kBandFirst; s <= kBandLast; ++s)
        sum += samples[s];
    return sum;
}

// One chart grey that was found on the print: its M2 spectrum, its fluorescence and the b* its
// corrected spectrum should reach. The entry point fills it in this member order with a braced
// list.
struct MatchedGrey {
    std::vector<double> m2, f;
    double aimB = 0;
};

// The share that brings the matched greys' corrected b* nearest their references, by Gauss-Newton
// on the one unknown; greys without fluorescence leave it where it starts.
double fittedShare(const std::vector<MatchedGrey>& greys)
{
    // With no matched greys the loop does not run and this default is the result, so each patch is
    // then corrected by its full fluorescence.
    double share = kDefaultShare;
    constexpr double h = 1e-4;
    for (int iteration = 0; iteration < kIterations && !greys.empty(); ++iteration) {
        double jtj = 0, jtr = 0;
        for (const MatchedGrey& g : greys) {
            // The slope of b* against the share is a central difference, because the conversion to
            // Lab is not linear in the spectrum. At a share of 0 the lower point lies slightly
            // below zero, which corrected() handles as plain arithmetic.
            const double b = labD50(corrected(g.m2, g.f, share))[2];
            const double slope
                = (labD50(corrected(g.m2, g.f, share + h))[2] - labD50(corrected(g.m2, g.f, share - h))[2]) / (2 * h);
            jtj += slope * slope;
            jtr += slope * (b - g.aimB);
        }
        // If b* does not react to the share, the division below would have a denominator near
        // zero. The share reached so far is kept.
        if (jtj < 1e-12)
            break;
        // Example with one grey: share 1, b* -1, aim -3, slope -4. Then jtr = -4 * 2 = -8 and jtj
        // = 16, so the next share is 1 + 0.5 = 1.5, where the linear estimate of b* is exactly -3.
        const double next = std::clamp(share - jtr / jtj, 0.0, kMaxShare);
        // Compared after clamping, so a fit that keeps pushing against 0 or kMaxShare also counts
        // as settled.
        const bool settled = std::fabs(next - share) < 1e-9;
        share = next;
        if (settled)
            break;
    }
    return share;
}

// Frees the colours of one call unless they are handed over.
struct Made {
    std::vector<ZVColorRef> colours;
    ~Made()
    {
        for (ZVColorRef c : colours)
            ZVColorRelease(c);
    }
};

} // namespace

extern "C" {

ZVColorRef* ZVOpticalBrightenerSpectralValuesCreate(const ZVColorRef* m0, const ZVColorRef* m2, int patchCount,
    int greyCount, const ZVColorRef* greys, int* count, const int* greyIndexes, int indexCount, KLStatus* status)
{
    if (count)
        *count = 0;
    KL_ENTRY(status, nullptr);
    if (!count || !m0 || !m2 || (greyCount > 0 && !greys) || (indexCount > 0 && !greyIndexes)) {
        setStatus(status, KL_INVALID_PTR);
        return nullptr;
    }
    if (patchCount < 1 || greyCount < 0 || indexCount < 0 || indexCount > kReferenceGreys
        || (indexCount > 0 && greyCount % indexCount != 0)) {
        setStatus(status, KL_BAD_PARAMETER);
        return nullptr;
    }
    // Null handles are looked for before the sample count, so the two cases get different status
    // codes. A colour that is not spectral at all is reported as KL_WRONG_NUM_SPECTRALS too.
    for (int i = 0; i < patchCount; ++i) {
        if (!m0[i] || !m2[i]) {
            setStatus(status, KL_INVALID_HANDLE);
            return nullptr;
        }
        if (!isSpectral36(m0[i]) || !isSpectral36(m2[i])) {
            setStatus(status, KL_WRONG_NUM_SPECTRALS);
            return nullptr;
        }
    }
    // The greys array holds two spectra for each grey patch, side by side, so it must have 2 *
    // greyCount entries.
    for (long i = 0; i < 2L * greyCount; ++i) {
        if (!greys[i]) {
            setStatus(status, KL_INVALID_HANDLE);
            return nullptr;
        }
        if (!isSpectral36(greys[i])) {
            setStatus(status, KL_WRONG_NUM_SPECTRALS);
            return nullptr;
        }
    }
    // The chart is laid out as one block of `rows` patches per reference grey; the check above
    // made greyCount a multiple of indexCount. With greyCount 0 there are no rows, and only
    // negative indexes pass the next loop.
    const int rows = indexCount > 0 ? greyCount / indexCount : 0;
    for (int k = 0; k < indexCount; ++k) {
        if (greyIndexes[k] >= rows) {
            setStatus(status, KL_OUT_OF_RANGE);
            return nullptr;
        }
    }

    return kaleon::guarded<ZVColorRef*>(status, nullptr, [&]() -> ZVColorRef* {
        std::vector<MatchedGrey> matched;
        for (int k = 0; k < indexCount; ++k) {
            // A negative index means that this grey has no match; it is left out of the fit
            // instead of failing the call.
            if (greyIndexes[k] < 0)
                continue;
            // With 40 greys and 4 indexes a block has 10 rows: k = 2 and index 3 give patch 23,
            // whose two spectra are entries 46 and 47.
            const long patch = long(k) * rows + greyIndexes[k];
            const std::vector<double>& a = greys[2 * patch]->coords;
            const std::vector<double>& b = greys[2 * patch + 1]->coords;
            // The order within a pair is not prescribed, so the band sum decides which spectrum is
            // M0. On a tie the first one is taken.
            const bool aIsM0 = bandSum(a) >= bandSum(b);
            const std::vector<double>& included = aIsM0 ? a : b;
            const std::vector<double>& excluded = aIsM0 ? b : a;
            matched.push_back({ excluded, fluorescence(included, excluded), referenceB(k) });
        }
        const double share = fittedShare(matched);

        Made made;
        made.colours.reserve(size_t(patchCount));
        for (int i = 0; i < patchCount; ++i) {
            // A copy of the M2 value keeps its range and patch location.
            auto* colour = new _ZVColor(*m2[i]);
            // The reserve above keeps this push_back from allocating, so it cannot throw and lose
            // the new colour before Made owns it.
            made.colours.push_back(colour);
            colour->coords = corrected(m2[i]->coords, fluorescence(m0[i]->coords, m2[i]->coords), share);
        }
        auto* out = new ZVColorRef[made.colours.size()];
        std::copy(made.colours.begin(), made.colours.end(), out);
        // Ownership passes to the array here. Clearing only after the array exists and is filled
        // means that a failed allocation still leaves the colours to Made.
        made.colours.clear();
        *count = patchCount;
        setStatus(status, KL_SUCCESS);
        return out;
    });
}

} // extern "C"
