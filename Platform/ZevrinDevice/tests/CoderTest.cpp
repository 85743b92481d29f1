// The coder: round trips of every value kind and the malformed-input table.
#include <cmath>
#include <cstring>

#include "ChildPeakMemory.h"
#include "FrameworkTestSupport.h"
#include "ZevrinDevice/ZVCoder.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Checks the coder from both sides: values built through the public API are encoded, decoded and
// encoded again, and hand-written bytes are decoded to see which are refused and with what log
// line. The helpers above the tests build either live objects or raw encodings. An encoding is the
// magic ZVC1 followed by one value: a tag byte, then a body whose counts and lengths are four
// bytes, high byte first. Tests wrap results in own(), so references are released at the end of
// their scope.
class CoderTest : public FrameworkTest { };

// Copies the bytes out, so the result outlives the data object; several callers pass a temporary
// that is gone after the statement.
Bytes bytesOf(ZVDataRef data)
{
    const auto* p = static_cast<const unsigned char*>(ZVDataGetBytes(data));
    return Bytes(p, p + ZVDataGetLength(data));
}

// A refused input comes back as an empty Owned, which tests as false.
Owned<ZVTypeRef> decode(const Bytes& bytes)
{
    return own(ZVCoderCopyDecodedObjectFromBytes(bytes.data(), bytes.size()));
}

// A dictionary with one of everything: the valid sample the malformed cases start from.
Owned<ZVMutableDictionaryRef> sample()
{
    // The locals other than d are released on return, so the sample depends on the containers
    // holding references of their own.
    auto d = own(ZVDictionaryCreate());
    auto a = own(ZVArrayCreate());
    auto s = str("Spectrel");
    auto i = own(ZVNumberCreateWithInteger(-1021));
    auto r = own(ZVNumberCreateWithDouble(0.1));
    auto b = own(ZVNumberCreateWithBoolean(true));
    // Starts with a zero byte, so code that treated the blob as a C string would lose all of it.
    // As a char array with a brace list it has no terminator, and sizeof gives 4.
    const char blob[] = { 0, 1, 2, 'x' };
    auto data = own(ZVDataCreateWithBytes(blob, sizeof blob));
    // The order matters: the round-trip test reads these elements back by index, 0 to 4.
    ZVArrayAppendValue(a.get(), s.get());
    ZVArrayAppendValue(a.get(), i.get());
    ZVArrayAppendValue(a.get(), r.get());
    ZVArrayAppendValue(a.get(), b.get());
    ZVArrayAppendValue(a.get(), data.get());
    auto nested = own(ZVDictionaryCreate());
    ZVDictionarySetObjectForKey(nested.get(), a.get(), str("list").get());
    ZVDictionarySetObjectForKey(d.get(), nested.get(), str("nested").get());
    ZVDictionarySetObjectForKey(d.get(), s.get(), str("name").get());
    // The arguments are object, then key. Here one number serves as both, which puts a key that is
    // not a string into the sample.
    ZVDictionarySetObjectForKey(d.get(), i.get(), i.get());
    return d;
}

// The depth counts the arrays themselves, the empty innermost one included: 1 gives [], and 3
// gives [[[]]].
Owned<ZVTypeRef> nestedArrays(int depth)
{
    Owned<ZVTypeRef> inner(ZVArrayCreate());
    for (int level = 1; level < depth; ++level) {
        auto outer = own(ZVArrayCreate());
        ZVArrayAppendValue(outer.get(), inner.get());
        // Hands the new array's reference over without another retain. The old inner array
        // survives the assignment because the outer one holds it.
        inner = Owned<ZVTypeRef>(outer.release());
    }
    return inner;
}

