// The monitor model's photometry, geometry and image controls, colour data and LUTs against a
// simulated monitor, with the display's transfer table recorded.
#include "Controllers.h"
#include "DdcTestRig.h"
#include "Monitor.h"
#include "ScopedEnv.h"
#include "XvfbServer.h"

#include <array>
#include <cmath>

using namespace meridel;
using meridel::testing::DdcRig;

namespace {

// A monitor on the rig's bus with its own open i2c-dev controller, and a transfer table the
// monitor's display writes into and reads from.
struct ColourRig {
    // Without a transfer table the constructor returns before the hooks are installed, and the
    // backends stay as the rig left them.
    explicit ColourRig(bool withTransferTable = true)
    {
        // Starts zeroed, so whatever the rig's EDID does not fill reads as zero.
        uint8_t edid[256] = {};
        std::copy(rig.edid.begin(), rig.edid.end(), edid);
        monitor.SetEDIDExternally(edid);
        // Differs from the initial 0 of writtenTo, so the check on the written display proves that
        // the monitor's own id was passed on.
        monitor.displayId = 3;
        auto* controller = new CMacDDCCIController(&monitor);
        controller->SetBusPath(rig.busPath());
        // The result is kept because a constructor cannot return it. Tests that talk to the
        // monitor assert it first; those that need just the EDID or the transfer table do not.
        opened = controller->OpenDevice(monitor.context, 0);
        monitor.SetController(controller);
        if (!withTransferTable)
            return;
        // Starts from the installed backends and replaces the two transfer hooks, leaving the
        // others in force. The hooks hold this, so the object must stay at its address for as long
        // as they are in use.
        Backends b = backends();
        b.setTransfer = [this](uint32_t display, const float* r, const float* g, const float* bl, int count) {
            ++tableWrites;
            writtenTo = display;
            table[0].assign(r, r + count);
            table[1].assign(g, g + count);
            table[2].assign(bl, bl + count);
            return true;
        };
        b.getTransfer = [this](uint32_t, float* r, float* g, float* bl, int capacity) {
            // The red table's length stands for all three, so a test that resizes one channel for
            // reading has to resize the others too. An empty red table yields 0 entries.
            const int n = std::min<int>(capacity, static_cast<int>(table[0].size()));
            std::copy_n(table[0].begin(), n, r);
            std::copy_n(table[1].begin(), n, g);
            std::copy_n(table[2].begin(), n, bl);
            return n;
        };
        test::installBackends(b);
    }
    // What the display's table holds, back in 16 bits.
    int entry(int channel, int i) const { return static_cast<int>(std::lround(table[channel][i] * 65535.0)); }

    // Declared before the monitor and therefore destroyed after it, so the bus outlives the
    // controller that has it open.
    DdcRig rig;
    CVesaMonitor monitor;
    bool opened = false;
    std::vector<float> table[3];
    int tableWrites = 0;
    uint32_t writtenTo = 0;
};

// A straight ramp over the full 16 bits: 255 * 257 is exactly 65535.
CMDGammaRamp identity()
{
    CMDGammaRamp ramp;
    for (int i = 0; i < 256; ++i)
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = static_cast<uint16_t>(i * 257);
    return ramp;
}

} // namespace

