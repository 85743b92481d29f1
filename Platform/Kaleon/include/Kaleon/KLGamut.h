// The gamut of a device profile as a Lab occupancy grid.
#ifndef KALEON_KLGAMUT_H
#define KALEON_KLGAMUT_H

#include "KLTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

// Samples Lab (L 0..100, a and b -128..128) on a grid of 17, 33 or 49 nodes a side for quality 1,
// 2 or 3 and sends every node to the device and back, relative colorimetric, device values kept in
// range. A colour is in gamut when the round-trip difference interpolated at it stays below
// threshold (delta E*ab); 0 takes 1 for matrix/shaper profiles and 5 for table profiles.
// Device profiles of RGB, CMYK and 5 to 8 colours only.
KL_API ZVGamutBoundary3DRef ZVExtractGamutBoundary3DFromProfile(
    ZVUniStringRef path, int quality, double threshold, KLStatus* status);
KL_API void ZVGamutBoundary3DRelease(ZVGamutBoundary3DRef boundary);
// color is Lab, LCh, XYZ or Yxy. False, with a status, when it cannot be tested.
KL_API bool ZVColorInGamut(ZVGamutBoundary3DRef boundary, ZVColorRef color, KLStatus* status);

#ifdef __cplusplus
}
#endif

#endif
