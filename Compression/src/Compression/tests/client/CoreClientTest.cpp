// A caller of libLutpack alone: the core functions with a logger of the caller's own, the buffers
// they hand out, and the library's exception caught by its type across the boundary.
#include <gtest/gtest.h>

#include "Lutpack/Buffer.h"
#include "Lutpack/DeltaCompression.h"
#include "Lutpack/DeltaCore.h"
#include "Lutpack/Exception.h"
#include "Lutpack/Logger.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace compression;

namespace {

// Values are 16 bits wide, differences 6 and output words 16. A packed group takes 1 + 7 * 6 + 16
// = 59 bits, which fits in the four 16-bit words written for it.
constexpr sDELTA_BIT_WIDTH_INFO k16Bit { 16, 6, 16 };
constexpr int32_t kSteepEntries = 256;

class ClientLogger : public ILogger {
public:
    void initialize() override { }
    void log(LogLevel level, const std::string& message) override
    {
        // Keeps Error and the levels ordered before it, so an empty list means that no failure was
        // reported.
        if (level <= Error)
            errors.push_back(message);
    }
    void finalize() override { }
    void setLevel(LogLevel level) override { m_level = level; }
    LogLevel getLevel() const override { return m_level; }

    std::vector<std::string> errors;

private:
    LogLevel m_level = Warning;
};

// Rises by 2 per entry, which 6 bits hold easily, except from entry 515 (1030) to entry 516
// (31032). That jump of 30002 lies inside the group 512..519, so exactly one group is steep. At a
// group boundary it would go unnoticed, because differences are taken only within a group.
std::vector<uint16_t> rampWithSteepGroup()
{
    std::vector<uint16_t> lut(1024);
    for (std::size_t i = 0; i < lut.size(); ++i)
        lut[i] = uint16_t(i < 516 ? i * 2 : i * 2 + 30000);
    return lut;
}

template <typename T> std::vector<T> contentsOf(const TIBuffer<T>& buffer)
{
    return std::vector<T>(buffer.getBuffer(), buffer.getBuffer() + buffer.getSize());
}

// Compares whole records byte for byte, not just the fields the tests name. Both records must
// therefore start zeroed, as the callers do with {}.
bool sameRange(const sSTEEP_RANGE& a, const sSTEEP_RANGE& b)
{
    return std::memcmp(&a, &b, sizeof(sSTEEP_RANGE)) == 0;
}

} // namespace

TEST(LutpackClient, CoreFunctionsGiveWhatTheCFunctionsGive)
{
    const std::vector<uint16_t> lut = rampWithSteepGroup();

    // The C functions.
    std::vector<uint8_t> cBytes(lut.size());
    int32_t cLength = int32_t(cBytes.size());
    sSTEEP_RANGE cRange {};
    uint16_t cFinal = 0;
    std::vector<uint16_t> cTable(kSteepEntries);
    ASSERT_EQ(deltaCompress(k16Bit, int32_t(lut.size()), lut.data(), &cLength, cBytes.data(), kSteepEntries, &cRange,
                  &cFinal, cTable.data()),
        0);
    // Without a range in use, the steep table would play no part in the round trip below.
    ASSERT_EQ(+cRange.used, 1);
    std::vector<uint16_t> cValues(lut.size());
    int32_t cCount = int32_t(cValues.size());
    ASSERT_EQ(deltaDecompress(k16Bit, cLength, cBytes.data(), cRange, cFinal, kSteepEntries, cTable.data(), &cCount,
                  cValues.data()),
        0);
    ASSERT_EQ(cValues, lut);

    // The core functions, with buffers of our own going in and the library's coming out.
    ClientLogger logger;
    TBuffer<unsigned short> input;
    ASSERT_TRUE(input.copy(lut.size(), lut.data()));
    TBuffer<unsigned char>* bytes = nullptr;
    TBuffer<unsigned short>* table = nullptr;
    sSTEEP_RANGE range {};
    unsigned short final = 0;
    ASSERT_TRUE(_deltaCompress(&logger, k16Bit, &input, &bytes, kSteepEntries, &range, &final, &table));
    ASSERT_NE(bytes, nullptr);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(contentsOf(*bytes), std::vector<uint8_t>(cBytes.begin(), cBytes.begin() + cLength));
    EXPECT_TRUE(sameRange(range, cRange));
    EXPECT_EQ(final, cFinal);
    // Guards the read of kSteepEntries entries on the next line.
    ASSERT_GE(table->getSize(), std::size_t(kSteepEntries));
    EXPECT_EQ(std::vector<uint16_t>(table->getBuffer(), table->getBuffer() + kSteepEntries), cTable);

    TBuffer<unsigned short>* values = nullptr;
    // The table's own size tells the decompressor how many steep entries there are, so no count is
    // passed.
    ASSERT_TRUE(_deltaDecompress(&logger, k16Bit, bytes, range, final, table, &values));
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(contentsOf(*values), cValues);
    EXPECT_TRUE(logger.errors.empty());

    // On success the caller owns all three buffers and gives each back through release().
    bytes->release();
    table->release();
    values->release();
}

// 1001 entries leave a remainder of 1 when divided into groups of 8, so packing refuses them
// before it reads a value. The 256 table entries are fewer than 1001, so the earlier table check
// lets the call through to that message.
TEST(LutpackClient, RefusalsReachTheCallersLoggerAndHandOutNothing)
{
    ClientLogger logger;
    TBuffer<unsigned short> input(1001);
    // Deliberately not null: the checks below pass only if the call clears both pointers before it
    // fails. Nothing dereferences them.
    auto* bytes = reinterpret_cast<TBuffer<unsigned char>*>(0x1);
    auto* table = reinterpret_cast<TBuffer<unsigned short>*>(0x1);
    sSTEEP_RANGE range {};
    unsigned short final = 0;
    EXPECT_FALSE(_deltaCompress(&logger, k16Bit, &input, &bytes, kSteepEntries, &range, &final, &table));
    EXPECT_EQ(bytes, nullptr);
    EXPECT_EQ(table, nullptr);
    ASSERT_FALSE(logger.errors.empty());
    EXPECT_EQ(logger.errors.front().rfind("Invalid number of elements: ", 0), 0u) << logger.errors.front();
}

TEST(LutpackClient, MissingLoggerThrowsTheLibrarysException)
{
    TBuffer<unsigned short> input(8);
    TBuffer<unsigned char>* bytes = nullptr;
    TBuffer<unsigned short>* table = nullptr;
    sSTEEP_RANGE range {};
    unsigned short final = 0;
    bool caught = false;
    try {
        // The logger is checked before anything else, so the outputs keep the values they had.
        _deltaCompress(nullptr, k16Bit, &input, &bytes, kSteepEntries, &range, &final, &table);
    } catch (const Exception& error) {
        caught = true;
        EXPECT_STREQ(error.what(), "Logger uninitialized in deltaCompress");
    } catch (...) {
        // Reached if something is thrown that the handler above does not recognise as the
        // library's type.
        ADD_FAILURE() << "not caught as compression::Exception";
    }
    EXPECT_TRUE(caught);
    EXPECT_EQ(bytes, nullptr);

    // The decompressor's check throws the same type.
    TBuffer<unsigned short>* values = nullptr;
    // The null input and table do not matter here, since the logger check comes first.
    EXPECT_THROW(_deltaDecompress(nullptr, k16Bit, nullptr, range, 0, nullptr, &values), Exception);
}
