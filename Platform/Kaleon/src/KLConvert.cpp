// Conversions between colour spaces, through definitions and with chromatic adaptation.
#include <cmath>

#include "Colorimetry.h"

using namespace kaleon;

namespace {

// D50 chromaticity, used for black where chromaticity is undefined.
constexpr double kD50x = 0.3457, kD50y = 0.3585;

bool hasCount(const _ZVColor& c, size_t n, KLStatus& st)
{
    if (c.coords.size() == n)
        return true;
    st = KL_NUM_COORDS_MISMATCH;
    return false;
}

bool yxyToXyz(const Coords& yxy, Vec3& xyz, KLStatus& st)
{
    const double Y = yxy[0], x = yxy[1], y = yxy[2];
    if (!(y > 0)) {
        st = KL_MATH_ERROR;
        return false;
    }
    xyz = { x * Y / y, Y, (1.0 - x - y) * Y / y };
    return true;
}

const IlluminantModel& d50()
{
    return *standardIlluminantModel(kZVIlluminantD50);
}

ZVColorRef makeColor3(ZVColorSpace space, const Vec3& v)
{
    return kaleon::makeColor3(space, v[0], v[1], v[2]);
}

// XYZ relative to D50 (Y = 100) of a device-independent colour; spectra are reflectances under
// D50 and the 2 degree observer.
bool independentToXyz(const _ZVColor& c, Vec3& xyz, KLStatus& st)
{
    switch (c.space) {
    case kZVColorSpaceXYZ:
        if (!hasCount(c, 3, st))
            return false;
        xyz = { c.coords[0], c.coords[1], c.coords[2] };
        return true;
    case kZVColorSpaceLab:
        if (!hasCount(c, 3, st))
            return false;
        xyz = labToXyz({ c.coords[0], c.coords[1], c.coords[2] }, iccD50());
        return true;
    case kZVColorSpaceLCh:
        if (!hasCount(c, 3, st))
            return false;
        xyz = labToXyz(lchToLab({ c.coords[0], c.coords[1], c.coords[2] }), iccD50());
        return true;
    case kZVColorSpaceYxy:
        return hasCount(c, 3, st) && yxyToXyz(c.coords, xyz, st);
    case kZVColorSpaceSpectral: {
        if (c.coords.empty()) {
            st = KL_WRONG_NUM_SPECTRALS;
            return false;
        }
        WeightsPtr hold;
        xyz = reflectiveXYZ(c.samples(), d50().weights(kZVObserver2Degree, c.samples(), hold));
        return true;
    }
    default:
        st = KL_COLORSPACE_NOTSUPPORTED;
        return false;
    }
}

// Tristimulus of a measured light: XYZ, Yxy or an emissive spectrum (2 degrees).
bool emissiveToXyz(const _ZVColor& c, Vec3& xyz, KLStatus& st)
{
    if (c.space == kZVColorSpaceSpectral) {
        if (c.coords.empty()) {
            st = KL_WRONG_NUM_SPECTRALS;
            return false;
        }
        xyz = emissiveXYZ(c.samples(), kZVObserver2Degree);
        return true;
    }
    if (c.space == kZVColorSpaceXYZ || c.space == kZVColorSpaceYxy)
        return independentToXyz(c, xyz, st);
    st = KL_COLORSPACE_NOTSUPPORTED;
    return false;
}

Vec3 chromaticity(const Vec3& xyz)
{
    const double sum = xyz[0] + xyz[1] + xyz[2];
    if (!(sum > 0))
        return { kD50x, kD50y, 0 };
    return { xyz[0] / sum, xyz[1] / sum, 0 };
}

Vec3 uvFromXy(double x, double y)
{
    const double d = -2.0 * x + 12.0 * y + 3.0;
    return { 4.0 * x / d, 9.0 * y / d, 0 };
}

Vec3 xyFromUv(double u, double v)
{
    const double d = 6.0 * u - 16.0 * v + 12.0;
    return { 9.0 * u / d, 4.0 * v / d, 0 };
}

ZVColorRef colorFromXyz(const Vec3& xyz, ZVColorSpace target, KLStatus& st)
{
    switch (target) {
    case kZVColorSpaceXYZ:
        return makeColor3(target, xyz);
    case kZVColorSpaceLab:
        return makeColor3(target, xyzToLab(xyz, iccD50()));
    case kZVColorSpaceLCh:
        return makeColor3(target, labToLch(xyzToLab(xyz, iccD50())));
    case kZVColorSpaceYxy: {
        const Vec3 xy = chromaticity(xyz);
        return makeColor(target, { xyz[1], xy[0], xy[1] });
    }
    case kZVColorSpacexy: {
        const Vec3 xy = chromaticity(xyz);
        return makeColor(target, { xy[0], xy[1] });
    }
    case kZVColorSpaceuv: {
        const Vec3 xy = chromaticity(xyz);
        const Vec3 uv = uvFromXy(xy[0], xy[1]);
        return makeColor(target, { uv[0], uv[1] });
    }
    default:
        st = KL_COLORSPACE_NOTSUPPORTED;
        return nullptr;
    }
}

ZVColorRef convertColor(const _ZVColor& c, ZVColorSpace target, KLStatus& st)
{
    if (c.space == target && target != kZVColorSpaceSpectral)
        return new _ZVColor(c);
    // Chromaticities carry no luminance: they convert only into each other.
    if (c.space == kZVColorSpacexy || c.space == kZVColorSpaceuv) {
        if (!hasCount(c, 2, st))
            return nullptr;
        if (target == kZVColorSpacexy) {
            const Vec3 xy = xyFromUv(c.coords[0], c.coords[1]);
            return makeColor(target, { xy[0], xy[1] });
        }
        if (target == kZVColorSpaceuv) {
            const Vec3 uv = uvFromXy(c.coords[0], c.coords[1]);
            return makeColor(target, { uv[0], uv[1] });
        }
        st = KL_COLORSPACE_NOTSUPPORTED;
        return nullptr;
    }
    Vec3 xyz;
    if (!independentToXyz(c, xyz, st))
        return nullptr;
    return colorFromXyz(xyz, target, st);
}

// The colour's XYZ seen under an illuminant; w is the illuminant's table for a spectral colour.
bool xyzUnder(const _ZVColor& c, const Weights* w, const Vec3& illuminantWhiteXyz, Vec3& xyz, KLStatus& st)
{
    switch (c.space) {
    case kZVColorSpaceSpectral:
        if (c.coords.empty()) {
            st = KL_WRONG_NUM_SPECTRALS;
            return false;
        }
        xyz = reflectiveXYZ(c.samples(), *w);
        return true;
    case kZVColorSpaceLab:
        if (!hasCount(c, 3, st))
            return false;
        xyz = labToXyz({ c.coords[0], c.coords[1], c.coords[2] }, illuminantWhiteXyz);
        return true;
    case kZVColorSpaceXYZ:
    case kZVColorSpaceYxy:
        return independentToXyz(c, xyz, st);
    default:
        st = KL_COLORSPACE_NOTSUPPORTED;
        return false;
    }
}

ZVColorRef densityColor(const _ZVColor& c, ZVColorSpace space, KLStatus& st)
{
    data::Density kind;
    densityKindOf(space, kind);
    if (c.space != kZVColorSpaceSpectral || c.coords.empty()) {
        st = KL_COLORSPACE_NOTSUPPORTED;
        return nullptr;
    }
    if (data::densityResponse(kind).count == 0) {
        st = KL_NOT_IMPLEMENTED;
        return nullptr;
    }
    Vec3 d;
    if (!densities(c.samples(), kind, d)) {
        st = KL_COLOR_CALCULATION_ERROR;
        return nullptr;
    }
    return makeColor3(space, d);
}

bool densitySpace(ZVColorSpace space)
{
    return space >= kZVColorSpaceDensityVisual && space <= kZVColorSpaceDensityStatusI;
}

ZVColorRef convertWithDefinition(const _ZVColor& c, const _ZVColorSpaceDefinition& def, KLStatus& st)
{
    data::Density kind;
    if (densitySpace(def.space) && densityKindOf(def.space, kind))
        return densityColor(c, def.space, st);

    if (def.space == kZVColorSpaceRGB) {
        Vec3 xyz;
        if (c.emissive && c.hasWhite) {
            if (!emissiveToXyz(c, xyz, st))
                return nullptr;
            const Vec3 white { c.white()[0], c.white()[1], c.white()[2] };
            const Vec3 rel { 100.0 * xyz[0] / white[1], 100.0 * xyz[1] / white[1], 100.0 * xyz[2] / white[1] };
            const Vec3 whiteRel { 100.0 * white[0] / white[1], 100.0, 100.0 * white[2] / white[1] };
            Mat3 m;
            if (!adaptationMatrix(kZVAdaptationBradford, whiteRel, iccD50(), m)) {
                st = KL_WHITEPOINT_ERROR;
                return nullptr;
            }
            xyz = mul(m, rel);
        } else if (!independentToXyz(c, xyz, st)) {
            return nullptr;
        }
        return makeColor3(kZVColorSpaceRGB, xyzD50ToSrgb(xyz));
    }

    if (def.space != kZVColorSpaceLab) {
        st = KL_COLORSPACE_NOTSUPPORTED;
        return nullptr;
    }
    Vec3 xyz;
    Vec3 white;
    WeightsPtr hold;
    const Weights* w = nullptr;
    if (c.space == kZVColorSpaceSpectral && c.emissive) {
        if (!c.hasWhite) {
            st = KL_WHITEPOINT_ERROR;
            return nullptr;
        }
        if (!emissiveToXyz(c, xyz, st))
            return nullptr;
        white = { c.white()[0], c.white()[1], c.white()[2] };
    } else if (c.space == kZVColorSpaceSpectral) {
        w = &def.illuminant->weights(def.observer, c.samples(), hold);
        xyz = reflectiveXYZ(c.samples(), *w);
        white = w->white;
    } else if (!independentToXyz(c, xyz, st)) {
        return nullptr;
    } else {
        white = def.white();
    }
    if (!(white[1] > 0)) {
        st = KL_WHITEPOINT_ERROR;
        return nullptr;
    }
    return makeColor3(kZVColorSpaceLab, w ? xyzToLabFraction(xyz, w->whiteFraction) : xyzToLab(xyz, white));
}

ZVColorRef convertAdapted(
    const _ZVColor& c, const _ZVIlluminant& source, const _ZVColorSpaceDefinition& def, int method, KLStatus& st)
{
    data::Density kind;
    if (densityKindOf(def.space, kind))
        return densityColor(c, def.space, st);
    if (def.space != kZVColorSpaceLab && def.space != kZVColorSpaceRGB) {
        st = KL_COLORSPACE_NOTSUPPORTED;
        return nullptr;
    }
    WeightsPtr hold;
    const Weights* w
        = c.space == kZVColorSpaceSpectral ? &source.model->weights(def.observer, c.samples(), hold) : nullptr;
    const Vec3 sourceWhite = w ? w->white : source.model->white(def.observer);
    if (!(sourceWhite[1] > 0)) {
        st = KL_WHITEPOINT_ERROR;
        return nullptr;
    }
    Vec3 xyz;
    if (!xyzUnder(c, w, sourceWhite, xyz, st))
        return nullptr;
    const Vec3 destinationWhite = def.space == kZVColorSpaceLab ? def.white() : iccD50();
    if (method != kZVAdaptationNone) {
        Mat3 m;
        if (!adaptationMatrix(method, sourceWhite, destinationWhite, m)) {
            st = KL_BAD_PARAMETER;
            return nullptr;
        }
        xyz = mul(m, xyz);
    }
    if (def.space == kZVColorSpaceRGB)
        return makeColor3(kZVColorSpaceRGB, xyzD50ToSrgb(xyz));
    return makeColor3(kZVColorSpaceLab, xyzToLab(xyz, method == kZVAdaptationNone ? sourceWhite : destinationWhite));
}

// Runs one conversion per colour; the first failure releases what was made.
template <typename Convert>
ZVColorRef* convertEach(ZVColorRef* colors, unsigned long count, KLStatus* status, Convert&& convert)
{
    if (!colors || count == 0) {
        setStatus(status, colors ? KL_BAD_PARAMETER : KL_INVALID_PTR);
        return nullptr;
    }
    for (unsigned long i = 0; i < count; ++i) {
        if (!colors[i]) {
            setStatus(status, KL_INVALID_HANDLE);
            return nullptr;
        }
    }
    return guarded<ZVColorRef*>(status, nullptr, [&]() -> ZVColorRef* {
        std::unique_ptr<ZVColorRef[]> out(new ZVColorRef[count]());
        const ColorBatch batch(count);
        KLStatus st = KL_SUCCESS;
        for (unsigned long i = 0; i < count; ++i) {
            out[i] = convert(*colors[i], st);
            if (!out[i]) {
                for (unsigned long k = 0; k < i; ++k)
                    ZVColorRelease(out[k]);
                setStatus(status, st == KL_SUCCESS ? KL_FAILURE : st);
                return nullptr;
            }
        }
        setStatus(status, KL_SUCCESS);
        return out.release();
    });
}

// A reflectance the definition's Lab takes through its weight table.
bool plainReflectance(const _ZVColor& c)
{
    return c.space == kZVColorSpaceSpectral && !c.emissive && !c.coords.empty();
}

// convertWithDefinition's answer for its usual case, a reflectance of an instrument's layout into
// Lab under a table made before; null for any other case.
ZVColorRef quickLab(const _ZVColor& c, const _ZVColorSpaceDefinition& def)
{
    if (def.space != kZVColorSpaceLab || !plainReflectance(c))
        return nullptr;
    const SampleView samples = c.samples();
    const Weights* w = def.illuminant->madeWeights(def.observer, samples);
    if (!w || !(w->white[1] > 0))
        return nullptr;
    return makeColor3(kZVColorSpaceLab, reflectanceLab(samples, *w));
}

bool sameLayout(const _ZVColor& a, const _ZVColor& b)
{
    return a.coords.size() == b.coords.size() && a.first() == b.first() && a.interval() == b.interval();
}

// Starts reading a colour that is converted a few colours later: the inputs lie apart in memory.
void prefetchColor(const _ZVColor* c)
{
    // The lines of a colour of an instrument's 36 samples.
    constexpr size_t kLines = (sizeof(_ZVColor) + 36 * sizeof(double) + 63) / 64;
    const char* p = reinterpret_cast<const char*>(c);
    for (size_t line = 0; line < kLines; ++line)
        __builtin_prefetch(p + 64 * line);
}

// The definition's conversion of every colour, as convertWithDefinition gives it one by one; into
// Lab, neighbouring reflectances of one layout are integrated two at a time.
ZVColorRef* convertAllWithDefinition(
    ZVColorRef* colors, unsigned long count, const _ZVColorSpaceDefinition& def, KLStatus* status)
{
    if (def.space != kZVColorSpaceLab)
        return convertEach(
            colors, count, status, [&](const _ZVColor& c, KLStatus& st) { return convertWithDefinition(c, def, st); });
    if (!colors || count == 0) {
        setStatus(status, colors ? KL_BAD_PARAMETER : KL_INVALID_PTR);
        return nullptr;
    }
    for (unsigned long i = 0; i < count; ++i) {
        if (!colors[i]) {
            setStatus(status, KL_INVALID_HANDLE);
            return nullptr;
        }
    }
    return guarded<ZVColorRef*>(status, nullptr, [&]() -> ZVColorRef* {
        std::unique_ptr<ZVColorRef[]> out(new ZVColorRef[count]());
        const ColorBatch batch(count);
        KLStatus st = KL_SUCCESS;
        constexpr unsigned long kAhead = 12;
        unsigned long i = 0;
        const auto fail = [&] {
            for (unsigned long k = 0; k < i; ++k)
                ZVColorRelease(out[k]);
            setStatus(status, st == KL_SUCCESS ? KL_FAILURE : st);
            return nullptr;
        };
        while (i < count) {
            if (i + kAhead + 1 < count) {
                prefetchColor(colors[i + kAhead]);
                prefetchColor(colors[i + kAhead + 1]);
            }
            const _ZVColor& a = *colors[i];
            if (i + 1 < count && plainReflectance(a) && plainReflectance(*colors[i + 1])
                && sameLayout(a, *colors[i + 1])) {
                WeightsPtr hold;
                const Weights& w = def.illuminant->weights(def.observer, a.samples(), hold);
                if (w.white[1] > 0) {
                    Vec3 xyzA, xyzB;
                    reflectiveXYZPair(a.samples(), colors[i + 1]->samples(), w, xyzA, xyzB);
                    out[i] = makeColor3(kZVColorSpaceLab, xyzToLabFraction(xyzA, w.whiteFraction));
                    ++i;
                    out[i] = makeColor3(kZVColorSpaceLab, xyzToLabFraction(xyzB, w.whiteFraction));
                    ++i;
                    continue;
                }
            }
            out[i] = convertWithDefinition(a, def, st);
            if (!out[i])
                return fail();
            ++i;
        }
        setStatus(status, KL_SUCCESS);
        return out.release();
    });
}

bool spectralArguments(const double* samples, int observerDegrees, int first, int last, int interval,
    ZVObserverType& observer, SampleView& spectrum, KLStatus* status)
{
    if (!samples) {
        setStatus(status, KL_INVALID_PTR);
        return false;
    }
    if (observerDegrees != 2 && observerDegrees != 10) {
        setStatus(status, KL_BAD_PARAMETER);
        return false;
    }
    if (interval <= 0 || last < first || (last - first) % interval != 0 || (last - first) / interval > 10000) {
        setStatus(status, KL_SPECTRAL_PARAMS_MISMATCH);
        return false;
    }
    observer = observerDegrees == 2 ? kZVObserver2Degree : kZVObserver10Degree;
    spectrum.first = first;
    spectrum.step = interval;
    spectrum.values = samples;
    spectrum.count = size_t((last - first) / interval + 1);
    return true;
}

ZVColorRef wrap(ZVColorRef color, KLStatus st, KLStatus* status)
{
    setStatus(status, color ? KL_SUCCESS : (st == KL_SUCCESS ? KL_FAILURE : st));
    return color;
}

} // namespace

