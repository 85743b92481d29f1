/*
 * Two pages, for the LM3 and the Spectrel, measure a colour patch on a display the user picks by
 * dragging a patch window onto it. The window is built when first asked for, then hidden and shown
 * again until the page is destroyed; showing it enables the measure button and closing it disables
 * the button. The delegate supplies the patch colour and, for the LM3, the instruction text.
 * Before measuring, the LM3 page finds the display under the window and asks the device for that
 * display's calibration if it is using another.
 */
#include "SecondDisplayMeasurement.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "DeviceConstants.h"
#include "DisplayPatchMeasureDelegate.h"
#include "DisplaySelector.h"
#include "Host/HostDisplays.h"
#include "LM3DeviceController.h"
#include "ReflectionContainerWidget.h"
#include "Utilities.h"
#include "ui_SpectrelDisplayMeasurementBaseForm.h"

namespace {

bool holds(const ZVCT::MeasuredColorValue& measured, ZVColorSpace space)
{
    ZVCT::ColorValue* found = nullptr;
    return measured.colorValue(space, found) && found;
}

// Takes the pointer by reference so that the member itself becomes null. Deleting a child widget
// also takes it out of its parent's list, so the page's base destructor does not delete it again.
void hideAndDelete(QDialog*& window)
{
    if (!window)
        return;
    window->hide();
    delete window;
    window = nullptr;
}

} // namespace

QDialog* makeWhitePatchWindow(QWidget* page, DisplayPatchMeasureDelegate* delegate)
{
    auto* window = new QDialog(page);
    window->resize(500, 500);
    auto* layout = new QVBoxLayout(window);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    // No margins or spacing, so the patch colour fills the window to its edges.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* patch = new QLabel(window);
    patch->setObjectName(QStringLiteral("label"));
    // The delegate may be null or leave the colour empty; both give white. The black luminance
    // delegate's colour yields "background-color: rgb(0, 0, 0);".
    const QString colour
        = delegate && !delegate->patchColor.isEmpty() ? delegate->patchColor : QStringLiteral("rgb(255, 255, 255)");
    patch->setStyleSheet(QStringLiteral("background-color: %1;").arg(colour));
    layout->addWidget(patch);
    return window;
}

// An empty result means the display is unknown: no visible window, a centre outside the screens,
// or no host display matching the screen.
QString displayNameUnderWindow(const QWidget* window)
{
    if (!window || !window->isVisible())
        return QString();
    // The centre decides when the window straddles two screens. With a border at x = 1920, a frame
    // from 1720 to 2220 has its centre near 1970 and counts as on the right-hand screen.
    QScreen* screen = QGuiApplication::screenAt(window->frameGeometry().center());
    if (!screen)
        return QString();
    const std::vector<Host::HostDisplay> displays = Host::hostDisplays();
    // The position in the host list is the index handed to DisplaySelector, so both must number
    // the displays in the same order.
    for (size_t i = 0; i < displays.size(); ++i)
        if (Host::hostScreenForDisplay(displays[i]) == screen)
            return DisplaySelector::getInstance()->getTechnologyType(static_cast<int>(i));
    return QString();
}

LM3SecondDisplay::LM3SecondDisplay(bool easyWorkflow, bool white, QWidget* unused)
    : LM3DisplayMeasurementBase(easyWorkflow, white, unused)
{
    m_rightModePicture = QPixmap(QStringLiteral(":/deviceimages/LM3/LM3-DisplayCal_White_sm.png"));
    m_currentPicture = m_rightModePicture;
    ui()->secondDisplayMeasureReflWidget->setWidget(m_label2);
}

LM3SecondDisplay::~LM3SecondDisplay()
{
    hideAndDelete(m_patchWindow);
}

void LM3SecondDisplay::afterModeChange()
{
    showScaled(m_currentPicture, m_scaled, m_label2, ui()->secondDisplayMeasureReflWidget);
}

void LM3SecondDisplay::resizeEvent(QResizeEvent* event)
{
    LM3DisplayMeasurementBase::resizeEvent(event);
    afterModeChange();
    Utilities::processDeviceEvents();
}

