/*
 * Drives a monitor through one operation on a worker thread: a full calibration, a luminance or
 * contrast search, sending a stored calibration, or putting back what an earlier run changed.
 * run() picks the operation; its steps reach the monitor through _controller, while _engine turns
 * measured patches into tables and a matrix. Each reading is a handshake: measure() emits signals
 * and sleeps on _waitCondition until another thread calls proceed() or cancel(). Failures inside a
 * run travel as exceptions from fail() to catch blocks that turn them into _completionCode, where
 * 1 means success. runCalibration() notes the monitor's earlier state first, and uses it to undo
 * the run or leaves it in _before for a later put back.
 */
#include "CalibrateThread.h"

#include <QThread>

#include <cmath>

#include "CalException.h"
#include "DisplayController.h"
#include "FileObserver.h"
#include "IMeasureObserver.h"
#include "Logger.h"
#include "Pacing.h"

namespace ColorCalibration {

namespace {
Logger* log()
{
    return Logger::getInstance();
}
void logError(const char* location, const QString& text)
{
    log()->error(QLatin1String(location), text);
}

// A function-local static is built on first use and its construction is thread-safe, so a gate can
// be set at any point of the program's start.
QMutex& putBackGateMutex()
{
    static QMutex mutex;
    return mutex;
}
std::function<void()>& putBackGate()
{
    static std::function<void()> gate;
    return gate;
}
// Outside the lock: the gate may hold this thread for as long as the test needs.
void passPutBackGate()
{
    // Works on a copy, so that setPutBackGate() can take the lock and change the gate while this
    // thread is still held in the old one.
    std::function<void()> gate;
    {
        QMutexLocker lock(&putBackGateMutex());
        gate = putBackGate();
    }
    if (gate)
        gate();
}
} // namespace

// An empty function takes the gate away again, since passPutBackGate() tests its copy before the
// call. The gate is met in putBackMonitor(), after the tables and before the preset.
void CalibrateThread::setPutBackGate(std::function<void()> gate)
{
    QMutexLocker lock(&putBackGateMutex());
    putBackGate() = std::move(gate);
}

CalibrateThread::CalibrateThread() = default;

// Blocks until run() has returned, because run() uses the members that are about to go. It does
// not cancel: a run asleep in measure() has to be answered or cancelled first, or this waits for
// as long as it does.
CalibrateThread::~CalibrateThread()
{
    wait();
}

// Call this before the thread starts, as run() uses _controller without a test for null. The
// engine gets the same controller, so both work on one monitor.
void CalibrateThread::setController(DisplayController* controller)
{
    _controller = controller;
    _engine.setController(controller);
}

void CalibrateThread::status(int code)
{
    log()->statusMessage(code);
}

// Asks the running operation to stop; the worker notices at its next check or is woken from its
// wait in measure(). Once _decided is set the call changes nothing, because the run has by then
// chosen between keeping and putting back.
void CalibrateThread::cancel(int code)
{
    QMutexLocker lock(&_handshake);
    if (_decided) {
        log()->message(QStringLiteral("The cancel came after the run's end: the run ends as it did."));
        return;
    }
    // The code is stored before the flag goes up: the worker reads _canceled without this lock and
    // then reports _completionCode.
    _completionCode = code;
    _canceled = true;
    _waitCondition.wakeAll();
}

// Answers the wait in measure(). The reply is kept in a flag and not just signalled, so one that
// arrives before the worker has gone to sleep is not lost. It returns true even when nothing is
// waiting.
bool CalibrateThread::proceed()
{
    QMutexLocker lock(&_handshake);
    _replyPending = true;
    _waitCondition.wakeAll();
    return true;
}

// Writes to the log on each call, so places that test often read _canceled directly.
bool CalibrateThread::canceled()
{
    log()->message(QStringLiteral("Entering CalibrateThread::canceled()"));
    if (!_canceled) {
        log()->message(QStringLiteral("Thread not canceled"));
        return false;
    }
    return true;
}

// Ends a cancelled run with the code cancel() stored. The exchange lets one call through, and
// resetStatus() arms it again for the next run.
void CalibrateThread::reportCancel()
{
    // Once, after the run has put the monitor back: the program may use it as soon as it hears.
    if (_cancelReported.exchange(true))
        return;
    _controller->sendEnableControls();
    emit sgComplete(_completionCode);
    log()->message(QStringLiteral("Thread Canceled."));
    status(IMessageObserver::CAL_EMPTY);
}

// Stores the code the run will end with and emits nothing: run() sends it at the end. After a
// cancel the code from cancel() stays.
void CalibrateThread::emptyAndComplete(int code)
{
    if (_canceled)
        return;
    _completionCode = code;
}

// The controls are enabled before the signal goes out, so a receiver of sgComplete finds that
// request already made.
void CalibrateThread::complete(int code)
{
    _controller->sendEnableControls();
    emit sgComplete(code);
}

// Pauses for ms scaled by the pacing factor, with 0 standing for one second. At a factor of 0.5,
// settle(2000) sleeps 1000 ms and settle(0) 500 ms; a result under 1 ms does not sleep at all.
void CalibrateThread::settle(int ms)
{
    const double scaled = (ms == 0 ? 1000 : ms) * pacingFactor();
    if (scaled >= 1)
        QThread::msleep((unsigned long)scaled);
}

// Starts an operation with a clean outcome: code 1, no cancel and the end not yet decided. It
// holds _handshake because cancel() changes the same fields from another thread.
void CalibrateThread::resetStatus()
{
    QMutexLocker lock(&_handshake);
    _completionCode = 1;
    _canceled = false;
    _cancelReported = false;
    _decided = false;
}

// Does not return. Call it where a catch for MeasureException surrounds the step, as in
// runCalibration() and runSendCalibration(); run() itself catches nothing.
void CalibrateThread::fail(int code)
{
    throw MeasureException(code);
}

// Holds _mutex for the whole operation. _operation decides the branch, so it has to be set before
// the thread starts. Apart from the put back, each operation leaves its outcome in
// _completionCode, and the end of this method reports it once, through complete() or
// reportCancel().
void CalibrateThread::run()
{
    QMutexLocker runLock(&_mutex);
    if (_operation == OP_PUT_BACK) {
        // It measures nothing, and no calibration ends here: the caller waits for the thread and
        // asks lastPutBackWorked().
        _controller->inhibitClose(true);
        runPutBack();
        _controller->closeInhibited();
        return;
    }
    IMeasureObserver* observer = nullptr;
    // This way out is taken before inhibitClose(true), so it has no closeInhibited() to pair with
    // it.
    if (!_controller->observer(observer)) {
        logError(CC_LOCATION, QStringLiteral("No measurement observers."));
        if (!_canceled) {
            status(IMessageObserver::CAL_EMPTY);
            complete(ColorCalibrator::COMPLETE_NO_OBSERVER);
        }
        return;
    }
    _controller->inhibitClose(true);
    observer->setThread(this);
    switch (_operation) {
    case OP_CALIBRATE:
        runCalibration(observer);
        break;
    case OP_LUMINANCE:
        // Searches run on their own start clean and report a failed search.
        resetStatus();
        // The search works to the target already in _desiredLuminance; unlike
        // setDesiredLuminance(), this path does not ask the controller for one.
        if (!runLuminance(observer) && !_canceled)
            _completionCode = ColorCalibrator::COMPLETE_DESIRED_LUMINANCE;
        break;
    case OP_CONTRAST: {
        resetStatus();
        // runConstrast() replaces this with the reason when it returns false, and the value is
        // used in that case alone.
        int code = 1;
        if (!runConstrast(observer, code) && !_canceled)
            _completionCode = code;
        break;
    }
    case OP_SEND:
        runSendCalibration(observer);
        break;
    default:
        logError(CC_LOCATION, QStringLiteral("Undefined thread operation %1.").arg(_operation));
        _completionCode = ColorCalibrator::COMPLETE_UNDEFINED_OPERATION;
        break;
    }
    // A cancelled run goes through reportCancel(), which can report once per run, and any other
    // through complete(). Both come before closeInhibited().
    if (!_canceled) {
        status(IMessageObserver::CAL_EMPTY);
        complete(_completionCode);
    } else {
        reportCancel();
    }
    _controller->closeInhibited();
}

// Takes one reading into patch.measurement. It gives the observer the addresses of the patch's two
// halves, asks for the colour to be shown, lets it settle, asks for the measurement and sleeps
// until proceed() or cancel(). The patch must stay alive until this returns. False means
// cancelled; no time limit ends the wait.
bool CalibrateThread::measure(IMeasureObserver* observer, CVAL::CalibrationPatch& patch)
{
    {
        // Cleared before sgDisplay, so that a late reply to the previous patch does not count for
        // this one.
        QMutexLocker lock(&_handshake);
        _replyPending = false;
    }
    observer->setTarget(&patch.target);
    observer->setMeasurement(&patch.measurement);
    emit sgDisplay();
    settle(1000);
    if (canceled())
        return false;
    emit sgMeasure();
    {
        QMutexLocker lock(&_handshake);
        // A loop, because a wait condition can wake with neither flag set. The wait releases
        // _handshake, which is what lets proceed() and cancel() in.
        while (!_replyPending && !_canceled)
            _waitCondition.wait(&_handshake);
        _replyPending = false;
    }
    return !canceled();
}

// Prepares the monitor for staging tables: controls disabled, colour state initialised, uniformity
// sent, in that order. Each step has its own failure code, and a cancel is looked for before each.
// Failures leave by exception, so call it inside a try block.
void CalibrateThread::calibrationOpen()
{
    // Throws with the code cancel() stored. The catch blocks leave _completionCode alone after a
    // cancel, so the throw is just the way out.
    auto cancelled = [this](const char* text) {
        if (_canceled) {
            log()->message(QLatin1String(text));
            fail(_completionCode);
        }
    };
    cancelled("Canceled before preset.");
    if (!_controller->isHybridMode())
        log()->message(QStringLiteral("Hybrid Mode Not Supported"));
    cancelled("Canceled before disable.");
    status(IMessageObserver::CAL_DISABLE_OSD);
    if (!_controller->sendDisableControls())
        fail(ColorCalibrator::COMPLETE_DISABLE_OSD);
    cancelled("Canceled before init pipeline.");
    status(IMessageObserver::CAL_INIT_PIPELINE);
    if (!_controller->sendInitializeColorState())
        fail(ColorCalibrator::COMPLETE_INIT_STATE);
    cancelled("Canceled before uniformity.");
    status(IMessageObserver::CAL_SET_UNIFORMITY);
    if (!_controller->sendUniformity())
        fail(ColorCalibrator::COMPLETE_SEND_UNIFORMITY);
}

// Closes a colour state that is still open and enables the controls again, whatever the outcome so
// far. A failure here is recorded only over success: a run that already failed with its own code
// keeps it, and a failed close is not replaced by a failed enable.
void CalibrateThread::calibrationClose()
{
    const bool failed = _completionCode != 1;
    if (_controller->isColorStateOpen() && !_controller->sendCloseColorState() && !failed)
        _completionCode = ColorCalibrator::COMPLETE_CLOSE_STATE;
    if (!_controller->sendEnableControls() && _completionCode == 1)
        _completionCode = ColorCalibrator::COMPLETE_ENABLE_OSD;
}

// The full calibration: note the monitor's state, stage and apply the factory pipeline, set
// contrast and luminance, measure, build and send the new tables, apply them. Everything from
// calibrationOpen() to the apply sits in one try block, so a failure at any step reaches the same
// ending, which decides whether the monitor is put back. The notes are taken before the try block,
// ahead of the first change.
void CalibrateThread::runCalibration(IMeasureObserver* observer)
{
    resetStatus();
    _putBack = ColorCalibrator::PUT_BACK_AS_IT_WAS;
    MonitorBefore before;
    before.taken = true;
    // The controls as the user left them.
    before.controlsRead
        = _controller->receiveBrightness(before.brightness) && _controller->receiveContrast(before.contrast);
    // Without a record or a serial number the earlier tables, preset and switches cannot be looked
    // up; a put back then has the factory tables and the user's controls to work with.
    before.keeps = _controller->keepsRecord() && _controller->getSerialNumber(before.serial);
    const MonitorRecord record(before.keeps ? before.serial : QString());
    // runPreset is the preset whose tables this run overwrites; preset is the one a put back ends
    // on. putBackMonitor() switches between them when they differ.
    before.runPreset = int(_controller->currentPreset());
    before.preset = ColorCalibrator::PRESET_CAL1;
    if (before.keeps) {
        before.hadSwitches = record.switches(before.preset, before.uniformity);
        _controller->getUniformity(before.uniformityRun);
        before.recordFiles = record.files(before.runPreset);
        const unsigned long preSize = _controller->lutCount(DisplayController::PRE_LUT);
        const unsigned long postSize = _controller->lutCount(DisplayController::POST_LUT);
        CalibrationState kept;
        // Recorded tables are used only if they suit this monitor: nine finite matrix values and,
        // for each of three channels, tables as long as the controller asks for. One wrong length
        // or one NaN rejects the whole set, and the put back falls to the factory tables.
        bool fits = record.tables(before.runPreset, kept) && kept.matrix.size() == 9;
        for (int c = 0; fits && c < 3; ++c)
            fits = kept.preLut[c].size() == preSize && kept.postLut[c].size() == postSize;
        for (double v : kept.matrix)
            fits = fits && std::isfinite(v);
        before.hadTables = fits;
        // Having usable tables and knowing that the monitor held them are separate facts; the
        // second decides whether a put back can claim to leave things as they were.
        before.tablesHeld = fits && record.held(before.runPreset);
        for (int c = 0; fits && c < 3; ++c) {
            before.pre[c] = kept.preLut[c];
            before.post[c] = kept.postLut[c];
        }
        if (fits)
            before.matrix = kept.matrix;
    }
    {
        // A new run: what an earlier one left is the monitor's state now.
        QMutexLocker lock(&_beforeMutex);
        _before = MonitorBefore();
    }
    bool applying = false;
    // A cancel is taken between the steps; the tables sent so far are still staged and go unused.
    auto stopIfCanceled = [this](const char* where) {
        if (_canceled) {
            log()->message(QLatin1String(where));
            fail(_completionCode);
        }
    };
    try {
        calibrationOpen();
        stopIfCanceled("Canceled before the factory pipeline.");
        neutralisePipeline(before);
        stopIfCanceled("Canceled after the factory pipeline.");
        if (!_engine.initMatchingObjects())
            fail(ColorCalibrator::COMPLETE_ENGINE_INIT);
        if (_controller->isConstantBrightness()) {
            log()->message(QStringLiteral("Default: Calibrating with constant luminance."));
        } else {
            log()->message(QStringLiteral("Setting Factory Default Luminance."));
            enableMonitor(true);
            if (!_controller->sendFactoryDefaultLuminance())
                fail(ColorCalibrator::COMPLETE_FACTORY_LUMINANCE);
            // The thrown code does not reach the user after a cancel: the catch below keeps the
            // one cancel() stored.
            if (canceled())
                fail(ColorCalibrator::COMPLETE_CANCELED_LUMINANCE);
            enableMonitor(false);
        }
        settle(2000);
        if (_controller->isUsingContrastAdjustment()) {
            int code = 1;
            if (!runConstrast(observer, code))
                fail(code);
            if (canceled())
                fail(ColorCalibrator::COMPLETE_CANCELED_CONTRAST);
        }
        if (_controller->isConstantBrightness()) {
            log()->message(QStringLiteral("Max: Calibrating with constant luminance."));
        } else if (_controller->shouldSetTargetBrightnessBeforeCal()) {
            log()->message(QStringLiteral(
                "Setting desired luminance before calibration since luminance affects calibration in this display"));
            if (!setDesiredLuminance(observer))
                fail(ColorCalibrator::COMPLETE_DESIRED_LUMINANCE);
        } else {
            log()->message(QStringLiteral("Setting Max Luminance."));
            enableMonitor(true);
            if (!_controller->sendMaxLuminance())
                fail(ColorCalibrator::COMPLETE_MAX_LUMINANCE);
            if (canceled())
                fail(ColorCalibrator::COMPLETE_CANCELED_LUMINANCE);
            enableMonitor(false);
        }
        // Patches supplied by the controller take the place of both measuring rounds and go
        // straight to the engine.
        QList<CVAL::CalibrationPatch> patches = _controller->demoPatches();
        if (!patches.isEmpty()) {
            if (!_engine.setMeasuredPatches(patches)) {
                logError(CC_LOCATION, QStringLiteral("Error setting demo patches on"));
                fail(ColorCalibrator::COMPLETE_SET_PATCHES);
            }
        } else {
            // Two rounds: the engine hands out the patches, they are measured, and the results go
            // back before it is asked for the next set. The second set can thus build on the first
            // round's readings.
            for (int r = 0; r < 2; ++r) {
                if (!_engine.getTargetPatches(patches)) {
                    logError(CC_LOCATION, QStringLiteral("Error getting target colors to measure."));
                    fail(ColorCalibrator::COMPLETE_NEXT_TARGET);
                }
                observer->setTargetCount((unsigned long)patches.size());
                log()->message(FileObserver::LOG_ENGINE_DATA, QStringLiteral("Iteration %1 of %2.").arg(r + 1).arg(2));
                log()->message(FileObserver::LOG_ENGINE_DATA,
                    QStringLiteral("Measuring %1 calibration patches...").arg(observer->targetCount()));
                enableMonitor(true);
                unsigned long n = 1;
                for (CVAL::CalibrationPatch& patch : patches) {
                    observer->setTargetNumber(n++);
                    status(r == 0 ? IMessageObserver::CAL_MEASURE_PATCHES_1 : IMessageObserver::CAL_MEASURE_PATCHES_2);
                    if (!measure(observer, patch)) {
                        logError(CC_LOCATION, QStringLiteral("Error measuring primary."));
                        fail(ColorCalibrator::COMPLETE_MEASURE);
                    }
                }
                enableMonitor(false);
                if (!_engine.setMeasuredPatches(patches)) {
                    logError(CC_LOCATION, QStringLiteral("Error setting patches on iteration %1.").arg(r));
                    fail(ColorCalibrator::COMPLETE_SET_PATCHES);
                }
            }
        }
        stopIfCanceled("Canceled before the colour transform.");
        patches.clear();
        status(IMessageObserver::CAL_BUILD_COLOR_TRANSFORM);
        if (!_engine.buildColorTransform(patches))
            fail(ColorCalibrator::COMPLETE_BUILD_TRANSFORM);

        std::vector<unsigned short> lut[3];
        if (!_engine.getPreLUT(lut[0], lut[1], lut[2]))
            fail(ColorCalibrator::COMPLETE_GET_PRELUT);
        status(IMessageObserver::CAL_LOAD_PRELUT_DATA);
        if (!_controller->sendRedPreLUT(lut[0]) || !_controller->sendGreenPreLUT(lut[1])
            || !_controller->sendBluePreLUT(lut[2]))
            fail(ColorCalibrator::COMPLETE_SEND_PRELUT);
        // The same tables go into the controller's state as well. The end of the run reads them
        // from there, both to note what was applied and to write the record.
        if (!_controller->stateSetRedPreLUT(lut[0]) || !_controller->stateSetGreenPreLUT(lut[1])
            || !_controller->stateSetBluePreLUT(lut[2]))
            fail(ColorCalibrator::COMPLETE_STORE_PRELUT);

        stopIfCanceled("Canceled before the matrix.");
        std::vector<double> matrix;
        if (!_engine.getColorMatrix(matrix))
            fail(ColorCalibrator::COMPLETE_GET_MATRIX);
        status(IMessageObserver::CAL_LOAD_COLOR_MATRIX);
        const std::vector<double> zeros(3, 0.0);
        if (!_controller->sendColorMatrix(matrix, zeros, zeros))
            fail(ColorCalibrator::COMPLETE_SEND_MATRIX);
        if (!_controller->stateSetColorMatrix(matrix))
            fail(ColorCalibrator::COMPLETE_STORE_MATRIX);

        stopIfCanceled("Canceled before the output tables.");
        status(IMessageObserver::CAL_LOAD_POSTLUT_DATA);
        if (!_engine.getPostLUT(lut[0], lut[1], lut[2]))
            fail(ColorCalibrator::COMPLETE_GET_POSTLUT);
        if (!_controller->sendRedPostLUT(lut[0]) || !_controller->sendGreenPostLUT(lut[1])
            || !_controller->sendBluePostLUT(lut[2]))
            fail(ColorCalibrator::COMPLETE_SEND_POSTLUT);
        if (!_controller->stateSetRedPostLUT(lut[0]) || !_controller->stateSetGreenPostLUT(lut[1])
            || !_controller->stateSetBluePostLUT(lut[2]))
            fail(ColorCalibrator::COMPLETE_STORE_POSTLUT);

        stopIfCanceled("Canceled before the tables are applied.");
        applying = true;
        unsigned code = 1;
        // A code stored earlier, or a cancel, wins over this one. If finishCalibration() fails but
        // leaves code at 1, which would read as success, COMPLETE_APPLY_STATE is used instead.
        if (!_controller->finishCalibration(observer, code) && _completionCode == 1 && !_canceled)
            _completionCode = code == 1 ? int(ColorCalibrator::COMPLETE_APPLY_STATE) : int(code);
    } catch (const MeasureException& e) {
        log()->message(QStringLiteral("Calibration exception, IMeasureObserver code = %1.").arg(e.code()));
        if (!_canceled && _completionCode == 1)
            _completionCode = e.code();
    } catch (const CalException& e) {
        logError(CC_LOCATION, e.message());
        if (!_canceled && _completionCode == 1)
            _completionCode = ColorCalibrator::COMPLETE_GENERAL_FAILURE;
    }
    // A throw between an enableMonitor(true) and its partner skips the partner, so it is repeated
    // here for every way out of the try block.
    enableMonitor(false);
    {
        // From here on the run is cancelled or not: what it puts back depends on it.
        QMutexLocker lock(&_handshake);
        _decided = true;
    }
    status(IMessageObserver::CAL_FINISHING);
    // The tables are in the monitor once the colour state was applied (it is closed then).
    const bool applied = applying && !_controller->isColorStateOpen();
    before.tablesChanged = before.tablesChanged || applied;
    // Remembers exactly what the monitor now holds, so that a later put back can leave out tables
    // that are already right.
    if (applied) {
        const CalibrationState& state = _controller->state();
        for (int c = 0; c < 3; ++c) {
            before.appliedPre[c] = state.preLut[c];
            before.appliedPost[c] = state.postLut[c];
        }
    } else if (applying) {
        // An apply that reported a failure may still have been taken: nothing is known for certain.
        before.knowsApplied = false;
    }
    // A missed luminance after the apply may be accepted by the user and the run go on: what it
    // changed stays until the run ends. Any other end before success puts the monitor back now.
    const bool acceptable = applied && _completionCode == ColorCalibrator::COMPLETE_DESIRED_LUMINANCE;
    // For example, COMPLETE_DESIRED_LUMINANCE with the tables applied keeps them and stores the
    // notes; the same code from before the measurements, with nothing applied, puts the monitor
    // back at once.
    const bool putBack = _canceled || (_completionCode != 1 && !acceptable);
    if (putBack) {
        // Staged tables closed unused, applied ones replaced by the earlier ones.
        if (_controller->isColorStateOpen())
            _controller->sendCloseColorState();
        _putBack = putBackMonitor(before);
    } else {
        // A run that stays in the monitor updates the record. Without a numbered preset there is
        // no entry to write to.
        if (before.keeps && before.runPreset != ColorCalibrator::PRESET_NONE) {
            // What this run left in the monitor, for a later put back or run.
            if (applied)
                keepApplied(record, before.runPreset);
            record.keepSwitches(before.runPreset, before.uniformityRun);
        }
        // From here hasMonitorToPutBack() answers true, and the caller can either put the monitor
        // back or accept the run with keepMonitor().
        QMutexLocker lock(&_beforeMutex);
        _before = before;
    }
    calibrationClose();
}

// Writes the controller's state to the record with each matrix value passed through
// matrixAsKept(), then restores the full values. The state is a reference to the controller's own,
// so without the last line the rest of the program would work on with the altered matrix.
void CalibrateThread::keepApplied(const MonitorRecord& record, int preset)
{
    CalibrationState& state = _controller->state();
    const std::vector<double> matrix = state.matrix;
    for (double& v : state.matrix)
        v = _controller->matrixAsKept(v);
    record.keepTables(preset, state);
    state.matrix = matrix;
}

// Applies the preset's factory tables and matrix, so that the panel is measured through them and
// not through an earlier calibration. If the controller has no factory tables it returns false,
// changes nothing, and the run goes on with what the monitor holds. Failed sends leave through
// fail(). It expects an initialised colour state and leaves one behind.
bool CalibrateThread::neutralisePipeline(MonitorBefore& before)
{
    std::vector<unsigned short> pre[3], post[3];
    std::vector<double> matrix;
    if (!_controller->factoryTables(pre, post, matrix))
        return false;
    log()->message(
        QStringLiteral("The panel is measured through the factory pipeline of preset %1.").arg(before.runPreset));
    status(IMessageObserver::CAL_FACTORY_PIPELINE);
    const std::vector<double> zeros(3, 0.0);
    // Until the run ends the monitor holds what the record does not describe.
    if (before.keeps)
        MonitorRecord(before.serial).forgetHeld(before.runPreset);
    // Set before the first send: if a later one fails, the end of the run already knows that the
    // tables need putting back.
    before.tablesChanged = true;
    if (!_controller->sendRedPreLUT(pre[0]) || !_controller->sendGreenPreLUT(pre[1])
        || !_controller->sendBluePreLUT(pre[2]))
        fail(ColorCalibrator::COMPLETE_SEND_PRELUT);
    if (!_controller->sendColorMatrix(matrix, zeros, zeros))
        fail(ColorCalibrator::COMPLETE_SEND_MATRIX);
    if (!_controller->sendRedPostLUT(post[0]) || !_controller->sendGreenPostLUT(post[1])
        || !_controller->sendBluePostLUT(post[2]))
        fail(ColorCalibrator::COMPLETE_SEND_POSTLUT);
    if (!_controller->sendApplyColorState())
        fail(ColorCalibrator::COMPLETE_APPLY_STATE);
    // True only after the apply has succeeded; together with the copies below it lets
    // putBackTables() compare tables and skip equal ones.
    before.knowsApplied = true;
    for (int c = 0; c < 3; ++c) {
        before.appliedPre[c] = pre[c];
        before.appliedPost[c] = post[c];
    }
    // Applying closed the colour state, and the calibration's own tables need an open one to be
    // staged in.
    if (!_controller->sendInitializeColorState())
        fail(ColorCalibrator::COMPLETE_INIT_STATE);
    return true;
}

// Undoes a run from its notes. The tables go first, while the run's preset is still current, then
// the preset, the uniformity switch, the record's files and the user's controls. A step that
// reports failure does not stop the ones after it, so as much as possible goes back. The result
// says which tables were restored, or PUT_BACK_FAILED if any step failed; with unchanged tables
// and no failure it is PUT_BACK_AS_IT_WAS.
ColorCalibrator::ePutBack CalibrateThread::putBackMonitor(const MonitorBefore& before)
{
    bool ok = true;
    ColorCalibrator::ePutBack tables = ColorCalibrator::PUT_BACK_AS_IT_WAS;
    if (before.tablesChanged && !putBackTables(before, tables)) {
        logError(CC_LOCATION, QStringLiteral("The monitor's earlier tables could not be put back."));
        ok = false;
    }
    passPutBackGate();
    if (before.keeps) {
        if (before.runPreset != ColorCalibrator::PRESET_NONE && before.runPreset != before.preset) {
            _controller->setCurrentPreset(ColorCalibrator::eDisplayPreset(before.preset));
            if (!_controller->sendCurrentPreset()) {
                logError(
                    CC_LOCATION, QStringLiteral("The monitor's preset %1 could not be put back.").arg(before.preset));
                ok = false;
            }
        }
        // uniformityRun is the switch as the controller had it for the run, uniformity the
        // recorded one; if they agree nothing is sent.
        if (before.uniformityRun != before.uniformity
            && (!_controller->setUniformity(before.uniformity) || !_controller->sendUniformity())) {
            logError(CC_LOCATION, QStringLiteral("The monitor's uniformity switch could not be put back."));
            ok = false;
        }
        const MonitorRecord record(before.serial);
        // The record's mark stands again only beside tables the monitor holds for certain.
        if (before.runPreset != ColorCalibrator::PRESET_NONE
            && !record.restoreFiles(before.runPreset, before.recordFiles, ok))
            ok = false;
        // The record's tables went back: whatever the monitor held, it holds them now.
        if (ok && before.tablesChanged && before.hadTables && !before.tablesHeld)
            record.markHeld(before.runPreset);
    }
    // Does not depend on keeps: a monitor without a record gets its brightness and contrast back
    // too. If either could not be read at the start, both are left alone, as there is no full pair
    // to send.
    if (before.controlsRead) {
        if (!_controller->sendBrightness(before.brightness) || !_controller->sendContrast(before.contrast)) {
            logError(CC_LOCATION, QStringLiteral("The monitor's brightness and contrast could not be put back."));
            ok = false;
        } else {
            log()->message(
                QStringLiteral("Put back: brightness %1 and contrast %2.").arg(before.brightness).arg(before.contrast));
        }
    }
    return ok ? tables : ColorCalibrator::PUT_BACK_FAILED;
}

// True from the end of a run that was not put back until keepMonitor(), a finished runPutBack() or
// the next calibration clears the notes.
bool CalibrateThread::hasMonitorToPutBack() const
{
    QMutexLocker lock(&_beforeMutex);
    return _before.taken;
}

// Accepts what the last run left in the monitor. The notes are dropped, so a put back asked for
// afterwards finds nothing to do.
void CalibrateThread::keepMonitor()
{
    QMutexLocker lock(&_beforeMutex);
    _before = MonitorBefore();
}

// Undoes an earlier run on request, working from _before. With no notes it reports
// PUT_BACK_AS_IT_WAS and sends nothing. It emits no completion signal; the outcome is left in
// _putBack and _completionCode.
void CalibrateThread::runPutBack()
{
    resetStatus();
    MonitorBefore before;
    {
        // Copies the notes and lets the lock go, since the put back is slow and
        // hasMonitorToPutBack() and keepMonitor() need the same lock.
        QMutexLocker lock(&_beforeMutex);
        before = _before;
    }
    if (!before.taken) {
        _putBack = ColorCalibrator::PUT_BACK_AS_IT_WAS;
        return;
    }
    log()->message(QStringLiteral("The run ended before its profile: what it changed in the monitor is put back."));
    // The run's end may have closed the connection: the put back opens it for itself, and closes
    // it again after.
    bool reopened = false;
    if (!_controller->reopenIfClosed(reopened)) {
        logError(CC_LOCATION, QStringLiteral("Nothing could be put back: the monitor cannot be reached."));
        _putBack = ColorCalibrator::PUT_BACK_FAILED;
        _completionCode = ColorCalibrator::COMPLETE_GENERAL_FAILURE;
        // The notes survive this way out, so the put back can be asked for again once the monitor
        // can be reached.
        return;
    }
    // Starts as failed, so an exception out of putBackMonitor() leaves the right answer without
    // further handling.
    ColorCalibrator::ePutBack restored = ColorCalibrator::PUT_BACK_FAILED;
    try {
        restored = putBackMonitor(before);
    } catch (const CalException& e) {
        logError(CC_LOCATION, e.message());
    }
    if (_controller->isColorStateOpen())
        _controller->sendCloseColorState();
    calibrationClose();
    // Closes the connection only if this method opened it; one that was already open belongs to
    // the caller and stays.
    if (reopened)
        _controller->close();
    _putBack = restored;
    if (restored == ColorCalibrator::PUT_BACK_FAILED)
        _completionCode = ColorCalibrator::COMPLETE_GENERAL_FAILURE;
    // The notes are dropped whether or not the put back worked, so it is tried once per run.
    QMutexLocker lock(&_beforeMutex);
    _before = MonitorBefore();
}

// Sends and applies the best earlier tables known: the recorded ones if they were usable,
// otherwise the factory ones. restored tells which, and reads PUT_BACK_FAILED until the apply has
// succeeded. With neither set at hand it returns false without touching the monitor.
bool CalibrateThread::putBackTables(const MonitorBefore& before, ColorCalibrator::ePutBack& restored)
{
    std::vector<unsigned short> pre[3], post[3];
    std::vector<double> matrix;
    restored = ColorCalibrator::PUT_BACK_FAILED;
    ColorCalibrator::ePutBack what = ColorCalibrator::PUT_BACK_FACTORY_TABLES;
    if (before.hadTables) {
        what = before.tablesHeld ? ColorCalibrator::PUT_BACK_AS_IT_WAS : ColorCalibrator::PUT_BACK_LAST_CALIBRATION;
        log()->message(before.tablesHeld
                ? QStringLiteral("Putting back the tables this program last left in preset %1, which it held before "
                                 "the run.")
                      .arg(before.runPreset)
                : QStringLiteral("Putting back the tables of the last calibration this program made in preset %1: "
                                 "what the monitor held before the run is not known.")
                      .arg(before.runPreset));
        for (int c = 0; c < 3; ++c) {
            pre[c] = before.pre[c];
            post[c] = before.post[c];
        }
        matrix = before.matrix;
    } else if (_controller->factoryTables(pre, post, matrix)) {
        log()->message(QStringLiteral("Putting back the factory tables of preset %1: what the monitor held before "
                                      "the run is not known.")
                           .arg(before.runPreset));
    } else {
        return false;
    }
    const std::vector<double> zeros(3, 0.0);
    // A table the monitor holds already need not go out again: each takes a while on the bus.
    auto needed = [&before](const std::vector<unsigned short>& table, const std::vector<unsigned short>& applied) {
        // After a run cancelled early, the monitor holds the factory tables. If the factory tables
        // are also what goes back, all six compare equal and just the matrix and the apply are
        // sent. With knowsApplied false nothing is assumed and every table goes out.
        return !before.knowsApplied || table != applied;
    };
    int skipped = 0;
    // A skipped table counts as a success, so the chain of sends below carries on past it.
    auto send = [&](bool (DisplayController::*sender)(const std::vector<unsigned short>&),
                    const std::vector<unsigned short>& table, const std::vector<unsigned short>& applied) {
        if (!needed(table, applied)) {
            ++skipped;
            return true;
        }
        return (_controller->*sender)(table);
    };
    _puttingBack = true;
    bool sent = false;
    try {
        // The && chain stops at the first failure, so the apply is reached only with all parts
        // staged or known to be there. The matrix goes out each time, as no applied matrix is
        // noted to compare it with.
        sent = _controller->sendInitializeColorState()
            && send(&DisplayController::sendRedPreLUT, pre[0], before.appliedPre[0])
            && send(&DisplayController::sendGreenPreLUT, pre[1], before.appliedPre[1])
            && send(&DisplayController::sendBluePreLUT, pre[2], before.appliedPre[2])
            && _controller->sendColorMatrix(matrix, zeros, zeros)
            && send(&DisplayController::sendRedPostLUT, post[0], before.appliedPost[0])
            && send(&DisplayController::sendGreenPostLUT, post[1], before.appliedPost[1])
            && send(&DisplayController::sendBluePostLUT, post[2], before.appliedPost[2])
            && _controller->sendApplyColorState();
        if (skipped)
            log()->message(QStringLiteral("%1 of the six tables were in the monitor already and were not sent again.")
                               .arg(skipped));
    } catch (const CalException& e) {
        logError(CC_LOCATION, e.message());
    }
    _puttingBack = false;
    // A failed attempt can leave a colour state open with some tables staged; it is closed without
    // being applied.
    if (!sent && _controller->isColorStateOpen())
        _controller->sendCloseColorState();
    if (sent)
        restored = what;
    return sent;
}

// Sends the calibration held in the controller's state without measuring, which is why the
// observer goes unused. Brightness and contrast go first, then matrix and tables are staged and
// applied together. The success path returns from inside the try block; what follows the catch
// blocks is the clean-up for failures and cancels.
void CalibrateThread::runSendCalibration(IMeasureObserver*)
{
    resetStatus();
    // The record says what went out, so that a later run that ends early puts exactly that back.
    QString serial;
    const int preset = int(_controller->currentPreset());
    const bool keeps = _controller->keepsRecord() && preset != ColorCalibrator::PRESET_NONE
        && _controller->getSerialNumber(serial);
    const MonitorRecord record(keeps ? serial : QString());
    bool sending = false;
    try {
        calibrationOpen();
        auto check = [this](const char* text) {
            // This lands in the CalException handler, which leaves the code alone when the run was
            // cancelled.
            if (_canceled)
                throw CalException(QLatin1String(text));
        };
        check("Canceled after open.");
        status(IMessageObserver::CAL_SET_LUMINANCE);
        settle(1000);
        double value = 0;
        if (!_controller->stateBrightness(value) || !_controller->sendBrightnessAndVerify(value))
            fail(ColorCalibrator::COMPLETE_DESIRED_LUMINANCE);
        check("Canceled after brightness.");
        status(IMessageObserver::CAL_SET_CONTRAST);
        settle(1000);
        if (!_controller->stateOptimumContrast(value) || !_controller->sendContrastAndVerify(value))
            fail(ColorCalibrator::COMPLETE_CONTRAST);
        check("Canceled after contrast.");
        // From the matrix on the monitor holds what the record does not describe, until the apply.
        sending = true;
        // The mark goes before the first table is sent and not at the apply: if the run stops in
        // between, the record makes no claim about the preset.
        record.forgetHeld(preset);
        status(IMessageObserver::CAL_LOAD_COLOR_MATRIX);
        settle(1000);
        std::vector<double> matrix;
        const std::vector<double> zeros(3, 0.0);
        if (!_controller->stateColorMatrix(matrix) || !_controller->sendColorMatrix(matrix, zeros, zeros))
            fail(ColorCalibrator::COMPLETE_SEND_MATRIX);
        check("Canceled after matrix.");
        std::vector<unsigned short> lut[3];
        status(IMessageObserver::CAL_LOAD_PRELUT_DATA);
        settle(1000);
        if (!_controller->stateRedPreLUT(lut[0]) || !_controller->stateGreenPreLUT(lut[1])
            || !_controller->stateBluePreLUT(lut[2]))
            fail(ColorCalibrator::COMPLETE_STORE_PRELUT);
        if (!_controller->sendRedPreLUT(lut[0]) || !_controller->sendGreenPreLUT(lut[1])
            || !_controller->sendBluePreLUT(lut[2]))
            fail(ColorCalibrator::COMPLETE_SEND_PRELUT);
        status(IMessageObserver::CAL_LOAD_POSTLUT_DATA);
        settle(1000);
        if (!_controller->stateRedPostLUT(lut[0]) || !_controller->stateGreenPostLUT(lut[1])
            || !_controller->stateBluePostLUT(lut[2]))
            fail(ColorCalibrator::COMPLETE_STORE_POSTLUT);
        if (!_controller->sendRedPostLUT(lut[0]) || !_controller->sendGreenPostLUT(lut[1])
            || !_controller->sendBluePostLUT(lut[2]))
            fail(ColorCalibrator::COMPLETE_SEND_POSTLUT);
        status(IMessageObserver::CAL_UPDATE_PIPELINE);
        if (!_controller->sendApplyColorState())
            fail(ColorCalibrator::COMPLETE_APPLY_STATE);
        // Recorded only after the apply succeeded, so a broken send leaves the earlier
        // forgetHeld() standing.
        if (keeps)
            keepApplied(record, preset);
        calibrationClose();
        return;
    } catch (const MeasureException& e) {
        log()->message(QStringLiteral("sendCalibration exception, IMeasureObserver code = %1.").arg(e.code()));
        if (!_canceled && _completionCode == 1)
            _completionCode = e.code();
    } catch (const CalException& e) {
        log()->message(QStringLiteral("sendCalibration: %1.").arg(e.message()));
        if (!_canceled)
            _completionCode = ColorCalibrator::COMPLETE_GENERAL_FAILURE;
    }
    // Drops what was staged and goes back to the earlier preset before the controls are enabled in
    // calibrationClose().
    _controller->sendCloseColorState();
    _controller->restoreCurrentPreset();
    if (sending)
        log()->message(QStringLiteral("The calibration was not all sent: the record no longer says what preset %1 "
                                      "holds.")
                           .arg(preset));
    canceled();
    calibrationClose();
}

bool CalibrateThread::runConstrast(IMeasureObserver* observer)
{
    int code = 1;
    return runConstrast(observer, code);
}

// Finds the highest contrast at which none of white, red, green and blue clips, sends it and
// stores it in the controller's state. On false, code holds the reason for the caller to report.
bool CalibrateThread::runConstrast(IMeasureObserver* observer, int& code)
{
    // Shared by the four searches: each lowers it to the level it settled on. If white ends at 80,
    // red is tried at 80 first and is searched further only if it clips there.
    int start = 100;
    enableMonitor(true);
    status(IMessageObserver::CAL_SET_CONTRAST);
    // The failures below leave through this, so that enableMonitor(false) is not forgotten on one
    // of them.
    auto failed = [this] {
        enableMonitor(false);
        return false;
    };
    static const double colours[4][3] = { { 255, 255, 255 }, { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 } };
    int results[4] = { 0, 0, 0, 0 };
    for (int i = 0; i < 4; ++i)
        if (!findMaxContrast(observer, colours[i][0], colours[i][1], colours[i][2], start, results[i], code)) {
            logError(CC_LOCATION, QStringLiteral("[CONTRAST] findMaxContrast() failed, result = %1.").arg(code));
            return failed();
        }
    // The colour that clips first sets the limit for all: results of 80, 80, 74 and 74 give a
    // contrast of 74.
    const int h = *std::min_element(results, results + 4);
    if (h < 0) {
        logError(CC_LOCATION, QStringLiteral("[CONTRAST] Contrast value %1 is out-of-range.").arg(h));
        return failed();
    }
    log()->message(QStringLiteral("[CONTRAST] Contrast results: w=%1, r=%2, g=%3, b=%4. Setting contrast=%5.")
                       .arg(results[0])
                       .arg(results[1])
                       .arg(results[2])
                       .arg(results[3])
                       .arg(h));
    if (_controller->sendContrastAndVerify(h) && _controller->stateSetOptimumContrast(h)) {
        status(IMessageObserver::CAL_EMPTY);
        enableMonitor(false);
        return true;
    }
    code = ColorCalibrator::COMPLETE_CONTRAST;
    logError(CC_LOCATION, QStringLiteral("[CONTRAST] Failed to set optimum contrast level."));
    return failed();
}

// Measures the colour at contrast 100 as the reference, then at the given level, and returns true
// if the two differ enough for that level not to clip. The reference stays in use for the whole
// search that follows.
bool CalibrateThread::initialContrastWorks(
    IMeasureObserver* observer, CVAL::CalibrationPatch& reference, CVAL::CalibrationPatch& current, int level)
{
    if (!_controller->sendContrastAndVerify(100.0))
        return false;
    if (!measure(observer, reference)) {
        logError(CC_LOCATION, QStringLiteral("[CONTRAST] Error measuring contrast level."));
        return false;
    }
    if (!_controller->sendContrastAndVerify(level))
        return false;
    if (!measure(observer, current)) {
        logError(CC_LOCATION, QStringLiteral("[CONTRAST] Error measuring contrast level."));
        return false;
    }
    // The luminance difference in thousandths, cut to a whole number: readings of 120.5 and 120.25
    // give 250.
    const unsigned deltaY = unsigned(std::fabs(current.measurement.Y() - reference.measurement.Y()) * 1000);
    log()->message(
        QStringLiteral("[CONTRAST] [0] [1] Initial contrast level = %1. DeltaY = %2 (%3 - %4). ---------------------")
            .arg(level)
            .arg(deltaY)
            .arg(current.measurement.Y())
            .arg(reference.measurement.Y()));
    // Clipping shows as a lack of change: if lowering the contrast from 100 barely alters the
    // luminance, the lower level is still saturated. Only a difference at or above the threshold
    // counts as unclipped.
    return deltaY >= _controller->contrastClippingThreshold();
}

// Searches by halving for the highest contrast that does not clip one colour. start comes in as
// the highest level worth trying and goes out as the level found. code is set to the contrast
// failure up front, so the early returns need not set it; the crossed-bounds case has its own.
bool CalibrateThread::findMaxContrast(
    IMeasureObserver* observer, double r, double g, double b, int& start, int& result, int& code)
{
    code = ColorCalibrator::COMPLETE_CONTRAST;
    result = start;
    observer->setTargetCount(1);
    observer->setTargetNumber(1);
    CVAL::CalibrationPatch reference;
    CVAL::CalibrationPatch current;
    const double rgb[3]
        = { double((unsigned short)int(r)), double((unsigned short)int(g)), double((unsigned short)int(b)) };
    reference.target.setValue(rgb[0], rgb[1], rgb[2]);
    current.target.setValue(rgb[0], rgb[1], rgb[2]);
    if (initialContrastWorks(observer, reference, current, start)) {
        log()->message(QStringLiteral("[CONTRAST] Optimum contrast = %1.").arg(result));
        code = 1;
        return true;
    }
    // lo is the highest level found not to clip, start the lowest found to clip. The answer lies
    // between them, and each pass moves one towards the other.
    int lo = 0;
    bool clipping = true;
    int step = 1;
    const QString allClip = QStringLiteral("[CONTRAST] All contrast levels appear to clip the colors.");
    for (;;) {
        if (lo > start) {
            code = ColorCalibrator::COMPLETE_CONTRAST_BOUNDS;
            return false;
        }
        int next;
        if (clipping) {
            start = result;
            // From 100 with lo at 0 the next level is 100 - 1 - 50 = 49. If 49 does not clip, the
            // other branch gives 49 + 1 + 51 / 2 = 75; if 75 clips, this one gives 75 - 1 - 26 / 2
            // = 61. The extra 1 makes sure that each step moves, even when the halved distance is
            // 0.
            next = result - 1 - (result - lo) / 2;
        } else {
            lo = result;
            next = result + 1 + (start - result) / 2;
        }
        result = next;
        // Reached when each level tried clips: 100, 49, 24, 11, 5, 2 and then 0, which is not sent
        // to the monitor.
        if (next <= 0) {
            logError(CC_LOCATION, allClip);
            return false;
        }
        ++step;
        log()->message(QStringLiteral("[CONTRAST] [%1] Set contrast = %2.").arg(step).arg(result));
        if (!_controller->sendContrastAndVerify(result))
            return false;
        if (!measure(observer, current)) {
            logError(CC_LOCATION, QStringLiteral("[CONTRAST] Error measuring contrast level."));
            return false;
        }
        log()->message(QStringLiteral("[CONTRAST] [%1] Target RGB, Measurement Yxy = %2\t %3\t%4\t\t %5\t %6\t %7")
                           .arg(step)
                           .arg(current.target.R())
                           .arg(current.target.G())
                           .arg(current.target.B())
                           .arg(current.measurement.Y())
                           .arg(current.measurement.x())
                           .arg(current.measurement.y()));
        const unsigned deltaY = unsigned(std::fabs(current.measurement.Y() - reference.measurement.Y()) * 1000);
        log()->message(QStringLiteral("[CONTRAST] DeltaY = %1 (%2 - %3). ---------------------")
                           .arg(deltaY)
                           .arg(current.measurement.Y())
                           .arg(reference.measurement.Y()));
        // Same test as in initialContrastWorks(), against the same reference at contrast 100.
        if (deltaY < _controller->contrastClippingThreshold()) {
            clipping = true;
        } else if (std::abs(result - lo) <= 1) {
            // Unclipped and within one step of lo, so there is no more to gain; the level is
            // handed on as the start for the next colour.
            start = result;
            log()->message(QStringLiteral("[CONTRAST] [%1] Optimum contrast = %2.").arg(step).arg(result));
            return true;
        } else {
            clipping = false;
        }
        // Bounds the search when noisy readings keep it from closing in: step starts at 1 and
        // rises before each reading, so the 13th level tried is the last.
        if (step > 13) {
            logError(CC_LOCATION, allClip);
            return false;
        }
    }
}

// Searches by halving for the brightness at which white reaches _desiredLuminance. It starts at
// full brightness, which shows at once whether the target can be reached. Returns true when the
// target is met or the steps have run out, and false on a cancel, an unreachable target or too
// many attempts.
bool CalibrateThread::runLuminance(IMeasureObserver* observer)
{
    enableMonitor(true);
    status(IMessageObserver::CAL_SET_LUMINANCE);
    log()->message(QStringLiteral("[LUMINANCE] Target luminance = %1.").arg(_desiredLuminance.load()));
    // Set before the first reading, so the target can be asked for afterwards even if the search
    // fails.
    _luminanceSearched = true;
    CVAL::CalibrationPatch patch;
    patch.target.setValue(255, 255, 255);
    int b = 100;
    int previous = 0;
    // The range still open. A reading that is too bright lowers upper to b, one that is too dark
    // raises lower to b.
    int upper = 100;
    int lower = 0;
    for (int attempts = 0;;) {
        _controller->sendBrightnessAndVerify(b);
        if (!measure(observer, patch)) {
            log()->message(QStringLiteral("[LUMINANCE] Error measuring luminance."));
            enableMonitor(false);
            return false;
        }
        const double Y = patch.measurement.Y();
        _achievedLuminance = Y;
        const double d = Y - _desiredLuminance;
        log()->message(QStringLiteral("[LUMINANCE] Brightness %1: Luminance = %2 (Difference from Target = %3).")
                           .arg(b)
                           .arg(Y)
                           .arg(d));
        // Within one unit of the target is good enough, and this is the path that stores the
        // brightness in the controller's state.
        if (std::fabs(d) <= 1.0) {
            status(IMessageObserver::CAL_EMPTY);
            log()->message(QStringLiteral("[LUMINANCE] Luminance achieved is within tolerance."));
            _controller->stateSetBrightness(b);
            enableMonitor(false);
            return true;
        }
        // The halved step came to 0, so the same brightness was measured twice. With b at 40 and
        // lower at 39, (40 - 39) / 2 is 0 and the next b is 40 again. This is accepted with a
        // warning, as no whole brightness step is left to try.
        if (b == previous) {
            status(IMessageObserver::CAL_WARN_LUMINANCE_ACCURACY);
            log()->message(
                QStringLiteral("[LUMINANCE] Warning: Target luminance was not achieved with desired accuracy."));
            settle(2000);
            enableMonitor(false);
            return true;
        }
        int next;
        if (d > 0) {
            if (b == lower) {
                status(IMessageObserver::CAL_EMPTY);
                logError(
                    CC_LOCATION, QStringLiteral("[LUMINANCE] Minimum brightness could not achieve desired luminance."));
                enableMonitor(false);
                return false;
            }
            // With a panel that gives three units per brightness step and a target of 120, the
            // values run 100, 50, 25, 37, 43, 40: too bright twice, too dark twice, too bright
            // once, then met.
            next = b - (b - lower) / 2;
            upper = b;
        } else {
            // On the first reading b and upper are both 100, so a panel that is too dark at full
            // brightness is given up after one measurement.
            if (b == upper) {
                status(IMessageObserver::CAL_EMPTY);
                logError(
                    CC_LOCATION, QStringLiteral("[LUMINANCE] Maximum brightness could not achieve desired luminance."));
                enableMonitor(false);
                return false;
            }
            next = b + (upper - b) / 2;
            lower = b;
        }
        // A backstop: halving a range of 100 runs out of steps well before the 15th reading.
        if (++attempts >= 15) {
            logError(CC_LOCATION, QStringLiteral("[LUMINANCE] Could not set luminance after %1 attempts.").arg(15));
            enableMonitor(false);
            return false;
        }
        previous = b;
        b = next;
    }
}

// Takes the target from the controller and searches for it. With luminance calibration switched
// off the target is still stored, but nothing is measured or sent and the answer is true, so the
// calibration goes on.
bool CalibrateThread::setDesiredLuminance(IMeasureObserver* observer)
{
    double target = 0;
    if (!_controller->luminance(target)) {
        log()->message(QStringLiteral("[LUMINANCE] Error getting colorspace luminance."));
        return false;
    }
    _desiredLuminance = target;
    if (!_controller->isLuminanceCalibrationEnabled()) {
        log()->message(QStringLiteral("[LUMINANCE] *** ignoring setDesiredLuminance() ***"));
        return true;
    }
    return runLuminance(observer);
}

// Returns false and leaves value alone until a luminance search has been started on this object.
bool CalibrateThread::desiredLuminance(double& value) const
{
    if (_luminanceSearched)
        value = _desiredLuminance;
    return _luminanceSearched;
}

// Gives the last luminance read by a search, whether or not it met the target; value is untouched
// if no search was started.
bool CalibrateThread::achievedLuminance(double& value) const
{
    if (_luminanceSearched)
        value = _achievedLuminance;
    return _luminanceSearched;
}

// Straight-line distance over Y, x and y without weights. Y usually dominates: readings 3 apart in
// Y and 0.04 apart in x give about 3.0003.
double CalibrateThread::deltaYxy(const CVAL::YxyColorValue& a, const CVAL::YxyColorValue& b)
{
    return std::sqrt(std::pow(a.Y() - b.Y(), 2) + std::pow(a.x() - b.x(), 2) + std::pow(a.y() - b.y(), 2));
}

// Takes the mean of each component separately. The inputs are read before out is written, within
// one call.
void CalibrateThread::averageYxy(const CVAL::YxyColorValue& a, const CVAL::YxyColorValue& b, CVAL::YxyColorValue& out)
{
    out.setValue((a.Y() + b.Y()) * 0.5, (a.x() + b.x()) * 0.5, (a.y() + b.y()) * 0.5);
}

// Fills three output tables with straight ramps from 0, with red and green scaled down against
// blue, so that white shifts towards blue. Earlier contents are replaced, and the length is the
// one the controller gives for output tables.
bool CalibrateThread::testWhitePointGetPostLUT(
    std::vector<unsigned short>& red, std::vector<unsigned short>& green, std::vector<unsigned short>& blue)
{
    const unsigned long n = _controller->lutCount(DisplayController::POST_LUT);
    red.clear();
    green.clear();
    blue.clear();
    for (unsigned long i = 0; i < n; ++i) {
        // Spreads 0 to 65535 evenly over the table, so that the last index reaches the top. A
        // table of one entry would divide by zero and gets 0 instead.
        const double v = n > 1 ? 65535.0 / double(n - 1) * double(i) : 0.0;
        // In a table of 256 entries the last ones are 62965 for red, 64250 for green and 65535 for
        // blue; fractions are cut off, not rounded.
        red.push_back((unsigned short)(v * 245 / 255));
        green.push_back((unsigned short)(v * 250 / 255));
        blue.push_back((unsigned short)v);
    }
    return true;
}

} // namespace ColorCalibration
