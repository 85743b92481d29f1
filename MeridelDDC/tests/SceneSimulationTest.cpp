// The simulated monitors behind the virtual scene: the world finds them as it finds real ones,
// and what the library sets lands in the scene for the simulated instruments.
#include "Controllers.h"
#include "DdcTestRig.h"
#include "MonitorWorld.h"
#include "OutsideTool.h"
#include "SceneSimulation.h"

#include <Instruments/MeasurementModels.h>
#include <ZevrinDevice/ZVHardware.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace meridel;

namespace {

// Display 0 carries the "ddc" control that puts a monitor behind it, plus a stored VCP value;
// display 1 has no controls and so gets no monitor. Building the scene also writes display 0's
// profile to the scene folder, but the scene itself reaches the library only once the caller
// writes it with writeSceneFile.
Instruments::Scene twoMonitors()
{
    Instruments::Scene scene;
    Instruments::SceneDisplay& first = scene.displayForUpdate(0);
    // The name has 14 characters, one more than an EDID name descriptor holds, so the monitor test
    // sees it cut to "Ordvane OA251".
    first.identity = meridel::testing::sceneIdentity("Ordvane OA2512", "OA25-00042");
    first.identity->output = Instruments::SceneIdentity::kPrimaryOutput;
    first.controls = { { "ddc", "1" }, { "vcp:12", "40" } };
    first.luminance = 160;
    std::string error;
    first.profilePath = Instruments::sceneFolder() + "/truth-0.icc";
    EXPECT_TRUE(Instruments::writeTruthProfile(first.profilePath, "Simulated monitor", 2.2, error)) << error;
    Instruments::SceneDisplay& second = scene.displayForUpdate(1);
    second.identity = meridel::testing::sceneIdentity("Velquor Virtual 24", "VV24-1", "VLQ", 0x24, 1);
    second.identity->output.clear();
    return scene;
}

// Declare it first in a test: locals die in reverse order, so the backends are reset after the
// world that works through them is gone. The switch is an environment variable so that the probe
// tool, started as its own process, sees it too.
struct SimulationOn {
    SimulationOn() { ::setenv("VELQUOR_SIMULATION", "1", 1); }
    ~SimulationOn()
    {
        ::unsetenv("VELQUOR_SIMULATION");
        // Empty backends replace the installed ones, so the next test does not inherit a pointer
        // to this test's sleeper.
        test::installBackends(Backends {});
        sim::SimulatedI2cDev::detachAll();
    }
};

} // namespace

TEST(SceneSimulation, OffMeansNoSimulatedMonitors)
{
    ::unsetenv("VELQUOR_SIMULATION");
    Backends b;
    EXPECT_FALSE(sim::fillSceneBackends(b));
}

