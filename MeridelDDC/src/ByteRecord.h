// A fixed record kept as its exact bytes, read and written little-endian at fixed offsets, so the
// files and copies that hold it are the same on every build.
#ifndef MERIDEL_BYTERECORD_H
#define MERIDEL_BYTERECORD_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace meridel {

// Little-endian loads and stores of width bytes at `at`, 0 / nothing outside [0, size).
inline uint64_t loadLittleEndian(const uint8_t* base, size_t size, size_t at, size_t width)
{
    // Width is compared with the room left, size - at, only after at is known not to pass size, so
    // neither side can wrap as at + width could. With size 8 and width 4, at 4 is accepted and at
    // 5 is refused.
    if (at > size || width > size - at)
        return 0;
    uint64_t value = 0;
    // Goes from the highest byte down, so the bytes 34 12 load as 0x1234 whatever the host's byte
    // order.
    for (size_t i = width; i-- > 0;)
        value = (value << 8) | base[at + i];
    return value;
}

inline void storeLittleEndian(uint8_t* base, size_t size, size_t at, size_t width, uint64_t value)
{
    if (at > size || width > size - at)
        return;
    // Width must not exceed 8, the size of value; higher bits that don't fit in width bytes are
    // dropped.
    for (size_t i = 0; i < width; ++i)
        base[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Fields have no declared layout: callers choose the offsets and must keep them from overlapping.
// A field that would cross the end reads as 0 and its store does nothing, with no error reported.
template <size_t N> struct ByteRecord {
    static constexpr size_t kSize = N;
    std::array<uint8_t, N> bytes {};

    void clear() { bytes.fill(0); }
    uint8_t u8(size_t at) const { return static_cast<uint8_t>(loadLittleEndian(bytes.data(), N, at, 1)); }
    void setU8(size_t at, uint8_t v) { storeLittleEndian(bytes.data(), N, at, 1, v); }
    uint16_t u16(size_t at) const { return static_cast<uint16_t>(loadLittleEndian(bytes.data(), N, at, 2)); }
    int16_t s16(size_t at) const { return static_cast<int16_t>(u16(at)); }
    void setU16(size_t at, uint16_t v) { storeLittleEndian(bytes.data(), N, at, 2, v); }
    // Keeps the low 16 bits only: -2 is stored as FE FF and s16 gives -2 back, while 70000 comes
    // back as 4464.
    void setS16(size_t at, int v) { setU16(at, static_cast<uint16_t>(static_cast<int16_t>(v))); }
    uint32_t u32(size_t at) const { return static_cast<uint32_t>(loadLittleEndian(bytes.data(), N, at, 4)); }
    void setU32(size_t at, uint32_t v) { storeLittleEndian(bytes.data(), N, at, 4, v); }
    int32_t s32(size_t at) const { return static_cast<int32_t>(u32(at)); }
    void setS32(size_t at, int32_t v) { setU32(at, static_cast<uint32_t>(v)); }
    float f32(size_t at) const
    {
        // The bit pattern is copied rather than converted, so a stored float returns bit for bit.
        const uint32_t raw = u32(at);
        float v;
        std::memcpy(&v, &raw, 4);
        return v;
    }
    void setF32(size_t at, float v)
    {
        uint32_t raw;
        std::memcpy(&raw, &v, 4);
        setU32(at, raw);
    }
    double f64(size_t at) const
    {
        const uint64_t raw = loadLittleEndian(bytes.data(), N, at, 8);
        double v;
        std::memcpy(&v, &raw, 8);
        return v;
    }
    void setF64(size_t at, double v)
    {
        uint64_t raw;
        std::memcpy(&raw, &v, 8);
        storeLittleEndian(bytes.data(), N, at, 8, raw);
    }
    // Compares bytes, not numbers: records holding 0.0 and -0.0 differ.
    bool operator==(const ByteRecord& o) const { return bytes == o.bytes; }
    bool operator!=(const ByteRecord& o) const { return bytes != o.bytes; }
};

} // namespace meridel

#endif
