// Byte access to a pod's EEPROM and the registers of the frequency-locked pods, on simulated
// pods over the real frame exchange.
#include "PodRig.h"
#include "SigmaRegisters.h"

#include <gtest/gtest.h>

#include <vector>

using namespace meridel;
using podtest::PodRig;

namespace {

// Checks byte-level EEPROM access and the PLL, dark current and trigger calls by their effect on a
// simulated pod: the values returned, the bytes left in the chip and the frames it received. A
// frame is a count byte, a code and the arguments, the count covering all that follows it, as in {
// 3, 7, 9, 0x78 }. Several tests clear the frame list before a call to see only what that call
// sent. openRaw is given the type directly, so one pod can be opened as different types, and each
// opened block is closed before the next one opens.
std::vector<uint8_t> frame(std::initializer_list<uint8_t> bytes)
{
    return bytes;
}

} // namespace

TEST(PodEeprom, SizeTestFindsAliasingAndRestoresBytes)
{
    struct Case {
        const char* name;
        unsigned chipSize;
        uint8_t byte0, byte128;
        bool readOnly;
        uint16_t size;
        int status;
    } cases[] = {
        { "128 aliases 0", 128, 0x42, 0x42, false, 128, 0 },
        { "256 differing", 256, 0x10, 0x20, false, 256, 0 },
        { "256 equal", 256, 0x33, 0x33, false, 256, 0 },
        { "byte 0 keeps nothing", 128, 0x00, 0x00, true, 0, pod::kPodEepromSizeTest },
    };
    // On a 128-byte chip address 128 reaches byte 0 again. The 256-byte row with equal bytes shows
    // that matching contents alone are no proof of this, so the size test has to write; on the
    // read-only chip the write does not stick, and the result is size 0 with an error status.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PodRig rig;
        auto chip = rig.attach("5.19", c.chipSize);
        chip->eeprom[0] = c.byte0;
        if (c.chipSize == 256)
            chip->eeprom[128] = c.byte128;
        chip->readOnlyEeprom = c.readOnly;
        pod::CaldataBlock block {};
        rig.openRaw(block, 4);
        uint16_t size = 999;
        EXPECT_EQ(pod::ChromaDetermineEEPROMSize_M(&block, &size), c.status);
        EXPECT_EQ(size, c.size);
        // The size test changes bytes to find the size, so both cells it may have touched must
        // hold their old values afterwards.
        EXPECT_EQ(chip->eeprom[0], c.byte0);
        if (c.chipSize == 256) {
            EXPECT_EQ(chip->eeprom[128], c.byte128);
        }
        pod::IOClose_M(&block);
    }
}

TEST(PodEeprom, ReadsRetryOnAWrongEchoAndWritesOnlyWhatDiffers)
{
    PodRig rig;
    auto chip = rig.attach("5.19");
    chip->eeprom[9] = 0x77;
    pod::CaldataBlock block {};
    rig.openRaw(block, 4);

    uint8_t value = 0;
    ASSERT_EQ(pod::ChromaReadEEPROMByte_M(&block, 9, &value), 0);
    EXPECT_EQ(value, 0x77);
    EXPECT_EQ(chip->frames.back(), frame({ 2, 8, 9 }));

    chip->frames.clear();
    // Replies now carry a wrong echo, so the read uses up its kEepromReadSends attempts, the first
    // send included.
    chip->echoMismatch = true;
    value = 0;
    EXPECT_EQ(pod::ChromaReadEEPROMByte_M(&block, 9, &value), 0) << "the last reply's value stands";
    EXPECT_EQ(chip->framesWithCode(8), pod::kEepromReadSends);
    EXPECT_EQ(value, 0x77);
    // Turned off before the writes, since ChromaWriteEEPROMByte_M reads the byte first to compare
    // it.
    chip->echoMismatch = false;

    chip->frames.clear();
    EXPECT_EQ(pod::ChromaWriteEEPROMByte_M(&block, 9, 0x77), 0);
    EXPECT_EQ(chip->framesWithCode(7), 0) << "a byte holding the value is not written";
    EXPECT_EQ(pod::ChromaWriteEEPROMByte_M(&block, 9, 0x78), 0);
    // The write is the last frame, so no read-back follows it.
    EXPECT_EQ(chip->frames.back(), frame({ 3, 7, 9, 0x78 }));
    chip->frames.clear();
    // The byte holds 0x78 already; the forced write sends its single frame without reading first.
    EXPECT_EQ(pod::ChromaForceWriteEEPROMByte_M(&block, 9, 0x78), 0);
    EXPECT_EQ(chip->frames, std::vector<std::vector<uint8_t>> { frame({ 3, 7, 9, 0x78 }) });
    pod::IOClose_M(&block);

    uint8_t none = 0;
    EXPECT_EQ(pod::ChromaReadEEPROMByte_M(&block, 9, &none), pod::kPodNotOpen) << "a closed transport passes through";
}

