// The monitor model and the monitor world against simulated monitors on simulated buses.
#include "Controllers.h"
#include "DdcTestRig.h"
#include "Folders.h"
#include "MonitorWorld.h"

#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>

using namespace meridel;
using meridel::testing::DdcRig;

namespace {

// A monitor on the rig's bus with an open i2c-dev controller of its own.
struct DrivenMonitor {
    // Loads the rig's EDID into the model and gives it an opened controller on the rig's bus. The
    // rig is only borrowed and must outlive this object. The EDID must fit into 256 bytes; if it
    // is shorter, the rest of the buffer stays zero.
    explicit DrivenMonitor(DdcRig& rig)
    {
        uint8_t edid[256] = {};
        std::copy(rig.edid.begin(), rig.edid.end(), edid);
        monitor.SetEDIDExternally(edid);
        auto* controller = new CMacDDCCIController(&monitor);
        controller->SetBusPath(rig.busPath());
        // The result is kept and not checked here, so each test can assert it itself. The
        // controller is handed to the monitor even when opening failed.
        opened = controller->OpenDevice(monitor.context, 0);
        monitor.SetController(controller);
    }
    CVesaMonitor monitor;
    bool opened = false;
};

} // namespace

TEST(Monitor, ControlReadsAreCheckedTwice)
{
    DdcRig rig;
    rig.monitor->features[0x10] = { 0, 255, 128, true, 1 };
    // Reads of 0x12 do not agree with one another, while 0x10 answers steadily; the two calls
    // below therefore take the accepting and the rejecting path.
    rig.monitor->faults.unstableReads = { 0x12 };
    DrivenMonitor m(rig);
    ASSERT_TRUE(m.opened);
    int current = 0, maximum = 0;
    EXPECT_TRUE(m.monitor.GetControlVal(0x10, &current, &maximum));
    EXPECT_EQ(current, 128);
    EXPECT_EQ(maximum, 255);
    EXPECT_FALSE(m.monitor.GetControlVal(0x12, &current, &maximum));
    EXPECT_EQ(current, 0x80) << "reads that keep disagreeing report 128";
}

TEST(Monitor, WritesAreVerifiedByReadingBack)
{
    DdcRig rig;
    DrivenMonitor m(rig);
    ASSERT_TRUE(m.opened);
    EXPECT_TRUE(m.monitor.SetControlVal(0x10, 60));
    EXPECT_EQ(rig.monitor->features[0x10].current, 60);
    // The monitor now stores multiples of 5 only. 42 becomes 40, the value read back differs from
    // the one written, and SetControlVal reports failure although the write arrived.
    rig.monitor->features[0x12].quantum = 5;
    EXPECT_FALSE(m.monitor.SetControlVal(0x12, 42)) << "the monitor stores 40";
}

TEST(Monitor, CapabilitiesTechnologyAndChangeableControls)
{
    struct Case {
        const char* type;
        int technology;
    };
    // An unrecognised type does not make the capabilities invalid: the call still succeeds and
    // displayTechnology becomes -1.
    const Case cases[] = { { "LCD", 1 }, { "crt", 0 }, { "plasma", -1 } };
    for (const Case& c : cases) {
        DdcRig rig;
        // Code 14 carries a nested list of values, which the parser has to get past without taking
        // its closing bracket for the end of the vcp group.
        rig.monitor->capabilities = std::string("(prot(monitor)type(") + c.type + ")vcp(10 12 14(05 08 0B) 16)mccs_ver(2.2))";
        DrivenMonitor m(rig);
        ASSERT_TRUE(m.opened);
        ASSERT_TRUE(m.monitor.GetCapabilitiesString()) << c.type;
        EXPECT_EQ(m.monitor.displayTechnology, c.technology) << c.type;
        EXPECT_FLOAT_EQ(m.monitor.GetMCCSVersion(), 2.2f);
        EXPECT_TRUE(m.monitor.IsValid(0x12));
        EXPECT_FALSE(m.monitor.IsValid(0x62));
    }
    {
        DdcRig rig;
        // Puts the control at its upper end. CanChangeControl proves that a control reacts by
        // writing a different value, and above 100 there is none, so it writes 99 and then
        // restores 100.
        rig.monitor->features[0x10].current = 100;
        DrivenMonitor m(rig);
        ASSERT_TRUE(m.monitor.GetCapabilitiesString());
        EXPECT_TRUE(m.monitor.CanChangeControl(0x10));
        EXPECT_EQ(rig.monitor->writes.front(), std::make_pair(0x10, 99)) << "at its maximum the test value is maximum - 1";
        EXPECT_EQ(rig.monitor->features[0x10].current, 100) << "and the maximum comes back";
    }

    DdcRig silent;
    // With the link down there is no reply to parse. The test checks both the return value and the
    // flag, since other code may look at capabilitiesValid alone.
    silent.monitor->faults.dropLink = true;
    DrivenMonitor lost(silent);
    EXPECT_FALSE(lost.monitor.GetCapabilitiesString());
    EXPECT_FALSE(lost.monitor.capabilitiesValid);
}

