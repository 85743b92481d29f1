// Display matching: the target a monitor is calibrated to (primaries, white, tone curve, black),
// the patches measured on it, and the monitor's pre-LUTs, 3x3 matrix and post-LUTs that make it
// show the target. The monitor's pipeline: input -> pre-LUT (target tone decode, linear 0..1)
// -> matrix (target linear RGB -> native linear RGB) -> post-LUT (inverse native response).
#ifndef KALEON_KLDISPLAYMATCHING_H
#define KALEON_KLDISPLAYMATCHING_H

#include "KLTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _ZVDisplayMatchingParams* ZVDisplayMatchingParamsRef;
typedef struct _ZVDisplayMatchingObject* ZVDisplayMatchingObjectRef;

// RGB colour spaces: 0 sRGB, 1 AdobeRGB, 2 Rec. 709, 3 Rec. 601, 4 SMPTE-C, 5 DCI-P3, 6 native.
KL_API ZVDisplayMatchingParamsRef ZVDisplayMatchingParamsCreate(KLStatus* status);
KL_API void ZVDisplayMatchingParamsRelease(ZVDisplayMatchingParamsRef params);
// Sets the primaries and the white of the space; the tone curve stays.
KL_API void ZVDisplayMatchingParamsSetRGBColorSpace(ZVDisplayMatchingParamsRef params, int space, KLStatus* status);
KL_API void ZVDisplayMatchingParamsSetNumberOfPreLutSteps(
    ZVDisplayMatchingParamsRef params, unsigned long steps, KLStatus* status);
KL_API void ZVDisplayMatchingParamsSetNumberOfPostLutSteps(
    ZVDisplayMatchingParamsRef params, unsigned long steps, KLStatus* status);
// Chromaticities are xy (or Yxy) colours; the parameters keep a copy.
KL_API void ZVDisplayMatchingParamsSetRedChromaticity(ZVDisplayMatchingParamsRef params, ZVColorRef xy, KLStatus* status);
KL_API void ZVDisplayMatchingParamsSetGreenChromaticity(
    ZVDisplayMatchingParamsRef params, ZVColorRef xy, KLStatus* status);
KL_API void ZVDisplayMatchingParamsSetBlueChromaticity(ZVDisplayMatchingParamsRef params, ZVColorRef xy, KLStatus* status);
KL_API void ZVDisplayMatchingParamsSetWhiteChromaticity(
    ZVDisplayMatchingParamsRef params, ZVColorRef xy, KLStatus* status);
// D50, D55, D65 or D75 (kZVIlluminantD50..D75).
KL_API void ZVDisplayMatchingParamsSetWhiteChromaticityToStandard(
    ZVDisplayMatchingParamsRef params, ZVIlluminantType type, KLStatus* status);
KL_API void ZVDisplayMatchingParamsSetWhiteChromaticityToNative(
    ZVDisplayMatchingParamsRef params, bool native, KLStatus* status);
KL_API void ZVDisplayMatchingParamsSetSRGBGamma(ZVDisplayMatchingParamsRef params, KLStatus* status);
KL_API void ZVDisplayMatchingParamsSetGamma(ZVDisplayMatchingParamsRef params, double gamma, KLStatus* status);
// The black is the panel's own (the minimum neutral), or white / ratio when that is brighter.
KL_API void ZVDisplayMatchingParamsSetBlackPointToMinimumNeutral(ZVDisplayMatchingParamsRef params, KLStatus* status);
KL_API void ZVDisplayMatchingParamsSetContrastRatio(ZVDisplayMatchingParamsRef params, double ratio, KLStatus* status);
// Limits of the matrix coefficients; unlimited until set.
KL_API void ZVDisplayMatchingParamsSetMinimumMatrixDiagonalValue(
    ZVDisplayMatchingParamsRef params, double value, KLStatus* status);
KL_API void ZVDisplayMatchingParamsSetMaximumMatrixDiagonalValue(
    ZVDisplayMatchingParamsRef params, double value, KLStatus* status);
