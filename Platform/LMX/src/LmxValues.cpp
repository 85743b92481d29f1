// Value types and the text conversions of the runtime. Numbers never go through the process
// locale: std::to_chars and std::from_chars do the work.
#include "lmx/lmx.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace lmx {

namespace {

bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads exactly n digits at pos.
bool digits(const std::string& s, size_t& pos, size_t n, int* value)
{
    int v = 0;
    for (size_t i = 0; i < n; ++i) {
        if (pos >= s.size() || !isDigit(s[pos]))
            return false;
        v = v * 10 + (s[pos++] - '0');
    }
    *value = v;
    return true;
}

bool expect(const std::string& s, size_t& pos, char c)
{
    if (pos >= s.size() || s[pos] != c)
        return false;
    ++pos;
    return true;
}

// The date-time grammar; fills what it could read into dt and tells whether the whole text fit.
bool parseDateTime(const std::string& s, c_datetime* dt)
{
    size_t pos = 0;
    bool negative = false;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-'))
        negative = s[pos++] == '-';
    size_t start = pos;
    long long year = 0;
    while (pos < s.size() && isDigit(s[pos])) {
        if (year < 100000000)
            year = year * 10 + (s[pos] - '0');
        ++pos;
    }
    if (pos - start < 4)
        return false;
    dt->year = static_cast<int>(negative ? -year : year);
    int v = 0;
    if (!expect(s, pos, '-') || !digits(s, pos, 2, &v))
        return false;
    dt->month = v;
    if (!expect(s, pos, '-') || !digits(s, pos, 2, &v))
        return false;
    dt->day = v;
    if (!expect(s, pos, 'T') || !digits(s, pos, 2, &v))
        return false;
    dt->hour = v;
    if (!expect(s, pos, ':') || !digits(s, pos, 2, &v))
        return false;
    dt->minute = v;
    if (!expect(s, pos, ':'))
        return false;
    size_t secStart = pos;
    if (!digits(s, pos, 2, &v))
        return false;
    if (pos < s.size() && s[pos] == '.') {
        ++pos;
        size_t fracStart = pos;
        while (pos < s.size() && isDigit(s[pos]))
            ++pos;
        if (pos == fracStart)
            return false;
    }
    float seconds = 0;
    std::from_chars(s.data() + secStart, s.data() + pos, seconds);
    dt->seconds = seconds;
    if (pos == s.size())
        return true;
    if (s[pos] == 'Z') {
        dt->zone = c_datetime::ZONE_UTC;
        return pos + 1 == s.size();
    }
    if (s[pos] != '+' && s[pos] != '-')
        return false;
    int sign = s[pos++] == '-' ? -1 : 1;
    int hours = 0, minutes = 0;
    if (!digits(s, pos, 2, &hours) || !expect(s, pos, ':') || !digits(s, pos, 2, &minutes))
        return false;
    dt->zone = c_datetime::ZONE_OFFSET;
    dt->offset_minutes = sign * (hours * 60 + minutes);
    return pos == s.size();
}

void appendTwo(std::string& out, int v)
{
    if (v < 0) {
        out += '-';
        v = -v;
    }
    if (v < 10)
        out += '0';
    out += std::to_string(v);
}

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Sign and digits without leading zeros; "0" for zero, never "-0".
std::string canonicalInteger(const std::string& text)
{
    size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    while (pos + 1 < text.size() && text[pos] == '0')
        ++pos;
    std::string digitsText = text.substr(pos);
    if (digitsText.empty() || digitsText == "0")
        return "0";
    return negative ? "-" + digitsText : digitsText;
}

void appendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

} // namespace

// --- date-time -------------------------------------------------------------------------------

c_datetime::c_datetime(const std::string& text)
{
    parseDateTime(text, this);
}

bool c_datetime::parse(const std::string& text, c_datetime* out)
{
    *out = c_datetime();
    return parseDateTime(text, out);
}

