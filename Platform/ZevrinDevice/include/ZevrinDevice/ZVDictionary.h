// Dictionaries from keys to objects, in insertion order. Keys compare with ZVEqual; a dictionary keeps
// an immutable copy of each key (ZVCopy) and a reference on each object.
#ifndef ZEVRINDEVICE_ZVDICTIONARY_H
#define ZEVRINDEVICE_ZVDICTIONARY_H

#include "ZVArray.h"
#include "ZVBase.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef const struct ZVDictionaryObject* ZVDictionaryRef;
typedef struct ZVDictionaryObject* ZVMutableDictionaryRef;

ZV_API ZVTypeID ZVDictionaryGetTypeID(void);

// A new, empty, mutable dictionary.
ZV_API ZVMutableDictionaryRef ZVDictionaryCreate(void);

// 0 for null or a non-dictionary.
ZV_API ZVIndex ZVDictionaryGetCount(ZVDictionaryRef dictionary);
// Borrowed; null when the key is absent.
ZV_API ZVTypeRef ZVDictionaryGetObjectForKey(ZVDictionaryRef dictionary, ZVTypeRef key);
// The entry at a position of the insertion order, borrowed; null out of range.
ZV_API ZVTypeRef ZVDictionaryGetKeyAtIndex(ZVDictionaryRef dictionary, ZVIndex index);
ZV_API ZVTypeRef ZVDictionaryGetObjectAtIndex(ZVDictionaryRef dictionary, ZVIndex index);
// A new immutable array of the keys in insertion order; null for null or a non-dictionary.
ZV_API ZVArrayRef ZVDictionaryCopyAllKeys(ZVDictionaryRef dictionary);

// The object comes before the key. A present key keeps its position and gets the new object. False,
// changing nothing, for an immutable dictionary, a null object or key, a key that is not a value
// (ZVCopy gives null) or the dictionary itself as object.
ZV_API bool ZVDictionarySetObjectForKey(ZVMutableDictionaryRef dictionary, ZVTypeRef object, ZVTypeRef key);
// False when the key is absent or the dictionary immutable.
ZV_API bool ZVDictionaryRemoveObjectForKey(ZVMutableDictionaryRef dictionary, ZVTypeRef key);
ZV_API bool ZVDictionaryRemoveAllObjects(ZVMutableDictionaryRef dictionary);

#ifdef __cplusplus
}
#endif

#endif
