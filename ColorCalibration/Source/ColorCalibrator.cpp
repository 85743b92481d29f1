/*
 * Gives callers one shared object through which a monitor is chosen, set up, calibrated and
 * tested. A display is made current first; after that the calls are passed to its
 * DisplayController, which does the work, partly through its calibration thread. The controller
 * sits in a static pointer that this class owns and replaces through dropController(). Methods
 * that use GUARD write an error line and return a fallback while no display is set, whereas others
 * test the pointer themselves and stay silent. Log observers, scans and a few settings kept in
 * static members work without a display.
 */
#include "ColorCalibrator.h"

#include "MonitorRecord.h"

#include "CalibrateThread.h"
#include "DisplayConnection.h"
#include "DisplayController.h"
#include "Logger.h"
#include "MacOSVersion.h"
#include "MonitorRecord.h"

#include <cmath>

namespace ColorCalibration {

ColorCalibrator* ColorCalibrator::_instance = nullptr;
// Owned here and null while no display is set. Code that replaces it goes through
// dropController(), so that a running operation is stopped and the connection closed before the
// object is deleted.
DisplayController* ColorCalibrator::_currentController = nullptr;

// Leaves the calling method with the fallback when no display is set, so it belongs at the top,
// before the first use of _currentController. CC_LOCATION is expanded where the macro is used. The
// expansion is a bare if without a final semicolon: the caller adds that, and an else written
// right after it would attach to this if.
#define GUARD(fallback)                                                                                                \
    if (displayNotSet(CC_LOCATION))                                                                                    \
    return fallback

// The instance is created on the first call and kept for the later ones. The test takes no lock,
// so the first call has to be finished before several threads use the object.
ColorCalibrator* ColorCalibrator::getInstance()
{
    if (!_instance)
        _instance = new ColorCalibrator();
    return _instance;
}

ColorCalibrator::ColorCalibrator()
    : _logger(Logger::getInstance())
{
}

ColorCalibrator::~ColorCalibrator()
{
    if (_currentController && _currentController->isOpen())
        _currentController->close();
    // Comes last, so that the logger still exists while the controller is being closed.
    Logger::deleteInstance();
}

// The order matters: the operation is stopped while the connection can still be used, then the
// connection is closed, and the object is deleted last. Without a current controller the call does
// nothing, so it can be repeated.
void ColorCalibrator::dropController()
{
    if (_currentController) {
        // A run still going puts the monitor back before the controller goes.
        _currentController->stopOperation();
        if (_currentController->isOpen())
            _currentController->close();
        delete _currentController;
        // The guards test this pointer for null, so a stale address would pass them and the next
        // call would reach a deleted object.
        _currentController = nullptr;
    }
}

bool ColorCalibrator::displayIsSet() const
{
    return _currentController != nullptr;
}

// Silent form of the test, for callers to whom a missing display is no error. The overload with a
// location writes a log line as well.
bool ColorCalibrator::displayNotSet() const
{
    return _currentController == nullptr;
}

// True means that the display is missing. The error line is a side effect of the test, and the
// location comes from the caller so that the log can name the method that was refused and not this
// helper.
bool ColorCalibrator::displayNotSet(const char* location) const
{
    if (_currentController)
        return false;
    _logger->error(QLatin1String(location), QStringLiteral("Current display is not set."));
    return true;
}

// Looks for devices through a connection of its own, so the current display is neither needed nor
// changed. The result is true when at least one index was found.
bool ColorCalibrator::scan(const QString& manufacturerId, std::vector<unsigned short>& indexes)
{
    unsigned major = 0;
    unsigned minor = 0;
    unsigned patch = 0;
    if (MacOSVersion::fields(major, minor, patch))
        _logger->message(QStringLiteral("OS version = %1.%2.%3").arg(major).arg(minor).arg(patch));
    else
        _logger->message(QStringLiteral("Could not get OS version."));
    // Emptied before the factory is asked, so when there is no connection for this manufacturer
    // the caller gets an empty list and false, not the indexes of an earlier scan.
    indexes.clear();
    if (DisplayConnection* connection = DisplayConnection::factory(manufacturerId)) {
        connection->scan(indexes);
        delete connection;
    }
    _logger->message(QStringLiteral("Scan complete. %1 device(s) available.\n").arg(indexes.size()));
    return !indexes.empty();
}

// Asks a temporary controller, which is deleted on each path after its creation; the current
// display is not touched. False has three possible causes: no controller could be made, the scan
// found no match, or the controller does not support several connections. The log tells the first
// two apart from the third.
bool ColorCalibrator::isMultipleConnectionSupported(const QString& manufacturerId, std::vector<unsigned short>& indexes)
{
    DisplayController* controller = DisplayController::createController(manufacturerId);
    if (!controller) {
        _logger->error(QLatin1String(CC_LOCATION),
            QStringLiteral("Failed to create display controller for '%1'.").arg(manufacturerId));
        return false;
    }
    // Kept in a local because the controller is gone by the time the answer is returned. A failed
    // scan overrides it with false.
    const bool multiple = controller->isMultipleConnectionSupported();
    if (!controller->scan(indexes)) {
        _logger->error(QLatin1String(CC_LOCATION), QStringLiteral("No matching displays for '%1'.").arg(manufacturerId));
        delete controller;
        return false;
    }
    delete controller;
    return multiple;
}

bool ColorCalibrator::setCurrentDisplay(const QString& manufacturerId, const QString& serialNumber)
{
    // The old controller goes before the new one is requested, so its connection is closed by the
    // time the factory runs. If the factory then fails, no display is current; the earlier one is
    // not brought back.
    dropController();
    _currentController = DisplayController::factory(manufacturerId, serialNumber);
    if (!_currentController) {
        _logger->error(QLatin1String(CC_LOCATION),
            QStringLiteral("Failed to create display controller for '%1'.").arg(manufacturerId));
        // Called for its error line only; the result is known to be true here.
        displayNotSet(CC_LOCATION);
        _logger->message(QStringLiteral("DisplayController::factory() failed."));
        return false;
    }
    return true;
}

bool ColorCalibrator::setCurrentDisplayDirect(const QString& manufacturerId, int connectionIndex)
{
    dropController();
    // The index has to lie within 0 to 65535 to survive the conversion unchanged; 65536, for
    // example, would turn into 0.
    unsigned short index = (unsigned short)connectionIndex;
    _currentController = DisplayController::factory(manufacturerId, index);
    if (!_currentController) {
        _logger->error(QLatin1String(CC_LOCATION),
            QStringLiteral("Failed to create display controller for '%1'.").arg(manufacturerId));
        displayNotSet(CC_LOCATION);
        _logger->message(QStringLiteral("DisplayController::factory() failed."));
        return false;
    }
    return true;
}

// Closes the connection but keeps the controller current, so its state can still be read and the
// guards still pass. Replacing the display is what deletes it.
void ColorCalibrator::closeCurrentDisplay()
{
    if (_currentController && _currentController->isOpen())
        _currentController->close();
}

// Takes ownership: the controller must come from new, and the caller must not delete it, since
// dropController() will. It must not be the one that is already current either, because that one
// is deleted before the pointer is stored. Null simply leaves no display set.
void ColorCalibrator::testSetCurrentController(DisplayController* controller)
{
    dropController();
    _currentController = controller;
    if (controller)
        _logger->message(QStringLiteral("Warning: test controller set, no monitor is driven."));
}

// Set on the CalibrateThread class and not on one thread object, so it needs no current display
// and can be in place before one is chosen.
void ColorCalibrator::testSetPutBackGate(std::function<void()> gate)
{
    CalibrateThread::setPutBackGate(std::move(gate));
}

// Message observers are registered with the logger, so they need no display and are not affected
// when the current one is replaced.
bool ColorCalibrator::attach(IMessageObserver* observer)
{
    return _logger->attach(observer);
}

bool ColorCalibrator::detach(IMessageObserver* observer)
{
    return _logger->detach(observer);
}

bool ColorCalibrator::attach(FileObserver* observer)
{
    return _logger->attach(observer);
}

bool ColorCalibrator::detach(FileObserver* observer)
{
    return _logger->detach(observer);
}

// Measurement observers are registered with the current controller, unlike the message observers
// above. A display must be set first, and after a change of display the observer has to be
// attached again to hear from the new controller. True says that a controller was there to take
// the call.
bool ColorCalibrator::attach(IMeasureObserver* observer)
{
    GUARD(false);
    _currentController->attach(observer);
    return true;
}

bool ColorCalibrator::detach(IMeasureObserver* observer)
{
    GUARD(false);
    _currentController->detach(observer);
    return true;
}

// Follows the same rule as the measurement observers: it takes a message observer, yet registers
// it with the current controller and not with the logger.
bool ColorCalibrator::attachLoopback(IMessageObserver* observer)
{
    GUARD(false);
    _currentController->attachLoopback(observer);
    return true;
}

bool ColorCalibrator::detachLoopback(IMessageObserver* observer)
{
    GUARD(false);
    _currentController->detachLoopback(observer);
    return true;
}

bool ColorCalibrator::setColorSpace(eDisplayColorSpace space)
{
    GUARD(false);
    return _currentController->stateSetColorSpace(space);
}

// CS_UNKNOWN is also the answer when no display is set; the error line in the log marks that case.
ColorCalibrator::eDisplayColorSpace ColorCalibrator::colorSpace()
{
    GUARD(CS_UNKNOWN);
    return _currentController->stateColorSpace();
}

bool ColorCalibrator::colorSpaceName(QString& name)
{
    GUARD(false);
    return _currentController->stateColorSpaceName(name);
}

bool ColorCalibrator::setWhitePoint(double x, double y)
{
    GUARD(false);
    return _currentController->setWhitePoint(x, y);
}

// The value is read into a local first, so x and y keep their old contents when the controller has
// no white point to give.
bool ColorCalibrator::whitePoint(double& x, double& y)
{
    GUARD(false);
    CVAL::xyColorValue value;
    if (!_currentController->whitePoint(value))
        return false;
    x = value.x();
    y = value.y();
    return true;
}

// The number of arguments selects the meaning: one is a temperature in kelvin, two are the x and y
// chromaticity.
bool ColorCalibrator::setWhitePoint(double kelvin)
{
    GUARD(false);
    return _currentController->setWhitePoint(kelvin);
}

bool ColorCalibrator::setWhitePointIlluminant(eCIEIlluminant illuminant)
{
    GUARD(false);
    return _currentController->setWhitePointIlluminant(illuminant);
}

bool ColorCalibrator::whitePointIlluminant(eCIEIlluminant& illuminant)
{
    GUARD(false);
    // Written before the result is decided, so with a display set the caller's variable is
    // overwritten even when false is returned; it then holds CIE_NONE.
    illuminant = eCIEIlluminant(_currentController->whitePointIlluminant());
    return illuminant != CIE_NONE;
}

bool ColorCalibrator::setWhitePointNative()
{
    GUARD(false);
    return _currentController->setWhitePointNative();
}

// False can also mean that no display is set, so it does not by itself prove that another white
// point was chosen. The same holds for the other yes-or-no queries that use GUARD(false).
bool ColorCalibrator::isWhitePointNative()
{
    GUARD(false);
    return _currentController->isWhitePointNative();
}

bool ColorCalibrator::whitePointName(QString& name)
{
    GUARD(false);
    return _currentController->whitePointName(name);
}

bool ColorCalibrator::setGamma(double gamma)
{
    GUARD(false);
    return _currentController->setGamma(gamma);
}

bool ColorCalibrator::gamma(double& gamma)
{
    GUARD(false);
    return _currentController->gamma(gamma);
}

bool ColorCalibrator::setGammaSrgb()
{
    GUARD(false);
    return _currentController->setGammaSrgb();
}

bool ColorCalibrator::isGammaSrgb()
{
    GUARD(false);
    return _currentController->isGammaSrgb();
}

bool ColorCalibrator::setRedPrimary(double x, double y)
{
    GUARD(false);
    return _currentController->setRedPrimary(x, y);
}

bool ColorCalibrator::setGreenPrimary(double x, double y)
{
    GUARD(false);
    return _currentController->setGreenPrimary(x, y);
}

bool ColorCalibrator::setBluePrimary(double x, double y)
{
    GUARD(false);
    return _currentController->setBluePrimary(x, y);
}

namespace {
// The value must stay a reference. In the calls below, the first argument is the very call that
// fills it, and C++ does not promise to evaluate arguments from left to right. A copy could be
// taken before the controller has written the colour; through the reference it is read here, after
// all arguments are done. When ok is false, x and y are left alone.
bool copyXy(bool ok, const CVAL::xyColorValue& value, double& x, double& y)
{
    if (!ok)
        return false;
    x = value.x();
    y = value.y();
    return true;
}
} // namespace

bool ColorCalibrator::redPrimary(double& x, double& y)
{
    GUARD(false);
    CVAL::xyColorValue value;
    return copyXy(_currentController->redPrimary(value), value, x, y);
}

bool ColorCalibrator::greenPrimary(double& x, double& y)
{
    GUARD(false);
    CVAL::xyColorValue value;
    return copyXy(_currentController->greenPrimary(value), value, x, y);
}

bool ColorCalibrator::bluePrimary(double& x, double& y)
{
    GUARD(false);
    CVAL::xyColorValue value;
    return copyXy(_currentController->bluePrimary(value), value, x, y);
}

// True says that a display was set and the value was handed over. Nothing the controller does with
// the value is reported back, and setNativeLuminance() works the same way.
bool ColorCalibrator::setLuminance(double luminance)
{
    GUARD(false);
    _currentController->setLuminance(luminance);
    return true;
}

bool ColorCalibrator::setNativeLuminance()
{
    GUARD(false);
    _currentController->setNativeLuminance();
    return true;
}

bool ColorCalibrator::isNativeLuminance()
{
    GUARD(false);
    return _currentController->isNativeLuminance();
}

bool ColorCalibrator::luminance(double& luminance)
{
    GUARD(false);
    return _currentController->luminance(luminance);
}

bool ColorCalibrator::setContrastRatio(double ratio)
{
    GUARD(false);
    return _currentController->setContrastRatio(ratio);
}

bool ColorCalibrator::setContrastRatioNative()
{
    GUARD(false);
    return _currentController->setContrastRatioNative();
}

// Hands the preset to the controller; sendCurrentPreset() is the separate call that sends it. Both
// return true as soon as a display is set.
bool ColorCalibrator::setCurrentPreset(eDisplayPreset preset)
{
    GUARD(false);
    _currentController->setCurrentPreset(preset);
    return true;
}

ColorCalibrator::eDisplayPreset ColorCalibrator::currentPreset()
{
    GUARD(PRESET_NONE);
    return _currentController->currentPreset();
}

bool ColorCalibrator::sendCurrentPreset()
{
    GUARD(false);
    _currentController->sendCurrentPreset();
    return true;
}

bool ColorCalibrator::setUniformity(bool on)
{
    GUARD(false);
    return _currentController->setUniformity(on);
}

bool ColorCalibrator::getUniformity(bool& on)
{
    GUARD(false);
    return _currentController->getUniformity(on);
}

// The result is that of starting. Whether a calibration is still going is asked through
// isCalibrating(), which looks at the controller's thread.
bool ColorCalibrator::start()
{
    GUARD(false);
    _logger->message(QStringLiteral("start calibration..."));
    return _currentController->start();
}

// Asks the calibration thread of the current controller. Once the display is replaced, the
// question goes to another controller's thread, so it has to be asked before the change.
bool ColorCalibrator::hasMonitorToPutBack()
{
    GUARD(false);
    return _currentController->calibrateThread().hasMonitorToPutBack();
}

bool ColorCalibrator::startMonitorPutBack()
{
    GUARD(false);
    return _currentController->startMonitorPutBack();
}

bool ColorCalibrator::isCalibrating()
{
    GUARD(false);
    return _currentController->calibrateThread().isRunning();
}

bool ColorCalibrator::monitorPutBackWorked()
{
    GUARD(false);
    return _currentController->calibrateThread().lastPutBackWorked();
}

// Without a display the answer is PUT_BACK_FAILED, so that a caller does not take a missing
// controller for a monitor that was restored.
ColorCalibrator::ePutBack ColorCalibrator::monitorPutBack()
{
    GUARD(PUT_BACK_FAILED);
    return _currentController->calibrateThread().lastPutBack();
}

// True confirms that the request reached the calibration thread of a current display, nothing
// more.
bool ColorCalibrator::keepMonitor()
{
    GUARD(false);
    _currentController->calibrateThread().keepMonitor();
    return true;
}

bool ColorCalibrator::startLuminanceCalibration(double luminance)
{
    GUARD(false);
    return _currentController->startLuminanceCalibration(luminance);
}

bool ColorCalibrator::contrastCalibration()
{
    GUARD(false);
    return _currentController->contrastCalibration();
}

bool ColorCalibrator::startSendCalibration()
{
    GUARD(false);
    return _currentController->startSendCalibration();
}

// Two steps in a fixed order: the colour state is applied first, and the calibration is finalized
// only if that worked. On a failure in the first step the second is never tried, so false does not
// tell which of the two failed.
bool ColorCalibrator::finalizeCalibration()
{
    GUARD(false);
    if (!_currentController->sendApplyColorState())
        return false;
    return _currentController->finalizeCalibration();
}

// Runs the first step of finalizeCalibration() alone, without finalizing.
bool ColorCalibrator::testApplyColorSpace()
{
    GUARD(false);
    return _currentController->sendApplyColorState();
}

bool ColorCalibrator::desiredLuminance(double& value)
{
    GUARD(false);
    return _currentController->calibrateThread().desiredLuminance(value);
}

bool ColorCalibrator::achievedLuminance(double& value)
{
    GUARD(false);
    return _currentController->calibrateThread().achievedLuminance(value);
}

// The return value says only that a display was set. Whether a primary was limited has to be read
// from the mask, which is copied from the engine of the calibration thread.
bool ColorCalibrator::limitedPrimaries(int& mask)
{
    GUARD(false);
    mask = _currentController->calibrateThread().engine().limitedPrimaries();
    return true;
}

// Tests the pointer directly, so a missing display gives false without the error line that GUARD
// would write.
bool ColorCalibrator::enableLuminanceCalibration(bool on)
{
    if (!_currentController)
        return false;
    return _currentController->enableLuminanceCalibration(on);
}

bool ColorCalibrator::uniformityStart()
{
    GUARD(false);
    return _currentController->uniformityStart();
}

bool ColorCalibrator::resetUniformity()
{
    GUARD(false);
    return _currentController->resetUniformity();
}

bool ColorCalibrator::uniformitySave()
{
    GUARD(false);
    return _currentController->uniformitySave();
}

bool ColorCalibrator::uniformitySetGridSize(int rows, int columns)
{
    GUARD(false);
    return _currentController->uniformitySetGridSize(rows, columns);
}

bool ColorCalibrator::uniformityDeviceGridSize(unsigned long& rows, unsigned long& columns)
{
    GUARD(false);
    return _currentController->uniformityDeviceGridSize(rows, columns);
}

bool ColorCalibrator::uniformityComputeScaling(std::vector<unsigned short>& values)
{
    GUARD(false);
    return _currentController->uniformityComputeScaling(values);
}

bool ColorCalibrator::uniformityQuickScaling(std::vector<unsigned short>& values)
{
    GUARD(false);
    return _currentController->uniformityQuickScaling(values);
}

bool ColorCalibrator::uniformitySetScaling(std::vector<unsigned short>& values)
{
    GUARD(false);
    return _currentController->uniformitySetScaling(values);
}

// The left side of && protects the right: with a null controller the call is skipped and the
// result is false. No error line is written here, nor by the grid variant below.
bool ColorCalibrator::uniformitySetPrimaryMeasurements(QVector<_ZVColor*>& targets, QVector<_ZVColor*>& measurements)
{
    return _currentController && _currentController->uniformitySetPrimaryMeasurements(targets, measurements);
}

bool ColorCalibrator::uniformitySetGridMeasurements(
    unsigned long row, unsigned long column, QVector<_ZVColor*>& targets, QVector<_ZVColor*>& measurements)
{
    return _currentController && _currentController->uniformitySetGridMeasurements(row, column, targets, measurements);
}

bool ColorCalibrator::sendDisableOsdControls()
{
    GUARD(false);
    return _currentController->sendDisableControls();
}

bool ColorCalibrator::sendEnableOsdControls()
{
    GUARD(false);
    return _currentController->sendEnableControls();
}

// Goes through the sending call that also verifies. test_sendBackLight() uses the plain one and
// takes only whole steps.
bool ColorCalibrator::setBacklight(double brightness)
{
    GUARD(false);
    return _currentController->sendBrightnessAndVerify(brightness);
}

bool ColorCalibrator::setContrast(double contrast)
{
    GUARD(false);
    return _currentController->sendContrastAndVerify(contrast);
}

bool ColorCalibrator::getBacklight(double& brightness)
{
    GUARD(false);
    return _currentController->receiveBrightnessAndRetry(brightness);
}

bool ColorCalibrator::contrast(double& contrast)
{
    GUARD(false);
    return _currentController->receiveContrastAndRetry(contrast);
}

bool ColorCalibrator::getSerialNumber(QString& serial)
{
    GUARD(false);
    // Cleared before the request, so a failed read does not leave an earlier serial number in the
    // caller's string. Without a display the guard returns first and the string is untouched.
    serial.clear();
    return _currentController->getSerialNumber(serial);
}

bool ColorCalibrator::getHueSaturation(std::vector<unsigned char>& values)
{
    GUARD(false);
    return _currentController->getHueSaturation(values);
}

bool ColorCalibrator::setHue(eAxisColor axis, unsigned char value)
{
    GUARD(false);
    return _currentController->sendHue(axis, value);
}

bool ColorCalibrator::setSaturation(eAxisColor axis, unsigned char value)
{
    GUARD(false);
    return _currentController->sendSaturation(axis, value);
}

bool ColorCalibrator::firmwareVersion(unsigned char& major, unsigned char& minor)
{
    GUARD(false);
    return _currentController->firmwareVersion(major, minor);
}

bool ColorCalibrator::isFirmwareVersionSupported()
{
    GUARD(false);
    return _currentController->isFirmwareVersionSupported();
}

bool ColorCalibrator::checkHybridModeOn()
{
    GUARD(false);
    return _currentController->isHybridMode();
}

bool ColorCalibrator::sendFactoryScreen()
{
    GUARD(false);
    return _currentController->sendFactoryScreen();
}

bool ColorCalibrator::getCalibrationTime(QDateTime* when, eDisplayPreset preset)
{
    GUARD(false);
    return _currentController->getCalibrationDateAndTime(when, preset);
}

bool ColorCalibrator::setCalTimeForCurrentPreset()
{
    GUARD(false);
    return _currentController->setCalibrationDateAndTime();
}

// The fallback is true here and in lutProgress(), unlike the false of the neighbouring calls.
// Without a display the error line is still written, and lutProgress() leaves the caller's
// progress value as it was.
bool ColorCalibrator::setDestination(eScalarSelect destination)
{
    GUARD(true);
    return _currentController->setDestination(destination);
}

bool ColorCalibrator::lutProgress(float& progress)
{
    GUARD(true);
    return _currentController->lutProgress(progress);
}

bool ColorCalibrator::setCalibrationFlag(bool on)
{
    GUARD(false);
    return _currentController->setCalibrationFlag(on);
}

bool ColorCalibrator::isSaveCalibrationSupported()
{
    GUARD(false);
    return _currentController->isSaveCalibrationSupported();
}

bool ColorCalibrator::uniformitySetFormat(eUniformityDataFormat)
{
    return false;
}

// The matrix is kept in the calibration state; testSendColorMatrix() is the call that sends one to
// the monitor. Without a display this returns false silently.
bool ColorCalibrator::stateSetColorMatrix(std::vector<double>& matrix)
{
    return _currentController && _currentController->stateSetColorMatrix(matrix);
}

bool ColorCalibrator::stateColorMatrix(std::vector<double>& matrix)
{
    return _currentController && _currentController->stateColorMatrix(matrix);
}

bool ColorCalibrator::stateIsCalibrationLoaded()
{
    return _currentController && _currentController->stateIsCalibrationLoaded();
}

// The state trims the folder and adds a closing slash, so " /tmp/cal " is read back as
// "/tmp/cal/". An empty folder is accepted and clears the path. The path belongs to the
// controller's state and has to be set again after a change of display.
bool ColorCalibrator::stateSetCalibrationPath(const QString& folder)
{
    if (!_currentController)
        return false;
    _currentController->state().setCalibrationPath(folder);
    return true;
}

// Set on the MonitorRecord class, so it works before a display is chosen and does not depend on
// the current one.
void ColorCalibrator::setMonitorRecordFolder(const QString& folder)
{
    MonitorRecord::setFolder(folder);
}

bool ColorCalibrator::stateCalibrationPath(QString& folder)
{
    if (!_currentController)
        return false;
    // Copied before the test, so when no path is set the caller's string becomes empty and false
    // is returned. Only a missing display leaves the string unchanged.
    folder = _currentController->state().calibrationPath();
    return !folder.isEmpty();
}

bool ColorCalibrator::stateProfileName(QString& name)
{
    if (!_currentController)
        return false;
    // This is the stored profilePath as it stands; no folder or extension is cut off.
    name = _currentController->state().profilePath;
    return !name.isEmpty();
}

bool ColorCalibrator::stateSave(const QString& profile, const QString& displayIdentifier)
{
    GUARD(false);
    return _currentController->stateSave(profile, displayIdentifier);
}

bool ColorCalibrator::stateLoad(const QString& profile, const QString& displayIdentifier)
{
    GUARD(false);
    return _currentController->stateLoad(profile, displayIdentifier);
}

bool ColorCalibrator::stateView(const QString& fileName, QString& text)
{
    GUARD(false);
    return _currentController->stateView(fileName, text);
}

bool ColorCalibrator::readCalibrationHeader(const QString& path, QString& variant, QString& schema, QString& identifier)
{
    GUARD(false);
    return _currentController->readCalibrationHeader(path, variant, schema, identifier);
}

bool ColorCalibrator::setConstantBrightness(bool on)
{
    return _currentController && _currentController->setConstantBrightness(on);
}

bool ColorCalibrator::isUsingContrastAdjustment()
{
    return _currentController && _currentController->isUsingContrastAdjustment();
}

bool ColorCalibrator::setUsingContrastAdjustment(bool on)
{
    if (!_currentController)
        return false;
    _currentController->setUsingContrastAdjustment(on);
    return true;
}

// A static lookup by colour space: it needs no display and does not look at the current
// calibration.
bool ColorCalibrator::standardLuminance(eDisplayColorSpace space, double& luminance)
{
    return DisplayController::standardLuminance(space, luminance);
}

bool ColorCalibrator::useCoefficientScaling()
{
    return _currentController && _currentController->useCoefficientScaling();
}

// Ignored without a log line when no display is set, and not remembered for later, so it has to
// follow setCurrentDisplay().
void ColorCalibrator::setMinMatrixCoefficient(double value)
{
    if (_currentController)
        _currentController->setMinMatrixCoefficient(value);
}

void ColorCalibrator::setMaxMatrixCoefficient(double value)
{
    if (_currentController)
        _currentController->setMaxMatrixCoefficient(value);
}

// Zero also stands for a missing display, so a caller that must tell the two apart asks
// displayIsSet() first.
double ColorCalibrator::minMatrixCoefficient()
{
    return _currentController ? _currentController->minMatrixCoefficient() : 0;
}

double ColorCalibrator::maxMatrixCoefficient()
{
    return _currentController ? _currentController->maxMatrixCoefficient() : 0;
}

// The controller stays current after this call; dropping it is left to the next change of display.
bool ColorCalibrator::shutDown()
{
    return _currentController && _currentController->shutDown();
}

void ColorCalibrator::enableReadCommands(bool on)
{
    if (_currentController)
        _currentController->enableReadCommands(on);
}

// Two answers: the return value says whether there was a display to ask, and the argument carries
// the setting. Without a display the argument is not written.
bool ColorCalibrator::readCommandsEnabled(bool& on)
{
    if (!_currentController)
        return false;
    on = _currentController->readCommandsEnabled();
    return true;
}

bool ColorCalibrator::testFactoryReset()
{
    return _currentController && _currentController->sendFactoryReset();
}

bool ColorCalibrator::sendLiteral(const std::vector<unsigned char>& bytes)
{
    GUARD(false);
    return _currentController->sendLiteral(bytes);
}

bool ColorCalibrator::testCompression(
    const std::vector<unsigned short>& values, std::vector<unsigned char>& first, std::vector<unsigned char>& second)
{
    GUARD(false);
    return _currentController->testCompression(values, first, second);
}

bool ColorCalibrator::testInitColorSpace()
{
    GUARD(false);
    return _currentController->sendInitializeColorState();
}

bool ColorCalibrator::testCloseColorSpace()
{
    GUARD(false);
    return _currentController->sendCloseColorState();
}

bool ColorCalibrator::testReadyToReceive()
{
    GUARD(false);
    return _currentController->isReadyToReceive();
}

bool ColorCalibrator::test_sendBackLight(double value)
{
    GUARD(false);
    // The conversion cuts the fraction off, so 79.9 is sent as 79. The value must fit 0 to 65535,
    // because converting a double outside the target range is undefined in C++. The same applies
    // to the contrast below.
    return _currentController->sendBrightness((unsigned short)value);
}

bool ColorCalibrator::test_sendContrast(double value)
{
    GUARD(false);
    return _currentController->sendContrast((unsigned short)value);
}

bool ColorCalibrator::encode(double value, unsigned short& encoded)
{
    GUARD(false);
    return _currentController->encodeMatrix(value, encoded);
}

bool ColorCalibrator::testBadLengthCommand()
{
    GUARD(false);
    return _currentController->sendBadLengthCommand();
}

bool ColorCalibrator::testSetEncodingSignMagnitude()
{
    GUARD(false);
    return _currentController->testSetEncoding(1);
}

bool ColorCalibrator::testSetEncodingTwosComplement()
{
    GUARD(false);
    return _currentController->testSetEncoding(2);
}

bool ColorCalibrator::testReset()
{
    GUARD(false);
    return _currentController->testReset();
}

namespace {
// Sends one table as it is given, then puts the controller's encoding back as it was.
bool sendUnencoded(DisplayController* controller,
    bool (DisplayController::*send)(const std::vector<unsigned short>&), const std::vector<unsigned short>& lut)
{
    // The call returns the earlier setting, which is kept so that a controller with encoding
    // already off stays off afterwards.
    const bool previous = controller->enableEncoding(false);
    // The result is held back until the encoding is restored; returning it directly would leave
    // encoding off for later tables. The pointer to member lets the six test methods share this
    // sequence.
    const bool sent = (controller->*send)(lut);
    controller->enableEncoding(previous);
    return sent;
}

// Entry i of n: scale × (i / (n − 1))^power; a single entry is the scale.
std::vector<unsigned short> powerTable(unsigned long n, double scale, double power)
{
    // With n = 0 the loop does not run and the table is empty.
    std::vector<unsigned short> table(n);
    for (unsigned long i = 0; i < n; ++i) {
        // Runs from 0 at the first entry to 1 at the last. The test for n > 1 keeps a single entry
        // from dividing 0 by 0.
        const double t = n > 1 ? double(i) / double(n - 1) : 1.0;
        // The cast drops the fraction. With n = 3, scale 65535 and power 2.2, the entries are 0,
        // 14262 (from 65535 × 0.2176) and 65535. The scale must not exceed 65535, or the last
        // entry would no longer fit.
        table[i] = (unsigned short)(scale * std::pow(t, power));
    }
    return table;
}
} // namespace

// Sends the caller's table with encoding switched off for the transfer, so the values go out as
// given. testSetPreLUT() and testSetPostLUT() build their own tables and leave the encoding
// setting as it is.
bool ColorCalibrator::testSendRedPreLUT(const std::vector<unsigned short>& lut)
{
    GUARD(false);
    return sendUnencoded(_currentController, &DisplayController::sendRedPreLUT, lut);
}

bool ColorCalibrator::testSendGreenPreLUT(const std::vector<unsigned short>& lut)
{
    GUARD(false);
    return sendUnencoded(_currentController, &DisplayController::sendGreenPreLUT, lut);
}

bool ColorCalibrator::testSendBluePreLUT(const std::vector<unsigned short>& lut)
{
    GUARD(false);
    return sendUnencoded(_currentController, &DisplayController::sendBluePreLUT, lut);
}

bool ColorCalibrator::testSendRedPostLUT(const std::vector<unsigned short>& lut)
{
    GUARD(false);
    return sendUnencoded(_currentController, &DisplayController::sendRedPostLUT, lut);
}

bool ColorCalibrator::testSendGreenPostLUT(const std::vector<unsigned short>& lut)
{
    GUARD(false);
    return sendUnencoded(_currentController, &DisplayController::sendGreenPostLUT, lut);
}

bool ColorCalibrator::testSendBluePostLUT(const std::vector<unsigned short>& lut)
{
    GUARD(false);
    return sendUnencoded(_currentController, &DisplayController::sendBluePostLUT, lut);
}

bool ColorCalibrator::testSetPreLUT()
{
    GUARD(false);
    // The length is asked from the controller, since the table has to match the monitor's count of
    // entries. One table serves all three channels.
    const std::vector<unsigned short> table
        = powerTable(_currentController->lutCount(DisplayController::PRE_LUT), 65535, 2.2);
    _logger->message(QStringLiteral("\nRed PreLUT ========================\n"));
    // The first failure ends the sequence. Channels sent before it are not taken back, so a false
    // result can leave the monitor with a mix of old and new tables.
    if (!_currentController->sendRedPreLUT(table))
        return false;
    _logger->message(QStringLiteral("\nGreen PreLUT ========================\n"));
    if (!_currentController->sendGreenPreLUT(table))
        return false;
    _logger->message(QStringLiteral("\nBlue PreLUT ========================\n"));
    return _currentController->sendBluePreLUT(table);
}

// The curve uses the power 0.45, close to the inverse of the 2.2 in testSetPreLUT(): one after the
// other they give a power of 0.99, almost a straight line. With three entries at full scale the
// table is 0, 47974, 65535.
bool ColorCalibrator::testSetPostLUT(unsigned mask)
{
    GUARD(false);
    const unsigned long n = _currentController->lutCount(DisplayController::POST_LUT);
    // Bit 0 stands for red, bit 1 for green and bit 2 for blue; a set bit halves that channel. A
    // mask of 5 (binary 101) halves red and blue, whose last entry becomes 32767 once the fraction
    // of 32767.5 is cut off, while green still ends at 65535.
    auto scale = [mask](unsigned bit) { return (mask & (1u << bit)) ? 32767.5 : 65535.0; };
    _logger->message(QStringLiteral("Red PostLUT ========================"));
    if (!_currentController->sendRedPostLUT(powerTable(n, scale(0), 0.45)))
        return false;
    _logger->message(QStringLiteral("Green PostLUT ========================"));
    if (!_currentController->sendGreenPostLUT(powerTable(n, scale(1), 0.45)))
        return false;
    _logger->message(QStringLiteral("Blue PostLUT ========================"));
    return _currentController->sendBluePostLUT(powerTable(n, scale(2), 0.45));
}

bool ColorCalibrator::testSendColorMatrix(double m00, double m01, double m02, double m10, double m11, double m12,
    double m20, double m21, double m22, double pre0, double pre1, double pre2, double post0, double post1, double post2)
{
    GUARD(false);
    // The nine coefficients go first, row by row, followed by three pre and three post values. The
    // types within each group are the same, so a swapped order would compile without complaint.
    return _currentController->sendColorMatrix(
        { m00, m01, m02, m10, m11, m12, m20, m21, m22 }, { pre0, pre1, pre2 }, { post0, post1, post2 });
}

bool ColorCalibrator::testGetColorMatrix()
{
    GUARD(false);
    // Only a place for the reply, with room for nine coefficients. The matrix is thrown away; the
    // caller learns whether it could be read.
    std::vector<double> scratch(9, 0.0);
    return _currentController->receiveColorMatrix(scratch);
}

bool ColorCalibrator::testSendUniformity()
{
    GUARD(false);
    return _currentController->sendUniformity();
}

bool ColorCalibrator::testInitUniformity()
{
    GUARD(false);
    return _currentController->initializeUniformity();
}

bool ColorCalibrator::testGetByteDelay(int& us)
{
    GUARD(false);
    return _currentController->byteDelay(us);
}

bool ColorCalibrator::testSetByteDelay(int us)
{
    GUARD(false);
    return _currentController->setByteDelay(us);
}

bool ColorCalibrator::testGetClockSpeed(int& kHz)
{
    // The shared value is the answer unless a current display reports its own. Because of that
    // default the method returns true even with no display or after a failed query.
    kHz = DisplayController::_currentClockSpeedKHz;
    if (_currentController) {
        // A separate variable, so that a query that fails halfway cannot disturb the value already
        // in kHz.
        int speed = kHz;
        if (_currentController->clockSpeedI2C(speed))
            kHz = speed;
    }
    return true;
}

bool ColorCalibrator::testSetClockSpeed(int kHz)
{
    // Stored first and kept even if sending fails, so it is what testGetClockSpeed() falls back
    // on. Without a display, storing is all there is to do and counts as success.
    DisplayController::_currentClockSpeedKHz = kHz;
    return !_currentController || _currentController->sendClockSpeedI2C(kHz);
}

bool ColorCalibrator::testGetLatencyTimer(int& value)
{
    value = DisplayController::_currentLatencyTimer;
    return true;
}

bool ColorCalibrator::testSetLatencyTimer(int value)
{
    // Only the shared value changes here; nothing is sent to a current display.
    DisplayController::_currentLatencyTimer = value;
    return true;
}

bool ColorCalibrator::setCommandDelay(eDelayTime kind, int ms)
{
    GUARD(false);
    return _currentController->setCommandDelay(kind, ms);
}

bool ColorCalibrator::commandDelay(eDelayTime kind, int& ms)
{
    GUARD(false);
    return _currentController->commandDelay(kind, ms);
}

bool ColorCalibrator::testPreEncode(double value, unsigned short& encoded)
{
    GUARD(false);
    return _currentController->testPreEncode(value, encoded);
}

bool ColorCalibrator::testPostEncode(double value, unsigned short& encoded)
{
    GUARD(false);
    return _currentController->testPostEncode(value, encoded);
}

bool ColorCalibrator::testMatrixEncode(double value, unsigned short& encoded)
{
    GUARD(false);
    return _currentController->testMatrixEncode(value, encoded);
}

// Returns the earlier setting, not success, so a test can keep it and put it back at the end. The
// switch is static and therefore applies across controllers, with or without a current display.
bool ColorCalibrator::testSetFakeOpen(bool on)
{
    const bool previous = DisplayController::_fakeOpen;
    DisplayController::_fakeOpen = on;
    if (on)
        _logger->message(QStringLiteral("Warning: fake open is on, controllers are handed out unopened."));
    return previous;
}

bool ColorCalibrator::setDemoData(const QList<CVAL::CalibrationPatch>& patches)
{
    GUARD(false);
    // An empty list is passed on as well, which lets a caller replace patches set earlier with
    // none.
    _currentController->setDemoPatches(patches);
    if (!patches.isEmpty())
        _logger->message(QStringLiteral("Warning: demonstration data set, a calibration measures nothing."));
    // Tells whether demonstration data is now set. False after an empty list is the expected
    // answer, but it is also what a missing display gives; the error line separates the two.
    return !patches.isEmpty();
}

} // namespace ColorCalibration