TEST(Monitor, NameFromTheEdidAndItsAlias)
{
    DdcRig rig(4, "L 2410", "12345");
    {
        DrivenMonitor m(rig);
        std::string name;
        ASSERT_TRUE(m.monitor.GetNameFromEDID(name));
        EXPECT_EQ(name, "L 2410");
        EXPECT_EQ(m.monitor.GetSerialNumberFromEDID(), "12345");
    }
    std::string folder;
    GetMonitorProfilePath(folder);
    const std::string aliases = folder + "Aliases.txt";
    // The matching line ends in CR LF, and the expected name "Office" shows that the carriage
    // return does not become part of the alias. The key itself contains a space, so only the
    // equals sign separates key and alias.
    std::ofstream(aliases) << "Other = Nothing\nL 2410 = Office\r\nNo equals sign\n";
    {
        DrivenMonitor m(rig);
        std::string name;
        ASSERT_TRUE(m.monitor.GetNameFromEDID(name));
        EXPECT_EQ(name, "Office");
    }
    // Left in place, the file would rename any later "L 2410" monitor that reads aliases from this
    // folder.
    std::filesystem::remove(aliases);

    // No EDID was ever set here. The call still succeeds and supplies a placeholder name, so
    // callers need not handle an empty one.
    CVesaMonitor unnamed;
    std::string name;
    ASSERT_TRUE(unnamed.GetNameFromEDID(name));
    EXPECT_EQ(name, "Unnamed Monitor");

    std::vector<uint8_t> edid = Instruments::makeEdid(meridel::testing::sceneIdentity("LCD 24\"wide", "1"));
    // EDID display descriptors are 18 bytes long, and the last three start at 72, 90 and 108. Byte
    // 3 holds the tag, 0xFC for the product name, and the text fills the 13 bytes from byte 5; for
    // the descriptor at 90 that is 95 to 107.
    for (int d = 0; d < 3; ++d)
        if (edid[72 + 18 * d + 3] == 0xFC) {
            // Eleven characters, a line feed and a space make up the 13 bytes of the field. The
            // array has a 14th element only for the terminating zero of the literal, which is not
            // copied.
            const char text[14] = "LCD 24\"wide\n ";
            std::copy(text, text + 13, edid.begin() + 72 + 18 * d + 5);
        }
    uint8_t block[256] = {};
    std::copy(edid.begin(), edid.end(), block);
    CVesaMonitor quoted;
    quoted.SetEDIDExternally(block);
    ASSERT_TRUE(quoted.GetNameFromEDID(name));
    // The quotation mark comes back as an underscore, and the line feed and padding are cut off.
    EXPECT_EQ(name, "LCD 24_wide");
}