void LM3SecondDisplay::showEvent(QShowEvent* event)
{
    LM3DisplayMeasurementBase::showEvent(event);
    // Hiding the page also hides the patch window, so on return the user has to bring it up again
    // before measuring.
    ui()->measureButton->setEnabled(false);
    afterModeChange();
    Utilities::processDeviceEvents();
}

void LM3SecondDisplay::hideEvent(QHideEvent* event)
{
    // A dialog is a top-level window, so hiding the page does not take it along.
    if (m_patchWindow && m_patchWindow->isVisible())
        m_patchWindow->hide();
    LM3DisplayMeasurementBase::hideEvent(event);
}

void LM3SecondDisplay::onTakeMeasurement()
{
    const QString wanted = displayNameUnderWindow(m_patchWindow);
    auto* lm3 = dynamic_cast<ZevrinDevice::LM3DeviceController*>(controller());
    if (!lm3)
        return;
    // Names are compared without regard to case: a device on "oled" with "OLED" wanted measures at
    // once. If the names differ and selectCalibration() returns false, the base takes the
    // measurement right away.
    const QString current = QString::fromStdString(lm3->internalCalibrationKey());
    // The controller measures itself once the instrument has taken the other correction.
    if (current.compare(wanted, Qt::CaseInsensitive) != 0 && lm3->selectCalibration(wanted.toStdString()))
        return;
    LM3DisplayMeasurementBase::onTakeMeasurement();
}

void LM3SecondDisplay::onWhitePatch()
{
    // Later clicks show the same window again, so the delegate's colour is read just once. Closing
    // the dialog hides it without deleting it, and the finished signal then disables the measure
    // button.
    if (!m_patchWindow) {
        m_patchWindow = makeWhitePatchWindow(this, delegate());
        connect(m_patchWindow, &QDialog::finished, this, &LM3SecondDisplay::onWhitePatchFinished);
    }
    m_patchWindow->show();
    ui()->measureButton->setEnabled(true);
}

void LM3SecondDisplay::onWhitePatchFinished(int)
{
    ui()->measureButton->setEnabled(false);
}

void LM3SecondDisplay::modeDidChange(ZevrinDevice::DeviceController* c, const std::string& mode)
{
    LM3DisplayMeasurementBase::modeDidChange(c, mode);
    ui()->measurementStackedWidget->setCurrentWidget(ui()->secondDisplayMeasurePage);
    // The base may have put its turning advice into this label. In the right mode the delegate's
    // text returns, or the page's own if that is empty or there is no delegate.
    if (mode == ZevrinDevice::kZVDeviceModeSpotEmission) {
        const QString instruction = delegate() ? delegate()->instructionText : QString();
        ui()->secondDisplayMeasureInstructionsLabel->setText(!instruction.isEmpty()
                ? instruction
                : tr("Click the White Patch button and drag the white patch window to the target display. Mount the "
                     "device in the center of the white patch window and click the Measure button."));
    }
    ui()->measureButton->setEnabled(m_patchWindow && m_patchWindow->isVisible());
}

void LM3SecondDisplay::showMeasurementPage()
{
    LM3DisplayMeasurementBase::showMeasurementPage();
    ui()->measurementStackedWidget->setCurrentWidget(
        holds(m_measured, kZVColorSpaceXYZ) ? ui()->shoeSolePage : ui()->secondDisplayMeasurePage);
}

std::string LM3SecondDisplay::requiredMode() const
{
    return ZevrinDevice::kZVDeviceModeSpotEmission;
}

QLabel* LM3SecondDisplay::instructionLabel() const
{
    return ui()->secondDisplayMeasureInstructionsLabel;
}

SpectrelSecondDisplay::SpectrelSecondDisplay(bool easyWorkflow, bool white, QWidget* unused)
    : SpectrelDisplayMeasurementBase(easyWorkflow, white, unused)
{
    m_calibrationLabel = makePictureLabel(ui()->secondDisplayCalReflWidget);
    m_measurementLabel = makePictureLabel(ui()->secondDisplayMeasureReflWidget);
}

