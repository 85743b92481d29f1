// The library's own calibration engine: one object per monitor that measures patches through the
// instrument, turns the monitor's digital controls, computes and loads a correction LUT, verifies
// the result and writes reports. Long processes run on detached threads of their own and talk to
// the host only through sixteen callbacks. No exported function reaches it.
#ifndef MERIDEL_PROCESSES_H
#define MERIDEL_PROCESSES_H

#include "ByteRecord.h"
#include "CalStats.h"
#include "ColorMath.h"
#include "ControlTable.h"
#include "Dsdb.h"
#include "ProgressList.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

class CGenericCalibrator;

namespace meridel {

class CVesaMonitorBase;
struct CMDGammaRamp;

// Filled by the owner before mdcmInit; it must outlive every process of the object.
struct MdcmContext {
    uint32_t reserved0 = 0;
    CVesaMonitorBase* monitor = nullptr;
    CGenericCalibrator* instrument = nullptr;
    uint32_t reserved1 = 0;
    CDSDB* dsdb = nullptr;
};

// The patches of a calibration and one reading per patch, kept as the exact bytes that the
// descriptor block stores at 9024.
struct _mdcmMeasurementSet : ByteRecord<24092> {
    static constexpr size_t kPatches = 12;
    static constexpr size_t kReadings = 6156;
    static constexpr size_t kAmbient = 24076;
    static constexpr size_t kGamma = 24084;
    static constexpr int kMaxPatches = 256;
    static constexpr int kMaxReadings = (kAmbient - kReadings) / 32; // 560
    // What the processes accept before measuring: the primaries, white and at least two greys,
    // and no more greys than the statistics and the curve tables hold.
    static constexpr int kMinUsablePatches = 6;
    static constexpr int kMaxUsablePatches = 132;

    bool valid() const { return u8(0) != 0; }
    void setValid(bool v) { setU8(0, v ? 1 : 0); }
    int16_t patchCount() const { return s16(2); }
    void setPatchCount(int v) { setS16(2, v); }
    int32_t targetMode() const { return s32(8); }
    void setTargetMode(int32_t v) { setS32(8, v); }
    dRGB patch(int k) const;
    void setPatch(int k, const dRGB& rgb);
    dYxy reading(int k) const;
    void setReading(int k, const dYxy& r);
    double ambient() const { return f64(kAmbient); }
    void setAmbient(double v) { setF64(kAmbient, v); }
    double gamma() const { return f64(kGamma); }
    void setGamma(double v) { setF64(kGamma, v); }
    bool usableCount() const { return patchCount() >= kMinUsablePatches && patchCount() <= kMaxUsablePatches; }
};

enum MDCM_CALLBACK_TYPE : int32_t {
    MDCM_CB_STRING_MESSAGE = 0,
    MDCM_CB_SHOW_AND_WAIT = 1,
    MDCM_CB_THREAD_COMPLETE = 2,
    MDCM_CB_PATCH = 3,
    MDCM_CB_PROGRESS_UPDATE = 4,
    MDCM_CB_EXCEPTION = 5,
    MDCM_CB_PROGRESS_PERCENT = 6,
    MDCM_CB_WARNING = 7,
    MDCM_CB_ERROR = 8,
    MDCM_CB_LOAD_STRING = 9,
    MDCM_CB_FILE_ERROR = 10,
    MDCM_CB_MANUAL_WHITE = 12,
    MDCM_CB_VISIBILITY_TARGET = 13,
    MDCM_CB_OVERLAY = 15,
    MDCM_CB_COUNT = 16,
};

enum mdcmThreadCompletionMsg : int32_t {
    MDCM_COMPLETE_FAILED = 0,
    MDCM_COMPLETE_CALIBRATED = 1,
    MDCM_COMPLETE_VERIFY_PASSED = 2,
    MDCM_COMPLETE_VERIFY_FAILED = 3,
    MDCM_COMPLETE_LUT_NOT_LOADED = 5,
    MDCM_COMPLETE_AMBIENT = 6,
    MDCM_COMPLETE_SETUP_REFUSED = 7,
    MDCM_COMPLETE_SYSTEM_CANCEL = 9,
};

using MDCM_EXCEPTION_TYPE = int32_t;
using MDCM_OVERLAYOP_TYPE = int32_t;
enum mdcmColor : int32_t { mdcmRed = 0, mdcmGreen = 1, mdcmBlue = 2 };

// Lives on the calling thread's stack for the duration of one callback; the fields a kind does
// not use stay unset.
struct MdcmCallbackRecord {
    int32_t kind = 0;
    std::atomic<int32_t> reply { 0 };
    int32_t command = 0;
    int16_t drive[3] = {};
    double value = 0;
    const char* text = nullptr;
    int32_t number = 0;
    char* buffer = nullptr;
    int32_t exceptionType = 0;
    int32_t operation = 0;
    double ratios[3] = {};
};

using MdcmCallback = void* (*)(void*);

// Library-wide values shared by every object.
extern double g_ContrastRatio;
extern const double coarseBlackTolerance;
extern const double whiteTolerance;
extern FILE* gColorDebugFP;
extern const char* g_SWRevString;
double GetGlobalContrastRatio();
void SetGlobalContrastRatio(double ratio);
// The messages' built-in texts, 0..31; null beyond.
const char* mdcmBuiltInMessage(int number);
// Where the reports go: the library's private data folder.
std::string mdcmReportPath(const char* name);
void InitColorDebugFile();
// Opens "Color Debug.txt" for writing when it is closed (a trace that finds it closed starts it anew).
void ensureColorDebugFile();
void CloseColorDebugFiles();
// One trace line to "Color Debug.txt" while it is open.
void colorDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));

