/*
 * Carries one measured colour from the measuring side back to the calibration thread. Before
 * done() is called, a target, a place for the result and the thread must have been set; done()
 * then logs the pair, stores the measurement, signals the monitor refresh and tells the thread to
 * proceed. The target is a copy behind a mutex, while the result and the thread are borrowed
 * pointers that must outlive their use here.
 */
#include "IMeasureObserver.h"

#include "CalibrateThread.h"
#include "FileObserver.h"
#include "Logger.h"

namespace ColorCalibration {

IMeasureObserver::IMeasureObserver() = default;

IMeasureObserver::~IMeasureObserver() = default;

bool IMeasureObserver::setTarget(CVAL::RgbColorValue* target)
{
    // A null target clears the flag, so that target() and done() fail until a new one is set.
    QMutexLocker lock(&_targetMutex);
    _hasTarget = target != nullptr;
    if (target)
        _target = *target;
    return true;
}

bool IMeasureObserver::setMeasurement(CVAL::YxyColorValue* measurement)
{
    // Null is refused and the earlier pointer stays. The object belongs to the caller, and done()
    // writes into it.
    if (!measurement)
        return false;
    _measurement = measurement;
    return true;
}

bool IMeasureObserver::setThread(CalibrateThread* thread)
{
    if (!thread)
        return false;
    _thread = thread;
    return true;
}

bool IMeasureObserver::target(CVAL::RgbColorValue& out) const
{
    QMutexLocker lock(&_targetMutex);
    if (!_hasTarget)
        return false;
    out = _target;
    return true;
}

bool IMeasureObserver::done(CVAL::YxyColorValue& measured)
{
    Logger* log = Logger::getInstance();
    log->message(QStringLiteral("entered IMeasureObserver::done"));
    if (!_thread) {
        log->error(QLatin1String(CC_LOCATION), QStringLiteral("No thread connection."));
        return false;
    }
    // A cancelled run counts as handled: true is returned, but nothing is stored and proceed() is
    // not called.
    if (_thread->isCanceled()) {
        log->message(QStringLiteral("Thread canceled."));
        return true;
    }
    CVAL::RgbColorValue target;
    // The class name is needed because the local variable target hides the method.
    if (!IMeasureObserver::target(target)) {
        log->error(QLatin1String(CC_LOCATION), QStringLiteral("Target has not been set."));
        return false;
    }
    if (!_measurement) {
        log->error(QLatin1String(CC_LOCATION), QStringLiteral("Measurement has not been set."));
        return false;
    }
    const QString text = QStringLiteral("Target RGB, Measurement Yxy = %1\t%2\t%3\t\t%4\t%5\t%6")
                             .arg(target.R(), 0, 'g', 6)
                             .arg(target.G(), 0, 'g', 6)
                             .arg(target.B(), 0, 'g', 6)
                             .arg(measured.Y(), 0, 'g', 6)
                             .arg(measured.x(), 0, 'g', 6)
                             .arg(measured.y(), 0, 'g', 6);
    log->message(QStringLiteral("done: %1.").arg(text));
    // Stored before the signal and proceed(), so that whatever either of them sets going finds the
    // new values.
    _measurement->copyCoordinates(measured);
    log->message(FileObserver::LOG_ENGINE_DATA, text);
    emit sgRefreshMonitor();
    _thread->proceed();
    return true;
}

void IMeasureObserver::cancel(unsigned code)
{
    if (!_thread) {
        Logger::getInstance()->error(QLatin1String(CC_LOCATION), QStringLiteral("No thread connection."));
        return;
    }
    _thread->cancel(int(code));
}

} // namespace ColorCalibration
