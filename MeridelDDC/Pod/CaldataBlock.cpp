#include "CaldataBlock.h"

#include <cctype>
#include <cstring>

namespace meridel::pod {

CaldataBlock allocatedBlock {};
CaldataBlock _caldata {};
CALINVENTORY CalsFound[kMaxInventory] {};
int32_t NumCalsFound = 0;
const char* const toolkit_rev = "Zevrin, Inc. QipCal Library Ver. 7.2.4";

namespace {

bool within(int value, int low, int high)
{
    return value >= low && value <= high;
}

} // namespace

int firmwareNumberFromVersion(const char* text)
{
    if (!text)
        return -1;
    const size_t length = std::strlen(text);
    if (length >= 7 && text[0] == '1')
        return 199;
    if (length < 4)
        return -1;
    const unsigned char a = static_cast<unsigned char>(text[0]);
    const unsigned char b = static_cast<unsigned char>(text[2]);
    const unsigned char c = static_cast<unsigned char>(text[3]);
    if (!std::isdigit(a) || !std::isdigit(b) || !std::isdigit(c))
        return -1;
    return (a - '0') * 100 + (b - '0') * 10 + (c - '0');
}

int identifyCalibratorType(
    const char* versionText, uint8_t letter, bool eepromWritable, uint32_t& type, uint16_t& firmware)
{
    if (!versionText || !versionText[0])
        return kPodNoVersion;
    const size_t length = std::strlen(versionText);
    if (length >= 7 && versionText[0] == '1') {
        firmware = 199;
        type = 2;
        return kPodOk;
    }
    const int number = firmwareNumberFromVersion(versionText);
    if (number < 0)
        return kPodOk;
    firmware = static_cast<uint16_t>(number);
    if (within(number, 350, 369)) {
        type = 2;
    } else if (within(number, 100, 141)) {
        if (!eepromWritable)
            type = 5;
        else
            type = letter == 'F' ? 13 : letter == 'D' ? 14 : 6;
    } else if (within(number, 142, 159)) {
        type = letter == 'D' ? 16 : 4;
    } else if (within(number, 400, 500) || within(number, 510, 520)) {
        type = letter == 'W' ? 7 : letter == 'l' ? 8 : letter == 'L' ? 9 : 4;
    } else if (within(number, 501, 509)) {
        switch (letter) {
        case 'L':
            type = 9;
            break;
        case 'A':
            type = 23;
            break;
        case '5':
            type = 24;
            break;
        case 'B':
            type = 26;
            break;
        default:
            type = 4;
            break;
        }
    } else if (within(number, 300, 303)) {
        type = 10;
    } else if (within(number, 304, 329)) {
        type = 11;
    } else if (within(number, 600, 629)) {
        switch (letter) {
        case 'L':
            type = 20;
            break;
        case 'U':
            type = 21;
            break;
        case 'T':
            type = 22;
            break;
        case 'E':
            type = 25;
            break;
        default:
            type = 19;
            break;
        }
    }
    return kPodOk;
}

int ChromaReturnCalHeader_M(const CaldataBlock* block, uint8_t out[kCalHeaderSize])
{
    if (!block || !out)
        return kPodFailed;
    std::memcpy(out, block, kCalHeaderSize);
    return kPodOk;
}

int ChromaReturnEEPROMStructure_M(const CaldataBlock* block, uint8_t out[kEepromImageSize])
{
    if (!block || !out)
        return kPodFailed;
    std::memcpy(out, &block->eeprom, kEepromImageSize);
    return kPodOk;
}

int ChromaReturnCalHeader(uint8_t out[kCalHeaderSize]) { return ChromaReturnCalHeader_M(&allocatedBlock, out); }
int ChromaReturnEEPROMStructure(uint8_t out[kEepromImageSize])
{
    return ChromaReturnEEPROMStructure_M(&allocatedBlock, out);
}

} // namespace meridel::pod
