// The monitor's MCCS capabilities string and its 128-byte EDID block, parsed into the records the
// monitor model keeps.
#ifndef MERIDEL_CAPABILITIES_H
#define MERIDEL_CAPABILITIES_H

#include "ByteRecord.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace meridel {

// 4,660 bytes: command count 0, commands 2, VCP count 258, VCP codes 260, VCP name text 516,
// colour presets 4612, preset count 4652, MCCS version 4656.
struct MonitorCapabilities : ByteRecord<4660> {
    static constexpr int kMaxCommands = 128;
    static constexpr int kMaxVcp = 128;
    static constexpr int kMaxPresets = 20;
    static constexpr size_t kNameTextSize = 4096;

    int commandCount() const { return s16(0); }
    int command(int i) const { return s16(2 + 2 * i); }
    int vcpCount() const { return s16(258); }
    int vcp(int i) const { return s16(260 + 2 * i); }
    std::string vcpNameText() const;
    int presetCount() const { return u16(4652); }
    int preset(int i) const { return s16(4612 + 2 * i); }
    float mccsVersion() const { return f32(4656); }
    bool hasVcp(int code) const;
};

// 228 bytes at the offsets the monitor model reads.
struct EDIDInfo : ByteRecord<228> {
    int manufacturerCode() const { return u16(0); }
    int productCode() const { return u16(2); }
    uint32_t serialNumber() const { return u32(4); }
    int week() const { return s16(8); }
    int year() const { return s16(10); }
    // red x, red y, green x, green y, blue x, blue y, white x, white y
    double chromaticity(int i) const { return f64(28 + 8 * i); }
    // The EDID's gamma byte + 100 (220 for 2.2).
    int gammaTimes100() const { return s16(22); }
    // Descriptors 2, 3, 4 (i = 0..2): tag byte and 14 data bytes.
    uint8_t descriptorTag(int i) const { return u8(135 + 20 * i); }
    std::string descriptorData(int i) const;
    std::string serialText() const;
    bool digitalInput() const { return u8(224) != 0; }
};

int ParseCapabilities(const char* text, size_t length, MonitorCapabilities& out);
int GetToken(const char*& cursor, const char* end, int& value);
int ParseEDIDV13(const uint8_t* edid, EDIDInfo& out);
double DecodeChromaticity(int value);
uint8_t EDIDFillByte(const uint8_t* bytes, int position);
uint16_t EDIDFillShort(const uint8_t* bytes, int position);
uint32_t EDIDFillLong(const uint8_t* bytes, int position);
bool isHexDigit(char c);
int GetMemOrientation();
// The three capital letters of an EDID manufacturer code (bytes 8-9 as stored).
std::string manufacturerLetters(const uint8_t* edid);
bool hasEDIDHeader(const uint8_t* bytes);

} // namespace meridel

#endif
