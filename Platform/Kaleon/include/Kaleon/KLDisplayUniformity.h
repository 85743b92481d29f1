// Display uniformity compensation: the readings at the screen's centre and at each cell of a
// grid give per-point RGB scaling factors (0..1) that even the screen out to its dimmest cell.
#ifndef KALEON_KLDISPLAYUNIFORMITY_H
#define KALEON_KLDISPLAYUNIFORMITY_H

#include "KLTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _ZVDisplayUniformityObject* ZVDisplayUniformityObjectRef;

KL_API ZVDisplayUniformityObjectRef ZVDisplayUniformObjectRefCreate(KLStatus* status);
KL_API void ZVDisplayUniformObjectRefRelease(ZVDisplayUniformityObjectRef object);
// Targets are RGB (0..255) colours, measurements XYZ or Yxy; the patch with the largest target is
// the white. row and column: the grid cell the centre readings stand for.
KL_API KLStatus ZVDisplayUniformityObjectSetPrimaryTarget(ZVDisplayUniformityObjectRef object, ZVColorRef* targets,
    ZVColorRef* measurements, unsigned long count, double row, double column);
// The readings of the cell whose centre is at x (column) and y (row), each 0..1.
KL_API KLStatus ZVDisplayUniformityObjectSetSecondaryPatches(ZVDisplayUniformityObjectRef object, ZVColorRef* targets,
    ZVColorRef* measurements, unsigned long count, double x, double y);
// A new RGB colour of the three factors at (x, y), owned by the caller.
KL_API ZVColorRef ZVDisplayUniformityObjectGetScalingValues(
    ZVDisplayUniformityObjectRef object, double x, double y, KLStatus* status);
KL_API void ZVDisplayUniformityObjectSetWhiteChromaticity(
    ZVDisplayUniformityObjectRef object, ZVColorRef xy, KLStatus* status);
KL_API void ZVDisplayUniformityObjectSetWhiteChromaticityToStandard(
    ZVDisplayUniformityObjectRef object, ZVIlluminantType type, KLStatus* status);
// True: the white is the target's (each channel evened out on its own); false: the native white
// (one factor for the three channels).
KL_API void ZVDisplayUniformityObjectSetWhitePointType(ZVDisplayUniformityObjectRef object, bool custom, KLStatus* status);

#ifdef __cplusplus
}
#endif

#endif
