// Illuminants and colour-space definitions.
#include <cmath>
#include <sstream>

#include "Colorimetry.h"

using kaleon::setStatus;

namespace {

// Builds the handle given out by the four create calls below; the caller owns it and ends it with
// ZVIlluminantRelease. The model pointer is taken by value and moved in, so a standard illuminant
// shares its model and does not copy the spectrum.
ZVIlluminantRef makeIlluminant(ZVIlluminantType type, double kelvin, kaleon::IlluminantModelPtr model)
{
    auto* illuminant = new _ZVIlluminant;
    illuminant->type = type;
    illuminant->kelvin = kelvin;
    illuminant->model = std::move(model);
    return illuminant;
}

ZVColorSpaceDefinitionRef makeDefinition(ZVColorSpace space, const char* function)
{
    // Neither this helper nor its callers take a status, so a failure shows as a null result
    // alone; that is why the status passed here and to guarded is null.
    if (kaleon::injectedFailure(function, nullptr))
        return nullptr;
    return kaleon::guarded<ZVColorSpaceDefinitionRef>(nullptr, nullptr, [&] {
        auto* def = new _ZVColorSpaceDefinition;
        def->space = space;
        // A new definition starts with the D50 model whatever its colour space;
        // ZVSetColorSpaceDefinitionIlluminant replaces it later.
        def->illuminant = kaleon::standardIlluminantModel(kZVIlluminantD50);
        return def;
    });
}

} // namespace

extern "C" {

KL_API ZVColorSpaceDefinitionRef ZVCreateD502degLabColorSpaceDefinition(void)
{
    // __func__ has to be written in the exported function: inside makeDefinition it would give the
    // helper's name, and the injected failure could not be aimed at one create call.
    return makeDefinition(kZVColorSpaceLab, __func__);
}

KL_API ZVColorSpaceDefinitionRef ZVCreate_sRGB_ColorSpaceDefinition(void)
{
    return makeDefinition(kZVColorSpaceRGB, __func__);
}

KL_API ZVColorSpaceDefinitionRef ZVCreate_ISO_Density_Visual_ColorSpaceDefinition(void)
{
    return makeDefinition(kZVColorSpaceDensityVisual, __func__);
}

KL_API ZVColorSpaceDefinitionRef ZVCreate_ISO_Density_Type1_ColorSpaceDefinition(void)
{
    return makeDefinition(kZVColorSpaceDensityType1, __func__);
}

KL_API ZVColorSpaceDefinitionRef ZVCreate_ISO_Density_Type2_ColorSpaceDefinition(void)
{
    return makeDefinition(kZVColorSpaceDensityType2, __func__);
}

KL_API ZVColorSpaceDefinitionRef ZVCreate_ISO_Density_Status_A_ColorSpaceDefinition(void)
{
    return makeDefinition(kZVColorSpaceDensityStatusA, __func__);
}

KL_API ZVColorSpaceDefinitionRef ZVCreate_ISO_Density_Status_M_ColorSpaceDefinition(void)
{
    return makeDefinition(kZVColorSpaceDensityStatusM, __func__);
}

KL_API ZVColorSpaceDefinitionRef ZVCreate_ISO_Density_Status_T_ColorSpaceDefinition(void)
{
    return makeDefinition(kZVColorSpaceDensityStatusT, __func__);
}

KL_API ZVColorSpaceDefinitionRef ZVCreate_ISO_Density_Status_E_ColorSpaceDefinition(void)
{
    return makeDefinition(kZVColorSpaceDensityStatusE, __func__);
}

KL_API ZVColorSpaceDefinitionRef ZVCreate_ISO_Density_Status_I_ColorSpaceDefinition(void)
{
    return makeDefinition(kZVColorSpaceDensityStatusI, __func__);
}

KL_API void ZVColorSpaceDefinitionRelease(ZVColorSpaceDefinitionRef def)
{
    // Deleting a null handle does nothing, so callers need not test for it.
    delete def;
}

KL_API ZVColorSpace ZVColorSpaceDefinitionGetColorSpace(ZVColorSpaceDefinitionRef def, KLStatus* status)
{
    KL_ENTRY(status, kZVColorSpaceUnset);
    if (!def) {
        setStatus(status, KL_INVALID_HANDLE);
        return kZVColorSpaceUnset;
    }
    setStatus(status, KL_SUCCESS);
    return def->space;
}

KL_API void ZVSetColorSpaceDefinitionIlluminant(
    ZVColorSpaceDefinitionRef def, ZVIlluminantRef illuminant, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!def || !illuminant) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    kaleon::guarded<int>(status, 0, [&] {
        // The definition takes the model and not the handle, so the caller may release the
        // illuminant straight after this call.
        def->illuminant = illuminant->model;
        setStatus(status, KL_SUCCESS);
        return 0;
    });
}

