// The display diagnostics report over the monitor world of a simulated bus.
#include "Capabilities.h"
#include "DdcTestRig.h"
#include "Folders.h"
#include "MonitorWorld.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace meridel;
using meridel::testing::DdcRig;
using meridel::testing::readText;

namespace {

// The display on the rig's bus ("DP-1", with its connector's ddc link), and what one report run
// added to "MonDiagnostics.txt".
struct ReportRig {
    // Builds the small sysfs tree that the library walks to get from a connector to its bus. The
    // "edid" file holds the rig's own bytes, and the "ddc" link leads to the i2c device. The
    // report's "Connected on:" line joins the text of the "name" file with the connector's folder
    // name, so both must be in place before run().
    ReportRig()
    {
        namespace fs = std::filesystem;
        // Both folders come first because an ofstream does not create missing parent folders; it
        // would just fail to open without a word.
        fs::create_directories(rig.sysfs + "/class/drm/card0-DP-1");
        fs::create_directories(rig.sysfs + "/bus/i2c/devices/i2c-4");
        std::ofstream(rig.sysfs + "/class/drm/card0-DP-1/edid", std::ios::binary)
            << std::string(rig.edid.begin(), rig.edid.end());
        // The target is relative to the folder holding the link: three steps up from
        // class/drm/card0-DP-1 is the sysfs root, and from there it goes down to the bus device.
        fs::create_symlink("../../../bus/i2c/devices/i2c-4", rig.sysfs + "/class/drm/card0-DP-1/ddc");
        std::ofstream(rig.sysfs + "/bus/i2c/devices/i2c-4/name") << "i915 gmbus dpb\n";
    }
    static DesktopOutput output(const std::string& name, int x, const std::vector<uint8_t>& edid)
    {
        DesktopOutput o;
        o.name = name;
        o.x = x;
        o.width = 1920;
        o.height = 1080;
        o.edid = edid;
        return o;
    }
    std::string run()
    {
        // The report file grows with each run, so its length is noted first and only the text
        // after it is returned.
        const size_t before = rig.report().size();
        CMonitorWorld world;
        world.Init();
        world.GetMonitorsOnDesktop();
        // The result is kept for the test to check. It starts at -1, so a check for 1 cannot pass
        // unless run() was called.
        result = world.GenerateDisplayDiagnostics(nullptr);
        return rig.report().substr(before);
    }
    static size_t count(const std::string& text, const std::string& line)
    {
        size_t n = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++n;
        return n;
    }
    DdcRig rig;
    int result = -1;
};

} // namespace

TEST(DisplayDiagnostics, WithoutMonitorsOnlyTheCounts)
{
    ReportRig r;
    // The whole text is compared, so one extra line would fail. An empty desktop still counts as a
    // successful report.
    EXPECT_EQ(r.run(), "  Displays Found:          0\n  Displays Adapters Found: 0\n");
    EXPECT_EQ(r.result, 1);
    EXPECT_NE(r.rig.log().find("\nGenerating Display Diagnostics file\n"), std::string::npos);
}

TEST(DisplayDiagnostics, OneBlockPerMonitor)
{
    ReportRig r;
    // The second display starts at x = 1920, where the 1920 wide first one ends. It has no EDID,
    // and the rig made no sysfs folder for its connector.
    r.rig.outputs = { ReportRig::output("DP-1", 0, r.rig.edid), ReportRig::output("HDMI-1", 1920, {}) };
    const std::string report = r.run();
    EXPECT_EQ(r.result, 1);
    // Each row is a piece of text and the exact number of times it must occur. Pieces of several
    // lines also pin the order of those lines. The profile line counts 2 because both displays
    // print it.
    const struct {
        const char* line;
        size_t times;
    } lines[] = {
        { "  Displays Found:          2\n", 1 },
        { "  Displays Adapters Found: 2\n", 1 },
        { "-------------------------------\n\n   Display 0:\n   Name:           L 2410\n   Serial Number:  12345\n", 1 },
        { "   DDC Support:    Enabled\n   DDC Connection type: DDC/CI Interface (i2c-dev)\n", 1 },
        { "   Connected on:   i915 gmbus dpb (card0-DP-1)\n", 1 },
        { "   Display Technology:    LCD\n", 1 },
        { "   XML Monitor Profile Enabled: no\n", 2 },
        { "   Digital Monitor Controls:\n     Brightness: 75/100\n     Contrast: 75/100\n     Red Gain: 255/255\n", 1 },
        { "     Red Bias: 128/255\n", 1 },
        { "\nExtended Information:\n   EDID Dump:\n", 1 },
        { "\n   Capabilities Dump:\n", 1 },
        // The second display has no EDID and no bus; its name is the model's name for none.
        { "\n   Display 1:\n   Name:           Unnamed Monitor\n   Serial Number:  \n   DDC Support:    Not supported\n", 1 },
        { "   Connected on:   Unknown Adapter\n   Display Technology:    Unknown\n", 1 },
        { "   DDC Support disabled, control values unknown\n", 1 },
        { "   Error: No valid EDID information\n", 1 },
        { "\n   Warning: No valid Monitor Capability information\n", 1 },
    };
    for (const auto& l : lines)
        EXPECT_EQ(ReportRig::count(report, l.line), l.times) << l.line << "\n---\n" << report;
}

TEST(DisplayDiagnostics, ADefinitionThatTurnsDdcOffIsSaidTwice)
{
    ReportRig r;
    r.rig.outputs = { ReportRig::output("DP-1", 0, r.rig.edid) };
    std::string folder;
    GetMonitorProfilePath(folder);
    EDIDInfo info;
    ParseEDIDV13(r.rig.edid.data(), info);
    // One underscore, two codes of four hex digits and the closing zero take 10 of the 16
    // characters. Codes 0x10AC and 0x00A0, for example, would give "_10AC00A0".
    char codes[16];
    std::snprintf(codes, sizeof codes, "_%04X%04X", info.manufacturerCode(), info.productCode());
    const std::string definition = folder + "L 2410" + codes + ".xml";
    std::ofstream(definition) << "<MonitorDefinition><SoftDDCSupport>0</SoftDDCSupport></MonitorDefinition>\n";
    const std::string report = r.run();
    // Removed as soon as the report is made, so that the definition cannot turn DDC off for a
    // later case with the same EDID.
    std::remove(definition.c_str());
    EXPECT_EQ(ReportRig::count(report, "   DDC not currently supported for this model.\n"), 2u) << report;
    EXPECT_EQ(ReportRig::count(report, "   XML Monitor Profile Enabled: yes\n"), 1u) << report;
}

TEST(DisplayDiagnostics, CapabilitiesTextOfADisabledMonitorIsStillDumped)
{
    ReportRig r;
    // Set before run(), which is when the library reads the monitor. This text has no "vcp" list,
    // yet it must still reach the dump.
    r.rig.monitor->capabilities = "(prot(monitor)type(lcd))";
    r.rig.outputs = { ReportRig::output("DP-1", 0, r.rig.edid) };
    const std::string report = r.run();
    EXPECT_EQ(ReportRig::count(report, "   Digital Operations disabled: Failed Getting/Parsing Monitor Capabilities String\n"),
        1u)
        << report;
    EXPECT_EQ(ReportRig::count(report, "\n   Capabilities Dump:\n"), 1u) << report;
}
