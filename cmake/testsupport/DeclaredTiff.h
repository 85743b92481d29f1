// A little-endian TIFF written by hand: 8-bit RGB of the size it declares, in one strip holding
// only the few bytes given. No encoder runs over the pixels it claims, so a test can
// make a file of a few hundred bytes that declares gigabytes.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace VelquorTest {

inline bool writeDeclaredTiff(
    const std::string& path, uint32_t width, uint32_t length, uint16_t compression, const std::string& data)
{
    struct Entry {
        uint16_t tag, type;
        uint32_t count, value;
    };
    const uint32_t entries = 10;
    const uint32_t bitsAt = 8 + 2 + entries * 12 + 4;
    const uint32_t dataAt = bitsAt + 6;
    const std::vector<Entry> ifd = { { 256, 4, 1, width }, { 257, 4, 1, length }, { 258, 3, 3, bitsAt },
        { 259, 3, 1, compression }, { 262, 3, 1, 2 }, { 273, 4, 1, dataAt }, { 277, 3, 1, 3 }, { 278, 4, 1, length },
        { 279, 4, 1, uint32_t(data.size()) }, { 284, 3, 1, 1 } };
    std::string bytes("II*\0\x08\0\0\0", 8);
    auto put16 = [&bytes](uint32_t v) {
        bytes += char(v & 0xFF);
        bytes += char((v >> 8) & 0xFF);
    };
    auto put32 = [&](uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    put16(uint32_t(ifd.size()));
    for (const Entry& e : ifd) {
        put16(e.tag);
        put16(e.type);
        put32(e.count);
        if (e.type == 3 && e.count == 1) {
            put16(e.value);
            put16(0);
        } else {
            put32(e.value);
        }
    }
    put32(0);
    for (int i = 0; i < 3; ++i)
        put16(8);
    bytes += data;
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

// A zlib stream of 64 zero bytes, for a deflated strip.
inline std::string deflatedZeros()
{
    return std::string("\x78\x9c\x63\x60\xa0\x0c\x00\x00\x00\x40\x00\x01", 12);
}

} // namespace VelquorTest
