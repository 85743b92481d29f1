/*
 * Provides the shared base of the calibration processes: measuring colour patches, talking to the
 * host program, moving the monitor's controls and running worker threads. mdcmInit must come
 * first, since it takes monitor, instrument and working descriptor from the context and the
 * measuring methods refuse to run before it. A measurement asks the host through a callback to
 * paint a patch and then reads the instrument. Targets come from the working descriptor, while
 * patches and readings are kept in the measurement set, from which luminances and gamma are
 * computed. Busy flags, cancel state and the thread count change under one lock, and one condition
 * variable announces each change.
 */
#include "Processes.h"

#include "Backends.h"
#include "Controllers.h"
#include "DdcMessages.h"
#include "Diagnostics.h"
#include "Folders.h"
#include "Monitor.h"
#include "MonitorWorld.h"

#include <MeridelDDC/MeridelDDC.h>

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>

namespace meridel {

// Dark to bright as a fraction, so 0.00333 stands for about 1 to 300.
double g_ContrastRatio = 0.00333;
const double coarseBlackTolerance = 0.2;
const double whiteTolerance = 0.007;
FILE* gColorDebugFP = nullptr;
const char* g_SWRevString = nullptr;

double GetGlobalContrastRatio() { return g_ContrastRatio; }
void SetGlobalContrastRatio(double ratio) { g_ContrastRatio = ratio; }

namespace {

// The position in the table is the message number, so entries must not be moved or removed. The
// progress steps use the same numbers as their ids, for example 13 for the dark current and 16 for
// white and grey. Entry 23 contains a number format that LoadStringFromID copies as it stands.
const char* const kMessages[] = {
    "Initialization in Progress",
    "Requested Luminance Too High",
    "Please mount calibrator over the displayed image and press Next to continue",
    "Please hold the calibrator facing away from the monitor surface and press Next to continue,,,",
    "Please mount the calibrator to the screen and press Next to continue...",
    "Measurement in progress...",
    "Ambient measurement complete... Thank you.",
    "Characterizing Color and Grey Scale",
    "Setting White",
    "Setting Dark Grey Point",
    "Settng Max Lum Point",
    "Setting Absolute Black Point",
    "Start",
    "Measure Dark Current",
    "Measure Frequency",
    "Initialize Monitor",
    "Find White & Grey",
    "Compute Gamma",
    "Verify Calibration",
    "All components found...",
    "A problem has occurred...",
    "Please adjust Contrast to the highest setting and press Next.",
    "Please adjust Brightness to the middle of its range and press Next.",
    "Please set color temperature on display to setting closest to %.0f and press Next.",
    "Measuring, Please wait...",
    "Setting Specified Luminance",
    "Setting Nominal Black Point",
    "Cancelling calibration, please wait...",
    "Probing monitor settings for optimal starting conditions...",
    "Calibrating Video Overlay",
    "Verifying Video Overlay",
    "Optimizing Contrast Control",
};

// The colour debug file is library-wide, written from the process threads.
std::mutex& colorDebugLock()
{
    // A local static is created on first use, so the lock is ready even for code that runs during
    // static initialisation.
    static std::mutex lock;
    return lock;
}

// Positions in the descriptor's control table, whose entries are 28 bytes each, and also the
// numbers passed to the monitor's photometry calls.
constexpr DMC_CONTROL_INDEX kBrightness = 12, kContrast = 14, kRedGain = 17, kGreenGain = 19, kBlueGain = 20,
                            kRedBias = 67, kGreenBias = 68, kBlueBias = 69;

// Descriptor offsets the processes use.
constexpr size_t kGammaAt = 20, kKelvinAt = 1584, kWhiteXYFlag = 1592, kWhiteX = 1596, kWhiteY = 1604,
                 kWhiteLumFlag = 1612, kBlackLumFlag = 1613, kNativeGammaFlag = 1614, kWhiteLum = 1616,
                 kBlackLum = 1624, kLastAmbient = 1764;
constexpr size_t kManualBrightness = 8750, kManualContrast = 8751, kManualGain = 8753, kDigitalColorTemp = 33394;

} // namespace

// Returns null outside the table, which LoadStringFromID turns into an empty text.
const char* mdcmBuiltInMessage(int number)
{
    if (number < 0 || number >= int(sizeof kMessages / sizeof kMessages[0]))
        return nullptr;
    return kMessages[number];
}

std::string mdcmReportPath(const char* name)
{
    return pocketaFilePath(name);
}

namespace {
// The caller must hold the colour debug lock, which is not recursive. An open file is closed
// first, and if no path is available the pointer stays null, which turns the logging off.
void openColorDebugLocked()
{
    if (gColorDebugFP)
        std::fclose(gColorDebugFP);
    const std::string path = mdcmReportPath("Color Debug.txt");
    gColorDebugFP = path.empty() ? nullptr : fopenForDataLogging(path.c_str(), "w");
}
} // namespace

void InitColorDebugFile()
{
    std::lock_guard<std::mutex> lock(colorDebugLock());
    openColorDebugLocked();
}

// Opens the file only if none is open, so earlier lines survive, whereas InitColorDebugFile starts
// over each time.
void ensureColorDebugFile()
{
    std::lock_guard<std::mutex> lock(colorDebugLock());
    if (!gColorDebugFP)
        openColorDebugLocked();
}

void CloseColorDebugFiles()
{
    std::lock_guard<std::mutex> lock(colorDebugLock());
    if (gColorDebugFP)
        std::fclose(gColorDebugFP);
    gColorDebugFP = nullptr;
}

// The lock is held from the test to the flush, so the file cannot be closed in between and lines
// from different threads do not mix. Flushing after each line keeps the log useful if the program
// ends abruptly.
void colorDebug(const char* format, ...)
{
    std::lock_guard<std::mutex> lock(colorDebugLock());
    if (!gColorDebugFP)
        return;
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(gColorDebugFP, format, arguments);
    va_end(arguments);
    std::fflush(gColorDebugFP);
}

// A patch is three doubles, 24 bytes, so patch 13 starts 312 bytes into the patch area. An index
// out of range yields a default colour here and is ignored by setPatch.
dRGB _mdcmMeasurementSet::patch(int k) const
{
    if (k < 0 || k >= kMaxPatches)
        return {};
    const size_t at = kPatches + size_t(k) * 24;
    return { f64(at), f64(at + 8), f64(at + 16) };
}

void _mdcmMeasurementSet::setPatch(int k, const dRGB& rgb)
{
    if (k < 0 || k >= kMaxPatches)
        return;
    const size_t at = kPatches + size_t(k) * 24;
    setF64(at, rgb.R);
    setF64(at + 8, rgb.G);
    setF64(at + 16, rgb.B);
}

// Readings hold four doubles, 32 bytes, in the order Y, x, y, z. Reading k belongs to patch k.
dYxy _mdcmMeasurementSet::reading(int k) const
{
    if (k < 0 || k >= kMaxReadings)
        return {};
    const size_t at = kReadings + size_t(k) * 32;
    return { f64(at), f64(at + 8), f64(at + 16), f64(at + 24) };
}

void _mdcmMeasurementSet::setReading(int k, const dYxy& r)
{
    if (k < 0 || k >= kMaxReadings)
        return;
    const size_t at = kReadings + size_t(k) * 32;
    setF64(at, r.Y);
    setF64(at + 8, r.x);
    setF64(at + 16, r.y);
    setF64(at + 24, r.z);
}

CmdcmProcesses::CmdcmProcesses()
{
    // m_message points either to this buffer or to m_formatted, whichever text was sent last.
    m_message = m_messageText;
}

CmdcmProcesses::~CmdcmProcesses()
{
    // The threads are detached; the object stays until the last of them has returned.
    waitForThreadsToEnd();
}

// Blocks until each thread started by BeginThread has counted itself out. Calling it from one of
// those threads would wait forever, as that thread is still counted.
void CmdcmProcesses::waitForThreadsToEnd()
{
    std::unique_lock<std::mutex> lock(m_waitLock);
    m_waitChanged.wait(lock, [this] { return m_threads == 0; });
}

// The single way out to the host. A callback that is not set gives null, so callers need no test
// of their own unless they depend on an answer. The callback runs on the calling thread, which may
// be a worker.
void* CmdcmProcesses::invoke(MDCM_CALLBACK_TYPE type, void* argument)
{
    if (type < 0 || type >= MDCM_CB_COUNT || !m_callbacks[type])
        return nullptr;
    return m_callbacks[type](argument);
}

bool CmdcmProcesses::mdcmSetCallback(MDCM_CALLBACK_TYPE type, MdcmCallback callback)
{
    if (type < 0 || type >= MDCM_CB_COUNT)
        return false;
    m_callbacks[type] = callback;
    return true;
}

// Text beyond 511 characters is cut. The finished line is passed on as an argument and not as a
// format, so percent signs in it do no harm.
void CmdcmProcesses::logStatus(const char* format, ...)
{
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    mdLog(kLogMessage, "%s", line);
}

// Prepares a run: takes the devices from the context, refreshes the control table, and fills the
// measurement set with its patches. Without a context the earlier pointers are kept.
bool CmdcmProcesses::mdcmInit()
{
    // This drops the progress list, so InitializeProgressList has to be called after mdcmInit.
    m_progress = nullptr;
    m_initialised = true;
    m_systemCancel = false;
    m_frequencyMeasured = false;
    if (m_pContext) {
        m_monitor = m_pContext->monitor;
        m_instrument = m_pContext->instrument;
        m_pWSD = m_pContext->dsdb ? &m_pContext->dsdb->block : nullptr;
    }
    // An instrument that sees only luminance cannot measure the colour of the primaries, so it is
    // given the values from the monitor's descriptor.
    if (m_instrument && m_instrument->IsLuminanceOnlyDevice() && m_monitor) {
        MonitorColorData colour = m_monitor->dsdb.block.colorData();
        m_instrument->SetLumOnlyRedMonitorYxy(&colour.red);
        m_instrument->SetLumOnlyGreenMonitorYxy(&colour.green);
        m_instrument->SetLumOnlyBlueMonitorYxy(&colour.blue);
    }
    // The control-table copy of the working descriptor follows the monitor's live controls.
    if (m_monitor && m_pWSD)
        m_pWSD->storeControls(m_monitor->controls);
    if (m_monitor)
        ecSetBiasReversed(m_monitor->dsdb.block.u8(DisplaySystemDescriptorBlock::kBiasesReversed) != 0);
    // A copy saved in an earlier run no longer counts, so RestoreDSDBCopy does nothing until
    // SaveDSDBCopy has been called again.
    m_descriptorCopyValid = false;
    mdcmSendStringMessage(0);

    m_set.clear();
    m_set.setValid(false);
    m_set.setTargetMode(0);
    m_set.setPatchCount(22);
    m_set.setPatch(0, { 1, 1, 1 });
    m_set.setPatch(1, { 1, 0, 0 });
    m_set.setPatch(2, { 0, 1, 0 });
    m_set.setPatch(3, { 0, 0, 1 });
    // Eighteen greys in steps of 15 follow white and the primaries: patch 4 is 0, patch 13 is
    // 135/255 and patch 21 is 255/255. The black and white luminance getters and GetGamma rely on
    // these positions.
    for (int k = 4; k < 22; ++k) {
        const double v = (k - 4) * 15 / 255.0;
        m_set.setPatch(k, { v, v, v });
    }
    if (m_pWSD) {
        m_pWSD->setU8(8728, 0);
        m_pWSD->setS32(8732, 0);
    }
    mdcmBuildTargetValues();
    m_maxUnsaturatedContrast = -1;
    return true;
}

// Fills the host's list with the steps this hardware and run need. The list is only borrowed and
// must outlive its use here. A null list switches progress reports off. A run for verification
// only leaves out steps 16 and 17.
bool CmdcmProcesses::InitializeProgressList(CProgressList* list, bool verificationOnly)
{
    m_progress = list;
    if (!list)
        return false;
    for (auto& s : list->steps)
        s = { 0, PROGRESSLIST_NOT_DONE, 0 };
    list->totalWeight = 0;
    int count = 0;
    // The weights are relative and need not add up to 100: dark current, start, white and grey,
    // and gamma give 10 + 10 + 70 + 20 = 110, kept in totalWeight. Steps beyond the list's
    // capacity are dropped without adding weight.
    const auto append = [&](int id, int weight) {
        if (count >= CProgressList::kMaxSteps)
            return;
        list->steps[count++] = { id, PROGRESSLIST_NOT_DONE, weight };
        list->totalWeight += weight;
    };
    if (m_instrument && m_instrument->SupportsDarkCurrentMeasurement())
        append(13, 10);
    append(15, 10);
    if (!verificationOnly)
        append(16, 70);
    if (m_monitor && m_monitor->SupportsDisplayHardwareLUT() && !verificationOnly)
        append(17, 20);
    if (m_monitor && m_monitor->GetDisplayAdapter() && m_monitor->GetDisplayAdapter()->SupportsVideoOverlay()) {
        append(29, 10);
        append(30, 10);
    }
    list->stepCount = count;
    list->activeIndex = 0;
    // Sent last, because the update works out the percentage from the step count and active index
    // set just above.
    SendProgressUpdate();
    return true;
}

void CmdcmProcesses::SetIsCancelling(bool v)
{
    {
        std::lock_guard<std::mutex> lock(m_waitLock);
        m_cancelling = v;
    }
    m_waitChanged.notify_all();
}

// The flag is atomic, yet it is changed under the lock: otherwise a waiter could test it, miss the
// change and its notification, and then go to sleep. The notification follows after the lock is
// released, so the woken thread can take it at once.
void CmdcmProcesses::setBusy(std::atomic<bool>& flag, bool value)
{
    {
        std::lock_guard<std::mutex> lock(m_waitLock);
        flag = value;
    }
    m_waitChanged.notify_all();
}

void CmdcmProcesses::setCancelState(int32_t state)
{
    {
        std::lock_guard<std::mutex> lock(m_waitLock);
        m_cancelState = state;
    }
    m_waitChanged.notify_all();
}

// With cancel false this only reports the state. A request moves the state from -1 to 0 and
// returns 1. A second request then finds 0 and returns -2, as it also does once CanContinueRunning
// has set 2. A state of 1 stays as it is and returns 1.
int32_t CmdcmProcesses::mdcmCancelCurrentProcess(bool cancel, bool system)
{
    if (!cancel)
        return m_cancelState;
    int32_t result;
    {
        std::lock_guard<std::mutex> lock(m_waitLock);
        m_systemCancel = system;
        m_cancelling = true;
        if (m_cancelState == -1) {
            m_cancelState = 0;
            result = 1;
        } else {
            result = m_cancelState == 1 ? 1 : -2;
        }
    }
    m_waitChanged.notify_all();
    return result;
}

// Process code calls this between steps and must stop when it returns false. The busy flags are
// cleared before the state becomes 2, so whoever wakes on that state finds nothing marked as
// running.
bool CmdcmProcesses::CanContinueRunning()
{
    if (!m_cancelling)
        return true;
    SetAllProgressFlagsFalse();
    setCancelState(2);
    return false;
}

void CmdcmProcesses::SetAllProgressFlagsFalse()
{
    {
        std::lock_guard<std::mutex> lock(m_waitLock);
        m_whiteBusy = m_darkBusy = m_greyBusy = m_blackBusy = m_lumTrimBusy = m_darkAmbientBusy = false;
    }
    m_waitChanged.notify_all();
}

// Starts a detached thread and returns its handle, or 0 on failure. Nobody can join it, so the
// thread count is what tells the destructor when the object is no longer in use.
intptr_t CmdcmProcesses::BeginThread(void* (*procedure)(void*), void* argument)
{
    struct Start {
        CmdcmProcesses* owner;
        void* (*procedure)(void*);
        void* argument;
    };
    // Allocated on the heap because this method may return before the new thread reads it. The
    // thread deletes it, or this method does if no thread was made.
    auto* start = new Start { this, procedure, argument };
    {
        std::lock_guard<std::mutex> lock(m_waitLock);
        // Counted before the thread exists. If the thread counted itself in, the destructor could
        // see 0 and free the object before the thread had started.
        ++m_threads;
    }
    const auto body = [](void* raw) -> void* {
        auto* s = static_cast<Start*>(raw);
        void* result = s->procedure(s->argument);
        // The owner is copied out because the start block is deleted before the count is lowered.
        CmdcmProcesses* owner = s->owner;
        delete s;
        {
            std::lock_guard<std::mutex> lock(owner->m_waitLock);
            --owner->m_threads;
            // Notify under the lock: the destructor may free the object as soon as it sees 0.
            owner->m_waitChanged.notify_all();
        }
        return result;
    };
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread {};
    const int made = pthread_create(&thread, &attributes, body, start);
    pthread_attr_destroy(&attributes);
    if (made != 0) {
        mdLog(kLogError, "Calibration process: a thread could not be started (%d)\n", made);
        delete start;
        // Takes back the count made above, or the destructor would wait for a thread that does not
        // exist.
        std::lock_guard<std::mutex> lock(m_waitLock);
        --m_threads;
        m_waitChanged.notify_all();
        return 0;
    }
    return static_cast<intptr_t>(thread);
}

// ---- messages

bool CmdcmProcesses::mdcmSendStringMessage()
{
    // The host receives a pointer into this object, and the next message may overwrite the text,
    // so it must copy what it wants to keep.
    invoke(MDCM_CB_STRING_MESSAGE, m_message);
    return true;
}

bool CmdcmProcesses::mdcmSendStringMessage(int number)
{
    LoadStringFromID(m_messageText, number);
    m_message = m_messageText;
    return mdcmSendStringMessage();
}

// A null prefix counts as empty. Ratios of 1, 0.95 and 0.9 give "R:1.000 G:0.950 B:0.900" after
// the prefix.
bool CmdcmProcesses::mdcmSendFormattedRatioString(const char* prefix, const dRGB& ratio)
{
    std::snprintf(m_formatted, sizeof m_formatted, "%sR:%4.3f G:%4.3f B:%4.3f", prefix ? prefix : "", ratio.R,
        ratio.G, ratio.B);
    m_message = m_formatted;
    return mdcmSendStringMessage();
}

bool CmdcmProcesses::mdcmSendFormattedRatioString(const char* prefix, double ratio)
{
    std::snprintf(m_formatted, sizeof m_formatted, "%s Ratio[%6.3f]", prefix ? prefix : "", ratio);
    m_message = m_formatted;
    return mdcmSendStringMessage();
}

// The buffer must hold at least 256 bytes. A host callback takes precedence over the built-in
// texts, and a number the built-in table does not know gives an empty string.
bool CmdcmProcesses::LoadStringFromID(char* buffer, int number)
{
    if (!buffer)
        return false;
    if (m_callbacks[MDCM_CB_LOAD_STRING]) {
        // The host copies into a 256-byte buffer; keep it terminated whatever it wrote.
        MdcmCallbackRecord record;
        record.kind = MDCM_CB_LOAD_STRING;
        record.number = number;
        record.buffer = buffer;
        invoke(MDCM_CB_LOAD_STRING, &record);
        buffer[255] = '\0';
        return true;
    }
    const char* text = mdcmBuiltInMessage(number);
    std::snprintf(buffer, 256, "%s", text ? text : "");
    return true;
}

// Blocks the calling thread until the host stores a reply other than 0, looking once a second. The
// record lives on this stack, so the host must not touch it after replying. Without a callback it
// returns false at once.
bool CmdcmProcesses::ShowStringAndWait(const char* text)
{
    if (!m_callbacks[MDCM_CB_SHOW_AND_WAIT])
        return false;
    MdcmCallbackRecord record;
    record.kind = MDCM_CB_SHOW_AND_WAIT;
    record.text = text;
    invoke(MDCM_CB_SHOW_AND_WAIT, &record);
    while (record.reply == 0)
        sleepMs(1000);
    return true;
}

bool CmdcmProcesses::ShowStringAndWait(int number)
{
    char text[256];
    LoadStringFromID(text, number);
    return ShowStringAndWait(text);
}

bool CmdcmProcesses::ShowWarning(int number)
{
    if (!m_callbacks[MDCM_CB_WARNING])
        return false;
    char text[256];
    LoadStringFromID(text, number);
    MdcmCallbackRecord record;
    record.kind = MDCM_CB_WARNING;
    // The reply starts as 1, so a host that only shows the text lets the process go on. Only a
    // reply of 2 makes the result false, apart from the case without a callback.
    record.reply = 1;
    record.text = text;
    invoke(MDCM_CB_WARNING, &record);
    return record.reply != 2;
}

bool CmdcmProcesses::ShowError(int number)
{
    if (!m_callbacks[MDCM_CB_ERROR])
        return false;
    char text[256];
    LoadStringFromID(text, number);
    MdcmCallbackRecord record;
    record.kind = MDCM_CB_ERROR;
    record.reply = 1;
    record.text = text;
    invoke(MDCM_CB_ERROR, &record);
    return record.reply != 2;
}

bool CmdcmProcesses::mdcmPromptVisibilityTarget()
{
    MdcmCallbackRecord record;
    record.kind = MDCM_CB_VISIBILITY_TARGET;
    invoke(MDCM_CB_VISIBILITY_TARGET, &record);
    return true;
}

bool CmdcmProcesses::mdcmPromptAmbient()
{
    return mdcmSendStringMessage(3);
}

bool CmdcmProcesses::mdcmPromptAmbientMeasure()
{
    mdcmSetPatchColor(0, 0, 0);
    return mdcmSendStringMessage(4);
}

// Makes step 15 the active one without completing it, then shows black while the user is asked to
// place the instrument.
bool CmdcmProcesses::mdcmPromptCalibration()
{
    mdcmUpdateProgressIndicator(15, PROGRESSLIST_NOT_DONE);
    mdcmSetPatchColor(0, 0, 0);
    return mdcmSendStringMessage(2);
}

bool CmdcmProcesses::mdcmSendExceptionMessage(MDCM_EXCEPTION_TYPE type)
{
    // The type travels as the pointer value itself and must not be dereferenced. The completion
    // message and the progress percentage are passed the same way.
    invoke(MDCM_CB_EXCEPTION, reinterpret_cast<void*>(intptr_t(type)));
    return true;
}

bool CmdcmProcesses::mdcmSendThreadCompleteMessage(mdcmThreadCompletionMsg value)
{
    logStatus("Calibration process completion %d\n", int(value));
    invoke(MDCM_CB_THREAD_COMPLETE, reinterpret_cast<void*>(intptr_t(value)));
    return true;
}

bool CmdcmProcesses::mdcmReportFileError(MDCM_EXCEPTION_TYPE type, char* fileName)
{
    MdcmCallbackRecord record;
    record.kind = MDCM_CB_FILE_ERROR;
    record.command = 0;
    record.text = fileName;
    record.exceptionType = type;
    invoke(MDCM_CB_FILE_ERROR, &record);
    return true;
}

// Returns whatever the host's callback returned, and 0 when there is none.
intptr_t CmdcmProcesses::mdcmOverlayOperation(MDCM_OVERLAYOP_TYPE op)
{
    MdcmCallbackRecord record;
    record.kind = MDCM_CB_OVERLAY;
    record.command = 0;
    record.operation = op;
    return reinterpret_cast<intptr_t>(invoke(MDCM_CB_OVERLAY, &record));
}

// Command 3 of the patch callback hands the host the target gamma, while command 1 paints a
// colour.
bool CmdcmProcesses::mdcmBuildTargetValues()
{
    MdcmCallbackRecord record;
    record.kind = MDCM_CB_PATCH;
    record.command = 3;
    record.value = targetGamma();
    invoke(MDCM_CB_PATCH, &record);
    return true;
}

// ---- progress

bool CmdcmProcesses::mdcmSetProgressPercent(int percent)
{
    // The argument is the progress within the active step. The host is sent the overall figure,
    // which the list works out from it.
    if (!m_callbacks[MDCM_CB_PROGRESS_PERCENT] || !m_progress)
        return false;
    m_progress->SetStagePercent(percent);
    invoke(MDCM_CB_PROGRESS_PERCENT, reinterpret_cast<void*>(intptr_t(m_progress->GetProgressPercentDone())));
    return true;
}

bool CmdcmProcesses::SendProgressUpdate()
{
    if (m_progress)
        mdcmSetProgressPercent(0);
    invoke(MDCM_CB_PROGRESS_UPDATE, nullptr);
    return true;
}

// A finished step passes the active position on to the next one, and the update then starts that
// step at 0 percent.
bool CmdcmProcesses::mdcmUpdateProgressIndicator(int id, PROGRESSLIST_STATE state)
{
    if (!m_progress || !m_callbacks[MDCM_CB_PROGRESS_UPDATE])
        return false;
    m_progress->SetActiveStepByID(id);
    if (state == PROGRESSLIST_DONE)
        m_progress->IncrementActiveStep();
    return SendProgressUpdate();
}

// ---- measuring primitives

bool CmdcmProcesses::mdcmSetPatchColor(short red, short green, short blue)
{
    // Without a patch callback nothing is painted and the result is still true, so measurements go
    // ahead on whatever is showing.
    if (!m_callbacks[MDCM_CB_PATCH])
        return true;
    MdcmCallbackRecord record;
    record.kind = MDCM_CB_PATCH;
    record.command = 1;
    record.drive[0] = red;
    record.drive[1] = green;
    record.drive[2] = blue;
    invoke(MDCM_CB_PATCH, &record);
    // Gives the host and the screen time to show the new colour before the caller measures it.
    sleepMs(200);
    return true;
}

// Maps 0 to 1 onto 0 to 255 with rounding: 0.5 gives 127.5 + 0.5, so 128.
bool CmdcmProcesses::mdcmSetPatchColor_dRGB(const dRGB& rgb)
{
    return mdcmSetPatchColor(short(255 * rgb.R + 0.5), short(255 * rgb.G + 0.5), short(255 * rgb.B + 0.5));
}

bool CmdcmProcesses::paintAndMeasure(dYxy* reading, int red, int green, int blue, bool)
{
    if (!m_initialised || !m_instrument || !reading)
        return false;
    mdcmSetPatchColor(short(red), short(green), short(blue));
    // Dim patches are measured with the higher count. One channel below 30 is enough, so a pure
    // red of 255, 0, 0 also gets 10.
    const short count = (red < 30 || green < 30 || blue < 30) ? 10 : 5;
    return m_instrument->MeasureYxy(reading, count);
}

bool CmdcmProcesses::mdcmTakeYxyMeasurement(dYxy* reading, const dRGB& rgb)
{
    if (!m_initialised || !m_instrument || !reading)
        return false;
    if (m_instrument->IsLuminanceOnlyDevice())
        return mdcmTakeYxyMeasurement(reading, short(255 * rgb.R), short(255 * rgb.G), short(255 * rgb.B));
    return paintAndMeasure(reading, int(255 * rgb.R + 0.5), int(255 * rgb.G + 0.5), int(255 * rgb.B + 0.5), true);
}

// A luminance-only instrument needs three patches: each channel is shown alone and measured, and
// the device then combines the three luminances into one colour reading. Other instruments measure
// the full patch at once.
bool CmdcmProcesses::mdcmTakeYxyMeasurement(dYxy* reading, short red, short green, short blue)
{
    if (!m_initialised || !m_instrument || !reading)
        return false;
    if (m_instrument->IsLuminanceOnlyDevice()) {
        mdcmSetPatchColor(red, 0, 0);
        m_instrument->MeasureLumOnlyRedY();
        mdcmSetPatchColor(0, green, 0);
        m_instrument->MeasureLumOnlyGreenY();
        mdcmSetPatchColor(0, 0, blue);
        m_instrument->MeasureLumOnlyBlueY();
        m_instrument->GetLumOnlyYxy(reading);
        return true;
    }
    return paintAndMeasure(reading, red, green, blue, false);
}

// Paints nothing and measures what is in front of the instrument, which is also what the ambient
// measurement needs.
bool CmdcmProcesses::mdcmTakeYxyMeasurement(dYxy* reading)
{
    if (!m_initialised || !m_instrument || !reading)
        return false;
    if (m_instrument->IsLuminanceOnlyDevice()) {
        m_instrument->MeasureLumOnlyRedY();
        m_instrument->MeasureLumOnlyGreenY();
        m_instrument->MeasureLumOnlyBlueY();
        m_instrument->GetLumOnlyYxy(reading);
    } else if (!m_instrument->MeasureYxy(reading, 1)) {
        return false;
    }
    colorDebug("mdcmTakeYxyMeasurement (Yxy) %f %f %f \n", reading->Y, reading->x, reading->y);
    return true;
}

bool CmdcmProcesses::mdcmTakeVerboseYxyMeasurement(dYxy* reading, const dRGB& rgb)
{
    if (!mdcmTakeYxyMeasurement(reading, rgb))
        return false;
    std::snprintf(m_formatted, sizeof m_formatted, "Y:%5.2f x:%4.3f y:%4.3f", reading->Y, reading->x, reading->y);
    m_message = m_formatted;
    mdcmSendStringMessage();
    return true;
}

bool CmdcmProcesses::mdcmTakeVerboseYxyMeasurement(dYxy* reading)
{
    if (!mdcmTakeYxyMeasurement(reading))
        return false;
    std::snprintf(m_formatted, sizeof m_formatted, "Y:%5.2f x:%4.3f y:%4.3f", reading->Y, reading->x, reading->y);
    m_message = m_formatted;
    mdcmSendStringMessage();
    return true;
}

double CmdcmProcesses::mdcmMeasureColorTemp()
{
    dYxy white;
    mdcmTakeYxyMeasurement(&white, short(255), short(255), short(255));
    return Pxy2Kelvin(white.x, white.y);
}

// Derives three values from one reading. For a Y of 20 the set stores an ambient of 62.83, pi
// times the reading, the ambient factor becomes 0.937 and the dark target 0.3. The descriptor
// keeps the plain 20, and this is what mdcmGetMeasuredAmbient returns.
bool CmdcmProcesses::mdcmMeasureAmbient()
{
    mdcmSendStringMessage(5);
    dYxy reading;
    mdcmTakeVerboseYxyMeasurement(&reading);
    const double Y = reading.Y;
    if (m_pWSD)
        m_pWSD->setF64(kLastAmbient, Y);
    m_set.setAmbient(3.14159 * Y);
    m_ambientFactor = 1 - 0.001 * (3.14159 * Y);
    m_darkTarget = 0.015 * Y;
    // The result getters answer only for a valid set and otherwise report -1.
    m_set.setValid(true);
    mdcmSendStringMessage(6);
    return true;
}

bool CmdcmProcesses::puckOnScreen()
{
    dYxy white, grey;
    mdcmTakeYxyMeasurement(&white, short(255), short(255), short(255));
    mdcmTakeYxyMeasurement(&grey, short(128), short(128), short(128));
    // The negated form also turns away a NaN. White must reach 10 and exceed the middle grey by a
    // tenth: a white of 100 passes with a grey of 90 but not with 95.
    if (!(white.Y >= 10.0))
        return false;
    return white.Y >= 1.1 * grey.Y;
}

// The step is marked as done whatever the outcome, so the progress display moves on. Success is
// told only by the result.
bool CmdcmProcesses::MeasureDarkCurrent(int count)
{
    mdcmSetProgressPercent(10);
    const bool ok = m_instrument && m_instrument->SetDarkCurrent(count);
    mdcmSetProgressPercent(100);
    mdcmUpdateProgressIndicator(13, PROGRESSLIST_DONE);
    return ok;
}

// Without an instrument that can return these values, the method gives false and leaves the
// outputs untouched.
bool CmdcmProcesses::GetDarkCurrentValues(unsigned long* red, unsigned long* green, unsigned long* blue)
{
    if (!m_instrument || !m_instrument->SupportsDarkCurrentValueReturn())
        return false;
    double r = 0, g = 0, b = 0;
    const bool ok = m_instrument->GetDarkCurrentValues(&r, &g, &b);
    // Counts: rounded, negative and non-finite values as 0.
    const auto narrow = [](double v) { return std::isfinite(v) && v > 0 ? static_cast<unsigned long>(v + 0.5) : 0ul; };
    *red = narrow(r);
    *green = narrow(g);
    *blue = narrow(b);
    return ok;
}

bool CmdcmProcesses::CalibratorDoesDarkCurrent()
{
    return m_instrument && m_instrument->SupportsDarkCurrentMeasurement();
}

bool CmdcmProcesses::CalibratorRequiresFrequencyBeforeDarkCurrent()
{
    return m_instrument && m_instrument->CalibratorRequiresFrequencyBeforeDarkCurrent();
}

// True only while the instrument wants the frequency before its dark current, the monitor's
// technology value is 0 and no frequency has been measured since mdcmInit. Without a monitor the
// value is -1, so nothing is needed.
bool CmdcmProcesses::NeedsFrequencyMeasurement()
{
    const int technology = m_monitor ? m_monitor->dsdb.block.s32(DisplaySystemDescriptorBlock::kTechnology) : -1;
    return CalibratorDoesDarkCurrent() && CalibratorRequiresFrequencyBeforeDarkCurrent() && technology == 0
        && !m_frequencyMeasured;
}

int CmdcmProcesses::GetCalibratorType()
{
    return m_instrument ? m_instrument->GetCalibratorType() : 0;
}

long CmdcmProcesses::GetCalibratorSerialNumber()
{
    return m_instrument ? m_instrument->GetSerialNumber() : 0;
}

void CmdcmProcesses::Yxy2XYZ(const dYxy* r, double XYZ[3])
{
    // A zero y would divide by zero, so such a reading becomes black. Otherwise Y = 100, x =
    // 0.3127, y = 0.329 gives X = 95.05 and Z = 108.91.
    if (r->y == 0) {
        XYZ[0] = XYZ[1] = XYZ[2] = 0;
        return;
    }
    XYZ[0] = r->x * r->Y / r->y;
    XYZ[1] = r->Y;
    XYZ[2] = (1 - r->x - r->y) * r->Y / r->y;
}

bool CmdcmProcesses::mdcmGetRGBfromYxyMeasurement(dYxy* reading, dRGB* rgb)
{
    if (m_instrument && m_instrument->SupportsRGBdataConversion()) {
        m_instrument->GetRGBfromYxy(reading, rgb);
        return true;
    }
    double XYZ[3];
    Yxy2XYZ(reading, XYZ);
    // Each reading is scaled to a Y of 1/1.2, about 0.833, before the conversion, so the result
    // shows the balance of the channels and not the brightness. A Y of 0 is left unscaled.
    const double scale = 1.2 * XYZ[1];
    if (scale != 0)
        for (double& v : XYZ)
            v /= scale;
    double out[3];
    XYZ2RGBNoScale(XYZ, out);
    *rgb = { out[0], out[1], out[2] };
    return true;
}

// ---- results

bool CmdcmProcesses::mdcmGetMeasuredWhiteLuminance(double* out)
{
    // White is read from the last patch, the brightest grey of the series, not from patch 0.
    if (!m_set.valid()) {
        *out = -1.0;
        return false;
    }
    *out = m_set.reading(m_set.patchCount() - 1).Y;
    return true;
}

bool CmdcmProcesses::mdcmGetMeasuredBlackLuminance(double* out)
{
    // Patch 4 is the first grey of the series, with a drive of 0.
    if (!m_set.valid()) {
        *out = -1.0;
        return false;
    }
    *out = m_set.reading(4).Y;
    return true;
}

bool CmdcmProcesses::mdcmGetMeasuredAmbient(double* out)
{
    if (!m_set.valid() || !m_pWSD) {
        *out = -1.0;
        return false;
    }
    *out = m_pWSD->f64(kLastAmbient);
    return true;
}

// Gamma is the slope between two greys on logarithmic axes. With patch 13 at 135/255 and patch 21
// at full drive, readings of 24.7 and 100 give about -0.607 / -0.276 = 2.2. The result is also
// stored in the set.
double CmdcmProcesses::GetGamma()
{
    if (!m_set.valid())
        return -1.0;
    const double g13 = m_set.patch(13).G, g21 = m_set.patch(21).G;
    const double y13 = m_set.reading(13).Y, y21 = m_set.reading(21).Y;
    const double denominator = std::log10(g21) - std::log10(g13);
    // Equal drives would divide by zero, and a drive of 0 has no finite logarithm, so both give
    // -1.
    if (denominator == 0 || !std::isfinite(denominator))
        return -1.0;
    const double gamma = (std::log10(y21) - std::log10(y13)) / denominator;
    m_set.setGamma(gamma);
    return gamma;
}

// ---- monitor controls

bool CmdcmProcesses::mdcmGetDisplayRGBgains(short* r, short* g, short* b)
{
    // The results say nothing about success: a channel that cannot be read keeps the value the
    // caller put in, so the variables should be initialised beforehand.
    mdcmGetPhotometryValue(kRedGain, r);
    mdcmGetPhotometryValue(kGreenGain, g);
    mdcmGetPhotometryValue(kBlueGain, b);
    return true;
}

bool CmdcmProcesses::mdcmGetDisplayRGBbias(short* r, short* g, short* b)
{
    mdcmGetPhotometryValue(kRedBias, r);
    mdcmGetPhotometryValue(kGreenBias, g);
    mdcmGetPhotometryValue(kBlueBias, b);
    return true;
}

bool CmdcmProcesses::mdcmGetDisplayContrast(short* value)
{
    int current = 0, maximum = 0;
    // Without a monitor the caller's value is left alone. With one it is always written, and the
    // result tells whether the read worked.
    if (!m_monitor)
        return false;
    const bool ok = m_monitor->GetPhotometryControl(kContrast, &current, &maximum);
    *value = short(current);
    return ok;
}

bool CmdcmProcesses::mdcmGetDisplayBrightness(short* value)
{
    int current = 0, maximum = 0;
    if (!m_monitor)
        return false;
    const bool ok = m_monitor->GetPhotometryControl(kBrightness, &current, &maximum);
    *value = short(current);
    return ok;
}

bool CmdcmProcesses::mdcmSetDisplayRGBgains(short* r, short* g, short* b)
{
    if (!m_monitor)
        return false;
    m_monitor->SetPhotometryControl(kRedGain, *r);
    m_monitor->SetPhotometryControl(kGreenGain, *g);
    m_monitor->SetPhotometryControl(kBlueGain, *b);
    return true;
}

bool CmdcmProcesses::mdcmSetDisplayRGBbias(short* r, short* g, short* b)
{
    if (!m_monitor)
        return false;
    m_monitor->SetPhotometryControl(kRedBias, *r);
    m_monitor->SetPhotometryControl(kGreenBias, *g);
    m_monitor->SetPhotometryControl(kBlueBias, *b);
    return true;
}

bool CmdcmProcesses::mdcmSetDisplayContrast(short value)
{
    return m_monitor && m_monitor->SetPhotometryControl(kContrast, value);
}

bool CmdcmProcesses::mdcmSetDisplayBrightness(short value)
{
    return m_monitor && m_monitor->SetPhotometryControl(kBrightness, value);
}

bool CmdcmProcesses::mdcmGetPhotometryValue(DMC_CONTROL_INDEX place, short* value)
{
    int current = 0, maximum = 0;
    if (m_monitor && m_monitor->GetPhotometryControl(place, &current, &maximum))
        *value = short(current);
    return true;
}

bool CmdcmProcesses::mdcmGetGeometryValue(DMC_CONTROL_INDEX place, short* value)
{
    int current = 0, maximum = 0;
    if (m_monitor && m_monitor->GetGeometryControl(place, &current, &maximum))
        *value = short(current);
    return true;
}

// Writes only to controls the working descriptor marks as supported, so without a descriptor
// nothing is sent. The result is true either way.
bool CmdcmProcesses::mdcmSetPhotometryValue(DMC_CONTROL_INDEX place, short value)
{
    if (m_monitor && controlSupported(place))
        m_monitor->SetPhotometryControl(place, value);
    return true;
}

bool CmdcmProcesses::mdcmSetGeometryValue(DMC_CONTROL_INDEX place, short value)
{
    if (m_monitor)
        m_monitor->SetGeometryControl(place, value);
    return true;
}

bool CmdcmProcesses::mdcmSaveDisplayData()
{
    if (m_monitor)
        m_monitor->SaveCurrentSettings();
    return true;
}

// This and the next three tests read flags from the descriptor held by the monitor object, not
// from the working descriptor m_pWSD.
bool CmdcmProcesses::CanSetContrast()
{
    return m_monitor && m_monitor->dsdb.block.u8(kManualContrast) != 0;
}

bool CmdcmProcesses::CanSetBrightness()
{
    return m_monitor && m_monitor->dsdb.block.u8(kManualBrightness) != 0;
}

bool CmdcmProcesses::CanSetGain()
{
    return m_monitor && m_monitor->dsdb.block.u8(kManualGain) != 0;
}

bool CmdcmProcesses::CanSetDigitalColorTemp()
{
    return m_monitor && m_monitor->dsdb.block.u8(kDigitalColorTemp) != 0;
}

bool CmdcmProcesses::CanSetBias()
{
    return m_monitor && m_monitor->CanSetBias();
}

// Unlike the CanSet tests, this and the next two look at the availability flags on the monitor
// object itself.
bool CmdcmProcesses::ContrastEnabled()
{
    return m_monitor && m_monitor->contrastAvailable;
}

bool CmdcmProcesses::BrightnessEnabled()
{
    return m_monitor && m_monitor->brightnessAvailable;
}

// The gains count as one unit: all three channels must be available.
bool CmdcmProcesses::GainEnabled()
{
    return m_monitor && m_monitor->redGainAvailable && m_monitor->greenGainAvailable && m_monitor->blueGainAvailable;
}

// ---- descriptor

bool CmdcmProcesses::mdcmSetDSDB(DisplaySystemDescriptorBlock* block)
{
    // Passing the working descriptor itself or null changes nothing and is reported as success.
    if (!block || !m_pWSD || block == m_pWSD)
        return true;
    // Only the control table is taken over, 4116 bytes or 147 entries of 28. The calibration
    // targets in the working descriptor stay as they are.
    std::memcpy(m_pWSD->bytes.data() + DisplaySystemDescriptorBlock::kControls,
        block->bytes.data() + DisplaySystemDescriptorBlock::kControls, 4116);
    if (m_monitor) {
        // The copied table is pushed to the display: on a digital connection the photometry
        // controls are restored first, then the lookup table is set.
        if (m_monitor->RunningDigital())
            m_monitor->RestorePhotometry();
        m_monitor->SetLUT();
    }
    m_pWSD->setU32(0, 34112);
    return true;
}

bool CmdcmProcesses::mdcmUpDateDSDB()
{
    if (!m_pWSD)
        return false;
    m_pWSD->setU32(0, 34112);
    m_pWSD->setS32(8724, static_cast<int32_t>(nowSeconds()));
    return true;
}

// Copies the whole descriptor, although RestoreDSDBCopy brings back only its control table through
// mdcmSetDSDB. Without a descriptor an older copy is invalidated too.
bool CmdcmProcesses::SaveDSDBCopy()
{
    if (!m_pWSD) {
        m_descriptorCopyValid = false;
        return false;
    }
    m_descriptorCopy = *m_pWSD;
    m_descriptorCopyValid = true;
    return true;
}

bool CmdcmProcesses::RestoreDSDBCopy()
{
    if (m_descriptorCopyValid)
        mdcmSetDSDB(&m_descriptorCopy);
    return true;
}

// The target getters from here on read the working descriptor, where each of these fields lies 12
// bytes further on than its counterpart in a preset record: gamma at 20 instead of 8, the custom
// white flag at 1592 instead of 1580.
bool CmdcmProcesses::whiteAsXY() const
{
    return m_pWSD && m_pWSD->u8(kWhiteXYFlag) != 0;
}

void CmdcmProcesses::targetWhiteXY(double* x, double* y) const
{
    *x = 0.3127;
    *y = 0.329;
    // Without a descriptor the target stays at the D65 white set above. With one, the flag chooses
    // between explicit coordinates and a conversion from the colour temperature.
    if (!m_pWSD)
        return;
    if (whiteAsXY()) {
        *x = m_pWSD->f64(kWhiteX);
        *y = m_pWSD->f64(kWhiteY);
    } else {
        Kelvin2xy(m_pWSD->f64(kKelvinAt), x, y);
    }
}

// Falls back to 2.2 without a descriptor, so mdcmBuildTargetValues has a usable gamma to send.
double CmdcmProcesses::targetGamma() const
{
    return m_pWSD ? m_pWSD->f64(kGammaAt) : 2.2;
}

bool CmdcmProcesses::nativeGamma() const
{
    return m_pWSD && m_pWSD->u8(kNativeGammaFlag) != 0;
}

bool CmdcmProcesses::whiteLuminanceRequested() const
{
    return m_pWSD && m_pWSD->u8(kWhiteLumFlag) != 0;
}

bool CmdcmProcesses::blackLuminanceRequested() const
{
    return m_pWSD && m_pWSD->u8(kBlackLumFlag) != 0;
}

double CmdcmProcesses::requestedWhiteLuminance() const
{
    return m_pWSD ? m_pWSD->f64(kWhiteLum) : 0;
}

double CmdcmProcesses::requestedBlackLuminance() const
{
    return m_pWSD ? m_pWSD->f64(kBlackLum) : 0;
}

// Within an entry, byte 4 tells whether the control is supported, and 16-bit values for minimum,
// maximum and current follow at 6, 8 and 10. The maximum of control 12 is thus at 12 * 28 + 8 =
// 344 from the table's start. The place must be a valid one, as only controlSupported checks its
// range.
int16_t CmdcmProcesses::controlMaximum(DMC_CONTROL_INDEX place) const
{
    return m_pWSD ? m_pWSD->s16(DisplaySystemDescriptorBlock::kControls + size_t(place) * 28 + 8) : 0;
}

int16_t CmdcmProcesses::controlMinimum(DMC_CONTROL_INDEX place) const
{
    return m_pWSD ? m_pWSD->s16(DisplaySystemDescriptorBlock::kControls + size_t(place) * 28 + 6) : 0;
}

int16_t CmdcmProcesses::controlCurrent(DMC_CONTROL_INDEX place) const
{
    return m_pWSD ? m_pWSD->s16(DisplaySystemDescriptorBlock::kControls + size_t(place) * 28 + 10) : 0;
}

bool CmdcmProcesses::controlSupported(DMC_CONTROL_INDEX place) const
{
    return m_pWSD && place >= 0 && place < kControlPlaces
        && m_pWSD->u8(DisplaySystemDescriptorBlock::kControls + size_t(place) * 28 + 4) != 0;
}

// Fills in only the chromaticity and leaves the luminance of the reading as it was.
bool SetXYFromWSD(CmdcmProcesses* p, dYxy* reading)
{
    if (!p || !reading)
        return false;
    p->targetWhiteXY(&reading->x, &reading->y);
    return true;
}

// Values that are unset or not positive give 60, and larger ones are capped at the highest 8-bit
// drive: 0 becomes 60, 80 stays 80 and 300 becomes 255.
int16_t monitorDarkGreyPoint(CVesaMonitorBase* monitor)
{
    return monitor && monitor->darkGreyPoint > 0 ? int16_t(std::min(monitor->darkGreyPoint, 255)) : 60;
}

bool LostI2CFailureCheck(CmdcmProcesses*)
{
    return false;
}

} // namespace meridel