TEST(PodEeprom, ExtendedEepromOnlyOnTypesTenToTwelve)
{
    PodRig rig;
    auto chip = rig.attach("3.10");
    chip->extendedEeprom[0x1234] = 0x5C;
    // 9 and 13 lie just outside the supported range of 10 to 12.
    for (uint32_t type : { 4u, 9u, 13u, 23u }) {
        pod::CaldataBlock block {};
        rig.openRaw(block, type);
        uint8_t value = 0, bytes[4] = {};
        EXPECT_EQ(pod::ChromaReadExtendedEEPROMByte_M(&block, 0x1234, &value), pod::kPodNotSupported) << type;
        EXPECT_EQ(pod::ChromaWriteExtendedEEPROMByte_M(&block, 0x1234, 1), pod::kPodNotSupported) << type;
        EXPECT_EQ(pod::ChromaReadEEPROM_M(&block, 0, 4, bytes), pod::kPodNotSupported) << type;
        pod::IOClose_M(&block);
    }
    pod::CaldataBlock block {};
    rig.openRaw(block, 11);
    uint8_t value = 0;
    ASSERT_EQ(pod::ChromaReadExtendedEEPROMByte_M(&block, 0x1234, &value), 0);
    EXPECT_EQ(value, 0x5C);
    // Extended addresses take two bytes, high byte first: 0x1234 goes out as 0x12, 0x34.
    EXPECT_EQ(chip->frames.back(), frame({ 3, 20, 0x12, 0x34 }));
    EXPECT_EQ(pod::ChromaWriteExtendedEEPROMByte_M(&block, 0x1235, 0xA0), 0);
    EXPECT_EQ(chip->frames.back(), frame({ 4, 19, 0x12, 0x35, 0xA0 }));
    uint8_t bytes[3] = {};
    // The second number is an end address that is not read itself: 0x1234 to 0x1237 gives three
    // bytes. SigmaReadEEPROM_M takes a count in that place.
    ASSERT_EQ(pod::ChromaReadEEPROM_M(&block, 0x1234, 0x1237, bytes), 0);
    EXPECT_EQ(bytes[0], 0x5C);
    EXPECT_EQ(bytes[1], 0xA0);
    EXPECT_EQ(bytes[2], 0xFF);
    pod::IOClose_M(&block);
}

TEST(PodEeprom, BigEndianConversions)
{
    // Four different bytes make a wrong order visible, and the word takes just the first two.
    const uint8_t bytes[4] = { 0x3F, 0xC0, 0x00, 0x01 };
    uint16_t word = 0;
    pod::MDConvertToWord(bytes, &word);
    EXPECT_EQ(word, 0x3FC0);
    uint32_t value = 0;
    pod::MDConvertToLong(bytes, &value);
    EXPECT_EQ(value, 0x3FC00001u);
    const uint8_t onePointFive[4] = { 0x3F, 0xC0, 0x00, 0x00 };
    float f = 0;
    pod::MDConvertToFloat(onePointFive, &f);
    // 1.5 is exact in binary, so the floats can be compared for equality.
    EXPECT_EQ(f, 1.5f);
    uint8_t back[4] = {};
    pod::MDConvertFromFloat(1.5f, back);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 4), std::vector<uint8_t>(onePointFive, onePointFive + 4));
}

