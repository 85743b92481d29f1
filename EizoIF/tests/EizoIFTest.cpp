// The Eizo interface over the simulated SDK: enumeration and desktop bounds, settings, LUTs and
// gains, and the pre-calibration measured on the scene displays the monitors drive.
#include "EizoIF/Kplx_EizoIF.h"

#include <EizoSDK/EizoMonitorSDK.h>
#include <Instruments/MeasurementModels.h>
#include <Instruments/VirtualScene.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// An instrument on a scene display's full white.
class SceneCalibrator : public CGenericCalibrator {
public:
    // The number picks the scene display this instrument looks at. A number the scene lacks makes
    // every reading fail, because MeasureYxy then finds no display to measure.
    explicit SceneCalibrator(int display)
        : m_display(display)
    {
    }
    bool InitializeCalibrator(void*) override { return true; }
    bool CloseCalibrator() override { return true; }
    bool AutoAttach() override { return true; }
    bool AddExisting(void*) override { return true; }
    bool MeasureYxy(dYxy* reading, short) override
    {
        ++readings;
        // The scene file is read afresh for each reading, so a change written to it between two
        // readings shows in the second one. A scene kept from an earlier call would make the
        // pre-calibration look as if its steps had no effect.
        Instruments::Scene scene;
        std::string error;
        if (failing || !Instruments::readSceneFile(Instruments::sceneFilePath(), scene, error) || !scene.display(m_display))
            return false;
        Instruments::Vec3 xyz {};
        if (!m_colorimeter.measure(*scene.display(m_display), { 1, 1, 1 }, xyz, error))
            return false;
        // Turns XYZ into Yxy by dividing by the sum. Black has a sum of 0, so the guard gives x =
        // 0 and y = 0, and z then becomes 1. On a failed reading the method has returned before
        // this point and leaves the caller's struct as it was.
        const double sum = xyz[0] + xyz[1] + xyz[2];
        reading->Y = xyz[1];
        reading->x = sum > 0 ? xyz[0] / sum : 0;
        reading->y = sum > 0 ? xyz[1] / sum : 0;
        reading->z = 1 - reading->x - reading->y;
        return true;
    }
    bool SupportsTechnology(CAL_DISPLAY_TECHNOLOGY) override { return true; }
    bool SetDisplayTechnologyType(CAL_DISPLAY_TECHNOLOGY) override { return true; }
    bool GetRGBfromYxy(dYxy*, dRGB*) override { return false; }
    bool GetRGB2XYZmatrix(double*) override { return false; }
    int GetCalibratorType() override { return 9999; }

    int readings = 0;
    // Set by a test to make each following reading fail, as an instrument that stops answering
    // would.
    bool failing = false;

private:
    int m_display;
    Instruments::DisplayColorimeter m_colorimeter;
};

// A layout of its own for the lookup's edge cases.
class PlacedMonitors : public Kplx_EizoIF_mac {
public:
    void place(short i, int left, int right, int top, int bottom)
    {
        m_monitors[i].left = left;
        m_monitors[i].right = right;
        m_monitors[i].top = top;
        m_monitors[i].bottom = bottom;
    }
    void setCount(short n) { m_monitorCount = n; }
    // Writes the wanted gains and one common maximum straight into the base class, so SetRGBGains
    // can be tested without a pre-calibration that computes them.
    void request(int r, int g, int b, int maximum)
    {
        m_requestedGains[0] = r;
        m_requestedGains[1] = g;
        m_requestedGains[2] = b;
        for (int& m : m_maxGains)
            m = maximum;
    }
    const int32_t* requested() const { return m_requestedGains; }
};

// Prepares two monitors for each test and cleans them up afterwards. PlacedMonitors stands in for
// the plain interface so that the tests can reach its protected gains.
class EizoIFTest : public ::testing::Test {
protected:
    // The order matters: the environment is set first, then the scene is made and displays 0 and 1
    // get their "eizo" control, and EizoSim follows the environment last. The list test counts on
    // exactly these two controls.
    void SetUp() override
    {
        ::setenv("VELQUOR_SIMULATION", "1", 1);
        ::setenv("VELQUOR_PACING", "0", 1);
        std::string error;
        ASSERT_TRUE(Instruments::ensureDefaultScene(error)) << error;
        Instruments::SceneWriter().update([](Instruments::Scene& scene) {
            for (int n : { 0, 1 })
                scene.displayForUpdate(n).controls.emplace_back("eizo", "1");
        });
        EizoSim::followEnvironment();
    }
    void TearDown() override
    {
        eizo.EizoIF_CleanUp();
        EizoSim::followEnvironment();
        ::unsetenv("VELQUOR_SIMULATION");
    }
    PlacedMonitors eizo;
};