TEST(MonitorColor, PhotometryReadsTheControlsAndTheColourDataFromTheEdid)
{
    ColourRig c;
    ASSERT_TRUE(c.opened);
    // Sets a maximum of 100 and a current value of 64, and the 64 is looked for in the control
    // table below.
    c.rig.monitor->features[0x10] = { 0, 100, 64, true, 1 };
    ASSERT_TRUE(c.monitor.GetOSDControls());
    EXPECT_TRUE(c.monitor.osdControlsRead);
    EXPECT_TRUE(c.monitor.photometryRead);
    // The index is a place in the table and not the control code: 0x10 sits at place 12.
    EXPECT_EQ(c.monitor.controls.mccs[12].valid, 1);
    EXPECT_EQ(c.monitor.controls.mccs[12].sControlValue, 64);
    EXPECT_EQ(c.monitor.controls.mccs[17].maximum, 255) << "red gain";
    EXPECT_EQ(c.monitor.controls.mccs[69].sControlValue, 128) << "blue bias";

    const MonitorColorData d = c.monitor.dsdb.block.colorData();
    EXPECT_NEAR(d.red.x, 0.64, 0.001) << "the EDID's primaries";
    EXPECT_NEAR(d.white.y, 0.329, 0.001);
    EXPECT_NEAR(d.gamma, 2.2, 1e-9);
    EXPECT_NEAR(d.whiteKelvin, 6500, 30);
    EXPECT_EQ(d.edidKelvin, d.whiteKelvin);
    EXPECT_EQ(d.edidGamma, 2.2);
    // The luminances are relative to a white of 1, so green alone carries about 0.7152. Entry 4 of
    // the matrix, the centre of the 3 by 3, holds the same figure.
    EXPECT_NEAR(d.green.Y, 0.7152, 0.002) << "primaries scaled to the white";
    EXPECT_NEAR(d.controlToXYZ[4], 0.7152, 0.002);

    // Without a working DDC/CI channel nothing is read, and the on-screen controls count as read.
    CVesaMonitor silent;
    EXPECT_TRUE(silent.GetOSDControls());
    EXPECT_TRUE(silent.osdControlsRead);
    // This flag is what tells a real read from a call that had nothing to read, since both return
    // true.
    EXPECT_FALSE(silent.photometryRead);
}

TEST(MonitorColor, GeometryAndImageControlsByPlace)
{
    ColourRig c;
    ASSERT_TRUE(c.opened);
    // The sequence matters: it is also the order in which RestoreGeometry is expected to write.
    // Each control gets its own value, from 10 for 0x24 up to 20 for 0x32, so a mix-up would show.
    const int geometry[] = { 0x24, 0x26, 0x20, 0x22, 0x40, 0x41, 0x44, 0x42, 0x43, 0x30, 0x32 };
    for (int i = 0; i < 11; ++i)
        c.rig.monitor->features[geometry[i]] = { 0, 100, 10 + i, true, 1 };
    c.rig.monitor->features[0x56] = { 0, 50, 5, true, 1 };
    EXPECT_TRUE(c.monitor.GetGeometryControls());
    EXPECT_TRUE(c.monitor.geometryRead);
    EXPECT_TRUE(c.monitor.GetImageControls());
    EXPECT_EQ(c.monitor.controls.mccs[DMC_GetIndexForControl(0x56)].sControlValue, 5);

    EXPECT_TRUE(c.monitor.SetGeometryControl(24, 33)) << "place 24 is 0x20";
    // A set has to reach both the monitor and the stored copy, because the stored copy is what a
    // later restore sends.
    EXPECT_EQ(c.rig.monitor->features[0x20].current, 33);
    EXPECT_EQ(c.monitor.controls.mccs[24].sControlValue, 33);
    int current = 0, maximum = 0;
    // Cleared by hand, so that the check below can tell whether the read set it again.
    c.monitor.controls.mccs[53].valid = 0;
    EXPECT_TRUE(c.monitor.GetImageControl(53, &current, &maximum)) << "place 53 is 0x56";
    EXPECT_EQ(current, 5);
    EXPECT_EQ(maximum, 50);
    EXPECT_EQ(c.monitor.controls.mccs[53].valid, 0) << "the image form leaves the valid byte";
    EXPECT_FALSE(c.monitor.SetImageControl(147, 1));
    EXPECT_FALSE(c.monitor.GetGeometryControl(-1, &current, &maximum));

    // Drops the writes made by the set above, leaving just those of the restore to be compared.
    c.rig.monitor->writes.clear();
    EXPECT_TRUE(c.monitor.RestoreGeometry());
    std::vector<int> order;
    // Repeated writes of one code in a row count once, so the order can be compared however often
    // a control is sent.
    for (const auto& w : c.rig.monitor->writes)
        if (order.empty() || order.back() != w.first)
            order.push_back(w.first);
    EXPECT_EQ(order, std::vector<int>(std::begin(geometry), std::end(geometry)));
    // 0x20 started at 12 and was later set to 33. The restore sends 33, the last stored value, not
    // the one first read.
    EXPECT_EQ(c.rig.monitor->features[0x20].current, 33) << "the stored value goes back";
    EXPECT_EQ(c.rig.monitor->features[0x32].current, 20);

    ASSERT_TRUE(c.monitor.GetPhotometry());
    // Changed directly in the simulated monitor, so the stored copy still holds the earlier values
    // and the restore has something to undo.
    c.rig.monitor->features[0x10].current = 5;
    c.rig.monitor->features[0x6E].current = 7;
    EXPECT_TRUE(c.monitor.RestorePhotometry());
    EXPECT_EQ(c.rig.monitor->features[0x10].current, 75);
    EXPECT_EQ(c.rig.monitor->features[0x6E].current, 128);
}

