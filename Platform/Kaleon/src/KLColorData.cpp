// Colours to bytes and back; the reader takes bytes from other programs.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "Internal.h"

using kaleon::setStatus;

namespace {

const unsigned char kMagic[4] = { 'Z', 'V', 'C', 'L' };
constexpr std::uint32_t kEmissive = 1u;
constexpr std::uint32_t kHasWhite = 2u;

std::uint32_t readU32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

double readDouble(const unsigned char* p)
{
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | p[i];
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool allZero(const unsigned char* p, size_t size)
{
    return std::all_of(p, p + size, [](unsigned char byte) { return byte == 0; });
}

void writeU32(unsigned char* p, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(value >> (8 * i));
}

void writeDouble(unsigned char* p, double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<unsigned char>(bits >> (8 * i));
}

} // namespace

KL_API ZVColorRef ZVColorCreateWithData(const void* bytes, unsigned long length, KLStatus* status)
{
    KL_ENTRY(status, nullptr);
    if (!bytes) {
        setStatus(status, KL_INVALID_PTR);
        return nullptr;
    }
    const auto* p = static_cast<const unsigned char*>(bytes);
    if (length < kZVColorDataHeaderSize || std::memcmp(p, kMagic, 4) != 0 || readU32(p + 4) != kZVColorDataVersion) {
        setStatus(status, KL_BAD_VALUE);
        return nullptr;
    }
    const auto space = static_cast<ZVColorSpace>(static_cast<std::int32_t>(readU32(p + 8)));
    const std::uint32_t flags = readU32(p + 12);
    const std::uint32_t count = readU32(p + 16);
    if ((flags & ~(kEmissive | kHasWhite)) != 0 || readU32(p + 20) != 0) {
        setStatus(status, KL_BAD_VALUE);
        return nullptr;
    }
    const long expected = kaleon::coordinateCount(space);
    if (expected < 0) {
        setStatus(status, KL_COLORSPACE_NOTSUPPORTED);
        return nullptr;
    }
    if (count > kZVColorDataMaxCoordinates
        || (count != 0 && space != kZVColorSpaceSpectral && long(count) != expected)) {
        setStatus(status, KL_NUM_COORDS_MISMATCH);
        return nullptr;
    }
    // The length must be exactly the header and the coordinates it announces.
    if ((length - kZVColorDataHeaderSize) / 8 != count || (length - kZVColorDataHeaderSize) % 8 != 0) {
        setStatus(status, KL_BAD_VALUE);
        return nullptr;
    }
    // Fields that carry nothing are zero, as the writer leaves them: the range of a colour without
    // spectral coordinates and the white point without its flag. Bytes that would not be written
    // back are refused instead of dropped.
    const bool ranged = space == kZVColorSpaceSpectral && count > 0;
    if ((!ranged && !allZero(p + 24, 16)) || ((flags & kHasWhite) == 0 && !allZero(p + 40, 24))) {
        setStatus(status, KL_BAD_VALUE);
        return nullptr;
    }
    const double first = readDouble(p + 24);
    const double interval = readDouble(p + 32);
    double white[3];
    for (int i = 0; i < 3; ++i)
        white[i] = readDouble(p + 40 + 8 * i);
    if (!std::isfinite(first) || !std::isfinite(interval) || !std::isfinite(white[0]) || !std::isfinite(white[1])
        || !std::isfinite(white[2])) {
        setStatus(status, KL_BAD_VALUE);
        return nullptr;
    }
    if (ranged && (interval <= 0 || !std::isfinite(first + interval * double(count - 1)))) {
        setStatus(status, KL_SPECTRAL_PARAMS_MISMATCH);
        return nullptr;
    }
    return kaleon::guarded<ZVColorRef>(status, nullptr, [&]() -> ZVColorRef {
        std::vector<double> coords(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            coords[i] = readDouble(p + kZVColorDataHeaderSize + 8 * i);
            if (!std::isfinite(coords[i])) {
                setStatus(status, KL_BAD_VALUE);
                return nullptr;
            }
        }
        ZVColorRef color = kaleon::makeColor(space, coords.data(), coords.size());
        try {
            if (ranged)
                color->setRange(first, first + interval * double(count - 1), interval);
            if ((flags & kHasWhite) != 0)
                color->setWhite(white);
        } catch (...) {
            ZVColorRelease(color);
            throw;
        }
        color->emissive = (flags & kEmissive) != 0;
        setStatus(status, KL_SUCCESS);
        return color;
    });
}

KL_API unsigned long ZVColorWriteData(ZVColorRef color, void* buffer, unsigned long capacity, KLStatus* status)
{
    KL_ENTRY(status, 0);
    if (!color) {
        setStatus(status, KL_INVALID_HANDLE);
        return 0;
    }
    const size_t count = color->coords.size();
    if (count > kZVColorDataMaxCoordinates) {
        setStatus(status, KL_OUT_OF_RANGE);
        return 0;
    }
    const unsigned long size = kZVColorDataHeaderSize + 8 * count;
    if (!buffer) {
        setStatus(status, KL_SUCCESS);
        return size;
    }
    if (capacity < size) {
        setStatus(status, KL_BUFFER_TOO_SMALL);
        return size;
    }
    auto* p = static_cast<unsigned char*>(buffer);
    std::memcpy(p, kMagic, 4);
    writeU32(p + 4, kZVColorDataVersion);
    writeU32(p + 8, static_cast<std::uint32_t>(color->space));
    writeU32(p + 12, (color->emissive ? kEmissive : 0u) | (color->hasWhite ? kHasWhite : 0u));
    writeU32(p + 16, static_cast<std::uint32_t>(count));
    writeU32(p + 20, 0);
    const bool ranged = color->space == kZVColorSpaceSpectral && count > 0;
    writeDouble(p + 24, ranged ? color->first() : 0.0);
    writeDouble(p + 32, ranged ? color->interval() : 0.0);
    for (int i = 0; i < 3; ++i)
        writeDouble(p + 40 + 8 * i, color->hasWhite ? color->white()[i] : 0.0);
    for (size_t i = 0; i < count; ++i)
        writeDouble(p + kZVColorDataHeaderSize + 8 * i, color->coords[i]);
    setStatus(status, KL_SUCCESS);
    return size;
}