TEST(Monitor, AliasLinesAreBoundedAndTrimmed)
{
    // The first line has blanks on both sides of the equals sign, which are trimmed from name and
    // alias. The second has 400 characters on each side, more than the 255 that are kept.
    const std::string text = "L2410  =   Office Left\n" + std::string(400, 'x') + "=" + std::string(400, 'y') + "\n";
    // GetNextAliasEntry moves this position forward, so repeated calls walk through the text. The
    // third call finds nothing, which shows that the cut-off remainder of the long line is not
    // taken for another entry.
    size_t at = 0;
    std::string name, alias;
    ASSERT_TRUE(CVesaMonitorBase::GetNextAliasEntry(text, at, name, alias));
    EXPECT_EQ(name, "L2410");
    EXPECT_EQ(alias, "Office Left");
    ASSERT_TRUE(CVesaMonitorBase::GetNextAliasEntry(text, at, name, alias));
    EXPECT_EQ(name.size(), 255u);
    EXPECT_EQ(alias.size(), 255u);
    EXPECT_FALSE(CVesaMonitorBase::GetNextAliasEntry(text, at, name, alias));
}

TEST(Monitor, ScreenGeometry)
{
    CVesaMonitor m;
    m.left = -1280;
    m.right = 0;
    m.top = 0;
    m.bottom = 1024;
    // Edges belong to the monitor: x = 0 equals right and counts as on it, x = 1 does not.
    EXPECT_TRUE(m.IsPointOnMonitor(0, 10));
    EXPECT_FALSE(m.IsPointOnMonitor(1, 10));
    // Here the first two numbers span the height and the last two the width. The corners lie at x
    // -2000 or 10 and y -10 or 2000, all off the monitor, so the rectangle counts as outside
    // although it covers the whole screen.
    EXPECT_TRUE(m.IsRectOutsideMonitor(-10, 2000, -2000, 10)) << "covering it without a corner on it";
    EXPECT_TRUE(m.IsRectInsideMonitor(1, 2, -2, -1));
    // One corner is enough: x = -2, y = 1 lies on the monitor, while the right and bottom edges
    // reach beyond it.
    EXPECT_TRUE(m.IsRectOnMonitor(1, 2000, -2, 10));
}

namespace {

// The Set VCP requests on the wire to the monitor (0x37): source 0x51, length 0x84, opcode 0x03,
// code, value high, value low.
std::vector<std::vector<uint8_t>> setVcpPackets(const sim::SimulatedI2CBus& bus)
{
    std::vector<std::vector<uint8_t>> packets;
    // Drops reads, traffic to other addresses and requests with another opcode. The length is
    // tested before byte 2 is touched, and cutting to six bytes leaves out the checksum, which the
    // tests check through badChecksums.
    for (const auto& t : bus.transcript)
        if (t.address == 0x37 && !t.read && t.bytes.size() >= 6 && t.bytes[2] == 0x03)
            packets.emplace_back(t.bytes.begin(), t.bytes.begin() + 6);
    return packets;
}

std::vector<uint8_t> setVcp(int code, int value)
{
    // The value is sent high byte first: setVcp(0x14, 5) gives 51 84 03 14 00 05.
    return { 0x51, 0x84, 0x03, uint8_t(code), uint8_t(value >> 8), uint8_t(value & 0xFF) };
}

} // namespace

