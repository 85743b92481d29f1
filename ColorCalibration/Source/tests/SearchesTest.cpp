// The contrast and luminance searches, with scripted readings.
#include <gtest/gtest.h>

#include <map>

#include "QtTestApplication.h"
#include "ScopedEnv.h"
#include "SimulatedMonitor.h"

using namespace ColorCalibration;
using namespace calibtest;

namespace {

// Initialised before main starts the tests, so the call is made before any fixture is built.
const auto* const app = addQtApplication<QCoreApplication>("OrdvaneColorCalibration_tests");

class SearchesTest : public CalibrationFixture {
protected:
    // Being a member, the setting is in place before SetUp runs and lasts until after TearDown,
    // including the extra rounds the tests make themselves.
    ScopedEnv pacing { "VELQUOR_PACING", "0" };
};

// After the reference at 100, a level that clips sends the search down and one that does not sends
// it up. In the first case 67 clips and 65 does not, so 65 is the result.
TEST_F(SearchesTest, ContrastSearchTriesTheBisectionLevels)
{
    struct Case {
        const char* name;
        std::map<int, bool> clips; // level -> lowering the contrast to it leaves the colour unchanged
        QList<int> whiteLevels;   // the levels measured for white, the reference at 100 included
        int code;
        double optimum;
    };
    const Case cases[] = {
        { "bisection", { { 49, false }, { 75, true }, { 61, false }, { 69, true }, { 64, false }, { 67, true }, { 65, false } },
            { 100, 100, 49, 75, 61, 69, 64, 67, 65 }, 1, 65 },
        { "every level clips", { { 49, true }, { 24, true }, { 11, true }, { 5, true }, { 2, true } },
            { 100, 100, 49, 24, 11, 5, 2 }, 10, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Googletest prepares the fixture once per test, so each case renews it to start with a
        // fresh monitor and calibrator.
        TearDown();
        SetUp();
        target();
        ScriptedMeasureObserver observer(monitor);
        QList<int> levels;
        QList<Vec3> shown;
        observer.reading = [&](const Vec3& rgb) {
            const int level = int(monitor.contrast);
            levels << level;
            shown << rgb;
            const auto it = c.clips.find(level);
            // Clipping is played by repeating the reading at 100; otherwise the luminance falls to
            // 90. Levels missing from the map count as not clipping.
            const bool clips = level == 100 || (it != c.clips.end() && it->second);
            return Vec3 { clips ? 100.0 : 90.0, 0.3, 0.3 };
        };
        calibrator()->attach(&observer);
        ASSERT_TRUE(calibrator()->contrastCalibration());
        ASSERT_TRUE(finished(observer));
        EXPECT_EQ(observer.completions, QList<int>({ c.code }));
        QList<int> white;
        // Takes only the unbroken run of white patches at the start, leaving out other colours
        // measured later.
        for (int i = 0; i < shown.size() && shown[i] == Vec3 { 255, 255, 255 }; ++i)
            white << levels[i];
        EXPECT_EQ(white, c.whiteLevels);
        double optimum = -1;
        if (c.optimum >= 0) {
            EXPECT_TRUE(controller->stateOptimumContrast(optimum));
            EXPECT_EQ(optimum, c.optimum);
            EXPECT_TRUE(messages.contains("Setting contrast=65."));
        } else {
            EXPECT_TRUE(messages.contains("[CONTRAST] All contrast levels appear to clip the colors."));
        }
    }
}

// For a target of 120, brightness 50 reads 130 and 25 reads 80, so the search goes to (25 + 50) /
// 2 = 37, where 119.5 is close enough. If even 100 stays below the target, it gives up after one
// reading.
TEST_F(SearchesTest, LuminanceSearchBisectsTheBrightness)
{
    struct Case {
        const char* name;
        std::map<int, double> readings; // brightness -> white luminance
        int code;
        double brightness;
        const char* logged;
    };
    const Case cases[] = {
        { "reaches the target", { { 100, 250 }, { 50, 130 }, { 25, 80 }, { 37, 119.5 } }, 1, 37,
            "[LUMINANCE] Luminance achieved is within tolerance." },
        { "too dark at 100", { { 100, 110 } }, 9, -1, "[LUMINANCE] Maximum brightness could not achieve desired luminance." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        target();
        ScriptedMeasureObserver observer(monitor);
        QList<int> tried;
        observer.reading = [&](const Vec3&) {
            const int b = int(monitor.brightness);
            tried << b;
            const auto it = c.readings.find(b);
            return Vec3 { it != c.readings.end() ? it->second : 0.0, 0.3127, 0.329 };
        };
        calibrator()->attach(&observer);
        double unchanged = -5;
        // Before a search has been started there is no target, and the output keeps its value.
        EXPECT_FALSE(calibrator()->desiredLuminance(unchanged));
        EXPECT_EQ(unchanged, -5);
        ASSERT_TRUE(calibrator()->startLuminanceCalibration(120));
        ASSERT_TRUE(finished(observer));
        EXPECT_EQ(observer.completions, QList<int>({ c.code }));
        // The map also says how many readings to expect, so an extra or a skipped step fails here.
        EXPECT_EQ(tried.size(), int(c.readings.size()));
        EXPECT_TRUE(messages.contains(c.logged)) << messages.lines.join('\n').toStdString();
        double brightness = 0;
        ASSERT_TRUE(controller->stateBrightness(brightness));
        if (c.brightness >= 0) {
            EXPECT_EQ(brightness, c.brightness);
        }
        double desired = 0;
        // The target stays available after the search, also when it could not be reached.
        EXPECT_TRUE(calibrator()->desiredLuminance(desired));
        EXPECT_EQ(desired, 120);
    }
}

} // namespace
