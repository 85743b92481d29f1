// The exported C functions: statuses, the lines they print and what they write to the caller.
#include <gtest/gtest.h>

#include "Lutpack/DeltaCompression.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace compression;

namespace {

using Values = std::vector<uint16_t>;
using Bytes = std::vector<uint8_t>;

// One group of eight values takes 16 + 7 * 6 = 58 bits and is stored in four 16-bit words, so the
// compressed length in bytes equals the number of values.
constexpr sDELTA_BIT_WIDTH_INFO k16Bit { 16, 6, 16 };

// Keeps the status together with everything the call printed. The search is for a substring, so
// expected lines may be given in part and other log output does not disturb them.
struct Outcome {
    int32_t status;
    std::string output;
    bool printed(const std::string& line) const { return output.find(line) != std::string::npos; }
};

// Runs one interface call with standard output captured. Google Test allows one capture of a
// stream at a time, so a call passed in here must not itself use run.
Outcome run(const std::function<int32_t()>& call)
{
    testing::internal::CaptureStdout();
    const int32_t status = call();
    return { status, testing::internal::GetCapturedStdout() };
}

// Rises by 2 per value except between 515 and 516, where it goes from 1030 to 31032. That jump
// sits inside the group 512 to 519, so exactly one segment needs the steep table. The largest
// value is 32046, so nothing wraps at 16 bits.
Values rampWithSteepGroup()
{
    Values lut(1024);
    for (std::size_t i = 0; i < lut.size(); ++i)
        lut[i] = uint16_t(i < 516 ? i * 2 : i * 2 + 30000);
    return lut;
}

// Writes guard bytes past what a call may fill, to catch writes beyond the caller's memory.
constexpr uint16_t kGuard = 0xA5A5;

} // namespace

TEST(LutpackInterface, CompressAndDecompressRoundTrip)
{
    const Values lut = rampWithSteepGroup();
    // Eight bytes beyond the capacity told to the call keep their fill value unless it writes too
    // far; the steep table gets four such entries.
    Bytes compressed(lut.size() + 8, 0xA5);
    int32_t length = int32_t(lut.size());
    sSTEEP_RANGE range {};
    uint16_t final = 0;
    Values table(256 + 4, kGuard);
    const Outcome packed = run([&] {
        return deltaCompress(
            k16Bit, int32_t(lut.size()), lut.data(), &length, compressed.data(), 256, &range, &final, table.data());
    });
    ASSERT_EQ(packed.status, 0) << packed.output;
    // 1024 values make 128 groups of 8 bytes each. The variable held the capacity before the call
    // and now holds the bytes written.
    EXPECT_EQ(length, 1024);
    EXPECT_EQ(compressed[1024], 0xA5);
    EXPECT_EQ(table[256], kGuard);
    EXPECT_EQ(+range.used, 1);
    EXPECT_EQ(+range.start, 512);
    // The range is wider than the single group with the jump: 544 - 512 = 32 values share 256
    // table entries, eight for each value, and 2 to the power of 3 is the step reported below.
    EXPECT_EQ(+range.end, 544);
    EXPECT_EQ(+range.step, 3);
    // The steep final is the LUT value at the end index, 31088, which is the first value after the
    // range and not part of it.
    EXPECT_EQ(final, lut[544]);
    EXPECT_EQ(table[0], lut[512]);
    // The per-call logger filters nothing and is not initialised.
    EXPECT_TRUE(packed.printed("Debug    : output length=16, mask=65535, steep table length=256\n"));
    EXPECT_FALSE(packed.printed("Console logger"));

    Values values(lut.size() + 4, kGuard);
    // Passed as capacity first and overwritten with the number of values, the same in and out use
    // as the length in compression.
    int32_t count = int32_t(lut.size());
    const Outcome expanded = run([&] {
        return deltaDecompress(
            k16Bit, length, compressed.data(), range, final, 256, table.data(), &count, values.data());
    });
    ASSERT_EQ(expanded.status, 0) << expanded.output;
    EXPECT_EQ(count, 1024);
    EXPECT_EQ(Values(values.begin(), values.begin() + 1024), lut);
    EXPECT_EQ(values[1024], kGuard);
    EXPECT_FALSE(expanded.printed("Warning"));
}

