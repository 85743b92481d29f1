// The descriptor-block files and the preset files: byte-exact records, refused sizes, names from
// monitor text that stay inside their folder.
#include "DdcTestRig.h"
#include "Folders.h"
#include "Monitor.h"
#include "Presets.h"

#include <filesystem>
#include <fstream>
#include <functional>

using namespace meridel;

namespace {

// The folder comes back with its trailing slash, since the tests build paths by appending the file
// name directly.
std::string dataFolder()
{
    return pocketaDataFolder();
}

// Gives a monitor an identity without any display attached. The block is zeroed first, so an EDID
// shorter than 256 bytes leaves zeros behind it; a longer one would overrun the block, so
// makeEdid's result has to fit.
void fillFromEdid(CVesaMonitor& monitor, const std::string& name, const std::string& serial)
{
    const std::vector<uint8_t> edid = Instruments::makeEdid(meridel::testing::sceneIdentity(name, serial));
    uint8_t block[256] = {};
    std::copy(edid.begin(), edid.end(), block);
    monitor.SetEDIDExternally(block);
}

// The time in seconds that fixedClock reports. It is read afresh at each call, so a test moves
// time forward by adding to it, even after the clock is installed.
int64_t fixedNow = 0;
int64_t fixedClock() { return fixedNow; }

} // namespace

TEST(DescriptorBlock, SavesByteExactUnderItsKeyNameAndLoadsBackEqual)
{
    CVesaMonitor monitor;
    fillFromEdid(monitor, "L 2410", "12345");
    // Entry 12 is filled with distinct values so that each can be found again in the file: code
    // 0x10, maximum 100 and current value 60 are looked up below at their byte offsets.
    monitor.controls.mccs[12] = { 0x10, 1, 0, 100, 60, 0, 10.0, "Brightness " };
    monitor.displayTechnology = 1;
    std::string key;
    ASSERT_TRUE(monitor.GetKeyNameFromEDID(key));
    EXPECT_EQ(key, "DSDB L 2410 12345");
    ASSERT_EQ(monitor.UpdateDSDB(), 0);
    // The key keeps its spaces, the file name does not: "DSDB L 2410 12345" is stored as
    // DSDB_L_2410_12345.
    const std::string path = dataFolder() + "DSDB_L_2410_12345";
    EXPECT_EQ(monitor.currentDescriptorPath(), path);
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::file_size(path), 34112u);

    std::string bytes;
    // The limit lies above the 34112 bytes expected, so the whole file is read. The golden block
    // is then filled from the raw bytes, not through LoadDSDB, which keeps the offset checks
    // independent of the loader.
    ASSERT_TRUE(readFileUpTo(path, 40000, bytes));
    DisplaySystemDescriptorBlock golden;
    std::copy(bytes.begin(), bytes.end(), golden.bytes.begin());
    EXPECT_EQ(golden.u32(0), 34112u);
    EXPECT_EQ(golden.s32(8), 15);
    EXPECT_EQ(golden.s16(33396), -1) << "no preferred preset";
    // The two default reminder periods in seconds: 1209600 is 14 days for a calibration to stay
    // current, 86400 is one day between warnings. The reminder test below relies on the same
    // values.
    EXPECT_EQ(golden.s32(33848), 1209600);
    EXPECT_EQ(golden.s32(33852), 86400);
    EXPECT_EQ(golden.s32(8744), 1);
    // Control records are 28 bytes each and start at 3360, so entry 12 begins at 3360 + 336 =
    // 3696. Its maximum is then at 3704 and its current value at 3706.
    const size_t brightness = 3360 + 28 * 12;
    EXPECT_EQ(golden.s32(brightness), 0x10);
    EXPECT_EQ(golden.u8(brightness + 4), 1);
    EXPECT_EQ(golden.s16(brightness + 8), 100);
    EXPECT_EQ(golden.s16(brightness + 10), 60);
    EXPECT_DOUBLE_EQ(golden.f64(brightness + 16), 10.0);
    // An address from this process would mean nothing to the next one, so the name's slot is
    // written as 0 and the name checked after loading cannot come from the record.
    EXPECT_EQ(golden.u32(brightness + 24), 0u) << "no pointer in a file";
    // An EDID header starts 00 FF, so this byte shows that a real EDID was stored; the comparison
    // below would also hold for two empty blocks.
    EXPECT_EQ(golden.u8(8468 + 1), 0xFF) << "the EDID at 8468";
    EXPECT_TRUE(std::equal(monitor.GetEDIDPointer(), monitor.GetEDIDPointer() + 256, golden.bytes.begin() + 8468));

    // A second monitor that was never filled, so what it holds afterwards comes from the load.
    // LoadDSDB has to fill the caller's block, the monitor's own block and the decoded controls
    // alike.
    CVesaMonitor other;
    DisplaySystemDescriptorBlock loaded;
    ASSERT_EQ(other.LoadDSDB(key, loaded), 0);
    EXPECT_TRUE(loaded == golden);
    EXPECT_TRUE(other.dsdb.block == golden);
    EXPECT_EQ(other.controls.mccs[12].sControlValue, 60);
    EXPECT_STREQ(other.controls.mccs[12].name, "Brightness ");
    EXPECT_EQ(other.displayTechnology, 1);
}

