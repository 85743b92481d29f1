// Two-profile transforms shared by every handle made from the same two files, so that a caller
// converting colour after colour through new handles reads and links the profiles only once.
#ifndef KALEON_LINKEDTRANSFORMS_H
#define KALEON_LINKEDTRANSFORMS_H

#include <lcms2.h>

#include <memory>

#include "Kaleon/KLTypes.h"

namespace kaleon {

struct LinkedTransform {
    cmsHTRANSFORM handle = nullptr;
    ZVColorSpace source = kZVColorSpaceUnset;
    ZVColorSpace destination = kZVColorSpaceUnset;
    LinkedTransform() = default;
    LinkedTransform(const LinkedTransform&) = delete;
    LinkedTransform& operator=(const LinkedTransform&) = delete;
    ~LinkedTransform()
    {
        if (handle)
            cmsDeleteTransform(handle);
    }
};

// The transform from the profile file source to destination, made again whenever either file is
// no longer the one it was made from (another file, other bytes, gone). Null with the status of
// the failure (KL_ERROR_OPEN_PROFILE, KL_COLORSPACE_NOTSUPPORTED, KL_ERROR_CREATING_TRANSFORM);
// failures are not kept. Safe from any thread; the transform is used without its pixel cache, so
// threads may run it at once.
std::shared_ptr<const LinkedTransform> linkedTransform(
    const char* source, const char* destination, int intent, KLStatus* status);

} // namespace kaleon

#endif
