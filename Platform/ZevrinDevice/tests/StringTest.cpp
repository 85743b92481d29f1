/*
 * Checks the string type: which bytes are accepted as text, how text turns into numbers and back,
 * how constant strings are shared, and how two strings are ordered. Most tests walk a table of
 * cases and print the case's text or label when one fails. Strings made for a case are held by
 * owning wrappers, while constants are compared as plain pointers because they live for the whole
 * run.
 */
#include <cfloat>
#include <cmath>
#include <limits>

#include "FrameworkTestSupport.h"

namespace {

using StringTest = FrameworkTest;

TEST_F(StringTest, OnlyUtf8TextWithoutNulBecomesAString)
{
    struct Case {
        const char* what;
        // A std::string carries its own length, so a case can contain a NUL byte.
        std::string bytes;
        bool accepted;
    };
    // Some literals are split before the letter e because it is a hex digit and would otherwise be
    // read as part of the escape. The code point limits are tested from both sides: F4 8F BF BF is
    // U+10FFFF, and F4 90 80 80 would be one past it.
    const Case cases[] = {
        { "ASCII", "Reflective", true },
        { "empty", "", true },
        { "umlauts and emoji",
            "Gr\xC3\xBC\xC3\x9F"
            "e \xF0\x9F\x8E\xA8",
            true },
        { "highest code point", "\xF4\x8F\xBF\xBF", true },
        { "lone continuation byte", "a\x80", false },
        { "bad continuation", "\xC3\x28", false },
        { "overlong slash", "\xC0\xAF", false },
        { "overlong three bytes", "\xE0\x80\xAF", false },
        { "surrogate", "\xED\xA0\x80", false },
        { "past the last code point", "\xF4\x90\x80\x80", false },
        { "cut short", "\xE2\x82", false },
        { "Latin-1",
            "Gr\xFC\xDF"
            "e",
            false },
        { "NUL inside", std::string("a\0b", 3), false },
    };
    for (const Case& c : cases) {
        auto s = own(ZVStringCreateWithBytes(c.bytes.data(), ZVIndex(c.bytes.size())));
        EXPECT_EQ(s != nullptr, c.accepted) << c.what;
        if (s) {
            EXPECT_EQ(std::string(ZVStringGetCString(s.get())), c.bytes) << c.what;
            EXPECT_EQ(ZVStringGetLength(s.get()), ZVIndex(c.bytes.size())) << c.what;
        }
        // A C string ends at its first NUL, so the case with one inside would arrive as just "a"
        // and be accepted. It is left out here.
        if (c.bytes.find('\0') == std::string::npos) {
            EXPECT_EQ(own(ZVStringCreateWithCString(c.bytes.c_str())) != nullptr, c.accepted) << c.what;
        }
    }
    EXPECT_EQ(ZVStringCreateWithCString(nullptr), nullptr);
    // A null pointer is refused even with length 0, while an empty text with a valid pointer is a
    // string.
    EXPECT_EQ(ZVStringCreateWithBytes(nullptr, 0), nullptr);
    EXPECT_EQ(ZVStringCreateWithBytes("abc", -1), nullptr);
    // One byte over the limit has to fail through both create functions.
    const std::string tooLong(size_t(kZVStringMaxLength) + 1, 'a');
    EXPECT_EQ(ZVStringCreateWithCString(tooLong.c_str()), nullptr);
    EXPECT_EQ(ZVStringCreateWithBytes(tooLong.data(), ZVIndex(tooLong.size())), nullptr);
}

// Each reading takes the longest start of the text that it understands, so they can differ: 1e3 is
// 1000 as a real number but 1 as an integer. The truth value is not taken from the integer, since
// -0.25 is true although its integer is 0. Integers too large for 64 bits stop at the nearest
// limit.
TEST_F(StringTest, NumbersAreReadFromTheStartOfTheTextInEveryLocale)
{
    struct Case {
        const char* text;
        double real;
        int64_t integer;
        bool boolean;
    };
    const Case cases[] = {
        { "380", 380.0, 380, true },
        { "  +12.5 nm", 12.5, 12, true },
        { "-0.25", -0.25, 0, true },
        { "1e3", 1000.0, 1, true },
        { "0", 0.0, 0, false },
        { "", 0.0, 0, false },
        { "abc", 0.0, 0, false },
        { "+-3", 0.0, 0, false },
        { "True", 0.0, 0, true },
        { "YES", 0.0, 0, true },
        { "false", 0.0, 0, false },
        { "99999999999999999999", 1e20, std::numeric_limits<int64_t>::max(), true },
        { "-99999999999999999999", -1e20, std::numeric_limits<int64_t>::min(), true },
    };
    for (const Case& c : cases) {
        auto s = str(c.text);
        EXPECT_EQ(ZVStringGetDoubleValue(s.get()), c.real) << c.text;
        EXPECT_EQ(ZVStringGetIntegerValue(s.get()), c.integer) << c.text;
        EXPECT_EQ(ZVStringGetBoolValue(s.get()), c.boolean) << c.text;
    }
    EXPECT_EQ(ZVStringGetDoubleValue(nullptr), 0.0);
    EXPECT_FALSE(ZVStringGetBoolValue(nullptr));
}

// The text has as few digits as still read back to the same double. 0.1 needs one digit, while
// 0.123456789012345678 needs 17.
TEST_F(StringTest, NumberTextsAreShortAndReadBackExactly)
{
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        { 380.0, "380" },
        { 0.1, "0.1" },
        { -0.0, "-0" },
        { 1e21, "1e+21" },
        { 0.123456789012345678, "0.12345678901234568" },
        { 5e-324, "5e-324" },
        { DBL_MAX, "1.7976931348623157e+308" },
        { std::nan(""), "nan" },
        { HUGE_VAL, "inf" },
        { -HUGE_VAL, "-inf" },
    };
    for (const Case& c : cases) {
        auto s = own(ZVStringCreateWithDouble(c.value));
        EXPECT_STREQ(ZVStringGetCString(s.get()), c.text);
        // Infinities and NaN are checked by text only; a NaN would not even compare equal to
        // itself. Negative zero does pass here, but as it equals zero, its sign is checked only by
        // the text above.
        if (std::isfinite(c.value)) {
            EXPECT_EQ(ZVStringGetDoubleValue(s.get()), c.value) << c.text;
        }
    }
    // The lowest 64-bit integer has no positive counterpart, so a conversion that negates first
    // would overflow on it.
    EXPECT_EQ(text(own(ZVStringCreateWithInteger(std::numeric_limits<int64_t>::min())).get()), "-9223372036854775808");
}

