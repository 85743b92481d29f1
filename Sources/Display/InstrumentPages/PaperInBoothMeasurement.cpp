/*
 * Two pages measure a sheet of paper in a light booth, one with the LM3 and one with the Spectrel,
 * both in spot emission mode. The base classes run the device; these pages supply pictures, texts
 * and the page to show. afterModeChange() redraws the pictures and is called again on show and
 * resize, since the space for them may have changed. Once m_measured holds an XYZ value,
 * showMeasurementPage() goes to the result page instead of the measuring page.
 */
#include "PaperInBoothMeasurement.h"

#include <QLabel>
#include <QPushButton>

#include "DeviceConstants.h"
#include "ReflectionContainerWidget.h"
#include "Utilities.h"
#include "ui_SpectrelDisplayMeasurementBaseForm.h"

namespace {

bool holdsXyz(const ZVCT::MeasuredColorValue& measured)
{
    // Both conditions count: the lookup must succeed and must also have set a pointer.
    ZVCT::ColorValue* found = nullptr;
    return measured.colorValue(kZVColorSpaceXYZ, found) && found;
}

// Marked here for translation and looked up by tr() later. The context string has to equal the
// class name, or tr() inside LM3PaperInBooth would not find the translation.
const char* const kBoothInstruction = QT_TRANSLATE_NOOP("LM3PaperInBooth",
    "Place your paper in the light booth. Point your device at the paper and click the Measure button.");

} // namespace

LM3PaperInBooth::LM3PaperInBooth(bool easyWorkflow, bool white, QWidget* unused)
    : LM3DisplayMeasurementBase(easyWorkflow, white, unused)
{
    m_rightModePicture = QPixmap(QStringLiteral(":/deviceimages/LM3/LM3-WhitePaper_sm.png"));
    // Gives the page a picture to draw if it is shown before the device has reported a mode.
    m_currentPicture = m_rightModePicture;
    ui()->paperInBoothMeasureReflWidget->setWidget(m_label2);
    ui()->boothMeasureInstructionsLabel->setText(tr(kBoothInstruction));
}

void LM3PaperInBooth::afterModeChange()
{
    // The unscaled picture is the source on each call, so repeated resizing does not degrade it.
    showScaled(m_currentPicture, m_scaled, m_label2, ui()->paperInBoothMeasureReflWidget);
}

void LM3PaperInBooth::resizeEvent(QResizeEvent* event)
{
    LM3DisplayMeasurementBase::resizeEvent(event);
    afterModeChange();
    Utilities::processDeviceEvents();
}

void LM3PaperInBooth::showEvent(QShowEvent* event)
{
    LM3DisplayMeasurementBase::showEvent(event);
    afterModeChange();
    Utilities::processDeviceEvents();
}

void LM3PaperInBooth::modeDidChange(ZevrinDevice::DeviceController* c, const std::string& mode)
{
    LM3DisplayMeasurementBase::modeDidChange(c, mode);
    ui()->measurementStackedWidget->setCurrentWidget(ui()->paperInBoothMeasurePage);
    // In a wrong mode the base has written its turning advice into this same label, through
    // instructionLabel(), so the booth text has to be put back once the mode is right.
    if (mode == ZevrinDevice::kZVDeviceModeSpotEmission)
        ui()->boothMeasureInstructionsLabel->setText(tr(kBoothInstruction));
}

void LM3PaperInBooth::showMeasurementPage()
{
    LM3DisplayMeasurementBase::showMeasurementPage();
    ui()->measurementStackedWidget->setCurrentWidget(
        holdsXyz(m_measured) ? ui()->shoeSolePage : ui()->paperInBoothMeasurePage);
}

std::string LM3PaperInBooth::requiredMode() const
{
    return ZevrinDevice::kZVDeviceModeSpotEmission;
}

QLabel* LM3PaperInBooth::instructionLabel() const
{
    return ui()->boothMeasureInstructionsLabel;
}

SpectrelPaperInBooth::SpectrelPaperInBooth(bool easyWorkflow, bool white, QWidget* unused)
    : SpectrelDisplayMeasurementBase(easyWorkflow, white, unused)
{
    m_calibrationLabel = makePictureLabel(ui()->paperInBoothCalReflWidget);
    m_measurementLabel = makePictureLabel(ui()->paperInBoothMeasureReflWidget);
}

void SpectrelPaperInBooth::deviceReady(ZevrinDevice::DeviceController* c)
{
    SpectrelDisplayMeasurementBase::deviceReady(c);
    // Pictures and text depend on the device generation, so they are chosen again once a device is
    // ready.
    afterModeChange();
    Utilities::processDeviceEvents();
}

void SpectrelPaperInBooth::afterModeChange()
{
    // Show and resize come through here too, so both pictures are reloaded from the resources each
    // time.
    if (isSecondGeneration()) {
        m_calibrationPicture = QPixmap(QStringLiteral(":/deviceimages/SpectrelGen2/Spl_Calibrating_sm.png"));
        m_measurementPicture = QPixmap(QStringLiteral(":/deviceimages/SpectrelGen2/Spl_WhitePaper_sm.png"));
        ui()->boothInstructionsLabel->setText(
            tr("Open the protective slider for the white reference tile on the calibration plate and place the "
               "Spectrel 2 over it. Then push the measurement button on the device or the calibrate button below."));
    } else {
        m_calibrationPicture = QPixmap(QStringLiteral(":/deviceimages/ProjectorDevicePage_sm.png"));
        m_measurementPicture = QPixmap(QStringLiteral(":/deviceimages/SplWhitePaper_sm.png"));
        ui()->boothInstructionsLabel->setText(
            tr("Please attach your Spectrel to the beamer holder and point it to a piece of paper in your viewing "
               "booth. Close the dark calibration shutter and push measure button on device or the calibrate button "
               "below. After calibration put the shutter back in measurement position."));
    }
    showScaled(m_calibrationPicture, m_calibrationScaled, m_calibrationLabel, ui()->paperInBoothCalReflWidget);
    showScaled(m_measurementPicture, m_measurementScaled, m_measurementLabel, ui()->paperInBoothMeasureReflWidget);
}

void SpectrelPaperInBooth::resizeEvent(QResizeEvent* event)
{
    SpectrelDisplayMeasurementBase::resizeEvent(event);
    afterModeChange();
    Utilities::processDeviceEvents();
}

void SpectrelPaperInBooth::showEvent(QShowEvent* event)
{
    SpectrelDisplayMeasurementBase::showEvent(event);
    afterModeChange();
    Utilities::processDeviceEvents();
}

void SpectrelPaperInBooth::showMeasurementPage()
{
    // The base runs first, so that the choice of inner page below is the one that stays.
    SpectrelDisplayMeasurementBase::showMeasurementPage();
    ui()->measurementStackedWidget->setCurrentWidget(
        holdsXyz(m_measured) ? ui()->shoeSolePage : ui()->paperInBoothMeasurePage);
}

std::string SpectrelPaperInBooth::requiredMode() const
{
    return ZevrinDevice::kZVDeviceModeSpotEmission;
}

void SpectrelPaperInBooth::showCalibrationPage(ZevrinDevice::DeviceController*)
{
    ui()->deviceStackedWidget->setCurrentWidget(ui()->calibrationPage);
    // The outer stack has gone to calibration; this inner one picks the instructions meant for the
    // booth.
    ui()->calibrationStackedWidget->setCurrentWidget(ui()->paperInBoothPage);
    ui()->calibrationStackedWidget->show();
}
