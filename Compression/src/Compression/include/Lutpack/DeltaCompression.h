// C interface of the LUT delta compression library.
//
// Every function returns 0 on success or a negative status, and logs every rejected argument
// to standard output at level Error. LUT lengths count 16-bit values, compressed lengths count
// bytes and steepEntries counts 16-bit steep table entries.
#pragma once

#include "CompressionTypes.h"
#include "LutpackExport.h"

#include <cstdint>

extern "C" {

// The steep range that deltaCompress would report with this steep table length (cleared when
// the LUT has no steep segment).
LUTPACK_EXPORT int32_t deltaSteepRange(compression::sDELTA_BIT_WIDTH_INFO bitWidths, int32_t uncompressedLength,
    const uint16_t* pUncompressed, int32_t steepEntries, compression::sSTEEP_RANGE* pSteepRange);

// The steep table and steep final for a given range; pSteepData receives steepEntries entries.
LUTPACK_EXPORT int32_t deltaSteepTable(compression::sDELTA_BIT_WIDTH_INFO bitWidths, int32_t uncompressedLength,
    const uint16_t* pUncompressed, int32_t steepEntries, compression::sSTEEP_RANGE steepRange, uint16_t* pSteepFinal,
    uint16_t* pSteepData);

// *pCompressedLength: in the capacity of pCompressed in bytes, out the bytes written. A capacity
// of 0 or a null pCompressed asks for the size only.
LUTPACK_EXPORT int32_t deltaCompress(compression::sDELTA_BIT_WIDTH_INFO bitWidths, int32_t uncompressedLength,
    const uint16_t* pUncompressed, int32_t* pCompressedLength, uint8_t* pCompressed, int32_t steepEntries,
    compression::sSTEEP_RANGE* pSteepRange, uint16_t* pSteepFinal, uint16_t* pSteepData);

// *pDecompressedLength: in the capacity of pDecompressed in values, out the values written. A
// capacity of 0 or a null pDecompressed asks for the size only.
LUTPACK_EXPORT int32_t deltaDecompress(compression::sDELTA_BIT_WIDTH_INFO bitWidths, int32_t compressedLength,
    const uint8_t* pCompressed, compression::sSTEEP_RANGE steepRange, uint16_t steepFinal, int32_t steepEntries,
    const uint16_t* pSteepData, int32_t* pDecompressedLength, uint16_t* pDecompressed);

// Reverses the units of each 8-byte group for consumers that need another order; pIn and pOut may
// be the same memory.
LUTPACK_EXPORT int32_t reorderCompressedData(
    int32_t size, const uint8_t* pIn, uint8_t* pOut, compression::DataOrder order, compression::DataType type);
}
