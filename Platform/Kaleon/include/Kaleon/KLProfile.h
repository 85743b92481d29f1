// ICC profiles, two-profile transforms and the display profiles of the monitors.
#ifndef KALEON_KLPROFILE_H
#define KALEON_KLPROFILE_H

#include "KLTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

KL_API ZVProfileRef ZVProfileFromPathCreate(ZVUniStringRef path, KLStatus* status);
// The largest profile file the engine reads, in bytes: the bound of a caller that reads a profile
// file for the engine.
KL_API unsigned long long ZVProfileLargestFileBytes(void);
// Holds the bytes of the profile file at path, read once by the caller from descriptor (still open):
// until the hold is released, every profile the engine reads from that path, on any thread, is read
// from these bytes and the path is not opened, so the reads of one task all see the one file the
// caller opened. The file is the one the descriptor reads (its device and inode), whatever the path
// names by the time the hold is made. A read is of the held file when its path is the path held,
// names the file read (by any name of it, links followed), or resolves to the file name the path
// resolved to, links followed, as after another file was renamed over it; a path spelled otherwise
// that names another file is not. The bytes are copied. No path, no bytes or a descriptor that
// names no file give KL_BAD_PARAMETER and no hold; more than ZVProfileLargestFileBytes gives
// KL_NOT_VALID_ICC and no hold; of two holds of one path, the later counts.
KL_API ZVProfileHoldRef ZVProfileHoldCreate(
    ZVUniStringRef path, int descriptor, const void* bytes, unsigned long long size, KLStatus* status);
KL_API void ZVProfileHoldRelease(ZVProfileHoldRef hold);
KL_API void ZVProfileRelease(ZVProfileRef profile);
// The four-letter ICC device class, e.g. "prtr", "mntr", "link", "scnr", "abst", "spac", "nmcl";
// a class the ICC does not define gives KL_NOT_VALID_ICC and no string.
KL_API ZVUniStringRef ZVProfileGetDeviceClass(ZVProfileRef profile, KLStatus* status);
// RGB 5, CMYK 9, 5..8 colours 13..16 (the ICC's '5CLR'..'8CLR' and the 'MCH5'..'MCH8' of older
// files), Lab 1, XYZ 0; anything else 29 with KL_COLORSPACE_NOTSUPPORTED.
KL_API ZVColorSpace ZVProfileGetColorSpace(ZVProfileRef profile, KLStatus* status);

// The header's encoded ICC version, e.g. 0x04300000 for 4.3.
KL_API unsigned long ZVProfileGetVersion(ZVProfileRef profile, KLStatus* status);
// The header's creation date and time of the profile file at path; outputs untouched on failure.
KL_API void ZVProfileGetCreationTime(
    ZVUniStringRef path, int* year, int* month, int* day, int* hour, int* minute, int* second, KLStatus* status);
// A new map of the 'meta' dictionary (the 'ZVmd' text of a version 2 profile), in the file's order,
// released by the caller; a name given twice keeps its first place and its last value.
// KL_ICC_MISS_TAG and null without one, KL_OUT_OF_RANGE for a tag over 1 MiB, KL_ERROR_READ_TAG
// for a damaged one.
KL_API ZVNameValueMapRef ZVProfileGetMetaDataMap(ZVProfileRef profile, KLStatus* status);
// A new string of the description ('desc'); KL_ICC_MISS_TAG and null without one.
KL_API ZVUniStringRef ZVProfileGetDescription(ZVProfileRef profile, KLStatus* status);
// The media white point ('wtpt') as XYZ with Y = 100; KL_ICC_MISS_TAG without one.
KL_API void ZVProfileGetWhiteXYZ(ZVProfileRef profile, double xyz[3], KLStatus* status);
// The luminance ('lumi') as XYZ in cd/m2; KL_ICC_MISS_TAG without one.
KL_API void ZVProfileGetLuminanceXYZ(ZVProfileRef profile, double xyz[3], KLStatus* status);
// The chromatic adaptation matrix ('chad'), row-major; KL_ICC_MISS_TAG without one.
KL_API void ZVProfileGetChromaticAdaptation(ZVProfileRef profile, double matrix[9], KLStatus* status);
// tag is a four-letter signature such as "wtpt"; any other text gives KL_BAD_PARAMETER.
KL_API bool ZVIsTagInProfile(ZVProfileRef profile, const char* tag, KLStatus* status);

// intent is the ICC rendering intent number (3 is absolute colorimetric).
KL_API ZVTransformRef ZVTransformCreateHandleFromTwoProfiles(
    const char* source, const char* destination, int intent, KLStatus* status);
KL_API void ZVTransformRelease(ZVTransformRef transform);
// The result is in the destination's data space on the engine scale.
KL_API ZVColorRef ZVTransformDoTransform(ZVTransformRef transform, ZVColorRef color, KLStatus* status);

// Path of the profile of monitor index. KL_NO_COLORGROUP_FOR_COLORSPEC and no string when the
// monitor has none. The variable KALEON_DISPLAY_PROFILE_<index> names one for tests.
KL_API ZVUniStringRef ZVDisplayProfileGetPathWithMonitorIndex(int index, KLStatus* status);

// The extra inks' colours from the colorant table ('clrt') of a 5- to 8-colour profile, as new Lab
// colours released with ZVReleaseChart; processInks receives the count
// of process inks before them (4). KL_COLORSPACE_NOTSUPPORTED for other spaces, KL_ICC_MISS_TAG without extra-ink
// entries.
KL_API void ZVProfileGetExtraColorData(
    ZVProfileRef profile, unsigned long* processInks, ZVColorRef** colors, unsigned long* count, KLStatus* status);
// The contrast ratio (white over black luminance) of the profile at path: the 'meta' entry
// "ContrastRatio" when there is one, else, for a display profile, 1 over the black point's Y.
// Returns non-zero on success.
KL_API int ZVProfileGetContrastRatio(ZVUniStringRef path, double* ratio, KLStatus* status);
// Device colours (RGB 0..255, inks 0..100) where the profile's round trip device-Lab-device-Lab
// errs most: the grey axis and the device gamut's surface. An array of count colours, released
// with ZVReleaseChart.
KL_API ZVColorRef* ZVOptimizedTargetCreateFromProfile(
    ZVUniStringRef path, long requested, unsigned long* count, KLStatus* status);
// Writes a CMYK + n printer profile ('5CLR'..'8CLR', n = count - 5, 1 to 4) of a multiplicative
// mixing model of the Lab colours paper, C, M, Y, K and the extra inks, in that order: one
// media-relative AToB table for all three intents, one BToA (the printer builds' separation: medium
// black, each extra ink in its solid's hue sector), the paper as white point, the gamut tag and the
// colorant table; through a temporary file beside path.
KL_API void ZVProfileCmykPlusNCreate(
    const ZVColorRef* colors, unsigned long count, ZVUniStringRef path, KLStatus* status);

#ifdef __cplusplus
}
#endif

#endif