TEST(SceneSimulation, ADisplayWithDdcCarriesAMonitorWhoseWritesReachTheScene)
{
    SimulationOn on;
    ASSERT_TRUE(Instruments::writeSceneFile(Instruments::sceneFilePath(), twoMonitors()));
    Backends b;
    ASSERT_TRUE(sim::fillSceneBackends(b));
    meridel::testing::RecordingSleeper sleeper;
    b.sleeper = &sleeper;
    test::installBackends(b);
    {
        // The world lives in an inner block, so it is destroyed before the scene file is read
        // back.
        CMonitorWorld world;
        world.Init();
        CVesaMonitor* first = world.GetMonitorFromPoint(10, 10);
        CVesaMonitor* second = world.GetMonitorFromPoint(1930, 10);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_TRUE(first->GetController()->IsDigitallyEnabled());
        EXPECT_FALSE(second->GetController()->IsDigitallyEnabled()) << "no \"ddc\" control: no monitor behind it";
        std::string name;
        ASSERT_TRUE(first->GetNameFromEDID(name));
        EXPECT_EQ(name, "Ordvane OA251") << "an EDID name descriptor holds 13 characters";
        int current = 0, maximum = 0;
        // Control keys write the VCP code in hex and the value in decimal: "vcp:12" with "40"
        // answers code 0x12 with 40, and setting code 0x10 to 60 must store "vcp:10" with "60".
        ASSERT_TRUE(first->GetControlVal(0x12, &current, &maximum));
        EXPECT_EQ(current, 40) << "the monitor starts from the scene's controls";
        ASSERT_TRUE(first->SetControlVal(0x10, 60));
    }
    Instruments::Scene scene;
    std::string error;
    ASSERT_TRUE(Instruments::readSceneFile(Instruments::sceneFilePath(), scene, error)) << error;
    const auto& controls = scene.display(0)->controls;
    EXPECT_NE(std::find(controls.begin(), controls.end(), std::make_pair(std::string("vcp:10"), std::string("60"))),
        controls.end());
    EXPECT_TRUE(scene.display(1)->controls.empty()) << "the other display is untouched";

    // The simulated colorimeter measures the white at 60 % of the display's luminance.
    Instruments::DisplayColorimeter meter;
    Instruments::Vec3 white {};
    ASSERT_TRUE(meter.measure(*scene.display(0), { 1, 1, 1 }, white, error)) << error;
    // The 160 is the luminance twoMonitors sets, so 96 is expected; the 40 held under code 0x12
    // must not dim it.
    EXPECT_NEAR(white[1], 0.6 * 160, 1e-3);
}

TEST(SceneSimulation, TheProbeToolListsTheSimulatedMonitors)
{
    SimulationOn on;
    ASSERT_TRUE(Instruments::writeSceneFile(Instruments::sceneFilePath(), twoMonitors()));
    int exitCode = -1;
    const std::string listing = meridel::testing::runTool({ MERIDEL_PROBE_PATH }, exitCode);
    EXPECT_EQ(exitCode, 0);
    const std::string golden = meridel::testing::readText(std::string(VELQUOR_TEST_DATA) + "/ddc-probe-two-monitors.txt");
    // The whole listing is compared, so a change to the tool's wording, spacing or field order
    // needs the stored text changed with it.
    EXPECT_EQ(listing, golden);
}

// A simulated pod in the device daemon's folder: it sits on scene display 0.
struct PodInTheDaemonsFolder {
    PodInTheDaemonsFolder()
    {
        ZVHardwareDescriptor descriptor {};
        // Vendor and product must equal the numbers the probe passes to qipSetVendorProduct, or it
        // would not find this pod.
        descriptor.vendor = 0x9E10;
        descriptor.product = 0x2010;
        std::strcpy(descriptor.deviceClass, "USB");
        std::strcpy(descriptor.name, "Pocketa");
        std::strcpy(descriptor.serial, "4711");
        std::strcpy(descriptor.path, "/sys/bus/usb/devices/100-1");
        EXPECT_TRUE(ZVHardwareDescriptorWrite(&descriptor, "pocketa-probe"));
    }
    ~PodInTheDaemonsFolder() { ZVHardwareDescriptorRemove("pocketa-probe"); }
};

