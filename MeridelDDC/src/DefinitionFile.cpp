/*
 * Turns the text of a monitor definition file into strings and numbers. GetToken cuts the text at
 * '<' and '>', GetTagContents builds on it to copy out one element, and the integer and float
 * readers convert such a copy. The CMDFParser readers take an element from m_text with the
 * caller's cursor, then look up its children in the copy with a cursor of their own. The caller's
 * cursor moves past an element once it is found, so repeated calls walk through the file. A status
 * below zero means failure, and a failed element lookup leaves its cursor where it was.
 */
#include "DefinitionFile.h"

#include "Folders.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace meridel {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// "0x%x" or "%d" as the C library reads them: leading digits, the rest ignored; false for none.
bool parseInteger(const std::string& text, long& value)
{
    const char* p = text.c_str();
    char* end = nullptr;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        value = static_cast<long>(std::strtoul(p + 2, &end, 16));
        // At least one hex digit must follow the prefix: "0x10" gives 16, a bare "0x" is refused.
        return end != p + 2;
    }
    value = std::strtol(p, &end, 10);
    return end != p;
}

bool parseFloat(const std::string& text, float& value)
{
    // In the C locale whatever the process's locale is.
    size_t at = 0;
    while (at < text.size() && isSpace(text[at]))
        ++at;
    std::string number;
    while (at < text.size() && (std::isdigit(static_cast<unsigned char>(text[at])) || text[at] == '.' || text[at] == '-'
               || text[at] == '+' || text[at] == 'e' || text[at] == 'E'))
        number += text[at++];
    if (number.empty())
        return false;
    char* end = nullptr;
    const double parsed = std::strtod(number.c_str(), &end);
    if (end == number.c_str())
        return false;
    value = static_cast<float>(parsed);
    return true;
}

} // namespace

// Reads into a local string first, so a file that is empty or cannot be read leaves the text
// loaded earlier in place.
bool CMeridelXMLParser::LoadFromFile(const std::string& path)
{
    std::string text;
    if (!readFileUpTo(path, kMaxFile, text) || text.empty())
        return false;
    m_text = std::move(text);
    return true;
}

// Skips white space, then yields either the text up to the next '<' or what stands between '<' and
// '>'. For "<Min>5</Min>" successive calls give "Min" (kOpeningTag), "5" (kFound), "/Min"
// (kClosingTag) and kEnd. A token over maxLength gives kTooLong with cursor and out unchanged, so
// a retry with the same limit fails again.
int CMeridelXMLParser::GetToken(const std::string& text, size_t& cursor, std::string& out, size_t maxLength)
{
    size_t at = cursor;
    while (at < text.size() && isSpace(text[at]))
        ++at;
    // A NUL ends the scan just as the end of the string does.
    if (at >= text.size() || text[at] == '\0') {
        cursor = at;
        return kEnd;
    }
    if (text[at] != '<') {
        size_t end = text.find('<', at);
        if (end == std::string::npos)
            end = text.size();
        if (end - at > maxLength)
            return kTooLong;
        out = text.substr(at, end - at);
        cursor = end;
        return kFound;
    }
    const size_t close = text.find('>', at + 1);
    // An unclosed tag runs to the end of the text, and the cursor then stops there.
    const size_t end = close == std::string::npos ? text.size() : close;
    if (end - at - 1 > maxLength)
        return kTooLong;
    out = text.substr(at + 1, end - at - 1);
    cursor = close == std::string::npos ? text.size() : close + 1;
    return !out.empty() && out[0] == '/' ? kClosingTag : kOpeningTag;
}

