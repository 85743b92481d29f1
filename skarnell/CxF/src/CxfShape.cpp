#include "CxF/CxfShape.h"

#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstring>

namespace cc {

const char* const k_core_namespace = "http://colorexchangeformat.com/CxF3-core";

const lmx::s_ns_map ns_map_reader[]
    = { { k_core_ns_id, "cc", "http://colorexchangeformat.com/CxF3-core" }, { 0, nullptr, nullptr } };
const lmx::s_ns_map ns_map_writer_1[]
    = { { k_core_ns_id, "cc", "http://colorexchangeformat.com/CxF3-core" }, { 0, nullptr, nullptr } };

namespace shape {

bool advance(lmx::c_xml_reader& reader, const std::string& item, lmx::elmx_error* error)
{
    lmx::elmx_error code = reader.get_element_event();
    if (code == lmx::ELMX_OK)
        return true;
    *error = reader.handle_reader_error(code, item);
    return *error == lmx::ELMX_OK;
}

bool is_end(const lmx::c_xml_reader& reader)
{
    return reader.get_current_event() == lmx::c_xml_reader::EXE_END;
}

bool is_child(const lmx::c_xml_reader& reader, const lmx::s_event_map* map, int token)
{
    return reader.get_current_event() == lmx::c_xml_reader::EXE_START && reader.tokenise(map, true) == token;
}

bool is_token(const lmx::c_xml_reader& reader, const lmx::s_event_map* map, int token)
{
    return reader.tokenise(map, false) == token;
}

bool is_attribute(const lmx::c_xml_reader& reader, const std::string& qname, const char* local)
{
    return !reader.attribute_has_prefix() && qname == local;
}

namespace {
bool plainNumber(const char* first, const char* last, double* out);
}

lmx::elmx_error read_double(lmx::c_xml_reader& reader, const std::string& text, const std::string& item, double* out)
{
    if (plainNumber(text.data(), text.data() + text.size(), out))
        return lmx::ELMX_OK;
    *out = lmx::to_double(text);
    if (!lmx::is_valid_double(text))
        return reader.handle_error(lmx::ELMX_VALUE_BAD_FORMAT, item);
    return lmx::ELMX_OK;
}

lmx::elmx_error read_integer(lmx::c_xml_reader& reader, const std::string& text, const std::string& item,
    const lmx::c_big_int* min, const lmx::c_big_int* max, long long* out)
{
    *out = lmx::to_integer(text);
    if (!lmx::is_valid_integer(text))
        return reader.handle_error(lmx::ELMX_VALUE_BAD_FORMAT, item);
    if (min && lmx::compare_integer(text, *min) < 0)
        return reader.handle_error(lmx::ELMX_VALUE_EXCEEDS_MIN, item);
    if (max && lmx::compare_integer(text, *max) > 0)
        return reader.handle_error(lmx::ELMX_VALUE_EXCEEDS_MAX, item);
    return lmx::ELMX_OK;
}

lmx::elmx_error read_bool(lmx::c_xml_reader& reader, const std::string& text, const std::string& item, bool* out)
{
    *out = lmx::to_bool(text);
    if (!lmx::is_valid_bool(text))
        return reader.handle_error(lmx::ELMX_VALUE_BAD_FORMAT, item);
    return lmx::ELMX_OK;
}

lmx::elmx_error read_datetime(
    lmx::c_xml_reader& reader, const std::string& text, const std::string& item, lmx::c_datetime* out)
{
    if (!lmx::c_datetime::parse(text, out))
        return reader.handle_error(lmx::ELMX_VALUE_BAD_FORMAT, item);
    return lmx::ELMX_OK;
}

lmx::elmx_error read_binary(
    lmx::c_xml_reader& reader, const std::string& text, const std::string& item, lmx::c_binary* out)
{
    lmx::elmx_error code = lmx::ELMX_OK;
    if (!lmx::c_binary::is_valid_base64(text))
        code = reader.handle_error(lmx::ELMX_VALUE_BAD_FORMAT, item);
    *out = lmx::c_binary::from_base64(text);
    return code;
}

lmx::elmx_error check_minimum(lmx::c_xml_reader& reader, double value, const std::string& item, double minimum)
{
    if (!(value >= minimum))
        return reader.handle_error(lmx::ELMX_VALUE_EXCEEDS_MIN, item);
    return lmx::ELMX_OK;
}

lmx::elmx_error check_maximum(lmx::c_xml_reader& reader, double value, const std::string& item, double maximum)
{
    if (!(value <= maximum))
        return reader.handle_error(lmx::ELMX_VALUE_EXCEEDS_MAX, item);
    return lmx::ELMX_OK;
}

int enumerator(const std::wstring& text, const std::wstring* const* literals, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (*literals[i] == text)
            return static_cast<int>(i + 1);
    return 0;
}

lmx::elmx_error read_enumeration(lmx::c_xml_reader& reader, const std::wstring& text, const std::string& item,
    const std::wstring* const* literals, size_t count)
{
    if (enumerator(text, literals, count) == 0)
        return reader.handle_error(lmx::ELMX_VALUE_NOT_ENUMERATED, item);
    return lmx::ELMX_OK;
}

lmx::elmx_error read_min_length(
    lmx::c_xml_reader& reader, const std::wstring& text, const std::string& item, size_t min_length)
{
    if (text.size() < min_length)
        return reader.handle_error(lmx::ELMX_LENGTH_TOO_SHORT, item);
    return lmx::ELMX_OK;
}

lmx::elmx_error read_max_length(
    lmx::c_xml_reader& reader, const std::wstring& text, const std::string& item, size_t max_length)
{
    if (text.size() > max_length)
        return reader.handle_error(lmx::ELMX_LENGTH_TOO_LONG, item);
    return lmx::ELMX_OK;
}

namespace {

constexpr double kExactPowers[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22 };

// A run of decimal digits from p, appended to digits (modulo 2^64 past nineteen of them); returns
// where the run ends. Eight at a time while eight bytes are digits.
const char* digitRun(const char* p, const char* end, uint64_t* digits)
{
    uint64_t value = *digits;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    while (end - p >= 8) {
        uint64_t eight;
        std::memcpy(&eight, p, 8);
        if (((eight & 0xF0F0F0F0F0F0F0F0ULL) | (((eight + 0x0606060606060606ULL) & 0xF0F0F0F0F0F0F0F0ULL) >> 4))
            != 0x3333333333333333ULL)
            break;
        eight = (eight & 0x0F0F0F0F0F0F0F0FULL) * 2561 >> 8;
        eight = (eight & 0x00FF00FF00FF00FFULL) * 6553601 >> 16;
        eight = (eight & 0x0000FFFF0000FFFFULL) * 42949672960001ULL >> 32;
        value = value * 100000000ULL + (eight & 0xFFFFFFFFULL);
        p += 8;
    }
#endif
    while (p < end && unsigned(*p - '0') <= 9)
        value = value * 10 + unsigned(*p++ - '0');
    *digits = value;
    return p;
}

// Digits with at most one point from p, at most fifteen of them after leading zeros and at most 22
// after the point: the integer of all the digits and the power of ten are exact doubles, so their
// one division is the correctly rounded value, as from_chars gives it. Returns where the digits
// end, or null when what stands at p is no such decimal (the value is then left as it was).
const char* shortDecimalPrefix(const char* p, const char* end, double* out)
{
    uint64_t digits = 0;
    const char* const whole = p;
    p = digitRun(p, end, &digits);
    const size_t wholeDigits = size_t(p - whole);
    size_t places = 0;
    const char* fraction = p;
    if (p < end && *p == '.') {
        fraction = ++p;
        p = digitRun(p, end, &digits);
        places = size_t(p - fraction);
    }
    // The zeros before the first other digit, across the point, are not significant.
    size_t zeros = 0;
    while (zeros < wholeDigits && whole[zeros] == '0')
        ++zeros;
    if (zeros == wholeDigits)
        for (size_t i = 0; i < places && fraction[i] == '0'; ++i)
            ++zeros;
    if (wholeDigits + places == 0 || wholeDigits + places - zeros > 15 || places > 22)
        return nullptr;
    *out = double(digits) / kExactPowers[places];
    return p;
}

// The whole of [p, last) as such a decimal; false for any other form.
bool shortDecimal(const char* p, const char* last, bool negative, double* out)
{
    double value = 0.0;
    if (shortDecimalPrefix(p, last, &value) != last)
        return false;
    *out = negative ? -value : value;
    return true;
}

// A plain decimal number without a plus sign (the form the writer gives) converted in place; false
// sends the word to the runtime's own checks and conversion.
bool plainNumber(const char* first, const char* last, double* out)
{
    // Beginning with a digit or a point (after a minus), the text from_chars takes whole is
    // exactly a decimal of the lexical form; its words for infinity and NaN begin otherwise.
    const char* p = first;
    if (p < last && *p == '-')
        ++p;
    if (p == last || !((*p >= '0' && *p <= '9') || *p == '.'))
        return false;
    if (shortDecimal(p, last, p != first, out))
        return true;
    double value = 0.0;
    auto r = std::from_chars(first, last, value, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != last)
        return false;
    *out = value;
    return true;
}

bool isListSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

lmx::elmx_error read_double_list(lmx::c_xml_reader& reader, const std::string& text, const std::string& item,
    bool positive, std::vector<double>* out)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    // The values gather in a run of their own and join the list a run at a time: a spectrum takes
    // one allocation of its size, with no count of the words first.
    double run[64];
    size_t inRun = 0;
    auto flush = [&] {
        out->insert(out->end(), run, run + inRun);
        inRun = 0;
    };
    while (p < end) {
        while (p < end && isListSpace(*p))
            ++p;
        const char* word = p;
        if (p == end)
            break;
        double value = 0.0;
        bool valid = true;
        // The writer's form in the same pass that finds the word's end; any other word goes the
        // whole way below.
        const bool negative = *p == '-';
        const char* stop = shortDecimalPrefix(negative ? p + 1 : p, end, &value);
        if (stop && (stop == end || isListSpace(*stop))) {
            value = negative ? -value : value;
            p = stop;
        } else {
            while (p < end && !isListSpace(*p))
                ++p;
            if (!plainNumber(word, p, &value)) {
                std::string w(word, p);
                value = lmx::to_double(w);
                valid = lmx::is_valid_double(w);
            }
        }
        if (inRun == sizeof run / sizeof run[0])
            flush();
        run[inRun++] = value;
        lmx::elmx_error code = lmx::ELMX_OK;
        if (!valid)
            code = reader.handle_error(lmx::ELMX_VALUE_BAD_FORMAT, item);
        else if (positive && !(value > 0.0))
            code = reader.handle_error(lmx::ELMX_VALUE_EXCEEDS_MIN, item);
        if (code != lmx::ELMX_OK) {
            flush();
            return code;
        }
    }
    flush();
    return lmx::ELMX_OK;
}

std::string write_double_list(const std::vector<double>& values)
{
    std::string out;
    out.reserve(values.size() * 8);
    char buffer[lmx::k_double_chars];
    for (size_t i = 0; i < values.size(); ++i) {
        if (i)
            out += ' ';
        // The runtime's double form, without a string per value.
        out.append(buffer, lmx::format_double(values[i], buffer));
    }
    return out;
}

} // namespace shape

} // namespace cc