TEST(SigmaRegisters, RegisterRangesAndFrames)
{
    PodRig rig;
    auto chip = rig.attach("3.10");
    pod::CaldataBlock block {};
    rig.openRaw(block, 11);

    struct Case {
        const char* name;
        bool isN;
        uint16_t value;
        int status;
    } cases[] = {
        { "N 39", true, 39, pod::kPodArgumentOutOfRange },
        { "N 40", true, 40, 0 },
        { "R 0", false, 0, pod::kPodArgumentOutOfRange },
        { "R 1", false, 1, 0 },
        { "R 5", false, 5, pod::kPodArgumentOutOfRange },
        { "R 6", false, 6, 0 },
        { "R 32766", false, 32766, 0 },
        { "R 32767", false, 32767, pod::kPodArgumentOutOfRange },
    };
    // The rows sit on the borders: N is refused at 39 and taken at 40. R takes 1, refuses 5, takes
    // 6 and 32766, and refuses 0 and 32767.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chip->frames.clear();
        const int status = c.isN ? pod::SigmaSetPLLRegisterN_M(&block, c.value) : pod::SigmaSetPLLRegisterR_M(&block, c.value);
        EXPECT_EQ(status, c.status);
        if (c.status != 0) {
            EXPECT_TRUE(chip->frames.empty()) << "nothing is sent for a value out of range";
            // Leaves before frames.back(), which must not be called on an empty list.
            continue;
        }
        const uint8_t code = c.isN ? 32 : 34;
        // The value travels high byte first: 32766 is 0x7FFE and goes out as 0x7F, 0xFE.
        EXPECT_EQ(chip->frames.back(), frame({ 3, code, uint8_t(c.value >> 8), uint8_t(c.value & 0xFF) }));
        uint16_t back = 0;
        EXPECT_EQ(c.isN ? pod::SigmaGetPLLRegisterN_M(&block, &back) : pod::SigmaGetPLLRegisterR_M(&block, &back), 0);
        EXPECT_EQ(back, c.value);
    }

    ASSERT_EQ(pod::SigmaSetDarkCurrent_M(&block, 0x01020304, 5, 6), 0);
    EXPECT_EQ(chip->darkRegister[0], 0x01020304u);
    EXPECT_EQ(chip->darkRegister[2], 6u);
    // Setting goes to the pod's dark registers, but reading comes from the EEPROM longs at 103,
    // 107 and 111, so the values read below are not the ones set above.
    chip->putLong(103, 11);
    chip->putLong(107, 22);
    chip->putLong(111, 0xA0B0C0D0);
    uint32_t r = 0, g = 0, b = 0;
    ASSERT_EQ(pod::SigmaGetDarkCurrent_M(&block, &r, &g, &b), 0);
    EXPECT_EQ(r, 11u);
    EXPECT_EQ(g, 22u);
    EXPECT_EQ(b, 0xA0B0C0D0u);

    uint8_t mode = 0;
    ASSERT_EQ(pod::SigmaSetTriggerMode_M(&block, 3), 0);
    ASSERT_EQ(pod::SigmaGetTriggerMode_M(&block, &mode), 0);
    EXPECT_EQ(mode, 3);

    chip->extendedEeprom[500] = 9;
    chip->frames.clear();
    EXPECT_EQ(pod::SigmaWriteExtendedEEPROMByte_M(&block, 500, 9), 0);
    EXPECT_EQ(chip->framesWithCode(19), 0) << "the stored value is not written again";
    chip->frames.clear();
    // Larger than the refused count of 8193, so even a read that went ahead would stay inside the
    // buffer.
    std::vector<uint8_t> buffer(8200);
    EXPECT_EQ(pod::SigmaReadEEPROM_M(&block, 0, 8193, buffer.data()), pod::kPodFailed);
    EXPECT_TRUE(chip->frames.empty());
    // Reads three bytes from 499, so index 1 is address 500, which was given the 9 above.
    ASSERT_EQ(pod::SigmaReadEEPROM_M(&block, 499, 3, buffer.data()), 0);
    EXPECT_EQ(buffer[1], 9);
    pod::IOClose_M(&block);
}

