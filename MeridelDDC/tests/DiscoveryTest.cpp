// The capability discovery, its record and the pre-calibration against a simulated monitor on
// the virtual clock, with a painter and an instrument whose light follows the monitor's controls.
#include "ColorMath.h"
#include "Controllers.h"
#include "DdcDescriptor.h"
#include "DdcTestRig.h"
#include "Folders.h"
#include "LibraryState.h"
#include "MeridelDDC/MeridelDDC.h"
#include "Monitor.h"
#include "PreCalibration.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

using namespace meridel;
using meridel::testing::DdcRig;
using meridel::testing::readText;

namespace {

// White of 160 cd/m2 at full brightness and gains, a 2.2 gamma, a black floor that brightness
// scales as well, contrast clipping white above 75 %.
class LitInstrument : public CGenericCalibrator {
public:
    // Keeps references and reads the controls and the patch colour at the moment of measuring, so
    // monitor and painter must outlive the instrument and no call is needed to tell it of a
    // change.
    LitInstrument(sim::SimulatedDdcMonitor& monitor, CCalTargetDisplayBase& painter)
        : m_monitor(monitor)
        , m_painter(painter)
    {
    }
    bool InitializeCalibrator(void*) override { return true; }
    bool CloseCalibrator() override { return true; }
    bool AutoAttach() override { return true; }
    bool AddExisting(void*) override { return true; }
    bool MeasureYxy(dYxy* out, short) override
    {
        // Counted before the blind check, so failed readings are included in the totals the tests
        // compare.
        ++readings;
        // Fails in both ways at once, with a false return and a luminance that is not a number, as
        // an instrument that sees no screen.
        if (blind) {
            *out = dYxy { std::numeric_limits<double>::quiet_NaN(), 0.3, 0.3, 0.4 };
            return false;
        }
        const double brightness = value(0x10) / 100.0;
        // Contrast 100, 88 and 75 all give a factor of 1; 63 gives 0.84, the first of the swept
        // steps at which white loses light.
        const double contrast = std::min(value(0x12), 75) / 75.0;
        // Additive sRGB primaries under the gains, over a D65 black floor.
        static const double kPrimaries[3][2] = { { 0.64, 0.33 }, { 0.30, 0.60 }, { 0.15, 0.06 } };
        // The weights add up to 1, so a 255 white at full gains and brightness is 160 plus the
        // floor of 0.2, that is 160.2.
        static const double kWeights[3] = { 0.2126, 0.7152, 0.0722 };
        static const int kGains[3] = { 0x16, 0x18, 0x1A };
        const int16_t drive[3] = { m_painter.red, m_painter.green, m_painter.blue };
        // The floor starts the sum with Y = 0.2 and D65 chromaticity, from X = Y * x / y and Z = Y
        // * (1 - x - y) / y. It also keeps the divisions below away from 0 / 0 on a black patch.
        double X = 0.2 * 0.3127 / 0.329, Y = 0.2, Z = 0.2 * (1 - 0.3127 - 0.329) / 0.329;
        for (int c = 0; c < 3; ++c) {
            // A gain acts linearly on its own channel, 255 being full: lowering one gain dims
            // white and moves its chromaticity away from that primary.
            const double Yc = 160 * contrast * kWeights[c] * std::pow(drive[c] / 255.0, 2.2) * value(kGains[c]) / 255.0;
            X += Yc * kPrimaries[c][0] / kPrimaries[c][1];
            Y += Yc;
            Z += Yc * (1 - kPrimaries[c][0] - kPrimaries[c][1]) / kPrimaries[c][1];
        }
        // Brightness scales Y after the floor is added, so the ratio of white to grey is the same
        // at any brightness above 0. At brightness 0 Y is 0 while x and y stay finite.
        out->Y = Y * brightness;
        out->x = X / (X + Y + Z);
        out->y = Y / (X + Y + Z);
        out->z = 1 - out->x - out->y;
        return true;
    }
    bool SupportsTechnology(CAL_DISPLAY_TECHNOLOGY) override { return true; }
    bool SetDisplayTechnologyType(CAL_DISPLAY_TECHNOLOGY) override { return true; }
    bool GetRGBfromYxy(dYxy*, dRGB*) override { return false; }
    bool GetRGB2XYZmatrix(double*) override { return false; }
    int GetCalibratorType() override { return 9999; }
    int readings = 0;
    bool blind = false;

private:
    // A control the monitor lacks reads as 0. find is used because operator[] would add the
    // control to the simulated monitor just by being asked.
    int value(int code) const
    {
        const auto f = m_monitor.features.find(code);
        return f == m_monitor.features.end() ? 0 : f->second.current;
    }
    sim::SimulatedDdcMonitor& m_monitor;
    CCalTargetDisplayBase& m_painter;
};

// Paints nothing: the patch colour stays in the base class's red, green and blue, where the
// instruments here pick it up, and shown tells how many patches were asked for.
class CountingPainter : public CCalTargetDisplayBase {
public:
    void DisplayColor(int) override { ++shown; }
    void ShowTarget() override {}
    void HideTarget() override {}
    int shown = 0;
};

// A monitor with presets 01 05 08 0B 0C on the rig's bus, its capabilities read.
struct Road {
    // The preset codes go into the capability string as the values of control 14, so a test picks
    // what the monitor offers; an empty string leaves the list without any.
    explicit Road(const std::string& presets = "01 05 08 0B 0C")
    {
        rig.monitor->capabilities = "(prot(monitor)type(lcd)model(L 2410)cmds(01 02 03 07 0C E3 F3)vcp(02 04 05 08 10 12 14("
            + presets + ") 16 18 1A 6C 6E 70)mccs_ver(2.1))";
        // The buffer is zeroed and full size because the setter gets a bare pointer without a
        // length; a shorter EDID is followed by zeros.
        uint8_t edid[256] = {};
        std::copy(rig.edid.begin(), rig.edid.end(), edid);
        monitor.SetEDIDExternally(edid);
        // The order matters: the bus path before the open, and the open controller handed to the
        // monitor before the capabilities are read, since they come over that bus.
        auto* controller = new CMacDDCCIController(&monitor);
        controller->SetBusPath(rig.busPath());
        EXPECT_TRUE(controller->OpenDevice(monitor.context, 0));
        monitor.SetController(controller);
        EXPECT_TRUE(monitor.GetCapabilitiesString());
        descriptor.painter = &painter;
        descriptor.instrument = &instrument;
        descriptor.monitor = &monitor;
        descriptor.record.setCapabilities(monitor.capabilities);
        // A record stored by an earlier run would answer DiscoverAll without a sweep and upset the
        // counts of patches, writes and waits.
        std::remove(pocketaFilePath("L 2410 12345 DDC.dat").c_str());
    }
    // The waits of at least a second, in order (the DDC/CI timing waits are shorter).
    std::vector<uint64_t> longWaits() const
    {
        std::vector<uint64_t> waits;
        for (uint64_t w : rig.sleeper.waits)
            if (w >= 1000000)
                waits.push_back(w);
        return waits;
    }
    // Keeps the order of the writes and repeated values, so a sweep and the restore after it can
    // be compared as one list.
    std::vector<int> writesOf(int code) const
    {
        std::vector<int> values;
        for (const auto& [c, v] : rig.monitor->writes)
            if (c == code)
                values.push_back(v);
        return values;
    }
    // The member order is needed: the instrument is built from the rig's monitor and the painter,
    // so both come first. The rig, being first, is destroyed last, after the monitor object that
    // was given the controller, and then checks for open nodes.
    DdcRig rig;
    CVesaMonitor monitor;
    CountingPainter painter;
    LitInstrument instrument { *rig.monitor, painter };
    CDisplayDDCDescriptor descriptor;
};

std::string corpus(const char* name)
{
    return readText(std::string(MERIDEL_FUZZ_CORPUS) + "/ddc_discovery_record/" + name);
}

} // namespace

