#include "BaseDeviceView.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPaintEvent>
#include <QScreen>
#include <QTimer>

#include <memory>

#include "ConfirmationMessage.h"
#include "Customization.h"
#include "DeviceConstants.h"
#include "DeviceErrorMessage.h"
#include "DisplayRunEnd.h"
#include "DisplaySelector.h"
#include "LM3DeviceController.h"
#include "LabColorValue.h"
#include "Logger.h"
#include "MeasuredColorValue.h"
#include "PaperWhite.h"
#include "PromptService.h"
#include "ScreenPatchesPainter.h"
#include "SpectralColorValue.h"
#include "Utilities.h"
#include "WorkflowModel.h"
#include "XYZColorValue.h"

namespace {

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

bool isProjectorWorkflow(int type)
{
    return type == 2 || type == 4 || type == 12;
}

} // namespace

BaseDeviceView::BaseDeviceView(ScreenPatchesPainter* painter, const std::string& deviceName, QWidget* parent)
    : QWidget(parent)
    , m_painter(painter)
    , m_deviceName(deviceName)
    , m_measureTimer(std::make_unique<QTimer>())
{
    qRegisterMetaType<ePageAction>("ePageAction");
    m_measureTimer->setSingleShot(true);
    connect(m_measureTimer.get(), &QTimer::timeout, this, [this] { onDelayedMeasureNextPatch(); });
    setWindowState(Qt::WindowFullScreen);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
}

BaseDeviceView::~BaseDeviceView() = default;

void BaseDeviceView::deviceControllerDidChangeStep(ZevrinDevice::DeviceController*, int) { }

void BaseDeviceView::deviceControllerDidReceiveMeasurement(
    ZevrinDevice::DeviceController*, const std::vector<ZevrinDevice::Measurement>&)
{
}

void BaseDeviceView::deviceControllerDidBeginCalibration(ZevrinDevice::DeviceController*) { }

void BaseDeviceView::deviceControllerDidCalibrate(ZevrinDevice::DeviceController*, bool, int) { }

void BaseDeviceView::onDeviceModeChanged(ZevrinDevice::DeviceController*, const std::string&)
{
    displayLog()->info(QStringLiteral("Device mode changed"));
    returnToPreviousPage();
}

void BaseDeviceView::deviceControllerDidChangeCalibrationStatus(ZevrinDevice::DeviceController*, int) { }

void BaseDeviceView::onMeasureError(ZevrinDevice::DeviceController*, int code)
{
    displayLog()->info(QStringLiteral("Error measuring with device. Error code : [%1]").arg(code));
    m_patchColor = QColor(Qt::white);
    // The run ends here: the user hears why, in the instrument's words, rather than finding the
    // Measurement step again without a word.
    if (code > 0 && isVisible())
        PromptService::warning(this, tr("Measurement"), deviceErrorMessage(code));
    returnToPreviousPage();
}

void BaseDeviceView::deviceControllerDidBeginMeasure(ZevrinDevice::DeviceController*, bool) { }

void BaseDeviceView::deviceControllerDidChangeAttributes(
    ZevrinDevice::DeviceController*, const std::map<std::string, std::string>&)
{
}

void BaseDeviceView::deviceControllerDeviceDidChange(ZevrinDevice::DeviceController*) { }

void BaseDeviceView::showPage(ePageAction)
{
    m_pageChangeAllowed = false;
    m_nextPageRequested = false;
    m_previousPageRequested = false;
}

void BaseDeviceView::setPatchColor(const QColor& color)
{
    if (!m_painter)
        return;
    m_patchColor = color;
    // Handed over here rather than in the paint event: the painter repaints itself at once, and the
    // page around it shows nothing of the colour, so it is not painted again.
    m_painter->setColorToDraw(color);
    m_painter->setStartPainting(true);
    Utilities::processDeviceEvents();
    Utilities::sleepMilliseconds(200);
}

bool BaseDeviceView::processPendingPageChange()
{
    if (m_nextPageRequested) {
        m_pageChangeAllowed = true;
        onNextPageClicked();
        return true;
    }
    if (m_previousPageRequested) {
        m_pageChangeAllowed = true;
        onPreviousPageClicked();
        return true;
    }
    return false;
}

void BaseDeviceView::onDelayedMeasureNextPatch()
{
    ZevrinDevice::DeviceController* controller = ZevrinDevice::DeviceController::controllerForDevice(m_deviceName);
    if (!controller) {
        displayLog()->info(QStringLiteral("BaseDeviceView:: Could not find Device Controller"));
        return;
    }
    m_pageChangeAllowed = false;
    displayLog()->info(QStringLiteral("BaseDeviceView:: Sending command to measure"));
    controller->measure();
}