TEST(LutpackInterface, WithoutSteepSegmentRangeClearedAndCallerDataUntouched)
{
    // A power curve over 4096 values. Neighbours differ most at the upper end, by about 35, so no
    // group needs the steep table.
    Values lut(4096);
    for (std::size_t i = 0; i < lut.size(); ++i)
        lut[i] = uint16_t(std::lround(65535.0 * std::pow(i / 4095.0, 2.2)));
    Bytes compressed(lut.size());
    int32_t length = int32_t(compressed.size());
    // Non-zero fields make it visible that the call clears the whole record and does not merely
    // leave it alone.
    sSTEEP_RANGE range { 7, 7, 7, 7 };
    uint16_t final = 4321;
    Values table(64, kGuard);
    const Outcome packed = run([&] {
        return deltaCompress(
            k16Bit, int32_t(lut.size()), lut.data(), &length, compressed.data(), 64, &range, &final, table.data());
    });
    ASSERT_EQ(packed.status, 0) << packed.output;
    EXPECT_EQ(+range.used, 0);
    EXPECT_EQ(+range.start, 0);
    EXPECT_EQ(+range.end, 0);
    EXPECT_EQ(+range.step, 0);
    // With no steep segment the final and the table keep what the caller put there, so a caller
    // must look at used before reading either of them.
    EXPECT_EQ(final, 4321);
    EXPECT_EQ(table, Values(64, kGuard));

    // An unused range needs no steep table.
    Values values(lut.size());
    int32_t count = int32_t(values.size());
    const Outcome expanded = run([&] {
        return deltaDecompress(k16Bit, length, compressed.data(), range, 0, 0, nullptr, &count, values.data());
    });
    ASSERT_EQ(expanded.status, 0) << expanded.output;
    EXPECT_EQ(values, lut);
}

TEST(LutpackInterface, SizeQueriesWriteOnlyTheLength)
{
    const Values lut(64, 1);
    // The two ways to ask for a size: zero capacity with an output pointer, and a positive
    // capacity without one.
    const struct {
        int32_t capacity;
        bool withOutput;
    } queries[] = { { 0, true }, { 100, false } };
    for (const auto& q : queries) {
        Bytes compressed(8, 0xA5);
        int32_t length = q.capacity;
        sSTEEP_RANGE range { 7, 7, 7, 7 };
        const Outcome c = run([&] {
            // Zero steep entries and null steep pointers would be refused in a real compression. A
            // query is answered before those checks, so a caller can ask for the size with only
            // the LUT and a length pointer.
            return deltaCompress(k16Bit, 64, lut.data(), &length, q.withOutput ? compressed.data() : nullptr, 0, &range,
                nullptr, nullptr);
        });
        EXPECT_EQ(c.status, 0);
        EXPECT_EQ(length, 64);
        EXPECT_EQ(compressed, Bytes(8, 0xA5));
        // The range still holds its 7s, so a query does not search for the steep segment and its
        // range must not be used.
        EXPECT_EQ(+range.used, 7);
        EXPECT_TRUE(c.output.empty()) << c.output;

        Values values(4, kGuard);
        int32_t count = q.capacity;
        const Outcome d = run([&] {
            // The range still has a non-zero used field and no table is given, yet the query
            // succeeds, because it does not examine the steep arguments.
            return deltaDecompress(
                k16Bit, 20, compressed.data(), range, 0, 0, nullptr, &count, q.withOutput ? values.data() : nullptr);
        });
        EXPECT_EQ(d.status, 0);
        // The query answers with the compressed length itself. For 20 bytes that is an upper
        // bound, as real decompression writes whole groups only, here 16 values.
        EXPECT_EQ(count, 20);
        EXPECT_EQ(values, Values(4, kGuard));
    }
}

