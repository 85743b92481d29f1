/*
 * Leads the spectrophotometer from attachment through mode switch and calibration to a reading,
 * and turns that reading into XYZ and Yxy. The controller announces numbered steps, and
 * stepDidChange answers each with a page or with a command that moves the sequence on. Subclasses
 * supply the required mode and the calibration page. Calibration runs from onCalibrateDevice to
 * calibrationDidFinish, with m_calibrating set in between so that didFail keeps quiet. A reading
 * ends in m_measured and m_valid, which showValidity then presents.
 */
#include "SpectrelDisplayMeasurementBase.h"

#include <QPushButton>

#include <algorithm>
#include <memory>

#include "ChromaticityWidget.h"
#include "Customization.h"
#include "DeviceConstants.h"
#include "DeviceStatusControlBase.h"
#include "Logger.h"
#include "PaperWhite.h"
#include "SpectralColorValue.h"
#include "SpectrelDeviceStatusControl.h"
#include "WorkflowSettings.h"
#include "WorkspaceUtilities.h"
#include "XYZColorValue.h"
#include "YxyColorValue.h"
#include "ui_SpectrelDisplayMeasurementBaseForm.h"

namespace {

// The application name is joined to the file name without a separator: a name of "App" gives
// "AppDisplayLogger.txt".
Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

} // namespace

// The emissive condition later decides how a spectrum is converted to XYZ, so it is set here and
// again after each reset of m_measured.
SpectrelDisplayMeasurementBase::SpectrelDisplayMeasurementBase(bool easyWorkflow, bool white, QWidget*)
    : DeviceDisplayMeasurementBase(
        easyWorkflow, white, new SpectrelDeviceStatusControl, ZevrinDevice::kZVDeviceIdentifierSpectrel)
{
    m_measured.setMeasurementCondition(eIlluminationEmissive);
}

// Null when there is no controller or it is of another kind, so callers test the result before
// use.
ZevrinDevice::SpectrelDeviceController* SpectrelDisplayMeasurementBase::spectrelController() const
{
    return dynamic_cast<ZevrinDevice::SpectrelDeviceController*>(controller());
}

bool SpectrelDisplayMeasurementBase::isSecondGeneration() const
{
    ZevrinDevice::SpectrelDeviceController* spectrel = spectrelController();
    return spectrel && spectrel->isAttached() && spectrel->hasRevisionEOrLater();
}

// A second connection would make Qt run onCalibrateDevice twice per click, so the button is
// connected only while m_attached is false. The flag is read before the base does its own
// connecting.
void SpectrelDisplayMeasurementBase::connectDevice()
{
    if (!m_attached)
        connect(ui()->calibrateButton, &QPushButton::clicked, this, &SpectrelDisplayMeasurementBase::onCalibrateDevice);
    DeviceDisplayMeasurementBase::connectDevice();
}

void SpectrelDisplayMeasurementBase::disconnectDevice()
{
    if (m_attached)
        disconnect(
            ui()->calibrateButton, &QPushButton::clicked, this, &SpectrelDisplayMeasurementBase::onCalibrateDevice);
    DeviceDisplayMeasurementBase::disconnectDevice();
}

void SpectrelDisplayMeasurementBase::clearDeviceCalibration()
{
    if (ZevrinDevice::SpectrelDeviceController* spectrel = spectrelController())
        spectrel->clearCalibration(true);
}

void SpectrelDisplayMeasurementBase::restartDeviceSequence()
{
    if (ZevrinDevice::SpectrelDeviceController* spectrel = spectrelController())
        spectrel->restartSequence();
}

bool SpectrelDisplayMeasurementBase::isAmbientModeAvailable() const
{
    ZevrinDevice::DeviceController* c = controller();
    if (!c)
        return false;
    const std::vector<std::string> modes = c->modes();
    return std::find(modes.begin(), modes.end(), ZevrinDevice::kZVDeviceModeSpotAmbientLight) != modes.end();
}

QString SpectrelDisplayMeasurementBase::saveFolder() const
{
    return WorkspaceUtilities::getSpectrelAmbientMeasurementsFolder();
}

// Availability is sent after the base has taken in the instrument, because it is read from the
// current controller's list of modes.
void SpectrelDisplayMeasurementBase::deviceReady(ZevrinDevice::DeviceController* c)
{
    DeviceDisplayMeasurementBase::deviceReady(c);
    emit sgAmbientModeAvailable(isAmbientModeAvailable());
}

void SpectrelDisplayMeasurementBase::showMeasurementPage()
{
    ui()->deviceStackedWidget->setCurrentWidget(ui()->measurementPage);
    ui()->measurementStackedWidget->show();
}

