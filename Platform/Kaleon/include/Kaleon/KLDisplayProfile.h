// Display profiles: the parameters of a display profile build and the display-profile object that
// proposes targets, takes measurements and flare readings, builds the profile and writes it.
//
// Measurements are emissive: XYZ in cd/m2 or spectral radiance in W/(sr m2 nm). RGB is 0..255.
//
// What the build makes of the parameters:
// - White: the target's chromaticity (an illuminant, daylight, x y, u'v', or a kept or taken white
//   measurement); the display's own with a native white.
// - Luminance: with the hit-target flag set (the default) the calibrated white has the target
//   luminosity (a kept luminance measurement's value for type 3; for type 4 without a target, the
//   white measurement's Y), as far as the display reaches at that white; with the flag clear, or
//   a native luminance, it is as bright as the display gives at that white.
// - Gamma: a pure power, the sRGB curve, the display's own response, or a custom ICC parametric
//   curve, which the profile's TRCs then carry as a parametric curve (ICC function type 4, the
//   custom curve scaled above the profile's black); a custom curve must give 1 at full drive.
// - Black: the black luminance when above 0, else the calibrated white / contrast ratio when the
//   ratio is above 1, never below the display's own black; the video LUT lifts it and the TRCs
//   start at it. A black at or above the white fails the build with KL_BAD_PARAMETER.
// - CIECAM02: with an ambient reading (the parameters', else the flare readings') the tone curve's
//   exponent is scaled so a mid grey keeps its CIECAM02 lightness in the surround the reading
//   gives (dim or dark) against an average one; nothing changes without a reading.
#ifndef KALEON_KLDISPLAYPROFILE_H
#define KALEON_KLDISPLAYPROFILE_H

#include "KLTypes.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _ZVProfileDisplayParams* ZVProfileDisplayParamsRef;
typedef struct _ZVDisplayProfileObject* ZVDisplayProfileObjectRef;

// White-point types.
enum {
    kZVDisplayWhiteStandardIlluminant = 0, // D50, D55, D65, D75 by index 0..3
    kZVDisplayWhiteNative = 1,
    kZVDisplayWhiteCustomXy = 3,
    kZVDisplayWhiteCustomUpVp = 4,
    kZVDisplayWhiteDaylight = 5,
    kZVDisplayWhiteSavedMeasurement = 6,
    kZVDisplayWhiteMeasurement = 7
};
// Gamma types.
enum { kZVDisplayGammaStandard = 0, kZVDisplayGammaCustom = 1, kZVDisplayGammaSRGB = 2, kZVDisplayGammaNative = 3 };
// Luminance types; 2 is the display's own maximum, the others aim at the target luminosity.
enum {
    kZVDisplayLuminanceStandard = 0,
    kZVDisplayLuminanceCustom = 1,
    kZVDisplayLuminanceNative = 2,
    kZVDisplayLuminanceSavedMeasurement = 3,
    kZVDisplayLuminanceSameAsWhite = 4,
    kZVDisplayLuminanceMeasurement = 5
};
// Profile types: 0 table based (A2B0 and B2A0 beside the matrix and curves), 1 matrix/shaper;
// -1 unset means 1.
enum { kZVDisplayProfileTable = 0, kZVDisplayProfileMatrix = 1 };

// Parameters. A new object has a native white, gamma and luminance, ICC version 4, Bradford
// adaptation, a matrix profile, display type 1, 11 initial patches and 4 grid points.
KL_API ZVProfileDisplayParamsRef ZVProfileDisplayParamsCreate(KLStatus* status);
KL_API void ZVProfileDisplayParamsRelease(ZVProfileDisplayParamsRef params);

