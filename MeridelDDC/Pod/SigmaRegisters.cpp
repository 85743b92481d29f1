/*
 * Turns register reads and writes into short command frames for a pod and unpacks the values from
 * its replies. Except for the settle loop and the dark-current read, the pod calls go through
 * send, which first tests that the block is open and its type allowed, then hands the frame to
 * podCommand. SigmaSetPLLPeriodEx_M gets N and R from pllSettingFor and writes C, N and R in that
 * order. SigmaWaitForPLLToSettle_M polls the lock level and keeps its progress in the block
 * header; SigmaSetDarkCurrent_M runs that wait before it writes.
 */
#include "SigmaRegisters.h"

#include "PodEeprom.h"
#include "UsbTransport.h"

#include <cmath>

namespace meridel::pod {

namespace {

// The pod types a command accepts; each call names its set, so support for a new type is granted
// call by call.
enum TypeSet { kType10, kTypes11And12, kTypes10To12, kType11 };

bool inSet(uint32_t type, TypeSet set)
{
    switch (set) {
    case kType10:
        return type == 10;
    case kTypes11And12:
        return type == 11 || type == 12;
    case kTypes10To12:
        return type >= 10 && type <= 12;
    case kType11:
        return type == 11;
    }
    return false;
}

// -509 before -504, as every call of this layer answers.
int check(const CaldataBlock* block, TypeSet set)
{
    // The null test has to come first, as the header is read right after it; a missing block and a
    // closed one give the same answer.
    if (!block || !block->header.isOpen)
        return kPodNotOpen;
    return inSet(block->header.calibratorType, set) ? kPodOk : kPodNotSupported;
}

// Only bits 8 to 15 survive the cast: 0x12345 gives 0x23 here and 0x45 from lo, so a frame carries
// the low 16 bits of an address.
uint8_t hi(uint32_t v) { return static_cast<uint8_t>(v >> 8); }
uint8_t lo(uint32_t v) { return static_cast<uint8_t>(v); }

// Refuses before anything is sent, so a closed block or a wrong type costs no USB traffic.
int send(CaldataBlock* block, TypeSet set, std::initializer_list<uint8_t> frame, PodReply* out = nullptr)
{
    int status = check(block, set);
    if (status != 0)
        return status;
    PodReply reply;
    status = podCommand(block, frame, reply);
    // The reply is handed out even when the command failed, so callers test the status before they
    // use its bytes.
    if (out)
        *out = reply;
    return status;
}

// The value travels high byte first: 0x01020304 follows the code as 1, 2, 3, 4.
int sendLong(CaldataBlock* block, TypeSet set, uint8_t code, uint32_t value)
{
    return send(block, set, { code, static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16), hi(value), lo(value) });
}

// The answer is taken from reply byte 1. On failure, the caller's variable keeps its old value; a
// null pointer just drops the result.
int getByte(CaldataBlock* block, TypeSet set, uint8_t code, uint8_t* value)
{
    PodReply reply;
    const int status = send(block, set, { code }, &reply);
    if (status == 0 && value)
        *value = reply.bytes[1];
    return status;
}

int getWord(CaldataBlock* block, TypeSet set, uint8_t code, uint16_t* value)
{
    PodReply reply;
    const int status = send(block, set, { code }, &reply);
    if (status == 0 && value)
        MDConvertToWord(reply.bytes + 1, value);
    return status;
}

} // namespace

// Searches for the n and r whose frequency r * 750000 / n comes closest to 2560 times the refresh.
// For 60 Hz the target is 153600; n = 376 gives 77.0048, so r = 77 and 153590.4, off by about
// 0.006 %.
PllSetting pllSettingFor(double refreshHz)
{
    double f = refreshHz;
    // Halved once at most: 144 becomes 72 and 240 becomes 120, while 120 itself stays.
    if (f > 120.0)
        f /= 2.0;
    const double target = 2560.0 * f;
    double best = 100.0;
    // The pair returned when no candidate wins, as with a NaN refresh, whose comparisons all fail.
    // It is also the result for 60 Hz.
    PllSetting setting { 376, 77 };
    for (int n = 350; n <= 400; ++n) {
        const double r0 = std::round(target / kPllReferenceClock * n);
        for (double r : { r0, r0 + 1.0 }) {
            // A very low refresh rounds r0 to 0, and r is a divisor in the error below.
            if (r <= 0.0)
                continue;
            const double error = std::fabs(1.0 - target / (r * kPllReferenceClock / n));
            // Strictly less, so on a tie the smaller n, and for the same n the smaller r, is kept.
            if (error < best) {
                best = error;
                setting = { static_cast<uint16_t>(n), static_cast<uint16_t>(r) };
            }
        }
    }
    return setting;
}

