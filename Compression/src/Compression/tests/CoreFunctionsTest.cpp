// The core functions behind the C interface: their preconditions and who owns what they hand out.
#include <gtest/gtest.h>

#include "Lutpack/Buffer.h"
#include "Lutpack/DeltaCore.h"
#include "Lutpack/Exception.h"
#include "RecordingLogger.h"

#include <functional>
#include <limits>
#include <new>
#include <string>
#include <vector>

using namespace compression;

namespace {

// The first value and seven differences take 16 + 7 * 6 = 58 bits, which fit the 64 bits of four
// 16-bit words. Eight values thus become 8 bytes, and compressed byte counts equal value counts in
// these tests.
constexpr sDELTA_BIT_WIDTH_INFO k16Bit { 16, 6, 16 };

// Returns an owning pointer that releases the buffer when it goes out of scope, so tests pass
// get() to the core and never release the LUT themselves. An empty vector gives an empty buffer,
// since copy accepts a count of zero with any source.
TBufferPtr<unsigned short> lutOf(const std::vector<unsigned short>& values)
{
    TBufferPtr<unsigned short> buffer(new TBuffer<unsigned short>());
    buffer->copy(values.size(), values.data());
    return buffer;
}

} // namespace

// A missing logger is the one failure that cannot be logged, so it has to surface as an exception
// and not as a false result. The decompress and reorder cases also pass null data, which shows
// that the logger is checked before the other arguments.
TEST(LutpackCore, MissingLoggerThrowsNamingTheFunction)
{
    const auto lut = lutOf(std::vector<unsigned short>(8, 1));
    sSTEEP_RANGE range {};
    unsigned short final = 0;
    TBuffer<unsigned short>* table = nullptr;
    TBuffer<unsigned char>* bytes = nullptr;
    TBuffer<unsigned short>* values = nullptr;
    const struct {
        const char* function;
        // The lambdas capture by reference and drop the returned status, because only the
        // exception matters here.
        std::function<void()> call;
    } cases[] = {
        { "deltaSteepRange", [&] { _deltaSteepRange(nullptr, k16Bit, lut.get(), 8, &range); } },
        { "deltaSteepTable", [&] { _deltaSteepTable(nullptr, k16Bit, lut.get(), 8, range, &final, &table); } },
        { "deltaCompress", [&] { _deltaCompress(nullptr, k16Bit, lut.get(), &bytes, 8, &range, &final, &table); } },
        { "deltaDecompress", [&] { _deltaDecompress(nullptr, k16Bit, nullptr, range, 0, nullptr, &values); } },
        { "reorderCompressedData",
            [&] { _reorderCompressedData(nullptr, nullptr, &bytes, DataOrderStored, DataType8Bit); } },
    };
    for (const auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.function << " did not throw";
        } catch (const Exception& error) {
            // The message carries the name without the leading underscore of the core function,
            // matching the name used in the C interface.
            EXPECT_EQ(std::string(error.what()), std::string("Logger uninitialized in ") + c.function);
        }
    }
}

