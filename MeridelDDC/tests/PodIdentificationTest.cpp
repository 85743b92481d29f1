// Opening simulated pods: the calibrator type from version text and model letter, the EEPROM
// image and initialisation, the open and close statuses, and the _M twins acting on their own
// blocks.
#include "CalibrationSlots.h"
#include "ChromaDevice.h"
#include "DisplayMeasure.h"
#include "PodRig.h"
#include "QipFrame.h"
#include "QipMeasure.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>

using namespace meridel;
using podtest::PodRig;

// Each row is a pod with its own version text and model letter, and the open itself works out the
// type. The 1.41 rows show that neither input decides alone: D gives 14, F gives 13, and D on a
// read-only EEPROM gives 5.
TEST(PodIdentification, TypeFromVersionTextAndModelLetter)
{
    struct Case {
        const char* version;
        char letter;
        bool readOnly;
        uint32_t type;
        // The version text without its dot: 5.19 is expected as 519 and 5.05 as 505, so the zero
        // after the dot has to survive the conversion.
        uint16_t firmware;
    } cases[] = {
        { "5.19", 'W', false, 7, 519 },
        { "5.05", 'A', false, 23, 505 },
        { "6.10", 'U', false, 21, 610 },
        { "1.41", 'D', false, 14, 141 },
        { "1.41", 'D', true, 5, 141 },
        { "1.41", 'F', false, 13, 141 },
        { "1.50", 'x', false, 4, 150 },
        { "3.10", 'x', false, 11, 310 },
        { "3.01", 'x', false, 10, 301 },
        { "5.02", 'L', false, 9, 502 },
        { "6.05", 'x', false, 19, 605 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " " + c.letter + (c.readOnly ? " read-only" : ""));
        PodRig rig;
        auto chip = rig.attach(c.version);
        chip->program(0x00A1B2C3, c.letter);
        // Has to be set before the open, because the type is determined there and an EEPROM that
        // cannot be written turns the 1.41 D row from type 14 into type 5.
        chip->readOnlyEeprom = c.readOnly;
        pod::CaldataBlock block {};
        char text[16] = {};
        ASSERT_EQ(pod::qipOpenUSBCalibrator_M(&block, text, 1), 0);
        EXPECT_STREQ(text, c.version);
        EXPECT_EQ(block.header.calibratorType, c.type);
        EXPECT_EQ(block.header.firmwareVersion, c.firmware);
        EXPECT_EQ(block.eeprom.serialNumber, 0x00A1B2C3u);
        EXPECT_EQ(block.eeprom.eepromSize, 256);
        EXPECT_EQ(pod::imageWord(&block, pod::image::kStructureVersion), 13);
        // The serial number starts at address 0 with its most significant byte, so 0x00A1B2C3 puts
        // 0x00 here. A write test that did not restore the byte would show up in this check.
        EXPECT_EQ(chip->eeprom[0], 0x00) << "the write test leaves byte 0 as it was";
        EXPECT_EQ(pod::qipCloseCalibrator_M(&block), 0);
        EXPECT_EQ(rig.backend->openHandles(), 0);
    }

    // Seven characters do not fit one reply; the type determination reads them from its caller.
    PodRig rig;
    auto chip = rig.attach("SIM");
    chip->program(1, 'W');
    pod::CaldataBlock block {};
    // The pod is opened without being identified, so the type below comes from the string the test
    // passes in and not from the pod's own text SIM.
    rig.openRaw(block, 0);
    ASSERT_EQ(pod::ChromaDetermineCalibratorType_M(&block, "1234567"), 0);
    EXPECT_EQ(block.header.calibratorType, 2u);
    EXPECT_EQ(block.header.firmwareVersion, 199);
    EXPECT_EQ(pod::ChromaDetermineCalibratorType_M(&block, ""), pod::kPodNoVersion);
    pod::ChromaClose_M(&block);
}