extern "C" {

KL_API ZVColorRef ZVConvertColor(ZVColorRef color, ZVColorSpace target, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!color) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    return guarded<ZVColorRef>(status, nullptr, [&] {
        KLStatus st = KL_SUCCESS;
        ZVColorRef result = convertColor(*color, target, st);
        return wrap(result, st, status);
    });
}

KL_API ZVColorRef ZVConvertColorWithColorSpaceDefinition(
    ZVColorRef color, ZVColorSpaceDefinitionRef def, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!color || !def) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    return guarded<ZVColorRef>(status, nullptr, [&] {
        if (ZVColorRef quick = quickLab(*color, *def)) {
            setStatus(status, KL_SUCCESS);
            return quick;
        }
        KLStatus st = KL_SUCCESS;
        ZVColorRef result = convertWithDefinition(*color, *def, st);
        return wrap(result, st, status);
    });
}

KL_API ZVColorRef* ZVConvertColorsWithColorSpaceDefinition(
    ZVColorRef* colors, unsigned long count, ZVColorSpaceDefinitionRef def, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!def) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    return convertAllWithDefinition(colors, count, *def, status);
}

KL_API ZVColorRef* ZVConvertColorsWithColorSpaceDefinitionAndChromaticAdaptation(ZVColorRef* colors,
    unsigned long count, ZVIlluminantRef source, ZVColorSpaceDefinitionRef def, int method, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!def || !source) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    if (method != kZVAdaptationNone && (method < kZVAdaptationBradford || method > kZVAdaptationCAT02)) {
        setStatus(status, KL_BAD_PARAMETER);
        return nullptr;
    }
    return convertEach(colors, count, status,
        [&](const _ZVColor& c, KLStatus& st) { return convertAdapted(c, *source, *def, method, st); });
}