KL_API void ZVSetColorSpaceDefinitionObserverCurve(
    ZVColorSpaceDefinitionRef def, ZVObserverType observer, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!def) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    // The check comes before the assignment, so a refused value leaves the definition with the
    // observer it had.
    if (observer != kZVObserver2Degree && observer != kZVObserver10Degree) {
        setStatus(status, KL_BAD_PARAMETER);
        return;
    }
    def->observer = observer;
    setStatus(status, KL_SUCCESS);
}

KL_API ZVIlluminantRef ZVIlluminantCreateForStandard(ZVIlluminantType type, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    return kaleon::guarded<ZVIlluminantRef>(status, nullptr, [&]() -> ZVIlluminantRef {
        // A type without a standard model yields an empty pointer, which becomes
        // KL_WRONG_ILLUMINANT and no handle.
        const kaleon::IlluminantModelPtr& model = kaleon::standardIlluminantModel(type);
        if (!model) {
            setStatus(status, KL_WRONG_ILLUMINANT);
            return nullptr;
        }
        setStatus(status, KL_SUCCESS);
        // The temperature is stored as 0 here, since the type alone selected the model.
        return makeIlluminant(type, 0, model);
    });
}

KL_API ZVIlluminantRef ZVIlluminantCreateForDaylight(double kelvin, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    return kaleon::guarded<ZVIlluminantRef>(status, nullptr, [&]() -> ZVIlluminantRef {
        kaleon::Spectrum spd = kaleon::daylightIlluminant(kelvin);
        // The limits on kelvin are kept in daylightIlluminant, which answers with an empty
        // spectrum when it has none to give.
        if (spd.empty()) {
            setStatus(status, KL_OUT_OF_RANGE);
            return nullptr;
        }
        std::ostringstream key;
        // 17 significant digits tell any two doubles apart, so different temperatures get
        // different keys. With the stream's default of 6, both 5000.001 and 5000.002 would be
        // written as 5000.
        key.precision(17);
        key << "day:" << kelvin;
        setStatus(status, KL_SUCCESS);
        return makeIlluminant(
            kZVIlluminantDaylight, kelvin, std::make_shared<const kaleon::IlluminantModel>(std::move(spd), key.str()));
    });
}

KL_API ZVIlluminantRef ZVIlluminantCreateForTungsten(double kelvin, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    // Both ends are accepted. The range is tested in the positive and then negated so that NaN,
    // which fails every comparison, is refused too.
    if (!(kelvin >= 1000.0 && kelvin <= 25000.0)) {
        setStatus(status, KL_OUT_OF_RANGE);
        return nullptr;
    }
    return kaleon::guarded<ZVIlluminantRef>(status, nullptr, [&]() -> ZVIlluminantRef {
        std::ostringstream key;
        key.precision(17);
        // The prefix keeps this key apart from a daylight illuminant of the same temperature,
        // which has another spectrum.
        key << "planck:" << kelvin;
        setStatus(status, KL_SUCCESS);
        return makeIlluminant(kZVIlluminantTungsten, kelvin,
            std::make_shared<const kaleon::IlluminantModel>(kaleon::planckIlluminant(kelvin), key.str()));
    });
}

KL_API ZVIlluminantRef ZVIlluminantCreateForCustom(ZVColorRef spectral, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!spectral) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    if (spectral->space != kZVColorSpaceSpectral || spectral->coords.empty()) {
        // An empty colour is reported as KL_WRONG_NUM_SPECTRALS even when its space is wrong as
        // well; KL_COLORSPACE_MISMATCH means there are values, but not spectral ones.
        setStatus(status, spectral->coords.empty() ? KL_WRONG_NUM_SPECTRALS : KL_COLORSPACE_MISMATCH);
        return nullptr;
    }
    return kaleon::guarded<ZVIlluminantRef>(status, nullptr, [&] {
        kaleon::Spectrum spd = spectral->spectrum();
        // The key is computed from the samples, so it must be made before spd is moved into the
        // model below.
        std::string key = "spd:" + kaleon::spectrumKey(spd);
        setStatus(status, KL_SUCCESS);
        // Type 0 marks a custom spectrum. ZVIlluminantGetIlluminantCurve tests for it to return
        // the samples as they were given.
        return makeIlluminant(0, 0, std::make_shared<const kaleon::IlluminantModel>(std::move(spd), std::move(key)));
    });
}

KL_API ZVIlluminantRef ZVIlluminantCopy(ZVIlluminantRef illuminant, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!illuminant) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    return kaleon::guarded<ZVIlluminantRef>(status, nullptr, [&] {
        // The copy is an object of its own and needs its own release.
        auto* copy = new _ZVIlluminant(*illuminant);
        setStatus(status, KL_SUCCESS);
        return copy;
    });
}

KL_API void ZVIlluminantRelease(ZVIlluminantRef illuminant)
{
    delete illuminant;
}

