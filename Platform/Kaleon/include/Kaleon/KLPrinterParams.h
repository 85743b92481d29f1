// The parameters of a printer profile build and its optical-brightener (OBC) data.
#ifndef KALEON_KLPRINTERPARAMS_H
#define KALEON_KLPRINTERPARAMS_H

#include "KLBlackGeneration.h"
#include "KLColorSpace.h"
#include "KLPatchSet.h"
#include "KLTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

// Both objects are reference-counted: create and retain give a reference, release drops one.
typedef struct _ZVProfilePrinterParams* ZVProfilePrinterParamsRef;
typedef struct _ZVProfileOBCParams* ZVProfileOBCParamsRef;

// Appends every entry of source to map in source's order; a key map already has takes the new value.
KL_API void ZVNameValueMapAppend(ZVNameValueMapRef map, ZVNameValueMapRef source, KLStatus* status);

// Fresh parameters: version 4, colour space unset (29), saturation, smoothness and contrast 50, grey
// neutralisation 0, 16-bit tables of size 2 both ways, Bradford adaptation (2), 45 degree geometry,
// no CxF3 data; no ink limit, black generation, extra inks, view illuminant, attributes or OBC data.
KL_API ZVProfilePrinterParamsRef ZVProfilePrinterParamsCreate(KLStatus* status);
KL_API ZVProfilePrinterParamsRef ZVProfilePrinterParamsRetain(ZVProfilePrinterParamsRef params);
KL_API void ZVProfilePrinterParamsRelease(ZVProfilePrinterParamsRef params);

// Every setter keeps its own copy of what it is given, so the caller releases its handles.
// ICC version 2 or 4, or 0 for the engine's choice (4).
KL_API void ZVProfilePrinterParamsSetProfileVersion(ZVProfilePrinterParamsRef params, int version, KLStatus* status);
KL_API void ZVProfilePrinterParamsSetInkLimit(
    ZVProfilePrinterParamsRef params, ZVInkLimitRef inkLimit, KLStatus* status);
KL_API void ZVProfilePrinterParamsSetBlackGeneration(
    ZVProfilePrinterParamsRef params, ZVBlackGenerationRef generation, KLStatus* status);
// count (1 to 4) names of the extra inks in ink order; replaces the names held before.
KL_API void ZVProfilePrinterParamsSetExtraColorNames(
    ZVProfilePrinterParamsRef params, const ZVUniStringRef* names, int count, KLStatus* status);
// ink 1 to 4.
KL_API void ZVProfilePrinterParamsSetExtraColorInkGeneration(
    ZVProfilePrinterParamsRef params, ZVInkGenerationRef generation, int ink, KLStatus* status);
// Rendering values must be finite.
KL_API void ZVProfilePrinterParamsSetSaturation(ZVProfilePrinterParamsRef params, double value, KLStatus* status);
KL_API void ZVProfilePrinterParamsSetSmoothness(ZVProfilePrinterParamsRef params, double value, KLStatus* status);
KL_API void ZVProfilePrinterParamsSetContrast(ZVProfilePrinterParamsRef params, double value, KLStatus* status);
KL_API void ZVProfilePrinterParamsSetNeutralizeGray(ZVProfilePrinterParamsRef params, double value, KLStatus* status);
// 8 or 16.
KL_API void ZVProfilePrinterParamsSetTableBitDepth(ZVProfilePrinterParamsRef params, int bits, KLStatus* status);
// Table sizes 1 (smallest grid) to 5 (largest); space is the device space the grid is for (RGB,
// CMYK, 5 to 8 inks, or unset).
KL_API void ZVProfilePrinterParamsSetTableSizeAToBWithEnum(
    ZVProfilePrinterParamsRef params, int size, ZVColorSpace space, KLStatus* status);
KL_API void ZVProfilePrinterParamsSetTableSizeBToAWithEnum(
    ZVProfilePrinterParamsRef params, int size, KLStatus* status);
// RGB, CMYK, 5 to 8 inks, or unset (29).
KL_API void ZVProfilePrinterParamsSetColorSpace(ZVProfilePrinterParamsRef params, ZVColorSpace space, KLStatus* status);
// One of the adaptation methods (2 Bradford, 3 Sharp, 4 CMCCAT2000, 5 CAT02) or -1 for none.
KL_API void ZVProfilePrinterParamsSetChromaticAdaptation(
    ZVProfilePrinterParamsRef params, int method, KLStatus* status);
KL_API void ZVProfilePrinterParamsSetViewIlluminant(
    ZVProfilePrinterParamsRef params, ZVViewingEnvironmentRef environment, KLStatus* status);
// Replaces the attributes by a copy of map; map may be the parameters' own (see the getter).
KL_API void ZVProfilePrinterParamsSetCustomAttributes(
    ZVProfilePrinterParamsRef params, ZVNameValueMapRef map, KLStatus* status);
KL_API void ZVProfilePrinterParamsSetEnableCxfData(ZVProfilePrinterParamsRef params, bool enable, KLStatus* status);
KL_API void ZVProfilePrinterParamsSetOBCParams(
    ZVProfilePrinterParamsRef params, ZVProfileOBCParamsRef obc, KLStatus* status);

// Whether a part is held; false also for null parameters or an ink outside 1 to 4.
KL_API bool ZVProfilePrinterParamsHasInkLimit(ZVProfilePrinterParamsRef params, KLStatus* status);
KL_API bool ZVProfilePrinterParamsHasBlackGeneration(ZVProfilePrinterParamsRef params, KLStatus* status);
KL_API bool ZVProfilePrinterParamsHasExtraColorInkGeneration(
    ZVProfilePrinterParamsRef params, int ink, KLStatus* status);
