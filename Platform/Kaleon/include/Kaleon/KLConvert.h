// Colour conversions and measures. Every conversion gives new colours the caller releases.
#ifndef KALEON_KLCONVERT_H
#define KALEON_KLCONVERT_H

#include "KLTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

// Device-independent spaces: XYZ, Lab (D50), LCh, Yxy, xy, u'v'. Device spaces need a profile.
KL_API ZVColorRef ZVConvertColor(ZVColorRef color, ZVColorSpace target, KLStatus* status);
// XYZ, Yxy, Lab or spectral to a Lab definition (relative to its illuminant's white, no adaptation),
// to sRGB 0..255, or spectral to a density definition.
KL_API ZVColorRef ZVConvertColorWithColorSpaceDefinition(
    ZVColorRef color, ZVColorSpaceDefinitionRef def, KLStatus* status);
// The returned array of count colours is released with ZVColorArrayRelease.
KL_API ZVColorRef* ZVConvertColorsWithColorSpaceDefinition(
    ZVColorRef* colors, unsigned long count, ZVColorSpaceDefinitionRef def, KLStatus* status);
// Colours seen under source, adapted from its white to the definition's white (D50 for Lab, D65
// for sRGB) with method 2..5; -1 leaves them unadapted.
KL_API ZVColorRef* ZVConvertColorsWithColorSpaceDefinitionAndChromaticAdaptation(ZVColorRef* colors,
    unsigned long count, ZVIlluminantRef source, ZVColorSpaceDefinitionRef def, int method, KLStatus* status);
// Reflectance spectra seen under the illuminant (2 degree observer), their XYZ taken through the
// row-major 3x3 adaptation matrix (a profile's 'chad'; null is the identity), to Lab against the
// adapted white. A new array of count colours, released with ZVReleaseChart; a colour that is not a
// reflectance spectrum gives KL_COLORSPACE_MISMATCH and null.
KL_API ZVColorRef* ZVConvertSpectralToLabWithChromaticAdaption(const ZVColorRef* spectral, unsigned long count,
    ZVIlluminantRef illuminant, const double adaptation[9], KLStatus* status);
KL_API ZVColorRef ZVConvertLabToLch(ZVColorRef lab, KLStatus* status);
// Illuminant names: "D50", "D55", "D65", "D75", "Tungsten", "A", "E", "F1".."F12"; observer 2 or 10.
KL_API ZVColorRef ZVConvertSpectralToLabWithIlluminant(const double* samples, const char* illuminant,
    int observerDegrees, int first, int last, int interval, KLStatus* status);
KL_API ZVColorRef ZVConvertSpectralToSrgb(const double* samples, const char* illuminant, int observerDegrees, int first,
    int last, int interval, KLStatus* status);
// 36 samples are 380..730 nm, 31 are 400..700 nm. Reflective XYZ has the perfect white at Y = 100
// under D50/2 degrees; emissive XYZ is absolute.
KL_API ZVColorRef ZVConvertSpectralToXyz(
    const double* samples, const void* reserved, ZVMeasurementType type, unsigned long count, KLStatus* status);
// XYZ or emissive spectra relative to white, through the 3x3 matrix (row-major, Bradford to D50
// when null), to Lab D50.
KL_API ZVColorRef* ZVConvertDisplayMeasurmentsToD50Lab(
    ZVColorRef* colors, unsigned long count, ZVColorRef white, const double* matrix, KLStatus* status);

KL_API double ZVCalculateDeltaE(ZVColorRef lab1, ZVColorRef lab2, KLStatus* status);
// CIE 1994 with the graphic-arts constants and the parametric factors kL, kC, kH; lab1 is the
// reference, so the difference is not symmetric.
KL_API double ZVCalculateDeltaE94WithLch(
    ZVColorRef lab1, ZVColorRef lab2, double kL, double kC, double kH, KLStatus* status);
// CMC (l:c) with lab1 as the reference.
KL_API double ZVCalculateDeltaECMC(ZVColorRef lab1, ZVColorRef lab2, double l, double c, KLStatus* status);
KL_API double ZVCalculateDeltaE2000(
    ZVColorRef lab1, ZVColorRef lab2, double kL, double kC, double kH, KLStatus* status);
KL_API void ZVGetColorTempFromXYZ(double X, double Y, double Z, double* kelvin, KLStatus* status);
KL_API double ZVGetColorTempFromSpectralEmissive(ZVColorRef spectral, KLStatus* status);
// Illuminance of an emissive spectrum of 31 (400..700) or 36 (380..730) samples in W/(sr m^2 nm).
KL_API double ZVGetLUXFromEmissiveSpectral31Or36(
    const double* samples, int emissive, unsigned long count, KLStatus* status);

#ifdef __cplusplus
}
#endif

#endif
