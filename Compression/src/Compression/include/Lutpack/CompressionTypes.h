// The records and enumerations that cross the library boundary by value.
#pragma once

#include <cstdint>

namespace compression {

// Bit widths of one packed group: the first value, each of the seven differences and each
// 16-bit output word.
struct sDELTA_BIT_WIDTH_INFO {
    int32_t uncompressedBitWidth;
    int32_t deltaBitWidth;
    int32_t outputBitWidth;
};

#pragma pack(push, 1)
// The one segment of a LUT that is restored from the steep table; callers exchange it as 6 bytes.
struct sSTEEP_RANGE {
    uint8_t used;
    uint16_t start;
    uint16_t end;
    uint8_t step;
};
#pragma pack(pop)

static_assert(sizeof(sSTEEP_RANGE) == 6, "the steep range is a packed 6-byte record");

// 0 keeps the stored order; any other value reverses the units within each 8-byte group.
enum DataOrder : int32_t {
    DataOrderStored = 0,
    DataOrderReversed = 1,
};

// The unit that reorderCompressedData reverses.
enum DataType : int32_t {
    DataType8Bit = 0,
    DataType16Bit = 1,
    DataType32Bit = 2,
};

} // namespace compression
