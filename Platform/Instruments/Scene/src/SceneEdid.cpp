// The EDID a virtual display shows the program, built from its identity.
#include "Instruments/VirtualScene.h"

#include <algorithm>
#include <cmath>

namespace Instruments {

namespace {

constexpr size_t kEdidSize = 128;
constexpr size_t kDescriptorSize = 18;
constexpr size_t kDescriptorText = 13;

// Chromaticity coordinates as the EDID keeps them: ten bits of a binary fraction.
unsigned chromaticity(double value)
{
    return static_cast<unsigned>(std::lround(value * 1024)) & 0x3ff;
}

void putTextDescriptor(std::vector<uint8_t>& edid, size_t at, uint8_t tag, const std::string& text)
{
    edid[at + 3] = tag;
    const size_t length = std::min(text.size(), kDescriptorText);
    for (size_t i = 0; i < kDescriptorText; ++i) {
        uint8_t byte = 0x20;
        if (i < length)
            byte = static_cast<uint8_t>(text[i]);
        else if (i == length)
            byte = 0x0a;
        edid[at + 5 + i] = byte;
    }
}

// The preferred timing: 1920x1080 at 60 Hz (148.5 MHz), the CTA-861 timing of that mode; the
// image size is left unknown, as bytes 21 and 22 leave it.
void putPreferredTiming(std::vector<uint8_t>& edid, size_t at)
{
    static const uint8_t timing[kDescriptorSize] = { 0x02, 0x3a, 0x80, 0x18, 0x71, 0x38, 0x2d, 0x40, 0x58, 0x2c, 0x45,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1e };
    std::copy(timing, timing + kDescriptorSize, edid.begin() + static_cast<long>(at));
}

} // namespace

std::vector<uint8_t> makeEdid(const SceneIdentity& identity)
{
    std::string error;
    if (!checkIdentity(identity, error))
        return {};
    std::vector<uint8_t> edid(kEdidSize, 0);
    static const uint8_t header[8] = { 0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00 };
    std::copy(header, header + 8, edid.begin());
    // Three letters of five bits each, 'A' = 1, big-endian.
    const unsigned code = (unsigned(identity.manufacturer[0] - 'A' + 1) << 10)
        | (unsigned(identity.manufacturer[1] - 'A' + 1) << 5) | unsigned(identity.manufacturer[2] - 'A' + 1);
    edid[8] = static_cast<uint8_t>(code >> 8);
    edid[9] = static_cast<uint8_t>(code);
    edid[10] = static_cast<uint8_t>(identity.productCode);
    edid[11] = static_cast<uint8_t>(identity.productCode >> 8);
    for (size_t i = 0; i < 4; ++i)
        edid[12 + i] = static_cast<uint8_t>(identity.serialNumber >> (8 * i));
    edid[16] = static_cast<uint8_t>(identity.week);
    edid[17] = static_cast<uint8_t>(identity.year - 1990);
    edid[18] = 1;
    edid[19] = 4;
    // Digital input, 8 bits per colour, DisplayPort; size unknown; gamma 2.2 as (gamma - 1) * 100;
    // sRGB the default colour space, the preferred timing the native mode, RGB 4:4:4.
    edid[20] = 0xa5;
    edid[21] = 0;
    edid[22] = 0;
    edid[23] = 120;
    edid[24] = 0x06;
    // sRGB primaries and the D65 white.
    const unsigned rx = chromaticity(0.64), ry = chromaticity(0.33), gx = chromaticity(0.30), gy = chromaticity(0.60);
    const unsigned bx = chromaticity(0.15), by = chromaticity(0.06), wx = chromaticity(0.3127),
                   wy = chromaticity(0.3290);
    edid[25] = static_cast<uint8_t>(((rx & 3) << 6) | ((ry & 3) << 4) | ((gx & 3) << 2) | (gy & 3));
    edid[26] = static_cast<uint8_t>(((bx & 3) << 6) | ((by & 3) << 4) | ((wx & 3) << 2) | (wy & 3));
    const unsigned high[8] = { rx, ry, gx, gy, bx, by, wx, wy };
    for (size_t i = 0; i < 8; ++i)
        edid[27 + i] = static_cast<uint8_t>(high[i] >> 2);
    // Established timings: 640x480, 800x600 and 1024x768 at 60 Hz; no standard timings.
    edid[35] = 0x21;
    edid[36] = 0x08;
    for (size_t i = 38; i < 54; ++i)
        edid[i] = 0x01;
    putPreferredTiming(edid, 54);
    putTextDescriptor(edid, 72, 0xfc, identity.name);
    putTextDescriptor(edid, 90, 0xff, identity.serialText);
    // The last descriptor unused: a dummy descriptor.
    edid[108 + 3] = 0x10;
    edid[126] = 0;
    unsigned sum = 0;
    for (size_t i = 0; i + 1 < kEdidSize; ++i)
        sum += edid[i];
    edid[127] = static_cast<uint8_t>((256 - sum % 256) % 256);
    return edid;
}

} // namespace Instruments
