// Patch sets of printer test charts: ink limits, fixed and advanced charts, linearization ramps.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_set>

#include "Colorimetry.h"
#include "PatchSetInternal.h"

using kaleon::setStatus;
using kaleon::Vec3;

namespace kaleon {

// Also serves as the test for a usable chart space: 0 means that the space has no device channels,
// and callers turn that into an error or treat it as a special case.
int deviceChannels(ZVColorSpace space)
{
    switch (space) {
    case kZVColorSpaceRGB:
        return 3;
    case kZVColorSpaceCMYK:
        return 4;
    case kZVColorSpace5Color:
    case kZVColorSpace6Color:
    case kZVColorSpace7Color:
    case kZVColorSpace8Color:
        // Relies on the multicolour constants being consecutive: the first gives 4 + 0 + 1 = 5
        // channels and the last 4 + 3 + 1 = 8.
        return 4 + (space - kZVColorSpace5Color) + 1;
    default:
        return 0;
    }
}

namespace {

void addEntry(_ZVNameValueMap& map, const char* key, std::string value)
{
    map.entries.emplace_back(std::make_unique<_ZVUniString>(key), std::make_unique<_ZVUniString>(std::move(value)));
}

// The location PatchVec reads back: not laid out yet, numbered from 1.
void attachLocation(_ZVColor& color, long index)
{
    // The map is a raw pointer until the colour's map list has taken it. If an entry or the list
    // insertion throws, the handler is what frees it.
    auto* map = new _ZVNameValueMap;
    try {
        addEntry(*map, "Row", "-1");
        addEntry(*map, "Column", "-1");
        addEntry(*map, "Page", "-1");
        addEntry(*map, "SampleID", std::to_string(index + 1));
        addEntry(*map, "SampleName", "");
        color.userMaps().emplace_back("Location", map);
    } catch (...) {
        ZVNameValueMapRelease(map);
        throw;
    }
}

} // namespace

// Turns device or Lab values into an array of new colours, each with its location, in the order
// given. The caller owns the array and the colours. count is written only on success, so a throw
// leaves it as it was.
ZVColorRef* makeChartColors(ZVColorSpace space, const std::vector<std::vector<double>>& values, int* count)
{
    const size_t n = values.size();
    // The trailing parentheses set all entries to null, which the cleanup below depends on. An
    // empty list still gets an array of one null entry, so the result is non-null with a count of
    // 0.
    std::unique_ptr<ZVColorRef[]> array(new ZVColorRef[n == 0 ? 1 : n]());
    try {
        for (size_t i = 0; i < n; ++i) {
            array[i] = makeColor(space, values[i]);
            attachLocation(*array[i], long(i));
        }
    } catch (...) {
        // Runs over all n entries; those not reached yet are null, and deleting null does nothing.
        // The array itself is freed by the unique_ptr.
        for (size_t i = 0; i < n; ++i)
            delete array[i];
        throw;
    }
    *count = int(n);
    return array.release();
}

} // namespace kaleon