// An array of count values, each the tag and the body given.
Bytes arrayOf(uint32_t count, const Bytes& value)
{
    // The count is written high byte first: 4000 becomes 0, 0, 15, 160.
    Bytes b
        = { 'Z', 'V', 'C', '1', 'A', uint8_t(count >> 24), uint8_t(count >> 16), uint8_t(count >> 8), uint8_t(count) };
    // Widened to size_t before multiplying, so the product is not computed in 32 bits.
    b.reserve(b.size() + size_t(count) * value.size());
    for (uint32_t i = 0; i < count; ++i)
        b.insert(b.end(), value.begin(), value.end());
    return b;
}

// A data blob of length bytes.
Bytes blobOf(uint32_t length)
{
    // The same header with the data tag: 16 MiB, 16777216 bytes, has the length field 1, 0, 0, 0.
    Bytes b = { 'Z', 'V', 'C', '1', 'X', uint8_t(length >> 24), uint8_t(length >> 16), uint8_t(length >> 8),
        uint8_t(length) };
    b.resize(b.size() + length, 'x');
    return b;
}

} // namespace

// Small encoded values can grow into much larger objects, so the decoder has to limit memory as
// well as check syntax. The table holds inputs on both sides of that limit.
TEST_F(CoderTest, PacketsAreRefusedBeforeTheyCostManyTimesTheirBytesOrMoreThanTheCeiling)
{
    // Two bytes for a whole number object, the worst growth per byte among the values used here.
    const Bytes boolean = { 'B', 1 };
    // The eight bytes are the IEEE 754 pattern of 1.0, high byte first.
    const Bytes real = { 'D', 0x3f, 0xf0, 0, 0, 0, 0, 0, 0 };
    const Bytes empty = { 'S', 0, 0, 0, 0 };
    // A colour as a measurement carries it: { Space: "Lab", Values: [ L, a, b ] }.
    Bytes colour = { 'M', 0, 0, 0, 2, 'S', 0, 0, 0, 5, 'S', 'p', 'a', 'c', 'e', 'S', 0, 0, 0, 3, 'L', 'a', 'b', 'S', 0,
        0, 0, 6, 'V', 'a', 'l', 'u', 'e', 's', 'A', 0, 0, 0, 3 };
    // Completes the array of three that the bytes above announce. One colour is then 39 + 3 * 9 =
    // 66 bytes, and 63000 of them come to about 4 MiB.
    for (int i = 0; i < 3; ++i)
        colour.insert(colour.end(), real.begin(), real.end());
    struct Case {
        const char* name;
        Bytes bytes;
        bool decoded;
    };
    // The two boolean arrays have the same two bytes per value, yet 4000 pass and 2097152 do not,
    // so the ratio alone does not decide. The 16 MiB blob passes although it is the largest input,
    // because its bytes become one object.
    const Case cases[] = {
        { "4 MiB of booleans", arrayOf(2u << 20, boolean), false },
        { "4 MiB of empty strings", arrayOf(838000, empty), false },
        { "a few thousand booleans", arrayOf(4000, boolean), true },
        { "4 MiB of doubles", arrayOf(466000, real), true },
        { "4 MiB of colours", arrayOf(63000, colour), true },
        // Within twelve times their bytes, past the ceiling of one decoding.
        { "12 MiB of doubles", arrayOf(1400000, real), false },
        { "a data blob of 16 MiB", blobOf(16u << 20), true },
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(bool(decode(c.bytes)), c.decoded) << c.name;
        if (c.decoded)
            continue;
        const auto lines = log.lines();
        ASSERT_EQ(lines.size(), 1u) << c.name;
        // The size in the message is that of the whole input, header included: 2097152 booleans
        // give 2 * 2097152 + 9 = 4194313 bytes.
        EXPECT_EQ(lines[0].text,
            "[ZVCoder] - cannot decode: values that would take more memory than the cap for their bytes ("
                + std::to_string(c.bytes.size()) + " bytes)")
            << c.name;
    }
    // 16 MiB of booleans, fully built, take more than 600 MB: the refusal stops within the ceiling.
    const Bytes bomb = arrayOf(8u << 20, boolean);
    // Measured in a child process, so the peaks of the decodings above do not count. The input is
    // built beforehand and is not part of the work measured.
    const ChildPeakMemory run = runInChild([&] {
        ZVTypeRef value = ZVCoderCopyDecodedObjectFromBytes(bomb.data(), bomb.size());
        const bool refused = value == nullptr;
        // Released before returning, whether or not the value was refused; the child reports 0 for
        // a refusal.
        ZVRelease(value);
        return refused ? 0 : 1;
    });
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.result, 0);
    // Where peak memory says nothing useful, the refusal itself has still been checked above.
    if (kPeakMemoryMeaningful) {
        // The bound is 81 * 1024 = 82944 KiB, far below what the fully built array would take.
        EXPECT_LT(run.peakGrowthKiB, (64 + 1 + 16) * 1024) << "KiB";
    }
}

