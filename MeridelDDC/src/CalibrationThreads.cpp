// The processes a host starts on the calibration object (calibration, verification, ambient) and
// the report files they write.
#include "Backends.h"
#include "Controllers.h"
#include "Diagnostics.h"
#include "Monitor.h"
#include "Processes.h"
#include "QipFrame.h"

#include <MeridelDDC/MeridelDDC.h>

#include <sys/utsname.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <string>

namespace meridel {

namespace {

// Positions in the monitor's control table: they index `mccs` in the report and go to
// controlMaximum, controlCurrent and mdcmSetPhotometryValue, so every user of that table must
// agree on them.
constexpr DMC_CONTROL_INDEX kBrightness = 12, kContrast = 14, kRedGain = 17, kGreenGain = 19, kBlueGain = 20,
                            kColorCurve = 52, kRedBias = 67, kGreenBias = 68, kBlueBias = 69;
// Byte offsets into the working descriptor. The access width matters: the gains and stored
// brightness are read as 16-bit values, the luminance range, kelvin and white x/y as doubles, and
// the preset name as raw text. kDefaultGain is the first of three adjacent gains, at 7890, 7892
// and 7894.
constexpr size_t kDefaultGain = 7890, kStoredBrightness = 1780, kLuminanceRange = 1792, kPresetName = 1632,
                 kKelvinAt = 1584, kWhiteX = 1596, kWhiteY = 1604;
// Bit in m_warnings. The calibration thread clears it when no white luminance was requested, and
// the epilogue turns it into exception message 0 if it is still set.
constexpr uint16_t kLuminanceWarning = 64;

// Packs a small integer into the thread's return pointer. The pointer refers to no memory, so
// whoever joins the thread must not dereference or free it. Here 0 and 1 are used.
void* threadResult(int value)
{
    return reinterpret_cast<void*>(intptr_t(value));
}

// Tests only whether the variable exists, so setting it to "0" or to nothing also turns the bypass
// on.
bool bypassCalibration()
{
    return std::getenv("BYPASS_CALIBRATION") != nullptr;
}

// Sends the failure completion itself when the set is refused, so callers just return 1 and must
// not send another. It runs before the colour debug files are opened, which is why it does not
// close them.
bool patchCountUsable(CmdcmProcesses* p)
{
    if (p->m_set.usableCount())
        return true;
    mdLog(kLogError, "Measurement set of %d patches refused: %d to %d are measured\n", int(p->m_set.patchCount()),
        _mdcmMeasurementSet::kMinUsablePatches, _mdcmMeasurementSet::kMaxUsablePatches);
    p->mdcmSendThreadCompleteMessage(MDCM_COMPLETE_FAILED);
    return false;
}

// Answers false when there is no monitor, so callers need no null test of their own.
bool monitorTechnologyIs(CmdcmProcesses* p, int technology)
{
    return p->m_monitor && p->m_monitor->dsdb.block.s32(DisplaySystemDescriptorBlock::kTechnology) == technology;
}

// Chooses which control carries luminance: contrast for technology 0 (reported as a CRT),
// brightness for technology 1 (reported as an LCD panel). A display of technology 2 or 3 gets
// false even if both controls are enabled, and so skips the luminance steps that depend on this.
bool luminanceByContrastOrBrightness(CmdcmProcesses* p)
{
    return (p->ContrastEnabled() && monitorTechnologyIs(p, 0)) || (p->BrightnessEnabled() && monitorTechnologyIs(p, 1));
}

// Appends the control block of the report.
void writeControls(FILE* file, CmdcmProcesses* p, const char* title)
{
    CVesaMonitorBase* monitor = p->m_monitor;
    std::fputs("\n\n", file);
    if (!monitor || !monitor->RunningDigital()) {
        std::fputs("Non-Digital monitor\n", file);
        return;
    }
    // Works on a copy of the table, so the rows come from one snapshot taken here.
    const DigitalMonitorMCCS table = monitor->controls;
    std::fputs(title, file);
    // Each format takes two integers, the current value and then the maximum. A new row must keep
    // that order, because the same fprintf call serves the whole table.
    const struct {
        const char* format;
        DMC_CONTROL_INDEX place;
    } rows[] = { { "Brightness: %d/%d\n", kBrightness }, { "Contrast: %d/%d\n", kContrast },
        { "Red Gain: %d/%d\n", kRedGain }, { "Green Gain: %d/%d\n", kGreenGain }, { "Blue Gain: %d/%d\n", kBlueGain },
        { "Red Bias: %d/%d\n", kRedBias }, { "Green Bias: %d/%d\n", kGreenBias }, { "Blue Bias: %d/%d\n", kBlueBias } };
    for (const auto& row : rows) {
        const DigitalMonitorControl& c = table.mccs[row.place];
        // Controls the monitor has not marked valid are left out, so a report may list fewer than
        // eight rows.
        if (c.valid)
            std::fprintf(file, row.format, c.sControlValue, c.maximum);
    }
}

// The monitor's live controls into the working descriptor's copy, so maxima and the stored
// brightness follow what the searches set.
void refreshControlCopy(CmdcmProcesses* p)
{
    if (p->m_monitor && p->m_pWSD)
        p->m_pWSD->storeControls(p->m_monitor->controls);
}

// Common exit for a calibration that stops early. It sends one completion message: the
// system-cancel code needs both IsCancelling and IsSystemCancel, and other endings, including a
// cancel that is not a system cancel, are reported as failed. Callers must return its value
// directly so that no second completion follows.
void* failureEnd(CmdcmProcesses* p)
{
    p->mdcmSendStringMessageVerbose(27);
    p->setCancelState(2);
    p->mdcmSendThreadCompleteMessage(p->IsCancelling() && p->IsSystemCancel() ? MDCM_COMPLETE_SYSTEM_CANCEL
                                                                              : MDCM_COMPLETE_FAILED);
    CloseColorDebugFiles();
    return threadResult(1);
}

// Common exit for success, also used when the bypass variable skips the work. Like failureEnd, it
// closes the debug files that the prologue opened.
void* successEnd(CmdcmProcesses* p)
{
    p->mdcmSendThreadCompleteMessage(MDCM_COMPLETE_CALIBRATED);
    CloseColorDebugFiles();
    return threadResult(0);
}

// A step that has sent the completion itself (refused monitor setup, LUT not loaded) answers
// this, and the thread ends with 0 without a second completion.
constexpr int kEndedInStep = -1;

} // namespace

// The limit is exclusive: an average of 1.99 passes and 2.0 fails. A NaN average also fails,
// because the comparison is then false.
mdcmThreadCompletionMsg verificationCompletion(double averageDeltaE)
{
    return averageDeltaE < 2.0 ? MDCM_COMPLETE_VERIFY_PASSED : MDCM_COMPLETE_VERIFY_FAILED;
}

// Returns 0 at once; the outcome reaches the host later through the thread's completion message.
// The previous black values are reset before the thread starts, so it cannot pick up those of an
// earlier run.
int CmdcmProcesses::mdcmDoCalibration()
{
    m_previousBlack[0] = m_previousBlack[1] = 9999.0;
    BeginThread(mdcmDoCalibrationThreadProc, this);
    return 0;
}

// Returns 0 without waiting; the verdict arrives as the completion message chosen by
// verificationCompletion.
int CmdcmProcesses::mdcmDoVerify()
{
    BeginThread(mdcmDoVerifyThreadProc, this);
    return 0;
}

int CmdcmProcesses::mdcmDoAmbientMeasurement()
{
    BeginThread(mdcmDoAmbientThreadProc, this);
    return 0;
}

// Blocks its caller until the worker thread clears the busy flag. The flag is raised before the
// thread starts; raised afterwards, the wait could see it still clear and return too early. A
// false result means the run was stopped before the worker was started.
bool CmdcmProcesses::mdcmSetDarkAmbientLuminance(void*)
{
    setBusy(m_darkAmbientBusy, true);
    if (m_pWSD)
        mdcmSetDisplayBrightness(m_pWSD->s16(kStoredBrightness));
    if (!CanContinueRunning())
        return false;
    BeginThread(SetAbsouteDarkLuminanceThreadProc, this);
    waitUntil([this] { return !m_darkAmbientBusy; });
    return true;
}

// Runs the whole calibration: prologue, a search that alternates white, black and luminance until
// white is in tolerance, a final luminance setting, the hardware LUT if the display has one, then
// the epilogue. The order matters because changing one control shifts the others, so black and
// luminance are set again after each white adjustment.
void* mdcmDoCalibrationThreadProc(void* argument)
{
    auto* p = static_cast<CmdcmProcesses*>(argument);
    p->SetAllProgressFlagsFalse();
    p->m_warnings = 0;
    if (!patchCountUsable(p))
        return threadResult(1);
    dYxy target { 100.0, 0, 0, 0 };
    SetXYFromWSD(p, &target);
    // The three chromaticity coordinates add up to 1, so z follows from the other two: x 0.3127
    // and y 0.3290 give z 0.3583.
    target.z = 1 - target.x - target.y;

    // The result has three meanings: kEndedInStep means the completion has been sent, 0 asks for
    // the common failure exit, and other values let the run go on. Testing kEndedInStep first
    // prevents a second completion.
    const int prologue = mdcmCalibrationPrologue(p);
    if (prologue == kEndedInStep)
        return threadResult(0);
    if (prologue == 0)
        return failureEnd(p);
    p->mdcmUpdateProgressIndicator(16, PROGRESSLIST_NOT_DONE);
    if (!p->CanContinueRunning())
        return failureEnd(p);
    // Tested after the prologue, so even a bypassed run has written the report's first part and
    // set up the monitor. The second test further down covers a variable that appears during the
    // search.
    if (bypassCalibration()) {
        mdLog(kLogWarn, "BYPASS_CALIBRATION is set: calibration skipped\n");
        return successEnd(p);
    }
    if (p->BrightnessEnabled()) {
        p->mdcmSendStringMessageVerbose(26);
        p->mdcmCalibrationSetBlackPointByContrastRatio(g_ContrastRatio, coarseBlackTolerance, nullptr);
    }
    p->mdcmSetProgressPercent(10);
    p->mdcmSendStringMessageVerbose(24);
    // Stays false when the display offers neither gains nor a digital colour temperature. The
    // inner loop then leaves at once, and only the black and luminance steps have an effect.
    bool whiteNeeded = false;
    if (p->GainEnabled() || p->CanSetDigitalColorTemp()) {
        p->mdcmCalibrationWhitePointCalculate(&target, true);
        whiteNeeded = !p->mdcmCheckRGBRatioTolerance(&p->m_whiteRatio, whiteTolerance);
    }
    p->mdcmSetProgressPercent(20);
    p->mdcmSetProgressPercent(30);

    // Shared by all passes and lowered once per round. A pass may run as many rounds as were left
    // when it began. If the first pass uses all 20, the budget is at -1 when it leaves, and later
    // passes stop before their first round because 0 rounds already reach a limit of -1.
    int budget = 20;
    for (int pass = 0; pass < 5; ++pass) {
        p->mdcmSetProgressPercent(30);
        bool changed = true;
        const int budgetAtStart = budget;
        int rounds = 0;
        int percent = 30;
        for (;;) {
            if (!whiteNeeded)
                break;
            // The last adjustment changed nothing, so more rounds in this pass would not help. The
            // flag stays true, which lets the outer loop try again with `changed` reset. Leaving
            // after 3 rounds, for instance, gives the next pass a limit of 17.
            if (!changed) {
                whiteNeeded = true;
                break;
            }
            --budget;
            if (rounds >= budgetAtStart) {
                whiteNeeded = true;
                break;
            }
            ++rounds;
            if (p->IsCancelling())
                return failureEnd(p);
            colorDebug("------------------------------\n");
            colorDebug("Main loop:::WhiteNecessary: %d\n", 1);
            colorDebug("Main loop:::WhiteChanging: %d\n", 1);
            colorDebug("Main loop:::Loop Count: %d\n\n", budget);
            p->mdcmSendStringMessageVerbose(8);
            colorDebug("+++ Setting white (loopcount:%d)\n", budget);
            // With gains the white point is measured and adjusted step by step; without them the
            // colour curve control is probed instead.
            changed = p->GainEnabled() ? p->mdcmCalibrationWhitePointMeasureAndAdjust()
                                       : p->mdcmCalibrationWhitePointProbeColorCurve();
            p->mdcmSetProgressPercent(percent += 2);
            p->mdcmMeasureEverything();
            // A new white moves the contrast ratio, so black is searched again. Unlike the first
            // search before the loop, a failure here ends the calibration.
            if (p->BrightnessEnabled()) {
                p->mdcmSendStringMessageVerbose(26);
                if (!p->mdcmCalibrationSetBlackPointByContrastRatio(g_ContrastRatio, coarseBlackTolerance, nullptr))
                    return failureEnd(p);
            }
            p->mdcmSetProgressPercent(percent += 2);
            // The result is ignored here because this is an intermediate setting; the final
            // settings after the loop do check it.
            if (luminanceByContrastOrBrightness(p) && p->whiteLuminanceRequested()) {
                p->mdcmSendStringMessageVerbose(25);
                p->mdcmCalibrationSetSpecificWhitePoint(p->requestedWhiteLuminance(), nullptr);
            }
            p->mdcmSetProgressPercent(percent += 2);
            p->mdcmSendStringMessageVerbose(24);
            if (p->GainEnabled()) {
                p->mdcmCalibrationWhitePointCalculate(&target, true);
                whiteNeeded = !p->mdcmCheckRGBRatioTolerance(&p->m_whiteRatio, whiteTolerance);
            } else {
                // Without gains there is nothing to refine, so one probing round settles the white
                // point and ends both loops.
                whiteNeeded = false;
            }
            p->mdcmSetProgressPercent(percent += 2);
            p->mdcmSetProgressPercent(percent += 2);
        }
        p->mdcmSetProgressPercent(70);
        // With a brightness control the outer loop always ends after its first pass, whatever
        // whiteNeeded says. Repeated passes therefore happen only on displays without one.
        if (p->BrightnessEnabled()) {
            p->mdcmSendStringMessageVerbose(11);
            if (!p->mdcmCalibrationSetBlackPointByContrastRatio(g_ContrastRatio, coarseBlackTolerance, nullptr))
                return failureEnd(p);
            break;
        }
        if (!whiteNeeded)
            break;
    }

    p->mdcmSetProgressPercent(90);
    if (luminanceByContrastOrBrightness(p)) {
        if (p->whiteLuminanceRequested()) {
            p->mdcmSendStringMessageVerbose(25);
            // Aims 10 above the request, so a request of 120 is searched as 130. Where contrast is
            // enabled, the next step then brings white to the requested 120.
            if (!p->mdcmCalibrationSetSpecificWhitePoint(p->requestedWhiteLuminance() + 10.0, nullptr))
                return failureEnd(p);
        } else {
            // With automatic luminance there is no target to miss, so the warning is dropped
            // before the epilogue can report it.
            p->m_warnings &= uint16_t(~kLuminanceWarning);
        }
    }
    colorDebug("FINAL LoopCount:%d\n", budget);
    if (p->ContrastEnabled()) {
        if (p->whiteLuminanceRequested()) {
            p->mdcmSendStringMessageVerbose(25);
            if (!p->mdcmCalibrationSetSpecificWhitePoint(p->requestedWhiteLuminance(), nullptr))
                return failureEnd(p);
        } else {
            p->m_warnings &= uint16_t(~kLuminanceWarning);
        }
    }
    if (bypassCalibration()) {
        mdLog(kLogWarn, "BYPASS_CALIBRATION is set: calibration skipped\n");
        return successEnd(p);
    }
    // Last cancel test before the table is computed and loaded into the display.
    if (p->IsCancelling())
        return failureEnd(p);

    if (!p->m_monitor) {
        colorDebug("monitor pointer is NULL, skipping non-digital step\n");
    } else if (!p->m_monitor->SupportsDisplayHardwareLUT()) {
        colorDebug("Display does not support hardware LUTs, skipping non-digital step\n");
    } else {
        colorDebug("Begin Non-Digital Loop (Monitor supports HW LUTs){\n");
        // Uses the same three-way result as the prologue: a refused LUT has already sent its
        // completion, while 0 still needs the failure exit.
        const int lut = mdcmDoNonDigitalCalibration(p);
        if (lut == kEndedInStep)
            return threadResult(0);
        if (lut == 0)
            return failureEnd(p);
        colorDebug("} End Non-Digital Loop (Monitor supports HW LUTs)\n");
    }
    if (!mdcmCalibrationEpilogue(p))
        return failureEnd(p);
    return successEnd(p);
}

// Brings the display to a known starting state. The report is begun first, so its "Pre
// Calibration" block shows the controls before this function changes them. Returns 1 to go on, or
// kEndedInStep when the monitor is absent or refuses its setup.
int mdcmCalibrationPrologue(CmdcmProcesses* p)
{
    InitColorDebugFile();
    p->m_darkGreyLevel = monitorDarkGreyPoint(p->m_monitor);
    GenerateCalibrationReportPrologue(p);
    if (!p->m_monitor || !p->m_monitor->PreCalibrationSetup()) {
        p->mdcmSendThreadCompleteMessage(MDCM_COMPLETE_SETUP_REFUSED);
        CloseColorDebugFiles();
        return kEndedInStep;
    }
    p->setCancelState(-1);
    // Must come before the controlMaximum calls below, which otherwise could work from maxima that
    // are out of date.
    refreshControlCopy(p);
    // Brightness and contrast both start from their maximum, and the searches work from there.
    if (p->BrightnessEnabled())
        p->mdcmSetDisplayBrightness(p->controlMaximum(kBrightness));
    if (p->ContrastEnabled())
        p->mdcmSetDisplayContrast(p->controlMaximum(kContrast));
    if (p->GainEnabled() && p->m_pWSD) {
        short r = p->m_pWSD->s16(kDefaultGain), g = p->m_pWSD->s16(kDefaultGain + 2),
              b = p->m_pWSD->s16(kDefaultGain + 4);
        // A descriptor that never learnt its default gains would blank the screen.
        if (r > 0 || g > 0 || b > 0)
            p->mdcmSetDisplayRGBgains(&r, &g, &b);
        else
            mdLog(kLogWarn, "Calibration: the descriptor has no default gains; the monitor's gains are kept\n");
    }
    // The colour curve is the fallback for displays without gain control, matching the choice made
    // in the main loop.
    if (p->DigitalColorTempEnabled() && !p->GainEnabled())
        p->mdcmSetPhotometryValue(kColorCurve, p->controlMaximum(kColorCurve));
    // Removes an earlier correction curve, so that the readings show the display itself and not
    // the result of a previous calibration.
    if (p->m_monitor)
        p->m_monitor->SetLinearLUT();
    LoggingEnable(diagnosticsFilePath("RGBMeasData.txt").c_str(), 0);
    if (p->ContrastEnabled() && p->m_monitor && p->m_monitor->desaturationEnabled)
        p->mdcmCalibrationSetOptimumContrast(-1, -1, 0, -1);
    return 1;
}

// Measures the greys, computes the correction table from them and loads it. Returns 1 when the
// table is loaded, 0 when cancelled, and kEndedInStep when loading failed, in which case the
// completion has been sent and the debug files closed. With native gamma the measuring and
// computing are skipped, but SetLUT is still called.
int mdcmDoNonDigitalCalibration(CmdcmProcesses* p)
{
    if (p->IsCancelling())
        return 0;
    if (p->PreCalNeeded()) {
        p->doPuckCheckAndContinue();
        p->DoPreCalSteps();
    }
    p->mdcmUpdateProgressIndicator(17, PROGRESSLIST_NOT_DONE);
    if (!p->nativeGamma()) {
        p->mdcmSendStringMessageVerbose(7);
        // Raised before the measurement is requested, so the wait below cannot pass on a flag that
        // was never set.
        p->setBusy(p->m_greyBusy, true);
        p->mdcmGetGrayScaleData();
        p->waitUntil([p] { return !p->m_greyBusy; });
        if (p->mdcmCheckCancelState() == 1)
            return 0;
        // Keeps the uncorrected readings apart, because later measurements reuse m_set. The
        // epilogue stores this copy in the descriptor, and the performance log prints it as the
        // data before calibration.
        p->m_preCalSet = p->m_set;
        if (p->IsCancelling())
            return 0;
        p->ComputeCalibrationLUT();
    } else {
        p->mdcmUpdateProgressIndicator(18, PROGRESSLIST_NOT_DONE);
    }
    if (p->IsCancelling())
        return 0;
    if (p->m_monitor && p->m_monitor->SetLUT())
        return 1;
    p->mdcmSendThreadCompleteMessage(MDCM_COMPLETE_LUT_NOT_LOADED);
    CloseColorDebugFiles();
    return kEndedInStep;
}

// Saves the results once the display is set. Returns 0 only when cancelled, and 1 otherwise. The
// performance log is written before that test, so a run cancelled late still leaves one.
int mdcmCalibrationEpilogue(CmdcmProcesses* p)
{
    SavePerformanceData(p);
    if (p->IsCancelling())
        return 0;
    // Copies the whole measurement set in raw form, so the descriptor must hold at least 9024 +
    // kSize bytes.
    if (p->m_pWSD)
        std::memcpy(p->m_pWSD->bytes.data() + 9024, p->m_preCalSet.bytes.data(), _mdcmMeasurementSet::kSize);
    p->mdcmSaveDisplayData();
    p->mdcmUpDateDSDB();
    refreshControlCopy(p);
    // Needs the refresh just above to get the brightness the searches arrived at.
    // mdcmSetDarkAmbientLuminance later restores the display to this value.
    if (p->m_pWSD)
        p->m_pWSD->setS16(kStoredBrightness, p->controlCurrent(kBrightness));
    if (p->m_monitor)
        p->m_monitor->UpdateDSDB();
    GenerateCalibrationReport(p);
    if (p->m_warnings & kLuminanceWarning)
        p->mdcmSendExceptionMessage(0);
    p->mdcmUpdateProgressIndicator(18, PROGRESSLIST_DONE);
    return 1;
}

// Walks the user through manual steps, each switched on by its own byte in the monitor's block
// (8750 to 8753). The steps block until answered. Returns false only when there is no monitor.
bool CmdcmProcesses::DoPreCalSteps()
{
    if (!m_monitor)
        return false;
    const DisplaySystemDescriptorBlock& block = m_monitor->dsdb.block;
    if (block.u8(8751))
        ShowStringAndWait(21);
    if (block.u8(8750)) {
        if (whiteLuminanceRequested())
            ShowStringAndWait(22);
        else
            mdcmPromptVisibilityTarget();
    }
    if (block.u8(8752)) {
        char format[256], text[256];
        LoadStringFromID(format, 23);
        // Without a working descriptor the prompt falls back to 6500 K.
        const double kelvin = m_pWSD ? m_pWSD->f64(kKelvinAt) : 6500;
        // The host's text may carry no conversion; never hand it a format it did not mean.
        if (std::strstr(format, "%.0f") && std::strchr(std::strstr(format, "%.0f") + 1, '%') == nullptr)
            std::snprintf(text, sizeof text, format, kelvin);
        else
            std::snprintf(text, sizeof text, "%s", format);
        ShowStringAndWait(text);
    }
    if (block.u8(8753) && m_callbacks[MDCM_CB_MANUAL_WHITE]) {
        // Shows the host fresh white-point ratios until it is satisfied. Reply 3 asks for another
        // measurement and other replies end the loop. The reply is preset to 0, so a callback that
        // leaves it untouched also ends the loop.
        for (;;) {
            mdcmSendStringMessage(24);
            MdcmCallbackRecord record;
            record.kind = MDCM_CB_MANUAL_WHITE;
            record.reply = 0;
            mdcmComputeWhitePoint(&record.ratios[0], &record.ratios[1], &record.ratios[2]);
            m_callbacks[MDCM_CB_MANUAL_WHITE](&record);
            if (record.reply != 3)
                break;
        }
    }
    return true;
}

// Fills the statistics from the measured greys; false when the pass gave nothing to grade.
static bool gradeGreys(CmdcmProcesses* p, bool requestedBlack)
{
    // The first four patches are not greys. A set of 22 patches thus gives 18 greys, readings 4 to
    // 21.
    const int n = p->m_set.patchCount() - 4;
    if (n <= 0 || n > kStatsCapacity)
        return false;
    CColorStats& s = p->m_stats;
    for (int i = 0; i < n; ++i)
        s.measured[i] = p->m_set.reading(4 + i);
    double x = 0, y = 0;
    p->targetWhiteXY(&x, &y);
    s.white = { 1.0, x, y, 1 - x - y };
    // Without a requested white the brightest measured grey, the last one, becomes the reference,
    // so the scale is graded against what the display can reach.
    const double white = p->whiteLuminanceRequested() ? p->requestedWhiteLuminance() : s.measured[n - 1].Y;
    // The requested black counts only if the caller asks for it: mdcmCalibrationVerify does, while
    // the verify thread grades from the measured black.
    const double black = requestedBlack && p->blackLuminanceRequested() ? p->requestedBlackLuminance() : s.measured[0].Y;
    const double range = white - black;
    if (p->m_pWSD)
        p->m_pWSD->setF64(kLuminanceRange, range);
    const double gamma = p->targetGamma();
    for (int i = 0; i < n; ++i) {
        // The greys run black to white whatever their count.
        const double t = std::pow(double(i) / (n - 1), gamma);
        // Scales the gamma curve between black and white. With 18 greys, gamma 2.2, black 0.5 and
        // range 100, grey 9 has t = (9/17)^2.2 = 0.247 and a desired luminance of about 25.2. With
        // native gamma the measured luminance is its own target, so only chromaticity can differ.
        const double desired = p->nativeGamma() ? s.measured[i].Y : range * t + black;
        s.desired[i] = { desired, x, y, 1 - x - y };
    }
    s.n = int16_t(n);
    s.white.Y = range;
    s.useWhite = true;
    return s.CalcStats(0);
}

// Measures the greys, grades them and sends the verdict. The return value tells whether grading
// took place, not whether the display passed: a failed verdict also returns 0, while 1 means a
// refused set, a cancel or nothing to grade.
void* mdcmDoVerifyThreadProc(void* argument)
{
    auto* p = static_cast<CmdcmProcesses*>(argument);
    if (!patchCountUsable(p))
        return threadResult(1);
    p->SetAllProgressFlagsFalse();
    p->m_warnings = 0;
    p->setBusy(p->m_greyBusy, true);
    p->mdcmGetGrayScaleData();
    if (!p->IsCancelling()) {
        p->waitUntil([p] { return !p->m_greyBusy; });
        // Grading comes last in the condition, so a cancelled pass does not overwrite the
        // statistics with incomplete readings.
        if (p->mdcmCheckCancelState() != 2 && !p->IsCancelling() && gradeGreys(p, false)) {
            SavePerformanceData(p);
            p->mdcmSendThreadCompleteMessage(verificationCompletion(p->m_stats.averageDeltaE));
            return threadResult(0);
        }
    }
    // Holds back the failure message until the grey measurement has finished or the cancel state
    // has reached 2. After an ungradable pass the flag is already clear and this does not wait.
    p->waitUntil([p] { return p->mdcmCheckCancelState() == 2 || !p->m_greyBusy; });
    p->mdcmSendThreadCompleteMessage(p->IsCancelling() && p->IsSystemCancel() ? MDCM_COMPLETE_SYSTEM_CANCEL
                                                                              : MDCM_COMPLETE_FAILED);
    return threadResult(1);
}

// Same measurement and grading for a caller on its own thread: it blocks, sends no completion
// message and returns 1 only if the greys were graded. The figures are left in m_stats.
int mdcmCalibrationVerify(CmdcmProcesses* p)
{
    if (p->IsCancelling() || !p->m_set.usableCount())
        return 0;
    p->mdcmUpdateProgressIndicator(18, PROGRESSLIST_NOT_DONE);
    p->setBusy(p->m_greyBusy, true);
    p->mdcmGetGrayScaleData();
    p->waitUntil([p] { return !p->m_greyBusy; });
    if (p->mdcmCheckCancelState() == 1 || p->IsCancelling())
        return 0;
    return gradeGreys(p, true) ? 1 : 0;
}

void* mdcmDoAmbientThreadProc(void* argument)
{
    auto* p = static_cast<CmdcmProcesses*>(argument);
    p->setCancelState(-1);
    // The text is written into the object's own buffer because m_message keeps pointing at it
    // after this function has moved on.
    std::snprintf(p->m_messageText, sizeof p->m_messageText, "%s", "Starting Display Measurement Process");
    p->m_message = p->m_messageText;
    p->mdcmSendStringMessage();
    p->mdcmSetDarkAmbientLuminance(nullptr);
    p->waitUntil([p] { return !p->m_darkAmbientBusy; });
    if (p->mdcmCheckCancelState() == 2) {
        p->mdcmSetDisplayBrightness(3);
        p->setCancelState(2);
        p->setBusy(p->m_darkAmbientBusy, false);
        return threadResult(1);
    }
    p->mdcmSendStringMessage(6);
    p->mdcmSendThreadCompleteMessage(MDCM_COMPLETE_AMBIENT);
    return threadResult(0);
}

// Starts the report afresh: mode "w" discards the previous one, and GenerateCalibrationReport
// later appends to it. If there is no path or the file does not open, the function returns quietly
// and calibration goes on without a report.
void GenerateCalibrationReportPrologue(CmdcmProcesses* p)
{
    const std::string path = mdcmReportPath("Calibration Report.txt");
    FILE* file = path.empty() ? nullptr : fopenForDataLogging(path.c_str(), "w");
    if (!file)
        return;
    CVesaMonitorBase* monitor = p->m_monitor;
    std::fputs("Calibration Report\n", file);
    const std::time_t now = static_cast<std::time_t>(nowSeconds());
    char when[64] = {};
    // ctime_r ends its text with a newline of its own, so the two in the next format leave two
    // blank lines.
    ctime_r(&now, when);
    std::fprintf(file, "%s\n\n", when);
    if (g_SWRevString)
        std::fprintf(file, "SW Version: %s", g_SWRevString);
    else
        std::fputs("SW Revision not available\n", file);
    struct utsname system {};
    uname(&system);
    std::fprintf(file, " (Linux %s)\n", system.release);
    const char* controller = monitor && monitor->GetController() ? monitor->GetController()->GetControllerType() : "";
    std::fprintf(file, "Monitor Connection: %s\n", controller);
    std::fprintf(file, "Running Digitally: %s\n", monitor && monitor->RunningDigital() ? "yes" : "no");
    std::fprintf(file, "XML Monitor Profile Enabled: %s\n", monitor && monitor->MDFValid() ? "yes" : "no");
    static const char* const technologies[] = { "CRT Monitor", "LCD Flat panel display", "Rear displayed projector",
        "Front displayed projector" };
    const int technology = monitor ? monitor->dsdb.block.s32(DisplaySystemDescriptorBlock::kTechnology) : -1;
    // The range test guards the four-entry table; a missing monitor gives -1 and so reads "Unknown
    // display".
    std::fprintf(file, "Display Technology: %s\n",
        technology >= 0 && technology <= 3 ? technologies[technology] : "Unknown display");
    std::string name, serial;
    if (monitor) {
        monitor->GetNameFromEDID(name);
        serial = monitor->GetSerialNumberFromEDID();
    }
    std::fprintf(file, "Display Name: %s\n", name.c_str());
    std::fprintf(file, "Display Serial #: %s\n", serial.c_str());
    std::fprintf(file, "Calibrator Serial # %ld\n", p->GetCalibratorSerialNumber());
    std::fprintf(file, "Calibrator Type: %d\n", int(pod::qipGetCalibratorType()));
    std::fputs("Calibration Parameters:\n", file);
    char preset[132] = {};
    // Copies at most 131 bytes into a zeroed buffer of 132, so the name is terminated even if the
    // descriptor's field is not.
    if (p->m_pWSD)
        std::memcpy(preset, p->m_pWSD->bytes.data() + kPresetName, sizeof preset - 1);
    std::fprintf(file, "   Preset Name:%s\n", preset);
    if (p->whiteAsXY())
        std::fprintf(file, "   CIE Color: X:%f Y:%f\n", p->m_pWSD->f64(kWhiteX), p->m_pWSD->f64(kWhiteY));
    else
        std::fprintf(file, "   Color Temp.: %d degrees Kelvin\n", p->m_pWSD ? int(p->m_pWSD->f64(kKelvinAt)) : 0);
    if (p->nativeGamma())
        std::fputs("   Gamma: Native\n", file);
    else
        std::fprintf(file, "   Gamma: %f\n", p->targetGamma());
    std::fputs("   White Luminance: ", file);
    if (p->whiteLuminanceRequested())
        std::fprintf(file, "%f\n", p->requestedWhiteLuminance());
    else
        std::fputs("automatic\n", file);
    std::fputs("   Black Luminance: ", file);
    if (p->blackLuminanceRequested())
        std::fprintf(file, "%f\n", p->requestedBlackLuminance());
    else
        std::fputs("automatic\n", file);
    std::fprintf(file, "   Default Black: %f\n", monitor ? monitor->GetDefaultBlackPoint() : 0.0);
    std::fprintf(file, "   Default White: %f\n", monitor ? monitor->GetDefaultWhitePoint() : 0.0);
    std::fprintf(file, "   Default Dark Grey Level: %d\n", int(p->m_darkGreyLevel));
    writeControls(file, p, "Digital Monitor Controls (Pre Calibration):\n");
    std::fputs("\n\n", file);
    std::fclose(file);
}

// Appends the measured white and the final control values to the report begun in the prologue. It
// must run after that function, whose "w" mode would erase this part.
void GenerateCalibrationReport(CmdcmProcesses* p)
{
    const std::string path = mdcmReportPath("Calibration Report.txt");
    FILE* file = path.empty() ? nullptr : fopenForDataLogging(path.c_str(), "a");
    if (!file)
        return;
    std::fputs("\n\n", file);
    std::fprintf(file, "New Native White: Y:%.3f x:%.3f y:%.3f\n", p->m_measuredWhite.Y, p->m_measuredWhite.x,
        p->m_measuredWhite.y);
    std::fprintf(file, "Native Color Temp: %.3f\n", Pxy2Kelvin(p->m_measuredWhite.x, p->m_measuredWhite.y));
    std::fputs("\n\n", file);
    writeControls(file, p, "Digital Monitor Controls (Post Calibration):\n");
    std::fclose(file);
}

// Logs whatever m_preCalSet and m_stats hold at the time and grades nothing itself. The verify
// thread therefore calls it only after gradeGreys has filled the statistics.
void SavePerformanceData(CmdcmProcesses* p)
{
    const std::string log = diagnosticsFilePath("Performance Data.txt");
    const char* f = log.c_str();
    LoggingEnable(f, kLogAll);
    LogMsgFPrintf(f, "Calibrator #%ld\n", p->GetCalibratorSerialNumber());
    LogMsgFPrintf(f, "Data before calibration:\n");
    // Prints the 18 greys at readings 4 to 21, a fixed range unlike the count-based loops below.
    for (int k = 4; k <= 21; ++k) {
        const dYxy r = p->m_preCalSet.reading(k);
        LogMsgFPrintf(f, "%8.5f\t%8.5f\t%8.5f\t\n", r.Y, r.x, r.y);
    }
    LogMsgFPrintf(f, "\n\n");
    LogMsgFPrintf(f, "\n\n");
    const CColorStats& s = p->m_stats;
    // Caps the count at the arrays' capacity. With zero or a negative count the loops print no
    // rows, but the headings and averages are still written.
    const int n = std::min<int>(s.n, kStatsCapacity);
    if (n > 0) {
        LogMsgFPrintf(f, "Data after calibration:\n");
        for (int i = 0; i < n; ++i)
            LogMsgFPrintf(f, "%8.5f\t%8.5f\t%8.5f\t\n", s.measured[i].Y, s.measured[i].x, s.measured[i].y);
        LogMsgFPrintf(f, "\n\n");
    }
    LogMsgFPrintf(f, "Desired data:\n");
    for (int i = 0; i < n; ++i)
        LogMsgFPrintf(f, "%8.5f\t%8.5f\t%8.5f\t\n", s.desired[i].Y, s.desired[i].x, s.desired[i].y);
    LogMsgFPrintf(f, "\n\n");
    LogMsgFPrintf(f, "DeltaE, DeltaL, DeltaC\n");
    for (int i = 0; i < n; ++i)
        LogMsgFPrintf(f, "%8.5f\t%8.5f\t%8.5f\t\n", s.deltaE[i], s.deltaL[i], s.deltaC[i]);
    LogMsgFPrintf(f, "\n\n");
    LogMsgFPrintf(f, "Average DeltaE: %8.5f\n", s.averageDeltaE);
    LogMsgFPrintf(f, "Peak DeltaE: %8.5f\n\n", s.peakDeltaE);
    LogMsgFPrintf(f, "Average DeltaC: %8.5f\n", s.averageDeltaC);
    LogMsgFPrintf(f, "Peak DeltaC: %8.5f\n\n", s.peakDeltaC);
    LogMsgFPrintf(f, "Average DeltaL: %8.5f\n", s.averageDeltaL);
    LogMsgFPrintf(f, "Peak DeltaL: %8.5f\n\n", s.peakDeltaL);
}

// Builds a plain-text summary for the host. The copy is cut to fit and always terminated: a
// capacity of 10 receives 9 characters and the zero byte. Returns false only for a null buffer or
// zero capacity.
bool CmdcmProcesses::QualityReport(char* buffer, size_t capacity)
{
    if (!buffer || capacity == 0)
        return false;
    std::string text = "Calibration is complete.\n\n";
    char line[256];
    const auto add = [&](const char* format, auto... values) {
        std::snprintf(line, sizeof line, format, values...);
        text += line;
    };
    // With nothing graded the count is 0 and zeroed readings stand in, which keeps index n - 1
    // from going below the arrays.
    const int n = std::clamp<int>(m_stats.n, 0, kStatsCapacity);
    const dYxy last = n > 0 ? m_stats.measured[n - 1] : dYxy {};
    const dYxy first = n > 0 ? m_stats.measured[0] : dYxy {};
    const dYxy desired = n > 0 ? m_stats.desired[n - 1] : dYxy {};
    add("Measured Luminance = %.2f\n", last.Y);
    if (whiteLuminanceRequested())
        add("Desired Luminance = %.2f\n\n", requestedWhiteLuminance());
    else
        text += "Desired Luminance = max\n\n";
    add("Measured Black Point = %.2f\n", first.Y);
    if (blackLuminanceRequested())
        add("Desired Black Point = %.2f\n\n", requestedBlackLuminance());
    else
        text += "Desired Black Point = auto\n\n";
    add("Measured (x,y): %.4f, %.4f (%.4f K)\n", last.x, last.y, Pxy2Kelvin(last.x, last.y));
    add("Desired (x,y): %.4f, %.4f (%.4f K)\n\n", desired.x, desired.y, Pxy2Kelvin(desired.x, desired.y));
    if (!nativeGamma()) {
        add("Measured Gamma: %.2f\n", GetGamma());
        add("Desired Gamma: %.1f\n\n", targetGamma());
    } else {
        text += "Gamma: Native\n\n";
    }
    // Standard output receives the full text, even when the caller's buffer is too small for it.
    std::fputs(text.c_str(), stdout);
    const size_t length = std::min(text.size(), capacity - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return true;
}

} // namespace meridel
