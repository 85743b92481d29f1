// The decompressor: expands the packed groups of the compressor and restores the steep segment
// from its steep table.
#pragma once

#include "CompressedEntry.h"
#include "Lutpack/Buffer.h"
#include "Lutpack/CompressionTypes.h"
#include "Lutpack/Logger.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace compression {

template <typename T, int N> class TDeltaDecompressedLUT {
public:
    TDeltaDecompressedLUT(ILogger* logger, const sDELTA_BIT_WIDTH_INFO& info, uint32_t steepTableLength);

    // The steep table is read only when the range is used; it may be null otherwise.
    bool Decompress(const TIBuffer<unsigned char>& compressed, sSTEEP_RANGE range, int steepFinal,
        const TIBuffer<T>* steepTable, TBuffer<T>& decompressed);
    bool GetDecompressedData(const TIBuffer<T>* steepTable, TBuffer<T>& decompressed);
    bool ApplySteepTable(const TIBuffer<T>* steepTable, TBuffer<T>& decompressed);

private:
    void log(ILogger::LogLevel level, const std::string& text) const { LogTo(m_pLogger, level, text); }

    ILogger* m_pLogger;
    std::size_t LUT_LENGTH = 0;
    std::size_t m_uNumberOfGroups = 0;
    uint32_t STEEP_TABLE_LENGTH;
    int32_t m_iUncompressedBitWidth;
    int32_t m_iDeltaBitWidth;
    int32_t m_iOutputBitWidth;
    uint32_t m_uOutputLength;
    uint32_t m_uOutputMask;
    std::vector<TCompressedEntry<T, N>> m_groups;
    std::size_t m_uSteepsStart = 0;
    std::size_t m_uSteepsEnd = 0;
    int m_iSteepFinal = 0;
    uint8_t m_uSteepStep = 3;
    std::size_t m_uSteepsLength = 0;
    uint8_t m_uUsed = 0;
};

extern template class TDeltaDecompressedLUT<unsigned short, 8>;

} // namespace compression
