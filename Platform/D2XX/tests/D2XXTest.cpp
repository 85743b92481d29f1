/*
 * Checks the D2XX calls against simulated bridges, and against the machine's own device list when
 * simulation is off. The fixture gives a test an empty set of bridges, which the test fills itself
 * or lets a listing fill from the instrument scene. FT_CreateDeviceInfoList is the step that
 * brings the list up to date, so it comes before an open by index and again after each change to
 * the scene or the product filter. The later tests carry monitor state both ways: from scene to
 * bridge by listing, and back by writeMonitorToScene.
 */
#include "D2XX/Simulation.h"
#include "D2XX/ftd2xx.h"

#include <Instruments/VirtualScene.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct SimulatedBridges : ::testing::Test {
    void SetUp() override
    {
        D2XX::setSimulation(true);
        D2XX::removeSimulatedBridges();
        FT_SetVIDPID(0x0403, 0x7A58);
    }
    void TearDown() override { D2XX::removeSimulatedBridges(); }

    // Lists before opening, because FT_Open takes an index into that list. Mode 2 is MPSSE, the
    // command processor whose bad-command echo the tests read. The checks are EXPECT since gtest's
    // ASSERT macros need a function returning void.
    FT_HANDLE openFirst()
    {
        DWORD count = 0;
        EXPECT_EQ(FT_CreateDeviceInfoList(&count), FT_STATUS(FT_OK));
        FT_HANDLE handle = nullptr;
        EXPECT_EQ(FT_Open(0, &handle), FT_STATUS(FT_OK));
        EXPECT_EQ(FT_SetBitMode(handle, 0, 2), FT_STATUS(FT_OK));
        return handle;
    }
    // Asks for exactly the bytes already queued, so an empty queue gives an empty vector instead
    // of a wait for data.
    static std::vector<uint8_t> drain(FT_HANDLE handle)
    {
        DWORD waiting = 0;
        EXPECT_EQ(FT_GetQueueStatus(handle, &waiting), FT_STATUS(FT_OK));
        std::vector<uint8_t> bytes(waiting);
        DWORD got = 0;
        EXPECT_EQ(FT_Read(handle, bytes.data(), waiting, &got), FT_STATUS(FT_OK));
        bytes.resize(got);
        return bytes;
    }
    // A failed ASSERT leaves this helper only; the calling test carries on.
    static void write(FT_HANDLE handle, std::vector<uint8_t> bytes)
    {
        DWORD written = 0;
        ASSERT_EQ(FT_Write(handle, bytes.data(), DWORD(bytes.size()), &written), FT_STATUS(FT_OK));
        ASSERT_EQ(written, bytes.size());
    }
};

} // namespace

TEST(D2XXHardware, WithNoBridgeAttachedTheListIsEmptyAndOpenFails)
{
    // This test has no fixture, so it selects the mode and the product itself.
    D2XX::setSimulation(false);
    FT_SetVIDPID(0x0403, 0x7A58);
    // A start value other than zero shows that the call really wrote the count.
    DWORD count = 99;
    ASSERT_EQ(FT_CreateDeviceInfoList(&count), FT_STATUS(FT_OK));
    if (count != 0)
        GTEST_SKIP() << "a bridge is attached";
    // Starts non-null so that the last check proves a failed open clears the handle.
    FT_HANDLE handle = reinterpret_cast<FT_HANDLE>(1);
    EXPECT_EQ(FT_Open(0, &handle), FT_STATUS(FT_DEVICE_NOT_FOUND));
    EXPECT_EQ(handle, nullptr);
}

TEST_F(SimulatedBridges, BadCommandsEchoUnlessSwitchedOff)
{
    auto bridge = D2XX::addSimulatedBridge("SIM2512001");
    FT_HANDLE handle = openFirst();
    write(handle, { 0xAA });
    EXPECT_EQ(drain(handle), (std::vector<uint8_t> { 0xFA, 0xAA }));
    // 0x87 is MPSSE's send-immediate, a valid command, so only 0xAB is echoed: two bytes come
    // back, not four.
    write(handle, { 0xAB, 0x87 });
    EXPECT_EQ(drain(handle), (std::vector<uint8_t> { 0xFA, 0xAB }));
    bridge->setFaults([] {
        D2XX::BridgeFaults f;
        f.noEcho = true;
        return f;
    }());
    write(handle, { 0xAA });
    EXPECT_TRUE(drain(handle).empty());
    EXPECT_EQ(FT_Close(handle), FT_STATUS(FT_OK));
}

