// The library as the program uses it: only the public header and libMeridelDDC.so, the simulated
// DDC/CI monitors behind a virtual scene of two side-by-side 1920 x 1080 displays, a painter that
// shows its patches on the scene and an instrument that measures the scene.
//
// The library takes its inventory once per process, so every case runs its road in a child process
// of its own, with folders of its own (or shared with an earlier child where the case needs a
// second process over the same files).
#include "MeridelDDC/MeridelDDC.h"

#include "../RecordingPainter.h"
#include "../SceneCalibrator.h"

#include <Instruments/VirtualScene.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using meridel::testing::RecordingPainter;
using meridel::testing::SceneCalibrator;
namespace fs = std::filesystem;

namespace {

// This name has 14 characters, one more than an EDID name holds. The capabilities text carries it
// whole, while the library reports the shortened kFirstEdidName and uses that in its file names.
const char* const kFirstName = "Ordvane OA2512";
const char* const kFirstEdidName = "Ordvane OA251"; // an EDID name holds 13 characters
const char* const kFirstSerial = "OA25-00042";

// Builds a capabilities text in which one part at a time can be left out. The default brightness
// "10 " ends in a space because it is joined directly to "12"; passing an empty text gives "08
// 12", a monitor that does not list feature 10.
std::string capabilities(const std::string& model, const std::string& presets, const std::string& type = "lcd",
    bool mccsVersion = true, const std::string& brightness = "10 ")
{
    return "(prot(monitor)type(" + type + ")model(" + model + ")cmds(01 02 03 07 0C E3 F3)vcp(02 04 05 08 " + brightness
        + "12 14(" + presets + ") 16 18 1A 60(0F 11 12) 62 6C 6E 70 B6 DF)" + (mccsVersion ? "mccs_ver(2.1)" : "") + ")";
}

// What a case varies about one simulated monitor. The constructor is not explicit, so a case can
// write { capabilities(...) } and leave the rest at its defaults.
struct DisplayShape {
    DisplayShape(std::string caps = {}, std::string without = {})
        : capabilities(std::move(caps))
        , lacking(std::move(without))
    {
    }
    std::string capabilities; // empty: the simulated monitor's own
    std::string lacking; // features the monitor does not have ("10")
};

Instruments::SceneIdentity identity(const std::string& name, const std::string& serial, int product)
{
    Instruments::SceneIdentity id;
    id.name = name;
    id.manufacturer = "ODV";
    id.productCode = product;
    // The number differs per product, 4243 for the first display and 4244 for the second, so the
    // two never share an identity.
    id.serialNumber = 4242 + static_cast<uint32_t>(product);
    id.serialText = serial;
    id.week = 12;
    id.year = 2024;
    id.output = product == 1 ? Instruments::SceneIdentity::kPrimaryOutput : "DP-" + std::to_string(product);
    return id;
}

// Writes both displays to the scene file. Each child calls it before MeridelDDCInit, since the
// inventory is taken only once. A failed ASSERT here leaves only this helper, not the case, but
// the failure is recorded and still shows in the child's exit code.
void writeScene(const DisplayShape& first, const DisplayShape& second = {})
{
    Instruments::Scene scene;
    const DisplayShape shapes[2] = { first, second };
    for (int n = 0; n < 2; ++n) {
        Instruments::SceneDisplay& d = scene.displayForUpdate(n);
        d.identity = n == 0 ? identity(kFirstName, kFirstSerial, 1) : identity("Ordvane OB27", "OB27-7", 2);
        d.controls = { { "ddc", "1" } };
        if (!shapes[n].capabilities.empty())
            d.controls.emplace_back("ddc:caps", shapes[n].capabilities);
        if (!shapes[n].lacking.empty())
            d.controls.emplace_back("ddc:drop", shapes[n].lacking);
        // White at 160 over black at 0.16 is a contrast of 1000 to 1. The luminance cases rest on
        // this value: a target of 120 is reached, while 200 is refused as too dim.
        d.luminance = 160;
        d.blackLuminance = 0.16;
        std::string error;
        // The display's index is part of the file name, so the second profile does not overwrite
        // the first.
        d.profilePath = Instruments::sceneFolder() + "/truth-" + std::to_string(n) + ".icc";
        ASSERT_TRUE(Instruments::writeTruthProfile(d.profilePath, "Simulated monitor", 2.2, error)) << error;
    }
    ASSERT_TRUE(Instruments::writeSceneFile(Instruments::sceneFilePath(), scene));
}

// A file that cannot be opened gives an empty text instead of an error, so a missing file shows up
// in the callers as a wrong size or a text not found.
std::string readText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The variable is read at each call, so inside a child the path follows useFolders(). In the
// parent it would still name the parent's folder. The variable must be set, as a std::string
// cannot be made from a null pointer.
std::string dataFolder() { return std::string(std::getenv("XDG_DATA_HOME")) + "/Zevrin/Pocketa/DDC/"; }
std::string logFolder() { return std::string(std::getenv("XDG_STATE_HOME")) + "/Zevrin/"; }

// Folders of their own under the test process's home, so cases never see each other's files.
std::string folders(const std::string& name)
{
    return std::string(std::getenv("HOME")) + "/" + name;
}

// Changes the environment of the calling process, so it is called only in the child, and before
// the library is used there. The runtime folder gets mode 0700 because XDG_RUNTIME_DIR is meant to
// be open to its owner alone.
void useFolders(const std::string& root)
{
    for (const char* sub : { "data", "state", "run" })
        fs::create_directories(root + "/" + sub);
    ::chmod((root + "/run").c_str(), 0700);
    ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (root + "/state").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (root + "/run").c_str(), 1);
}

