#include "ZevrinDevice/ZVDeviceCenter.h"
#include "ZevrinDevice/ZVString.h"

#ifndef ZEVRIN_DEVICE_VERSION
#error "ZEVRIN_DEVICE_VERSION comes from the build"
#endif

extern "C" ZVStringRef ZVDeviceCenterGetVersion(ZVDeviceCenterRef center)
{
    // Only the distributed center and its clients answer; anything else is a caller's mistake.
    if (!center || ZVGetTypeID(center) != ZVDeviceCenterGetTypeID())
        return nullptr;
    // A constant string: never freed, so callers that do not release it leak nothing.
    return ZVConstStringCreateWithCString(ZEVRIN_DEVICE_VERSION);
}