TEST(DescriptorBlock, FilesOfAnotherSizeAreNotLoaded)
{
    CVesaMonitor monitor;
    fillFromEdid(monitor, "Sized", "1");
    std::string key;
    monitor.GetKeyNameFromEDID(key);
    const std::string path = dataFolder() + "DSDB_Sized_1";
    // One byte short, one byte long and empty: only the exact 34112 bytes may load.
    for (size_t size : { size_t(34111), size_t(34113), size_t(0) }) {
        // The temporary stream is closed at the end of the statement, so the bytes are on disk
        // before LoadDSDB looks at the file.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(size, '\x5A');
        CVesaMonitor reader;
        DisplaySystemDescriptorBlock before = reader.dsdb.block;
        DisplaySystemDescriptorBlock out;
        EXPECT_EQ(reader.LoadDSDB(key, out), 2) << size;
        EXPECT_TRUE(reader.dsdb.block == before) << size << ": nothing changed";
    }
    std::filesystem::remove(path);
    // A missing file gives the same result, 2, as a file of the wrong size.
    DisplaySystemDescriptorBlock out;
    EXPECT_EQ(monitor.LoadDSDB(key, out), 2) << "no file";
}

TEST(DescriptorBlock, SerialTextNeverLeavesTheFolder)
{
    struct Case {
        const char* serial;
        const char* file;
    };
    // The space before the serial becomes an underscore as well: " ../x" ends up as three
    // underscores and x, because the two dots together give one and the slash another.
    const Case cases[] = { { "../x", "DSDB_Name___x" }, { "a/b", "DSDB_Name_a_b" } };
    for (const Case& c : cases) {
        CVesaMonitor monitor;
        fillFromEdid(monitor, "Name", c.serial);
        ASSERT_EQ(monitor.UpdateDSDB(), 0) << c.serial;
        EXPECT_EQ(monitor.currentDescriptorPath(), dataFolder() + c.file) << c.serial;
        EXPECT_TRUE(std::filesystem::exists(dataFolder() + c.file)) << c.serial;
    }
}

TEST(DescriptorBlock, AnInsaneBlockIsRepairedAndStillWritten)
{
    CVesaMonitor monitor;
    fillFromEdid(monitor, "Repair", "7");
    monitor.controls.mccs[12] = { 0x10, 1, 0, 100, 42, 0, 10.0, "Brightness " };
    // The preset record starts at 12 in the block and its table of 16-bit entries at 20 within
    // that, so this sets entry 5, at byte 42, to 256, a value the check refuses.
    monitor.dsdb.block.setU16(12 + 20 + 2 * 5, 256);
    // Shows that the block really is refused beforehand; without this, the successful update below
    // would prove nothing about the repair.
    ASSERT_FALSE(monitor.VerifyDSDB(monitor.dsdb.block, false));
    ASSERT_EQ(monitor.UpdateDSDB(), 0);
    // 1768 is the preset's native bias offset, also used in the accessor table below, so the field
    // is at 1780 in the block. The 42 is the current value given to control entry 12 above.
    EXPECT_EQ(monitor.dsdb.block.s16(12 + 1768), 42) << "the brightness in the preset's native bias field";
}

TEST(DescriptorBlock, CalibrationRemindersFollowTheClock)
{
    Backends clocked;
    // The fixed clock is installed before the monitor is made and taken out again below, so that
    // later tests do not run on a frozen time.
    clocked.clock = fixedClock;
    test::installBackends(clocked);
    CVesaMonitor monitor;
    fillFromEdid(monitor, "Remind", "1");
    EXPECT_FALSE(monitor.IsCalibrationCurrent()) << "never calibrated";
    fixedNow = 1'000'000;
    ASSERT_TRUE(monitor.UpdateCalibrationTime(1'000'000));
    // The limit is inclusive: calibrated at 1000000, the monitor is still current at 2209600 and
    // expires at 2209601.
    fixedNow += 1209600;
    EXPECT_TRUE(monitor.IsCalibrationCurrent());
    fixedNow += 1;
    EXPECT_FALSE(monitor.IsCalibrationCurrent());
    // Asking changes state: the call that answers true starts the one-day wait. From 2209601 the
    // next warning is held back up to and including 2296001 and is due at 2296002, so an extra
    // call here would shift the checks below.
    EXPECT_TRUE(monitor.IsCalibrationExpirationWarningPending());
    fixedNow += 86400;
    EXPECT_FALSE(monitor.IsCalibrationExpirationWarningPending()) << "one warning a day";
    fixedNow += 1;
    EXPECT_TRUE(monitor.IsCalibrationExpirationWarningPending());
    ASSERT_TRUE(monitor.SetReminderPeriods(0, 0));
    EXPECT_TRUE(monitor.IsCalibrationCurrent()) << "a period of 0 never expires";
    test::installBackends(Backends {});

    CDSDB store;
    const double curve[18] = { 0.5 };
    double r[18], g[18], b[18];
    store.SetLutDoubleRed(curve);
    store.SetLutDoubleGreen(curve);
    // The curves count only as a set: with red and green stored and blue still absent, nothing is
    // handed out.
    EXPECT_FALSE(store.GetLutDoubleVals(r, g, b));
    store.SetLutDoubleBlue(curve);
    ASSERT_TRUE(store.GetLutDoubleVals(r, g, b));
    EXPECT_EQ(b[0], 0.5);
}

