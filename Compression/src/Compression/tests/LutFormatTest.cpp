// The packed format, the compressor and the decompressor, driven directly with a recording logger.
#include <gtest/gtest.h>

#include "CompressedEntry.h"
#include "DeltaCompressedLUT.h"
#include "DeltaDecompressedLUT.h"
#include "Lutpack/Buffer.h"
#include "RecordingLogger.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using namespace compression;

namespace {

using Compressor = TDeltaCompressedLUT<unsigned short, 8>;
using Decompressor = TDeltaDecompressedLUT<unsigned short, 8>;
using Values = std::vector<uint16_t>;
using Bytes = std::vector<uint8_t>;

// The third number is the output word width, as the 12-bit check in the round-trip test shows. A
// group of eight values packs to 16 + 7 * 6 + 1 = 59 bits, which fits the four 16-bit output
// words; seven difference bits would need 66.
constexpr sDELTA_BIT_WIDTH_INFO k16Bit { 16, 6, 16 };

// The element count comes before the pointer. An empty vector arrives as size 0, and its data()
// may then be null.
template <typename T> void fill(TBuffer<T>& buffer, const std::vector<T>& values)
{
    buffer.copy(values.size(), values.data());
}

// Copies the elements out, so the result outlives the local buffers of compress and decompress.
// The size counts elements of T, not bytes.
template <typename T> std::vector<T> contents(const TBuffer<T>& buffer)
{
    return std::vector<T>(buffer.getBuffer(), buffer.getBuffer() + buffer.getSize());
}

// The fields are filled whether or not Compress succeeded, so a test has to look at ok before it
// relies on the rest.
struct Compressed {
    bool ok = false;
    Bytes bytes;
    sSTEEP_RANGE range {};
    // A marker no test LUT is expected to yield as its final, so a test can tell "left alone" from
    // "written as 0".
    uint16_t final = 0xBEEF;
    Values table;
};

Compressed compress(const sDELTA_BIT_WIDTH_INFO& widths, const Values& lut, uint32_t tableLength, RecordingLogger& log)
{
    Compressed result;
    // Starts from values that match no expected range. A later check for 0, 0, 0, 0 therefore
    // proves that Compress cleared the struct itself.
    result.range = sSTEEP_RANGE { 9, 9, 9, 9 };
    Compressor compressor(&log, widths, tableLength);
    TBuffer<unsigned short> input;
    fill(input, lut);
    TBuffer<unsigned char> bytes;
    TBuffer<unsigned short> table;
    result.ok = compressor.Compress(input, bytes, &result.range, &result.final, table);
    result.bytes = contents(bytes);
    result.table = contents(table);
    return result;
}

struct Expanded {
    bool ok = false;
    Values values;
};

// The byte stream holds packed groups only, so widths, range, final and table must be handed over
// as compress produced them. The final is an int, which lets a test pass a wrong one such as
// c.final + 1 without narrowing.
Expanded decompress(const sDELTA_BIT_WIDTH_INFO& widths, const Bytes& bytes, sSTEEP_RANGE range, int final,
    const Values& table, RecordingLogger& log)
{
    TBuffer<unsigned char> input;
    fill(input, bytes);
    TBuffer<unsigned short> steep;
    fill(steep, table);
    Decompressor decompressor(&log, widths, uint32_t(table.size()));
    TBuffer<unsigned short> output;
    Expanded result;
    // An empty table becomes a null pointer, the way a LUT without a steep range is expanded. The
    // table length given to the constructor is then 0 as well.
    result.ok = decompressor.Decompress(input, range, final, table.empty() ? nullptr : &steep, output);
    result.values = contents(output);
    return result;
}

// 65535 * (i / (n - 1))^gamma: gamma above 1 is gentle everywhere, below 1 steep at the start.
Values gammaRamp(std::size_t n, double gamma)
{
    // Needs n of at least 2, since n - 1 is the divisor. The last ratio is exactly 1, so the ramp
    // ends at 65535 and still fits 16 bits.
    Values lut(n);
    for (std::size_t i = 0; i < n; ++i)
        lut[i] = uint16_t(std::lround(65535.0 * std::pow(double(i) / double(n - 1), gamma)));
    return lut;
}

// A 16-point 3D correction table of 12-bit values, red fastest, small deviations around mid grey.
Values correctionTable3D()
{
    // The amplitudes add up to 30, so the 4096 values stay within 2018 to 2078. Red must be the
    // innermost loop: a group then holds eight neighbours on one red row, and the jump from red 15
    // back to 0 falls between groups, where no difference is stored.
    Values lut;
    for (int b = 0; b < 16; ++b)
        for (int g = 0; g < 16; ++g)
            for (int r = 0; r < 16; ++r)
                lut.push_back(uint16_t(
                    std::lround(2048 + 12 * std::sin(r / 3.0) + 10 * std::cos(g / 2.0) + 8 * std::sin(b / 4.0))));
    return lut;
}

bool sameRange(const sSTEEP_RANGE& range, int used, int start, int end, int step)
{
    return range.used == used && range.start == start && range.end == end && range.step == step;
}

} // namespace