KL_API void ZVProfileDisplayParamsSetContrastRatio(ZVProfileDisplayParamsRef params, double ratio, KLStatus* status);
KL_API double ZVProfileDisplayParamsGetContrastRatio(ZVProfileDisplayParamsRef params, KLStatus* status);
KL_API void ZVProfileDisplayParamsSetBlackLuminance(ZVProfileDisplayParamsRef params, double cdm2, KLStatus* status);
KL_API double ZVProfileDisplayParamsGetBlackLuminance(ZVProfileDisplayParamsRef params, KLStatus* status);
// Grid points per channel (2..17) of the second target list; 0 gives an empty list.
KL_API void ZVProfileDisplayParamsSetNumIterativeGridPoints(
    ZVProfileDisplayParamsRef params, int points, KLStatus* status);
// Patches (0, or 5..255) of the first target list: black, white, primaries and ramps.
KL_API void ZVProfileDisplayParamsSetNumInitialPatchSet(ZVProfileDisplayParamsRef params, int count, KLStatus* status);
// 2 or 4.
KL_API void ZVProfileDisplayParamsSetProfileVersion(ZVProfileDisplayParamsRef params, int version, KLStatus* status);
KL_API int ZVProfileDisplayParamsGetProfileVersion(ZVProfileDisplayParamsRef params, KLStatus* status);
// kZVAdaptationBradford, CAT02, Sharp or CMCCAT2000; -1 means Bradford.
KL_API void ZVProfileDisplayParamsSetChromaticAdaptation(
    ZVProfileDisplayParamsRef params, int adaptation, KLStatus* status);
KL_API int ZVProfileDisplayParamsGetChromaticAdaptation(ZVProfileDisplayParamsRef params, KLStatus* status);
KL_API void ZVProfileDisplayParamsSetProfileType(ZVProfileDisplayParamsRef params, int type, KLStatus* status);
KL_API int ZVProfileDisplayParamsGetProfileType(ZVProfileDisplayParamsRef params, KLStatus* status);
// 0 projector, 1 display.
KL_API void ZVProfileDisplayParamsSetDisplayType(ZVProfileDisplayParamsRef params, int type, KLStatus* status);
// The entries of the profile's 'meta' dictionary; the map is copied.
KL_API void ZVProfileDisplayParamsSetDictTagMap(
    ZVProfileDisplayParamsRef params, ZVNameValueMapRef map, KLStatus* status);
// The parameters retain the map, so entries added later belong to them.
KL_API void ZVProfileDisplayParamsSetCustomAttributes(
    ZVProfileDisplayParamsRef params, ZVNameValueMapRef map, KLStatus* status);
// A +1 reference the caller releases; null with KL_NOT_PRESENT when none is set.
KL_API ZVNameValueMapRef ZVProfileDisplayParamsGetCustomAttributes(ZVProfileDisplayParamsRef params, KLStatus* status);

// Gamma 1.0..4.0 as a pure power; the sRGB curve; the display's own response.
KL_API void ZVProfileDisplayParamsSetGamma(ZVProfileDisplayParamsRef params, double gamma, KLStatus* status);
KL_API void ZVProfileDisplayParamsSetSRGBGamma(ZVProfileDisplayParamsRef params, KLStatus* status);
KL_API void ZVProfileDisplayParamsSetNativeGamma(ZVProfileDisplayParamsRef params, KLStatus* status);
KL_API int ZVProfileDisplayParamsGetGammaType(ZVProfileDisplayParamsRef params, KLStatus* status);
KL_API double ZVProfileDisplayParamsGetGamma(ZVProfileDisplayParamsRef params, KLStatus* status);

// Daylight of 4000..25000 K.
KL_API void ZVProfileDisplayParamsSetWhitePointDaylightTemp(
    ZVProfileDisplayParamsRef params, double kelvin, KLStatus* status);
// A white chromaticity x, y (Y is kept for the record) under the white-point type given (3, 6 or 7).
KL_API void ZVProfileDisplayParamsSetWhiteYxy(
    ZVProfileDisplayParamsRef params, double Y, double x, double y, int type, KLStatus* status);