SpectrelSecondDisplay::~SpectrelSecondDisplay()
{
    hideAndDelete(m_patchWindow);
}

void SpectrelSecondDisplay::deviceReady(ZevrinDevice::DeviceController* c)
{
    SpectrelDisplayMeasurementBase::deviceReady(c);
    // The device generation decides pictures and text, so they are picked again when a device is
    // ready.
    afterModeChange();
    Utilities::processDeviceEvents();
}

void SpectrelSecondDisplay::afterModeChange()
{
    if (isSecondGeneration()) {
        m_calibrationPicture = QPixmap(QStringLiteral(":/deviceimages/SpectrelGen2/Spl_Calibrating_sm.png"));
        m_measurementPicture = QPixmap(QStringLiteral(":/deviceimages/SpectrelGen2/Spl_MonitorCal_white_sm.png"));
        ui()->secondDisplayInstructionsLabel->setText(
            tr("Open the protective slider for the white reference tile on the calibration plate and place the "
               "Spectrel 2 over it. Then push the measurement button on the device or the calibrate button below."));
    } else {
        m_calibrationPicture = QPixmap(QStringLiteral(":/deviceimages/DevicePage_sm.png"));
        m_measurementPicture = QPixmap(QStringLiteral(":/deviceimages/SpectrelMonitorCal_white_sm.png"));
        ui()->secondDisplayInstructionsLabel->setText(
            tr("Please position your device on the white calibration plate and push the measurement button on the "
               "device or the calibrate button below."));
    }
    showScaled(m_calibrationPicture, m_calibrationScaled, m_calibrationLabel, ui()->secondDisplayCalReflWidget);
    showScaled(m_measurementPicture, m_measurementScaled, m_measurementLabel, ui()->secondDisplayMeasureReflWidget);
}

void SpectrelSecondDisplay::resizeEvent(QResizeEvent* event)
{
    SpectrelDisplayMeasurementBase::resizeEvent(event);
    afterModeChange();
    Utilities::processDeviceEvents();
}

void SpectrelSecondDisplay::showEvent(QShowEvent* event)
{
    SpectrelDisplayMeasurementBase::showEvent(event);
    afterModeChange();
    Utilities::processDeviceEvents();
}

void SpectrelSecondDisplay::hideEvent(QHideEvent* event)
{
    if (m_patchWindow && m_patchWindow->isVisible())
        m_patchWindow->hide();
    SpectrelDisplayMeasurementBase::hideEvent(event);
}

void SpectrelSecondDisplay::onWhitePatch()
{
    if (!m_patchWindow) {
        m_patchWindow = makeWhitePatchWindow(this, delegate());
        connect(m_patchWindow, &QDialog::finished, this, &SpectrelSecondDisplay::onWhitePatchFinished);
    }
    m_patchWindow->show();
    ui()->measureButton->setEnabled(true);
}

void SpectrelSecondDisplay::onWhitePatchFinished(int)
{
    ui()->measureButton->setEnabled(false);
}

void SpectrelSecondDisplay::showMeasurementPage()
{
    SpectrelDisplayMeasurementBase::showMeasurementPage();
    // This page looks for a spectral value where the LM3 page looks for XYZ, so a reading that
    // holds XYZ alone leaves it on the measuring page.
    ui()->measurementStackedWidget->setCurrentWidget(
        holds(m_measured, kZVColorSpaceSpectral) ? ui()->shoeSolePage : ui()->secondDisplayMeasurePage);
}

std::string SpectrelSecondDisplay::requiredMode() const
{
    return ZevrinDevice::kZVDeviceModeSpotEmission;
}

void SpectrelSecondDisplay::showCalibrationPage(ZevrinDevice::DeviceController*)
{
    ui()->deviceStackedWidget->setCurrentWidget(ui()->calibrationPage);
    // The outer stack has gone to calibration; this inner one picks the second display's
    // instructions, and is then shown in case it was hidden.
    ui()->calibrationStackedWidget->setCurrentWidget(ui()->secondDisplayPage);
    ui()->calibrationStackedWidget->show();
}