// P = 0x1234 << 43 | 1 << 37 | 2 << 31 | 3 << 25 | 4 << 19 | 5 << 13 | 6 << 7 | 7 << 1 | polarity 0
//   = 0x0091A0210620A30E, written as one little-endian 64-bit integer with output width 16.
TEST(LutpackFormat, UnsignedGroupBytesAtOutputWidth16)
{
    // The table length of 8 equals the LUT length, which is the largest allowed; 65 entries for 64
    // values are refused further down.
    RecordingLogger log;
    const Compressed c = compress(k16Bit, { 4660, 4661, 4663, 4666, 4670, 4675, 4681, 4688 }, 8, log);
    ASSERT_TRUE(c.ok) << log.all();
    EXPECT_EQ(c.bytes, Bytes({ 0x0E, 0xA3, 0x20, 0x06, 0x21, 0xA0, 0x91, 0x00 }));
    EXPECT_TRUE(sameRange(c.range, 0, 0, 0, 0));
    EXPECT_EQ(c.final, 0xBEEF) << "no steep segment: the final is not touched";
    EXPECT_TRUE(log.has(ILogger::Debug, "output length=16, mask=65535, steep table length=8"));
}

// Widths 10/5/12, differences -10 15 0 -16 15 -4 -16 (signed, polarity 1):
// P = 1000 << 36 | 22 << 31 | 15 << 26 | 0 << 21 | 16 << 16 | 15 << 11 | 28 << 6 | 16 << 1 | 1
//   = 0x3E8B3C107F21, words of 12 bits: 0xF21 0x107 0xB3C 0x3E8, their top 4 bits zero.
TEST(LutpackFormat, SignedGroupBytesAtOutputWidth12)
{
    // 10 + 7 * 5 + 1 = 46 bits fit four 12-bit words. The group uses both limits of a signed 5-bit
    // field, -16 and 15. Negative differences are stored plus 32, so -10 becomes 22 and -4 becomes
    // 28.
    const sDELTA_BIT_WIDTH_INFO widths { 10, 5, 12 };
    const Values group { 1000, 990, 1005, 1005, 989, 1004, 1000, 984 };
    RecordingLogger log;
    const Compressed c = compress(widths, group, 8, log);
    ASSERT_TRUE(c.ok) << log.all();
    EXPECT_EQ(c.bytes, Bytes({ 0x21, 0x0F, 0x07, 0x01, 0x3C, 0x0B, 0xE8, 0x03 }));
    const Expanded e = decompress(widths, c.bytes, c.range, 0, {}, log);
    ASSERT_TRUE(e.ok) << log.all();
    EXPECT_EQ(e.values, group);
}

// Polarity 0 means all seven differences fit 0..63, 1 means they fit -32..31, and -1 means neither
// range holds them all. In the sixth case -1 rules out the unsigned range and 32 the signed one.
TEST(LutpackFormat, PolarityByDifferences)
{
    const TCompressedEntry<unsigned short, 8> entry(k16Bit);
    const struct {
        Values group;
        int polarity;
    } cases[] = {
        { { 5, 5, 5, 5, 5, 5, 5, 5 }, 0 },
        { { 0, 63, 126, 189, 252, 315, 378, 441 }, 0 }, // 0..63 without a negative one
        { { 0, 64, 64, 64, 64, 64, 64, 64 }, -1 }, // 64 with no negative one
        { { 100, 68, 99, 99, 99, 99, 99, 99 }, 1 }, // -32 and 31
        { { 100, 67, 67, 67, 67, 67, 67, 67 }, -1 }, // -33
        { { 100, 99, 131, 131, 131, 131, 131, 131 }, -1 }, // 32 beside a negative one
        { { 65535, 0, 0, 0, 0, 0, 0, 0 }, -1 },
    };
    // The last case guards against 16-bit wraparound: 0 - 65535 is 1 modulo 65536 and would pass
    // for a small difference, so the subtraction has to be done in a wider type.
    for (const auto& c : cases)
        EXPECT_EQ(entry.CalcPolarity(c.group.data()), c.polarity) << c.group[0] << " " << c.group[1];
}

