// The engine's one number formatter and parser, in a locale whose decimal mark is a comma.
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "EngineTestSupport.h"
#include "Numbers.h"

namespace {

TEST(NumbersTest, FormatsAsPrintfDoesInTheCLocale)
{
    // Under this locale printf itself would write "283,4646"; the expected texts keep the point.
    DecimalCommaLocale german;
    const struct {
        double value;
        char conversion;
        int precision;
        const char* text;
    } cases[] = {
        { 283.46456692913387, 'f', 4, "283.4646" },
        { -0.5, 'f', 1, "-0.5" },
        { 100.0, 'f', 3, "100.000" },
        { 1e21, 'f', 0, "1000000000000000000000" },
        { 0.000123, 'e', 2, "1.23e-04" },
        { 0.000123, 'E', 2, "1.23E-04" },
        { 21.0, 'g', 6, "21" },
        { 29.7, 'G', 3, "29.7" },
        { 1.5, 'f', -1, "1.500000" },
    };
    // The last row passes a precision of -1, which printf takes as not given, hence six decimals.
    // The 'g' rows drop trailing zeros, so 21.0 is "21".
    for (const auto& c : cases)
        EXPECT_EQ(kaleon::formatNumber(c.value, c.conversion, c.precision), c.text) << c.text;
}

// printf's '#' flag, as the chart's info line patterns may use it.
TEST(NumbersTest, AlternateFormKeepsThePointAndTheZeros)
{
    // With 'g' the exponent picks the form: 100.0 at precision 1 has exponent 2, not below the
    // precision, and goes to "1.e+02". 0.0001234 has exponent -4, the lowest that stays in plain
    // decimals.
    const struct {
        double value;
        char conversion;
        int precision;
        const char* text;
    } cases[] = {
        { 21.0, 'f', 0, "21." },
        { 21.0, 'e', 0, "2.e+01" },
        { 21.0, 'g', 3, "21.0" },
        { 29.7, 'g', 6, "29.7000" },
        { 0.0001234, 'g', 2, "0.00012" },
        { 1234567.0, 'g', 3, "1.23e+06" },
        { 100.0, 'g', 1, "1.e+02" },
        { 0.0, 'g', 3, "0.00" },
    };
    // The table is first held against the C library, before the comma locale is set below, so a
    // wrong expectation is told apart from a wrong formatter.
    for (const auto& c : cases) {
        char printed[64];
        const std::string pattern = std::string("%#.") + std::to_string(c.precision) + c.conversion;
        std::snprintf(printed, sizeof printed, pattern.c_str(), c.value);
        // The texts can only match printf where the current locale writes a point; elsewhere this
        // comparison is skipped.
        if (*localeconv()->decimal_point == '.') {
            EXPECT_STREQ(printed, c.text) << "the table agrees with printf";
        }
    }
    DecimalCommaLocale german;
    for (const auto& c : cases)
        EXPECT_EQ(kaleon::formatNumber(c.value, c.conversion, c.precision, true), c.text) << c.text;
}

TEST(NumbersTest, ParsesOnlyAWholeNumberWithADecimalPoint)
{
    DecimalCommaLocale german;
    // "1000,5" must fail although the comma is this locale's own decimal mark. "1e999" is too
    // large for a double and is refused, not read as infinity.
    const struct {
        const char* text;
        bool accepted;
        double value;
    } cases[] = {
        { "1000.5", true, 1000.5 },
        { " 250 ", true, 250 },
        { "+3.25", true, 3.25 },
        { "-1e3", true, -1000 },
        { "1000,5", false, 0 },
        { "12x", false, 0 },
        { "", false, 0 },
        { "+", false, 0 },
        { "+-1", false, 0 },
        { "nan", false, 0 },
        { "inf", false, 0 },
        { "1e999", false, 0 },
    };
    for (const auto& c : cases) {
        // No row expects -7, so finding it afterwards proves that a refused text leaves the
        // caller's value untouched.
        double value = -7;
        EXPECT_EQ(kaleon::parseNumber(std::string_view(c.text), value), c.accepted) << c.text;
        EXPECT_EQ(value, c.accepted ? c.value : -7) << c.text;
        const std::string narrow(c.text);
        // Widening character by character is enough because the table is plain ASCII.
        const std::wstring wide(narrow.begin(), narrow.end());
        double wideValue = -7;
        EXPECT_EQ(kaleon::parseNumber(std::wstring_view(wide), wideValue), c.accepted) << c.text;
    }
    double value = -7;
    EXPECT_FALSE(kaleon::parseNumber(std::wstring_view(L"1\u00B75"), value)) << "no other script's digits or marks";
}

// Decimals of every length up to seventeen digits at many places read as from_chars reads them.
TEST(NumbersTest, DecimalsReadAsTheGeneralConversionReadsThem)
{
    // The fixed seed gives the same 20,000 texts on each run, so a failure can be repeated.
    std::mt19937_64 bits(20261231);
    for (int i = 0; i < 20000; ++i) {
        const uint64_t word = bits();
        std::string digits = std::to_string(word % 100000000000000000ULL);
        // Keeps between one digit and all of them, since the remainder is at most the size less
        // one; the text is never empty.
        digits.resize(1 + word % digits.size());
        // The point may fall inside the digits, at either end, or up to 24 zeros before them. For
        // "1234", place 0 gives ".1234", 1 gives "1.234", 4 gives "1234." and 6 gives "0.001234".
        const size_t point = (word >> 40) % (digits.size() + 25);
        std::string text = point <= digits.size() ? digits.substr(0, point) + "." + digits.substr(point)
                                                  : "0." + std::string(point - digits.size(), '0') + digits;
        if (word >> 63)
            text.insert(0, 1, '-');
        double expected = 0;
        // from_chars ignores the locale and rounds correctly, which makes it the reference. It
        // takes a minus but no plus, so only a minus is ever put in front.
        std::from_chars(text.data(), text.data() + text.size(), expected);
        double value = -7;
        ASSERT_TRUE(kaleon::parseNumber(std::string_view(text), value)) << text;
        // Compared bit by bit, so an error in the last place counts, as would a zero of the wrong
        // sign.
        ASSERT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << text << " read as " << value;
    }
}

} // namespace