TEST(Monitor, CalibrationSetupPanelLockAndSecondaryDescriptorSlots)
{
    struct Case {
        const char* name;
        const char* manufacturer;
        int product;
        int preferredPreset;
        // Takes the base class, so that one table can hold calls to quite different methods and
        // run them all in the same loop.
        std::function<bool(CVesaMonitorBase&)> slot;
        bool result;
        // Compared as a whole and in order, so an extra write or a swapped pair fails. An empty
        // list states that the call must not write a control at all.
        std::vector<std::vector<uint8_t>> packets;
    };
    const Case cases[] = {
        { "ResetColorPreset writes the preferred preset", "ODV", 0x2512, 5,
            [](CVesaMonitorBase& m) { return m.ResetColorPreset(); }, true, { setVcp(0x14, 5) } },
        { "ResetColorPreset without a preferred preset", "ODV", 0x2512, -1,
            [](CVesaMonitorBase& m) { return m.ResetColorPreset(); }, true, {} },
        { "ResetColorPreset applies the model's expert mode first", "SNY", 0x06B0, 3,
            [](CVesaMonitorBase& m) { return m.ResetColorPreset(); }, true, { setVcp(0xF5, 2), setVcp(0x14, 3) } },
        { "ResetColorPreset, other model of the same maker", "SNY", 0x0100, -1,
            [](CVesaMonitorBase& m) { return m.ResetColorPreset(); }, true, { setVcp(0xF5, 1) } },
        { "PreCalibrationSetup resets the colour preset", "ODV", 0x2512, 11,
            [](CVesaMonitorBase& m) { return m.PreCalibrationSetup(); }, true, { setVcp(0x14, 11) } },
        { "PostCalibrationSetup", "ODV", 0x2512, 5, [](CVesaMonitorBase& m) { return m.PostCalibrationSetup(); }, true,
            {} },
        { "LockControlPanel(true)", "ODV", 0x2512, -1, [](CVesaMonitorBase& m) { return m.LockControlPanel(true); },
            true, { setVcp(0xE3, 1) } },
        { "LockControlPanel(false)", "ODV", 0x2512, -1, [](CVesaMonitorBase& m) { return m.LockControlPanel(false); },
            true, { setVcp(0xE3, 0) } },
        { "WriteSecondaryDSDB", "ODV", 0x2512, 5, [](CVesaMonitorBase& m) { return m.WriteSecondaryDSDB(); }, true,
            {} },
        { "FindSecondaryDSDBFiles", "ODV", 0x2512, 5, [](CVesaMonitorBase& m) { return m.FindSecondaryDSDBFiles(); },
            false, {} },
        { "MakeDefaultDSDBFile", "ODV", 0x2512, 5,
            [](CVesaMonitorBase& m) { return m.MakeDefaultDSDBFile("DSDB L 2410 12345"); }, false, {} },
        { "SetPrimaryDSDB", "ODV", 0x2512, 5, [](CVesaMonitorBase& m) { return m.SetPrimaryDSDB("DSDB L 2410 12345"); },
            false, {} },
    };
    for (const Case& c : cases) {
        DdcRig rig;
        // The EDID has to be replaced before DrivenMonitor copies it, since manufacturer and
        // product decide the model-specific write: SNY with 0x06B0 sends 2 to 0xF5, with 0x0100 it
        // sends 1, and the ODV cases leave 0xF5 alone.
        rig.edid = Instruments::makeEdid(meridel::testing::sceneIdentity("L 2410", "12345", c.manufacturer, c.product));
        rig.monitor->features[0xE3] = { 0, 1, 0, true, 1 };
        rig.monitor->features[0xF5] = { 0, 2, 0, true, 1 };
        DrivenMonitor m(rig);
        ASSERT_TRUE(m.opened) << c.name;
        // The value -1 stands for no preferred preset; ResetColorPreset then succeeds without
        // writing code 0x14.
        m.monitor.SetPreferredMonitorPreset(c.preferredPreset);
        // Opening the device may already have caused traffic. Clearing the transcript here leaves
        // just the packets of the call under test.
        rig.bus->transcript.clear();
        EXPECT_EQ(c.slot(m.monitor), c.result) << c.name;
        EXPECT_EQ(setVcpPackets(*rig.bus), c.packets) << c.name;
        EXPECT_EQ(rig.monitor->badChecksums, 0) << c.name;
    }
}

TEST(Monitor, ModelDefaultsAndTheDescriptorStore)
{
    CVesaMonitor m;
    EXPECT_DOUBLE_EQ(m.GetDefaultBlackPoint(), 0.15);
    EXPECT_DOUBLE_EQ(m.GetDefaultWhitePoint(), 80.0);
    EXPECT_EQ(m.GetBitsPerPixel(), 0);
    EXPECT_EQ(m.GetMonitorDirectory(), "");
    m.SetDefaultBlackPoint(0.3);
    m.SetDefaultWhitePoint(120.0);
    m.SetBitsPerPixel(10);
    EXPECT_DOUBLE_EQ(m.GetDefaultBlackPoint(), 0.3);
    EXPECT_DOUBLE_EQ(m.GetDefaultWhitePoint(), 120.0);
    EXPECT_EQ(m.GetBitsPerPixel(), 10);

    m.SetPreferredMonitorPreset(8);
    EXPECT_EQ(m.dsdb.block.s16(DisplaySystemDescriptorBlock::kPreferredPreset), 8) << "kept in the block";

    CDSDB other;
    EXPECT_EQ(m.GetCDSDB(), &m.dsdb);
    m.SetCDSDB(&other);
    EXPECT_EQ(m.GetCDSDB(), &other);
    // Besides testing the fallback, this ends the use of a local object: other is declared after m
    // and destroyed first, so m would otherwise be left pointing at a dead store.
    m.SetCDSDB(nullptr);
    EXPECT_EQ(m.GetCDSDB(), &m.dsdb) << "null puts the monitor's own store back";
    m.EmptySecondaryDSDBFileList();
    EXPECT_TRUE(m.secondaryDSDBFiles().empty());
}