KL_API ZVColorRef* ZVConvertSpectralToLabWithChromaticAdaption(const ZVColorRef* spectral, unsigned long count,
    ZVIlluminantRef illuminant, const double adaptation[9], KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!illuminant) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    Mat3 m {};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[size_t(r)][size_t(c)] = adaptation ? adaptation[3 * r + c] : (r == c ? 1.0 : 0.0);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (!std::isfinite(m[size_t(r)][size_t(c)])) {
                setStatus(status, KL_BAD_PARAMETER);
                return nullptr;
            }
    return convertEach(const_cast<ZVColorRef*>(spectral), count, status,
        [&](const _ZVColor& c, KLStatus& st) -> ZVColorRef {
            if (c.space != kZVColorSpaceSpectral || c.emissive || c.coords.empty()) {
                st = KL_COLORSPACE_MISMATCH;
                return nullptr;
            }
            WeightsPtr hold;
            const Weights& w = illuminant->model->weights(kZVObserver2Degree, c.samples(), hold);
            // Lab against the adapted white, so a matrix that takes the illuminant's white to the
            // profile's white gives that white's Lab whatever scale the weights use.
            const Vec3 white = mul(m, w.white);
            if (!(white[1] > 0)) {
                st = KL_WHITEPOINT_ERROR;
                return nullptr;
            }
            return makeColor3(kZVColorSpaceLab, xyzToLab(mul(m, reflectiveXYZ(c.samples(), w)), white));
        });
}

