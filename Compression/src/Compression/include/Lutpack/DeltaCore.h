// The core functions behind the C interface: they work on library buffers and a logger, and
// every buffer they hand out belongs to the caller (none on failure).
#pragma once

#include "Buffer.h"
#include "CompressionTypes.h"
#include "Logger.h"
#include "LutpackExport.h"

#include <cstdint>

namespace compression {

LUTPACK_EXPORT bool _deltaSteepRange(ILogger* logger, sDELTA_BIT_WIDTH_INFO info, const TIBuffer<unsigned short>* lut,
    int32_t steepEntries, sSTEEP_RANGE* range);

LUTPACK_EXPORT bool _deltaSteepTable(ILogger* logger, sDELTA_BIT_WIDTH_INFO info, const TIBuffer<unsigned short>* lut,
    int32_t steepEntries, sSTEEP_RANGE range, unsigned short* steepFinal, TBuffer<unsigned short>** steepTable);

LUTPACK_EXPORT bool _deltaCompress(ILogger* logger, sDELTA_BIT_WIDTH_INFO info, const TIBuffer<unsigned short>* lut,
    TBuffer<unsigned char>** compressed, int32_t steepEntries, sSTEEP_RANGE* range, unsigned short* steepFinal,
    TBuffer<unsigned short>** steepTable);

LUTPACK_EXPORT bool _deltaDecompress(ILogger* logger, sDELTA_BIT_WIDTH_INFO info,
    const TIBuffer<unsigned char>* compressed, sSTEEP_RANGE range, int steepFinal,
    const TIBuffer<unsigned short>* steepTable, TBuffer<unsigned short>** decompressed);

LUTPACK_EXPORT bool _reorderCompressedData(ILogger* logger, const TIBuffer<unsigned char>* input,
    TBuffer<unsigned char>** output, DataOrder order, DataType type);

// Reverses the Unit-sized units within each whole 8-byte group (order 0 copies).
template <typename Unit>
LUTPACK_EXPORT bool _reorderCompressedData(
    const TIBuffer<unsigned char>& input, TBuffer<unsigned char>& output, DataOrder order);

} // namespace compression
