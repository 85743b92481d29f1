// A pod's EEPROM decoded into one record for display and diagnosis: read from the pod byte by
// byte, or decoded from a raw copy of the EEPROM. The block's type and capabilities decide what is
// decoded.
#ifndef MERIDEL_POD_PODEEPROMREPORT_H
#define MERIDEL_POD_PODEEPROMREPORT_H

#include "CaldataBlock.h"

#include <cstdint>

namespace meridel::pod {

constexpr size_t kReportTextSize = 32;
constexpr size_t kRawEepromSize = 256;

struct PodEEPROMReport {
    uint8_t leading[4];
    uint32_t serialNumber;
    double calMatrix1[9];
    char calName1[5];
    char calName0[5];
    double integrationTickSeconds;
    double referenceScale;
    uint16_t refIntegration[3];
    char calDate1Text[kReportTextSize];
    double calMatrix0[9];
    char calDate0Text[kReportTextSize];
    double tickSeconds;
    char date98Text[kReportTextSize];
    uint8_t byte102;
    double darkSignal[3];
    uint32_t darkRegister[3];
    uint8_t byte115;
    uint8_t podId;
    uint8_t reserved[4];
    uint16_t structureVersion;
    double extValue[3];
    uint16_t timeoutTicks;
    uint8_t timeoutControl;
    uint32_t extLong[3];
    double extValue2[3];
    uint32_t extLong2[3];
    double calMatrix2[9];
    char calName2[5];
    char calDate2Text[kReportTextSize];
    double calMatrix3[9];
    char calName3[5];
    char calDate3Text[kReportTextSize];
};

// The 24-character local-time form of a stored date, empty when the system gives none.
void podDateText(uint32_t seconds, char text[kReportTextSize]);

int ChromaReadEEPROMStruct_M(CaldataBlock* block, PodEEPROMReport* report);
int ChromaReadExtendedEEPROMStruct_M(CaldataBlock* block, PodEEPROMReport* report);
int ChromaParseEEPROMStruct_M(CaldataBlock* block, const uint8_t raw[kRawEepromSize], PodEEPROMReport* report);
int ChromaParseExtendedEEPROMStruct_M(CaldataBlock* block, const uint8_t raw[kRawEepromSize], PodEEPROMReport* report);
int ChromaReadEEPROMStruct(PodEEPROMReport* report);
int ChromaReadExtendedEEPROMStruct(PodEEPROMReport* report);
int ChromaParseEEPROMStruct(const uint8_t raw[kRawEepromSize], PodEEPROMReport* report);
int ChromaParseExtendedEEPROMStruct(const uint8_t raw[kRawEepromSize], PodEEPROMReport* report);

} // namespace meridel::pod

#endif