// The bit pattern 100000 is 32 unsigned but -32 as a signed 6-bit number, so only the polarity in
// bit 0 decides between 1000 + 32 = 1032 and 1000 - 32 = 968. The last difference sits just above
// that bit, hence the shift by 1.
TEST(LutpackFormat, DifferenceField32DecodesBySign)
{
    // One group of x0 = 1000 whose last difference field holds 32 and the others 0.
    const uint64_t packed = (uint64_t(1000) << 43) | (uint64_t(32) << 1);
    const struct {
        uint64_t polarity;
        uint16_t last;
    } cases[] = { { 1, 968 }, { 0, 1032 } };
    for (const auto& c : cases) {
        TCompressedEntry<unsigned short, 8> entry(k16Bit);
        entry.SetPacked(packed | c.polarity);
        Values values(8);
        entry.GetFields(values.data());
        EXPECT_EQ(values, Values({ 1000, 1000, 1000, 1000, 1000, 1000, 1000, c.last })) << c.polarity;
    }
}

TEST(LutpackFormat, RepresentativeTablesRoundTripExactly)
{
    // Steps of 29 fit an unsigned 5-bit field, whose limit is 31, and the last value 31 * 29 = 899
    // fits 10 bits.
    Values ramp10Bit(32);
    for (std::size_t i = 0; i < ramp10Bit.size(); ++i)
        ramp10Bit[i] = uint16_t(i * 29);
    // Neighbours differ by -27 at the lowest, when i % 7 wraps, and by 16 at the highest, when i %
    // 5 wraps. Groups with a fall need the signed form, yet none is steep.
    Values noisy(512);
    for (std::size_t i = 0; i < noisy.size(); ++i)
        noisy[i] = uint16_t(30000 + int(i % 7) * 4 - int(i % 5) * 3);
    const struct {
        const char* name;
        sDELTA_BIT_WIDTH_INFO widths;
        Values lut;
        uint32_t tableLength;
    } cases[] = {
        { "constant", k16Bit, Values(64, 777), 8 },
        { "gamma 2.2 ramp", k16Bit, gammaRamp(4096, 2.2), 256 },
        { "gamma 1/2.2 ramp, steep start", k16Bit, gammaRamp(4096, 1 / 2.2), 1024 },
        { "falling and rising", k16Bit, noisy, 64 },
        { "3D correction table", { 12, 7, 16 }, correctionTable3D(), 64 },
        { "12-bit output words", { 10, 5, 12 }, ramp10Bit, 8 },
    };
    // The gamma 1/2.2 ramp is the case that needs the steep table: its first step alone goes from
    // 0 to about 1495, far over 63. The gamma 2.2 ramp rises by about 35 per entry at most and
    // does without.
    for (const auto& c : cases) {
        RecordingLogger log;
        const Compressed packed = compress(c.widths, c.lut, c.tableLength, log);
        ASSERT_TRUE(packed.ok) << c.name << "\n" << log.all();
        // Eight 16-bit values become four words of two bytes, so the byte count equals the value
        // count and the data is halved.
        EXPECT_EQ(packed.bytes.size(), c.lut.size()) << c.name;
        const Expanded expanded = decompress(
            c.widths, packed.bytes, packed.range, packed.final, packed.range.used ? packed.table : Values(), log);
        ASSERT_TRUE(expanded.ok) << c.name << "\n" << log.all();
        EXPECT_EQ(expanded.values, c.lut) << c.name;
        // The same logger served both directions, so this also rules out a warning from the
        // decompressor about the steep final.
        EXPECT_FALSE(log.hasAny(ILogger::Warning)) << c.name << "\n" << log.all();
        if (c.widths.outputBitWidth == 12) {
            // Words are stored low byte first, so the odd bytes are the high halves, and a 12-bit
            // word leaves their top four bits zero.
            for (std::size_t i = 1; i < packed.bytes.size(); i += 2)
                EXPECT_EQ(packed.bytes[i] & 0xF0, 0) << c.name << " byte " << i;
        }
    }
}