TEST_F(SimulatedBridges, ListsEveryBridgeWithItsFlagsOnlyForTheBridgeProduct)
{
    D2XX::addSimulatedBridge("SIM2512001");
    // A bridge held elsewhere is still listed, but with its opened flag set.
    D2XX::addSimulatedBridge("SIM2512002")->setHeldElsewhere(true);
    DWORD count = 0;
    ASSERT_EQ(FT_CreateDeviceInfoList(&count), FT_STATUS(FT_OK));
    // Must stop the test on a mismatch, as the node array below has room for two.
    ASSERT_EQ(count, 2u);
    FT_DEVICE_LIST_INFO_NODE nodes[2];
    ASSERT_EQ(FT_GetDeviceInfoList(nodes, &count), FT_STATUS(FT_OK));
    EXPECT_EQ(nodes[0].Flags & FT_FLAGS_OPENED, 0u);
    EXPECT_EQ(nodes[1].Flags & FT_FLAGS_OPENED, 1u);
    // Vendor in the high half, product in the low: 0x0403 and 0x7A58 give 0x04037A58.
    EXPECT_EQ(nodes[0].ID, 0x04037A58u);
    FT_HANDLE handle = nullptr;
    // Index 1 exists but is held, so it cannot be opened; index 2 is past the end, so it is not
    // found.
    EXPECT_EQ(FT_Open(1, &handle), FT_STATUS(FT_DEVICE_NOT_OPENED));
    EXPECT_EQ(FT_Open(2, &handle), FT_STATUS(FT_DEVICE_NOT_FOUND));

    // Both bridges are still attached; another product alone empties the list.
    FT_SetVIDPID(0x0403, 0x6001);
    ASSERT_EQ(FT_CreateDeviceInfoList(&count), FT_STATUS(FT_OK));
    EXPECT_EQ(count, 0u);
}

TEST_F(SimulatedBridges, SceneEditionDisplaysGetBridges)
{
    D2XX::followEnvironment();
    ::setenv("VELQUOR_SIMULATION", "1", 1);
    std::string error;
    ASSERT_TRUE(Instruments::ensureDefaultScene(error)) << error;
    DWORD count = 0;
    ASSERT_EQ(FT_CreateDeviceInfoList(&count), FT_STATUS(FT_OK));
    ::unsetenv("VELQUOR_SIMULATION");
    // Compared after the variable is unset, so a failure here does not leave it set for later
    // tests.
    ASSERT_EQ(count, 1u);
    ASSERT_EQ(D2XX::simulatedBridges().size(), 1u);
    EXPECT_EQ(D2XX::simulatedBridges()[0]->sceneDisplay(), 0);
    EXPECT_EQ(D2XX::simulatedBridges()[0]->monitor().serial, "SIM2512001 ");
    const auto first = D2XX::simulatedBridges()[0];

    // Listed again: the same bridge; gone from the scene: gone from the list.
    ::setenv("VELQUOR_SIMULATION", "1", 1);
    ASSERT_EQ(FT_CreateDeviceInfoList(&count), FT_STATUS(FT_OK));
    ASSERT_EQ(D2XX::simulatedBridges().size(), 1u);
    EXPECT_EQ(D2XX::simulatedBridges()[0], first);
    // The display stays in the scene; changing its manufacturer is enough for the next listing to
    // drop the bridge.
    ASSERT_TRUE(Instruments::SceneWriter().update([](Instruments::Scene& scene) {
        scene.displayForUpdate(0).identity->manufacturer = "VLQ";
    }));
    ASSERT_EQ(FT_CreateDeviceInfoList(&count), FT_STATUS(FT_OK));
    ::unsetenv("VELQUOR_SIMULATION");
    EXPECT_EQ(count, 0u);
}

