#include "Instruments/MeasurementModels.h"
#include "Instruments/SpectralModel.h"
#include "Instruments/VirtualScene.h"
#include "LowLevel/SkarnellProtocol.h"
#include "SimulatedFixture.h"

#include <gtest/gtest.h>

using namespace SkarnellTest;

class PlacementTest : public SimulatedFixture { };

// Placed on a patch of the scene's printed chart, the TK40 measures what the virtual printer prints.
TEST_F(PlacementTest, MeasuresThePrintedPatch)
{
    ::setenv("VELQUOR_APP_DIR", VELQUOR_BUILD_PROFILES_DIR "/..", 1);
    Instruments::Scene scene;
    Instruments::SceneChart chart;
    chart.name = "proof";
    chart.colorSpace = "CMYK";
    chart.patches.push_back({ 1, 0, 0, { 0, 0, 0, 0 } });
    chart.patches.push_back({ 1, 0, 1, { 80, 10, 0, 0 } });
    scene.placeChart(chart);
    ASSERT_TRUE(Instruments::writeSceneFile(Instruments::sceneFilePath(), scene));
    {
        Instruments::Scene back;
        std::string why;
        ASSERT_TRUE(Instruments::readSceneFile(Instruments::sceneFilePath(), back, why)) << why;
    }

    Instruments::VirtualPrinter printer;
    Instruments::PatchReading reading;
    std::string error;
    ASSERT_TRUE(printer.measure(scene, chart, chart.patches[1], Instruments::Illumination::M2, reading, error))
        << error;

    auto instrument = attach("1-1");
    instrument->PlaceOnPatch({ "proof", 1, 0, 1 });
    SkarnellProtocol protocol;
    protocol.OpenDevice(0);
    Lab3 labA {}, labD65 {};
    SK_ApertureType aperture = 0;
    ASSERT_EQ(protocol.GetLab(labA, labD65, aperture), 0);

    const Instruments::Vec3 expected = Instruments::reflectanceLab(
        reading.reflectance, Instruments::ReflectanceIlluminant::D65, Instruments::ReflectanceObserver::TenDegree);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(labD65[c], expected[c], 1e-3);
    EXPECT_LT(labD65[2], -20.0); // a cyan ink reads blue-green, not the default grey
    EXPECT_NE(labA[1], labD65[1]);

    instrument->PlaceOnPatch({ "proof", 1, 5, 5 }); // no patch there
    EXPECT_EQ(protocol.GetLab(labA, labD65, aperture), 25);
    EXPECT_EQ(protocol.TriggerMeasurement(0), 25);
    EXPECT_EQ(instrument->RecordCount(), 0u);
}