TEST(LutpackCompressor, SteepGroupWidensToTheTableAndRestoresExactly)
{
    // 1024 values with one steep group at 512..519.
    Values lut(1024);
    // The one large difference, 515 to 20516, lies inside group 512..519. The offset stays on for
    // the rest of the LUT, so every later group is gentle again.
    for (std::size_t i = 0; i < lut.size(); ++i)
        lut[i] = uint16_t(i < 516 ? i : i + 20000);
    RecordingLogger log;
    const Compressed c = compress(k16Bit, lut, 256, log);
    ASSERT_TRUE(c.ok) << log.all();
    // The steep group has 8 values, and 256 / 8 = 32 leaves room for the finest step, 3, at 2^3 =
    // 8 samples per value. The range then widens to the 256 / 8 = 32 values that fill the table,
    // ending at 512 + 32 = 544, an exclusive end.
    EXPECT_TRUE(sameRange(c.range, 1, 512, 544, 3));
    // The final is the LUT value at the exclusive end, the first one the table does not hold.
    EXPECT_EQ(c.final, lut[544]);
    ASSERT_EQ(c.table.size(), 256u);
    for (std::size_t i = 0; i < 32; ++i)
        EXPECT_EQ(c.table[8 * i], lut[512 + i]) << i;
    // Between 515 and 516 the eight samples run from 515 towards 20516 by (20516 - 515) / 8.
    EXPECT_EQ(c.table[8 * 3 + 1], uint16_t(1 * (20001.0 / 8) + 515 + 0.5));
    // One sample step is 2500.125, and adding 0.5 before the truncating cast rounds to nearest:
    // sample 1 is 3015 and sample 7 is 18016. The next entry, 8 * 4, is 20516 itself.
    EXPECT_EQ(c.table[8 * 3 + 7], uint16_t(7 * (20001.0 / 8) + 515 + 0.5));
    EXPECT_TRUE(log.has(ILogger::Debug, "Steep start: 512"));
    EXPECT_TRUE(log.has(ILogger::Debug, "steep start=512, end=544, length=32, steep step=3, NumberOfRecords=4"));
    EXPECT_TRUE(log.has(ILogger::Debug, "CompressedLUT: Uncompressed[544] = 20544"));

    // A second logger keeps the decompressor's messages apart from those of the compressor.
    RecordingLogger back;
    const Expanded e = decompress(k16Bit, c.bytes, c.range, c.final, c.table, back);
    ASSERT_TRUE(e.ok) << back.all();
    EXPECT_EQ(e.values, lut);
    EXPECT_TRUE(back.has(ILogger::Debug, "DecompressedLUT: Uncompressed[544] = 20544, Steep final = 20544"));
}

TEST(LutpackCompressor, SteepLastGroupMovesTheRangeBack)
{
    Values lut(1024, 100);
    lut[1020] = 60000;
    RecordingLogger log;
    const Compressed c = compress(k16Bit, lut, 256, log);
    ASSERT_TRUE(c.ok) << log.all();
    // The steep group is 1016..1023. Thirty-two values from 1016 would end at 1048, past the LUT,
    // so the end is held at 1024 and the start moves back to 992.
    EXPECT_TRUE(sameRange(c.range, 1, 992, 1024, 3));
    // There is no entry 1024, so the last value, lut[1023], stands in as the final. For the same
    // reason the decompressor has nothing to compare it with and only logs that.
    EXPECT_EQ(c.final, 100);
    EXPECT_TRUE(log.has(ILogger::Debug, "CompressedLUT: Uncompressed[1023] = 100"));

    RecordingLogger back;
    const Expanded e = decompress(k16Bit, c.bytes, c.range, c.final, c.table, back);
    ASSERT_TRUE(e.ok) << back.all();
    EXPECT_EQ(e.values, lut);
    EXPECT_TRUE(back.has(ILogger::Debug, "Steep end >= # LUT entries, final cannot be verified"));
}