TEST(LutpackInterface, CompressRejectsArgumentsInOrder)
{
    // 1004 is 125 * 8 + 4, so this length passes the plain argument checks and is refused only for
    // not filling whole groups.
    const Values lut(1004, 3);
    Bytes compressed(1004);
    sSTEEP_RANGE range {};
    uint16_t final = 0;
    Values table(64);
    // These two live outside the lambdas because their addresses are passed in; small is also read
    // after the loop.
    int32_t negative = -1;
    int32_t small = 512;
    // The first eight cases each supply one more valid argument than the case before. The status
    // therefore names the first problem found, even when later arguments are wrong too.
    const struct {
        const char* name;
        std::function<int32_t()> call;
        int32_t status;
        const char* line;
    } cases[] = {
        { "no length",
            [&] { return deltaCompress(k16Bit, 0, lut.data(), nullptr, nullptr, 0, nullptr, nullptr, nullptr); }, -1,
            "Error    : Invalid length of uncompressed data in deltaCompress\n" },
        { "no LUT", [&] { return deltaCompress(k16Bit, 8, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr); },
            -2, "Error    : Uncompressed data not initialized in deltaCompress\n" },
        { "no length pointer",
            [&] { return deltaCompress(k16Bit, 8, lut.data(), nullptr, nullptr, 0, nullptr, nullptr, nullptr); }, -3,
            "Error    : Compressed data length not initialized in deltaCompress\n" },
        { "negative capacity",
            [&] { return deltaCompress(k16Bit, 8, lut.data(), &negative, nullptr, 0, nullptr, nullptr, nullptr); }, -4,
            "Error    : Invalid *pCompressedLength in deltaCompress\n" },
        { "no steep entries",
            [&] {
                int32_t length = 1004;
                return deltaCompress(k16Bit, 8, lut.data(), &length, compressed.data(), 0, nullptr, nullptr, nullptr);
            },
            -5, "Error    : Invalid length of steepEntries in deltaCompress\n" },
        { "no range",
            [&] {
                int32_t length = 1004;
                return deltaCompress(k16Bit, 8, lut.data(), &length, compressed.data(), 64, nullptr, nullptr, nullptr);
            },
            -6, "Error    : Steep range not intialized in deltaCompress\n" },
        { "no final",
            [&] {
                int32_t length = 1004;
                return deltaCompress(k16Bit, 8, lut.data(), &length, compressed.data(), 64, &range, nullptr, nullptr);
            },
            -7, "Error    : Steep final not intialized in deltaCompress\n" },
        { "no steep data",
            [&] {
                int32_t length = 1004;
                return deltaCompress(k16Bit, 8, lut.data(), &length, compressed.data(), 64, &range, &final, nullptr);
            },
            -8, "Error    : Steep data uninitialized in deltaCompress\n" },
        { "1004 values",
            [&] {
                // The capacity is sufficient here, so the call gets as far as the compression
                // itself, whose failure is reported as -9.
                int32_t length = 1004;
                return deltaCompress(
                    k16Bit, 1004, lut.data(), &length, compressed.data(), 64, &range, &final, table.data());
            },
            -9, "Error    : Invalid number of elements: 1004, expect divisible by 8\n" },
        { "capacity too small",
            [&] {
                // The length of 1004 is invalid here as well, yet the status is -10, so the
                // capacity is checked before the compression can reject the number of values.
                return deltaCompress(
                    k16Bit, 1004, lut.data(), &small, compressed.data(), 64, &range, &final, table.data());
            },
            -10, "Error    : Invalid *pCompressedLength 512 in deltaCompress, expect at least 1004\n" },
    };
    for (const auto& c : cases) {
        const Outcome outcome = run(c.call);
        EXPECT_EQ(outcome.status, c.status) << c.name;
        EXPECT_TRUE(outcome.printed(c.line)) << c.name << "\n" << outcome.output;
    }
    EXPECT_EQ(small, 512) << "a refused call keeps the caller's capacity";
}

