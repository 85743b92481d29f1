// The i2c-dev controller against simulated buses on the syscall seam: what goes on the wire, the
// retry and verification rules, and the replies that must never read as values.
#include "Controllers.h"
#include "DdcTestRig.h"

#include <cerrno>

#include <linux/i2c.h>

using namespace meridel;
using meridel::testing::DdcRig;

namespace {

// Opens the controller on the rig's bus. Declare it after the rig, so that it is destroyed first.
// The constructor only records whether opening worked, because some tests expect it to fail.
struct OpenController {
    explicit OpenController(DdcRig& rig)
    {
        // The path has to be set before OpenDevice, which opens the node it names.
        controller.SetBusPath(rig.busPath());
        opened = controller.OpenDevice(context, 0);
        context.controller = &controller;
    }
    CMacDDCCIController controller;
    VESAMonitorContext context;
    bool opened = false;
};

std::vector<uint8_t> bytes(std::initializer_list<int> list)
{
    std::vector<uint8_t> out;
    for (int b : list)
        out.push_back(static_cast<uint8_t>(b));
    return out;
}

} // namespace

TEST(DdcMessages, RequestsCarryTheDestinationInTheirChecksum)
{
    // The last byte is the XOR of the others: 6E, 51, 82, 01 and 10 give AC. 0x6E is the monitor's
    // write address, and 0x82 is 0x80 plus the two bytes of payload.
    EXPECT_EQ(makeGetVcpRequest(0x10), bytes({ 0x6E, 0x51, 0x82, 0x01, 0x10, 0xAC }));
    const std::vector<uint8_t> set = makeSetVcpRequest(0x10, 60);
    ASSERT_EQ(set.size(), 8u);
    // Four bytes of payload: the opcode, the control and the value in two bytes. With the three
    // bytes in front and the checksum this makes eight.
    EXPECT_EQ(set[2], 0x84);
    EXPECT_EQ(ChkSum(set.data(), 7), set[7]);
    // The offset goes out high byte first, so 0x0120 becomes 0x01, 0x20.
    EXPECT_EQ(makeCapabilitiesRequest(0x0120), makeRequest({ 0xF3, 0x01, 0x20 }));
}

TEST(DdcMessages, RepliesAreCheckedBeforeAnyValueIsTaken)
{
    const std::vector<uint8_t> good = bytes({ 0x6E, 0x88, 0x02, 0x00, 0x10, 0x00, 0x00, 0x64, 0x00, 0x32, 0 });
    std::vector<uint8_t> reply = good;
    // A reply's checksum starts from 0x50, not from the address used for requests. For these ten
    // bytes it comes to 0xF2.
    reply[10] = static_cast<uint8_t>(0x50 ^ ChkSum(reply.data(), 10));
    DdcReply checked;
    // None of these starts at a value the reply contains, so the checks below cannot pass on
    // variables that were never written.
    int result = -1, maximum = -1, current = -1;
    ASSERT_TRUE(checkReply(reply.data(), reply.size(), checked));
    ASSERT_TRUE(readGetVcpReply(checked, 0x10, result, maximum, current));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(maximum, 100);
    EXPECT_EQ(current, 50);
    EXPECT_FALSE(readGetVcpReply(checked, 0x12, result, maximum, current)) << "a reply for another code";

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The broken copies start from the reply with the right checksum, so each has just the one
    // change to be refused for.
    std::vector<uint8_t> corrupt = reply;
    corrupt[10] ^= 1;
    std::vector<uint8_t> tooLong = reply;
    // 0xFF announces 127 bytes of payload; with the source, length and checksum bytes that is 130,
    // more than the buffer holds.
    tooLong[1] = 0xFF;
    // The message from 0x6F has a correct checksum, so the source byte alone must get it refused.
    // The empty case may pass a null pointer, so the size has to be tested before any byte is
    // read.
    const Case refused[] = {
        { "wrong checksum", corrupt },
        { "longer than what was received", std::vector<uint8_t>(reply.begin(), reply.begin() + 9) },
        { "longer than the 128-byte buffer", tooLong },
        { "not from the monitor", bytes({ 0x6F, 0x80, 0x50 ^ 0x6F ^ 0x80 }) },
        { "empty", {} },
    };
    for (const Case& c : refused)
        EXPECT_FALSE(checkReply(c.bytes.data(), c.bytes.size(), checked)) << c.what;

    // A length of 0x80 means no payload, and 6E, 80 and the seed 50 give the checksum BE. The
    // frame check accepts it, so the reader must notice that there is no result to read.
    const std::vector<uint8_t> null = bytes({ 0x6E, 0x80, 0xBE });
    ASSERT_TRUE(checkReply(null.data(), null.size(), checked)) << "the null message is a valid message";
    EXPECT_FALSE(readGetVcpReply(checked, 0x10, result, maximum, current)) << "but never a value";
}