KL_API ZVColorRef ZVConvertLabToLch(ZVColorRef lab, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!lab) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    if (lab->space != kZVColorSpaceLab) {
        setStatus(status, KL_COLORSPACE_MISMATCH);
        return nullptr;
    }
    return guarded<ZVColorRef>(status, nullptr, [&] {
        KLStatus st = KL_SUCCESS;
        ZVColorRef result = convertColor(*lab, kZVColorSpaceLCh, st);
        return wrap(result, st, status);
    });
}

KL_API ZVColorRef ZVConvertSpectralToLabWithIlluminant(const double* samples, const char* illuminant,
    int observerDegrees, int first, int last, int interval, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    ZVObserverType observer;
    SampleView reflectance;
    if (!spectralArguments(samples, observerDegrees, first, last, interval, observer, reflectance, status))
        return nullptr;
    const ZVIlluminantType type = illuminantTypeFromName(illuminant);
    if (!type) {
        setStatus(status, KL_WRONG_ILLUMINANT);
        return nullptr;
    }
    return guarded<ZVColorRef>(status, nullptr, [&] {
        WeightsPtr hold;
        const Weights& w = standardIlluminantModel(type)->weights(observer, reflectance, hold);
        const Vec3 lab = xyzToLabFraction(reflectiveXYZ(reflectance, w), w.whiteFraction);
        setStatus(status, KL_SUCCESS);
        return makeColor3(kZVColorSpaceLab, lab);
    });
}

