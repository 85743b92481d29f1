#include "ColorCalibrator.h"

#include "CalibrateThread.h"
#include "DisplayConnection.h"
#include "DisplayController.h"
#include "Logger.h"
#include "MacOSVersion.h"

namespace ColorCalibration {

ColorCalibrator* ColorCalibrator::_instance = nullptr;
DisplayController* ColorCalibrator::_currentController = nullptr;

#define GUARD(fallback)                                                                                                \
    if (displayNotSet(CC_LOCATION))                                                                                    \
    return fallback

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
    Logger::deleteInstance();
}

void ColorCalibrator::dropController()
{
    if (_currentController) {
        if (_currentController->isOpen())
            _currentController->close();
        delete _currentController;
        _currentController = nullptr;
    }
}

bool ColorCalibrator::displayIsSet() const
{
    return _currentController != nullptr;
}

bool ColorCalibrator::displayNotSet() const
{
    return _currentController == nullptr;
}

bool ColorCalibrator::displayNotSet(const char* location) const
{
    if (_currentController)
        return false;
    _logger->error(QLatin1String(location), QStringLiteral("Current display is not set."));
    return true;
}

bool ColorCalibrator::scan(const QString& manufacturerId, std::vector<unsigned short>& indexes)
{
    unsigned major = 0;
    unsigned minor = 0;
    unsigned patch = 0;
    if (MacOSVersion::fields(major, minor, patch))
        _logger->message(QStringLiteral("OS version = %1.%2.%3").arg(major).arg(minor).arg(patch));
    else
        _logger->message(QStringLiteral("Could not get OS version."));
    indexes.clear();
    if (DisplayConnection* connection = DisplayConnection::factory(manufacturerId)) {
        connection->scan(indexes);
        delete connection;
    }
    _logger->message(QStringLiteral("Scan complete. %1 device(s) available.\n").arg(indexes.size()));
    return !indexes.empty();
}

bool ColorCalibrator::isMultipleConnectionSupported(const QString& manufacturerId, std::vector<unsigned short>& indexes)
{
    DisplayController* controller = DisplayController::createController(manufacturerId);
    if (!controller) {
        _logger->error(QLatin1String(CC_LOCATION),
            QStringLiteral("Failed to create display controller for '%1'.").arg(manufacturerId));
        return false;
    }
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
    dropController();
    _currentController = DisplayController::factory(manufacturerId, serialNumber);
    if (!_currentController) {
        _logger->error(QLatin1String(CC_LOCATION),
            QStringLiteral("Failed to create display controller for '%1'.").arg(manufacturerId));
        displayNotSet(CC_LOCATION);
        _logger->message(QStringLiteral("DisplayController::factory() failed."));
        return false;
    }
    return true;
}

bool ColorCalibrator::setCurrentDisplayDirect(const QString& manufacturerId, int connectionIndex)
{
    dropController();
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

void ColorCalibrator::closeCurrentDisplay()
{
    if (_currentController && _currentController->isOpen())
        _currentController->close();
}

void ColorCalibrator::testSetCurrentController(DisplayController* controller)
{
    dropController();
    _currentController = controller;
    if (controller)
        _logger->message(QStringLiteral("Warning: test controller set, no monitor is driven."));
}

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

bool ColorCalibrator::attachLoopback(IMessageObserver* observer)
{
    GUARD(false);
    return _currentController->attachLoopback(observer);
}

bool ColorCalibrator::detachLoopback(IMessageObserver* observer)
{
    GUARD(false);
    return _currentController->detachLoopback(observer);
}

bool ColorCalibrator::setColorSpace(eDisplayColorSpace space)
{
    GUARD(false);
    return _currentController->stateSetColorSpace(space);
}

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
    illuminant = eCIEIlluminant(_currentController->whitePointIlluminant());
    return illuminant != CIE_NONE;
}

bool ColorCalibrator::setWhitePointNative()
{
    GUARD(false);
    return _currentController->setWhitePointNative();
}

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

bool ColorCalibrator::start()
{
    GUARD(false);
    _logger->message(QStringLiteral("start calibration..."));
    return _currentController->start();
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

bool ColorCalibrator::finalizeCalibration()
{
    GUARD(false);
    if (!_currentController->sendApplyColorState())
        return false;
    return _currentController->finalizeCalibration();
}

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

bool ColorCalibrator::stateSetCalibrationPath(const QString& folder)
{
    if (!_currentController)
        return false;
    _currentController->state().setCalibrationPath(folder);
    return true;
}

bool ColorCalibrator::stateCalibrationPath(QString& folder)
{
    if (!_currentController)
        return false;
    folder = _currentController->state().calibrationPath();
    return !folder.isEmpty();
}

bool ColorCalibrator::stateProfileName(QString& name)
{
    if (!_currentController)
        return false;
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

bool ColorCalibrator::standardLuminance(eDisplayColorSpace space, double& luminance)
{
    return DisplayController::standardLuminance(space, luminance);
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
    _currentController->setDemoPatches(patches);
    if (!patches.isEmpty())
        _logger->message(QStringLiteral("Warning: demonstration data set, a calibration measures nothing."));
    return !patches.isEmpty();
}

} // namespace ColorCalibration
