// A PNG written by hand: a valid header (IHDR, with its checksum) declaring any size, and one IDAT
// chunk holding only the few bytes given. No encoder runs over the pixels it claims, so a test can
// make a file of a hundred bytes that declares gigabytes.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace VelquorTest {

inline std::uint32_t pngCrc(const std::string& bytes)
{
    std::uint32_t crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= std::uint8_t(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xffffffffu;
}

// colourType: 0 grey, 2 RGB, 6 RGBA; depth 8 or 16.
inline std::string declaredPngBytes(std::uint32_t width, std::uint32_t height, const std::string& idat,
    std::uint8_t depth = 8, std::uint8_t colourType = 2)
{
    auto be32 = [](std::uint32_t v) {
        return std::string { char(v >> 24), char((v >> 16) & 0xff), char((v >> 8) & 0xff), char(v & 0xff) };
    };
    auto chunk = [&be32](const char* type, const std::string& data) {
        const std::string typed = std::string(type, 4) + data;
        return be32(std::uint32_t(data.size())) + typed + be32(pngCrc(typed));
    };
    const std::string header = be32(width) + be32(height) + std::string { char(depth), char(colourType), 0, 0, 0 };
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", idat) + chunk("IEND", "");
}

inline bool writeDeclaredPng(const std::string& path, std::uint32_t width, std::uint32_t height,
    const std::string& idat, std::uint8_t depth = 8, std::uint8_t colourType = 2)
{
    const std::string bytes = declaredPngBytes(width, height, idat, depth, colourType);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

} // namespace VelquorTest