TEST(PodIdentification, InitialisationTurnsTheEepromIntoConstants)
{
    PodRig rig;
    auto chip = rig.attach("5.05");
    // The fractions are powers of two and the rest are small whole numbers, so they pass through
    // the EEPROM's float format unchanged and can be compared with exact doubles below.
    const float m[9] = { 0.5f, 0.25f, 0.125f, 1, 2, 3, 4, 5, 6 };
    chip->program(42, 'A', 13, m);
    chip->putFloat(103, 0.75f);
    // This count lives in the pod and not in the EEPROM; the open has to ask the pod for it and
    // keep a copy in the header.
    chip->integrationTicks = 123456;
    pod::CaldataBlock block {};
    char text[16] = {};
    ASSERT_EQ(pod::qipOpenUSBChroma_M(&block, text, 1), 0);
    const pod::CalHeaderFields& h = block.header;
    EXPECT_EQ(h.integrationTicks, 123456u);
    EXPECT_EQ(h.initStatus, 0);
    EXPECT_EQ(h.activeCalibration, 1u);
    // The reference count is rescaled by this factor into integration ticks. The cast in the check
    // below truncates, so the added 0.5 makes it round to the nearest tick.
    const double k = 1e11 / (sim::SimulatedColorimeterPod::kRefDivisor * sim::SimulatedColorimeterPod::kClockPeriodNs);
    EXPECT_EQ(h.refIntegrationTicks[1], static_cast<uint32_t>(sim::SimulatedColorimeterPod::kRefCount * k + 0.5));
    EXPECT_DOUBLE_EQ(h.integrationTickSeconds, 333e-9);
    EXPECT_DOUBLE_EQ(h.matrix[1], 0.25);
    EXPECT_DOUBLE_EQ(h.matrix[8], 6.0);
    EXPECT_DOUBLE_EQ(h.darkSignal[0], 0.75);
    EXPECT_DOUBLE_EQ(h.timeoutTickSeconds, 0.021845333333333335);
    // The target is one second expressed in the pod's ticks: a tick of a third of a microsecond
    // would give about 3000000.
    EXPECT_DOUBLE_EQ(h.lcdTargetTicks, 1.0 / h.tickSeconds);
    pod::qipCloseCalibrator_M(&block);

    // A frequency-locked pod with blank over-range counts gets the default threshold and its PLL
    // programmed for 60 Hz.
    PodRig sigmaRig;
    auto sigma = sigmaRig.attach("3.10");
    sigma->program(7, 'x');
    pod::CaldataBlock sigmaBlock {};
    ASSERT_EQ(pod::qipOpenUSBChroma_M(&sigmaBlock, text, 1), 0);
    EXPECT_EQ(sigmaBlock.header.overrangeThreshold[2], 18000000);
    EXPECT_EQ(sigmaBlock.header.numDarkMeas, 50);
    EXPECT_EQ(sigma->pllN, 376);
    EXPECT_EQ(sigmaBlock.header.pllStatus, 0);
    pod::qipCloseCalibrator_M(&sigmaBlock);

    // Type 9 below structure version 8 keeps the tick length it had.
    PodRig oldRig;
    auto old = oldRig.attach("5.02");
    // The third argument is the structure version, 7 here; a pod programmed without it reports 13,
    // as the first test checks.
    old->program(8, 'L', 7);
    old->putFloat(94, 2e-6f);
    pod::CaldataBlock oldBlock {};
    // Set before the open and different from the 2e-6 in the EEPROM, so the check can tell which
    // one was used. The open must not clear the block's header for this value to survive.
    oldBlock.header.tickSeconds = 4e-7;
    ASSERT_EQ(pod::qipOpenUSBChroma_M(&oldBlock, text, 1), 0);
    EXPECT_EQ(oldBlock.header.tickSeconds, 4e-7);
    pod::qipCloseCalibrator_M(&oldBlock);
}