KL_API ZVColorRef ZVConvertSpectralToSrgb(const double* samples, const char* illuminant, int observerDegrees, int first,
    int last, int interval, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    ZVObserverType observer;
    SampleView reflectance;
    if (!spectralArguments(samples, observerDegrees, first, last, interval, observer, reflectance, status))
        return nullptr;
    const ZVIlluminantType type = illuminantTypeFromName(illuminant);
    if (!type) {
        setStatus(status, KL_WRONG_ILLUMINANT);
        return nullptr;
    }
    return guarded<ZVColorRef>(status, nullptr, [&]() -> ZVColorRef {
        WeightsPtr hold;
        const Weights& w = standardIlluminantModel(type)->weights(observer, reflectance, hold);
        Mat3 m;
        if (!adaptationMatrix(kZVAdaptationBradford, w.white, iccD50(), m)) {
            setStatus(status, KL_WHITEPOINT_ERROR);
            return nullptr;
        }
        const Vec3 rgb = xyzD50ToSrgb(mul(m, reflectiveXYZ(reflectance, w)));
        setStatus(status, KL_SUCCESS);
        return makeColor3(kZVColorSpaceRGB, rgb);
    });
}

KL_API ZVColorRef ZVConvertSpectralToXyz(
    const double* samples, const void* /*reserved*/, ZVMeasurementType type, unsigned long count, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!samples) {
        setStatus(status, KL_INVALID_PTR);
        return nullptr;
    }
    if (count != 36 && count != 31) {
        setStatus(status, KL_WRONG_NUM_SPECTRALS);
        return nullptr;
    }
    if (type != kZVMeasurementEmissive && type != kZVMeasurementReflective) {
        setStatus(status, KL_BAD_PARAMETER);
        return nullptr;
    }
    return guarded<ZVColorRef>(status, nullptr, [&] {
        const SampleView s { count == 36 ? 380.0 : 400.0, 10.0, samples, count };
        WeightsPtr hold;
        const Vec3 xyz = type == kZVMeasurementReflective ? reflectiveXYZ(s, d50().weights(kZVObserver2Degree, s, hold))
                                                          : emissiveXYZ(s, kZVObserver2Degree);
        setStatus(status, KL_SUCCESS);
        return makeColor3(kZVColorSpaceXYZ, xyz);
    });
}

