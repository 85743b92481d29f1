// The monitor model's definition file and its choice of colour preset and gain limits, against
// the simulated monitor; malformed definitions start from the fixture with one change each.
#include "Controllers.h"
#include "DdcTestRig.h"
#include "Folders.h"
#include "Monitor.h"

#include <cstdio>
#include <fstream>

using namespace meridel;
using meridel::testing::DdcRig;
using meridel::testing::readText;

namespace {

// Joins a simulated monitor to the model under test, connected and with its capabilities already
// read, so that a test only has to write a definition and process it. The definition files lie
// under fixed names in the monitor profile folder, so the destructor deletes them to keep one
// test's definition from reaching the next.
struct DefinedMonitor {
    explicit DefinedMonitor(const std::string& presets = "05 08 0B")
        : rig(4, "L2410", "12345")
    {
        // The given codes become the value list of code 14 in the capabilities string, by default
        // 14(05 08 0B). The preset choice test passes 01 02 05 06 instead and watches which of
        // them are probed.
        rig.monitor->capabilities = "(prot(monitor)type(lcd)model(L2410)cmds(01 02 03 07 0C E3 F3)vcp(02 04 05 08 10 12 14("
            + presets + ") 16 18 1A 54 6C 6E 70)mccs_ver(2.1))";
        rig.monitor->features[0x54] = { 0, 3, 1, true, 1 };
        uint8_t edid[256] = {};
        std::copy(rig.edid.begin(), rig.edid.end(), edid);
        monitor.SetEDIDExternally(edid);
        // These two words replace the codes taken from the EDID, so that BuildMDFFileNameFromEDID
        // yields L2410_AC10A0C6.xml, the name path() spells out. Parsing the EDID again undoes
        // this, which is why tests that call SelectMonitor use defineForItsEdid instead of define.
        monitor.edidInfo.setU16(0, 0xAC10);
        monitor.edidInfo.setU16(2, 0xA0C6);
        auto* controller = new CMacDDCCIController(&monitor);
        controller->SetBusPath(rig.busPath());
        // Google Test's ASSERT macros cannot be used in a constructor, so a failed step is
        // recorded and construction goes on. The capabilities come last because they are read
        // through the controller set just before.
        EXPECT_TRUE(controller->OpenDevice(monitor.context, 0));
        monitor.SetController(controller);
        EXPECT_TRUE(monitor.GetCapabilitiesString());
    }
    ~DefinedMonitor()
    {
        // The result is ignored because a test that defined nothing has no file here to delete.
        std::remove(path().c_str());
        if (!m_ownPath.empty())
            std::remove(m_ownPath.c_str());
    }
    // Under the name of the monitor's own EDID codes, as a selection parses them again.
    void defineForItsEdid(const std::string& text)
    {
        // Refills edidInfo from the raw EDID and so drops the two codes the constructor put there;
        // the name built next is the one SelectMonitor will look for.
        ParseEDIDV13(monitor.GetEDIDPointer(), monitor.edidInfo);
        std::string folder, name;
        GetMonitorProfilePath(folder);
        // A failed ASSERT leaves this helper only, not the calling test. m_ownPath then stays
        // empty and the destructor has nothing more to delete.
        ASSERT_TRUE(monitor.BuildMDFFileNameFromEDID(&name));
        m_ownPath = folder + name;
        std::ofstream(m_ownPath, std::ios::binary | std::ios::trunc) << text;
    }
    static std::string path()
    {
        std::string folder;
        GetMonitorProfilePath(folder);
        return folder + "L2410_AC10A0C6.xml";
    }
    // The temporary stream is closed at the end of the statement, so the whole text is in the file
    // before the caller goes on to process it.
    void define(const std::string& text) const { std::ofstream(path(), std::ios::binary | std::ios::trunc) << text; }
    std::vector<int> writesOf(int code) const
    {
        std::vector<int> values;
        // Keeps the order in which the monitor received the values, so tests can check a sequence
        // such as 5, 6, 5 and not just the final state.
        for (const auto& [c, v] : rig.monitor->writes)
            if (c == code)
                values.push_back(v);
        return values;
    }
    // Declared before monitor, and therefore destroyed after it: the monitor and its controller go
    // away while the simulated bus still exists.
    DdcRig rig;
    CVesaMonitor monitor;

private:
    std::string m_ownPath;
};

std::string fixture()
{
    return readText(std::string(VELQUOR_TEST_DATA) + "/L2410_AC10A0C6.xml");
}

std::string replaced(std::string text, const std::string& what, const std::string& with)
{
    // Only the first occurrence is replaced. If the text is missing, the test is marked as failed
    // and the input comes back unchanged, so a fixture that has drifted from the test shows up
    // here.
    const size_t at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    return at == std::string::npos ? text : text.replace(at, what.size(), with);
}

// Gathers the three channels in one std::array, so that a single EXPECT_EQ compares them all and
// prints them together on failure.
std::array<int16_t, 3> gainCeilings(const CVesaMonitor& m)
{
    const MonitorColorData d = m.dsdb.block.colorData();
    return { d.gainCeiling[0], d.gainCeiling[1], d.gainCeiling[2] };
}

} // namespace