// Starts from a valid stream, range and table, then spoils one input per case, so a failure can be
// traced to that input.
TEST(LutpackInterface, DecompressRejectsArgumentsAndCorruptData)
{
    const Values lut = rampWithSteepGroup();
    Bytes compressed(lut.size());
    int32_t length = int32_t(compressed.size());
    sSTEEP_RANGE range {};
    uint16_t final = 0;
    Values table(256);
    // The expected results below depend on this range, so the test stops if compression fails.
    ASSERT_EQ(run([&] {
        return deltaCompress(
            k16Bit, int32_t(lut.size()), lut.data(), &length, compressed.data(), 256, &range, &final, table.data());
    }).status,
        0);
    sSTEEP_RANGE inconsistent = range;
    // The end becomes 552, which makes the range 40 values long, while step 3 with 256 entries
    // calls for 256 / 8 = 32.
    inconsistent.end = uint16_t(range.end + 8);
    sSTEEP_RANGE badStep = range;
    // Only the step changes, so the start and end still agree with the valid range and the step
    // itself is what gets refused.
    badStep.step = 9;
    Values values(lut.size(), kGuard);
    int32_t negative = -5;
    // With step 3 each value takes eight table entries, so a table of 40 covers five values and
    // not even one group. The truncated stream of 100 bytes holds 12 whole groups, or 96 values,
    // and ends far before the range does.
    const struct {
        const char* name;
        int32_t compressedLength;
        const uint8_t* bytes;
        sSTEEP_RANGE range;
        int32_t steepEntries;
        const uint16_t* steepData;
        int32_t* capacity;
        int32_t capacityValue;
        int32_t status;
        const char* line;
    } cases[] = {
        { "no length", 0, compressed.data(), range, 256, table.data(), nullptr, 0, -1,
            "Error    : Invalid compressed length in deltaDecompress\n" },
        { "no bytes", 8, nullptr, range, 256, table.data(), nullptr, 0, -2,
            "Error    : Compressed data not initialized in deltaDecompress\n" },
        { "no length pointer", 8, compressed.data(), range, 256, table.data(), nullptr, 0, -3,
            "Error    : pDecompressedLength not initialized in deltaCompression\n" },
        { "negative capacity", 8, compressed.data(), range, 256, table.data(), &negative, -5, -4,
            "Error    : Invalid *pDecompressedLength < 0\n" },
        { "no steep entries", length, compressed.data(), range, 0, table.data(), nullptr, 1024, -5,
            "Error    : Invalid steepEntries <= 0 for steep range in use in deltaDecompress\n" },
        { "no steep data", length, compressed.data(), range, 256, nullptr, nullptr, 1024, -6,
            "Error    : pSteepData not initialized for steep range in use in deltaDecompress\n" },
        { "inconsistent range", length, compressed.data(), inconsistent, 256, table.data(), nullptr, 1024, -7,
            "Error    : Inconsistent steep range: for steep mode=3, expects end(552) - start(512) = 32" },
        { "bad step", length, compressed.data(), badStep, 256, table.data(), nullptr, 1024, -7,
            "Error    : Steep range too wide\n" },
        { "table too short", length, compressed.data(), range, 40, table.data(), nullptr, 1024, -7,
            "Error    : Steep table of 40 entries is too short for steep step 3" },
        { "truncated stream", 100, compressed.data(), range, 256, table.data(), nullptr, 1024, -7,
            "Error    : Steep range end 544 lies beyond the number of decompressed entries 96\n" },
        { "capacity too small", length, compressed.data(), range, 256, table.data(), nullptr, 1000, -8,
            "Error    : Invalid *pDecompressedLength 1000 in deltaDecompress, expect at least 1024\n" },
    };
    for (const auto& c : cases) {
        int32_t capacity = c.capacityValue;
        // A case's own pointer comes first. Otherwise cases with status -4 or lower get a local
        // capacity, and those with -1 to -3 get null: for -3 the null is the error under test, and
        // for -1 and -2 it shows that earlier checks win.
        int32_t* capacityPointer = c.capacity ? c.capacity : (c.status <= -4 ? &capacity : nullptr);
        // Refilled for every case, so a write by one case cannot be blamed on the next.
        std::fill(values.begin(), values.end(), kGuard);
        const Outcome outcome = run([&] {
            return deltaDecompress(k16Bit, c.compressedLength, c.bytes, c.range, final, c.steepEntries, c.steepData,
                capacityPointer, values.data());
        });
        EXPECT_EQ(outcome.status, c.status) << c.name;
        EXPECT_TRUE(outcome.printed(c.line)) << c.name << "\n" << outcome.output;
        EXPECT_EQ(values, Values(lut.size(), kGuard)) << c.name << ": nothing is copied on failure";
    }
}

