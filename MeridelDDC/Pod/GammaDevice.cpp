/*
 * Opens and closes a luminance pod and turns its EEPROM into the fields of a CaldataBlock. An open
 * runs from the qip calls through openGamma, which refuses a second open and closes again after a
 * failure, to GammaOpenDevice_M, which starts the transport, reads the version text and settles
 * the type from it. Later calls rely on what that leaves in the header: isOpen, connectionKind and
 * calibratorType. Status codes pass straight up, with 0 for success, and the first failure ends a
 * sequence.
 */
#include "GammaDevice.h"

#include "ChromaDevice.h"
#include "DeviceBlockTransport.h"
#include "PodEeprom.h"

namespace meridel::pod {

namespace {

// Four single-byte reads, most significant byte at the lowest address. The value is written only
// after the fourth read succeeds, so a failure leaves the caller's variable as it was.
int readLong(CaldataBlock* block, uint8_t address, uint32_t* value)
{
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i) {
        const int status = ChromaReadEEPROMByte_M(block, static_cast<uint8_t>(address + i), bytes + i);
        if (status != 0)
            return status;
    }
    MDConvertToLong(bytes, value);
    return kPodOk;
}

// The EEPROM address and the image offset are independent, because the PS/2 layout orders its
// values differently from the image. A failed read leaves the image field alone.
int readInto(CaldataBlock* block, uint8_t address, unsigned offset)
{
    uint32_t v = 0;
    const int status = readLong(block, address, &v);
    if (status == 0)
        setImageLong(block, offset, v);
    return status;
}

int readWordInto(CaldataBlock* block, uint8_t address, unsigned offset)
{
    uint8_t bytes[2];
    int status = ChromaReadEEPROMByte_M(block, address, bytes);
    if (status == 0)
        status = ChromaReadEEPROMByte_M(block, static_cast<uint8_t>(address + 1), bytes + 1);
    if (status == 0) {
        uint16_t v = 0;
        MDConvertToWord(bytes, &v);
        setImageWord(block, offset, v);
    }
    return status;
}

} // namespace

int GammaOpenDevice_M(CaldataBlock* block, int index, char* versionText)
{
    int status = IOInit_M(block, index);
    if (status != 0)
        return status;
    // Set as soon as the transport is up, so a failure in the version or type step returns with
    // the block still marked open. A direct caller has to call GammaClose_M then; openGamma does
    // it for the qip calls.
    block->header.isOpen = 1;
    block->header.timeoutWarningEnabled = 0;
    if ((status = ChromaGetVersionString_M(block, versionText)) != 0)
        return status;
    return ChromaDetermineCalibratorType_M(block, versionText);
}

int GammaOpenUSB_M(CaldataBlock* block, char* versionText)
{
    // The kind has to be in the block before GammaOpenDevice_M hands the block to IOInit_M.
    block->header.connectionKind = 1;
    return GammaOpenDevice_M(block, 0, versionText);
}

int GammaOpenSerial_M(CaldataBlock* block, uint16_t port, char* versionText)
{
    block->header.connectionKind = 0;
    return GammaOpenDevice_M(block, port, versionText);
}

int GammaClose_M(CaldataBlock* block)
{
    // Cleared before the transport closes, whatever status IOClose_M then returns.
    block->header.isOpen = 0;
    return IOClose_M(block);
}

// Finds the type from the firmware number and a write test on EEPROM address 0. The number is
// stored before the range check, so it stays in the header even when 142 or more gives
// kPodWrongType.
int GammaDetermineCalibratorType_M(CaldataBlock* block, const char* versionText)
{
    if (!versionText || !versionText[0])
        return kPodNoVersion;
    const int number = firmwareNumberFromVersion(versionText);
    if (number < 0)
        return kPodNoVersion;
    block->header.gammaFirmwareVersion = static_cast<uint16_t>(number);
    if (number >= 142)
        return kPodWrongType;
    // The old byte is kept because the test overwrites address 0. If it already is 0xA5, the write
    // call sends nothing and the read back still passes.
    uint8_t old = 0, check = 0;
    int status = ChromaReadEEPROMByte_M(block, 0, &old);
    if (status == 0)
        status = ChromaWriteEEPROMByte_M(block, 0, 0xA5);
    if (status == 0)
        status = ChromaReadEEPROMByte_M(block, 0, &check);
    if (status != 0)
        return status;
    CalHeaderFields& h = block->header;
    if (check == 0xA5) {
        uint8_t letter = 0;
        // Address 0 holds real data, in the PS/2 layout the top byte of the first matrix value, so
        // it goes back before the parse below reads it.
        if ((status = ChromaWriteEEPROMByte_M(block, 0, old)) != 0
            || (status = ChromaReadEEPROMByte_M(block, eeprom::kModelLetter, &letter)) != 0)
            return status;
        // A byte that held the test value means a writable EEPROM, and the model letter picks the
        // type: 'F' gives 13, 'D' gives 14, anything else 6. Type 5 is the case where the test
        // value did not stay, and it returns without parsing.
        h.calibratorType = letter == 'F' ? 13 : letter == 'D' ? 14 : 6;
    } else {
        h.calibratorType = 5;
    }
    if (h.calibratorType == 6 || h.calibratorType == 13)
        return MDParseChromaEEPROM_M(block);
    if (h.calibratorType == 14)
        return GammaParsePS2EEPROM_M(block);
    return kPodOk;
}