TEST(MonitorDefinition, TheFileIsNamedAfterTheEdid)
{
    DefinedMonitor d;
    std::string name;
    ASSERT_TRUE(d.monitor.BuildMDFFileNameFromEDID(&name));
    EXPECT_EQ(name, "L2410_AC10A0C6.xml");
    EXPECT_FALSE(d.monitor.BuildMDFFileNameFromEDID(nullptr));
    // This depends on earlier tests having deleted their definitions, because they share the path
    // under which this monitor's file is looked for.
    EXPECT_FALSE(d.monitor.ProcessMonitorProfileFile()) << "no definition file yet";
    EXPECT_FALSE(d.monitor.MDFValid());
}

TEST(MonitorDefinition, TheFixtureSetsItsMonitor)
{
    DefinedMonitor d;
    d.define(fixture());
    ASSERT_TRUE(d.monitor.ProcessMonitorProfileFile());
    EXPECT_TRUE(d.monitor.MDFValid());
    const DisplaySystemDescriptorBlock& block = d.monitor.dsdb.block;
    EXPECT_EQ(block.s32(8756), 3) << "MDFDefinitionVersion";
    EXPECT_EQ(block.s32(8760), 0x12) << "MDFFileVersion";
    EXPECT_STREQ(reinterpret_cast<const char*>(block.bytes.data() + 8764), "Velquor test fixture");
    EXPECT_TRUE(d.monitor.softDdcAllowed);
    EXPECT_EQ(d.monitor.controls.mccs[size_t(DMC_GetIndexForControl(0x10))].valid, 1);
    ASSERT_EQ(d.monitor.extraControlCount, 1);
    EXPECT_EQ(d.monitor.extraControls[0].code, 0xF5);
    EXPECT_EQ(d.monitor.GetController()->GetDMCOffset(0x10), 10);
    EXPECT_EQ(d.monitor.GetController()->GetMappedControl(0x10), 0x13);
    EXPECT_EQ(d.monitor.presetLimitCount, 1);
    // The capabilities list starts with 05, so 0x0B shows that the definition's own preset list
    // decides here.
    EXPECT_EQ(d.monitor.GetPreferredMonitorPreset(), 0x0B) << "without a preference the first listed preset";
    EXPECT_EQ(d.writesOf(0x14), (std::vector<int> { 11 })) << "the gain-limit preset is selected";
    const MonitorColorData colour = block.colorData();
    // The fixture's maxima are 255, 240 and 250. Half of 255 is 127.5, stored as 127 for all three
    // channels; taking each channel's own maximum would have given 120 for green.
    EXPECT_EQ(gainCeilings(d.monitor), (std::array<int16_t, 3> { 127, 127, 127 })) << "50 % of the largest maximum 255";
    EXPECT_EQ(colour.highestGain, 255);
    EXPECT_EQ(colour.highestBias, 128);
    EXPECT_FLOAT_EQ(static_cast<float>(colour.white.x), 0.3127f);
    EXPECT_FLOAT_EQ(static_cast<float>(colour.red.y), 0.330f);
}