// Every row makes an open fail at a different stage, and the same checks follow: the block is not
// marked open, no handle remains, and a close has nothing left to do. Callers therefore need no
// cleanup after a failed open.
TEST(PodIdentification, OpenAndCloseStatusesLeaveNoClaim)
{
    struct Case {
        const char* name;
        const char* version;
        std::function<void(sim::SimulatedColorimeterPod&)> setUp;
        std::function<int(pod::CaldataBlock&, char*)> open;
        int status;
        // How far initialisation got: 1 for a blank EEPROM, 2 when a timing word is 0, and 0 when
        // the open failed on the type or the connection.
        uint16_t initStatus;
    } cases[] = {
        { "blank EEPROM", "5.05", [](sim::SimulatedColorimeterPod&) {},
            [](pod::CaldataBlock& b, char* t) { return pod::qipOpenUSBCalibrator_M(&b, t, 1); }, pod::kPodBlankEeprom, 1 },
        { "type outside the set", "5.19", [](sim::SimulatedColorimeterPod& p) { p.program(1, 'W'); },
            [](pod::CaldataBlock& b, char* t) { return pod::qipOpenUSBChroma_M(&b, t, 1); }, pod::kPodWrongType, 0 },
        { "serial chroma refuses type 7", "5.19", [](sim::SimulatedColorimeterPod& p) { p.program(1, 'W'); },
            [](pod::CaldataBlock& b, char* t) { return pod::qipOpenSerialChroma_M(&b, 0, t); }, pod::kPodWrongType, 0 },
        { "timing word 0", "5.05",
            [](sim::SimulatedColorimeterPod& p) {
                p.program(1, 'A');
                p.putWord(42, 0);
            },
            [](pod::CaldataBlock& b, char* t) { return pod::qipOpenUSBChroma_M(&b, t, 1); }, pod::kPodNoClockWords, 2 },
        { "no such device", "5.05", [](sim::SimulatedColorimeterPod& p) { p.program(1, 'A'); },
            [](pod::CaldataBlock& b, char* t) { return pod::qipOpenUSBChromaEx_M(&b, 3, t); }, pod::kPodFailed, 0 },
        { "existing connection", "5.05", [](sim::SimulatedColorimeterPod& p) { p.program(1, 'A'); },
            [](pod::CaldataBlock& b, char* t) { return pod::qipOpenExistingSerialChroma_M(&b, 5, t); }, pod::kPodFailed, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PodRig rig;
        auto chip = rig.attach(c.version);
        c.setUp(*chip);
        pod::CaldataBlock block {};
        char text[16] = {};
        const int status = c.open(block, text);
        // In the table kPodFailed stands for any negative status, while the other rows must match
        // their status exactly.
        if (c.status == pod::kPodFailed)
            EXPECT_LT(status, 0);
        else
            EXPECT_EQ(status, c.status);
        EXPECT_EQ(block.header.initStatus, c.initStatus);
        EXPECT_EQ(block.header.isOpen, 0u);
        EXPECT_EQ(rig.backend->openHandles(), 0) << "a failed open closes the pod again";
        EXPECT_EQ(pod::qipCloseCalibrator_M(&block), pod::kPodNotOpen);
    }

    PodRig rig;
    auto chip = rig.attach("5.05");
    chip->program(1, 'A');
    pod::CaldataBlock block {};
    char text[16] = {};
    ASSERT_EQ(pod::qipOpenUSBChroma_M(&block, text, 1), 0);
    // Counted after the first open, so any frame added later comes from the two refused calls
    // below.
    const size_t frames = chip->frames.size();
    EXPECT_EQ(pod::qipOpenUSBChroma_M(&block, text, 1), pod::kPodAlreadyOpen);
    EXPECT_EQ(pod::qipFindUSBDevice_M(&block, 0, nullptr), pod::kPodAlreadyOpen);
    EXPECT_EQ(chip->frames.size(), frames) << "a second open sends nothing";
    EXPECT_EQ(block.header.isOpen, 1u);
    EXPECT_EQ(pod::qipCloseCalibrator_M(&block), 0);
    EXPECT_EQ(pod::qipCloseCalibrator_M(&block), pod::kPodNotOpen);

    const size_t requests = chip->requests.size();
    uint32_t type = 99;
    EXPECT_EQ(pod::qipFindUSBDevice_M(&block, 128, &type), pod::kPodFailed);
    EXPECT_EQ(chip->requests.size(), requests) << "index 128 does not reach the transport";
    EXPECT_EQ(rig.backend->openHandles(), 0);
}

TEST(PodIdentification, InventoryListsEveryPodInOrder)
{
    PodRig rig;
    rig.attach("5.05", 256, "1-1")->program(1, 'A');
    rig.attach("6.10", 256, "1-2")->program(2, 'U');
    ASSERT_EQ(pod::qipInventoryCalibrators_M(), 0);
    uint32_t count = 0;
    pod::qipGetCalibratorCount_M(&count);
    ASSERT_EQ(count, 2u);
    pod::CALINVENTORY entry {};
    // Entries are numbered from 0 in the order the pods were attached, so 1 is the pod with
    // version 6.10 and letter U, which is type 21. With two pods, 2 is already out of range.
    ASSERT_EQ(pod::qipGetCalibratorPresence_M(1, &entry), 0);
    EXPECT_EQ(entry.calibratorType, 21u);
    EXPECT_EQ(entry.deviceIndex, 1);
    EXPECT_EQ(pod::qipGetCalibratorPresence_M(2, &entry), pod::kPodFailed);
    EXPECT_EQ(pod::qipGetCalibratorPresence_M(-1, &entry), pod::kPodFailed);
    EXPECT_EQ(rig.backend->openHandles(), 0);
}

// Every _M call acts on the block it is given: two blocks open on two pods give each its own
// pod's answers, and the plain form acts on the default block.
TEST(PodIdentification, EachBlockActsOnItsOwnPod)
{
    PodRig rig;
    auto a = rig.attach("5.05", 256, "1-1");
    a->program(0x1111, 'A');
    a->eeprom[142] = 1;
    auto b = rig.attach("6.05", 256, "1-2");
    b->program(0x2222, 'x', 13);
    b->putFloat(103, 0.25f);
    // The table below expects a time-out control of 1 for pod A, whose byte holds 1, and 255 for
    // pod B, whose byte holds 7.
    b->eeprom[142] = 7;
    pod::CaldataBlock blockA {}, blockB {};
    char text[16] = {};
    ASSERT_EQ(pod::qipOpenUSBChromaEx_M(&blockA, 0, text), 0);
    ASSERT_EQ(pod::qipOpenUSBChromaEx_M(&blockB, 1, text), 0);

    // Results of different types are brought to long so that one table can hold them. Fractions
    // are scaled first, since the conversion truncates: a dark signal of 0.25 becomes 250, and a
    // tick of 0.0218453 s becomes 21845.
    struct Call {
        const char* name;
        std::function<long(pod::CaldataBlock*)> call;
        long onA, onB;
    } calls[] = {
        { "type", [](pod::CaldataBlock* k) { return long(pod::qipGetCalibratorType_M(k)); }, 23, 19 },
        { "serial", [](pod::CaldataBlock* k) { return long(pod::qipGetCalibratorSerialNumber_M(k)); }, 0x1111, 0x2222 },
        { "EEPROM byte 1",
            [](pod::CaldataBlock* k) {
                uint8_t v = 0;
                pod::ChromaReadEEPROMByte_M(k, 3, &v);
                return long(v);
            },
            0x11, 0x22 },
        { "time-out control",
            [](pod::CaldataBlock* k) {
                uint32_t v = 0;
                pod::qipGetMeasurementTimeoutControl_M(k, &v);
                return long(v);
            },
            1, 255 },
        { "sync mode supported", [](pod::CaldataBlock* k) { return long(pod::qipSupportsFunction_M(k, 5)); }, 0, 1 },
        { "extended calibrations", [](pod::CaldataBlock* k) { return long(pod::qipSupportsFunction_M(k, 8)); }, 0, 0 },
        { "time-out tick", [](pod::CaldataBlock* k) { return long(k->header.timeoutTickSeconds * 1e6); }, 21845, 1024 },
        { "dark current",
            [](pod::CaldataBlock* k) {
                double dark[3] = {};
                pod::qipGetDarkCurrentEx_M(k, dark);
                return long(dark[0] * 1000);
            },
            0, 250 },
    };
    // Both blocks are open during the whole loop and the calls alternate between them, so a value
    // kept outside the block would give one pod the other's answer.
    for (const Call& c : calls) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(&blockA), c.onA);
        EXPECT_EQ(c.call(&blockB), c.onB);
    }

    ASSERT_EQ(pod::qipOpenUSBChroma(text), 0) << "the plain form opens device 0 on the default block";
    for (const Call& c : calls)
        EXPECT_EQ(c.call(&pod::allocatedBlock), c.onA) << c.name;
    EXPECT_EQ(pod::qipGetCalibratorType(), 23u);
    uint8_t image[pod::kEepromImageSize] = {};
    ASSERT_EQ(pod::ChromaReturnEEPROMStructure(image), 0);
    uint32_t serial = 0;
    // In the image the serial number is at offset 4 in the machine's own byte order, unlike the
    // EEPROM, where it starts at address 0 with the most significant byte.
    std::memcpy(&serial, image + 4, 4);
    EXPECT_EQ(serial, 0x1111u) << "the plain copy is the default block's";
    double dark[3] = { 9, 9, 9 };
    ASSERT_EQ(pod::qipGetDarkCurrentEx(dark), 0);
    EXPECT_EQ(dark[0], 0.0) << "pod A's dark signal, not pod B's";
    uint8_t podId = 0;
    EXPECT_EQ(pod::ChromaGetPodID(&podId), pod::ChromaGetPodID_M(&blockA, &podId));
    // The plain close releases the default block's handle alone. Pod A is open twice, through the
    // default block and blockA, so three closes are needed before the handle count reaches 0.
    EXPECT_EQ(pod::qipCloseCalibrator(), 0);
    pod::qipCloseCalibrator_M(&blockA);
    pod::qipCloseCalibrator_M(&blockB);
    EXPECT_EQ(rig.backend->openHandles(), 0);
}

