// The front half of the Chroma device layer: opening a pod, reading its version text, deciding
// its calibrator type, reading its EEPROM into the block's image and turning that into the
// constants every measurement uses. The calls without _M act on the default block.
#ifndef MERIDEL_POD_CHROMADEVICE_H
#define MERIDEL_POD_CHROMADEVICE_H

#include "CaldataBlock.h"

#include <cstdint>

namespace meridel::pod {

// Offsets of the decoded fields in the EEPROM image (host order).
namespace image {
constexpr unsigned kMatrix1 = 8, kClockPeriod = 44, kRefDivisor = 46, kRefCounts = 48, kDate1 = 56, kMatrix2 = 60,
                   kDate2 = 96, kTickLength = 100, kValue98 = 104, kByte102 = 108, kDark = 112, kModelLetter = 125,
                   kSensorConfig = 130, kStructureVersion = 132, kSigmaFloats = 136, kTimeoutReadings = 152,
                   kAmbient = 164, kOverrange = 176, kBytes144 = 224, kMatrix3 = 232, kBytes204 = 268,
                   kValue208 = 272, kMatrix4 = 276, kBytes248 = 312, kValue252 = 316;
} // namespace image

// EEPROM addresses of the Chroma layout.
namespace eeprom {
constexpr uint8_t kSerial = 0, kMatrix1 = 4, kClockPeriod = 40, kDate1 = 50, kMatrix2 = 54, kDate2 = 90,
                  kTickLength = 94, kValue98 = 98, kByte102 = 102, kDark = 103, kSensorConfig = 115,
                  kModelLetter = 121, kStructureVersion = 126, kPage2 = 128, kAmbient = 144, kOverrange = 156,
                  kMatrix3 = 168, kBytes204 = 204, kValue208 = 208, kMatrix4 = 212, kBytes248 = 248, kValue252 = 252;
} // namespace eeprom

constexpr uint16_t kStructureNotProgrammed = 0xFFFF;
constexpr unsigned kOpenSettleMs = 10;
constexpr uint32_t kDefaultOverrangeThreshold = 18000000;

// Typed access to the image.
uint16_t imageWord(const CaldataBlock* block, unsigned offset);
uint32_t imageLong(const CaldataBlock* block, unsigned offset);
float imageFloat(const CaldataBlock* block, unsigned offset);
// True when the four bytes behind a 32-bit field read all 0xFF from the pod.
bool imageProgrammed(const CaldataBlock* block, unsigned offset);
void setImageWord(CaldataBlock* block, unsigned offset, uint16_t value);
void setImageLong(CaldataBlock* block, unsigned offset, uint32_t value);

int ChromaOpenDevice_M(CaldataBlock* block, int index, char* versionText);
int ChromaOpenUSBCalibratorEx_M(CaldataBlock* block, int index, char* versionText);
int ChromaOpenUSBCalibrator_M(CaldataBlock* block, char* versionText, uint8_t useFirst);
int ChromaOpen_M(CaldataBlock* block, int index, char* versionText);
int ChromaOpenUSBAdapter_M(CaldataBlock* block, char* versionText);
int ChromaOpenDeviceEx_M(CaldataBlock* block, int index, char* versionText);
int ChromaOpenComm_M(CaldataBlock* block, uint32_t connectionKind, int index);
int ChromaOpenExistingDevice_M(CaldataBlock* block, int handle);
int ChromaClose_M(CaldataBlock* block);
int ChromaGetVersionString_M(CaldataBlock* block, char* versionText);
int ChromaGetTimeOut_M(CaldataBlock* block, uint8_t* byte, int32_t* value);
int ChromaSendGetData_M(CaldataBlock* block, int ignored, const uint8_t* frame, int length, uint8_t* reply, int* replyLength);
const char* ChromaGetToolkitRev();
int IsBigEndian();
// The serial-port calls of other builds: what the transport's stubs answer, or nothing.
int ChromaSendDataOnly_M(CaldataBlock* block, const uint8_t* bytes, int length);
int ChromaClearBuffer_M(CaldataBlock* block);
int ChromaExistingClose_M(CaldataBlock* block);
int ChromaGetPortHandle_M(CaldataBlock* block, int* handle);
int ChromaSetTimeOut_M(CaldataBlock* block, uint8_t byte, int32_t value);
int ChromaSetMeasurementTimeOut_M(CaldataBlock* block, int32_t value);
void ChromaSetCommDebugging_M(CaldataBlock* block, int on);
void ChromaSendSerialHeader_M(CaldataBlock* block);
int ChromaSendDataOnly(const uint8_t* bytes, int length);
int ChromaClearBuffer();
int ChromaExistingClose();
int ChromaGetPortHandle(int* handle);
int ChromaSetTimeOut(uint8_t byte, int32_t value);
int ChromaSetMeasurementTimeOut(int32_t value);
void ChromaSetCommDebugging(int on);
void ChromaSendSerialHeader();

int ChromaDetermineCalibratorType_M(CaldataBlock* block, const char* versionText);
int MDParseChromaEEPROM_M(CaldataBlock* block);
int MDParseEEPROMpage2_M(CaldataBlock* block);
int MDParseExtendedEEPROM_M(CaldataBlock* block);
int ChromaInitialize_M(CaldataBlock* block);

int ChromaOpenDevice(int index, char* versionText);
int ChromaOpenUSBCalibratorEx(int index, char* versionText);
int ChromaOpenUSBCalibrator(char* versionText);
int ChromaOpen(int index, char* versionText);
int ChromaOpenUSBAdapter(char* versionText);
int ChromaOpenDeviceEx(int index, char* versionText);
int ChromaOpenComm(uint32_t connectionKind, int index);
int ChromaOpenExistingDevice(int handle);
int ChromaClose();
int ChromaGetVersionString(char* versionText);
int ChromaDetermineCalibratorType(const char* versionText);
int MDParseChromaEEPROM();
int MDParseEEPROMpage2();
int MDParseExtendedEEPROM();
int ChromaInitialize();

int ChromaGetTimeOut(uint8_t* byte, int32_t* value);
int ChromaSendGetData(int ignored, const uint8_t* frame, int length, uint8_t* reply, int* replyLength);

} // namespace meridel::pod

#endif
