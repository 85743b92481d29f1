// Device-link parameters: plain values plus copies of the colours and black generation they are
// given, so callers keep and release their own handles.
#include <cmath>
#include <vector>

#include "Internal.h"
#include "Kaleon/KLColor.h"
#include "Kaleon/KLDeviceLink.h"
#include "PatchSetInternal.h"
#include "ProgressInternal.h"

using kaleon::setStatus;

namespace {

struct PreserveSetting {
    int component = 0;
    int toneRange = 0;
    int colorRange = 0;
    int mapping = 1;
};

// Colours owned by the parameters.
struct ColorCopies {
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

struct SideData {
    ColorCopies targets;
    ColorCopies measured;
    int count() const { return int(targets.colors.size()); }
};

bool measuredSpace(ZVColorSpace space)
{
    return space == kZVColorSpaceSpectral || space == kZVColorSpaceLab || space == kZVColorSpaceXYZ;
}

bool inRange(double value, double low, double high)
{
    return std::isfinite(value) && value >= low && value <= high;
}

} // namespace

struct _ZVLinkProfileParams : kaleon::Counted {
    ZVColorSpace sourceSpace = kZVColorSpaceUnset;
    ZVColorSpace targetSpace = kZVColorSpaceUnset;
    int version = 4;
    int gamutMapping = kZVLinkGamutMappingDefault;
    double targetSaturation = 50.0;
    double targetContrast = 50.0;
    double sourceSaturation = 50.0;
    double sourceContrast = 50.0;
    int inkLimit = -1;
    std::vector<PreserveSetting> preserve;
    double sourceSmoothing = 100.0;
    double targetSmoothing = 100.0;
    int tableDimensions = 17;
    int linkType = -1;
    ZVBlackGenerationRef black = nullptr;
    SideData source;
    SideData target;

    _ZVLinkProfileParams() = default;
    _ZVLinkProfileParams(const _ZVLinkProfileParams&) = delete;
    _ZVLinkProfileParams& operator=(const _ZVLinkProfileParams&) = delete;
    ~_ZVLinkProfileParams() { ZVBlackGenerationRelease(black); }
};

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
    std::vector<double> x(size_t(count > 0 ? count : 0)), y(x.size());
    if (count > 0)
        ZVBlackGenerationGetCurvePoints(source, x.data(), y.data(), count, &st);
    const bool maximum = st == KL_SUCCESS && ZVBlackGenerationGetUseMaximumBlack(source, &st);
    const bool intelligent = st == KL_SUCCESS && ZVBlackGenerationGetIsIntelligentBlackEnabled(source, &st);
    const double width = st == KL_SUCCESS ? ZVBlackGenerationGetBlackWidth(source, &st) : 0.0;
    const int type = st == KL_SUCCESS ? ZVBlackGenerationGetCurveType(source, &st) : -1;
    if (st != KL_SUCCESS) {
        setStatus(status, st);
        return nullptr;
    }
    return ZVBlackGenerationCreate(maximum, intelligent, width, count > 0 ? x.data() : nullptr,
        count > 0 ? y.data() : nullptr, count > 0 ? count : -1, type, status);
}

