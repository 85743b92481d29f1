// The older luminance pods (types 5, 6, 13, 14 and 16): their open and close, the PS/2 EEPROM
// layout and the family's own type rules. The calls without _M act on the default block.
#ifndef MERIDEL_POD_GAMMADEVICE_H
#define MERIDEL_POD_GAMMADEVICE_H

#include "CaldataBlock.h"

#include <cstdint>

namespace meridel::pod {

int GammaOpenDevice_M(CaldataBlock* block, int index, char* versionText);
int GammaOpenUSB_M(CaldataBlock* block, char* versionText);
int GammaOpenSerial_M(CaldataBlock* block, uint16_t port, char* versionText);
int GammaClose_M(CaldataBlock* block);
int GammaDetermineCalibratorType_M(CaldataBlock* block, const char* versionText);
int GammaParsePS2EEPROM_M(CaldataBlock* block);
int GammaMeasureEdge_M(CaldataBlock* block, uint32_t* count, uint8_t n);
int GammaInitialize_M(CaldataBlock* block);
int qipOpenSerialGamma_M(CaldataBlock* block, uint16_t port, char* versionText);
int qipOpenUSBGamma_M(CaldataBlock* block, char* versionText);
int qipCloseGamma_M(CaldataBlock* block);

int GammaOpenDevice(int index, char* versionText);
int GammaOpenUSB(char* versionText);
int GammaOpenSerial(uint16_t port, char* versionText);
int GammaClose();
int GammaDetermineCalibratorType(const char* versionText);
int GammaParsePS2EEPROM();
int GammaMeasureEdge(uint32_t* count, uint8_t n);
int GammaInitialize();
int qipOpenSerialGamma(uint16_t port, char* versionText);
int qipOpenUSBGamma(char* versionText);
int qipCloseGamma();

} // namespace meridel::pod

#endif
