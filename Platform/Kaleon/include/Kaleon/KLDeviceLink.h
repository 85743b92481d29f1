// Device-link profiles: the parameters of a link between two printing conditions and the call that
// builds it. The engine's "source" data is the condition the link's output is computed from the
// measurements of, its "target" data the condition whose look it reproduces; each side carries its
// own perceptual and smoothing settings.
//
// Every setter refuses a value outside its range with KL_BAD_PARAMETER (KL_INVALID_HANDLE for a null
// handle) and keeps the value it had. The getters give what was set, for the build and for tests.
#ifndef KALEON_KLDEVICELINK_H
#define KALEON_KLDEVICELINK_H

#include "KLBlackGeneration.h"
#include "KLProgress.h"
#include "KLTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _ZVLinkProfileParams* ZVLinkProfileParamsRef;
typedef struct _ZVLinkProfile* ZVLinkProfileRef;

// Link types.
enum { kZVLinkType_BlackGenParameters = 0, kZVLinkType_PreserveBlackChannel = 1, kZVLinkType_SpectralMatch = 2 };

// Components of the preserve settings.
enum {
    kZVLinkComponentCyan = 0,
    kZVLinkComponentYellow = 1,
    kZVLinkComponentMagenta = 2,
    kZVLinkComponentBlack = 3,
    kZVLinkComponentRed = 4,
    kZVLinkComponentGreen = 5,
    kZVLinkComponentBlue = 6
};

// Gamut mappings; -1 leaves the engine's choice.
enum {
    kZVLinkGamutMappingDefault = -1,
    kZVLinkGamutMappingAbsolute = 0,
    kZVLinkGamutMappingRelative = 1,
    kZVLinkGamutMappingRelativeBPC = 2,
    kZVLinkGamutMappingPerceptual = 3
};

// sourceSpace is the device space of the source data, targetSpace that of the target data: RGB,
// CMYK or 5 to 8 inks, else KL_COLORSPACE_NOTSUPPORTED. Defaults: version 4, gamut mapping -1,
// perceptual values 50, smoothing 100, no ink limit (-1), table dimensions 17, no link type (-1), no
// black generation, no preserve settings, no data.
KL_API ZVLinkProfileParamsRef ZVLinkProfileParamsCreate(
    ZVColorSpace sourceSpace, ZVColorSpace targetSpace, KLStatus* status);
KL_API void ZVLinkProfileParamsRelease(ZVLinkProfileParamsRef params);

// 2 or 4.
KL_API void ZVLinkProfileParamsSetProfileVersion(ZVLinkProfileParamsRef params, int version, KLStatus* status);
// -1 to 3.
KL_API void ZVLinkProfileParamsSetGamutMapping(ZVLinkProfileParamsRef params, int mapping, KLStatus* status);
// Perceptual saturation and contrast, 0 to 100.
KL_API void ZVLinkProfileParamsSetTargetPerceptualSaturation(
    ZVLinkProfileParamsRef params, double value, KLStatus* status);
KL_API void ZVLinkProfileParamsSetTargetPerceptualContrast(
    ZVLinkProfileParamsRef params, double value, KLStatus* status);
KL_API void ZVLinkProfileParamsSetSourcePerceptualSaturation(
    ZVLinkProfileParamsRef params, double value, KLStatus* status);
KL_API void ZVLinkProfileParamsSetSourcePerceptualContrast(
    ZVLinkProfileParamsRef params, double value, KLStatus* status);
// Total ink in percent, 1 to 100 times the channels of the wider of the two spaces.
KL_API void ZVLinkProfileParamsSetInkLimit(ZVLinkProfileParamsRef params, int limit, KLStatus* status);
// One component's purity: tone range and colour range 0 to 100, mapping 1 (colour-managed solid),
// 2 (full solid) or 3 (preserve text). Setting a component again replaces its entry in place.
KL_API void ZVLinkProfileParamsSetPreserveColorWithSpreadAndMappingSettings(
    ZVLinkProfileParamsRef params, int component, int toneRange, int colorRange, int mapping, KLStatus* status);
// 0 to 100.
KL_API void ZVLinkProfileParamsSetSourceSmoothing(ZVLinkProfileParamsRef params, double value, KLStatus* status);
KL_API void ZVLinkProfileParamsSetTargetSmoothing(ZVLinkProfileParamsRef params, double value, KLStatus* status);
// Grid points per input channel, 2 to 65.
KL_API void ZVLinkProfileParamsSetTableDimensions(ZVLinkProfileParamsRef params, int points, KLStatus* status);
// One of the link types.
KL_API void ZVLinkProfileParamsSetLinkType(ZVLinkProfileParamsRef params, int type, KLStatus* status);
// A copy is kept; the caller keeps and releases its own.
KL_API void ZVLinkProfileParamsSetBlackGeneration(
    ZVLinkProfileParamsRef params, ZVBlackGenerationRef generation, KLStatus* status);
