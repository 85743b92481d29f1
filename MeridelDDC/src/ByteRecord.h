// A fixed record kept as its exact bytes, read and written little-endian at fixed offsets, so the
// files and copies that hold it are the same on every build.
#ifndef MERIDEL_BYTERECORD_H
#define MERIDEL_BYTERECORD_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace meridel {

template <size_t N> struct ByteRecord {
    static constexpr size_t kSize = N;
    std::array<uint8_t, N> bytes {};

    void clear() { bytes.fill(0); }
    uint8_t u8(size_t at) const { return at < N ? bytes[at] : 0; }
    void setU8(size_t at, uint8_t v)
    {
        if (at < N)
            bytes[at] = v;
    }
    uint16_t u16(size_t at) const { return at + 2 <= N ? uint16_t(bytes[at] | (bytes[at + 1] << 8)) : 0; }
    int16_t s16(size_t at) const { return static_cast<int16_t>(u16(at)); }
    void setU16(size_t at, uint16_t v)
    {
        if (at + 2 <= N) {
            bytes[at] = uint8_t(v);
            bytes[at + 1] = uint8_t(v >> 8);
        }
    }
    void setS16(size_t at, int v) { setU16(at, static_cast<uint16_t>(static_cast<int16_t>(v))); }
    uint32_t u32(size_t at) const
    {
        if (at + 4 > N)
            return 0;
        return uint32_t(bytes[at]) | (uint32_t(bytes[at + 1]) << 8) | (uint32_t(bytes[at + 2]) << 16)
            | (uint32_t(bytes[at + 3]) << 24);
    }
    void setU32(size_t at, uint32_t v)
    {
        if (at + 4 <= N)
            for (int i = 0; i < 4; ++i)
                bytes[at + i] = uint8_t(v >> (8 * i));
    }
    int32_t s32(size_t at) const { return static_cast<int32_t>(u32(at)); }
    void setS32(size_t at, int32_t v) { setU32(at, static_cast<uint32_t>(v)); }
    float f32(size_t at) const
    {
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
        if (at + 8 > N)
            return 0;
        uint64_t raw = 0;
        for (int i = 7; i >= 0; --i)
            raw = (raw << 8) | bytes[at + i];
        double v;
        std::memcpy(&v, &raw, 8);
        return v;
    }
    void setF64(size_t at, double v)
    {
        if (at + 8 > N)
            return;
        uint64_t raw;
        std::memcpy(&raw, &v, 8);
        for (int i = 0; i < 8; ++i)
            bytes[at + i] = uint8_t(raw >> (8 * i));
    }
    bool operator==(const ByteRecord& o) const { return bytes == o.bytes; }
    bool operator!=(const ByteRecord& o) const { return bytes != o.bytes; }
};

} // namespace meridel

#endif