// ---- the world ----

namespace {

void link(const std::string& target, const std::string& path)
{
    // A relative target is resolved from the folder the link lies in. From class/drm/card0-DP-1,
    // three steps up lead to the root of the simulated sysfs, and from there to
    // bus/i2c/devices/i2c-4. The target may be created after the link.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0) << path;
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string edidText(const std::vector<uint8_t>& edid)
{
    // Built from the iterator range, so zero bytes inside the EDID are kept; a C string would end
    // at the first one.
    return std::string(edid.begin(), edid.end());
}

DesktopOutput output(const std::string& name, int x, const std::vector<uint8_t>& edid)
{
    DesktopOutput o;
    o.name = name;
    o.x = x;
    o.width = 1920;
    o.height = 1080;
    o.edid = edid;
    return o;
}

} // namespace

TEST(MonitorWorld, AnOutputFindsItsBusThroughItsConnector)
{
    struct Case {
        const char* what;
        void (*arrange)(const std::string& sys, const std::vector<uint8_t>& edid);
    };
    const Case cases[] = {
        { "ddc link",
            [](const std::string& sys, const std::vector<uint8_t>& edid) {
                writeFile(sys + "/class/drm/card0-DP-1/edid", edidText(edid));
                link("../../../bus/i2c/devices/i2c-4", sys + "/class/drm/card0-DP-1/ddc");
                writeFile(sys + "/bus/i2c/devices/i2c-4/name", "i915 gmbus dpb\n");
            } },
        { "DisplayPort aux channel child",
            [](const std::string& sys, const std::vector<uint8_t>& edid) {
                writeFile(sys + "/class/drm/card1-DP-1/edid", edidText(edid));
                std::filesystem::create_directories(sys + "/class/drm/card1-DP-1/i2c-4");
                writeFile(sys + "/bus/i2c/devices/i2c-4/name", "DPDDC-A\n");
            } },
        { "no link: the bus whose EEPROM gives the EDID",
            [](const std::string& sys, const std::vector<uint8_t>& edid) {
                writeFile(sys + "/class/drm/card0-DP-1/edid", edidText(edid));
                for (const char* bus : { "i2c-0", "i2c-4", "i2c-9" })
                    writeFile(sys + "/bus/i2c/devices/" + bus + "/name", "adapter\n");
            } },
    };
    for (const Case& c : cases) {
        // The rig's monitor sits on bus 4 in each case, so /dev/i2c-4 is the right answer however
        // the connector leads there.
        DdcRig rig(4);
        // A second bus with another monitor's EEPROM, and one that cannot do plain I2C.
        auto other = std::make_shared<sim::SimulatedI2CBus>("other");
        other->attach(0x50,
            std::make_shared<sim::SimulatedEdidEeprom>(Instruments::makeEdid(meridel::testing::sceneIdentity("Other", "9"))));
        // Bus 0 answers at the EEPROM address too, but with another monitor's EDID. A search that
        // took the first bus to respond would end up here.
        sim::SimulatedI2cDev::attachBus(0, other);
        auto smbusOnly = std::make_shared<sim::SimulatedI2CBus>("smbus");
        // Without any function bits this adapter offers no plain I2C transfers, and the search has
        // to pass over it.
        smbusOnly->functions = 0;
        sim::SimulatedI2cDev::attachBus(9, smbusOnly);
        c.arrange(rig.sysfs, rig.edid);
        std::string adapter;
        // The output is called DP-1, while the sysfs folders are card0-DP-1 or card1-DP-1, so the
        // card prefix must not matter for the match.
        EXPECT_EQ(findDdcBus(output("DP-1", 0, rig.edid), adapter), "/dev/i2c-4") << c.what;
        EXPECT_FALSE(adapter.empty()) << c.what;
    }
}

TEST(MonitorWorld, InventoryGivesDrivableMonitorsAndFindsThemByPoint)
{
    DdcRig rig(4);
    writeFile(rig.sysfs + "/class/drm/card0-DP-1/edid", edidText(rig.edid));
    link("../../../bus/i2c/devices/i2c-4", rig.sysfs + "/class/drm/card0-DP-1/ddc");
    writeFile(rig.sysfs + "/bus/i2c/devices/i2c-4/name", "i915 gmbus dpb\n");
    const std::vector<uint8_t> second = Instruments::makeEdid(meridel::testing::sceneIdentity("Velquor Virtual 24", "1"));
    // The displays stand side by side, x from 0 to 1920 and from 1920 to 3840. The second has
    // neither a connector folder nor a bus, so it is listed but cannot be driven.
    rig.outputs = { output("DP-1", 0, rig.edid), output("HDMI-1", 1920, second) };
    {
        CMonitorWorld world;
        ASSERT_TRUE(world.Init());
        // x = 1920 lies on the right edge of the first display and on the left edge of the second,
        // and edges are inclusive.
        CVesaMonitor* first = world.GetMonitorFromPoint(1920, 500);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->displayId, 0u) << "a shared edge belongs to the display found first";
        CVesaMonitor* other = world.GetMonitorFromPoint(1921, 500);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(other->displayId, 1u);
        EXPECT_EQ(world.GetMonitorFromPoint(5000, 500), nullptr);

        EXPECT_TRUE(first->GetController()->IsDigitallyEnabled());
        EXPECT_TRUE(first->capabilitiesValid);
        std::string name;
        ASSERT_TRUE(first->GetNameFromEDID(name));
        EXPECT_EQ(name, "L 2410");
        // Compared by address: a display without a bus shares the one global null controller.
        EXPECT_EQ(other->GetController(), &nullController) << "no bus for the second display";
        EXPECT_STREQ(first->GetDisplayAdapter()->GetDeviceName(), "i915 gmbus dpb (card0-DP-1)");
    }
    // Read after the inner block has ended, because the clean-up message is logged when the world
    // is destroyed. The count of open nodes below needs the same order.
    const std::string log = rig.log();
    EXPECT_NE(log.find("WARNING: Could not find a monitor for point (x,y)"), std::string::npos);
    EXPECT_NE(log.find("Matched SoftDDC to screen"), std::string::npos);
    EXPECT_NE(log.find("Cleaning up Monitors and Display Adapters"), std::string::npos);
    EXPECT_EQ(sim::SimulatedI2cDev::openCount(), 0) << "the controllers closed their nodes";
}

TEST(MonitorWorld, AMonitorWithoutCapabilitiesEndsWithANullController)
{
    DdcRig rig(4);
    writeFile(rig.sysfs + "/class/drm/card0-DP-1/edid", edidText(rig.edid));
    link("../../../bus/i2c/devices/i2c-4", rig.sysfs + "/class/drm/card0-DP-1/ddc");
    // The string is well formed but has no vcp group, so no control is known to exist. The bus
    // itself is found as usual; the failure comes later than in the case without a bus.
    rig.monitor->capabilities = "(prot(monitor)type(lcd))";
    rig.outputs = { output("DP-1", 0, rig.edid) };
    CMonitorWorld world;
    world.Init();
    CVesaMonitor* m = world.GetMonitorFromPoint(10, 10);
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->GetController()->IsDigitallyEnabled());
    // Unlike a display without a bus, this monitor had a real controller first, which was then
    // replaced by a null controller that is not the shared one. The reason for the change is kept
    // with the monitor.
    EXPECT_NE(m->GetController(), &nullController) << "a null controller of its own";
    EXPECT_EQ(m->forcedNonDigitalReason(), "Failed Getting/Parsing Monitor Capabilities String");
}