// 0 D50, 1 D55, 2 D65, 3 D75.
KL_API void ZVProfileDisplayParamsSetWhitePointCIEIlluminant(
    ZVProfileDisplayParamsRef params, int index, KLStatus* status);
KL_API void ZVProfileDisplayParamsSetNativeWhitePoint(ZVProfileDisplayParamsRef params, KLStatus* status);
KL_API int ZVProfileDisplayParamsGetWhitePointType(ZVProfileDisplayParamsRef params, KLStatus* status);

KL_API void ZVProfileDisplayParamsSetLuminanceType(ZVProfileDisplayParamsRef params, int type, KLStatus* status);
KL_API int ZVProfileDisplayParamsGetLuminanceType(ZVProfileDisplayParamsRef params, KLStatus* status);
KL_API void ZVProfileDisplayParamsSetTargetLuminosity(ZVProfileDisplayParamsRef params, double cdm2, KLStatus* status);
KL_API double ZVProfileDisplayParamsGetTargetLuminosity(ZVProfileDisplayParamsRef params, KLStatus* status);
// Ambient illuminance in lux; -1 means none.
KL_API void ZVProfileDisplayParamsSetAmbient(ZVProfileDisplayParamsRef params, double lux, KLStatus* status);
KL_API double ZVProfileDisplayParamsGetAmbient(ZVProfileDisplayParamsRef params, KLStatus* status);

// Whether the build reaches the target luminosity (1, the default) or keeps the display's own.
KL_API void ZVProfileDisplayParamsSetHitTargetLuminosity(ZVProfileDisplayParamsRef params, int hit, KLStatus* status);
// A kept luminance measurement: its name, a Yxy colour or a 31/36-value spectrum, and the luminance;
// the luminance type becomes 3. The getter hands out a new string and colour the caller releases
// (KL_NOT_PRESENT when none is set).
KL_API void ZVProfileDisplayParamsSetMeasuredLuminance(
    ZVProfileDisplayParamsRef params, ZVUniStringRef name, ZVColorRef color, double luminance, KLStatus* status);
KL_API void ZVProfileDisplayParamsGetMeasuredLuminance(
    ZVProfileDisplayParamsRef params, ZVUniStringRef* name, ZVColorRef* color, double* luminance, KLStatus* status);
// The white point as it was set: the illuminant index (-1 when none), the daylight temperature,
// the Yxy of the custom, measurement and u'v' kinds, and u'v' itself (type 4).
KL_API int ZVProfileDisplayParamsGetWhitePointCIEIlluminant(ZVProfileDisplayParamsRef params, KLStatus* status);
KL_API double ZVProfileDisplayParamsGetWhitePointDaylightTemp(ZVProfileDisplayParamsRef params, KLStatus* status);
KL_API void ZVProfileDisplayParamsGetWhiteYxy(
    ZVProfileDisplayParamsRef params, double* Y, double* x, double* y, KLStatus* status);
KL_API void ZVProfileDisplayParamsSetWhiteYupvp(
    ZVProfileDisplayParamsRef params, double Y, double up, double vp, KLStatus* status);
KL_API void ZVProfileDisplayParamsGetWhiteYupvp(
    ZVProfileDisplayParamsRef params, double* Y, double* up, double* vp, KLStatus* status);
// A kept white measurement (white type 6): a name and a Yxy colour or a 31/36-value spectrum.
KL_API void ZVProfileDisplayParamsSetMeasuredWhitePoint(
    ZVProfileDisplayParamsRef params, ZVUniStringRef name, ZVColorRef color, KLStatus* status);
KL_API void ZVProfileDisplayParamsGetMeasuredWhitePoint(
    ZVProfileDisplayParamsRef params, ZVUniStringRef* name, ZVColorRef* color, KLStatus* status);
