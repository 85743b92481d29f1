// Camera targets: the four outer corners of a Mosaix chart's patch field in a scan. C calls with
// opaque handles and a status out-argument last, 0 meaning success.
//
// ZVTargetRecognitionAutoCropping statuses: 0 found; 14 the file is no readable scan; 79 no chart
// in the image; 80 patches were found but do not make a 6 x 4 or 14 x 10 grid.
#ifndef KALEON_KLCAMERATARGET_H
#define KALEON_KLCAMERATARGET_H

#include "Kaleon/KLTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ZVPoint2D {
    double x;
    double y;
} ZVPoint2D;

typedef struct _ZVCoordinates* ZVCoordinatesRef;

enum {
    kZVCameraTargetUnreadable = 14,
    kZVCameraTargetNotFound = 79,
    kZVCameraTargetImplausible = 80,
};

// Four points; what they mean is the caller's (the recognition reads the image size from them).
ZVCoordinatesRef ZVCoordinatesCreate(
    ZVPoint2D first, ZVPoint2D second, ZVPoint2D third, ZVPoint2D fourth, KLStatus* status);
void ZVCoordinatesRelease(ZVCoordinatesRef coordinates);
// Of a recognition's result: the outer corners of the patch field in image pixels.
ZVPoint2D ZVCoordinatesGetTopLeft(ZVCoordinatesRef coordinates, KLStatus* status);
ZVPoint2D ZVCoordinatesGetTopRight(ZVCoordinatesRef coordinates, KLStatus* status);
ZVPoint2D ZVCoordinatesGetBottomRight(ZVCoordinatesRef coordinates, KLStatus* status);
ZVPoint2D ZVCoordinatesGetBottomLeft(ZVCoordinatesRef coordinates, KLStatus* status);
// The chart's corners in the scan at path, or null with the status.
ZVCoordinatesRef ZVTargetRecognitionAutoCropping(ZVUniStringRef path, ZVCoordinatesRef frame, KLStatus* status);
// Coordinates objects alive now, for the tests.
long ZVCoordinatesLiveCount(void);

#ifdef __cplusplus
}
#endif

#endif