TEST(SceneSimulation, TheProbeToolPrecalibratesTheSimulatedMonitor)
{
    SimulationOn on;
    ASSERT_TRUE(Instruments::writeSceneFile(Instruments::sceneFilePath(), twoMonitors()));
    const char* pacing = std::getenv("VELQUOR_PACING");
    // Copied, since the setenv below may invalidate the pointer from getenv.
    const std::string saved = pacing ? pacing : "";
    ::setenv("VELQUOR_PACING", "0", 1);
    int exitCode = -1;
    {
        PodInTheDaemonsFolder pod;
        const std::string output = meridel::testing::runTool(
            { MERIDEL_PROBE_PATH, "--precalibrate", "120", "0.3127", "0.329", "--at", "10,10" }, exitCode);
        EXPECT_EQ(exitCode, 0) << output;
        EXPECT_NE(output.find("Instrument:  pod type 23, serial 4711\n"), std::string::npos)
            << "the library's own pod measures\n" << output;
        // One search string covers three lines: the steps must succeed in this order with nothing
        // printed between them.
        EXPECT_NE(output.find("check 1\ndiscovery 1\nresult 1\n"), std::string::npos) << output;
        double Y = 0, x = 0, y = 0;
        const size_t at = output.find("white Y ");
        ASSERT_NE(at, std::string::npos) << output;
        ASSERT_EQ(std::sscanf(output.c_str() + at, "white Y %lf x %lf y %lf", &Y, &x, &y), 3);
        EXPECT_NEAR(Y, 120, 120 * 0.06);
        EXPECT_NEAR(x, 0.3127, 0.005);
        EXPECT_NEAR(y, 0.329, 0.005);
    }
    // The tool looks for a pod before it uses the target values, so the zero chromaticity plays no
    // part here.
    const std::string withoutPod = meridel::testing::runTool(
        { MERIDEL_PROBE_PATH, "--precalibrate", "120", "0", "0", "--at", "10,10" }, exitCode);
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(withoutPod, "No colorimeter pod found.\n");
    ::setenv("VELQUOR_PACING", saved.c_str(), 1);

    ::unsetenv("VELQUOR_SIMULATION");
    // The pod is absent here too, but the tool checks the simulation first, hence 2 and not 1.
    const std::string refused = meridel::testing::runTool(
        { MERIDEL_PROBE_PATH, "--precalibrate", "120", "0", "0", "--at", "10,10" }, exitCode);
    EXPECT_EQ(exitCode, 2) << "the scene's painter needs the simulation";
}

TEST(SceneSimulation, TheMonitorsDeviceLutIsTheScenesRamp)
{
    SimulationOn on;
    ASSERT_TRUE(Instruments::writeSceneFile(Instruments::sceneFilePath(), twoMonitors()));
    Backends b;
    ASSERT_TRUE(sim::fillSceneBackends(b));
    meridel::testing::RecordingSleeper sleeper;
    b.sleeper = &sleeper;
    test::installBackends(b);
    CMonitorWorld world;
    world.Init();
    CVesaMonitor* second = world.GetMonitorFromPoint(1930, 10);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->displayId, 1u);
    CMDGammaRamp ramp;
    ASSERT_TRUE(second->GetDeviceLUTs(ramp)) << "no ramp loaded yet reads as the identity";
    // The identity spreads 0 to 255 over 16 bits with a factor of 257: 255 * 257 = 65535 and 128 *
    // 257 = 32896.
    EXPECT_EQ(ramp.green[128], 128 * 257);

    ASSERT_TRUE(second->SetLinearLUT());
    // A half-height ramp cannot be mistaken for the linear one loaded just before: its last entry
    // is 255 * 128 = 32640 instead of 65535.
    for (int i = 0; i < 256; ++i)
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = static_cast<uint16_t>(i * 128);
    ASSERT_TRUE(second->SetDeviceLUTs(ramp));
    Instruments::Scene scene;
    std::string error;
    ASSERT_TRUE(Instruments::readSceneFile(Instruments::sceneFilePath(), scene, error)) << error;
    ASSERT_EQ(scene.display(1)->ramp[0].size(), 256u);
    // The scene holds fractions of full scale, so 32640 is stored as about 0.498.
    EXPECT_NEAR(scene.display(1)->ramp[2][255], 255 * 128 / 65535.0, 1e-6);
    EXPECT_TRUE(scene.display(0)->ramp[0].empty()) << "the other display keeps its ramp";
    ASSERT_TRUE(second->GetLUT());
    CMDGammaRamp back;
    ASSERT_TRUE(second->GetDeviceLUTs(back));
    // Entry 200 must come back as exactly 25600, so the way to a fraction and back may not lose a
    // step.
    EXPECT_EQ(back.red[200], 200 * 128);
}
