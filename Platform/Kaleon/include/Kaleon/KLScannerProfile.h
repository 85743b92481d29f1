// Scanner input profiles: an RGB -> Lab ICC profile ("scnr" class) fitted to the scanned RGB of a
// target and its reference Lab values, and the figures that judge the scan.
//
// The build fits per-channel shaper curves to the target's neutrals (small C*ab, by L*), a 3 x 3
// matrix to XYZ by least squares, and a smoothed colour table on what remains; it writes a v2
// (lut16) or v4 (lutAtoB) profile with the matrix/shaper tags beside the table.
//
// Statuses of the create calls: 0 success; 79 success, but more than 2 % of the patches are clipped
// in a channel at the top (the scan may be over-exposed); KL_NUM_COORDS_MISMATCH when the counts
// disagree or are below 6; KL_COLORSPACE_MISMATCH when a reference is not Lab or a scan not RGB;
// KL_FILE_CREATE_ERROR / KL_FILE_WRITE_ERROR when the profile cannot be written.
//
// Input parameters after a build:
//   highlight clip percent  share of patches with a channel at 255 (after rounding)
//   shadow clip percent     share of patches with a channel at 0
//   neutral ramp bumps      reversals of the scanned neutrals' brightness against their L*
//   initial delta E         mean dE76 of the matrix/shaper fit against the reference
//   maximum initial delta E the largest of those
//   average gamma           mean of the shaper curves' exponents
// Figures of a built profile: mean dE76 and CMC(2:1) of the whole fit against the reference, over
// all patches and over the patches "in gamut" (scanned RGB clipped in no channel).
#ifndef KALEON_KLSCANNERPROFILE_H
#define KALEON_KLSCANNERPROFILE_H

#include <stdint.h>

#include "KLTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _ZVProfileInputParams* ZVProfileInputParamsRef;
typedef struct _ZVInputProfile* ZVInputProfileRef;

KL_API ZVProfileInputParamsRef ZVProfileInputParamsCreate(KLStatus* status);
// 2 or 4.
KL_API void ZVProfileInputParamsSetProfileVersion(ZVProfileInputParamsRef params, int version, KLStatus* status);
// The built profile's description ('desc'), e.g. the name the user gave it; null or empty gives
// "Scanner profile". KL_BAD_PARAMETER for more than 1024 bytes of UTF-8, the earlier one kept.
KL_API void ZVProfileInputParamsSetDescription(
    ZVProfileInputParamsRef params, ZVUniStringRef description, KLStatus* status);
KL_API double ZVProfileInputParamsGetHighlightClipPercent(ZVProfileInputParamsRef params, KLStatus* status);
KL_API double ZVProfileInputParamsGetShadowClipPercent(ZVProfileInputParamsRef params, KLStatus* status);
KL_API double ZVProfileInputParamsGetNeutralRampBumps(ZVProfileInputParamsRef params, KLStatus* status);
KL_API double ZVProfileInputParamsGetInitialDeltaE(ZVProfileInputParamsRef params, KLStatus* status);
KL_API double ZVProfileInputParamsGetMaximumInitialDeltaE(ZVProfileInputParamsRef params, KLStatus* status);
KL_API double ZVProfileInputParamsGetAverageGamma(ZVProfileInputParamsRef params, KLStatus* status);
KL_API void ZVProfileInputParamsRelease(ZVProfileInputParamsRef params);

// targetType is the chart layout code (0, 1, 7, 10); the neutrals are found from the reference
// values whatever it is. Writes the profile to path and returns its handle, or null.
KL_API ZVInputProfileRef ZVProfileScannerCreate(int targetType, ZVColorRef* referenceLab, ZVColorRef* scannedRgb,
    long referenceCount, long scannedCount, ZVProfileInputParamsRef params, ZVUniStringRef path, KLStatus* status);
// The same for a chart known by the 0-based row and column of each patch (pairs of int32).
KL_API ZVInputProfileRef ZVProfileScannerGenericCreate(ZVColorRef* referenceLab, ZVColorRef* scannedRgb,
    long referenceCount, long scannedCount, const int32_t* referencePlaces, const int32_t* scannedPlaces,
    ZVProfileInputParamsRef params, ZVUniStringRef path, KLStatus* status);

KL_API bool ZVInputProfileGetAverageDeltaEAll(ZVInputProfileRef profile, double* value, KLStatus* status);
KL_API bool ZVInputProfileGetAverageDeltaECMC(ZVInputProfileRef profile, double* value, KLStatus* status);
KL_API bool ZVInputProfileGetAverageDeltaEInGamut(ZVInputProfileRef profile, double* value, KLStatus* status);
KL_API bool ZVInputProfileGetAverageDeltaECMCInGamut(ZVInputProfileRef profile, double* value, KLStatus* status);
KL_API bool ZVInputProfileGetPercentInAndOutGamut(
    ZVInputProfileRef profile, int32_t* inGamut, int32_t* outOfGamut, KLStatus* status);
KL_API void ZVInputProfileRelease(ZVInputProfileRef profile);

#ifdef __cplusplus
}
#endif

#endif