int SigmaSetPLLPeriod_M(CaldataBlock* block, uint32_t period)
{
    return sendLong(block, kType10, 17, period);
}

int SigmaGetPLLPeriod_M(CaldataBlock* block, uint32_t* period)
{
    PodReply reply;
    const int status = send(block, kType10, { 18 }, &reply);
    if (status == 0 && period)
        *period = replyCount(reply);
    return status;
}

// The check comes first so that a refused call skips the search. The three writes are separate
// commands: when one fails or its value is out of range, the registers before it keep their new
// values.
int SigmaSetPLLPeriodEx_M(CaldataBlock* block, double refreshHz)
{
    int status = check(block, kTypes11And12);
    if (status != 0)
        return status;
    const PllSetting setting = pllSettingFor(refreshHz);
    if ((status = SigmaSetPLLRegisterC_M(block, 240)) != 0 || (status = SigmaSetPLLRegisterN_M(block, setting.n)) != 0)
        return status;
    return SigmaSetPLLRegisterR_M(block, setting.r);
}

int SigmaSetPLLRegisterC_M(CaldataBlock* block, uint8_t c)
{
    return send(block, kTypes11And12, { 30, c });
}

int SigmaGetPLLRegisterC_M(CaldataBlock* block, uint8_t* c)
{
    return getByte(block, kTypes11And12, 31, c);
}

// The pod is checked before the argument, so a closed block answers kPodNotOpen even for a bad n.
// 40 is the lowest value accepted.
int SigmaSetPLLRegisterN_M(CaldataBlock* block, uint16_t n)
{
    const int status = check(block, kTypes11And12);
    if (status != 0)
        return status;
    if (n < 40)
        return kPodArgumentOutOfRange;
    return send(block, kTypes11And12, { 32, hi(n), lo(n) });
}

int SigmaGetPLLRegisterN_M(CaldataBlock* block, uint16_t* n)
{
    return getWord(block, kTypes11And12, 33, n);
}

int SigmaSetPLLRegisterR_M(CaldataBlock* block, uint16_t r)
{
    const int status = check(block, kTypes11And12);
    if (status != 0)
        return status;
    // R may be 1 or 6 to 32766; 0, 2 to 5 and 32767 upwards are refused before sending.
    if (r != 1 && (r < 6 || r > 32766))
        return kPodArgumentOutOfRange;
    return send(block, kTypes11And12, { 34, hi(r), lo(r) });
}

int SigmaGetPLLRegisterR_M(CaldataBlock* block, uint16_t* r)
{
    return getWord(block, kTypes11And12, 35, r);
}

int SigmaReadLockDetect_M(CaldataBlock* block, uint8_t* level)
{
    return getByte(block, kTypes11And12, 36, level);
}