TEST(DescriptorRecord, ANewRecordHoldsTheDefaultsAtTheirOffsets)
{
    const DisplayDDCDescriptor record;
    EXPECT_EQ(std::string(record.bytes.begin(), record.bytes.end()), corpus("defaults"));
    EXPECT_EQ(record.s32(DisplayDDCDescriptor::Version), 2);
    EXPECT_EQ(record.s16(DisplayDDCDescriptor::LuminanceControl), -1);
    EXPECT_EQ(record.savedControl(5), 50);
    EXPECT_EQ(record.capabilities().presetCount(), 0) << "no capabilities until a monitor's are copied in";
}

TEST(DescriptorRecord, OnlyAWholeRecordOfVersionTwoIsTaken)
{
    const std::string good = corpus("discovered-user1-gains");
    // Stops here if the corpus file is missing, which would read as empty and turn the cases cut
    // from it into nonsense.
    ASSERT_EQ(good.size(), 5988u);
    const struct {
        const char* what;
        std::string bytes;
        bool taken;
    } cases[] = {
        { "discovered", good, true },
        { "one byte short", good.substr(0, 5987), false },
        { "one byte more", good + '\0', false },
        { "version 3", corpus("version-3"), false },
        { "empty", std::string(), false },
    };
    const std::string path = pocketaFilePath("record-under-test.dat");
    for (const auto& c : cases) {
        ASSERT_TRUE(writeFileAtomically(path, c.bytes.data(), c.bytes.size()));
        DisplayDDCDescriptor record;
        // The 7 is a marker: a refused file must leave the record as it was, while the good file
        // replaces it with its own 88.
        record.setS16(DisplayDDCDescriptor::SaturationControlValue, 7);
        EXPECT_EQ(readDescriptorFile(path, record), c.taken) << c.what;
        EXPECT_EQ(record.s16(DisplayDDCDescriptor::SaturationControlValue), c.taken ? 88 : 7) << c.what;
    }
    DisplayDDCDescriptor record;
    EXPECT_FALSE(readDescriptorFile(pocketaFilePath("no-such-record.dat"), record));
}

