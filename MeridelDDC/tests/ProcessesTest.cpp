// The calibration process object on a simulated DDC/CI monitor of the virtual scene: the host's
// sixteen callbacks, the measuring primitives, the adjustment searches and the process threads.
#include "Backends.h"
#include "DdcTestRig.h"
#include "Diagnostics.h"
#include "Folders.h"
#include "Monitor.h"
#include "MeridelCalibrator.h"
#include "MonitorWorld.h"
#include "PodRig.h"
#include "Processes.h"
#include "SceneSimulation.h"

#include <MeridelDDC/MeridelDDC.h>

#include <Instruments/MeasurementModels.h>
#include <Instruments/VirtualScene.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

using namespace meridel;

namespace {

// Runs the calibration process object against a monitor that exists only in a scene file. The
// patch callback writes the requested colour into that file and SceneInstrument reads the file
// back, so a reading follows both the painted patch and the monitor's controls. Calibration,
// verification and the ambient search run on threads of their own; a test starts one and waits
// until onComplete has stored its code in Host. The callbacks are plain functions and reach the
// running test through g_host, which has to stay set until those threads have ended.
constexpr int kSceneDisplay = 0;

// Measures the scene display's shown colour with the simulated colorimeter.
class SceneInstrument : public CGenericCalibrator {
public:
    bool InitializeCalibrator(void*) override { return true; }
    bool CloseCalibrator() override { return true; }
    bool AutoAttach() override { return true; }
    bool AddExisting(void*) override { return true; }
    bool MeasureYxy(dYxy* out, short count) override
    {
        // Readings come from the process's threads as well as from the test, and the two records
        // and the meter are shared.
        std::lock_guard<std::mutex> lock(m_lock);
        // Counted before the failure check, so a failed reading is recorded too. With failAfter 3,
        // three readings succeed and the fourth fails.
        counts.push_back(count);
        if (failAfter >= 0 && int(counts.size()) > failAfter)
            return false;
        Instruments::Scene scene;
        std::string error;
        // Read afresh for each reading, because painting and control changes happen in the file
        // and not in an object held here.
        if (!Instruments::readSceneFile(Instruments::sceneFilePath(), scene, error) || !scene.display(kSceneDisplay))
            return false;
        const auto& controls = scene.display(kSceneDisplay)->controls;
        const auto contrast = std::find_if(controls.begin(), controls.end(), [](const auto& e) { return e.first == "vcp:12"; });
        // Noted beside each reading so that a test can tell which contrast was set when it was
        // taken; -1 stands for a scene without that control.
        contrasts.push_back(contrast == controls.end() ? -1 : std::stoi(contrast->second));
        Instruments::Vec3 xyz {};
        if (!m_meter.measureShown(*scene.display(kSceneDisplay), xyz, error))
            return false;
        const double sum = xyz[0] + xyz[1] + xyz[2];
        out->Y = xyz[1];
        // The chromaticity is each component divided by the sum. A black reading has the sum 0 and
        // gets x and y 0 instead of a division by zero.
        out->x = sum > 0 ? xyz[0] / sum : 0;
        out->y = sum > 0 ? xyz[1] / sum : 0;
        out->z = 1 - out->x - out->y;
        return true;
    }
    bool SupportsTechnology(CAL_DISPLAY_TECHNOLOGY) override { return true; }
    bool SupportsDarkCurrentMeasurement() override { return darkCurrent; }
    bool SetDisplayTechnologyType(CAL_DISPLAY_TECHNOLOGY) override { return true; }
    bool GetRGBfromYxy(dYxy*, dRGB*) override { return false; }
    bool GetRGB2XYZmatrix(double*) override { return false; }
    int GetCalibratorType() override { return 9999; }
    long GetSerialNumber() override { return 4711; }

    // One entry for each call of MeasureYxy, holding the number of readings that call asked for.
    std::vector<short> counts;
    std::vector<int> contrasts;
    // Negative means that no reading is made to fail.
    int failAfter = -1;
    bool darkCurrent = false;

private:
    std::mutex m_lock;
    Instruments::DisplayColorimeter m_meter;
};

// The host: paints on the scene display, records every callback and waits for the completion.
struct Host {
    // Guards completions, patches and messages, which the callbacks fill.
    std::mutex lock;
    std::condition_variable changed;
    std::vector<int> completions;
    std::vector<std::array<int16_t, 3>> patches;
    std::vector<std::string> messages;
    // Compared with the number of patches so far, which starts at 1, so -1 never matches.
    int cancelAtPatch = -1;
    bool systemCancel = false;
    CmdcmProcesses* process = nullptr;

