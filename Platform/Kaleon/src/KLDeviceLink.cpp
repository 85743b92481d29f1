// Device-link parameters: plain values plus copies of the colours and black generation they are
// given, so callers keep and release their own handles; and the link build: each side's printer
// fitted as the printer profiles fit it, the target's colours mapped onto the source printer and
// separated there, written by LittleCMS.
#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "Colorimetry.h"
#include "Internal.h"
#include "Kaleon/KLColor.h"
#include "Kaleon/KLDeviceLink.h"
#include "PatchSetInternal.h"
#include "PrinterBuilder.h"
#include "ProfileInternal.h"
#include "ProfileSave.h"
#include "ProgressInternal.h"

using kaleon::setStatus;

namespace {

// One ink to keep pure. The ranges are percentages from 0 to 100, and mapping runs from 1 to 3;
// the setter checks these bounds and preserveInks relies on them.
struct PreserveSetting {
    int component = 0;
    int toneRange = 0;
    int colorRange = 0;
    int mapping = 1;
};

// Colours owned by the parameters.
struct ColorCopies {
    // Each handle in this list is released exactly once, by clear(). Copying is deleted because a
    // copied list would release the same handles a second time.
    std::vector<ZVColorRef> colors;
    ColorCopies() = default;
    ColorCopies(const ColorCopies&) = delete;
    ColorCopies& operator=(const ColorCopies&) = delete;
    ~ColorCopies() { clear(); }
    void clear()
    {
        for (ZVColorRef c : colors)
            ZVColorRelease(c);
        colors.clear();
    }
};

// Two parallel lists: targets[i] holds the device values sent to the printer and measured[i] the
// colour that came out. count() reads one list, so both must keep the same length; setSideData
// sees to that by swapping them in together.
struct SideData {
    ColorCopies targets;
    ColorCopies measured;
    int count() const { return int(targets.colors.size()); }
};

// The colour kinds measuredLab can turn into Lab. A kind added here needs its own branch there,
// since whatever is neither Lab nor XYZ is treated as a spectrum.
bool measuredSpace(ZVColorSpace space)
{
    return space == kZVColorSpaceSpectral || space == kZVColorSpaceLab || space == kZVColorSpaceXYZ;
}

// Both ends are included, and NaN and the infinities are refused.
bool inRange(double value, double low, double high)
{
    return std::isfinite(value) && value >= low && value <= high;
}

} // namespace

// The settings for one link. The direction is easy to misread: the target is the printer being
// imitated and gives the link's input space, while the source is the printer that receives the ink
// and gives the output space.
struct _ZVLinkProfileParams : kaleon::Counted {
    ZVColorSpace sourceSpace = kZVColorSpaceUnset;
    ZVColorSpace targetSpace = kZVColorSpaceUnset;
    int version = 4;
    int gamutMapping = kZVLinkGamutMappingDefault;
    double targetSaturation = 50.0;
    double targetContrast = 50.0;
    double sourceSaturation = 50.0;
    double sourceContrast = 50.0;
    // Total ink in percent, so 300 means three full inks. -1 means not set, and sideSpec then
    // leaves the sum of the channels as the limit.
    int inkLimit = -1;
    std::vector<PreserveSetting> preserve;
    double sourceSmoothing = 100.0;
    double targetSmoothing = 100.0;
    // Grid points per input channel. With the default 17, a CMYK input gives 17^4 = 83521 nodes.
    int tableDimensions = 17;
    int linkType = -1;
    // A private copy, or null until one is set; without it sideSpec falls back to the medium
    // preset curve.
    ZVBlackGenerationRef black = nullptr;
    SideData source;
    SideData target;

    _ZVLinkProfileParams() = default;
    _ZVLinkProfileParams(const _ZVLinkProfileParams&) = delete;
    _ZVLinkProfileParams& operator=(const _ZVLinkProfileParams&) = delete;
    ~_ZVLinkProfileParams() { ZVBlackGenerationRelease(black); }
};

// Made once the profile is on disk; it holds the path the file was saved to and none of the
// profile's data.
struct _ZVLinkProfile : kaleon::Counted {
    std::string path;
};