TEST(Discovery, SweepsBrightnessAndContrastOnTheVirtualClock)
{
    Road road;
    ASSERT_EQ(road.descriptor.DiscoverAll(0, 0), kDDCStatusDone);
    const DisplayDDCDescriptor& r = road.descriptor.record;
    // Five steps upwards, then the value the monitor had before the sweep, 75.
    EXPECT_EQ(road.writesOf(0x10), (std::vector<int> { 0, 5, 10, 15, 21, 75 }));
    EXPECT_EQ(road.writesOf(0x12), (std::vector<int> { 100, 88, 75, 63, 50, 38, 25, 13, 75 }));
    // Six long waits match the six brightness writes. Contrast has nine writes but eight long
    // waits, as its closing restore to 75 adds none of a second or more.
    std::vector<uint64_t> expected(6, 5000000);
    expected.insert(expected.end(), 8, 4000000);
    EXPECT_EQ(road.longWaits(), expected) << "5 s per brightness step and after the restore, 4 s per contrast step";
    EXPECT_TRUE(road.writesOf(0x14).empty()) << "no reset without a white point";
    // Puck checks (2 patches each) before the brightness sweep (2 per step), the contrast steps
    // (one white, then readings only) and the colours and greys.
    EXPECT_EQ(road.painter.shown, (2 + 5 * 2) + (2 + 1) + (2 + 7 + 18));
    // That makes 49 readings against 42 patches: the seven more come from the contrast steps,
    // which are read again and again off a single white patch.
    EXPECT_EQ(road.instrument.readings, (2 + 5 * 2) + (2 + 8) + (2 + 7 + 18));

    EXPECT_TRUE(r.flag(DisplayDDCDescriptor::USERPreset1Present));
    // Of the five codes offered, just 05 enters the table, as 6500 K; 0B is reported through the
    // User 1 flag instead.
    EXPECT_EQ(r.presetCount(), 1);
    EXPECT_EQ(r.presetKelvin(0), 6500);
    EXPECT_EQ(r.presetValue(0), 5);
    EXPECT_TRUE(r.flag(DisplayDDCDescriptor::RGBGainsPresent));
    EXPECT_TRUE(r.flag(DisplayDDCDescriptor::RGBBiasPresent));
    EXPECT_TRUE(r.flag(DisplayDDCDescriptor::ExplicitWhitePointCapable));
    EXPECT_EQ(r.s32(DisplayDDCDescriptor::WhitePointMethod), 0);
    EXPECT_EQ(r.s32(DisplayDDCDescriptor::ContrastControl), 0) << "brightness keeps the contrast ratio";
    EXPECT_EQ(r.s16(DisplayDDCDescriptor::LuminanceControl), 0x10);
    EXPECT_EQ(r.s16(DisplayDDCDescriptor::SaturationControlValue), 88) << "the last step before white drops";
    EXPECT_TRUE(r.flag(DisplayDDCDescriptor::RestoreColorDefaultsPresent)) << "08 in the VCP list";
    EXPECT_EQ(r.s32(DisplayDDCDescriptor::GammaMethod), 0);
    EXPECT_EQ(r.savedControl(3), 75);
    // A reading takes 32 bytes, so 32 * 17 is the offset of the 18th. The expected 120.15 also
    // shows that the greys are measured after brightness went back to 75.
    EXPECT_NEAR(r.reading(DisplayDDCDescriptor::GreyRamp + 32 * 17).Y, (160 + 0.2) * 0.75, 1e-9) << "the 18th grey is 255";

    const std::string stored = readText(pocketaFilePath("L 2410 12345 DDC.dat"));
    // The file is the record's bytes as they stand, with no header or conversion, so a change of
    // layout also changes the file.
    EXPECT_EQ(stored, std::string(r.bytes.begin(), r.bytes.end()));
    const std::string trace = readText(pocketaFilePath("L 2410_Saturation.txt"));
    EXPECT_NE(trace.find("\nNormalizedLuminance\n"), std::string::npos);
    EXPECT_NE(trace.find("Lumiance Ratio ["), std::string::npos);

    // The stored discovery answers a second time, and with a white point it resets and restores.
    road.rig.sleeper.waits.clear();
    // The patch count is kept for comparison: an answer from the stored file must paint nothing.
    // What remains is one preset write, 11 or 0x0B, and a single wait of 5 s.
    const int shown = road.painter.shown;
    EXPECT_EQ(road.descriptor.DiscoverAll(0.3127f, 0.329f), kDDCStatusDone);
    EXPECT_EQ(road.painter.shown, shown);
    EXPECT_EQ(road.writesOf(0x14), (std::vector<int> { 11 }));
    EXPECT_EQ(road.longWaits(), (std::vector<uint64_t> { 5000000 }));
}