TEST(MonitorColor, ChromaticitiesFallBackToTheDefaults)
{
    ColourRig c;
    // No check that the device opened is needed, as these colours come from the EDID.
    const MonitorColorData fromEdid = c.monitor.GetChromaticities();
    EXPECT_NEAR(fromEdid.blue.y, 0.06, 0.001);
    EXPECT_NEAR(fromEdid.gamma, 2.2, 1e-9);

    CVesaMonitor blank;
    const uint8_t zeros[256] = {};
    blank.SetEDIDExternally(zeros);
    const MonitorColorData d = blank.GetChromaticities();
    // The defaults are compared exactly. The values from an EDID need a tolerance, since it stores
    // chromaticities in steps of 1/1024.
    EXPECT_EQ(d.red.x, 0.64);
    EXPECT_EQ(d.green.y, 0.60);
    EXPECT_EQ(d.blue.x, 0.15);
    EXPECT_EQ(d.white.x, 0.3127);
    EXPECT_EQ(d.gamma, 2.2);
    EXPECT_EQ(d.whiteKelvin, 6500);
    EXPECT_EQ(blank.dsdb.block.colorData().white.y, 0.329) << "kept in the block";
}

TEST(MonitorColor, ALutMustReachAQuarterAndRiseEverySixteenEntries)
{
    CVesaMonitor m;
    struct Case {
        const char* what;
        void (*change)(CMDGammaRamp&);
        bool valid;
        // Separates the two grounds for refusal: not reaching a quarter prints a message, while a
        // ramp that fails to rise is refused without it.
        bool quarterMessage;
    };
    // A quarter of 65535 is 16383.75, so a last entry of 16383 just misses it. Each case alters a
    // single channel, which shows that one bad channel is enough to refuse the whole LUT.
    const Case cases[] = {
        { "identity", [](CMDGammaRamp&) {}, true, false },
        { "last red entry 16383", [](CMDGammaRamp& r) { r.red[255] = 16383; }, false, true },
        { "a dim blue reaching 16575",
            [](CMDGammaRamp& r) {
                // The last entry becomes 255 * 65 = 16575, just above a quarter.
                for (int i = 0; i < 256; ++i)
                    r.blue[i] = uint16_t(i * 65);
            },
            true, false },
        { "a dim blue reaching 16320",
            [](CMDGammaRamp& r) {
                // The last entry becomes 255 * 64 = 16320. The ramp still rises everywhere, so the
                // quarter rule alone refuses it.
                for (int i = 0; i < 256; ++i)
                    r.blue[i] = uint16_t(i * 64);
            },
            false, true },
        { "flat over the first 17 entries",
            [](CMDGammaRamp& r) {
                // Entries 0 to 16 are all zero, so entry 16 is no higher than entry 0, sixteen
                // places before it.
                for (int i = 0; i <= 16; ++i)
                    r.green[i] = 0;
            },
            false, false },
        { "one step down", [](CMDGammaRamp& r) { r.red[100] = r.red[99] - 1; }, false, false },
    };
    for (const Case& k : cases) {
        // Each case starts from a fresh identity ramp, so changes do not add up.
        CMDGammaRamp ramp = identity();
        k.change(ramp);
        ::testing::internal::CaptureStdout();
        const bool valid = m.LUTIsValid(ramp);
        // Ends the capture before the checks, so that their failure messages reach the real
        // output.
        const std::string printed = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(valid, k.valid) << k.what;
        EXPECT_EQ(printed.find("CVesaMonitorBase::LUTIsValid -- failed 25 percent test") != std::string::npos,
            k.quarterMessage)
            << k.what;
    }
}

