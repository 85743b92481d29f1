/*
 * Runs a monitor's hardware pre-calibration on a worker thread while patches and instrument
 * readings are handled on the GUI thread. The calibrator's slot tries the Eizo library first and
 * then DDC/CI, and these call back into the painter to show a colour and into the instrument to
 * measure it. A measurement blocks the worker in the hand-over until the GUI thread delivers an
 * answer, the run is abandoned or the time is up. One failed reading marks the whole run, which
 * then goes on without waiting and is reported as failed. The hand-over therefore has to be reset
 * before the next run starts.
 */
#include "MeridelDDCThreads.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

#include <EizoIF/Kplx_EizoIF.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "Customization.h"
#include "DisplayProfileOptionsInfo.h"
#include "Logger.h"
#include "Utilities.h"

namespace {

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

// The wrapper whose painter and instrument the library holds.
std::atomic<const MeridelDDCWrapper*> boundWrapper { nullptr };

// A reading through the instrument framework takes well under a second; the floor keeps a fast
// simulated run on a loaded machine from losing its readings.
constexpr int kReadingTimeoutMs = 40000;
// Applies after scaling: a pacing of 0.1 would give 4000 ms, which is raised to 10000 ms.
constexpr int kReadingTimeoutFloorMs = 10000;

} // namespace

int pacedMilliseconds(int milliseconds)
{
    double factor = 1.0;
    if (const char* text = std::getenv("VELQUOR_PACING")) {
        // In the C locale, as a decimal comma's locale would stop strtod at the '.'.
        double value = 1.0;
        const char* end = text + std::strlen(text);
        const auto read = std::from_chars(text, end, value);
        // The whole text must be a number from 0 to 100. "0.5x" stops before the end and "nan"
        // fails the comparisons, so both leave the factor at 1.
        if (read.ec == std::errc() && read.ptr == end && value >= 0 && value <= 100)
            factor = value;
    }
    return int(milliseconds * factor + 0.5);
}

// ---- MeridelDDCWrapper

MeridelDDCWrapper::~MeridelDDCWrapper()
{
    const MeridelDDCWrapper* self = this;
    // Clears the binding if it is still this wrapper's. When another wrapper has bound the library
    // since, the exchange fails and that binding stays.
    boundWrapper.compare_exchange_strong(self, nullptr);
}

int MeridelDDCWrapper::init(CalTargetDisplayTarrok* target, MeridelDDCCalibratorThread* calibrator)
{
    m_target = target;
    m_calibrator = calibrator;
    // Set whatever the library answers, so being bound says nothing about being ready; callers
    // have to look at the returned value for that.
    boundWrapper = this;
    return MeridelDDCInit(target ? static_cast<CCalTargetDisplayBase*>(target) : nullptr,
        calibrator ? static_cast<CGenericCalibrator*>(calibrator) : nullptr);
}

bool MeridelDDCWrapper::isLibraryBoundToThis() const
{
    return boundWrapper.load() == this;
}

int MeridelDDCWrapper::doPrecalibration(int x, int y, float luminance, float whiteX, float whiteY)
{
    return translateStatus(MeridelDoPrecalibration(x, y, luminance, whiteX, whiteY));
}

int MeridelDDCWrapper::discoverMonitor(int x, int y, float whiteX, float whiteY)
{
    return translateStatus(MeridelDiscoverMonitor(x, y, whiteX, whiteY));
}

int MeridelDDCWrapper::checkMonitor(int x, int y)
{
    return translateStatus(MeridelDDCCheckMonitor(x, y));
}

int MeridelDDCWrapper::isMonitorSupported(int x, int y)
{
    return translateStatus(MeridelDDCIsMonitorSupported(x, y));
}

int MeridelDDCWrapper::getMonitorName(int x, int y, char* name)
{
    return MeridelDDCGetMonitorName(x, y, name);
}

int MeridelDDCWrapper::getMonitorDirectDeviceID(int x, int y, unsigned* id)
{
    return MeridelDDCGetMonitorDirectDeviceID(x, y, id);
}

// Moves the library's numbering to the program's: 0 to 3 stay, 4 becomes 11, and 5 to 11 move down
// by one. A library status of 8 thus arrives as 7, the instrument off the screen. An unknown
// status becomes 0, which does not count as success.
int MeridelDDCWrapper::translateStatus(int status)
{
    switch (status) {
    case 0:
    case 1:
    case 2:
    case 3:
        return status;
    case 4:
        return 11;
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
        return status - 1;
    default:
        return 0;
    }
}

// ---- DdcReadingHandOver

DdcReadingHandOver::DdcReadingHandOver(QMutex& mutex, QWaitCondition& condition)
    : m_mutex(mutex)
    , m_condition(condition)
{
}

