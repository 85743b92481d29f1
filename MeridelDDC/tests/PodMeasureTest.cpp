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

// Writes an RGB profile to the temporary directory on the first call and returns its path on every
// call. The static initialiser runs once per process, and the process id in the name keeps test
// processes running side by side from overwriting each other's file.
std::string displayProfile()
{
    static const std::string path = [] {
        const std::string p = ::testing::TempDir() + "pod-measure-display-" + std::to_string(::getpid()) + ".icc";
        cmsCIExyY white;
        cmsWhitePointFromTemp(&white, 6504);
        // The sRGB primaries as x, y and a relative Y of 1; the profile library scales them so
        // that together they give the white point set above.
        const cmsCIExyYTRIPLE primaries = { { 0.64, 0.33, 1 }, { 0.30, 0.60, 1 }, { 0.15, 0.06, 1 } };
        cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
        cmsToneCurve* curves[3] = { gamma, gamma, gamma };
        cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
        cmsSetProfileVersion(profile, 2.1);
        cmsSaveProfileToFile(profile, p.c_str());
        cmsCloseProfile(profile);
        // The three channels share one curve, and the profile keeps its own copy, so the curve is
        // freed exactly once.
        cmsFreeToneCurve(gamma);
        return p;
    }();
    return path;
}

// Gives Y, x, y and z in the order of the driver's four-element result: XYZ of 1, 2, 3 becomes 2,
// 1/6, 1/3, 1/2. The sum must not be 0, so callers need a display that shows some light.
std::array<double, 4> yxyOf(const Instruments::Vec3& xyz)
{
    const double sum = xyz[0] + xyz[1] + xyz[2];
    return { xyz[1], xyz[0] / sum, xyz[1] / sum, xyz[2] / sum };
}

// A sensor matched to the display's primaries (no channel reads negative light), scaled so that
// the counts keep their resolution.
void sensorMatrix(double scale, float out[9])
{
    // The linear sRGB to XYZ matrix, row by row. The pod's counts are found by going backwards
    // through it, so a smaller scale means larger counts: 1e-8 gives a thousand times the counts
    // of 1e-5 for the same light.
    const double m[9] = { 0.4124, 0.3576, 0.1805, 0.2126, 0.7152, 0.0722, 0.0193, 0.1192, 0.9505 };
    for (int i = 0; i < 9; ++i)
        out[i] = static_cast<float>(m[i] * scale);
}

} // namespace