TEST(SigmaRegisters, TypeAndOpenChecks)
{
    PodRig rig;
    rig.attach("3.00");
    pod::CaldataBlock closed {};
    // Set by hand because this block is not opened: with a fitting type, the open check is what
    // refuses the calls.
    closed.header.calibratorType = 11;
    uint8_t c = 0;
    EXPECT_EQ(pod::SigmaSetPLLPeriodEx_M(&closed, 60.0), pod::kPodNotOpen);
    EXPECT_EQ(pod::SigmaWaitForPLLToSettle_M(&closed), pod::kPodNotOpen);
    // The lock wait stores its result in the header as well as returning it.
    EXPECT_EQ(closed.header.pllStatus, pod::kPodNotOpen);

    pod::CaldataBlock type10 {};
    rig.openRaw(type10, 10);
    EXPECT_EQ(pod::SigmaSetPLLPeriodEx_M(&type10, 60.0), pod::kPodNotSupported);
    EXPECT_EQ(pod::SigmaGetPLLRegisterC_M(&type10, &c), pod::kPodNotSupported);
    EXPECT_EQ(pod::SigmaSetTriggerMode_M(&type10, 1), pod::kPodNotSupported);
    EXPECT_EQ(pod::SigmaWaitForPLLToSettle_M(&type10), pod::kPodNotSupported);
    EXPECT_EQ(type10.header.pllStatus, pod::kPodNotSupported);
    // Type 10 accepts a period value directly, although it refuses the search by refresh rate, the
    // C register, the trigger mode and the lock wait.
    ASSERT_EQ(pod::SigmaSetPLLPeriod_M(&type10, 0x00ABCDEF), 0);
    uint32_t period = 0;
    ASSERT_EQ(pod::SigmaGetPLLPeriod_M(&type10, &period), 0);
    EXPECT_EQ(period, 0x00ABCDEFu);
    // Starting at 7 shows that type 10 returns 0 without delivering data, so a caller has to
    // preset its variables.
    uint32_t r = 7, g = 7, b = 7;
    EXPECT_EQ(pod::SigmaGetDarkCurrent_M(&type10, &r, &g, &b), 0);
    EXPECT_EQ(r, 7u) << "type 10 writes nothing";
    pod::IOClose_M(&type10);

    pod::CaldataBlock type4 {};
    rig.openRaw(type4, 4);
    EXPECT_EQ(pod::SigmaWaitForPLLToSettle_M(&type4), pod::kPodNotSupported);
    EXPECT_EQ(type4.header.pllStatus, -1);
    pod::IOClose_M(&type4);
}

TEST(SigmaRegisters, PllSearchWritesTheRegistersForTheRefresh)
{
    struct Case {
        double hz;
        uint16_t n, r;
    } cases[] = { { 60.0, 376, 77 }, { 150.0, 375, 96 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hz);
        PodRig rig;
        auto chip = rig.attach("3.10");
        pod::CaldataBlock block {};
        rig.openRaw(block, 11);
        ASSERT_EQ(pod::SigmaSetPLLPeriodEx_M(&block, c.hz), 0);
        // Looks at the simulated chip itself and not at a getter. C is 240 for both rates, while N
        // and R change with the refresh.
        EXPECT_EQ(chip->pllC, 240);
        EXPECT_EQ(chip->pllN, c.n);
        EXPECT_EQ(chip->pllR, c.r);
        pod::IOClose_M(&block);
    }
}

TEST(SigmaRegisters, LockWaitCountsGoodReadingsAndGivesUpAfterSixSeconds)
{
    PodRig rig;
    auto chip = rig.attach("3.10");
    pod::CaldataBlock block {};
    rig.openRaw(block, 12);

    // 201 counts as locked and 200 does not, so a reading has to be above 200. With good readings
    // from the start, the wait ends after exactly kPllGoodReadings of them.
    chip->lockLevel = 201;
    EXPECT_EQ(pod::SigmaWaitForPLLToSettle_M(&block), 0);
    EXPECT_EQ(block.header.pllStatus, 0);
    EXPECT_EQ(chip->framesWithCode(36), pod::kPllGoodReadings);

    chip->frames.clear();
    chip->lockLevel = 200;
    const double start = podtest::virtualNow();
    EXPECT_EQ(pod::SigmaWaitForPLLToSettle_M(&block), pod::kPodPllNotLocked);
    EXPECT_EQ(block.header.pllStatus, pod::kPodPllNotLocked);
    // The wait gives up once a reading finds the limit passed, so the elapsed time ends a little
    // above it; the next check bounds that excess on the rig's virtual clock.
    EXPECT_GT(block.header.pllElapsed, pod::kPllSettleSeconds);
    EXPECT_LT(podtest::virtualNow() - start, pod::kPllSettleSeconds + 2.0) << "no wait past the first reading after 6 s";
    pod::IOClose_M(&block);
}
