/*
 * Checks the text forms that the lmx runtime reads and writes: doubles, date-times, Base64,
 * integers, decimals, escaped and wide strings, and error descriptions, plus how its XML writer
 * treats the stream it is given. Doubles are covered twice. A fixed table of conversions runs once
 * in the current C locale and once in a decimal-comma locale, and a large set of values is
 * compared with std::to_chars. The locale test changes process-wide state, so it saves the old
 * setting and puts it back at the end.
 */
#include "lmx/lmx.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <limits>
#include <locale>
#include <random>
#include <sstream>

namespace {

// Sets no locale itself, so each caller decides which one the same tables are tried under.
void checkConversions()
{
    struct Out {
        double value;
        const char* text;
    } outs[] = {
        { 0.1, "0.1" },
        { 1e20, "1e+20" },
        { 1.0 / 3.0, "0.33333333333333" },
        { 1e-7, "1e-07" },
        { -0.5, "-0.5" },
        { std::nan(""), "NaN" },
        { HUGE_VAL, "INF" },
        { -HUGE_VAL, "-INF" },
        { -0.0, "-0" },
        { 123456789012345678.0, "1.2345678901235e+17" },
        { 2.5, "2.5" },
    };
    // Output keeps fourteen significant digits: 123456789012345678 has 12345678901234 followed by
    // 5678, so it rounds up to 1.2345678901235e+17.
    for (const Out& o : outs)
        EXPECT_EQ(lmx::double_to_string(o.value), o.text) << o.text;

    // For invalid text, value is what to_double still returns: the number read before the first
    // unusable character, as 1 for "1,5" and 1.5 for "1.5x", or 0 when nothing could be read.
    // Infinity is accepted only in capitals and without a plus sign.
    struct In {
        const char* text;
        bool valid;
        double value;
    } ins[] = {
        { ".5", true, 0.5 },
        { "5.", true, 5.0 },
        { "-2E-3", true, -0.002 },
        { "+1.5", true, 1.5 },
        { "1E-3", true, 0.001 },
        { "INF", true, HUGE_VAL },
        { "-INF", true, -HUGE_VAL },
        { "inf", false, 0 },
        { "+INF", false, 0 },
        { "1e", false, 1 },
        { ".", false, 0 },
        { "1,5", false, 1 },
        { "1.5x", false, 1.5 },
        { "", false, 0 },
    };
    for (const In& i : ins) {
        EXPECT_EQ(lmx::is_valid_double(i.text), i.valid) << i.text;
        EXPECT_EQ(lmx::to_double(i.text), i.value) << i.text;
    }
    // NaN compares unequal to itself, so it cannot be a row of the table above.
    EXPECT_TRUE(std::isnan(lmx::to_double("NaN")));
}

TEST(LmxValues, DoublesConvertInTheClassicForm)
{
    checkConversions();
}

TEST(LmxValues, DoublesConvertInTheClassicFormUnderADecimalCommaLocale)
{
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string that previous points
    // to.
    std::string saved = previous ? previous : "C";
    const char* found = nullptr;
    // A failed setlocale returns null and changes nothing, so when no name matches the test can
    // skip with nothing to restore.
    for (const char* name : { "de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8", "fr_FR.utf8" })
        if ((found = std::setlocale(LC_ALL, name)))
            break;
    if (!found)
        GTEST_SKIP() << "no decimal-comma locale is installed";
    checkConversions();
    // The writer leaves the stream's locale alone and still writes a point.
    std::ostringstream os;
    os.imbue(std::locale(found));
    lmx::c_xml_writer writer(os, 0);
    // The number becomes text while the comma locale is still in force, and the imbued stream sees
    // only characters.
    writer.raw(lmx::double_to_string(0.25));
    EXPECT_EQ(os.str(), "0.25");
    EXPECT_EQ(os.getloc().name(), std::locale(found).name());
    std::setlocale(LC_ALL, saved.c_str());
}

// The general "%.14g" conversion, the reference of every double the runtime writes.
std::string general14(double value)
{
    char buffer[64];
    // to_chars ignores the locale and writes no terminator, so the string ends at the returned
    // pointer.
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 14).ptr);
}