bool c_datetime::is_valid(const std::string& text)
{
    c_datetime scratch;
    return parseDateTime(text, &scratch);
}

std::string c_datetime::as_string() const
{
    std::string out;
    int y = year;
    if (y < 0) {
        out += '-';
        y = -y;
    }
    std::string ys = std::to_string(y);
    if (ys.size() < 4)
        out.append(4 - ys.size(), '0');
    out += ys;
    out += '-';
    appendTwo(out, month);
    out += '-';
    appendTwo(out, day);
    out += 'T';
    appendTwo(out, hour);
    out += ':';
    appendTwo(out, minute);
    out += ':';
    char buffer[64];
    float s = seconds;
    if (s >= 0 && s < 10)
        out += '0';
    std::to_chars_result r;
    if (s > 0 && s < 0.001f)
        r = std::to_chars(buffer, buffer + sizeof buffer, s, std::chars_format::fixed);
    else
        r = std::to_chars(buffer, buffer + sizeof buffer, s, std::chars_format::general, 6);
    out.append(buffer, r.ptr);
    if (zone == ZONE_UTC) {
        out += 'Z';
    } else if (zone == ZONE_OFFSET && offset_minutes != 0) {
        int m = offset_minutes;
        out += m < 0 ? '-' : '+';
        if (m < 0)
            m = -m;
        appendTwo(out, m / 60);
        out += ':';
        appendTwo(out, m % 60);
    }
    return out;
}

bool c_datetime::operator==(const c_datetime& o) const
{
    return year == o.year && month == o.month && day == o.day && hour == o.hour && minute == o.minute
        && seconds == o.seconds && zone == o.zone && (zone != ZONE_OFFSET || offset_minutes == o.offset_minutes);
}

// --- base64 ----------------------------------------------------------------------------------

c_binary c_binary::from_base64(const std::string& text)
{
    std::vector<unsigned char> out;
    out.reserve(text.size() / 4 * 3 + 3);
    uint32_t group = 0;
    int count = 0;
    for (char c : text) {
        int v = base64Value(c);
        if (v < 0)
            continue;
        group = (group << 6) | uint32_t(v);
        if (++count == 4) {
            out.push_back(static_cast<unsigned char>(group >> 16));
            out.push_back(static_cast<unsigned char>(group >> 8));
            out.push_back(static_cast<unsigned char>(group));
            group = 0;
            count = 0;
        }
    }
    if (count == 2) {
        out.push_back(static_cast<unsigned char>(group >> 4));
    } else if (count == 3) {
        out.push_back(static_cast<unsigned char>(group >> 10));
        out.push_back(static_cast<unsigned char>(group >> 2));
    }
    return c_binary(std::move(out));
}

bool c_binary::is_valid_base64(const std::string& text)
{
    if (text.empty())
        return true;
    size_t counted = 0;
    size_t firstPad = std::string::npos;
    size_t beforeOther = 0;
    bool otherSeen = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == ' ')
            continue;
        if (c == '=') {
            if (firstPad == std::string::npos)
                firstPad = i;
        } else if (base64Value(c) < 0) {
            return false;
        } else if (firstPad != std::string::npos) {
            return false; // nothing but "=" after the first "="
        }
        if (c == '=' && !otherSeen) {
            otherSeen = true;
            beforeOther = counted;
        }
        ++counted;
    }
    if (otherSeen) {
        if (beforeOther < 2)
            return false;
        // "=" only in the last two positions of the non-blank characters.
        if (counted - beforeOther > 2)
            return false;
    }
    return counted % 4 == 0;
}