// Must run before the worker starts: with the mark of a failed run still set, the first reading
// would return as abandoned without asking.
void DdcReadingHandOver::beginRun()
{
    QMutexLocker lock(&m_mutex);
    m_asked = false;
    m_answered = false;
    m_withoutReadings = false;
}

DdcReadingHandOver::Outcome DdcReadingHandOver::takeReading(
    const std::function<void()>& ask, int timeoutMs, dYxy& reading)
{
    QMutexLocker lock(&m_mutex);
    if (m_withoutReadings)
        return Outcome::Abandoned;
    // The request is noted before asking, and the mutex is held until the wait releases it. An
    // answer given on the GUI thread in between blocks in deliver, so its wake-up cannot be
    // missed. For the same reason ask may only post the request: calling deliver from within it
    // would block on the mutex.
    m_asked = true;
    m_answered = false;
    ask();
    QDeadlineTimer deadline(timeoutMs);
    // The condition is shared, so a wake-up may not be meant for this reading and the flags are
    // checked again. The deadline is fixed once, so such wake-ups do not lengthen the wait.
    while (!m_answered && !m_withoutReadings) {
        if (!m_condition.wait(&m_mutex, deadline))
            break;
    }
    // Closes the request, so an answer arriving after the timeout is dropped by deliver. If an
    // answer and an abandon both came during the wait, the answer is still returned and the next
    // call reports the abandon.
    m_asked = false;
    Outcome outcome = Outcome::Reading;
    if (!m_answered)
        outcome = m_withoutReadings ? Outcome::Abandoned : Outcome::TimedOut;
    else if (!m_hasYxy)
        outcome = Outcome::WithoutColour;
    m_answered = false;
    if (outcome != Outcome::Reading) {
        // Keeps the failure for the rest of the run and wakes other waiters on the condition,
        // which would otherwise sit out their time.
        m_withoutReadings = true;
        m_condition.wakeAll();
        return outcome;
    }
    reading.Y = m_Y;
    reading.x = m_x;
    reading.y = m_y;
    // The three chromaticities add up to 1: x 0.3127 and y 0.3290 give z 0.3583.
    reading.z = 1 - m_x - m_y;
    return outcome;
}

// Waits on the condition instead of sleeping, so an abandon ends it early. In a run already
// without readings it returns at once.
void DdcReadingHandOver::pause(int milliseconds)
{
    QMutexLocker lock(&m_mutex);
    QDeadlineTimer deadline(milliseconds);
    while (!m_withoutReadings && !deadline.hasExpired()) {
        if (!m_condition.wait(&m_mutex, deadline))
            break;
    }
}

bool DdcReadingHandOver::runFailed() const
{
    QMutexLocker lock(&m_mutex);
    return m_withoutReadings;
}

void DdcReadingHandOver::deliver(bool hasYxy, double Y, double x, double y)
{
    QMutexLocker lock(&m_mutex);
    // A second answer is dropped too, until the worker has taken the first one.
    if (!m_asked || m_answered)
        return;
    m_answered = true;
    m_hasYxy = hasYxy;
    m_Y = Y;
    m_x = x;
    m_y = y;
    m_condition.wakeAll();
}

void DdcReadingHandOver::abandon()
{
    QMutexLocker lock(&m_mutex);
    m_withoutReadings = true;
    m_condition.wakeAll();
}

// ---- CalTargetDisplayTarrok

CalTargetDisplayTarrok::CalTargetDisplayTarrok(QObject* parent)
    : QObject(parent)
{
}

// The colour is taken from the inherited red, green and blue, not from the argument. Returning
// after the settling time matters, as the library may measure right after this call.
void CalTargetDisplayTarrok::DisplayColor(int)
{
    emit sgDisplayPatchForDDC(red, green, blue);
    const int settle = pacedMilliseconds(500);
    if (m_handOver)
        m_handOver->pause(settle);
    else
        Utilities::sleepMilliseconds(unsigned(settle));
}

// ---- TarrokDDCCalibratorThread

TarrokDDCCalibratorThread::TarrokDDCCalibratorThread(DisplayProfileOptionsInfo* options, DdcReadingHandOver* handOver)
    : m_options(options)
    , m_handOver(handOver)
{
}

int TarrokDDCCalibratorThread::readingTimeoutMilliseconds()
{
    return std::max(pacedMilliseconds(kReadingTimeoutMs), kReadingTimeoutFloorMs);
}

