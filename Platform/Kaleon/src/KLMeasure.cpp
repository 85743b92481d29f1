// Colour differences, correlated colour temperature and illuminance.
#include <lcms2.h>

#include "Colorimetry.h"

using namespace kaleon;

namespace {

bool labPair(ZVColorRef a, ZVColorRef b, cmsCIELab& la, cmsCIELab& lb, KLStatus* status)
{
    if (!a || !b) {
        setStatus(status, KL_INVALID_HANDLE);
        return false;
    }
    if (a->space != kZVColorSpaceLab || b->space != kZVColorSpaceLab) {
        setStatus(status, KL_COLORSPACE_MISMATCH);
        return false;
    }
    if (a->coords.size() != 3 || b->coords.size() != 3) {
        setStatus(status, KL_NUM_COORDS_MISMATCH);
        return false;
    }
    la = { a->coords[0], a->coords[1], a->coords[2] };
    lb = { b->coords[0], b->coords[1], b->coords[2] };
    return true;
}

bool temperatureOf(const Vec3& xyz, double& kelvin, KLStatus* status)
{
    const double sum = xyz[0] + xyz[1] + xyz[2];
    if (!(sum > 0)) {
        setStatus(status, KL_MATH_ERROR);
        return false;
    }
    const cmsCIExyY xyY { xyz[0] / sum, xyz[1] / sum, xyz[1] };
    double t = 0;
    if (!cmsTempFromWhitePoint(&t, &xyY) || !(t > 0)) {
        setStatus(status, KL_COLOR_CALCULATION_ERROR);
        return false;
    }
    kelvin = t;
    setStatus(status, KL_SUCCESS);
    return true;
}

} // namespace

extern "C" {

KL_API double ZVCalculateDeltaE(ZVColorRef lab1, ZVColorRef lab2, KLStatus* status)
{
    KL_ENTRY(status, 0.0);
    cmsCIELab a, b;
    if (!labPair(lab1, lab2, a, b, status))
        return 0.0;
    setStatus(status, KL_SUCCESS);
    return cmsDeltaE(&a, &b);
}

KL_API double ZVCalculateDeltaE2000(ZVColorRef lab1, ZVColorRef lab2, double kL, double kC, double kH, KLStatus* status)
{
    KL_ENTRY(status, 0.0);
    cmsCIELab a, b;
    if (!labPair(lab1, lab2, a, b, status))
        return 0.0;
    if (!(kL > 0) || !(kC > 0) || !(kH > 0)) {
        setStatus(status, KL_BAD_PARAMETER);
        return 0.0;
    }
    setStatus(status, KL_SUCCESS);
    return cmsCIE2000DeltaE(&a, &b, kL, kC, kH);
}

KL_API void ZVGetColorTempFromXYZ(double X, double Y, double Z, double* kelvin, KLStatus* status)
{
    KL_ENTRY(status, );
    if (!kelvin) {
        setStatus(status, KL_INVALID_PTR);
        return;
    }
    temperatureOf({ X, Y, Z }, *kelvin, status);
}

KL_API double ZVGetColorTempFromSpectralEmissive(ZVColorRef spectral, KLStatus* status)
{
    KL_ENTRY(status, 0.0);
    if (!spectral) {
        setStatus(status, KL_INVALID_HANDLE);
        return 0.0;
    }
    if (spectral->space != kZVColorSpaceSpectral || spectral->coords.empty()) {
        setStatus(status, KL_COLORSPACE_MISMATCH);
        return 0.0;
    }
    return guarded<double>(status, 0.0, [&] {
        double kelvin = 0;
        temperatureOf(emissiveXYZ(spectral->spectrum(), kZVObserver2Degree), kelvin, status);
        return kelvin;
    });
}

KL_API double ZVGetLUXFromEmissiveSpectral31Or36(
    const double* samples, int /*emissive*/, unsigned long count, KLStatus* status)
{
    KL_ENTRY(status, 0.0);
    if (!samples) {
        setStatus(status, KL_INVALID_PTR);
        return 0.0;
    }
    if (count != 31 && count != 36) {
        setStatus(status, KL_WRONG_NUM_SPECTRALS);
        return 0.0;
    }
    return guarded<double>(status, 0.0, [&] {
        Spectrum s;
        s.first = count == 36 ? 380 : 400;
        s.step = 10;
        s.values.assign(samples, samples + count);
        setStatus(status, KL_SUCCESS);
        return emissiveXYZ(s, kZVObserver2Degree)[1];
    });
}
}
