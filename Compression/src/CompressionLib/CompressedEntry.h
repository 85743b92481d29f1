// One packed group of N LUT values: the first value and N-1 differences with a polarity bit.
//
// Bit 0 is the polarity (1: differences are signed two's complement), bits 1..b hold the last
// difference, the next b bits the one before it, and so on; the first value sits above the
// first difference.
#pragma once

#include "DeltaInfo.h"
#include "Lutpack/CompressionTypes.h"

#include <cstdint>

namespace compression {

template <typename T, int N> class TCompressedEntry {
public:
    explicit TCompressedEntry(const sDELTA_BIT_WIDTH_INFO& info)
        : m_iUncompressedBitWidth(info.uncompressedBitWidth)
        , m_uValueMask(LowBitsMask(info.uncompressedBitWidth))
        , m_iDeltaBitWidth(info.deltaBitWidth)
        , m_uDeltaMask(LowBitsMask(info.deltaBitWidth))
        , m_uSignBit(info.deltaBitWidth > 0 && info.deltaBitWidth <= 32 ? uint32_t(1) << (info.deltaBitWidth - 1) : 0)
        , m_uSignExtension(~LowBitsMask(info.deltaBitWidth))
    {
    }

    // 0: unsigned differences fit, 1: signed differences fit, -1: a steep group.
    int CalcPolarity(const T* values) const
    {
        int64_t largest = 0;
        int64_t mostNegative = 0;
        for (int k = 1; k < N; ++k) {
            const int64_t difference = int64_t(values[k]) - int64_t(values[k - 1]);
            if (difference > largest)
                largest = difference;
            if (difference < mostNegative)
                mostNegative = difference;
        }
        if (mostNegative == 0)
            return largest <= int64_t(m_uDeltaMask) ? 0 : -1;
        const int64_t half = int64_t(m_uDeltaMask / 2);
        if (largest > half)
            return -1;
        return (-mostNegative - 1) <= half ? 1 : -1;
    }

    // Packs the group with the polarity CalcPolarity gave (0 or 1).
    void PackValues(const T* values, int polarity)
    {
        uint64_t packed = shiftLeft(uint32_t(values[0]) & m_uValueMask, firstValueShift());
        for (int k = 1; k < N; ++k) {
            const uint32_t difference = uint32_t(int64_t(values[k]) - int64_t(values[k - 1])) & m_uDeltaMask;
            packed |= shiftLeft(difference, differenceShift(k));
        }
        if (polarity == 1)
            packed |= 1;
        m_ullPacked = packed;
    }

    // A steep group keeps its first value; every difference field is all ones, polarity 0.
    void PackSteep(const T* values)
    {
        uint64_t packed = shiftLeft(uint32_t(values[0]) & m_uValueMask, firstValueShift());
        for (int k = 1; k < N; ++k)
            packed |= shiftLeft(m_uDeltaMask, differenceShift(k));
        m_ullPacked = packed;
    }

    // Expands the group: each value is the previous one plus its difference, in T arithmetic.
    void GetFields(T* values) const
    {
        for (int k = N - 1; k >= 1; --k)
            values[k] = T(uint32_t(shiftRight(m_ullPacked, differenceShift(k))) & m_uDeltaMask);
        values[0] = T(uint32_t(shiftRight(m_ullPacked, firstValueShift())) & m_uValueMask);
        const bool isSigned = (m_ullPacked & 1) != 0;
        for (int k = 1; k < N; ++k) {
            if (isSigned && (values[k] & m_uSignBit) == m_uSignBit)
                values[k] = T(values[k] | T(m_uSignExtension));
            values[k] = T(values[k] + values[k - 1]);
        }
    }

    uint64_t GetPacked() const { return m_ullPacked; }
    void SetPacked(uint64_t packed) { m_ullPacked = packed; }

private:
    // Unvalidated widths can ask for shifts past 64 bits; those fields are simply empty.
    static uint64_t shiftLeft(uint64_t value, int64_t bits) { return bits >= 0 && bits < 64 ? value << bits : 0; }
    static uint64_t shiftRight(uint64_t value, int64_t bits) { return bits >= 0 && bits < 64 ? value >> bits : 0; }
    int64_t differenceShift(int k) const { return 1 + int64_t(N - 1 - k) * m_iDeltaBitWidth; }
    int64_t firstValueShift() const { return int64_t(N - 1) * m_iDeltaBitWidth + 1; }

    int32_t m_iUncompressedBitWidth;
    uint32_t m_uValueMask;
    int32_t m_iDeltaBitWidth;
    uint32_t m_uDeltaMask;
    uint32_t m_uSignBit;
    uint32_t m_uSignExtension;
    uint64_t m_ullPacked = 0;
};

} // namespace compression