TEST(I2cDevController, GetVcpGoesOnTheWireAsOneWriteAndOneRead)
{
    DdcRig rig;
    rig.monitor->features[0x10].maximum = 100;
    rig.monitor->features[0x10].current = 50;
    OpenController c(rig);
    ASSERT_TRUE(c.opened);
    // Drops whatever opening put on the bus, so entry 0 is the request and entry 1 the reply.
    rig.bus->transcript.clear();
    int maximum = 0, current = 0, result = -1;
    ASSERT_EQ(c.controller.GetVCPFeatureEx(c.context, 0x10, &maximum, &current, &result), 0);
    EXPECT_EQ(maximum, 100);
    EXPECT_EQ(current, 50);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(rig.bus->transcript.size(), 2u);
    EXPECT_EQ(rig.bus->transcript[0].address, 0x37);
    EXPECT_FALSE(rig.bus->transcript[0].read);
    // The leading 0x6E of the request is missing here because it is the address: 0x37 shifted left
    // by one. The adapter sends it, but the checksum still covers it.
    EXPECT_EQ(rig.bus->transcript[0].bytes, bytes({ 0x51, 0x82, 0x01, 0x10, 0xAC }));
    EXPECT_TRUE(rig.bus->transcript[1].read);
    // Eight bytes of payload and three of framing. The comparison below leaves out the last byte,
    // the checksum.
    EXPECT_EQ(rig.bus->transcript[1].length, 11u);
    const std::vector<uint8_t> reply(rig.bus->transcript[1].bytes.begin(), rig.bus->transcript[1].bytes.begin() + 10);
    EXPECT_EQ(reply, bytes({ 0x6E, 0x88, 0x02, 0x00, 0x10, 0x00, 0x00, 0x64, 0x00, 0x32 }));
    // The MCCS waits: 60 ms after the request and after the reply.
    EXPECT_EQ(rig.sleeper.waits, (std::vector<uint64_t> { 60000, 60000 }));
    EXPECT_EQ(sim::SimulatedI2cDev::openCount(), 1);
    c.controller.CloseDevice(c.context, 0);
    EXPECT_EQ(sim::SimulatedI2cDev::openCount(), 0);
}

TEST(I2cDevController, ReadsTheEdidInOneCombinedTransfer)
{
    DdcRig rig;
    OpenController c(rig);
    ASSERT_TRUE(c.opened);
    rig.bus->transcript.clear();
    uint8_t block[128] = {};
    ASSERT_EQ(c.controller.GetEDIDBlock(c.context, 0, block), 0);
    EXPECT_TRUE(std::equal(block, block + 128, rig.edid.begin()));
    ASSERT_EQ(rig.bus->transcript.size(), 2u);
    // Address 0x50 is the EDID memory, apart from DDC/CI at 0x37. The write sets the offset to 0
    // and the read continues from there, so another transfer in between could move the offset.
    EXPECT_EQ(rig.bus->transcript[0].address, 0x50);
    EXPECT_EQ(rig.bus->transcript[0].bytes, bytes({ 0x00 }));
    EXPECT_EQ(rig.bus->transcript[1].address, 0x50);
    EXPECT_TRUE(rig.bus->transcript[1].read);
    EXPECT_EQ(rig.bus->transcript[1].length, 128u);
}

TEST(I2cDevController, AnAdapterWithoutPlainI2cIsSkipped)
{
    DdcRig rig;
    // The adapter now reports an SMBus function but not I2C_FUNC_I2C, so it cannot carry raw
    // messages.
    rig.bus->functions = I2C_FUNC_SMBUS_BYTE_DATA;
    OpenController c(rig);
    EXPECT_FALSE(c.opened);
    EXPECT_EQ(sim::SimulatedI2cDev::openCount(), 0) << "the node is closed again";
}

