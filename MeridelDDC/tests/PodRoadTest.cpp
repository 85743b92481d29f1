// The program's road through the seven functions with the library's own pod as the instrument: a
// simulated pod placed on the scene display that carries a simulated DDC/CI monitor.
#include "MeridelCalibrator.h"
#include "OutsideTool.h"
#include "PodRig.h"
#include "DdcTestRig.h"
#include "DdcDescriptor.h"
#include "Folders.h"
#include "RecordingPainter.h"
#include "SceneSimulation.h"

#include <MeridelDDC/MeridelDDC.h>

#include <Instruments/VirtualScene.h>

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace meridel;

// The monitor lists presets `presets` and, unless `brightness` is false, a brightness control.
void writeScene(const std::string& presets = "01 05 08 0B 0C", bool brightness = true)
{
    Instruments::Scene scene;
    Instruments::SceneDisplay& d = scene.displayForUpdate(0);
    d.identity = meridel::testing::sceneIdentity("Ordvane OA2512", "OA25-00042");
    // The identity is an optional, so the assignment above has to come before this dereference.
    d.identity->output = Instruments::SceneIdentity::kPrimaryOutput;
    // The presets land between "14(" and ")" of the capabilities string, and without brightness
    // the code 10 is left out of the list.
    d.controls = { { "ddc", "1" },
        { "ddc:caps",
            "(prot(monitor)type(lcd)model(Ordvane OA2512)cmds(01 02 03 07 0C E3 F3)vcp(02 04 05 08 "
                + std::string(brightness ? "10 " : "") + "12 14(" + presets
                + ") 16 18 1A 60(0F 11 12) 62 6C 6E 70 B6 DF)mccs_ver(2.1))" } };
    // The missing brightness is told twice: left out of the capabilities above and named in a drop
    // entry here.
    if (!brightness)
        d.controls.emplace_back("ddc:drop", "10");
    d.luminance = 160;
    d.blackLuminance = 0.16;
    std::string error;
    d.profilePath = Instruments::sceneFolder() + "/truth-0.icc";
    // A failed ASSERT returns from this function only; the caller goes on with the scene
    // unwritten. Keeping these checks in a void function lets the PodOnMonitor constructor use
    // them, as ASSERT cannot stand in a constructor.
    ASSERT_TRUE(Instruments::writeTruthProfile(d.profilePath, "Simulated monitor", 2.2, error)) << error;
    ASSERT_TRUE(Instruments::writeSceneFile(Instruments::sceneFilePath(), scene));
}

// The library's state is the process's, and an earlier test of this process may have filled it:
// the road runs in a fresh run of this program that does only the road.
constexpr const char* kChildVariable = "MERIDEL_POD_ROAD_CHILD";

// Called twice for each test: in the first process it starts this program again with a filter for
// the running test, and in that second process it runs the body. The checks inside the body
// therefore count in the child, and the parent judges them by exit code and output.
void inFreshProcess(const std::function<void()>& body)
{
    // Without this branch the child would start a child of its own, and so on without end.
    if (std::getenv(kChildVariable)) {
        body();
        return;
    }
    // mkdtemp replaces the six X in place, so the path has to be a writable string; afterwards
    // root holds the real folder name.
    std::string root = std::string(std::getenv("HOME")) + "/pod-road-XXXXXX";
    ASSERT_NE(::mkdtemp(root.data()), nullptr);
    for (const char* sub : { "/data", "/state" })
        ::mkdir((root + sub).c_str(), 0700);
    // Folders of the run's own: what its discovery stores must not meet another test's.
    const std::string data = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    // Copied into strings because setenv may invalidate what getenv returned. A variable that was
    // unset comes back as an empty one, which the XDG base directory rules treat as unset.
    const std::string state = std::getenv("XDG_STATE_HOME") ? std::getenv("XDG_STATE_HOME") : "";
    ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (root + "/state").c_str(), 1);
    ::setenv(kChildVariable, "1", 1);
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    int exitCode = -1;
    // The filter names exactly one test, for example PodRoad.DiscoveryMeasuredByTheLibrarysPod;
    // for a parameterised test both names carry the instance, so only the same case runs.
    const std::string output = meridel::testing::runTool(
        { "/proc/self/exe", std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name() }, exitCode);
    ::unsetenv(kChildVariable);
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    EXPECT_EQ(exitCode, 0) << output;
    // A filter that matched no test would also exit with 0 by default, so the output has to report
    // one passed test.
    EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
}