// The loop is closed through one virtual display: the simulated pod turns its light into counts,
// the driver turns the counts back into a colour, and the display colorimeter gives the reference.
// Each of the three types delivers its counts in a different form, which the driver has to undo.
TEST(PodMeasure, YxyOfTheSceneDisplayOnEveryXyzType)
{
    struct PodKind {
        const char* version;
        char letter;
        uint32_t type;
        // Must fit the type, because the driver decides from the type how to read the counts. A
        // wrong pairing, such as plain integrated counts on type 19, would shift the luminance by
        // a constant factor.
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
    // Declared outside the loops and captured by reference in the light callback, so assigning
    // display.shown later changes what an already open pod sees.
    Instruments::SceneDisplay display;
    display.profilePath = displayProfile();
    display.luminance = 120;
    for (const PodKind& kind : kinds) {
        PodRig rig;
        auto chip = rig.attach(kind.version);
        float m[9];
        sensorMatrix(kind.matrixScale, m);
        // The matrix goes into the EEPROM before the open, because initialisation copies it into
        // the header that the measurements use.
        chip->program(0x100 + kind.type, kind.letter, 13, m);
        // About one second at 333 ns a tick.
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
            // Luminance is compared relatively and chromaticity absolutely: 120 cd/m2 may be off
            // by 0.6, while x and y may differ by 0.001 at any brightness.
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

// Goes through the failures one at a time on a single open block, so each fault is switched off or
// overwritten before the next call. The fixed counts replace a light source here.
TEST(PodMeasure, ErrorsOfTheMeasurementPath)
{
    PodRig rig;
    auto chip = rig.attach("5.01");
    chip->program(1, 'x');
    chip->integrationTicks = 3000000;
    pod::CaldataBlock block {};
    char text[16] = {};
    // Nonzero start values show that the zero-sum case really writes 0 to x, y and z and does not
    // leave the array as it was.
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

    // The frequency measurement takes its number of periods from the header, so the field is
    // filled before the first call.
    block.header.numFreqPeriods = 5;
    chip->refreshHz = 0;
    double hz = 7;
    EXPECT_EQ(pod::qipMeasureMonitorFrequency_M(&block, &hz), pod::kPodNoRefreshSignal);
    // Without a refresh signal the output is set to 0, so the 7 from before cannot be mistaken for
    // a frequency.
    EXPECT_EQ(hz, 0);
    chip->refreshHz = 60;
    ASSERT_EQ(pod::qipMeasureMonitorFrequency_M(&block, &hz), 0);
    EXPECT_NEAR(hz, 60.0, 0.01);

    ASSERT_EQ(pod::qipSetIntegrationTime_M(&block, 0.5), 0);
    double seconds = 0;
    ASSERT_EQ(pod::qipGetIntegrationTime_M(&block, &seconds), 0);
    // The time is stored as a whole number of ticks, so half a second comes back rounded. The
    // tolerance of 1 microsecond is about three ticks of 333 ns.
    EXPECT_NEAR(seconds, 0.5, 1e-6);
    EXPECT_EQ(block.header.integrationTicks, chip->integrationTicks);

    // Only the header's copy is cleared; the pod still holds its count. The refusal therefore
    // comes from the driver's own check of the header.
    block.header.integrationTicks = 0;
    EXPECT_EQ(pod::qipMeasureYxy_M(&block, 1, Yxy), pod::kPodZeroIntegrationTime);
    pod::qipCloseCalibrator_M(&block);

    // Mode 7 of the G4 measurement sends nothing.
    PodRig g4Rig;
    auto g4 = g4Rig.attach("5.05");
    g4->program(2, 'A');
    pod::CaldataBlock g4Block {};
    ASSERT_EQ(pod::qipOpenUSBChroma_M(&g4Block, text, 1), 0);
    // Drops the frames sent by the open, so that an empty list afterwards proves the call itself
    // sent nothing.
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
    // One limit per channel, four bytes apart. They are written before the open because the
    // header's thresholds are loaded during initialisation.
    chip->putExtendedLong(156, 1000);
    chip->putExtendedLong(160, 1000);
    chip->putExtendedLong(164, 1000);
    pod::CaldataBlock block {};
    char text[16] = {};
    ASSERT_EQ(pod::qipOpenUSBChroma_M(&block, text, 1), 0);
    EXPECT_EQ(block.header.overrangeThreshold[0], 1000);
    // Channel 1 reaches its limit of 1000 exactly and already counts as over range. Flags hold one
    // bit per channel, so channel 1 alone gives 2.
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
    // Opened by hand as type 9 without initialisation, so the header holds no dark signal taken
    // from the EEPROM.
    rig.openRaw(block, 9);
    const double values[3] = { 1.5, 2.5, 3.5 };
    ASSERT_EQ(pod::ChromaStoreDarkCurrent_M(&block, values), 0);
    const std::vector<uint8_t> stored(chip->eeprom.begin() + 103, chip->eeprom.begin() + 115);
    // Each value is a 32-bit float with its most significant byte first: 1.5 is 0x3FC00000, 2.5 is
    // 0x40200000 and 3.5 is 0x40600000.
    EXPECT_EQ(stored, (std::vector<uint8_t> { 0x3F, 0xC0, 0, 0, 0x40, 0x20, 0, 0, 0x40, 0x60, 0, 0 }));
    EXPECT_EQ(block.header.darkSignal[2], 3.5);

    ASSERT_EQ(pod::ChromaResetDarkCurrent_M(&block), 0);
    EXPECT_EQ(block.header.darkSignal[0], 0);
    // The first reset had to replace the stored values; after clearing the log, the second one
    // finds zeros and should compare without writing.
    chip->frames.clear();
    ASSERT_EQ(pod::ChromaResetDarkCurrent_M(&block), 0);
    EXPECT_EQ(chip->framesWithCode(7), 0) << "zeros already there: only reads";
    // Three floats of four bytes, read one byte per frame, make 12 reads.
    EXPECT_EQ(chip->framesWithCode(8), 12);

    block.header.calibratorType = 7;
    EXPECT_EQ(pod::ChromaStoreDarkCurrent_M(&block, values), pod::kPodNotSupported);
    block.header.isOpen = 0;
    EXPECT_EQ(pod::ChromaStoreDarkCurrent_M(&block, values), pod::kPodNotOpen);
    // The test cleared isOpen itself, and the normal close refuses a block that is not open, so
    // the connection is released at the transport level.
    pod::IOClose_M(&block);
}

namespace {

struct DisplayPod {
    const char* version;
    char letter;
    uint32_t type;
};
// Other tests pick rows by index, 0 for type 9 and 2 for type 23, so the order matters.
constexpr DisplayPod kDisplayPods[] = { { "5.01", 'L', 9 }, { "6.05", 'L', 20 }, { "5.05", 'A', 23 } };

// A flat-panel pod on a scene display: its own tick length, the display-mode command set for the
// types that have it, and counts that keep their resolution in both the edge and the integrated modes.
struct ScenePod {
    // The light callback keeps a pointer to this object and reads the caller's display through it.
    // The object must therefore stay in place, and the display must outlive it, for as long as the
    // pod is measured.
    ScenePod(PodRig& rig, const DisplayPod& kind, Instruments::SceneDisplay& shown)
        : chip(rig.attach(kind.version))
        , display(shown)
    {
        float m[9];
        sensorMatrix(1e-5, m);
        chip->program(0x200 + kind.type, kind.letter, 13, m);
        // Written after program, which fills in the rest of the image. A tick of a third of a
        // microsecond puts the one-second target at about 3000000 ticks.
        chip->putFloat(94, 3.3333333e-7f);
        // A hundred times the ticks used with the 1e-8 matrices. With the coarser scale of 1e-5
        // the integrated counts would otherwise be too small to meet the tolerance on dim colours.
        chip->integrationTicks = 300000000;
        chip->displayCommands = kind.type >= 19;
        chip->halfPeriods = kind.type == 19 || kind.type == 20;
        // Type 20 delivers doubled counts, as type 19 does in the test above; types 9 and 23
        // deliver them plain.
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
        // A nonfatal check, because the fatal form returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(colorimeter.measureShown(display, xyz, error)) << error;
        return yxyOf(xyz);
    }
    std::shared_ptr<sim::SimulatedColorimeterPod> chip;
    Instruments::DisplayColorimeter colorimeter;
    Instruments::SceneDisplay& display;
};

// The one place for the tolerances of the display-mode tests. The array's fourth value, z, is not
// compared, since x, y and z add up to 1.
void expectYxy(const double Yxy[4], const std::array<double, 4>& expected)
{
    EXPECT_NEAR(Yxy[0], expected[0], expected[0] * 0.005);
    EXPECT_NEAR(Yxy[1], expected[1], 0.001);
    EXPECT_NEAR(Yxy[2], expected[2], 0.001);
}

} // namespace

// Measures each colour four ways on types 9, 20 and 23: plain, modes 1 and 2 of the G4 call, and
// luminance alone. All must agree with the scene, although the modes time sensor edges and the
// plain form counts over a fixed time.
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
            double luminance = 0;
            ASSERT_EQ(pod::qipMeasureLuminance_M(&block, 0, &luminance), 0);
            // Unit 0 returns foot-lamberts, so the value is converted before it is compared with
            // the scene's candelas.
            EXPECT_NEAR(luminance * pod::kCandelaPerFootLambert, expected[0], expected[0] * 0.005);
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
    // Entries with the common signature are listed directly; those that need a mode or edge counts
    // are wrapped in lambdas that fix the extra arguments.
    const std::pair<const char*, Call> calls[] = {
        { "simultaneous", pod::qipMeasureLCDYxySim_M },
        { "edges per channel", pod::qipMeasureLCDYxySimW_M },
        { "four-step edges", pod::qipMeasureLCDYxySimW4_M },
        { "16-bit periods one channel at a time", pod::qipMeasureLCDYxySeqW_M },
        { "fixed edges",
            [](pod::CaldataBlock* b, uint16_t unit, double* Yxy) {
                // Forty edges for each channel, given by the caller instead of being derived from
                // a first reading.
                return pod::qipMeasureLCDYxyFixedSimW_M(b, unit, 40, 40, 40, Yxy);
            } },
        { "count and edges after the fitted integration",
            [](pod::CaldataBlock* b, uint16_t unit, double* Yxy) { return pod::qipG5Measure_M(b, unit, 4, Yxy); } },
        { "count and edges", [](pod::CaldataBlock* b, uint16_t unit, double* Yxy) { return pod::qipG5Measure_M(b, unit, 5, Yxy); } },
        { "range-selected", pod::qipMeasureYxyEx_M },
        { "automatic", pod::qipAutoMeasureYxy_M },
    };
    // The two levels are far apart: through the 2.2 curve, 20% grey has about 0.029 of white's
    // luminance. Both short and long sensor periods are therefore exercised.
    for (const std::array<double, 3>& shown : { std::array<double, 3> { 1, 1, 1 }, std::array<double, 3> { 0.2, 0.2, 0.2 } }) {
        PodRig rig;
        ScenePod scene(rig, kDisplayPods[2], display);
        pod::CaldataBlock block {};
        char text[16] = {};
        ASSERT_EQ(pod::qipOpenUSBChroma_M(&block, text, 1), 0);
        display.shown = shown;
        double plain[4] = {};
        ASSERT_EQ(pod::qipMeasureYxy_M(&block, pod::kUnitCandela, plain), 0);
        // The plain result is tied to the scene first, because it then serves as the reference for
        // every other scheme.
        expectYxy(plain, scene.expected());
        for (const auto& call : calls) {
            SCOPED_TRACE(std::string(call.first) + " at " + std::to_string(shown[0]));
            double Yxy[4] = {};
            ASSERT_EQ(call.second(&block, pod::kUnitCandela, Yxy), 0);
            const std::array<double, 4> reference = { plain[0], plain[1], plain[2], plain[3] };
            expectYxy(Yxy, reference);
            // A scheme that reached the right colour only after a time-out would still fail here.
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
        // The warning switch changes the returned status and nothing else: both passes must set
        // the header's flag and deliver a full result.
        for (const bool enabled : { false, true }) {
            PodRig rig;
            ScenePod scene(rig, kDisplayPods[2], display);
            for (unsigned c = 0; c < 3; ++c)
                scene.chip->putLong(128 + 4 * c, 40000000);
            pod::CaldataBlock block {};
            char text[16] = {};
            ASSERT_EQ(pod::qipOpenUSBChroma_M(&block, text, 1), 0);
            pod::qipEnableTimeoutWarning_M(&block, enabled);
            // Set after the open and for green alone, so red and blue still deliver their edges
            // normally.
            scene.chip->edgeTimeout[1] = true;
            double Yxy[4] = {};
            EXPECT_EQ(call(&block, 0, Yxy), enabled ? pod::kPodMeasurementTimeout : pod::kPodOk);
            EXPECT_EQ(block.header.timeoutWarning, 1);
            EXPECT_GT(Yxy[0], 0) << "the result is complete";
            // In a complete result x, y and z add up to 1; a channel left out of the calculation
            // or a result left at zero would fall short.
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
    // The light of each channel in foot-lamberts. The callback holds a reference, so each
    // assignment below changes what the pod sees at its next reading.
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
    // The pod has the identity matrix, so Y is the green channel's light as it stands, 1.0
    // foot-lambert.
    EXPECT_NEAR(Yxy[0], 1.0, 0.005);

    // A bright channel needs more edges than one reading holds: capped at 255.
    fl = { 1e5, 1.0, 1.0 };
    ASSERT_EQ(pod::qipMeasureLCDYxySim_M(&block, 0, Yxy), 0);
    // The log was not cleared: one frame came from the first measurement, and this one adds two, a
    // first reading and a repeat with the new edge counts.
    EXPECT_EQ(chip->framesWithCode(13), 3);
    EXPECT_EQ(block.header.rgbEdges[0], 255);
    EXPECT_EQ(block.header.rgbEdges[1], 1);
    // Even with the edge count held at 255 the signal must be right, because the time is divided
    // by the number of edges actually used.
    EXPECT_NEAR(block.header.periodSignal[0], 1e5, 1e5 * 0.005);

    // Light on one channel during the dark measurement: all three stored, then -600.
    fl = { 3.0, 0.5, 0.25 };
    EXPECT_EQ(pod::qipSetLCDDarkCurrentSim_M(&block), pod::kPodDarkSignalHigh);
    const double stored[3] = { 3.0, 0.5, 0.25 };
    for (unsigned c = 0; c < 3; ++c) {
        EXPECT_NEAR(block.header.darkSignal[c], stored[c], stored[c] * 1e-3) << c;
        uint32_t pattern = 0;
        // Puts the four EEPROM bytes together with the most significant first: 3.0 is stored as 40
        // 40 00 00 and gives the pattern 0x40400000, which is then copied into a float.
        for (unsigned i = 0; i < 4; ++i)
            pattern = (pattern << 8) | chip->eeprom[103 + 4 * c + i];
        float value;
        std::memcpy(&value, &pattern, 4);
        // The header keeps a double and the EEPROM a float, so the header's value is narrowed
        // before the two are compared for equality.
        EXPECT_EQ(value, static_cast<float>(block.header.darkSignal[c])) << c;
    }
    // Red drops from 3.0 to 0.5 and the status turns to 0, so the limit lies between those values.
    // The new dark signals replace the ones stored by the call that reported an error.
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
    // Firmware 445 falls in the range from 441 to 449, where the simultaneous call switches to its
    // time-out form.
    const DisplayPod timeoutPod = { "4.45", 'L', 9 };
    for (const std::array<double, 3>& shown : { std::array<double, 3> { 1, 1, 1 }, std::array<double, 3> { 0.2, 0.2, 0.2 } }) {
        SCOPED_TRACE(shown[0]);
        display.shown = shown;
        {
            PodRig rig;
            ScenePod scene(rig, timeoutPod, display);
            // ScenePod leaves the display commands off for type 9; this firmware needs them for
            // the command with code 16 that is counted below.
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
            // The missed green edges lengthen nothing and lower nothing: the colour must still
            // match the scene although the call returned a time-out.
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
            // More than one step shows that a single reading did not reach the target and that
            // further ones were added.
            EXPECT_GT(block.header.progressiveStep[0], 1);
            pod::qipCloseCalibrator_M(&block);
        }
    }
}

namespace {

// A pod of the given kind on the scene display, with the count model its type's driver expects.
struct AutoKind {
    const char* version;
    char letter;
    uint32_t type;
};

// Covers the plain colour pods and the frequency-locked types as well as the display-mode ones.
// Matrix scale, ticks and count model are chosen together by type and have to be changed together.
// Like ScenePod, it must stay in place while its pod is measured.
struct AnyScenePod {
    AnyScenePod(PodRig& rig, const AutoKind& kind, Instruments::SceneDisplay& shown)
        : chip(rig.attach(kind.version))
        , display(shown)
    {
        using Model = sim::SimulatedColorimeterPod::CountModel;
        const bool sigma = kind.type >= 10 && kind.type <= 12;
        float m[9];
        // Reads as three cases: 1e-5 for types 10 to 12, 1e-8 for types 4 and 19, and 1e-5 for the
        // rest.
        sensorMatrix(sigma ? 1e-5 : kind.type == 4 || kind.type == 19 ? 1e-8 : 1e-5, m);
        chip->program(0x300 + kind.type, kind.letter, 13, m);
        // Types 4, 19 and 10 to 12 keep the image's own value at this address; the others get the
        // exact tick of a third of a microsecond.
        if (kind.type != 4 && kind.type != 19 && !sigma)
            chip->putFloat(94, 3.3333333e-7f);
        // The long integration goes with the 1e-5 matrices of the display-mode types. Types 4 and
        // 19 reach large counts with 3000000 ticks because of their finer scale.
        chip->integrationTicks = sigma ? 1000000 : kind.type == 4 || kind.type == 19 ? 3000000 : 300000000;
        chip->displayCommands = kind.type >= 19;
        chip->halfPeriods = kind.type == 19 || kind.type == 20;
        chip->countModel = sigma ? Model::Raw
            : kind.type == 19 || kind.type == 20 ? Model::IntegratedDoubled
                                                 : Model::Integrated;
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

} // namespace

// The plain, automatic and mode-selected colour on every family that serves them closes the loop
// with the scene display.
TEST(PodMeasure, PlainAutomaticAndModeSelectedColourOfTheSceneDisplay)
{
    const AutoKind kinds[] = {
        { "5.01", 'x', 4 },
        { "5.01", 'L', 9 },
        { "3.10", 'x', 11 },
        { "6.05", 'x', 19 },
        { "6.05", 'L', 20 },
        { "5.05", 'A', 23 },
    };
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
    for (const AutoKind& kind : kinds) {
        PodRig rig;
        AnyScenePod scene(rig, kind, display);
        pod::CaldataBlock block {};
        char text[16] = {};
        ASSERT_EQ(pod::qipOpenUSBChroma_M(&block, text, 1), 0) << kind.type;
        ASSERT_EQ(block.header.calibratorType, kind.type);
        // The types that accept the G4 call. The others must refuse every mode, which the loop
        // below checks before moving on to the next mode.
        const bool g4 = kind.type == 9 || kind.type == 20 || kind.type == 23;
        for (const auto& colour : colours) {
            SCOPED_TRACE(std::to_string(kind.type) + " " + colour.first);
            display.shown = colour.second;
            const std::array<double, 4> expected = scene.expected();
            double plain[4] = {}, automatic[4] = {}, ranged[4] = {};
            ASSERT_EQ(pod::qipMeasureYxy_M(&block, pod::kUnitCandela, plain), 0);
            expectYxy(plain, expected);
            // Runs after the plain measurement on the same block. For types 4, 11 and 19 it also
            // changes the integration time to fit the refresh, so the range-selected call that
            // follows starts from the fitted time.
            ASSERT_EQ(pod::qipAutoMeasureYxy_M(&block, pod::kUnitCandela, automatic), 0);
            expectYxy(automatic, expected);
            ASSERT_EQ(pod::qipMeasureYxyEx_M(&block, pod::kUnitCandela, ranged), 0);
            expectYxy(ranged, expected);
            for (int mode = 1; mode <= 5; ++mode) {
                double Yxy[4] = {};
                const int status = pod::qipG4CLMeasure_M(&block, pod::kUnitCandela, mode, Yxy);
                if (!g4) {
                    EXPECT_EQ(status, pod::kPodNotSupported);
                    continue;
                }
                ASSERT_EQ(status, 0) << "mode " << mode;
                expectYxy(Yxy, expected);
            }
        }
        // Rounding a tick from 333.33 to 333 ns shifts 60 Hz by about 0.06 Hz, which the tolerance
        // of 0.1 has to allow.
        if (kind.type == 11 || kind.type == 4 || kind.type == 19) {
            // The pod's clock word holds whole nanoseconds (333 for 3 MHz).
            EXPECT_NEAR(block.header.refreshFrequency, 60.0, 0.1);
            EXPECT_EQ(block.header.frequencyFlags & 3, 3) << "the integration time was fitted to the refresh";
        }
        pod::qipCloseCalibrator_M(&block);
    }
}

// The integration time follows the refresh: fitted to whole periods when there is one, to 60 Hz
// (or the last good refresh) when there is none, and 1 s on a pod that cannot measure it.
TEST(PodMeasure, IntegrationTimeFittedToTheRefresh)
{
    struct Case {
        const char* name;
        const char* version;
        double refreshHz;
        double lastRefresh; // the block's refresh before the call
        // The number of refresh periods to integrate over; 0 selects 100.
        uint16_t periods;
        int status;
        // Periods divided by the refresh: 30 periods at 75 Hz are 0.4 s, and 10 periods at the
        // remembered 50 Hz are 0.2 s.
        double seconds; // the integration time the pod holds afterwards
    } cases[] = {
        { "60 Hz, 100 periods by default", "5.01", 60, 0, 0, 0, 100 / 60.0 },
        { "75 Hz, 30 periods", "5.01", 75, 0, 30, 0, 30 / 75.0 },
        { "no refresh, no earlier one: 60 Hz", "5.01", 0, 0, 0, pod::kPodNoRefreshSignal, 100 / 60.0 },
        { "no refresh: the last good one", "5.01", 0, 50, 10, pod::kPodNoRefreshSignal, 10 / 50.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PodRig rig;
        auto chip = rig.attach(c.version);
        chip->program(1, 'x');
        chip->refreshHz = c.refreshHz;
        pod::CaldataBlock block {};
        char text[16] = {};
        ASSERT_EQ(pod::qipOpenUSBChroma_M(&block, text, 1), 0);
        // Set after the open, so this is the refresh that the call finds in the header as the last
        // good one.
        block.header.refreshFrequency = c.lastRefresh;
        double hz = 9;
        EXPECT_EQ(pod::qipMeasMonFreqAndSetIntTime_M(&block, c.periods, &hz), c.status);
        // The ticks come from the pod and not from the header, which proves that the new time was
        // sent even when the call reports a missing refresh.
        EXPECT_NEAR(chip->integrationTicks * block.header.integrationTickSeconds, c.seconds, 1e-6);
        EXPECT_EQ(block.header.numPeriodsToMeasure, c.periods ? c.periods : 100);
        // The bit with value 2 means the refresh was really measured. The bit with value 1 is set
        // in every row, since an integration time is chosen either way.
        EXPECT_EQ(block.header.frequencyFlags & 2, c.status == 0 ? 2 : 0);
        EXPECT_EQ(block.header.frequencyFlags & 1, 1);
        if (c.status == 0)
            EXPECT_NEAR(hz, c.refreshHz, 0.01);
        else
            EXPECT_EQ(hz, 0);
        pod::qipCloseCalibrator_M(&block);
    }

    // A type-2 pod cannot measure the refresh: the automatic colour integrates for one second.
    PodRig rig;
    auto chip = rig.attach("3.50");
    chip->program(2, 'x');
    // Fixed counts without a light source are enough here: the check is about the integration
    // time, and the colour just has to be positive.
    chip->channelCounts = { 1000, 2000, 3000 };
    pod::CaldataBlock block {};
    char text[16] = {};
    ASSERT_EQ(pod::qipOpenUSBChroma_M(&block, text, 1), 0);
    ASSERT_EQ(block.header.calibratorType, 2u);
    double Yxy[4] = {};
    ASSERT_EQ(pod::qipAutoMeasureYxy_M(&block, 0, Yxy), 0);
    EXPECT_NEAR(chip->integrationTicks * block.header.integrationTickSeconds, 1.0, 1e-6);
    EXPECT_GT(Yxy[0], 0);
    pod::qipCloseCalibrator_M(&block);

    // Type 10: the refresh and integration time are stored before its PLL step refuses; the next
    // measurement finds the refresh known.
    PodRig sigmaRig;
    auto sigma = sigmaRig.attach("3.00");
    sigma->program(10, 'x');
    sigma->channelCounts = { 1000, 2000, 3000 };
    sigma->periodTickSeconds = 2.5e-7; // its 4 MHz clock
    pod::CaldataBlock sigmaBlock {};
    ASSERT_EQ(pod::qipOpenUSBChroma_M(&sigmaBlock, text, 1), 0);
    ASSERT_EQ(sigmaBlock.header.calibratorType, 10u);
    // The first call reports a refusal but has already stored the refresh. The second finds it in
    // the header, skips that path and succeeds, so the order of these two calls matters.
    EXPECT_EQ(pod::qipMeasureYxyEx_M(&sigmaBlock, 0, Yxy), pod::kPodNotSupported);
    EXPECT_NEAR(sigmaBlock.header.refreshFrequency, 60.0, 0.01);
    EXPECT_EQ(pod::qipMeasureYxyEx_M(&sigmaBlock, 0, Yxy), 0);
    EXPECT_EQ(sigmaBlock.header.overrangeThreshold[0], 18000000) << "a type-10 pod has no over-range counts to read";
    EXPECT_GT(Yxy[0], 0);
    pod::qipCloseCalibrator_M(&sigmaBlock);
}

// The averaged colour of the frequency-locked pods, their dark registers, and the way back from a
// colour to the pod's signals.
TEST(PodMeasure, AveragedColourDarkRegistersAndSignalsFromAColour)
{
    Instruments::SceneDisplay display;
    display.profilePath = displayProfile();
    display.luminance = 120;
    // Three different levels, so that a swap of two channels on the way to the colour or back
    // would change the result.
    display.shown = { 0.8, 0.5, 0.3 };
    PodRig rig;
    AnyScenePod scene(rig, { "3.10", 'x', 11 }, display);
    pod::CaldataBlock block {};
    char text[16] = {};
    ASSERT_EQ(pod::qipOpenUSBChroma_M(&block, text, 1), 0);
    ASSERT_EQ(pod::qipSetNumMeasToAvg_M(&block, 4), 0);
    double Yxy[4] = {}, signals[3] = {};
    ASSERT_EQ(pod::qipMeasureYxyAvg_M(&block, pod::kUnitCandela, Yxy, signals, 4), 0);
    expectYxy(Yxy, scene.expected());
    // One frame with code 1 for each of the four readings that are averaged.
    EXPECT_EQ(scene.chip->framesWithCode(1), 4);
    double back[3] = {};
    // Goes from Y, x and y back through the inverse matrix. Both directions are pure arithmetic on
    // the same numbers, so they have to agree to one part in a billion.
    ASSERT_EQ(pod::qipGetRGBvaluesFromYxy_M(&block, pod::kUnitCandela, Yxy[0], Yxy[1], Yxy[2], back), 0);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(back[c], signals[c], signals[c] * 1e-9) << c;
    ASSERT_EQ(pod::qipMeasureLCDYxy_M(&block, pod::kUnitCandela, Yxy), 0) << "the display-mode call averages too";
    expectYxy(Yxy, scene.expected());

    // The dark registers get the rounded mean of the readings.
    display.shown = { 0, 0, 0 };
    // With the callback removed, the pod reports the fixed channel counts set next.
    scene.chip->light = nullptr;
    scene.chip->channelCounts = { 10, 21, 31 };
    ASSERT_EQ(pod::qipSetDarkCurrent_M(&block, 3), 0);
    EXPECT_EQ(scene.chip->darkRegister, (std::array<uint32_t, 3> { 10, 21, 31 }));
    // As a signed 32-bit number this count is -2147483648. The register is unsigned, so the
    // negative mean has to end at 0.
    scene.chip->channelCounts = { 0x80000000u, 5, 6 };
    ASSERT_EQ(pod::qipSetDarkCurrentEx_M(&block), 0);
    EXPECT_EQ(scene.chip->darkRegister[0], 0u) << "a count read as negative averages to 0";
    // Four readings from the averaged colour, four from the display-mode call, three asked for by
    // the first dark measurement, and 50 from the second, which takes its number from the header.
    EXPECT_EQ(scene.chip->framesWithCode(2), 4 + 4 + 3 + 50) << "the readings of each call";

    uint16_t n = 0;
    EXPECT_EQ(pod::qipGetNumDarkMeas_M(&block, &n), 0);
    EXPECT_EQ(n, 50);
    EXPECT_EQ(pod::qipGetRGBvaluesFromYxy_M(&block, 0, 1, 0.3, 0.3, back), 0);
    for (double& m : block.header.matrix)
        m = 0;
    // A matrix of zeros has no inverse, so no signals can be worked out; the same call succeeded
    // just before with the pod's own matrix.
    EXPECT_EQ(pod::qipGetRGBvaluesFromYxy_M(&block, 0, 1, 0.3, 0.3, back), pod::kPodNoMatrixProduct);
    pod::qipCloseCalibrator_M(&block);
}

// The ambient sensor of type 20 goes through its own matrix and reports lux for unit 1; with both
// calibrations equal and no ambient factors it sees what the display channels see.
TEST(PodMeasure, AmbientLightOfTheDisplayPod)
{
    Instruments::SceneDisplay display;
    display.profilePath = displayProfile();
    display.luminance = 120;
    display.shown = { 1, 1, 1 };
    PodRig rig;
    AnyScenePod scene(rig, { "6.05", 'L', 20 }, display);
    pod::CaldataBlock block {};
    char text[16] = {};
    ASSERT_EQ(pod::qipOpenUSBChroma_M(&block, text, 1), 0);
    double plain[4] = {}, footCandles[4] = {}, lux[4] = {};
    // Measured in unit 0 so that it can be compared number for number with the foot-candles of the
    // ambient sensor.
    ASSERT_EQ(pod::qipMeasureYxy_M(&block, 0, plain), 0);
    ASSERT_EQ(pod::qipMeasureAmbient_M(&block, 0, footCandles), 0);
    ASSERT_EQ(pod::qipMeasureAmbient_M(&block, pod::kUnitCandela, lux), 0);
    const std::array<double, 4> reference = { plain[0], plain[1], plain[2], plain[3] };
    expectYxy(footCandles, reference);
    EXPECT_NEAR(lux[0], footCandles[0] * pod::kLuxPerFootCandle, footCandles[0] * 0.005);
    // The unit scales the first value alone; the chromaticity must come out the same for both.
    EXPECT_DOUBLE_EQ(lux[1], footCandles[1]);
    double luminance = 0;
    EXPECT_EQ(pod::qipMeasureAmbientLuminance_M(&block, 0, &luminance), pod::kPodNotSupported) << "type 25 only";
    pod::qipCloseCalibrator_M(&block);
}

// The single-channel pod: period and count modes agree when the pod's clock makes them the same
// scale, the result takes the active calibration's coefficient, and mode 4 is refused.
TEST(PodMeasure, SingleChannelPodModesAgree)
{
    Instruments::SceneDisplay display;
    display.profilePath = displayProfile();
    display.luminance = 120;
    display.shown = { 1, 1, 1 };
    Instruments::DisplayColorimeter colorimeter;
    PodRig rig;
    auto chip = rig.attach("6.10");
    float m[9];
    sensorMatrix(0.0035, m);
    chip->program(21, 'U', 13, m);
    chip->putWord(40, 2000); // a 2 us clock: periods and counts then share one scale
    chip->putFloat(94, 3.3333333e-7f);
    chip->integrationTicks = 100000000;
    chip->displayCommands = true;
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
    // The refused open must leave the block closed, because the same block is opened again by the
    // general call right after.
    ASSERT_EQ(pod::qipOpenUSBChroma_M(&block, text, 1), pod::kPodWrongType) << "not a colour pod";
    ASSERT_EQ(pod::qipOpenUSBCalibrator_M(&block, text, 1), 0);
    ASSERT_EQ(block.header.calibratorType, 21u);
    double counted = 0;
    // Mode 3 counts over the integration time and becomes the reference for the other modes. The
    // last argument selects the coefficient.
    ASSERT_EQ(pod::qipChannel1Measure_M(&block, 0, 3, 3, &counted), 0);
    EXPECT_GT(counted, 0);
    struct Case {
        const char* name;
        int32_t mode;
        // Chooses the branch of mode 5: the same light lies above the dim limit with 100 periods
        // and below it with 60000.
        uint16_t periodsToMeasure;
    } cases[] = {
        { "periods", 1, 100 },
        { "periods again", 2, 100 },
        { "count above the dim limit", 5, 100 },
        { "periods below the dim limit", 5, 60000 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        block.header.numPeriodsToMeasure = c.periodsToMeasure;
        double value = 0;
        ASSERT_EQ(pod::qipChannel1Measure_M(&block, 0, c.mode, 3, &value), 0);
        EXPECT_NEAR(value, counted, counted * 0.005);
    }
    // The last row left 60000 in the header; the luminance calls below should run with the usual
    // number again.
    block.header.numPeriodsToMeasure = 100;
    double candela = 0, luminance = 0;
    ASSERT_EQ(pod::qipChannel1Measure_M(&block, pod::kUnitCandela, 3, 3, &candela), 0);
    EXPECT_NEAR(candela, counted * pod::kCandelaPerFootLambert, counted * 0.01);
    ASSERT_EQ(pod::qipMeasureLuminance_M(&block, 0, &luminance), 0);
    EXPECT_NEAR(luminance, counted, counted * 0.005);
    ASSERT_EQ(pod::qipAutoMeasureLuminance_M(&block, 0, &luminance), 0);
    EXPECT_NEAR(luminance, counted, counted * 0.005);
    block.header.activeCalibration = 0;
    double factory = 0;
    ASSERT_EQ(pod::qipChannel1Measure_M(&block, 0, 3, 3, &factory), 0);
    // Each calibration has four coefficients. Selector 3 reads entry 3 for calibration 0 and entry
    // 3 + 4 = 7 for calibration 1, so the two results differ by the ratio of those entries.
    EXPECT_NEAR(factory / counted, block.header.channel1Coeff[3] / block.header.channel1Coeff[7], 1e-3);
    double value = 0;
    EXPECT_EQ(pod::qipChannel1Measure_M(&block, 0, 4, 3, &value), pod::kPodNotSupported);
    pod::qipCloseCalibrator(); // the default block was never opened: nothing to close
    pod::qipCloseCalibrator_M(&block);
}

// The luminance of the families without a colour matrix.
TEST(PodMeasure, LuminanceOfTheLuminancePods)
{
    PodRig rig;
    auto chip = rig.attach("5.19");
    // A type-7 pod has no colour matrix; the first three places hold the luminance factors of its
    // channels.
    const float factors[9] = { 2.0f, 3.0f, 0.5f, 0, 0, 0, 0, 0, 0 };
    chip->program(7, 'W', 13, factors);
    chip->integrationTicks = 200000;
    pod::CaldataBlock block {};
    char text[16] = {};
    ASSERT_EQ(pod::qipOpenUSBWRLum_M(&block, text), 0);
    ASSERT_EQ(block.header.calibratorType, 7u);
    double returned[3] = {};
    ASSERT_EQ(pod::qipReturnWRLumCalFactors_M(&block, returned), 0);
    EXPECT_EQ(returned[0], 2.0);
    EXPECT_EQ(returned[1], 3.0);
    // Firmware 5.19 halves its counts; channel c then reads count / 2 / (ticks x tick length):
    // 1000 counts over 200000 x 5 us are 500.
    struct Case {
        std::array<uint32_t, 3> counts;
        uint32_t channel;
        double luminance;
    } cases[] = {
        { { 1000, 1000, 1000 }, 1, 1500 }, // L2 = 250 < L1 - 3; L1 >= L0 - 2
        { { 1000, 1000, 6000 }, 2, 1500 }, // L2 equal to L1 chooses channel 2
        { { 1000, 100, 100 }, 0, 1000 },
    };
    // The third row worked through: 1000, 100 and 100 counts become 500, 50 and 50, and times 2, 3
    // and 0.5 they give 1000, 150 and 25. L1 is far below L0, so channel 0 is reported.
    for (const Case& c : cases) {
        chip->channelCounts = c.counts;
        double luminance = 0;
        ASSERT_EQ(pod::qipMeasureLuminance_M(&block, 0, &luminance), 0);
        EXPECT_NEAR(luminance, c.luminance, 1e-6);
        EXPECT_EQ(block.header.lumChannel, c.channel);
        double three[3] = {};
        ASSERT_EQ(pod::qipMeasureWRLuminance_M(&block, pod::kUnitCandela, three), 0);
        EXPECT_NEAR(three[c.channel], c.luminance * pod::kCandelaPerFootLambert, 1e-6);
    }
    double factor = 0;
    EXPECT_EQ(pod::qipReturnLumCalFactor_M(&block, &factor), pod::kPodNotSupported);
    uint8_t raw[12] = {};
    // Twelve bytes are three 32-bit counts in the machine's byte order, as the pod sent them and
    // not halved. They still show the last row's 1000, 100 and 100.
    ASSERT_EQ(pod::qipMeasureRawData_M(&block, raw), 0);
    uint32_t counts[3];
    std::memcpy(counts, raw, sizeof counts);
    EXPECT_EQ(counts[0], 1000u);
    EXPECT_EQ(counts[2], 100u);
    pod::qipCloseCalibrator_M(&block);
}

// The dark-current calls of each family: the value measured in the dark goes to the block and,
// most significant byte first, to the EEPROM bytes of that family (none for type 5).
TEST(PodMeasure, DarkCurrentCallsStoreWhereTheirFamilyKeepsIt)
{
    using Call = int (*)(pod::CaldataBlock*);
    struct Case {
        const char* name;
        const char* version;
        char letter;
        bool readOnly;
        uint32_t type;
        Call call;
        int channels;
        int address; // -1: nothing written
    } cases[] = {
        { "periods one channel at a time", "5.01", 'L', false, 9, pod::qipSetLCDDarkCurrentSeq_M, 3, 103 },
        { "luminance period", "4.60", 'l', false, 8, pod::qipSetLCDLumDarkCurrent_M, 1, 103 },
        { "gamma period", "1.41", 'x', true, 5, pod::qipSetLCDGammaDarkCurrent_M, 1, -1 },
        { "gamma-plus periods", "1.41", 'D', false, 14, pod::qipSetGammaPlusDarkCurrentPeriod_M, 1, 44 },
        { "gamma-plus edges", "1.41", 'F', false, 13, pod::qipSetGammaPlusDarkCurrentEdge_M, 1, 103 },
        { "gamma-plus by type", "1.41", 'x', false, 6, pod::qipSetGammaPlusDarkCurrent_M, 1, 103 },
        { "single channel", "6.10", 'U', false, 21, pod::qipChannel1SetDarkCurrent_M, 1, 103 },
        { "by type, with the extended call", "6.10", 'U', false, 21, pod::qipSetDarkCurrentEx_M, 1, 103 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PodRig rig;
        auto chip = rig.attach(c.version);
        chip->program(0x600 + c.type, c.letter);
        chip->putFloat(94, 3.3333333e-7f);
        chip->displayCommands = c.type == 21;
        chip->light = [](std::array<double, 3>& xyz) {
            xyz = { 0.02, 0.03, 0.04 }; // a little light through the dark cap
            return true;
        };
        // Set before the open, because the gamma row becomes type 5 only when the write test
        // fails.
        chip->readOnlyEeprom = c.readOnly;
        pod::CaldataBlock block {};
        char text[16] = {};
        ASSERT_EQ(pod::qipOpenUSBCalibrator_M(&block, text, 1), 0);
        ASSERT_EQ(block.header.calibratorType, c.type);
        // Copied after the open, so that whatever identification did to the EEPROM is not taken
        // for a write by the dark-current call.
        const std::vector<uint8_t> before = chip->eeprom;
        ASSERT_EQ(c.call(&block), 0);
        for (int ch = 0; ch < c.channels; ++ch) {
            const double dark = block.header.darkSignal[ch];
            EXPECT_GT(dark, 0) << ch;
            // A dark channel has a very long sensor period; the conversion must not end in an
            // infinite or undefined number.
            EXPECT_TRUE(std::isfinite(dark)) << ch;
            if (c.address < 0)
                continue;
            uint32_t pattern = 0;
            // Channels follow each other at four bytes apart, so channel 2 of the family at 103 is
            // read from 111 to 114.
            for (int i = 0; i < 4; ++i)
                pattern = (pattern << 8) | chip->eeprom[c.address + 4 * ch + i];
            float stored;
            std::memcpy(&stored, &pattern, 4);
            EXPECT_EQ(stored, static_cast<float>(dark)) << ch;
        }
        if (c.address < 0) {
            EXPECT_EQ(chip->eeprom, before);
        }
        pod::qipCloseCalibrator_M(&block);
    }
}

// The primitives without a caller in the library, on a type-9 pod that sees a known light: each
// one's conversion lands on the pod's own signal.
TEST(PodMeasure, PrimitivesConvertToThePodsSignals)
{
    PodRig rig;
    auto chip = rig.attach("5.01");
    chip->program(0x209, 'L');
    chip->putFloat(94, 3.3333333e-7f);
    // Bright enough that one sensor period is shorter than the target: the red and green
    // channels then need several periods, blue two.
    std::array<double, 3> fl { 2000, 800, 600 };
    chip->light = [&](std::array<double, 3>& xyz) {
        for (int c = 0; c < 3; ++c)
            xyz[c] = fl[c] * pod::kCandelaPerFootLambert;
        return true;
    };
    pod::CaldataBlock block {};
    char text[16] = {};
    ASSERT_EQ(pod::qipOpenUSBChroma_M(&block, text, 1), 0);
    // A reference into the block and not a copy, so the checks below see the fields that each
    // later call updates.
    const pod::CalHeaderFields& h = block.header;
    // Through the identity matrix a channel's signal is its light in foot-lamberts; the period
    // commands count that signal's sensor periods over the reference time.
    using Frequency = int (*)(pod::CaldataBlock*, double*);
    const Frequency lcd[3] = { pod::ChromaMeasureLCDRed_M, pod::ChromaMeasureLCDGreen_M, pod::ChromaMeasureLCDBlue_M };
    for (int c = 0; c < 3; ++c) {
        double f = 0;
        ASSERT_EQ(lcd[c](&block, &f), 0) << c;
        // The primitive returns a frequency; multiplied by the channel's reference time it becomes
        // the number of periods, which is the signal.
        EXPECT_NEAR(f * h.refIntegrationSeconds[c], fl[c], fl[c] * 0.005) << c;
        // Less light means longer sensor periods, so fewer of them fill the target: 7 at 2000
        // foot-lamberts, 3 at 800 and 2 at 600.
        EXPECT_EQ(h.seqEdges[c], (std::array<int, 3> { 7, 3, 2 })[c]) << "periods to fill the target";
    }
    double rgb[3] = {}, xyz[3] = {};
    ASSERT_EQ(pod::ChromaMeasureRGBbyPeriodScaled_M(&block, rgb, 20, 20, 20), 0);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(rgb[c], fl[c], fl[c] * 0.005) << c;
    ASSERT_EQ(pod::ChromaMeasureXYZbyPeriod_M(&block, xyz, 20, 20, 20), 0);
    // Y equals the green channel's light because the matrix is the identity.
    EXPECT_NEAR(xyz[1], fl[1], fl[1] * 0.005);

    block.header.numMeasToAvg = 3;
    ASSERT_EQ(pod::ChromaMeasureRGBAvg_M(&block, rgb), 0);
    // The period commands above use other codes, so all three frames with code 1 belong to this
    // average.
    EXPECT_EQ(chip->framesWithCode(1), 3);
    EXPECT_DOUBLE_EQ(rgb[0], double(h.channelCount[0])) << "a steady light averages to one reading";

    const double in[3] = { 1, 2, 3 };
    double back[3] = {}, Yxyz[4] = {};
    ASSERT_EQ(pod::ChromaDetermineEquivalentRGBValues_M(&block, 1, 2, 3, back), 0);
    EXPECT_DOUBLE_EQ(back[2], 3.0);
    ASSERT_EQ(pod::ChromaConvertRGBToYxyThroughMatrix_M(&block, in, Yxyz), 0);
    // The sum is 1 + 2 + 3 = 6, so Y stays 2, x is 1/6 and z is 3/6.
    EXPECT_DOUBLE_EQ(Yxyz[0], 2.0);
    EXPECT_DOUBLE_EQ(Yxyz[1], 1.0 / 6);
    EXPECT_DOUBLE_EQ(Yxyz[3], 0.5);
    const double none[3] = { 0, 0, 0 };
    EXPECT_EQ(pod::ChromaConvertRGBToYxyThroughMatrix_M(&block, none, Yxyz), pod::kPodZeroSum);

    // A channel that counts nothing: the first period reads 0 ticks, the second measurement takes
    // 255 periods.
    chip->light = nullptr;
    double f = 7;
    ASSERT_EQ(pod::ChromaMeasureLCDBlue_M(&block, &f), 0);
    EXPECT_EQ(h.seqEdges[2], 255);
    for (double& m : block.header.matrix)
        m = 0;
    EXPECT_EQ(pod::ChromaDetermineEquivalentRGBValuesEx_M(&block, in, back), pod::kPodNoMatrixProduct);
    // The period-based call is refused as well, although it times sensor periods, so a valid
    // integration time is a precondition for both.
    block.header.integrationTicks = 0;
    EXPECT_EQ(pod::ChromaMeasureRGBAvg_M(&block, rgb), pod::kPodZeroIntegrationTime);
    EXPECT_EQ(pod::ChromaMeasureRGBbyPeriodScaled_M(&block, rgb, 1, 1, 1), pod::kPodZeroIntegrationTime);
    pod::qipCloseCalibrator_M(&block);
}
