// Packing of 16-bit words, 32-bit integers and floats into byte buffers. The flag: true is
// big-endian, false little-endian. "Long" is always 4 bytes in the buffer.
#ifndef SKARNELL_UTILITIES_ENDIANCONVERSION_H
#define SKARNELL_UTILITIES_ENDIANCONVERSION_H

#include <cstdint>

namespace Korvath::DeviceDriver::Generic::Utilities::EndianConversion {

void ShortToByteArray(std::uint16_t value, unsigned char* out, bool bigEndian);
void LongToByteArray(unsigned long value, unsigned char* out, bool bigEndian);
void LongToByteArray(long value, unsigned char* out, bool bigEndian);
void ByteArrayToShort(const unsigned char* in, std::uint16_t& value, bool bigEndian);
void ByteArrayToLong(const unsigned char* in, unsigned long& value, bool bigEndian);
void ByteArrayToLong(const unsigned char* in, long& value, bool bigEndian);
void FloatToByteArray(float value, unsigned char* out, bool bigEndian);
void ByteArrayToFloat(const unsigned char* in, float& value, bool bigEndian);

} // namespace Korvath::DeviceDriver::Generic::Utilities::EndianConversion

#endif