TEST(PodIdentification, ASmallEepromHasNoSecondPage)
{
    PodRig rig;
    auto chip = rig.attach("6.10", 128);
    chip->program(0x01020304, 'U');
    pod::CaldataBlock block {};
    char text[16] = {};
    ASSERT_EQ(pod::qipOpenUSBCalibrator_M(&block, text, 1), 0);
    EXPECT_EQ(block.eeprom.eepromSize, 128);
    EXPECT_EQ(block.header.calibratorType, 21u);
    EXPECT_EQ(chip->eeprom[0], 0x01) << "the size test leaves byte 0 as it was";
    for (const std::vector<uint8_t>& frame : chip->frames) {
        // Byte 1 of a frame is the command code and 8 is the EEPROM read; byte 2 is the address.
        // Address 128 itself is allowed because the size test reads it to find out whether a
        // second page exists.
        if (frame.size() >= 3 && frame[1] == 8) {
            EXPECT_LE(frame[2], 128) << "no read beyond the first page but the size test's";
        }
    }
    EXPECT_EQ(pod::MDParseEEPROMpage2_M(&block), pod::kPodEepromSizeTest);
    pod::qipCloseCalibrator_M(&block);
}

// Calibration 1's date in the 24-character local form with its newline; the block must be open.
TEST(PodIdentification, CalibrationDateInTheLocalForm)
{
    const char* const savedZone = std::getenv("TZ");
    // Copied at once, because setenv may invalidate the pointer that getenv returned. Afterwards
    // savedZone serves just to tell whether TZ was set at all.
    const std::string saved = savedZone ? savedZone : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // The date is taken as an unsigned 32-bit count of seconds since 1970. Read as signed,
    // 0xFFFFFFFF would be one second before the epoch instead of a day in 2106.
    const std::pair<uint32_t, const char*> cases[] = {
        { 0, "Thu Jan  1 00:00:00 1970\n" },
        { 1700000000, "Tue Nov 14 22:13:20 2023\n" },
        { 0xFFFFFFFFu, "Sun Feb  7 06:28:15 2106\n" }, // a blank date is a date too
    };
    for (const auto& c : cases) {
        PodRig rig;
        auto chip = rig.attach("5.05");
        chip->program(1, 'A');
        chip->putLong(50, c.first);
        pod::CaldataBlock block {};
        char text[32];
        std::memset(text, 'x', sizeof text);
        EXPECT_EQ(pod::qipGetCalibrationDate_M(&block, text), pod::kPodNotOpen);
        ASSERT_EQ(pod::qipOpenUSBChroma_M(&block, text, 1), 0);
        ASSERT_EQ(pod::qipGetCalibrationDate_M(&block, text), 0);
        EXPECT_STREQ(text, c.second);
        pod::qipCloseCalibrator_M(&block);
    }
    // A variable that was not set has to be removed again; setting it to an empty string would
    // select UTC instead of the system's zone.
    if (savedZone)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

// The opens of the flat-panel types take only their own type and close any other pod again.
TEST(PodIdentification, TheFlatPanelOpensTakeOnlyTheirType)
{
    using Open = int (*)(pod::CaldataBlock*, int, char*);
    // The USB opens take a signed index and the serial ones an unsigned port. Lambdas without
    // captures convert to one plain function pointer type, so the table can hold all four.
    const Open usbChroma = [](pod::CaldataBlock* b, int i, char* t) { return pod::qipOpenUSBLCDChroma_M(b, int16_t(i), t); };
    const Open usbLum = [](pod::CaldataBlock* b, int i, char* t) { return pod::qipOpenUSBLCDChromaLum_M(b, int16_t(i), t); };
    const Open serialChroma
        = [](pod::CaldataBlock* b, int i, char* t) { return pod::qipOpenSerialLCDChroma_M(b, uint16_t(i), t); };
    const Open serialLum
        = [](pod::CaldataBlock* b, int i, char* t) { return pod::qipOpenSerialLCDChromaLum_M(b, uint16_t(i), t); };
    struct Case {
        const char* name;
        Open open;
        const char* version;
        char letter;
        int status;
    } cases[] = {
        { "colour pod, USB", usbChroma, "5.01", 'L', 0 },
        { "colour pod, port 0", serialChroma, "5.01", 'L', 0 },
        { "luminance pod, USB", usbLum, "4.60", 'l', 0 },
        { "luminance pod, port 0", serialLum, "4.60", 'l', 0 },
        { "another type for the colour open", usbChroma, "5.01", 'x', pod::kPodWrongType },
        { "another type for the luminance open", usbLum, "5.01", 'L', pod::kPodWrongType },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PodRig rig;
        auto chip = rig.attach(c.version);
        chip->program(9, c.letter);
        pod::CaldataBlock block {};
        char text[16] = {};
        ASSERT_EQ(c.open(&block, 0, text), c.status);
        if (c.status == 0) {
            EXPECT_EQ(c.open(&block, 0, text), pod::kPodAlreadyOpen);
            EXPECT_GT(block.header.lcdTargetTicks, 0) << "initialised";
            pod::qipCloseCalibrator_M(&block);
        }
        // Holds for both outcomes: an accepted pod was closed just above, and a pod of the wrong
        // type must have been closed by the open itself.
        EXPECT_EQ(block.header.isOpen, 0u);
        EXPECT_EQ(rig.backend->openHandles(), 0);
    }
}