// Finds the next opening tag equal to tag, at whatever depth, and copies what lies before its
// closing tag. In "<VCP><code>0x10</code></VCP>" from 0, the contents begin at 5, the last inner
// token ends at 22, out becomes "<code>0x10</code>" and the cursor 28.
int CMeridelXMLParser::GetTagContents(const std::string& text, size_t& cursor, const std::string& tag, std::string& out)
{
    std::string token;
    size_t at = cursor;
    for (;;) {
        const int status = GetToken(text, at, token, kMaxToken);
        // An overlong token stops the search as the end of the text does, so a tag standing behind
        // one is reported as kNotFound.
        if (status < 0)
            return kNotFound;
        if (status == kOpeningTag && token == tag)
            break;
    }
    size_t begin = at;
    while (begin < text.size() && text[begin] == ' ')
        ++begin;
    size_t contentsEnd = begin;
    size_t scan = begin;
    const std::string closing = "/" + tag;
    for (;;) {
        const int status = GetToken(text, scan, token, kMaxToken);
        if (status < 0)
            return kNotFound;
        if (status == kClosingTag && token == closing)
            break;
        // Marks the end of the last inner token: white space between the last child and the
        // closing tag is left out, and an empty element yields an empty string.
        contentsEnd = scan;
    }
    if (contentsEnd < begin)
        contentsEnd = begin;
    if (contentsEnd - begin >= kMaxContents)
        return kNotFound;
    out = text.substr(begin, contentsEnd - begin);
    cursor = scan;
    return kFound;
}

// Text that is no number still returns kFound but leaves *value alone, so callers set their
// default beforehand.
int CMeridelXMLParser::GetIntegerValue(const std::string& text, size_t& cursor, const std::string& tag, int* value)
{
    std::string contents;
    const int status = GetTagContents(text, cursor, tag, contents);
    if (status < 0)
        return status;
    long parsed = 0;
    if (parseInteger(contents, parsed))
        *value = static_cast<int>(parsed);
    return status;
}

int CMeridelXMLParser::GetIntegerValue(const std::string& text, size_t& cursor, const std::string& tag, short* value)
{
    int wide = *value;
    const int status = GetIntegerValue(text, cursor, tag, &wide);
    if (status >= 0)
        *value = static_cast<short>(wide);
    return status;
}

int CMeridelXMLParser::GetFloatValue(const std::string& text, size_t& cursor, const std::string& tag, float* value)
{
    std::string contents;
    const int status = GetTagContents(text, cursor, tag, contents);
    if (status < 0)
        return status;
    float parsed = 0;
    if (parseFloat(contents, parsed))
        *value = parsed;
    return status;
}

// stringName and code are required, Min and Max optional. The cursor is past the element even when
// a required child is missing, so the next call goes on with the following one.
int CMDFParser::GetVCPCommand(size_t& cursor, VCPInfoStruct& out) const
{
    std::string element;
    int status = GetTagContents(m_text, cursor, "VCP", element);
    if (status < 0)
        return status;
    size_t at = 0;
    std::string name;
    if ((status = GetTagContents(element, at, "stringName", name)) < 0)
        return status;
    out.stringName = name.substr(0, 31);
    // Back to the start of the element for each child, so that they may come in any order.
    at = 0;
    const int codeStatus = GetIntegerValue(element, at, "code", &out.code);
    if (codeStatus < 0)
        return codeStatus;
    // Set before the lookups, since a missing bound leaves its variable untouched: an element with
    // only a Max of 100 gets 0 to 100.
    out.minimum = 0;
    out.maximum = 255;
    at = 0;
    GetIntegerValue(element, at, "Min", &out.minimum);
    at = 0;
    GetIntegerValue(element, at, "Max", &out.maximum);
    return codeStatus;
}

// Tags are compared whole, so "VCP" does not match "VCPEx" and each reader passes over the other's
// elements.
int CMDFParser::GetVCPExCommand(size_t& cursor, VCPExInfoStruct& out) const
{
    std::string element;
    int status = GetTagContents(m_text, cursor, "VCPEx", element);
    if (status < 0)
        return status;
    size_t at = 0;
    std::string name;
    if ((status = GetTagContents(element, at, "stringName", name)) < 0)
        return status;
    out.stringName = name.substr(0, 31);
    at = 0;
    const int codeStatus = GetIntegerValue(element, at, "code", &out.code);
    if (codeStatus < 0)
        return codeStatus;
    out.minimum = 0;
    out.maximum = 255;
    out.controlType = 0;
    at = 0;
    GetIntegerValue(element, at, "Min", &out.minimum);
    at = 0;
    GetIntegerValue(element, at, "Max", &out.maximum);
    at = 0;
    GetIntegerValue(element, at, "VCPExControlType", &out.controlType);
    return codeStatus;
}