TEST(LutpackCompressor, StepFollowsTheSteepLengthAgainstTheTable)
{
    // Steep groups from 64 on; the step is the finest the table allows for their length.
    const struct {
        std::size_t steepGroups;
        uint32_t tableLength;
        int step;
        int end;
    } cases[] = {
        { 1, 64, 3, 72 },
        { 2, 64, 2, 80 },
        { 3, 64, 1, 96 },
        { 5, 64, 0, 128 },
        { 8, 64, 0, 128 },
    };
    // Three groups are 24 values: 64 / 24 allows two samples each but not four, so the step is 1
    // and the range grows to 64 / 2 = 32 values, ending at 96. Five groups are 40 values, which
    // leaves one sample each, step 0 and a range of 64.
    for (const auto& c : cases) {
        Values lut(256, 10);
        // Alternating 10 and 50000 makes each chosen group steep. The fall from 50000 to 10 after
        // the last one crosses a group border and does not make the next group steep.
        for (std::size_t i = 64; i < 64 + 8 * c.steepGroups; ++i)
            lut[i] = uint16_t(i % 2 ? 50000 : 10);
        RecordingLogger log;
        const Compressed packed = compress(k16Bit, lut, c.tableLength, log);
        ASSERT_TRUE(packed.ok) << c.steepGroups << "\n" << log.all();
        EXPECT_TRUE(sameRange(packed.range, 1, 64, c.end, c.step))
            << c.steepGroups << ": " << int(packed.range.step) << " " << packed.range.end;
        RecordingLogger back;
        const Expanded e = decompress(k16Bit, packed.bytes, packed.range, packed.final, packed.table, back);
        ASSERT_TRUE(e.ok) << back.all();
        EXPECT_EQ(e.values, lut) << c.steepGroups;
    }
}

TEST(LutpackCompressor, RefusesWhatCannotBeCompressed)
{
    // Entries 4 and 36 lie in groups 0 and 4 with gentle groups between them, which makes two
    // separate segments.
    Values twoSegments(64, 0);
    twoSegments[4] = 40000;
    twoSegments[36] = 40000;
    // The jumps cover three groups in a row, 0 to 24, so even one sample per value needs more than
    // the 16 entries offered.
    Values wideSegment(64, 0);
    for (std::size_t i = 0; i < 24; i += 2)
        wideSegment[i] = 40000;
    // Entry 20 puts the steep group at 16..23. The table of 100 entries is not a multiple of 8, so
    // no range of whole groups can fill it at any step.
    Values oneSteep(128, 0);
    oneSteep[20] = 40000;
    // 70000 is divisible by 8, so the length check passes, and the steep group at 69992 lies past
    // 65535, the largest 16-bit index.
    Values farSteep(70000, 0);
    farSteep[69995] = 40000;
    const struct {
        const char* name;
        Values lut;
        uint32_t tableLength;
        sDELTA_BIT_WIDTH_INFO widths;
        const char* message;
    } cases[] = {
        { "two steep segments", twoSegments, 16, k16Bit, "More than one continues steep blocks are not supported" },
        { "1004 values", Values(1004, 0), 8, k16Bit, "Invalid number of elements: 1004, expect divisible by 8" },
        { "table longer than the LUT", Values(64, 0), 65, k16Bit,
            "Invalid number of steep entries exceeds number of uncompressed entries: 65" },
        { "segment wider than the table", wideSegment, 16, k16Bit,
            "Steep range [0 - 24] is wider than steep table size of 16entries" },
        { "table of 100 entries", oneSteep, 100, k16Bit, "Invalid steep range: start=16, end=24, step=3" },
        { "bad widths", Values(64, 0), 8, { 16, 7, 16 }, "Invalid uncompressed bit width 16" },
        { "segment beyond 16-bit indices", farSteep, 64, k16Bit, "Steep range [69992 - 70000] lies beyond" },
    };
    for (const auto& c : cases) {
        RecordingLogger log;
        const Compressed packed = compress(c.widths, c.lut, c.tableLength, log);
        EXPECT_FALSE(packed.ok) << c.name;
        EXPECT_TRUE(log.has(ILogger::Error, c.message)) << c.name << "\n" << log.all();
    }
}