TEST_F(CoderTest, EveryValueKindRoundTripsByteIdentically)
{
    auto root = sample();
    auto encoded = own(ZVCoderCopyEncodedDataWithRootObject(root.get()));
    ASSERT_TRUE(encoded);
    auto decoded = own(ZVCoderCopyDecodedObjectFromData(encoded.get()));
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(ZVEqual(decoded.get(), root.get()));
    auto again = own(ZVCoderCopyEncodedDataWithRootObject(decoded.get()));
    // Stricter than ZVEqual, which would accept an integer that came back as an equal double. It
    // also requires a decoded dictionary to be written in the same entry order as the original.
    EXPECT_EQ(bytesOf(again.get()), bytesOf(encoded.get()));

    // Integer, double and boolean stay the kinds they were: 1, 1.0 and true are equal numbers.
    auto list = static_cast<ZVArrayRef>(
        ZVDictionaryGetObjectForKey(static_cast<ZVDictionaryRef>(ZVDictionaryGetObjectForKey(
                                        static_cast<ZVDictionaryRef>(decoded.get()), str("nested").get())),
            str("list").get()));
    // Asserted before the elements are read by index. The list is borrowed from decoded, which
    // must stay alive until the end of the test.
    ASSERT_EQ(ZVArrayGetCount(list), 5);
    EXPECT_EQ(text(ZVArrayGetValueAtIndex(list, 0)), "Spectrel");
    auto integer = static_cast<ZVNumberRef>(ZVArrayGetValueAtIndex(list, 1));
    auto real = static_cast<ZVNumberRef>(ZVArrayGetValueAtIndex(list, 2));
    auto boolean = static_cast<ZVNumberRef>(ZVArrayGetValueAtIndex(list, 3));
    EXPECT_EQ(ZVNumberGetInteger(integer), -1021);
    EXPECT_FALSE(ZVNumberIsFloatType(integer));
    EXPECT_TRUE(ZVNumberIsFloatType(real));
    // Exact comparison is intended: 0.1 has no finite binary form, so going through shortened
    // decimal text could change its last bits.
    EXPECT_EQ(ZVNumberGetDouble(real), 0.1);
    EXPECT_TRUE(ZVNumberGetBoolean(boolean));
    // A plug-in that wants a number can tell the boolean apart after the trip.
    EXPECT_TRUE(ZVNumberIsBooleanType(boolean));
    EXPECT_FALSE(ZVNumberIsBooleanType(integer));
    EXPECT_FALSE(ZVNumberIsBooleanType(real));
    const Bytes booleanBytes = bytesOf(own(ZVCoderCopyEncodedDataWithRootObject(boolean)).get());
    const Bytes integerOne
        = bytesOf(own(ZVCoderCopyEncodedDataWithRootObject(own(ZVNumberCreateWithInteger(1)).get())).get());
    // The two numbers compare equal, so only the tag, B or I, carries the difference to the
    // receiver.
    EXPECT_NE(booleanBytes, integerOne);
    // All four bytes must return, although the first is zero.
    EXPECT_EQ(ZVDataGetLength(static_cast<ZVDataRef>(ZVArrayGetValueAtIndex(list, 4))), 4);
}

