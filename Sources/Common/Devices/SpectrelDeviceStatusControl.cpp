/*
 * Shows the state of the hand-held instrument by reading it from the controller at each event
 * rather than keeping a copy. Attaching, a mode change and a failure all pass through
 * showModeImage(), which picks the mode picture and, for the plain reflectance modes, leaves the
 * filter picture to deviceBecameReady(). The virtual title, name and picture methods are the
 * points where a derived panel steps in.
 */
#include "SpectrelDeviceStatusControl.h"

#include "Customization.h"
#include "DeviceConstants.h"
#include "Logger.h"
#include "SpectrelDeviceController.h"

using namespace ZevrinDevice;

// Virtual calls made during construction reach this class's versions, so deviceNotFound() shows
// this class's title even when a derived panel is being built.
SpectrelDeviceStatusControl::SpectrelDeviceStatusControl(QWidget* parent)
    : DeviceStatusControlBase(parent)
    , m_secondGeneration(picture("DSD-Spectrel2-332x92.png"))
    , m_firstGeneration(picture("DSD-Spectrel-332x92.png"))
{
    setBarcodeImage(QPixmap());
    deviceNotFound();
}

QString SpectrelDeviceStatusControl::notFoundTitle() const
{
    return tr("Spectrel not found");
}

QString SpectrelDeviceStatusControl::instrumentName() const
{
    return tr("Spectrel");
}

// A null controller or one of another type fails the cast and gives "Spectrel".
QString SpectrelDeviceStatusControl::displayNameOf(const DeviceController* controller)
{
    auto* spectrel = dynamic_cast<const SpectrelDeviceController*>(controller);
    return spectrel && spectrel->hasRevisionEOrLater() ? tr("Spectrel 2") : tr("Spectrel");
}

void SpectrelDeviceStatusControl::showDeviceImage(DeviceController* controller)
{
    QPixmap image;
    if (auto* spectrel = dynamic_cast<SpectrelGen2DeviceController*>(controller))
        image = spectrel->hasRevisionEOrLater() ? m_secondGeneration : m_firstGeneration;
    setDeviceImage(image);
}

void SpectrelDeviceStatusControl::showCalibrationStatus(int status)
{
    showCalibrationState(status, tr("Device ready"), tr("Device not calibrated"));
}

// Every branch sets both the mode and the filter layers, so nothing of the previous mode stays
// behind. The dual modes show the M012 picture whatever the illumination mode is.
void SpectrelDeviceStatusControl::showModeImage(DeviceController* controller)
{
    const std::string mode = controller->mode();
    if (mode == kZVDeviceModeSpotEmission) {
        setModeImage(m_screen);
        setFilterImages(QPixmap(), QPixmap());
    } else if (mode == kZVDeviceModeSpotReflectance) {
        setModeImage(m_spot);
        deviceBecameReady(controller);
    } else if (mode == kZVDeviceModeSpotReflectanceDual) {
        setModeImage(m_spot);
        setFilterImages(QPixmap(), m_m012);
    } else if (mode == kZVDeviceModeSpotAmbientLight) {
        setModeImage(m_ambient);
        setFilterImages(QPixmap(), QPixmap());
    } else if (mode == kZVDeviceModeScanningReflectance) {
        setModeImage(m_singleScan);
        deviceBecameReady(controller);
    } else if (mode == kZVDeviceModeScanningReflectanceDual) {
        setModeImage(m_dualScan);
        setFilterImages(QPixmap(), m_m012);
    } else {
        setModeImage(QPixmap());
        setFilterImages(QPixmap(), QPixmap());
    }
}

// Mode 2 shows the UV-cut picture and mode 0 the UV-included one. Any other value, for example -1,
// clears both filter layers and writes an error to the log.
void SpectrelDeviceStatusControl::deviceBecameReady(DeviceController* controller)
{
    const int mode = controller->illuminationMode();
    if (mode == 2) {
        setFilterImages(QPixmap(), m_uvCut);
    } else if (mode == 0) {
        setFilterImages(QPixmap(), m_uvIncluded);
    } else {
        setFilterImages(QPixmap(), QPixmap());
        Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("Logger.txt"))
            ->error(VELQUOR_LOCATION,
                QStringLiteral("SpectrelDeviceStatusControl::deviceBecameReady(): Unsupported illumination mode %1.")
                    .arg(mode));
    }
}

void SpectrelDeviceStatusControl::deviceNotFound()
{
    forgetFoundInstrument();
    setDeviceImage(m_noDevice);
    setTitleAndCalibrationImage(notFoundTitle(), QPixmap());
    showAbsentHint(tr("please connect your measurement instrument to your computer."));
    setFilterImages(QPixmap(), QPixmap());
    setModeImage(QPixmap());
    // -1 hides the page number and its icon; 0 would show them.
    setPageNumber(-1);
    setWarningImage(QPixmap());
    setStandardImage(QPixmap());
}

void SpectrelDeviceStatusControl::deviceAttached(DeviceController* controller)
{
    showDeviceImage(controller);
    setStandardImage(m_standard);
    // The instrument found, by its own generation: the lighting page's panel is the first generation's.
    showFoundInstrument(
        dynamic_cast<SpectrelDeviceController*>(controller) ? displayNameOf(controller) : instrumentName(), controller);
    // Clearing the error also brings the "Found: ..." line back, so the instrument has to be named
    // first.
    clearDeviceError();
    // showModeImage() must come second: in a dual mode it replaces the illumination picture set
    // here with M012, and in emission or ambient mode it clears it.
    deviceBecameReady(controller);
    showModeImage(controller);
    showCalibrationStatus(controller->calibrationStatus());
}

void SpectrelDeviceStatusControl::modeChanged(DeviceController* controller)
{
    showModeImage(controller);
    showCalibrationStatus(controller->calibrationStatus());
}

void SpectrelDeviceStatusControl::deviceFailed(DeviceController* controller, int code)
{
    if (code <= 0)
        return;
    // Mode and calibration are refreshed first, so that the error is the last thing written.
    showModeImage(controller);
    showCalibrationStatus(controller->calibrationStatus());
    showDeviceError(code);
}

void SpectrelDeviceStatusControl::calibrationStarted()
{
    // Only the message changes; title and calibration picture follow when the status changes or
    // the calibration ends.
    setStatusText(tr("Calibrating device..."));
}

void SpectrelDeviceStatusControl::calibrationFinished(DeviceController* controller, int code)
{
    // Zero and negative codes count as success. A failure changes only the message, and the hint
    // about the white tile is given from revision E on.
    if (code <= 0) {
        clearDeviceError();
        showCalibrationStatus(controller->calibrationStatus());
        return;
    }
    auto* spectrel = dynamic_cast<SpectrelDeviceController*>(controller);
    if (spectrel && spectrel->hasRevisionEOrLater())
        setStatusText(tr("...error during calibration. Make sure the white tile protector is in the open position and "
                         "white tile is clean."));
    else
        setStatusText(tr("...error during calibration."));
}

void SpectrelDeviceStatusControl::calibrationStatusChanged(DeviceController* controller, int)
{
    // The status is read from the controller; the one passed in is not used.
    showCalibrationStatus(controller->calibrationStatus());
}