TEST(Presets, ListAndDefaultRoundTrip)
{
    {
        CPresetList list;
        ASSERT_TRUE(list.InitDefaultList());
        auto* mine = new CPreset;
        mine->SetName("Office");
        mine->SetGamma(2.4);
        list.Add(mine);
        ASSERT_TRUE(list.Save());
        ASSERT_TRUE(list.SetDefaultPreset("Office"));
    }
    std::string text;
    ASSERT_TRUE(readFileUpTo(dataFolder() + "PresetList", 1000, text));
    // The list holds one name per line, each ended by a newline, with the two default presets
    // first. DefaultPreset holds the bare name without a newline.
    EXPECT_EQ(text, "sRGB\nD50 Gamma 2.2\nOffice\n");
    ASSERT_TRUE(readFileUpTo(dataFolder() + "DefaultPreset", 1000, text));
    EXPECT_EQ(text, "Office");
    EXPECT_EQ(std::filesystem::file_size(dataFolder() + "Office"), 1796u);

    // A blank line between two names still loads both.
    std::ofstream(dataFolder() + "PresetList") << "sRGB\n\nOffice\n";
    CPresetList loaded;
    ASSERT_TRUE(loaded.Load());
    // The rewritten list no longer names D50 Gamma 2.2, so two presets are loaded, and the blank
    // line must not count as a third.
    ASSERT_EQ(loaded.presets().size(), 2u);
    ASSERT_NE(loaded.GetDefaultPreset(), nullptr);
    EXPECT_EQ(loaded.GetDefaultPreset()->GetName(), "Office");
    EXPECT_DOUBLE_EQ(loaded.GetDefaultPreset()->GetGamma(), 2.4);

    EXPECT_TRUE(loaded.DeleteAll(false));
    ASSERT_EQ(loaded.presets().size(), 1u) << "the read-only sRGB stays";
    EXPECT_EQ(loaded.presets().front()->GetName(), "sRGB");
    EXPECT_FALSE(std::filesystem::exists(dataFolder() + "Office"));
}

TEST(Presets, ABrokenPresetFileIsMovedAsideNeverDeleted)
{
    const std::string path = dataFolder() + "Broken";
    // A preset file is 1796 bytes, so this one is a single byte too long.
    std::ofstream(path, std::ios::binary) << std::string(1797, '\x03');
    CPreset preset;
    EXPECT_FALSE(preset.Load("Broken"));
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_TRUE(std::filesystem::exists(path + ".invalid"));
    EXPECT_EQ(std::filesystem::file_size(path + ".invalid"), 1797u);

    CPreset outside;
    // The path lies outside the preset folder, and deleting by full path has to refuse it.
    EXPECT_FALSE(outside.DeleteWithFullPath(std::string(std::getenv("HOME")) + "/not-a-preset"));
    CPreset named;
    named.SetName("../escape");
    EXPECT_EQ(named.fileName(), dataFolder() + "__escape");
}

