/*
 * Reads and writes EEPROM bytes by exchanging short command frames with the pod. The byte calls
 * build on podCommand, which frames the bytes and collects the reply, and the checked writes read
 * first so that an unchanged byte costs no write. Addresses of one byte use one pair of commands,
 * and two-byte addresses use another pair that only some pod types accept. The conversions at the
 * end turn stored big-endian bytes into numbers and back. The wait clock is one pointer shared by
 * the whole process, while the other state lives in the block.
 */
#include "PodEeprom.h"

#include "DeviceBlockTransport.h"

#include <chrono>
#include <cstring>

namespace meridel::pod {

namespace {

constexpr uint8_t kReadByte = 8;
constexpr uint8_t kWriteByte = 7;
constexpr uint8_t kReadExtended = 20;
constexpr uint8_t kWriteExtended = 19;

// A steady clock does not jump when the system time is set, so differences between two readings
// stay valid; a single reading has no meaning as a date.
double steadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
double (*clockSource)() = steadySeconds;

// Types 10, 11 and 12 take the two-byte address commands; the extended calls refuse other types
// before anything is sent.
bool hasExtendedEeprom(const CaldataBlock* block)
{
    const uint32_t type = block->header.calibratorType;
    return type >= 10 && type <= 12;
}

} // namespace

double podClockSeconds()
{
    return clockSource();
}

namespace test {
void setPodClock(double (*clock)())
{
    // Null puts the steady clock back, so clockSource can be called without a check.
    clockSource = clock ? clock : steadySeconds;
}
} // namespace test

// The frame has room for the count and seven bytes: 7, 16, 90 goes out as 3, 7, 16, 90 with length
// 4. A longer list returns kPodFailed with nothing sent and the reply untouched.
int podCommand(CaldataBlock* block, std::initializer_list<uint8_t> bytes, PodReply& reply)
{
    uint8_t frame[8] = {};
    int length = 0;
    frame[length++] = static_cast<uint8_t>(bytes.size());
    for (uint8_t b : bytes) {
        if (length >= static_cast<int>(sizeof frame))
            return kPodFailed;
        frame[length++] = b;
    }
    // Cleared first so that bytes of an earlier exchange cannot show up in a reply object that is
    // used again, as in the read loop below.
    reply = PodReply {};
    return IOSendGetData_M(block, 0, frame, length, reply.bytes, &reply.length);
}

// Byte 0 is skipped as the echo: 13, 0, 0, 1, 44 gives 300. The length is not looked at here.
uint32_t replyCount(const PodReply& reply)
{
    uint32_t value = 0;
    MDConvertToLong(reply.bytes + 1, &value);
    return value;
}

int ChromaReadEEPROMByte_M(CaldataBlock* block, uint8_t address, uint8_t* value)
{
    PodReply reply;
    // The command is sent again, up to kEepromReadSends times in all, while the echo is not the
    // read code. A transport error is returned at once and not retried.
    for (int send = 0; send < kEepromReadSends; ++send) {
        const int status = podCommand(block, { kReadByte, address }, reply);
        if (status != 0)
            return status;
        if (reply.length > 0 && reply.bytes[0] == kReadByte)
            break;
    }
    if (value)
        *value = reply.bytes[2];
    return kPodOk;
}

int ChromaForceWriteEEPROMByte_M(CaldataBlock* block, uint8_t address, uint8_t value)
{
    PodReply reply;
    return podCommand(block, { kWriteByte, address, value }, reply);
}

// Reading first spares the EEPROM a write cycle when the byte already matches. The new byte is not
// read back, so callers that need proof, such as the size test, read it themselves.
int ChromaWriteEEPROMByte_M(CaldataBlock* block, uint8_t address, uint8_t value)
{
    uint8_t stored = 0;
    const int status = ChromaReadEEPROMByte_M(block, address, &stored);
    if (status != 0)
        return status;
    if (stored == value)
        return kPodOk;
    return ChromaForceWriteEEPROMByte_M(block, address, value);
}

// Tells 128 bytes from 256 by whether addresses 0 and 128 reach the same cell. Different contents
// settle it without a write; equal contents need the write test.
int ChromaDetermineEEPROMSize_M(CaldataBlock* block, uint16_t* size)
{
    uint8_t a = 0, b = 0;
    int status = ChromaReadEEPROMByte_M(block, 0, &a);
    if (status == 0)
        status = ChromaReadEEPROMByte_M(block, 128, &b);
    if (status != 0)
        return status;
    if (a != b) {
        *size = 256;
        return kPodOk;
    }
    uint8_t check = 0;
    if ((status = ChromaWriteEEPROMByte_M(block, 0, 0xA5)) != 0 || (status = ChromaReadEEPROMByte_M(block, 0, &check)) != 0)
        return status;
    if (check != 0xA5) {
        *size = 0;
        return kPodEepromSizeTest;
    }
    uint8_t low = 0, high = 0;
    // If 128 mirrors 0, this write replaces the 0xA5 and both reads give 0x5A, so the size is 128.
    // Otherwise they give 0xA5 and 0x5A, and it is 256. The two old bytes are then put back.
    if ((status = ChromaWriteEEPROMByte_M(block, 128, 0x5A)) != 0 || (status = ChromaReadEEPROMByte_M(block, 0, &low)) != 0
        || (status = ChromaReadEEPROMByte_M(block, 128, &high)) != 0)
        return status;
    *size = low == high ? 128 : 256;
    if ((status = ChromaWriteEEPROMByte_M(block, 0, a)) != 0)
        return status;
    return ChromaWriteEEPROMByte_M(block, 128, b);
}

int ChromaReadExtendedEEPROMByte_M(CaldataBlock* block, uint16_t address, uint8_t* value)
{
    if (!hasExtendedEeprom(block))
        return kPodNotSupported;
    PodReply reply;
    // The address goes high byte first, so 300 is sent as 1, 44. With two address bytes in the
    // command, the value is taken from payload byte 3 instead of 2.
    const int status = podCommand(
        block, { kReadExtended, static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address & 0xFF) }, reply);
    if (status != 0)
        return status;
    if (value)
        *value = reply.bytes[3];
    return kPodOk;
}

