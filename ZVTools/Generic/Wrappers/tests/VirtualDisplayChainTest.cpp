// A display profiled without hardware: the simulated colorimeter reads patches of the virtual
// display, the colour value model turns its readings into measured colours, and the engine's display
// profile builder makes a profile that reproduces the virtual display.
#include <cmath>

#include "DisplayProfileWrapper.h"
#include "Instruments/SimulatedFamilies.h"
#include "Instruments/SpectralModel.h"
#include "MeasuredColorValue.h"
#include "Measurement.h"
#include "Patch.h"
#include "RgbColorValue.h"
#include "WrappersTestSupport.h"

namespace {

struct Readings : Instruments::InstrumentSink {
    std::vector<Instruments::SimResponse> responses;
    void postStatus(const Instruments::SimDeviceRecord&) override { }
    void postClose(const std::string&) override { }
    void postResponse(const Instruments::SimResponse& r) override { responses.push_back(r); }
};

// The virtual display: a version 2 matrix/shaper profile with its own white, 120 cd/m2.
QString makeVirtualDisplay(const QString& file)
{
    cmsCIExyY white;
    cmsWhitePointFromTemp(&white, 6500);
    const cmsCIExyYTRIPLE primaries = { { 0.655, 0.335, 1 }, { 0.305, 0.62, 1 }, { 0.148, 0.058, 1 } };
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
    cmsToneCurve* curves[3] = { curve, curve, curve };
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsSetProfileVersion(profile, 2.1);
    cmsSaveProfileToFile(profile, file.toUtf8().constData());
    cmsCloseProfile(profile);
    cmsFreeToneCurve(curve);
    return file;
}

class VirtualDisplayChainTest : public WrappersTest {
protected:
    void TearDown() override
    {
        options.releaseProfileObject();
        WrappersTest::TearDown();
    }
    DisplayProfileObjectState options;
};

TEST_F(VirtualDisplayChainTest, AProfileOfTheVirtualDisplayReproducesIt)
{
    Instruments::Scene scene;
    Instruments::SceneDisplay& display = scene.displayForUpdate(0);
    display.profilePath = makeVirtualDisplay(path(QStringLiteral("virtual.icc"))).toStdString();
    display.luminance = 120;

    Readings sink;
    Instruments::SimulatedLm3 colorimeter("/sim/lm3/1", &sink);
    colorimeter.useScene(scene);
    colorimeter.plug();
    // The patch window shows each colour, then the colorimeter reads it.
    const auto read = [&](double r, double g, double b) {
        scene.displayForUpdate(0).shown = { r / 255, g / 255, b / 255 };
        colorimeter.useScene(scene);
        sink.responses.clear();
        Instruments::SimCommand measure;
        measure.name = "Measure";
        measure.devicePath = "/sim/lm3/1";
        colorimeter.handleCommand(measure);
        EXPECT_EQ(sink.responses.size(), 1u);
        auto* value = new ZVCT::MeasuredColorValue(eIlluminationEmissive, nullptr);
        const ZevrinDevice::Measurement m(
            ZVMeasurementSetGetMeasurementAtIndex(sink.responses.at(0).measurements->get(), 0), false);
        EXPECT_TRUE(value->addColorValues(m));
        return value;
    };

    QList<ZVCT::Patch> patches;
    const double levels[] = { 0, 64, 128, 191, 255 };
    for (double r : levels)
        for (double g : levels)
            for (double b : levels) {
                ZVCT::Patch patch;
                patch.addTargetColor(new ZVCT::RgbColorValue(r, g, b));
                patch.addMeasuredColor(read(r, g, b));
                patches.append(patch);
            }
    ASSERT_EQ(patches.size(), 125);

    options.createProfileDisplayParams = [](int) -> ZVProfileDisplayParamsRef {
        KLStatus st = KL_FAILURE;
        return ZVProfileDisplayParamsCreate(&st);
    };
    ZVDisplayProfileObjectRef object = options.updateProfileObject(1);
    ASSERT_TRUE(object);
    ASSERT_TRUE(DisplayProfileWrapper::setPatches(object, patches));
    ASSERT_TRUE(DisplayProfileWrapper::buildProfile(object));
    const QString built = path(QStringLiteral("built.icc"));
    ASSERT_TRUE(DisplayProfileWrapper::saveProfile(object, QStringLiteral("<cc:CxF/>"), built));

    // Both displays seen the same way: absolute, white at the luminance, Lab relative to the
    // virtual display's white.
    Instruments::SceneDisplay rebuilt = display;
    rebuilt.profilePath = built.toStdString();
    Instruments::DisplayColorimeter model;
    Instruments::Vec3 white;
    std::string error;
    ASSERT_TRUE(model.measure(display, { 1, 1, 1 }, white, error)) << error;
    unsigned seed = 20;
    double worst = 0;
    for (int i = 0; i < 20; ++i) {
        std::array<double, 3> rgb;
        for (double& v : rgb) {
            seed = seed * 1103515245u + 12345u;
            v = double((seed >> 8) % 256) / 255;
        }
        Instruments::Vec3 expected, got;
        ASSERT_TRUE(model.measure(display, rgb, expected, error)) << error;
        ASSERT_TRUE(model.measure(rebuilt, rgb, got, error)) << error;
        const double dE
            = Instruments::deltaE2000(Instruments::xyzToLab(expected, white), Instruments::xyzToLab(got, white));
        worst = std::max(worst, dE);
        EXPECT_LT(dE, 1.0) << rgb[0] * 255 << " " << rgb[1] * 255 << " " << rgb[2] * 255;
    }
    RecordProperty("worstDeltaE2000", std::to_string(worst));
}

} // namespace