// count patches: targets device colours of the side's space, measured their spectra, Lab or XYZ,
// one per patch in patch order. Copies are kept; data set again replaces the earlier.
KL_API void ZVLinkProfileParamsSetSourceData(
    ZVLinkProfileParamsRef params, const ZVColorRef* targets, const ZVColorRef* measured, int count, KLStatus* status);
KL_API void ZVLinkProfileParamsSetTargetData(
    ZVLinkProfileParamsRef params, const ZVColorRef* targets, const ZVColorRef* measured, int count, KLStatus* status);

KL_API ZVColorSpace ZVLinkProfileParamsGetSourceColorSpace(ZVLinkProfileParamsRef params, KLStatus* status);
KL_API ZVColorSpace ZVLinkProfileParamsGetTargetColorSpace(ZVLinkProfileParamsRef params, KLStatus* status);
KL_API int ZVLinkProfileParamsGetProfileVersion(ZVLinkProfileParamsRef params, KLStatus* status);
KL_API int ZVLinkProfileParamsGetGamutMapping(ZVLinkProfileParamsRef params, KLStatus* status);
KL_API double ZVLinkProfileParamsGetTargetPerceptualSaturation(ZVLinkProfileParamsRef params, KLStatus* status);
KL_API double ZVLinkProfileParamsGetTargetPerceptualContrast(ZVLinkProfileParamsRef params, KLStatus* status);
KL_API double ZVLinkProfileParamsGetSourcePerceptualSaturation(ZVLinkProfileParamsRef params, KLStatus* status);
KL_API double ZVLinkProfileParamsGetSourcePerceptualContrast(ZVLinkProfileParamsRef params, KLStatus* status);
// -1 while none is set.
KL_API int ZVLinkProfileParamsGetInkLimit(ZVLinkProfileParamsRef params, KLStatus* status);
// The preserve settings in the order they were first set.
KL_API int ZVLinkProfileParamsGetPreserveColorCount(ZVLinkProfileParamsRef params, KLStatus* status);
KL_API void ZVLinkProfileParamsGetPreserveColorSettings(ZVLinkProfileParamsRef params, int index, int* component,
    int* toneRange, int* colorRange, int* mapping, KLStatus* status);
KL_API double ZVLinkProfileParamsGetSourceSmoothing(ZVLinkProfileParamsRef params, KLStatus* status);
KL_API double ZVLinkProfileParamsGetTargetSmoothing(ZVLinkProfileParamsRef params, KLStatus* status);
KL_API int ZVLinkProfileParamsGetTableDimensions(ZVLinkProfileParamsRef params, KLStatus* status);
// -1 while none is set.
KL_API int ZVLinkProfileParamsGetLinkType(ZVLinkProfileParamsRef params, KLStatus* status);
// A new copy; null with KL_NOT_PRESENT while none is set.
KL_API ZVBlackGenerationRef ZVLinkProfileParamsCopyBlackGeneration(ZVLinkProfileParamsRef params, KLStatus* status);
// Patches of each side's data; 0 while none is set.
KL_API int ZVLinkProfileParamsGetSourceDataCount(ZVLinkProfileParamsRef params, KLStatus* status);
KL_API int ZVLinkProfileParamsGetTargetDataCount(ZVLinkProfileParamsRef params, KLStatus* status);

// Builds the link from the target's device values to the source's and writes it to path (a
// temporary file beside it, renamed over it) with the metadata map's entries as its 'meta' dict:
// each side's printer is fitted from its data with its smoothing, the target's colours are mapped
// onto the source printer by the gamut mapping and separated there with the black generation and
// the ink limit, the preserve settings keep their inks pure, and the table of TableDimensions
// nodes per input goes out as lutAToBType (version 4) or lut16Type (version 2), with a profile
// sequence of the two. Null parameters, path or data of either side fail with KL_BAD_PARAMETER; a
// stopped progress control ends the call with KL_STOPPED. No file is written on any failure.
KL_API ZVLinkProfileRef ZVLinkProfileCreateAdv(ZVLinkProfileParamsRef params, ZVUniStringRef path,
    ZVNameValueMapRef metadata, ZVProgressControlRef progress, KLStatus* status);
KL_API void ZVLinkProfileRelease(ZVLinkProfileRef link);

#ifdef __cplusplus
}
#endif

#endif
