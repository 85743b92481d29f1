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
