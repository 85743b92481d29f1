// Measurements on simulated pods that see a display of the virtual scene: the pod's counts come
// from the display's colour through the pod's own matrix and reference ticks, and the driver
// must give the display's Yxy back.
#include "DisplayMeasure.h"
#include "PodMeasure.h"
#include "PodRig.h"
#include "QipFrame.h"
#include "QipMeasure.h"

#include <Instruments/MeasurementModels.h>

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <cstring>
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

namespace {

struct DisplayPod {
    const char* version;
    char letter;
    uint32_t type;
};
constexpr DisplayPod kDisplayPods[] = { { "5.01", 'L', 9 }, { "6.05", 'L', 20 }, { "5.05", 'A', 23 } };

// A flat-panel pod on a scene display: its own tick length, the display-mode command set for the
// types that have it, and counts that keep their resolution in both the edge and the integrated modes.
struct ScenePod {
    ScenePod(PodRig& rig, const DisplayPod& kind, Instruments::SceneDisplay& shown)
        : chip(rig.attach(kind.version))
        , display(shown)
    {
        float m[9];
        sensorMatrix(1e-5, m);
        chip->program(0x200 + kind.type, kind.letter, 13, m);
        chip->putFloat(94, 3.3333333e-7f);
        chip->integrationTicks = 300000000;
        chip->displayCommands = kind.type >= 19;
        chip->halfPeriods = kind.type == 19 || kind.type == 20;
        chip->countModel = kind.type == 20 ? sim::SimulatedColorimeterPod::CountModel::IntegratedDoubled
                                           : sim::SimulatedColorimeterPod::CountModel::Integrated;
        chip->light = [this](std::array<double, 3>& xyz) {
            std::string error;
            Instruments::Vec3 v;
            if (!colorimeter.measureShown(display, v, error))
                return false;
            xyz = { v[0], v[1], v[2] };
            return true;
        };
    }
    std::array<double, 4> expected()
    {
        Instruments::Vec3 xyz;
        std::string error;
        EXPECT_TRUE(colorimeter.measureShown(display, xyz, error)) << error;
        return yxyOf(xyz);
    }
    std::shared_ptr<sim::SimulatedColorimeterPod> chip;
    Instruments::DisplayColorimeter colorimeter;
    Instruments::SceneDisplay& display;
};

void expectYxy(const double Yxy[4], const std::array<double, 4>& expected)
{
    EXPECT_NEAR(Yxy[0], expected[0], expected[0] * 0.005);
    EXPECT_NEAR(Yxy[1], expected[1], 0.001);
    EXPECT_NEAR(Yxy[2], expected[2], 0.001);
}

} // namespace

TEST(PodMeasure, YxyOfTheSceneDisplayOnTheDisplayModeTypes)
{
    const std::pair<const char*, std::array<double, 3>> colours[] = {
        { "white", { 1, 1, 1 } },
        { "red", { 1, 0, 0 } },
        { "green", { 0, 1, 0 } },
        { "blue", { 0, 0, 1 } },
        { "20% grey", { 0.2, 0.2, 0.2 } },
    };
    Instruments::SceneDisplay display;
    display.profilePath = displayProfile();
    display.luminance = 120;
    for (const DisplayPod& kind : kDisplayPods) {
        PodRig rig;
        ScenePod scene(rig, kind, display);
        pod::CaldataBlock block {};
        char text[16] = {};
        ASSERT_EQ(pod::qipOpenUSBChroma_M(&block, text, 1), 0) << kind.type;
        ASSERT_EQ(block.header.calibratorType, kind.type);
        for (const auto& colour : colours) {
            SCOPED_TRACE(std::string(kind.version) + " " + colour.first);
            display.shown = colour.second;
            const std::array<double, 4> expected = scene.expected();
            double Yxy[4] = {};
            ASSERT_EQ(pod::qipMeasureYxy_M(&block, pod::kUnitCandela, Yxy), 0);
            expectYxy(Yxy, expected);
            double simultaneous[4] = {};
            ASSERT_EQ(pod::qipG4CLMeasure_M(&block, pod::kUnitCandela, 1, simultaneous), 0);
            expectYxy(simultaneous, expected);
            double sequential[4] = {};
            ASSERT_EQ(pod::qipG4CLMeasure_M(&block, pod::kUnitCandela, 2, sequential), 0);
            expectYxy(sequential, expected);
            if (kind.type != 23) {
                double luminance = 0;
                ASSERT_EQ(pod::qipMeasureLuminance_M(&block, 0, &luminance), 0);
                EXPECT_NEAR(luminance * pod::kCandelaPerFootLambert, expected[0], expected[0] * 0.005);
            }
        }
        pod::qipCloseCalibrator_M(&block);
    }
}