// Without a table, Compress still succeeds but reports the range as unused, and the result is not
// lossless, so no round trip is checked here.
TEST(LutpackCompressor, SteepSegmentWithoutTableOnlyWarns)
{
    Values lut(64, 0);
    lut[10] = 40000;
    RecordingLogger log;
    const Compressed c = compress(k16Bit, lut, 0, log);
    ASSERT_TRUE(c.ok);
    EXPECT_TRUE(sameRange(c.range, 0, 0, 0, 0));
    EXPECT_TRUE(log.has(ILogger::Warning,
        "Data has a steep segment and requires a steep table for lossless compression, STEEP_TABLE_LENGTH = 0"));

    // Asking for the range alone is an error without a table.
    RecordingLogger detect;
    Compressor compressor(&detect, k16Bit, 0);
    TBuffer<unsigned short> input;
    fill(input, lut);
    // Starts as a used range, so the check after the call shows that a failed detection clears it
    // too.
    sSTEEP_RANGE range { 1, 1, 1, 1 };
    EXPECT_FALSE(compressor.DetectSteepRange(input, &range));
    EXPECT_TRUE(sameRange(range, 0, 0, 0, 0));
    EXPECT_TRUE(detect.has(ILogger::Error, "Data has a steep segment and requires a steep table"));
    EXPECT_FALSE(compressor.DetectSteepRange(input, nullptr));
    EXPECT_TRUE(detect.has(ILogger::Error, "Steep range structure uninitialized"));
}

TEST(LutpackCompressor, SteepTableForAGivenRange)
{
    // Steps of 100 exceed 63, so every group here is steep, yet a range of 16 to 24 is accepted:
    // BuildSteepTable works on the range it is given and does not look for steep groups itself.
    Values lut(128);
    for (std::size_t i = 0; i < lut.size(); ++i)
        lut[i] = uint16_t(i * 100);
    const struct {
        const char* name;
        sSTEEP_RANGE range;
        uint32_t tableLength;
        bool ok;
        const char* message;
    } cases[] = {
        { "8 values, step 0", { 1, 16, 24, 0 }, 8, true, nullptr },
        { "8 values, step 3", { 1, 120, 128, 3 }, 64, true, nullptr },
        { "not used", { 0, 16, 24, 0 }, 8, false, "Cannot generate steep table: steep range not specified" },
        { "end before start", { 1, 24, 16, 0 }, 8, false, "Invalid steep range: start=24, end=16" },
        { "step 4", { 1, 16, 24, 4 }, 8, false, "Invalid steep step: 4, expect value between 0 and 3" },
        { "length not a multiple of 8", { 1, 16, 20, 0 }, 8, false, "Invalid steep range: start=16, end=20" },
        { "end beyond the LUT", { 1, 120, 136, 0 }, 16, false, "Invalid steep range: start=120, end=136 beyond" },
        { "table too long", { 1, 16, 24, 0 }, 129, false, "Invalid number of steep entries exceeds" },
        { "table without room", { 1, 16, 24, 3 }, 8, false, "Invalid steep range: start=16, end=24, step=3" },
    };
    // In the accepted cases the range length times 2^step equals the table length: 8 * 1 = 8 and 8
    // * 8 = 64. The case without room asks for 64 samples in 8 entries.
    for (const auto& c : cases) {
        RecordingLogger log;
        Compressor compressor(&log, k16Bit, c.tableLength);
        TBuffer<unsigned short> input;
        fill(input, lut);
        TBuffer<unsigned short> table;
        uint16_t final = 0;
        EXPECT_EQ(compressor.BuildSteepTable(input, c.range, &final, table), c.ok) << c.name << "\n" << log.all();
        if (c.ok) {
            const std::size_t per = std::size_t(1) << c.range.step;
            for (std::size_t i = 0; i < std::size_t(c.range.end - c.range.start); ++i)
                EXPECT_EQ(table.getBuffer()[i * per], lut[c.range.start + i]) << c.name;
            // For 16 to 24 the final is lut[24] = 2400. For 120 to 128 the end is one past the
            // LUT, so the index is capped at 127 and the final is 12700.
            EXPECT_EQ(final, lut[std::min<std::size_t>(c.range.end, lut.size() - 1)]) << c.name;
        } else {
            EXPECT_TRUE(log.has(ILogger::Error, c.message)) << c.name << "\n" << log.all();
        }
    }
    RecordingLogger log;
    Compressor compressor(&log, k16Bit, 8);
    TBuffer<unsigned short> input;
    fill(input, lut);
    TBuffer<unsigned short> table;
    EXPECT_FALSE(compressor.BuildSteepTable(input, { 1, 16, 24, 0 }, nullptr, table));
    EXPECT_TRUE(log.has(ILogger::Error, "Steep final uninitialized"));
}