// The scene with a simulated DDC/CI monitor and the pod on display 0, the pod attached as an LCD
// instrument and the library initialised with it.
struct PodOnMonitor {
    // The members are built before this body runs, so the PodRig has already installed the USB
    // backend and its virtual clock when the pod is attached here.
    explicit PodOnMonitor(const std::string& presets = "01 05 08 0B 0C", bool brightness = true)
    {
        ::setenv("VELQUOR_SIMULATION", "1", 1);
        // The scene goes first, as the backends filled below are those of its monitors.
        writeScene(presets, brightness);
        // This scene's monitors, whatever an earlier test of the process left installed.
        Backends backends;
        EXPECT_TRUE(sim::fillSceneBackends(backends));
        test::installBackends(backends);
        pods.backend->attach(podtest::podAt("1-1"), simulatedPod);
        // The technology is set only on a pod that attached. The result is kept in a member
        // because a constructor cannot use ASSERT; each test stops on it instead.
        attached = pod.AutoAttach() && pod.SetDisplayTechnologyType(CAL_DISPLAY_LCD);
        EXPECT_TRUE(attached);
        EXPECT_EQ(MeridelDDCInit(&painter, &pod), 1);
    }
    // Runs before the members are destroyed, so the pod is closed while its USB backend is still
    // installed.
    ~PodOnMonitor() { pod.CloseCalibrator(); }
    dYxy white()
    {
        // The painter is set to full drive first, because DisplayColor paints whatever its three
        // fields hold; the single reading then sees that patch.
        painter.red = painter.green = painter.blue = 255;
        painter.DisplayColor(0);
        dYxy reading;
        EXPECT_TRUE(pod.MeasureYxy(&reading, 1));
        return reading;
    }
    int16_t storedS16(size_t offset)
    {
        std::string stored;
        EXPECT_TRUE(readFileUpTo(pocketaFilePath("ddc_descriptor.dat"), 8192, stored));
        int16_t value = 0;
        // A file too short for the field gives 0, which neither of the expected values 0x10 and -1
        // equals, so truncation shows as a failure. memcpy reads the two bytes at any alignment.
        if (stored.size() >= offset + 2)
            std::memcpy(&value, stored.data() + offset, 2);
        return value;
    }

    // Declared first and so destroyed last: the calibrator below goes before the backend it was
    // attached through.
    podtest::PodRig pods;
    std::shared_ptr<sim::SimulatedColorimeterPod> simulatedPod = sim::SimulatedColorimeterPod::onSceneDisplay(4711, 0);
    CMeridelCalibrator pod;
    meridel::testing::RecordingPainter painter { 0 };
    bool attached = false;
};

TEST(PodRoad, DiscoveryMeasuredByTheLibrarysPod)
{
    inFreshProcess([] {
        PodOnMonitor road;
        ASSERT_TRUE(road.attached);
        dYxy probe;
        EXPECT_TRUE(road.pod.MeasureYxy(&probe, 1)) << "the pod still measures after the library's initialisation";
        // Counted after the initialisation and the probe reading, so only patches of the discovery
        // are added; the check below needs at least 19 of them.
        const size_t painted = road.painter.patches.size();
        ASSERT_EQ(MeridelDiscoverMonitor(10, 10, 0, 0), 1);
        EXPECT_GT(road.painter.patches.size(), painted + 18) << "the discovery painted and the pod measured its patches";
        std::string stored;
        ASSERT_TRUE(readFileUpTo(pocketaFilePath("ddc_descriptor.dat"), 8192, stored));
        EXPECT_EQ(stored.size(), 5988u);
        // At brightness 0 the screen is dark and the pod reads its floor for white and grey alike:
        // that step says nothing, and brightness stays the luminance control.
        EXPECT_EQ(road.storedS16(DisplayDDCDescriptor::LuminanceControl), 0x10);
        EXPECT_EQ(road.storedS16(DisplayDDCDescriptor::BlackLevelControl), -1);
    });
}

TEST(PodRoad, LuminancePrecalibrationMeasuredByTheLibrarysPod)
{
    inFreshProcess([] {
        PodOnMonitor road;
        ASSERT_TRUE(road.attached);
        ASSERT_EQ(MeridelDiscoverMonitor(10, 10, 0, 0), 1);
        // With 0 for both x and y the test asks for a luminance only. The white may then lie
        // between 118.2 and 126 cd/m2.
        EXPECT_EQ(MeridelDoPrecalibration(10, 10, 120, 0, 0), 1);
        const dYxy white = road.white();
        EXPECT_GE(white.Y, 120 * 0.985);
        EXPECT_LE(white.Y, 120 * 1.05);
    });
}