// On a steady display every edge scheme must land on the plain measurement's colour.
TEST(PodMeasure, DisplayModesAgreeOnASteadyDisplay)
{
    Instruments::SceneDisplay display;
    display.profilePath = displayProfile();
    display.luminance = 120;
    using Call = int (*)(pod::CaldataBlock*, uint16_t, double*);
    const std::pair<const char*, Call> calls[] = {
        { "simultaneous", pod::qipMeasureLCDYxySim_M },
        { "edges per channel", pod::qipMeasureLCDYxySimW_M },
        { "four-step edges", pod::qipMeasureLCDYxySimW4_M },
    };
    for (const std::array<double, 3>& shown : { std::array<double, 3> { 1, 1, 1 }, std::array<double, 3> { 0.2, 0.2, 0.2 } }) {
        PodRig rig;
        ScenePod scene(rig, kDisplayPods[2], display);
        pod::CaldataBlock block {};
        char text[16] = {};
        ASSERT_EQ(pod::qipOpenUSBChroma_M(&block, text, 1), 0);
        display.shown = shown;
        double plain[4] = {};
        ASSERT_EQ(pod::qipMeasureYxy_M(&block, pod::kUnitCandela, plain), 0);
        expectYxy(plain, scene.expected());
        for (const auto& call : calls) {
            SCOPED_TRACE(std::string(call.first) + " at " + std::to_string(shown[0]));
            double Yxy[4] = {};
            ASSERT_EQ(call.second(&block, pod::kUnitCandela, Yxy), 0);
            const std::array<double, 4> reference = { plain[0], plain[1], plain[2], plain[3] };
            expectYxy(Yxy, reference);
            EXPECT_EQ(block.header.timeoutWarning, 0);
        }
        pod::qipCloseCalibrator_M(&block);
    }
}

TEST(PodMeasure, EdgeReadingsThatTimeOutWarnAndCompleteTheResult)
{
    Instruments::SceneDisplay display;
    display.profilePath = displayProfile();
    display.luminance = 120;
    display.shown = { 1, 1, 1 };
    using Call = int (*)(pod::CaldataBlock*, uint16_t, double*);
    for (Call call : { Call(pod::qipMeasureLCDYxySimW_M), Call(pod::qipMeasureLCDYxySimW4_M) }) {
        for (const bool enabled : { false, true }) {
            PodRig rig;
            ScenePod scene(rig, kDisplayPods[2], display);
            for (unsigned c = 0; c < 3; ++c)
                scene.chip->putLong(128 + 4 * c, 40000000);
            pod::CaldataBlock block {};
            char text[16] = {};
            ASSERT_EQ(pod::qipOpenUSBChroma_M(&block, text, 1), 0);
            pod::qipEnableTimeoutWarning_M(&block, enabled);
            scene.chip->edgeTimeout[1] = true;
            double Yxy[4] = {};
            EXPECT_EQ(call(&block, 0, Yxy), enabled ? pod::kPodMeasurementTimeout : pod::kPodOk);
            EXPECT_EQ(block.header.timeoutWarning, 1);
            EXPECT_GT(Yxy[0], 0) << "the result is complete";
            EXPECT_GT(Yxy[1] + Yxy[2] + Yxy[3], 0.99);
            pod::qipCloseCalibrator_M(&block);
        }
    }
}