// Each case breaks one precondition and expects false, a specific Error line and no buffer in the
// out-pointers.
TEST(LutpackCore, FailuresHandOutNoBuffer)
{
    const auto flat = lutOf(std::vector<unsigned short>(64, 5));
    std::vector<unsigned short> twoSegments(64, 0);
    // Indexes 3 and 40 fall in different groups of eight, 0 to 7 and 40 to 47, with flat groups
    // between them. A single range cannot describe both jumps, so compression has to refuse the
    // LUT.
    twoSegments[3] = 50000;
    twoSegments[40] = 50000;
    const auto broken = lutOf(twoSegments);
    sSTEEP_RANGE range {};
    unsigned short final = 0;
    // The address is only compared and never dereferenced or released. It differs from null, so a
    // pointer that a call has cleared can be told from one it never touched.
    const auto poison = reinterpret_cast<TBuffer<unsigned char>*>(0x1);
    const auto poisonValues = reinterpret_cast<TBuffer<unsigned short>*>(0x1);

    struct Case {
        const char* name;
        // The out-pointers arrive by reference, so a lambda can hand their address to the core and
        // the loop sees what was written. A case that does not need one leaves the parameter
        // unnamed.
        std::function<bool(RecordingLogger&, TBuffer<unsigned char>*&, TBuffer<unsigned short>*&)> call;
        const char* message;
    };
    const Case cases[] = {
        { "compress: no compressed out",
            [&](RecordingLogger& log, TBuffer<unsigned char>*&, TBuffer<unsigned short>*& t) {
                return _deltaCompress(&log, k16Bit, flat.get(), nullptr, 8, &range, &final, &t);
            },
            "Pointer to compressed data in deltaCompress not initialized in deltaCompress" },
        { "compress: no table out",
            [&](RecordingLogger& log, TBuffer<unsigned char>*& b, TBuffer<unsigned short>*&) {
                return _deltaCompress(&log, k16Bit, flat.get(), &b, 8, &range, &final, nullptr);
            },
            "Pointer to steep data in deltaCompress not initialized in deltaCompress" },
        { "compress: no LUT",
            [&](RecordingLogger& log, TBuffer<unsigned char>*& b, TBuffer<unsigned short>*& t) {
                return _deltaCompress(&log, k16Bit, nullptr, &b, 8, &range, &final, &t);
            },
            "Uncompressed data not initialized in deltaCompress" },
        { "compress: two steep segments",
            [&](RecordingLogger& log, TBuffer<unsigned char>*& b, TBuffer<unsigned short>*& t) {
                return _deltaCompress(&log, k16Bit, broken.get(), &b, 16, &range, &final, &t);
            },
            "More than one continues steep blocks are not supported" },
        { "steep table: no LUT",
            [&](RecordingLogger& log, TBuffer<unsigned char>*&, TBuffer<unsigned short>*& t) {
                // The range is marked as used and the out-pointers are valid, so the missing LUT
                // is the only thing left to reject.
                return _deltaSteepTable(&log, k16Bit, nullptr, 8, sSTEEP_RANGE { 1, 0, 8, 0 }, &final, &t);
            },
            "Uncompressed data not initialized in deltaSteepTable" },
        { "steep table: no table out",
            [&](RecordingLogger& log, TBuffer<unsigned char>*&, TBuffer<unsigned short>*&) {
                return _deltaSteepTable(&log, k16Bit, flat.get(), 8, sSTEEP_RANGE { 1, 0, 8, 0 }, &final, nullptr);
            },
            "Steep data uninitialized in deltaSteepTable" },
        { "steep table: unused range",
            [&](RecordingLogger& log, TBuffer<unsigned char>*&, TBuffer<unsigned short>*& t) {
                return _deltaSteepTable(&log, k16Bit, flat.get(), 8, sSTEEP_RANGE {}, &final, &t);
            },
            "Cannot generate steep table: steep range not specified" },
        { "steep range: no LUT",
            [&](RecordingLogger& log, TBuffer<unsigned char>*&, TBuffer<unsigned short>*&) {
                return _deltaSteepRange(&log, k16Bit, nullptr, 8, &range);
            },
            "Uncompressed data not initialized in deltaSteepRange" },
        { "decompress: no out",
            [&](RecordingLogger& log, TBuffer<unsigned char>*&, TBuffer<unsigned short>*&) {
                return _deltaDecompress(&log, k16Bit, nullptr, range, 0, nullptr, nullptr);
            },
            "Pointer to decompressed data not initialized in deltaDecompress" },
        { "decompress: no data",
            [&](RecordingLogger& log, TBuffer<unsigned char>*&, TBuffer<unsigned short>*& t) {
                return _deltaDecompress(&log, k16Bit, nullptr, range, 0, nullptr, &t);
            },
            "Compressed data not initialized in deltaDecompress" },
        { "decompress: used range without table",
            [&](RecordingLogger& log, TBuffer<unsigned char>*&, TBuffer<unsigned short>*& t) {
                // 64 zero bytes hold 64 values, so the range 0 to 8 lies inside the data and the
                // missing table is what fails.
                TBuffer<unsigned char> data(64);
                return _deltaDecompress(&log, k16Bit, &data, sSTEEP_RANGE { 1, 0, 8, 0 }, 0, nullptr, &t);
            },
            "Steep table data not initialized for steep range in use" },
        { "reorder: no out",
            [&](RecordingLogger& log, TBuffer<unsigned char>*&, TBuffer<unsigned short>*&) {
                TBuffer<unsigned char> data(8);
                return _reorderCompressedData(&log, &data, nullptr, DataOrderStored, DataType8Bit);
            },
            "Pointer to output not initialized in reorderCompressedData" },
        { "reorder: no input",
            [&](RecordingLogger& log, TBuffer<unsigned char>*& b, TBuffer<unsigned short>*&) {
                return _reorderCompressedData(&log, nullptr, &b, DataOrderStored, DataType8Bit);
            },
            "Compressed data not initialized in reorderCompressedData" },
        { "reorder: unknown type",
            [&](RecordingLogger& log, TBuffer<unsigned char>*& b, TBuffer<unsigned short>*&) {
                TBuffer<unsigned char> data(8);
                // Reversal is requested because the type selects the unit to reverse; 7 matches no
                // enumerator.
                return _reorderCompressedData(&log, &data, &b, DataOrderReversed, static_cast<DataType>(7));
            },
            "Unrecognized data type 7 for post process compressed data" },
    };
    for (const auto& c : cases) {
        // A fresh logger for each case keeps a message from an earlier case from satisfying the
        // check.
        RecordingLogger log;
        // Out-pointers start as garbage: a failing call must not leave it there for the caller to release.
        TBuffer<unsigned char>* bytes = poison;
        TBuffer<unsigned short>* values = poisonValues;
        EXPECT_FALSE(c.call(log, bytes, values)) << c.name;
        EXPECT_TRUE(log.has(ILogger::Error, c.message)) << c.name << "\n" << log.all();
        // A pointer that still holds the poison value was not passed to the call or not written by
        // it. If it was written, the only accepted value is null, since a failing call hands out
        // nothing to release.
        if (bytes != poison) {
            EXPECT_EQ(bytes, nullptr) << c.name;
        }
        if (values != poisonValues) {
            EXPECT_EQ(values, nullptr) << c.name;
        }
    }
}