// The ICC parametric curve of type 3 (gamma, a, b, c, d); gamma type 1. The getter fills five values.
KL_API void ZVProfileDisplayParamsSetCustomGamma(
    ZVProfileDisplayParamsRef params, double gamma, double a, double b, double c, double d, KLStatus* status);
KL_API void ZVProfileDisplayParamsGetCustomGamma(ZVProfileDisplayParamsRef params, double* values, KLStatus* status);
KL_API void ZVProfileDisplayParamsSetUseCIECAM02(ZVProfileDisplayParamsRef params, int use, KLStatus* status);
KL_API int ZVProfileDisplayParamsGetUseCIECAM02(ZVProfileDisplayParamsRef params, KLStatus* status);
KL_API void ZVProfileDisplayParamsSetHasInternalLUTs(ZVProfileDisplayParamsRef params, int has, KLStatus* status);
// Linear-video-LUT mode: the profile's 'vcgt' is the identity and the calibration curves go into
// the display-LUT tag (KL_DISPLAY_LUT_TAG_SIGNATURE), for a monitor that loads them itself.
KL_API void ZVProfileDisplayParamsSetApplyLinearVideoLuts(
    ZVProfileDisplayParamsRef params, int apply, KLStatus* status);
KL_API int ZVProfileDisplayParamsGetApplyLinearVideoLuts(ZVProfileDisplayParamsRef params, KLStatus* status);
// The make-and-model tag: whether to write it and its four values (manufacturer code packed as in
// the EDID, product code, serial number, (year - 1990) * 256 + week). The tag: 'mmod', four
// reserved bytes, the four values as big-endian 32-bit numbers, zeros up to 40 bytes.
KL_API void ZVProfileDisplayParamsSetWrite_mmod_Tag(ZVProfileDisplayParamsRef params, int write, KLStatus* status);
KL_API void ZVProfileDisplayParamsSet_mmod_TagInfo(ZVProfileDisplayParamsRef params, unsigned int manufacturer,
    unsigned int model, unsigned int serial, unsigned int date, KLStatus* status);
// The four values of the display the registry numbers displayId, from its EDID (zeros without a
// valid one); KL_OUT_OF_RANGE for a display the registry does not list.
KL_API void ZVGet_mmod_TagInfo(int displayId, unsigned int* manufacturer, unsigned int* model, unsigned int* serial,
    unsigned int* date, KLStatus* status);

// The object keeps a copy of the parameters.
KL_API ZVDisplayProfileObjectRef ZVDisplayProfileObjectRefCreate(ZVProfileDisplayParamsRef params, KLStatus* status);
KL_API void ZVDisplayProfileObjectRefRelease(ZVDisplayProfileObjectRef object);
// Replaces the object's parameters by a copy. A fitted display stays: the next save renders the
// profile from it and these parameters without a rebuild.
KL_API KLStatus ZVDisplayProfileObjectModifyParameters(
    ZVDisplayProfileObjectRef object, ZVProfileDisplayParamsRef params);
// RGB targets of the current parameters: selector false the initial set (black, white, primaries,
// channel and grey ramps), true the grid. The array belongs to the object and stays valid until
// the next target call or the release; it is never null on success, even for count 0.
KL_API ZVColorRef* ZVDisplayProfileObjectGetTargetPreview(
    ZVDisplayProfileObjectRef object, unsigned long* count, bool selector, KLStatus* status);
// The RGB targets to measure next: the initial set while the object holds no patches, then the
// grid points no patch has covered yet (count 0 once all are). Owned like the preview.
KL_API ZVColorRef* ZVDisplayProfileObjectGetNextTarget(ZVDisplayProfileObjectRef object, long* count, KLStatus* status);
// The RGB targets of a uniformity check at each grid cell: table 15 holds white, red, green, blue
// and black, of which the first colourCount (1 to 5) are given. The array belongs to the engine and
// stays valid until the next call.
KL_API ZVColorRef* ZVDisplayUniformityGetPrimaryTarget(int table, int colourCount, long* count, KLStatus* status);
// The RGB that shows each Lab D50 colour on the display as measured so far (on an sRGB display
// before any measurement); count colours, owned by the object like the preview.
KL_API ZVColorRef* ZVDisplayProfileObjectGetTargetForColors(
    ZVDisplayProfileObjectRef object, ZVColorRef* labColors, unsigned long count, KLStatus* status);