    // The count is the total since completions was last cleared, not the number still to come. The
    // condition is tested before the first wait, so a completion that came earlier is not missed.
    bool waitForCompletion(size_t count = 1)
    {
        std::unique_lock<std::mutex> guard(lock);
        // A guard against a hang only; the condition ends the wait.
        return changed.wait_for(guard, std::chrono::minutes(2), [&] { return completions.size() >= count; });
    }
};
Host* g_host = nullptr;

void* onPatch(void* argument)
{
    auto* record = static_cast<MdcmCallbackRecord*>(argument);
    // Any other command is neither recorded nor painted, so patches holds only colours that were
    // shown.
    if (record->command != 1)
        return nullptr;
    int patchCount;
    {
        // The lock covers the record only. The mutex is not recursive and the other callbacks take
        // it too, so it is released before the scene is written and a cancel is requested.
        std::lock_guard<std::mutex> guard(g_host->lock);
        g_host->patches.push_back({ record->drive[0], record->drive[1], record->drive[2] });
        patchCount = int(g_host->patches.size());
    }
    // Changes the shown colour within the stored scene, so the controls the monitor keeps there
    // stay. Drives of 0 to 255 become 0 to 1: 128 is shown as about 0.502.
    Instruments::SceneWriter writer;
    writer.update([&](Instruments::Scene& scene) {
        scene.displayForUpdate(kSceneDisplay).shown = { record->drive[0] / 255.0, record->drive[1] / 255.0,
            record->drive[2] / 255.0 };
    });
    // Equality makes the request go out once, from inside the callback, while the process is still
    // waiting for this patch to be painted.
    if (patchCount == g_host->cancelAtPatch)
        g_host->process->mdcmCancelCurrentProcess(true, g_host->systemCancel);
    return nullptr;
}

void* onComplete(void* argument)
{
    {
        std::lock_guard<std::mutex> guard(g_host->lock);
        // The argument is the completion code itself carried in the pointer, not an address to
        // read from.
        g_host->completions.push_back(int(reinterpret_cast<intptr_t>(argument)));
    }
    g_host->changed.notify_all();
    return nullptr;
}

// Has no lock: the prompts are raised by a direct call of DoPreCalSteps in the test, not by a
// process thread.
struct Prompts {
    std::vector<std::string> shown;
    std::vector<std::array<double, 3>> manualRatios;
    int moreReadings = 0;
} g_prompts;

void* onShowAndWait(void* argument)
{
    auto* record = static_cast<MdcmCallbackRecord*>(argument);
    g_prompts.shown.emplace_back(record->text);
    record->reply = 1;
    return nullptr;
}

void* onManualWhite(void* argument)
{
    auto* record = static_cast<MdcmCallbackRecord*>(argument);
    g_prompts.manualRatios.push_back({ record->ratios[0], record->ratios[1], record->ratios[2] });
    // A reply of 3 asks for one more reading and 1 goes on. Starting with moreReadings 1, the
    // first call replies 3 and the second replies 1.
    record->reply = g_prompts.moreReadings-- > 0 ? 3 : 1;
    return nullptr;
}

void* onLoadString(void* argument)
{
    auto* record = static_cast<MdcmCallbackRecord*>(argument);
    // At most 256 bytes are written, with the terminator, so the record's buffer has to be that
    // large.
    std::snprintf(record->buffer, 256, "host text %d", record->number);
    return nullptr;
}

void* onMessage(void* argument)
{
    std::lock_guard<std::mutex> guard(g_host->lock);
    // Copied, so that the text outlives the callback.
    g_host->messages.emplace_back(static_cast<const char*>(argument));
    return nullptr;
}

Instruments::Scene sceneWithMonitor(int greenGain)
{
    Instruments::Scene scene;
    Instruments::SceneDisplay& d = scene.displayForUpdate(kSceneDisplay);
    d.identity = meridel::testing::sceneIdentity("Ordvane OA2512", "OA25-00042");
    d.identity->output = Instruments::SceneIdentity::kPrimaryOutput;
    // Red and blue gain stand at their full 255 while green takes the argument; at 200 the white
    // is off its target and a calibration has something to correct.
    d.controls = { { "ddc", "1" }, { "vcp:10", "75" }, { "vcp:12", "75" }, { "vcp:16", "255" },
        { "vcp:18", std::to_string(greenGain) }, { "vcp:1A", "255" } };
    d.luminance = 160;
    // Black and white keep the nominal 0.00333 ratio at any brightness.
    d.blackLuminance = 0.55;
    std::string error;
    d.profilePath = Instruments::sceneFolder() + "/truth-0.icc";
    // EXPECT, since the function returns a value and ASSERT may stand only in a void one.
    EXPECT_TRUE(Instruments::writeTruthProfile(d.profilePath, "Simulated monitor", 2.2, error)) << error;
    return scene;
}

struct ProcessRig : ::testing::Test {
    void SetUp() override
    {
        ::setenv("VELQUOR_SIMULATION", "1", 1);
        ASSERT_TRUE(Instruments::writeSceneFile(Instruments::sceneFilePath(), sceneWithMonitor(200)));
        Backends b;
        ASSERT_TRUE(sim::fillSceneBackends(b));
        // Set after the backends are filled from the scene and before they are installed, so that
        // the waits of the processes are recorded and not slept.
        b.sleeper = &sleeper;
        test::installBackends(b);
        LoggingEnable(mdDiagnosticsFile().c_str(), kLogAll);
        world.Init();
        monitor = world.GetMonitorFromPoint(10, 10);
        // The lines below use the pointer. A failed ASSERT here ends SetUp, and GoogleTest then
        // skips the test body.
        ASSERT_NE(monitor, nullptr);
        monitor->DiscoverRGBGains();
        monitor->GetPhotometry();
        // A reference into the monitor's own descriptor, so the values set here are what the
        // process finds through the context.
        DisplaySystemDescriptorBlock& block = monitor->dsdb.block;
        block.setF64(20, 2.2);
        block.setU8(1592, 1);
        // The x and y of the white target, which are in force while offset 1592 holds 1. The test
        // of the manual prompts sets that byte to 0 and gives 6500 at offset 1584 instead.
        block.setF64(1596, 0.3127);
        block.setF64(1604, 0.329);
        block.setS32(DisplaySystemDescriptorBlock::kTechnology, 1);
        // The same three gains as in the scene; the bypass test expects the green one back after
        // the prologue has set its defaults.
        block.setS16(7890, 255);
        block.setS16(7892, 200);
        block.setS16(7894, 255);
        // The context holds plain pointers to members of this fixture and to the monitor, and owns
        // none of them.
        context.monitor = monitor;
        context.instrument = &instrument;
        context.dsdb = &monitor->dsdb;
        host.process = &process;
        g_host = &host;
        process.m_pContext = &context;
        process.mdcmSetCallback(MDCM_CB_PATCH, onPatch);
        process.mdcmSetCallback(MDCM_CB_THREAD_COMPLETE, onComplete);
        process.mdcmSetCallback(MDCM_CB_STRING_MESSAGE, onMessage);
        // Comes after the context and the callbacks are in place. Without it the process refuses
        // to take readings, as the first test below shows.
        ASSERT_TRUE(process.mdcmInit());
    }
    void TearDown() override
    {
        ::unsetenv("BYPASS_CALIBRATION");
        ::unsetenv("VELQUOR_SIMULATION");
    }
    ~ProcessRig() override
    {
        process.waitForThreadsToEnd(); // their last callbacks use the host
        // The installed backends point to the sleeper, a member that is about to be destroyed, so
        // empty ones replace them first.
        test::installBackends(Backends {});
        sim::SimulatedI2cDev::detachAll();
        g_host = nullptr;
    }
    // The monitor's current value of a control (by VCP code).
    int control(int code)
    {
        int current = 0, maximum = 0;
        // A control that cannot be read fails the test here and gives 0.
        EXPECT_TRUE(monitor->GetControlVal(code, &current, &maximum));
        return current;
    }