KL_API bool ZVProfilePrinterParamsHasViewIlluminant(ZVProfilePrinterParamsRef params, KLStatus* status);

// New copies owned by the caller; null with KL_NOT_PRESENT when the part is not held.
KL_API ZVInkLimitRef ZVProfilePrinterParamsInkLimitCopy(ZVProfilePrinterParamsRef params, KLStatus* status);
KL_API ZVBlackGenerationRef ZVProfilePrinterParamsBlackGenerationCopy(
    ZVProfilePrinterParamsRef params, KLStatus* status);
KL_API ZVInkGenerationRef ZVProfilePrinterParamsExtraColorInkGenerationCopy(
    ZVProfilePrinterParamsRef params, int ink, KLStatus* status);
KL_API ZVViewingEnvironmentRef ZVProfilePrinterParamsViewIlluminantCopy(
    ZVProfilePrinterParamsRef params, KLStatus* status);
KL_API int ZVProfilePrinterParamsGetExtraColorNameCount(ZVProfilePrinterParamsRef params, KLStatus* status);
// Name of extra ink 1 to the count, a new string.
KL_API ZVUniStringRef ZVProfilePrinterParamsCopyExtraColorName(
    ZVProfilePrinterParamsRef params, int ink, KLStatus* status);

KL_API double ZVProfilePrinterParamsGetSaturation(ZVProfilePrinterParamsRef params, KLStatus* status);
KL_API double ZVProfilePrinterParamsGetSmoothness(ZVProfilePrinterParamsRef params, KLStatus* status);
KL_API double ZVProfilePrinterParamsGetContrast(ZVProfilePrinterParamsRef params, KLStatus* status);
KL_API double ZVProfilePrinterParamsGetNeutralizeGray(ZVProfilePrinterParamsRef params, KLStatus* status);
KL_API int ZVProfilePrinterParamsGetTableBitDepth(ZVProfilePrinterParamsRef params, KLStatus* status);
KL_API int ZVProfilePrinterParamsGetTableSizeAToBEnum(ZVProfilePrinterParamsRef params, KLStatus* status);
KL_API int ZVProfilePrinterParamsGetTableSizeBToAEnum(ZVProfilePrinterParamsRef params, KLStatus* status);
KL_API int ZVProfilePrinterParamsGetChromaticAdaptation(ZVProfilePrinterParamsRef params, KLStatus* status);
// The measurement geometry the engine builds for, in degrees.
KL_API double ZVProfilePrinterParamsGetGeometry(ZVProfilePrinterParamsRef params, KLStatus* status);
KL_API int ZVProfilePrinterParamsGetProfileVersion(ZVProfilePrinterParamsRef params, KLStatus* status);
KL_API ZVColorSpace ZVProfilePrinterParamsGetColorSpace(ZVProfilePrinterParamsRef params, KLStatus* status);
KL_API bool ZVProfilePrinterParamsGetEnableCxfData(ZVProfilePrinterParamsRef params, KLStatus* status);
// Borrowed: valid while the parameters live and their part is not replaced; null with
// KL_NOT_PRESENT when none is held.
KL_API ZVNameValueMapRef ZVProfilePrinterParamsGetCustomAttributes(ZVProfilePrinterParamsRef params, KLStatus* status);
KL_API ZVProfileOBCParamsRef ZVProfilePrinterParamsGetOBCParams(ZVProfilePrinterParamsRef params, KLStatus* status);

// OBC data: the grey patches of the optical-brightener chart and the chart's spectra measured
// with (M0) and without (M2) the ultraviolet part of the light.
KL_API ZVProfileOBCParamsRef ZVProfileOBCParamsCreate(KLStatus* status);
KL_API ZVProfileOBCParamsRef ZVProfileOBCParamsRetain(ZVProfileOBCParamsRef obc);
KL_API void ZVProfileOBCParamsRelease(ZVProfileOBCParamsRef obc);
// count (above 0) grey patches: target, M0 and M2 colour of each; the colours are copied.
KL_API void ZVProfileOBCParamsSetGrayPatches(ZVProfileOBCParamsRef obc, const ZVColorRef* targets, const ZVColorRef* m0,
    const ZVColorRef* m2, int count, KLStatus* status);
// count (above 0) chart patches, M0 and M2 of each; the colours are copied.
KL_API void ZVProfileOBCParamsSetMeasuredUVSpectrals(
    ZVProfileOBCParamsRef obc, const ZVColorRef* m0, const ZVColorRef* m2, int count, KLStatus* status);
// Replaces the attributes by a copy of map.
KL_API void ZVProfileOBCParamsSetOBCCustomAttributes(
    ZVProfileOBCParamsRef obc, ZVNameValueMapRef map, KLStatus* status);
// Borrowed arrays, valid while the object lives and its grey patches are not replaced; count 0
// and null arrays when none are held.
KL_API void ZVProfileOBCParamsGetGrayPatches(ZVProfileOBCParamsRef obc, const ZVColorRef** targets,
    const ZVColorRef** m0, const ZVColorRef** m2, int* count, KLStatus* status);
KL_API void ZVProfileOBCParamsGetMeasuredUVSpectrals(
    ZVProfileOBCParamsRef obc, const ZVColorRef** m0, const ZVColorRef** m2, int* count, KLStatus* status);
// Borrowed; null with KL_NOT_PRESENT when none is held.
KL_API ZVNameValueMapRef ZVProfileOBCParamsGetOBCCustomAttributes(ZVProfileOBCParamsRef obc, KLStatus* status);

#ifdef __cplusplus
}
#endif

#endif
