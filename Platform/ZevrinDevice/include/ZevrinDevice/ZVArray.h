// Ordered arrays of framework objects. An array holds a reference on each element.
#ifndef ZEVRINDEVICE_ZVARRAY_H
#define ZEVRINDEVICE_ZVARRAY_H

#include "ZVBase.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef const struct ZVArrayObject* ZVArrayRef;
typedef struct ZVArrayObject* ZVMutableArrayRef;

ZV_API ZVTypeID ZVArrayGetTypeID(void);

// A new, empty, mutable array.
ZV_API ZVMutableArrayRef ZVArrayCreate(void);
// An immutable array of count values; null when count is negative or a value is null.
ZV_API ZVArrayRef ZVArrayCreateWithValues(const ZVTypeRef* values, ZVIndex count);

// 0 for null or a non-array.
ZV_API ZVIndex ZVArrayGetCount(ZVArrayRef array);
// Borrowed; null for an index outside 0 .. count - 1.
ZV_API ZVTypeRef ZVArrayGetValueAtIndex(ZVArrayRef array, ZVIndex index);
// First index whose element ZVEqual's value, or kZVNotFound.
ZV_API ZVIndex ZVArrayGetFirstIndexOfValue(ZVArrayRef array, ZVTypeRef value);

// Mutators retain what they store and answer false, changing nothing, for an immutable array, a null
// value, the array itself as its own element or an index out of range (insertion takes 0 .. count).
ZV_API bool ZVArrayAppendValue(ZVMutableArrayRef array, ZVTypeRef value);
ZV_API bool ZVArrayInsertValueAtIndex(ZVMutableArrayRef array, ZVIndex index, ZVTypeRef value);
ZV_API bool ZVArraySetValueAtIndex(ZVMutableArrayRef array, ZVIndex index, ZVTypeRef value);
ZV_API bool ZVArrayRemoveValueAtIndex(ZVMutableArrayRef array, ZVIndex index);
ZV_API bool ZVArrayRemoveAllValues(ZVMutableArrayRef array);

#ifdef __cplusplus
}
#endif

#endif