namespace {

// A new black generation with the values of source, or null with status set.
ZVBlackGenerationRef copyBlackGeneration(ZVBlackGenerationRef source, KLStatus* status)
{
    KLStatus st = KL_SUCCESS;
    const long count = ZVBlackGenerationGetCurveNumberOfPoints(source, &st);
    if (st != KL_SUCCESS) {
        setStatus(status, st);
        return nullptr;
    }
    // A count of zero or less gives empty vectors, and the points are then not asked for.
    std::vector<double> x(size_t(count > 0 ? count : 0)), y(x.size());
    if (count > 0)
        ZVBlackGenerationGetCurvePoints(source, x.data(), y.data(), count, &st);
    // Each further read happens only while st is still success, so the first failure is the one
    // reported and no half-read values reach the new generation.
    const bool maximum = st == KL_SUCCESS && ZVBlackGenerationGetUseMaximumBlack(source, &st);
    const bool intelligent = st == KL_SUCCESS && ZVBlackGenerationGetIsIntelligentBlackEnabled(source, &st);
    const double width = st == KL_SUCCESS ? ZVBlackGenerationGetBlackWidth(source, &st) : 0.0;
    const int type = st == KL_SUCCESS ? ZVBlackGenerationGetCurveType(source, &st) : -1;
    if (st != KL_SUCCESS) {
        setStatus(status, st);
        return nullptr;
    }
    // A generation without points is passed on as null arrays and a count of -1, with its curve
    // type alongside, so it does not turn into a custom curve of zero points.
    return ZVBlackGenerationCreate(maximum, intelligent, width, count > 0 ? x.data() : nullptr,
        count > 0 ? y.data() : nullptr, count > 0 ? count : -1, type, status);
}

// Copies of count colours of the wanted kind into side, replacing what it held.
void setSideData(SideData& side, ZVColorSpace deviceSpace, const ZVColorRef* targets, const ZVColorRef* measured,
    int count, KLStatus* status)
{
    // An empty set is refused rather than taken as a request to clear the side, so the earlier
    // data stay in place.
    if (!targets || !measured || count < 1) {
        setStatus(status, KL_BAD_PARAMETER);
        return;
    }
    const auto channels = (unsigned long)kaleon::deviceChannels(deviceSpace);
    // The whole input is checked before the first copy is made. One bad entry refuses the set, and
    // the side keeps what it had.
    for (int i = 0; i < count; ++i) {
        KLStatus st = KL_SUCCESS;
        // The null checks come first, so the colour calls on this line and the next get real
        // handles. The device colour must match the side's space and channel count, because
        // sidePatches later reads its coordinates as that space.
        if (!targets[i] || !measured[i] || ZVColorGetColorSpace(targets[i], &st) != deviceSpace
            || ZVColorGetNumberOfCoordinates(targets[i], &st) != channels
            || !measuredSpace(ZVColorGetColorSpace(measured[i], &st)) || st != KL_SUCCESS) {
            setStatus(status, KL_BAD_PARAMETER);
            return;
        }
    }
    kaleon::guarded<int>(status, 0, [&]() {
        // The copies gather in a local object. On an early return or an exception its destructor
        // releases those made so far, and side is left untouched.
        SideData made;
        // With the room reserved up front, push_back cannot throw between making a copy and
        // storing it, so a fresh handle cannot get lost.
        made.targets.colors.reserve(size_t(count));
        made.measured.colors.reserve(size_t(count));
        for (int i = 0; i < count; ++i) {
            KLStatus st = KL_SUCCESS;
            ZVColorRef t = ZVColorCopy(targets[i], &st);
            if (t)
                made.targets.colors.push_back(t);
            // The measured colour is copied only if its device colour was; a failure of either
            // ends the loop below before the lists can differ in length in side.
            ZVColorRef m = st == KL_SUCCESS ? ZVColorCopy(measured[i], &st) : nullptr;
            if (m)
                made.measured.colors.push_back(m);
            if (!t || !m || st != KL_SUCCESS) {
                setStatus(status, st != KL_SUCCESS ? st : KL_FAILURE);
                return 0;
            }
        }
        // From here nothing can fail. The old colours are released first, then the lists change
        // hands, which leaves made empty so that its destructor releases nothing.
        side.targets.clear();
        side.measured.clear();
        side.targets.colors.swap(made.targets.colors);
        side.measured.colors.swap(made.measured.colors);
        setStatus(status, KL_SUCCESS);
        return 0;
    });
}

// The value setters: a null handle, then the range, then the store.
template <typename T, typename Check, typename Store>
void setValue(ZVLinkProfileParamsRef params, T value, KLStatus* status, Check check, Store store)
{
    if (!params) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    // The check runs before the store, so a refused value leaves the old one in force. A null
    // handle is reported ahead of a bad value.
    if (!check(value)) {
        setStatus(status, KL_BAD_PARAMETER);
        return;
    }
    store(*params, value);
    setStatus(status, KL_SUCCESS);
}

// Reads one value, or returns the fallback for a null handle. Some fallbacks are also legal stored
// values, for instance -1 for an ink limit that was not set, so callers tell the two apart by the
// status.
template <typename T, typename Read> T getValue(ZVLinkProfileParamsRef params, KLStatus* status, T fallback, Read read)
{
    if (!params) {
        setStatus(status, KL_INVALID_HANDLE);
        return fallback;
    }
    setStatus(status, KL_SUCCESS);
    return read(*params);
}

bool percent(double v)
{
    return inRange(v, 0.0, 100.0);
}

} // namespace

extern "C" {

// Both spaces must have device channels, which rules out Lab or spectral spaces here. They are
// fixed from now on: no setter changes them, so data checked against them by the data setters stay
// valid.
KL_API ZVLinkProfileParamsRef ZVLinkProfileParamsCreate(
    ZVColorSpace sourceSpace, ZVColorSpace targetSpace, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (kaleon::deviceChannels(sourceSpace) == 0 || kaleon::deviceChannels(targetSpace) == 0) {
        setStatus(status, KL_COLORSPACE_NOTSUPPORTED);
        return nullptr;
    }
    return kaleon::guarded<ZVLinkProfileParamsRef>(status, nullptr, [&]() {
        // The caller owns the new object and gives it back through ZVLinkProfileParamsRelease.
        auto* params = new _ZVLinkProfileParams;
        params->sourceSpace = sourceSpace;
        params->targetSpace = targetSpace;
        setStatus(status, KL_SUCCESS);
        return params;
    });
}

// Deletes the object at once, along with its copied colours and black generation. A null handle is
// harmless, as delete ignores it.
KL_API void ZVLinkProfileParamsRelease(ZVLinkProfileParamsRef params)
{
    delete params;
}

// Takes the major version. writeLink turns 2 into profile version 2.4 and 4 into 4.3, and pads the
// sequence texts for version 2.
KL_API void ZVLinkProfileParamsSetProfileVersion(ZVLinkProfileParamsRef params, int version, KLStatus* status)
{
    KL_ENTRY(status, );
    setValue(
        params, version, status, [](int v) { return v == 2 || v == 4; },
        [](_ZVLinkProfileParams& p, int v) { p.version = v; });
}

// Accepts -1 to 3. mapColour has branches for absolute, black point compensation and perceptual;
// other values leave the media-relative colour as it is.
KL_API void ZVLinkProfileParamsSetGamutMapping(ZVLinkProfileParamsRef params, int mapping, KLStatus* status)
{
    KL_ENTRY(status, );
    setValue(
        params, mapping, status, [](int v) { return v >= -1 && v <= 3; },
        [](_ZVLinkProfileParams& p, int v) { p.gamutMapping = v; });
}

// 50 is neutral. mapColour reads this value under the perceptual mapping, where it moves the
// chroma knee; it also travels in the target side's spec to the printer fit.
KL_API void ZVLinkProfileParamsSetTargetPerceptualSaturation(
    ZVLinkProfileParamsRef params, double value, KLStatus* status)
{
    KL_ENTRY(status, );
    setValue(params, value, status, percent, [](_ZVLinkProfileParams& p, double v) { p.targetSaturation = v; });
}

KL_API void ZVLinkProfileParamsSetTargetPerceptualContrast(
    ZVLinkProfileParamsRef params, double value, KLStatus* status)
{
    KL_ENTRY(status, );
    setValue(params, value, status, percent, [](_ZVLinkProfileParams& p, double v) { p.targetContrast = v; });
}

// Reaches the build through the source side's spec, which goes to the printer fit and the
// separation. The saturation that mapColour applies is the target's.
KL_API void ZVLinkProfileParamsSetSourcePerceptualSaturation(
    ZVLinkProfileParamsRef params, double value, KLStatus* status)
{
    KL_ENTRY(status, );
    setValue(params, value, status, percent, [](_ZVLinkProfileParams& p, double v) { p.sourceSaturation = v; });
}

KL_API void ZVLinkProfileParamsSetSourcePerceptualContrast(
    ZVLinkProfileParamsRef params, double value, KLStatus* status)
{
    KL_ENTRY(status, );
    setValue(params, value, status, percent, [](_ZVLinkProfileParams& p, double v) { p.sourceContrast = v; });
}

KL_API void ZVLinkProfileParamsSetInkLimit(ZVLinkProfileParamsRef params, int limit, KLStatus* status)
{
    KL_ENTRY(status, );
    // The bound follows the wider of the two spaces: a CMYK and a five-colour space together allow
    // up to 500. sideSpec later clamps the limit to the source's own channels. For a null handle
    // the bound is 0, but setValue reports the handle before it looks at the range.
    const int widest = params
        ? 100 * std::max(kaleon::deviceChannels(params->sourceSpace), kaleon::deviceChannels(params->targetSpace))
        : 0;
    setValue(
        params, limit, status, [&](int v) { return v >= 1 && v <= widest; },
        [](_ZVLinkProfileParams& p, int v) { p.inkLimit = v; });
}

KL_API void ZVLinkProfileParamsSetPreserveColorWithSpreadAndMappingSettings(
    ZVLinkProfileParamsRef params, int component, int toneRange, int colorRange, int mapping, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!params) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    // Unlike the plain setters this one checks four values together, so a single bad one refuses
    // the whole setting and changes nothing.
    if (component < kZVLinkComponentCyan || component > kZVLinkComponentBlue || toneRange < 0 || toneRange > 100
        || colorRange < 0 || colorRange > 100 || mapping < 1 || mapping > 3) {
        setStatus(status, KL_BAD_PARAMETER);
        return;
    }
    kaleon::guarded<int>(status, 0, [&]() {
        const PreserveSetting setting { component, toneRange, colorRange, mapping };
        // One setting per component: a second call for the same component overwrites the first in
        // place. The count and the indexes of the others do not move.
        auto found = std::find_if(params->preserve.begin(), params->preserve.end(),
            [&](const PreserveSetting& s) { return s.component == component; });
        if (found != params->preserve.end())
            *found = setting;
        else
            params->preserve.push_back(setting);
        setStatus(status, KL_SUCCESS);
        return 0;
    });
}

