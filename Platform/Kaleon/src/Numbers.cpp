/*
 * Turns doubles into text and back through to_chars and from_chars, which ignore the process
 * locale. formatNumber bounds the precision, maps the printf letter to a chars_format and gets its
 * digits from charsOf, by way of alternateForm when the '#' form is wanted. parseNumber trims the
 * text, tries the quick parseShortDecimal and falls back to from_chars for whatever that refuses,
 * such as exponents or long digit strings. The wide overload narrows ASCII text and hands it on.
 * No state is kept between calls.
 */
#include "Numbers.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace kaleon {

namespace {

// The longest fixed text of a double (1e308 with the precision after it) fits.
constexpr int kMaxPrecision = 40;
// A value near 1e308 in fixed form has 309 digits; with a sign, a point and 40 decimals that is
// 351 characters.
constexpr size_t kBufferSize = 400;

std::chars_format formatOf(char conversion)
{
    switch (conversion) {
    case 'e':
    case 'E':
        return std::chars_format::scientific;
    case 'g':
    case 'G':
        return std::chars_format::general;
    default:
        return std::chars_format::fixed;
    }
}

bool isBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n';
}

} // namespace

namespace {

std::string charsOf(double value, std::chars_format format, int precision)
{
    char buffer[kBufferSize];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    if (result.ec != std::errc())
        result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, precision);
    // to_chars writes no terminating zero, so the end of the text comes from result.ptr.
    return std::string(buffer, result.ec == std::errc() ? result.ptr : buffer);
}

// printf's '#': a decimal point always, and %g keeps its trailing zeros.
std::string alternateForm(double value, std::chars_format format, int precision)
{
    std::string text;
    if (format == std::chars_format::general && std::isfinite(value)) {
        const int significant = precision == 0 ? 1 : precision;
        // The exponent is read after rounding, as %g requires: 9.996 at three significant digits
        // probes as 1.00e+01, so the exponent is 1 and the fixed form gets 3 - 1 - 1 = 1 decimal,
        // 10.0.
        const std::string probe = charsOf(value, std::chars_format::scientific, significant - 1);
        const size_t e = probe.find('e');
        const int exponent = e == std::string::npos ? 0 : std::atoi(probe.c_str() + e + 1);
        text = significant > exponent && exponent >= -4
            ? charsOf(value, std::chars_format::fixed, significant - 1 - exponent)
            : probe;
    } else {
        text = charsOf(value, format, precision);
    }
    if (std::isfinite(value) && text.find('.') == std::string::npos) {
        const size_t e = text.find('e');
        // The point goes ahead of an exponent, so 1e+05 becomes 1.e+05.
        text.insert(e == std::string::npos ? text.size() : e, 1, '.');
    }
    return text;
}

} // namespace

std::string formatNumber(double value, char conversion, int precision, bool alternate)
{
    if (precision < 0)
        precision = 6;
    if (precision > kMaxPrecision)
        precision = kMaxPrecision;
    std::string text = alternate ? alternateForm(value, formatOf(conversion), precision)
                                 : charsOf(value, formatOf(conversion), precision);
    if (conversion == 'E' || conversion == 'G' || conversion == 'F')
        for (char& c : text)
            c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The digits' integer over an exact power of ten: one correctly rounded division, which is what
// from_chars gives.
bool parseShortDecimal(std::string_view text, double& value)
{
    // Powers of ten up to 1e22 are exact in a double, and so is an integer of fifteen digits,
    // which leaves the division as the one rounding.
    static constexpr double kTens[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14,
        1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22 };
    const bool minus = !text.empty() && text.front() == '-';
    if (minus)
        text.remove_prefix(1);
    unsigned long long whole = 0;
    int shown = 0, after = 0;
    bool seenPoint = false, seenDigit = false;
    for (const char c : text) {
        if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else if (c >= '0' && c <= '9') {
            seenDigit = true;
            after += seenPoint ? 1 : 0;
            // Leading zeros do not count as significant: 0.05 has one digit shown and two places,
            // giving 5 / 100.
            shown += (whole != 0 || c != '0') ? 1 : 0;
            whole = whole * 10 + unsigned(c - '0');
            // Tested at each digit, so whole stops growing at sixteen digits, long before it could
            // overflow.
            if (shown > 15 || after > 22)
                return false;
        } else {
            return false;
        }
    }
    if (!seenDigit)
        return false;
    value = (minus ? -1.0 : 1.0) * (double(whole) / kTens[after]);
    return true;
}

bool parseNumber(std::string_view text, double& value)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    // from_chars takes no plus sign; a file may write one.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    if (parseShortDecimal(text, value))
        return true;
    double parsed = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed, std::chars_format::general);
    // from_chars stops at the first character it cannot use and accepts inf and nan, so both the
    // end position and finiteness are checked before value is written.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

bool parseNumber(std::wstring_view text, double& value)
{
    std::string narrow;
    narrow.reserve(text.size());
    for (wchar_t c : text) {
        // wchar_t is signed on some platforms, hence the test below zero.
        if (c < 0 || c > 127)
            return false;
        narrow += char(c);
    }
    return parseNumber(std::string_view(narrow), value);
}

} // namespace kaleon