TEST(MonitorDefinition, MalformedOrUnusualDefinitions)
{
    std::string manyEx;
    // With the entry the fixture already has, this makes 23 VCPEx elements, of which 20 are kept.
    for (int i = 0; i < 22; ++i)
        manyEx += "<VCPEx><stringName>Mode</stringName><code>0xF5</code><VCPExControlType>1</VCPExControlType></VCPEx>\n";
    // Looks for the lowest code that has no index, so the test stays right when the table of known
    // controls grows.
    int unknown = 0;
    while (DMC_GetIndexForControl(unknown) >= 0)
        ++unknown;
    char unknownVcp[96];
    // The text ends in an opening VCP tag because it takes the place of one: the new element goes
    // in front, and the fixture's first VCP element stays whole.
    std::snprintf(unknownVcp, sizeof unknownVcp, "<VCP><stringName>Odd</stringName><code>%d</code></VCP>\n  <VCP>", unknown);
    // Only the enclosing tags are renamed. The content stays in the file but is no longer a colour
    // preset.
    const std::string noPresets = replaced(replaced(fixture(), "<ColorPreset>", "<Unused>"), "</ColorPreset>", "</Unused>");
    const struct {
        const char* what;
        std::string text;
        bool preferFirst; // a preferred preset already set
        // Three times 127 means that the fixture's 50 percent was applied to the largest maximum.
        // 255, 240, 250 are the channels' own maxima, left as they are when the percentage is 0 or
        // 101 or when there is no colour preset.
        std::array<int16_t, 3> ceilings;
        const char* logLine; // null: none expected
        int extraControls;
    } cases[] = {
        { "more than 20 VCPEx", replaced(fixture(), "<VCPEx>", manyEx + "<VCPEx>"), false, { 127, 127, 127 },
            "more than 20 VCPEx entries", 20 },
        { "a VCP code without a place", replaced(fixture(), "<VCP>", unknownVcp), false, { 127, 127, 127 },
            "is not a known control", 1 },
        // The three maxima are found wherever they stand, here in the unused element.
        { "a preferred preset without presets", noPresets, true, { 255, 240, 250 },
            "a preferred preset without colour presets", 1 },
        { "percent 0", replaced(fixture(), "<ForceGainsMaxPercent>50", "<ForceGainsMaxPercent>0"), false,
            { 255, 240, 250 }, nullptr, 1 },
        { "percent 101", replaced(fixture(), "<ForceGainsMaxPercent>50", "<ForceGainsMaxPercent>101"), false,
            { 255, 240, 250 }, nullptr, 1 },
    };
    for (const auto& c : cases) {
        DefinedMonitor d;
        d.define(c.text);
        if (c.preferFirst)
            d.monitor.SetPreferredMonitorPreset(5);
        // Taken before the definition is read: a VCP element whose code has a negative index must
        // not change the validity of some other place.
        const auto validBefore = d.monitor.controls.mccs;
        // None of these definitions is refused as a whole. The odd part is dropped or capped, and
        // the rest still takes effect.
        ASSERT_TRUE(d.monitor.ProcessMonitorProfileFile()) << c.what;
        EXPECT_EQ(gainCeilings(d.monitor), c.ceilings) << c.what;
        EXPECT_EQ(d.monitor.extraControlCount, c.extraControls) << c.what;
        if (c.logLine) {
            EXPECT_NE(d.rig.log().find(c.logLine), std::string::npos) << c.what;
        }
        for (int place = 0; place < kControlPlaces; ++place) {
            if (place != DMC_GetIndexForControl(0x10) && place != DMC_GetIndexForControl(16)) {
                EXPECT_EQ(d.monitor.controls.mccs[size_t(place)].valid, validBefore[size_t(place)].valid)
                    << c.what << " place " << place;
            }
        }
    }
}

TEST(MonitorDefinition, LimitsThatOverridesAndZeroBiasesKeep)
{
    {
        DefinedMonitor d;
        d.monitor.dsdb.SetOverriddenGains(200, 201, 202);
        // colorData() hands out a copy, so the changed ceiling has to be written back with
        // setColorData. The value 11 differs from the 127 the fixture would set, which shows
        // whether processing touched it.
        MonitorColorData colour = d.monitor.dsdb.block.colorData();
        colour.gainCeiling[0] = 11;
        d.monitor.dsdb.block.setColorData(colour);
        d.define(fixture());
        ASSERT_TRUE(d.monitor.ProcessMonitorProfileFile());
        EXPECT_EQ(gainCeilings(d.monitor)[0], 11) << "overridden gains are the user's";
    }
    {
        DefinedMonitor d;
        // Takes away the limit for all channels and leaves a maximum for red alone. The 90 does
        // not become a ceiling, because the ceilings depend on the common limit, which is now 0.
        d.define(replaced(fixture(), "<LimitBiasAll>128</LimitBiasAll>", "<MaxBiasRed>90</MaxBiasRed>"));
        ASSERT_TRUE(d.monitor.ProcessMonitorProfileFile());
        const MonitorColorData colour = d.monitor.dsdb.block.colorData();
        EXPECT_EQ(colour.highestBias, 0);
        EXPECT_EQ(colour.biasCeiling[0], 0) << "bias limit 0: no bias ceilings";
    }
}

