// The pod's device block: its layout as the byte copies see it, the type codes of the version
// texts and model letters, and the transport on the block over simulated pods.
#include "CaldataBlock.h"
#include "DeviceBlockTransport.h"
#include "SimulatedUsbBackend.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace meridel;

namespace {

// Exercises the pod device block from three sides: copies of its header and EEPROM image at fixed
// byte offsets, the mapping from version text and letter to a type code, and opening, exchanging
// and closing over simulated USB pods. Product ids, backend and sleep function are process-wide
// settings, so BlockRig has to exist before a block is opened and resets them at the end of its
// scope. The transport tests attach a pod, open the block, send a frame and check that closing
// leaves the transport fields zero.
constexpr uint32_t kVendor = 0x9E10;
constexpr uint32_t kPodProduct = 0x2010;

pod::UsbDeviceInfo podAt(const char* sysfsName)
{
    pod::UsbDeviceInfo info;
    EXPECT_TRUE(sim::SimulatedUsbBackend::parseSysfsName(sysfsName, info));
    info.vendor = static_cast<uint16_t>(kVendor);
    info.product = static_cast<uint16_t>(kPodProduct);
    return info;
}

// A pod whose replies carry no payload.
class SilentPod : public sim::SimulatedPod {
protected:
    std::vector<uint8_t> answer(const std::vector<uint8_t>&) override { return {}; }
};

struct BlockRig {
    // Member initialisers run before this body, so backend already exists when it is installed.
    // The ids must be set before an open, which fails with vendor 0. The empty sleeper returns at
    // once, so the sleeps requested through it take no time.
    BlockRig()
    {
        pod::mdSetProductInfo(kVendor, kPodProduct);
        pod::installUsbBackend(backend);
        pod::setPodSleeper([](unsigned) {});
    }
    // Resets the process-wide settings, including the version word that a test may have switched
    // to 0x1003, so the next test does not inherit them.
    ~BlockRig()
    {
        pod::test::setSystemVersionWord(0x1004);
        pod::installUsbBackend(nullptr);
        pod::setPodSleeper(nullptr);
        pod::mdSetProductInfo(0, 0);
    }
    std::shared_ptr<sim::SimulatedUsbBackend> backend = std::make_shared<sim::SimulatedUsbBackend>();
};

bool transportClear(const pod::CaldataBlock& block)
{
    const pod::PodTransportFields& t = block.transport;
    return !t.interfaceOld && !t.interfaceTimeout && t.masterPort == 0 && t.iterator == 0;
}

} // namespace

TEST(PodDeviceBlock, HeaderAndEepromImageCopyByteForByte)
{
    pod::CaldataBlock block {};
    block.header.connectionKind = 1;
    block.header.calibratorType = 23;
    block.header.deviceIndex = 2;
    block.header.timeoutTickSeconds = 0.016384;
    block.eeprom.eepromSize = 256;
    block.eeprom.serialNumber = 0x01020304;
    // rest begins at image offset 8, behind the size at 0 and the serial number at 4, so index 117
    // is image byte 125.
    block.eeprom.rest[125 - 8] = 'A';

    uint8_t header[pod::kCalHeaderSize];
    // Filling with 0xEE first makes a byte that the copy skipped show up as non-zero in the gap
    // check below.
    std::memset(header, 0xEE, sizeof header);
    ASSERT_EQ(pod::ChromaReturnCalHeader_M(&block, header), 0);
    uint32_t word = 0;
    std::memcpy(&word, header + 8, 4);
    EXPECT_EQ(word, 23u) << "calibratorType is the third field";
    double tick = 0;
    std::memcpy(&tick, header + offsetof(pod::CalHeaderFields, timeoutTickSeconds), sizeof tick);
    EXPECT_EQ(tick, 0.016384);
    for (size_t i = sizeof(pod::CalHeaderFields); i < sizeof header; ++i)
        ASSERT_EQ(header[i], 0) << "the header's gap is copied as the block holds it, at " << i;

    uint8_t image[pod::kEepromImageSize];
    ASSERT_EQ(pod::ChromaReturnEEPROMStructure_M(&block, image), 0);
    uint16_t size = 0;
    std::memcpy(&size, image, 2);
    std::memcpy(&word, image + 4, 4);
    EXPECT_EQ(size, 256);
    EXPECT_EQ(word, 0x01020304u);
    EXPECT_EQ(image[125], 'A') << "the model letter sits at image offset 125";
    EXPECT_STREQ(pod::toolkit_rev, "Zevrin, Inc. QipCal Library Ver. 7.2.4");
}