    meridel::testing::RecordingSleeper sleeper;
    CMonitorWorld world;
    CVesaMonitor* monitor = nullptr;
    SceneInstrument instrument;
    MdcmContext context;
    Host host;
    // Last, so its threads have ended before anything they use goes.
    CmdcmProcesses process;
};

TEST_F(ProcessRig, DefaultSetAndReadingCounts)
{
    EXPECT_EQ(process.m_set.patchCount(), 22);
    struct Case {
        short r, g, b;
        short count;
    };
    // A drive below 30 takes ten readings instead of five, and red alone at 29 is enough although
    // the other two are at full.
    const Case cases[] = { { 29, 255, 255, 10 }, { 30, 30, 30, 5 }, { 255, 255, 255, 5 }, { 0, 0, 0, 10 } };
    for (const auto& c : cases) {
        dYxy reading;
        ASSERT_TRUE(process.mdcmTakeYxyMeasurement(&reading, c.r, c.g, c.b));
        EXPECT_EQ(instrument.counts.back(), c.count) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(host.patches.back(), (std::array<int16_t, 3> { c.r, c.g, c.b }));
        EXPECT_EQ(sleeper.waits.back(), 200000u) << "each patch settles 200 ms on the sleeper";
    }
    dYxy unpainted;
    // Without a colour the process reads once whatever is on the screen, and the number of patches
    // has to stay the same.
    const size_t painted = host.patches.size();
    ASSERT_TRUE(process.mdcmTakeYxyMeasurement(&unpainted));
    EXPECT_EQ(instrument.counts.back(), 1);
    EXPECT_EQ(host.patches.size(), painted);
    ASSERT_TRUE(process.mdcmTakeYxyMeasurement(&unpainted, dRGB { 0.5, 0.5, 0.5 }));
    // Fractions are scaled by 255 and rounded: 0.5 gives 127.5 and so 128.
    EXPECT_EQ(host.patches.back(), (std::array<int16_t, 3> { 128, 128, 128 }));

    // Has a valid context, so the missing mdcmInit is the only reason left for the refusal.
    CmdcmProcesses uninitialised;
    uninitialised.m_pContext = &context;
    dYxy none;
    const size_t before = instrument.counts.size();
    // The casts to short pick the overload that takes three drives.
    EXPECT_FALSE(uninitialised.mdcmTakeYxyMeasurement(&none, short(255), short(255), short(255)));
    EXPECT_EQ(instrument.counts.size(), before) << "no reading before mdcmInit";
}

TEST_F(ProcessRig, ProgressListOfAVerification)
{
    // Turned on to show that a verification still lists just these two steps with an instrument
    // that can measure dark current.
    instrument.darkCurrent = true;
    CProgressList list;
    ASSERT_TRUE(process.InitializeProgressList(&list, true));
    // Asserted before the steps are indexed below.
    ASSERT_EQ(list.stepCount, 2);
    EXPECT_EQ(list.steps[0].id, 13);
    EXPECT_EQ(list.steps[1].id, 15);
    EXPECT_EQ(list.totalWeight, 20);
}

TEST_F(ProcessRig, CancelRequests)
{
    // The first argument is the request itself: without it the call answers -1, with it 1. The
    // state stays 0 after an accepted request.
    EXPECT_EQ(process.mdcmCancelCurrentProcess(false, false), -1);
    EXPECT_EQ(process.mdcmCancelCurrentProcess(true, false), 1);
    EXPECT_EQ(process.mdcmCheckCancelState(), 0);
    process.setCancelState(2);
    // Cleared, because the request above has already set the flag; only so does the check below
    // prove that the -2 answer sets it again.
    process.SetIsCancelling(false);
    EXPECT_EQ(process.mdcmCancelCurrentProcess(true, false), -2);
    EXPECT_TRUE(process.IsCancelling()) << "the flag is set even when the state had ended";
    EXPECT_FALSE(process.CanContinueRunning());
    EXPECT_EQ(process.mdcmCheckCancelState(), 2);
}

TEST_F(ProcessRig, GainOverflowKeepsTheProportions)
{
    short r = 200, g = 180, b = 250;
    // Each gain is multiplied by the root of its ratio, and blue would pass 255.
    ASSERT_TRUE(process.mdcmSetDisplayRGBgains(&r, &g, &b));
    // Roots of (1, 1.44, 1.21) are (1, 1.2, 1.1): 200, 216, 275, scaled by 255 / 275.
    process.m_whiteRatio = { 1.0, 1.44, 1.21 };
    EXPECT_TRUE(process.mdcmCalibrationWhitePointMeasureAndAdjust());
    // 200 * 255 / 275 is 185.5 and stored as 185, 216 becomes 200 and blue lands on 255. Cutting
    // off blue alone would have changed the colour.
    EXPECT_EQ(control(0x16), 185);
    EXPECT_EQ(control(0x18), 200);
    EXPECT_EQ(control(0x1A), 255);

    // Ratios of 1 have the root 1, so the gains come out as they were and the pass reports that
    // nothing is left to do.
    process.m_whiteRatio = { 1.0, 1.0, 1.0 };
    EXPECT_FALSE(process.mdcmCalibrationWhitePointMeasureAndAdjust()) << "gains that do not change end the pass";
}

TEST_F(ProcessRig, WhiteRatioToleranceIsExclusive)
{
    // The first set has all three channels just inside, the largest deviation being 0.0069. The
    // second has two perfect channels and one at 1.007, so a single channel at the limit is enough
    // to refuse.
    const dRGB inside { 1.006, 0.9935, 1.0069 }, edge { 1.007, 1.0, 1.0 };
    EXPECT_TRUE(process.mdcmCheckRGBRatioTolerance(&inside, whiteTolerance));
    EXPECT_FALSE(process.mdcmCheckRGBRatioTolerance(&edge, whiteTolerance));
}

TEST_F(ProcessRig, BlackSearchStepsAndFloor)
{
    ASSERT_TRUE(process.mdcmSetDisplayBrightness(4));
    // The ratio is set by hand, so the step is tested without a reading. From 4, a step of -20
    // would end at -16; the brightness stops at 3 instead and the call returns false.
    process.dRatio = 0.05; // far too bright: -20
    EXPECT_FALSE(process.mdcmCalibrationBlackPointAdjust());
    EXPECT_EQ(control(0x10), 3);
    ASSERT_TRUE(process.mdcmSetDisplayBrightness(50));
    // From 50 the step of +3 has room, so it is applied in full and the call returns true.
    process.dRatio = 1.3; // too dark: +3
    EXPECT_TRUE(process.mdcmCalibrationBlackPointAdjust());
    EXPECT_EQ(control(0x10), 53);
}

TEST_F(ProcessRig, ContrastProbeSamplesTheUpperRange)
{
    monitor->desaturationEnabled = true;
    // Emptied so that the first entry belongs to the search and the pairs below line up.
    instrument.contrasts.clear();
    ASSERT_TRUE(process.mdcmCalibrationSetOptimumContrast(-1, -1, 0, -1));
    std::vector<int> sampled;
    // Two readings are taken at each contrast, so every second entry names a new step.
    for (size_t i = 0; i < instrument.contrasts.size(); i += 2)
        sampled.push_back(instrument.contrasts[i]);
    std::vector<int> expected;
    // From 100 down to 10 in steps of 5, which makes 90 / 5 + 1 = 19 contrasts.
    for (int c = 100; c >= 10; c -= 5)
        expected.push_back(c);
    EXPECT_EQ(sampled, expected);
    EXPECT_EQ(expected.size(), 19u);
}

TEST_F(ProcessRig, MaxContrastSearchOfAnEmptyRangeMeasuresNothing)
{
    const size_t before = instrument.counts.size();
    // Both limits are 40, so there is nothing to compare. The value is still stored and written to
    // the monitor, without a single reading.
    EXPECT_TRUE(process.mdcmCalibrationSearchForMaxContrast(40, 40, 0));
    EXPECT_EQ(process.m_maxUnsaturatedContrast, 40);
    EXPECT_EQ(control(0x12), 40);
    EXPECT_EQ(instrument.counts.size(), before);
}

TEST_F(ProcessRig, CalibrationBringsTheWhiteToTheTarget)
{
    process.mdcmDoCalibration();
    ASSERT_TRUE(host.waitForCompletion());
    EXPECT_EQ(host.completions, std::vector<int> { MDCM_COMPLETE_CALIBRATED });
    // The completion is reported before the thread has ended, so the debug file can be checked and
    // read only after this wait.
    process.waitForThreadsToEnd();
    EXPECT_EQ(gColorDebugFP, nullptr) << "closed at the end";
    const std::string debug = meridel::testing::readText(pocketaFilePath("Color Debug.txt"));
    EXPECT_NE(debug.find("Display does not support hardware LUTs, skipping non-digital step"), std::string::npos);
    const std::string report = meridel::testing::readText(pocketaFilePath("Calibration Report.txt"));
    EXPECT_EQ(report.rfind("Calibration Report\n", 0), 0u);
    EXPECT_NE(report.find("Digital Monitor Controls (Post Calibration):"), std::string::npos);
    EXPECT_NE(report.find(" (Linux "), std::string::npos);
    EXPECT_NE(control(0x18), 200) << "the gains moved";
    // The fourth value is z, the remainder 1 - x - y, here 0.3583.
    dYxy target { 100.0, 0.3127, 0.329, 1 - 0.3127 - 0.329 };
    // Works out the white ratio once more after the calibration, so the check below judges the
    // monitor as it was left and not a ratio kept from the search.
    process.mdcmCalibrationWhitePointCalculate(&target, true);
    EXPECT_TRUE(process.mdcmCheckRGBRatioTolerance(&process.m_whiteRatio, whiteTolerance))
        << process.m_whiteRatio.R << " " << process.m_whiteRatio.G << " " << process.m_whiteRatio.B << "\n" << debug;
    for (uint64_t wait : sleeper.waits)
        EXPECT_GT(wait, 0u) << "every wait goes through the sleeper with a time";
}

TEST_F(ProcessRig, BypassReportsSuccessWithoutAWhiteStep)
{
    ::setenv("BYPASS_CALIBRATION", "1", 1);
    process.mdcmDoCalibration();
    ASSERT_TRUE(host.waitForCompletion());
    EXPECT_EQ(host.completions, std::vector<int> { MDCM_COMPLETE_CALIBRATED });
    EXPECT_EQ(control(0x18), 200) << "the default gains of the prologue, no white step";
    EXPECT_EQ(control(0x10), 100) << "brightness at its maximum";
    const std::string log = meridel::testing::readText(mdDiagnosticsFile());
    EXPECT_NE(log.find("BYPASS_CALIBRATION is set: calibration skipped"), std::string::npos);
    // The report exists in a bypassed run too, but has no section for the controls after the
    // calibration, which the full run above does have.
    const std::string report = meridel::testing::readText(pocketaFilePath("Calibration Report.txt"));
    EXPECT_EQ(report.find("Post Calibration"), std::string::npos) << "no epilogue";
}

TEST_F(ProcessRig, VerificationGradesTheGreys)
{
    process.mdcmDoVerify();
    ASSERT_TRUE(host.waitForCompletion());
    ASSERT_EQ(host.completions.size(), 1u);
    // The verdict is derived from the average this run has measured, so the test ties the code to
    // the statistics and does not demand a good result.
    const int expected = process.m_stats.averageDeltaE >= 2.0 ? MDCM_COMPLETE_VERIFY_FAILED : MDCM_COMPLETE_VERIFY_PASSED;
    EXPECT_EQ(host.completions[0], expected);
    // All 22 patches of the default set are painted, but 18 of them are graded.
    EXPECT_EQ(process.m_stats.n, 18);
    EXPECT_EQ(host.patches.size(), 22u);
    const std::string data = meridel::testing::readText(diagnosticsFilePath("Performance Data.txt"));
    EXPECT_NE(data.find("Average DeltaE:"), std::string::npos);
    char summary[CmdcmProcesses::kQualityReportCapacity];
    ASSERT_TRUE(process.QualityReport(summary));
    EXPECT_EQ(std::string(summary).rfind("Calibration is complete.\n\nMeasured Luminance = ", 0), 0u);
}

TEST_F(ProcessRig, NativeGammaVerificationHasNoLuminanceError)
{
    // This byte switches the descriptor to native gamma, as the last line of the report confirms.
    // With it there is no target curve to miss, so each luminance error has to be 0.
    monitor->dsdb.block.setU8(1614, 1);
    process.mdcmDoVerify();
    ASSERT_TRUE(host.waitForCompletion());
    for (int i = 0; i < process.m_stats.n; ++i)
        EXPECT_NEAR(process.m_stats.deltaL[i], 0, 1e-9) << i;
    char summary[64];
    ASSERT_TRUE(process.QualityReport(summary, sizeof summary));
    // 63 characters and the terminator fill the 64 bytes.
    EXPECT_EQ(std::string(summary).size(), sizeof summary - 1) << "cut to the buffer";
    char full[CmdcmProcesses::kQualityReportCapacity];
    ASSERT_TRUE(process.QualityReport(full));
    const std::string text(full);
    // The line has 13 characters and two line breaks, hence the last 15.
    EXPECT_EQ(text.substr(text.size() - 15), "Gamma: Native\n\n");
}

TEST(VerificationVerdict, AverageOfTwoFails)
{
    struct Case {
        double average;
        int completion;
    };
    // 1.999 and 2.0 stand on either side of the limit, which itself fails. NaN is neither below
    // nor above it, so it fails only if passing is what requires an average below 2.
    const Case cases[] = { { 1.999, MDCM_COMPLETE_VERIFY_PASSED }, { 0, MDCM_COMPLETE_VERIFY_PASSED },
        { 2.0, MDCM_COMPLETE_VERIFY_FAILED }, { 7.5, MDCM_COMPLETE_VERIFY_FAILED },
        { std::nan(""), MDCM_COMPLETE_VERIFY_FAILED } };
    for (const auto& c : cases)
        EXPECT_EQ(verificationCompletion(c.average), c.completion) << c.average;
}

TEST_F(ProcessRig, AmbientSearchWhenTheBlackIsAlreadyBrighter)
{
    // The brightness the ambient process starts from. At 60 the scene's black is far above the
    // dark target of 0.01, so the search has no reason to move it.
    monitor->dsdb.block.setS16(1780, 60);
    process.m_darkTarget = 0.01;
    process.mdcmDoAmbientMeasurement();
    ASSERT_TRUE(host.waitForCompletion());
    EXPECT_EQ(host.completions, std::vector<int> { MDCM_COMPLETE_AMBIENT });
    EXPECT_EQ(control(0x10), 60) << "the stored brightness, untouched by the search";
    EXPECT_NE(std::find(host.messages.begin(), host.messages.end(), "Ambient Correction Process Complete! "),
        host.messages.end());
}

TEST_F(ProcessRig, AmbientSearchRaisesTheBlack)
{
    // At 30 the black is about 0.55 * 0.3 = 0.17 cd/m2, below the target of 0.5. The full 0.55 is
    // above it, so the search can get there within the control's range.
    monitor->dsdb.block.setS16(1780, 30);
    process.m_darkTarget = 0.5;
    process.mdcmDoAmbientMeasurement();
    ASSERT_TRUE(host.waitForCompletion());
    EXPECT_EQ(host.completions, std::vector<int> { MDCM_COMPLETE_AMBIENT });
    EXPECT_GT(control(0x10), 30);
    EXPECT_LE(control(0x10), 100);
}

TEST_F(ProcessRig, ScreenCheckAndGamma)
{
    EXPECT_TRUE(process.puckOnScreen());
    // The scene's 160 cd/m2 at 5 percent are too little for the process to take the pod as being
    // on the screen.
    ASSERT_TRUE(process.mdcmSetDisplayBrightness(5)); // white 8 cd/m2
    EXPECT_FALSE(process.puckOnScreen());

    // The readings are entered by hand, so the gamma can be checked without painting; the set has
    // to be marked valid for them to be used.
    process.m_set.setValid(true);
    process.m_set.setReading(13, { 30, 0.3127, 0.329, 0 });
    process.m_set.setReading(21, { 120, 0.3127, 0.329, 0 });
    // Slope between drives 135 and 255 on logarithmic scales: log10(120 / 30) is 0.602 and
    // log10(255 / 135) is 0.276, which gives about 2.18.
    const double expected = (std::log10(120.0) - std::log10(30.0)) / (std::log10(1.0) - std::log10(135 / 255.0));
    EXPECT_NEAR(process.GetGamma(), expected, 1e-9);
    // With the same drive at both points the divisor would be log10(1) = 0, so the answer is -1
    // instead.
    process.m_set.setPatch(13, process.m_set.patch(21));
    EXPECT_DOUBLE_EQ(process.GetGamma(), -1.0);
    // An invalid set has no white: the call fails and still writes -1 to the result.
    process.m_set.setValid(false);
    double white = 0;
    EXPECT_FALSE(process.mdcmGetMeasuredWhiteLuminance(&white));
    EXPECT_DOUBLE_EQ(white, -1.0);
}

TEST_F(ProcessRig, DescriptorCopiesAndSelf)
{
    const DisplaySystemDescriptorBlock before = monitor->dsdb.block;
    const size_t reads = instrument.counts.size();
    // The working descriptor is handed to its own process, a copy onto itself, which has to leave
    // the contents alone and take no reading.
    EXPECT_TRUE(process.mdcmSetDSDB(process.workingDescriptor()));
    EXPECT_TRUE(monitor->dsdb.block == before);
    EXPECT_EQ(instrument.counts.size(), reads);
    ASSERT_TRUE(process.SaveDSDBCopy());
    // Overwrites a field after the copy was saved, so that only a real restore can bring back the
    // old value.
    process.workingDescriptor()->setU32(0, 7);
    ASSERT_TRUE(process.RestoreDSDBCopy());
    EXPECT_EQ(process.workingDescriptor()->u32(0), 34112u);
}

TEST_F(ProcessRig, MessagesFromTheHostOrBuiltIn)
{
    char text[256];
    // Asked before a callback is set, the process uses its own text; afterwards the host's text
    // for the same number wins.
    ASSERT_TRUE(process.LoadStringFromID(text, 27));
    EXPECT_STREQ(text, "Cancelling calibration, please wait...");
    process.mdcmSetCallback(MDCM_CB_LOAD_STRING, onLoadString);
    ASSERT_TRUE(process.LoadStringFromID(text, 27));
    EXPECT_STREQ(text, "host text 27");
    EXPECT_FALSE(process.ShowWarning(1)) << "no warning callback";
    EXPECT_FALSE(process.ShowStringAndWait(2)) << "no show-and-wait callback";
}

TEST_F(ProcessRig, ManualPrompts)
{
    // The prompts are global and would otherwise carry over from an earlier test in this process.
    g_prompts = {};
    g_prompts.moreReadings = 1;
    DisplaySystemDescriptorBlock& block = monitor->dsdb.block;
    // Turns the x and y target off, so that the prompt names the colour temperature written next.
    block.setU8(1592, 0);
    block.setF64(1584, 6500);
    // Three flags, each for one manual step: the contrast prompt, the colour temperature prompt
    // and the manual white.
    for (size_t flag : { 8751, 8752, 8753 })
        block.setU8(flag, 1);
    process.mdcmSetCallback(MDCM_CB_SHOW_AND_WAIT, onShowAndWait);
    process.mdcmSetCallback(MDCM_CB_MANUAL_WHITE, onManualWhite);
    ASSERT_TRUE(process.DoPreCalSteps());
    const std::vector<std::string> expected = { "Please adjust Contrast to the highest setting and press Next.",
        "Please set color temperature on display to setting closest to 6500 and press Next." };
    EXPECT_EQ(g_prompts.shown, expected);
    ASSERT_EQ(g_prompts.manualRatios.size(), 2u) << "one more reading asked for";
    const auto& r = g_prompts.manualRatios[0];
    // The ratios given to the host are scaled so that the largest is 1.
    EXPECT_DOUBLE_EQ(std::max({ r[0], r[1], r[2] }), 1.0);
}

TEST_F(ProcessRig, CalibrationWithTheLibrarysPod)
{
    // Declared before the calibrator, so it is destroyed after it and the backend stays installed
    // as long as the pod is in use.
    podtest::PodRig pods;
    pods.backend->attach(podtest::podAt("1-1"), sim::SimulatedColorimeterPod::onSceneDisplay(4711, kSceneDisplay));
    CMeridelCalibrator pod;
    ASSERT_TRUE(pod.AutoAttach());
    ASSERT_TRUE(pod.SetDisplayTechnologyType(CAL_DISPLAY_LCD));
    context.instrument = &pod;
    // Initialised a second time because SetUp did it with the other instrument in the context.
    ASSERT_TRUE(process.mdcmInit());
    process.mdcmDoCalibration();
    ASSERT_TRUE(host.waitForCompletion());
    EXPECT_EQ(host.completions, std::vector<int> { MDCM_COMPLETE_CALIBRATED });
    // The threads measure through the local pod, so they have to end before it goes out of scope.
    process.waitForThreadsToEnd();
    dYxy target { 100.0, 0.3127, 0.329, 1 - 0.3127 - 0.329 };
    process.mdcmCalibrationWhitePointCalculate(&target, true);
    EXPECT_TRUE(process.mdcmCheckRGBRatioTolerance(&process.m_whiteRatio, whiteTolerance))
        << process.m_whiteRatio.R << " " << process.m_whiteRatio.G << " " << process.m_whiteRatio.B;
    CloseColorDebugFiles();
    const std::string report = meridel::testing::readText(pocketaFilePath("Calibration Report.txt"));
    EXPECT_NE(report.find("Calibrator Serial # 4711\n"), std::string::npos);
    pod.CloseCalibrator();
}

// A monitor that takes a hardware LUT, and answers the LUT load as told.
class HardwareLutMonitor : public CVesaMonitorBase {
public:
    bool SupportsDisplayHardwareLUT() override { return true; }
    bool SetLUT() override
    {
        // Counts refused loads too, so the test can tell a failed load from one that was never
        // tried.
        ++loads;
        return loadSucceeds;
    }
    bool SetLinearLUT() override { return true; }
    bool loadSucceeds = true;
    int loads = 0;
};

TEST_F(ProcessRig, HardwareLutStepMeasuresTheGreysAndLoads)
{
    struct Case {
        bool loads;
        int completion;
    };
    for (const Case c : { Case { true, MDCM_COMPLETE_CALIBRATED }, Case { false, MDCM_COMPLETE_LUT_NOT_LOADED } }) {
        HardwareLutMonitor lutMonitor;
        lutMonitor.loadSucceeds = c.loads;
        // Takes over the targets set in SetUp, as this monitor starts with a descriptor of its
        // own.
        lutMonitor.dsdb.block = monitor->dsdb.block;
        context.monitor = &lutMonitor;
        context.dsdb = &lutMonitor.dsdb;
        // Emptied for each case, because the wait and the patch count below both count from the
        // start of the vectors.
        host.completions.clear();
        host.patches.clear();
        ASSERT_TRUE(process.mdcmInit());
        process.mdcmDoCalibration();
        ASSERT_TRUE(host.waitForCompletion());
        EXPECT_EQ(host.completions, std::vector<int> { c.completion });
        EXPECT_EQ(lutMonitor.loads, 1);
        EXPECT_EQ(host.patches.size(), 22u) << "one measuring pass of the default set";
        uint16_t lut[3][256];
        lutMonitor.dsdb.block.loadDeviceLut(lut);
        // Multiplying by 257 spreads 0 to 255 over the full 16 bits, with 255 giving 65535; entry
        // 128 is therefore 32896.
        EXPECT_EQ(lut[1][128], 128 * 257) << "identity: the correction is in the curves";
        double curves[3][18];
        EXPECT_TRUE(lutMonitor.dsdb.GetLutDoubleVals(curves[0], curves[1], curves[2]));
        process.waitForThreadsToEnd(); // before the monitor goes
    }
    // The monitor of the loop is gone, so the context is pointed back at the fixture's before the
    // process is destroyed.
    context.monitor = monitor;
    context.dsdb = &monitor->dsdb;
}

struct CancelCase {
    const char* name;
    int cancelAtPatch;
    bool system;
    int failAfterReadings;
    int completion;
};

// ProcessRig already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ProcessCancel : public ProcessRig, public ::testing::WithParamInterface<CancelCase> { };

TEST_P(ProcessCancel, VerificationEnds)
{
    host.cancelAtPatch = GetParam().cancelAtPatch;
    host.systemCancel = GetParam().system;
    // The limit is the number of good readings, so the process has started its pass before the
    // fault comes.
    instrument.failAfter = GetParam().failAfterReadings;
    process.mdcmDoVerify();
    ASSERT_TRUE(host.waitForCompletion());
    EXPECT_EQ(host.completions, std::vector<int> { GetParam().completion });
    EXPECT_LT(host.patches.size(), 22u) << "the pass stopped";
}

// A user's cancel at the fifth patch is reported as a plain failure, while a reading that fails
// after three good ones is reported as a system cancel.
INSTANTIATE_TEST_SUITE_P(Cases, ProcessCancel,
    ::testing::Values(CancelCase { "user", 5, false, -1, MDCM_COMPLETE_FAILED },
        CancelCase { "failedReading", -1, false, 3, MDCM_COMPLETE_SYSTEM_CANCEL }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProcessRig, UnusablePatchCountsAreRefusedBeforeMeasuring)
{
    // The completions are not cleared between the runs, so each wait needs the running total, from
    // 1 to 4.
    size_t ended = 0;
    // One count too small and one too large, each tried with both processes, which gives the four
    // failures expected below.
    for (int count : { 5, 133 }) {
        process.m_set.setPatchCount(count);
        process.mdcmDoCalibration();
        ASSERT_TRUE(host.waitForCompletion(++ended));
        process.mdcmDoVerify();
        ASSERT_TRUE(host.waitForCompletion(++ended));
    }
    EXPECT_EQ(host.completions, std::vector<int>(4, MDCM_COMPLETE_FAILED));
    // Not a single patch was painted, so the count is checked before the pass starts.
    EXPECT_TRUE(host.patches.empty());
    EXPECT_NE(meridel::testing::readText(mdDiagnosticsFile()).find("Measurement set of 133 patches refused"),
        std::string::npos);
}

} // namespace
