/*
 * Measures a display's flare by reading a black full-screen patch repeatedly. startPage shows the
 * instructions; Next or a key blackens the page and, after a delay, asks the base class for a
 * reading. The reading comes back to deviceControllerDidReceiveMeasurement, where the model
 * decides whether the loop goes round again or the page moves on. m_measuring keeps it to one
 * loop, and hidePage undoes the keyboard grab and the blank cursor. The two subclasses supply the
 * picture, the instructions and the device mode rules.
 */
#include "DisplayFlarePageView.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include "DeviceConstants.h"
#include "DeviceController.h"
#include "DisplayFlarePageModel.h"
#include "DisplayMeasurePatchesUtility.h"
#include "MeasuredColorValue.h"
#include "MonitorCalibrationIndicatorWindow.h"
#include "Utilities.h"
#include "VelquorImages.h"

namespace {

// The wait between setting the black patch and asking for a reading.
constexpr int kMeasureDelayMs = 250;

// Qt keeps override cursors on a stack. Testing for the blank one before pushing or popping keeps
// this page to a single entry, and leaves another cursor on top, such as a wait cursor, alone.
bool blankCursorShown()
{
    const QCursor* current = QGuiApplication::overrideCursor();
    return current && current->shape() == Qt::BlankCursor;
}

} // namespace

DisplayFlarePageView::DisplayFlarePageView(
    DisplayFlarePageModel* model, ScreenPatchesPainter* painter, const std::string& deviceName, QWidget* parent)
    : BaseDeviceView(painter, deviceName, parent)
    , m_model(model)
{
    auto* pageLayout = new QVBoxLayout(this);
    m_progress = new QProgressBar(this);
    m_progress->setFixedSize(200, 25);
    m_progress->hide();
    m_picture = new QLabel(this);
    m_picture->setAlignment(Qt::AlignCenter);

    auto* pictureRow = new QHBoxLayout;
    pictureRow->addStretch();
    pictureRow->addWidget(m_picture);
    pictureRow->addStretch();
    auto* progressRow = new QHBoxLayout;
    progressRow->setSpacing(0);
    progressRow->addSpacing(20);
    progressRow->addWidget(m_progress);
    progressRow->addSpacing(20);
    auto* column = new QVBoxLayout;
    column->addStretch();
    column->addLayout(pictureRow);
    column->addStretch();
    column->addLayout(progressRow);
    column->addSpacing(10);
    pageLayout->addLayout(column);

    m_indicator = new MonitorCalibrationIndicatorWindow(this);
    m_indicator->setTask(DisplayMeasurePatchesUtility::getInstance()->createTaskPixmap(
        QStringLiteral("Haloquell%1").arg(QChar(0x2122))));
    m_indicator->setPreviousButtonEnabled(true);
    m_indicator->setNextButtonEnabled(true);
    m_content = new QLabel;
    m_content->setWordWrap(true);
    QPalette palette = m_content->palette();
    palette.setBrush(QPalette::All, QPalette::WindowText, QBrush(Qt::white));
    m_content->setPalette(palette);
    m_indicator->addWidget(m_content);

    connect(m_indicator, &MonitorCalibrationIndicatorWindow::sgNextPageClicked, this,
        &DisplayFlarePageView::onNextPageClicked);
    connect(m_indicator, &MonitorCalibrationIndicatorWindow::sgPreviousPageClicked, this,
        &DisplayFlarePageView::onPreviousPageClicked);
    connect(m_model, &DisplayFlarePageModel::sgMeasureInProgress, this,
        &DisplayFlarePageView::onFlareMeasurementPartiallyComplete);
    connect(m_model, &DisplayFlarePageModel::sgFlareMeasurementCompleted, this,
        &DisplayFlarePageView::onFlareMeasurementCompleted);
}

DisplayFlarePageView::~DisplayFlarePageView()
{
    // The window is also a child of the page; deleting it here takes it off the child list, so it
    // is not deleted a second time.
    delete m_indicator;
}