// The monitor as delivered answers what the fresh scene shows: written to its display it leaves the
// display as the scene made it (no controls, no tables, its own white), and a run's controls
// written and then the delivered state put back leave it so again.
TEST_F(SimulatedBridges, TheDeliveredMonitorIsWhatTheFreshSceneShows)
{
    D2XX::followEnvironment();
    ::setenv("VELQUOR_SIMULATION", "1", 1);
    std::string error;
    ASSERT_TRUE(Instruments::ensureDefaultScene(error)) << error;
    DWORD count = 0;
    ASSERT_EQ(FT_CreateDeviceInfoList(&count), FT_STATUS(FT_OK));
    ASSERT_EQ(D2XX::simulatedBridges().size(), 1u);
    // A copy, so it keeps the delivered values whatever is written later.
    const D2XX::MonitorState delivered = D2XX::simulatedBridges()[0]->monitor();
    EXPECT_TRUE(delivered.showsAsDelivered());
    EXPECT_EQ(delivered.brightness, 100);
    EXPECT_EQ(delivered.contrast, 75) << "a post-table gain of one";

    // Reads the scene anew at each call and returns a copy, since the pointer belongs to a reader
    // that ends with the lambda.
    const auto display = [] {
        Instruments::SceneReader reader;
        EXPECT_TRUE(reader.refresh());
        const Instruments::SceneDisplay* d = reader.scene().display(0);
        return d ? *d : Instruments::SceneDisplay();
    };
    const Instruments::SceneDisplay fresh = display();
    ASSERT_TRUE(fresh.controls.empty());
    ASSERT_FALSE(fresh.pipeline);
    ASSERT_EQ(fresh.luminance, 250);

    ASSERT_TRUE(D2XX::writeMonitorToScene(0, delivered));
    EXPECT_TRUE(display().controls.empty());
    EXPECT_FALSE(display().pipeline);

    D2XX::MonitorState run = delivered;
    run.brightness = 50;
    run.contrast = 50;
    EXPECT_FALSE(run.showsAsDelivered());
    ASSERT_TRUE(D2XX::writeMonitorToScene(0, run));
    EXPECT_EQ(display().controls.size(), 3u);
    EXPECT_TRUE(display().pipeline);

    ASSERT_TRUE(D2XX::writeMonitorToScene(0, delivered));
    const Instruments::SceneDisplay back = display();
    EXPECT_TRUE(back.controls.empty());
    EXPECT_FALSE(back.pipeline);
    EXPECT_EQ(back.luminance, fresh.luminance);
    EXPECT_EQ(back.blackLuminance, fresh.blackLuminance);
    ::unsetenv("VELQUOR_SIMULATION");
}

// A scene an earlier start left with the monitor calibrated: the monitor met there again answers
// the controls and the active preset's tables that scene shows, so a put back of what it answered
// leaves the scene as it was.
TEST_F(SimulatedBridges, AMonitorMetAgainAnswersWhatItsSceneShows)
{
    D2XX::followEnvironment();
    ::setenv("VELQUOR_SIMULATION", "1", 1);
    std::string error;
    ASSERT_TRUE(Instruments::ensureDefaultScene(error)) << error;
    D2XX::MonitorState earlier;
    earlier.brightness = 63;
    earlier.contrast = 58;
    earlier.preset = 2;
    earlier.uniformity = true;
    // Presets count from 1 and the array from 0, so preset 2 is presets[1]. This is a reference:
    // filling it fills the state written below.
    D2XX::MonitorPipeline& tables = earlier.presets[1];
    // Each channel gets its own ramp, so swapped channels would show. The last preLut entries are
    // 3684, 3725 and 3766 (4094 at 90, 91 and 92 percent, rounded down); the last postLut entries
    // are 15563, 15400 and 15236.
    for (size_t c = 0; c < 3; ++c) {
        for (size_t i = 0; i < D2XX::kPreLutSize; ++i)
            tables.preLut[c][i] = uint16_t(i * 4094 / (D2XX::kPreLutSize - 1) * (90 + c) / 100);
        for (size_t i = 0; i < D2XX::kPostLutSize; ++i)
            tables.postLut[c][i] = uint16_t(i * 16383 / (D2XX::kPostLutSize - 1) * (95 - c) / 100);
    }
    // No entry equals its mirror across the diagonal, so a transposed matrix would fail the
    // comparison.
    tables.matrix = { 0x3F0, 0x010, 0x1FF8, 0x1FF0, 0x400, 0x008, 0, 0x1FFC, 0x3E0 };
    ASSERT_TRUE(D2XX::writeMonitorToScene(0, earlier));
    Instruments::SceneReader reader;
    ASSERT_TRUE(reader.refresh());
    const Instruments::SceneDisplay shown = *reader.scene().display(0);

    DWORD count = 0;
    // SetUp removed the bridges, so this listing makes a new one, whose monitor state has to come
    // from the scene.
    ASSERT_EQ(FT_CreateDeviceInfoList(&count), FT_STATUS(FT_OK));
    ASSERT_EQ(D2XX::simulatedBridges().size(), 1u);
    const D2XX::MonitorState met = D2XX::simulatedBridges()[0]->monitor();
    EXPECT_EQ(met.brightness, 63);
    EXPECT_EQ(met.contrast, 58);
    EXPECT_EQ(met.preset, 2);
    EXPECT_TRUE(met.uniformity);
    EXPECT_EQ(met.presets[1].preLut, tables.preLut);
    EXPECT_EQ(met.presets[1].postLut, tables.postLut);
    EXPECT_EQ(met.presets[1].matrix, tables.matrix);

    // What it answers, written back, is the scene as it was.
    ASSERT_TRUE(D2XX::writeMonitorToScene(0, met));
    Instruments::SceneReader after;
    ASSERT_TRUE(after.refresh());
    EXPECT_EQ(after.scene().display(0)->controls, shown.controls);
    EXPECT_TRUE(after.scene().display(0)->pipeline == shown.pipeline);
    ::unsetenv("VELQUOR_SIMULATION");
}
