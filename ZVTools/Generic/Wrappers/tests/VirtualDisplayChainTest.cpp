// A display profiled without hardware: the simulated colorimeter reads patches of the virtual
// display through the in-process hub, the colour value model turns its readings into measured
// colours, and the engine's display profile builder makes a profile that reproduces the virtual
// display.
#include <QThread>

#include <cmath>
#include <functional>

#include "DisplayProfileWrapper.h"
#include "Instruments/InstrumentClient.h"
#include "Instruments/SpectralModel.h"
#include "MeasuredColorValue.h"
#include "Measurement.h"
#include "Patch.h"
#include "RgbColorValue.h"
#include "WrappersTestSupport.h"
#include "ZevrinDevice/ZVTesting.h"

namespace {

// What the program hears of the colorimeter.
struct Readings {
    ZVDeviceRef device = nullptr;
    std::vector<ZVDeviceCommandResponseRef> responses;
    static void onDevice(void* self, ZVDeviceRef device, ZVDeviceNotificationKind kind)
    {
        static_cast<Readings*>(self)->device = kind == kZVDeviceNotificationDisappeared ? nullptr : device;
    }
    static void onResponse(void* self, ZVDeviceCommandResponseRef response)
    {
        ZVRetain(response);
        static_cast<Readings*>(self)->responses.push_back(response);
    }
    void clear()
    {
        for (ZVDeviceCommandResponseRef r : responses)
            ZVRelease(r);
        responses.clear();
    }
};

// Passes of the program's center until the condition holds or a few seconds have gone.
bool pumpUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 5000; ++i) {
        ZVDeviceCenterRunLoopOnce(ZVDeviceCenterGetDistributedCenter());
        if (done())
            return true;
        QThread::msleep(1);
    }
    return false;
}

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
        if (profileObject)
            ZVDisplayProfileObjectRefRelease(profileObject);
        WrappersTest::TearDown();
    }
    // Made from the engine's own default parameters: the chain under test is the measurement's.
    ZVDisplayProfileObjectRef profileObject = nullptr;
};

TEST_F(VirtualDisplayChainTest, AProfileOfTheVirtualDisplayReproducesIt)
{
    Instruments::Scene scene;
    Instruments::SceneDisplay& display = scene.displayForUpdate(0);
    display.profilePath = makeVirtualDisplay(path(QStringLiteral("virtual.icc"))).toStdString();
    display.luminance = 120;

    ZVTestSelectTransport(kZVTestTransportHub);
    ZVDeviceCenterRef center = ZVDeviceCenterGetDistributedCenter();
    Readings readings;
    ZVStringRef lm3 = ZVConstStringCreateWithCString("lm3");
    ZVDeviceCenterRegisterDeviceObserver(center, &readings, lm3, &Readings::onDevice);
    ZVDeviceCenterRegisterCommandResponseObserver(center, &readings, lm3, &Readings::onResponse, true);
    auto colorimeter = Instruments::InstrumentClient::create("lm3", "/sim/lm3/1");
    ASSERT_TRUE(colorimeter);
    colorimeter->instrument().useScene(scene);
    colorimeter->instrument().plug();
    ASSERT_TRUE(pumpUntil([&] { return readings.device != nullptr; }));
    // The patch window shows each colour, then the program measures it.
    const auto read = [&](double r, double g, double b) {
        scene.displayForUpdate(0).shown = { r / 255, g / 255, b / 255 };
        colorimeter->instrument().useScene(scene);
        readings.clear();
        EXPECT_TRUE(ZVDeviceSendMeasureCommand(readings.device));
        EXPECT_TRUE(pumpUntil([&] { return !readings.responses.empty(); }));
        auto* value = new ZVCT::MeasuredColorValue(eIlluminationEmissive, nullptr);
        if (readings.responses.empty())
            return value;
        EXPECT_EQ(ZVDeviceCommandResponseGetCode(readings.responses[0]), 0);
        ZVMeasurementSetRef set = ZVDeviceCommandResponseCopyMeasurementSet(readings.responses[0]);
        EXPECT_TRUE(
            value->addColorValues(ZevrinDevice::Measurement(ZVMeasurementSetGetMeasurementAtIndex(set, 0), false)));
        if (set)
            ZVRelease(set);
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
    readings.clear();
    colorimeter.reset();
    pumpUntil([&] { return readings.device == nullptr; });
    ZVDeviceCenterUnregisterObserver(center, &readings);

    KLStatus created = KL_FAILURE;
    ZVProfileDisplayParamsRef params = ZVProfileDisplayParamsCreate(&created);
    profileObject = ZVDisplayProfileObjectRefCreate(params, &created);
    ZVProfileDisplayParamsRelease(params);
    ZVDisplayProfileObjectRef object = profileObject;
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