// The body in a child process over the folders; its failed checks fail the case. The child ends
// with exit(), so the library's static objects are destroyed as at the end of the program.
void inChild(const std::string& root, const std::function<void()>& body)
{
    // Text still waiting in the stdio buffers would be copied by fork() and then printed by both
    // processes.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        useFolders(root);
        // An ASSERT that fails in the body returns from the lambda only, so control comes back
        // here and the child still ends through exit().
        body();
        std::fflush(nullptr);
        // The failures are recorded in the child's copy of the memory, which the parent never
        // sees, so the exit code has to carry them. Leaving here also keeps the child from running
        // on into the remaining tests.
        std::exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // A child killed by a signal has no exit code. WIFEXITED is false then, and a crash fails the
    // case as well.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's checks failed (above)";
}

// Paints full white first and measures afterwards, because the instrument reads the scene as it
// stands at that moment.
dYxy measureWhite(RecordingPainter& painter, SceneCalibrator& instrument)
{
    painter.red = painter.green = painter.blue = 255;
    painter.DisplayColor(0);
    dYxy white;
    instrument.MeasureYxy(&white, 1);
    return white;
}

// The values a control took at the instrument's readings, each run of equal values once.
std::vector<int> controlSteps(const SceneCalibrator& instrument, const std::string& key, size_t from = 0)
{
    // Only neighbouring repeats are dropped: readings at 0, 0, 5, 5, 75 give 0, 5, 75. A value
    // that comes back later is listed again, which is how the tests see a control being restored.
    // A reading without the key adds nothing.
    std::vector<int> steps;
    for (size_t i = from; i < instrument.controlsAtReading.size(); ++i)
        for (const auto& [k, v] : instrument.controlsAtReading[i])
            if (k == key && (steps.empty() || steps.back() != std::stoi(v)))
                steps.push_back(std::stoi(v));
    return steps;
}

// Runs of grey patches r = g = b, in order.
std::vector<int> greyPatches(const RecordingPainter& painter)
{
    // Keeps greys that are multiples of 15, the steps of the discovery's ramp. Black (0) and white
    // (255 = 15 * 17) pass too, even when they were painted for another purpose, so callers cannot
    // expect an empty list when no ramp was painted.
    std::vector<int> greys;
    for (const auto& p : painter.patches)
        if (p[0] == p[1] && p[1] == p[2] && p[0] % 15 == 0)
            greys.push_back(p[0]);
    return greys;
}

// Preset codes in hex as the capabilities text lists them. In the checks below, 05 is the 6500 K
// preset and 0B is User 1.
const std::string kRoadPresets = "01 05 08 0B 0C";

} // namespace