TEST_F(EizoIFTest, TwoMonitorsAreListedWithTheirDesktopBounds)
{
    ASSERT_TRUE(eizo.EizoIF_Init());
    ASSERT_EQ(eizo.GetNumberOfDisplays(), 2);
    EXPECT_STREQ(eizo.monitor(0)->productName, "Ordvane OA2512");
    EXPECT_EQ(eizo.monitor(1)->left, 1920);
    EXPECT_EQ(eizo.monitor(1)->right, 3840);
    struct Case {
        int x, y;
        short index;
    };
    // The edges are part of a monitor and the first match wins: x = 1920 is the right edge of
    // monitor 0 and the left edge of monitor 1, and 0 is expected. 3840 and 1080 still hit monitor
    // 1, while one pixel further right or above the top gives -1.
    for (const Case& c : { Case { 100, 100, 0 }, Case { 1920, 500, 0 }, Case { 1921, 0, 1 }, Case { 3840, 1080, 1 },
             Case { 3841, 10, -1 }, Case { 10, -1, -1 } }) {
        // Starts at a value no case expects, so the check below proves that the index is written
        // on a miss too.
        short index = 99;
        EXPECT_EQ(eizo.GetDisplayIndex(&index, c.x, c.y), c.index) << c.x << "," << c.y;
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(eizo.GetCurrentDisplay(), c.index);
    }
    EXPECT_EQ(eizo.GetError(), 0u);

    // The SDK's own failures stop the list with their bit.
    EizoSim::setFaults(1, [] {
        EizoSim::Faults f;
        f.productFails = true;
        return f;
    }());
    EXPECT_FALSE(eizo.GetDisplayArray());
    EXPECT_EQ(eizo.GetError(), 0x0020u);
}

TEST_F(EizoIFTest, WithoutSimulationNoMonitorIsFound)
{
    ::unsetenv("VELQUOR_SIMULATION");
    // An empty monitor list counts as a failed start, not as a start with nothing to do.
    EXPECT_FALSE(eizo.EizoIF_Init());
    EXPECT_EQ(eizo.GetNumberOfDisplays(), 0);
}