TEST(LutpackInterface, SteepRangeAndTableAlone)
{
    const Values lut = rampWithSteepGroup();
    // The output width plays no part in finding the range.
    for (const int32_t outputWidth : { 0, 16, 40 }) {
        sSTEEP_RANGE range {};
        const Outcome o = run([&] {
            // Output widths of 0 and 40 are refused where a stream is produced, but the search
            // depends only on the value and difference widths, so all three runs must agree.
            return deltaSteepRange({ 16, 6, outputWidth }, int32_t(lut.size()), lut.data(), 256, &range);
        });
        ASSERT_EQ(o.status, 0) << outputWidth << "\n" << o.output;
        EXPECT_EQ(+range.used, 1);
        EXPECT_EQ(+range.start, 512);
        EXPECT_EQ(+range.end, 544);
        EXPECT_EQ(+range.step, 3);
    }
    // The range is written out by hand with the values the search reports above, so building the
    // table is tested apart from finding the range.
    sSTEEP_RANGE range { 1, 512, 544, 3 };
    uint16_t final = 0;
    Values table(256 + 2, kGuard);
    const Outcome built = run(
        [&] { return deltaSteepTable(k16Bit, int32_t(lut.size()), lut.data(), 256, range, &final, table.data()); });
    ASSERT_EQ(built.status, 0) << built.output;
    EXPECT_EQ(final, lut[544]);
    // Step 3 places LUT values eight entries apart, so entry 8 * 5 = 40 holds the fifth value
    // after the start, 512 + 5 = 517.
    EXPECT_EQ(table[8 * 5], lut[517]);
    EXPECT_EQ(table[256], kGuard);

    const Values flat(64, 9);
    // Starts as a used range with distinct fields; a flat LUT must still return success and clear
    // it, since having no steep segment is not an error.
    sSTEEP_RANGE cleared { 1, 2, 3, 4 };
    EXPECT_EQ(run([&] { return deltaSteepRange(k16Bit, 64, flat.data(), 8, &cleared); }).status, 0);
    EXPECT_EQ(+cleared.used, 0);
    EXPECT_EQ(+cleared.start, 0);
}