class CmdcmProcesses {
public:
    CmdcmProcesses();
    virtual ~CmdcmProcesses();
    CmdcmProcesses(const CmdcmProcesses&) = delete;
    CmdcmProcesses& operator=(const CmdcmProcesses&) = delete;

    // Setup and host link.
    bool mdcmSetCallback(MDCM_CALLBACK_TYPE type, MdcmCallback callback);
    bool mdcmInit();
    bool InitializeProgressList(CProgressList* list, bool verificationOnly);
    char* mdcmReadStringMessage() { return m_message; }
    void SetIsCancelling(bool v);
    void SetIsSystemCancel(bool v) { m_systemCancel = v; }
    bool IsCancelling() const { return m_cancelling; }
    bool IsSystemCancel() const { return m_systemCancel; }
    int32_t mdcmCheckCancelState() const { return m_cancelState; }
    int32_t mdcmCancelCurrentProcess(bool cancel, bool system);
    bool CanContinueRunning();
    void SetAllProgressFlagsFalse();

    // Messages.
    bool mdcmSendStringMessage();
    bool mdcmSendStringMessageVerbose() { return mdcmSendStringMessage(); }
    bool mdcmSendStringMessage(int number);
    bool mdcmSendStringMessageVerbose(int number) { return mdcmSendStringMessage(number); }
    bool mdcmSendFormattedRatioString(const char* prefix, const dRGB& ratio);
    bool mdcmSendFormattedRatioString(const char* prefix, double ratio);
    bool LoadStringFromID(char* buffer, int number);
    bool ShowStringAndWait(const char* text);
    bool ShowStringAndWait(int number);
    bool ShowWarning(int number);
    bool ShowError(int number);
    bool mdcmPromptVisibilityTarget();
    bool mdcmPromptAmbient();
    bool mdcmPromptAmbientMeasure();
    bool mdcmPromptCalibration();
    bool mdcmSendExceptionMessage(MDCM_EXCEPTION_TYPE type);
    bool mdcmSendThreadCompleteMessage(mdcmThreadCompletionMsg value);
    bool mdcmReportFileError(MDCM_EXCEPTION_TYPE type, char* fileName);
    intptr_t mdcmOverlayOperation(MDCM_OVERLAYOP_TYPE op);
    bool mdcmBuildTargetValues();

    // Progress.
    bool mdcmSetProgressPercent(int percent);
    bool SendProgressUpdate();
    bool mdcmUpdateProgressIndicator(int id, PROGRESSLIST_STATE state);