TEST_F(EizoIFTest, SettingsLutsAndGains)
{
    ASSERT_TRUE(eizo.EizoIF_Init());
    ZV_EIZO_SETTINGS settings;
    // A negative index and a null struct are refused by the return value, without touching the
    // monitor's settings.
    EXPECT_FALSE(eizo.SaveSettings(-1, &settings));
    EXPECT_FALSE(eizo.SaveSettings(0, nullptr));
    EXPECT_FALSE(eizo.RestoreSettings(-1, &settings));
    // Colour mode 1 has no LUT.
    ASSERT_TRUE(eizo.SaveSettings(0, &settings));
    EXPECT_TRUE(settings.brightnessValid && settings.gainsValid);
    EXPECT_FALSE(settings.lutsValid);
    unsigned short red[256], green[256], blue[256];
    EXPECT_FALSE(eizo.GetInternalLUTs(0, red, green, blue));
    EXPECT_FALSE(eizo.SetInternalLUTs(0, red, green, blue));

    // The state is read, changed and put back whole, so that just the colour mode differs. In
    // EM_CM_CAL the same LUT calls that were refused above are accepted.
    EizoSim::MonitorState state = EizoSim::state(0);
    state.colorMode = EM_CM_CAL;
    EizoSim::setState(0, state);
    struct Case {
        unsigned short last;
        double factor;
    };
    // A table that peaks above 4095 is scaled to fit, and a lower one goes through unchanged. With
    // a last value of 65535, red[100] is 100 * 65535 / 255 = 25700 and arrives as 1605, the
    // fraction cut off. With 4000 it is 1568 and stays 1568. The zero table covers a peak of 0.
    for (const Case& c : { Case { 65535, 4095.0 / 65535.0 }, Case { 4000, 1.0 }, Case { 0, 1.0 } }) {
        for (int i = 0; i < 256; ++i) {
            red[i] = (unsigned short)(i * c.last / 255);
            green[i] = (unsigned short)(i * c.last / 510);
            blue[i] = 0;
        }
        ASSERT_TRUE(eizo.SetInternalLUTs(0, red, green, blue)) << c.last;
        const EizoSim::MonitorState now = EizoSim::state(0);
        EXPECT_EQ(now.luts[0][255], (unsigned short)(red[255] * c.factor)) << c.last;
        EXPECT_EQ(now.luts[0][100], (unsigned short)(red[100] * c.factor)) << c.last;
        EXPECT_EQ(now.luts[2][255], 0);
    }
    ASSERT_TRUE(eizo.SetInternalLUTsLinear(0));
    // The linear table climbs in whole steps of 4095 >> 8 = 15, so entry 2 holds 30.
    EXPECT_EQ(EizoSim::state(0).luts[1][2], 2 * (4095 >> 8));

    // The largest request, 300, is over the maximum of 255, so the three gains shrink by 255 / 300
    // = 0.85 to 255, 170 and 85. Their ratio, and with it the white's colour, is kept; cutting off
    // red alone would shift it.
    eizo.request(300, 200, 100, 255);
    ASSERT_TRUE(eizo.SetRGBGains(0));
    EXPECT_EQ(eizo.requested()[0], 255);
    EXPECT_EQ(eizo.requested()[1], 170);
    EXPECT_EQ(eizo.requested()[2], 85);
    EXPECT_EQ(EizoSim::state(0).gains[1], 170);

    EXPECT_TRUE(eizo.CommitSettings(0));
    EizoSim::setFaults(0, [] {
        EizoSim::Faults f;
        f.saveFails = true;
        return f;
    }());
    EXPECT_FALSE(eizo.CommitSettings(0));
}

TEST_F(EizoIFTest, PreCalibrationReachesTheTargetAndLogsIt)
{
    ASSERT_TRUE(eizo.EizoIF_Init());
    SceneCalibrator instrument(0);
    const char* state = std::getenv("XDG_STATE_HOME");
    // XDG_STATE_HOME counts just when it is an absolute path. Unset, empty or relative, it gives
    // way to .local/state under the home folder.
    const std::string base = state && *state == '/' ? std::string(state) : std::string(std::getenv("HOME")) + "/.local/state";
    // A log that doesn't exist reads as an empty string, so it shows up as a failed comparison and
    // not as an error of its own.
    auto contents = [&](const char* name) {
        std::ifstream file(base + "/Zevrin/DDC-Logger/" + name);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    };
    ASSERT_TRUE(eizo.PreCalibrate(&instrument, 0, 120, 0.318, 0.336))
        << eizo.GetError() << "\n" << contents("Eizo-SetLuminance.txt") << contents("Eizo-SetColorTemperature.txt");
    EXPECT_EQ(eizo.GetError(), 0u);
    dYxy white;
    // The result is judged by measuring the display once more, not by the values the interface
    // believes it has set. The luminance tolerance of 3.6 is 3 % of 120.
    instrument.MeasureYxy(&white, 1);
    EXPECT_NEAR(white.Y, 120, 3.6);
    EXPECT_NEAR(white.x, 0.318, 0.0025);
    EXPECT_NEAR(white.y, 0.336, 0.0025);
    EXPECT_EQ(EizoSim::state(0).colorMode, EM_CM_CGCAL1);

    // The whole file has to match, without a line end, so text left from an earlier run would fail
    // here.
    EXPECT_EQ(contents("Eizo-PreCalibrate.txt"), "Setting color mode to EM_CM_CGCAL1");
    EXPECT_NE(contents("Eizo-SetLuminance.txt").find("Returning No Error\n"), std::string::npos);
}

