// Patch sets of printer test charts: ink limits, fixed and advanced charts, linearization ramps and
// spot-colour clusters.
//
// Every chart call returns a new array of count new colours, owned by the caller and released with
// ZVReleaseChart (KLColor.h). Device values are on the engine scale: RGB 0..255, CMYK and extra
// inks 0..100. Each colour carries the user map "Location" with "Row", "Column", "Page" at "-1"
// (not laid out yet), "SampleID" its index + 1 and an empty "SampleName".
//
// Chart numbers and their patches (the one table of them; see kFixedCharts in KLPatchSet.cpp):
//   number  space  patches  design
//    0      CMYK     50     designed set (see below)
//    1      RGB      50     designed set
//    2      RGB     343     7 x 7 x 7 grid
//    3      RGB     729     9 x 9 x 9 grid
//    4      RGB    1728     12 x 12 x 12 grid
//    5      CMYK    328     designed set
//    6      CMYK    530     designed set
//    7      CMYK    917     designed set
//    8      CMYK   1379     designed set
//    9      CMYK   2989     designed set
//   10      CMYK   1485     designed set of the size of the ECI chart
//   11      CMYK    928     designed set of the size of the IT8.7/3 chart
//   12      CMYK   1617     designed set of the size of the IT8.7/4 chart
//   13-16   CMYK + 1..4 inks   advanced (ZVChartCreateAdv), the requested count
//   17      CMYK               advanced, the requested count
//   18      RGB                advanced, the requested count
//   19      linearization ramps: ZVLinearizationPatchesCreate
// A designed set holds paper white, the solids, the two-ink overprints and ramps of each ink and of
// grey (more ramp steps for larger sets), then is filled by farthest-point sampling in a Lab estimate
// of a generic press, so the patches spread evenly over the printable colours. The ECI and IT8 sizes
// are our own designs of those patch counts, not the standards' own values. Everything is
// deterministic: the same arguments give the same patches.
#ifndef KALEON_KLPATCHSET_H
#define KALEON_KLPATCHSET_H

#include "KLBlackGeneration.h"
#include "KLTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _ZVInkLimit* ZVInkLimitRef;

// Sampling method of ZVChartCreateAdv: farthest points in the Lab estimate.
enum { kZVChartSamplingLab = 3 };
// Patches per spot colour of ZVSpotClusterCreateSpecifiedCount.
enum { kZVSpotCluster5 = 1, kZVSpotCluster17 = 2, kZVSpotCluster25 = 3 };

// Total ink in percent for CMYK or 5 to 8 inks: 100 up to 100 per channel. RGB takes 100 to 800 and
// keeps it unused (an additive device has no ink to limit); so does the unset space, whose limit no
// chart takes.
KL_API ZVInkLimitRef ZVInkLimitCreate(ZVColorSpace space, int limit, KLStatus* status);
KL_API void ZVInkLimitRelease(ZVInkLimitRef inkLimit);
KL_API int ZVInkLimitGetInkValue(ZVInkLimitRef inkLimit, KLStatus* status);

// A fixed chart, numbers 0 to 12. The ink limit's space must be the chart's; patches over the limit
// are left out of a designed set and replaced by others, so the count stays the table's.
KL_API ZVColorRef* ZVChartCreate(int chartNumber, ZVInkLimitRef inkLimit, int* count, KLStatus* status);

// An advanced chart, numbers 13 to 18, of patchCount patches (channels + 1 up to 10000). Numbers 13
// to 16 take the Lab colours of their 1 to 4 extra inks, 17 and 18 none. darkLightRatio 0..100:
// 50 spreads evenly in lightness, more puts more patches among dark colours, less among light ones.
// method must be kZVChartSamplingLab.
KL_API ZVColorRef* ZVChartCreateAdv(int chartNumber, ZVInkLimitRef inkLimit, const ZVColorRef* extraInks,
    int extraInkCount, int method, int darkLightRatio, int patchCount, int* count, KLStatus* status);
// The same, estimating the press from a measured linearization chart: targets (device colours of
// the chart's space, or CMYK for an extra-ink chart) and their measurements (spectral or Lab), count
// each. Paper white and the ramps of single inks give each ink its solid colour and tone response.
KL_API ZVColorRef* ZVChartCreateAdvWithLinearization(int chartNumber, ZVInkLimitRef inkLimit,
    const ZVColorRef* extraInks, int extraInkCount, int darkLightRatio, int patchCount, int* count,
    const ZVColorRef* targets, const ZVColorRef* measured, int measuredCount, KLStatus* status);

// Paper white, then for each channel in order a ramp of steps patches from 100/steps to 100 %
// of that channel alone (RGB: the channel falls from 255 to 0, the others stay 255). steps 2..100.
KL_API ZVColorRef* ZVLinearizationPatchesCreate(ZVColorSpace space, int steps, int* count, KLStatus* status);

// Patches around spot colours given as Lab (D50): for each spot, in order, its device value through
// the printer profile, then device values of Lab points around it (option 1: 4 more, 2: 16 more,
// 3: 24 more, at 2 to 4 Delta E). labProfile is the Lab profile the conversion starts from. The
// device values are in the printer profile's space (RGB, CMYK, 5 to 8 inks), relative colorimetric.
KL_API ZVColorRef* ZVSpotClusterCreateSpecifiedCount(ZVUniStringRef printerProfile, ZVUniStringRef labProfile,
    const ZVColorRef* spots, int spotCount, int* count, int option, KLStatus* status);

// The colour-correction values of two-step printer profiling: a fixed list of Lab (D50) colours
// spread over the inside of a print gamut (neutrals, then rings of rising chroma). A new array of
// *count colours, released with ZVReleaseChart.
KL_API ZVColorRef* ZVColorCorrectionValuesLabCreate(unsigned long* count, KLStatus* status);

// The second chart of two-step printer profiling. A forward model (device to Lab D50) is fitted on
// the first chart: patchCount targets (CMYK for kind 0, RGB for kind 1) and their measurements
// (reflectance spectra, seen under D50 2 degree, or Lab). Each correction value is then inverted
// through the model: device values clamped to their range, black for CMYK from the black
// generation (none: no black), none for RGB. Returns *targetCount device colours (one per
// correction value, in their order) with their not-yet-laid-out locations; a new array released
// with ZVReleaseChart and *targetCount.
KL_API ZVColorRef* ZVOptimizedTargetCreate(int kind, const ZVColorRef* corrections, unsigned long correctionCount,
    const ZVColorRef* targets, const ZVColorRef* measured, unsigned long patchCount, unsigned long* targetCount,
    ZVBlackGenerationRef blackGeneration, KLStatus* status);

#ifdef __cplusplus
}
#endif

#endif