KL_API void ZVLinkProfileParamsSetSourceSmoothing(ZVLinkProfileParamsRef params, double value, KLStatus* status)
{
    KL_ENTRY(status, );
    setValue(params, value, status, percent, [](_ZVLinkProfileParams& p, double v) { p.sourceSmoothing = v; });
}

KL_API void ZVLinkProfileParamsSetTargetSmoothing(ZVLinkProfileParamsRef params, double value, KLStatus* status)
{
    KL_ENTRY(status, );
    setValue(params, value, status, percent, [](_ZVLinkProfileParams& p, double v) { p.targetSmoothing = v; });
}

// At least two points are needed, since buildLink divides by points - 1. The upper bound does not
// look at the channel count: 65 points pass here, but with CMYK on both sides 65^4 * 4 = 71402500
// entries, and buildLink refuses the link as out of range.
KL_API void ZVLinkProfileParamsSetTableDimensions(ZVLinkProfileParamsRef params, int points, KLStatus* status)
{
    KL_ENTRY(status, );
    setValue(
        params, points, status, [](int v) { return v >= 2 && v <= 65; },
        [](_ZVLinkProfileParams& p, int v) { p.tableDimensions = v; });
}

// Read by preserveInks, where the type that preserves the black channel adds a black setting if
// the list has none.
KL_API void ZVLinkProfileParamsSetLinkType(ZVLinkProfileParamsRef params, int type, KLStatus* status)
{
    KL_ENTRY(status, );
    setValue(
        params, type, status,
        [](int v) { return v >= kZVLinkType_BlackGenParameters && v <= kZVLinkType_SpectralMatch; },
        [](_ZVLinkProfileParams& p, int v) { p.linkType = v; });
}

KL_API void ZVLinkProfileParamsSetBlackGeneration(
    ZVLinkProfileParamsRef params, ZVBlackGenerationRef generation, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!params || !generation) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    KLStatus st = KL_SUCCESS;
    // The copy is made before the old one is released, so a failure leaves the parameters with the
    // black generation they had.
    ZVBlackGenerationRef copy = copyBlackGeneration(generation, &st);
    if (!copy || st != KL_SUCCESS) {
        // A copy may exist even though the status is bad; it is given back here because nobody
        // else holds it.
        ZVBlackGenerationRelease(copy);
        setStatus(status, st != KL_SUCCESS ? st : KL_FAILURE);
        return;
    }
    ZVBlackGenerationRelease(params->black);
    params->black = copy;
    setStatus(status, KL_SUCCESS);
}

// The source is the printer the link separates into. Device colours must be in the source space; a
// second call replaces the first set as a whole.
KL_API void ZVLinkProfileParamsSetSourceData(
    ZVLinkProfileParamsRef params, const ZVColorRef* targets, const ZVColorRef* measured, int count, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!params) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    setSideData(params->source, params->sourceSpace, targets, measured, count, status);
}

// The target is the printer whose look is imitated; its device space becomes the link's input.
KL_API void ZVLinkProfileParamsSetTargetData(
    ZVLinkProfileParamsRef params, const ZVColorRef* targets, const ZVColorRef* measured, int count, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!params) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    setSideData(params->target, params->targetSpace, targets, measured, count, status);
}

KL_API ZVColorSpace ZVLinkProfileParamsGetSourceColorSpace(ZVLinkProfileParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, kZVColorSpaceUnset);
    return getValue<ZVColorSpace>(
        params, status, kZVColorSpaceUnset, [](_ZVLinkProfileParams& p) { return p.sourceSpace; });
}

KL_API ZVColorSpace ZVLinkProfileParamsGetTargetColorSpace(ZVLinkProfileParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, kZVColorSpaceUnset);
    return getValue<ZVColorSpace>(
        params, status, kZVColorSpaceUnset, [](_ZVLinkProfileParams& p) { return p.targetSpace; });
}

KL_API int ZVLinkProfileParamsGetProfileVersion(ZVLinkProfileParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, 0);
    return getValue<int>(params, status, 0, [](_ZVLinkProfileParams& p) { return p.version; });
}

KL_API int ZVLinkProfileParamsGetGamutMapping(ZVLinkProfileParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, -1);
    return getValue<int>(params, status, -1, [](_ZVLinkProfileParams& p) { return p.gamutMapping; });
}

KL_API double ZVLinkProfileParamsGetTargetPerceptualSaturation(ZVLinkProfileParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, 0.0);
    return getValue<double>(params, status, 0.0, [](_ZVLinkProfileParams& p) { return p.targetSaturation; });
}

KL_API double ZVLinkProfileParamsGetTargetPerceptualContrast(ZVLinkProfileParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, 0.0);
    return getValue<double>(params, status, 0.0, [](_ZVLinkProfileParams& p) { return p.targetContrast; });
}

KL_API double ZVLinkProfileParamsGetSourcePerceptualSaturation(ZVLinkProfileParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, 0.0);
    return getValue<double>(params, status, 0.0, [](_ZVLinkProfileParams& p) { return p.sourceSaturation; });
}

KL_API double ZVLinkProfileParamsGetSourcePerceptualContrast(ZVLinkProfileParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, 0.0);
    return getValue<double>(params, status, 0.0, [](_ZVLinkProfileParams& p) { return p.sourceContrast; });
}

