/*
 * Supplies the common ground of the display controllers: it forwards instrument callbacks to
 * handlers of its own, reports when the instrument has left the screen, and completes a reading
 * with the colour values derived from it. measureNextPatch asks the instrument for a reading,
 * which comes back through didReceiveMeasurements. The many short methods only give fixed answers
 * for a display without the ability in question. Their return values matter to callers:
 * AdvancedEditorWorkflow, for one, takes false from setHue or firmwareVersion as a failure.
 */
#include "BaseDisplayController.h"

#include <QApplication>
#include <QMessageBox>
#include <QStringList>

#include <memory>

#include "ColorValue.h"
#include "Customization.h"
#include "PromptService.h"
#include "Logger.h"
#include "MeasuredColorValue.h"
#include "PaperWhite.h"
#include "SpectralColorValue.h"
#include "XYZColorValue.h"
#include "YxyColorValue.h"

namespace {
// Writes to the same log name as the advanced editor's workflow, so entries from both end up
// together.
Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}
} // namespace

CalibrationStatusView::~CalibrationStatusView() = default;
LuminanceCalibrationClient::~LuminanceCalibrationClient() = default;

BaseDisplayController::BaseDisplayController(
    DisplayProfileOptionsInfo* options, const std::string& deviceName, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_options(options)
    , m_deviceName(deviceName)
{
    // A child widget appears together with its parent unless it was hidden explicitly.
    hide();
}

BaseDisplayController::~BaseDisplayController() = default;

// This and the next three callbacks only pass the event on, so the handling lives in the methods
// they call.
void BaseDisplayController::stepDidChange(ZevrinDevice::DeviceController* controller, int step)
{
    deviceControllerDidChangeStep(controller, step);
}

void BaseDisplayController::didReceiveMeasurements(
    ZevrinDevice::DeviceController* controller, const std::vector<ZevrinDevice::Measurement>& measurements)
{
    deviceControllerDidReceiveMeasurement(controller, measurements);
}

void BaseDisplayController::modeDidChange(ZevrinDevice::DeviceController* controller, const std::string& mode)
{
    onDeviceModeChanged(controller, mode);
}

void BaseDisplayController::didFail(ZevrinDevice::DeviceController* controller, int code)
{
    onMeasureError(controller, code);
}

void BaseDisplayController::deviceControllerDidChangeStep(ZevrinDevice::DeviceController* controller, int step)
{
    if (!controller)
        return;
    // Steps 0 and 6 are the ones DeviceDisplayMeasurementBase also treats as offline. Step 1
    // starts the measuring sequence; other steps need no action here.
    if (step == 0 || step == 6)
        deviceOffScreen();
    else if (step == 1)
        controller->beginSequence();
}

// Readings are dropped here; nothing in this class passes them to processMeasurements by itself.
void BaseDisplayController::deviceControllerDidReceiveMeasurement(
    ZevrinDevice::DeviceController*, const std::vector<ZevrinDevice::Measurement>&)
{
}

void BaseDisplayController::onDeviceModeChanged(ZevrinDevice::DeviceController*, const std::string&)
{
    // Any mode change counts as the instrument leaving the screen, whatever the new mode is.
    deviceOffScreen();
}

void BaseDisplayController::onMeasureError(ZevrinDevice::DeviceController*, int)
{
    deviceOffScreen();
}

// True means only that a measurement was requested, not that it succeeded; a failure of the
// instrument arrives through didFail.
bool BaseDisplayController::measureNextPatch()
{
    ZevrinDevice::DeviceController* controller = ZevrinDevice::DeviceController::controllerForDevice(m_deviceName);
    if (!controller) {
        displayLog()->info(QStringLiteral("BaseDisplayController: Could not find Device Controller"));
        return false;
    }
    controller->measure();
    return true;
}

// Adds the reading to measured, then fills in XYZ from the spectrum where XYZ is missing, and Yxy
// from XYZ. The order is needed because Yxy is computed from the XYZ value that the first part may
// have just added. A reading with neither spectrum nor XYZ still returns true, without a Yxy
// value, so callers must look for it. After false, values added earlier remain in measured.
bool BaseDisplayController::processMeasurements(
    const ZevrinDevice::Measurement& measurement, ZVCT::MeasuredColorValue& measured)
{
    if (!measured.addColorValues(measurement)) {
        displayLog()->error(
            VELQUOR_LOCATION, QStringLiteral("BaseDisplayController::processMeasurements(): addColorValue() failed."));
        return false;
    }
    ZVCT::ColorValue* found = nullptr;
    ZVCT::SpectralColorValue* spectral = nullptr;
    if (measured.colorValue(kZVColorSpaceSpectral, found) && found && found->toSpectral(spectral)) {
        spectral->displayRgbMethod = 1;
        // An XYZ value that came with the reading is kept; the spectrum is converted only when
        // there is none.
        if (!measured.colorValue(kZVColorSpaceXYZ, found)) {
            auto xyz = std::make_unique<ZVCT::XYZColorValue>();
            const auto type
                = static_cast<ZVMeasurementType>(measurementTypeForIlluminationMode(measured.measurementCondition()));
            if (!spectral->convertTo(*xyz, type) || !measured.addColorValue(xyz.get())) {
                displayLog()->error(VELQUOR_LOCATION,
                    QStringLiteral("BaseDisplayController::processMeasurements(): Convert-Spectral-to-XYZ failed."));
                return false;
            }
            // After a successful add the value belongs to measured, so the unique_ptr must let go
            // of it or it would be deleted twice. On the failure path above it is still owned here
            // and is freed on return.
            xyz.release();
        }
    }
    // Looked up again instead of reusing the converted object, so that measured and converted XYZ
    // values take the same way from here.
    ZVCT::XYZColorValue* xyz = nullptr;
    if (measured.colorValue(kZVColorSpaceXYZ, found) && found && found->toXYZ(xyz)) {
        auto yxy = std::make_unique<ZVCT::YxyColorValue>();
        if (!xyz->convertTo(*yxy) || !measured.addColorValue(yxy.get())) {
            displayLog()->error(VELQUOR_LOCATION,
                QStringLiteral("BaseDisplayController::processMeasurements(): Convert-XYZ-to-Yxy failed."));
            return false;
        }
        yxy.release();
    }
    return true;
}

// Steps that need no work for this display report success, while requests it cannot carry out
// return false.
bool BaseDisplayController::setCurrentDisplay(int&) { return true; }
bool BaseDisplayController::cancelCalibration() { return false; }
bool BaseDisplayController::closeCurrentDisplay() { return true; }
void BaseDisplayController::observerDone(ZVCT::YxyColorValue*) { }
void BaseDisplayController::startLuminanceCalibration(double) { }
bool BaseDisplayController::setCalibrationPath(const QString&) { return true; }
// From here to gamma(double&) the queries return false and leave their argument untouched, so a
// caller must test the result before using the value.
bool BaseDisplayController::calibrationPath(QString&) { return false; }
bool BaseDisplayController::profileName(QString&) { return false; }
bool BaseDisplayController::colorSpaceName(QString&) { return false; }
bool BaseDisplayController::whitePointName(QString&) { return false; }
bool BaseDisplayController::whitePoint(double&, double&) { return false; }
bool BaseDisplayController::redPrimary(double&, double&) { return false; }
bool BaseDisplayController::greenPrimary(double&, double&) { return false; }
bool BaseDisplayController::bluePrimary(double&, double&) { return false; }
bool BaseDisplayController::colorMatrix(std::vector<double>&) { return false; }
bool BaseDisplayController::isNativeLuminance(QString&) { return false; }
bool BaseDisplayController::luminance(double&) { return false; }
bool BaseDisplayController::isGammaSrgb(QString&) { return false; }
bool BaseDisplayController::gamma(double&) { return false; }
// A bit mask as read by limitedPrimariesText; 0 means that no primary is limited.
int BaseDisplayController::limitedPrimaries() { return 0; }

// Turns the mask into a sentence for the user: bit 1 is red, 2 green and 4 blue. A mask of 2 names
// green alone, 5 gives "red and blue" and 7 "red, green and blue". With none of the three bits set
// the result is a null string.
QString BaseDisplayController::limitedPrimariesText(int mask)
{
    QStringList names;
    if (mask & 1)
        names << tr("red");
    if (mask & 2)
        names << tr("green");
    if (mask & 4)
        names << tr("blue");
    if (names.isEmpty())
        return QString();
    // One name and several names have separate full sentences, because singular and plural cannot
    // be translated from shared pieces.
    if (names.size() == 1)
        return tr("The panel cannot show the target's %1 primary, so the monitor shows it as near as the "
                  "panel's gamut allows.")
            .arg(names.front());
    // At least two names are left here, so taking the last one never empties the list: for 7,
    // "blue" is taken and "red, green" is joined.
    const QString last = names.takeLast();
    return tr("The panel cannot show the target's %1 and %2 primaries, so the monitor shows them as near as "
              "the panel's gamut allows.")
        .arg(names.join(QStringLiteral(", ")), last);
}
// Ask this before saving: saveCalibration returns true here without writing anything.
bool BaseDisplayController::isSaveCalibrationSupported() const { return false; }
bool BaseDisplayController::saveCalibration(const QString&) { return true; }
bool BaseDisplayController::isUsingContrastAdjustment() { return true; }
bool BaseDisplayController::saveState(const QString&) { return true; }
bool BaseDisplayController::loadState(const QString&) { return true; }
bool BaseDisplayController::isCalibrationLoaded() { return false; }
bool BaseDisplayController::findCalibrationFiles(const QString&, const QString&, QList<QFileInfo>&) { return false; }
bool BaseDisplayController::sendCalibration() { return false; }
bool BaseDisplayController::cancelSendCalibration() { return false; }
// False from this or setSaturation stops the workflow's running hue and saturation sequence.
bool BaseDisplayController::setHue(int, float) { return false; }
bool BaseDisplayController::setSaturation(int, float) { return false; }
bool BaseDisplayController::sendPreset() { return false; }
bool BaseDisplayController::getHueSaturation(std::vector<unsigned char>&) { return false; }
// The numbers are left unset; isHueSaturationSupported takes the false as no support for the
// editor.
bool BaseDisplayController::firmwareVersion(int&, int&) { return false; }
bool BaseDisplayController::isFirmwareVersionSupported() { return false; }
bool BaseDisplayController::disableOsdControls() { return false; }
// The advanced editor passes this result on in sgEditingDoneFinished.
bool BaseDisplayController::enableOsdControls() { return false; }
bool BaseDisplayController::isWorking() const { return false; }
// Nothing in this class changes the monitor, so there is nothing to put back and the state below
// is AsItWas.
bool BaseDisplayController::putBackMonitorAfterRun() { return true; }
eMonitorBack BaseDisplayController::monitorBackAfterRun() const { return eMonitorBack::AsItWas; }
void BaseDisplayController::keepMonitorAfterRun() { }
bool BaseDisplayController::confirmLeaveCalibratedMonitor(QWidget*) { return true; }
bool BaseDisplayController::scan(const QString&, std::vector<unsigned short>&) { return false; }
bool BaseDisplayController::setCurrentDisplayDirect(const QString&, int) { return false; }
void BaseDisplayController::setStatusView(CalibrationStatusView*) { }

// A code of 0 means there is no number worth showing: 5 gives the text with "(error 5)", 0 the one
// without.
QString BaseDisplayController::calibrationFailureReason(int statusCode) const
{
    return statusCode != 0 ? tr("The display could not calibrate itself (error %1).").arg(statusCode)
                           : tr("The display could not calibrate itself.");
}

QString BaseDisplayController::displayControlRefusal()
{
    return QString();
}

// The result tells whether to stop, not whether the failure was solved: OK returns false and the
// run goes on in software, any other answer returns true and ends the measurements. The widget
// passed in is not used; the prompt is placed over the active window.
bool BaseDisplayController::handleCalibrationFailure(QWidget*, int statusCode)
{
    // Fetched once, so that the log and the prompt give the same reason.
    const QString reason = calibrationFailureReason(statusCode);
    displayLog()->error(VELQUOR_LOCATION, QStringLiteral("Hardware calibration failed: %1").arg(reason));
    const QString text = tr("%1\n\nClick OK to calibrate the display in software instead: the profile's video card "
                            "curves bring it to the target.\n\nClick Cancel to end the measurements.")
                             .arg(reason);
    const QMessageBox::StandardButton answer = PromptService::instance()->prompt(QApplication::activeWindow(),
        QMessageBox::Warning, Customization::getInstance()->applicationName(), text,
        QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
    return answer != QMessageBox::Ok;
}

bool BaseDisplayController::setConstantBrightness(bool) { return false; }
bool BaseDisplayController::resetUniformity() { return true; }

// This and the grid variant refuse the measurements, in line with applyUniformityCorrection, which
// also returns false. resetUniformity can report success since no correction is kept here.
bool BaseDisplayController::setUniformityPrimaryMeasurements(const QVector<_ZVColor*>&, const QVector<_ZVColor*>&)
{
    return false;
}

bool BaseDisplayController::setUniformityGridMeasurements(
    int, int, const QVector<_ZVColor*>&, const QVector<_ZVColor*>&)
{
    return false;
}

bool BaseDisplayController::applyUniformityCorrection() { return false; }
bool BaseDisplayController::testApplyColorSpace() { return false; }
bool BaseDisplayController::finalizeCalibration() { return false; }

// The one place that emits the signal; offline steps, mode changes and measuring errors all end
// here.
void BaseDisplayController::deviceOffScreen()
{
    emit sgDeviceOffScreen();
}

// Only logs the status code; neither success nor failure has a further effect here.
void BaseDisplayController::onSendCalibrationFinished(int statusCode)
{
    displayLog()->debug(
        VELQUOR_LOCATION, QStringLiteral("BaseDisplayController::onSendCalibrationFinished(%1)").arg(statusCode));
}

void BaseDisplayController::updateProgress(int) { }
void BaseDisplayController::updateMessage(int) { }