KL_API ZVColorRef* ZVConvertDisplayMeasurmentsToD50Lab(
    ZVColorRef* colors, unsigned long count, ZVColorRef white, const double* matrix, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!white) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    Vec3 whiteXyz;
    KLStatus st = KL_SUCCESS;
    if (!guarded<bool>(status, false, [&] { return emissiveToXyz(*white, whiteXyz, st); })) {
        setStatus(status, st == KL_SUCCESS ? KL_FAILURE : st);
        return nullptr;
    }
    if (!(whiteXyz[1] > 0)) {
        setStatus(status, KL_WHITEPOINT_ERROR);
        return nullptr;
    }
    const Vec3 whiteRel { 100.0 * whiteXyz[0] / whiteXyz[1], 100.0, 100.0 * whiteXyz[2] / whiteXyz[1] };
    Mat3 m;
    if (matrix) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                m[size_t(i)][size_t(j)] = matrix[3 * i + j];
    } else if (!adaptationMatrix(kZVAdaptationBradford, whiteRel, iccD50(), m)) {
        setStatus(status, KL_WHITEPOINT_ERROR);
        return nullptr;
    }
    return convertEach(colors, count, status, [&](const _ZVColor& c, KLStatus& cst) -> ZVColorRef {
        Vec3 xyz;
        if (!emissiveToXyz(c, xyz, cst))
            return nullptr;
        const double k = 100.0 / whiteXyz[1];
        return makeColor3(kZVColorSpaceLab, xyzToLab(mul(m, Vec3 { xyz[0] * k, xyz[1] * k, xyz[2] * k }), iccD50()));
    });
}
}
