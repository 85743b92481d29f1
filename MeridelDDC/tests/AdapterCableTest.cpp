// The USB adapter cable: its I2C primitives on a simulated cable in front of a simulated monitor,
// and the DDC/CI rules of its path.
#include "AdapterCable.h"
#include "Controllers.h"
#include "DdcTestRig.h"
#include "SimulatedUsbBackend.h"

using namespace meridel;

namespace {

// Puts a simulated cable, attached under the USB name 1-3, in front of the rig's bus and installs
// the backend, so that a test opens it by index 0 through the ordinary calls. The cable and
// backend pointers stay reachable for checks after the context is closed.
struct CableRig {
    CableRig()
    {
        // The attached device gets the same number as its vendor below. The setting outlives the
        // fixture, which is why the destructor puts it back to 0.
        pod::mdSetProductInfo(0x9E10, 0);
        pod::UsbDeviceInfo info;
        sim::SimulatedUsbBackend::parseSysfsName("1-3", info);
        info.vendor = 0x9E10;
        info.product = kAdapterCableProduct;
        cable = std::make_shared<sim::SimulatedEnableCable>(rig.bus);
        usb->attach(info, cable);
        pod::installUsbBackend(usb);
    }
    ~CableRig()
    {
        pod::installUsbBackend(nullptr);
        pod::mdSetProductInfo(0, 0);
    }
    // Declared first, so that the bus exists before the cable is built on it and is destroyed
    // after the members below.
    meridel::testing::DdcRig rig;
    std::shared_ptr<sim::SimulatedUsbBackend> usb = std::make_shared<sim::SimulatedUsbBackend>();
    std::shared_ptr<sim::SimulatedEnableCable> cable;
};

} // namespace

TEST(AdapterCable, OpensByIndexTellsItsTypeAndClosesInPassThrough)
{
    CableRig c;
    VESAMonitorContext context;
    ASSERT_EQ(OpenEnableCable(&context, 0), 0);
    ASSERT_NE(context.device, nullptr);
    int type = 0;
    ASSERT_EQ(ecGetType(context, &type), 0);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(CloseEnableCable(&context), 0);
    EXPECT_EQ(context.device, nullptr);
    // Read from the simulated cable itself, because the context no longer has a device at this
    // point.
    EXPECT_EQ(c.cable->passThroughMode, 0x00FF);
    EXPECT_EQ(c.usb->openHandles(), 0);
    VESAMonitorContext second;
    EXPECT_NE(OpenEnableCable(&second, 1), 0) << "only one cable attached";
}

TEST(AdapterCable, DdcCiThroughTheCableFollowsItsOwnRules)
{
    CableRig c;
    VESAMonitorContext context;
    CEnableCableController controller;
    ASSERT_TRUE(controller.OpenDevice(&context, 0));
    context.controller = &controller;

    // The result starts at -1, so the 0 expected below has to come from the call.
    int maximum = 0, current = 0, result = -1;
    ASSERT_EQ(controller.GetVCPFeatureEx(context, 0x10, &maximum, &current, &result), 0);
    EXPECT_EQ(maximum, 100);
    EXPECT_EQ(current, 75);
    EXPECT_EQ(result, 0);

    struct Case {
        int code, value, sent;
    };
    // A 10 for code 0x12 reaches the monitor as 25, while the same 10 for 0x10 arrives unchanged.
    const Case writes[] = { { 0x12, 10, 25 }, { 0x10, 10, 10 } };
    for (const Case& w : writes) {
        ASSERT_EQ(controller.SetVCPFeature(context, w.code, w.value), 0);
        EXPECT_EQ(c.rig.monitor->writes.back(), std::make_pair(w.code, w.sent)) << std::hex << w.code;
    }
    // Reversed bias is mirrored within 0..255 in both directions: 200 is sent as 255 - 200 = 55,
    // and a stored 55 reads back as 200. The switch is not tied to the context, so it is turned
    // off again afterwards.
    ecSetBiasReversed(true);
    ASSERT_EQ(controller.SetVCPFeature(context, 0x6E, 200), 0);
    EXPECT_EQ(c.rig.monitor->writes.back(), std::make_pair(0x6E, 55));
    c.rig.monitor->features[0x6E].current = 55;
    ASSERT_EQ(controller.GetVCPFeatureEx(context, 0x6E, &maximum, &current, &result), 0);
    EXPECT_EQ(current, 200);
    ecSetBiasReversed(false);

    std::vector<uint8_t> caps(32768);
    int length = 0;
    ASSERT_EQ(controller.GetCapabilities(context, caps.data(), &length), 0);
    // The reported length is two more than the text; the string comparison below stops at the
    // first zero byte.
    EXPECT_EQ(length, static_cast<int>(c.rig.monitor->capabilities.size()) + 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(caps.data())), c.rig.monitor->capabilities);

    uint8_t edid[128];
    ASSERT_EQ(controller.GetEDIDBlock(context, 0, edid), 0);
    EXPECT_TRUE(std::equal(edid, edid + 128, c.rig.edid.begin()));

    c.rig.monitor->faults.corruptChecksum = true;
    EXPECT_NE(controller.GetVCPFeatureEx(context, 0x10, &maximum, &current, &result), 0) << "a bad checksum is no value";
    c.rig.monitor->faults.corruptChecksum = false;

    // Forgets the waits of the earlier exchanges, so that the list compared below belongs to this
    // one send.
    c.rig.sleeper.waits.clear();
    c.rig.monitor->faults.dropLink = true;
    const std::vector<uint8_t> request = makeGetVcpRequest(0x10);
    EXPECT_EQ(SendI2CMessage(context, request.data(), static_cast<int>(request.size())), kNotAcknowledged);
    EXPECT_EQ(c.rig.sleeper.waits, (std::vector<uint64_t> { 40000 })) << "three address attempts, then one wait";
    c.rig.monitor->faults.dropLink = false;
    controller.CloseDevice(&context, 0);
    EXPECT_EQ(c.usb->openHandles(), 0);
}