TEST(ExportedRoad, InitReportsTheMonitorsAndTheChecksFindThemByPoint)
{
    inChild(folders("checks"), [] {
        writeScene({ capabilities(kFirstName, kRoadPresets) }, { capabilities("Ordvane OB27", kRoadPresets, "lcd", false) });
        RecordingPainter painter(0);
        SceneCalibrator instrument(0);
        unsigned before = 77;
        EXPECT_EQ(MeridelDDCCheckMonitor(10, 10), 12) << "no monitor is known before the initialisation";
        EXPECT_EQ(MeridelDDCGetMonitorDirectDeviceID(10, 10, &before), 0);
        EXPECT_EQ(MeridelDoPrecalibration(10, 10, 120, 0, 0), 12);
        EXPECT_EQ(MeridelDDCInit(&painter, &instrument), 1);
        EXPECT_EQ(instrument.initialized, 1);
        EXPECT_TRUE(fs::exists(logFolder() + "MDDiagnostics.txt"));
        const std::string report = readText(logFolder() + "MonDiagnostics.txt");
        EXPECT_NE(report.find("   DDC Support:    Enabled\n"), std::string::npos) << report;
        EXPECT_NE(report.find("   DDC Connection type: DDC/CI Interface (i2c-dev)\n"), std::string::npos);
        EXPECT_NE(report.find("   Name:           Ordvane OA251\n"), std::string::npos);

        // Points and the answers expected there. The last column is the device ID, where 77 is the
        // value put in beforehand: it must still be there when no monitor is found.
        const struct {
            int x, y;
            int check, supported, found;
            unsigned id;
        } cases[] = {
            { 10, 10, 1, 1, 1, 0 },
            { 1920, 500, 1, 1, 1, 0 }, // the shared edge belongs to the first display
            { 1921, 500, 4, 1, 1, 1 }, // no "mccs_ver": only the check refuses it
            { 5000, 5000, 12, 12, 0, 77 },
        };
        for (const auto& c : cases) {
            EXPECT_EQ(MeridelDDCCheckMonitor(c.x, c.y), c.check) << c.x << "," << c.y;
            EXPECT_EQ(MeridelDDCIsMonitorSupported(c.x, c.y), c.supported) << c.x << "," << c.y;
            // Set again for each point, so an ID left from the previous point cannot pass for an
            // answer.
            unsigned id = 77;
            EXPECT_EQ(MeridelDDCGetMonitorDirectDeviceID(c.x, c.y, &id), c.found) << c.x << "," << c.y;
            EXPECT_EQ(id, c.id) << c.x << "," << c.y;
        }
        // Filled beforehand to show that a failed lookup does not write into the caller's buffer.
        char name[256] = "unchanged";
        EXPECT_EQ(MeridelDDCGetMonitorName(5000, 5000, name), 0);
        EXPECT_STREQ(name, "unchanged");
        EXPECT_EQ(MeridelDDCGetMonitorName(10, 10, name), 1);
        EXPECT_STREQ(name, kFirstEdidName);
        EXPECT_EQ(MeridelDDCInit(&painter, &instrument), 1) << "a second initialisation";
    });
    // Read in the parent after the child has ended, because the cleanup line is written while
    // exit() destroys the static objects. The path is spelled out since logFolder() would use the
    // parent's XDG_STATE_HOME here.
    const std::string log = readText(folders("checks") + "/state/Zevrin/MDDiagnostics.txt");
    EXPECT_NE(log.find("Cleaning up Monitors and Display Adapters\n"), std::string::npos)
        << "the library state's end, after the program's";
    size_t inits = 0;
    // The search goes on one character after the last match, not after its end. Two adjacent lines
    // share the line break between them, and skipping the whole match would miss the second.
    for (size_t at = log.find("\nMeridelDDCInit\n"); at != std::string::npos; at = log.find("\nMeridelDDCInit\n", at + 1))
        ++inits;
    EXPECT_EQ(inits, 2u) << "one line per call, the file not truncated by the second";
}

TEST(ExportedRoad, ACrtMonitorFailsBothChecks)
{
    inChild(folders("crt"), [] {
        // Only the type differs from the monitor that passes. Unlike a missing "mccs_ver", it is
        // refused by both calls.
        writeScene({ capabilities(kFirstName, kRoadPresets, "crt") });
        RecordingPainter painter(0);
        SceneCalibrator instrument(0);
        ASSERT_EQ(MeridelDDCInit(&painter, &instrument), 1);
        EXPECT_EQ(MeridelDDCCheckMonitor(10, 10), 7);
        EXPECT_EQ(MeridelDDCIsMonitorSupported(10, 10), 7);
    });
}