// -1 comes back both for a null handle and for a limit that was not set; the status tells which.
KL_API int ZVLinkProfileParamsGetInkLimit(ZVLinkProfileParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, -1);
    return getValue<int>(params, status, -1, [](_ZVLinkProfileParams& p) { return p.inkLimit; });
}

KL_API int ZVLinkProfileParamsGetPreserveColorCount(ZVLinkProfileParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, 0);
    return getValue<int>(params, status, 0, [](_ZVLinkProfileParams& p) { return int(p.preserve.size()); });
}

// Settings come in the order in which their components were first added. Each out pointer may be
// null if that value is not wanted, and on an error none of them is written.
KL_API void ZVLinkProfileParamsGetPreserveColorSettings(ZVLinkProfileParamsRef params, int index, int* component,
    int* toneRange, int* colorRange, int* mapping, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!params) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    if (index < 0 || size_t(index) >= params->preserve.size()) {
        setStatus(status, KL_OUT_OF_RANGE);
        return;
    }
    const PreserveSetting& s = params->preserve[size_t(index)];
    if (component)
        *component = s.component;
    if (toneRange)
        *toneRange = s.toneRange;
    if (colorRange)
        *colorRange = s.colorRange;
    if (mapping)
        *mapping = s.mapping;
    setStatus(status, KL_SUCCESS);
}

KL_API double ZVLinkProfileParamsGetSourceSmoothing(ZVLinkProfileParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, 0.0);
    return getValue<double>(params, status, 0.0, [](_ZVLinkProfileParams& p) { return p.sourceSmoothing; });
}

KL_API double ZVLinkProfileParamsGetTargetSmoothing(ZVLinkProfileParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, 0.0);
    return getValue<double>(params, status, 0.0, [](_ZVLinkProfileParams& p) { return p.targetSmoothing; });
}

KL_API int ZVLinkProfileParamsGetTableDimensions(ZVLinkProfileParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, 0);
    return getValue<int>(params, status, 0, [](_ZVLinkProfileParams& p) { return p.tableDimensions; });
}

KL_API int ZVLinkProfileParamsGetLinkType(ZVLinkProfileParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, -1);
    return getValue<int>(params, status, -1, [](_ZVLinkProfileParams& p) { return p.linkType; });
}

// Returns a fresh copy which the caller must release; later changes to it do not reach the
// parameters. KL_NOT_PRESENT means that no black generation was set.
KL_API ZVBlackGenerationRef ZVLinkProfileParamsCopyBlackGeneration(ZVLinkProfileParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!params) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    if (!params->black) {
        setStatus(status, KL_NOT_PRESENT);
        return nullptr;
    }
    return copyBlackGeneration(params->black, status);
}

KL_API int ZVLinkProfileParamsGetSourceDataCount(ZVLinkProfileParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, 0);
    return getValue<int>(params, status, 0, [](_ZVLinkProfileParams& p) { return p.source.count(); });
}

KL_API int ZVLinkProfileParamsGetTargetDataCount(ZVLinkProfileParamsRef params, KLStatus* status)
{
    KL_ENTRY(status, 0);
    return getValue<int>(params, status, 0, [](_ZVLinkProfileParams& p) { return p.target.count(); });
}

} // extern "C"