TEST(LmxValues, ShortDecimalsAreWrittenAsTheGeneralConversionWritesThem)
{
    // Many of these sit where the notation changes: 99999999999999 stays in plain digits, 1e14
    // becomes "1e+14", and 99999999999999.5 rounds up into the exponent form as well. Likewise
    // 0.0001 stays plain while 0.00009999 becomes "9.999e-05".
    std::vector<double> values = { 0.0001, 0.00009999, 1e-4, 99999999999999.0, 1e14, 123456789012345.0,
        99999999999999.5, 0.30000000000000004, 0.1 + 0.2, 1.0 / 3.0, 2.0 / 3.0, 0.12345678, 0.123456789,
        1.23456789012345, 12345678.12345678, 4503599627370496.0, 9007199254740993.0, 1e-5, 5e-324, 1.7976931348623157e308,
        100000, 1e13, 0.5, 1, 10, 0.0123, -20.125, -0.0001, 7.0000000000001, 0.99999999999999, 0.999999999999999 };
    // Decimals of up to ten places, as instruments and tables write them, and their neighbours.
    for (int places = 0; places <= 10; ++places) {
        const double scale = std::pow(10.0, places);
        for (long long n : { 1LL, 3LL, 7LL, 9LL, 10LL, 99LL, 101LL, 12345LL, 99999LL, 123456789LL, 999999999999LL,
                 12345678901234LL, 99999999999999LL }) {
            const double v = double(n) / scale;
            values.push_back(v);
            values.push_back(std::nextafter(v, 0.0));
            values.push_back(std::nextafter(v, 1e300));
        }
    }
    // The fixed seed gives the same values on every run, so a mismatch can be reproduced.
    std::mt19937_64 bits(20260301);
    for (int i = 0; i < 20000; ++i) {
        uint64_t word = bits();
        double v;
        std::memcpy(&v, &word, sizeof v);
        // Random bits can form NaN or infinity, which to_chars spells differently from the
        // runtime's "NaN" and "INF".
        if (std::isfinite(v))
            values.push_back(v);
        // And decimals of a few places over many magnitudes.
        values.push_back(double(word % 100000000) / std::pow(10.0, double(word % 13)));
        // Measured values at full precision, and fifteen-digit decimals ending in 5 (the midpoints of
        // the fourteen-digit rounding) with their neighbours.
        const double unit = double(word >> 11) / 9007199254740992.0;
        // The shift keeps 53 bits, so unit lies in [0, 1) without rounding. The cast to int comes
        // before the subtraction because an unsigned remainder below 5 would wrap; the exponents
        // run from -5 to 13.
        values.push_back(unit * std::pow(10.0, double(int(word % 19) - 5)));
        // The numerator runs from 100000000000005 to 199999999999995, always fifteen digits ending
        // in 5. Undivided it is an exact tie; after division the nearest double usually lies
        // slightly to one side, and that side decides the last digit.
        const double midpoint = double((word % 10000000000000ULL) * 10 + 100000000000005ULL) / std::pow(10.0, double(word % 20));
        values.push_back(midpoint);
        values.push_back(std::nextafter(midpoint, 0.0));
        values.push_back(std::nextafter(midpoint, 1e300));
    }
    for (double v : values) {
        for (double signed_ : { v, -v }) {
            char buffer[lmx::k_double_chars];
            const std::string text(buffer, lmx::format_double(signed_, buffer));
            // An assertion stops at the first mismatch instead of reporting thousands, and
            // hexfloat shows the exact value that failed.
            ASSERT_EQ(text, general14(signed_)) << std::hexfloat << signed_;
            ASSERT_EQ(lmx::double_to_string(signed_), text);
        }
    }
}