// Serves the button, calibrateDevice and the retries alike. The wait cursor and the two disabled
// buttons last until calibrationDidFinish undoes them.
void SpectrelDisplayMeasurementBase::onCalibrateDevice()
{
    setWaitCursor(true);
    ui()->calibrateButton->setEnabled(false);
    ui()->cancelCalibrationButton->setEnabled(false);
    if (ZevrinDevice::SpectrelDeviceController* spectrel = spectrelController())
        spectrel->calibrateBlack();
}

// The mode is compared once on entry, so a switch requested below counts only from the next
// notification. With a wrong mode at step 2, for example, the sequence restarts, and at step 200
// the mode is changed; once it matches, step 200 begins the sequence and step 2 shows the
// calibration page.
void SpectrelDisplayMeasurementBase::stepDidChange(ZevrinDevice::DeviceController* c, int step)
{
    auto* spectrel = dynamic_cast<ZevrinDevice::SpectrelDeviceController*>(c);
    if (!spectrel)
        return;
    const std::string required = requiredMode();
    const bool rightMode = spectrel->mode() == required;
    switch (step) {
    case 0:
        showNotFound();
        break;
    case 1:
        deviceReady(c);
        // Another listener may have moved the sequence on already.
        if (c->currentStep() == 1)
            c->beginSequence();
        break;
    case 2:
        if (!rightMode) {
            spectrel->restartSequence();
        } else {
            if (deviceStatusControl())
                deviceStatusControl()->deviceAttached(c);
            showCalibrationPage(c);
        }
        break;
    case 3:
        // Measuring needs both the right mode and no pending request to clear the calibration;
        // otherwise the sequence starts over, and step 201 serves the request.
        if (!WorkflowSettings::instance()->needToClearCalibration() && rightMode) {
            if (deviceStatusControl())
                deviceStatusControl()->deviceAttached(c);
            showMeasurementPage();
        } else {
            spectrel->restartSequence();
        }
        break;
    case 4:
        spectrel->restartSequence();
        break;
    case 6:
        // An instrument without the required mode gets the error page instead of a restart, since
        // restarting could never bring it into that mode. If the mode is right and no clearing is
        // pending, nothing is done.
        if (c->hasMode(required)) {
            if (!rightMode || WorkflowSettings::instance()->needToClearCalibration())
                spectrel->restartSequence();
        } else {
            ui()->deviceStackedWidget->setCurrentWidget(ui()->errorPage);
        }
        break;
    case 200:
        if (!rightMode)
            spectrel->changeMode(required);
        else
            c->beginSequence();
        break;
    case 201: {
        WorkflowSettings* settings = WorkflowSettings::instance();
        const bool clear = settings->needToClearCalibration();
        // The request is withdrawn before the controller is called, so it is served once; left
        // standing, it would make steps 3 and 6 restart the sequence each time. clearCalibration
        // is called in either case, with the former request as its argument.
        settings->setNeedToClearCalibration(false);
        spectrel->clearCalibration(clear);
        break;
    }
    default:
        break;
    }
}

void SpectrelDisplayMeasurementBase::measurementDidBegin(ZevrinDevice::DeviceController* c, bool)
{
    if (c && c->currentStep() == 6)
        c->beginSequence();
}

// Repeats the locking of onCalibrateDevice because a calibration can also be started with the
// button on the instrument.
void SpectrelDisplayMeasurementBase::calibrationDidBegin(ZevrinDevice::DeviceController*)
{
    setWaitCursor(true);
    ui()->calibrateButton->setEnabled(false);
    ui()->cancelCalibrationButton->setEnabled(false);
    m_calibrating = true;
}

void SpectrelDisplayMeasurementBase::calibrationStatusDidChange(ZevrinDevice::DeviceController* c, int status)
{
    if (deviceStatusControl())
        deviceStatusControl()->calibrationStatusChanged(c, status);
    if (status == 0)
        ui()->deviceStackedWidget->setCurrentWidget(ui()->calibrationPage);
}

void SpectrelDisplayMeasurementBase::modeDidChange(ZevrinDevice::DeviceController* c, const std::string&)
{
    if (deviceStatusControl())
        deviceStatusControl()->modeChanged(c);
}

// Failures during calibration or at step 2 are dropped here, because calibrationDidFinish reports
// a failed calibration itself, after the last retry.
void SpectrelDisplayMeasurementBase::didFail(ZevrinDevice::DeviceController* c, int code)
{
    if (m_calibrating || (c && c->currentStep() == 2))
        return;
    if (deviceStatusControl())
        deviceStatusControl()->deviceFailed(c, code);
}