namespace {

namespace printer = kaleon::printer;
using kaleon::Vec3;

// Links larger than this many table entries are refused: 33^4 CMYK nodes are well inside it.
constexpr size_t kLargestLinkEntries = size_t(1) << 25;

// The Lab (D50) of a measured colour: spectra under D50, 2 degrees.
KLStatus measuredLab(ZVColorRef color, Vec3& out)
{
    // One NaN or infinite coordinate would spread through the whole printer fit, so the colour is
    // refused here, before any conversion.
    for (double v : color->coords)
        if (!std::isfinite(v))
            return KL_BAD_VALUE;
    const Vec3 d50 = kaleon::iccD50();
    // Lab values are taken as they stand, without adaptation, so they have to be D50 values
    // already.
    if (color->space == kZVColorSpaceLab) {
        out = { color->coords[0], color->coords[1], color->coords[2] };
        return KL_SUCCESS;
    }
    if (color->space == kZVColorSpaceXYZ) {
        out = kaleon::xyzToLab({ color->coords[0], color->coords[1], color->coords[2] }, d50);
        return KL_SUCCESS;
    }
    // Whatever remains is a spectrum, as setSideData admits just three kinds. The illuminant is
    // worked out once, at the first spectral colour, and reused.
    static const kaleon::Spectrum d50Light = kaleon::standardIlluminant(kZVIlluminantD50);
    const Vec3 xyz = kaleon::reflectiveXYZ(kaleon::spectrumOf(*color), "D50", d50Light, kZVObserver2Degree);
    out = kaleon::xyzToLab(xyz, d50);
    return KL_SUCCESS;
}

// Turns one side's colours into the fit's patches, with device values scaled to 0..1. A single
// unusable patch fails the side instead of being skipped.
KLStatus sidePatches(const SideData& side, ZVColorSpace space, std::vector<printer::Patch>& out)
{
    // RGB counts to 255 and inks to 100, so RGB 51 becomes 0.2 and 40 % cyan becomes 0.4.
    const double scale = space == kZVColorSpaceRGB ? 255.0 : 100.0;
    const int channels = kaleon::deviceChannels(space);
    // At least one patch more than there are channels: five for CMYK. Fewer could not fix even a
    // linear model with a constant term.
    if (side.count() < channels + 1)
        return KL_BAD_PARAMETER;
    out.clear();
    out.reserve(size_t(side.count()));
    for (int i = 0; i < side.count(); ++i) {
        printer::Patch p;
        for (double v : side.targets.colors[size_t(i)]->coords) {
            // The small margin forgives rounding in the incoming numbers; the clamp below then
            // brings a value such as 100.0000005 back to exactly 1.
            if (!std::isfinite(v) || v < -1e-6 || v > scale + 1e-6)
                return KL_OUT_OF_RANGE;
            p.device.push_back(std::clamp(v / scale, 0.0, 1.0));
        }
        const KLStatus st = measuredLab(side.measured.colors[size_t(i)], p.lab);
        if (st != KL_SUCCESS)
            return st;
        // Written as a negated test so that a NaN lightness fails too. Up to 110 is accepted,
        // which leaves room for patches measured a little lighter than the reference white.
        if (!(p.lab[0] >= 0 && p.lab[0] <= 110))
            return KL_OUT_OF_RANGE;
        out.push_back(std::move(p));
    }
    return KL_SUCCESS;
}

// The printer build's settings for one side; the source side (the one separated into) carries the
// ink limit and the black generation.
KLStatus sideSpec(const _ZVLinkProfileParams& params, bool source, printer::BuildSpec& spec)
{
    spec.space = source ? params.sourceSpace : params.targetSpace;
    spec.channels = kaleon::deviceChannels(spec.space);
    spec.version = params.version;
    spec.aToBSize = spec.channels <= 4 ? 3 : 2;
    spec.smoothness = source ? params.sourceSmoothing : params.targetSmoothing;
    spec.saturation = source ? params.sourceSaturation : params.targetSaturation;
    spec.contrast = source ? params.sourceContrast : params.targetContrast;
    // The spec counts ink in full channels: 4.0 stands for 400 % on CMYK, which is no limit at
    // all.
    spec.inkLimit = double(spec.channels);
    // buildLink separates into the source printer alone, so the target needs neither a limit nor a
    // black curve.
    if (!source)
        return KL_SUCCESS;
    // 300 becomes 3.0. A limit of 50 is raised to 1.0, so one solid ink can always be printed, and
    // 500 on CMYK comes down to 4.0. RGB has no ink to limit.
    if (params.inkLimit > 0 && spec.space != kZVColorSpaceRGB)
        spec.inkLimit = std::clamp(double(params.inkLimit) / 100.0, 1.0, double(spec.channels));
    KLStatus st = KL_SUCCESS;
    bool points = false;
    int type = kZVBlackCurveMedium;
    if (params.black) {
        spec.maximumBlack = ZVBlackGenerationGetUseMaximumBlack(params.black, &st);
        spec.intelligentBlack = ZVBlackGenerationGetIsIntelligentBlackEnabled(params.black, &st);
        spec.blackWidth = ZVBlackGenerationGetBlackWidth(params.black, &st);
        type = ZVBlackGenerationGetCurveType(params.black, &st);
        const long count = ZVBlackGenerationGetCurveNumberOfPoints(params.black, &st);
        // Fewer than two points make no curve; points then stays false and a preset is used below.
        if (st == KL_SUCCESS && count >= 2) {
            spec.blackX.assign(size_t(count), 0);
            spec.blackY.assign(size_t(count), 0);
            ZVBlackGenerationGetCurvePoints(params.black, spec.blackX.data(), spec.blackY.data(), count, &st);
            points = true;
        }
        if (st != KL_SUCCESS)
            return st;
    }
    // No own points, so a preset curve stands in. A type outside the presets, including a custom
    // type without points, becomes the medium one.
    if (!points) {
        const double *x = nullptr, *y = nullptr;
        long count = 0;
        const int preset = type >= 0 && type < kZVBlackCurveCustom ? type : kZVBlackCurveMedium;
        if (ZVBlackGenerationGetPresetBlackCurve(10.0, 100.0, preset, &x, &y, &count) == KL_SUCCESS && count >= 2) {
            spec.blackX.assign(x, x + count);
            spec.blackY.assign(y, y + count);
        }
    }
    return KL_SUCCESS;
}

// One side's fitted printer.
struct SidePrinter {
    // The spec must stay with its model: darkestLightness, separate and mapColour read settings
    // from it after the fit.
    printer::BuildSpec spec;
    printer::GridModel model;
    // The paper's XYZ, used by the absolute mapping; blackL below is the lightness of the darkest
    // print, used for black point compensation.
    cmsCIEXYZ paper {};
    double blackL = 0;
};

KLStatus fitSide(const _ZVLinkProfileParams& params, bool source, kaleon::Progress& progress, SidePrinter& out)
{
    // The steps build on each other: the spec gives the device space for the patches, both go into
    // the fit, and the darkest lightness needs the fitted model. After a failure the remaining
    // steps are skipped and that status is returned.
    KLStatus st = sideSpec(params, source, out.spec);
    std::vector<printer::Patch> patches;
    if (st == KL_SUCCESS)
        st = sidePatches(source ? params.source : params.target, out.spec.space, patches);
    if (st == KL_SUCCESS)
        st = printer::fitPrinter(out.spec, std::move(patches), nullptr, progress, out.model, out.paper);
    if (st == KL_SUCCESS)
        out.blackL = printer::darkestLightness(out.spec, out.model);
    return st;
}

// The source printer's media-relative Lab for a target colour under the gamut mapping.
Vec3 mapColour(const Vec3& lab, int mapping, const SidePrinter& from, const SidePrinter& to)
{
    const Vec3 d50 = kaleon::iccD50();
    const cmsCIEXYZ* d50f = cmsD50_XYZ();
    if (mapping == kZVLinkGamutMappingAbsolute) {
        Vec3 xyz = kaleon::labToXyz(lab, d50);
        // Multiplying by the target's paper gives the absolute colour, and dividing by the
        // source's paper makes it relative to that paper. The D50 values cancel. With a target
        // paper of Y 0.80 on a source paper of 0.90, white gets Y 0.80 / 0.90 = 0.889, so the link
        // prints a tint to imitate the darker stock.
        xyz[0] *= (from.paper.X / d50f->X) / (to.paper.X / d50f->X);
        xyz[1] *= from.paper.Y / to.paper.Y;
        xyz[2] *= (from.paper.Z / d50f->Z) / (to.paper.Z / d50f->Z);
        return kaleon::xyzToLab(xyz, d50);
    }
    if (mapping != kZVLinkGamutMappingRelativeBPC && mapping != kZVLinkGamutMappingPerceptual)
        return lab;
    // Black point compensation on the neutral black points, as a scale of relative XYZ.
    const double bFrom = kaleon::labToXyz({ from.blackL, 0, 0 }, d50)[1] / d50[1];
    // Both black points are relative luminances. The line through them sends the target's black to
    // the source's black and keeps white at white.
    const double bTo = kaleon::labToXyz({ to.blackL, 0, 0 }, d50)[1] / d50[1];
    Vec3 xyz = kaleon::labToXyz(lab, d50);
    for (int c = 0; c < 3; ++c) {
        const double w = d50[size_t(c)];
        // Example: with bFrom 0.01 and bTo 0.02, an input of 0.01 gives 0.02 and an input of 1
        // gives 0.02 + 0.98 / 0.99 * 0.99 = 1. The lower bound on the divisor guards against a
        // target whose darkest print is nearly white.
        xyz[size_t(c)] = w * (bTo + (1.0 - bTo) / std::max(1.0 - bFrom, 1e-6) * (xyz[size_t(c)] / w - bFrom));
    }
    Vec3 out = kaleon::xyzToLab(xyz, d50);
    if (mapping == kZVLinkGamutMappingPerceptual) {
        // Chroma through a knee the target's saturation moves; contrast as a gentle S around mid grey.
        const double saturation = (std::clamp(from.spec.saturation, 0.0, 100.0) - 50.0) / 50.0;
        const double contrast = (std::clamp(from.spec.contrast, 0.0, 100.0) - 50.0) / 50.0;
        Vec3 lch = kaleon::labToLch(out);
        // The setting 0..100 has become -1..1, so the knee runs from chroma 25 to 55 and lies at
        // 40 for the neutral 50. Chroma below it is untouched.
        const double knee = 40.0 + 15.0 * saturation;
        // The excess over the knee is compressed without a kink, since its slope starts at 1, and
        // it stays below 70. With the knee at 40, chroma 110 has an excess of 70, which is halved
        // to 35, giving 75.
        if (lch[1] > knee)
            lch[1] = knee + (lch[1] - knee) / (1.0 + (lch[1] - knee) / 70.0);
        // Lightness is measured from the source's black, where the compensation above has put the
        // target's black. The bound keeps the division valid if that black is close to 100.
        const double range = std::max(100.0 - to.blackL, 1.0);
        const double t = std::clamp((lch[0] - to.blackL) / range, 0.0, 1.0);
        // The added term is zero at t = 0, 0.5 and 1, so black, mid grey and white stay put. At
        // full contrast, t = 0.75 rises by 0.6 * 0.75 * 0.25 * 0.25 = 0.028 and t = 0.25 falls by
        // as much. A setting under 50 reverses the sign and flattens the tones.
        lch[0] = to.blackL + range * std::clamp(t + 0.6 * contrast * t * (1 - t) * (t - 0.5), 0.0, 1.0);
        out = kaleon::lchToLab(lch);
    }
    return out;
}

// The channel of a preserve component in a device space of this many channels, -1 for none.
int componentChannel(int component, int channels)
{
    // Component numbers and channel positions differ in the second and third places: component 1
    // is channel 2, and component 2 is channel 1.
    static const int order[7] = { 0, 2, 1, 3, 4, 5, 6 };
    const int channel = component >= 0 && component < 7 ? order[component] : -1;
    // A component the printer lacks gives -1: component 4, for example, has no channel on a
    // four-channel device.
    return channel < channels ? channel : -1;
}

// Along one source channel alone: Lab at evenly spaced amounts, to match a pure target ink.
struct InkAxis {
    std::vector<Vec3> labs;
    InkAxis(const SidePrinter& printer, int channel)
    {
        std::vector<double> x(size_t(printer.spec.channels), 0.0);
        // 257 samples including both ends, so the amounts go in steps of 1/256 and labs.size() - 1
        // in match() turns an index back into an amount.
        for (int i = 0; i <= 256; ++i) {
            x[size_t(channel)] = double(i) / 256.0;
            labs.push_back(printer.model.eval(x.data()));
        }
    }
    // The amount whose colour lies nearest lab.
    double match(const Vec3& lab) const
    {
        // A plain search by squared Lab distance, where the root is not needed to find the
        // smallest. The strict comparison keeps the lower amount on a tie. The result is a
        // sample's amount, without interpolation between samples.
        size_t best = 0;
        double bestD = 1e300;
        for (size_t i = 0; i < labs.size(); ++i) {
            double d = 0;
            for (int c = 0; c < 3; ++c)
                d += (labs[i][size_t(c)] - lab[size_t(c)]) * (labs[i][size_t(c)] - lab[size_t(c)]);
            if (d < bestD) {
                bestD = d;
                best = i;
            }
        }
        return double(best) / double(labs.size() - 1);
    }
};

// Keeps the flagged inks pure: a node that is one target ink alone within its tone range (and, with
// a colour range, nodes close to it) gets that ink alone on the source printer.
void preserveInks(const _ZVLinkProfileParams& params, const SidePrinter& target, const SidePrinter& source,
    const std::vector<double>& inputs, int in, std::vector<double>& outputs, int out)
{
    if (params.targetSpace == kZVColorSpaceRGB || params.sourceSpace == kZVColorSpaceRGB)
        return;
    // A working copy, as the link type may add an entry and the parameters must not change.
    std::vector<PreserveSetting> settings = params.preserve;
    // The black-preserving link type means the whole tone range, no colour range and mapping 1. A
    // black setting made by the caller takes precedence.
    if (params.linkType == kZVLinkType_PreserveBlackChannel
        && std::none_of(settings.begin(), settings.end(),
            [](const PreserveSetting& s) { return s.component == kZVLinkComponentBlack; }))
        settings.push_back({ kZVLinkComponentBlack, 100, 0, 1 });
    const size_t nodes = inputs.size() / size_t(in);
    for (const PreserveSetting& s : settings) {
        // The channel has to exist on both printers, hence the smaller count; the same position is
        // taken to be the same ink on either side.
        const int c = componentChannel(s.component, std::min(in, out));
        if (c < 0)
            continue;
        const InkAxis axis(source, c);
        std::vector<double> x(size_t(in), 0.0);
        x[size_t(c)] = 1.0;
        // The source amount that comes closest to the target's solid ink, used by mapping 2 as a
        // divisor and therefore kept above zero.
        const double solid = std::max(axis.match(target.model.eval(x.data())), 1e-6);
        const double tone = s.toneRange / 100.0;
        // How much of other inks a node may hold and still be drawn towards the pure ink: a colour
        // range of 100 reaches up to 0.3, one of 50 up to 0.15.
        const double reach = 0.3 * s.colorRange / 100.0;
        for (size_t node = 0; node < nodes; ++node) {
            const double* d = &inputs[node * size_t(in)];
            const double amount = d[c];
            // A node without this ink has nothing to preserve; paper white, for one, keeps its
            // separated value.
            if (amount <= 0)
                continue;
            // The largest amount among the other inks, not their sum, measures how far the node is
            // from pure.
            double off = 0;
            for (int t = 0; t < in; ++t)
                if (t != c)
                    off = std::max(off, d[t]);
            // A node with no other ink gets full weight. With a reach of 0.15, an off of 0.05
            // gives 1 - 0.333 = 0.667. With no reach, any trace of another ink gives 0.
            const double colourWeight = off <= 0 ? 1.0 : reach > 0 ? std::clamp(1.0 - off / reach, 0.0, 1.0) : 0.0;
            // Full weight up to the tone range, then a fade over the next 0.1 to avoid a step:
            // with a range of 0.6, an amount of 0.65 gives 0.5 and 0.7 gives 0. The 1e-9 absorbs
            // rounding in the grid amounts.
            const double toneWeight = amount <= tone + 1e-9 ? 1.0 : std::clamp(1.0 - (amount - tone) / 0.1, 0.0, 1.0);
            const double w = colourWeight * toneWeight;
            if (w <= 0)
                continue;
            double pure = 0;
            if (s.mapping == 3 && c == 3) {
                pure = amount; // text: the black as it is
            } else {
                std::fill(x.begin(), x.end(), 0.0);
                x[size_t(c)] = amount;
                // The wanted colour passes through the same gamut mapping as the rest of the
                // table, so preserved nodes follow the same tone reproduction as their neighbours.
                pure = axis.match(mapColour(target.model.eval(x.data()), params.gamutMapping, target, source));
                // Mapping 2 stretches the amounts so that a solid stays solid. If the target's
                // solid matches 0.8, a tint matched at 0.4 becomes 0.5. The cap is needed because
                // solid was matched without the gamut mapping.
                if (s.mapping == 2)
                    pure = std::min(1.0, pure / solid);
            }
            double* o = &outputs[node * size_t(out)];
            // A weighted mix of the separation and the pure ink; at w = 1 the other channels
            // become exactly 0. Being a mix, it cannot raise a node's ink sum above the larger of
            // the two. Settings work in turn on the same table, so a later one starts from an
            // earlier one's result.
            for (int t = 0; t < out; ++t)
                o[t] = (1.0 - w) * o[t] + w * (t == c ? pure : 0.0);
        }
    }
}

cmsColorSpaceSignature linkSpace(ZVColorSpace space)
{
    switch (space) {
    case kZVColorSpaceRGB:
        return cmsSigRgbData;
    case kZVColorSpaceCMYK:
        return cmsSigCmykData;
    case kZVColorSpace5Color:
        return cmsSig5colorData;
    case kZVColorSpace6Color:
        return cmsSig6colorData;
    case kZVColorSpace7Color:
        return cmsSig7colorData;
    // There is no error value here, so a new device space needs its own case or it will be
    // labelled as eight channels.
    default:
        return cmsSig8colorData;
    }
}

// LittleCMS stores its own copy of a written tag, so the text is freed whether or not the write
// worked.
bool writeText(cmsHPROFILE profile, cmsTagSignature tag, const std::string& text)
{
    cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
    const bool ok = mlu && cmsMLUsetASCII(mlu, "en", "US", text.c_str()) && cmsWriteTag(profile, tag, mlu);
    if (mlu)
        cmsMLUfree(mlu);
    return ok;
}

// Returns null on failure; otherwise the caller owns the result.
cmsMLU* textMlu(const std::wstring& text)
{
    cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
    if (mlu && !cmsMLUsetWide(mlu, "en", "US", text.c_str())) {
        cmsMLUfree(mlu);
        return nullptr;
    }
    return mlu;
}

std::wstring fileBase(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L'/');
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    // "/jobs/Press.icc" gives "Press" and "a.b.icc" gives "a.b". A name whose only dot comes
    // first, such as ".icc", is kept whole rather than emptied.
    const size_t dot = name.find_last_of(L'.');
    if (dot != std::wstring::npos && dot > 0)
        name.resize(dot);
    return name;
}