TEST(MonitorColor, DeviceLutsGoToTheDisplaysTransferTable)
{
    ColourRig c;
    // The LUT travels through the transfer hook and not over DDC/CI, so this test does not depend
    // on the opened device.
    ASSERT_TRUE(c.monitor.SetLinearLUT());
    EXPECT_TRUE(c.monitor.deviceLutValid);
    EXPECT_EQ(c.writtenTo, 3u) << "the monitor's display";
    ASSERT_EQ(c.table[0].size(), 256u);
    for (int ch = 0; ch < 3; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(c.entry(ch, i), i * 257) << ch << " " << i;

    // A table of 128 entries fills only the first 128 of each channel.
    for (auto& channel : c.table)
        channel.assign(128, 0.5f);
    // Filled with 7 so that entries the read does not touch can be recognised.
    CMDGammaRamp ramp;
    std::fill(std::begin(ramp.red), std::end(ramp.red), 7);
    std::fill(std::begin(ramp.blue), std::end(ramp.blue), 7);
    ASSERT_TRUE(c.monitor.GetDeviceLUTs(ramp));
    // 0.5 * 65535 is 32767.5, which rounds up to 32768.
    EXPECT_EQ(ramp.red[0], 32768);
    EXPECT_EQ(ramp.red[127], 32768);
    EXPECT_EQ(ramp.red[128], 7);
    EXPECT_EQ(ramp.blue[255], 7);

    // SetLUT writes the block's LUT only when it passes the checks.
    c.table[0].clear();
    // The count is remembered to show that a refused LUT is never sent to the display.
    const int writes = c.tableWrites;
    EXPECT_FALSE(c.monitor.SetLUT()) << "the block's LUT is all zero";
    EXPECT_FALSE(c.monitor.deviceLutValid);
    EXPECT_EQ(c.tableWrites, writes);
    for (auto& channel : c.table)
        channel.assign(256, 0);
    // All three channels must have their 256 entries before this loop writes by index.
    for (int i = 0; i < 256; ++i)
        c.table[0][i] = c.table[1][i] = c.table[2][i] = static_cast<float>(i / 255.0);
    // Reads the display's ramp into the block. That replaces the all-zero LUT, so the same SetLUT
    // call now passes.
    ASSERT_TRUE(c.monitor.GetLUT());
    EXPECT_TRUE(c.monitor.SetLUT());
    EXPECT_EQ(c.tableWrites, writes + 1);
    EXPECT_EQ(c.entry(1, 128), 128 * 257);
}

TEST(MonitorColor, WithoutATransferTableTheWriteFailsAndSaysSo)
{
    // The rig is built without its transfer hooks, so the write has no table to go to.
    ColourRig c(false);
    EXPECT_FALSE(c.monitor.SetLinearLUT());
    EXPECT_FALSE(c.monitor.deviceLutValid);
    EXPECT_NE(c.rig.log().find("DDC/CI: no transfer table for display 3"), std::string::npos);
    CMDGammaRamp ramp;
    EXPECT_FALSE(c.monitor.GetDeviceLUTs(ramp));
    CVesaMonitorBase base;
    EXPECT_FALSE(base.GetDeviceLUTs(ramp)) << "the base class reads none";
    EXPECT_FALSE(base.SupportsDisplayHardwareLUT());
}

TEST(MonitorColor, GammaAndColourTemperatureFromTheEdid)
{
    ColourRig c;
    ASSERT_TRUE(c.opened);
    // The call reports success although it writes nothing, so the write count has to be checked as
    // well.
    EXPECT_TRUE(c.monitor.SetGammaAbsolute(4.4)) << "photometry never read: nothing to do";
    EXPECT_EQ(c.tableWrites, 0);

    ASSERT_TRUE(c.monitor.GetPhotometry());
    ASSERT_TRUE(c.monitor.SetGammaAbsolute(4.4));
    // The monitor's own gamma of 2.2 is divided out, leaving a square: (128 / 255)^2 * 65280 is
    // about 16448.25 and is cut to 16448. The top entry is 65280, not 65535.
    EXPECT_EQ(c.entry(0, 128), static_cast<int>(65280 * std::pow(128 / 255.0, 2.0))) << "exponent 4.4 / 2.2";
    EXPECT_EQ(c.entry(2, 255), 65280);
    EXPECT_EQ(c.monitor.dsdb.block.colorData().edidGamma, 4.4);

    // With the photometry read, the white point goes into the gains.
    c.rig.monitor->writes.clear();
    // One kelvin below the 4000 K at which the CIE daylight formula begins. The refusal must come
    // before any gain is written.
    EXPECT_FALSE(c.monitor.SetColorTempEDIDbased(3999)) << "off the daylight locus";
    EXPECT_TRUE(c.rig.monitor->writes.empty());
    ASSERT_TRUE(c.monitor.SetColorTempEDIDbased(5000));
    const int red = c.rig.monitor->features[0x16].current;
    const int green = c.rig.monitor->features[0x18].current;
    const int blue = c.rig.monitor->features[0x1A].current;
    // The white point is made by lowering gains: the strongest channel stays at full drive and the
    // others drop, blue the most at 5000 K.
    EXPECT_EQ(red, 255) << "red leads a warm white";
    EXPECT_LT(blue, green);
    EXPECT_LT(blue, 230);
    const MonitorColorData d = c.monitor.dsdb.block.colorData();
    EXPECT_EQ(d.edidKelvin, 5000);
    // The luminances of the primaries are scaled again for the new white, so that they still add
    // up to 1.
    EXPECT_NEAR(d.red.Y + d.green.Y + d.blue.Y, 1, 1e-9);
    EXPECT_NEAR(d.redXYZ[1], d.red.Y, 1e-12);

    ASSERT_TRUE(c.monitor.SetColorTempEDIDbased(6500));
    // The bound is 250 and not 255 because the EDID's white is only near 6500 K.
    EXPECT_GE(c.rig.monitor->features[0x1A].current, 250) << "the EDID's own white is full drive";
    EXPECT_GE(c.rig.monitor->features[0x16].current, 250);
}

TEST(MonitorColor, OnAnXServerTheTransferTableIsTheOutputsCrtcRamp)
{
    // Both the simulation setting and the installed backends are taken away, so that the calls go
    // to the X server.
    const ScopedEnv noSimulation("VELQUOR_SIMULATION", nullptr);
    XvfbServer server;
    QString why;
    ASSERT_TRUE(server.start(&why)) << "no Xvfb: " << why.toStdString();
    // Set after the start, because the display name comes from the running server.
    const ScopedEnv display("DISPLAY", server.displayName().toLatin1().constData());
    test::installBackends(Backends {});
    CVesaMonitor monitor;
    monitor.displayId = 0;
    CMDGammaRamp ramp;
    for (int i = 0; i < 256; ++i) {
        // Each channel gets its own curve, so swapped channels would be noticed. Blue ends at 255
        // * 128 = 32640, about half height.
        ramp.red[i] = static_cast<uint16_t>(std::lround(65535 * std::pow(i / 255.0, 1.8)));
        ramp.green[i] = static_cast<uint16_t>(i * 257);
        ramp.blue[i] = static_cast<uint16_t>(i * 128);
    }
    // A copy is sent, which keeps ramp as the reference for the comparison below.
    CMDGammaRamp sent = ramp;
    ASSERT_TRUE(monitor.SetDeviceLUTs(sent));
    std::array<std::vector<uint16_t>, 3> crtc;
    ASSERT_TRUE(server.crtcGamma("screen", crtc));
    // The server decides how many entries its ramp has, so just the ends are compared directly.
    ASSERT_GE(crtc[0].size(), 2u);
    EXPECT_EQ(crtc[2].back(), 255 * 128);
    EXPECT_EQ(crtc[0].front(), 0);

    CMDGammaRamp back;
    ASSERT_TRUE(monitor.GetDeviceLUTs(back));
    for (int i = 0; i < 256; ++i) {
        // Within one step of the CRTC's own size.
        ASSERT_NEAR(back.red[i], ramp.red[i], 65535.0 / 255.0) << i;
        ASSERT_NEAR(back.green[i], ramp.green[i], 65535.0 / 255.0) << i;
        ASSERT_NEAR(back.blue[i], ramp.blue[i], 65535.0 / 255.0) << i;
    }
    monitor.displayId = 1;
    EXPECT_FALSE(monitor.SetDeviceLUTs(sent)) << "one output only";
}

TEST(MonitorColor, TheStoredBlockGoesBackOntoTheMonitor)
{
    ColourRig c;
    ASSERT_TRUE(c.opened);
    ASSERT_TRUE(c.monitor.GetPhotometry());
    EXPECT_FALSE(c.monitor.CanSetBias()) << "no highest bias in the colour data yet";
    // d is a copy, so the changed value counts only after it is put back with setColorData.
    MonitorColorData d = c.monitor.dsdb.block.colorData();
    d.highestBias = 255;
    c.monitor.dsdb.block.setColorData(d);
    EXPECT_TRUE(c.monitor.CanSetBias());
    // Needs the photometry read above, as the call otherwise does nothing. It must also come
    // before UpdateDSDB, which stores the LUT along with the control values.
    ASSERT_TRUE(c.monitor.SetGammaAbsolute(4.4)) << "a LUT in the block";
    ASSERT_EQ(c.monitor.UpdateDSDB(), 0);

    // Spoils brightness, red gain and the display's table behind the model's back, so that each
    // value found later must have come from the stored block.
    c.rig.monitor->features[0x10].current = 5;
    c.rig.monitor->features[0x16].current = 100;
    for (auto& channel : c.table)
        channel.assign(256, 0);
    ASSERT_TRUE(c.monitor.ResetMonitorFromDSDB());
    EXPECT_EQ(c.rig.monitor->features[0x10].current, 75) << "the stored brightness";
    EXPECT_EQ(c.rig.monitor->features[0x16].current, 255) << "the stored red gain";
    EXPECT_TRUE(c.monitor.deviceLutValid);
    EXPECT_EQ(c.entry(0, 128), static_cast<int>(65280 * std::pow(128 / 255.0, 2.0))) << "the stored LUT";

    CVesaMonitor fresh;
    // Sets the flags without reading anything: this monitor was given neither an EDID nor a
    // controller.
    EXPECT_TRUE(fresh.SetValidityFlags());
    EXPECT_TRUE(fresh.edidValid && fresh.capabilitiesValid && fresh.photometryRead && fresh.geometryRead
        && fresh.deviceLutValid);
}