// Polls command 36 until enough good levels have been seen or time runs out. pllStatus is -1 while
// it runs, and pllElapsed holds the whole seconds so far.
int SigmaWaitForPLLToSettle_M(CaldataBlock* block)
{
    if (!block)
        return kPodNotOpen;
    CalHeaderFields& h = block->header;
    h.pllStatus = -1;
    if (!h.isOpen) {
        h.pllStatus = kPodNotOpen;
        return kPodNotOpen;
    }
    if (!inSet(h.calibratorType, kTypes10To12))
        return kPodNotSupported;
    h.pllElapsed = 0;
    // Both ends are floored to whole seconds, so the limit depends on the starting fraction: from
    // 10.9 the start is 10 and the wait gives up once the clock reaches 17, after 6.1 seconds;
    // from 10.0 it takes 7.
    const double start = std::floor(podClockSeconds());
    int good = 0;
    // Type 10 passes the test above but not this one, so it drops straight to kPodNotSupported.
    // The open flag is read again on each pass, so a block closed meanwhile ends the wait.
    while (h.isOpen && inSet(h.calibratorType, kTypes11And12)) {
        uint8_t level = 0;
        PodReply reply;
        if (podCommand(block, { 36 }, reply) != 0)
            break;
        level = reply.bytes[1];
        // Good readings add up and a low one does not reset the count, so they need not be
        // consecutive. A level of 201 counts, 200 does not. With three pauses between four
        // readings, success takes at least about 150 ms.
        if (level > kPllLockLevel && ++good >= kPllGoodReadings) {
            h.pllStatus = kPodOk;
            return kPodOk;
        }
        h.pllElapsed = static_cast<int32_t>(std::floor(podClockSeconds()) - start);
        if (h.pllElapsed > kPllSettleSeconds) {
            h.pllStatus = kPodPllNotLocked;
            return kPodPllNotLocked;
        }
        podSleepMs(kPllPollMs);
    }
    // A failed command ends here too, with the same status as an unsupported type.
    h.pllStatus = kPodNotSupported;
    return kPodNotSupported;
}

int SigmaSetDarkCurrent_M(CaldataBlock* block, uint32_t red, uint32_t green, uint32_t blue)
{
    int status = check(block, kTypes10To12);
    if (status != 0)
        return status;
    // The result is deliberately left out of the status: type 10 always gets kPodNotSupported from
    // the wait, so returning on it would shut that type out of the writes below. The writes also
    // follow when the PLL has not locked.
    SigmaWaitForPLLToSettle_M(block);
    if ((status = sendLong(block, kTypes10To12, 21, red)) != 0 || (status = sendLong(block, kTypes10To12, 22, green)) != 0)
        return status;
    return sendLong(block, kTypes10To12, 23, blue);
}

// Reads the values from EEPROM bytes 103 to 114, four per colour: red from 103, green from 107,
// blue from 111.
int SigmaGetDarkCurrent_M(CaldataBlock* block, uint32_t* red, uint32_t* green, uint32_t* blue)
{
    int status = check(block, kTypes10To12);
    if (status != 0)
        return status;
    // Type 10 succeeds without touching the outputs, so callers should set them beforehand.
    if (block->header.calibratorType == 10)
        return kPodOk;
    uint8_t bytes[12] = {};
    for (int i = 0; i < 12; ++i)
        if ((status = ChromaReadEEPROMByte_M(block, static_cast<uint8_t>(103 + i), bytes + i)) != 0)
            return status;
    // Outputs are filled only after all twelve bytes have arrived, so a failed read changes none
    // of them. Null pointers are skipped.
    uint32_t* outs[3] = { red, green, blue };
    for (int c = 0; c < 3; ++c)
        if (outs[c])
            MDConvertToLong(bytes + 4 * c, outs[c]);
    return kPodOk;
}

int SigmaSetMeasDataFormat_M(CaldataBlock* block, uint8_t format)
{
    return send(block, kTypes10To12, { 26, format });
}
int SigmaGetMeasDataFormat_M(CaldataBlock* block, uint8_t* format)
{
    return getByte(block, kTypes10To12, 27, format);
}
// Trigger mode is accepted for type 11 alone, unlike the data format above.
int SigmaSetTriggerMode_M(CaldataBlock* block, uint8_t mode)
{
    return send(block, kType11, { 28, mode });
}
int SigmaGetTriggerMode_M(CaldataBlock* block, uint8_t* mode)
{
    return getByte(block, kType11, 29, mode);
}

int SigmaReadExtendedEEPROMByte_M(CaldataBlock* block, uint32_t address, uint8_t* value)
{
    PodReply reply;
    const int status = send(block, kTypes10To12, { 20, hi(address), lo(address) }, &reply);
    // Here the value sits in reply byte 3, not in byte 1 as getByte expects.
    if (status == 0 && value)
        *value = reply.bytes[3];
    return status;
}