TEST(MonitorDefinition, PresetChoiceProbesTheListedPresets)
{
    DefinedMonitor d("01 02 05 06");
    MonitorColorData colour = d.monitor.dsdb.block.colorData();
    CVesaMonitorBase::PresetProbe chosen;
    EXPECT_EQ(d.monitor.SelectBestPreset(&chosen), 5);
    // Presets 5 and 6 are each selected once for probing; the last write returns to 5, the one
    // chosen.
    EXPECT_EQ(d.writesOf(0x14), (std::vector<int> { 5, 6, 5 })) << "1 and 2 are never probed";
    EXPECT_EQ(d.writesOf(0x08), (std::vector<int> { 1 })) << "colour defaults restored first";
    EXPECT_TRUE(chosen.tried);
    EXPECT_EQ(chosen.gain[0], 255);
    EXPECT_EQ(d.monitor.dsdb.block.u8(8753), 1) << "gains adjustable";
    ASSERT_TRUE(d.monitor.GetMaximumGains());
    EXPECT_EQ(gainCeilings(d.monitor), (std::array<int16_t, 3> { 255, 255, 255 }));

    MAX_GAIN_BIAS_DATA limits;
    limits.values[0] = 11;
    ASSERT_TRUE(d.monitor.GetGainAndBiasValues(&limits));
    EXPECT_EQ(limits.values[1], 255) << "red maximum gain: the current value";
    EXPECT_EQ(limits.values[3], 255) << "red gain limit: the monitor's maximum";
    EXPECT_EQ(limits.values[2], 128) << "red maximum bias";
    EXPECT_EQ(limits.values[15], 255) << "all channels: the largest";
    // The same call that succeeded above is refused for this context kind. The kind is set back to
    // 0 before the monitor is torn down.
    d.monitor.context.kind = 2;
    EXPECT_FALSE(d.monitor.GetGainAndBiasValues(&limits));
    d.monitor.context.kind = 0;
    (void)colour;
}

TEST(MonitorDefinition, SelectingTheMonitorForCalibration)
{
    std::string folder;
    GetDSDBPath(folder);
    {
        DefinedMonitor d;
        // A block stored by an earlier run would match this monitor and make newlySelected false,
        // so it is deleted first.
        std::remove((folder + "DSDB_L2410_12345").c_str());
        d.defineForItsEdid(fixture());
        CPresetList presets;
        ASSERT_TRUE(presets.InitDefaultList());
        ASSERT_TRUE(d.monitor.SelectMonitor(presets));
        EXPECT_TRUE(d.monitor.newlySelected) << "no stored block yet";
        EXPECT_TRUE(d.monitor.MDFValid());
        EXPECT_EQ(d.monitor.GetPreferredMonitorPreset(), 0x0B) << "the definition's, so no preset is probed";
        EXPECT_EQ(readText(folder + "DSDB_L2410_12345").size(), 34112u);
        EXPECT_EQ(presets.GetDefaultPreset()->GetName(), "sRGB");
        EXPECT_TRUE(d.monitor.brightnessAvailable);
    }
    {
        // Relies on the descriptor file the first block left behind: DefinedMonitor deletes
        // definition files but not stored descriptors. The order of these blocks therefore
        // matters.
        DefinedMonitor d;
        d.defineForItsEdid(fixture());
        CPresetList presets;
        ASSERT_TRUE(presets.InitDefaultList());
        ASSERT_TRUE(d.monitor.SelectMonitor(presets));
        EXPECT_FALSE(d.monitor.newlySelected) << "its stored block matched";
        EXPECT_FALSE(d.monitor.presetCreated);
    }
    {
        // A definition that turns software DDC off leaves the monitor without a working channel;
        // the rig checks that the replaced controller closed its node.
        DefinedMonitor d;
        d.defineForItsEdid(replaced(fixture(), "<SoftDDCSupport>1", "<SoftDDCSupport>0"));
        CPresetList presets;
        ASSERT_TRUE(presets.InitDefaultList());
        ASSERT_TRUE(d.monitor.SelectMonitor(presets));
        EXPECT_EQ(d.monitor.forcedNonDigitalReason(), "No MDF Entry for SupportSoftDDC");
        EXPECT_FALSE(d.monitor.RunningDigital());
    }
}

TEST(MonitorDefinition, AReportedLutSizeIsNoHardwareLut)
{
    DefinedMonitor d;
    d.rig.monitor->features[0x73] = { 0, 0xFFFF, 0x0A03, false, 1 };
    // The new elements are inserted in front of SoftDDCSupport, whose opening tag is repeated at
    // the end so that the element itself survives.
    d.define(replaced(fixture(), "<SoftDDCSupport>", "<InternalLUTDepth>10</InternalLUTDepth>\n"
        "  <InternalLUTChannels>3</InternalLUTChannels>\n  <SoftDDCSupport>"));
    ASSERT_TRUE(d.monitor.ProcessMonitorProfileFile());
    EXPECT_EQ(d.monitor.dsdb.block.s32(DisplaySystemDescriptorBlock::kInternalLutDepth), 10);
    EXPECT_EQ(d.monitor.GetController()->GetInternalLUTChannels(), 3);
    EXPECT_FALSE(d.monitor.SupportsDisplayHardwareLUT()) << "no controller here takes a monitor-side LUT";
}