// The profile sequence: the two printers the link joins, named by the metadata's profile paths when
// it has them.
bool writeSequence(cmsHPROFILE profile, int version, const std::vector<std::pair<std::wstring, std::wstring>>& meta)
{
    // Entry 0 is the link's input and entry 1 its output; these names stay if the metadata has
    // none.
    std::wstring names[2] = { L"Link input", L"Link output" };
    // The loop runs to the end, so the last non-empty entry wins if a key occurs twice.
    for (const auto& entry : meta) {
        if (entry.first == L"DeviceLinkSourceProfileName" && !entry.second.empty())
            names[0] = fileBase(entry.second);
        if (entry.first == L"DeviceLinkDestinationProfileName" && !entry.second.empty())
            names[1] = fileBase(entry.second);
    }
    // LittleCMS 2.14 reads a version 2 sequence back only when every text's length is 1 modulo 4
    // (it loses the alignment of the entries otherwise): pad with blanks.
    std::wstring maker = L"Printer";
    // "Printer" has 7 characters and grows to 9, and "Link input" goes from 10 to 13; both leave 1
    // when divided by 4.
    if (version == 2)
        for (std::wstring* text : { &names[0], &names[1], &maker })
            while (text->size() % 4 != 1)
                text->push_back(L' ');
    // LittleCMS starts the text pointers of new entries as null, so the sequence can be freed
    // below even if filling it stops halfway.
    cmsSEQ* seq = cmsAllocProfileSequenceDescription(nullptr, 2);
    bool ok = seq != nullptr;
    for (cmsUInt32Number i = 0; ok && i < 2; ++i) {
        cmsPSEQDESC& d = seq->seq[i];
        d.deviceMfg = 0;
        d.deviceModel = 0;
        d.attributes = 0;
        d.technology = cmsSigOffsetLithography;
        d.Manufacturer = textMlu(maker);
        d.Model = textMlu(names[i]);
        // A second text object is needed although the words are the same: freeing the sequence
        // frees Model and Description separately, and a shared one would be freed twice.
        d.Description = textMlu(names[i]);
        ok = d.Manufacturer && d.Model && d.Description;
    }
    ok = ok && cmsWriteTag(profile, cmsSigProfileSequenceDescTag, seq);
    if (seq)
        cmsFreeProfileSequenceDescription(seq);
    return ok;
}

