// The coder: framework values to bytes and back, for the device bus and for data that plug-ins hand
// to clients (a "GetCommands" list, a colorimeter's calibrations).
//
// Format (ours, version 1). The encoding starts with the four bytes "ZVC1", followed by exactly one
// value; nothing may follow it. A value is a one-byte tag and its body; every integer of a body is
// big-endian:
//   'S' string      u32 byte length, then that many bytes of UTF-8 without a NUL
//   'I' integer     8 bytes, two's complement
//   'D' double      8 bytes, IEEE 754 binary64
//   'B' boolean     1 byte, 0 or 1
//   'X' data        u32 byte length, then the bytes
//   'A' array       u32 element count, then the elements
//   'M' dictionary  u32 entry count, then for each entry its key and its object
// Decoding checks every count and length against the bytes still unread before it allocates or reads
// (a string or data blob at most kZVStringMaxLength / kZVDataMaxLength bytes), refuses an unknown tag
// and containers nested deeper than kZVCoderMaxDepth, and rebuilds what the framework accepts (a
// dictionary entry whose key is repeated is refused). The values it builds may take at most twelve
// times the encoding's bytes in memory but never more than 64 MiB, plus one MiB, counted before each
// is made. Anything it refuses gives null and one log line (paced as ZVLogRefusal paces them).
#ifndef ZEVRINDEVICE_ZVCODER_H
#define ZEVRINDEVICE_ZVCODER_H

#include "ZVBase.h"
#include "ZVData.h"

#ifdef __cplusplus
extern "C" {
#endif

// Containers inside containers, the root counting as the first level.
enum { kZVCoderMaxDepth = 32 };

// The encoding of a string, number, array, dictionary or data blob and everything inside it. Null,
// with one log line, for null, another kind of object anywhere inside, nesting deeper than
// kZVCoderMaxDepth or an encoding longer than kZVDataMaxLength.
ZV_API ZVDataRef ZVCoderCopyEncodedDataWithRootObject(ZVTypeRef root);
// The value the data encodes: immutable containers, numbers of the kind they were made with. Null,
// with one log line, for null, a non-blob or bytes that are not an encoding as above.
ZV_API ZVTypeRef ZVCoderCopyDecodedObjectFromData(ZVDataRef data);
// The same on bytes in memory.
ZV_API ZVTypeRef ZVCoderCopyDecodedObjectFromBytes(const void* bytes, size_t length);

#ifdef __cplusplus
}
#endif

#endif
