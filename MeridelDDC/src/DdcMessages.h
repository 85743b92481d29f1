// The DDC/CI message format every transport speaks: requests from the host (0x6E, 0x51, 0x80|n,
// payload, checksum) and the monitor's replies, checked before any value is taken from them.
#ifndef MERIDEL_DDCMESSAGES_H
#define MERIDEL_DDCMESSAGES_H

#include "Capabilities.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace meridel {

class CDigitalController;

// The addressing context of one monitor: the adapter cable's open device (null for the graphics
// driver's bus), a kind word and the monitor's controller.
struct VESAMonitorContext {
    void* device = nullptr;
    int32_t kind = 0;
    CDigitalController* controller = nullptr;
};

constexpr uint8_t kDdcDestination = 0x6E;
constexpr uint8_t kDdcSource = 0x51;
constexpr uint8_t kDdcReplyChecksumSeed = 0x50;
constexpr uint8_t kDdcI2cAddress = 0x37; // 0x6E >> 1
constexpr uint8_t kEdidI2cAddress = 0x50; // 0xA0 >> 1

constexpr uint8_t kOpGetVcp = 0x01;
constexpr uint8_t kOpGetVcpReply = 0x02;
constexpr uint8_t kOpSetVcp = 0x03;
constexpr uint8_t kOpOsd = 0x06;
constexpr uint8_t kOpTiming = 0x07;
constexpr uint8_t kOpResetVcp = 0x09;
constexpr uint8_t kOpSave = 0x0C;
constexpr uint8_t kOpCapabilities = 0xF3;
constexpr uint8_t kOpCapabilitiesReply = 0xE3;

uint8_t ChkSum(const uint8_t* bytes, size_t n);

// Whole requests, the 0x6E address first and the checksum last.
std::vector<uint8_t> makeRequest(const std::vector<uint8_t>& payload);
std::vector<uint8_t> makeGetVcpRequest(uint8_t code);
std::vector<uint8_t> makeSetVcpRequest(uint8_t code, int16_t value);
std::vector<uint8_t> makeResetVcpRequest(uint8_t code);
std::vector<uint8_t> makeSaveRequest();
std::vector<uint8_t> makeTimingRequest();
std::vector<uint8_t> makeCapabilitiesRequest(uint16_t offset);
std::vector<uint8_t> makeOsdRequest(uint8_t data);

// A reply as read from the bus: source address, 0x80|n, n payload bytes, checksum. True when it
// fits in what was received (and in 128 bytes), starts with the monitor's address and its
// checksum (XOR seeded with 0x50) holds; payload then points at the n bytes.
struct DdcReply {
    const uint8_t* payload = nullptr;
    int length = 0;
};
bool checkReply(const uint8_t* bytes, size_t received, DdcReply& reply);
// A Get VCP reply for code: n = 8, opcode 0x02, the code asked for.
bool readGetVcpReply(const DdcReply& reply, uint8_t code, int& resultCode, int& maximum, int& current);

// The black-level controls run backwards on some monitors (0x6C, 0x6E, 0x70 sent and read as 255 - v).
void ecSetBiasReversed(bool reversed);
bool ecGetBiasReversed();
bool isBiasControl(int code);

void SetWhichPlatform(uint16_t code);
uint16_t GetWhichPlatform();

int CheckFeature(int code, const MonitorCapabilities& capabilities);

} // namespace meridel

#endif
