// A colour as bytes, for drags between programs and the clipboard.
//
// The layout (little-endian, 64 bytes and the coordinates):
//   0  "ZVCL"                 magic
//   4  uint32 version         1
//   8  int32  colour space    one of the engine's codes
//  12  uint32 flags           bit 0 emissive, bit 1 white point set; other bits 0
//  16  uint32 count           coordinates; the space's count, 0, or for spectral 1..4096
//  20  uint32 reserved        0
//  24  double first, interval spectral range in nm (first and step); 0 without spectral coordinates
//  40  double white[3]        XYZ, Y = 100 scale; 0 without the white-point flag
//  64  double coords[count]
// Every double is finite. User maps are not carried.
#ifndef KALEON_KLCOLORDATA_H
#define KALEON_KLCOLORDATA_H

#include "KLTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
    kZVColorDataHeaderSize = 64,
    kZVColorDataVersion = 1,
    // The most coordinates a serialised colour may hold.
    kZVColorDataMaxCoordinates = 4096
};

// Reads one colour of exactly length bytes; everything is checked before use and nothing past
// length is read. Null with a non-zero status for anything short, oversized or inconsistent.
// The caller releases the colour with ZVColorRelease.
KL_API ZVColorRef ZVColorCreateWithData(const void* bytes, unsigned long length, KLStatus* status);

// Writes the colour's bytes when they fit in capacity and returns their size. With a null buffer
// it returns the size only; with too little room KL_BUFFER_TOO_SMALL, the size, and nothing written.
KL_API unsigned long ZVColorWriteData(ZVColorRef color, void* buffer, unsigned long capacity, KLStatus* status);

#ifdef __cplusplus
}
#endif

#endif
