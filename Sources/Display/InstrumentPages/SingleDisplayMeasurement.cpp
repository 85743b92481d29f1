/*
 * Prepares an instrument for measuring a display and tells the surrounding step how far it has
 * got, without using any reading itself. Two panels share this job, one per instrument, and both
 * redraw their picture through afterModeChange on ready, show, resize and a projector switch.
 * Controller news reaches the base classes, which call back into the overrides here for the page
 * to show and the mode to require. Results leave by two signals, sgDeviceModeChanged and
 * sgDeviceCalibrationChanged, while the status control, where there is one, gets the short text.
 */
#include "SingleDisplayMeasurement.h"

#include <QLabel>
#include <QPushButton>

#include "DeviceConstants.h"
#include "DeviceController.h"
#include "DeviceStatusControlBase.h"
#include "ReflectionContainerWidget.h"
#include "Utilities.h"
#include "ui_SpectrelDisplayMeasurementBaseForm.h"

LM3DisplayMeasurement::LM3DisplayMeasurement(QWidget* unused)
    : LM3DisplayMeasurementBase(false, false, unused)
{
    ui()->cancelCalibrationButton->hide();
    m_rightModePicture = QPixmap(QStringLiteral(":/deviceimages/DevicePage_sm.png"));
    m_currentPicture = m_rightModePicture;
    ui()->secondDisplayMeasureReflWidget->setWidget(m_label2);
    // The form also carries controls for taking, keeping and saving a reading. They are hidden
    // because this panel's didReceiveMeasurements is empty, so a reading started here would lead
    // to nothing.
    for (QWidget* hidden :
        std::initializer_list<QWidget*> { ui()->whitePatchButton, ui()->measureButton, ui()->errMeasureWidget,
            ui()->keepMeasurementButton, ui()->saveButton, ui()->cancelMeasurementButton, ui()->line })
        hidden->hide();
}

void LM3DisplayMeasurement::setProjectorMode(bool projector)
{
    LM3DisplayMeasurementBase::setProjectorMode(projector);
    afterModeChange();
}

void LM3DisplayMeasurement::deviceReady(ZevrinDevice::DeviceController* c)
{
    ui()->deviceStackedWidget->setCurrentWidget(ui()->measurementPage);
    ui()->measurementStackedWidget->show();
    LM3DisplayMeasurementBase::deviceReady(c);
}

void LM3DisplayMeasurement::afterModeChange()
{
    // This panel always shows the instrument at the display; the diffuser guidance is the status panel's.
    showScaled(m_rightModePicture, m_scaled, m_label2, ui()->secondDisplayMeasureReflWidget);
}

void LM3DisplayMeasurement::resizeEvent(QResizeEvent* event)
{
    LM3DisplayMeasurementBase::resizeEvent(event);
    afterModeChange();
    Utilities::processDeviceEvents();
}

// QWidget's handler is called by name, so a showEvent in a class between is bypassed on purpose;
// calling the direct base instead would change who handles the focus.
void LM3DisplayMeasurement::showEvent(QShowEvent* event)
{
    // The Measurement step follows the application's focus itself.
    QWidget::showEvent(event);
    afterModeChange();
    Utilities::processDeviceEvents();
}

// The mode sent on is read from the controller, not from the argument, and a null controller is
// reported as an empty string.
void LM3DisplayMeasurement::modeDidChange(ZevrinDevice::DeviceController* c, const std::string&)
{
    if (deviceStatusControl())
        deviceStatusControl()->modeChanged(c);
    emit sgDeviceModeChanged(c ? QString::fromUtf8(c->mode().c_str()) : QString());
}

// The base runs first so that the page chosen here is the one left in front. Reaching this page is
// reported as calibrated; this class never sends false.
void LM3DisplayMeasurement::showMeasurementPage()
{
    LM3DisplayMeasurementBase::showMeasurementPage();
    ui()->measurementStackedWidget->setCurrentWidget(ui()->secondDisplayMeasurePage);
    if (deviceStatusControl())
        deviceStatusControl()->setStatusText(QString());
    emit sgDeviceCalibrationChanged(true);
}

std::string LM3DisplayMeasurement::requiredMode() const
{
    return ZevrinDevice::kZVDeviceModeSpotEmission;
}

QLabel* LM3DisplayMeasurement::instructionLabel() const
{
    return ui()->secondDisplayMeasureInstructionsLabel;
}

// No picture is loaded yet: which one fits depends on the attached instrument, so afterModeChange
// picks it later.
SpectrelDisplayMeasurement::SpectrelDisplayMeasurement(QWidget* unused)
    : SpectrelDisplayMeasurementBase(false, false, unused)
{
    ui()->cancelCalibrationButton->hide();
    m_label = makePictureLabel(ui()->secondDisplayCalReflWidget);
}

void SpectrelDisplayMeasurement::setProjectorMode(bool projector)
{
    SpectrelDisplayMeasurementBase::setProjectorMode(projector);
    afterModeChange();
}

