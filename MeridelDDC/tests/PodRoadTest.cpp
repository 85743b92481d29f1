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

#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace meridel;

void writeScene()
{
    Instruments::Scene scene;
    Instruments::SceneDisplay& d = scene.displayForUpdate(0);
    d.identity = meridel::testing::sceneIdentity("Ordvane OA2512", "OA25-00042");
    d.identity->output = Instruments::SceneIdentity::kPrimaryOutput;
    d.controls = { { "ddc", "1" },
        { "ddc:caps",
            "(prot(monitor)type(lcd)model(Ordvane OA2512)cmds(01 02 03 07 0C E3 F3)vcp(02 04 05 08 10 12 14(01 05 "
            "08 0B 0C) 16 18 1A 60(0F 11 12) 62 6C 6E 70 B6 DF)mccs_ver(2.1))" } };
    d.luminance = 160;
    d.blackLuminance = 0.16;
    std::string error;
    d.profilePath = Instruments::sceneFolder() + "/truth-0.icc";
    ASSERT_TRUE(Instruments::writeTruthProfile(d.profilePath, "Simulated monitor", 2.2, error)) << error;
    ASSERT_TRUE(Instruments::writeSceneFile(Instruments::sceneFilePath(), scene));
}

// The library's state is the process's, and an earlier test of this process may have filled it:
// the road runs in a fresh run of this program that does only the road.
constexpr const char* kChildVariable = "MERIDEL_POD_ROAD_CHILD";

void inFreshProcess(const char* testName, void (*body)())
{
    if (std::getenv(kChildVariable)) {
        body();
        return;
    }
    std::string root = std::string(std::getenv("HOME")) + "/pod-road-XXXXXX";
    ASSERT_NE(::mkdtemp(root.data()), nullptr);
    for (const char* sub : { "/data", "/state" })
        ::mkdir((root + sub).c_str(), 0700);
    // Folders of the run's own: what its discovery stores must not meet another test's.
    const std::string data = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    const std::string state = std::getenv("XDG_STATE_HOME") ? std::getenv("XDG_STATE_HOME") : "";
    ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (root + "/state").c_str(), 1);
    ::setenv(kChildVariable, "1", 1);
    int exitCode = -1;
    const std::string output = meridel::testing::runTool(
        { "/proc/self/exe", std::string("--gtest_filter=PodRoad.") + testName }, exitCode);
    ::unsetenv(kChildVariable);
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    EXPECT_EQ(exitCode, 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
}

// The scene with a simulated DDC/CI monitor and the pod on display 0, the pod attached as an LCD
// instrument and the library initialised with it.
struct PodOnMonitor {
    PodOnMonitor()
    {
        ::setenv("VELQUOR_SIMULATION", "1", 1);
        writeScene();
        // This scene's monitors, whatever an earlier test of the process left installed.
        Backends backends;
        EXPECT_TRUE(sim::fillSceneBackends(backends));
        test::installBackends(backends);
        pods.backend->attach(podtest::podAt("1-1"), sim::SimulatedColorimeterPod::onSceneDisplay(4711, 0));
        attached = pod.AutoAttach() && pod.SetDisplayTechnologyType(CAL_DISPLAY_LCD);
        EXPECT_TRUE(attached);
        EXPECT_EQ(MeridelDDCInit(&painter, &pod), 1);
    }
    ~PodOnMonitor() { pod.CloseCalibrator(); }
    dYxy white()
    {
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
        if (stored.size() >= offset + 2)
            std::memcpy(&value, stored.data() + offset, 2);
        return value;
    }

    podtest::PodRig pods;
    CMeridelCalibrator pod;
    meridel::testing::RecordingPainter painter { 0 };
    bool attached = false;
};

TEST(PodRoad, DiscoveryMeasuredByTheLibrarysPod)
{
    inFreshProcess("DiscoveryMeasuredByTheLibrarysPod", [] {
        PodOnMonitor road;
        ASSERT_TRUE(road.attached);
        dYxy probe;
        EXPECT_TRUE(road.pod.MeasureYxy(&probe, 1)) << "the pod still measures after the library's initialisation";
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
    inFreshProcess("LuminancePrecalibrationMeasuredByTheLibrarysPod", [] {
        PodOnMonitor road;
        ASSERT_TRUE(road.attached);
        ASSERT_EQ(MeridelDiscoverMonitor(10, 10, 0, 0), 1);
        EXPECT_EQ(MeridelDoPrecalibration(10, 10, 120, 0, 0), 1);
        const dYxy white = road.white();
        EXPECT_GE(white.Y, 120 * 0.985);
        EXPECT_LE(white.Y, 120 * 1.05);
    });
}

TEST(PodRoad, WhitePointPrecalibrationMeasuredByTheLibrarysPod)
{
    inFreshProcess("WhitePointPrecalibrationMeasuredByTheLibrarysPod", [] {
        PodOnMonitor road;
        ASSERT_TRUE(road.attached);
        ASSERT_EQ(MeridelDiscoverMonitor(10, 10, 0.3127f, 0.329f), 1);
        EXPECT_EQ(MeridelDoPrecalibration(10, 10, 120, 0.3127f, 0.329f), 1);
        std::string trace;
        ASSERT_TRUE(readFileUpTo(pocketaFilePath("WhitePoint Convergence using bypass.txt"), 1 << 20, trace));
        EXPECT_NE(trace.find("matching ColorTemp [6500.000000]"), std::string::npos) << trace;
        const size_t at = trace.find("new Luminance[");
        ASSERT_NE(at, std::string::npos) << trace;
        const double raised = std::atof(trace.c_str() + at + std::strlen("new Luminance["));
        const dYxy white = road.white();
        EXPECT_NEAR(white.Y, raised, raised * 0.05);
        EXPECT_NEAR(white.x, 0.3127, 0.005);
        EXPECT_NEAR(white.y, 0.329, 0.005);
    });
}

} // namespace