void BaseDeviceView::returnToPreviousPage()
{
    m_pageChangeAllowed = true;
    onPreviousPageClicked();
}

QPoint BaseDeviceView::placedOnScreen(const QPoint& position) const
{
    // The box keeps itself inside the screen once it knows its size.
    const QScreen* screen = window()->screen();
    return screen ? screen->availableGeometry().topLeft() + position : position;
}

bool BaseDeviceView::confirmDevicePlacement(ConfirmationMessage* message, const QPoint& position)
{
    if (m_placementMessage)
        m_placementMessage->hide();
    // The message is ours from here on, whichever way the check ends.
    std::unique_ptr<ConfirmationMessage> owned(message);

    auto* lm3
        = dynamic_cast<ZevrinDevice::LM3DeviceController*>(ZevrinDevice::DeviceController::controllerForDevice("lm3"));
    if (!lm3)
        return false;
    // The diffuser over the sensor: the colorimeter is not looking at the screen.
    if (lm3->mode() == ZevrinDevice::kZVDeviceModeSpotAmbientLight)
        return false;
    if (isProjectorWorkflow(WorkflowModel::getCurrentWorkflowType()))
        return true;
    // Nothing to ask: the instrument is there and looks at the screen.
    if (!message)
        return true;
    if (!message->isShownAgain())
        return true;
    if (!isVisible())
        return false;
    message->move(placedOnScreen(position));
    m_placementMessage = message;
    const int answer = PromptService::run(*message);
    m_placementMessage = nullptr;
    return answer == QMessageBox::Ok;
}

bool BaseDeviceView::processMeasurements(const ZevrinDevice::Measurement& measurement, ZVCT::MeasuredColorValue& value)
{
    if (!value.addColorValues(measurement)) {
        displayLog()->error(
            VELQUOR_LOCATION, QStringLiteral("BaseDeviceView::processMeasurements(): addColorValue() failed."));
        return false;
    }
    ZVCT::ColorValue* found = nullptr;
    ZVCT::SpectralColorValue* spectral = nullptr;
    if (!value.colorValue(kZVColorSpaceSpectral, found) || !found || !found->toSpectral(spectral))
        return true;
    // Shown as sRGB without adaptation rather than through the display's own profile.
    spectral->displayRgbMethod = 1;

    if (!value.colorValue(kZVColorSpaceXYZ, found)) {
        auto xyz = std::make_unique<ZVCT::XYZColorValue>();
        const ZVMeasurementType type = measurementTypeForIlluminationMode(value.measurementCondition());
        if (!spectral->convertTo(*xyz, type) || !value.addColorValue(xyz.get())) {
            displayLog()->error(VELQUOR_LOCATION,
                QStringLiteral("BaseDeviceView::processMeasurements(): Convert-Spectral-to-XYZ failed."));
            return false;
        }
        xyz.release();
    }
    if (!value.colorValue(kZVColorSpaceLab, found)) {
        auto lab = std::make_unique<ZVCT::LabColorValue>();
        if (!spectral->convertTo(*lab, kZVIlluminantD50, kZVObserver2Degree) || !value.addColorValue(lab.get())) {
            displayLog()->error(VELQUOR_LOCATION,
                QStringLiteral("BaseDeviceView::processMeasurements(): Convert-Spectral-to-Lab failed."));
            return false;
        }
        lab.release();
    }
    return true;
}

void BaseDeviceView::onPreviousPageClicked()
{
    m_previousPageRequested = true;
    if (!m_pageChangeAllowed)
        return;
    cancelProcess();
    // Gone before the run hears of it: the end of the run puts the display back, which takes a while.
    hidePage();
    emit sgChangePage(ePageActionPrevious);
}

void BaseDeviceView::onNextPageClicked()
{
    m_nextPageRequested = true;
    if (!m_pageChangeAllowed)
        return;
    cancelProcess();
    emit sgChangePage(ePageActionNext);
    hidePage();
}

namespace {

// Noted before the page leaves, since the run's end is taken as soon as the page goes back; a way
// out the page could not take leaves nothing noted.
template <typename Leave> void leaveAsTheUserCancel(bool endsRun, Leave leave)
{
    const bool notedBefore = DisplayRunEnd::isNoted();
    if (endsRun)
        DisplayRunEnd::note(eRunEnd::Cancelled);
    if (!leave() && endsRun && !notedBefore)
        DisplayRunEnd::reset();
}

} // namespace

void BaseDeviceView::onUserPrevious()
{
    if (offersUserLeave())
        leaveAsTheUserCancel(userPreviousEndsRun(), [this] { return userPrevious(); });
}

void BaseDeviceView::onUserEscape()
{
    if (offersUserLeave())
        leaveAsTheUserCancel(true, [this] { return userEscape(); });
}

