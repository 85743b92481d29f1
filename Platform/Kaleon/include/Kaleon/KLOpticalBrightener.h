// Optical-brightener compensation: the grey chart's patches from a printer chart measured with
// (M0) and without (M2) the ultraviolet part of the light.
#ifndef KALEON_KLOPTICALBRIGHTENER_H
#define KALEON_KLOPTICALBRIGHTENER_H

#include "KLTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

// The device values of the printer chart that print the reference greys, found in the measured
// chart: m0, m2 and targets hold chartCount colours each, patch by patch (spectral measurements of
// 36 samples, 380..730 nm; device targets of one space: RGB, CMYK or 5 to 8 inks). greys holds
// greyCount spectral M2 curves of the reference greys; with none the greys of L* 80, 65, 50 and 35
// are aimed at. Each reference grey gets a column of 19 candidates, rows "A" to "S", whose aims run
// from 9 below to 9 above the reference's b* in steps of 1 (the middle row aims at the reference).
// Each candidate is the inverse-distance mix, in Lab D50 of the M2 measurements, of the chart's
// nearest patches.
// Returns the candidates' device values column by column, with their not-yet-laid-out locations;
// *count receives 19 times the number of reference greys; *combined receives as
// many colours of 72 coordinates, the predicted M2 then M0 spectrum of each grey. Both arrays are
// new, owned by the caller and released with ZVReleaseChart and the count.
KL_API ZVColorRef* ZVOpticalBrightenerValuesCreate(const ZVColorRef* m0, const ZVColorRef* m2, int chartCount,
    const ZVColorRef* targets, int greyCount, const ZVColorRef* greys, int* count, ZVColorRef** combined,
    KLStatus* status);

// Measurements corrected for the paper's optical brighteners: for each of patchCount patches, its
// M2 spectrum plus a share of its fluorescence, max(0, M0 - M2). m0 and m2 hold patchCount
// spectral measurements of 36 samples, 380..730 nm. greys holds two spectra per grey patch, its M2
// and M0 in either order (a pair is told apart by the fluorescence), greyCount patches laid out
// as indexCount columns of equal height, one column per reference grey N8, N6.5, N5, N3.5 in that
// order. greyIndexes gives per column the row of the grey that matched its reference; a negative
// row means none. The share is fitted by least squares so that the corrected matched greys take
// the references' b*; with no match it stays 1.
// Returns patchCount new spectral colours, each a copy of its M2 measurement (location kept) with
// the corrected samples; *count receives patchCount. Owned by the caller and released with
// ZVReleaseChart and the count.
KL_API ZVColorRef* ZVOpticalBrightenerSpectralValuesCreate(const ZVColorRef* m0, const ZVColorRef* m2, int patchCount,
    int greyCount, const ZVColorRef* greys, int* count, const int* greyIndexes, int indexCount, KLStatus* status);

#ifdef __cplusplus
}
#endif

#endif
