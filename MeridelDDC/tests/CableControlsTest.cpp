// Control records read over the adapter cable from a simulated monitor, and the connection
// descriptors' selection and scaled writes.
#include "CableControls.h"
#include "AdapterCable.h"
#include "DdcTestRig.h"
#include "SimulatedUsbBackend.h"

using namespace meridel;

namespace {

// A simulated cable (1-3) in front of the rig's monitor, opened.
struct OpenCable {
    // Keeps the outcome in a flag, because a fatal gtest assertion cannot be used in a
    // constructor; the tests assert the flag before anything else.
    OpenCable()
    {
        pod::mdSetProductInfo(0x9E10, 0);
        pod::UsbDeviceInfo info;
        sim::SimulatedUsbBackend::parseSysfsName("1-3", info);
        info.vendor = 0x9E10;
        info.product = kAdapterCableProduct;
        usb->attach(info, std::make_shared<sim::SimulatedEnableCable>(rig.bus));
        pod::installUsbBackend(usb);
        opened = OpenEnableCable(&context, 0) == 0;
    }
    ~OpenCable()
    {
        // Closed while the simulated backend is still installed, since the handle was opened
        // through it.
        CloseEnableCable(&context);
        pod::installUsbBackend(nullptr);
        pod::mdSetProductInfo(0, 0);
    }
    meridel::testing::DdcRig rig;
    std::shared_ptr<sim::SimulatedUsbBackend> usb = std::make_shared<sim::SimulatedUsbBackend>();
    VESAMonitorContext context;
    bool opened = false;
};

// Uses the index without checking it, so the code must have a place in the table; 0xF5, for one,
// has none.
const DigitalMonitorControl& at(const DigitalMonitorMCCS& table, DMC_CONTROL code)
{
    return table.mccs[DMC_GetIndexForControl(code)];
}

} // namespace

TEST(CableControls, PhotometryGeometryAndImageRecordsFromTheMonitor)
{
    OpenCable c;
    ASSERT_TRUE(c.opened);
    // The second and third values are the maximum and the current value that the record must show
    // below.
    c.rig.monitor->features[0x10] = { 0, 200, 128, true, 1 };
    c.rig.monitor->features[0x12] = { 0, 0, 0, true, 1 };
    // Code 0x6C will answer with result code 1, a refusal inside an otherwise complete reply.
    c.rig.monitor->faults.resultCodeOne = { 0x6C };
    c.rig.monitor->features[0x20] = { 0, 100, 40, true, 1 };

    DigitalMonitorMCCS table;
    EXPECT_EQ(FindUSBPhotometry(c.context, &table), 1);
    const DigitalMonitorControl& brightness = at(table, 0x10);
    EXPECT_EQ(brightness.valid, 1);
    EXPECT_EQ(brightness.control, 0x10);
    EXPECT_STREQ(brightness.name, "Brightness ");
    EXPECT_EQ(brightness.maximum, 200);
    EXPECT_EQ(brightness.sControlValue, 128);
    // The scale is the number of thousandths in one monitor unit: 1000 / 200 = 5.
    EXPECT_DOUBLE_EQ(brightness.scale, 5.0);
    EXPECT_EQ(at(table, 0x16).maximum, 255) << "the gains";
    EXPECT_EQ(at(table, 0x70).valid, 1);

    struct Invalid {
        DMC_CONTROL code;
        const char* why;
    };
    // Two different reasons lead to the same empty record. With a maximum of 0 there is no 1000 /
    // maximum to compute, so the scale has to stay 0.
    for (const Invalid& i : { Invalid { 0x12, "maximum 0" }, Invalid { 0x6C, "result code 1" } }) {
        EXPECT_EQ(at(table, i.code).valid, 0) << i.why;
        EXPECT_EQ(at(table, i.code).scale, 0) << i.why;
        EXPECT_EQ(at(table, i.code).scaledValue, 0) << i.why;
    }

    DigitalMonitorMCCS geometry;
    // The search returns 1 although 0x30 is missing, so a caller has to look at the valid flag of
    // the record it wants.
    EXPECT_EQ(FindUSBGeometry(c.context, &geometry), 1);
    EXPECT_EQ(at(geometry, 0x20).valid, 1);
    EXPECT_EQ(at(geometry, 0x20).sControlValue, 40);
    EXPECT_EQ(at(geometry, 0x30).valid, 0) << "a code the monitor does not have";
    DigitalMonitorMCCS image;
    EXPECT_EQ(FindUSBImage(c.context, &image), 1);
    EXPECT_EQ(at(image, 0x56).valid, 0);
    // An invalid record still carries its code.
    EXPECT_EQ(at(image, 0x56).control, 0x56);

    EXPECT_EQ(SetUsbValue(c.context, 0x10, 90), 1);
    EXPECT_EQ(c.rig.monitor->features[0x10].current, 90);
    int current = -7;
    EXPECT_EQ(GetUsbValue(c.context, 0x10, &current), 1);
    EXPECT_EQ(current, 90);
    // The preset -7 is what reveals the failed read, as the return value is 1 here just as it was
    // for the successful one.
    current = -7;
    EXPECT_EQ(GetUsbValue(c.context, 0x30, &current), 1);
    EXPECT_EQ(current, -7) << "a failed read leaves the value";
}

