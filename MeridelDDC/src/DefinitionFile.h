// Monitor definition files: a small tag scanner (no attributes, entities, comments or nesting of
// equal names) and the readers of the structured elements. Cursors are offsets into a text.
#ifndef MERIDEL_DEFINITIONFILE_H
#define MERIDEL_DEFINITIONFILE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace meridel {

class CMeridelXMLParser {
public:
    static constexpr size_t kMaxToken = 256;
    static constexpr size_t kMaxFile = 1 << 20;
    static constexpr size_t kMaxContents = 2560;

    enum Status { kFound = 2, kClosingTag = 1, kOpeningTag = 0, kTooLong = -1, kEnd = -2, kNotFound = -3 };

    virtual ~CMeridelXMLParser() = default;
    bool LoadFromFile(const std::string& path);
    void setText(std::string text) { m_text = std::move(text); }
    const std::string& text() const { return m_text; }

    static int GetToken(const std::string& text, size_t& cursor, std::string& out, size_t maxLength);
    static int GetTagContents(const std::string& text, size_t& cursor, const std::string& tag, std::string& out);
    static int GetIntegerValue(const std::string& text, size_t& cursor, const std::string& tag, int* value);
    static int GetIntegerValue(const std::string& text, size_t& cursor, const std::string& tag, short* value);
    static int GetFloatValue(const std::string& text, size_t& cursor, const std::string& tag, float* value);

    int GetTagContents(size_t& cursor, const std::string& tag, std::string& out) const
    {
        return GetTagContents(m_text, cursor, tag, out);
    }
    int GetStringValue(size_t& cursor, const std::string& tag, std::string& out) const
    {
        return GetTagContents(m_text, cursor, tag, out);
    }
    int GetIntegerValue(size_t& cursor, const std::string& tag, int* value) const
    {
        return GetIntegerValue(m_text, cursor, tag, value);
    }
    int GetFloatValue(size_t& cursor, const std::string& tag, float* value) const
    {
        return GetFloatValue(m_text, cursor, tag, value);
    }

protected:
    std::string m_text;
};

struct MAX_GAIN_BIAS_DATA {
    // preset code; per red, green, blue, all: maximum gain, maximum bias, gain limit, bias limit
    std::array<int16_t, 17> values {};
};

class CMDFParser : public CMeridelXMLParser {
public:
    struct VCPInfoStruct {
        int32_t code = 0;
        std::string stringName; // at most 31 characters
        int32_t minimum = 0;
        int32_t maximum = 255;
    };
    struct VCPExInfoStruct : VCPInfoStruct {
        int32_t controlType = 0;
    };
    // x, y of red, green, blue, white
    using Chromaticities = std::array<std::array<float, 2>, 4>;

    int GetVCPCommand(size_t& cursor, VCPInfoStruct& out) const;
    int GetVCPExCommand(size_t& cursor, VCPExInfoStruct& out) const;
    int GetDDCCommandOffset(size_t& cursor, int* command, int* offset) const;
    int GetDDCMapping(size_t& cursor, int* oldControl, int* newControl) const;
    int GetChromaticityValues(size_t& cursor, Chromaticities& values) const;
    int GetColorPresetInfo(size_t& cursor, MAX_GAIN_BIAS_DATA& out) const;
};

} // namespace meridel

#endif
