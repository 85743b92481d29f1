/*
 * Turns controller events into the layers and texts of the Lumivar strip. The panel starts in the
 * absent state; deviceAttached fills it, and later events read mode and calibration status afresh
 * from the controller. Nothing is kept between events except what the base class holds for the
 * status line.
 */
#include "LM3DeviceStatusControl.h"

#include "DeviceConstants.h"
#include "DeviceController.h"

using namespace ZevrinDevice;

LM3DeviceStatusControl::LM3DeviceStatusControl(QWidget* parent)
    : DeviceStatusControlBase(parent)
    , m_instrument(picture("DSD-Lumivar3-332x92.png"))
{
    setBarcodeImage(QPixmap());
    // Runs this class's version, as the base part and m_instrument are complete by now.
    deviceNotFound();
}

void LM3DeviceStatusControl::showCalibrationStatus(int status)
{
    showCalibrationState(status, tr("Device ready"), tr("Device not calibrated"));
}

void LM3DeviceStatusControl::showModeImage(const std::string& mode)
{
    // The modes are exclusive, so one picture layer is enough; an unknown mode clears it.
    if (mode == kZVDeviceModeSpotEmission)
        setModeImage(m_screen);
    else if (mode == kZVDeviceModeSpotReflectance)
        setModeImage(m_spot);
    else if (mode == kZVDeviceModeSpotAmbientLight)
        setModeImage(m_ambient);
    else if (mode == kZVDeviceModeScanningReflectance)
        setModeImage(m_singleScan);
    else
        setModeImage(QPixmap());
}

void LM3DeviceStatusControl::deviceNotFound()
{
    // Otherwise a later clearDeviceError would bring back the name of an instrument that is gone.
    forgetFoundInstrument();
    setDeviceImage(m_noDevice);
    setTitleAndCalibrationImage(tr("Lumivar not found"), QPixmap());
    showAbsentHint(tr("please connect your measurement instrument to your computer."));
    setFilterImages(QPixmap(), QPixmap());
    setModeImage(QPixmap());
    setPageNumber(-1);
    setWarningImage(QPixmap());
    setStandardImage(QPixmap());
}

void LM3DeviceStatusControl::deviceAttached(DeviceController* controller)
{
    setDeviceImage(m_instrument);
    setStandardImage(m_standard);
    showFoundInstrument(tr("Lumivar"), controller);
    // Must follow showFoundInstrument: it takes away an old warning and writes the found text
    // stored there.
    clearDeviceError();
    showModeImage(controller->mode());
    showCalibrationStatus(controller->calibrationStatus());
}

void LM3DeviceStatusControl::modeChanged(DeviceController* controller)
{
    showModeImage(controller->mode());
    showCalibrationStatus(controller->calibrationStatus());
}

void LM3DeviceStatusControl::deviceFailed(DeviceController* controller, int code)
{
    // Only positive codes are failures; 0 and below leave the strip as it is.
    if (code <= 0)
        return;
    showModeImage(controller->mode());
    showCalibrationStatus(controller->calibrationStatus());
    showDeviceError(code);
}

void LM3DeviceStatusControl::calibrationStarted()
{
    setStatusText(tr("Calibrating device..."));
}

void LM3DeviceStatusControl::calibrationFinished(DeviceController* controller, int code)
{
    if (code <= 0) {
        // Puts the found text back in place of "Calibrating device...".
        clearDeviceError();
        showCalibrationStatus(controller->calibrationStatus());
        return;
    }
    setStatusText(tr("...error with calibration"));
}

void LM3DeviceStatusControl::calibrationStatusChanged(DeviceController* controller, int)
{
    // Takes the controller's present status, not the one delivered with the event.
    showCalibrationStatus(controller->calibrationStatus());
}
