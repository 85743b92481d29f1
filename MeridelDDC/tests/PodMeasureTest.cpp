// Measurements on simulated pods that see a display of the virtual scene: the pod's counts come
// from the display's colour through the pod's own matrix and reference ticks, and the driver
// must give the display's Yxy back.
#include "PodMeasure.h"
#include "PodRig.h"
#include "QipFrame.h"
#include "QipMeasure.h"

#include <Instruments/MeasurementModels.h>

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <string>
#include <unistd.h>

using namespace meridel;
using podtest::PodRig;

namespace {

std::string displayProfile()
{
    static const std::string path = [] {
        const std::string p = ::testing::TempDir() + "pod-measure-display-" + std::to_string(::getpid()) + ".icc";
        cmsCIExyY white;
        cmsWhitePointFromTemp(&white, 6504);
        const cmsCIExyYTRIPLE primaries = { { 0.64, 0.33, 1 }, { 0.30, 0.60, 1 }, { 0.15, 0.06, 1 } };
        cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
        cmsToneCurve* curves[3] = { gamma, gamma, gamma };
        cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
        cmsSetProfileVersion(profile, 2.1);
        cmsSaveProfileToFile(profile, p.c_str());
        cmsCloseProfile(profile);
        cmsFreeToneCurve(gamma);
        return p;
    }();
    return path;
}

std::array<double, 4> yxyOf(const Instruments::Vec3& xyz)
{
    const double sum = xyz[0] + xyz[1] + xyz[2];
    return { xyz[1], xyz[0] / sum, xyz[1] / sum, xyz[2] / sum };
}

// A sensor matched to the display's primaries (no channel reads negative light), scaled so that
// the counts keep their resolution.
void sensorMatrix(double scale, float out[9])
{
    const double m[9] = { 0.4124, 0.3576, 0.1805, 0.2126, 0.7152, 0.0722, 0.0193, 0.1192, 0.9505 };
    for (int i = 0; i < 9; ++i)
        out[i] = static_cast<float>(m[i] * scale);
}

} // namespace

TEST(PodMeasure, YxyOfTheSceneDisplayOnEveryXyzType)
{
    struct PodKind {
        const char* version;
        char letter;
        uint32_t type;
        sim::SimulatedColorimeterPod::CountModel model;
        double matrixScale;
    } kinds[] = {
        { "5.01", 'x', 4, sim::SimulatedColorimeterPod::CountModel::Integrated, 1e-8 },
        { "3.10", 'x', 11, sim::SimulatedColorimeterPod::CountModel::Raw, 1e-5 },
        { "6.05", 'x', 19, sim::SimulatedColorimeterPod::CountModel::IntegratedDoubled, 1e-8 },
    };
    struct Colour {
        const char* name;
        std::array<double, 3> rgb;
    } colours[] = {
        { "white", { 1, 1, 1 } },
        { "red", { 1, 0, 0 } },
        { "green", { 0, 1, 0 } },
        { "blue", { 0, 0, 1 } },
        { "20% grey", { 0.2, 0.2, 0.2 } },
    };
    Instruments::DisplayColorimeter colorimeter;
    Instruments::SceneDisplay display;
    display.profilePath = displayProfile();
    display.luminance = 120;
    for (const PodKind& kind : kinds) {
        PodRig rig;
        auto chip = rig.attach(kind.version);
        float m[9];
        sensorMatrix(kind.matrixScale, m);
        chip->program(0x100 + kind.type, kind.letter, 13, m);
        chip->integrationTicks = 3000000;
        chip->countModel = kind.model;
        chip->light = [&](std::array<double, 3>& xyz) {
            std::string error;
            Instruments::Vec3 v;
            if (!colorimeter.measureShown(display, v, error))
                return false;
            xyz = { v[0], v[1], v[2] };
            return true;
        };
        pod::CaldataBlock block {};
        char text[16] = {};
        ASSERT_EQ(pod::qipOpenUSBChroma_M(&block, text, 1), 0) << kind.type;
        ASSERT_EQ(block.header.calibratorType, kind.type);
        for (const Colour& colour : colours) {
            SCOPED_TRACE(std::string(kind.version) + " " + colour.name);
            display.shown = colour.rgb;
            Instruments::Vec3 expectedXyz;
            std::string error;
            ASSERT_TRUE(colorimeter.measureShown(display, expectedXyz, error)) << error;
            const std::array<double, 4> expected = yxyOf(expectedXyz);
            double Yxy[4] = {};
            ASSERT_EQ(pod::qipMeasureYxy_M(&block, pod::kUnitCandela, Yxy), 0);
            EXPECT_NEAR(Yxy[0], expected[0], expected[0] * 0.005);
            EXPECT_NEAR(Yxy[1], expected[1], 0.001);
            EXPECT_NEAR(Yxy[2], expected[2], 0.001);
            double luminance = 0;
            ASSERT_EQ(pod::qipMeasureLuminance_M(&block, 0, &luminance), 0);
            EXPECT_NEAR(luminance * pod::kCandelaPerFootLambert, expected[0], expected[0] * 0.005) << "unit 0 is foot-lamberts";
        }
        pod::qipCloseCalibrator_M(&block);
    }
}