TEST(PodDeviceBlock, VersionTextAndModelLetterGiveTheType)
{
    struct Case {
        const char* version;
        uint8_t letter;
        bool writable;
        int status;
        uint32_t type; // 99: left as it was
        uint16_t firmware;
    };
    // The firmware number is the version without its dot, 3.55 giving 355; the seven digits
    // without a dot give 199. Some rows sit on both sides of a border, such as 3.03 for type 10
    // and 3.04 for type 11. The letter decides within one version: 5.09 is type 26 with B and type
    // 4 with Z.
    const Case cases[] = {
        { "1234567", 0, true, 0, 2, 199 },
        { "3.55", 0, true, 0, 2, 355 },
        { "1.20", 'F', false, 0, 5, 120 },
        { "1.20", 'X', true, 0, 6, 120 },
        { "1.41", 'F', true, 0, 13, 141 },
        { "1.00", 'D', true, 0, 14, 100 },
        { "1.42", 'D', true, 0, 16, 142 },
        { "1.59", 'Q', true, 0, 4, 159 },
        { "4.00", 'W', true, 0, 7, 400 },
        { "5.20", 'l', true, 0, 8, 520 },
        { "5.00", 'L', true, 0, 9, 500 },
        { "5.01", 'L', true, 0, 9, 501 },
        { "5.01", 'A', true, 0, 23, 501 },
        { "5.05", '5', true, 0, 24, 505 },
        { "5.09", 'B', true, 0, 26, 509 },
        { "5.09", 'Z', true, 0, 4, 509 },
        { "4.50", 'Z', true, 0, 4, 450 },
        { "3.03", 0, true, 0, 10, 303 },
        { "3.04", 0, true, 0, 11, 304 },
        { "3.29", 0, true, 0, 11, 329 },
        { "6.00", 'L', true, 0, 20, 600 },
        { "6.10", 'U', true, 0, 21, 610 },
        { "6.29", 'T', true, 0, 22, 629 },
        { "6.05", 'E', true, 0, 25, 605 },
        { "6.05", 'Q', true, 0, 19, 605 },
        { "7.00", 'L', true, 0, 99, 700 },
        { "3.40", 0, true, 0, 99, 340 },
        { "V1.2", 0, true, 0, 99, 0 },
        { "5", 0, true, 0, 99, 0 },
        { "", 0, true, -112, 99, 0 },
    };
    for (const Case& c : cases) {
        // No real type in the table is 99, so it marks an untouched output. A version such as 7.00
        // returns 0 and still leaves it, so status 0 does not prove that a type was set.
        uint32_t type = 99;
        uint16_t firmware = 0;
        EXPECT_EQ(pod::identifyCalibratorType(c.version, c.letter, c.writable, type, firmware), c.status) << c.version;
        EXPECT_EQ(type, c.type) << c.version << " letter " << int(c.letter);
        EXPECT_EQ(firmware, c.firmware) << c.version;
    }
}