TEST(ExportedRoad, DiscoveryThenPrecalibrationOfTheLuminance)
{
    // One root for both children: the second one depends on the files that the first one leaves
    // there.
    const std::string root = folders("road");
    inChild(root, [] {
        writeScene({ capabilities(kFirstName, kRoadPresets) });
        RecordingPainter painter(0);
        SceneCalibrator instrument(0);
        ASSERT_EQ(MeridelDDCInit(&painter, &instrument), 1);
        ASSERT_EQ(MeridelDiscoverMonitor(10, 10, 0.3127f, 0.329f), 1);

        const std::string stored = readText(dataFolder() + "ddc_descriptor.dat");
        // The size is asserted before the fields are read at fixed offsets: the version at 0, a
        // flag byte at 4, the count at 44, the temperature at 48 and its preset code at 56. They
        // are copied out with memcpy because a pointer into the string need not be aligned for
        // them.
        ASSERT_EQ(stored.size(), 5988u);
        int32_t version = 0;
        std::memcpy(&version, stored.data(), 4);
        EXPECT_EQ(version, 2);
        double kelvin = 0;
        int32_t preset = 0;
        int16_t count = 0;
        std::memcpy(&count, stored.data() + 44, 2);
        std::memcpy(&kelvin, stored.data() + 48, 8);
        std::memcpy(&preset, stored.data() + 56, 4);
        EXPECT_EQ(count, 1) << "of 01 05 08 0B 0C only 05 names a temperature";
        EXPECT_EQ(kelvin, 6500);
        EXPECT_EQ(preset, 5);
        EXPECT_EQ(stored[4], 1) << "User 1 (0B) is listed although it is not the last value";
        EXPECT_EQ(readText(dataFolder() + "Ordvane OA251 OA25-00042 DDC.dat"), stored) << "the per-monitor copy";

        EXPECT_EQ(controlSteps(instrument, "vcp:10"), (std::vector<int> { 0, 5, 10, 15, 21, 75 }))
            << "brightness 0..100 in five steps, then back";
        // The contrast goes down in eighths of 100, rounded to whole numbers: 87.5 becomes 88,
        // 62.5 becomes 63 and 12.5 becomes 13. The closing 75 is the value put back.
        const std::vector<int> contrast = controlSteps(instrument, "vcp:12");
        EXPECT_EQ(contrast, (std::vector<int> { 100, 88, 75, 63, 50, 38, 25, 13, 75 })) << "then back";
        const std::vector<int> greys = greyPatches(painter);
        std::vector<int> ramp;
        for (int k = 0; k < 18; ++k)
            ramp.push_back(15 * k);
        // Must be an ASSERT: with fewer than 18 greys, the iterator end() - 18 below would point
        // before the start.
        ASSERT_GE(greys.size(), ramp.size());
        // Only the last 18 are compared, since other black, white or grey patches may have been
        // painted earlier.
        EXPECT_EQ(std::vector<int>(greys.end() - 18, greys.end()), ramp) << "18 greys, the last at 255";
        EXPECT_TRUE(fs::exists(dataFolder() + "Ordvane OA251_ddcDesc.txt"));

        // A second discovery of the same monitor answers from its file and paints nothing.
        const size_t painted = painter.patches.size();
        EXPECT_EQ(MeridelDiscoverMonitor(10, 10, 0, 0), 1);
        EXPECT_EQ(painter.patches.size(), painted);

        EXPECT_EQ(MeridelDoPrecalibration(10, 10, 120, 0, 0), 1);
        const dYxy white = measureWhite(painter, instrument);
        // The accepted band is uneven: for 120 it runs from 118.2 to 126, so the white may end up
        // further above the target than below it.
        EXPECT_GE(white.Y, 120 * 0.985);
        EXPECT_LE(white.Y, 120 * 1.05);
    });
    // A new process pre-calibrates with the stored record, without discovering again.
    inChild(root, [] {
        // The scene is written again with the same name and serial number, so this process meets
        // the same monitor as the first.
        writeScene({ capabilities(kFirstName, kRoadPresets) });
        RecordingPainter painter(0);
        SceneCalibrator instrument(0);
        ASSERT_EQ(MeridelDDCInit(&painter, &instrument), 1);
        EXPECT_EQ(MeridelDoPrecalibration(10, 10, 100, 0, 0), 1);
        // The count need not be 0, because greyPatches() also counts plain black and white
        // patches.
        EXPECT_TRUE(greyPatches(painter).size() < 18) << "no grey ramp: nothing was discovered";
        const dYxy white = measureWhite(painter, instrument);
        EXPECT_NEAR(white.Y, 100, 100 * 0.05);
    });
}

