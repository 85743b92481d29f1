// Immutable UTF-8 strings, and the numbers that travel as strings.
#ifndef ZEVRINDEVICE_ZVSTRING_H
#define ZEVRINDEVICE_ZVSTRING_H

#include "ZVBase.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef const struct ZVStringObject* ZVStringRef;

typedef unsigned int ZVStringCompareOptions;
enum { kZVCompareCaseInsensitive = 1 };

// Text encodings of the calls that name one. UTF-8 is the framework's own; ASCII is UTF-8 without
// bytes above 0x7F.
typedef uint32_t ZVStringEncoding;
enum { kZVStringEncodingUTF8 = 0x08000100, kZVStringEncodingASCII = 0x0600 };

// Longest string the framework makes, in bytes.
enum { kZVStringMaxLength = 1 << 24 };

ZV_API ZVTypeID ZVStringGetTypeID(void);

// Null for null text, text that is not UTF-8 or text longer than kZVStringMaxLength.
ZV_API ZVStringRef ZVStringCreateWithCString(const char* text);
// length bytes of UTF-8 without a NUL among them; the same refusals.
ZV_API ZVStringRef ZVStringCreateWithBytes(const char* bytes, ZVIndex length);
// The one string of the process with this text, for names used as keys and filters: it is never
// freed, so the caller need not release it (releasing does no harm). Null as for ZVStringCreateWithCString.
ZV_API ZVStringRef ZVConstStringCreateWithCString(const char* text);
// Shortest decimal text that reads back as the same double ("380", "0.1", "1e+21"); "nan", "inf", "-inf"
// for values that are not finite.
ZV_API ZVStringRef ZVStringCreateWithDouble(double value);
ZV_API ZVStringRef ZVStringCreateWithInteger(int64_t value);

// As ZVStringCreateWithCString for text in that encoding; null for another encoding or text that is
// not in it.
ZV_API ZVStringRef ZVStringCreateWithCStringUsingEncoding(const char* text, ZVStringEncoding encoding);
// The same, borrowed: it lives until the outermost pass of a device center on the calling thread ends
// (see ZVDevice.h).
ZV_API ZVStringRef ZVStringWithCStringUsingEncoding(const char* text, ZVStringEncoding encoding);
// Copies the text with its NUL into buffer; false, writing nothing, when it does not fit, the
// encoding is not one of the above or the text is not in it.
ZV_API bool ZVStringGetCStringUsingEncoding(
    ZVStringRef string, char* buffer, ZVIndex capacity, ZVStringEncoding encoding);

// The characters, NUL-terminated, valid while the string lives; null for null or a non-string.
ZV_API const char* ZVStringGetCString(ZVStringRef string);
// In bytes; 0 for null or a non-string.
ZV_API ZVIndex ZVStringGetLength(ZVStringRef string);

// The number at the start of the text, read the same in every locale (leading blanks and "+" are
// skipped, the rest after the number ignored); 0 when the text does not start with a number.
ZV_API double ZVStringGetDoubleValue(ZVStringRef string);
// The same for a decimal integer; digits after a decimal point are ignored, values out of range clamp.
ZV_API int64_t ZVStringGetIntegerValue(ZVStringRef string);
// ZVStringGetIntegerValue clamped to the range of int.
ZV_API int ZVStringGetIntValue(ZVStringRef string);
// True for "true" and "yes" in any letter case and for a non-zero number.
ZV_API bool ZVStringGetBoolValue(ZVStringRef string);

// Byte order of the UTF-8 texts (ASCII letters folded with kZVCompareCaseInsensitive): negative, 0 or
// positive. A null or non-string sorts before every string and equals another null.
ZV_API int ZVStringCompare(ZVStringRef a, ZVStringRef b, ZVStringCompareOptions options);

#ifdef __cplusplus
}
#endif

#endif
