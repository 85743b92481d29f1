// Owning handles of the engine's profiles, strings and name-value maps, released on scope exit.
#ifndef VELQUOR_KALEONHANDLES_H
#define VELQUOR_KALEONHANDLES_H

#include <memory>
#include <type_traits>

#include "Kaleon/KLProfile.h"
#include "Kaleon/KLString.h"

namespace KaleonEngine {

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

} // namespace KaleonEngine

#endif
