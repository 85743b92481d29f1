// Black generation and extra-ink generation of printer profiles.
#ifndef KALEON_KLBLACKGENERATION_H
#define KALEON_KLBLACKGENERATION_H

#include "KLTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _ZVBlackGeneration* ZVBlackGenerationRef;
typedef struct _ZVInkGeneration* ZVInkGenerationRef;

// Preset black curves: black (y, percent) against grey level (x, percent). No black below start,
// then rising to maximum at grey 100 with a shape set by the type.
enum {
    kZVBlackCurveLightMinus = 0,
    kZVBlackCurveLight = 1,
    kZVBlackCurveLightPlus = 2,
    kZVBlackCurveMedium = 3,
    kZVBlackCurveHeavyMinus = 4,
    kZVBlackCurveHeavy = 5,
    kZVBlackCurveHeavyPlus = 6,
    kZVBlackCurveMax = 7,
    kZVBlackCurveCustom = 8
};

// start in [0, 100), maximum in [0, 100], type 0..8. The arrays belong to the engine and stay valid
// on the calling thread until its next call of this function. Returns the status.
KL_API KLStatus ZVBlackGenerationGetPresetBlackCurve(
    double start, double maximum, int type, const double** x, const double** y, long* count);
// Monotone cubic (Fritsch-Carlson) through count points with strictly rising x; one result per query,
// queries outside the curve take the end values. Returns the status.
KL_API KLStatus ZVBlackGenerationGetCurveInterpolation(
    const double* x, const double* y, long count, const double* query, double* result, long queryCount);

// count -1 (or 0) means no curve points; type -1 (none) or 0..8; width in [0, 100], or -1 (read
// back as 0) when there is neither curve point nor curve type.
KL_API ZVBlackGenerationRef ZVBlackGenerationCreate(bool useMaximumBlack, bool useIntelligentBlack, double width,
    const double* x, const double* y, long count, int type, KLStatus* status);
KL_API void ZVBlackGenerationRelease(ZVBlackGenerationRef generation);
// How the black is driven: 0 by a curve (points or a preset type), 1 by maximum black alone (no
// curve), 2 none (no curve, no maximum black).
KL_API int ZVBlackGenerationGetBlackType(ZVBlackGenerationRef generation, KLStatus* status);
KL_API bool ZVBlackGenerationGetUseMaximumBlack(ZVBlackGenerationRef generation, KLStatus* status);
KL_API bool ZVBlackGenerationGetIsIntelligentBlackEnabled(ZVBlackGenerationRef generation, KLStatus* status);
KL_API double ZVBlackGenerationGetBlackWidth(ZVBlackGenerationRef generation, KLStatus* status);
KL_API int ZVBlackGenerationGetCurveType(ZVBlackGenerationRef generation, KLStatus* status);
KL_API long ZVBlackGenerationGetCurveNumberOfPoints(ZVBlackGenerationRef generation, KLStatus* status);
// Copies the points into x and y, which hold capacity values; KL_BUFFER_TOO_SMALL when they are short.
KL_API void ZVBlackGenerationGetCurvePoints(
    ZVBlackGenerationRef generation, double* x, double* y, long capacity, KLStatus* status);

// How an extra ink takes over from the process inks: neutral amount and hue likeness in [0, 100],
// whether it keeps the gamut the ink adds, and its share (fraction 0..1) at positions (percent,
// strictly rising in 0..100) of its hue range.
KL_API ZVInkGenerationRef ZVInkGenerationCreate(double neutralAmount, double hueLikeness, bool preserveGamut,
    const double* fractions, const double* positions, long count, KLStatus* status);
KL_API void ZVInkGenerationRelease(ZVInkGenerationRef generation);
KL_API double ZVInkGenerationGetNeutralAmount(ZVInkGenerationRef generation, KLStatus* status);
KL_API double ZVInkGenerationGetHueLikeness(ZVInkGenerationRef generation, KLStatus* status);
KL_API bool ZVInkGenerationGetPreserveGamut(ZVInkGenerationRef generation, KLStatus* status);
KL_API long ZVInkGenerationGetPointCount(ZVInkGenerationRef generation, KLStatus* status);
KL_API void ZVInkGenerationGetPoints(
    ZVInkGenerationRef generation, double* fractions, double* positions, long capacity, KLStatus* status);

#ifdef __cplusplus
}
#endif

#endif
