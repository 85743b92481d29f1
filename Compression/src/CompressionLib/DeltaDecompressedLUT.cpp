#include "DeltaDecompressedLUT.h"

#include "DeltaInfo.h"

namespace compression {

template <typename T, int N>
TDeltaDecompressedLUT<T, N>::TDeltaDecompressedLUT(
    ILogger* logger, const sDELTA_BIT_WIDTH_INFO& info, uint32_t steepTableLength)
    : m_pLogger(logger)
    , STEEP_TABLE_LENGTH(steepTableLength)
    , m_iUncompressedBitWidth(info.uncompressedBitWidth)
    , m_iDeltaBitWidth(info.deltaBitWidth)
    , m_iOutputBitWidth(info.outputBitWidth)
    , m_uOutputLength(uint32_t(info.outputBitWidth))
    , m_uOutputMask(LowBitsMask(info.outputBitWidth))
{
    log(ILogger::Debug,
        Compose(
            "output length=", m_uOutputLength, ", mask=", m_uOutputMask, ", steep table length=", STEEP_TABLE_LENGTH));
}

template <typename T, int N>
bool TDeltaDecompressedLUT<T, N>::Decompress(const TIBuffer<unsigned char>& compressed, sSTEEP_RANGE range,
    int steepFinal, const TIBuffer<T>* steepTable, TBuffer<T>& decompressed)
{
    const sDELTA_BIT_WIDTH_INFO info { m_iUncompressedBitWidth, m_iDeltaBitWidth, m_iOutputBitWidth };
    if (!ValidateDeltaInfo(m_pLogger, info, N))
        return false;

    // Bytes after the last whole group are ignored.
    m_uNumberOfGroups = compressed.getSize() / 8;
    LUT_LENGTH = m_uNumberOfGroups * N;
    m_groups.clear();
    m_groups.resize(m_uNumberOfGroups, TCompressedEntry<T, N>(info));
    const unsigned char* bytes = compressed.getBuffer();
    for (std::size_t g = 0; g < m_uNumberOfGroups; ++g) {
        uint64_t packed = 0;
        for (int j = 3; j >= 0; --j) {
            const uint32_t word = uint32_t(bytes[g * 8 + 2 * j]) | (uint32_t(bytes[g * 8 + 2 * j + 1]) << 8);
            packed = (packed << m_uOutputLength) | (word & m_uOutputMask);
        }
        m_groups[g].SetPacked(packed);
    }

    m_uSteepsStart = range.start;
    m_uSteepsEnd = range.end;
    m_uSteepStep = range.step;
    m_uUsed = range.used;
    m_iSteepFinal = steepFinal;
    return GetDecompressedData(steepTable, decompressed);
}

template <typename T, int N>
bool TDeltaDecompressedLUT<T, N>::GetDecompressedData(const TIBuffer<T>* steepTable, TBuffer<T>& decompressed)
{
    decompressed.setSize(LUT_LENGTH);
    T* values = decompressed.getBuffer();
    for (std::size_t g = 0; g < m_uNumberOfGroups && g < m_groups.size(); ++g)
        m_groups[g].GetFields(values + g * N);
    if (m_uUsed == 0)
        return true;
    log(ILogger::Debug,
        Compose("steep start=", m_uSteepsStart, ", end=", m_uSteepsEnd, ", final=", m_iSteepFinal,
            ", step=", unsigned(m_uSteepStep)));
    return ApplySteepTable(steepTable, decompressed);
}

template <typename T, int N>
bool TDeltaDecompressedLUT<T, N>::ApplySteepTable(const TIBuffer<T>* steepTable, TBuffer<T>& decompressed)
{
    const std::size_t tableLength = STEEP_TABLE_LENGTH;
    std::size_t records = 0;
    switch (m_uSteepStep) {
    case 3:
        records = tableLength >> 6;
        break;
    case 2:
        records = tableLength >> 5;
        break;
    case 1:
        records = tableLength >> 4;
        break;
    case 0:
        records = tableLength >> 3;
        break;
    default:
        log(ILogger::Debug, Compose("steep step ", unsigned(m_uSteepStep)));
        log(ILogger::Error, "Steep range too wide");
        return false;
    }
    if (records == 0) {
        log(ILogger::Error,
            Compose("Steep table of ", tableLength, " entries is too short for steep step ", unsigned(m_uSteepStep),
                ", expect at least ", std::size_t(8) << m_uSteepStep, " entries"));
        return false;
    }
    // The table must really hold what the decompressor was told it holds.
    const std::size_t tableSize = steepTable ? steepTable->getSize() : 0;
    if (!steepTable || !steepTable->getBuffer() || tableSize < tableLength) {
        log(ILogger::Error,
            Compose("Steep table holds ", tableSize, " entries, expect ", tableLength, " for steep range in use"));
        return false;
    }
    m_uSteepsLength = records * 8;
    if (m_uSteepsEnd != m_uSteepsStart + m_uSteepsLength) {
        log(ILogger::Error,
            Compose("Inconsistent steep range: for steep mode=", unsigned(m_uSteepStep), ", expects end(", m_uSteepsEnd,
                ") - start(", m_uSteepsStart, ") = ", m_uSteepsLength, " for steep table with ", tableSize,
                " entries"));
        return false;
    }
    if (m_uSteepsEnd > LUT_LENGTH) {
        log(ILogger::Error,
            Compose("Steep range end ", m_uSteepsEnd, " lies beyond the number of decompressed entries ", LUT_LENGTH));
        return false;
    }
    log(ILogger::Debug,
        Compose("steep start=", m_uSteepsStart, ", end=", m_uSteepsEnd, ", final=", m_iSteepFinal,
            ", length=", m_uSteepsLength, ", steep mode=", unsigned(m_uSteepStep), ", NumberOfRecords=", records));

    const std::size_t perValue = (tableLength / records) / 8;
    const T* entries = steepTable->getBuffer();
    T* values = decompressed.getBuffer();
    for (std::size_t i = m_uSteepsStart, j = 0; i < m_uSteepsEnd && j < tableLength; ++i, j += perValue)
        values[i] = entries[j];

    if (m_uSteepsEnd < LUT_LENGTH) {
        const T after = values[m_uSteepsEnd];
        log(ILogger::Debug,
            Compose("DecompressedLUT: Uncompressed[", m_uSteepsEnd, "] = ", after, ", Steep final = ", m_iSteepFinal));
        if (after != static_cast<T>(m_iSteepFinal))
            log(ILogger::Warning,
                Compose("Incompatible steep final, steep final = ", m_iSteepFinal, " but LUT[", m_uSteepsEnd,
                    "] = ", after));
    } else {
        log(ILogger::Debug, "Steep end >= # LUT entries, final cannot be verified");
    }
    return true;
}

template class TDeltaDecompressedLUT<unsigned short, 8>;

} // namespace compression
