// The gamut of a device profile as a Lab occupancy grid and as a surface mesh.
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

// The surface of the gamut as a closed triangle mesh in Lab D50 (every edge in exactly two faces),
// made on the first of these calls: the faces of the device cube sampled on a grid, so the
// primaries and secondaries are vertices, with every vertex that does not come back through
// Lab -> device -> Lab within 1 delta E*ab pulled toward the centre until it does. Counts are -1
// on failure. An index out of range gives false with KL_OUT_OF_RANGE.
KL_API long ZVGetNumberOfGamutBoundaryVertices(ZVGamutBoundary3DRef boundary, KLStatus* status);
// A new Lab colour the caller releases; *lab is null on failure.
KL_API bool ZVGetGamutBoundaryVertex(ZVGamutBoundary3DRef boundary, long index, ZVColorRef* lab, KLStatus* status);
KL_API long ZVGetNumberOfGamutBoundaryFaces(ZVGamutBoundary3DRef boundary, KLStatus* status);
// The three vertex indices of a face, clockwise seen from outside in (L*, a*, b*): the right-hand
// normal points inward.
KL_API bool ZVGetGamutBoundaryFaceIDs(ZVGamutBoundary3DRef boundary, long index, int ids[3], KLStatus* status);

#ifdef __cplusplus
}
#endif

#endif