    // Measuring primitives.
    bool mdcmSetPatchColor(short red, short green, short blue);
    bool mdcmSetPatchColor_dRGB(const dRGB& rgb);
    bool mdcmTakeYxyMeasurement(dYxy* reading, const dRGB& rgb);
    bool mdcmTakeYxyMeasurement(dYxy* reading, short red, short green, short blue);
    bool mdcmTakeYxyMeasurement(dYxy* reading);
    bool mdcmTakeVerboseYxyMeasurement(dYxy* reading, const dRGB& rgb);
    bool mdcmTakeVerboseYxyMeasurement(dYxy* reading);
    double mdcmMeasureColorTemp();
    bool mdcmMeasureAmbient();
    bool puckOnScreen();
    bool doPuckCheckAndContinue() { return true; }
    bool MeasureDarkCurrent(int count);
    bool GetDarkCurrentValues(unsigned long* red, unsigned long* green, unsigned long* blue);
    bool CalibratorDoesDarkCurrent();
    bool CalibratorRequiresFrequencyBeforeDarkCurrent();
    bool NeedsFrequencyMeasurement();
    int GetCalibratorType();
    long GetCalibratorSerialNumber();
    bool mdcmGetRGBfromYxyMeasurement(dYxy* reading, dRGB* rgb);
    static void Yxy2XYZ(const dYxy* reading, double XYZ[3]);
    bool mdcmMeasureEverything() { return true; }
    bool mdcmMeasureCurrentWhitePoint() { return true; }
    bool mdcmMeasureCurrentBlackPoint() { return true; }

    // Results.
    bool mdcmGetMeasuredWhiteLuminance(double* out);
    bool mdcmGetMeasuredBlackLuminance(double* out);
    bool mdcmGetMeasuredAmbient(double* out);
    double GetGamma();

    // Monitor controls.
    bool mdcmGetDisplayRGBgains(short* r, short* g, short* b);
    bool mdcmGetDisplayRGBbias(short* r, short* g, short* b);
    bool mdcmGetDisplayContrast(short* value);
    bool mdcmGetDisplayBrightness(short* value);
    bool mdcmSetDisplayRGBgains(short* r, short* g, short* b);
    bool mdcmSetDisplayRGBbias(short* r, short* g, short* b);
    bool mdcmSetDisplayContrast(short value);
    bool mdcmSetDisplayBrightness(short value);
    bool mdcmGetPhotometryValue(DMC_CONTROL_INDEX place, short* value);
    bool mdcmGetGeometryValue(DMC_CONTROL_INDEX place, short* value);
    bool mdcmSetPhotometryValue(DMC_CONTROL_INDEX place, short value);
    bool mdcmSetGeometryValue(DMC_CONTROL_INDEX place, short value);
    bool mdcmSaveDisplayData();
    bool CanSetContrast();
    bool CanSetBrightness();
    bool CanSetGain();
    bool CanSetDigitalColorTemp();
    bool CanSetBias();
    bool ContrastEnabled();
    bool BrightnessEnabled();
    bool GainEnabled();
    bool DigitalColorTempEnabled() { return CanSetDigitalColorTemp(); }
    bool BiasEnabled() { return false; }
    bool PreCalNeeded() { return false; }
    bool mdcmSetBlackPoint() { return true; }

    // Descriptor.
    bool mdcmSetDSDB(DisplaySystemDescriptorBlock* block);
    bool mdcmUpDateDSDB();
    bool SaveDSDBCopy();
    bool RestoreDSDBCopy();

    // Threads: detached, and counted so the object outlives them.
    intptr_t BeginThread(void* (*procedure)(void*), void* argument);
    // Blocks until the predicate holds; every change of a shared flag wakes the waiters.
    template <typename Predicate> void waitUntil(Predicate done)
    {
        std::unique_lock<std::mutex> lock(m_waitLock);
        m_waitChanged.wait(lock, done);
    }
    // How a host learns that every thread of the object has returned (callback 2 comes just
    // before a process thread's end).
    void waitForThreadsToEnd();
    void setBusy(std::atomic<bool>& flag, bool value);
    void setCancelState(int32_t state);