TEST_F(CoderTest, SingleValuesAndEmptyContainersRoundTrip)
{
    std::vector<Owned<ZVTypeRef>> values;
    values.emplace_back(str(""));
    // Negative zero compares equal to 0.0, so a sign lost in decoding would pass the equality
    // check; the byte comparison at the end of the loop catches it.
    values.emplace_back(own(ZVNumberCreateWithDouble(-0.0)));
    values.emplace_back(own(ZVNumberCreateWithDouble(INFINITY)));
    // The one int64_t without a positive counterpart, which breaks code that negates a value
    // before writing it.
    values.emplace_back(own(ZVNumberCreateWithInteger(INT64_MIN)));
    values.emplace_back(own(ZVArrayCreate()));
    values.emplace_back(own(ZVDictionaryCreate()));
    values.emplace_back(own(ZVDataCreate()));
    for (const auto& v : values) {
        auto encoded = own(ZVCoderCopyEncodedDataWithRootObject(v.get()));
        auto decoded = own(ZVCoderCopyDecodedObjectFromData(encoded.get()));
        ASSERT_TRUE(decoded);
        // Checked apart from equality, so that an empty container has to come back as the same
        // type of container.
        EXPECT_EQ(ZVGetTypeID(decoded.get()), ZVGetTypeID(v.get()));
        EXPECT_TRUE(ZVEqual(decoded.get(), v.get()));
        EXPECT_EQ(bytesOf(own(ZVCoderCopyEncodedDataWithRootObject(decoded.get())).get()), bytesOf(encoded.get()));
    }
}

TEST_F(CoderTest, WhatCannotBeEncodedGivesNullAndOneLogLine)
{
    auto measurement = own(ZVMeasurementCreate());
    auto holder = own(ZVArrayCreate());
    // The array itself can be encoded but its element cannot, so the failure appears after writing
    // has begun. It must still give null, not a partial result.
    ZVArrayAppendValue(holder.get(), measurement.get());
    const ZVTypeRef cases[] = { nullptr, measurement.get(), holder.get() };
    for (ZVTypeRef c : cases) {
        LogCapture log;
        EXPECT_FALSE(own(ZVCoderCopyEncodedDataWithRootObject(c)));
        EXPECT_EQ(log.lines().size(), 1u);
    }
    // The limit is inclusive: exactly kZVCoderMaxDepth nested arrays are accepted and one more is
    // refused.
    EXPECT_TRUE(own(ZVCoderCopyEncodedDataWithRootObject(nestedArrays(kZVCoderMaxDepth).get())));
    EXPECT_FALSE(own(ZVCoderCopyEncodedDataWithRootObject(nestedArrays(kZVCoderMaxDepth + 1).get())));
}

