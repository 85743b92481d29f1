/*
 * Turns a display's capabilities text and its EDID base block into records with fixed byte
 * offsets. ParseCapabilities searches the text separately for each section, so the sections may
 * come in any order, and walks the vcp section with GetToken while tracking parenthesis depth.
 * ParseEDIDV13 copies fields through the little-endian EDIDFill readers and settles on one serial
 * number string. The record accessors read the same offsets that the parsers write as plain
 * numbers, so an offset has to change on both sides at once.
 */
#include "Capabilities.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace meridel {

namespace {

// Case-insensitive match of word at p (bounded by end).
bool matchesAt(const char* p, const char* end, const char* word)
{
    // Only the text is folded to lower case, so word itself must be given in lower case. The bound
    // is tested before each read, which makes a word cut off by the end a plain mismatch.
    for (; *word; ++word, ++p)
        if (p >= end || std::tolower(static_cast<unsigned char>(*p)) != *word)
            return false;
    return true;
}

// The first position p with `room(length - p)` where word matches, or null.
template <typename Room> const char* find(const char* text, size_t length, const char* word, Room room)
{
    // The room left shrinks as p grows, so the first refusal can end the whole search.
    for (size_t p = 0; p < length; ++p) {
        if (!room(length - p))
            break;
        if (matchesAt(text + p, text + length, word))
            return text + p;
    }
    return nullptr;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool alnum(char c)
{
    // The cast is needed because std::isalnum is undefined for negative values, which a plain char
    // above 0x7F may be.
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// As "%Nx" reads: the leading hex digits of at most n characters; false when there is none.
bool readHex(const char* p, int n, int& value)
{
    // There is no end pointer, so the caller must make sure that n characters are readable. On
    // false, value keeps its old content.
    int result = 0, digits = 0;
    for (; digits < n && hexValue(p[digits]) >= 0; ++digits)
        result = result * 16 + hexValue(p[digits]);
    if (digits == 0)
        return false;
    value = result;
    return true;
}

double chroma10(const uint8_t* e, int high, int low, int shift)
{
    // Joins eight high bits with two low bits from a shared byte: high 0x50 with a low pair of 0
    // gives 320, which decodes to 0.3125.
    return DecodeChromaticity((e[high] << 2) | ((e[low] >> shift) & 3));
}

} // namespace

std::string MonitorCapabilities::vcpNameText() const
{
    const char* text = reinterpret_cast<const char*>(bytes.data() + 516);
    return std::string(text, strnlen(text, kNameTextSize));
}

bool MonitorCapabilities::hasVcp(int code) const
{
    // The count is read back from the record, so it is capped by the list's size before it is used
    // as a bound.
    const int n = vcpCount();
    for (int i = 0; i < n && i < kMaxVcp; ++i)
        if (vcp(i) == code)
            return true;
    return false;
}

std::string EDIDInfo::descriptorData(int i) const
{
    return std::string(reinterpret_cast<const char*>(bytes.data() + 137 + 20 * i), 14);
}

std::string EDIDInfo::serialText() const
{
    const char* text = reinterpret_cast<const char*>(bytes.data() + 192);
    return std::string(text, strnlen(text, 32));
}

// Returns 1 for a blank, 2 for '(', 3 for ')', 4 for a value and 0 for the end or any other
// character. An unknown character still moves the cursor while the end does not, so callers must
// loop on the cursor and not on the result.
int GetToken(const char*& cursor, const char* end, int& value)
{
    if (cursor >= end)
        return 0;
    const char c = *cursor;
    if (c == ')') {
        ++cursor;
        return 3;
    }
    if (c == '(') {
        ++cursor;
        return 2;
    }
    if (c == ' ' || c == '\t') {
        ++cursor;
        return 1;
    }
    if (alnum(c)) {
        // A value takes two characters at most, so "123" comes out as two tokens, 0x12 and then
        // 0x3.
        if (cursor + 1 < end && alnum(cursor[1])) {
            readHex(cursor, 2, value);
            cursor += 2;
        } else {
            readHex(cursor, 1, value);
            cursor += 1;
        }
        return 4;
    }
    ++cursor;
    return 0;
}

int ParseCapabilities(const char* text, size_t length, MonitorCapabilities& out)
{
    // length counts the terminating zero, and a text that does not end in one is refused.
    if (!text || length == 0 || text[length - 1] != 0)
        return -1;
    const char* end = text + length;

    // More than five bytes left means that something follows "cmds(", so p below still points into
    // the text. Without this section the command fields of out keep their previous content.
    if (const char* cmds = find(text, length, "cmds(", [](size_t room) { return room > 5; })) {
        const char* p = cmds + 5;
        const char* close = static_cast<const char*>(std::memchr(p, ')', static_cast<size_t>(end - p)));
        int count = 0;
        while (close && p < close) {
            while (p < close && *p == ' ')
                ++p;
            if (p >= close)
                break;
            int value = 0;
            // "01 02 0C" stores 1, 2 and 12 at offsets 2, 4 and 6. Codes beyond the list's room
            // are dropped while the walk goes on.
            if (p + 1 < close && readHex(p, 2, value) && count < MonitorCapabilities::kMaxCommands)
                out.setS16(2 + 2 * count++, value);
            p += 2;
        }
        out.setS16(0, count);
    }

    int level = 0;
    const char* vcp = find(text, length, "vcp(", [](size_t room) { return room >= 5; });
    if (vcp) {
        // Counting starts on the section's own '(', so depth reaches 0 only at its matching ')':
        // in "vcp(02 14(05 08) 60)" the ')' after 08 brings it back to 1.
        const char* open = vcp + 3;
        const char* close = nullptr;
        int depth = 0;
        for (const char* p = open; p < end; ++p) {
            if (*p == '(')
                ++depth;
            else if (*p == ')' && --depth == 0) {
                close = p;
                break;
            }
        }
        if (!close)
            return -1;
        int codes = 0, presets = 0, lastCode = -1;
        const char* cursor = open;
        while (cursor <= close) {
            int value = 0;
            // An end of close + 1 lets GetToken consume the closing parenthesis, which is how the
            // loop notices that the section is over.
            const int kind = GetToken(cursor, close + 1, value);
            if (kind == 2) {
                ++level;
            } else if (kind == 3) {
                if (cursor > close)
                    break; // the section's own closing parenthesis
                --level;
            } else if (kind == 4 && level == 1) {
                // A code beyond the list's room is dropped with its values.
                lastCode = codes < MonitorCapabilities::kMaxVcp ? value : -1;
                if (lastCode >= 0)
                    out.setS16(260 + 2 * codes++, value);
            } else if (kind == 4 && level == 2 && lastCode == 0x14 && presets < MonitorCapabilities::kMaxPresets) {
                // Nested values are kept for code 0x14 alone: "14(05 08) 60(01 03)" yields the
                // presets 5 and 8.
                out.setS16(4612 + 2 * presets++, value);
            }
        }
        out.setS16(258, codes);
        out.setU16(4652, static_cast<uint16_t>(presets));
        out.setU16(4654, 0);
    }

    const char* names = find(text, length, "vcpname(", [](size_t room) { return room > 4; });
    const char* source = names ? names : vcp;
    if (source) {
        const char* from = source + 8;
        size_t n = from < end ? static_cast<size_t>(end - from) : 0;
        if (n > MonitorCapabilities::kNameTextSize - 1)
            n = MonitorCapabilities::kNameTextSize - 1;
        // Clearing first removes the tail of a longer earlier text, and the capped copy leaves the
        // last byte zero.
        std::memset(out.bytes.data() + 516, 0, MonitorCapabilities::kNameTextSize);
        if (n)
            std::memcpy(out.bytes.data() + 516, from, n);
    }

    float version = -1.0f;
    if (const char* mccs = find(text, length, "mccs_ver(", [](size_t room) { return room > 4; })) {
        // "%f" after the parenthesis, in the C locale whatever the process's locale is.
        const char* p = mccs + 9;
        while (p < end && std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        std::string number;
        while (p < end && (std::isdigit(static_cast<unsigned char>(*p)) || *p == '.' || *p == '-' || *p == '+'))
            number += *p++;
        if (!number.empty()) {
            char* stop = nullptr;
            const double parsed = std::strtod(number.c_str(), &stop);
            if (stop != number.c_str())
                version = static_cast<float>(parsed);
        }
    }
    out.setF32(4656, version);

    // The loop breaks before counting the section's own ')', so a complete vcp section leaves
    // level at 1. With no such section the result is -1, although other fields may have been
    // stored.
    return level >= 1 ? 0 : -1;
}

double DecodeChromaticity(int value)
{
    // Bit 9 weighs 1/2 and bit 0 weighs 1/1024, so 320 (bits 8 and 6) gives 1/4 + 1/16 = 0.3125.
    double result = 0;
    for (int bit = 0; bit < 10; ++bit)
        if (value & (1 << bit))
            result += 1.0 / (1 << (10 - bit));
    return result;
}

uint8_t EDIDFillByte(const uint8_t* bytes, int position) { return bytes[position]; }
uint16_t EDIDFillShort(const uint8_t* bytes, int position)
{
    return static_cast<uint16_t>(bytes[position] | (bytes[position + 1] << 8));
}
uint32_t EDIDFillLong(const uint8_t* bytes, int position)
{
    // Widening before the shift keeps a top byte of 0x80 or more out of an int's sign bit.
    return uint32_t(bytes[position]) | (uint32_t(bytes[position + 1]) << 8) | (uint32_t(bytes[position + 2]) << 16)
        | (uint32_t(bytes[position + 3]) << 24);
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

int GetMemOrientation() { return 2; }

// Returns 1 for a null block or a version other than 1, 2 for an unsupported revision, and 0 on
// success; out is cleared only once both tests have passed. The header is not tested here, which
// is what hasEDIDHeader does.
int ParseEDIDV13(const uint8_t* e, EDIDInfo& out)
{
    if (!e || e[18] != 1)
        return 1;
    // Revision 4 keeps every field read here where 1.3 has it; today's monitors send it.
    if (e[19] < 1 || e[19] > 4)
        return 2;
    out.clear();
    out.setU16(0, EDIDFillShort(e, 8));
    out.setU16(2, EDIDFillShort(e, 10));
    out.setU32(4, EDIDFillLong(e, 12));
    out.setS16(8, e[16]);
    // The raw byte, which EDID counts from 1990: a display made in 2020 stores 30.
    out.setS16(10, e[17]);
    out.setS16(12, 1);
    out.setS16(14, 3);
    out.setS16(16, e[20]);
    out.setS16(18, e[21]);
    out.setS16(20, e[22]);
    out.setS16(22, e[23] + 100);
    out.setS16(24, e[24]);
    const double chroma[8] = { chroma10(e, 27, 25, 6), chroma10(e, 28, 25, 4), chroma10(e, 29, 25, 2),
        chroma10(e, 30, 25, 0), chroma10(e, 31, 26, 6), chroma10(e, 32, 26, 4), chroma10(e, 33, 26, 2),
        chroma10(e, 34, 26, 0) };
    for (int i = 0; i < 8; ++i)
        out.setF64(28 + 8 * i, chroma[i]);
    for (int i = 0; i < 3; ++i)
        out.setS16(92 + 2 * i, e[35 + i]);
    for (int i = 0; i < 8; ++i)
        out.setU16(98 + 2 * i, EDIDFillShort(e, 38 + 2 * i));
    out.setU16(114, EDIDFillShort(e, 54));
    std::memcpy(out.bytes.data() + 116, e + 56, 16);
    for (int d = 0; d < 3; ++d) {
        const int from = 72 + 18 * d;
        const int to = 132 + 20 * d;
        out.setU16(to, EDIDFillShort(e, from));
        out.setU8(to + 2, e[from + 2]);
        out.setU8(to + 3, e[from + 3]);
        out.setU8(to + 4, e[from + 4]);
        std::memcpy(out.bytes.data() + to + 5, e + from + 5, 14);
    }
    char serial[32] = {};
    const uint32_t number = EDIDFillLong(e, 12);
    if (number != 0x01010101)
        std::snprintf(serial, sizeof serial, "%lu", static_cast<unsigned long>(number));
    // The first descriptor tagged 0xFF replaces the numeric serial, even when its text turns out
    // empty; "0000" then fills in.
    for (int d = 0; d < 3; ++d) {
        const int from = 72 + 18 * d;
        if (e[from + 3] != 0xFF)
            continue;
        std::string text(reinterpret_cast<const char*>(e + from + 5), 13);
        const size_t zero = text.find('\0');
        if (zero != std::string::npos)
            text.resize(zero);
        // EDID text ends in a newline padded with blanks, so "AB12\n   " is cut from the back to
        // "AB12".
        while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
            text.pop_back();
        std::snprintf(serial, sizeof serial, "%s", text.c_str());
        break;
    }
    if (!serial[0])
        std::snprintf(serial, sizeof serial, "0000");
    std::memcpy(out.bytes.data() + 192, serial, sizeof serial);
    out.setU8(224, (e[20] & 0x80) ? 1 : 0);
    return 0;
}

std::string manufacturerLetters(const uint8_t* e)
{
    // This word is big-endian, unlike those EDIDFillShort reads. Each letter takes five bits with
    // A as 1, so the bytes 04 43 give 1, 2, 3 and thus "ABC".
    const int word = (e[8] << 8) | e[9];
    std::string letters;
    for (int shift = 10; shift >= 0; shift -= 5)
        letters += static_cast<char>('A' - 1 + ((word >> shift) & 0x1F));
    return letters;
}

bool hasEDIDHeader(const uint8_t* b)
{
    static const uint8_t header[8] = { 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0 };
    return b && std::memcmp(b, header, 8) == 0;
}

} // namespace meridel
