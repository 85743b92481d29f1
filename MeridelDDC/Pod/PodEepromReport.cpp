/*
 * Decodes a pod's EEPROM into a PodEEPROMReport, either by reading the pod or from raw bytes the
 * caller already has. Both routes meet in parseBase, which works on a buffer whose index equals
 * the EEPROM address, so the offsets in the code are the addresses themselves. The third and
 * fourth calibrations are added only where the pod reports support for them. Fields that do not
 * apply are left as the caller passed them, so the report should be initialized beforehand.
 */
#include "PodEepromReport.h"

#include "PodEeprom.h"
#include "QipFrame.h"

#include <cstring>
#include <ctime>

namespace meridel::pod {

namespace {

constexpr uint32_t kExtendedCalibrations = 8;

uint32_t longAt(const uint8_t* raw, unsigned a)
{
    uint32_t v = 0;
    MDConvertToLong(raw + a, &v);
    return v;
}
uint16_t wordAt(const uint8_t* raw, unsigned a)
{
    uint16_t v = 0;
    MDConvertToWord(raw + a, &v);
    return v;
}
double floatAt(const uint8_t* raw, unsigned a)
{
    float f = 0;
    MDConvertToFloat(raw + a, &f);
    return f;
}
// Nine consecutive floats take 36 bytes, so a matrix at 4 ends at 39, right before the word at 40.
void matrixAt(const uint8_t* raw, unsigned a, double out[9])
{
    for (unsigned i = 0; i < 9; ++i)
        out[i] = floatAt(raw, a + 4 * i);
}
// Copies four characters and leaves out[4] alone, so the terminator must already be there.
void nameAt(const uint8_t* raw, unsigned a, char out[5])
{
    std::memcpy(out, raw + a, 4);
}

bool sigmaDark(const CaldataBlock* block)
{
    return block->header.calibratorType == 11 || block->header.calibratorType == 12;
}

// Only an answer of exactly 1 counts as support; any other result is taken as no.
bool extendedCalibrations(CaldataBlock* block)
{
    return qipSupportsFunction_M(block, kExtendedCalibrations) == 1;
}

void parseBase(CaldataBlock* block, const uint8_t* raw, PodEEPROMReport* r)
{
    r->serialNumber = longAt(raw, 0);
    matrixAt(raw, 4, r->calMatrix1);
    // The word counts nanoseconds, so 100 becomes 1e-7 seconds; the next one counts hundredths, so
    // 250 becomes 2.5.
    r->integrationTickSeconds = wordAt(raw, 40) * 1e-9;
    r->referenceScale = wordAt(raw, 42) * 0.01;
    for (unsigned c = 0; c < 3; ++c)
        r->refIntegration[c] = wordAt(raw, 44 + 2 * c);
    podDateText(longAt(raw, 50), r->calDate1Text);
    matrixAt(raw, 54, r->calMatrix0);
    podDateText(longAt(raw, 90), r->calDate0Text);
    r->tickSeconds = floatAt(raw, 94);
    podDateText(longAt(raw, 98), r->date98Text);
    r->byte102 = raw[102];
    for (unsigned c = 0; c < 3; ++c) {
        // The same 12 bytes from 103 hold integers for types 11 and 12 and floats for the others.
        // Only the matching array is filled.
        if (sigmaDark(block))
            r->darkRegister[c] = longAt(raw, 103 + 4 * c);
        else
            r->darkSignal[c] = floatAt(raw, 103 + 4 * c);
    }
    r->byte115 = raw[115];
    r->podId = raw[121];
    r->structureVersion = wordAt(raw, 126);
    if (extendedCalibrations(block)) {
        nameAt(raw, 144, r->calName1);
        nameAt(raw, 148, r->calName0);
    }
}

// The two records follow each other without a gap, each a matrix, a name and a date in 44 bytes:
// 168 to 211 and 212 to 255. The buffer must therefore hold 256 bytes.
void parseCalibrations2And3(const uint8_t* raw, PodEEPROMReport* r)
{
    matrixAt(raw, 168, r->calMatrix2);
    nameAt(raw, 204, r->calName2);
    podDateText(longAt(raw, 208), r->calDate2Text);
    matrixAt(raw, 212, r->calMatrix3);
    nameAt(raw, 248, r->calName3);
    podDateText(longAt(raw, 252), r->calDate3Text);
}

// Each byte lands at its own address in raw, not at the start of the buffer. The counter is wider
// than a byte so that it can reach an end of 256.
int readRange(CaldataBlock* block, unsigned first, unsigned end, uint8_t* raw)
{
    for (unsigned a = first; a < end; ++a) {
        const int status = ChromaReadEEPROMByte_M(block, static_cast<uint8_t>(a), raw + a);
        if (status != 0)
            return status;
    }
    return kPodOk;
}

} // namespace

// Gives the date in the host's local time zone, so the same seconds can read differently on two
// machines. The text is empty when the conversion fails or the result does not fit.
void podDateText(uint32_t seconds, char text[kReportTextSize])
{
    text[0] = '\0';
    const std::time_t when = static_cast<std::time_t>(seconds);
    std::tm local {};
    char buffer[64] = {};
    if (!::localtime_r(&when, &local) || !::asctime_r(&local, buffer))
        return;
    size_t length = std::strlen(buffer);
    // asctime_r ends its text with a newline, which is dropped before the length is checked
    // against the field.
    if (length > 0 && buffer[length - 1] == '\n')
        buffer[--length] = '\0';
    if (length >= kReportTextSize)
        return;
    std::memcpy(text, buffer, length + 1);
}

int ChromaReadEEPROMStruct_M(CaldataBlock* block, PodEEPROMReport* report)
{
    uint8_t raw[kRawEepromSize];
    // Addresses that are not read, such as 128 to 143, hold 0xFF instead of stray stack contents.
    std::memset(raw, 0xFF, sizeof raw);
    int status = readRange(block, 0, 128, raw);
    const bool extended = status == 0 && extendedCalibrations(block);
    if (extended) {
        if ((status = readRange(block, 144, 152, raw)) == 0)
            status = readRange(block, 168, 256, raw);
    }
    if (status != 0)
        return status;
    // Parsing waits until all the reads have succeeded, so a failed read leaves the report
    // unchanged.
    parseBase(block, raw, report);
    if (extended)
        parseCalibrations2And3(raw, report);
    return kPodOk;
}

int ChromaReadExtendedEEPROMStruct_M(CaldataBlock* block, PodEEPROMReport* report)
{
    int status = ChromaReadEEPROMStruct_M(block, report);
    if (status != 0)
        return status;
    uint8_t bytes[12];
    // These 12 bytes at 128 to 139 come through the extended command. If it is refused or fails,
    // the status is returned with the base fields already filled.
    for (unsigned i = 0; i < 12; ++i)
        if ((status = ChromaReadExtendedEEPROMByte_M(block, static_cast<uint16_t>(128 + i), bytes + i)) != 0)
            return status;
    const uint32_t t = block->header.calibratorType;
    for (unsigned c = 0; c < 3; ++c) {
        if (t == 23 || t == 24 || t == 26)
            report->extLong[c] = longAt(bytes, 4 * c);
        else
            report->extValue[c] = floatAt(bytes, 4 * c);
    }
    return kPodOk;
}

// The bytes come from raw, but the block still matters: its type and supported functions decide
// how the dark values and names are taken.
int ChromaParseEEPROMStruct_M(CaldataBlock* block, const uint8_t raw[kRawEepromSize], PodEEPROMReport* report)
{
    parseBase(block, raw, report);
    return kPodOk;
}

int ChromaParseExtendedEEPROMStruct_M(CaldataBlock* block, const uint8_t raw[kRawEepromSize], PodEEPROMReport* report)
{
    parseBase(block, raw, report);
    for (unsigned c = 0; c < 3; ++c) {
        // The 12 bytes from 128 are stored both as integers and as floats, leaving the choice to
        // the caller. For c = 2 the four reads start at 136, 136, 152 and 164.
        report->extLong[c] = longAt(raw, 128 + 4 * c);
        report->extValue[c] = floatAt(raw, 128 + 4 * c);
        report->extValue2[c] = floatAt(raw, 144 + 4 * c);
        report->extLong2[c] = longAt(raw, 156 + 4 * c);
    }
    report->timeoutTicks = wordAt(raw, 140);
    report->timeoutControl = raw[142];
    if (extendedCalibrations(block))
        parseCalibrations2And3(raw, report);
    return kPodOk;
}

// These forms take the type and the supported functions from the shared default block, so that
// block must describe the pod the bytes belong to, even when only parsing.
int ChromaReadEEPROMStruct(PodEEPROMReport* report) { return ChromaReadEEPROMStruct_M(&allocatedBlock, report); }
int ChromaReadExtendedEEPROMStruct(PodEEPROMReport* report)
{
    return ChromaReadExtendedEEPROMStruct_M(&allocatedBlock, report);
}
int ChromaParseEEPROMStruct(const uint8_t raw[kRawEepromSize], PodEEPROMReport* report)
{
    return ChromaParseEEPROMStruct_M(&allocatedBlock, raw, report);
}
int ChromaParseExtendedEEPROMStruct(const uint8_t raw[kRawEepromSize], PodEEPROMReport* report)
{
    return ChromaParseExtendedEEPROMStruct_M(&allocatedBlock, raw, report);
}

} // namespace meridel::pod
