// Building and optimising printer ICC profiles from measured charts.
//
// A build fits the measurements onto a regular grid over device space (regularised least squares,
// the smoothness setting weighting the curvature of the fit), inverts that model on a Lab grid with
// black and extra-ink generation under the ink limit, maps out-of-gamut colours per intent, and
// writes the profile through a unique temporary file beside the path, renamed over it at the end.
// A stopped or failed build leaves no file and keeps the one that was there.
//
// Table sizes (the parameters' A2B and B2A sizes 1 to 5), nodes per axis:
//   size            1   2   3   4   5
//   A2B  RGB        9  17  25  33  41
//        CMYK       9  13  17  21  25
//        5 inks     7   9  11  13  15
//        6 inks     5   7   8   9  10
//        7 inks     5   6   7   8   8
//        8 inks     4   5   6   6   6
//   B2A  (Lab)      9  17  25  33  41
// Smoothness 0..100 scales the curvature weight of the fit from 1/100 to 100 times its middle
// value (50), in even steps of its logarithm. For CMYK and 5 to 8 inks the grid fits what an ink
// model leaves: densities (log media-relative XYZ above a surface reflection, a share of the darkest
// patch's chosen by cross-validation) as sums of one-ink curves and two- and three-ink interaction
// terms, fitted to the same patches; the model reaches the cells no patch lies in. The grid's
// residual fit stops early, after the number of conjugate-gradient iterations (5 to 30) that
// predicts the left-out half of the patches best (2-fold cross-validation on the build's own patches).
//
// Black generation: K of a Lab node is the black curve at the node's grey level, 100 (1 - (L* -
// L*black) / (100 - L*black)) percent with L*black the darkest printable neutral (media-relative);
// intelligent black lowers it as chroma rises (to nothing at chroma 20 + width). Extra inks take a
// hue sector each around their solid's hue (the wider the lower the hue likeness), in which their
// share follows their generation curve over the chroma from neutral (0 %) to the solid's (100 %);
// outside it they are 0. Near neutral the share is scaled down toward the neutral amount (0 to
// 100 %), by n + (1 - n) (C*/20)^2 below chroma 20. Without preserve gamut a generated ink stays at most at its curve's share;
// with it the ink may go further where the share alone cannot reach the colour.
//
// Progress, when a control is given: 0 to 20 while fitting, 20 to 90 while inverting, 90 to 100
// while writing. A stop ends the call with KL_STOPPED.
#ifndef KALEON_KLPRINTERBUILD_H
#define KALEON_KLPRINTERBUILD_H

#include "KLCxf3.h"
#include "KLPrinterParams.h"
#include "KLProgress.h"
#include "KLTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

// What a successful build returns: the written profile's path and space (see ZVDeviceProfileGet*).
typedef struct _ZVDeviceProfile* ZVDeviceProfileRef;
// Which measurement set of a profile's embedded CxF3 document an optimisation merges.
typedef struct _ZVCxf3ProcessFileParams* ZVCxf3ProcessFileParamsRef;

// Builds the printer profile of count patches: targets are device colours of the parameters'
// colour space (RGB 0..255, inks 0..100), measured their spectra (reflectance) or Lab (D50) or XYZ
// (D50), one per patch in patch order. Spectra are taken under the parameters' view illuminant (D50
// without one) and adapted to D50 with their adaptation method. The metadata map's entries and the
// parameters' custom attributes go to the 'meta' dictionary. stream may be null (nothing to embed);
// with CxF data enabled its document goes to the private CxF tag. progress may be null.
KL_API ZVDeviceProfileRef ZVCxf3CreateProfileAdv(ZVStreamHandle stream, const ZVColorRef* targets,
    const ZVColorRef* measured, ZVUniStringRef path, int count, ZVProfilePrinterParamsRef params,
    ZVNameValueMapRef metadata, ZVProgressControlRef progress, KLStatus* status);
KL_API void ZVDeviceProfileRelease(ZVDeviceProfileRef profile);
// A new string of the path the profile was written to.
KL_API ZVUniStringRef ZVDeviceProfileCopyPath(ZVDeviceProfileRef profile, KLStatus* status);
KL_API ZVColorSpace ZVDeviceProfileGetColorSpace(ZVDeviceProfileRef profile, KLStatus* status);

// Writes to output a profile of the source profile's printer corrected by new measurements
// (targets and measured as for a build). The source's embedded document, when it has one, gives the
// parameters of the rebuild. When processParams select a colour group (or ColorSpecification) the
// document holds beside its "Target" colours, that measurement set is merged: its patches move by
// the smooth change between the source's colours and the new measurements, a new measurement
// replaces the one of the same device values, the others join, and the merged set is built afresh.
// Otherwise (no document, nothing selected or found; a log line says why) a smooth residual field
// between the source's colours and the new measurements corrects its device-to-Lab table, which is
// then inverted again. With CxF data enabled in params the source's document goes on to the output.
// The parameters' colour space may be unset (29), when the source's is taken. processParams may be
// null.
KL_API ZVDeviceProfileRef ZVProfileCreateOptimizedAdv(ZVUniStringRef source, const ZVColorRef* targets,
    const ZVColorRef* measured, ZVUniStringRef output, int count, ZVProfilePrinterParamsRef params,
    ZVProgressControlRef progress, ZVNameValueMapRef metadata, ZVCxf3ProcessFileParamsRef processParams,
    KLStatus* status);

KL_API ZVCxf3ProcessFileParamsRef ZVCxf3ProcessFileParamsCreate(KLStatus* status);
KL_API void ZVCxf3ProcessFileParamsRelease(ZVCxf3ProcessFileParamsRef params);
// Keys such as "M0MeasurementsObjectType" to object-type names of the document; a copy is kept.
KL_API void ZVCxf3ProcessFileParamsSetColorGroupNames(
    ZVCxf3ProcessFileParamsRef params, ZVNameValueMapRef names, KLStatus* status);
// The key of the colour group and of the ColorSpecification to merge, e.g. "M2MeasurementsObjectType".
KL_API void ZVCxf3ProcessFileParamsSetSelectedColorGroupName(
    ZVCxf3ProcessFileParamsRef params, ZVUniStringRef name, KLStatus* status);
KL_API void ZVCxf3ProcessFileParamsSetSelectedColorSpecName(
    ZVCxf3ProcessFileParamsRef params, ZVUniStringRef name, KLStatus* status);
// New strings of the selections; KL_NOT_PRESENT and null when none is set.
KL_API ZVUniStringRef ZVCxf3ProcessFileParamsCopySelectedColorGroupName(
    ZVCxf3ProcessFileParamsRef params, KLStatus* status);
KL_API ZVUniStringRef ZVCxf3ProcessFileParamsCopySelectedColorSpecName(
    ZVCxf3ProcessFileParamsRef params, KLStatus* status);
// A new map of the colour-group names set (empty when none are).
KL_API ZVNameValueMapRef ZVCxf3ProcessFileParamsCopyColorGroupNames(
    ZVCxf3ProcessFileParamsRef params, KLStatus* status);

#ifdef __cplusplus
}
#endif

#endif