TEST(Discovery, StopsWhereTheMonitorOrTheInstrumentCannotGoOn)
{
    {
        // A white point is asked for but the monitor offers no 0B, so the run ends before any
        // patch is shown.
        Road road("");
        EXPECT_EQ(road.descriptor.DiscoverAll(0.3127f, 0.329f), kDDCStatusNoUser1);
        EXPECT_EQ(road.descriptor.record.presetCount(), 0);
        EXPECT_EQ(road.painter.shown, 0) << "nothing measured";
    }
    {
        Road road;
        road.instrument.blind = true;
        EXPECT_EQ(road.descriptor.DiscoverAll(0, 0), kDDCStatusNoScreen);
        // The constructor removed any earlier file, so empty text here means that this failed run
        // stored nothing that a later discovery could take for a result.
        EXPECT_TRUE(readText(pocketaFilePath("L 2410 12345 DDC.dat")).empty()) << "no per-monitor file";
    }
}

// A grey-only instrument whose white (255) and grey (31) readings follow the monitor's brightness
// as a rule of the case says.
class BrightnessInstrument : public CGenericCalibrator {
public:
    using Rule = double (*)(int brightness, int drive);
    // A rule is a plain function pointer, so a lambda converts to it only if it captures nothing.
    BrightnessInstrument(sim::SimulatedDdcMonitor& monitor, CCalTargetDisplayBase& painter, Rule rule)
        : m_monitor(monitor)
        , m_painter(painter)
        , m_rule(rule)
    {
    }
    bool InitializeCalibrator(void*) override { return true; }
    bool CloseCalibrator() override { return true; }
    bool AutoAttach() override { return true; }
    bool AddExisting(void*) override { return true; }
    // The drive is taken from red alone, which is enough for grey patches. Chromaticity is fixed,
    // so nothing but the luminance rule can sway the result.
    bool MeasureYxy(dYxy* out, short) override
    {
        *out = dYxy { m_rule(m_monitor.features.at(0x10).current, m_painter.red), 0.3127, 0.329, 0.3583 };
        return true;
    }
    bool SupportsTechnology(CAL_DISPLAY_TECHNOLOGY) override { return true; }
    bool SetDisplayTechnologyType(CAL_DISPLAY_TECHNOLOGY) override { return true; }
    bool GetRGBfromYxy(dYxy*, dRGB*) override { return false; }
    bool GetRGB2XYZmatrix(double*) override { return false; }
    int GetCalibratorType() override { return 9999; }

private:
    sim::SimulatedDdcMonitor& m_monitor;
    CCalTargetDisplayBase& m_painter;
    Rule m_rule;
};

