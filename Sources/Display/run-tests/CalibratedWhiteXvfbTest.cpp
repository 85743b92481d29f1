// A display profile installed on an X server of the test's own with the simulation on: the install
// tool loads the profile's video LUT into the virtual display as well, and the simulated
// colorimeter hanging on it then reads the calibrated white.
#include "InstrumentControllerTestSupport.h"

#include <QTemporaryDir>

#include <optional>

#include <unistd.h>

#include "DisplayProfileUtil.h"
#include "Host/HostScene.h"
#include "Instruments/MeasurementModels.h"
#include "Instruments/VirtualScene.h"
#include "RampedProfile.h"
#include "ScopedEnv.h"
#include "XvfbServer.h"

namespace {

using namespace ControllerTesting;

class CalibratedWhiteXvfbTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        QString why;
        ASSERT_TRUE(server.start(&why)) << "no Xvfb: " << why.toStdString();
        server.setOutput(QStringLiteral("screen"), QByteArray(), true);
        // The install tool is a process of its own: it finds the server through the environment.
        display.emplace("DISPLAY", server.displayName().toUtf8().constData());
        simulation.emplace("VELQUOR_SIMULATION", "1");
        std::string error;
        ASSERT_TRUE(Instruments::ensureDefaultScene(error)) << error;
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override
    {
        // The readings hold framework objects, which the base counts.
        reader.clear();
        // The ramps stay in the scene file: the next test starts from the default scene.
        ::unlink(Instruments::sceneFilePath().c_str());
        simulation.reset();
        display.reset();
        ControllerTest::TearDown();
    }

    // The white the colorimeter reads on display 0, through the controller as the pages measure.
    bool measureWhite(std::vector<double>& xyz)
    {
        reader.clear();
        lm3().measure();
        if (!pumpUntil([this] { return !reader.measurements.empty(); }) || reader.measurements[0].empty())
            return false;
        xyz = reader.measurements[0][0].representationForColorspace("XYZ").values();
        return xyz.size() == 3;
    }

    XvfbServer server;
    std::optional<ScopedEnv> display;
    std::optional<ScopedEnv> simulation;
    QTemporaryDir folder;
    LM3Listener reader;
};

TEST_F(CalibratedWhiteXvfbTest, TheColorimeterReadsTheCalibratedWhite)
{
    ASSERT_TRUE(Host::HostScene::setDisplayProfile(0, VELQUOR_BUILD_PROFILES_DIR "/sRGB-Profile.icc", 120));
    ASSERT_TRUE(Host::HostScene::setShownColor(0, 1, 1, 1));
    SimulatedInstrument& sim = instrument("lm3", "/sim/calibrated-white");
    sim.useSceneFile(Host::HostScene::sceneFilePath().toStdString());
    sim.setMode(ZevrinDevice::kZVDeviceModeSpotEmission);
    sim.plug();
    pump();
    listen(lm3(), reader);
    lm3().beginSequence();
    pump();
    ASSERT_EQ(lm3().currentStep(), 3);

    // The linear profile first: the native white.
    ASSERT_TRUE(DisplayProfileUtil::installLinearProfile(0));
    std::vector<double> native;
    ASSERT_TRUE(measureWhite(native));
    EXPECT_NEAR(native[1], 120, 1.5);

    QString error;
    const QString profile = writeRampedProfile(folder.filePath(QStringLiteral("Calibrated.icc")), 0.8);
    ASSERT_TRUE(DisplayProfileUtil::installProfile(profile, 0, error)) << error.toStdString();
    Instruments::Scene scene;
    std::string why;
    ASSERT_TRUE(Instruments::readSceneFile(Instruments::sceneFilePath(), scene, why)) << why;
    const Instruments::SceneDisplay* shown = scene.display(0);
    ASSERT_NE(shown, nullptr);
    for (int channel = 0; channel < 3; ++channel) {
        ASSERT_FALSE(shown->ramp[size_t(channel)].empty()) << channel;
        EXPECT_NEAR(shown->ramp[size_t(channel)].back(), 0.8, 0.002) << channel;
    }

    // What the display shows for white now is its native drive at 0.8.
    std::vector<double> calibrated;
    ASSERT_TRUE(measureWhite(calibrated));
    Instruments::SceneDisplay unramped = *shown;
    unramped.ramp = {};
    Instruments::DisplayColorimeter reference;
    Instruments::Vec3 expected {};
    ASSERT_TRUE(reference.measure(unramped, { 0.8, 0.8, 0.8 }, expected, why)) << why;
    for (size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(calibrated[k], expected[k], 0.01 * expected[1] + 0.1) << k;
    EXPECT_LT(calibrated[1], 0.7 * native[1]);
    sim.unplug();
    pump();
}

} // namespace