    // Grey-scale measurement and the correction LUT.
    bool mdcmGetGrayScaleData();
    bool FillMeasurementSetVerbose(const _mdcmMeasurementSet* set);
    bool FillMeasurementSetVerbose();
    bool ComputeCalibrationLUT();
    bool ComputeCalibrationLUTEx(_mdcmMeasurementSet set, dYxy white, double gamma);
    void ComputeCorrectionCurve(mdcmColor channel, dRGB* measured, dRGB* target, double* levels, int n);
    static void NormalizeMeasurementData(dYxy* readings, int n);
    static void Normalize_dRGBArray(dRGB* list, int n);
    static void ScaleDataByMaxWhitePerChannel(dRGB* list, int n);
    static void ScaleDataByMinWhite(dRGB* list, int n);
    void TrimLUTToDesiredLuminance(dYxy* readings, double* levels, int n, CMDGammaRamp* lut);
    bool SmoothLUT(CMDGammaRamp* lut);
    static double WeightedAverage(const double* centre, const double* weights, int window);
    static int FindClosestAbsoluteIndexToDesiredY(const double* values, short n, double target);
    static int FindClosestPositiveIndexToDesiredY(const double* values, short n, double target);

    // Adjustment searches.
    bool mdcmCalibrationWhitePointCalculate(dYxy* target, bool relative);
    bool mdcmCheckRGBRatioTolerance(const dRGB* ratio, double tolerance);
    bool mdcmCalibrationWhitePointMeasureAndAdjust();
    bool mdcmCalibrationWhitePointProbeColorCurve();
    bool mdcmCalibrationWhitePointAdjustByColorCurve();
    bool mdcmCalibrationWhitePointByColorCurveNecessary() { return !CanSetGain(); }
    bool mdcmComputeWhitePoint(double* r, double* g, double* b);
    bool mdcmCalibrationSetBlackPointByContrastRatio(double ratio, double tolerance, void*);
    bool mdcmCalibrationSetSpecificBlackPoint(double target, double tolerance, void*);
    bool mdcmCalibrationBlackPointCalculate(dYxy* reading, double tolerance);
    bool mdcmCalibrationApproveBlackPoint(dYxy* reading, double tolerance);
    bool mdcmCalibrationBlackPointAdjust();
    bool mdcmScaleRGBBiases(dRGB* ratio);
    bool mdcmCalibrationAdjustBiasForDarkerBlackPoint(double factor);
    bool mdcmCalibrationDarkPointCalculate(dYxy* target, bool firstTry);
    bool mdcmCalibrationDarkPointMeasureAndAdjust();
    bool mdcmCalibrationSetSpecificWhitePoint(double luminance, void*);
    bool mdcmCalibrationTrimLuminanceCompute(double luminance);
    bool mdcmCalibrationTrimLuminanceAdjust();
    bool mdcmCalibrationIsSaturated();
    bool mdcmCalibrationSearchForMaxContrast(short lo, short hi, short depth);
    bool mdcmCalibrationSetOptimumContrast(short low, short high, short depth, short step);
    bool mdcmCalcAbsoluteRatio(const dRGB* a, const dRGB* b, dRGB* out);
    bool mdcmCalcRelativeRatio(dRGB* v);
    bool mdcmRootScaleRatio(dRGB* v);

    // Processes and reports.
    int mdcmDoCalibration();
    int mdcmDoVerify();
    int mdcmDoAmbientMeasurement();
    bool mdcmSetDarkAmbientLuminance(void*);
    bool DoPreCalSteps();
    // Writes at most capacity bytes (the terminator included) into buffer.
    static constexpr size_t kQualityReportCapacity = 4096;
    bool QualityReport(char* buffer, size_t capacity = kQualityReportCapacity);

