/*
 * Opens the link to a pod, finds out which type it is, copies its EEPROM into the block's image
 * and derives the working values in the header. An open call starts the link, asks for the version
 * text and, in most variants, passes it to ChromaDetermineCalibratorType_M, which sizes the
 * EEPROM, sets the type and runs the parsers that suit it. ChromaInitialize_M is a separate step
 * that must come after this, since it reads both the type and the image. The image keeps numbers
 * in host order and is reached by byte offset through the imageWord and setImageWord family, which
 * the calibration slot code uses too.
 */
#include "ChromaDevice.h"

#include "DeviceBlockTransport.h"
#include "GammaDevice.h"
#include "PodEeprom.h"
#include "SigmaRegisters.h"
#include "UsbTransport.h"

#include <cmath>
#include <cstring>

namespace meridel::pod {

namespace {

constexpr uint8_t kVersionCommand = 0;
constexpr uint8_t kGetIntegrationTime = 6;

// The image:: offsets count bytes from the start of block->eeprom.
uint8_t* imageBytes(CaldataBlock* block)
{
    return reinterpret_cast<uint8_t*>(&block->eeprom);
}
const uint8_t* imageBytes(const CaldataBlock* block)
{
    return reinterpret_cast<const uint8_t*>(&block->eeprom);
}

bool isType(uint32_t type, std::initializer_list<uint32_t> set)
{
    for (uint32_t t : set)
        if (t == type)
            return true;
    return false;
}

bool within(int v, int low, int high)
{
    return v >= low && v <= high;
}

// Reads EEPROM bytes [address, address + count) and stores them in the image at offset, most
// significant first as read; `decode` then turns each 2- or 4-byte group into host order.
int readRaw(CaldataBlock* block, unsigned address, unsigned count, uint8_t* out)
{
    // The address is cut to 8 bits, so 256 would read address 0 again. A failure leaves the bytes
    // read so far in out.
    for (unsigned i = 0; i < count; ++i) {
        const int status = ChromaReadEEPROMByte_M(block, static_cast<uint8_t>(address + i), out + i);
        if (status != 0)
            return status;
    }
    return kPodOk;
}

// Converts each group before storing it, so the image can be read without further swapping: the
// bytes 00 00 01 02 become 258. If a group fails, the groups before it are already in the image.
int readLongs(CaldataBlock* block, unsigned address, unsigned count, unsigned offset)
{
    for (unsigned i = 0; i < count; ++i) {
        uint8_t raw[4];
        const int status = readRaw(block, address + 4 * i, 4, raw);
        if (status != 0)
            return status;
        uint32_t value = 0;
        MDConvertToLong(raw, &value);
        setImageLong(block, offset + 4 * i, value);
    }
    return kPodOk;
}

// The 2-byte counterpart of readLongs: the bytes 00 07 become 7.
int readWords(CaldataBlock* block, unsigned address, unsigned count, unsigned offset)
{
    for (unsigned i = 0; i < count; ++i) {
        uint8_t raw[2];
        const int status = readRaw(block, address + 2 * i, 2, raw);
        if (status != 0)
            return status;
        uint16_t value = 0;
        MDConvertToWord(raw, &value);
        setImageWord(block, offset + 2 * i, value);
    }
    return kPodOk;
}

int readByte(CaldataBlock* block, unsigned address, unsigned offset)
{
    return ChromaReadEEPROMByte_M(block, static_cast<uint8_t>(address), imageBytes(block) + offset);
}

// Four raw bytes, kept in the pod's order (their meaning is not ours to decode).
int readQuad(CaldataBlock* block, unsigned address, unsigned offset)
{
    return readRaw(block, address, 4, imageBytes(block) + offset);
}

// Like readLongs, but through the extended EEPROM read, which takes the address without cutting it
// to 8 bits.
int readExtendedLongs(CaldataBlock* block, unsigned address, unsigned count, unsigned offset)
{
    for (unsigned i = 0; i < count; ++i) {
        uint8_t raw[4];
        for (unsigned k = 0; k < 4; ++k) {
            const int status = SigmaReadExtendedEEPROMByte_M(block, address + 4 * i + k, raw + k);
            if (status != 0)
                return status;
        }
        uint32_t value = 0;
        MDConvertToLong(raw, &value);
        setImageLong(block, offset + 4 * i, value);
    }
    return kPodOk;
}

bool usb(const CaldataBlock* block)
{
    return block->header.connectionKind == 1;
}

// Finds out whether the EEPROM accepts writes by putting 0xA5 into byte 0 and reading it back. A
// part that ignores writes is not an error: the status is 0 and writable is false.
int eepromWriteTest(CaldataBlock* block, bool& writable)
{
    uint8_t old = 0, check = 0;
    int status = ChromaReadEEPROMByte_M(block, 0, &old);
    if (status == 0)
        status = ChromaWriteEEPROMByte_M(block, 0, 0xA5);
    if (status == 0)
        status = ChromaReadEEPROMByte_M(block, 0, &check);
    if (status != 0)
        return status;
    writable = check == 0xA5;
    // Puts the original byte back; if the write had no effect, there is nothing to restore.
    if (writable)
        status = ChromaWriteEEPROMByte_M(block, 0, old);
    return status;
}

} // namespace

// Copying with memcpy makes odd offsets and the change of type legal in this and the next
// accessors. The offset is not checked against the size of the image.
uint16_t imageWord(const CaldataBlock* block, unsigned offset)
{
    uint16_t v;
    std::memcpy(&v, imageBytes(block) + offset, sizeof v);
    return v;
}
uint32_t imageLong(const CaldataBlock* block, unsigned offset)
{
    uint32_t v;
    std::memcpy(&v, imageBytes(block) + offset, sizeof v);
    return v;
}
float imageFloat(const CaldataBlock* block, unsigned offset)
{
    float v;
    std::memcpy(&v, imageBytes(block) + offset, sizeof v);
    return v;
}
// Four erased bytes read as all ones. The test must use the integer form, because as a float the
// pattern is NaN and compares unequal even to itself.
bool imageProgrammed(const CaldataBlock* block, unsigned offset)
{
    return imageLong(block, offset) != 0xFFFFFFFFu;
}
void setImageWord(CaldataBlock* block, unsigned offset, uint16_t value)
{
    std::memcpy(imageBytes(block) + offset, &value, sizeof value);
}
void setImageLong(CaldataBlock* block, unsigned offset, uint32_t value)
{
    std::memcpy(imageBytes(block) + offset, &value, sizeof value);
}

// The text starts at reply byte 1; byte 0 is left out. The caller's buffer needs room for the rest
// of the reply and the terminator, which is written even when the command fails.
int ChromaGetVersionString_M(CaldataBlock* block, char* versionText)
{
    PodReply reply;
    const int status = podCommand(block, { kVersionCommand }, reply);
    int n = 0;
    for (int i = 1; i < reply.length; ++i)
        versionText[n++] = static_cast<char>(reply.bytes[i]);
    versionText[n] = '\0';
    return status;
}

// isOpen becomes 1 as soon as the link is up, before the pod has answered. If a later step fails
// it stays 1, and the link is not closed here.
int ChromaOpenDevice_M(CaldataBlock* block, int index, char* versionText)
{
    int status = IOInit_M(block, index);
    if (status != 0)
        return status;
    block->header.isOpen = 1;
    block->header.timeoutWarningEnabled = 0;
    podSleepMs(kOpenSettleMs);
    status = ChromaGetVersionString_M(block, versionText);
    // Over USB an empty first answer gets one more try. If the text is still empty, type
    // identification returns kPodNoVersion.
    if (status == 0 && usb(block) && !versionText[0])
        status = ChromaGetVersionString_M(block, versionText);
    if (status != 0)
        return status;
    return ChromaDetermineCalibratorType_M(block, versionText);
}

// Opens without identifying the type or parsing the EEPROM, so the caller must run
// ChromaDetermineCalibratorType_M before ChromaInitialize_M.
int ChromaOpenDeviceEx_M(CaldataBlock* block, int index, char* versionText)
{
    int status = IOInit_M(block, index);
    if (status != 0)
        return status;
    block->header.isOpen = 1;
    block->header.timeoutWarningEnabled = 0;
    podSleepMs(kOpenSettleMs);
    status = ChromaGetVersionString_M(block, versionText);
    // Over USB the version is always asked for twice here, and the second answer replaces the
    // first.
    if (status == 0 && usb(block))
        status = ChromaGetVersionString_M(block, versionText);
    return status;
}

// Remembers the index, so a later ChromaOpenUSBCalibrator_M with useFirst 0 opens the same device.
int ChromaOpenUSBCalibratorEx_M(CaldataBlock* block, int index, char* versionText)
{
    block->header.deviceIndex = static_cast<uint16_t>(index);
    block->header.connectionKind = 1;
    return ChromaOpenDevice_M(block, index, versionText);
}

int ChromaOpenUSBCalibrator_M(CaldataBlock* block, char* versionText, uint8_t useFirst)
{
    block->header.connectionKind = 1;
    return ChromaOpenDevice_M(block, useFirst ? 0 : block->header.deviceIndex, versionText);
}

// Index 0 means USB; any other index selects connection kind 0.
int ChromaOpen_M(CaldataBlock* block, int index, char* versionText)
{
    block->header.connectionKind = index == 0 ? 1 : 0;
    return ChromaOpenDevice_M(block, index, versionText);
}

// Has the same effect as ChromaOpenUSBCalibrator_M with useFirst set.
int ChromaOpenUSBAdapter_M(CaldataBlock* block, char* versionText)
{
    block->header.connectionKind = 1;
    return ChromaOpenDevice_M(block, 0, versionText);
}

// Brings up the link only, with no settling time, version text or identification. It refuses a
// block that is already open and connection kinds other than 0 and 1.
int ChromaOpenComm_M(CaldataBlock* block, uint32_t connectionKind, int index)
{
    if (block->header.isOpen == 1)
        return kPodAlreadyOpen;
    if (connectionKind > 1)
        return kPodFailed;
    block->header.deviceIndex = static_cast<uint16_t>(index);
    block->header.connectionKind = connectionKind;
    const int status = IOInit_M(block, index);
    if (status != 0)
        return status;
    block->header.isOpen = 1;
    block->header.timeoutWarningEnabled = 0;
    return kPodOk;
}

int ChromaOpenExistingDevice_M(CaldataBlock* block, int handle)
{
    block->header.connectionKind = 0;
    return IOInitExisting_M(block, handle);
}

// isOpen is cleared first, so the block counts as closed even if closing the link reports an
// error.
int ChromaClose_M(CaldataBlock* block)
{
    block->header.isOpen = 0;
    return IOClose_M(block);
}

// Either pointer may be null if the caller does not want that value.
int ChromaGetTimeOut_M(CaldataBlock* block, uint8_t* byte, int32_t* value)
{
    if (byte)
        *byte = block->transport.timeoutByte;
    if (value)
        *value = block->transport.timeoutValue;
    return kPodOk;
}

int ChromaSendGetData_M(CaldataBlock* block, int ignored, const uint8_t* frame, int length, uint8_t* reply, int* replyLength)
{
    return IOSendGetData_M(block, ignored, frame, length, reply, replyLength);
}

const char* ChromaGetToolkitRev()
{
    return toolkit_rev;
}

// A fixed answer, not a test of the host.
int IsBigEndian()
{
    return 0;
}

// The order matters. The EEPROM size must be known before the parsers run, because they use it to
// decide whether page 2 exists, and the type must be set before the main parse, because it decides
// which fields are read.
int ChromaDetermineCalibratorType_M(CaldataBlock* block, const char* versionText)
{
    if (!versionText || !versionText[0])
        return kPodNoVersion;
    int status = ChromaDetermineEEPROMSize_M(block, &block->eeprom.eepromSize);
    uint8_t letter = 0;
    if (status == 0)
        status = ChromaReadEEPROMByte_M(block, eeprom::kModelLetter, &letter);
    if (status != 0)
        return status;
    CalHeaderFields& h = block->header;
    const int number = firmwareNumberFromVersion(versionText);
    // Texts of seven or more characters that start with '1' are kept out of the number ranges
    // below, whatever number they yield.
    const bool seven = std::strlen(versionText) >= 7 && versionText[0] == '1';
    bool writable = true;
    // For this range the result of the write test goes into type identification; elsewhere
    // writable stays true. The letter is read again after a successful test.
    if (!seven && within(number, 100, 141)) {
        if ((status = eepromWriteTest(block, writable)) != 0)
            return status;
        if (writable && (status = ChromaReadEEPROMByte_M(block, eeprom::kModelLetter, &letter)) != 0)
            return status;
    }
    // The status is dropped: a 128-byte part answers kPodEepromSizeTest here, and identification
    // goes on.
    if (!seven && within(number, 600, 629))
        MDParseEEPROMpage2_M(block);
    identifyCalibratorType(versionText, letter, writable, h.calibratorType, h.firmwareVersion);
    // This range takes its page 2 values from the extended EEPROM, so it returns before the
    // ordinary page 2 parse.
    if (!seven && within(number, 304, 329)) {
        if ((status = MDParseChromaEEPROM_M(block)) != 0)
            return status;
        return MDParseExtendedEEPROM_M(block);
    }
    if (h.calibratorType == 16)
        return GammaParsePS2EEPROM_M(block);
    if ((status = MDParseChromaEEPROM_M(block)) != 0)
        return status;
    // Stops here because MDParseEEPROMpage2_M reports a small part as an error, which would make a
    // good open fail.
    if (block->eeprom.eepromSize < 256)
        return kPodOk;
    return MDParseEEPROMpage2_M(block);
}

// Fills the image from the first page and, for types 23, 24 and 26 with structure version 32 or
// later, the fields of slots 2 and 3 and the slot names. Each chain stops at the first failing
// read, and the fields before it stay filled.
int MDParseChromaEEPROM_M(CaldataBlock* block)
{
    uint8_t serial[4];
    // The serial number is read twice, and the bytes of the second read are kept.
    int status = readRaw(block, eeprom::kSerial, 4, serial);
    if (status == 0)
        status = readRaw(block, eeprom::kSerial, 4, serial);
    if (status != 0)
        return status;
    MDConvertToLong(serial, &block->eeprom.serialNumber);
    using namespace image;
    if ((status = readLongs(block, eeprom::kMatrix1, 9, kMatrix1)) != 0
        || (status = readWords(block, eeprom::kClockPeriod, 5, kClockPeriod)) != 0
        || (status = readLongs(block, eeprom::kDate1, 1, kDate1)) != 0
        || (status = readLongs(block, eeprom::kMatrix2, 9, kMatrix2)) != 0
        || (status = readLongs(block, eeprom::kDate2, 1, kDate2)) != 0
        || (status = readLongs(block, eeprom::kTickLength, 1, kTickLength)) != 0
        || (status = readLongs(block, eeprom::kValue98, 1, kValue98)) != 0
        || (status = readByte(block, eeprom::kByte102, kByte102)) != 0
        || (status = readLongs(block, eeprom::kDark, 3, kDark)) != 0
        || (status = readByte(block, eeprom::kSensorConfig, kSensorConfig)) != 0
        || (status = readByte(block, eeprom::kModelLetter, kModelLetter)) != 0
        || (status = readWords(block, eeprom::kStructureVersion, 1, kStructureVersion)) != 0)
        return status;
    const uint16_t version = imageWord(block, kStructureVersion);
    // Page-2 fields of a 128-byte EEPROM would only be its first page again.
    if (version == kStructureNotProgrammed || version < 32 || !isType(block->header.calibratorType, { 23, 24, 26 })
        || block->eeprom.eepromSize < 256)
        return kPodOk;
    // The first two groups are the names of slots 1 and 0, the next two those of slots 2 and 3.
    // They stay raw because they are characters, not numbers to swap.
    if ((status = readQuad(block, eeprom::kAmbient, kBytes144)) != 0
        || (status = readQuad(block, eeprom::kAmbient + 4, kBytes144 + 4)) != 0
        || (status = readQuad(block, eeprom::kBytes204, kBytes204)) != 0
        || (status = readQuad(block, eeprom::kBytes248, kBytes248)) != 0
        || (status = readLongs(block, eeprom::kMatrix3, 9, kMatrix3)) != 0
        || (status = readLongs(block, eeprom::kMatrix4, 9, kMatrix4)) != 0
        || (status = readLongs(block, eeprom::kValue208, 1, kValue208)) != 0)
        return status;
    return readLongs(block, eeprom::kValue252, 1, kValue252);
}

int MDParseEEPROMpage2_M(CaldataBlock* block)
{
    // A 128-byte part has no page 2: its addresses would alias the first page.
    if (block->eeprom.eepromSize < 256)
        return kPodEepromSizeTest;
    // The same twelve bytes have two homes in the image: types 10, 11 and 12 keep them as
    // kSigmaFloats, the others as kTimeoutReadings. The type must therefore be set before this
    // call.
    const bool sigma = isType(block->header.calibratorType, { 10, 11, 12 });
    const int status = readLongs(block, eeprom::kPage2, 3, sigma ? image::kSigmaFloats : image::kTimeoutReadings);
    if (status != 0)
        return status;
    return readLongs(block, eeprom::kAmbient, 3, image::kAmbient);
}

// Reads three groups of three values, at 128 to 139, 144 to 155 and 156 to 167. The over-range
// values of the last group become thresholds in ChromaInitialize_M.
int MDParseExtendedEEPROM_M(CaldataBlock* block)
{
    int status = readExtendedLongs(block, 128, 3, image::kSigmaFloats);
    if (status == 0)
        status = readExtendedLongs(block, 144, 3, image::kAmbient);
    if (status == 0)
        status = readExtendedLongs(block, 156, 3, image::kOverrange);
    return status;
}

// Sets common defaults first, then lets the type override them. Early returns matter: a blank
// EEPROM, missing clock words or a failed PLL setting leave the fields further down as they were.
int ChromaInitialize_M(CaldataBlock* block)
{
    CalHeaderFields& h = block->header;
    PodReply reply;
    int status = podCommand(block, { kGetIntegrationTime }, reply);
    if (status != 0)
        return status;
    h.integrationTicks = replyCount(reply);
    h.numMeasToAvg = 1;
    h.numDarkMeas = 1;
    h.numFreqPeriods = 5;
    h.syncMode = 1;
    h.simModeNumEdges = 2048;
    const uint16_t structure = imageWord(block, image::kStructureVersion);
    // An unprogrammed structure version means that the image has nothing to derive values from;
    // initStatus 1 records this case.
    if (structure == kStructureNotProgrammed) {
        h.initStatus = 1;
        return kPodBlankEeprom;
    }
    // Matches the matrix loaded further down, which comes from slot 1.
    h.activeCalibration = 1;
    const uint32_t type = h.calibratorType;
    const bool onUsb = usb(block);
    const auto matrix1 = [&](int i) { return static_cast<double>(imageFloat(block, image::kMatrix1 + 4 * i)); };
    const auto dark = [&](int c) { return static_cast<double>(imageFloat(block, image::kDark + 4 * c)); };
    const uint16_t divisor = imageWord(block, image::kRefDivisor);

    // Type 5 gets only its two tick lengths here and then the common target at the end.
    if (type == 5) {
        h.integrationTickSeconds = onUsb ? 1e-6 : 3.2e-5;
        h.tickSeconds = 1e-6;
    } else if (type == 14 || type == 16) {
        h.integrationTickSeconds = 3.2e-5;
        h.tickSeconds = 1e-6;
        if (type == 14) {
            h.darkSignal[0] = dark(0);
            h.refIntegrationTicks[0] = divisor;
            // The divisor counts integration ticks of 32 microseconds: 31250 gives 31250 * 3.2e-5
            // = 1 second.
            h.refIntegrationSeconds[0] = divisor * 3.2e-5;
        } else {
            // Only the first dark value is tested, and it decides for all three channels.
            const bool programmed = imageProgrammed(block, image::kDark);
            for (int c = 0; c < 3; ++c) {
                h.darkSignal[c] = programmed ? dark(c) : 0.0;
                h.refIntegrationTicks[c] = divisor;
                h.refIntegrationSeconds[c] = divisor * 3.2e-5;
            }
        }
        // The first two factors change places: element 0 goes to index 1 and element 1 to index 0.
        // Element 0 also serves as the luminance factor.
        h.lumCalFactor = matrix1(0);
        h.wrLumFactor[1] = matrix1(0);
        h.wrLumFactor[0] = matrix1(1);
        h.wrLumFactor[2] = matrix1(2);
        // Replaces the default of 5 set above.
        h.numFreqPeriods = 30;
        h.lcdTargetTime = 1.0;
        h.lcdTargetTicks = type == 14 ? 1000000.0 : 1.0 / h.tickSeconds;
        return kPodOk;
    } else {
        // A tick length programmed in the EEPROM wins over the constants by type, but it is
        // trusted only from structure version 8 on. The fallback further down reads the clock
        // period as nanoseconds, so 250 gives 2.5e-7 seconds; its test is written as not greater
        // than zero so that a NaN is caught too.
        if (structure >= 8 && imageProgrammed(block, image::kTickLength))
            h.tickSeconds = imageFloat(block, image::kTickLength);
        else if (isType(type, { 2, 3, 6, 13 }))
            h.tickSeconds = 1e-6;
        else if (isType(type, { 4, 7, 8 }))
            h.tickSeconds = onUsb ? 3.3333333e-7 : 2.5e-7;
        else if (type == 10)
            h.tickSeconds = 2.5e-7;
        else if (type == 11)
            h.tickSeconds = 3.3333333e-7;
        // A type with no tick length of its own keeps the field's value; a fresh block has none, and
        // a zero tick would make every period target infinite: take the pod's own clock then.
        if (!(h.tickSeconds > 0) && imageWord(block, image::kClockPeriod) != 0)
            h.tickSeconds = imageWord(block, image::kClockPeriod) * 1e-9;
        // Dark values count only from structure version 13 on; otherwise the three channels start
        // from zero.
        const bool darkProgrammed = structure >= 13 && imageProgrammed(block, image::kDark);
        for (int c = 0; c < 3; ++c)
            h.darkSignal[c] = darkProgrammed ? dark(c) : 0.0;
        h.refreshFrequency = 0;
        h.numPeriodsToMeasure = 100;
        h.frequencyFlags = 0;
        if (isType(type, { 2, 3, 4, 9, 10, 11, 12, 19, 20, 22, 23, 24, 25, 26 })) {
            const uint16_t period = imageWord(block, image::kClockPeriod);
            uint16_t counts[3];
            for (int c = 0; c < 3; ++c)
                counts[c] = imageWord(block, image::kRefCounts + 2 * c);
            // A zero period or divisor would make the division below meaningless, and a zero count
            // would give a reference time of zero. The return comes before the matrix is loaded,
            // and initStatus 2 records the reason.
            if (!period || !divisor || !counts[0] || !counts[1] || !counts[2]) {
                h.initStatus = 2;
                return kPodNoClockWords;
            }
            h.initStatus = 0;
            // Ticks per reference count. With divisor 1000 and period 250, k is 1e11 / 250000 =
            // 400000, so a count of 10 gives 4000000 ticks, and at 250 ns each that is 1 second.
            // The cast keeps the product out of int, which two large 16-bit values would overflow.
            const double k = 1e11 / (static_cast<double>(divisor) * period);
            for (int c = 0; c < 3; ++c) {
                // Adding 0.5 before truncating rounds to the nearest tick.
                const double ticks = std::trunc(counts[c] * k + 0.5);
                // The limits are needed because converting a double outside the 32-bit range is
                // undefined. Divisor 1 and period 1 with a count of 1 already give 1e11 ticks,
                // which becomes 4294967295.
                h.refIntegrationTicks[c] = ticks <= 0 ? 0u : ticks >= 4294967295.0 ? 4294967295u : static_cast<uint32_t>(ticks);
                // In doubles: ticks times the period overflows 32 bits.
                h.refIntegrationSeconds[c] = static_cast<double>(h.refIntegrationTicks[c]) * period * 1e-9;
            }
            h.integrationTickSeconds = period * 1e-9;
            for (int i = 0; i < 9; ++i)
                h.matrix[i] = matrix1(i);
        } else if (type == 7) {
            // For type 7 the first three matrix places hold separate factors, not a matrix row.
            for (int i = 0; i < 3; ++i)
                h.wrLumFactor[i] = matrix1(i);
            // The USB value is 4/3 of the other, the same ratio as between this type's two fixed
            // tick lengths.
            h.integrationTickSeconds = onUsb ? 5e-6 : 3.75e-6;
        } else if (isType(type, { 6, 13, 8 })) {
            h.lumCalFactor = matrix1(0);
            h.integrationTickSeconds = imageWord(block, image::kClockPeriod) * 1e-9;
            h.darkSignal[0] = dark(0);
        } else if (type == 21) {
            h.integrationTickSeconds = 1e-6;
            // Type 21 uses eight of the nine matrix places as coefficients of one channel.
            for (int i = 0; i < 8; ++i)
                h.channel1Coeff[i] = matrix1(i);
        }
        if (type == 20) {
            // The three factors are used together or not at all: one blank value sets all of them
            // to 1.
            const bool all = imageProgrammed(block, image::kAmbient) && imageProgrammed(block, image::kAmbient + 4)
                && imageProgrammed(block, image::kAmbient + 8);
            for (int r = 0; r < 3; ++r)
                h.ambientFactor[r] = all ? imageFloat(block, image::kAmbient + 4 * r) : 1.0;
            // Each element is the mean of the slot 1 and slot 0 matrices, scaled by the factor of
            // its row: 2.0 and 4.0 with a factor of 1.5 give 3.0 * 1.5 = 4.5.
            // qipSelectCalibration_M copies the result when the ambient calibration is chosen.
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    h.ambientMatrix[3 * r + c] = (matrix1(3 * r + c) + imageFloat(block, image::kMatrix2 + 4 * (3 * r + c)))
                        / 2.0 * h.ambientFactor[r];
        }
        // Type 25 takes only the middle factor, tested on its own.
        if (type == 25)
            h.ambientFactor[1] = imageProgrammed(block, image::kAmbient + 4) ? imageFloat(block, image::kAmbient + 4) : 1.0;
        if (type == 22 || type == 25)
            h.syncMode = 2;
        if (isType(type, { 10, 11, 12 })) {
            h.numMeasToAvg = 1;
            // Replaces the single dark measurement set at the top.
            h.numDarkMeas = 50;
            h.sensorConfig = imageBytes(block)[image::kSensorConfig];
            // Type 10's over-range counts are never read (it has no extended parse): zero there
            // would flag every reading, so it counts as blank.
            bool anyBlank = false;
            for (int c = 0; c < 3; ++c)
                anyBlank |= !imageProgrammed(block, image::kOverrange + 4 * c) || imageLong(block, image::kOverrange + 4 * c) == 0;
            // One blank threshold puts the default in all three channels, so programmed and
            // default limits are never mixed.
            for (int c = 0; c < 3; ++c)
                h.overrangeThreshold[c] = anyBlank ? static_cast<int32_t>(kDefaultOverrangeThreshold)
                                                   : static_cast<int32_t>(imageLong(block, image::kOverrange + 4 * c));
            // Type 10 has no PLL registers; its PLL period is set by the frequency measurement.
            if (type != 10) {
                // A failure here returns before the timeout tick and the LCD target are set. The
                // wait that follows lets the PLL settle before the pod is used.
                if ((status = SigmaSetPLLPeriodEx_M(block, 60.0)) != 0)
                    return status;
                SigmaWaitForPLLToSettle_M(block);
            }
        }
        // Types outside both lists get zero, so a value from an earlier pod in the same block does
        // not linger.
        if (isType(type, { 19, 20, 21, 22, 25 }))
            h.timeoutTickSeconds = 0.001024;
        else if (isType(type, { 23, 24, 26 }))
            h.timeoutTickSeconds = onUsb ? 0.021845333333333335 : 0.016384;
        else
            h.timeoutTickSeconds = 0;
    }
    h.lcdTargetTime = 1.0;
    // The number of ticks in the one-second target: a tick of 2.5e-7 seconds gives 4000000. The
    // tick must be above zero by now, which is why the fallback to the pod's clock comes earlier.
    h.lcdTargetTicks = 1.0 / h.tickSeconds;
    return kPodOk;
}

int ChromaOpenDevice(int index, char* versionText) { return ChromaOpenDevice_M(&allocatedBlock, index, versionText); }
int ChromaOpenUSBCalibratorEx(int index, char* versionText)
{
    return ChromaOpenUSBCalibratorEx_M(&allocatedBlock, index, versionText);
}
// Passes useFirst as 1, so this form opens index 0 and ignores a remembered index.
int ChromaOpenUSBCalibrator(char* versionText) { return ChromaOpenUSBCalibrator_M(&allocatedBlock, versionText, 1); }
int ChromaOpen(int index, char* versionText) { return ChromaOpen_M(&allocatedBlock, index, versionText); }
int ChromaOpenUSBAdapter(char* versionText) { return ChromaOpenUSBAdapter_M(&allocatedBlock, versionText); }
int ChromaOpenDeviceEx(int index, char* versionText) { return ChromaOpenDeviceEx_M(&allocatedBlock, index, versionText); }
int ChromaOpenComm(uint32_t connectionKind, int index) { return ChromaOpenComm_M(&allocatedBlock, connectionKind, index); }
int ChromaOpenExistingDevice(int handle) { return ChromaOpenExistingDevice_M(&allocatedBlock, handle); }
int ChromaClose() { return ChromaClose_M(&allocatedBlock); }
int ChromaGetVersionString(char* versionText) { return ChromaGetVersionString_M(&allocatedBlock, versionText); }
int ChromaDetermineCalibratorType(const char* versionText)
{
    return ChromaDetermineCalibratorType_M(&allocatedBlock, versionText);
}
int MDParseChromaEEPROM() { return MDParseChromaEEPROM_M(&allocatedBlock); }
int MDParseEEPROMpage2() { return MDParseEEPROMpage2_M(&allocatedBlock); }
int MDParseExtendedEEPROM() { return MDParseExtendedEEPROM_M(&allocatedBlock); }
int ChromaInitialize() { return ChromaInitialize_M(&allocatedBlock); }

int ChromaSendDataOnly_M(CaldataBlock* block, const uint8_t* bytes, int length)
{
    return IOSendData_M(block, bytes, length);
}
int ChromaClearBuffer_M(CaldataBlock* block) { return IOClearBuffer_M(block); }
int ChromaExistingClose_M(CaldataBlock* block) { return IOCloseExisting_M(block); }
// There is no handle to give out, so the caller gets 0 together with success.
int ChromaGetPortHandle_M(CaldataBlock*, int* handle)
{
    *handle = 0;
    return kPodOk;
}
// Accepts the values and drops them; what ChromaGetTimeOut_M returns does not change. The next
// three functions have no effect either.
int ChromaSetTimeOut_M(CaldataBlock*, uint8_t, int32_t) { return kPodOk; }
int ChromaSetMeasurementTimeOut_M(CaldataBlock*, int32_t) { return kPodOk; }
void ChromaSetCommDebugging_M(CaldataBlock*, int) {}
void ChromaSendSerialHeader_M(CaldataBlock*) {}
int ChromaSendDataOnly(const uint8_t* bytes, int length) { return ChromaSendDataOnly_M(&allocatedBlock, bytes, length); }
int ChromaClearBuffer() { return ChromaClearBuffer_M(&allocatedBlock); }
int ChromaExistingClose() { return ChromaExistingClose_M(&allocatedBlock); }
int ChromaGetPortHandle(int* handle) { return ChromaGetPortHandle_M(&allocatedBlock, handle); }
int ChromaSetTimeOut(uint8_t byte, int32_t value) { return ChromaSetTimeOut_M(&allocatedBlock, byte, value); }
int ChromaSetMeasurementTimeOut(int32_t value) { return ChromaSetMeasurementTimeOut_M(&allocatedBlock, value); }
void ChromaSetCommDebugging(int on) { ChromaSetCommDebugging_M(&allocatedBlock, on); }
void ChromaSendSerialHeader() { ChromaSendSerialHeader_M(&allocatedBlock); }

int ChromaGetTimeOut(uint8_t* byte, int32_t* value) { return ChromaGetTimeOut_M(&allocatedBlock, byte, value); }
// The first argument is only handed on to the transport.
int ChromaSendGetData(int ignored, const uint8_t* frame, int length, uint8_t* reply, int* replyLength)
{
    return ChromaSendGetData_M(&allocatedBlock, ignored, frame, length, reply, replyLength);
}

} // namespace meridel::pod