std::string c_binary::as_base64() const
{
    std::string out;
    out.reserve((m_bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= m_bytes.size(); i += 3) {
        uint32_t g = (uint32_t(m_bytes[i]) << 16) | (uint32_t(m_bytes[i + 1]) << 8) | m_bytes[i + 2];
        out += kAlphabet[(g >> 18) & 63];
        out += kAlphabet[(g >> 12) & 63];
        out += kAlphabet[(g >> 6) & 63];
        out += kAlphabet[g & 63];
    }
    size_t rest = m_bytes.size() - i;
    if (rest == 1) {
        uint32_t g = uint32_t(m_bytes[i]) << 16;
        out += kAlphabet[(g >> 18) & 63];
        out += kAlphabet[(g >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        uint32_t g = (uint32_t(m_bytes[i]) << 16) | (uint32_t(m_bytes[i + 1]) << 8);
        out += kAlphabet[(g >> 18) & 63];
        out += kAlphabet[(g >> 12) & 63];
        out += kAlphabet[(g >> 6) & 63];
        out += '=';
    }
    return out;
}

// --- big integers and decimals ---------------------------------------------------------------

c_big_int::c_big_int(const std::string& text)
    : m_text(canonicalInteger(text))
{
}

int c_big_int::compare(const c_big_int& a, const c_big_int& b)
{
    bool an = a.m_text[0] == '-';
    bool bn = b.m_text[0] == '-';
    if (an != bn)
        return an ? -1 : 1;
    const std::string& x = a.m_text;
    const std::string& y = b.m_text;
    int magnitude;
    if (x.size() != y.size())
        magnitude = x.size() < y.size() ? -1 : 1;
    else
        magnitude = x < y ? -1 : (x == y ? 0 : 1);
    return an ? -magnitude : magnitude;
}

bool c_decimal::is_valid(const std::string& s)
{
    size_t pos = 0;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-'))
        ++pos;
    size_t digitsSeen = 0;
    bool point = false;
    for (; pos < s.size(); ++pos) {
        if (isDigit(s[pos]))
            ++digitsSeen;
        else if (s[pos] == '.' && !point)
            point = true;
        else
            return false;
    }
    return digitsSeen > 0;
}

c_decimal::c_decimal(const std::string& lexical)
{
    if (!is_valid(lexical))
        return;
    size_t pos = 0;
    bool negative = false;
    if (lexical[0] == '+' || lexical[0] == '-')
        negative = lexical[pos++] == '-';
    std::string body = lexical.substr(pos);
    std::string intPart = body, frac;
    size_t dot = body.find('.');
    if (dot != std::string::npos) {
        intPart = body.substr(0, dot);
        frac = body.substr(dot + 1);
    }
    while (intPart.size() > 1 && intPart[0] == '0')
        intPart.erase(0, 1);
    if (intPart.empty())
        intPart = "0";
    while (!frac.empty() && frac.back() == '0')
        frac.pop_back();
    m_text = intPart + (frac.empty() ? "" : "." + frac);
    if (negative && m_text != "0")
        m_text = "-" + m_text;
}

double c_decimal::as_double() const
{
    return to_double(m_text);
}

// --- strings ---------------------------------------------------------------------------------

std::wstring inittowstring(const char* ascii)
{
    std::wstring out;
    for (; *ascii; ++ascii)
        out += static_cast<wchar_t>(static_cast<unsigned char>(*ascii));
    return out;
}

std::wstring convert(const std::string& s)
{
    // The ASCII run at the start (most often all of the text) widens as it is.
    size_t i = 0;
    while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80)
        ++i;
    if (i == s.size())
        return std::wstring(s.begin(), s.end());
    std::wstring out;
    out.reserve(s.size());
    out.assign(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(i));
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp;
        size_t n;
        if (c < 0x80) {
            cp = c;
            n = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            n = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            n = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            n = 4;
        } else {
            out += L'\xFFFD';
            ++i;
            continue;
        }
        if (i + n > s.size()) {
            out += L'\xFFFD';
            break;
        }
        bool ok = true;
        for (size_t k = 1; k < n; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out += L'\xFFFD';
            ++i;
            continue;
        }
        i += n;
        // A high surrogate written as its own sequence, followed by a low one: one code point.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 3 <= s.size() && static_cast<unsigned char>(s[i]) == 0xED) {
            uint32_t low = ((s[i] & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                i += 3;
            }
        }
        out += static_cast<wchar_t>(cp);
    }
    return out;
}

std::string convert(const std::wstring& w)
{
    std::string out;
    out.reserve(w.size());
    for (size_t i = 0; i < w.size(); ++i) {
        uint32_t cp = static_cast<uint32_t>(w[i]);
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < w.size()) {
            uint32_t low = static_cast<uint32_t>(w[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                appendUtf8(out, 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            cp = 0xFFFD;
        appendUtf8(out, cp);
    }
    return out;
}

bool string_eq(const std::wstring& a, const std::wstring& b)
{
    return a == b;
}

std::string collapse_whitespace(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    bool pending = false;
    for (char c : text) {
        if (isXmlSpace(c)) {
            pending = !out.empty();
            continue;
        }
        if (pending)
            out += ' ';
        pending = false;
        out += c;
    }
    return out;
}

std::string replace_whitespace(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        if (isXmlSpace(c))
            c = ' ';
    return out;
}

void apply_whitespace(std::string* text, elmx_whitespace mode)
{
    if (mode == EXWS_COLLAPSE) {
        // In place, as collapse_whitespace does it: the text only ever gets shorter.
        char* data = &(*text)[0];
        const size_t size = text->size();
        size_t out = 0;
        bool pending = false;
        for (size_t i = 0; i < size; ++i) {
            const char c = data[i];
            if (isXmlSpace(c)) {
                pending = out != 0;
                continue;
            }
            if (pending)
                data[out++] = ' ';
            pending = false;
            data[out++] = c;
        }
        text->resize(out);
    } else if (mode == EXWS_REPLACE) {
        for (char& c : *text)
            if (isXmlSpace(c))
                c = ' ';
    }
}

// --- numbers ---------------------------------------------------------------------------------

bool is_valid_double(const std::string& s)
{
    if (s == "INF" || s == "-INF" || s == "NaN")
        return true;
    size_t pos = 0;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-'))
        ++pos;
    size_t mantissaDigits = 0;
    while (pos < s.size() && isDigit(s[pos])) {
        ++pos;
        ++mantissaDigits;
    }
    if (pos < s.size() && s[pos] == '.') {
        ++pos;
        while (pos < s.size() && isDigit(s[pos])) {
            ++pos;
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return false;
    if (pos < s.size() && (s[pos] == 'e' || s[pos] == 'E')) {
        ++pos;
        if (pos < s.size() && (s[pos] == '+' || s[pos] == '-'))
            ++pos;
        size_t expDigits = 0;
        while (pos < s.size() && isDigit(s[pos])) {
            ++pos;
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    return pos == s.size();
}

double to_double(const std::string& s)
{
    if (s == "INF")
        return HUGE_VAL;
    if (s == "-INF")
        return -HUGE_VAL;
    if (s == "NaN")
        return std::nan("");
    const char* first = s.data();
    const char* last = s.data() + s.size();
    bool negative = false;
    if (first < last && (*first == '+' || *first == '-')) {
        negative = *first == '-';
        ++first;
    }
    // Only the decimal form: "inf" or "nan" spelt otherwise is no number here.
    if (first == last || !(isDigit(*first) || *first == '.'))
        return 0.0;
    double value = 0.0;
    auto r = std::from_chars(first, last, value, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Overflow gives infinity, underflow zero, as the C conversion does.
        std::string digitsText(first, r.ptr);
        size_t e = digitsText.find_first_of("eE");
        bool bigExponent = e != std::string::npos && digitsText.find('-', e) == std::string::npos;
        value = bigExponent ? HUGE_VAL : 0.0;
    } else if (r.ec != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

bool is_valid_integer(const std::string& s)
{
    size_t pos = 0;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-'))
        ++pos;
    if (pos == s.size())
        return false;
    for (; pos < s.size(); ++pos)
        if (!isDigit(s[pos]))
            return false;
    return true;
}

long long to_integer(const std::string& s)
{
    const char* first = s.data();
    const char* last = s.data() + s.size();
    if (first < last && *first == '+')
        ++first;
    long long value = 0;
    std::from_chars(first, last, value);
    return value;
}

bool is_valid_bool(const std::string& s)
{
    return s == "true" || s == "false" || s == "1" || s == "0";
}

bool to_bool(const std::string& s)
{
    return s == "true" || s == "1";
}

int compare_integer(const std::string& text, const c_big_int& bound)
{
    return c_big_int::compare(c_big_int(text), bound);
}

namespace {

// "%.14g" in fixed notation, from the shortest digits that read back as the value (the fast
// conversion): with at most fourteen of them they are the fourteen-digit rounding, and with more
// the first fourteen rounded on the fifteenth agree with it, since the value and its shortest
// digits lie on the same side of any midpoint shorter than they are. Only fifteen digits ending
// in 5 are themselves such a midpoint. False for those, for exponent form and for zero, which
// the general conversion writes.
bool fixed14(double value, char* buffer, char** end)
{
    const double magnitude = std::fabs(value);
    if (!(magnitude >= 1e-4 && magnitude < 1e14))
        return false;
    char shortest[32];
    const char* const stop = std::to_chars(shortest, shortest + sizeof shortest, magnitude, std::chars_format::scientific).ptr;
    const char* e = static_cast<const char*>(std::memchr(shortest, 'e', size_t(stop - shortest)));
    if (!e)
        return false;
    char digits[20];
    int count = 0;
    for (const char* p = shortest; p < e; ++p)
        if (*p != '.')
            digits[count++] = *p;
    int exponent = 0;
    std::from_chars(e[1] == '+' ? e + 2 : e + 1, stop, exponent);
    if (count == 15 && digits[14] == '5')
        return false;
    if (count > 14) {
        const bool up = digits[14] >= '5';
        count = 14;
        if (up) {
            int i = 13;
            while (i >= 0 && digits[i] == '9')
                digits[i--] = '0';
            if (i >= 0) {
                ++digits[i];
            } else {
                digits[0] = '1';
                ++exponent;
            }
        }
    }
    while (count > 1 && digits[count - 1] == '0')
        --count;
    if (exponent < -4 || exponent >= 14)
        return false;
    char* out = buffer;
    if (value < 0)
        *out++ = '-';
    if (exponent < 0) {
        *out++ = '0';
        *out++ = '.';
        for (int i = -1; i > exponent; --i)
            *out++ = '0';
        out = std::copy(digits, digits + count, out);
    } else {
        const int whole = exponent + 1;
        for (int i = 0; i < whole; ++i)
            *out++ = i < count ? digits[i] : '0';
        if (count > whole) {
            *out++ = '.';
            out = std::copy(digits + whole, digits + count, out);
        }
    }
    *end = out;
    return true;
}

} // namespace

char* format_double(double value, char* buffer)
{
    if (std::isnan(value))
        return std::copy_n("NaN", 3, buffer);
    if (std::isinf(value))
        return value > 0 ? std::copy_n("INF", 3, buffer) : std::copy_n("-INF", 4, buffer);
    char* end = nullptr;
    if (fixed14(value, buffer, &end))
        return end;
    return std::to_chars(buffer, buffer + k_double_chars, value, std::chars_format::general, 14).ptr;
}

std::string double_to_string(double value)
{
    char buffer[k_double_chars];
    return std::string(buffer, format_double(value, buffer));
}

std::string integer_to_string(long long value)
{
    char buffer[32];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

std::string escape(const std::string& utf8)
{
    std::string out;
    out.reserve(utf8.size() + 8);
    for (size_t i = 0; i < utf8.size(); ++i) {
        char c = utf8[i];
        switch (c) {
        case '"':
            out += "&quot;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '\'':
            out += "&apos;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            if (i >= 2 && utf8[i - 1] == ']')
                out += "&gt;";
            else
                out += c;
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string escape(const std::wstring& text)
{
    return escape(convert(text));
}

} // namespace lmx