void DisplayFlarePageView::startPage()
{
    m_indicator->setPreviousButtonEnabled(true);
    m_indicator->setNextButtonEnabled(true);
    setWindowState(Qt::WindowFullScreen);
    // Changing the window flags hides a widget, which is one reason show() has to come later.
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setGeometry(Utilities::screenGeometry());
    DisplayMeasurePatchesUtility::getInstance()->placeIndicatorWindow(m_indicator, 0, true);
    ensureVelquorImages();
    m_indicator->setTitle(tr("Profile My Display"));
    m_indicator->setImage(QPixmap(QStringLiteral(":/LCD_Monitor.png")));
    m_content->setText(instructionText());
    m_progress->reset();
    m_progress->hide();
    // Runs after both buttons were enabled, because the subclass's mode check may have to disable
    // Next again.
    updateDeviceMode();
    show();
    m_picture->show();
    m_indicator->show();
    activateWindow();
    m_indicator->activateWindow();
    m_indicator->raise();
    m_model->reset();
    // Opens the way for onNextPageClicked, which ignores calls while this is set.
    m_measuring = false;
    setFocusPolicy(Qt::StrongFocus);
    setFocus(Qt::OtherFocusReason);
    // The indicator window is the one activated, so without the grab key presses would go there
    // instead of to keyPressEvent. hidePage releases it.
    grabKeyboard();
    setMouseTracking(true);
}

// The base page accepts any mode and leaves Next as it is; subclasses override this.
void DisplayFlarePageView::checkDeviceMode(ZevrinDevice::DeviceController*, const std::string&) { }

// Looks the controller up by device name at each call, so no pointer to it is kept. Without a
// controller, Next stays as startPage left it.
void DisplayFlarePageView::updateDeviceMode()
{
    ZevrinDevice::DeviceController* controller = ZevrinDevice::DeviceController::controllerForDevice(deviceName());
    if (controller)
        checkDeviceMode(controller, controller->mode());
}

void DisplayFlarePageView::hideAndParkPointer()
{
    if (!blankCursorShown())
        QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    // Parks the pointer near the lower right corner, away from the centre where the instrument
    // hangs: on a page of 1920 x 1080 it goes to (1819, 979).
    QCursor::setPos(mapToGlobal(QPoint(width() - 101, height() - 101)));
}

void DisplayFlarePageView::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    onNextPageClicked();
}

void DisplayFlarePageView::onNextPageClicked()
{
    // Once started, further keys would start a second measuring loop.
    if (m_measuring)
        return;
    m_measuring = true;
    // Cleared so that a button press on the instrument before this run does not cause the run's
    // readings to be dropped.
    m_startedByInstrumentButton = false;
    m_indicator->setPreviousButtonEnabled(false);
    m_indicator->setNextButtonEnabled(false);
    hideAndParkPointer();
    m_picture->hide();
    setPatchColor(QColor(Qt::black));
    m_progress->show();
    // The timer is tied to this object, so it does not fire into a deleted page.
    QTimer::singleShot(kMeasureDelayMs, this, &DisplayFlarePageView::onDelayedMeasureNextPatch);
}

void DisplayFlarePageView::onDelayedMeasureNextPatch()
{
    // A delay that ends after the page left measures nothing.
    if (!isVisible())
        return;
    BaseDeviceView::onDelayedMeasureNextPatch();
}

void DisplayFlarePageView::onPreviousPageClicked()
{
    emit sgChangePage(ePageActionPrevious);
    hidePage();
}

void DisplayFlarePageView::hidePage()
{
    // Lets the page measure again if it is shown later.
    m_measuring = false;
    // Whichever way the page ends, the pointer comes back.
    if (blankCursorShown())
        QGuiApplication::restoreOverrideCursor();
    releaseKeyboard();
    hide();
    m_indicator->close();
    m_picture->hide();
}

void DisplayFlarePageView::deviceControllerDidReceiveMeasurement(
    ZevrinDevice::DeviceController* controller, const std::vector<ZevrinDevice::Measurement>& measurements)
{
    // Readings not asked for by the page are dropped: those begun with the instrument's button and
    // those in another mode. Counting them would feed the model values not taken by its own loop.
    if (!controller || measurements.empty() || m_startedByInstrumentButton
        || controller->mode() != ZevrinDevice::kZVDeviceModeSpotEmission)
        return;
    ZVCT::MeasuredColorValue reading(eIlluminationEmissive, nullptr);
    if (!processMeasurements(measurements.front(), reading))
        return;
    // True means the model wants another reading, so the patch is set to black again and the delay
    // restarts. False ends the loop, and the page hides before the next one is requested.
    if (m_model->processFlareMeasurement(reading)) {
        setPatchColor(QColor(Qt::black));
        QTimer::singleShot(kMeasureDelayMs, this, &DisplayFlarePageView::onDelayedMeasureNextPatch);
        return;
    }
    setPatchColor(QColor(Qt::white));
    hidePage();
    emit sgChangePage(ePageActionNext);
}

