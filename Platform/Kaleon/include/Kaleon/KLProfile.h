// ICC profiles, two-profile transforms and the display profiles of the monitors.
#ifndef KALEON_KLPROFILE_H
#define KALEON_KLPROFILE_H

#include "KLTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

KL_API ZVProfileRef ZVProfileFromPathCreate(ZVUniStringRef path, KLStatus* status);
KL_API void ZVProfileRelease(ZVProfileRef profile);
// The four-letter ICC device class, e.g. "prtr", "mntr", "link", "scnr", "abst", "spac", "nmcl".
KL_API ZVUniStringRef ZVProfileGetDeviceClass(ZVProfileRef profile, KLStatus* status);
// RGB 5, CMYK 9, 5..8 colours 13..16, Lab 1, XYZ 0; anything else 29 with a status.
KL_API ZVColorSpace ZVProfileGetColorSpace(ZVProfileRef profile, KLStatus* status);

// The header's encoded ICC version, e.g. 0x04300000 for 4.3.
KL_API unsigned long ZVProfileGetVersion(ZVProfileRef profile, KLStatus* status);
// The header's creation date and time of the profile file at path; outputs untouched on failure.
KL_API void ZVProfileGetCreationTime(
    ZVUniStringRef path, int* year, int* month, int* day, int* hour, int* minute, int* second, KLStatus* status);
// A new map of the 'meta' dictionary, released by the caller; KL_ICC_MISS_TAG and null without one.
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

#ifdef __cplusplus
}
#endif

#endif
