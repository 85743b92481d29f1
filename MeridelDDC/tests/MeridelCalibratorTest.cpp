// The library's own instrument over the simulated colorimeter pod placed on a scene display.
#include "MeridelCalibrator.h"
#include "PodRig.h"
#include "QipFrame.h"

#include <Instruments/MeasurementModels.h>
#include <Instruments/VirtualScene.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace meridel;

namespace {

TEST(MeridelCalibratorTest, WithoutAPod)
{
    // The rig stands without any pod attached, so each open below has to fail.
    podtest::PodRig rig;
    CMeridelCalibrator calibrator;
    EXPECT_STREQ(calibrator.GetVersionString(), "No Calibrator");
    EXPECT_FALSE(calibrator.InitializeCalibrator(nullptr));
    // Before select() there is no family to try, and that is reported by its own status. Once the
    // Chroma family is chosen, the same call gets further and fails with kGammaNotOpened instead.
    EXPECT_EQ(calibrator.status(), CMeridelCalibrator::kNoFamily);
    calibrator.select(CMeridelCalibrator::ChromaFamily, CMeridelCalibrator::kNotChosen, CMeridelCalibrator::kNotChosen);
    EXPECT_FALSE(calibrator.InitializeCalibrator(nullptr));
    EXPECT_EQ(calibrator.status(), CMeridelCalibrator::kGammaNotOpened);
    EXPECT_FALSE(calibrator.AutoAttach()) << "every connection tried, none answers";
    EXPECT_FALSE(calibrator.attached());
    pod::CALINVENTORY inventory { 1, 23, 0 };
    // The return value says nothing about success here; a caller has to ask attached().
    EXPECT_TRUE(calibrator.AttachWithInventoryInfo(&inventory)) << "true whatever the open did";
    EXPECT_FALSE(calibrator.attached());
}

// Puts a pod on display 0 of a scene file. The expected values are computed from that same file,
// so a reading and its truth have a common source and no colour needs to be written into the
// tests.
struct PodOnScene : ::testing::Test {
    void SetUp() override
    {
        ::setenv("VELQUOR_SIMULATION", "1", 1);
        // The profile has to exist before the scene that names it is used, and the scene is
        // written before the pod is placed on its display. A failed assertion in here makes gtest
        // skip the test body.
        Instruments::Scene scene;
        Instruments::SceneDisplay& display = scene.displayForUpdate(0);
        std::string error;
        display.profilePath = Instruments::sceneFolder() + "/pod-display.icc";
        ASSERT_TRUE(Instruments::writeTruthProfile(display.profilePath, "Pod display", 2.2, error)) << error;
        display.luminance = 120;
        display.shown = { 1, 1, 1 };
        ASSERT_TRUE(Instruments::writeSceneFile(Instruments::sceneFilePath(), scene));
        rig.backend->attach(podtest::podAt("1-1"), sim::SimulatedColorimeterPod::onSceneDisplay(4711, 0));
    }
    // The environment belongs to the whole process, so the setting is removed again for the tests
    // that follow.
    void TearDown() override { ::unsetenv("VELQUOR_SIMULATION"); }

    void show(double r, double g, double b)
    {
        Instruments::SceneWriter writer;
        writer.update([&](Instruments::Scene& scene) { scene.displayForUpdate(0).shown = { r, g, b }; });
    }
    // Turns the measured XYZ into Y, x and y. XYZ of 30, 40, 30 has the sum 100 and gives Y 40, x
    // 0.3, y 0.4. The sum is a divisor, so the shown colour must give some light. The last field
    // stays 0 and is not compared.
    dYxy sceneTruth()
    {
        Instruments::Scene scene;
        std::string error;
        EXPECT_TRUE(Instruments::readSceneFile(Instruments::sceneFilePath(), scene, error)) << error;
        Instruments::DisplayColorimeter meter;
        Instruments::Vec3 xyz {};
        EXPECT_TRUE(meter.measureShown(*scene.display(0), xyz, error)) << error;
        const double sum = xyz[0] + xyz[1] + xyz[2];
        return { xyz[1], xyz[0] / sum, xyz[1] / sum, 0 };
    }