// Reads the byte first and sends no write when it already matches, which spares the EEPROM a write
// cycle. A failed read also ends the call, so nothing is written unless the old value is known.
int SigmaWriteExtendedEEPROMByte_M(CaldataBlock* block, uint32_t address, uint8_t value)
{
    uint8_t stored = 0;
    const int status = SigmaReadExtendedEEPROMByte_M(block, address, &stored);
    if (status != 0 || stored == value)
        return status;
    return send(block, kTypes10To12, { 19, hi(address), lo(address), value });
}

// Narrower than the single-byte read: type 10 is refused. The buffer must hold count bytes; after
// a failure it keeps those read so far.
int SigmaReadEEPROM_M(CaldataBlock* block, uint32_t start, int16_t count, uint8_t* buffer)
{
    int status = check(block, kTypes11And12);
    if (status != 0)
        return status;
    // Only the upper limit is tested; a zero or negative count skips the loop and returns kPodOk.
    if (count > kSigmaMaxEepromRead)
        return kPodFailed;
    for (int i = 0; i < count; ++i)
        if ((status = SigmaReadExtendedEEPROMByte_M(block, start + static_cast<uint32_t>(i), buffer + i)) != 0)
            return status;
    return kPodOk;
}

// The forwards from here on share allocatedBlock, so a settle wait through one of them leaves its
// pllStatus and pllElapsed in that block.
int SigmaSetPLLPeriod(uint32_t period) { return SigmaSetPLLPeriod_M(&allocatedBlock, period); }
int SigmaGetPLLPeriod(uint32_t* period) { return SigmaGetPLLPeriod_M(&allocatedBlock, period); }
int SigmaSetPLLPeriodEx(double refreshHz) { return SigmaSetPLLPeriodEx_M(&allocatedBlock, refreshHz); }
int SigmaSetPLLRegisterC(uint8_t c) { return SigmaSetPLLRegisterC_M(&allocatedBlock, c); }
int SigmaGetPLLRegisterC(uint8_t* c) { return SigmaGetPLLRegisterC_M(&allocatedBlock, c); }
int SigmaSetPLLRegisterN(uint16_t n) { return SigmaSetPLLRegisterN_M(&allocatedBlock, n); }
int SigmaGetPLLRegisterN(uint16_t* n) { return SigmaGetPLLRegisterN_M(&allocatedBlock, n); }
int SigmaSetPLLRegisterR(uint16_t r) { return SigmaSetPLLRegisterR_M(&allocatedBlock, r); }
int SigmaGetPLLRegisterR(uint16_t* r) { return SigmaGetPLLRegisterR_M(&allocatedBlock, r); }
int SigmaReadLockDetect(uint8_t* level) { return SigmaReadLockDetect_M(&allocatedBlock, level); }
int SigmaWaitForPLLToSettle() { return SigmaWaitForPLLToSettle_M(&allocatedBlock); }
int SigmaSetDarkCurrent(uint32_t red, uint32_t green, uint32_t blue)
{
    return SigmaSetDarkCurrent_M(&allocatedBlock, red, green, blue);
}
int SigmaGetDarkCurrent(uint32_t* red, uint32_t* green, uint32_t* blue)
{
    return SigmaGetDarkCurrent_M(&allocatedBlock, red, green, blue);
}
int SigmaSetMeasDataFormat(uint8_t format) { return SigmaSetMeasDataFormat_M(&allocatedBlock, format); }
int SigmaGetMeasDataFormat(uint8_t* format) { return SigmaGetMeasDataFormat_M(&allocatedBlock, format); }
int SigmaSetTriggerMode(uint8_t mode) { return SigmaSetTriggerMode_M(&allocatedBlock, mode); }
int SigmaGetTriggerMode(uint8_t* mode) { return SigmaGetTriggerMode_M(&allocatedBlock, mode); }
int SigmaReadExtendedEEPROMByte(uint32_t address, uint8_t* value)
{
    return SigmaReadExtendedEEPROMByte_M(&allocatedBlock, address, value);
}
int SigmaWriteExtendedEEPROMByte(uint32_t address, uint8_t value)
{
    return SigmaWriteExtendedEEPROMByte_M(&allocatedBlock, address, value);
}
int SigmaReadEEPROM(uint32_t start, int16_t count, uint8_t* buffer)
{
    return SigmaReadEEPROM_M(&allocatedBlock, start, count, buffer);
}

} // namespace meridel::pod
