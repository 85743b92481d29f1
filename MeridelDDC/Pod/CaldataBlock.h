// The state of one open colorimeter pod: the calibration header (1000 bytes), the EEPROM image
// (320 bytes) and the transport's handles, in this order. Every pod call works on one such block
// and answers with one of the status codes below.
#ifndef MERIDEL_POD_CALDATABLOCK_H
#define MERIDEL_POD_CALDATABLOCK_H

#include "UsbTransport.h"

#include <cstddef>
#include <cstdint>

namespace meridel::pod {

enum PodStatus : int {
    kPodOk = 0,
    kPodFailed = -1, // transport failure, a transport stub, an index outside the inventory, ...
    kPodNoVersion = -112,
    kPodNoRefreshSignal = -200,
    kPodNoMatrixProduct = -500,
    kPodZeroSum = -501,
    kPodZeroIntegrationTime = -502,
    kPodWrongType = -503,
    kPodNotSupported = -504,
    kPodBlankEeprom = -506,
    kPodNoClockWords = -507,
    kPodAlreadyOpen = -508,
    kPodNotOpen = -509,
    kPodShortReply = -513,
    kPodArgumentOutOfRange = -517,
    kPodNoMemory = -518,
    kPodEepromSizeTest = -519,
    kPodDarkSignalHigh = -600,
    kPodMeasurementTimeout = -601,
    kPodPllNotLocked = -602,
    kPodOverRange = -603,
    kPodNoFactoryBackup = -1000,
    kPodNoCalibrationSlots = -1001,
    kPodZeroInputComponent = -1002,
    kPodSlotZeroLocked = -1003,
};

// The fields of the calibration header, in their order; the header pads them to 1000 bytes.
struct CalHeaderFields {
    uint32_t connectionKind;
    uint32_t isOpen;
    uint32_t calibratorType;
    uint16_t deviceIndex;
    uint32_t channelCount[3];
    uint32_t periodCount[3];
    uint32_t seqPeriodCount[3];
    uint32_t progressiveCount[3];
    uint32_t integrationTicks;
    uint16_t initStatus;
    double refreshFrequency;
    double signal[3];
    double periodSignal[3];
    double seqPeriodSignal[3];
    uint16_t numPeriodsToMeasure;
    uint16_t frequencyFlags;
    uint16_t firmwareVersion;
    uint16_t gammaFirmwareVersion;
    double tickSeconds;
    double integrationTickSeconds;
    uint32_t refIntegrationTicks[3];
    double refIntegrationSeconds[3];
    double matrix[9];
    double crtMatrix[9];
    double ambientMatrix[9];
    uint32_t activeCalibration;
    double lumCalFactor;
    double wrLumFactor[3];
    uint32_t lumChannel;
    double darkSignal[3];
    uint8_t sensorConfig;
    uint16_t numMeasToAvg;
    uint16_t numDarkMeas;
    double lcdTargetTicks;
    double lcdTargetTime;
    uint8_t seqEdges[3];
    uint8_t rgbEdges[3];
    uint16_t progressiveStep[3];
    uint16_t edgeLoopCount;
    uint16_t numFreqPeriods;
    uint16_t lcdSeqEdges[3];
    uint16_t lcdSimEdges[3];
    double channel1Coeff[8];
    uint8_t simTimeoutFlags[4];
    uint32_t syncMode;
    double ambientFactor[3];
    int32_t pllStatus;
    int32_t pllElapsed;
    int32_t overrangeThreshold[3];
    uint8_t overrangeFlags;
    uint8_t timeoutWarning;
    uint16_t simModeNumEdges;
    uint16_t w4Count[9];
    uint32_t w4Ticks[12];
    uint8_t timeoutWarningEnabled;
    double timeoutTickSeconds;
};

constexpr size_t kCalHeaderSize = 1000;
constexpr size_t kEepromImageSize = 320;
static_assert(sizeof(CalHeaderFields) <= kCalHeaderSize, "the calibration header holds its fields");

// The decoded EEPROM: its size and serial number first, the other fields at their offsets in
// `rest` (offset 8 of the image is rest[0]).
struct PodEepromImage {
    uint16_t eepromSize; // 0, 128 or 256
    uint32_t serialNumber; // EEPROM bytes 0..3
    uint8_t rest[kEepromImageSize - 8];
};
static_assert(sizeof(PodEepromImage) == kEepromImageSize, "the EEPROM image is 320 bytes");

// Owned by the transport; all zero while the pod is closed.
struct PodTransportFields {
    UsbDeviceInterface* interfaceOld; // the route without time-outs
    UsbDeviceInterface* interfaceTimeout; // the route with time-outs
    UsbMasterPort masterPort;
    UsbIterator iterator;
    uint8_t timeoutByte;
    int32_t timeoutValue;
};

struct CaldataBlock {
    CalHeaderFields header;
    uint8_t headerReserved[kCalHeaderSize - sizeof(CalHeaderFields)];
    PodEepromImage eeprom;
    PodTransportFields transport;
};
static_assert(offsetof(CaldataBlock, eeprom) == kCalHeaderSize, "the EEPROM image follows the 1000-byte header");
static_assert(offsetof(CaldataBlock, transport) == kCalHeaderSize + kEepromImageSize, "the transport follows");

// One pod that an inventory found.
struct CALINVENTORY {
    uint32_t connectionKind; // always 1
    uint32_t calibratorType;
    uint16_t deviceIndex;
};
constexpr int kMaxInventory = 128;

// The default block of the calls without the _M suffix; zero at load.
extern CaldataBlock allocatedBlock;
// The inventory's probing block, so that probing never disturbs the default one.
extern CaldataBlock _caldata;
extern CALINVENTORY CalsFound[kMaxInventory];
extern int32_t NumCalsFound;
extern const char* const toolkit_rev;

// The firmware number of a version text: its first, third and fourth characters as digits
// ("5.01" is 501); a text of at least 7 characters beginning with the digit 1 is 199. -1 when the
// characters are not digits or the text is too short.
int firmwareNumberFromVersion(const char* versionText);
// The calibrator type a pod with this version text and model letter (EEPROM byte 121) is; whether
// its EEPROM byte 0 takes a write decides within the Gamma family. Sets firmware and type;
// a number outside every range leaves the type as it was. -112 for an empty text.
int identifyCalibratorType(
    const char* versionText, uint8_t modelLetter, bool eepromWritable, uint32_t& type, uint16_t& firmware);

// Byte-for-byte copies of the header and of the EEPROM image; both 0.
int ChromaReturnCalHeader_M(const CaldataBlock* block, uint8_t out[kCalHeaderSize]);
int ChromaReturnEEPROMStructure_M(const CaldataBlock* block, uint8_t out[kEepromImageSize]);

int ChromaReturnCalHeader(uint8_t out[kCalHeaderSize]);
int ChromaReturnEEPROMStructure(uint8_t out[kEepromImageSize]);

} // namespace meridel::pod

#endif