void DisplayFlarePageView::onFlareMeasurementPartiallyComplete(int done, int total)
{
    m_progress->setMaximum(total);
    m_progress->setValue(done);
    // The user may have moved the pointer since the last reading, so it is hidden and parked again
    // while readings remain, for example at 3 of 5. At 5 of 5 it is left alone.
    if (done < total)
        hideAndParkPointer();
}

// Fills the bar and brings the pointer back whatever the outcome. A hidePage that follows finds no
// blank cursor and so pops nothing more.
void DisplayFlarePageView::onFlareMeasurementCompleted(bool)
{
    m_progress->setValue(m_progress->maximum());
    if (blankCursorShown())
        QGuiApplication::restoreOverrideCursor();
}

void DisplayFlarePageView::deviceControllerDidChangeStep(ZevrinDevice::DeviceController* controller, int step)
{
    if (!controller)
        return;
    // Steps 0 and 6 leave for the previous page, step 1 starts the controller's sequence, and
    // other steps are ignored.
    if (step == 0 || step == 6)
        onPreviousPageClicked();
    else if (step == 1)
        controller->beginSequence();
}

void DisplayFlarePageView::onDeviceModeChanged(ZevrinDevice::DeviceController*, const std::string&)
{
    // The signal's arguments are not used; the mode is read afresh from the controller named for
    // this page.
    updateDeviceMode();
}

void DisplayFlarePageView::deviceControllerDidBeginMeasure(ZevrinDevice::DeviceController*, bool byHardware)
{
    // Kept until the reading arrives, which does not itself say who started it.
    m_startedByInstrumentButton = byHardware;
}

void DisplayFlarePageView::paintEvent(QPaintEvent* event)
{
    // The picture is hidden for as long as the page measures, and this handler then draws nothing.
    if (m_picture->isVisible())
        QWidget::paintEvent(event);
}

LM3DisplayFlarePageView::LM3DisplayFlarePageView(
    DisplayFlarePageModel* model, ScreenPatchesPainter* painter, const std::string& deviceName, QWidget* parent)
    : DisplayFlarePageView(model, painter, deviceName, parent)
{
    // The resources must be registered before the pixmap below is loaded from a resource path.
    ensureVelquorImages();
    pictureLabel()->setPixmap(QPixmap(QStringLiteral(":/q5g2style/Devices/DSD-Lumivar3-74x50.png")));
}

QString LM3DisplayFlarePageView::instructionText() const
{
    return tr("Turn the diffuser away from the sensor and hang the colorimeter at the center of the display. "
              "Press Next or any key to measure the flare.");
}

void LM3DisplayFlarePageView::checkDeviceMode(ZevrinDevice::DeviceController*, const std::string& mode)
{
    // The device is not switched from here: Next stays disabled until a mode change reports spot
    // emission.
    indicatorWindow()->setNextButtonEnabled(mode == ZevrinDevice::kZVDeviceModeSpotEmission);
}

SpectrelDisplayFlarePageView::SpectrelDisplayFlarePageView(
    DisplayFlarePageModel* model, ScreenPatchesPainter* painter, const std::string& deviceName, QWidget* parent)
    : DisplayFlarePageView(model, painter, deviceName, parent)
{
    ensureVelquorImages();
    pictureLabel()->setPixmap(QPixmap(QStringLiteral(":/deviceimages/SpectrelGen2/LandingsDevices.png")));
}

QString SpectrelDisplayFlarePageView::instructionText() const
{
    return tr("Hang the spectrophotometer at the center of the display. Press Next or any key to measure the "
              "flare.");
}

void SpectrelDisplayFlarePageView::checkDeviceMode(ZevrinDevice::DeviceController* controller, const std::string& mode)
{
    // Holds the mode as reported, before any switch is requested. Next therefore stays disabled on
    // this pass, and the mode change that follows a successful switch runs the check again and
    // enables it.
    const bool emission = mode == ZevrinDevice::kZVDeviceModeSpotEmission;
    if (!emission && controller && controller->hasMode(ZevrinDevice::kZVDeviceModeSpotEmission))
        controller->setMode(ZevrinDevice::kZVDeviceModeSpotEmission);
    indicatorWindow()->setNextButtonEnabled(emission);
}