TEST(ExportedRoad, PrecalibrationOfTheWhitePointThroughTheNearestPreset)
{
    inChild(folders("white"), [] {
        writeScene({ capabilities(kFirstName, kRoadPresets) });
        RecordingPainter painter(0);
        SceneCalibrator instrument(0);
        ASSERT_EQ(MeridelDDCInit(&painter, &instrument), 1);
        ASSERT_EQ(MeridelDiscoverMonitor(10, 10, 0.3127f, 0.329f), 1);
        EXPECT_EQ(MeridelDoPrecalibration(10, 10, 120, 0.3127f, 0.329f), 1);

        // The library leaves a trace of its steps in the data folder. The test takes the measured
        // ratio and the corrected luminance from it, as the call itself returns only a code.
        const std::string trace = readText(dataFolder() + "WhitePoint Convergence using bypass.txt");
        EXPECT_NE(trace.find("matching ColorTemp [6500.000000]"), std::string::npos) << trace;
        const size_t ratioAt = trace.find("dRatio[");
        const size_t at = trace.find("new Luminance[");
        // Both positions are asserted before use, since adding npos to the text's pointer would
        // leave the buffer.
        ASSERT_NE(at, std::string::npos) << trace;
        ASSERT_NE(ratioAt, std::string::npos) << trace;
        const double ratio = std::atof(trace.c_str() + ratioAt + std::strlen("dRatio["));
        const double raised = std::atof(trace.c_str() + at + std::strlen("new Luminance["));
        // A ratio of 1.02, for example, moves the target from 120 to 122.4. Four decimals leave a
        // rounding error of up to 0.00005, which times 120 is 0.006 and fits within the 0.01
        // allowed.
        EXPECT_NEAR(raised, 120 * ratio, 0.01) << "the target moves by the measured ratio (traced to 4 decimals)";
        EXPECT_NEAR(ratio, 1.0, 0.05) << "the 6500 K preset is near the asked white";
        const dYxy white = measureWhite(painter, instrument);
        // The white is held against the corrected target, not against the 120 that was asked for.
        EXPECT_NEAR(white.Y, raised, raised * 0.05);
        EXPECT_NEAR(white.x, 0.3127, 0.005);
        EXPECT_NEAR(white.y, 0.329, 0.005);
    });
}

TEST(ExportedRoad, ThePrecalibrationsRefusals)
{
    // One refusal: the monitor, the luminance and white point asked for, how the instrument
    // behaves during the pre-calibration, and the code expected. An x and y of 0 ask for the
    // luminance alone.
    struct Case {
        const char* what;
        DisplayShape shape;
        float luminance, x, y;
        SceneCalibrator::Reading reading;
        int expected;
        bool paintsNothing;
    };
    // In the row without a luminance control, feature 10 is missing twice: from the capabilities
    // text and from the monitor itself. The first row lists no 0B, so asking for a white point is
    // refused with 5 before anything is painted.
    const Case cases[] = {
        { "no User 1 and a white point", { capabilities(kFirstName, "05 08") }, 120, 0.3127f, 0.329f,
            SceneCalibrator::Reading::Scene, 5, true },
        { "too dim", { capabilities(kFirstName, kRoadPresets) }, 200, 0, 0, SceneCalibrator::Reading::Scene, 10, false },
        { "too bright", { capabilities(kFirstName, kRoadPresets) }, 1, 0, 0, SceneCalibrator::Reading::Scene, 9, false },
        { "no luminance control", { capabilities(kFirstName, kRoadPresets, "lcd", true, ""), "10" }, 120, 0, 0,
            SceneCalibrator::Reading::Scene, 11, false },
        { "the instrument reads 0", { capabilities(kFirstName, kRoadPresets) }, 120, 0, 0,
            SceneCalibrator::Reading::Zero, 8, false },
        { "the instrument reads no number", { capabilities(kFirstName, kRoadPresets) }, 120, 0.3127f, 0.329f,
            SceneCalibrator::Reading::NotANumber, 8, false },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets folders of its own, because a discovery stored by one row would answer for
        // the next: the monitor's name and serial number are the same in all of them.
        inChild(folders("refusal-" + std::to_string(n++)), [&] {
            writeScene(c.shape);
            RecordingPainter painter(0);
            SceneCalibrator instrument(0);
            ASSERT_EQ(MeridelDDCInit(&painter, &instrument), 1);
            const int discovered = MeridelDiscoverMonitor(10, 10, c.x, c.y);
            // Discovery may already answer 5 here, as it is given the same white point; the case
            // goes on to check the pre-calibration either way.
            EXPECT_TRUE(discovered == 1 || discovered == 5) << discovered;
            // Switched only after the discovery, which thus ran with a working instrument. The bad
            // readings meet the pre-calibration alone.
            instrument.reading = c.reading;
            const size_t painted = painter.patches.size();
            EXPECT_EQ(MeridelDoPrecalibration(10, 10, c.luminance, c.x, c.y), c.expected);
            if (c.paintsNothing) {
                EXPECT_EQ(painter.patches.size(), painted);
            }
        });
    }
}

