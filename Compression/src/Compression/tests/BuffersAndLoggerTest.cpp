/*
 * Checks the building blocks under the compression functions: buffer storage and release, the
 * console logger's text and the validation of bit widths. The buffer tests follow one object
 * through fill, replace and empty, so each step relies on the state left by the one before. The
 * logger tests capture standard output and compare whole strings, while the width test collects
 * messages in a RecordingLogger instead. The destruction counter is static and shared, so the test
 * that uses it sets it to zero first.
 */
#include <gtest/gtest.h>

#include "DeltaInfo.h"
#include "Lutpack/Buffer.h"
#include "Lutpack/Logger.h"
#include "RecordingLogger.h"

#include <string>
#include <vector>

using namespace compression;

namespace {

// Takes a plain function pointer, so only a lambda without captures can be passed; the logger
// under test has to be created inside it.
std::string printed(void (*write)())
{
    testing::internal::CaptureStdout();
    write();
    return testing::internal::GetCapturedStdout();
}

} // namespace

TEST(LutpackBuffer, CopyReplacesAndZeroCountEmpties)
{
    TBuffer<unsigned short> buffer(4);
    ASSERT_EQ(buffer.getSize(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(buffer.getBuffer()[i], 0);

    // Three values replace four, so the size check also shows that copy takes the new count and
    // does not keep the larger old storage.
    const unsigned short values[] = { 7, 8, 9 };
    ASSERT_TRUE(buffer.copy(3, values));
    ASSERT_EQ(buffer.getSize(), 3u);
    EXPECT_EQ(std::vector<unsigned short>(buffer.getBuffer(), buffer.getBuffer() + 3),
        std::vector<unsigned short>({ 7, 8, 9 }));

    TBuffer<unsigned short> other;
    ASSERT_TRUE(other.copy(buffer));
    EXPECT_EQ(other.getSize(), 3u);
    // Different addresses prove a deep copy, which is why other still holds its values after
    // buffer is emptied below.
    EXPECT_NE(other.getBuffer(), buffer.getBuffer());
    EXPECT_EQ(other.getBuffer()[2], 9);

    // A count of zero empties the buffer even with a valid source, because copy tests the count
    // before it looks at the pointer.
    ASSERT_TRUE(buffer.copy(0, values));
    EXPECT_EQ(buffer.getSize(), 0u);
    EXPECT_EQ(buffer.getBuffer(), nullptr);

    // A missing source keeps what the buffer held.
    EXPECT_FALSE(other.copy(2, nullptr));
    EXPECT_EQ(other.getSize(), 3u);
}

TEST(LutpackBuffer, SetSizeDropsOldContentsAndResetEmpties)
{
    TBuffer<unsigned char> buffer;
    EXPECT_EQ(buffer.getSize(), 0u);
    EXPECT_EQ(buffer.getBuffer(), nullptr);
    const unsigned char bytes[] = { 1, 2, 3, 4 };
    // Non-zero bytes go in first, so the zeros read after setSize(6) can only come from fresh
    // storage.
    buffer.copy(4, bytes);
    buffer.setSize(6);
    ASSERT_EQ(buffer.getSize(), 6u);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(buffer.getBuffer()[i], 0) << i;
    buffer.setSize(0);
    EXPECT_EQ(buffer.getBuffer(), nullptr);
    // Gives the buffer storage again; without it reset would run on an already empty buffer and
    // prove nothing.
    buffer.setSize(2);
    buffer.reset();
    EXPECT_EQ(buffer.getSize(), 0u);
    EXPECT_EQ(buffer.getBuffer(), nullptr);
}

namespace {

// A heap buffer that counts its destructions.
struct CountedBuffer : TBuffer<unsigned short> {
    using TBuffer<unsigned short>::TBuffer;
    // Runs through the virtual destructor when release deletes the object by its base type.
    ~CountedBuffer() override { ++destroyed; }
    static int destroyed;
};
int CountedBuffer::destroyed = 0;

} // namespace

TEST(LutpackBuffer, ReleaseDestroysHeapBufferAndNullIsAllowed)
{
    CountedBuffer::destroyed = 0;
    auto* buffer = new CountedBuffer(16);
    TIBuffer<unsigned short>* asInterface = buffer;
    // The call goes through the interface pointer, the way a receiver of a handed-out buffer would
    // release it.
    Release(asInterface);
    EXPECT_EQ(CountedBuffer::destroyed, 1);
    Release(nullptr);
    EXPECT_EQ(CountedBuffer::destroyed, 1);

    // The owning pointer releases once, when it goes.
    {
        TBufferPtr<unsigned short> owned(new CountedBuffer(4));
        EXPECT_EQ(CountedBuffer::destroyed, 1);
    }
    EXPECT_EQ(CountedBuffer::destroyed, 2);
}

TEST(LutpackConsoleLogger, PrintsEveryLevelWithItsLabel)
{
    const std::string text = printed([] {
        ConsoleLogger logger(ILogger::Warning);
        logger.log(ILogger::Critical, "a");
        logger.log(ILogger::Error, "b");
        logger.log(ILogger::Warning, "c");
        logger.log(ILogger::Info, "d");
        logger.log(ILogger::Debug, "e");
        logger.log(ILogger::Verbose, "f");
        // A value outside the enumeration must still print, under the label Unknown. Labels are
        // padded to eight characters, the length of Critical, so the colons line up.
        logger.log(static_cast<ILogger::LogLevel>(9), "g");
    });
    EXPECT_EQ(
        text, "Critical : a\nError    : b\nWarning  : c\nInfo     : d\nDebug    : e\nVerbose  : f\nUnknown  : g\n");
}

TEST(LutpackConsoleLogger, InitializeNamesItsLevel)
{
    // The levels -1 and 6 lie just outside the enumeration's range of 0 to 5 and test both ends of
    // the name lookup.
    const struct {
        int level;
        const char* line;
    } cases[] = {
        { 0, "Console logger: Critical level\n" },
        { 2, "Console logger: Warning level\n" },
        { 5, "Console logger: Versbose level\n" },
        { -1, "Console logger: Unknown level\n" },
        { 6, "Console logger: Unknown level\n" },
    };
    for (const auto& c : cases) {
        ConsoleLogger logger;
        logger.setLevel(static_cast<ILogger::LogLevel>(c.level));
        EXPECT_EQ(logger.getLevel(), c.level);
        testing::internal::CaptureStdout();
        logger.initialize();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
    }
}

TEST(LutpackDeltaInfo, AcceptsWhatFitsAndNamesWhatDoesNot)
{
    // A group must fit four output words. Widths 16 and 7 need at least 16 + 7 * 7 = 65 bits, over
    // the 64 available, while 10 and 6 need at least 52 and so fail with 12-bit words, which offer
    // 48.
    const struct {
        sDELTA_BIT_WIDTH_INFO widths;
        const char* message; // null: valid
    } cases[] = {
        { { 10, 6, 16 }, nullptr },
        { { 16, 6, 16 }, nullptr },
        { { 9, 6, 13 }, nullptr }, // 9 + 42 + 1 = 52 = 4 * 13
        { { 16, 7, 16 },
            "Invalid uncompressed bit width 16 or delta bit width 7, result exceed size of "
            "compressed entry of 64 bits" },
        { { 10, 6, 12 },
            "Invalid uncompressed bit width 10 or delta bit width 6, result exceed size of "
            "compressed entry of 48 bits" },
        { { 0, 6, 16 }, "Invalid bit width: 0" },
        { { 10, 0, 16 }, "Invalid delta width: 0" },
        { { 10, 6, 0 }, "Invalid output width: 0" },
        { { 10, 6, 17 }, "Invalid output width too large: 17" },
        { { -3, 6, 16 }, "Invalid bit width: -3" },
        { { 10, -1, 16 }, "Invalid delta width: -1" },
        { { 10, 6, -16 }, "Invalid output width: -16" },
        { { 2147483647, 2147483647, 16 }, "Invalid uncompressed bit width 2147483647" },
    };
    for (const auto& c : cases) {
        RecordingLogger logger;
        const bool valid = ValidateDeltaInfo(&logger, c.widths, 8);
        const std::string label = std::to_string(c.widths.uncompressedBitWidth) + "/"
            + std::to_string(c.widths.deltaBitWidth) + "/" + std::to_string(c.widths.outputBitWidth);
        if (!c.message) {
            EXPECT_TRUE(valid) << label;
            EXPECT_TRUE(logger.lines.empty()) << label;
        } else {
            EXPECT_FALSE(valid) << label;
            // Exactly one line is expected, so validation has to stop at the first width it
            // rejects.
            ASSERT_EQ(logger.lines.size(), 1u) << label;
            EXPECT_TRUE(logger.has(ILogger::Error, c.message)) << label << ": " << logger.all();
        }
    }
}