int CMDFParser::GetDDCCommandOffset(size_t& cursor, int* command, int* offset) const
{
    std::string element;
    int status = GetTagContents(m_text, cursor, "DDCCommandOffset", element);
    if (status < 0)
        return status;
    size_t at = 0;
    if ((status = GetIntegerValue(element, at, "cmd", command)) < 0)
        return status;
    at = 0;
    return GetIntegerValue(element, at, "offset", offset);
}

int CMDFParser::GetDDCMapping(size_t& cursor, int* oldControl, int* newControl) const
{
    std::string element;
    int status = GetTagContents(m_text, cursor, "DDCMapping", element);
    if (status < 0)
        return status;
    size_t at = 0;
    if ((status = GetIntegerValue(element, at, "old", oldControl)) < 0)
        return status;
    at = 0;
    return GetIntegerValue(element, at, "new", newControl);
}

// Consumes the Chromaticity elements in one call, up to the last or the first malformed one. A
// colour given twice keeps the later values.
int CMDFParser::GetChromaticityValues(size_t& cursor, Chromaticities& values) const
{
    static const char* const kColours[4] = { "Red", "Green", "Blue", "White" };
    bool read[4] = { false, false, false, false };
    int last = kNotFound;
    for (;;) {
        std::string element;
        const int status = GetTagContents(m_text, cursor, "Chromaticity", element);
        if (status < 0) {
            last = status;
            break;
        }
        size_t at = 0;
        std::string colour;
        float x = 0, y = 0;
        int s = GetTagContents(element, at, "Color", colour);
        // The child cursor is not reset here: x has to follow Color, and y has to follow x.
        if (s >= 0)
            s = GetFloatValue(element, at, "x", &x);
        if (s >= 0)
            s = GetFloatValue(element, at, "y", &y);
        if (s < 0) {
            last = s;
            break;
        }
        int index = 0;
        for (int c = 0; c < 4; ++c)
            if (colour == kColours[c])
                index = c;
        values[index] = { x, y };
        for (int c = 0; c < 4; ++c)
            if (colour == kColours[c])
                read[c] = true;
    }
    // Having seen all four colours is success however the loop ended; otherwise the status that
    // stopped it is returned.
    return read[0] && read[1] && read[2] && read[3] ? kFound : last;
}

int CMDFParser::GetColorPresetInfo(size_t& cursor, MAX_GAIN_BIAS_DATA& out) const
{
    std::string element;
    int status = GetTagContents(m_text, cursor, "ColorPreset", element);
    if (status < 0)
        return status;
    size_t at = 0;
    int value = 0;
    const int codeStatus = GetIntegerValue(element, at, "code", &value);
    if (codeStatus < 0)
        return codeStatus;
    out.values = {};
    out.values[0] = static_cast<int16_t>(value);
    static const char* const kChannels[4] = { "Red", "Green", "Blue", "All" };
    static const char* const kFields[4] = { "MaxGain", "MaxBias", "LimitGain", "LimitBias" };
    for (int c = 0; c < 4; ++c)
        for (int f = 0; f < 4; ++f) {
            // A missing child stays 0.
            int v = 0;
            at = 0;
            GetIntegerValue(element, at, std::string(kFields[f]) + kChannels[c], &v);
            // Slot 0 holds the code, then come four slots per channel: LimitGainBlue has c = 2 and
            // f = 2 and lands in 1 + 8 + 2 = 11, LimitBiasAll in the last slot, 16.
            out.values[1 + 4 * c + f] = static_cast<int16_t>(v);
        }
    return codeStatus;
}

} // namespace meridel