// 160 cd/m2 and a 2.2 gamma at full brightness, with a black floor of 0.2 both scale.
double backlight(int brightness, int drive)
{
    // White at brightness 75 gives 0.75 * 160.2 = 120.15. At brightness 0 every drive gives 0, so
    // white over grey would be 0 / 0.
    return brightness / 100.0 * (160 * std::pow(drive / 255.0, 2.2) + 0.2);
}
// The pod's noise floor where no light reaches it.
constexpr double kPodFloor = 0.0012;

// The decision rests on white over grey across the steps. For the backlight it stays at about
// 160.2 / 1.75 = 91; for the black level it falls from about 103 at brightness 0 to about 44 at
// 21. A dark step read at the floor gives a ratio near 1, which must not pass for a change when
// the backlight is judged.
TEST(Discovery, ADarkBrightnessStepHasNoContrastToCompare)
{
    const struct {
        const char* what;
        BrightnessInstrument::Rule rule;
        bool brightnessIsLuminance;
    } cases[] = {
        { "backlight, the dark step read as 0 / 0", [](int b, int d) { return backlight(b, d); }, true },
        { "backlight, the dark step read as the floor for both patches",
            [](int b, int d) { return std::max(backlight(b, d), kPodFloor); }, true },
        { "backlight, the dark step's white read below its grey by noise",
            [](int b, int d) { return b == 0 ? (d == 255 ? 0.9 : 1.0) * kPodFloor : backlight(b, d); }, true },
        { "backlight with a lit floor at brightness 0",
            [](int b, int d) { return (0.2 + 0.8 * b / 100.0) * (160 * std::pow(d / 255.0, 2.2) + 0.2); }, true },
        // Brightness lifts the black: the grey gains light while white stays.
        { "black level", [](int b, int d) { return 160 * std::pow(d / 255.0, 2.2) + 0.1 * b; }, false },
        { "black level, the dark step's grey crushed to the floor",
            [](int b, int d) { return d == 255 ? 160.0 : (b == 0 ? kPodFloor : 1.5 + 0.1 * b); }, false },
        { "black level, the dark step's grey crushed to 0",
            [](int b, int d) { return d == 255 ? 160.0 : (b == 0 ? 0.0 : 1.5 + 0.1 * b); }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Road road;
        BrightnessInstrument instrument(*road.rig.monitor, road.painter, c.rule);
        // Takes the place of the road's own instrument. The descriptor keeps a plain pointer, so
        // no discovery may run on this road after the end of the loop body.
        road.descriptor.instrument = &instrument;
        ASSERT_EQ(road.descriptor.DiscoverLuminanceControl(), kDDCStatusDone);
        EXPECT_EQ(road.writesOf(0x10), (std::vector<int> { 0, 5, 10, 15, 21, 75 }));
        const DisplayDDCDescriptor& r = road.descriptor.record;
        // The two outcomes exclude each other: control 0x10 is entered either as luminance or as
        // black level, and the fields of the other stay at -1.
        if (c.brightnessIsLuminance) {
            EXPECT_EQ(r.s32(DisplayDDCDescriptor::ContrastControl), 0);
            EXPECT_EQ(r.s16(DisplayDDCDescriptor::LuminanceControl), 0x10);
            EXPECT_EQ(r.s32(DisplayDDCDescriptor::BlackLevelControlKind), -1);
            EXPECT_EQ(r.s16(DisplayDDCDescriptor::BlackLevelControl), -1);
        } else {
            EXPECT_EQ(r.s32(DisplayDDCDescriptor::ContrastControl), -1);
            EXPECT_EQ(r.s16(DisplayDDCDescriptor::LuminanceControl), -1);
            EXPECT_EQ(r.s32(DisplayDDCDescriptor::BlackLevelControlKind), 0);
            EXPECT_EQ(r.s16(DisplayDDCDescriptor::BlackLevelControl), 0x10);
        }
    }
}

TEST(Discovery, TheReportHasOneLinePerFact)
{
    Road road;
    // The name becomes part of the report's file name. No discovery has run, so the report shows a
    // record that holds little beyond the capabilities.
    road.descriptor.name = "L 2410";
    road.descriptor.PrintDescriptorReport();
    const std::string report = readText(pocketaFilePath("L 2410_ddcDesc.txt"));
    EXPECT_EQ(report.substr(0, report.find("ExplicitWhitePointCapable")),
        "SaturationCapable:false\nContrast Control:Saturation Control Value[  -1]\n")
        << "no luminance control: the label runs into the next line";
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 12);
    // A change from 100 to 90 counts as visible and one from 100 to 97 does not, so the threshold
    // lies somewhere between.
    EXPECT_TRUE(CDisplayDDCDescriptor::isChangeVisible(100, 90));
    EXPECT_FALSE(CDisplayDDCDescriptor::isChangeVisible(100, 97));
}