TEST(LutpackInterface, SteepRangeAndTableRejectArguments)
{
    const Values lut = rampWithSteepGroup();
    const sSTEEP_RANGE range { 1, 512, 544, 3 };
    sSTEEP_RANGE out {};
    uint16_t final = 0;
    Values table(256);
    // Some statuses cover several causes: -3 of deltaSteepRange stands for a missing range, bad
    // widths and bad entries, and -6 of deltaSteepTable for a missing final and a range beyond the
    // LUT. The printed line tells them apart. The entry count -1 appears as 4294967295 because it
    // is shown as an unsigned 32-bit number.
    const struct {
        const char* name;
        std::function<int32_t()> call;
        int32_t status;
        const char* line;
    } cases[] = {
        { "range: no length", [&] { return deltaSteepRange(k16Bit, -8, lut.data(), 256, &out); }, -1,
            "Error    : Invalid length of uncompressed data in deltaSteepRange\n" },
        { "range: no LUT", [&] { return deltaSteepRange(k16Bit, 1024, nullptr, 256, &out); }, -2,
            "Error    : Uncompressed data not initialized in deltaSteepRange\n" },
        { "range: no range", [&] { return deltaSteepRange(k16Bit, 1024, lut.data(), 256, nullptr); }, -3,
            "Error    : Steep range structure uninitialized\n" },
        { "range: bad widths",
            [&] {
                return deltaSteepRange({ 16, 0, 16 }, 1024, lut.data(), 256, &out);
            },
            -3, "Error    : Invalid delta width: 0\n" },
        { "range: negative entries", [&] { return deltaSteepRange(k16Bit, 1024, lut.data(), -1, &out); }, -3,
            "Error    : Invalid number of steep entries exceeds number of uncompressed entries: 4294967295\n" },
        { "table: no length", [&] { return deltaSteepTable(k16Bit, 0, lut.data(), 256, range, &final, table.data()); },
            -1, "Error    : Invalid length of uncompressed data in deltaSteepTable\n" },
        { "table: no LUT", [&] { return deltaSteepTable(k16Bit, 1024, nullptr, 256, range, &final, table.data()); }, -2,
            "Error    : Uncompressed data not initialized in deltaSteepTable\n" },
        { "table: no entries",
            [&] { return deltaSteepTable(k16Bit, 1024, lut.data(), 0, range, &final, table.data()); }, -3,
            "Error    : Invalid length of steepEntries in deltaSteepTable\n" },
        { "table: unused range",
            [&] { return deltaSteepTable(k16Bit, 1024, lut.data(), 256, sSTEEP_RANGE {}, &final, table.data()); }, -4,
            "Error    : Invalid steep range (not used) in deltaSteepTable\n" },
        { "table: no table", [&] { return deltaSteepTable(k16Bit, 1024, lut.data(), 256, range, &final, nullptr); }, -5,
            "Error    : Steep data uninitialized in deltaSteepTable\n" },
        { "table: no final",
            [&] { return deltaSteepTable(k16Bit, 1024, lut.data(), 256, range, nullptr, table.data()); }, -6,
            "Error    : Steep final uninitialized\n" },
        { "table: range beyond the LUT",
            [&] { return deltaSteepTable(k16Bit, 520, lut.data(), 256, range, &final, table.data()); }, -6,
            "Error    : Invalid steep range: start=512, end=544 beyond number of uncompressed entries 520\n" },
    };
    for (const auto& c : cases) {
        const Outcome outcome = run(c.call);
        EXPECT_EQ(outcome.status, c.status) << c.name;
        EXPECT_TRUE(outcome.printed(c.line)) << c.name << "\n" << outcome.output;
    }
}