TEST(LmxWriter, WritesGoStraightToTheStreamAndNotPastItsFailure)
{
    std::ostringstream os;
    lmx::c_xml_writer writer(os);
    writer.start_element("cc:A");
    writer.attribute("Id", "1");
    writer.end_start_tag();
    writer.simple_element("cc:B", "2");
    // Nothing waits inside the writer: the stream holds every piece at once.
    EXPECT_EQ(os.str(),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cc:A xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "Id=\"1\">\n\t<cc:B>2</cc:B>\n");
    writer.end_element("cc:A");
    EXPECT_EQ(os.str().substr(os.str().size() - 8), "</cc:A>\n");

    std::ostringstream failed;
    // The string buffer itself would still accept characters, so it stays empty only if the writer
    // heeds the stream's state. Failing the stream before the writer exists covers the XML
    // declaration too.
    failed.setstate(std::ios::failbit);
    lmx::c_xml_writer refused(failed);
    refused.raw("text");
    EXPECT_EQ(failed.str(), "");

    // A buffer that takes four characters, then refuses.
    struct Small : std::streambuf {
        char area[4];
        // overflow is not overridden, and the base version refuses, so the fifth character has
        // nowhere to go.
        Small() { setp(area, area + sizeof area); }
    } small;
    std::ostream shortStream(&small);
    lmx::c_xml_writer shortWriter(shortStream, 0);
    shortWriter.raw("abcdef");
    EXPECT_TRUE(shortStream.bad());
    std::ostream none(nullptr);
    lmx::c_xml_writer noBuffer(none, 0);
    noBuffer.raw("abc");
    EXPECT_FALSE(none.good());
}

TEST(LmxValues, DateTimesRoundTrip)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        { "2020-01-02T03:04:05.5+01:00", "2020-01-02T03:04:05.5+01:00" },
        { "2020-01-02T03:04:05Z", "2020-01-02T03:04:05Z" },
        { "2020-01-02T03:04:05+00:00", "2020-01-02T03:04:05" },
        { "2020-13-45T99:04:05", "2020-13-45T99:04:05" },
        { "2020-01-02T03:04:15-05:30", "2020-01-02T03:04:15-05:30" },
        { "12345-01-02T03:04:05", "12345-01-02T03:04:05" },
    };
    // Validity concerns the layout, not the ranges: month 13 and hour 99 pass and come back
    // unchanged. An offset of +00:00 is dropped on output, whereas Z is kept.
    for (const Case& c : cases) {
        EXPECT_TRUE(lmx::c_datetime::is_valid(c.in)) << c.in;
        EXPECT_EQ(lmx::c_datetime(c.in).as_string(), c.out) << c.in;
    }
    for (const char* bad : { "", "2020-1-02T03:04:05", "2020-01-02", "2020-01-02T03:04:05.", "2020-01-02T03:04:05+1:00",
             "2020-01-02T03:04:05Zx", "20-01-02T03:04:05" })
        EXPECT_FALSE(lmx::c_datetime::is_valid(bad)) << bad;
    // A default value has month and day zero.
    EXPECT_EQ(lmx::c_datetime().as_string(), "0001-00-00T00:00:00");
}

TEST(LmxValues, Base64)
{
    std::vector<unsigned char> sixty(60);
    for (size_t i = 0; i < sixty.size(); ++i)
        sixty[i] = static_cast<unsigned char>(i * 7);
    // Sixty bytes make twenty groups of three, hence 80 characters with no padding, long enough to
    // show that lines are not wrapped at 76.
    std::string text = lmx::c_binary(sixty).as_base64();
    EXPECT_EQ(text.size(), 80u);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(lmx::c_binary::from_base64(text).bytes(), sixty);
    const unsigned char three[] = { 0, 1, 2 };
    EXPECT_EQ(lmx::c_binary(three, 3).as_base64(), "AAEC");
    EXPECT_EQ(lmx::c_binary::from_base64("AQ==").bytes(), std::vector<unsigned char> { 1 });

    struct Case {
        const char* text;
        bool valid;
    } cases[] = { { "", true }, { "AAEC", true }, { "AAEC AAEC", true }, { "AQ==", true }, { "AAE=", true },
        { "AAE", false }, { "A=EC", false }, { "AA=C", false }, { "AAEC!", false }, { "====", false } };
    // Spaces between groups are allowed, but padding may only end the text and must follow data.
    for (const Case& c : cases)
        EXPECT_EQ(lmx::c_binary::is_valid_base64(c.text), c.valid) << c.text;
}

