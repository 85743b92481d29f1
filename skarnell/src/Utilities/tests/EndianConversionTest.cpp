#include "Utilities/EndianConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace Korvath::DeviceDriver::Generic::Utilities::EndianConversion;

TEST(EndianConversion, ShortsBothWays)
{
    unsigned char big[2], little[2];
    ShortToByteArray(0x1234, big, true);
    ShortToByteArray(0x1234, little, false);
    EXPECT_EQ(big[0], 0x12);
    EXPECT_EQ(big[1], 0x34);
    EXPECT_EQ(little[0], 0x34);
    EXPECT_EQ(little[1], 0x12);
    std::uint16_t value = 0;
    ByteArrayToShort(little, value, false);
    EXPECT_EQ(value, 0x1234);
}

TEST(EndianConversion, LongsAreFourBytesWithoutSign)
{
    unsigned char out[5] = { 0, 0, 0, 0, 0xAA };
    LongToByteArray(0x0112345678ul, out, true);
    EXPECT_EQ(std::memcmp(out, "\x12\x34\x56\x78\xAA", 5), 0);
    const unsigned char ones[4] = { 0xFF, 0xFF, 0xFF, 0xFF };
    long value = 0;
    ByteArrayToLong(ones, value, true);
    EXPECT_EQ(value, 4294967295L);
}

TEST(EndianConversion, FloatBitPatterns)
{
    unsigned char out[4];
    FloatToByteArray(1.0f, out, true);
    EXPECT_EQ(std::memcmp(out, "\x3F\x80\x00\x00", 4), 0);
    float back = 0;
    ByteArrayToFloat(out, back, true);
    EXPECT_EQ(back, 1.0f);

    const std::uint32_t nanBits = 0x7FC12345u;
    float nan;
    std::memcpy(&nan, &nanBits, 4);
    FloatToByteArray(nan, out, false);
    ByteArrayToFloat(out, back, false);
    std::uint32_t backBits;
    std::memcpy(&backBits, &back, 4);
    EXPECT_EQ(backBits, nanBits);
}
