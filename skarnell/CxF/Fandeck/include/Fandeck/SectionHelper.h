// The section writer of the binary fandeck: a byte buffer that encoded values are appended to,
// every multi-byte value lowest byte first.
#ifndef SKARNELL_FANDECK_SECTIONHELPER_H
#define SKARNELL_FANDECK_SECTIONHELPER_H

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace fandeck {

// Text that is not valid UTF-8 (a bad lead or continuation byte, a cut sequence, an overlong
// form, a surrogate or a code point past U+10FFFF).
class utf8_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text whose UTF-16 form does not fit the 16-bit byte count of a line.
class text_too_long : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Most code units one line holds: its byte count is 16 bits.
constexpr size_t k_max_line_units = 32767;

// The UTF-16 code units of a UTF-8 text; throws utf8_error.
std::u16string utf8ToUtf16(const std::string& utf8);

class sectionHelper {
public:
    std::vector<uint8_t> data;

    void addCMYK(const uint8_t* values) { data.insert(data.end(), values, values + 4); }
    void addHexa(const uint8_t* values) { data.insert(data.end(), values, values + 6); }
    void addRGB(const uint8_t* values) { data.insert(data.end(), values, values + 3); }
    void addLab(const float* values) { addFloats(values); }
    void addXYZ(const float* values) { addFloats(values); }
    // Throws utf8_error, and text_too_long for more than k_max_line_units code units.
    void addUtf16LineP(std::string utf8);
    void addSection(sectionHelper other) { data.insert(data.end(), other.data.begin(), other.data.end()); }

    void addU8(uint8_t value) { data.push_back(value); }
    void addU16(uint16_t value);
    void addU32(uint32_t value);
    void addF32(float value);
    // u32 byte count, then the bytes.
    void addSized(const std::vector<uint8_t>& bytes);
    size_t size() const { return data.size(); }

private:
    void addFloats(const float* values)
    {
        for (int i = 0; i < 3; ++i)
            addF32(values[i]);
    }
};

} // namespace fandeck

#endif