    // Descriptor helpers (offsets of the working descriptor).
    DisplaySystemDescriptorBlock* workingDescriptor() { return m_pWSD; }
    bool whiteAsXY() const;
    void targetWhiteXY(double* x, double* y) const;
    double targetGamma() const;
    bool nativeGamma() const;
    bool whiteLuminanceRequested() const;
    bool blackLuminanceRequested() const;
    double requestedWhiteLuminance() const;
    double requestedBlackLuminance() const;
    int16_t controlMaximum(DMC_CONTROL_INDEX place) const;
    int16_t controlMinimum(DMC_CONTROL_INDEX place) const;
    bool controlSupported(DMC_CONTROL_INDEX place) const;
    int16_t controlCurrent(DMC_CONTROL_INDEX place) const;
    void logStatus(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Data, in the order the object keeps it.
    dYxy m_measuredWhite;
    double dRatio = 0;
    double CR = 0;
    int16_t m_newContrast = 0;
    int16_t m_previousContrast = 0;
    int16_t m_maxUnsaturatedContrast = -1;
    double lumBlack = 0;
    dYxy m_lastBlack;
    double m_previousBlack[2] = { 9999.0, 9999.0 };
    bool m_descriptorCopyValid = false;
    DisplaySystemDescriptorBlock m_descriptorCopy;
    std::atomic<bool> m_cancelling { false };
    CProgressList* m_progress = nullptr;
    MdcmCallback m_callbacks[MDCM_CB_COUNT] = {};
    char* m_message = nullptr;
    char m_messageText[256] = {};
    bool m_initialised = false;
    std::atomic<bool> m_whiteBusy { false }, m_darkBusy { false }, m_greyBusy { false }, m_blackBusy { false },
        m_lumTrimBusy { false }, m_darkAmbientBusy { false };
    std::atomic<int32_t> m_cancelState { -1 };
    std::atomic<bool> m_systemCancel { false };
    uint16_t m_warnings = 0;
    DisplaySystemDescriptorBlock* m_pWSD = nullptr;
    _mdcmMeasurementSet m_set;
    _mdcmMeasurementSet m_preCalSet;
    double m_dLmax = 0;
    double m_ambientFactor = 0;
    double m_darkTarget = 0;
    MdcmContext* m_pContext = nullptr;
    CVesaMonitorBase* m_monitor = nullptr;
    CGenericCalibrator* m_instrument = nullptr;
    CColorStats m_stats;
    dYxy m_lastDark;
    dRGB m_darkRatio, m_whiteRatio, m_measuredWhiteRGB, m_targetWhiteRGB, m_measuredDarkRGB, m_targetDarkRGB;
    bool m_frequencyMeasured = false;
    int16_t m_darkGreyLevel = 60;
    char m_formatted[512] = {};

private:
    void* invoke(MDCM_CALLBACK_TYPE type, void* argument);
    bool paintAndMeasure(dYxy* reading, int red, int green, int blue, bool roundedFromRgb);

    std::mutex m_waitLock;
    std::condition_variable m_waitChanged;
    int m_threads = 0;
};

// Thread bodies and the steps they are made of; each takes the object.
void* VerboseMeasurementThreadProc(void* process);
void* MeasurementThreadProc(void* process);
void* SetAbsouteDarkLuminanceThreadProc(void* process);
void* mdcmDoCalibrationThreadProc(void* process);
void* mdcmDoVerifyThreadProc(void* process);
void* mdcmDoAmbientThreadProc(void* process);
// 1 done, 0 failed, -1 ended the process itself (its completion sent).
int mdcmCalibrationPrologue(CmdcmProcesses* process);
int mdcmCalibrationEpilogue(CmdcmProcesses* process);
int mdcmDoNonDigitalCalibration(CmdcmProcesses* process);
int mdcmCalibrationVerify(CmdcmProcesses* process);
void GenerateCalibrationReportPrologue(CmdcmProcesses* process);
void GenerateCalibrationReport(CmdcmProcesses* process);
void SavePerformanceData(CmdcmProcesses* process);
bool SetXYFromWSD(CmdcmProcesses* process, dYxy* reading);
// The monitor's dark grey point (60 unless the definition gives one).
int16_t monitorDarkGreyPoint(CVesaMonitorBase* monitor);
bool LostI2CFailureCheck(CmdcmProcesses*);
// The verification's verdict: passed below an average colour difference of 2.0; an average that
// is not a number (nothing measurable) fails.
mdcmThreadCompletionMsg verificationCompletion(double averageDeltaE);

} // namespace meridel

#endif