TEST(PreCalibration, TheLuminanceSearchAndItsWaits)
{
    Road road;
    // The search needs the luminance control that the discovery enters in the record, so this has
    // to come first.
    ASSERT_EQ(road.descriptor.DiscoverAll(0, 0), kDDCStatusDone);
    CDDC_CalMethods run;
    run.record = &road.descriptor.record;
    run.painter = &road.painter;
    run.instrument = &road.instrument;
    run.monitor = &road.monitor;
    const struct {
        double target;
        // The monitor reaches 160.2 at most, so 170 is out of reach. At the other end 0.5 lies
        // below the 1.6 that brightness 1 still gives.
        unsigned status;
    } cases[] = { { 120, kDDCStatusDone }, { 158, kDDCStatusDone }, { 170, kDDCStatusTooDim }, { 0.5, kDDCStatusTooBright } };
    for (const auto& c : cases) {
        // Cleared for each target, so that front() below is the first write of this search and not
        // of an earlier one.
        road.rig.monitor->writes.clear();
        road.rig.sleeper.waits.clear();
        run.targetLuminance = c.target;
        EXPECT_EQ(run.SetAbsoluteLuminance(), c.status) << c.target;
        ASSERT_FALSE(road.writesOf(0x10).empty());
        EXPECT_EQ(road.writesOf(0x10).front(), 100) << "the search starts at the maximum";
        if (c.status == kDDCStatusDone) {
            dYxy white = paintAndMeasure(&road.painter, &road.instrument, 255, 255, 255);
            // 120 is accepted from 114 to 126; brightness 75, for example, gives 120.15.
            EXPECT_NEAR(white.Y, c.target, c.target * 0.05) << c.target;
        }
    }
    // 160.2 at the maximum lies within 1.5 % of 158: nothing more is written.
    road.rig.monitor->writes.clear();
    run.targetLuminance = 158;
    EXPECT_EQ(run.SetAbsoluteLuminance(), kDDCStatusDone);
    EXPECT_EQ(road.writesOf(0x10), (std::vector<int> { 100 }));
    const std::string trace = readText(pocketaFilePath("SetAbsLum.txt"));
    run.targetLuminance = 170;
    run.SetAbsoluteLuminance();
    // rfind with position 0 can match at the start of the text alone, so this checks that the
    // trace begins with the message.
    EXPECT_EQ(readText(pocketaFilePath("SetAbsLum.txt")).rfind("CantReachDesiredLuminanceTooDim: Measure White Y: [", 0), 0u);
}

