// ICC profiles loaded into memory to be changed and saved back over their file.
#ifndef KALEON_KLEDITABLEPROFILE_H
#define KALEON_KLEDITABLEPROFILE_H

#include "KLTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

// Reads the whole file; the file is not kept open.
KL_API ZVEditableICCProfileRef ZVEditableICCProfileFromPathCreate(ZVUniStringRef path, KLStatus* status);
KL_API void ZVEditableICCProfileRelease(ZVEditableICCProfileRef profile);
KL_API bool ZVEditableICCProfileHasTag(ZVEditableICCProfileRef profile, const char* tag, KLStatus* status);
// The values of an XYZ tag ("wtpt", "bkpt", "lumi", "rXYZ", "gXYZ", "bXYZ") as XYZ colours,
// released with ZVColorArrayRelease: the colour tags with Y = 100 for the PCS white, "lumi" in cd/m2
// as stored. KL_ICC_MISS_TAG without the tag.
KL_API ZVColorRef* ZVEditableICCProfileGetXYZTagValues(
    ZVEditableICCProfileRef profile, const char* tag, unsigned long* count, KLStatus* status);
// Replaces or adds an XYZ tag, on the scales above; these tags hold one value.
KL_API void ZVEditableICCProfileSetXYZTagValues(
    ZVEditableICCProfileRef profile, const char* tag, ZVColorRef* colors, unsigned long count, KLStatus* status);
// Adds the entries of map to the 'meta' dictionary, replacing entries of the same name.
KL_API void ZVEditableICCProfileSetMetaDataMap(
    ZVEditableICCProfileRef profile, ZVNameValueMapRef map, KLStatus* status);
// Writes the profile with a new profile ID to a temporary file beside the original and renames it
// over the original, so a failed save leaves the old file whole.
KL_API void ZVEditableICCProfileSave(ZVEditableICCProfileRef profile, KLStatus* status);
// The same to another path (temporary file beside it, renamed over it).
KL_API void ZVEditableICCProfileSaveToPath(ZVEditableICCProfileRef profile, ZVUniStringRef path, KLStatus* status);

#ifdef __cplusplus
}
#endif

#endif
