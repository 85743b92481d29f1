/*
 * Builds DDC/CI request messages and checks and decodes the replies, without doing any transfer
 * itself. The request builders pass a payload to makeRequest, which adds addresses, length and
 * checksum. A reply goes through checkReply first, and the view it yields is what readGetVcpReply
 * decodes. Two process-wide settings, bias reversal and platform code, are merely held here for
 * other code.
 */
#include "DdcMessages.h"

namespace meridel {

namespace {

bool g_bBiasesReversed = false;
uint16_t g_whichPlatform = 0;

constexpr size_t kMaxReply = 128;

} // namespace

uint8_t ChkSum(const uint8_t* bytes, size_t n)
{
    uint8_t sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum ^= bytes[i];
    return sum;
}

std::vector<uint8_t> makeRequest(const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> message;
    message.reserve(payload.size() + 4);
    message.push_back(kDdcDestination);
    message.push_back(kDdcSource);
    // The top bit marks the length byte, leaving seven bits for the size, so a payload must stay
    // below 128 bytes.
    message.push_back(static_cast<uint8_t>(0x80 | payload.size()));
    for (uint8_t byte : payload)
        message.push_back(byte);
    // The checksum covers all bytes before it, addresses included, so it must be added last.
    message.push_back(ChkSum(message.data(), message.size()));
    return message;
}

std::vector<uint8_t> makeGetVcpRequest(uint8_t code) { return makeRequest({ kOpGetVcp, code }); }

std::vector<uint8_t> makeSetVcpRequest(uint8_t code, int16_t value)
{
    // Values travel high byte first: 300 is sent as 0x01, 0x2C.
    return makeRequest({ kOpSetVcp, code, static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value & 0xFF) });
}

std::vector<uint8_t> makeResetVcpRequest(uint8_t code) { return makeRequest({ kOpResetVcp, code }); }
std::vector<uint8_t> makeSaveRequest() { return makeRequest({ kOpSave }); }
std::vector<uint8_t> makeTimingRequest() { return makeRequest({ kOpTiming }); }

std::vector<uint8_t> makeCapabilitiesRequest(uint16_t offset)
{
    return makeRequest({ kOpCapabilities, static_cast<uint8_t>(offset >> 8), static_cast<uint8_t>(offset & 0xFF) });
}

std::vector<uint8_t> makeOsdRequest(uint8_t data) { return makeRequest({ kOpOsd, data }); }

bool checkReply(const uint8_t* bytes, size_t received, DdcReply& reply)
{
    if (!bytes || received < 3 || bytes[0] != kDdcDestination || !(bytes[1] & 0x80))
        return false;
    const size_t n = bytes[1] & 0x7F;
    // The size must be checked before the checksum reads that far. Bytes received past the
    // checksum are ignored.
    if (n + 4 > kMaxReply || n + 3 > received)
        return false;
    const uint8_t expected = static_cast<uint8_t>(kDdcReplyChecksumSeed ^ ChkSum(bytes, n + 2));
    if (expected != bytes[n + 2])
        return false;
    // The payload points into the caller's buffer, which must outlive the reply.
    reply.payload = bytes + 2;
    reply.length = static_cast<int>(n);
    return true;
}

bool readGetVcpReply(const DdcReply& reply, uint8_t code, int& resultCode, int& maximum, int& current)
{
    // The length is tested first because the bytes after it are indexed without further checks.
    if (reply.length != 8 || reply.payload[0] != kOpGetVcpReply || reply.payload[2] != code)
        return false;
    // The result code is handed on unjudged, so true means a well-formed reply, not a supported
    // control.
    resultCode = reply.payload[1];
    maximum = (reply.payload[4] << 8) | reply.payload[5];
    current = (reply.payload[6] << 8) | reply.payload[7];
    return true;
}

void ecSetBiasReversed(bool reversed) { g_bBiasesReversed = reversed; }
bool ecGetBiasReversed() { return g_bBiasesReversed; }
bool isBiasControl(int code) { return code == 0x6C || code == 0x6E || code == 0x70; }

void SetWhichPlatform(uint16_t code) { g_whichPlatform = code; }
uint16_t GetWhichPlatform() { return g_whichPlatform; }

int CheckFeature(int code, const MonitorCapabilities& capabilities)
{
    return capabilities.hasVcp(code) ? 1 : 0;
}

} // namespace meridel