// Asking twice for the same text gives the same pointer, so constants can be compared by address.
// They stay out of the live count and ignore releases.
TEST_F(StringTest, ConstantStringsAreOneObjectPerTextForTheRun)
{
    const long before = ZVTestGetLiveObjectCount();
    ZVStringRef a = ZVConstStringCreateWithCString("DevicePath");
    EXPECT_EQ(ZVConstStringCreateWithCString("DevicePath"), a);
    ZVRelease(a);
    EXPECT_EQ(text(a), "DevicePath") << "releasing a constant does no harm";
    EXPECT_EQ(ZVTestGetLiveObjectCount(), before) << "constants are not counted as live";
    EXPECT_TRUE(ZVEqual(a, str("DevicePath").get()));
    // The framework's own constants share the same table, so asking for their text finds the
    // existing object.
    EXPECT_EQ(ZVConstStringCreateWithCString("Illumination"), kZVDeviceAttributeIllumination);
    EXPECT_EQ(ZVConstStringCreateWithCString("\xC3\x28"), nullptr);
    EXPECT_EQ(ZVConstStringCreateWithCString(nullptr), nullptr);
}

// The text cannot always be derived from the constant's name: YxY, for one, holds yxY with a small
// first letter.
TEST_F(StringTest, FrameworkConstantsHoldTheirTexts)
{
    struct Case {
        ZVStringRef constant;
        const char* text;
    };
    const Case cases[] = {
        { kZVMeasurementModeReflective, "Reflective" },
        { kZVMeasurementModeOBC, "OBC" },
        { kZVMeasurementModeEmissive, "Emissive" },
        { kZVMeasurementModeAmbient, "Ambient" },
        { kZVMeasurementColorSpaceXYZ, "XYZ" },
        { kZVMeasurementColorSpaceLab, "Lab" },
        { kZVMeasurementColorSpaceSpectral, "Spectral" },
        { kZVMeasurementColorSpaceYxY, "yxY" },
        { kZVMeasurementColorSpaceLUX, "LUX" },
        { kZVDeviceIlluminationM0, "M0" },
        { kZVDeviceIlluminationM1, "M1" },
        { kZVDeviceIlluminationM2, "M2" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(c.constant), c.text);
}

// Without options the byte values decide, so B (0x42) comes before a (0x61); with case folded, b
// comes after a. Only ASCII letters fold: the small and capital u umlaut still differ in their
// second byte, 0xBC against 0x9C. A prefix comes before the longer text, and null before a string.
TEST_F(StringTest, ComparisonOrdersBytesAndCanFoldAsciiCase)
{
    struct Case {
        const char* a;
        const char* b;
        ZVStringCompareOptions options;
        int result;
    };
    const Case cases[] = {
        { "a", "b", 0, -1 },
        { "b", "a", 0, 1 },
        { "B", "a", 0, -1 },
        { "B", "a", kZVCompareCaseInsensitive, 1 },
        { "/dev/USB-1", "/dev/usb-1", kZVCompareCaseInsensitive, 0 },
        { "/dev/USB-1", "/dev/usb-1", 0, -1 },
        { "ab", "abc", 0, -1 },
        { "\xC3\xBC", "\xC3\x9C", kZVCompareCaseInsensitive, 1 },
        { nullptr, "a", 0, -1 },
        { "a", nullptr, 0, 1 },
        { nullptr, nullptr, 0, 0 },
    };
    for (const Case& c : cases) {
        // A null case becomes an empty wrapper, whose get() passes null on to the comparison.
        auto a = c.a ? str(c.a) : nullptr;
        auto b = c.b ? str(c.b) : nullptr;
        EXPECT_EQ(ZVStringCompare(a.get(), b.get(), c.options), c.result)
            << (c.a ? c.a : "null") << " vs " << (c.b ? c.b : "null");
    }
}

} // namespace
