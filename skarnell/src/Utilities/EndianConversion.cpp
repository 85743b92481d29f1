#include "Utilities/EndianConversion.h"

#include <cstring>

namespace Korvath::DeviceDriver::Generic::Utilities::EndianConversion {

namespace {

void write4(std::uint32_t bits, unsigned char* out, bool bigEndian)
{
    for (int i = 0; i < 4; ++i) {
        const unsigned char byte = static_cast<unsigned char>(bits >> (8 * (3 - i)));
        out[bigEndian ? i : 3 - i] = byte;
    }
}

std::uint32_t read4(const unsigned char* in, bool bigEndian)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | in[bigEndian ? i : 3 - i];
    return value;
}

} // namespace

void ShortToByteArray(std::uint16_t value, unsigned char* out, bool bigEndian)
{
    const unsigned char high = static_cast<unsigned char>(value >> 8);
    const unsigned char low = static_cast<unsigned char>(value);
    out[0] = bigEndian ? high : low;
    out[1] = bigEndian ? low : high;
}

void LongToByteArray(unsigned long value, unsigned char* out, bool bigEndian)
{
    write4(static_cast<std::uint32_t>(value), out, bigEndian);
}

void LongToByteArray(long value, unsigned char* out, bool bigEndian)
{
    write4(static_cast<std::uint32_t>(static_cast<unsigned long>(value)), out, bigEndian);
}

void ByteArrayToShort(const unsigned char* in, std::uint16_t& value, bool bigEndian)
{
    value
        = bigEndian ? static_cast<std::uint16_t>(in[0] * 256 + in[1]) : static_cast<std::uint16_t>(in[1] * 256 + in[0]);
}

void ByteArrayToLong(const unsigned char* in, unsigned long& value, bool bigEndian)
{
    value = read4(in, bigEndian);
}

void ByteArrayToLong(const unsigned char* in, long& value, bool bigEndian)
{
    unsigned long reading = 0;
    ByteArrayToLong(in, reading, bigEndian);
    value = static_cast<long>(reading);
}

void FloatToByteArray(float value, unsigned char* out, bool bigEndian)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    write4(bits, out, bigEndian);
}

void ByteArrayToFloat(const unsigned char* in, float& value, bool bigEndian)
{
    const std::uint32_t bits = read4(in, bigEndian);
    std::memcpy(&value, &bits, sizeof value);
}

} // namespace Korvath::DeviceDriver::Generic::Utilities::EndianConversion