TEST_F(EizoIFTest, AnUnreachableTargetRestoresTheSavedSettings)
{
    ASSERT_TRUE(eizo.EizoIF_Init());
    ZV_EIZO_SETTINGS before;
    // Taken before the first attempt, this is the reference for both failures below.
    ASSERT_TRUE(eizo.SaveSettings(0, &before));
    EizoSim::setFaults(0, [] {
        EizoSim::Faults f;
        f.unreachable = true;
        return f;
    }());
    SceneCalibrator instrument(0);
    EXPECT_FALSE(eizo.PreCalibrate(&instrument, 0, 120, 0.3127, 0.329));
    EXPECT_EQ(eizo.GetError(), 0x0002u);
    const EizoSim::MonitorState after = EizoSim::state(0);
    EXPECT_EQ(after.colorMode, before.colorMode);
    EXPECT_EQ(after.brightness, before.brightness);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(after.gains[c], before.gains[c]);

    // A failed reading ends the search; the settings come back too.
    EizoSim::setFaults(0, EizoSim::Faults());
    // The fault is cleared first, so the reading is now the sole reason for the failure.
    instrument.failing = true;
    EXPECT_FALSE(eizo.PreCalibrate(&instrument, 0, 120, 0.3127, 0.329));
    EXPECT_EQ(EizoSim::state(0).brightness, before.brightness);
}

// Readings from a script, then the last one again.
class ScriptedCalibrator : public SceneCalibrator {
public:
    explicit ScriptedCalibrator(std::vector<double> luminances)
        : SceneCalibrator(0)
        , m_luminances(std::move(luminances))
    {
    }
    bool MeasureYxy(dYxy* reading, short) override
    {
        // The index stops at the last entry while m_next goes on counting, so a search may take
        // more readings than the script has. The list must hold at least one value.
        reading->Y = m_luminances[std::min(m_next++, m_luminances.size() - 1)];
        reading->x = 0.3127;
        reading->y = 0.329;
        return true;
    }

private:
    std::vector<double> m_luminances;
    size_t m_next = 0;
};

TEST_F(EizoIFTest, SearchesThatCannotWorkEndWithTheirBits)
{
    ASSERT_TRUE(eizo.EizoIF_Init());
    // A screen that settles only in the tenth pass: the first reading, nine unsettled pairs, one
    // settled pair. The pre-calibration's first settling is that one.
    std::vector<double> script { 100 };
    for (int i = 0; i < 9; ++i)
        script.insert(script.end(), { 110, 100 });
    script.insert(script.end(), { 100, 100 });
    ScriptedCalibrator settlingLate(script);
    EXPECT_FALSE(eizo.PreCalibrate(&settlingLate, 0, 120, 0, 0));
    // Tests the single bit, because a later stage may add bits of its own. The equality further
    // down also shows that a new pre-calibration starts with the error cleared.
    EXPECT_TRUE(eizo.GetError() & 0x0001u);

    // A backlight that changes nothing: no slope, no division by zero.
    ScriptedCalibrator constant({ 80 });
    // The target equals the reading of 80, and it must fail all the same: the search needs to see
    // the luminance respond.
    EXPECT_FALSE(eizo.PreCalibrate(&constant, 0, 80, 0, 0));
    EXPECT_EQ(eizo.GetError(), 0x0008u);
}

TEST(EizoColorMath, TheLibrarysOwnConversions)
{
    // The white of sRGB at Y = 1: X is 0.3127 / 0.329 = 0.9505 and Z is 0.3583 / 0.329 = 1.089,
    // which has to come out as equal red, green and blue of about 1.
    const double yxy[3] = { 1, 0.3127, 0.329 };
    double xyz[3], rgb[3];
    Yxy2XYZ(yxy, xyz);
    EXPECT_NEAR(xyz[0], 0.9505, 1e-3);
    EXPECT_NEAR(xyz[2], 1.089, 1e-3);
    XYZ2RGB(xyz, rgb);
    for (double v : rgb)
        EXPECT_NEAR(v, 1.0, 2e-3);
    // A negative X would give a negative red, and the conversion is expected to cut it to exactly
    // 0.
    const double dark[3] = { -0.1, 0, 0 };
    XYZ2RGB(dark, rgb);
    EXPECT_EQ(rgb[0], 0);
}

} // namespace
