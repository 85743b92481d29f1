// Reference-counted framework objects: the handle type, counting, type identity, equality and hashing.
//
// Every framework object starts with one reference. Results of calls whose names hold Create or Copy
// belong to the caller, who gives them back with ZVRelease; Get results are borrowed and stay valid
// while their owner lives. Counting is atomic, so objects may be retained and released on any thread;
// the contents of a mutable object must not be changed while another thread reads it.
//
// Accessors check the type of the object they are given: a null handle or an object of another type
// reads as absent (null, 0, false or an empty result) and mutators refuse it.
#ifndef ZEVRINDEVICE_ZVBASE_H
#define ZEVRINDEVICE_ZVBASE_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#if defined(__GNUC__)
#define ZV_API __attribute__((visibility("default")))
#define ZV_PRINTF(formatIndex, firstArgument) __attribute__((format(printf, formatIndex, firstArgument)))
#else
#define ZV_API
#define ZV_PRINTF(formatIndex, firstArgument)
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef const void* ZVTypeRef;
typedef unsigned long ZVTypeID;
typedef long ZVIndex;
typedef int32_t ZVHashCode;

enum { kZVNotFound = -1 };

// Null gives null; retaining and releasing objects that live for the run (constants, the center) does nothing.
ZV_API ZVTypeRef ZVRetain(ZVTypeRef object);
ZV_API void ZVRelease(ZVTypeRef object);
// 0 for null, -1 for objects that live for the run.
ZV_API ZVIndex ZVGetRetainCount(ZVTypeRef object);

// 0 for null. Each type has its own getter (ZVStringGetTypeID, ZVArrayGetTypeID, ...).
ZV_API ZVTypeID ZVGetTypeID(ZVTypeRef object);
// The handle type's name, "ZVStringRef" for strings; null for an unknown id.
ZV_API const char* ZVGetTypeName(ZVTypeID type);

// The object when it is of the named handle type ("ZVStringRef", "ZVArrayRef", ...), else null.
// "ZVMutableArrayRef", "ZVMutableDictionaryRef" and "ZVMutableDataRef" match mutable objects only;
// "ZVTypeRef" matches every object.
ZV_API ZVTypeRef ZVDynamicCastHelper(ZVTypeRef object, const char* typeName);
#define __ZVDynamicCastHelper ZVDynamicCastHelper
#define ZVDynamicCast(object, Type) ((Type)ZVDynamicCastHelper((object), #Type))

// Values (strings, numbers, arrays, dictionaries, data) compare by content, numbers by numeric value;
// every other object only equals itself. Two nulls are equal.
ZV_API bool ZVEqual(ZVTypeRef a, ZVTypeRef b);
// Equal values hash alike. Strings hash to 32-bit FNV-1a of their UTF-8 bytes, the same in every
// process; objects without a value hash by identity.
ZV_API ZVHashCode ZVHash(ZVTypeRef object);
// An immutable copy of a value (a mutable container's elements are shared, not copied); an immutable
// value gives itself, retained. Null for null and for objects that are not values.
ZV_API ZVTypeRef ZVCopy(ZVTypeRef object);

#ifdef __cplusplus
}
#endif

#endif