TEST(LutpackInterface, ReorderReversesUnitsOfEachGroup)
{
    const Bytes input { 0, 1, 2, 3, 4, 5, 6, 7 };
    // Units change places while the bytes inside each unit keep their order, so 16-bit units turn
    // 0 1 2 3 4 5 6 7 into 6 7 4 5 2 3 0 1. The order value 42 shows that any non-zero order
    // reverses.
    const struct {
        DataOrder order;
        int32_t type;
        Bytes expected;
    } cases[] = {
        { DataOrderReversed, DataType8Bit, { 7, 6, 5, 4, 3, 2, 1, 0 } },
        { DataOrderReversed, DataType16Bit, { 6, 7, 4, 5, 2, 3, 0, 1 } },
        { DataOrderReversed, DataType32Bit, { 4, 5, 6, 7, 0, 1, 2, 3 } },
        { static_cast<DataOrder>(42), DataType8Bit, { 7, 6, 5, 4, 3, 2, 1, 0 } },
        { DataOrderStored, DataType8Bit, input },
        { DataOrderStored, DataType16Bit, input },
        { DataOrderStored, DataType32Bit, input },
    };
    for (const auto& c : cases) {
        // The fill value 0xEE occurs in no expected result, so a byte the call fails to write
        // shows up in the comparison.
        Bytes output(8, 0xEE);
        EXPECT_EQ(run([&] {
            return reorderCompressedData(8, input.data(), output.data(), c.order, static_cast<DataType>(c.type));
        }).status,
            0);
        EXPECT_EQ(output, c.expected) << c.order << "/" << c.type;

        // In place.
        Bytes inPlace = input;
        // Input and output are the same memory, so the result is right only if no byte is
        // overwritten before it has been read.
        EXPECT_EQ(run([&] {
            return reorderCompressedData(8, inPlace.data(), inPlace.data(), c.order, static_cast<DataType>(c.type));
        }).status,
            0);
        EXPECT_EQ(inPlace, c.expected) << c.order << "/" << c.type << " in place";
    }

    // The bytes of a trailing partial group are zero when reordered, kept when copied.
    const Bytes eleven { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
    // Eleven bytes are one whole group and three left over. The three expected zeros replace the
    // 0xEE fill, which proves that the tail is written and not skipped.
    Bytes output(11, 0xEE);
    ASSERT_EQ(run([&] {
        return reorderCompressedData(11, eleven.data(), output.data(), DataOrderReversed, DataType16Bit);
    }).status,
        0);
    EXPECT_EQ(output, Bytes({ 6, 7, 4, 5, 2, 3, 0, 1, 0, 0, 0 }));
}

TEST(LutpackInterface, ReorderRejectsArguments)
{
    const Bytes input(8, 1);
    Bytes output(8, 0xEE);
    // Each case leaves a single argument wrong, and the statuses follow the order of the
    // parameters from size to type.
    const struct {
        const char* name;
        std::function<int32_t()> call;
        int32_t status;
        const char* line;
    } cases[] = {
        { "size 0",
            [&] { return reorderCompressedData(0, input.data(), output.data(), DataOrderStored, DataType8Bit); }, -1,
            "Error    : Invalid size in reorderCompressedData\n" },
        { "no input", [&] { return reorderCompressedData(8, nullptr, output.data(), DataOrderStored, DataType8Bit); },
            -2, "Error    : pIn not initialized in reorderCompressedData\n" },
        { "no output", [&] { return reorderCompressedData(8, input.data(), nullptr, DataOrderStored, DataType8Bit); },
            -3, "Error    : pOut not initialized in reorderCompressedData\n" },
        { "type 3",
            [&] {
                return reorderCompressedData(
                    8, input.data(), output.data(), DataOrderReversed, static_cast<DataType>(3));
            },
            -4, "Error    : Unrecognized data type 3 for post process compressed data\n" },
    };
    for (const auto& c : cases) {
        const Outcome outcome = run(c.call);
        EXPECT_EQ(outcome.status, c.status) << c.name;
        EXPECT_TRUE(outcome.printed(c.line)) << c.name << "\n" << outcome.output;
        // The output is checked after every case, so a refused call must not have written even
        // part of a group.
        EXPECT_EQ(output, Bytes(8, 0xEE)) << c.name;
    }
}

TEST(LutpackInterface, ArbitraryStreamsAndRangesNeverWritePastTheCaller)
{
    // Seeded, so a failure repeats; run under valgrind or ASan to see reads past the buffers too.
    std::mt19937 random(20261222);
    // Draws int and narrows later, because the standard does not allow uniform_int_distribution to
    // be used with 8-bit types.
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 300; ++round) {
        // Lengths run from 1 to 600, so streams shorter than one group and streams with a partial
        // last group both occur.
        const int32_t compressedLength = std::uniform_int_distribution<int32_t>(1, 600)(random);
        Bytes compressed(static_cast<std::size_t>(compressedLength));
        for (uint8_t& b : compressed)
            b = uint8_t(byte(random));
        const int32_t steepEntries = std::uniform_int_distribution<int32_t>(1, 300)(random);
        // Sized exactly to the announced entries with no spare room, so a memory checker notices a
        // read just past the end.
        const Values table(static_cast<std::size_t>(steepEntries), 77);
        sSTEEP_RANGE range {};
        range.used = uint8_t(byte(random) % 2);
        // Starts reach 700 and ends 1000, beyond the 600 values a stream can hold. The ranges are
        // mostly inconsistent on purpose, and the sum still fits 16 bits.
        range.start = uint16_t(std::uniform_int_distribution<int>(0, 700)(random));
        range.end = uint16_t(range.start + std::uniform_int_distribution<int>(0, 300)(random));
        range.step = uint8_t(byte(random) % 6);
        // Braced initialisers are evaluated left to right, so the draws happen in a fixed order
        // and the seed gives the same widths on each run. Some combinations do not fit a group,
        // such as 16 + 7 * 7 = 65 bits, and must be refused.
        const sDELTA_BIT_WIDTH_INFO widths { std::uniform_int_distribution<int32_t>(1, 16)(random),
            std::uniform_int_distribution<int32_t>(1, 7)(random),
            std::uniform_int_distribution<int32_t>(12, 16)(random) };
        // One value per compressed byte is always enough room, so the capacity is never the reason
        // for a refusal.
        const int32_t capacity = compressedLength;
        Values values(std::size_t(capacity) + 8, kGuard);
        int32_t count = capacity;
        const Outcome outcome = run([&] {
            return deltaDecompress(widths, compressedLength, compressed.data(), range, 0, steepEntries, table.data(),
                &count, values.data());
        });
        // Both success and refusal are acceptable for random input; what matters is that the call
        // returns a defined status and stays inside the memory it was given.
        ASSERT_LE(outcome.status, 0) << round;
        if (outcome.status == 0) {
            // Integer division drops a partial group: 100 bytes give 100 / 8 * 8 = 96 values.
            EXPECT_EQ(count, compressedLength / 8 * 8) << round;
        } else {
            // On failure the caller's capacity is left as it was, so the same variable can be used
            // for another call.
            EXPECT_EQ(count, capacity) << round;
        }
        for (std::size_t i = std::size_t(capacity); i < values.size(); ++i)
            ASSERT_EQ(values[i], kGuard) << round;
    }
}

