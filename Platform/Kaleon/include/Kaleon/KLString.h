// Unicode strings and name-value maps of the colour engine.
#ifndef KALEON_KLSTRING_H
#define KALEON_KLSTRING_H

#include <wchar.h>

#include "KLTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

// Strings. Null input gives null; release calls take null.
KL_API ZVUniStringRef ZVUniStringCreate(const char* utf8);
KL_API ZVUniStringRef ZVUniStringCreateFromWide(const wchar_t* text);
KL_API ZVUniStringRef ZVUniStringCreateFromMBCS(const char* text);
KL_API ZVUniStringRef ZVUniStringCopy(ZVUniStringRef str);
KL_API void ZVUniStringRelease(ZVUniStringRef str);
// UTF-8 copy, freed with ZVUniCStringRelease.
KL_API char* ZVUniStringCopyCStringData(ZVUniStringRef str);
KL_API void ZVUniCStringRelease(char* data);
// Borrowed views, valid while the string lives; null for a null string.
KL_API const wchar_t* ZVUniStringToWide(ZVUniStringRef str);
KL_API const char* ZVUniStringToUtf8(ZVUniStringRef str);

// Name-value maps: engine strings to engine strings, reference-counted.
KL_API ZVNameValueMapRef ZVNameValueMapCreate(KLStatus* status);
KL_API ZVNameValueMapRef ZVNameValueMapRetain(ZVNameValueMapRef map);
KL_API void ZVNameValueMapRelease(ZVNameValueMapRef map);
// Copies key and value; a present key is replaced.
KL_API void ZVNameValueMapAddValue(ZVNameValueMapRef map, ZVUniStringRef key, ZVUniStringRef value, KLStatus* status);
// Borrowed: valid while the map holds the key. Null with KL_NOT_PRESENT when absent.
KL_API ZVUniStringRef ZVNameValueMapGetValue(ZVNameValueMapRef map, ZVUniStringRef key, KLStatus* status);
// A new array of count new strings (keys in insertion order); free with ZVNameValueMapNamesRelease.
KL_API ZVUniStringRef* ZVNameValueMapGetNames(ZVNameValueMapRef map, unsigned long* count, KLStatus* status);
KL_API void ZVNameValueMapNamesRelease(ZVUniStringRef* names, unsigned long count);

#ifdef __cplusplus
}
#endif

#endif