int GammaParsePS2EEPROM_M(CaldataBlock* block)
{
    uint32_t serial = 0;
    // The serial number at 8 to 11 is read twice and the second value is kept; a failure of either
    // read ends the parse.
    int status = readLong(block, 8, &serial);
    if (status == 0)
        status = readLong(block, 8, &serial);
    if (status != 0)
        return status;
    block->eeprom.serialNumber = serial;
    using namespace image;
    const struct {
        uint8_t address;
        unsigned offset;
    } longs[] = {
        { 0, kMatrix1 }, { 28, kMatrix1 + 4 }, { 32, kMatrix1 + 8 }, { 16, kMatrix2 }, { 36, kMatrix2 + 4 },
        { 40, kMatrix2 + 8 },
    };
    // The longs move as plain 32-bit patterns with no conversion. The second matrix, for example,
    // is gathered from addresses 16, 36 and 40 into three adjoining image slots. A failure part
    // way leaves the slots already copied in place.
    for (const auto& f : longs)
        if ((status = readInto(block, f.address, f.offset)) != 0)
            return status;
    if ((status = readWordInto(block, 6, kRefDivisor)) != 0 || (status = readInto(block, 12, kDate1)) != 0
        || (status = readInto(block, 24, kDate2)) != 0 || (status = readInto(block, 44, kDark)) != 0
        || (status = readInto(block, 48, kDark + 4)) != 0 || (status = readInto(block, 52, kDark + 8)) != 0)
        return status;
    if ((status = ChromaReadEEPROMByte_M(block, eeprom::kModelLetter,
             reinterpret_cast<uint8_t*>(&block->eeprom) + kModelLetter))
        != 0)
        return status;
    return readWordInto(block, eeprom::kStructureVersion, kStructureVersion);
}

// Sends code 13 with n three times, so n = 2 goes out as 4, 13, 2, 2, 2 with the count byte in
// front. The count is written only on success, and a null pointer skips it.
int GammaMeasureEdge_M(CaldataBlock* block, uint32_t* count, uint8_t n)
{
    PodReply reply;
    const int status = podCommand(block, { 13, n, n, n }, reply);
    if (status == 0 && count)
        *count = replyCount(reply);
    return status;
}

int GammaInitialize_M(CaldataBlock*)
{
    return kPodOk;
}

namespace {
template <typename Open>
int openGamma(CaldataBlock* block, Open open)
{
    if (block->header.isOpen == 1)
        return kPodAlreadyOpen;
    int status = open();
    if (status == 0)
        status = ChromaInitialize_M(block);
    // Without this close, a failure after isOpen was set would make the next try return
    // kPodAlreadyOpen. The caller gets the status of the failed step, not that of the close.
    if (status != 0)
        GammaClose_M(block);
    return status;
}
} // namespace

int qipOpenSerialGamma_M(CaldataBlock* block, uint16_t port, char* versionText)
{
    return openGamma(block, [&] { return GammaOpenSerial_M(block, port, versionText); });
}

int qipOpenUSBGamma_M(CaldataBlock* block, char* versionText)
{
    return openGamma(block, [&] { return GammaOpenUSB_M(block, versionText); });
}

int qipCloseGamma_M(CaldataBlock* block)
{
    // The decision rests on the type and not on isOpen: a type other than 5 or 6 gets kPodNotOpen
    // and the block is not touched.
    const uint32_t t = block->header.calibratorType;
    if (t != 5 && t != 6)
        return kPodNotOpen;
    return GammaClose_M(block);
}

// These forms share one block, so an open made through one of them is what the others then act on.
int GammaOpenDevice(int index, char* versionText) { return GammaOpenDevice_M(&allocatedBlock, index, versionText); }
int GammaOpenUSB(char* versionText) { return GammaOpenUSB_M(&allocatedBlock, versionText); }
int GammaOpenSerial(uint16_t port, char* versionText) { return GammaOpenSerial_M(&allocatedBlock, port, versionText); }
int GammaClose() { return GammaClose_M(&allocatedBlock); }
int GammaDetermineCalibratorType(const char* versionText)
{
    return GammaDetermineCalibratorType_M(&allocatedBlock, versionText);
}
int GammaParsePS2EEPROM() { return GammaParsePS2EEPROM_M(&allocatedBlock); }
int GammaMeasureEdge(uint32_t* count, uint8_t n) { return GammaMeasureEdge_M(&allocatedBlock, count, n); }
int GammaInitialize() { return GammaInitialize_M(&allocatedBlock); }
int qipOpenSerialGamma(uint16_t port, char* versionText) { return qipOpenSerialGamma_M(&allocatedBlock, port, versionText); }
int qipOpenUSBGamma(char* versionText) { return qipOpenUSBGamma_M(&allocatedBlock, versionText); }
int qipCloseGamma() { return qipCloseGamma_M(&allocatedBlock); }

} // namespace meridel::pod
