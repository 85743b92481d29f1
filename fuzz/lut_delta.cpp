// A LUT delta blob handed to the decompressor. The input is laid out as the blob travels with its
// parameters: three signed bytes of bit widths (first value, differences, output word), the 6-byte
// steep range, the steep final (2 bytes), the steep table's entry count (2 bytes) and entries (2
// bytes each, as many as the input holds), then the compressed bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Lutpack/DeltaCompression.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t kHeader = 3 + 6 + 2 + 2;
    if (size < kHeader)
        return 0;
    compression::sDELTA_BIT_WIDTH_INFO widths;
    widths.uncompressedBitWidth = static_cast<std::int8_t>(data[0]);
    widths.deltaBitWidth = static_cast<std::int8_t>(data[1]);
    widths.outputBitWidth = static_cast<std::int8_t>(data[2]);
    compression::sSTEEP_RANGE range;
    std::memcpy(&range, data + 3, sizeof range);
    const std::uint16_t steepFinal = std::uint16_t(data[9] | data[10] << 8);
    const std::size_t declaredEntries = std::size_t(data[11] | data[12] << 8);
    const std::size_t entries = std::min(declaredEntries, (size - kHeader) / 2);
    std::vector<std::uint16_t> steep(entries);
    if (entries > 0)
        std::memcpy(steep.data(), data + kHeader, entries * 2);
    const std::uint8_t* compressed = data + kHeader + entries * 2;
    const auto compressedLength = static_cast<std::int32_t>(size - kHeader - entries * 2);

    // The size first, then the values, as the callers do.
    std::int32_t length = 0;
    if (deltaDecompress(widths, compressedLength, compressed, range, steepFinal, std::int32_t(entries),
            steep.empty() ? nullptr : steep.data(), &length, nullptr)
            == 0
        && length > 0) {
        std::vector<std::uint16_t> values(static_cast<std::size_t>(length));
        deltaDecompress(widths, compressedLength, compressed, range, steepFinal, std::int32_t(entries),
            steep.empty() ? nullptr : steep.data(), &length, values.data());
    }
    if (compressedLength > 0) {
        std::vector<std::uint8_t> reordered(static_cast<std::size_t>(compressedLength));
        reorderCompressedData(compressedLength, compressed, reordered.data(), compression::DataOrder(data[3] & 1),
            compression::DataType(data[4] % 3));
    }
    return 0;
}