TEST(LutpackCore, SuccessHandsOutBuffersTheCallerReleases)
{
    std::vector<unsigned short> steep(64, 100);
    // One spike of 60000 among values of 100 lies in the group 16 to 23 and cannot be stored as a
    // 6-bit difference, so that segment has to go through the steep table.
    steep[20] = 60000;
    const auto lut = lutOf(steep);
    RecordingLogger log;
    TBuffer<unsigned char>* bytes = nullptr;
    TBuffer<unsigned short>* table = nullptr;
    sSTEEP_RANGE range {};
    unsigned short final = 0;
    // ASSERT ends the test here on failure, because the lines below dereference the buffers this
    // call hands out.
    ASSERT_TRUE(_deltaCompress(&log, k16Bit, lut.get(), &bytes, 16, &range, &final, &table)) << log.all();
    ASSERT_NE(bytes, nullptr);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(bytes->getSize(), 64u);
    EXPECT_EQ(table->getSize(), 16u);

    TBuffer<unsigned short>* values = nullptr;
    // The range, final and table from compression go back in unchanged; the compressed bytes alone
    // cannot restore the steep segment.
    ASSERT_TRUE(_deltaDecompress(&log, k16Bit, bytes, range, final, table, &values)) << log.all();
    ASSERT_NE(values, nullptr);
    // The comparison covers the steep segment as well as the flat ones, so the round trip has to
    // be lossless.
    EXPECT_EQ(std::vector<unsigned short>(values->getBuffer(), values->getBuffer() + values->getSize()), steep);

    TBuffer<unsigned char>* reordered = nullptr;
    ASSERT_TRUE(_reorderCompressedData(&log, bytes, &reordered, DataOrderReversed, DataType16Bit));
    ASSERT_NE(reordered, nullptr);
    // Reversing the four 16-bit units of a group moves the last one, bytes 6 and 7, to the front,
    // with the byte order inside the unit kept.
    EXPECT_EQ(reordered->getBuffer()[0], bytes->getBuffer()[6]);
    // Each released exactly once; valgrind and ASan see a leak or a second release.
    Release(reordered);
    Release(values);
    Release(table);
    Release(bytes);
}

TEST(LutpackCore, FailedAllocationIsReportedAndKeepsTheBuffer)
{
    TBuffer<unsigned short> buffer(3);
    // A marker in the old storage; the failed setSize must leave it in place, which holds because
    // allocate runs before the old storage is dropped.
    buffer.getBuffer()[1] = 42;
    testing::internal::CaptureStdout();
    // Half the largest size_t, times two bytes per element, comes to nearly the whole address
    // range, so the allocation cannot succeed.
    EXPECT_THROW(buffer.setSize(std::numeric_limits<std::size_t>::max() / 2), std::bad_alloc);
    const std::string printed = testing::internal::GetCapturedStdout();
    // Searching backwards from position 0 tests only whether the text starts with this prefix.
    // What follows is the exception's own wording, which depends on the standard library.
    EXPECT_EQ(printed.rfind("Cannot allocate memory for TBuffer: ", 0), 0u) << printed;
    ASSERT_EQ(buffer.getSize(), 3u);
    EXPECT_EQ(buffer.getBuffer()[1], 42);
}