namespace {

using Device = std::vector<double>; // engine scale
using Amounts = std::vector<double>; // colorant amounts 0..1; for RGB 1 - value / 255

bool isRgb(ZVColorSpace space)
{
    return space == kZVColorSpaceRGB;
}

Device toDevice(const Amounts& t, bool rgb)
{
    Device v(t.size());
    for (size_t i = 0; i < t.size(); ++i)
        v[i] = rgb ? std::round(255.0 * (1.0 - t[i])) : std::round(100.0 * t[i]);
    return v;
}

// Undoes toDevice() except for its rounding: RGB 191 comes back as about 0.251. Values outside the
// device range are clamped, so callers can rely on 0..1.
Amounts toAmounts(const std::vector<double>& v, bool rgb)
{
    Amounts t(v.size());
    for (size_t i = 0; i < v.size(); ++i)
        t[i] = std::clamp(rgb ? 1.0 - v[i] / 255.0 : v[i] / 100.0, 0.0, 1.0);
    return t;
}

double totalInk(const Device& v)
{
    double sum = 0;
    for (double x : v)
        sum += x;
    return sum;
}

// Reads the channels as digits in base 257, so distinct whole-number device values of one space
// get distinct keys. Eight inks at 100 each still fit into 64 bits. For CMYK, { 0, 50, 0, 100 }
// gives 50 * 257 * 257 + 100 = 3302550.
std::uint64_t keyOf(const Device& v)
{
    std::uint64_t key = 0;
    for (double x : v)
        key = key * 257 + std::uint64_t(std::lround(std::clamp(x, 0.0, 255.0)));
    return key;
}

Vec3 labOfXyz(const Vec3& xyz)
{
    return kaleon::xyzToLab(xyz, kaleon::iccD50());
}

Vec3 xyzOfLab(const Vec3& lab)
{
    return kaleon::labToXyz(lab, kaleon::iccD50());
}

// sRGB (0..255) to D50 Lab, through the D50-adapted sRGB primaries.
Vec3 srgbLab(const Device& v)
{
    // Each channel is linearized by the sRGB curve before the matrix. Its rows sum to 0.96422, 1
    // and 0.82521, so 255 in all three channels gives the D50 white and thus a Lab of about 100,
    // 0, 0.
    double lin[3];
    for (int i = 0; i < 3; ++i) {
        const double c = std::clamp(v[size_t(i)] / 255.0, 0.0, 1.0);
        lin[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }
    const Vec3 xyz { 100 * (0.4360747 * lin[0] + 0.3850649 * lin[1] + 0.1430804 * lin[2]),
        100 * (0.2225045 * lin[0] + 0.7168786 * lin[1] + 0.0606169 * lin[2]),
        100 * (0.0139322 * lin[0] + 0.0971045 * lin[1] + 0.7141733 * lin[2]) };
    return labOfXyz(xyz);
}

// A press estimate for spreading patches: each colorant scales the paper's XYZ towards its solid's,
// exponentially in its (tone-corrected) amount. Good enough to place samples, not to profile.
struct Press {
    bool rgb = false;
    bool useSrgb = false; // RGB without measurements: the sRGB formula
    // XYZ at D50, like the solids.
    Vec3 paper { 0, 0, 0 };
    std::vector<Vec3> solid; // XYZ
    std::vector<std::vector<std::pair<double, double>>> response; // (amount, effective amount), rising

    // Tone response of a channel, by linear interpolation between its points; amounts outside them
    // take the nearest end. A channel without points is linear. With points (0, 0), (0.5, 0.7) and
    // (1, 1), an amount of 0.25 becomes 0.35.
    double effective(size_t channel, double t) const
    {
        const auto& r = response[channel];
        if (r.empty())
            return t;
        if (t <= r.front().first)
            return r.front().second;
        for (size_t i = 1; i < r.size(); ++i)
            if (t <= r[i].first) {
                const double span = r[i].first - r[i - 1].first;
                const double f = span > 0 ? (t - r[i - 1].first) / span : 1.0;
                return r[i - 1].second + f * (r[i].second - r[i - 1].second);
            }
        return r.back().second;
    }

    // One colorant alone on the paper at exponent e.
    Vec3 singleInk(size_t channel, double e) const
    {
        // Exponent 0 gives the paper and 1 the solid; with paper 80 and solid 20, exponent 0.5
        // gives 80 * 0.5 = 40. The floor of 1e-4 avoids a division by zero. The tone response is
        // left out on purpose, because measuredPress() derives it from this function.
        Vec3 xyz = paper;
        for (int k = 0; k < 3; ++k)
            xyz[size_t(k)] *= std::pow(std::max(solid[channel][size_t(k)], 1e-4) / std::max(paper[size_t(k)], 1e-4), e);
        return labOfXyz(xyz);
    }

    // Colorants multiply: two that each leave a quarter of the paper's X leave a sixteenth
    // together. With useSrgb set, neither paper, solids nor responses are consulted. Otherwise
    // solid and response need an entry for each element of t.
    Vec3 lab(const Amounts& t) const
    {
        if (useSrgb)
            return srgbLab(toDevice(t, true));
        Vec3 xyz = paper;
        for (size_t i = 0; i < t.size(); ++i) {
            const double e = effective(i, t[i]);
            for (int k = 0; k < 3; ++k)
                xyz[size_t(k)] *= std::pow(std::max(solid[i][size_t(k)], 1e-4) / std::max(paper[size_t(k)], 1e-4), e);
        }
        return labOfXyz(xyz);
    }
};

// Generic solids of a coated press; extra inks from their given Lab.
Press defaultPress(ZVColorSpace space, const std::vector<Vec3>& extraLab)
{
    Press p;
    p.rgb = isRgb(space);
    const int channels = kaleon::deviceChannels(space);
    // One empty response per channel, which effective() reads as linear.
    p.response.assign(size_t(channels), {});
    if (p.rgb) {
        p.useSrgb = true;
        p.paper = xyzOfLab(srgbLab({ 255, 255, 255 }));
        // Taking one channel to 0 while the others stay at 255 is that channel's full colorant
        // amount, so the first RGB solid is cyan. These solids are filled although useSrgb
        // bypasses them: measuredPress() switches the formula off and keeps them for channels
        // without a usable ramp.
        for (int i = 0; i < 3; ++i) {
            Device v { 255, 255, 255 };
            v[size_t(i)] = 0;
            p.solid.push_back(xyzOfLab(srgbLab(v)));
        }
        return p;
    }
    p.paper = xyzOfLab({ 95, 0, -2 });
    // The order is that of the device channels: C, M, Y, K, followed by the extra inks. extraLab
    // must have one entry for each channel beyond the fourth, or lab() would index past the
    // solids.
    for (const Vec3& lab : { Vec3 { 55, -37, -50 }, Vec3 { 48, 74, -3 }, Vec3 { 89, -5, 93 }, Vec3 { 16, 0, 0 } })
        p.solid.push_back(xyzOfLab(lab));
    for (const Vec3& lab : extraLab)
        p.solid.push_back(xyzOfLab(lab));
    return p;
}

bool labOfMeasurement(const _ZVColor& c, Vec3& lab)
{
    if (c.space == kZVColorSpaceLab && c.coords.size() == 3) {
        lab = { c.coords[0], c.coords[1], c.coords[2] };
        return true;
    }
    if (c.space == kZVColorSpaceSpectral && !c.coords.empty()) {
        const Vec3 xyz = kaleon::reflectiveXYZ(
            kaleon::spectrumOf(c), "std:1", kaleon::standardIlluminant(kZVIlluminantD50), kZVObserver2Degree);
        lab = labOfXyz(xyz);
        return true;
    }
    return false;
}

double deltaE(const Vec3& a, const Vec3& b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Paper, solids and tone responses from a measured linearization chart: its white and the ramps of
// single colorants. Channels without a full ramp keep the generic estimate.
KLStatus measuredPress(ZVColorSpace space, Press& press, const ZVColorRef* targets, const ZVColorRef* measured, int n)
{
    // All checks that can fail come before the first write to press, so after an error the
    // caller's estimate is unchanged.
    const bool rgb = isRgb(space);
    const int channels = kaleon::deviceChannels(space);
    // Amounts below half a percent count as no colorant, both for finding paper patches and for
    // deciding whether a colorant stands alone.
    constexpr double kNone = 0.005;
    std::vector<Amounts> amounts;
    std::vector<Vec3> labs;
    ZVColorSpace targetSpace = kZVColorSpaceUnset;
    for (int i = 0; i < n; ++i) {
        if (!targets[i] || !measured[i])
            return KL_INVALID_HANDLE;
        const _ZVColor& t = *targets[i];
        // The first patch fixes the space of the whole chart; a later patch in another space is
        // rejected even if that space alone would fit.
        if (i == 0)
            targetSpace = t.space;
        const int tc = kaleon::deviceChannels(t.space);
        // An extra-ink chart may take a CMYK linearization; its extra inks keep the estimate.
        const bool fits = t.space == space || (!rgb && t.space == kZVColorSpaceCMYK);
        if (t.space != targetSpace || !fits)
            return KL_COLORSPACE_MISMATCH;
        if (long(t.coords.size()) != tc)
            return KL_WRONG_NUM_COMP;
        Vec3 lab;
        if (!labOfMeasurement(*measured[i], lab))
            return KL_COLORSPACE_MISMATCH;
        amounts.push_back(toAmounts(t.coords, rgb));
        labs.push_back(lab);
    }
    // Paper: the mean of the patches without colorant.
    Vec3 paperLab { 0, 0, 0 };
    int papers = 0;
    // The mean is taken in Lab and converted to XYZ once. At least one colorant-free patch is
    // required, since every ramp is measured as a distance from the paper.
    for (size_t i = 0; i < amounts.size(); ++i)
        if (std::all_of(amounts[i].begin(), amounts[i].end(), [](double a) { return a < kNone; })) {
            for (int k = 0; k < 3; ++k)
                paperLab[size_t(k)] += labs[i][size_t(k)];
            ++papers;
        }
    if (papers == 0)
        return KL_BAD_VALUE;
    for (double& v : paperLab)
        v /= papers;
    // The sRGB formula ignores paper and solids, so it has to be off before the measured values
    // can have any effect. Channels skipped below keep their generic solid but are now placed on
    // the measured paper.
    press.useSrgb = false;
    press.paper = xyzOfLab(paperLab);
    // A CMYK chart for a six-colour space covers only the first four channels; the remaining two
    // are not visited.
    const int measuredChannels = std::min(channels, kaleon::deviceChannels(targetSpace));
    for (int c = 0; c < measuredChannels; ++c) {
        std::vector<std::pair<double, Vec3>> ramp;
        for (size_t i = 0; i < amounts.size(); ++i) {
            // A patch belongs to the ramp if this colorant is present and every other one is
            // absent; overprints and greys are thereby left out.
            bool alone = amounts[i][size_t(c)] >= kNone;
            for (size_t k = 0; k < amounts[i].size() && alone; ++k)
                alone = k == size_t(c) || amounts[i][k] < kNone;
            if (alone)
                ramp.emplace_back(amounts[i][size_t(c)], labs[i]);
        }
        // Sorting makes the last point the solid. A ramp needs at least two points and must reach
        // 99 percent, or the channel is skipped.
        std::sort(ramp.begin(), ramp.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        if (ramp.size() < 2 || ramp.back().first < 0.99)
            continue;
        const double full = deltaE(ramp.back().second, paperLab);
        if (full < 1.0)
            continue; // a colorant that does not show cannot steer the estimate
        // Must be set before the table below is built, because singleInk() reads this solid as
        // well as the paper stored above.
        press.solid[size_t(c)] = xyzOfLab(ramp.back().second);
        // The model's own share of the paper-to-solid difference at each exponent, so that a measured
        // share turns into the exponent that reproduces it.
        constexpr int kSteps = 200;
        std::vector<double> share(kSteps + 1);
        const double modelFull = std::max(1e-9, deltaE(press.singleInk(size_t(c), 1.0), paperLab));
        for (int j = 0; j <= kSteps; ++j)
            share[size_t(j)] = deltaE(press.singleInk(size_t(c), double(j) / kSteps), paperLab) / modelFull;
        // The running maximum makes the table non-decreasing, which the search below needs to find
        // one clear interval.
        for (int j = 1; j <= kSteps; ++j)
            share[size_t(j)] = std::max(share[size_t(j)], share[size_t(j - 1)]);
        // Inverts the table: the first step whose share reaches f, with interpolation inside it.
        // If f lies halfway between entries 40 and 41, the exponent is (40 + 0.5) / 200 = 0.2025.
        // A share beyond the table gives 1.
        auto exponentFor = [&](double f) {
            for (int j = 1; j <= kSteps; ++j)
                if (f <= share[size_t(j)]) {
                    const double span = share[size_t(j)] - share[size_t(j - 1)];
                    const double within = span > 0 ? (f - share[size_t(j - 1)]) / span : 1.0;
                    return (j - 1 + within) / kSteps;
                }
            return 1.0;
        };
        // Begins at no ink, no effect. `rising` holds the largest measured share so far, so a
        // noisy reading lower than its predecessor cannot make the response fall. Patches that
        // repeat an amount add no second point, so the interpolation never has a span of zero.
        std::vector<std::pair<double, double>> response { { 0.0, 0.0 } };
        double rising = 0;
        for (const auto& point : ramp) {
            rising = std::max(rising, std::min(1.0, deltaE(point.second, paperLab) / full));
            if (point.first > response.back().first)
                response.emplace_back(point.first, exponentFor(rising));
        }
        press.response[size_t(c)] = std::move(response);
    }
    return KL_SUCCESS;
}

// The patches every designed set starts with: paper, solids, then (budget allowing) overprints of
// two colorants, the three-colour black, and ramps of each colorant and of grey.
std::vector<Amounts> corePatches(int channels, bool rgb, int count)
{
    // The order is the priority, since designedSet() stops taking core patches once the count is
    // reached. For CMYK, 50 patches give just paper and 4 solids; from 80 on there are 3 steps and
    // from 240 on 9. With 9 steps the core has 1 + 4 + 3 + 1 + 9 * 5 = 54 patches.
    std::vector<Amounts> core;
    const size_t n = size_t(channels);
    core.emplace_back(n, 0.0);
    for (size_t c = 0; c < n; ++c) {
        Amounts a(n, 0.0);
        a[c] = 1.0;
        core.push_back(a);
    }
    std::vector<double> steps;
    if (count >= 60 * channels)
        steps = { 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9 };
    else if (count >= 20 * channels)
        steps = { 0.25, 0.5, 0.75 };
    if (steps.empty())
        return core;
    // Black (channel 3 of the ink spaces) overprints nothing here: its ramp and grey carry it.
    auto chromatic = [&](size_t c) { return rgb || c != 3; };
    for (size_t a = 0; a < n; ++a)
        for (size_t b = a + 1; b < n; ++b)
            if (chromatic(a) && chromatic(b)) {
                Amounts t(n, 0.0);
                t[a] = t[b] = 1.0;
                core.push_back(t);
            }
    Amounts threeColour(n, 0.0);
    threeColour[0] = threeColour[1] = threeColour[2] = 1.0;
    core.push_back(threeColour);
    for (double s : steps) {
        for (size_t c = 0; c < n; ++c) {
            Amounts t(n, 0.0);
            t[c] = s;
            core.push_back(t);
        }
        Amounts grey(n, 0.0);
        grey[0] = grey[1] = grey[2] = s;
        core.push_back(grey);
    }
    return core;
}

// Mirrors the digits of the index behind the point: 6 is 110 in base 2, which becomes 0.011, that
// is 0.25 + 0.125 = 0.375. Results lie from 0 up to below 1.
double radicalInverse(unsigned long index, unsigned base)
{
    double result = 0, f = 1.0 / base;
    while (index > 0) {
        result += f * double(index % base);
        index /= base;
        f /= base;
    }
    return result;
}

struct Request {
    ZVColorSpace space;
    int count;
    int inkLimit; // percent; not applied to RGB
    // From 0 to 100; 50 favours neither dark nor light colours.
    int darkLightRatio;
    // Must be built for the same space, because designedSet() passes it one amount per channel.
    Press press;
};

// Farthest-point sampling: the core, then again and again the candidate farthest from every patch
// taken, so the set spreads evenly. Distance is taken in Lab plus a small share of
// device distance, so colours the press makes in several ways (black for grey) are all sampled.
// The dark-light ratio weighs each candidate's distance by w = 2^(lean (50 - L) / 50) with
// lean = (ratio - 50) / 50, so dark colours (ratio above 50) or light ones (below) are sampled denser.
// Candidates come from a Halton sequence over the colorants, at most three chromatic colorants
// each, on whole percents.
KLStatus designedSet(const Request& r, std::vector<Device>& out)
{
    const bool rgb = isRgb(r.space);
    const int channels = kaleon::deviceChannels(r.space);
    const size_t n = size_t(channels);
    // Each patch occupies `dims` consecutive floats: L, a, b and then the weighted amounts. All
    // offsets into features and taken are multiples of this.
    const size_t dims = 3 + n;
    // A 10 % step in one ink weighs as much as about 1.4 Delta E. RGB makes each colour one way only.
    const double deviceWeight = rgb ? 0.0 : std::sqrt(0.02) * 100.0;
    auto allowed = [&](const Device& v) { return rgb || totalInk(v) <= r.inkLimit + 1e-9; };
    // With a ratio of 75 lean is 0.5. A black at L 0 then weighs 2^0.5, about 1.41, and a white at
    // L 100 about 0.71. At 50 all weights are 1.
    const double lean = (r.darkLightRatio - 50.0) / 50.0;
    auto feature = [&](const Device& v, std::vector<float>& into) {
        const Amounts t = toAmounts(v, rgb);
        const Vec3 lab = r.press.lab(t);
        into.push_back(float(lab[0]));
        into.push_back(float(lab[1]));
        into.push_back(float(lab[2]));
        for (double a : t)
            into.push_back(float(a * deviceWeight));
    };

    // Shared by the core and the candidate pool, so no device colour can enter the set twice.
    std::unordered_set<std::uint64_t> seen;
    std::vector<float> taken;
    out.clear();
    for (const Amounts& t : corePatches(channels, rgb, r.count)) {
        Device v = toDevice(t, rgb);
        // A core patch over the ink limit is dropped without replacement: a limit of 150 removes
        // the two-ink overprints at 200 percent. The candidates fill the gap. Paper always passes,
        // so the set is never empty at this point.
        if (int(out.size()) >= r.count || !allowed(v) || !seen.insert(keyOf(v)).second)
            continue;
        out.push_back(v);
        feature(v, taken);
    }
    const size_t need = size_t(r.count) - out.size();
    if (need == 0)
        return KL_SUCCESS;

    // One prime base per channel keeps the sequences of the channels independent; the eight
    // entries cover the largest space.
    static const unsigned kPrimes[] = { 2, 3, 5, 7, 11, 13, 17, 19 };
    // Enough candidates to choose from, bounded so large charts stay quick.
    const size_t poolSize = need + std::max<size_t>(3000, std::min<size_t>(5 * need, 30000));
    std::vector<Device> pool;
    std::vector<float> features, weights;
    pool.reserve(poolSize);
    weights.reserve(poolSize);
    features.reserve(poolSize * dims);
    // Many points may be refused by the ink limit or as duplicates after rounding. This bound
    // makes the loop end even if the pool can never be filled.
    const unsigned long attempts = 60UL * poolSize;
    for (unsigned long i = 1; i <= attempts && pool.size() < poolSize; ++i) {
        Amounts t(n);
        for (size_t c = 0; c < n; ++c)
            t[c] = radicalInverse(i, kPrimes[c]);
        if (!rgb && n > 4) {
            // Presses overprint few inks at once: keep the three strongest chromatic ones (and black).
            std::vector<size_t> order;
            for (size_t c = 0; c < n; ++c)
                if (c != 3)
                    order.push_back(c);
            // Black, index 3, is kept out of the ordering and so keeps its amount, whatever the
            // other inks do.
            std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return t[a] > t[b]; });
            for (size_t k = 3; k < order.size(); ++k)
                t[order[k]] = 0.0;
        }
        Device v = toDevice(t, rgb);
        if (!allowed(v) || !seen.insert(keyOf(v)).second)
            continue;
        pool.push_back(std::move(v));
        feature(pool.back(), features);
        // Squared, as the distances are.
        weights.push_back(float(std::pow(2.0, 2.0 * lean * (50.0 - features[features.size() - dims]) / 50.0)));
    }
    // A smaller pool than planned is accepted as long as it can still supply every missing patch.
    if (pool.size() < need)
        return KL_OUT_OF_RANGE;

    // Squared distance from each candidate to the nearest patch taken so far. It only ever
    // shrinks, so one pass per new patch is enough and the earlier patches need not be compared
    // again.
    std::vector<float> nearest(pool.size(), std::numeric_limits<float>::infinity());
    auto update = [&](const float* p) {
        for (size_t i = 0; i < pool.size(); ++i) {
            const float* q = features.data() + i * dims;
            float d = 0;
            for (size_t k = 0; k < dims; ++k)
                d += (q[k] - p[k]) * (q[k] - p[k]);
            nearest[i] = std::min(nearest[i], d);
        }
    };
    // Accounts for the core first, so the candidates spread around it. Paper is always in the
    // core, hence no entry stays infinite.
    for (size_t i = 0; i < taken.size(); i += dims)
        update(taken.data() + i);
    for (size_t k = 0; k < need; ++k) {
        // Taken candidates sit at distance 0 and are never taken again.
        size_t best = 0;
        for (size_t i = 1; i < pool.size(); ++i)
            if (nearest[i] * weights[i] > nearest[best] * weights[best])
                best = i;
        // Zero means that every remaining candidate coincides in features with a taken patch, so
        // no new colour can be added. The negated test also catches a NaN.
        if (!(nearest[best] > 0))
            return KL_OUT_OF_RANGE;
        out.push_back(pool[best]);
        update(features.data() + best * dims);
    }
    return KL_SUCCESS;
}

// All combinations of the levels, blue changing fastest. Seven levels are 255, 213, 170, 128, 85,
// 43 and 0, which makes 343 patches. At least two levels are needed because of the division by
// levels - 1.
std::vector<Device> rgbGrid(int levels)
{
    std::vector<Device> grid;
    grid.reserve(size_t(levels) * size_t(levels) * size_t(levels));
    // From white down, so paper white comes first.
    auto level = [&](int i) { return std::round(255.0 * (levels - 1 - i) / (levels - 1)); };
    for (int r = 0; r < levels; ++r)
        for (int g = 0; g < levels; ++g)
            for (int b = 0; b < levels; ++b)
                grid.push_back({ level(r), level(g), level(b) });
    return grid;
}

struct FixedChart {
    int number;
    ZVColorSpace space;
    // Size of a designed set. For a grid the size follows from gridLevels alone, so the two must
    // agree, as 9 levels do with 729.
    int patches;
    int gridLevels; // RGB grids; 0 for a designed set
};

// The one table of the fixed charts.
const FixedChart kFixedCharts[] = {
    { 0, kZVColorSpaceCMYK, 50, 0 },
    { 1, kZVColorSpaceRGB, 50, 0 },
    { 2, kZVColorSpaceRGB, 343, 7 },
    { 3, kZVColorSpaceRGB, 729, 9 },
    { 4, kZVColorSpaceRGB, 1728, 12 },
    { 5, kZVColorSpaceCMYK, 328, 0 },
    { 6, kZVColorSpaceCMYK, 530, 0 },
    { 7, kZVColorSpaceCMYK, 917, 0 },
    { 8, kZVColorSpaceCMYK, 1379, 0 },
    { 9, kZVColorSpaceCMYK, 2989, 0 },
    { 10, kZVColorSpaceCMYK, 1485, 0 },
    { 11, kZVColorSpaceCMYK, 928, 0 },
    { 12, kZVColorSpaceCMYK, 1617, 0 },
};

// Advanced chart numbers 13..18 and their spaces.
ZVColorSpace advancedSpace(int number)
{
    switch (number) {
    case 13:
        return kZVColorSpace5Color;
    case 14:
        return kZVColorSpace6Color;
    case 15:
        return kZVColorSpace7Color;
    case 16:
        return kZVColorSpace8Color;
    case 17:
        return kZVColorSpaceCMYK;
    case 18:
        return kZVColorSpaceRGB;
    default:
        return kZVColorSpaceUnset;
    }
}

// Common ending of the chart calls: either an error status and null, with count left as the caller
// zeroed it, or the new colours and success.
ZVColorRef* finish(ZVColorSpace space, KLStatus st, const std::vector<Device>& values, int* count, KLStatus* status)
{
    if (st != KL_SUCCESS) {
        setStatus(status, st);
        return nullptr;
    }
    ZVColorRef* array = kaleon::makeChartColors(space, values, count);
    setStatus(status, KL_SUCCESS);
    return array;
}

// The shared checks and the generation of both advanced calls.
ZVColorRef* advanced(int number, ZVInkLimitRef inkLimit, const ZVColorRef* extraInks, int extraInkCount,
    int darkLightRatio, int patchCount, int* count, const ZVColorRef* targets, const ZVColorRef* measured,
    int measuredCount, bool withLinearization, KLStatus* status)
{
    const ZVColorSpace space = advancedSpace(number);
    if (space == kZVColorSpaceUnset) {
        setStatus(status, KL_BAD_PARAMETER);
        return nullptr;
    }
    if (!inkLimit) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    if (inkLimit->space != space) {
        setStatus(status, KL_COLORSPACE_MISMATCH);
        return nullptr;
    }
    const int channels = kaleon::deviceChannels(space);
    // Inks beyond CMYK: a six-colour space needs exactly two, CMYK and RGB none. The count is
    // checked before the pointer, so extraInks may be null if no extra inks are needed.
    const int extras = space == kZVColorSpaceRGB ? 0 : channels - 4;
    if (extraInkCount != extras) {
        setStatus(status, KL_WRONG_NUM_COMP);
        return nullptr;
    }
    if (extras > 0 && !extraInks) {
        setStatus(status, KL_INVALID_PTR);
        return nullptr;
    }
    // The lower bound leaves room for the paper and one solid of each channel, the patches every
    // core begins with.
    if (darkLightRatio < 0 || darkLightRatio > 100 || patchCount < channels + 1 || patchCount > 10000) {
        setStatus(status, KL_OUT_OF_RANGE);
        return nullptr;
    }
    std::vector<Vec3> extraLab;
    for (int i = 0; i < extras; ++i) {
        if (!extraInks[i]) {
            setStatus(status, KL_INVALID_HANDLE);
            return nullptr;
        }
        const _ZVColor& c = *extraInks[i];
        if (c.space != kZVColorSpaceLab || c.coords.size() != 3) {
            setStatus(status, KL_COLORSPACE_MISMATCH);
            return nullptr;
        }
        extraLab.push_back({ c.coords[0], c.coords[1], c.coords[2] });
    }
    // The generic press always comes first; a linearization then overwrites only those channels
    // for which it has a usable ramp.
    Request r { space, patchCount, inkLimit->limit, darkLightRatio, defaultPress(space, extraLab) };
    if (withLinearization) {
        if (!targets || !measured) {
            setStatus(status, KL_INVALID_PTR);
            return nullptr;
        }
        if (measuredCount < 1) {
            setStatus(status, KL_BAD_PARAMETER);
            return nullptr;
        }
        const KLStatus st = measuredPress(space, r.press, targets, measured, measuredCount);
        if (st != KL_SUCCESS) {
            setStatus(status, st);
            return nullptr;
        }
    }
    std::vector<Device> values;
    const KLStatus st = designedSet(r, values);
    return finish(space, st, values, count, status);
}

} // namespace

extern "C" {

ZVInkLimitRef ZVInkLimitCreate(ZVColorSpace space, int limit, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    const int channels = kaleon::deviceChannels(space);
    // RGB and the unset space (settings without a colour space; no chart takes its limit) keep
    // their limit unused, so they take any a chart of another space may have carried over.
    const bool unused = space == kZVColorSpaceRGB || space == kZVColorSpaceUnset;
    if (channels == 0 && !unused) {
        setStatus(status, KL_COLORSPACE_NOTSUPPORTED);
        return nullptr;
    }
    // One hundred percent per ink, so 400 for CMYK; an unused limit may go up to the 800 of eight
    // inks. The lower bound of 100 ensures that each single solid stays printable.
    const int most = unused ? 800 : 100 * channels;
    if (limit < 100 || limit > most) {
        setStatus(status, KL_OUT_OF_RANGE);
        return nullptr;
    }
    return kaleon::guarded<ZVInkLimitRef>(status, nullptr, [&] {
        auto* ink = new _ZVInkLimit;
        ink->space = space;
        ink->limit = limit;
        setStatus(status, KL_SUCCESS);
        return ink;
    });
}

// Accepts null, since deleting a null pointer does nothing.
void ZVInkLimitRelease(ZVInkLimitRef inkLimit)
{
    delete inkLimit;
}

int ZVInkLimitGetInkValue(ZVInkLimitRef inkLimit, KLStatus* status)
{
    KL_ENTRY(status, -1);
    if (!inkLimit) {
        setStatus(status, KL_INVALID_HANDLE);
        return -1;
    }
    setStatus(status, KL_SUCCESS);
    return inkLimit->limit;
}

ZVColorRef* ZVChartCreate(int chartNumber, ZVInkLimitRef inkLimit, int* count, KLStatus* status)
{
    if (count)
        *count = 0;
    KL_ENTRY(status, nullptr);
    if (!count) {
        setStatus(status, KL_INVALID_PTR);
        return nullptr;
    }
    const FixedChart* chart = nullptr;
    for (const auto& c : kFixedCharts)
        if (c.number == chartNumber)
            chart = &c;
    if (!chart) {
        setStatus(status, KL_BAD_PARAMETER);
        return nullptr;
    }
    if (!inkLimit) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    // Applies to RGB charts as well, although their limit value is never used: the object must
    // still have been created for RGB.
    if (inkLimit->space != chart->space) {
        setStatus(status, KL_COLORSPACE_MISMATCH);
        return nullptr;
    }
    return kaleon::guarded<ZVColorRef*>(status, nullptr, [&]() -> ZVColorRef* {
        // Grids need neither a press estimate nor an ink limit and cannot fail in selection, so
        // they go straight to the output.
        if (chart->gridLevels > 0)
            return finish(chart->space, KL_SUCCESS, rgbGrid(chart->gridLevels), count, status);
        // The middle ratio of 50 gives every candidate the same weight, so fixed charts are spread
        // evenly over lightness.
        Request r { chart->space, chart->patches, inkLimit->limit, 50, defaultPress(chart->space, {}) };
        std::vector<Device> values;
        const KLStatus st = designedSet(r, values);
        return finish(chart->space, st, values, count, status);
    });
}

ZVColorRef* ZVChartCreateAdv(int chartNumber, ZVInkLimitRef inkLimit, const ZVColorRef* extraInks, int extraInkCount,
    int method, int darkLightRatio, int patchCount, int* count, KLStatus* status)
{
    if (count)
        *count = 0;
    KL_ENTRY(status, nullptr);
    if (!count) {
        setStatus(status, KL_INVALID_PTR);
        return nullptr;
    }
    // Lab sampling is the one method accepted; any other value is refused before the chart number
    // is looked at.
    if (method != kZVChartSamplingLab) {
        setStatus(status, KL_BAD_PARAMETER);
        return nullptr;
    }
    return kaleon::guarded<ZVColorRef*>(status, nullptr, [&] {
        return advanced(chartNumber, inkLimit, extraInks, extraInkCount, darkLightRatio, patchCount, count, nullptr,
            nullptr, 0, false, status);
    });
}

// Like ZVChartCreateAdv(), but the press estimate comes from a printed linearization chart:
// targets[i] holds the device values of patch i and measured[i] its reading, for measuredCount
// patches.
ZVColorRef* ZVChartCreateAdvWithLinearization(int chartNumber, ZVInkLimitRef inkLimit, const ZVColorRef* extraInks,
    int extraInkCount, int darkLightRatio, int patchCount, int* count, const ZVColorRef* targets,
    const ZVColorRef* measured, int measuredCount, KLStatus* status)
{
    if (count)
        *count = 0;
    KL_ENTRY(status, nullptr);
    if (!count) {
        setStatus(status, KL_INVALID_PTR);
        return nullptr;
    }
    return kaleon::guarded<ZVColorRef*>(status, nullptr, [&] {
        return advanced(chartNumber, inkLimit, extraInks, extraInkCount, darkLightRatio, patchCount, count, targets,
            measured, measuredCount, true, status);
    });
}

ZVColorRef* ZVLinearizationPatchesCreate(ZVColorSpace space, int steps, int* count, KLStatus* status)
{
    if (count)
        *count = 0;
    KL_ENTRY(status, nullptr);
    if (!count) {
        setStatus(status, KL_INVALID_PTR);
        return nullptr;
    }
    const int channels = kaleon::deviceChannels(space);
    if (channels == 0) {
        setStatus(status, KL_COLORSPACE_NOTSUPPORTED);
        return nullptr;
    }
    if (steps < 2 || steps > 100) {
        setStatus(status, KL_OUT_OF_RANGE);
        return nullptr;
    }
    return kaleon::guarded<ZVColorRef*>(status, nullptr, [&] {
        const bool rgb = isRgb(space);
        std::vector<Device> values;
        // The patch without colorant comes first and serves all channels, so the ramps start at
        // step 1. CMYK with 10 steps gives 1 + 4 * 10 = 41 patches. Paper plus ramps up to the
        // full amount is also what measuredPress() looks for.
        values.push_back(toDevice(Amounts(size_t(channels), 0.0), rgb));
        for (int c = 0; c < channels; ++c)
            for (int k = 1; k <= steps; ++k) {
                // Starts from the paper patch, so every other channel is free of colorant. With 3
                // steps, the first is 33.33 percent for an ink and 170 for an RGB channel.
                Device v = values.front();
                const double amount = double(k) / steps;
                // Ink ramps keep hundredths of a percent; RGB levels are whole numbers.
                v[size_t(c)] = rgb ? std::round(255.0 * (1.0 - amount)) : std::round(10000.0 * amount) / 100.0;
                values.push_back(v);
            }
        return finish(space, KL_SUCCESS, values, count, status);
    });
}

} // extern "C"
