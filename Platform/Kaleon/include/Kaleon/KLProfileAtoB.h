// Colours sampled from a profile's AToB0 table: device values on an even grid over the device space
// and their Lab D50.
#ifndef KALEON_KLPROFILEATOB_H
#define KALEON_KLPROFILEATOB_H

#include "KLTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

// Device values on the engine scale (RGB 0..255, inks 0..100): 9 steps per channel for RGB, 5 for
// CMYK, 3 for up to six inks, else 2; Lab from AToB0. Both arrays belong to the caller
// (ZVColorArrayRelease). KL_ICC_MISS_TAG for a profile without AToB0.
KL_API void ZVProfileGetColorDataFromAtoBOfProfile(
    ZVProfileRef profile, ZVColorRef** device, ZVColorRef** lab, unsigned long* count, KLStatus* status);
KL_API void ZVProfileGetColorDataFromAtoBAtPath(
    ZVUniStringRef path, ZVColorRef** device, ZVColorRef** lab, unsigned long* count, KLStatus* status);

#ifdef __cplusplus
}

inline void ZVProfileGetColorDataFromAtoB(
    ZVProfileRef profile, ZVColorRef** device, ZVColorRef** lab, unsigned long* count, KLStatus* status)
{
    ZVProfileGetColorDataFromAtoBOfProfile(profile, device, lab, count, status);
}
inline void ZVProfileGetColorDataFromAtoB(
    ZVUniStringRef path, ZVColorRef** device, ZVColorRef** lab, unsigned long* count, KLStatus* status)
{
    ZVProfileGetColorDataFromAtoBAtPath(path, device, lab, count, status);
}
#endif

#endif
