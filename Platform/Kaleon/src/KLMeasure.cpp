// Colour differences, correlated colour temperature and illuminance.
#include <lcms2.h>

#include <algorithm>
#include <cmath>

#include "Colorimetry.h"

using namespace kaleon;

namespace {

// The common gate of the difference formulas. On false the status is already set and la and lb are
// left unset, so callers must return at once. The coordinate count is checked last, before the
// three values are read.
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

// Sets the status on every path, success included, and writes kelvin only on success.
bool temperatureOf(const Vec3& xyz, double& kelvin, KLStatus* status)
{
    const double sum = xyz[0] + xyz[1] + xyz[2];
    // Written as a negation so that NaN is refused along with zero and negative sums.
    if (!(sum > 0)) {
        setStatus(status, KL_MATH_ERROR);
        return false;
    }
    // Only the chromaticity matters for the temperature. XYZ of 0.9642, 1, 0.8249 sums to 2.7891
    // and gives x = 0.3457, y = 0.3585.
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

// The plain CIE 1976 distance: 50, 0, 0 against 53, 4, 0 gives 5.
KL_API double ZVCalculateDeltaE(ZVColorRef lab1, ZVColorRef lab2, KLStatus* status)
{
    KL_ENTRY(status, 0.0);
    cmsCIELab a, b;
    if (!labPair(lab1, lab2, a, b, status))
        return 0.0;
    setStatus(status, KL_SUCCESS);
    return cmsDeltaE(&a, &b);
}

// CIE94 with the caller's weights. The chroma and hue scales come from lab1 alone, so lab1 is the
// reference and swapping the colours can change the result.
KL_API double ZVCalculateDeltaE94WithLch(
    ZVColorRef lab1, ZVColorRef lab2, double kL, double kC, double kH, KLStatus* status)
{
    KL_ENTRY(status, 0.0);
    cmsCIELab a, b;
    if (!labPair(lab1, lab2, a, b, status))
        return 0.0;
    // The factors are divisors; the negated tests refuse zero, negative values and NaN.
    if (!(kL > 0) || !(kC > 0) || !(kH > 0)) {
        setStatus(status, KL_BAD_PARAMETER);
        return 0.0;
    }
    const double c1 = std::hypot(a.a, a.b);
    const double c2 = std::hypot(b.a, b.b);
    const double dL = a.L - b.L;
    const double dC = c1 - c2;
    const double da = a.a - b.a;
    const double db = a.b - b.b;
    // Rounding can make the square of the hue difference slightly negative.
    const double dH2 = std::max(0.0, da * da + db * db - dC * dC);
    // The tolerance grows with the reference chroma: at 20, sC is 1.9 and sH 1.3, so the same
    // difference counts for less than near grey.
    const double sC = 1.0 + 0.045 * c1;
    const double sH = 1.0 + 0.015 * c1;
    const double l = dL / kL;
    const double c = dC / (kC * sC);
    setStatus(status, KL_SUCCESS);
    return std::sqrt(l * l + c * c + dH2 / (kH * kH * sH * sH));
}

// CMC(l:c), again with lab1 as the reference: lightness, chroma and hue of lab1 set all the
// scales, so the order of the arguments matters.
KL_API double ZVCalculateDeltaECMC(ZVColorRef lab1, ZVColorRef lab2, double l, double c, KLStatus* status)
{
    KL_ENTRY(status, 0.0);
    cmsCIELab a, b;
    if (!labPair(lab1, lab2, a, b, status))
        return 0.0;
    if (!(l > 0) || !(c > 0)) {
        setStatus(status, KL_BAD_PARAMETER);
        return 0.0;
    }
    constexpr double kDegrees = 180.0 / 3.14159265358979323846;
    const double c1 = std::hypot(a.a, a.b);
    const double c2 = std::hypot(b.a, b.b);
    // atan2 gives -180 to 180 degrees, but the hue window below is stated in 0 to 360, so -90 has
    // to become 270.
    double h1 = std::atan2(a.b, a.a) * kDegrees;
    if (h1 < 0)
        h1 += 360.0;
    const double dL = a.L - b.L;
    const double dC = c1 - c2;
    const double da = a.a - b.a;
    const double db = a.b - b.b;
    const double dH2 = std::max(0.0, da * da + db * db - dC * dC);
    // Below L* 16 the lightness scale is held at 0.511, as the curve would otherwise fall to zero
    // at black and be divided by. At L* 50 it is about 1.088.
    const double sL = a.L < 16.0 ? 0.511 : 0.040975 * a.L / (1.0 + 0.01765 * a.L);
    const double sC = 0.0638 * c1 / (1.0 + 0.0131 * c1) + 0.638;
    const double t = (h1 >= 164.0 && h1 <= 345.0) ? 0.56 + std::fabs(0.2 * std::cos((h1 + 168.0) / kDegrees))
                                                  : 0.36 + std::fabs(0.4 * std::cos((h1 + 35.0) / kDegrees));
    // Fades the hue term out near grey, where hue means little. At chroma 0, f is 0 and sH equals
    // sC, 0.638; at chroma 10, f is about 0.917. The added 1900 keeps the divisor above zero.
    const double c14 = c1 * c1 * c1 * c1;
    const double f = std::sqrt(c14 / (c14 + 1900.0));
    const double sH = sC * (f * t + 1.0 - f);
    const double tl = dL / (l * sL);
    const double tc = dC / (c * sC);
    setStatus(status, KL_SUCCESS);
    return std::sqrt(tl * tl + tc * tc + dH2 / (sH * sH));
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
    // The returned flag can be dropped because the status carries the outcome. On failure the
    // caller's value stays as it was.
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
        // Stays 0 when no temperature is found, so a failure returns 0 with the status set by
        // temperatureOf.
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
    // The count alone tells the range, in 10 nm steps: 31 samples run from 400 to 700 nm, 36 from
    // 380 to 730 nm.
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
        // The illuminance is the Y of the tristimulus values, taken as emissiveXYZ scales it.
        return emissiveXYZ(s, kZVObserver2Degree)[1];
    });
}
}
