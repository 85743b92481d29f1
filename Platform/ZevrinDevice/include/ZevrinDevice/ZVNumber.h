// Immutable numbers: integers, doubles and booleans.
#ifndef ZEVRINDEVICE_ZVNUMBER_H
#define ZEVRINDEVICE_ZVNUMBER_H

#include "ZVBase.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef const struct ZVNumberObject* ZVNumberRef;

ZV_API ZVTypeID ZVNumberGetTypeID(void);

ZV_API ZVNumberRef ZVNumberCreateWithInteger(int64_t value);
ZV_API ZVNumberRef ZVNumberCreateWithDouble(double value);
ZV_API ZVNumberRef ZVNumberCreateWithBoolean(bool value);

// Each getter converts from the kind the number was made with; null or a non-number gives 0 or false.
// Doubles become integers toward zero, clamped to the range; NaN gives 0.
ZV_API int64_t ZVNumberGetInteger(ZVNumberRef number);
ZV_API double ZVNumberGetDouble(ZVNumberRef number);
ZV_API float ZVNumberGetFloat(ZVNumberRef number);
ZV_API bool ZVNumberGetBoolean(ZVNumberRef number);
// True for a number made from a double.
ZV_API bool ZVNumberIsFloatType(ZVNumberRef number);
// True for a boolean (booleans are numbers here; a plug-in may refuse them where it wants a number).
ZV_API bool ZVNumberIsBooleanType(ZVNumberRef number);

#ifdef __cplusplus
}
#endif

#endif