TEST(PreCalibration, ThePresetTableAndTheReadingsDecide)
{
    Road road;
    // A record filled by hand instead of the discovered one, so the preset table starts empty and
    // each flag can be switched on its own.
    DisplayDDCDescriptor record;
    record.setFlag(DisplayDDCDescriptor::USERPreset1Present, true);
    record.setFlag(DisplayDDCDescriptor::ExplicitWhitePointCapable, true);
    record.setS32(DisplayDDCDescriptor::WhitePointMethod, 0);
    record.setS32(DisplayDDCDescriptor::ContrastControl, 0);
    record.setS16(DisplayDDCDescriptor::LuminanceControl, 0x10);
    CDDC_CalMethods run;
    run.record = &record;
    run.painter = &road.painter;
    run.instrument = &road.instrument;
    run.monitor = &road.monitor;
    run.targetLuminance = 100;
    run.targetX = 0.3127;
    run.targetY = 0.329;

    // An empty table chooses nothing and writes no preset.
    EXPECT_EQ(run.SetWhitePointNearestPreset(), kDDCStatusNoUser1);
    EXPECT_TRUE(road.writesOf(0x14).empty());

    // Of two presets at the same distance the later one wins.
    const double kelvin = Pxy2Kelvin(run.targetX, run.targetY);
    // The distances are 2000, 1000 and 1000 K and the codes 4, 5 and 6: codes 5 and 6 tie, and 6
    // is the one expected.
    const double kelvins[3] = { kelvin - 2000, kelvin - 1000, kelvin + 1000 };
    for (int i = 0; i < 3; ++i) {
        // An entry is 12 bytes long, with the temperature as a double in the first 8 and the
        // preset code in the last 4.
        record.setF64(DisplayDDCDescriptor::ColorTempPresets + 12 * size_t(i), kelvins[i]);
        record.setS32(DisplayDDCDescriptor::ColorTempPresets + 12 * size_t(i) + 8, 4 + i);
    }
    // The count makes the entries valid; while it is 0 the table is treated as empty, whatever its
    // bytes hold.
    record.setS16(DisplayDDCDescriptor::ColorTempPresetCount, 3);
    run.SetWhitePointNearestPreset();
    ASSERT_FALSE(road.writesOf(0x14).empty());
    EXPECT_EQ(road.writesOf(0x14).front(), 6);

    // The nearest preset keeps its native white: the target moves by the ratio and is reached.
    road.rig.monitor->writes.clear();
    // Set again because the previous call may have moved the target, and the next check compares
    // against 100.
    run.targetLuminance = 100;
    EXPECT_EQ(run.SetWhitePointNearestPreset(), kDDCStatusDone);
    EXPECT_NEAR(run.targetLuminance, 100, 1) << "a D65 white needs no channel lowered";
    EXPECT_NEAR(paintAndMeasure(&road.painter, &road.instrument, 255, 255, 255).Y, run.targetLuminance, 5);
    // Gains without a positive one (a target below black) stop the step before any write.
    road.rig.monitor->writes.clear();
    run.targetLuminance = -100;
    EXPECT_EQ(run.SetWhitePointNearestPreset(), kDDCStatusNoScreen);
    EXPECT_EQ(run.targetLuminance, -100);
    EXPECT_TRUE(road.writesOf(0x10).empty());
    run.targetLuminance = 100;

    // A reading of no number is no screen, never success.
    road.instrument.blind = true;
    road.rig.monitor->writes.clear();
    // The painter's count runs on through the whole test, so the checks below work with
    // differences from here.
    const int shown = road.painter.shown;
    EXPECT_EQ(run.DoCalibration(), kDDCStatusNoScreen);
    EXPECT_EQ(road.painter.shown, shown + 2) << "the puck check's white and grey only";

    // A white point asked of a monitor without User 1: nothing painted.
    record.setFlag(DisplayDDCDescriptor::USERPreset1Present, false);
    // The instrument is still blind, yet the status is not the one for a missing screen: the User
    // 1 check comes before the puck check.
    EXPECT_EQ(run.DoCalibration(), kDDCStatusNoUser1);
    EXPECT_EQ(road.painter.shown, shown + 2);
    // LuminanceControl still holds 0x10, so ContrastControl at -1 is enough to rule the search
    // out. The instrument sees again, which keeps a failed reading from being the cause.
    record.setS32(DisplayDDCDescriptor::ContrastControl, -1);
    run.targetX = run.targetY = 0;
    road.instrument.blind = false;
    EXPECT_EQ(run.SetAbsoluteLuminance(), kDDCStatusNoLuminanceControl);
}

