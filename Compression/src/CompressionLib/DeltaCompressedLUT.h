// The compressor: a LUT of N-value groups into 8-byte packed groups, with a steep table for the
// one segment whose differences do not fit the delta width.
#pragma once

#include "CompressedEntry.h"
#include "Lutpack/Buffer.h"
#include "Lutpack/CompressionTypes.h"
#include "Lutpack/Logger.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace compression {

// Holds the state of one LUT at a time. Pack replaces the groups and the steep segment, and the
// other steps build on what it left, so calls for different LUTs must not be interleaved on one
// object.
template <typename T, int N> class TDeltaCompressedLUT {
public:
    TDeltaCompressedLUT(ILogger* logger, const sDELTA_BIT_WIDTH_INFO& info, uint32_t steepTableLength);

    bool Pack(const TIBuffer<T>& lut);
    bool GetCompressedData(TBuffer<unsigned char>& compressed) const;
    bool DetectSteepRange(sSTEEP_RANGE* range);
    bool DetectSteepRange(const TIBuffer<T>& lut, sSTEEP_RANGE* range);
    // Needs the steep segment and LUT length from Pack; its own checks do not tell whether Pack
    // ran.
    bool DetermineSteepRange(sSTEEP_RANGE* range);
    bool BuildSteepTable(const T* values, T* steepFinal, TBuffer<T>& table);
    bool BuildSteepTable(const TIBuffer<T>& lut, sSTEEP_RANGE range, T* steepFinal, TBuffer<T>& table);
    bool Compress(const TIBuffer<T>& lut, TBuffer<unsigned char>& compressed, sSTEEP_RANGE* range, T* steepFinal,
        TBuffer<T>& table);

private:
    void log(ILogger::LogLevel level, const std::string& text) const { LogTo(m_pLogger, level, text); }
    bool failTableWiderThanLUT(std::size_t lutSize);
    bool failSteepRangeWiderThanTable();

    // Borrowed, so it must outlive this object.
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
    T m_uSteepFinal = 0;
    // Base-2 logarithm of the table entries per LUT entry, from 0 to 3.
    uint8_t m_uSteepStep = 3;
    // First the length Pack measured, later the widened length that matches the table.
    std::size_t m_uSteepsLength = 0;
};

// Keeps includers from instantiating the class themselves; they link to the one instantiation in
// the source file.
extern template class TDeltaCompressedLUT<unsigned short, 8>;

} // namespace compression
