// Byte access to a pod's EEPROM over the command exchange, its size test and the big-endian
// decoding of the values stored in it. Every call acts on the block it is given.
#ifndef MERIDEL_POD_PODEEPROM_H
#define MERIDEL_POD_PODEEPROM_H

#include "CaldataBlock.h"

#include <cstdint>
#include <initializer_list>

namespace meridel::pod {

// A reply's payload: the echo of the command code first.
struct PodReply {
    uint8_t bytes[6] = {};
    int length = 0;
};
// Sends [count, bytes...] (the count byte is added here) and fills the reply.
int podCommand(CaldataBlock* block, std::initializer_list<uint8_t> bytes, PodReply& reply);
// Payload bytes 1..4, most significant first.
uint32_t replyCount(const PodReply& reply);

// The seconds of the pod layers' waits (a steady clock; tests set a virtual one).
double podClockSeconds();
namespace test {
void setPodClock(double (*clock)());
} // namespace test

constexpr int kEepromReadSends = 5;

int ChromaReadEEPROMByte_M(CaldataBlock* block, uint8_t address, uint8_t* value);
int ChromaWriteEEPROMByte_M(CaldataBlock* block, uint8_t address, uint8_t value);
int ChromaForceWriteEEPROMByte_M(CaldataBlock* block, uint8_t address, uint8_t value);
int ChromaDetermineEEPROMSize_M(CaldataBlock* block, uint16_t* size);
int ChromaReadExtendedEEPROMByte_M(CaldataBlock* block, uint16_t address, uint8_t* value);
int ChromaWriteExtendedEEPROMByte_M(CaldataBlock* block, uint16_t address, uint8_t value);
int ChromaReadEEPROM_M(CaldataBlock* block, uint16_t first, uint16_t end, uint8_t* bytes);

int ChromaReadEEPROMByte(uint8_t address, uint8_t* value);
int ChromaWriteEEPROMByte(uint8_t address, uint8_t value);
int ChromaForceWriteEEPROMByte(uint8_t address, uint8_t value);
int ChromaDetermineEEPROMSize(uint16_t* size);
int ChromaReadExtendedEEPROMByte(uint16_t address, uint8_t* value);
int ChromaWriteExtendedEEPROMByte(uint16_t address, uint8_t value);
int ChromaReadEEPROM(uint16_t first, uint16_t end, uint8_t* bytes);

void MDConvertToWord(const uint8_t bytes[2], uint16_t* out);
void MDConvertToLong(const uint8_t bytes[4], uint32_t* out);
void MDConvertToFloat(const uint8_t bytes[4], float* out);
// The inverse, for the calls that store values.
void MDConvertFromLong(uint32_t value, uint8_t bytes[4]);
void MDConvertFromFloat(float value, uint8_t bytes[4]);

} // namespace meridel::pod

#endif