TEST(PodMeasure, ErrorsOfTheMeasurementPath)
{
    PodRig rig;
    auto chip = rig.attach("5.01");
    chip->program(1, 'x');
    chip->integrationTicks = 3000000;
    pod::CaldataBlock block {};
    char text[16] = {};
    double Yxy[4] = { 9, 9, 9, 9 };
    EXPECT_EQ(pod::qipMeasureYxy_M(&block, 1, Yxy), pod::kPodNotOpen);
    ASSERT_EQ(pod::qipOpenUSBChroma_M(&block, text, 1), 0);

    chip->channelCounts = { 0, 0, 0 };
    EXPECT_EQ(pod::qipMeasureYxy_M(&block, 1, Yxy), pod::kPodZeroSum);
    EXPECT_EQ(Yxy[1], 0);
    EXPECT_EQ(Yxy[2], 0);
    EXPECT_EQ(Yxy[3], 0);

    chip->shortReplies = true;
    EXPECT_EQ(pod::qipMeasureYxy_M(&block, 1, Yxy), pod::kPodShortReply);
    chip->shortReplies = false;

    block.header.numFreqPeriods = 5;
    chip->refreshHz = 0;
    double hz = 7;
    EXPECT_EQ(pod::qipMeasureMonitorFrequency_M(&block, &hz), pod::kPodNoRefreshSignal);
    EXPECT_EQ(hz, 0);
    chip->refreshHz = 60;
    ASSERT_EQ(pod::qipMeasureMonitorFrequency_M(&block, &hz), 0);
    EXPECT_NEAR(hz, 60.0, 0.01);

    ASSERT_EQ(pod::qipSetIntegrationTime_M(&block, 0.5), 0);
    double seconds = 0;
    ASSERT_EQ(pod::qipGetIntegrationTime_M(&block, &seconds), 0);
    EXPECT_NEAR(seconds, 0.5, 1e-6);
    EXPECT_EQ(block.header.integrationTicks, chip->integrationTicks);

    block.header.integrationTicks = 0;
    EXPECT_EQ(pod::qipMeasureYxy_M(&block, 1, Yxy), pod::kPodZeroIntegrationTime);
    pod::qipCloseCalibrator_M(&block);

    // Mode 7 of the G4 measurement sends nothing.
    PodRig g4Rig;
    auto g4 = g4Rig.attach("5.05");
    g4->program(2, 'A');
    pod::CaldataBlock g4Block {};
    ASSERT_EQ(pod::qipOpenUSBChroma_M(&g4Block, text, 1), 0);
    g4->frames.clear();
    double g4Yxy[4] = { 9, 9, 9, 9 };
    EXPECT_EQ(pod::qipG4CLMeasure_M(&g4Block, 1, 7, g4Yxy), pod::kPodZeroSum);
    EXPECT_TRUE(g4->frames.empty());
    for (double v : g4Yxy)
        EXPECT_EQ(v, 0);
    pod::qipCloseCalibrator_M(&g4Block);
}

TEST(PodMeasure, OverRangeOfAFrequencyLockedPod)
{
    PodRig rig;
    auto chip = rig.attach("3.10");
    chip->program(3, 'x');
    chip->putExtendedLong(156, 1000);
    chip->putExtendedLong(160, 1000);
    chip->putExtendedLong(164, 1000);
    pod::CaldataBlock block {};
    char text[16] = {};
    ASSERT_EQ(pod::qipOpenUSBChroma_M(&block, text, 1), 0);
    EXPECT_EQ(block.header.overrangeThreshold[0], 1000);
    chip->channelCounts = { 500, 1000, 20 };
    double Yxy[4] = {};
    EXPECT_EQ(pod::qipMeasureYxy_M(&block, 0, Yxy), pod::kPodOverRange);
    EXPECT_EQ(block.header.overrangeFlags, 2);
    EXPECT_GT(Yxy[0], 0) << "the colour is written before the over-range is reported";
    pod::qipCloseCalibrator_M(&block);
}

TEST(PodMeasure, DarkCurrentIsStoredBigEndianAndResetWritesOnlyWhatDiffers)
{
    PodRig rig;
    auto chip = rig.attach("5.02");
    chip->program(4, 'L');
    pod::CaldataBlock block {};
    rig.openRaw(block, 9);
    const double values[3] = { 1.5, 2.5, 3.5 };
    ASSERT_EQ(pod::ChromaStoreDarkCurrent_M(&block, values), 0);
    const std::vector<uint8_t> stored(chip->eeprom.begin() + 103, chip->eeprom.begin() + 115);
    EXPECT_EQ(stored, (std::vector<uint8_t> { 0x3F, 0xC0, 0, 0, 0x40, 0x20, 0, 0, 0x40, 0x60, 0, 0 }));
    EXPECT_EQ(block.header.darkSignal[2], 3.5);

    ASSERT_EQ(pod::ChromaResetDarkCurrent_M(&block), 0);
    EXPECT_EQ(block.header.darkSignal[0], 0);
    chip->frames.clear();
    ASSERT_EQ(pod::ChromaResetDarkCurrent_M(&block), 0);
    EXPECT_EQ(chip->framesWithCode(7), 0) << "zeros already there: only reads";
    EXPECT_EQ(chip->framesWithCode(8), 12);

    block.header.calibratorType = 7;
    EXPECT_EQ(pod::ChromaStoreDarkCurrent_M(&block, values), pod::kPodNotSupported);
    block.header.isOpen = 0;
    EXPECT_EQ(pod::ChromaStoreDarkCurrent_M(&block, values), pod::kPodNotOpen);
    pod::IOClose_M(&block);
}