TEST(ExportedRoad, DiscoveryFailures)
{
    // An instrument that does not see the screen, and a data folder the library cannot write.
    inChild(folders("blind"), [] {
        writeScene({ capabilities(kFirstName, kRoadPresets) });
        RecordingPainter painter(0);
        SceneCalibrator instrument(0);
        ASSERT_EQ(MeridelDDCInit(&painter, &instrument), 1);
        // Set before the discovery, so every reading it takes is 0. It must then fail with 8 and
        // leave no per-monitor file, although the descriptor record is written at its full size.
        instrument.reading = SceneCalibrator::Reading::Zero;
        EXPECT_EQ(MeridelDiscoverMonitor(10, 10, 0, 0), 8);
        EXPECT_FALSE(fs::exists(dataFolder() + "Ordvane OA251 OA25-00042 DDC.dat"));
        EXPECT_EQ(readText(dataFolder() + "ddc_descriptor.dat").size(), 5988u) << "the record is still stored";
        EXPECT_EQ(MeridelDiscoverMonitor(5000, 5000, 0, 0), 12);
    });
    inChild(folders("unwritable"), [] {
        writeScene({ capabilities(kFirstName, kRoadPresets) });
        RecordingPainter painter(0);
        SceneCalibrator instrument(0);
        ASSERT_EQ(MeridelDDCInit(&painter, &instrument), 1);
        // Root writes into any folder: there a file stands where the folder should be.
        const std::string folder = dataFolder().substr(0, dataFolder().size() - 1);
        if (::geteuid() == 0) {
            fs::remove_all(folder);
            std::ofstream(folder) << "in the way";
        } else {
            // Mode 0500 lets the owner list and enter the folder but not create files in it. The
            // folder must exist by now, or the chmod fails and ends the body.
            ASSERT_EQ(::chmod(folder.c_str(), 0500), 0);
        }
        // The result 0 is taken before the mode is set back to 0700, which lets the folder be
        // cleaned up later.
        EXPECT_EQ(MeridelDiscoverMonitor(10, 10, 0, 0), 0);
        ::chmod(folder.c_str(), 0700);
    });
}

TEST(ExportedRoad, AStoredDiscoveryOfAnotherVersionIsMeasuredAgain)
{
    inChild(folders("version"), [] {
        writeScene({ capabilities(kFirstName, kRoadPresets) });
        RecordingPainter painter(0);
        SceneCalibrator instrument(0);
        ASSERT_EQ(MeridelDDCInit(&painter, &instrument), 1);
        ASSERT_EQ(MeridelDiscoverMonitor(10, 10, 0, 0), 1);
        const std::string file = dataFolder() + "Ordvane OA251 OA25-00042 DDC.dat";
        std::string bytes = readText(file);
        ASSERT_EQ(bytes.size(), 5988u);
        // The version is a 4-byte number with its low byte first, so this turns 2 into 3. The size
        // stays at 5988, leaving the version as the only difference.
        bytes[0] = 3;
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        const size_t painted = painter.patches.size();
        EXPECT_EQ(MeridelDiscoverMonitor(10, 10, 0, 0), 1);
        EXPECT_GT(painter.patches.size(), painted) << "measured again";
        // The byte is back at 2, so the altered file was replaced and not just ignored.
        EXPECT_EQ(readText(file)[0], 2) << "and stored again";
    });
}
