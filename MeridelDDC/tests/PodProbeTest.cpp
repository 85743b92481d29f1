// The pod-probe tool run as a user runs it: on a simulated pod of the device daemon's folder that
// sees scene display 0, and on a machine without pods.
#include "OutsideTool.h"

#include <Instruments/VirtualScene.h>
#include <ZevrinDevice/ZVHardware.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

// Runs the pod-probe executable on simulated hardware and compares its exit code and printed text
// with exact expectations. The struct first turns simulation on and writes a scene whose display 0
// shows full white at 120 cd/m2, then writes the USB descriptor that makes a pod appear on it. Its
// destructor takes the descriptor and the variable away again, so an object of it has to live
// until the tool has ended.
struct SimulatedPodOnWhite {
    SimulatedPodOnWhite()
    {
        ::setenv("VELQUOR_SIMULATION", "1", 1);
        Instruments::Scene scene;
        Instruments::SceneDisplay& display = scene.displayForUpdate(0);
        std::string error;
        display.profilePath = Instruments::sceneFolder() + "/probe-display.icc";
        EXPECT_TRUE(Instruments::writeTruthProfile(display.profilePath, "Probe display", 2.2, error)) << error;
        display.luminance = 120;
        display.shown = { 1, 1, 1 };
        EXPECT_TRUE(Instruments::writeSceneFile(Instruments::sceneFilePath(), scene));
        ZVHardwareDescriptor descriptor {};
        descriptor.vendor = 0x9E10;
        descriptor.product = 0x2010;
        std::strcpy(descriptor.deviceClass, "USB");
        std::strcpy(descriptor.name, "Pocketa");
        std::strcpy(descriptor.serial, "4711");
        // The listing prints only the last component of this path, 100-1, and the serial set above
        // as 4711.
        std::strcpy(descriptor.path, "/sys/bus/usb/devices/100-1");
        EXPECT_TRUE(ZVHardwareDescriptorWrite(&descriptor, "pocketa-1"));
    }
    ~SimulatedPodOnWhite()
    {
        // The key has to be the one given to ZVHardwareDescriptorWrite, or the pod would stay for
        // the next test.
        ZVHardwareDescriptorRemove("pocketa-1");
        ::unsetenv("VELQUOR_SIMULATION");
    }
};

} // namespace

TEST(PodProbe, ListsAndMeasuresTheSimulatedPod)
{
    SimulatedPodOnWhite pod;
    int exitCode = -1;
    const std::string listing = meridel::testing::runTool({ MERIDEL_POD_PROBE_PATH, "--list" }, exitCode);
    EXPECT_EQ(exitCode, 0) << listing;
    EXPECT_EQ(listing, "Pod 0: type 23, firmware 505, serial 4711, path 100-1\n");

    const std::string measured = meridel::testing::runTool({ MERIDEL_POD_PROBE_PATH, "--measure", "0" }, exitCode);
    EXPECT_EQ(exitCode, 0) << measured;
    std::smatch m;
    // regex_match has to cover the whole output, so an extra line fails too. The groups are read
    // below, hence ASSERT.
    ASSERT_TRUE(std::regex_match(measured, m, std::regex(R"(Y ([0-9.]+) cd/m2, x ([0-9.]+), y ([0-9.]+)\n)"))) << measured;
    EXPECT_NEAR(std::stod(m[1]), 120.0, 0.6);
    // The tolerance above would also accept 119.5; this pins the printed decimal. rfind with
    // position 0 matches only at the start.
    EXPECT_EQ(measured.rfind("Y 120.0", 0), 0u) << measured;
    EXPECT_NEAR(std::stod(m[2]), 0.3127, 0.002);
    EXPECT_NEAR(std::stod(m[3]), 0.3290, 0.002);
}

TEST(PodProbe, AnswersForMissingPodsAndBadArguments)
{
    struct Case {
        const char* name;
        bool simulatedPod;
        std::vector<std::string> arguments;
        // The table expects 1 when the pod asked for is not there and 2 for arguments that cannot
        // be used.
        int exitCode;
        std::string output;
    } cases[] = {
        { "no pod, simulation off", false, { "--list" }, 1, "No colorimeter pod found.\n" },
        { "no pod to measure", false, { "--measure", "0" }, 1, "No colorimeter pod found.\n" },
        { "a pod that is not there", true, { "--measure", "3" }, 1, "There is no pod 3 (1 found).\n" },
        { "no mode", false, {}, 2, "Usage: pod-probe --list | --measure N\n" },
        { "a bad index", true, { "--measure", "x" }, 2, "Usage: pod-probe --list | --measure N\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built only for the cases that want a pod and destroyed at the end of each turn, so a
        // case without one starts with the descriptor removed and simulation off.
        std::optional<SimulatedPodOnWhite> pod;
        if (c.simulatedPod)
            pod.emplace();
        std::vector<std::string> arguments { MERIDEL_POD_PROBE_PATH };
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        // No case expects -1, so an exit code that was not filled in fails.
        int exitCode = -1;
        const std::string output = meridel::testing::runTool(arguments, exitCode);
        EXPECT_EQ(exitCode, c.exitCode);
        EXPECT_EQ(output, c.output);
    }
}