void BaseDeviceView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    onUserEscape();
}

void BaseDeviceView::closeEvent(QCloseEvent* event)
{
    if (isVisible()) {
        DisplayRunEnd::note(eRunEnd::Cancelled);
        leaveRun();
    }
    event->accept();
}

void BaseDeviceView::hideEvent(QHideEvent* event)
{
    // A window system's own hiding (a minimised window) is no end of the page.
    if (!event->spontaneous()) {
        m_measureTimer->stop();
        m_ended = true;
    }
    QWidget::hideEvent(event);
}

void BaseDeviceView::showEvent(QShowEvent* event)
{
    m_ended = false;
    QWidget::showEvent(event);
    // The page the run shows is the program's active window: the page it follows may hide right
    // after, and without a window manager nothing else is made active then, so the application's
    // keys (Ctrl+Q) would match no window. A page that activates its indicator over it does so after.
    if (isWindow() && !event->spontaneous())
        activateWindow();
}

void BaseDeviceView::measureAfter(int milliseconds)
{
    m_measureTimer->start(milliseconds);
}

void BaseDeviceView::paintEvent(QPaintEvent* event)
{
    if (m_painter && m_patchColor.isValid() && m_painter->colorToDraw() != m_patchColor)
        m_painter->setColorToDraw(m_patchColor);
    QWidget::paintEvent(event);
}

void BaseDeviceView::stepDidChange(ZevrinDevice::DeviceController* controller, int step)
{
    // The instrument gone (0) or failed (6) under a shown page: a run that ends by it ends as the
    // instrument lost, whichever page it was on. A page that stays shown goes on, and notes nothing.
    const bool lost = controller && (step == 0 || step == 6) && isVisible();
    const bool notedBefore = DisplayRunEnd::isNoted();
    if (lost)
        DisplayRunEnd::note(eRunEnd::InstrumentLost);
    deviceControllerDidChangeStep(controller, step);
    if (lost && !notedBefore && isVisible())
        DisplayRunEnd::reset();
}

void BaseDeviceView::didReceiveMeasurements(
    ZevrinDevice::DeviceController* controller, const std::vector<ZevrinDevice::Measurement>& measurements)
{
    if (m_ended && !isVisible()) {
        // Sent before the page ended: nothing more is painted, stored or sent for it.
        displayLog()->info(QStringLiteral("A reading that came after its page ended is not used."));
        return;
    }
    deviceControllerDidReceiveMeasurement(controller, measurements);
}

void BaseDeviceView::calibrationDidBegin(ZevrinDevice::DeviceController* controller)
{
    deviceControllerDidBeginCalibration(controller);
}

void BaseDeviceView::calibrationDidFinish(ZevrinDevice::DeviceController* controller, int flag, int code)
{
    deviceControllerDidCalibrate(controller, flag != 0, code);
}

void BaseDeviceView::modeDidChange(ZevrinDevice::DeviceController* controller, const std::string& mode)
{
    onDeviceModeChanged(controller, mode);
}

void BaseDeviceView::calibrationStatusDidChange(ZevrinDevice::DeviceController* controller, int status)
{
    deviceControllerDidChangeCalibrationStatus(controller, status);
}

void BaseDeviceView::didFail(ZevrinDevice::DeviceController* controller, int code)
{
    onMeasureError(controller, code);
}

void BaseDeviceView::attributesDidChange(
    ZevrinDevice::DeviceController* controller, const std::map<std::string, std::string>& changes)
{
    deviceControllerDidChangeAttributes(controller, changes);
}

void BaseDeviceView::deviceStateDidChange(ZevrinDevice::DeviceController* controller)
{
    deviceControllerDeviceDidChange(controller);
}

void BaseDeviceView::measurementDidBegin(ZevrinDevice::DeviceController* controller, bool byHardware)
{
    deviceControllerDidBeginMeasure(controller, byHardware);
}

void BaseDeviceView::measureWithDisplayCalibration(const QString& sendingLine)
{
    auto* lm3 = dynamic_cast<ZevrinDevice::LM3DeviceController*>(
        ZevrinDevice::DeviceController::controllerForDevice(deviceName()));
    if (!lm3) {
        displayLog()->info(QStringLiteral("BaseDeviceView:: Could not find Device Controller"));
        return;
    }
    setPageChangeAllowed(false);
    const QString display = DisplaySelector::getInstance()->getCurrentDisplayName();
    const QString key = QString::fromStdString(lm3->internalCalibrationKey());
    if (display.isEmpty() || key.compare(display, Qt::CaseInsensitive) == 0) {
        if (!sendingLine.isEmpty())
            displayLog()->info(sendingLine);
        lm3->measure();
        return;
    }
    lm3->selectCalibration(display.toStdString());
}