// Called by the libraries on the worker thread. The request leaves as a signal, and the call
// blocks until the hand-over has an outcome; the caller's record is filled on failure as well,
// unless the pointer is null.
bool TarrokDDCCalibratorThread::MeasureYxy(dYxy* reading, short)
{
    if (!reading)
        return false;
    if (!m_handOver) {
        *reading = dYxy {};
        return false;
    }
    dYxy taken;
    const int timeout = readingTimeoutMilliseconds();
    const DdcReadingHandOver::Outcome outcome
        = m_handOver->takeReading([this] { emit sgTakeMeasurement(); }, timeout, taken);
    if (outcome != DdcReadingHandOver::Outcome::Reading) {
        if (outcome == DdcReadingHandOver::Outcome::WithoutColour)
            displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Failed to get Yxy color value from measurement"));
        else if (outcome == DdcReadingHandOver::Outcome::TimedOut)
            displayLog()->error(VELQUOR_LOCATION,
                QStringLiteral("DDC measurement thread: no reading within %1 ms; the run goes on without readings.")
                    .arg(timeout));
        // The libraries use the record whatever the answer: a zero reading is one that sees nothing.
        *reading = dYxy {};
        return false;
    }
    *reading = taken;
    // A plain sleep, which an abandon does not cut short, unlike the painter's pause.
    Utilities::sleepMilliseconds(unsigned(pacedMilliseconds(200)));
    return true;
}

// ---- MeridelDDCCalibratorThread

MeridelDDCCalibratorThread::MeridelDDCCalibratorThread(
    DisplayProfileOptionsInfo* options, DdcReadingHandOver* handOver, Kplx_EizoIF_base* eizo)
    : TarrokDDCCalibratorThread(options, handOver)
    , m_eizo(eizo)
{
}

void MeridelDDCCalibratorThread::init(MeridelDDCWrapper* wrapper, bool useEizo, int displayIndex, double luminance,
    double whiteX, double whiteY, const QPoint& point, bool previouslyFailed)
{
    m_wrapper = wrapper;
    m_useEizo = useEizo;
    m_displayIndex = displayIndex;
    m_luminance = luminance;
    m_whiteX = whiteX;
    m_whiteY = whiteY;
    m_point = point;
    m_previouslyFailed = previouslyFailed;
}

void MeridelDDCCalibratorThread::onPerformDDCCalibration()
{
    displayLog()->info(QStringLiteral("Starting MeridelDDCCalibratorThread::onPerformDDCCalibration() Thread"));
    // The calibrator serves several runs, so results of the last one must not reach the switch
    // below.
    m_precalibrationResult = 0;
    m_discoveryResult = 0;

    // An Eizo success counts if no reading was lost on the way. Otherwise control falls through to
    // DDC/CI, where further readings of a failed run return at once.
    if (m_eizo && m_useEizo && m_eizo->PreCalibrate(this, short(m_displayIndex), m_luminance, m_whiteX, m_whiteY)
        && !(m_handOver && m_handOver->runFailed())) {
        m_precalibrationResult = 1;
        emit sgFinished(false);
        return;
    }

    // The controller passes null when the DDC/CI library is not ready; the result then stays 0 and
    // the run ends as failed.
    if (m_wrapper) {
        const int check = m_wrapper->checkMonitor(m_point.x(), m_point.y());
        displayLog()->info(QStringLiteral("DDC measurement thread: meridelDDCCheckMonitor returned %1.").arg(check));
        if (check == 1) {
            // Discovery has to answer 1 before the pre-calibration is tried. On 7 the off-screen
            // signal goes out here, and as the pre-calibration result is still 0, the switch does
            // not send it again.
            m_discoveryResult = m_wrapper->discoverMonitor(m_point.x(), m_point.y(), float(m_whiteX), float(m_whiteY));
            if (m_discoveryResult == 1)
                m_precalibrationResult = m_wrapper->doPrecalibration(
                    m_point.x(), m_point.y(), float(m_luminance), float(m_whiteX), float(m_whiteY));
            else if (m_discoveryResult == 7)
                emit sgDeviceOffScreen();
        }
    }

    bool failed = true;
    // Too bright, too dim and no luminance control (8, 9, 10) pass like 1. Off the screen (7)
    // keeps the flag from before the run, so an earlier success is not turned into a failure
    // unless readings were lost.
    switch (m_precalibrationResult) {
    case 1:
    case 8:
    case 9:
    case 10:
        failed = false;
        break;
    case 7:
        emit sgDeviceOffScreen();
        failed = m_previouslyFailed;
        break;
    default:
        break;
    }
    // A run that lost its readings adjusted the monitor on nothing.
    if (m_handOver && m_handOver->runFailed())
        failed = true;
    // Has to stay the last act of the slot: the controller answers it by stopping the thread and
    // waiting for its end.
    emit sgFinished(failed);
}