TEST(I2cDevController, KernelErrorsAreFailuresWithTheirErrnoInTheReport)
{
    struct Case {
        int error;
        bool atOpen;
        const char* text;
    };
    const Case cases[] = {
        { EACCES, true, "Permission denied" },
        { ENXIO, false, "No such device or address" },
        { EREMOTEIO, false, "Remote I/O error" },
        { ETIMEDOUT, false, "Connection timed out" },
    };
    for (const Case& k : cases) {
        DdcRig rig;
        // The report may hold text from earlier work, so only what is added after this point is
        // searched.
        const size_t before = rig.report().size();
        // The constructor of OpenController opens the device, so an open failure must be set
        // before it, and transfer failures after it.
        if (k.atOpen)
            rig.bus->failOpen = k.error;
        OpenController c(rig);
        if (k.atOpen) {
            EXPECT_FALSE(c.opened);
        } else {
            ASSERT_TRUE(c.opened);
            // Five copies are queued so that a repeated transfer meets the same error and not a
            // working bus.
            rig.bus->failTransfers.assign(5, k.error);
            int maximum = 0, current = 0, result = 0;
            EXPECT_EQ(c.controller.GetVCPFeatureEx(c.context, 0x10, &maximum, &current, &result), -1) << k.text;
        }
        const std::string report = rig.report().substr(before);
        EXPECT_NE(report.find("errno " + std::to_string(k.error) + " (" + k.text + ")"), std::string::npos)
            << k.text << "\n" << report;
        const bool accessLine
            = report.find("DDC/CI: no access to " + rig.busPath() + " (add the user to group i2c)") != std::string::npos;
        // The advice about the i2c group fits a permission problem only, so its absence is checked
        // for the other errors.
        EXPECT_EQ(accessLine, k.error == EACCES) << k.text;
    }
}

TEST(I2cDevController, ACapabilitiesStringInFragmentsAssemblesWhole)
{
    DdcRig rig;
    std::string text = "(prot(monitor)type(lcd)cmds(01 02 03 0C F3)vcp(02 04 10 12 14(05 08 0B) 16 18 1A)";
    // The text is padded to 200 characters and closed with 14 more, 214 in all, so it cannot fit
    // one fragment and does not end on a fragment border.
    while (text.size() < 200)
        text += " ";
    text += "mccs_ver(2.1))";
    rig.monitor->capabilities = text;
    OpenController c(rig);
    ASSERT_TRUE(c.opened);
    // The fill of 0xEE shows that the two zero bytes after the text were really written.
    std::vector<uint8_t> buffer(32768, 0xEE);
    int length = 0;
    ASSERT_EQ(c.controller.GetCapabilities(c.context, buffer.data(), &length), 0);
    // The length includes both closing zeros: 216 for 214 characters.
    ASSERT_EQ(length, static_cast<int>(text.size()) + 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data()), text.size()), text);
    EXPECT_EQ(buffer[text.size()], 0);
    EXPECT_EQ(buffer[text.size() + 1], 0);
    int fragments = 0;
    for (const auto& t : rig.bus->transcript)
        fragments += t.read ? 1 : 0;
    // 214 characters take seven fragments, the last with 22 bytes. An eighth read returns nothing,
    // which is how the end is recognised.
    EXPECT_EQ(fragments, static_cast<int>((text.size() + 31) / 32) + 1) << "32-byte fragments and one empty reply";
}

TEST(I2cDevController, CurrentAboveMaximumIsRetriedFiveTimesWithGrowingWaits)
{
    DdcRig rig;
    rig.monitor->faults.currentAboveMaximum = { 0x10 };
    OpenController c(rig);
    ASSERT_TRUE(c.opened);
    rig.sleeper.waits.clear();
    int maximum = 0, current = 0, result = 0;
    EXPECT_EQ(c.controller.GetVCPFeatureEx(c.context, 0x10, &maximum, &current, &result), -1);
    std::vector<uint64_t> retries;
    // Leaves out the fixed 60 ms waits that belong to each exchange; none of the retry waits has
    // that length.
    for (uint64_t w : rig.sleeper.waits)
        if (w != 60000)
            retries.push_back(w);
    // Each wait is one and a half times the one before. The last would be 75937.5 and is cut to
    // whole microseconds.
    EXPECT_EQ(retries, (std::vector<uint64_t> { 15000, 22500, 33750, 50625, 75937 }));
    EXPECT_NE(rig.log().find("GetFeatureFailed"), std::string::npos);
}