// Retries a failed calibration or closes it. With a limit of 3, the first three failures raise the
// counter to 1, 2 and 3 and calibrate again; a fourth finds 3 < 3 false and is reported. A retry
// leaves early, so m_calibrating stays set and the buttons stay disabled between attempts.
void SpectrelDisplayMeasurementBase::calibrationDidFinish(ZevrinDevice::DeviceController* c, int retry, int code)
{
    if (!dynamic_cast<ZevrinDevice::SpectrelDeviceController*>(c))
        return;
    setWaitCursor(false);
    // A failing instrument is asked again a few times, not for ever.
    if (code != 0 && retry && m_calibrationRetries < kMaxCalibrationRetries) {
        ++m_calibrationRetries;
        onCalibrateDevice();
        return;
    }
    // Cleared after success and final failure alike, so the next calibration has its full number
    // of retries and didFail reports again.
    m_calibrationRetries = 0;
    m_calibrating = false;
    if (code != 0) {
        if (deviceStatusControl())
            deviceStatusControl()->deviceFailed(c, code);
    } else {
        c->beginSequence();
        if (deviceStatusControl())
            deviceStatusControl()->calibrationFinished(c, 0);
    }
    ui()->calibrateButton->setEnabled(true);
    ui()->cancelCalibrationButton->setEnabled(true);
}

// Only the first measurement is used. A spectrum is required; XYZ and Yxy are taken from the
// reading if it has them, otherwise XYZ is computed from the spectrum and Yxy from XYZ.
void SpectrelDisplayMeasurementBase::didReceiveMeasurements(
    ZevrinDevice::DeviceController* c, const std::vector<ZevrinDevice::Measurement>& measurements)
{
    ui()->measurementStackedWidget->setCurrentWidget(ui()->shoeSolePage);
    if (!c)
        return;
    if (!dynamic_cast<ZevrinDevice::SpectrelDeviceController*>(c)) {
        showValidity();
        return;
    }
    m_measured.reset();
    m_measured.setMeasurementCondition(eIlluminationEmissive);
    // The empty test must come first, as front() on an empty vector is undefined.
    if (measurements.empty() || !m_measured.addColorValues(measurements.front())) {
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral(
                "SpectrelDisplayMeasurementBase::deviceControllerDidReceiveMeasurement(): addColorValue() failed."));
        return;
    }
    ZVCT::ColorValue* found = nullptr;
    ZVCT::SpectralColorValue* spectral = nullptr;
    if (!m_measured.colorValue(kZVColorSpaceSpectral, found) || !found || !found->toSpectral(spectral) || !spectral) {
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral(
                "SpectrelDisplayMeasurementBase::deviceControllerDidReceiveMeasurement() --> Spectral values "
                "could not be found for measurement"));
        return;
    }
    ZVCT::XYZColorValue xyz;
    // Stays null when the reading brought no XYZ, which later tells that the computed value has to
    // be added; heldYxy works the same way.
    ZVCT::XYZColorValue* heldXyz = nullptr;
    if (m_measured.colorValue(kZVColorSpaceXYZ, found) && found && found->toXYZ(heldXyz) && heldXyz) {
        xyz = *heldXyz;
    } else if (!spectral->convertTo(
                   xyz, ZVMeasurementType(measurementTypeForIlluminationMode(m_measured.measurementCondition())))) {
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral("SpectrelDisplayMeasurementBase::deviceControllerDidReceiveMeasurement() --> Error "
                           "converting spectral to XYZ"));
        return;
    }
    ZVCT::YxyColorValue yxy;
    ZVCT::YxyColorValue* heldYxy = nullptr;
    if (m_measured.colorValue(kZVColorSpaceYxy, found) && found && found->toYxy(heldYxy) && heldYxy) {
        yxy = *heldYxy;
    } else if (!xyz.convertTo(yxy)) {
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral("SpectrelDisplayMeasurementBase::deviceControllerDidReceiveMeasurement() --> Error "
                           "converting XYZ to Yxy"));
        return;
    }
    // The values go to the widget before acceptsReading judges them, so it receives those of a
    // rejected reading too.
    ui()->chromaticityWidget->setLuminance(yxy.Y());
    ui()->chromaticityWidget->setWhitePoint(yxy.x(), yxy.y(), Qt::black);
    if (acceptsReading(yxy)) {
        // The copy is released only once m_measured has accepted it; if adding fails, the
        // unique_ptr still owns and deletes it.
        if (!heldXyz) {
            auto copy = std::make_unique<ZVCT::XYZColorValue>(xyz);
            if (m_measured.addColorValue(copy.get()))
                copy.release();
        }
        if (!heldYxy) {
            auto copy = std::make_unique<ZVCT::YxyColorValue>(yxy);
            if (m_measured.addColorValue(copy.get()))
                copy.release();
        }
        m_valid = true;
    } else {
        // A rejected reading is removed, so m_measured does not keep values that were not
        // accepted.
        m_measured.reset();
        m_measured.setMeasurementCondition(eIlluminationEmissive);
        m_valid = false;
    }
    showValidity();
}