TEST(Presets, AccessorsReachTheirRecordFields)
{
    // One row per accessor pair. The value must come back through the getter and also sit at its
    // byte offset, since a setter and getter that shared a wrong offset would still agree with
    // each other.
    struct Field {
        const char* name;
        size_t offset;
        std::function<void(CPreset&)> set;
        std::function<double(const CPreset&)> get;
        double expected; // what the record holds at the offset afterwards
    };
    // LumValueBlack and DarkLuminance are two names for the field at 1612, so each of these rows
    // sets through one name and reads through the other.
    const Field fields[] = {
        { "GammaCustom", 16, [](CPreset& p) { p.SetGammaCustom(true); },
            [](const CPreset& p) { return p.GetGammaCustom(); }, 1 },
        { "ColorTempCustomX", 1584, [](CPreset& p) { p.SetColorTempCustomX(0.3127); },
            [](const CPreset& p) { return p.GetColorTempCustomX(); }, 0.3127 },
        { "ColorTempCustomY", 1592, [](CPreset& p) { p.SetColorTempCustomY(0.329); },
            [](const CPreset& p) { return p.GetColorTempCustomY(); }, 0.329 },
        { "IgnoreGainFlag", 1603, [](CPreset& p) { p.SetIgnoreGainFlag(true); },
            [](const CPreset& p) { return p.GetIgnoreGainFlag(); }, 1 },
        { "LumValueBlack", 1612, [](CPreset& p) { p.SetLumValueBlack(0.4); },
            [](const CPreset& p) { return p.GetDarkLuminance(); }, 0.4 },
        { "DarkLuminance", 1612, [](CPreset& p) { p.SetDarkLuminance(0.2); },
            [](const CPreset& p) { return p.GetLumValueBlack(); }, 0.2 },
        { "AmbientMeasurementValid", 1748, [](CPreset& p) { p.SetAmbientMeasurementValid(true); },
            [](const CPreset& p) { return p.GetAmbientMeasurementValid(); }, 1 },
        { "AmbientLuminance", 1752, [](CPreset& p) { p.SetAmbientLuminance(32.5); },
            [](const CPreset& p) { return p.GetAmbientLuminance(); }, 32.5 },
        { "NativeBiasSetting", 1768, [](CPreset& p) { p.SetNativeBiasSetting(-7); },
            [](const CPreset& p) { return p.GetNativeBiasSetting(); }, -7 },
        { "DarkLuminanceNative", 1772, [](CPreset& p) { p.SetDarkLuminanceNative(0.11); },
            [](const CPreset& p) { return p.GetDarkLuminanceNative(); }, 0.11 },
        { "MaxMeasuredWhite", 1780, [](CPreset& p) { p.SetMaxMeasuredWhite(251.0); },
            [](const CPreset& p) { return p.GetMaxMeasuredWhite(); }, 251.0 },
    };
    for (const Field& f : fields) {
        // A fresh preset for each row, so a value left by an earlier row cannot make a later one
        // pass.
        CPreset p;
        f.set(p);
        EXPECT_DOUBLE_EQ(f.get(p), f.expected) << f.name;
        // The offset decides how the record is read: 1768 as a signed 16-bit number, so that -7
        // stays -7, three flags as single bytes and the rest as doubles. A new row of another
        // width has to be added here too.
        const double stored = f.offset == 1768                         ? p.record.s16(f.offset)
            : (f.offset == 16 || f.offset == 1603 || f.offset == 1748) ? p.record.u8(f.offset)
                                                                       : p.record.f64(f.offset);
        EXPECT_DOUBLE_EQ(stored, f.expected) << f.name << " at " << f.offset;
    }
}

TEST(Presets, GroupVariantsKeepThePresetInTheGroupFolder)
{
    CPreset preset;
    preset.SetName("Studio");
    preset.SetGamma(1.8);
    ASSERT_TRUE(preset.SaveWithGroup("Print Room"));
    std::string groupFolder;
    GetPresetGroupPath(groupFolder);
    const std::string path = groupFolder + "Print Room/Studio";
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::file_size(path), 1796u);
    // The group folder must be open to its owner alone, mode 0700. The mask drops the set-id and
    // sticky bits from the comparison.
    EXPECT_EQ(std::filesystem::status(groupFolder + "Print Room").permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_all);

    CPreset loaded;
    EXPECT_FALSE(loaded.Load("Studio")) << "not in the preset folder itself";
    ASSERT_TRUE(loaded.LoadWithGroup("Studio", "Print Room"));
    EXPECT_DOUBLE_EQ(loaded.GetGamma(), 1.8);
    EXPECT_TRUE(loaded.DeleteWithGroup("Print Room"));
    EXPECT_FALSE(std::filesystem::exists(path));

    std::string escaped;
    ConvertPresetWithGroupNameToFileName("Studio", "../elsewhere", escaped);
    EXPECT_EQ(escaped, groupFolder + "__elsewhere/Studio") << "a group never leaves the group path";
    EXPECT_FALSE(preset.SaveWithGroup("")) << "no group, no file";
    std::filesystem::remove_all(groupFolder + "Print Room");
}

TEST(Presets, EqualityIgnoresTheFieldsThatDoNotDescribeTheTarget)
{
    CPreset a, b;
    a.SetName("Same");
    b.SetName("Same");
    b.SetUseNativeGamma(true);
    b.SetReadOnly(true);
    b.SetLastCalibrationTime(12345);
    EXPECT_TRUE(a.IsEqual(&b));
    // Gamma does describe the target, so this one change has to break the equality; it also shows
    // that IsEqual does not simply answer true for equal names.
    b.SetGamma(1.8);
    EXPECT_FALSE(a.IsEqual(&b));
}