TEST(CableControls, ConnectionDescriptorsWriteOnlyWhatTheSelectedOneHolds)
{
    OpenCable c;
    ASSERT_TRUE(c.opened);
    ASSERT_EQ(DMC_Open(), 1);
    // A reference to the table shared by the DMC calls, so the edits below take effect without
    // being handed back. Opening leaves it with no connections and nothing selected.
    DMCConnectionTable& table = dmcConnectionTable();
    EXPECT_EQ(table.count, 0);
    EXPECT_EQ(table.current, -1);
    EXPECT_EQ(table.descriptors[0].kind, 2);
    // The index must be below the count, which is still 0; the same rule refuses index 1 once
    // there is one connection.
    EXPECT_EQ(DMC_SetCurrentConnection(0), 0) << "no connection yet";
    EXPECT_EQ(DMC_IsValid(c.context, 0x10), 0);
    EXPECT_EQ(DMC_SetControl(c.context, 0x10, 500, false), 0);
    DMCDescriptorCopy copy;
    EXPECT_EQ(DMC_GetCurrentDescriptor(&copy), 0);

    // One connection whose brightness record comes from the monitor (maximum 100: scale 10).
    table.count = 1;
    // A marker that must come back as lastWord in the descriptor copy.
    table.descriptors[0].words[2] = 77;
    DMCConnectionDescriptor& d = table.descriptors[0];
    // Fills the record in place inside the descriptor. The other records stay unread, which the
    // 0x12 checks rely on.
    DMC_GetControl(c.context, 0x10, &d.controls.mccs[DMC_GetIndexForControl(0x10)]);
    ASSERT_EQ(DMC_SetCurrentConnection(0), 1);
    EXPECT_EQ(DMC_SetCurrentConnection(1), 0);
    EXPECT_EQ(DMC_IsValid(c.context, 0x10), 1);
    EXPECT_EQ(DMC_IsValid(c.context, 0x12), 0) << "never read";
    EXPECT_EQ(DMC_IsValid(c.context, 0xF5), 0) << "no place in the table";
    ASSERT_EQ(DMC_GetCurrentDescriptor(&copy), 1);
    EXPECT_EQ(copy.lastWord, 77);
    // Index 12 is the place of code 0x10, the one record read above.
    EXPECT_EQ(copy.controls.mccs[12].maximum, 100);

    struct Case {
        const char* what;
        DMC_CONTROL code;
        int value;
        bool raw;
        int32_t kind;
        int result;
        int stored; // the monitor's brightness afterwards
    };
    // The order matters, because the stored value carries over from one case to the next. 500
    // thousandths divided by the scale 10 writes 50, then the raw 30 replaces it, and the refused
    // cases must leave that 30 alone. 1200 would come to 120, above the maximum of 100.
    const Case cases[] = {
        { "500 thousandths of 0..100", 0x10, 500, false, 2, 1, 50 },
        { "raw", 0x10, 30, true, 2, 1, 30 },
        { "raw above the maximum", 0x10, 101, true, 2, 0, 30 },
        { "thousandths above the range", 0x10, 1200, false, 2, 0, 30 },
        { "negative", 0x10, -10, false, 2, 0, 30 },
        { "a record never read", 0x12, 10, true, 2, 0, 30 },
        { "a kind that is not written", 0x10, 900, false, 3, 0, 30 },
    };
    for (const Case& k : cases) {
        // Changes the selected descriptor itself; with kind 3 even the in-range 900, which would
        // be 90, is refused.
        d.kind = k.kind;
        EXPECT_EQ(DMC_SetControl(c.context, k.code, k.value, k.raw), k.result) << k.what;
        EXPECT_EQ(c.rig.monitor->features[0x10].current, k.stored) << k.what;
    }
    DMC_Open();
    EXPECT_EQ(DMC_SetControl(c.context, 0x10, 500, false), 0) << "a new table selects nothing";
}