// Adds count patches: RGB targets and their emissive XYZ or spectral measurements. Nothing is added
// when any pair is refused.
KL_API KLStatus ZVDiplayProfileObjectSetPatches(
    ZVDisplayProfileObjectRef object, ZVColorRef* rgbColors, ZVColorRef* measuredColors, unsigned long count);
// Adds readings of the light the screen reflects (XYZ or spectral), subtracted from every
// measurement at the build; ambient is the light level in lux, -1 when not measured.
KL_API KLStatus ZVDiplayProfileObjectAddFlareMeasurements(
    ZVDisplayProfileObjectRef object, ZVColorRef* flareColors, unsigned long count, double ambient);
// Fits the display to the patches and flare so far and checks that the current parameters can be
// met. Needs black, the three primaries at full drive and a ramp or grey step per channel;
// KL_NOT_PRESENT without them. A failed build keeps the display fitted before.
KL_API KLStatus ZVDiplayProfileObjectBuildProfile(ZVDisplayProfileObjectRef object);
// Renders the profile of the fitted display under the object's current parameters and writes it to
// path with the CxF3 text embedded (none when it is empty), through a temporary file beside path;
// KL_OBJECT_NOT_INITIALIZED (33) before a build. On KL_FILE_CREATE_ERROR (37) and
// KL_FILE_WRITE_ERROR (39) errno says why.
KL_API KLStatus ZVDisplayProfileObjectSaveProfile(
    ZVDisplayProfileObjectRef object, ZVUniStringRef cxfText, ZVUniStringRef path);

// The signature of the private tag that carries the embedded CxF3 text ('ZVcx').
#define KL_CXF_TAG_SIGNATURE 0x5A566378u

// The signature of the private tag that carries the display LUT a linear-video-LUT build keeps
// apart from its identity 'vcgt' ('ZVdl'): type signature 'ZVdl', four reserved bytes, a
// big-endian 32-bit value count, then the values, big-endian 16-bit, red, green, blue.
#define KL_DISPLAY_LUT_TAG_SIGNATURE 0x5A56646Cu

// The profile's video LUT ('vcgt') as 16-bit values, red, green and blue: a formula at 256 inputs
// (entry i at i x 257), a table with its own entry count. On entry *count is the room in values;
// on return it is the number of values the LUT has, and values is written only when they fit
// (KL_BUFFER_TOO_SMALL otherwise). KL_ICC_MISS_TAG without a 'vcgt', KL_FILE_OPEN_ERROR when the
// file is no profile.
KL_API void ZVProfileExtractLutData(ZVUniStringRef path, uint16_t* values, unsigned long* count, KLStatus* status);
// The same for the private display-LUT tag; a null values asks for the count only.
KL_API void ZVProfileExtractDisplayLutData(
    ZVUniStringRef path, uint16_t* values, unsigned long* count, KLStatus* status);
// Loads 768 values (red, green, blue, 256 each) into the gamma ramp of the registry's display: the
// CRTC of its X output and, with simulation on, the virtual scene's display of that number.
// KL_BAD_PARAMETER for another count, KL_OUT_OF_RANGE for a negative display, KL_NOT_IMPLEMENTED
// when nothing took the ramp (no such display; no X server: Wayland gives clients no gamma
// interface).
KL_API void ZVSetLUTs(int displayId, const uint16_t* values, unsigned long count, KLStatus* status);
// The number of displays the registry lists.
KL_API int ZVGetDisplayCount(KLStatus* status);

#ifdef __cplusplus
}
#endif

#endif