TEST(LutpackInterface, ArbitrarySteepRangesNeverReadOrWritePastTheBuffers)
{
    // Its own seed makes this sequence independent of the other random test.
    std::mt19937 random(1222);
    for (int round = 0; round < 300; ++round) {
        const int32_t length = std::uniform_int_distribution<int32_t>(1, 600)(random);
        Values lut(static_cast<std::size_t>(length));
        for (uint16_t& value : lut)
            value = uint16_t(std::uniform_int_distribution<int>(0, 65535)(random));
        // Up to 640 entries are allowed for a LUT of at most 600 values, so tables longer than the
        // LUT are tried too.
        const int32_t steepEntries = std::uniform_int_distribution<int32_t>(1, 640)(random);
        sSTEEP_RANGE range {};
        // An unused range is turned away before any table is built, so the flag stays set to reach
        // the checks on start, end and step.
        range.used = 1;
        // Starts up to 620 and ends up to 700 include ranges partly or wholly outside the LUT.
        range.start = uint16_t(std::uniform_int_distribution<int>(0, 620)(random));
        range.end = uint16_t(range.start + std::uniform_int_distribution<int>(0, 80)(random));
        range.step = uint8_t(std::uniform_int_distribution<int>(0, 5)(random));
        Values table(static_cast<std::size_t>(steepEntries) + 8, kGuard);
        uint16_t final = 0;
        const Outcome outcome = run(
            [&] { return deltaSteepTable(k16Bit, length, lut.data(), steepEntries, range, &final, table.data()); });
        ASSERT_LE(outcome.status, 0) << round;
        // Guards follow the announced entries, so they catch writes beyond the table. Reads beyond
        // the LUT leave no trace here and need a memory checker to show.
        for (std::size_t i = static_cast<std::size_t>(steepEntries); i < table.size(); ++i)
            ASSERT_EQ(table[i], kGuard) << round;
    }
}