KLStatus writeLink(const _ZVLinkProfileParams& params, int grid, const std::vector<double>& table,
    const std::vector<std::pair<std::wstring, std::wstring>>& meta, const std::string& path, kaleon::Progress& progress)
{
    // The link runs from the target's device space to the source's, so the target gives the
    // inputs.
    const int in = kaleon::deviceChannels(params.targetSpace);
    const int out = kaleon::deviceChannels(params.sourceSpace);
    // LittleCMS takes the table as 16-bit values: 0.5 becomes 32768. Clamping first keeps an
    // overshoot such as 1.001 from wrapping round to almost no ink.
    std::vector<cmsUInt16Number> encoded(table.size());
    for (size_t i = 0; i < table.size(); ++i)
        encoded[i] = cmsUInt16Number(std::lround(std::clamp(table[i], 0.0, 1.0) * 65535.0));
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    if (!profile)
        return KL_MEM_ALLOC_ERROR;
    cmsSetProfileVersion(profile, params.version == 2 ? 2.4 : 4.3);
    // In a device link the field for the connection space holds the output device space.
    cmsSetDeviceClass(profile, cmsSigLinkClass);
    cmsSetColorSpace(profile, linkSpace(params.targetSpace));
    cmsSetPCS(profile, linkSpace(params.sourceSpace));
    // For information in the header: the mapping is already worked into the table. Black point
    // compensation has no intent of its own and is recorded as relative.
    const int intent = params.gamutMapping == kZVLinkGamutMappingPerceptual ? INTENT_PERCEPTUAL
        : params.gamutMapping == kZVLinkGamutMappingAbsolute                ? INTENT_ABSOLUTE_COLORIMETRIC
                                                                            : INTENT_RELATIVE_COLORIMETRIC;
    cmsSetHeaderRenderingIntent(profile, cmsUInt32Number(intent));
    // Identity curves around the table: lut16Type for version 2, lutAToBType for version 4.
    cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, cmsUInt32Number(in), cmsUInt32Number(out));
    // Null curve tables give identity curves, so the grid is reached by the plain device values.
    bool ok = pipeline
        && cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, cmsUInt32Number(in), nullptr));
    // Kept in a variable of its own because it belongs to the pipeline only after a successful
    // insert; if that fails it has to be freed separately.
    cmsStage* clut = ok ? cmsStageAllocCLut16bit(
                         nullptr, cmsUInt32Number(grid), cmsUInt32Number(in), cmsUInt32Number(out), encoded.data())
                        : nullptr;
    ok = ok && clut && cmsPipelineInsertStage(pipeline, cmsAT_END, clut);
    if (!ok && clut)
        cmsStageFree(clut);
    ok = ok
        && cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, cmsUInt32Number(out), nullptr))
        && cmsWriteTag(profile, cmsSigAToB0Tag, pipeline);
    // Frees the inserted stages as well. The profile holds its own copy since cmsWriteTag.
    if (pipeline)
        cmsPipelineFree(pipeline);
    // The profile is described by its file name without folder and extension, by the same rule as
    // fileBase.
    std::string description = path.substr(path.find_last_of('/') + 1);
    const size_t dot = description.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        description.resize(dot);
    ok = ok && writeText(profile, cmsSigProfileDescriptionTag, description)
        && writeText(profile, cmsSigCopyrightTag, "No copyright, use freely")
        && writeSequence(profile, params.version, meta);
    // A version 2 link has no dictionary type: its entries go as text.
    if (ok && !meta.empty())
        ok = kaleon::writeMetaEntries(profile, meta);
    // The profile ID is a checksum over the profile, so it comes after the last tag. Version 2 has
    // no such field.
    ok = ok && (params.version == 2 || cmsMD5computeID(profile));
    // One exit for all the steps above. Nothing has been written to the path yet.
    if (!ok) {
        cmsCloseProfile(profile);
        return KL_ICC_ERROR;
    }
    progress.report(97);
    // The callback answers true to go on and false once a stop is requested. The profile is closed
    // afterwards, whether saving worked or not.
    const KLStatus saved = kaleon::saveProfileReplacing(profile, path, [&]() { return !progress.stopped(); });
    cmsCloseProfile(profile);
    return saved;
}

