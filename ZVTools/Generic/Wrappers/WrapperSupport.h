// What the wrapper members of this folder share: the logs and owned engine handles.
#ifndef VELQUOR_WRAPPERSUPPORT_H
#define VELQUOR_WRAPPERSUPPORT_H

#include <memory>
#include <type_traits>

#include "Customization.h"
#include "Kaleon/KLColor.h"
#include "Kaleon/KLProfile.h"
#include "Kaleon/KLString.h"
#include "Logger.h"

namespace wrappers {

inline Logger* mainLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("Logger.txt"));
}

inline Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

template <typename Handle, void (*Release)(Handle)> struct Releaser {
    void operator()(Handle h) const { Release(h); }
};
template <typename Handle, void (*Release)(Handle)>
using Owned = std::unique_ptr<std::remove_pointer_t<Handle>, Releaser<Handle, Release>>;

using ColorHandle = Owned<ZVColorRef, ZVColorRelease>;
using ProfileHandle = Owned<ZVProfileRef, ZVProfileRelease>;
using TransformHandle = Owned<ZVTransformRef, ZVTransformRelease>;
using StringHandle = Owned<ZVUniStringRef, ZVUniStringRelease>;

// A colour array of an engine call, released with its count.
struct ChartArray {
    ZVColorRef* colors = nullptr;
    unsigned long count = 0;
    ChartArray() = default;
    ChartArray(const ChartArray&) = delete;
    ChartArray& operator=(const ChartArray&) = delete;
    ~ChartArray() { ZVReleaseChart(colors, count); }
};

} // namespace wrappers

#endif
