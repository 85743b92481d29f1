// The registers of the frequency-locked pods (types 10 to 12): the PLL that locks integration to
// the display's refresh, the dark registers, data format, trigger mode and the extended EEPROM.
// The calls without _M act on the default block.
#ifndef MERIDEL_POD_SIGMAREGISTERS_H
#define MERIDEL_POD_SIGMAREGISTERS_H

#include "CaldataBlock.h"

#include <cstdint>

namespace meridel::pod {

constexpr double kPllReferenceClock = 750000.0;
constexpr int kPllLockLevel = 200; // a lock-detect level above this is one good reading
constexpr int kPllGoodReadings = 4;
constexpr int kPllSettleSeconds = 6;
constexpr unsigned kPllPollMs = 50;
constexpr int kSigmaMaxEepromRead = 8192;

// The PLL search's result for a refresh frequency; the calls write C 240 with it.
struct PllSetting {
    uint16_t n;
    uint16_t r;
};
PllSetting pllSettingFor(double refreshHz);

int SigmaSetPLLPeriod_M(CaldataBlock* block, uint32_t period);
int SigmaGetPLLPeriod_M(CaldataBlock* block, uint32_t* period);
int SigmaSetPLLPeriodEx_M(CaldataBlock* block, double refreshHz);
int SigmaSetPLLRegisterC_M(CaldataBlock* block, uint8_t c);
int SigmaGetPLLRegisterC_M(CaldataBlock* block, uint8_t* c);
int SigmaSetPLLRegisterN_M(CaldataBlock* block, uint16_t n);
int SigmaGetPLLRegisterN_M(CaldataBlock* block, uint16_t* n);
int SigmaSetPLLRegisterR_M(CaldataBlock* block, uint16_t r);
int SigmaGetPLLRegisterR_M(CaldataBlock* block, uint16_t* r);
int SigmaReadLockDetect_M(CaldataBlock* block, uint8_t* level);
int SigmaWaitForPLLToSettle_M(CaldataBlock* block);
int SigmaSetDarkCurrent_M(CaldataBlock* block, uint32_t red, uint32_t green, uint32_t blue);
int SigmaGetDarkCurrent_M(CaldataBlock* block, uint32_t* red, uint32_t* green, uint32_t* blue);
int SigmaSetMeasDataFormat_M(CaldataBlock* block, uint8_t format);
int SigmaGetMeasDataFormat_M(CaldataBlock* block, uint8_t* format);
int SigmaSetTriggerMode_M(CaldataBlock* block, uint8_t mode);
int SigmaGetTriggerMode_M(CaldataBlock* block, uint8_t* mode);
int SigmaReadExtendedEEPROMByte_M(CaldataBlock* block, uint32_t address, uint8_t* value);
int SigmaWriteExtendedEEPROMByte_M(CaldataBlock* block, uint32_t address, uint8_t value);
int SigmaReadEEPROM_M(CaldataBlock* block, uint32_t start, int16_t count, uint8_t* buffer);

int SigmaSetPLLPeriod(uint32_t period);
int SigmaGetPLLPeriod(uint32_t* period);
int SigmaSetPLLPeriodEx(double refreshHz);
int SigmaSetPLLRegisterC(uint8_t c);
int SigmaGetPLLRegisterC(uint8_t* c);
int SigmaSetPLLRegisterN(uint16_t n);
int SigmaGetPLLRegisterN(uint16_t* n);
int SigmaSetPLLRegisterR(uint16_t r);
int SigmaGetPLLRegisterR(uint16_t* r);
int SigmaReadLockDetect(uint8_t* level);
int SigmaWaitForPLLToSettle();
int SigmaSetDarkCurrent(uint32_t red, uint32_t green, uint32_t blue);
int SigmaGetDarkCurrent(uint32_t* red, uint32_t* green, uint32_t* blue);
int SigmaSetMeasDataFormat(uint8_t format);
int SigmaGetMeasDataFormat(uint8_t* format);
int SigmaSetTriggerMode(uint8_t mode);
int SigmaGetTriggerMode(uint8_t* mode);
int SigmaReadExtendedEEPROMByte(uint32_t address, uint8_t* value);
int SigmaWriteExtendedEEPROMByte(uint32_t address, uint8_t value);
int SigmaReadEEPROM(uint32_t start, int16_t count, uint8_t* buffer);

} // namespace meridel::pod

#endif