TEST(LmxValues, IntegersCompareWithBoundsOfAnyLength)
{
    lmx::c_big_int max16("32767"), min16("-32768"), max32("2147483647");
    // Twenty digits exceed a 64-bit integer, so the comparison has to work on the digits. The
    // result is 1, -1 or 0, and signs on zero, plus signs and leading zeros do not affect it.
    EXPECT_EQ(lmx::compare_integer("99999999999999999999", max16), 1);
    EXPECT_EQ(lmx::compare_integer("-99999999999999999999", min16), -1);
    EXPECT_EQ(lmx::compare_integer("+0032767", max16), 0);
    EXPECT_EQ(lmx::compare_integer("-0", lmx::c_big_int("0")), 0);
    EXPECT_EQ(lmx::compare_integer("2147483648", max32), 1);
    EXPECT_EQ(lmx::c_big_int("-000").as_string(), "0");
    EXPECT_EQ(lmx::c_big_int("+0400").as_string(), "400");
    EXPECT_TRUE(lmx::is_valid_integer("+400"));
    EXPECT_FALSE(lmx::is_valid_integer("360.5"));
    EXPECT_FALSE(lmx::is_valid_integer("-"));
}

TEST(LmxValues, Decimals)
{
    EXPECT_TRUE(lmx::c_decimal::is_valid("-1.50"));
    EXPECT_TRUE(lmx::c_decimal::is_valid(".5"));
    EXPECT_FALSE(lmx::c_decimal::is_valid("1e3"));
    EXPECT_FALSE(lmx::c_decimal::is_valid("."));
    EXPECT_EQ(lmx::c_decimal("-001.500").as_string(), "-1.5");
    // Zero loses its sign here, unlike the double -0.0, which is written "-0".
    EXPECT_EQ(lmx::c_decimal("-0.0").as_string(), "0");
    EXPECT_DOUBLE_EQ(lmx::c_decimal("2.25").as_double(), 2.25);
}

TEST(LmxValues, WideStringsAndEscapes)
{
    // A surrogate pair written as two UTF-8 sequences is one code point.
    EXPECT_EQ(lmx::convert(std::string("\xED\xA0\xBD\xED\xB8\x80")), std::wstring(1, wchar_t(0x1F600)));
    // The expected string is a single wchar_t holding the whole code point, which requires a
    // wchar_t wider than 16 bits.
    EXPECT_EQ(lmx::convert(std::string("\xF0\x9F\x98\x80")), std::wstring(1, wchar_t(0x1F600)));
    std::wstring pair = { wchar_t(0xD83D), wchar_t(0xDE00) };
    EXPECT_EQ(lmx::convert(pair), "\xF0\x9F\x98\x80");
    std::wstring lone = { L'a', wchar_t(0xD83D), L'b' };
    // An unpaired surrogate becomes U+FFFD. The literal is split because a following b would be
    // read as part of the hex escape.
    EXPECT_EQ(lmx::convert(lone),
        "a\xEF\xBF\xBD"
        "b");
    // A greater-than sign is escaped only after two closing brackets, so the one between e and f
    // stays as it is.
    EXPECT_EQ(lmx::escape(std::wstring(L"a\"b&c'd<e>f]]>g")), "a&quot;b&amp;c&apos;d&lt;e>f]]&gt;g");
    EXPECT_EQ(lmx::escape(std::wstring(L"]>")), "]>");
}

TEST(LmxErrors, TextsOfTheTable)
{
    EXPECT_STREQ(lmx::get_error_description(0), "No Error");
    EXPECT_STREQ(lmx::get_error_description(2), "Violation of xs:all cardinality constraints");
    EXPECT_STREQ(lmx::get_error_description(30), "Unknown element in xs:all");
    EXPECT_STREQ(lmx::get_error_description(46), "min/max occurs error on marshaling");
    EXPECT_STREQ(lmx::get_error_description(1003), "User defined error 4");
    // A code without an entry of its own yields this fallback text, even when it lies between
    // known codes.
    EXPECT_STREQ(lmx::get_error_description(4), "Undefined error");
}

} // namespace