KLStatus buildLink(
    const _ZVLinkProfileParams& params, const std::string& path, ZVNameValueMapRef metadata, kaleon::Progress& progress)
{
    const int in = kaleon::deviceChannels(params.targetSpace);
    const int out = kaleon::deviceChannels(params.sourceSpace);
    const int grid = params.tableDimensions;
    // Nodes grow as grid^in and are checked before the costly fits. The wider side counts because
    // both the input and the output tables are held in memory. Six inputs at 17 points make 17^6 *
    // 6, about 145 million entries, against a limit of 33554432, so such a link is refused.
    size_t nodes = 1;
    for (int t = 0; t < in; ++t)
        nodes *= size_t(grid);
    if (nodes * size_t(std::max(in, out)) > kLargestLinkEntries)
        return KL_OUT_OF_RANGE;
    SidePrinter target, source;
    KLStatus st = fitSide(params, false, progress, target);
    if (st == KL_SUCCESS)
        st = fitSide(params, true, progress, source);
    if (st != KL_SUCCESS)
        return st;
    if (progress.stopped())
        return KL_STOPPED;
    // The nodes, first input slowest; the last input runs along each row.
    std::vector<double> inputs(nodes * size_t(in));
    std::vector<Vec3> wanted(nodes);
    // The node number is read as digits in base grid, the last channel being the lowest digit. At
    // 17 points and four channels, node 18 is (0, 0, 1/16, 1/16). LittleCMS expects this same
    // order, so writeLink can hand the table over as it is.
    for (size_t node = 0; node < nodes; ++node) {
        size_t rest = node;
        double* x = &inputs[node * size_t(in)];
        for (int t = in - 1; t >= 0; --t) {
            x[t] = double(rest % size_t(grid)) / double(grid - 1);
            rest /= size_t(grid);
        }
        // Device values go forward through the target printer's model, and the result is then
        // fitted to the source printer; this is the colour the separation has to reach.
        wanted[node] = mapColour(target.model.eval(x), params.gamutMapping, target, source);
    }
    std::vector<double> outputs;
    st = printer::separate(source.spec, source.model, wanted, size_t(grid), progress, 20, 95, outputs);
    if (st != KL_SUCCESS)
        return st;
    // Must follow the separation, whose values it blends with and partly replaces.
    preserveInks(params, target, source, inputs, in, outputs, out);
    std::vector<std::pair<std::wstring, std::wstring>> meta;
    // The metadata is optional, and pairs lacking a key or a value are left out.
    if (metadata)
        for (const auto& entry : metadata->entries)
            if (entry.first && entry.second)
                meta.emplace_back(entry.first->wide(), entry.second->wide());
    // The last chance to stop before the profile is put together.
    if (progress.stopped())
        return KL_STOPPED;
    return writeLink(params, grid, outputs, meta, path, progress);
}

} // namespace

extern "C" {

KL_API ZVLinkProfileRef ZVLinkProfileCreateAdv(ZVLinkProfileParamsRef params, ZVUniStringRef path,
    ZVNameValueMapRef metadata, ZVProgressControlRef progress, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    // Both sides need data, while the metadata may be null. A null params handle is reported as a
    // bad parameter here, not as an invalid handle as in the setters.
    if (!params || !path || path->utf8.empty() || params->source.count() == 0 || params->target.count() == 0) {
        setStatus(status, KL_BAD_PARAMETER);
        return nullptr;
    }
    kaleon::installErrorHandler();
    return kaleon::guarded<ZVLinkProfileRef>(status, nullptr, [&]() -> ZVLinkProfileRef {
        kaleon::Progress hold(progress);
        if (hold.stopped()) {
            setStatus(status, KL_STOPPED);
            return nullptr;
        }
        const KLStatus st = buildLink(*params, path->utf8, metadata, hold);
        if (st != KL_SUCCESS) {
            // Once a stop has been requested, a failure is reported as stopped whatever status the
            // interrupted step returned.
            setStatus(status, hold.stopped() ? KL_STOPPED : st);
            return nullptr;
        }
        hold.report(100);
        // Reached only after the file has been saved. The caller owns the handle and releases it
        // with ZVLinkProfileRelease.
        auto* link = new _ZVLinkProfile;
        link->path = path->utf8;
        setStatus(status, KL_SUCCESS);
        return link;
    });
}

// Frees the handle; the saved profile stays on disk.
KL_API void ZVLinkProfileRelease(ZVLinkProfileRef link)
{
    delete link;
}
}
