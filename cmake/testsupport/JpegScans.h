// A JPEG's scans found in its bytes, to make the pictures a damaged or hostile file holds: a scan
// given again many times, or a picture cut short with its end marker put back.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace VelquorTest {

struct JpegScanBytes {
    std::size_t begin = 0; // at the scan's 0xff 0xda
    std::size_t end = 0; // at the marker after its coded data
    int ss = 0, se = 0; // its spectral band
    int components = 0;
    int firstComponent = -1; // the id of its first component
};

// The scans of a JPEG, in order; empty when the bytes hold none.
inline std::vector<JpegScanBytes> jpegScans(const std::string& bytes)
{
    std::vector<JpegScanBytes> scans;
    const auto at
        = [&bytes](std::size_t i) { return i < bytes.size() ? int(static_cast<unsigned char>(bytes[i])) : -1; };
    std::size_t i = 2;
    while (i + 4 <= bytes.size() && at(i) == 0xff) {
        const int marker = at(i + 1);
        if (marker == 0xd9)
            break;
        const std::size_t length = std::size_t(at(i + 2) << 8 | at(i + 3));
        if (marker != 0xda) {
            i += 2 + length;
            continue;
        }
        JpegScanBytes scan;
        scan.begin = i;
        const int n = at(i + 4);
        scan.components = n;
        scan.firstComponent = at(i + 5);
        scan.ss = at(i + 5 + 2 * std::size_t(n));
        scan.se = at(i + 6 + 2 * std::size_t(n));
        // The coded data run to a marker that is neither a stuffed byte nor a restart.
        std::size_t j = i + 2 + length;
        while (j + 1 < bytes.size() && !(at(j) == 0xff && at(j + 1) != 0 && (at(j + 1) < 0xd0 || at(j + 1) > 0xd7)))
            ++j;
        scan.end = j;
        scans.push_back(scan);
        i = j;
    }
    return scans;
}

// The JPEG with its smallest AC scan (of the component of that id only, when one is given) given
// `times` more times right after itself; the bytes as they are when it has none.
inline std::string withSmallestAcScanRepeated(const std::string& bytes, int times, int componentId = -1)
{
    const JpegScanBytes* smallest = nullptr;
    const std::vector<JpegScanBytes> scans = jpegScans(bytes);
    for (const JpegScanBytes& scan : scans)
        if (scan.ss > 0 && (componentId < 0 || scan.firstComponent == componentId)
            && (!smallest || scan.end - scan.begin < smallest->end - smallest->begin))
            smallest = &scan;
    if (!smallest)
        return bytes;
    const std::string one = bytes.substr(smallest->begin, smallest->end - smallest->begin);
    std::string out = bytes.substr(0, smallest->end);
    out.reserve(bytes.size() + one.size() * std::size_t(times));
    for (int k = 0; k < times; ++k)
        out += one;
    out += bytes.substr(smallest->end);
    return out;
}

// The first `keep` bytes with the end of picture marker put back after them.
inline std::string cutWithEndMarker(const std::string& bytes, std::size_t keep)
{
    return bytes.substr(0, keep) + std::string("\xff\xd9", 2);
}

} // namespace VelquorTest