KL_API void ZVDisplayMatchingParamsSetMinimumMatrixNonDiagonalValue(
    ZVDisplayMatchingParamsRef params, double value, KLStatus* status);
KL_API void ZVDisplayMatchingParamsSetMaximumMatrixNonDiagonalValue(
    ZVDisplayMatchingParamsRef params, double value, KLStatus* status);
// New xy colours owned by the caller. A native target gives the nominal sRGB values until an
// object built from it has measured the panel.
KL_API ZVColorRef ZVDisplayMatchingParamsGetRedChromaticity(ZVDisplayMatchingParamsRef params, KLStatus* status);
KL_API ZVColorRef ZVDisplayMatchingParamsGetGreenChromaticity(ZVDisplayMatchingParamsRef params, KLStatus* status);
KL_API ZVColorRef ZVDisplayMatchingParamsGetBlueChromaticity(ZVDisplayMatchingParamsRef params, KLStatus* status);
KL_API ZVColorRef ZVDisplayMatchingParamsGetWhiteChromaticity(ZVDisplayMatchingParamsRef params, KLStatus* status);
// 0 custom, 1 D50, 2 D55, 3 D65, 4 D75, 5 native.
KL_API ZVIlluminantType ZVDisplayMatchingParamsGetWhiteChromaticityIlluminantType(
    ZVDisplayMatchingParamsRef params, KLStatus* status);
KL_API bool ZVDisplayMatchingParamsGetWhiteChromaticityToNative(ZVDisplayMatchingParamsRef params, KLStatus* status);

// The object copies the parameters.
KL_API ZVDisplayMatchingObjectRef ZVDisplayMatchingObjectRefCreate(ZVDisplayMatchingParamsRef params, KLStatus* status);
KL_API void ZVDisplayMatchingObjectRefRelease(ZVDisplayMatchingObjectRef object);
// The RGB (0..255) targets of the next pass, a new array released with ZVReleaseChart; two passes,
// then none (count 0, null array).
KL_API ZVColorRef* ZVDisplayMatchingObjectGetNextTarget(
    ZVDisplayMatchingObjectRef object, unsigned long* count, KLStatus* status);
// Every patch measured so far: RGB targets with their Yxy (or XYZ) readings, cd/m2. Replaces the
// patches given before.
KL_API KLStatus ZVDisplayMatchingObjectSetPatches(
    ZVDisplayMatchingObjectRef object, ZVColorRef* targets, ZVColorRef* measurements, unsigned long count);
// Needs black, full red, green, blue and white among the patches. A target primary the panel
// cannot show is taken in towards the white onto the edge of the panel's gamut, so that the
// matrix never asks the panel for a drive below 0 or above 1.
KL_API KLStatus ZVDisplayMatchingObjectBuildMatchingTransforms(ZVDisplayMatchingObjectRef object);
// After a build: the chromaticity (a new xy colour) the monitor is set to for red (0), green (1),
// blue (2) or the white (3); null with KL_NOT_PRESENT before a build.
KL_API ZVColorRef ZVDisplayMatchingObjectGetMatchedChromaticity(
    ZVDisplayMatchingObjectRef object, int which, KLStatus* status);
// After a build: which target primaries lay outside the panel's gamut (1 red, 2 green, 4 blue).
KL_API int ZVDisplayMatchingObjectGetLimitedPrimaries(ZVDisplayMatchingObjectRef object, KLStatus* status);
// Tables of count entries (at least 2), values 0..1; KL_NOT_PRESENT before a build.
KL_API KLStatus ZVDisplayMatchingGetPreLuts(
    ZVDisplayMatchingObjectRef object, double* red, double* green, double* blue, unsigned long count);
KL_API KLStatus ZVDisplayMatchingGetPostLuts(
    ZVDisplayMatchingObjectRef object, double* red, double* green, double* blue, unsigned long count);
// Nine coefficients, row by row: native linear RGB = matrix x target linear RGB.
KL_API KLStatus ZVDisplayMatchingGetMatrix(ZVDisplayMatchingObjectRef object, double* matrix);

#ifdef __cplusplus
}
#endif

#endif