TEST(PodMeasure, SimultaneousEdgeCountsAndDarkCurrent)
{
    PodRig rig;
    auto chip = rig.attach("5.01");
    chip->program(0x209, 'L');
    chip->putFloat(94, 3.3333333e-7f);
    std::array<double, 3> fl { 1.0, 1.0, 1.0 };
    chip->light = [&](std::array<double, 3>& xyz) {
        for (int c = 0; c < 3; ++c)
            xyz[c] = fl[c] * pod::kCandelaPerFootLambert;
        return true;
    };
    pod::CaldataBlock block {};
    char text[16] = {};
    ASSERT_EQ(pod::qipOpenUSBChroma_M(&block, text, 1), 0);
    ASSERT_EQ(block.header.calibratorType, 9u);

    // Counts above the target: one reading of one edge each.
    double Yxy[4] = {};
    ASSERT_EQ(pod::qipMeasureLCDYxySim_M(&block, 0, Yxy), 0);
    EXPECT_EQ(chip->framesWithCode(13), 1);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(block.header.rgbEdges[c], 1) << c;
    EXPECT_NEAR(Yxy[0], 1.0, 0.005);

    // A bright channel needs more edges than one reading holds: capped at 255.
    fl = { 1e5, 1.0, 1.0 };
    ASSERT_EQ(pod::qipMeasureLCDYxySim_M(&block, 0, Yxy), 0);
    EXPECT_EQ(chip->framesWithCode(13), 3);
    EXPECT_EQ(block.header.rgbEdges[0], 255);
    EXPECT_EQ(block.header.rgbEdges[1], 1);
    EXPECT_NEAR(block.header.periodSignal[0], 1e5, 1e5 * 0.005);

    // Light on one channel during the dark measurement: all three stored, then -600.
    fl = { 3.0, 0.5, 0.25 };
    EXPECT_EQ(pod::qipSetLCDDarkCurrentSim_M(&block), pod::kPodDarkSignalHigh);
    const double stored[3] = { 3.0, 0.5, 0.25 };
    for (unsigned c = 0; c < 3; ++c) {
        EXPECT_NEAR(block.header.darkSignal[c], stored[c], stored[c] * 1e-3) << c;
        uint32_t pattern = 0;
        for (unsigned i = 0; i < 4; ++i)
            pattern = (pattern << 8) | chip->eeprom[103 + 4 * c + i];
        float value;
        std::memcpy(&value, &pattern, 4);
        EXPECT_EQ(value, static_cast<float>(block.header.darkSignal[c])) << c;
    }
    fl = { 0.5, 0.5, 0.25 };
    EXPECT_EQ(pod::qipSetLCDDarkCurrentSim_M(&block), 0);

    // The dark signal is taken off every channel, never below the floor.
    ASSERT_EQ(pod::qipMeasureLCDYxySim_M(&block, 0, Yxy), 0);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(block.header.periodSignal[c], 0.0001, 1e-3) << c;
    pod::qipCloseCalibrator_M(&block);
}

// Types 4 and 9: firmware 4.41 to 4.49 measures with a time-out, and the progressive form adds
// single readings up to the target; both land on the display's colour.
TEST(PodMeasure, TimeOutAndProgressiveFormsOfTheOlderFlatPanelPods)
{
    Instruments::SceneDisplay display;
    display.profilePath = displayProfile();
    display.luminance = 120;
    const DisplayPod timeoutPod = { "4.45", 'L', 9 };
    for (const std::array<double, 3>& shown : { std::array<double, 3> { 1, 1, 1 }, std::array<double, 3> { 0.2, 0.2, 0.2 } }) {
        SCOPED_TRACE(shown[0]);
        display.shown = shown;
        {
            PodRig rig;
            ScenePod scene(rig, timeoutPod, display);
            scene.chip->displayCommands = true;
            pod::CaldataBlock block {};
            char text[16] = {};
            ASSERT_EQ(pod::qipOpenUSBChroma_M(&block, text, 1), 0);
            ASSERT_EQ(block.header.firmwareVersion, 445);
            double Yxy[4] = {};
            ASSERT_EQ(pod::qipMeasureLCDYxySim_M(&block, pod::kUnitCandela, Yxy), 0);
            EXPECT_GT(scene.chip->framesWithCode(16), 0) << "the time-out form answers for this firmware";
            expectYxy(Yxy, scene.expected());

            // Edges missed on green: counted out of the result, and -601 once warnings are on.
            scene.chip->edgeTimeout[1] = true;
            pod::qipEnableTimeoutWarning_M(&block, 1);
            EXPECT_EQ(pod::qipMeasureLCDYxySimTO_M(&block, pod::kUnitCandela, Yxy), pod::kPodMeasurementTimeout);
            EXPECT_NE(block.header.simTimeoutFlags[1], 0);
            EXPECT_EQ(block.header.simTimeoutFlags[0], 0);
            expectYxy(Yxy, scene.expected());
            pod::qipCloseCalibrator_M(&block);
        }
        {
            PodRig rig;
            ScenePod scene(rig, kDisplayPods[0], display);
            pod::CaldataBlock block {};
            char text[16] = {};
            ASSERT_EQ(pod::qipOpenUSBChroma_M(&block, text, 1), 0);
            double Yxy[4] = {};
            ASSERT_EQ(pod::qipMeasureYxyProgressive_M(&block, pod::kUnitCandela, Yxy), 0);
            expectYxy(Yxy, scene.expected());
            EXPECT_GT(block.header.progressiveStep[0], 1);
            pod::qipCloseCalibrator_M(&block);
        }
    }
}