    // As a member it is built before SetUp and destroyed after TearDown, so its backend is ready
    // when the pod is attached.
    podtest::PodRig rig;
};

TEST_F(PodOnScene, AttachesAndMeasuresTheScene)
{
    CMeridelCalibrator calibrator;
    ASSERT_TRUE(calibrator.AutoAttach());
    EXPECT_TRUE(calibrator.attached());
    EXPECT_EQ(calibrator.status(), 0);
    EXPECT_EQ(calibrator.periods(), 12);
    EXPECT_STRNE(calibrator.GetVersionString(), "No Calibrator");
    EXPECT_EQ(calibrator.GetSerialNumber(), 4711);
    char serial[32];
    ASSERT_TRUE(calibrator.GetSerialNumber(serial));
    EXPECT_STREQ(serial, "4711");
    EXPECT_TRUE(calibrator.SetDisplayTechnologyType(CAL_DISPLAY_LCD));
    EXPECT_EQ(calibrator.GetTechnology(), CALIBRATOR_LCD);
    // A refused technology leaves the last accepted one in place, which is why LCD is still
    // expected after both refusals.
    EXPECT_FALSE(calibrator.SetDisplayTechnologyType(static_cast<CAL_DISPLAY_TECHNOLOGY>(5)));
    EXPECT_FALSE(calibrator.SetDisplayTechnologyType(CAL_DISPLAY_AMBIENT));
    EXPECT_EQ(calibrator.GetTechnology(), CALIBRATOR_LCD);
    EXPECT_FALSE(calibrator.IsLuminanceOnlyDevice());

    struct Patch {
        const char* name;
        double r, g, b;
    };
    const Patch patches[] = { { "white", 1, 1, 1 }, { "red", 1, 0, 0 }, { "green", 0, 1, 0 }, { "grey", 0.2, 0.2, 0.2 } };
    for (const auto& p : patches) {
        // The patch must change before the truth and the reading are taken, so that both see the
        // same colour.
        show(p.r, p.g, p.b);
        const dYxy truth = sceneTruth();
        dYxy reading;
        ASSERT_TRUE(calibrator.MeasureYxy(&reading, 1)) << p.name;
        // The tolerance is relative, half a percent: a truth of 120 allows 0.6 either way, and the
        // dark grey patch correspondingly less.
        EXPECT_NEAR(reading.Y, truth.Y, 0.005 * truth.Y) << p.name;
        EXPECT_NEAR(reading.x, truth.x, 0.001) << p.name;
        EXPECT_NEAR(reading.y, truth.y, 0.001) << p.name;
        EXPECT_NEAR(reading.z, 1 - reading.x - reading.y, 1e-9) << p.name;
    }

    dYxy white { 120, 0.3127, 0.329, 0 };
    dRGB rgb;
    EXPECT_TRUE(calibrator.GetRGBfromYxy(&white, &rgb));
    EXPECT_GT(rgb.G, 0);
    EXPECT_TRUE(calibrator.CloseCalibrator());
    EXPECT_FALSE(calibrator.attached());
    // Closing does not leave the status at 0 but puts it back to kNotChosen.
    EXPECT_EQ(calibrator.status(), CMeridelCalibrator::kNotChosen);
}

TEST_F(PodOnScene, AddExistingTakesAnOpenBlock)
{
    pod::CaldataBlock block {};
    char version[256] = {};
    // The pod is opened outside the calibrator, which then takes over the open block instead of
    // opening one itself.
    ASSERT_EQ(pod::qipOpenUSBChroma_M(&block, version, 1), 0);
    CMeridelCalibrator calibrator;
    ASSERT_TRUE(calibrator.AddExisting(&block));
    EXPECT_TRUE(calibrator.attached());
    // Even the very block in use is refused while the calibrator is attached.
    EXPECT_FALSE(calibrator.AddExisting(&block)) << "already attached";
    dYxy reading;
    EXPECT_TRUE(calibrator.MeasureYxy(&reading, 1));
    EXPECT_NEAR(reading.Y, sceneTruth().Y, 0.005 * sceneTruth().Y);
    calibrator.CloseCalibrator();
}

} // namespace