TEST_F(CoderTest, MalformedInputGivesNullAndOneLogLine)
{
    const Bytes valid = bytesOf(own(ZVCoderCopyEncodedDataWithRootObject(sample().get())).get());
    // Shows that the sample decodes whole, so the refusals of its shortened forms below come from
    // the cut.
    ASSERT_TRUE(decode(valid));
    const Bytes magic = { 'Z', 'V', 'C', '1' };
    // Puts the magic in front, so that the decoder gets past its first check and reaches the fault
    // in the tail.
    auto with = [&](Bytes tail) {
        Bytes b = magic;
        b.insert(b.end(), tail.begin(), tail.end());
        return b;
    };
    Bytes deep = magic;
    // The loop runs to the limit inclusive, which makes one array too many. Each holds one
    // element, and the boolean added afterwards completes the innermost, leaving depth as the sole
    // reason to refuse.
    for (int i = 0; i <= kZVCoderMaxDepth; ++i)
        deep.insert(deep.end(), { 'A', 0, 0, 0, 1 });
    deep.insert(deep.end(), { 'B', 0 });
    Bytes deepestAllowed = magic;
    for (int i = 0; i < kZVCoderMaxDepth; ++i)
        deepestAllowed.insert(deepestAllowed.end(), { 'A', 0, 0, 0, 1 });
    // Each array ends with the low byte of its count, so changing the last byte turns the
    // innermost count from 1 to 0 and no element has to follow.
    deepestAllowed.back() = 0; // the innermost array is empty

    struct Case {
        const char* name;
        Bytes bytes;
        const char* reason;
    };
    // Each reason is a fragment to find in the message; the empty one for the truncated sample
    // matches any text. The array count of 0xffffffff announces 4294967295 values with two bytes
    // left, so it must be refused before space is set aside for it. The repeated key case has
    // complete pairs, so the duplicate is its one fault.
    const Case cases[] = {
        { "empty buffer", {}, "no bytes" },
        { "wrong magic", { 'Z', 'V', 'C', '2', 'B', 0 }, "not an encoding of ours" },
        { "magic only", magic, "a value cut off at the end" },
        { "truncated sample", Bytes(valid.begin(), valid.end() - 3), "" },
        { "string length past the end", with({ 'S', 0, 0, 0, 9, 'a', 'b' }), "a string longer than the bytes left" },
        { "string length field cut", with({ 'S', 0, 0 }), "a string longer than the bytes left" },
        { "string not UTF-8", with({ 'S', 0, 0, 0, 1, 0xff }), "a string that is not UTF-8" },
        { "string with a NUL", with({ 'S', 0, 0, 0, 1, 0 }), "a string that is not UTF-8" },
        { "data length past the end", with({ 'X', 0x10, 0, 0, 0, 1 }), "data longer than the bytes left" },
        { "array count past the end", with({ 'A', 0xff, 0xff, 0xff, 0xff, 'B', 0 }), "an array count past the end" },
        { "dictionary count past the end", with({ 'M', 0, 0, 0, 2, 'B', 0, 'B', 1 }),
            "a dictionary count past the end" },
        { "repeated key", with({ 'M', 0, 0, 0, 2, 'B', 0, 'B', 1, 'B', 0, 'B', 0 }), "a repeated dictionary key" },
        { "wrong type tag", with({ 'Q', 0 }), "an unknown type tag" },
        { "boolean not 0 or 1", with({ 'B', 2 }), "a boolean that is neither 0 nor 1" },
        { "integer cut", with({ 'I', 0, 0, 0 }), "a truncated integer" },
        { "double cut", with({ 'D', 0 }), "a truncated double" },
        { "bytes after the value", with({ 'B', 0, 'B', 0 }), "bytes after the value" },
        { "nesting past the limit", deep, "nesting deeper than the limit" },
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_FALSE(decode(c.bytes)) << c.name;
        const auto lines = log.lines();
        ASSERT_EQ(lines.size(), 1u) << c.name;
        // Searches for the fragment because the log line carries other text around the reason.
        EXPECT_NE(lines[0].text.find(c.reason), std::string::npos) << c.name << ": " << lines[0].text;
        EXPECT_EQ(lines[0].level, kZVLogLevelError);
    }
    // The counterpart of the case that nests one level too deep: together they fix the limit when
    // decoding, as the encoding test does when writing.
    EXPECT_TRUE(decode(deepestAllowed));
    // Every prefix of a valid encoding is refused, and none is read past its end (the sanitizer run
    // checks the reads: each prefix is copied to a buffer of exactly its size).
    for (size_t n = 0; n < valid.size(); ++n) {
        std::unique_ptr<unsigned char[]> exact(new unsigned char[n + 1]);
        std::memcpy(exact.get(), valid.data(), n);
        LogCapture log;
        EXPECT_FALSE(own(ZVCoderCopyDecodedObjectFromBytes(exact.get(), n))) << n;
    }
    // A null data object is an accepted argument and gives null, like any other input that cannot
    // be decoded.
    EXPECT_FALSE(own(ZVCoderCopyDecodedObjectFromData(nullptr)));
}