// The picture is chosen again after the base has handled the instrument, because
// isSecondGeneration answers false until one is attached.
void SpectrelDisplayMeasurement::deviceReady(ZevrinDevice::DeviceController* c)
{
    SpectrelDisplayMeasurementBase::deviceReady(c);
    afterModeChange();
    Utilities::processDeviceEvents();
}

// Both pictures are chosen anew on each call, since a different generation may have been attached
// meanwhile. A second-generation instrument has one picture for both uses, so there the projector
// switch changes nothing visible; with no instrument attached the first-generation pictures are
// used.
void SpectrelDisplayMeasurement::afterModeChange()
{
    if (isSecondGeneration()) {
        m_displayPicture = QPixmap(QStringLiteral(":/deviceimages/SpectrelGen2/Spl_Calibrating_sm.png"));
        m_projectorPicture = m_displayPicture;
    } else {
        m_displayPicture = QPixmap(QStringLiteral(":/deviceimages/DevicePage_sm.png"));
        m_projectorPicture = QPixmap(QStringLiteral(":/deviceimages/ProjectorDevicePage_sm.png"));
    }
    if (m_projector)
        showScaled(m_projectorPicture, m_projectorScaled, m_label, ui()->secondDisplayCalReflWidget);
    else
        showScaled(m_displayPicture, m_displayScaled, m_label, ui()->secondDisplayCalReflWidget);
}

void SpectrelDisplayMeasurement::resizeEvent(QResizeEvent* event)
{
    SpectrelDisplayMeasurementBase::resizeEvent(event);
    afterModeChange();
    Utilities::processDeviceEvents();
}

void SpectrelDisplayMeasurement::showEvent(QShowEvent* event)
{
    // The Measurement step follows the application's focus itself.
    QWidget::showEvent(event);
    afterModeChange();
    Utilities::processDeviceEvents();
}

void SpectrelDisplayMeasurement::modeDidChange(ZevrinDevice::DeviceController* c, const std::string& mode)
{
    SpectrelDisplayMeasurementBase::modeDidChange(c, mode);
    emit sgDeviceModeChanged(QString::fromUtf8(mode.c_str()));
}

// The signal follows each attempt, including failed ones that the base sends again: a failure with
// a retry followed by a success gives false, then true.
void SpectrelDisplayMeasurement::calibrationDidFinish(ZevrinDevice::DeviceController* c, int retry, int code)
{
    SpectrelDisplayMeasurementBase::calibrationDidFinish(c, retry, code);
    emit sgDeviceCalibrationChanged(code == 0);
}

// Unlike the colorimeter panel this one does not call the base, so the page in front stays as it
// is and only the status text and the signal change.
void SpectrelDisplayMeasurement::showMeasurementPage()
{
    if (deviceStatusControl())
        deviceStatusControl()->setStatusText(QString());
    emit sgDeviceCalibrationChanged(true);
}

std::string SpectrelDisplayMeasurement::requiredMode() const
{
    return ZevrinDevice::kZVDeviceModeSpotEmission;
}

// Called by the base at step 2 once the mode is right. The generation is tested before the
// projector flag, so a second-generation instrument in projector mode still gets the reference
// tile text. The longer text goes on the page, the shorter one to the status control.
void SpectrelDisplayMeasurement::showCalibrationPage(ZevrinDevice::DeviceController*)
{
    ui()->deviceStackedWidget->setCurrentWidget(ui()->calibrationPage);
    ui()->calibrationStackedWidget->setCurrentWidget(ui()->secondDisplayPage);
    ui()->calibrationStackedWidget->show();
    QString instruction;
    QString status;
    if (isSecondGeneration()) {
        instruction = tr("Open the protective slider for the white reference tile on the calibration plate and place "
                         "the Spectrel 2 over it. Press the measurement button on the device or the calibrate button "
                         "below.");
        status = tr("Open the protective slider for the white reference tile and place the Spectrel 2 device over "
                    "it. Press \"Calibrate\" to begin calibration");
    } else if (m_projector) {
        instruction = tr("Please position your device on the holder and close the dark calibration shutter. Press the "
                         "measurement button on the device or the calibration button below.");
        status = tr("Please place the device on holder and close the dark calibration shutter. Press \"Calibrate\" to "
                    "begin calibration");
    } else {
        instruction = tr("Please position your device on the white calibration plate and push the measurement button "
                         "on the device or the calibration button below.");
        status = tr("Please place the device on the white calibration plaque and press \"Calibrate\" to begin "
                    "calibration");
    }
    ui()->secondDisplayInstructionsLabel->setText(instruction);
    if (deviceStatusControl())
        deviceStatusControl()->setStatusText(status);
    // Listeners hear false here and true again after a calibration with code 0 or when
    // showMeasurementPage runs.
    emit sgDeviceCalibrationChanged(false);
}