TEST(PodRoad, WhitePointPrecalibrationMeasuredByTheLibrarysPod)
{
    inFreshProcess([] {
        PodOnMonitor road;
        ASSERT_TRUE(road.attached);
        ASSERT_EQ(MeridelDiscoverMonitor(10, 10, 0.3127f, 0.329f), 1);
        EXPECT_EQ(MeridelDoPrecalibration(10, 10, 120, 0.3127f, 0.329f), 1);
        std::string trace;
        ASSERT_TRUE(readFileUpTo(pocketaFilePath("WhitePoint Convergence using bypass.txt"), 1 << 20, trace));
        EXPECT_NE(trace.find("matching ColorTemp [6500.000000]"), std::string::npos) << trace;
        const size_t at = trace.find("new Luminance[");
        ASSERT_NE(at, std::string::npos) << trace;
        // atof starts right after the bracket and stops at the first character that is not part of
        // a number. The white is compared with this traced luminance and not with the 120 asked
        // for.
        const double raised = std::atof(trace.c_str() + at + std::strlen("new Luminance["));
        const dYxy white = road.white();
        EXPECT_NEAR(white.Y, raised, raised * 0.05);
        EXPECT_NEAR(white.x, 0.3127, 0.005);
        EXPECT_NEAR(white.y, 0.329, 0.005);
    });
}

} // namespace

namespace {

// What the pre-calibration refuses, measured by the pod.
struct Refusal {
    const char* what;
    std::string presets;
    bool brightness;
    float luminance, x, y;
    bool liftedAfterDiscovery; // the pod no longer sees the screen when the pre-calibration starts
    int expected;
    // Checked only when true; false makes no claim about painting.
    bool paintsNothing;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Refusal. Without it a failing case would be printed as raw bytes.
void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.what; }

class PodRoadRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(PodRoadRefusals, EndWithTheirCode)
{
    inFreshProcess([] {
        // GetParam is static, so the lambda can call it without capturing the test. In the child
        // the filter has selected the same case, so it yields the same values.
        const Refusal& c = GetParam();
        PodOnMonitor road(c.presets, c.brightness);
        ASSERT_TRUE(road.attached);
        const int discovered = MeridelDiscoverMonitor(10, 10, c.x, c.y);
        // Both results lead on to the pre-calibration, whose own code is what the case is about.
        EXPECT_TRUE(discovered == 1 || discovered == 5) << discovered;
        // Replaced only now, so that the discovery has measured a lit screen and the
        // pre-calibration alone meets the dark.
        if (c.liftedAfterDiscovery)
            road.simulatedPod->light = [](std::array<double, 3>& xyz) {
                xyz = { 0, 0, 0 };
                return true;
            };
        const size_t painted = road.painter.patches.size();
        EXPECT_EQ(MeridelDoPrecalibration(10, 10, c.luminance, c.x, c.y), c.expected);
        if (c.paintsNothing) {
            EXPECT_EQ(road.painter.patches.size(), painted);
        }
    });
}

// The same presets as the default of writeScene. The case with "05 08" lacks 0B, which is User 1
// in the MCCS standard.
const std::string kPresets = "01 05 08 0B 0C";

// The scene gives 160 cd/m2, so 200 cannot be reached and ends with 10, while 1 ends with 9.
// Without brightness, 120 ends with 11. A lifted pod gives 8 whether or not a white point is asked
// for.
INSTANTIATE_TEST_SUITE_P(Cases, PodRoadRefusals,
    ::testing::Values(Refusal { "no User 1 and a white point", "05 08", true, 120, 0.3127f, 0.329f, false, 5, true },
        Refusal { "too dim", kPresets, true, 200, 0, 0, false, 10, false },
        Refusal { "too bright", kPresets, true, 1, 0, 0, false, 9, false },
        Refusal { "no luminance control", kPresets, false, 120, 0, 0, false, 11, false },
        Refusal { "the pod lifted off the screen", kPresets, true, 120, 0, 0, true, 8, false },
        Refusal { "the pod lifted off the screen, a white point", kPresets, true, 120, 0.3127f, 0.329f, true, 8, false }),
    [](const ::testing::TestParamInfo<Refusal>& info) {
        // GoogleTest takes only letters, digits and underscores in a case name, and names have to
        // be unique: "too dim" becomes "toodim".
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p)))
                name += *p;
        return name;
    });

TEST(PodRoad, APodThatDoesNotSeeTheScreenStopsTheDiscovery)
{
    inFreshProcess([] {
        PodOnMonitor road;
        ASSERT_TRUE(road.attached);
        // Unlike in the refusals, the light goes before the discovery but after the library's
        // initialisation, so the discovery itself has to answer with 8.
        road.simulatedPod->light = [](std::array<double, 3>& xyz) {
            xyz = { 0, 0, 0 };
            return true;
        };
        EXPECT_EQ(MeridelDiscoverMonitor(10, 10, 0, 0), 8);
    });
}

} // namespace