TEST(DescriptorRecord, InitialisationReadsBackWhatADiscoveryStored)
{
    Road road;
    ASSERT_EQ(road.descriptor.DiscoverAll(0, 0), kDDCStatusDone);
    const DisplayDDCDescriptor& discovered = road.descriptor.record;
    const std::string path = pocketaFilePath("ddc_descriptor.dat");
    // The library reads this fixed name at initialisation, not the per-monitor file that the
    // discovery wrote.
    ASSERT_TRUE(writeFileAtomically(path, discovered.bytes.data(), DisplayDDCDescriptor::kSize));
    ASSERT_EQ(MeridelDDCInit(nullptr, nullptr), 1);
    EXPECT_TRUE(libraryState().descriptor.record == discovered) << "byte for byte";

    // A file of another size leaves the record and says so on the standard error stream.
    const std::string shorter(discovered.bytes.begin(), discovered.bytes.end() - 1);
    ASSERT_TRUE(writeFileAtomically(path, shorter.data(), shorter.size()));
    // The library state is global and still holds the record just read; without this reset a
    // refused file could not be told from an accepted one.
    libraryState().descriptor.record = DisplayDDCDescriptor();
    ::testing::internal::CaptureStderr();
    MeridelDDCInit(nullptr, nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Can't read ddc_descriptor.dat\n");
    EXPECT_TRUE(libraryState().descriptor.record == DisplayDDCDescriptor());
    // Removed so that a later initialisation does not meet the short file.
    std::remove(path.c_str());
}

TEST(PreCalibration, TheGainsConvergeOnTheWhitesChromaticity)
{
    Road road;
    ASSERT_EQ(road.descriptor.DiscoverAll(0, 0), kDDCStatusDone);
    CDDC_CalMethods run;
    run.record = &road.descriptor.record;
    run.painter = &road.painter;
    run.instrument = &road.instrument;
    run.monitor = &road.monitor;
    run.bypassRGBGains = false;
    run.targetLuminance = 100;
    run.targetX = 0.30;
    run.targetY = 0.31;
    // The discovery's waits are dropped, so the count of 200 ms waits at the end covers the gain
    // search alone.
    road.rig.sleeper.waits.clear();
    // Convergence has a status of its own, distinct from kDDCStatusDone, so callers must accept
    // both as success.
    EXPECT_EQ(run.SetWhitePointRGBGains(), kDDCStatusGainsConverged);
    const dYxy white = paintAndMeasure(&road.painter, &road.instrument, 255, 255, 255);
    EXPECT_NEAR(white.x, 0.30, 0.002);
    EXPECT_NEAR(white.y, 0.31, 0.002);
    const std::vector<int> red = road.writesOf(0x16), blue = road.writesOf(0x1A);
    ASSERT_FALSE(red.empty());
    EXPECT_LE(red.size(), 24u) << "at most 23 passes after the first setting";
    // With equal gains white lies near x 0.3127, y 0.329. The target of 0.30, 0.31 is on the blue
    // side of it, so red has to give way most clearly.
    EXPECT_LT(red.back(), blue.back()) << "a bluer white: red lowered more than blue";
    // A pass writes all three gains, so five red writes, for example, call for at least 6 + 15 =
    // 21 waits. The cast matches the signed result of std::count.
    EXPECT_GE(std::count(road.rig.sleeper.waits.begin(), road.rig.sleeper.waits.end(), 200000u),
        static_cast<long>(6 + 3 * red.size())) << "200 ms after every gain read and write";
    EXPECT_NE(readText(pocketaFilePath("WhitePoint Convergence.txt")).find("index,   Y  ,  x  ,   y  , gain[0]"),
        std::string::npos);
}