TEST(I2cDevController, AValueStoredDifferentlyFailsAfterThreeReadBacks)
{
    DdcRig rig;
    // Makes the monitor keep another value than the one sent for 0x12, so the write itself
    // succeeds and only reading back reveals the difference.
    rig.monitor->faults.storeDifferently[0x12] = 2;
    OpenController c(rig);
    ASSERT_TRUE(c.opened);
    EXPECT_EQ(c.controller.SetVCPFeature(c.context, 0x12, 40), -1);
    int writes = 0;
    // Counts writes to 0x12 alone: one for each of the three tries.
    for (const auto& w : rig.monitor->writes)
        writes += w.first == 0x12 ? 1 : 0;
    EXPECT_EQ(writes, 3);
    EXPECT_NE(rig.log().find("SetVCPFeature(Contrast ): SetVCPFeatureUtil failure, tried three times..."), std::string::npos);

    EXPECT_EQ(c.controller.SetVCPFeature(c.context, 0x10, 40), 0) << "a faithful control verifies at once";
}

TEST(I2cDevController, OffsetsAndMappingActOnTheWire)
{
    DdcRig rig;
    rig.monitor->features[0x13] = { 0, 100, 20, true, 1 };
    OpenController c(rig);
    ASSERT_TRUE(c.opened);
    c.controller.SetDMCOffset(0x10, 10);
    ASSERT_EQ(c.controller.SetVCPFeatureUtil(c.context, 0x10, 60), 0);
    // The offset is taken off on the way out: 60 - 10 = 50.
    EXPECT_EQ(rig.monitor->writes.back(), std::make_pair(0x10, 50));
    int maximum = 0, current = 0, result = 0;
    ASSERT_EQ(c.controller.GetVCPFeatureEx(c.context, 0x10, &maximum, &current, &result), 0);
    // On the way in it is added to both numbers, 50 + 10 and 100 + 10, so the current value stays
    // in proportion to its maximum.
    EXPECT_EQ(current, 60);
    EXPECT_EQ(maximum, 110);

    c.controller.SetMappedControl(0x10, 0x13);
    rig.bus->transcript.clear();
    ASSERT_EQ(c.controller.GetVCPFeatureEx(c.context, 0x10, &maximum, &current, &result), 0);
    EXPECT_EQ(rig.bus->transcript[0].bytes[3], 0x13);
    // The request names 0x13, but the offset still belongs to the control the caller asked for: 20
    // + 10 = 30.
    EXPECT_EQ(current, 30);
    // Clears the offset so that 44 should reach the mapped control unchanged.
    c.controller.SetDMCOffset(0x10, 0);
    ASSERT_EQ(c.controller.SetVCPFeature(c.context, 0x10, 44), 0);
    EXPECT_EQ(rig.monitor->writes.back(), std::make_pair(0x13, 44));
    EXPECT_EQ(rig.monitor->features[0x10].current, 50) << "brightness keeps what the offset write left";
}

TEST(I2cDevController, BiasesReversedAreSentAndReadBackwards)
{
    DdcRig rig;
    rig.monitor->faults.biasesReversed = true;
    OpenController c(rig);
    ASSERT_TRUE(c.opened);
    // This switch is not tied to the controller object, so it is turned off again at the end for
    // the tests that follow.
    ecSetBiasReversed(true);
    EXPECT_EQ(c.controller.SetVCPFeature(c.context, 0x6E, 200), 0);
    // A reversed bias goes out as 255 - 200 = 55. The call returns 0 only if the value read back
    // is turned round as well. The gain below is sent as it is.
    EXPECT_EQ(rig.monitor->writes.back(), std::make_pair(0x6E, 55));
    EXPECT_EQ(c.controller.SetVCPFeature(c.context, 0x16, 200), 0);
    EXPECT_EQ(rig.monitor->writes.back(), std::make_pair(0x16, 200));
    ecSetBiasReversed(false);
}