KL_API void ZVIlluminantSetName(ZVIlluminantRef illuminant, ZVUniStringRef name, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!illuminant || !name) {
        setStatus(status, KL_INVALID_HANDLE);
        return;
    }
    kaleon::guarded<int>(status, 0, [&] {
        illuminant->name = name->utf8;
        // The flag separates an empty name that was set from no name at all; ZVIlluminantGetName
        // answers KL_NOT_PRESENT for the second. It is raised after the assignment, so a failed
        // assignment does not raise it.
        illuminant->hasName = true;
        setStatus(status, KL_SUCCESS);
        return 0;
    });
}

KL_API ZVUniStringRef ZVIlluminantGetName(ZVIlluminantRef illuminant, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!illuminant) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    if (!illuminant->hasName) {
        setStatus(status, KL_NOT_PRESENT);
        return nullptr;
    }
    return kaleon::guarded<ZVUniStringRef>(status, nullptr, [&] {
        setStatus(status, KL_SUCCESS);
        return kaleon::makeString(illuminant->name);
    });
}

KL_API ZVColorRef ZVComputeIlluminantCurve(
    ZVIlluminantRef illuminant, double first, double last, double step, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!illuminant) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    // The number of steps, not of samples: 380 to 730 by 10 gives 35. It is computed before step
    // is checked, and the infinity or NaN that a zero step gives is refused below.
    const double samples = (last - first) / step;
    // The range must hold a whole number of steps: 380 to 735 by 10 gives 35.5 and is refused. The
    // negated comparisons also catch NaN, and the cap of 10000 steps bounds the allocation.
    if (!(step > 0) || !(last >= first) || std::abs(samples - std::round(samples)) > 1e-6 || samples > 10000) {
        setStatus(status, KL_SPECTRAL_PARAMS_MISMATCH);
        return nullptr;
    }
    return kaleon::guarded<ZVColorRef>(status, nullptr, [&] {
        kaleon::Spectrum curve;
        curve.first = first;
        curve.step = step;
        // Rounded and not truncated, as a quotient such as 34.9999999 passes the tolerance and
        // means 35. One is added because both ends are sampled: 35 steps make 36 values.
        const auto n = static_cast<size_t>(std::llround(samples)) + 1;
        curve.values.resize(n);
        // The wavelength is worked out from the index each time, so rounding errors do not add up
        // along the curve.
        for (size_t i = 0; i < n; ++i)
            curve.values[i] = illuminant->model->spd().at(first + step * double(i));
        // The curve is scaled to 100 at 560 nm. The value comes from the model, so the scale is
        // the same when the requested range leaves 560 out or steps over it. With 50 at 560, the
        // values are doubled; with 0 there, they stay unscaled.
        const double at560 = illuminant->model->spd().at(560.0);
        if (at560 > 0)
            for (double& v : curve.values)
                v *= 100.0 / at560;
        setStatus(status, KL_SUCCESS);
        return kaleon::makeSpectral(curve);
    });
}

KL_API void ZVComputeIlluminantXYZ(ZVIlluminantRef illuminant, ZVObserverType observer, double xyz[3], KLStatus* status)
{
    KL_ENTRY(status, );
    if (!illuminant || !xyz) {
        // A missing illuminant is reported first when both pointers are null.
        setStatus(status, illuminant ? KL_INVALID_PTR : KL_INVALID_HANDLE);
        return;
    }
    // An unknown observer is refused before the model is asked for its white, and so is told apart
    // from a white point error.
    if (!kaleon::observerTable(observer)) {
        setStatus(status, KL_BAD_PARAMETER);
        return;
    }
    const kaleon::Vec3 white = illuminant->model->white(observer);
    // Negated so that a NaN luminance fails as well. The caller's array is not written on any
    // error path.
    if (!(white[1] > 0)) {
        setStatus(status, KL_WHITEPOINT_ERROR);
        return;
    }
    std::copy(white.begin(), white.end(), xyz);
    setStatus(status, KL_SUCCESS);
}

KL_API ZVColorRef ZVComputeIlluminantYxy(ZVIlluminantRef illuminant, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!illuminant) {
        setStatus(status, KL_INVALID_HANDLE);
        return nullptr;
    }
    return kaleon::guarded<ZVColorRef>(status, nullptr, [&]() -> ZVColorRef {
        // There is no observer parameter, so the chromaticity is that of the 2 degree observer.
        const kaleon::Vec3 white = illuminant->model->white(kZVObserver2Degree);
        const double sum = white[0] + white[1] + white[2];
        if (!(white[1] > 0) || !(sum > 0)) {
            setStatus(status, KL_WHITEPOINT_ERROR);
            return nullptr;
        }
        setStatus(status, KL_SUCCESS);
        // Y comes first, then x and y, the shares of X and Y in the sum. For X 96.42, Y 100, Z
        // 82.49 the sum is 278.91, giving 100, 0.3457, 0.3585.
        return kaleon::makeColor3(kZVColorSpaceYxy, white[1], white[0] / sum, white[1] / sum);
    });
}
}
