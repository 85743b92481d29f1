/*
 * Packs a LUT into 8-byte groups and describes the one stretch of values whose differences are too
 * large for the delta width. Compress runs the whole path: it checks the widths, packs the groups,
 * writes their bytes, then widens the steep stretch to a range the table can cover and fills the
 * table by interpolation. The steps share the steep start, end, length and step as members, so
 * packing must come before range detection, and range detection before table building. Start, end
 * and length count LUT entries, not groups.
 */
#include "DeltaCompressedLUT.h"

#include "DeltaInfo.h"

#include <algorithm>
#include <limits>

namespace compression {

namespace {

sDELTA_BIT_WIDTH_INFO widthsOf(int32_t uncompressed, int32_t delta, int32_t output)
{
    return sDELTA_BIT_WIDTH_INFO { uncompressed, delta, output };
}

// The range record holds 16-bit indices; a segment beyond them cannot be described.
constexpr std::size_t kLargestRangeIndex = std::numeric_limits<uint16_t>::max();

} // namespace

// Only stores and derives values; the widths are not checked here. The public methods that take a
// LUT buffer check them, except Pack. m_uOutputLength is the width of an output word in bits, not
// a number of words.
template <typename T, int N>
TDeltaCompressedLUT<T, N>::TDeltaCompressedLUT(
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

// Packs each group and records where the steep ones lie. An empty LUT succeeds with no groups and
// no steep segment. After a failure the groups may be only partly filled, so they must not be
// read.
template <typename T, int N> bool TDeltaCompressedLUT<T, N>::Pack(const TIBuffer<T>& lut)
{
    const sDELTA_BIT_WIDTH_INFO info = widthsOf(m_iUncompressedBitWidth, m_iDeltaBitWidth, m_iOutputBitWidth);
    LUT_LENGTH = lut.getSize();
    m_uNumberOfGroups = LUT_LENGTH / N;
    m_groups.clear();
    m_groups.resize(m_uNumberOfGroups, TCompressedEntry<T, N>(info));
    if (LUT_LENGTH % N != 0) {
        log(ILogger::Error, Compose("Invalid number of elements: ", LUT_LENGTH, ", expect divisible by ", N));
        return false;
    }
    // Clears what an earlier call left behind; otherwise an old segment would be joined to this
    // one or make it fail.
    m_uSteepsLength = 0;
    m_uSteepsStart = 0;
    const T* values = lut.getBuffer();
    for (std::size_t g = 0; g < m_uNumberOfGroups; ++g) {
        const T* group = values + g * N;
        const int polarity = m_groups[g].CalcPolarity(group);
        if (polarity < 0) {
            // A steep group must begin where the segment so far ends. With start 512 and length 8,
            // a steep group at 520 extends the segment to 16 entries, while one at 528 is refused,
            // because a single range record cannot describe two segments.
            if (m_uSteepsLength != 0 && m_uSteepsStart + m_uSteepsLength != g * N) {
                log(ILogger::Error, "More than one continues steep blocks are not supported");
                return false;
            }
            if (m_uSteepsLength == 0) {
                m_uSteepsStart = g * N;
                log(ILogger::Debug, Compose("Steep start: ", m_uSteepsStart));
            }
            m_uSteepsLength += N;
            log(ILogger::Verbose, Compose("steep length: ", m_uSteepsLength));
            m_groups[g].PackSteep(group);
        } else {
            m_groups[g].PackValues(group, polarity);
        }
    }
    return true;
}

// Splits each packed group into four words of the output width and stores each word in two bytes,
// low byte first. With 12-bit output, packed 0xABCDEF gives the words 0xDEF and 0xABC, stored as
// EF 0D BC 0A, and then two zero words. A group takes 8 bytes at each output width. Needs a
// successful Pack.
template <typename T, int N> bool TDeltaCompressedLUT<T, N>::GetCompressedData(TBuffer<unsigned char>& compressed) const
{
    compressed.setSize(m_uNumberOfGroups * 8);
    const uint32_t totalBits = 4 * m_uOutputLength;
    // Shifting a 64-bit value by 64 is undefined, so four 16-bit words need the full mask chosen
    // separately.
    const uint64_t ULL_MASK = totalBits >= 64 ? ~uint64_t(0) : (uint64_t(1) << totalBits) - 1;
    unsigned char* bytes = compressed.getBuffer();
    for (std::size_t g = 0; g < m_uNumberOfGroups; ++g) {
        const uint64_t packed = m_groups[g].GetPacked() & ULL_MASK;
        for (uint32_t j = 0; j < 4; ++j) {
            const uint64_t shift = uint64_t(j) * m_uOutputLength;
            const uint32_t word = shift < 64 ? uint32_t(packed >> shift) & m_uOutputMask : 0;
            bytes[g * 8 + 2 * j] = static_cast<unsigned char>(word & 0xFF);
            bytes[g * 8 + 2 * j + 1] = static_cast<unsigned char>((word >> 8) & 0xFF);
        }
    }
    return true;
}

// Widens the measured segment to exactly the number of LUT entries the table can serve, and picks
// the step: the base-2 logarithm of the table entries per LUT entry. It replaces m_uSteepsLength
// with the widened length. For a table of 256 and a segment of 8, the step is 3, there are 4
// records of 8 entries, and the length becomes 32.
template <typename T, int N> bool TDeltaCompressedLUT<T, N>::DetermineSteepRange(sSTEEP_RANGE* range)
{
    const std::size_t tableLength = STEEP_TABLE_LENGTH;
    if (tableLength == 0) {
        log(ILogger::Error, Compose("Cannot determine steep range due to STEEP_TABLE_LENGTH = ", tableLength));
        return false;
    }
    if (!range) {
        log(ILogger::Error, "Steep range structure uninitialized");
        return false;
    }
    std::size_t records = 0;
    const std::size_t length = m_uSteepsLength;
    // The cases run from the finest interpolation to the coarsest, so the first that fits gives
    // the most table entries per value. With a table of 256, a segment of 40 is over 32 but within
    // 64: step 2, 8 records, 64 entries.
    if (length <= tableLength / 8) {
        m_uSteepStep = 3;
        records = tableLength >> 6;
    } else if (length <= tableLength / 4) {
        m_uSteepStep = 2;
        records = tableLength >> 5;
    } else if (length <= tableLength / 2) {
        m_uSteepStep = 1;
        records = tableLength >> 4;
    } else if (length <= tableLength) {
        m_uSteepStep = 0;
        records = tableLength >> 3;
    } else {
        log(ILogger::Debug, Compose("steep step ", unsigned(m_uSteepStep)));
        log(ILogger::Error, "Steep range too wide");
        return false;
    }

    m_uSteepsLength = records * 8;
    if (m_uSteepsLength > LUT_LENGTH) {
        log(ILogger::Error,
            Compose("Steep range length ", m_uSteepsLength, " exceeds number of uncompressed entries: ", LUT_LENGTH));
        return false;
    }
    // Widening extends the range upwards only. If that passes the end of the LUT, the range slides
    // down with its length unchanged, since the step depends on the length. With 1024 entries, a
    // segment at 1016 widened to 32 becomes 992..1024, which still covers it.
    m_uSteepsEnd = m_uSteepsStart + m_uSteepsLength;
    if (m_uSteepsEnd >= LUT_LENGTH) {
        m_uSteepsEnd = LUT_LENGTH;
        m_uSteepsStart = LUT_LENGTH - m_uSteepsLength;
    }
    // The end is exclusive, so a range touching the top of a 65536-entry LUT would need 65536,
    // which a 16-bit field would turn into 0.
    if (m_uSteepsEnd > kLargestRangeIndex) {
        log(ILogger::Error,
            Compose("Steep range [", m_uSteepsStart, " - ", m_uSteepsEnd, "] lies beyond the largest steep index ",
                kLargestRangeIndex));
        return false;
    }
    log(ILogger::Debug,
        Compose("steep start=", m_uSteepsStart, ", end=", m_uSteepsEnd, ", length=", m_uSteepsLength,
            ", steep step=", unsigned(m_uSteepStep), ", NumberOfRecords=", records));

    *range = sSTEEP_RANGE {};
    range->used = 1;
    range->start = static_cast<uint16_t>(m_uSteepsStart);
    range->end = static_cast<uint16_t>(m_uSteepsEnd);
    range->step = m_uSteepStep;
    return true;
}

// Works on the segment the last Pack found. No steep segment counts as success and leaves
// range->used at 0. A segment without a table is an error here, whereas Compress only warns about
// it.
template <typename T, int N> bool TDeltaCompressedLUT<T, N>::DetectSteepRange(sSTEEP_RANGE* range)
{
    if (!range) {
        log(ILogger::Error, "Steep range structure uninitialized");
        return false;
    }
    *range = sSTEEP_RANGE {};
    if (m_uSteepsLength == 0)
        return true;
    if (STEEP_TABLE_LENGTH == 0) {
        log(ILogger::Error,
            Compose("Data has a steep segment and requires a steep table for lossless compression, "
                    "STEEP_TABLE_LENGTH = ",
                STEEP_TABLE_LENGTH));
        return false;
    }
    return DetermineSteepRange(range);
}

// Returns true when the check fails and has been logged, so callers return false on true. It also
// stops negative counts: -1 arrives as 4294967295, more than the LUT sizes met in practice. A
// table length of 0 passes.
template <typename T, int N> bool TDeltaCompressedLUT<T, N>::failTableWiderThanLUT(std::size_t lutSize)
{
    if (STEEP_TABLE_LENGTH <= lutSize)
        return false;
    log(ILogger::Error,
        Compose("Invalid number of steep entries exceeds number of uncompressed entries: ", STEEP_TABLE_LENGTH));
    return true;
}

// Returns true on failure, like the check above. It must run on the length Pack measured, before
// widening changes it.
template <typename T, int N> bool TDeltaCompressedLUT<T, N>::failSteepRangeWiderThanTable()
{
    if (m_uSteepsLength == 0 || STEEP_TABLE_LENGTH == 0 || m_uSteepsLength <= STEEP_TABLE_LENGTH)
        return false;
    log(ILogger::Error,
        Compose("Steep range [", m_uSteepsStart, " - ", m_uSteepsStart + m_uSteepsLength,
            "] is wider than steep table size of ", STEEP_TABLE_LENGTH, "entries"));
    return true;
}

// Packs the whole LUT just to learn where the steep groups are; the packed values are not written
// out.
template <typename T, int N>
bool TDeltaCompressedLUT<T, N>::DetectSteepRange(const TIBuffer<T>& lut, sSTEEP_RANGE* range)
{
    if (!ValidateDeltaInfo(m_pLogger, widthsOf(m_iUncompressedBitWidth, m_iDeltaBitWidth, m_iOutputBitWidth), N))
        return false;
    if (!range) {
        log(ILogger::Error, "Steep range structure uninitialized");
        return false;
    }
    *range = sSTEEP_RANGE {};
    if (failTableWiderThanLUT(lut.getSize()))
        return false;
    if (!Pack(lut))
        return false;
    if (failSteepRangeWiderThanTable())
        return false;
    return DetectSteepRange(range);
}

// Fills the table from the range held in the members, which DetermineSteepRange or the other
// overload must have set together with LUT_LENGTH. Each record covers 8 LUT entries, and each
// entry gets 2^step table entries.
template <typename T, int N>
bool TDeltaCompressedLUT<T, N>::BuildSteepTable(const T* values, T* steepFinal, TBuffer<T>& table)
{
    if (!steepFinal) {
        log(ILogger::Error, "Steep final uninitialized");
        return false;
    }
    if (!values || LUT_LENGTH == 0 || m_uSteepsEnd > LUT_LENGTH || m_uSteepsStart > m_uSteepsEnd) {
        log(ILogger::Error,
            Compose("Invalid steep range: start=", m_uSteepsStart, ", end=", m_uSteepsEnd,
                " beyond number of uncompressed entries ", LUT_LENGTH));
        return false;
    }
    if (STEEP_TABLE_LENGTH != 0)
        table.setSize(STEEP_TABLE_LENGTH);
    const std::size_t records = m_uSteepsLength / 8;
    if (m_uSteepsLength % 8 != 0 || records == 0) {
        log(ILogger::Error, Compose("Invalid steep range: start=", m_uSteepsStart, ", end=", m_uSteepsEnd));
        return false;
    }

    // The end is one past the range, so this is the value the last interval runs towards. If the
    // range reaches the end of a 1024-entry LUT, the index is held at 1023.
    const std::size_t finalIndex = std::min(LUT_LENGTH - 1, m_uSteepsEnd);
    m_uSteepFinal = values[finalIndex];
    log(ILogger::Debug, Compose("CompressedLUT: Uncompressed[", finalIndex, "] = ", m_uSteepFinal));
    *steepFinal = m_uSteepFinal;

    // Length, step and table size must agree, which matters when the caller supplied the range.
    // For 32 entries and a table of 256, 256 / 4 / 8 = 8 matches step 3 only. A table length of 0
    // gives 0 and is refused, so the division below has a nonzero divisor.
    const std::size_t perValue = (std::size_t(STEEP_TABLE_LENGTH) / records) / 8;
    if (perValue != (std::size_t(1) << m_uSteepStep)) {
        log(ILogger::Error,
            Compose("Invalid steep range: start=", m_uSteepsStart, ", end=", m_uSteepsEnd,
                ", step=", unsigned(m_uSteepStep)));
        return false;
    }

    T* entries = table.getBuffer();
    const std::size_t tableSize = table.getSize();
    std::size_t n = 0;
    for (std::size_t r = 0; r < records; ++r) {
        const std::size_t base = m_uSteepsStart + 8 * r;
        int64_t previous = values[base];
        // Interpolates between neighbouring entries, starting with the left one itself. From 1030
        // to 31032 with 8 steps the increment is 3750.25, so the entries begin 1030, 4780, 8531.
        // Adding 0.5 before the cut rounds to nearest, and the signed 64-bit values allow falling
        // segments.
        for (std::size_t k = 1; k <= 8; ++k) {
            const std::size_t index = base + k;
            // Past the last LUT entry the last value is repeated, so the final interval is flat.
            const int64_t current = index < LUT_LENGTH ? values[index] : values[LUT_LENGTH - 1];
            const double increment = double(current - previous) / double(perValue);
            for (std::size_t j = 0; j < perValue && n < tableSize; ++j, ++n)
                entries[n] = static_cast<T>(static_cast<int64_t>(double(j) * increment + double(previous) + 0.5));
            previous = current;
        }
    }
    return true;
}

// Takes the range from the caller instead of packing the LUT. Only order and step are checked
// here; the bounds, the multiple of 8 and the match between step and length are left to the
// overload it calls.
template <typename T, int N>
bool TDeltaCompressedLUT<T, N>::BuildSteepTable(
    const TIBuffer<T>& lut, sSTEEP_RANGE range, T* steepFinal, TBuffer<T>& table)
{
    if (range.used == 0) {
        log(ILogger::Error, "Cannot generate steep table: steep range not specified");
        return false;
    }
    if (!ValidateDeltaInfo(m_pLogger, widthsOf(m_iUncompressedBitWidth, m_iDeltaBitWidth, m_iOutputBitWidth), N))
        return false;
    const uint16_t start = range.start;
    const uint16_t end = range.end;
    if (end <= start) {
        log(ILogger::Error, Compose("Invalid steep range: start=", start, ", end=", end));
        return false;
    }
    if (range.step > 3) {
        log(ILogger::Error, Compose("Invalid steep step: ", unsigned(range.step), ", expect value between 0 and ", 3));
        return false;
    }
    m_uSteepsStart = start;
    m_uSteepsEnd = end;
    m_uSteepStep = range.step;
    m_uSteepsLength = std::size_t(end) - std::size_t(start);
    if (failTableWiderThanLUT(lut.getSize()))
        return false;
    LUT_LENGTH = lut.getSize();
    return BuildSteepTable(lut.getBuffer(), steepFinal, table);
}

// Clears *range first, so it reads as unused when the later steps fail or find nothing steep.
template <typename T, int N>
bool TDeltaCompressedLUT<T, N>::Compress(
    const TIBuffer<T>& lut, TBuffer<unsigned char>& compressed, sSTEEP_RANGE* range, T* steepFinal, TBuffer<T>& table)
{
    if (!ValidateDeltaInfo(m_pLogger, widthsOf(m_iUncompressedBitWidth, m_iDeltaBitWidth, m_iOutputBitWidth), N))
        return false;
    if (!range) {
        log(ILogger::Error, "Steep range structure uninitialized");
        return false;
    }
    *range = sSTEEP_RANGE {};
    if (failTableWiderThanLUT(lut.getSize()))
        return false;
    if (!Pack(lut))
        return false;
    if (failSteepRangeWiderThanTable())
        return false;
    if (!GetCompressedData(compressed))
        return false;
    // Without a steep segment the table and *steepFinal stay untouched, and steepFinal may even be
    // null.
    if (m_uSteepsLength == 0)
        return true;
    // Detection must succeed first, because it sets the start, end and step that the table is
    // built from.
    if (STEEP_TABLE_LENGTH != 0)
        return DetectSteepRange(range) && BuildSteepTable(lut.getBuffer(), steepFinal, table);
    // With no table the call still succeeds, but a steep group keeps only its first value, so the
    // result is lossy.
    log(ILogger::Warning,
        Compose("Data has a steep segment and requires a steep table for lossless compression, "
                "STEEP_TABLE_LENGTH = ",
            STEEP_TABLE_LENGTH));
    return true;
}

// The member definitions are in this source file, so other code can link only against the
// instantiation made here.
template class TDeltaCompressedLUT<unsigned short, 8>;

} // namespace compression