// Copies of count colours of the wanted kind into side, replacing what it held.
void setSideData(SideData& side, ZVColorSpace deviceSpace, const ZVColorRef* targets, const ZVColorRef* measured,
    int count, KLStatus* status)
{
    if (!targets || !measured || count < 1) {
        setStatus(status, KL_BAD_PARAMETER);
        return;
    }
    const auto channels = (unsigned long)kaleon::deviceChannels(deviceSpace);
    for (int i = 0; i < count; ++i) {
        KLStatus st = KL_SUCCESS;
        if (!targets[i] || !measured[i] || ZVColorGetColorSpace(targets[i], &st) != deviceSpace
            || ZVColorGetNumberOfCoordinates(targets[i], &st) != channels
            || !measuredSpace(ZVColorGetColorSpace(measured[i], &st)) || st != KL_SUCCESS) {
            setStatus(status, KL_BAD_PARAMETER);
            return;
        }
    }
    kaleon::guarded<int>(status, 0, [&]() {
        SideData made;
        made.targets.colors.reserve(size_t(count));
        made.measured.colors.reserve(size_t(count));
        for (int i = 0; i < count; ++i) {
            KLStatus st = KL_SUCCESS;
            ZVColorRef t = ZVColorCopy(targets[i], &st);
            if (t)
                made.targets.colors.push_back(t);
            ZVColorRef m = st == KL_SUCCESS ? ZVColorCopy(measured[i], &st) : nullptr;
            if (m)
                made.measured.colors.push_back(m);
            if (!t || !m || st != KL_SUCCESS) {
                setStatus(status, st != KL_SUCCESS ? st : KL_FAILURE);
                return 0;
            }
        }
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
    if (!check(value)) {
        setStatus(status, KL_BAD_PARAMETER);
        return;
    }
    store(*params, value);
    setStatus(status, KL_SUCCESS);
}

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

KL_API ZVLinkProfileParamsRef ZVLinkProfileParamsCreate(
    ZVColorSpace sourceSpace, ZVColorSpace targetSpace, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (kaleon::deviceChannels(sourceSpace) == 0 || kaleon::deviceChannels(targetSpace) == 0) {
        setStatus(status, KL_COLORSPACE_NOTSUPPORTED);
        return nullptr;
    }
    return kaleon::guarded<ZVLinkProfileParamsRef>(status, nullptr, [&]() {
        auto* params = new _ZVLinkProfileParams;
        params->sourceSpace = sourceSpace;
        params->targetSpace = targetSpace;
        setStatus(status, KL_SUCCESS);
        return params;
    });
}

KL_API void ZVLinkProfileParamsRelease(ZVLinkProfileParamsRef params)
{
    delete params;
}

KL_API void ZVLinkProfileParamsSetProfileVersion(ZVLinkProfileParamsRef params, int version, KLStatus* status)
{
    KL_ENTRY(status, );
    setValue(
        params, version, status, [](int v) { return v == 2 || v == 4; },
        [](_ZVLinkProfileParams& p, int v) { p.version = v; });
}

KL_API void ZVLinkProfileParamsSetGamutMapping(ZVLinkProfileParamsRef params, int mapping, KLStatus* status)
{
    KL_ENTRY(status, );
    setValue(
        params, mapping, status, [](int v) { return v >= -1 && v <= 3; },
        [](_ZVLinkProfileParams& p, int v) { p.gamutMapping = v; });
}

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
    if (component < kZVLinkComponentCyan || component > kZVLinkComponentBlue || toneRange < 0 || toneRange > 100
        || colorRange < 0 || colorRange > 100 || mapping < 1 || mapping > 3) {
        setStatus(status, KL_BAD_PARAMETER);
        return;
    }
    kaleon::guarded<int>(status, 0, [&]() {
        const PreserveSetting setting { component, toneRange, colorRange, mapping };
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

KL_API void ZVLinkProfileParamsSetTableDimensions(ZVLinkProfileParamsRef params, int points, KLStatus* status)
{
    KL_ENTRY(status, );
    setValue(
        params, points, status, [](int v) { return v >= 2 && v <= 65; },
        [](_ZVLinkProfileParams& p, int v) { p.tableDimensions = v; });
}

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
    ZVBlackGenerationRef copy = copyBlackGeneration(generation, &st);
    if (!copy || st != KL_SUCCESS) {
        ZVBlackGenerationRelease(copy);
        setStatus(status, st != KL_SUCCESS ? st : KL_FAILURE);
        return;
    }
    ZVBlackGenerationRelease(params->black);
    params->black = copy;
    setStatus(status, KL_SUCCESS);
}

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

KL_API ZVLinkProfileRef ZVLinkProfileCreateAdv(ZVLinkProfileParamsRef params, ZVUniStringRef path,
    ZVNameValueMapRef metadata, ZVProgressControlRef progress, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    (void)metadata;
    if (!params || !path || path->utf8.empty() || params->source.count() == 0 || params->target.count() == 0) {
        setStatus(status, KL_BAD_PARAMETER);
        return nullptr;
    }
    const kaleon::Progress running(progress);
    if (running.stopped()) {
        setStatus(status, KL_STOPPED);
        return nullptr;
    }
    // The link build comes with the engine's device links; until then nothing is written.
    setStatus(status, KL_NOT_IMPLEMENTED);
    return nullptr;
}

KL_API void ZVLinkProfileRelease(ZVLinkProfileRef link)
{
    delete link;
}
}