TEST(PodDeviceBlock, TheSystemVersionChoosesTheInterfaceField)
{
    for (uint16_t word : { uint16_t(0x1003), uint16_t(0x1004) }) {
        BlockRig rig;
        auto pod = std::make_shared<sim::SimulatedPod>("5.01");
        rig.backend->attach(podAt("2-3"), pod);
        // The word has to be set before IOInit_M, which fills one of the two interface fields
        // according to it. The local variable pod does not get in the way of pod::, since name
        // lookup before :: ignores variables.
        pod::test::setSystemVersionWord(word);
        EXPECT_EQ(pod::isIOUSBDeviceInterface182(), word == 0x1004);
        pod::CaldataBlock block {};
        ASSERT_EQ(pod::IOInit_M(&block, 0), 0) << std::hex << word;
        EXPECT_EQ(block.transport.interfaceOld != nullptr, word == 0x1003);
        EXPECT_EQ(block.transport.interfaceTimeout != nullptr, word == 0x1004);

        const uint8_t version[2] = { 1, 0 };
        uint8_t reply[6] = {};
        int n = 0;
        ASSERT_EQ(pod::IOSendGetData_M(&block, 0, version, 2, reply, &n), 0);
        // The text starts at the second reply byte: for 5.01, n is 5 and four characters remain.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(reply + 1), static_cast<size_t>(n - 1)), "5.01");
        // One exchange makes two USB requests, index 1 first and index 0 second.
        ASSERT_EQ(pod->requests.size(), 2u);
        EXPECT_EQ(pod->requests[0].index, 1);
        EXPECT_EQ(pod->requests[1].index, 0);

        EXPECT_EQ(pod::IOClose_M(&block), 0);
        EXPECT_TRUE(transportClear(block));
        EXPECT_EQ(rig.backend->openHandles(), 0);
        EXPECT_EQ(pod::IOSendGetData_M(&block, 0, version, 2, reply, &n), -509) << "closed";
    }
}

TEST(PodDeviceBlock, OpenAndSendFailuresLeaveTheBlockClosed)
{
    struct Case {
        const char* what;
        uint32_t vendor;
        int index;
    };
    for (const Case& c : { Case { "vendor not set", 0, 0 }, Case { "index 1 of one pod", kVendor, 1 },
             Case { "index beyond the inventory", kVendor, 200 } }) {
        BlockRig rig;
        rig.backend->attach(podAt("1-1"), std::make_shared<sim::SimulatedPod>());
        // Overrides the ids the rig has just set, so the first row opens with vendor 0.
        pod::mdSetProductInfo(c.vendor, kPodProduct);
        pod::CaldataBlock block {};
        EXPECT_EQ(pod::IOInit_M(&block, c.index), -1) << c.what;
        EXPECT_FALSE(block.transport.interfaceOld || block.transport.interfaceTimeout) << c.what;
        EXPECT_EQ(block.transport.masterPort, 0u) << c.what;
        EXPECT_EQ(rig.backend->openHandles(), 0) << c.what;
    }

    BlockRig rig;
    pod::CaldataBlock never {};
    EXPECT_EQ(pod::IOClose_M(&never), 0) << "closing a block never opened does nothing";
    EXPECT_TRUE(transportClear(never));

    rig.backend->attach(podAt("1-1"), std::make_shared<SilentPod>());
    // The calls without _M work on pod::allocatedBlock, which is why that block's transport is
    // checked at the end.
    ASSERT_EQ(pod::IOInit(0), 0) << "the default block";
    uint8_t reply[6] = { 9, 9, 9, 9, 9, 9 };
    // Starts at -1 so that the 0 expected below is seen to be written by the call.
    int n = -1;
    const uint8_t frame[3] = { 2, 8, 0 };
    EXPECT_EQ(pod::IOSendGetData(0, frame, 3, reply, &n), 0);
    EXPECT_EQ(n, 0) << "a count byte of 0 is an empty payload";
    // The count byte agrees with the six bytes behind it, so a count mismatch is not why this
    // frame is refused.
    const uint8_t tooLong[7] = { 6, 0, 0, 0, 0, 0, 0 };
    EXPECT_EQ(pod::IOSendGetData(0, tooLong, 7, reply, &n), -1);
    EXPECT_EQ(pod::IOSendData(frame, 3), -1) << "no serial port";
    int handle = 7;
    EXPECT_EQ(pod::IOReturnHandle(&handle), 0);
    EXPECT_EQ(handle, 0);
    EXPECT_EQ(pod::IOClose(), 0);
    EXPECT_TRUE(transportClear(pod::allocatedBlock));
    EXPECT_EQ(rig.backend->openHandles(), 0);
}
