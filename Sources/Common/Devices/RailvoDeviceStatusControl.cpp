/*
 * Shows the Railvo table's state on the strip. Two sources feed the filter layer: the measuring
 * mode and the controller's illumination mode. A full refresh applies the mode first and the
 * illumination last, so the illumination decides; a mere mode change applies only the first.
 * Errors and calibration results refresh the state and then write the status line.
 */
#include "RailvoDeviceStatusControl.h"

#include "Customization.h"
#include "DeviceConstants.h"
#include "DeviceController.h"
#include "Logger.h"

using namespace ZevrinDevice;

RailvoDeviceStatusControl::RailvoDeviceStatusControl(QWidget* parent)
    : DeviceStatusControlBase(parent)
    , m_instrument(picture("DSD-Railvo-332x92.png"))
{
    setBarcodeImage(QPixmap());
    deviceNotFound();
}

void RailvoDeviceStatusControl::showCalibrationStatus(int status)
{
    showCalibrationState(status, tr("Device ready"), tr("Device not calibrated"));
}

void RailvoDeviceStatusControl::showModeImage(const std::string& mode)
{
    // Besides the mode picture, each known mode sets the filter layer: plain spot clears it, the
    // dual modes show the M012 badge, and plain scanning shows "UV included".
    if (mode == kZVDeviceModeSpotReflectance) {
        setModeImage(m_spot);
        setFilterImages(QPixmap(), QPixmap());
    } else if (mode == kZVDeviceModeSpotReflectanceDual) {
        setModeImage(m_spot);
        setFilterImages(QPixmap(), m_m012);
    } else if (mode == kZVDeviceModeScanningReflectance) {
        setModeImage(m_singleScan);
        setFilterImages(QPixmap(), m_uvIncluded);
    } else if (mode == kZVDeviceModeScanningReflectanceDual) {
        setModeImage(m_singleScan);
        setFilterImages(QPixmap(), m_m012);
    } else {
        setModeImage(QPixmap());
    }
}

void RailvoDeviceStatusControl::deviceBecameReady(DeviceController* controller)
{
    const int mode = controller->illuminationMode();
    // Illumination 2 shows the UV cut badge and 0 the UV included one; another value, 1 for
    // example, clears the layer and is logged as an error.
    if (mode == 2) {
        setFilterImages(QPixmap(), m_uvCut);
    } else if (mode == 0) {
        setFilterImages(QPixmap(), m_uvIncluded);
    } else {
        setFilterImages(QPixmap(), QPixmap());
        Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("Logger.txt"))
            ->error(VELQUOR_LOCATION,
                QStringLiteral("RailvoDeviceStatusControl::deviceBecameReady(): Unsupported illumination mode %1.")
                    .arg(mode));
    }
}

void RailvoDeviceStatusControl::updateDeviceState(DeviceController* controller)
{
    showModeImage(controller->mode());
    showCalibrationStatus(controller->calibrationStatus());
    // Last on purpose of effect: its filter picture replaces the one showModeImage has just set.
    // In dual scanning with illumination 0, the M012 badge gives way to "UV included".
    deviceBecameReady(controller);
}

void RailvoDeviceStatusControl::deviceNotFound()
{
    setDeviceImage(m_noDevice);
    setTitleAndCalibrationImage(tr("Railvo not found"), QPixmap());
    showAbsentHint(tr("please connect your measurement instrument to your computer."));
    setFilterImages(QPixmap(), QPixmap());
    setModeImage(QPixmap());
    setWarningImage(QPixmap());
    setStandardImage(QPixmap());
}

void RailvoDeviceStatusControl::deviceAttached(DeviceController* controller)
{
    setDeviceImage(m_instrument);
    setStandardImage(m_standard);
    // The "not found" title and hint go; the calibration state below names the state when known.
    setTitle(tr("Railvo"));
    // Before clearDeviceError, which writes the text stored here.
    showFoundInstrument(tr("Railvo"), controller);
    clearDeviceError();
    deviceBecameReady(controller);
    updateDeviceState(controller);
}

void RailvoDeviceStatusControl::modeChanged(DeviceController* controller)
{
    // Leaves the filter picture to the mode alone; the illumination mode is not asked here.
    showModeImage(controller->mode());
}

void RailvoDeviceStatusControl::deviceFailed(DeviceController* controller, int code)
{
    // Codes of 0 and below are no failure and change nothing.
    if (code <= 0)
        return;
    updateDeviceState(controller);
    showDeviceError(code);
}

void RailvoDeviceStatusControl::calibrationStarted()
{
    setStatusText(tr("Calibrating device..."));
}

void RailvoDeviceStatusControl::calibrationFinished(DeviceController* controller, int code)
{
    // Done for success and failure alike, so badge, mode and filters match the controller even
    // when the calibration failed.
    updateDeviceState(controller);
    if (code <= 0) {
        // Replaces "Calibrating device..." with the found text and removes a warning left from
        // before.
        clearDeviceError();
        showCalibrationStatus(controller->calibrationStatus());
        return;
    }
    setStatusText(tr("...error with calibration"));
}

void RailvoDeviceStatusControl::measurementStarted()
{
    // Stays until another event writes the line; the found text is kept for that.
    setStatusText(tr("...measuring"));
}
