// Owning handles of the engine's objects, released on scope exit.
#ifndef VELQUOR_KALEONHANDLES_H
#define VELQUOR_KALEONHANDLES_H

#include <memory>
#include <type_traits>

#include "Kaleon/KLPrinterBuild.h"
#include "Kaleon/KLProfile.h"
#include "Kaleon/KLString.h"

namespace KaleonEngine {

// Any engine handle with its release call.
template <typename Handle, void (*Release)(Handle)> struct Releaser {
    // Release is a template argument, so the deleter stores nothing and the handle stays as small
    // as a plain pointer.
    void operator()(Handle h) const { Release(h); }
};
// Handle is itself a pointer type; unique_ptr wants the type pointed to, hence remove_pointer_t.
// The release call must take exactly a Handle and return void.
template <typename Handle, void (*Release)(Handle)>
using Owned = std::unique_ptr<std::remove_pointer_t<Handle>, Releaser<Handle, Release>>;

// Not called for null, since unique_ptr skips its deleter then.
struct ProfileRelease {
    void operator()(ZVProfileRef p) const { ZVProfileRelease(p); }
};
using ProfileHandle = std::unique_ptr<std::remove_pointer_t<ZVProfileRef>, ProfileRelease>;
struct StringRelease {
    void operator()(ZVUniStringRef s) const { ZVUniStringRelease(s); }
};
using StringHandle = std::unique_ptr<std::remove_pointer_t<ZVUniStringRef>, StringRelease>;
struct MapRelease {
    void operator()(ZVNameValueMapRef m) const { ZVNameValueMapRelease(m); }
};
using MapHandle = std::unique_ptr<std::remove_pointer_t<ZVNameValueMapRef>, MapRelease>;
using DeviceProfileHandle = Owned<ZVDeviceProfileRef, ZVDeviceProfileRelease>;

} // namespace KaleonEngine

#endif
