// Colours of the colour engine: coordinates in one colour space, with user maps attached.
//
// Scales: XYZ with Y = 100 for the perfect white; Lab L 0..100; Yxy as (Y, x, y); RGB 0..255;
// CMYK and extra inks 0..100; spectral samples 0..1.
#ifndef KALEON_KLCOLOR_H
#define KALEON_KLCOLOR_H

#include "KLTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

// count may be 0 for any known space (a colour of zero coordinates), else it must be the count of
// the space; spectral colours take any count. range may be null: 36 samples are 380..730/10,
// 31 are 400..700/10, any other count starts at 380 in steps of 10.
KL_API ZVColorRef ZVColorCreate(
    const double* coords, unsigned long count, ZVColorSpace space, const ZVSpectralRange* range, KLStatus* status);
// Deep copy: coordinates, user maps, white point, emissive flag, spectral range.
KL_API ZVColorRef ZVColorCopy(ZVColorRef color, KLStatus* status);
KL_API void ZVColorRelease(ZVColorRef color);
// Releases each colour of an array an engine call returned, then the array.
KL_API void ZVColorArrayRelease(ZVColorRef* colors, unsigned long count);

KL_API ZVColorSpace ZVColorGetColorSpace(ZVColorRef color, KLStatus* status);
KL_API unsigned long ZVColorGetNumberOfCoordinates(ZVColorRef color, KLStatus* status);
// Writes exactly ZVColorGetNumberOfCoordinates doubles to out.
KL_API void ZVColorGetCoordinates(ZVColorRef color, double* out, KLStatus* status);
// Writes the coordinates when they fit in capacity, else KL_BUFFER_TOO_SMALL and nothing.
KL_API void ZVColorGetCoordinatesChecked(ZVColorRef color, double* out, unsigned long capacity, KLStatus* status);
// Replaces the coordinates; count rules as in ZVColorCreate for the colour's space.
KL_API void ZVColorSetCoordinates(ZVColorRef color, const double* coords, unsigned long count, KLStatus* status);
// Non-zero status and outputs untouched for a colour that is not spectral.
KL_API void ZVColorGetSpectralParams(ZVColorRef color, double* first, double* last, double* interval, KLStatus* status);
// The white (XYZ, Y = 100 scale) and emissive flag steer the sRGB conversion of emissive colours.
KL_API void ZVColorSetWhitePoint(ZVColorRef color, const double xyz[3], KLStatus* status);
KL_API void ZVColorSetEmmisive(ZVColorRef color, bool emissive, KLStatus* status);

// Coordinate count of a space; false for a space that has none.
KL_API bool ZVColorSpaceCoordinateCount(ZVColorSpace space, unsigned long* count);

// The colour retains the map and replaces one of the same name.
KL_API void ZVColorAddUserMap(ZVColorRef color, ZVUniStringRef name, ZVNameValueMapRef map, KLStatus* status);
// A +1 reference the caller releases; null with KL_NOT_PRESENT when absent.
KL_API ZVNameValueMapRef ZVColorGetUserMap(ZVColorRef color, ZVUniStringRef name, KLStatus* status);

// Releases a colour array of a chart or patch-set call; the same as ZVColorArrayRelease.
KL_API void ZVReleaseChart(ZVColorRef* colors, unsigned long count);

#ifdef __cplusplus
}
#endif

#endif