TEST(LutpackDecompressor, IgnoresBytesAfterTheLastGroup)
{
    RecordingLogger log;
    Values lut(16);
    for (std::size_t i = 0; i < lut.size(); ++i)
        lut[i] = uint16_t(i * 3);
    const Compressed c = compress(k16Bit, lut, 8, log);
    ASSERT_TRUE(c.ok);
    Bytes bytes = c.bytes;
    // Four bytes are half a group, so the decompressor has to stop at the 16 bytes that form whole
    // groups and still return 16 values.
    bytes.insert(bytes.end(), { 0xFF, 0xFF, 0xFF, 0xFF });
    const Expanded e = decompress(k16Bit, bytes, c.range, 0, {}, log);
    ASSERT_TRUE(e.ok) << log.all();
    EXPECT_EQ(e.values, lut);
}

TEST(LutpackDecompressor, WrongSteepFinalOnlyWarns)
{
    Values lut(1024, 7);
    lut[515] = 50000;
    RecordingLogger log;
    const Compressed c = compress(k16Bit, lut, 256, log);
    ASSERT_TRUE(c.ok) << log.all();
    RecordingLogger back;
    // The range is 512 to 544 and lut[544] is 7, so the final passed is 8. The mismatch costs only
    // a warning, and the values still come out exact.
    const Expanded e = decompress(k16Bit, c.bytes, c.range, c.final + 1, c.table, back);
    ASSERT_TRUE(e.ok);
    EXPECT_EQ(e.values, lut);
    EXPECT_TRUE(back.has(ILogger::Warning, "Incompatible steep final, steep final = 8 but LUT[544] = 7"));
}

TEST(LutpackDecompressor, RefusesInconsistentSteepData)
{
    Values lut(1024, 7);
    lut[515] = 50000;
    RecordingLogger log;
    const Compressed c = compress(k16Bit, lut, 256, log);
    ASSERT_TRUE(c.ok) << log.all();
    // 64 bytes are 8 groups and so 64 values, while the range starts at 512.
    const Bytes shortStream(c.bytes.begin(), c.bytes.begin() + 64);
    const struct {
        const char* name;
        Bytes bytes;
        sSTEEP_RANGE range;
        Values table;
        const char* message;
    } cases[] = {
        { "range longer than the table", c.bytes, { 1, 512, 552, 3 }, c.table,
            "Inconsistent steep range: for steep mode=3, expects end(552) - start(512) = 32 for steep table with 256 "
            "entries" },
        { "step 5", c.bytes, { 1, 512, 544, 5 }, c.table, "Steep range too wide" },
        { "table too short for the step", c.bytes, { 1, 512, 520, 3 }, Values(63, 1),
            "Steep table of 63 entries is too short for steep step 3" },
        { "range beyond the stream", shortStream, c.range, c.table,
            "Steep range end 544 lies beyond the number of decompressed entries 64" },
        { "bad widths", c.bytes, c.range, c.table, "Invalid output width too large: 20" },
    };
    // Range 512 to 552 has 40 values, or 320 samples at step 3, against a table of 256. At the
    // same step, the range of 8 values needs 64 entries, one more than the 63 supplied.
    for (const auto& k : cases) {
        // The widths depend on the case name, so renaming "bad widths" would run that case with
        // k16Bit and its expected message would not appear.
        const sDELTA_BIT_WIDTH_INFO widths
            = std::string(k.name) == "bad widths" ? sDELTA_BIT_WIDTH_INFO { 16, 6, 20 } : k16Bit;
        RecordingLogger back;
        const Expanded e = decompress(widths, k.bytes, k.range, c.final, k.table, back);
        EXPECT_FALSE(e.ok) << k.name;
        EXPECT_TRUE(back.has(ILogger::Error, k.message)) << k.name << "\n" << back.all();
    }
}
