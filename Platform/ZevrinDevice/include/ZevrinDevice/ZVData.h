// Byte blobs.
#ifndef ZEVRINDEVICE_ZVDATA_H
#define ZEVRINDEVICE_ZVDATA_H

#include "ZVBase.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef const struct ZVDataObject* ZVDataRef;
typedef struct ZVDataObject* ZVMutableDataRef;

// Largest blob, in bytes: the largest packet the device daemon carries.
enum { kZVDataMaxLength = 0x10000000 };

ZV_API ZVTypeID ZVDataGetTypeID(void);

// New mutable blobs: empty, or a copy of length bytes. Null for a negative length, a length above
// kZVDataMaxLength or null bytes with a length above 0.
ZV_API ZVMutableDataRef ZVDataCreate(void);
ZV_API ZVMutableDataRef ZVDataCreateWithBytes(const void* bytes, ZVIndex length);

// Valid until the blob changes or goes away; null for an empty blob, null or a non-blob.
ZV_API const void* ZVDataGetBytes(ZVDataRef data);
ZV_API ZVIndex ZVDataGetLength(ZVDataRef data);
// False, changing nothing, for an immutable blob or the refusals of ZVDataCreateWithBytes (the total
// counts against kZVDataMaxLength).
ZV_API bool ZVDataAppendBytes(ZVMutableDataRef data, const void* bytes, ZVIndex length);

#ifdef __cplusplus
}
#endif

#endif
