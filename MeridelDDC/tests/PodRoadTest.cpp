// The program's road through the seven functions with the library's own pod as the instrument: a
// simulated pod placed on the scene display that carries a simulated DDC/CI monitor.
#include "MeridelCalibrator.h"
#include "PodRig.h"
#include "DdcTestRig.h"
#include "Folders.h"
#include "RecordingPainter.h"
#include "SceneSimulation.h"

#include <MeridelDDC/MeridelDDC.h>

#include <Instruments/VirtualScene.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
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

// The library's state is the process's: the road runs in a child of its own.
void inChild(void (*body)())
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Folders of the child's own: what its discovery stores must not meet another test's.
        std::string root = std::string(std::getenv("HOME")) + "/pod-road-XXXXXX";
        if (!::mkdtemp(root.data()))
            std::_Exit(2);
        for (const char* sub : { "/data", "/state" })
            ::mkdir((root + sub).c_str(), 0700);
        ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (root + "/state").c_str(), 1);
        body();
        std::fflush(nullptr);
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's checks failed (above)";
}

TEST(PodRoad, DiscoveryMeasuredByTheLibrarysPod)
{
    inChild([] {
        ::setenv("VELQUOR_SIMULATION", "1", 1);
        writeScene();
        // This scene's monitors, whatever an earlier test of the process left installed.
        Backends backends;
        ASSERT_TRUE(sim::fillSceneBackends(backends));
        test::installBackends(backends);
        podtest::PodRig pods;
        pods.backend->attach(podtest::podAt("1-1"), sim::SimulatedColorimeterPod::onSceneDisplay(4711, 0));
        CMeridelCalibrator pod;
        ASSERT_TRUE(pod.AutoAttach());
        ASSERT_TRUE(pod.SetDisplayTechnologyType(CAL_DISPLAY_LCD));
        meridel::testing::RecordingPainter painter(0);
        ASSERT_EQ(MeridelDDCInit(&painter, &pod), 1);
        dYxy probe;
        EXPECT_TRUE(pod.MeasureYxy(&probe, 1)) << "the pod still measures after the library's initialisation";
        const size_t painted = painter.patches.size();
        ASSERT_EQ(MeridelDiscoverMonitor(10, 10, 0, 0), 1);
        EXPECT_GT(painter.patches.size(), painted + 18) << "the discovery painted and the pod measured its patches";
        std::string stored;
        ASSERT_TRUE(readFileUpTo(pocketaFilePath("ddc_descriptor.dat"), 8192, stored));
        EXPECT_EQ(stored.size(), 5988u);
        // The pre-calibration is not asked here: at brightness 0 the pod reads the dark screen's
        // noise as a contrast ratio of about 1, and the discovery then takes brightness for a
        // black-level control, leaving no luminance control (the scene's own instrument reads
        // 0 / 0 there, which the discovery skips).
        pod.CloseCalibrator();
    });
}

} // namespace
