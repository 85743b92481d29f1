/*
 * Runs the common part of a monitor controller: it opens the monitor, starts calibration work on a
 * worker thread and gives default answers for what a maker's controller may supply. The factories
 * pick the maker's class and open it; settings then go into the colour space held by _state before
 * start() launches the thread. Traffic goes through _connection, which points at either the owned
 * monitor connection or the loopback. The thread's signals reach one attached observer, whose
 * refresh signal holds off the watchdog. Uniformity work has an order: grid size, primary
 * measurements, grid measurements, then scaling.
 */
#include "DisplayController.h"

#include <QMap>

#include <algorithm>
#include <cmath>

#include <QFileInfo>

#include "CalException.h"
#include "CalibrationFile.h"
#include "DisplayConnection.h"
#include "FileObserver.h"
#include "IMeasureObserver.h"
#include "Kaleon/KLColor.h"
#include "Kaleon/KLDisplayUniformity.h"
#include "Logger.h"
#include "OrdvaneDisplayController.h"
#include "Pacing.h"
#include "UniformityGrid.h"

namespace ColorCalibration {

int DisplayController::_currentClockSpeedKHz = 100;
int DisplayController::_currentLatencyTimer = 16;
// When set, the factory by index returns a controller without opening its monitor.
bool DisplayController::_fakeOpen = false;
// Shared by all controllers and owner of the objects it points to. The destructor of any
// controller empties it, and standardLuminance() fills it again on demand, so do not keep a
// pointer taken from it.
QMap<ColorCalibrator::eDisplayColorSpace, DisplayColorSpace*> DisplayController::_colorSpaceMap;

namespace {

// A table built by a query while no controller lives goes when the process ends (before the map).
struct ColorSpacesAtExit {
    // Statics of one source file are destroyed in reverse order of definition. Because this object
    // is defined after _colorSpaceMap, the map still exists when the destructor runs; moving it
    // above the map would break that.
    ~ColorSpacesAtExit() { DisplayController::clearColorSpaces(); }
} s_colorSpacesAtExit;

} // namespace
// Keys into _datValues, so that message code looks its bytes up by name and not by literal.
const QString DisplayController::datHostAddress = QStringLiteral("datHostAddress");
const QString DisplayController::datMonitorAddress = QStringLiteral("datMonitorAddress");
const QString DisplayController::datPacketSizeBaseValue = QStringLiteral("datPacketSizeBaseValue");
const QString DisplayController::datCommand0 = QStringLiteral("datCommand0");
const QString DisplayController::datCommand1 = QStringLiteral("datCommand1");
const QString DisplayController::datBrightness = QStringLiteral("datBrightness");
const QString DisplayController::datContrast = QStringLiteral("datContrast");
const QString DisplayController::datVCPSet = QStringLiteral("datVCPSet");
const QString DisplayController::datVCPGet = QStringLiteral("datVCPGet");

namespace {
Logger* log()
{
    return Logger::getInstance();
}
void logError(const char* location, const QString& text)
{
    log()->error(QLatin1String(location), text);
}
// The longest silence allowed between two measurements before a run is cancelled, at full pacing.
const int kWatchdogMs = 40000;
const int kWatchdogFloorMs = 2000;
} // namespace

// Fills the message table, hooks the worker thread to the log and prepares the watchdog without
// starting it. No connection exists yet: it comes through setDisplayConnection() or
// attachLoopback().
DisplayController::DisplayController()
{
    // The DDC/CI message format: addresses, the length base, the two maker command bytes, the
    // brightness and contrast codes and the set and get opcodes.
    _datValues.insert(datHostAddress, 0x51);
    _datValues.insert(datMonitorAddress, 0x6E);
    _datValues.insert(datPacketSizeBaseValue, 0x80);
    _datValues.insert(datCommand0, 0xF0);
    _datValues.insert(datCommand1, 0xF1);
    _datValues.insert(datBrightness, 0x10);
    _datValues.insert(datContrast, 0x12);
    _datValues.insert(datVCPSet, 0x03);
    _datValues.insert(datVCPGet, 0x01);
    _thread.setController(this);
    // The logger now holds a pointer to a member, so the destructor has to detach it before
    // _thread goes.
    Logger::getInstance()->attach(&_thread);
    // Virtual calls made here reach this class's own.
    newState();
    // Pacing 0 takes the waits away, not the guard against a stuck instrument. A paced interval
    // keeps a floor: the pages' own settle times are not paced, and a loaded machine adds to them.
    const double scaled = kWatchdogMs * pacingFactor();
    // A pacing factor of 0.5 gives 20000 ms. A factor of 0.01 gives 400, which the floor lifts to
    // 2000, and a factor of 0 falls back to the full 40000.
    _watchdog.setInterval(scaled >= 1 ? std::max(int(scaled), kWatchdogFloorMs) : kWatchdogMs);
    _watchdog.setSingleShot(true);
    connect(&_watchdog, &QTimer::timeout, this, &DisplayController::onMonitorTimeout);
    // Under Qt's automatic connection, a signal emitted from the worker is queued to the thread
    // this controller lives in. That matters because a QTimer can only be started and stopped from
    // its own thread.
    connect(&_thread, &CalibrateThread::sgEnableMonitor, this, &DisplayController::onEnableMonitor);
}

// Blocks until the worker has ended, so its duration depends on how soon the thread notices the
// cancel.
void DisplayController::stopOperation()
{
    if (!_thread.isRunning())
        return;
    _thread.cancel(ColorCalibrator::COMPLETE_USER_CANCEL);
    _thread.wait();
}

DisplayController::~DisplayController()
{
    _thread.cancel(ColorCalibrator::COMPLETE_USER_CANCEL);
    // The worker must have ended before anything below is torn down, since it works with this
    // controller's state and connection.
    _thread.wait();
    Logger::getInstance()->detach(&_thread);
    clearColorSpaces();
    releaseUniformityObject();
    discardState();
    // Only a borrowed pointer to one of the two connections below, so it is cleared before they
    // are deleted.
    _connection = nullptr;
    _displayConnection.reset();
    _loopbackConnection.reset();
}

// Takes ownership and deletes the previous monitor connection. It also makes the new one active,
// even when a loopback was in use. Passing the connection already held would delete it, because
// unique_ptr::reset() frees the old pointer. Null clears the connection and returns false.
bool DisplayController::setDisplayConnection(DisplayConnection* connection)
{
    _displayConnection.reset(connection);
    _connection = connection;
    return connection != nullptr;
}

// Replaces the whole state, so pointers taken from the old one, its colour space included, are no
// longer valid.
bool DisplayController::newState()
{
    _state = std::make_unique<CalibrationState>();
    return true;
}

void DisplayController::discardState()
{
    _state.reset();
}

// Matches the identifier anywhere in the text, ignoring case. Null means no controller exists for
// that manufacturer, and the reason is in the log.
DisplayController* DisplayController::createController(const QString& manufacturerId)
{
    if (manufacturerId.toUpper().contains(EDID_MANUFACTURER_ID_ORDVANE))
        return new OrdvaneDisplayController();
    logError(CC_LOCATION, QStringLiteral("Unknown display manufacturer '%1'.").arg(manufacturerId));
    return nullptr;
}

// Returns an opened controller that the caller owns, or null. A controller whose monitor does not
// open is deleted here.
DisplayController* DisplayController::factory(const QString& manufacturerId, const QString& serialNumber)
{
    log()->message(QStringLiteral("DisplayController::factory('%1', '%2')").arg(manufacturerId, serialNumber));
    DisplayController* controller = createController(manufacturerId);
    if (controller && !controller->open(serialNumber)) {
        delete controller;
        return nullptr;
    }
    if (controller) {
        // Recorded only after a successful open, because reopenIfClosed() repeats exactly this way
        // of opening.
        controller->_opening.known = true;
        controller->_opening.bySerial = true;
        controller->_opening.serial = serialNumber;
    }
    return controller;
}

// Works like the factory by serial number, but remembers the index. With a fake open the
// controller comes back unopened and _opening.known stays false, so reopenIfClosed() will not try
// to open it later.
DisplayController* DisplayController::factory(const QString& manufacturerId, unsigned short& index)
{
    log()->message(QStringLiteral("DisplayController::factory('%1', index=%2)").arg(manufacturerId).arg(index));
    DisplayController* controller = createController(manufacturerId);
    if (!controller || _fakeOpen) {
        if (controller)
            log()->message(QStringLiteral("Warning: fake open, the display is not opened."));
        return controller;
    }
    if (!controller->open(index)) {
        delete controller;
        return nullptr;
    }
    controller->_opening.known = true;
    controller->_opening.index = index;
    return controller;
}

void DisplayController::createColorSpaces()
{
    // Spaces 8 and 9 are not listed, so standardLuminance() reports them as unsupported.
    static const ColorCalibrator::eDisplayColorSpace spaces[] = { ColorCalibrator::eDisplayColorSpace(1),
        ColorCalibrator::eDisplayColorSpace(2), ColorCalibrator::eDisplayColorSpace(4),
        ColorCalibrator::eDisplayColorSpace(3), ColorCalibrator::eDisplayColorSpace(5),
        ColorCalibrator::eDisplayColorSpace(6), ColorCalibrator::eDisplayColorSpace(7),
        ColorCalibrator::eDisplayColorSpace(0) };
    for (ColorCalibrator::eDisplayColorSpace space : spaces) {
        // QMap::insert() overwrites a pointer without deleting what it points to, so an earlier
        // object has to go first. With no entry this deletes null, which does nothing.
        delete _colorSpaceMap.value(space, nullptr);
        _colorSpaceMap.insert(space, new DisplayColorSpace(space));
    }
}

void DisplayController::clearColorSpaces()
{
    qDeleteAll(_colorSpaceMap);
    _colorSpaceMap.clear();
}

// Reads the preset value and not the one set for the current calibration: space 5 gives 50 and
// space 2 gives 120. On an unsupported space, luminance is left untouched.
bool DisplayController::standardLuminance(ColorCalibrator::eDisplayColorSpace space, double& luminance)
{
    if (_colorSpaceMap.isEmpty())
        createColorSpaces();
    const DisplayColorSpace* found = _colorSpaceMap.value(space, nullptr);
    if (!found) {
        logError(CC_LOCATION, QStringLiteral("Unsupported colorspace %1.").arg(int(space)));
        return false;
    }
    luminance = found->luminance();
    return true;
}

bool DisplayController::open(const QString&)
{
    logError(CC_LOCATION, QStringLiteral("open(serialNumber) Not Yet Implemented."));
    return false;
}

bool DisplayController::open(unsigned short)
{
    return notYetImplemented(CC_LOCATION);
}

// Without a connection this logs an error as well as returning false.
bool DisplayController::isOpen()
{
    return !noConnection(QLatin1String(CC_LOCATION)) && _connection->isOpen();
}

// The result says whether writing may go on; reopened says whether the monitor was actually opened
// again. True with reopened false means the connection was still open, or that the factory never
// opened it.
bool DisplayController::reopenIfClosed(bool& reopened)
{
    reopened = false;
    // A controller the factory did not open (a test's, a fake open) writes where it always did.
    if (!_opening.known || isOpen())
        return true;
    log()->message(QStringLiteral("The monitor's connection was closed: it is opened again."));
    const bool opened = _opening.bySerial ? open(_opening.serial) : open(_opening.index);
    if (!opened) {
        logError(CC_LOCATION, QStringLiteral("The monitor's connection could not be opened again."));
        return false;
    }
    reopened = true;
    return true;
}

void DisplayController::close()
{
    if (!noConnection(QLatin1String(CC_LOCATION)))
        _connection->close();
}

bool DisplayController::isMultipleConnectionSupported()
{
    return false;
}

// Returns false without a log entry when there is no connection, unlike isOpen() and close().
bool DisplayController::scan(std::vector<unsigned short>& indexes)
{
    return _connection && _connection->scan(indexes);
}

void DisplayController::inhibitClose(bool)
{
}

void DisplayController::closeInhibited()
{
}

// Keeps a single observer, and a new one replaces the old. Attaching the current observer again
// returns early, because a second set of connections would deliver each signal twice.
bool DisplayController::attach(IMeasureObserver* observer)
{
    if (!observer)
        return false;
    if (observer == _observer)
        return true;
    if (_observer)
        detach(_observer);
    _observer = observer;
    const bool ok = connect(&_thread, &CalibrateThread::sgDisplay, observer, &IMeasureObserver::display)
        && connect(&_thread, &CalibrateThread::sgMeasure, observer, &IMeasureObserver::measure)
        && connect(&_thread, &CalibrateThread::sgComplete, observer, &IMeasureObserver::complete);
    if (!ok) {
        logError(CC_LOCATION, QStringLiteral("connect failed."));
        return false;
    }
    return true;
}

// Works on the stored observer, whatever is passed in. The observer is borrowed and is not
// deleted.
bool DisplayController::detach(IMeasureObserver*)
{
    if (!_observer)
        return false;
    const bool ok = disconnect(&_thread, &CalibrateThread::sgDisplay, _observer, &IMeasureObserver::display)
        && disconnect(&_thread, &CalibrateThread::sgMeasure, _observer, &IMeasureObserver::measure)
        && disconnect(&_thread, &CalibrateThread::sgComplete, _observer, &IMeasureObserver::complete);
    // onEnableMonitor() made this connection. Left in place, the detached observer could go on
    // restarting the watchdog.
    disconnect(_observer, &IMeasureObserver::sgRefreshMonitor, this, &DisplayController::onRefreshMonitor);
    _observer = nullptr;
    if (!ok) {
        logError(CC_LOCATION, QStringLiteral("disconnect failed."));
        return false;
    }
    return true;
}

bool DisplayController::observer(IMeasureObserver*& out) const
{
    out = _observer;
    return _observer != nullptr;
}

// Sends all later traffic to the observer as text. The monitor connection stays open and owned in
// _displayConnection, so detachLoopback() can switch back to it. A second call reuses the loopback
// object and only changes its observer.
bool DisplayController::attachLoopback(IMessageObserver* observer)
{
    if (!_loopbackConnection)
        _loopbackConnection = std::make_unique<LoopbackConnection>();
    _loopbackConnection->attach(observer);
    _connection = _loopbackConnection.get();
    return true;
}

bool DisplayController::detachLoopback(IMessageObserver* observer)
{
    if (_loopbackConnection)
        _loopbackConnection->detach(observer);
    // Null when no monitor connection was ever set; later calls then report that there is no
    // connection.
    _connection = _displayConnection.get();
    return true;
}

// Every kind of run comes through here and shares one thread, so only one can run at a time. The
// return value tells only that the thread was started; the outcome arrives later through the
// observer's complete().
bool DisplayController::startOperation(int operation)
{
    if (_thread.isRunning()) {
        logError(CC_LOCATION, QStringLiteral("A calibration is already running."));
        return false;
    }
    // Must come before start(), so that the thread finds its operation in place.
    _thread.setOperation(operation);
    _thread.start(QThread::InheritPriority);
    return true;
}

bool DisplayController::start()
{
    if (colorSpaceNotSet(CC_LOCATION))
        return false;
    return startOperation(CalibrateThread::OP_CALIBRATE);
}

// Returns false without a log entry when the thread holds nothing to put back, so a caller may
// simply try it.
bool DisplayController::startMonitorPutBack()
{
    if (!_thread.hasMonitorToPutBack())
        return false;
    return startOperation(CalibrateThread::OP_PUT_BACK);
}

bool DisplayController::startLuminanceCalibration(double luminance)
{
    // Stored before the start, so that the run begins with the right target.
    _thread.setTargetLuminance(luminance);
    return startOperation(CalibrateThread::OP_LUMINANCE);
}

bool DisplayController::contrastCalibration()
{
    return startOperation(CalibrateThread::OP_CONTRAST);
}

// Sends a calibration that is already in the state and measures nothing first, so one must have
// been loaded.
bool DisplayController::startSendCalibration()
{
    if (!stateIsCalibrationLoaded())
        return false;
    return startOperation(CalibrateThread::OP_SEND);
}

bool DisplayController::finalizeCalibration()
{
    return true;
}

// Returns the previous setting, not success, so the caller can put it back later.
bool DisplayController::enableLuminanceCalibration(bool on)
{
    const bool previous = _luminanceCalibration;
    _luminanceCalibration = on;
    return previous;
}

// Moves to another preset and back, so that the monitor sees a real change even if it already
// shows the stored one. With PRESET_CAL1 stored it sends PRESET_CAL2 and then PRESET_CAL1; any
// other stored preset goes through PRESET_CAL1. Only the second send decides the result.
bool DisplayController::restoreCurrentPreset()
{
    const ColorCalibrator::eDisplayPreset stored = _currentPreset;
    _currentPreset = stored == ColorCalibrator::PRESET_CAL1 ? ColorCalibrator::PRESET_CAL2 : ColorCalibrator::PRESET_CAL1;
    sendCurrentPreset();
    // sendCurrentPreset() takes no argument, so the field must hold the stored preset again before
    // the final send.
    _currentPreset = stored;
    return sendCurrentPreset();
}

bool DisplayController::sendFactoryDefaultLuminance()
{
    return sendBrightnessAndVerify(50.0);
}

bool DisplayController::sendMaxLuminance()
{
    return sendBrightnessAndVerify(100.0);
}

// Sends, waits and reads back up to _retryCount times; a count of 0 returns false with nothing
// sent. Exceptions serve only to end one attempt and do not leave the method. The value should be
// a whole number: 72.5 would go out as 72, read back as 72 and fail the comparison each time.
bool DisplayController::sendBrightnessAndVerify(double value)
{
    const QString name = QStringLiteral("sendBrightnessAndVerify(%1)").arg(value, 0, 'g');
    for (unsigned attempt = 0; attempt < _retryCount; ++attempt) {
        try {
            if (attempt > 0)
                log()->message(QStringLiteral("%1 retry --------------").arg(name));
            if (!sendBrightness(static_cast<unsigned short>(int(value))))
                throw CalException(QStringLiteral("%1: sendBrightness() failed.\n").arg(name));
            // Without read commands nothing can be verified, so a successful send has to be
            // enough.
            if (!readCommandsEnabled())
                return true;
            // The monitor answers with the old setting until it has taken the new one.
            if (_connection)
                _connection->settleCommand(ColorCalibrator::DELAY_0);
            double read = -1.0;
            if (!receiveBrightnessAndRetry(read))
                throw CalException(QStringLiteral("%1: receiveBrightnessAndRetry() failed.\n").arg(name));
            // An exact comparison works for whole numbers, since the reading comes from an
            // unsigned short.
            if (read != value)
                throw CalException(QStringLiteral("%1 failed. expected %2, received %3.\n")
                                       .arg(name)
                                       .arg(value, 0, 'g')
                                       .arg(read, 0, 'g'));
            return true;
        } catch (const CalException& e) {
            log()->message(e.message());
        }
    }
    return false;
}

// Follows the same attempt loop as sendBrightnessAndVerify(), but first requires a monitor with
// adjustable contrast. A request of 10 that reads back 25 passes, while a request of 30 that reads
// 25 is tried again.
bool DisplayController::sendContrastAndVerify(double value)
{
    const QString name = QStringLiteral("sendContrastAndVerify(%1)").arg(value, 0, 'g');
    if (!isUsingContrastAdjustment()) {
        log()->message(QStringLiteral("Error Setting Contrast - Contrast setting not supported by this display"));
        return false;
    }
    for (unsigned attempt = 0; attempt < _retryCount; ++attempt) {
        try {
            if (attempt > 0)
                log()->message(QStringLiteral("%1 retry --------------").arg(name));
            if (!sendContrast(static_cast<unsigned short>(int(value))))
                throw CalException(QStringLiteral("%1: sendContrast() failed.\n").arg(name));
            if (!readCommandsEnabled())
                return true;
            double read = -1.0;
            if (!receiveContrastAndRetry(read))
                throw CalException(QStringLiteral("%1: receiveContrast() failed.\n").arg(name));
            // 25 is the monitor's lowest setting: it stands for every lower request.
            if (read != value && !(value < 25 && read == 25))
                throw CalException(QStringLiteral("%1 failed. expected %2, received %3.\n")
                                       .arg(name)
                                       .arg(value, 0, 'g')
                                       .arg(read, 0, 'g'));
            return true;
        } catch (const CalException& e) {
            log()->message(e.message());
        }
    }
    return false;
}

// Repeats one write until the connection accepts it and does not read anything back. With no
// connection each attempt counts as failed. The flag logRetries controls the retry messages and is
// also handed to the delayed write; the plain write gets true instead.
bool DisplayController::faultTolerantWrite(
    const std::vector<unsigned char>& bytes, const QString& name, bool withDelay, bool logRetries)
{
    log()->message(QStringLiteral("DisplayController::faultTolerantWrite"));
    for (unsigned attempt = 0; attempt < _retryCount; ++attempt) {
        const bool ok = _connection
            && (withDelay ? _connection->writeLiteralWithDelay(bytes, name, 100, logRetries)
                          : _connection->writeLiteral(bytes, name, true));
        if (ok)
            return true;
        if (logRetries)
            log()->message(QStringLiteral("DisplayController::faultTolerantWrite retry ----------------"));
    }
    log()->message(QStringLiteral("DisplayController::faultTolerantWrite failed."));
    return false;
}

// This and the next three refuse by default. sendBrightnessAndVerify() and its relatives depend on
// them, so a controller for a real monitor has to provide its own.
bool DisplayController::sendBrightness(unsigned short)
{
    return notSupported(CC_LOCATION);
}

bool DisplayController::sendContrast(unsigned short)
{
    return notSupported(CC_LOCATION);
}

bool DisplayController::receiveBrightness(unsigned short&)
{
    return notSupported(CC_LOCATION);
}

bool DisplayController::receiveContrast(unsigned short&)
{
    return notSupported(CC_LOCATION);
}

// The same length for each table, whichever is asked for.
unsigned long DisplayController::lutCount(eLut) const
{
    return 1024;
}

// The six table senders here accept the data and drop it. They return true so that a calibration
// run does not stop at a monitor that has no such table.
bool DisplayController::sendRedPreLUT(const std::vector<unsigned short>&)
{
    return true;
}
bool DisplayController::sendGreenPreLUT(const std::vector<unsigned short>&)
{
    return true;
}
bool DisplayController::sendBluePreLUT(const std::vector<unsigned short>&)
{
    return true;
}
bool DisplayController::sendRedPostLUT(const std::vector<unsigned short>&)
{
    return true;
}
bool DisplayController::sendGreenPostLUT(const std::vector<unsigned short>&)
{
    return true;
}
bool DisplayController::sendBluePostLUT(const std::vector<unsigned short>&)
{
    return true;
}

// The two log texts differ on purpose: notYetImplemented() marks work left open, while
// notSupported() says that the monitor has no such function.
bool DisplayController::testPreEncode(double, unsigned short&)
{
    return notYetImplemented(CC_LOCATION);
}
bool DisplayController::testPostEncode(double, unsigned short&)
{
    return notYetImplemented(CC_LOCATION);
}
bool DisplayController::testMatrixEncode(double, unsigned short&)
{
    return notSupported(CC_LOCATION);
}
// Goes to whichever connection is active. With the loopback attached the call succeeds but nothing
// is stored, and the monitor connection keeps its own delays.
bool DisplayController::setCommandDelay(ColorCalibrator::eDelayTime kind, int ms)
{
    return !noConnection(QLatin1String(CC_LOCATION)) && _connection->setCommandDelay(kind, ms);
}
bool DisplayController::commandDelay(ColorCalibrator::eDelayTime kind, int& ms)
{
    return !noConnection(QLatin1String(CC_LOCATION)) && _connection->commandDelay(kind, ms);
}

bool DisplayController::getSerialNumber(QString&)
{
    return notSupported(CC_LOCATION);
}

bool DisplayController::factoryTables(std::vector<unsigned short>*, std::vector<unsigned short>*, std::vector<double>&)
{
    return notSupported(CC_LOCATION);
}
// The default accepts any serial number; a controller that can read one from the monitor should
// compare it here.
bool DisplayController::matchSerialNumber(const QString&)
{
    return true;
}

void DisplayController::noMatchingSerialNumber(const QString& serial)
{
    const QString text = QStringLiteral("Could not match display serial number '%1'.").arg(serial);
    // Written twice so that the text appears in the connection log as well as in the general one.
    log()->message(FileObserver::LOG_CONNECTION, text);
    log()->message(text);
}

bool DisplayController::getHueSaturation(std::vector<unsigned char>&)
{
    return notSupported(CC_LOCATION);
}
bool DisplayController::sendHue(ColorCalibrator::eAxisColor, unsigned char)
{
    return notSupported(CC_LOCATION);
}
bool DisplayController::sendSaturation(ColorCalibrator::eAxisColor, unsigned char)
{
    return notSupported(CC_LOCATION);
}
bool DisplayController::firmwareVersion(unsigned char&, unsigned char&)
{
    return notSupported(CC_LOCATION);
}
bool DisplayController::isFirmwareVersionSupported()
{
    return false;
}
// Hands a member function to the shared retry loop. A call through a pointer to member still
// dispatches virtually, so an overriding receiveBrightness() is the one that runs.
bool DisplayController::receiveBrightnessAndRetry(double& value)
{
    return receiveAndRetry(&DisplayController::receiveBrightness, QStringLiteral("receiveBrightnessAndRetry()"), value);
}
bool DisplayController::receiveContrastAndRetry(double& value)
{
    if (!isUsingContrastAdjustment()) {
        log()->message(QStringLiteral("Error Receiving Contrast - Contrast setting not supported by this display"));
        return false;
    }
    return receiveAndRetry(&DisplayController::receiveContrast, QStringLiteral("receiveContrastAndRetry()"), value);
}
// Tries one reading up to _retryCount times. The value is written only on success, so a caller's
// preset such as -1 survives a failure. The verifying senders call this inside their own loop, so
// with a count of 3 one send can cost up to 9 reads.
bool DisplayController::receiveAndRetry(
    bool (DisplayController::*receive)(unsigned short&), const QString& name, double& value)
{
    // A lost or garbled reply costs only the read, not another write.
    for (unsigned attempt = 0; attempt < _retryCount; ++attempt) {
        unsigned short read = 0;
        if ((this->*receive)(read)) {
            value = read;
            return true;
        }
        log()->message(QStringLiteral("%1 retry --------------").arg(name));
    }
    return false;
}
bool DisplayController::sendFactoryScreen()
{
    return notYetImplemented(CC_LOCATION);
}
bool DisplayController::sendFactoryReset()
{
    return notSupported(CC_LOCATION);
}
bool DisplayController::getCalibrationDateAndTime(QDateTime*, ColorCalibrator::eDisplayPreset)
{
    return notSupported(CC_LOCATION);
}
bool DisplayController::setCalibrationDateAndTime()
{
    return notSupported(CC_LOCATION);
}
bool DisplayController::setDestination(ColorCalibrator::eScalarSelect)
{
    return notSupported(CC_LOCATION);
}
// With 512 of 2048 entries done, progress is 0.25. A total of 0 means that no transfer has been
// set up; it returns false and avoids the division.
bool DisplayController::lutProgress(float& progress)
{
    if (_lutTotal <= 0)
        return false;
    progress = float(_lutDone) / float(_lutTotal);
    return true;
}
bool DisplayController::setCalibrationFlag(bool)
{
    return true;
}
// The default is no; a controller that can store a calibration in the monitor answers for itself.
bool DisplayController::isSaveCalibrationSupported()
{
    return false;
}
// Makes a single attempt, with none of the retries of faultTolerantWrite().
bool DisplayController::sendLiteral(const std::vector<unsigned char>& bytes)
{
    return !noConnection(QLatin1String(CC_LOCATION))
        && _connection->writeLiteral(bytes, QStringLiteral("sendLiteral"), true);
}
bool DisplayController::testCompression(
    const std::vector<unsigned short>&, std::vector<unsigned char>&, std::vector<unsigned char>&)
{
    return notSupported(CC_LOCATION);
}
bool DisplayController::isReadyToReceive()
{
    return notSupported(CC_LOCATION);
}
bool DisplayController::encodeMatrix(double, unsigned short&)
{
    return notSupported(CC_LOCATION);
}
bool DisplayController::sendBadLengthCommand()
{
    return notYetImplemented(CC_LOCATION);
}
bool DisplayController::testSetEncoding(int)
{
    return notSupported(CC_LOCATION);
}
bool DisplayController::testReset()
{
    return notSupported(CC_LOCATION);
}
bool DisplayController::receiveColorMatrix(std::vector<double>&)
{
    return notYetImplemented(CC_LOCATION);
}
// Succeeds with nothing to prepare, unlike the uniformity calls further down, which refuse.
bool DisplayController::initializeUniformity()
{
    return true;
}
bool DisplayController::byteDelay(int&)
{
    return notSupported(CC_LOCATION);
}
bool DisplayController::setByteDelay(int)
{
    return notSupported(CC_LOCATION);
}
bool DisplayController::clockSpeedI2C(int&)
{
    return notSupported(CC_LOCATION);
}
bool DisplayController::sendClockSpeedI2C(int)
{
    return notSupported(CC_LOCATION);
}

// Always returns false, so a default method can log and refuse in one return statement. The caller
// passes its own location, which makes the log entry point at the refused method.
bool DisplayController::notSupported(const char* location)
{
    logError(location, QStringLiteral("This operation does not apply to the selected display."));
    return false;
}

bool DisplayController::notYetImplemented(const char* location)
{
    logError(location, QStringLiteral("Not Yet Implemented."));
    return false;
}

// This check, noConnection() and colorSpaceNotSet() return true when the caller must stop. They
// log the reason themselves, so callers just return their failure value.
bool DisplayController::calibrationNotLoaded(const char* location) const
{
    if (_state)
        return false;
    logError(location, QStringLiteral("No calibration state."));
    return true;
}

bool DisplayController::notImplemented(const QString& location, const QString& name) const
{
    log()->error(location, QStringLiteral("%1() not implemented.").arg(name));
    return false;
}

bool DisplayController::noConnection(const QString& location) const
{
    if (_connection)
        return false;
    log()->error(location, QStringLiteral("No connection."));
    return true;
}

// Also covers a missing state, so a caller that passes this check may use both _state and its
// colour space.
bool DisplayController::colorSpaceNotSet(const char* location) const
{
    if (_state && _state->colorSpace())
        return false;
    logError(location, QStringLiteral("Display color space must set first."));
    return true;
}

// The colour space is looked at again after setting, so true means that one really is in place.
bool DisplayController::stateSetColorSpace(ColorCalibrator::eDisplayColorSpace space)
{
    if (calibrationNotLoaded(CC_LOCATION))
        return false;
    _state->setColorSpace(space);
    return _state->colorSpace() != nullptr;
}

// Asks quietly: CS_UNKNOWN stands for no state or no colour space, and nothing is logged.
ColorCalibrator::eDisplayColorSpace DisplayController::stateColorSpace() const
{
    return _state && _state->colorSpace() ? _state->colorSpace()->space() : ColorCalibrator::CS_UNKNOWN;
}

bool DisplayController::stateColorSpaceName(QString& name) const
{
    if (colorSpaceNotSet(CC_LOCATION))
        return false;
    name = _state->colorSpace()->name();
    return true;
}

bool DisplayController::stateSetColorMatrix(const std::vector<double>& matrix)
{
    if (calibrationNotLoaded(CC_LOCATION))
        return false;
    return _state->setColorMatrix(matrix);
}

bool DisplayController::stateColorMatrix(std::vector<double>& matrix) const
{
    if (calibrationNotLoaded(CC_LOCATION))
        return false;
    return _state->colorMatrix(matrix);
}

bool DisplayController::stateBrightness(double& value) const
{
    // colorSpaceNotSet() would catch a missing state too; testing the state first gives the log
    // the more exact reason.
    if (calibrationNotLoaded(CC_LOCATION) || colorSpaceNotSet(CC_LOCATION))
        return false;
    value = _state->colorSpace()->brightness();
    return true;
}

bool DisplayController::stateSetBrightness(double value)
{
    if (calibrationNotLoaded(CC_LOCATION) || colorSpaceNotSet(CC_LOCATION))
        return false;
    _state->colorSpace()->setBrightness(value);
    return true;
}

bool DisplayController::stateOptimumContrast(double& value) const
{
    if (calibrationNotLoaded(CC_LOCATION))
        return false;
    // Passing through unsigned short makes the result a whole number: 62.7 would come back as 62.
    // Only values that fit an unsigned short are meaningful here.
    value = static_cast<unsigned short>(_state->optimumContrast);
    return true;
}

bool DisplayController::stateSetOptimumContrast(double value)
{
    if (calibrationNotLoaded(CC_LOCATION))
        return false;
    return _state->setOptimumContrast(value);
}

// Writes the current state to the file that belongs to the profile. The profile path and
// identifier are put into the state first, because the writer is given only the state. A
// CalException from the writer is logged and becomes false.
bool DisplayController::stateSave(const QString& profile, const QString& displayIdentifier)
{
    if (profile.isEmpty()) {
        logError(CC_LOCATION, QStringLiteral("Profile filename is empty."));
        return false;
    }
    // The identifier stands in the file's plain header: refused before anything is written.
    if (!isValidDisplayIdentifier(displayIdentifier)) {
        logError(CC_LOCATION, QStringLiteral("Display identifier '%1' cannot be stored.").arg(displayIdentifier));
        return false;
    }
    try {
        _state->profilePath = profile.trimmed();
        _state->displayIdentifier = displayIdentifier;
        std::unique_ptr<CalibrationWriter> writer(CalibrationWriter::factory(_state.get(), CAL_VAL_SCHEMA_10));
        return writer->write(calibrationFile(profile));
    } catch (const CalException& e) {
        logError(CC_LOCATION, e.message());
        return false;
    }
}

// The counterpart of stateSave(): the file name comes from the profile in the same way, and the
// identifier goes to the reader's factory. The reader fills the existing state object and does not
// replace it.
bool DisplayController::stateLoad(const QString& profile, const QString& displayIdentifier)
{
    if (profile.isEmpty()) {
        logError(CC_LOCATION, QStringLiteral("Profile filename is empty."));
        return false;
    }
    try {
        std::unique_ptr<CalibrationReader> reader(CalibrationReader::factory(calibrationFile(profile), displayIdentifier));
        return reader->read(_state.get());
    } catch (const CalException& e) {
        logError(CC_LOCATION, e.message());
        return false;
    }
}

// Takes the path of a calibration file, not a profile name, and returns its text without touching
// the current state.
bool DisplayController::stateView(const QString& fileName, QString& text)
{
    if (fileName.isEmpty()) {
        logError(CC_LOCATION, QStringLiteral("Filename is empty."));
        return false;
    }
    try {
        std::unique_ptr<CalibrationReader> reader(CalibrationReader::factory(fileName, QString()));
        return reader->readText(text);
    } catch (const CalException& e) {
        logError(CC_LOCATION, e.message());
        return false;
    }
}

// Drops the profile's directory and places the file under the state's calibration path. The suffix
// is added first because completeBaseName() cuts off the last one: "Office.icc.xml" becomes
// "Office.icc" and then "Office.icc.xml", where "Office.icc" alone would have shrunk to "Office".
QString DisplayController::calibrationFile(const QString& profile) const
{
    // "Office.icc" keeps its suffix: "Office.icc.xml".
    return _state->calibrationPath() + QFileInfo(profile + QStringLiteral(".xml")).completeBaseName()
        + QStringLiteral(".xml");
}

bool DisplayController::readCalibrationHeader(
    const QString& path, QString& variant, QString& schema, QString& displayIdentifier)
{
    return CalibrationReader::readHeader(path, schema, variant, displayIdentifier);
}

// Stores the white as plain coordinates; the temperature overload below ends in the same place.
bool DisplayController::setWhitePoint(double x, double y)
{
    if (colorSpaceNotSet(CC_LOCATION))
        return false;
    return _state->colorSpace()->setWhitePoint(CVAL::xyColorValue(std::vector<double> { x, y }));
}

// Turns a temperature into a point on the daylight series, as false asks for daylight and not
// tungsten. Only x and y are kept; the Y of the computed white plays no part in the target. If the
// engine cannot make the illuminant, the old white stays.
bool DisplayController::setWhitePoint(double kelvin)
{
    if (colorSpaceNotSet(CC_LOCATION))
        return false;
    CVAL::YxyColorValue white;
    if (!white.fromTemperature(kelvin, false))
        return false;
    return _state->colorSpace()->setWhitePoint(CVAL::xyColorValue(std::vector<double> { white.x(), white.y() }));
}

bool DisplayController::setWhitePointIlluminant(ColorCalibrator::eCIEIlluminant illuminant)
{
    if (colorSpaceNotSet(CC_LOCATION))
        return false;
    return _state->colorSpace()->setWhitePointIlluminant(illuminant);
}

bool DisplayController::setWhitePointNative()
{
    if (colorSpaceNotSet(CC_LOCATION))
        return false;
    return _state->colorSpace()->setWhitePointNative();
}

// False covers both another kind of white and no colour space; only the second leaves an error in
// the log.
bool DisplayController::isWhitePointNative() const
{
    return !colorSpaceNotSet(CC_LOCATION) && _state->colorSpace()->isWhitePointNative();
}

bool DisplayController::whitePointName(QString& name) const
{
    return !colorSpaceNotSet(CC_LOCATION) && _state->colorSpace()->whitePointName(name);
}

// The pattern of the setters here: the check on the left stops the expression, so the colour space
// is not dereferenced when there is none.
bool DisplayController::setGamma(double gamma)
{
    return !colorSpaceNotSet(CC_LOCATION) && _state->colorSpace()->setGamma(gamma);
}

bool DisplayController::setGammaSrgb()
{
    return !colorSpaceNotSet(CC_LOCATION) && _state->colorSpace()->setsRGBGamma();
}

bool DisplayController::setRedPrimary(double x, double y)
{
    return !colorSpaceNotSet(CC_LOCATION)
        && _state->colorSpace()->setRedPrimary(CVAL::xyColorValue(std::vector<double> { x, y }));
}

bool DisplayController::setGreenPrimary(double x, double y)
{
    return !colorSpaceNotSet(CC_LOCATION)
        && _state->colorSpace()->setGreenPrimary(CVAL::xyColorValue(std::vector<double> { x, y }));
}

bool DisplayController::setBluePrimary(double x, double y)
{
    return !colorSpaceNotSet(CC_LOCATION)
        && _state->colorSpace()->setBluePrimary(CVAL::xyColorValue(std::vector<double> { x, y }));
}

bool DisplayController::setLuminance(double luminance)
{
    return !colorSpaceNotSet(CC_LOCATION) && _state->colorSpace()->setLuminance(luminance);
}

bool DisplayController::setNativeLuminance()
{
    return !colorSpaceNotSet(CC_LOCATION) && _state->colorSpace()->setNativeLuminance();
}

// Returns the stored number even while native luminance is chosen, so ask isNativeLuminance() as
// well.
bool DisplayController::luminance(double& value) const
{
    if (colorSpaceNotSet(CC_LOCATION))
        return false;
    value = _state->colorSpace()->luminance();
    return true;
}

bool DisplayController::isNativeLuminance() const
{
    return !colorSpaceNotSet(CC_LOCATION) && _state->colorSpace()->isNativeLuminance();
}

namespace {
// Always true, so that a copy can stand as the last part of an && expression in the getters below.
bool copyPrimary(const CVAL::xyColorValue& from, CVAL::xyColorValue& out)
{
    out = from;
    return true;
}
} // namespace

bool DisplayController::redPrimary(CVAL::xyColorValue& out) const
{
    return !colorSpaceNotSet(CC_LOCATION) && copyPrimary(_state->colorSpace()->redPrimary(), out);
}

bool DisplayController::greenPrimary(CVAL::xyColorValue& out) const
{
    return !colorSpaceNotSet(CC_LOCATION) && copyPrimary(_state->colorSpace()->greenPrimary(), out);
}

bool DisplayController::bluePrimary(CVAL::xyColorValue& out) const
{
    return !colorSpaceNotSet(CC_LOCATION) && copyPrimary(_state->colorSpace()->bluePrimary(), out);
}

bool DisplayController::whitePoint(CVAL::xyColorValue& out) const
{
    return !colorSpaceNotSet(CC_LOCATION) && copyPrimary(_state->colorSpace()->whitePoint(), out);
}

// Gives the number only; isGammaSrgb() tells whether the sRGB curve applies in its place.
bool DisplayController::gamma(double& value) const
{
    if (colorSpaceNotSet(CC_LOCATION))
        return false;
    value = _state->colorSpace()->gamma();
    return true;
}

bool DisplayController::isGammaSrgb() const
{
    return !colorSpaceNotSet(CC_LOCATION) && _state->colorSpace()->isSrgbGamma();
}

// Here -1 has two meanings: no colour space at all, or a colour space whose white has not been
// chosen since it was built.
int DisplayController::whitePointType() const
{
    return colorSpaceNotSet(CC_LOCATION) ? -1 : _state->colorSpace()->whitePointType();
}

int DisplayController::whitePointIlluminant() const
{
    // The enum value comes back as an int so that -1 can stand for no colour space.
    return colorSpaceNotSet(CC_LOCATION) ? -1 : _state->colorSpace()->illuminant();
}

// Arms or disarms the watchdog when the worker asks. Each request must be the opposite of the
// current condition; a repeated one is logged and ignored. The exceptions end here and only carry
// the text to the log.
void DisplayController::onEnableMonitor(bool on)
{
    log()->message(QStringLiteral("DisplayController::onEnableMonitor(%1)").arg(on ? 1 : 0));
    try {
        if (on) {
            if (_watchdogArmed)
                throw CalException(QStringLiteral("Warning: Monitor already enabled."));
            if (!_observer)
                throw CalException(QStringLiteral("No measurement observer."));
            // Every stored measurement restarts the count, so only a reading that never comes ends the run.
            _watchdogArmed = bool(
                connect(_observer, &IMeasureObserver::sgRefreshMonitor, this, &DisplayController::onRefreshMonitor));
            if (!_watchdogArmed)
                throw CalException(QStringLiteral("Error connecting monitor to controller."));
            log()->message(QStringLiteral("start monitor..."));
            _watchdog.start();
        } else {
            if (!_watchdogArmed)
                throw CalException(QStringLiteral("Warning: Monitor already disabled."));
            log()->message(QStringLiteral("stop monitor."));
            // Stopped before the observer is checked, so the timer cannot fire later even when the
            // observer has already gone.
            _watchdog.stop();
            if (!_observer)
                throw CalException(QStringLiteral("No measurement observer."));
            disconnect(_observer, &IMeasureObserver::sgRefreshMonitor, this, &DisplayController::onRefreshMonitor);
            _watchdogArmed = false;
        }
    } catch (const CalException& e) {
        logError(CC_LOCATION, e.message());
    }
}

void DisplayController::onRefreshMonitor()
{
    log()->message(
        QStringLiteral("DisplayController::onRefreshMonitor() >>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>"));
    // Starting a running QTimer begins its interval again, which is how each measurement buys the
    // next one its full time.
    _watchdog.start();
}

void DisplayController::onMonitorTimeout()
{
    logError(CC_LOCATION, QStringLiteral("DisplayController::onMonitorTimeout() ****************************************"));
    // Disarmed first, so a late measurement cannot start the timer again while the run is being
    // cancelled. The reason passed on next differs from a user's cancel, so the two endings can be
    // told apart.
    onEnableMonitor(false);
    _thread.cancel(ColorCalibrator::COMPLETE_WATCHDOG);
}

// Uniformity compensation.

bool DisplayController::setUniformity(bool on)
{
    // Changes the flag in the state only; nothing is sent to the monitor here.
    _state->uniformity = on;
    return true;
}

bool DisplayController::getUniformity(bool& on)
{
    on = _state->uniformity;
    return true;
}

bool DisplayController::uniformityStart()
{
    return notSupported(CC_LOCATION);
}

bool DisplayController::resetUniformity()
{
    return notSupported(CC_LOCATION);
}

bool DisplayController::uniformitySave()
{
    return notSupported(CC_LOCATION);
}

bool DisplayController::uniformitySetScaling(std::vector<unsigned short>&)
{
    return notSupported(CC_LOCATION);
}

// Sets a fixed device grid that replaces the computed one. It takes effect at the next
// uniformitySetGridSize(), and a zero in either count leaves the computed grid in use.
bool DisplayController::setUniGridSize(unsigned long rows, unsigned long columns)
{
    _uniGridRows = rows;
    _uniGridColumns = columns;
    return true;
}

// The device grid has a point on both edges, at each cell centre and on each border between cells:
// 3 measured rows give 2 * 3 + 1 = 7 device rows.
void DisplayController::setGridRows(unsigned long rows)
{
    _gridRows = rows;
    _deviceGridRows = 2 * rows + 1;
}

void DisplayController::setGridColumns(unsigned long columns)
{
    _gridColumns = columns;
    _deviceGridColumns = 2 * columns + 1;
}

// A grid of 5 x 7 cells gives 11 x 15 device points unless setUniGridSize() has fixed another
// size. Call this before any measurement is handed over, since positions are derived from these
// counts.
bool DisplayController::uniformitySetGridSize(int rows, int columns)
{
    // Positions divide by the counts: a grid needs a row and a column.
    if (rows <= 0 || columns <= 0) {
        logError(CC_LOCATION, QStringLiteral("Uniformity grid size %1 x %2 is not valid.").arg(rows).arg(columns));
        return false;
    }
    setGridRows((unsigned long)rows);
    setGridColumns((unsigned long)columns);
    // Comes after the two setters because they have just written the computed sizes that this
    // replaces.
    if (_uniGridRows && _uniGridColumns) {
        _deviceGridRows = _uniGridRows;
        _deviceGridColumns = _uniGridColumns;
    }
    return true;
}

bool DisplayController::uniformityDeviceGridSize(unsigned long& rows, unsigned long& columns)
{
    if (!_deviceGridRows || !_deviceGridColumns) {
        logError(CC_LOCATION, QStringLiteral("Uniformity grid size has not been set."));
        return false;
    }
    rows = _deviceGridRows;
    columns = _deviceGridColumns;
    return true;
}

// Turns a device row index into a fraction of the screen height. With 3 measured rows the divisor
// is 6, so index 0 is the top edge, index 3 gives 0.5 and index 6 the bottom edge. Before a grid
// is set the answer is 0, which avoids dividing by zero.
float DisplayController::deviceRowPosition(unsigned long i) const
{
    return _gridRows ? float(double(i) / double(2 * _gridRows)) : 0.0f;
}

float DisplayController::deviceColumnPosition(unsigned long i) const
{
    return _gridColumns ? float(double(i) / double(2 * _gridColumns)) : 0.0f;
}

// Pads to eight characters with four decimals so that log columns line up: 3.14159 becomes "
// 3.1416".
QString DisplayController::f4arg(double value)
{
    return QStringLiteral("%1").arg(value, 8, 'f', 4, QLatin1Char(' '));
}

QString DisplayController::i4arg(int value)
{
    return QStringLiteral("%1").arg(value, 4, 10, QLatin1Char(' '));
}

QString DisplayController::hex2arg(unsigned int value)
{
    return QStringLiteral("0x%1").arg(value, 2, 16, QLatin1Char('0'));
}

// Creates the engine's uniformity object on first use and keeps it afterwards, so repeated calls
// are cheap and retain the measurements already given.
bool DisplayController::createUniformityObject()
{
    if (_uniformityObject)
        return true;
    // A new object holds no measurements, so both flags start again from false.
    _uniformityPrimariesSet = false;
    _uniformityGridSet = false;
    KLStatus status = KL_SUCCESS;
    _uniformityObject = ZVDisplayUniformObjectRefCreate(&status);
    if (status != KL_SUCCESS) {
        if (_uniformityObject)
            ZVDisplayUniformObjectRefRelease(_uniformityObject);
        _uniformityObject = nullptr;
        logError(CC_LOCATION, QStringLiteral("ZVDisplayUniformObjectRefCreate failed, err = %1.").arg(status));
        return false;
    }
    return true;
}

// Clears the flags along with the object; uniformityComputeScaling() then refuses until both sets
// of measurements have been given again.
void DisplayController::releaseUniformityObject()
{
    _uniformityPrimariesSet = false;
    _uniformityGridSet = false;
    if (_uniformityObject)
        ZVDisplayUniformObjectRefRelease(_uniformityObject);
    _uniformityObject = nullptr;
}

namespace {
// Always returns exactly three numbers, so the log lines can index 0 to 2 without a check. A null
// colour gives three zeros, missing coordinates become 0 and extra ones are cut off.
std::vector<double> coordinatesOf(_ZVColor* color)
{
    KLStatus status = KL_SUCCESS;
    const unsigned long n = color ? ZVColorGetNumberOfCoordinates(color, &status) : 0;
    std::vector<double> out(n, 0.0);
    if (n)
        ZVColorGetCoordinates(color, out.data(), &status);
    out.resize(3, 0.0);
    return out;
}
} // namespace

// Gives the engine the reference patches. The two lists run in parallel, so entry i of one belongs
// to entry i of the other; unequal or empty lists are refused. The handles are only read here and
// stay with the caller.
bool DisplayController::uniformitySetPrimaryMeasurements(QVector<_ZVColor*>& targets, QVector<_ZVColor*>& measurements)
{
    if (targets.size() != measurements.size() || targets.isEmpty()) {
        logError(CC_LOCATION,
            QStringLiteral("Target size (%1) does not match measurement size (%2).")
                .arg(targets.size())
                .arg(measurements.size()));
        return false;
    }
    // Cleared before the work, so that a failure leaves scaling blocked and not resting on older
    // measurements.
    _uniformityPrimariesSet = false;
    if (!createUniformityObject())
        return false;
    // The reference position is the middle cell, counted from 0 with integer division: 5 rows give
    // 2.
    const KLStatus status = ZVDisplayUniformityObjectSetPrimaryTarget(_uniformityObject, targets.data(),
        measurements.data(), (unsigned long)targets.size(), double(_gridRows / 2), double(_gridColumns / 2));
    if (status != KL_SUCCESS) {
        const QString text = QStringLiteral("ZVDisplayUniformityObjectSetPrimaryTarget failed, err = %1.").arg(status);
        logError(CC_LOCATION, text);
        log()->message(FileObserver::LOG_UNIFORMITY, text);
        return false;
    }
    for (int i = 0; i < targets.size(); ++i) {
        const std::vector<double> t = coordinatesOf(targets[i]);
        const std::vector<double> m = coordinatesOf(measurements[i]);
        log()->message(FileObserver::LOG_UNIFORMITY,
            QStringLiteral("primary: [%1]\t R %2,  G %3,  B %4\t\t X %5,  Y %6,  Z %7")
                .arg(i)
                .arg(i4arg(int(t[0])), i4arg(int(t[1])), i4arg(int(t[2])), f4arg(m[0]), f4arg(m[1]), f4arg(m[2])));
    }
    _uniformityPrimariesSet = true;
    return true;
}

// Gives the engine the patches measured in one cell, so it is called once per cell with row and
// column counted from 0. The grid flag reflects the latest call: a refused cell blocks scaling
// until a later call succeeds.
bool DisplayController::uniformitySetGridMeasurements(
    unsigned long row, unsigned long column, QVector<_ZVColor*>& targets, QVector<_ZVColor*>& measurements)
{
    _uniformityGridSet = false;
    if (targets.size() != measurements.size() || targets.isEmpty()) {
        logError(CC_LOCATION,
            QStringLiteral("Target size (%1) does not match measurement size (%2).")
                .arg(targets.size())
                .arg(measurements.size()));
        return false;
    }
    if (!_gridRows || !_gridColumns || row >= _gridRows || column >= _gridColumns) {
        logError(CC_LOCATION, QStringLiteral("This should never happen."));
        return false;
    }
    if (!createUniformityObject())
        return false;
    // The odd device indexes are the cell centres. In a grid of 3 columns, column 0 has index 1
    // and lies at 1/6, and column 1 has index 3 and lies at 0.5.
    const double x = deviceColumnPosition(2 * column + 1);
    const double y = deviceRowPosition(2 * row + 1);
    log()->message(FileObserver::LOG_UNIFORMITY, QStringLiteral("GridRow: %1, GridColumn: %2\n").arg(row).arg(column));
    log()->message(FileObserver::LOG_UNIFORMITY,
        QStringLiteral("GridRowPosition: %1, GridColumnPosition: %2\n").arg(y, 0, 'g').arg(x, 0, 'g'));
    const KLStatus status = ZVDisplayUniformityObjectSetSecondaryPatches(
        _uniformityObject, targets.data(), measurements.data(), (unsigned long)targets.size(), x, y);
    if (status != KL_SUCCESS) {
        logError(CC_LOCATION, QStringLiteral("ZVDisplayUniformityObjectSetSecondaryPatches failed, err = %1.").arg(status));
        return false;
    }
    // Only the first patch of the cell goes into the log, though all of them went to the engine.
    const std::vector<double> t = coordinatesOf(targets[0]);
    const std::vector<double> m = coordinatesOf(measurements[0]);
    log()->message(FileObserver::LOG_UNIFORMITY,
        QStringLiteral("grid: [%1, %2]\t R %3,  G %4,  B %5\t\t X %6,  Y %7,  Z %8")
            .arg(row)
            .arg(column)
            .arg(i4arg(int(t[0])), i4arg(int(t[1])), i4arg(int(t[2])), f4arg(m[0]), f4arg(m[1]), f4arg(m[2])));
    _uniformityGridSet = true;
    return true;
}

// Passes the chosen white to the uniformity object, which must already exist. For native white
// only the type is set; otherwise the chromaticity goes in first and the type after it. A failure
// is written to both logs and returned as false.
bool DisplayController::setUniformityWhitePoint()
{
    try {
        if (colorSpaceNotSet(CC_LOCATION))
            throw CalException(QStringLiteral("Uniformity colorspace has not been set."));
        const DisplayColorSpace& space = *_state->colorSpace();
        bool custom = false;
        if (space.whitePointType() == 3) {
            log()->message(FileObserver::LOG_UNIFORMITY, QStringLiteral("\nWhitepoint = NATIVE"));
        } else {
            log()->message(FileObserver::LOG_UNIFORMITY, QStringLiteral("\nWhitepoint = CUSTOM"));
            KLStatus status = KL_SUCCESS;
            // A local copy is needed because the conversion to an engine pointer is not const and
            // the colour space is. The copy owns the handle it makes, so it has to live until the
            // engine call has returned.
            CVAL::xyColorValue white = space.whitePoint();
            // A chosen illuminant goes to the engine by its standard number; without one, the
            // coordinates are used.
            if (space.illuminant() == ColorCalibrator::CIE_NONE)
                ZVDisplayUniformityObjectSetWhiteChromaticity(_uniformityObject, white, &status);
            else
                ZVDisplayUniformityObjectSetWhiteChromaticityToStandard(
                    _uniformityObject, MatchingEngine::zvIlluminant(space.illuminant()), &status);
            if (status != KL_SUCCESS)
                throw CalException(
                    QStringLiteral("ZVDisplayUniformityObjectSetWhiteChromaticity failed. err = %1.").arg(status));
            log()->message(FileObserver::LOG_UNIFORMITY,
                QStringLiteral("Whitepoint chromaticity: x %1,  y %2\n").arg(white.x(), 0, 'g').arg(white.y(), 0, 'g'));
            custom = true;
        }
        KLStatus status = KL_SUCCESS;
        ZVDisplayUniformityObjectSetWhitePointType(_uniformityObject, custom, &status);
        if (status != KL_SUCCESS)
            throw CalException(QStringLiteral("ZVDisplayUniformityObjectSetWhitePointType failed. err = %1.").arg(status));
        return true;
    } catch (const CalException& e) {
        logError(CC_LOCATION, e.message());
        log()->message(FileObserver::LOG_UNIFORMITY, e.message());
        return false;
    }
}

// Appends three values per device point, row by row, without clearing the vector. With 7 columns,
// the second value of row 1, column 2 is at (1 * 7 + 2) * 3 + 1 = 28, counted from where the
// vector ended before. Values added before a failure remain, so use them only when the result is
// true.
bool DisplayController::uniformityComputeScaling(std::vector<unsigned short>& values)
{
    try {
        if (!_uniformityPrimariesSet)
            throw CalException(QStringLiteral("Primary measurements for uniformity have not been set."));
        if (!_uniformityGridSet)
            throw CalException(QStringLiteral("Grid measurements for uniformity have not been set."));
        // Done on each call, so a white changed after the measurements still counts.
        if (!setUniformityWhitePoint())
            throw CalException(QStringLiteral("Failed to set white point for uniformity."));
        log()->message(FileObserver::LOG_UNIFORMITY, QStringLiteral("Uniformity scaling factors:"));
        for (unsigned long r = 0; r < _deviceGridRows; ++r) {
            QString line;
            for (unsigned long c = 0; c < _deviceGridColumns; ++c) {
                KLStatus status = KL_SUCCESS;
                _ZVColor* factors = ZVDisplayUniformityObjectGetScalingValues(
                    _uniformityObject, deviceColumnPosition(c), deviceRowPosition(r), &status);
                if (status != KL_SUCCESS || !factors) {
                    if (factors)
                        ZVColorRelease(factors);
                    throw CalException(QStringLiteral("Failed to get scaling values at row %1, column %2, err = %3.")
                                           .arg(r)
                                           .arg(c)
                                           .arg(status));
                }
                // The factors are copied out at once, so the engine's colour can be released
                // before they are used.
                const std::vector<double> f = coordinatesOf(factors);
                ZVColorRelease(factors);
                for (int i = 0; i < 3; ++i)
                    values.push_back(scalingValue(f[size_t(i)]));
                line += QStringLiteral("(%1, %2, %3)\t ").arg(f[0], 0, 'g').arg(f[1], 0, 'g').arg(f[2], 0, 'g');
            }
            log()->message(FileObserver::LOG_UNIFORMITY, line);
        }
        return true;
    } catch (const CalException& e) {
        logError(CC_LOCATION, e.message());
        return false;
    }
}

int DisplayController::uniformityValueRange() const
{
    return UniformityGrid::valueRange();
}

// Scales a factor to the device's range and truncates. If the range were 1000, then 0.5 would give
// 500, -0.1 would give 0, and 1.2 would give 1000. NaN also gives the full range, because its
// comparison with 1.0 is false.
unsigned short DisplayController::scalingValue(double factor)
{
    const int range = UniformityGrid::valueRange();
    return static_cast<unsigned short>(factor < 1.0 ? std::max(0, int(factor * range)) : range);
}

// Returns false without a log entry, so a caller can fall back to the full computation.
bool DisplayController::uniformityQuickScaling(std::vector<unsigned short>&)
{
    return false;
}

} // namespace ColorCalibration