int ChromaWriteExtendedEEPROMByte_M(CaldataBlock* block, uint16_t address, uint8_t value)
{
    uint8_t stored = 0;
    // This read also applies the type check, so an unsupported pod returns kPodNotSupported before
    // any write.
    const int status = ChromaReadExtendedEEPROMByte_M(block, address, &stored);
    if (status != 0)
        return status;
    if (stored == value)
        return kPodOk;
    PodReply reply;
    return podCommand(block,
        { kWriteExtended, static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address & 0xFF), value }, reply);
}

// The end address is exclusive: 128 to 140 reads 12 bytes, and the buffer must hold end minus
// first. An empty range succeeds without an exchange, and after a failure the bytes read so far
// stay in the buffer.
int ChromaReadEEPROM_M(CaldataBlock* block, uint16_t first, uint16_t end, uint8_t* bytes)
{
    if (!hasExtendedEeprom(block))
        return kPodNotSupported;
    for (uint32_t address = first; address < end; ++address) {
        const int status = ChromaReadExtendedEEPROMByte_M(block, static_cast<uint16_t>(address), bytes++);
        if (status != 0)
            return status;
    }
    return kPodOk;
}

int ChromaReadEEPROMByte(uint8_t address, uint8_t* value)
{
    return ChromaReadEEPROMByte_M(&allocatedBlock, address, value);
}
int ChromaWriteEEPROMByte(uint8_t address, uint8_t value)
{
    return ChromaWriteEEPROMByte_M(&allocatedBlock, address, value);
}
int ChromaForceWriteEEPROMByte(uint8_t address, uint8_t value)
{
    return ChromaForceWriteEEPROMByte_M(&allocatedBlock, address, value);
}
int ChromaDetermineEEPROMSize(uint16_t* size)
{
    return ChromaDetermineEEPROMSize_M(&allocatedBlock, size);
}
int ChromaReadExtendedEEPROMByte(uint16_t address, uint8_t* value)
{
    return ChromaReadExtendedEEPROMByte_M(&allocatedBlock, address, value);
}
int ChromaWriteExtendedEEPROMByte(uint16_t address, uint8_t value)
{
    return ChromaWriteExtendedEEPROMByte_M(&allocatedBlock, address, value);
}
int ChromaReadEEPROM(uint16_t first, uint16_t end, uint8_t* bytes)
{
    return ChromaReadEEPROM_M(&allocatedBlock, first, end, bytes);
}

void MDConvertToWord(const uint8_t bytes[2], uint16_t* out)
{
    *out = static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
}

// Each byte is widened to unsigned before the shift, since a top byte of 128 or more would
// otherwise shift into the sign bit of an int.
void MDConvertToLong(const uint8_t bytes[4], uint32_t* out)
{
    *out = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
}

void MDConvertToFloat(const uint8_t bytes[4], float* out)
{
    uint32_t pattern = 0;
    MDConvertToLong(bytes, &pattern);
    static_assert(sizeof pattern == sizeof *out, "a float is a 32-bit pattern");
    // Copying the pattern avoids reading an integer through a float pointer, which the language
    // does not allow. Bytes 63, 128, 0, 0 give 1.0.
    std::memcpy(out, &pattern, sizeof pattern);
}

void MDConvertFromLong(uint32_t value, uint8_t bytes[4])
{
    bytes[0] = static_cast<uint8_t>(value >> 24);
    bytes[1] = static_cast<uint8_t>(value >> 16);
    bytes[2] = static_cast<uint8_t>(value >> 8);
    bytes[3] = static_cast<uint8_t>(value);
}

void MDConvertFromFloat(float value, uint8_t bytes[4])
{
    uint32_t pattern = 0;
    std::memcpy(&pattern, &value, sizeof pattern);
    MDConvertFromLong(pattern, bytes);
}

} // namespace meridel::pod
