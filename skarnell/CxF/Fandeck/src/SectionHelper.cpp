/*
 * Appends fields to the shared byte vector data, where the order of the calls is the order in the
 * image and the low byte comes first. Text passes through utf8ToUtf16, which throws on malformed
 * UTF-8 before addUtf16LineP has written anything, so a refused text leaves data as it was.
 */
#include "Fandeck/SectionHelper.h"

#include <cstring>

namespace fandeck {

std::u16string utf8ToUtf16(const std::string& utf8)
{
    std::u16string out;
    out.reserve(utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = p + utf8.size();
    while (p < end) {
        const unsigned char lead = *p++;
        uint32_t cp = 0;
        int extra = 0;
        // Smallest code point that needs this many bytes. C0 80 decodes to 0, below 0x80, and is
        // refused as overlong.
        uint32_t minimum = 0;
        if (lead < 0x80) {
            out.push_back(static_cast<char16_t>(lead));
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            cp = lead & 0x1F;
            extra = 1;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            cp = lead & 0x0F;
            extra = 2;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            cp = lead & 0x07;
            extra = 3;
            minimum = 0x10000;
        } else {
            throw utf8_error("invalid UTF-8 lead byte");
        }
        // Must come before the loop, which reads p[i] without looking at end.
        if (end - p < extra)
            throw utf8_error("UTF-8 sequence cut short");
        for (int i = 0; i < extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                throw utf8_error("invalid UTF-8 continuation byte");
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        p += extra;
        if (cp < minimum)
            throw utf8_error("overlong UTF-8 form");
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            throw utf8_error("invalid code point in UTF-8");
        // Past 0xFFFF a surrogate pair is needed: U+1F600 less 0x10000 is 0xF600, giving 0xD83D
        // and 0xDE00.
        if (cp >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

void sectionHelper::addUtf16LineP(std::string utf8)
{
    const std::u16string units = utf8ToUtf16(utf8);
    // The prefix is a 16-bit byte count: 32,767 units make 65,534 bytes, which still fits.
    if (units.size() > k_max_line_units) {
        // The first 20 characters say which text it was.
        std::string head;
        size_t characters = 0;
        for (size_t i = 0; i < utf8.size() && characters <= 20; ++i) {
            // Continuation bytes are not counted, so the cut falls between characters and the
            // message stays whole UTF-8.
            if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80 && ++characters > 20)
                break;
            head += utf8[i];
        }
        throw text_too_long("text too long for the instrument: " + head);
    }
    // Counts bytes, not units, and leaves out the prefix itself.
    addU16(static_cast<uint16_t>(units.size() * 2));
    data.reserve(data.size() + units.size() * 2);
    for (char16_t unit : units) {
        data.push_back(static_cast<uint8_t>(unit & 0xFF));
        data.push_back(static_cast<uint8_t>(unit >> 8));
    }
}

void sectionHelper::addU16(uint16_t value)
{
    data.push_back(static_cast<uint8_t>(value & 0xFF));
    data.push_back(static_cast<uint8_t>(value >> 8));
}

void sectionHelper::addU32(uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        data.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void sectionHelper::addF32(float value)
{
    // Copies the bit pattern; a cast would convert the number instead.
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    addU32(bits);
}

void sectionHelper::addSized(const std::vector<uint8_t>& bytes)
{
    addU32(static_cast<uint32_t>(bytes.size()));
    data.insert(data.end(), bytes.begin(), bytes.end());
}

} // namespace fandeck