TEST(I2cDevController, BrokenRepliesAreFailedReadsNeverValues)
{
    struct Case {
        const char* what;
        void (*arrange)(sim::SimulatedDdcMonitor&);
        bool readSucceeds; // the exchange itself went through (a result code came back)
    };
    const Case cases[] = {
        { "null message", [](sim::SimulatedDdcMonitor& m) { m.features.erase(0x10); }, false },
        { "result code 1", [](sim::SimulatedDdcMonitor& m) { m.faults.resultCodeOne = { 0x10 }; }, true },
        { "wrong checksum", [](sim::SimulatedDdcMonitor& m) { m.faults.corruptChecksum = true; }, false },
        { "longer than its buffer",
            [](sim::SimulatedDdcMonitor& m) {
                m.faults.forcedReply = { 0x6E, 0xFF, 0x02, 0x00, 0x10, 0x00, 0x00, 0x64, 0x00, 0x32, 0x00 };
            },
            false },
    };
    for (const Case& k : cases) {
        DdcRig rig;
        // The fault is in place before the controller opens, so no good exchange can come first.
        k.arrange(*rig.monitor);
        OpenController c(rig);
        ASSERT_TRUE(c.opened);
        // The starting value of -7 is neither a plausible reading nor the monitor's 50, so a value
        // that leaks through can be told apart.
        int maximum = -7, current = -7, result = 0;
        const int status = c.controller.GetVCPFeatureEx(c.context, 0x10, &maximum, &current, &result);
        // Result code 1 arrives in a sound message, so the call returns 0 and the refusal shows in
        // result alone. Callers have to look at both.
        if (k.readSucceeds) {
            EXPECT_EQ(status, 0) << k.what;
            EXPECT_NE(result, 0) << k.what;
        } else {
            EXPECT_EQ(status, -1) << k.what;
        }
        EXPECT_NE(current, 50) << k.what << ": the monitor's value must not come through";
        DigitalMonitorControl record;
        // The record must come out invalid with a scale of 0 for all four faults, including the
        // one where the read returned 0.
        c.controller.DDC_GetControl(c.context, 0x10, record);
        EXPECT_FALSE(record.valid) << k.what;
        EXPECT_EQ(record.scale, 0) << k.what;
    }
}

TEST(I2cDevController, AControlWithMaximumZeroIsInvalidAndCannotBeDrivenScaled)
{
    DdcRig rig;
    rig.monitor->features[0x10] = { 0, 0, 0, true, 1 };
    OpenController c(rig);
    ASSERT_TRUE(c.opened);
    DigitalMonitorControl record;
    c.controller.DDC_GetControl(c.context, 0x10, record);
    EXPECT_FALSE(record.valid);
    EXPECT_EQ(record.scale, 0);
    // Stays at -1 if scaledToRaw leaves its output alone on refusal. With a scale of 0 there is no
    // division that could give a raw value.
    int raw = -1;
    EXPECT_FALSE(scaledToRaw(record, 500, raw));
    EXPECT_EQ(raw, -1);

    c.controller.DDC_GetControl(c.context, 0x12, record);
    ASSERT_TRUE(record.valid);
    // A scale of 10 means ten scaled steps for each raw step, so 500 becomes 50.
    EXPECT_DOUBLE_EQ(record.scale, 10.0);
    ASSERT_TRUE(scaledToRaw(record, 500, raw));
    EXPECT_EQ(raw, 50);
}

TEST(I2cDevController, DdcSupportIsABrightnessRead)
{
    DdcRig rig;
    OpenController c(rig);
    ASSERT_TRUE(c.opened);
    EXPECT_EQ(c.controller.SupportsDDC(c.context), 1);
    // The controller stays open and only the link fails, so the answer has to come from a fresh
    // read, not from the earlier result. A dead link gives 4, not 0, so callers must compare with
    // 1 and not test for nonzero.
    rig.monitor->faults.dropLink = true;
    EXPECT_EQ(c.controller.SupportsDDC(c.context), 4);
    EXPECT_STREQ(c.controller.GetControllerType(), "DDC/CI Interface (i2c-dev)");
    EXPECT_FALSE(c.controller.SupportsDisplayHardwareLUT(c.context));
}
