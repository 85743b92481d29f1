/*
 * Runs the flare measurement as a loop on a black full screen. Next or a key blackens the screen
 * and starts a delay; when it ends the instrument measures, and the reading comes back to
 * deviceControllerDidReceiveMeasurement, which passes it to the model and either starts the next
 * delay or leaves the page. The model's signals drive the progress bar and the pointer. startPage
 * has to run before each showing, and hidePage undoes its keyboard grab and any hidden pointer.
 * The instrument variants decide through checkDeviceMode when Next is enabled.
 */
#include "DisplayFlarePageView.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "DeviceConstants.h"
#include "DeviceController.h"
#include "DisplayFlarePageModel.h"
#include "DisplayMeasurePatchesUtility.h"
#include "LM3DeviceController.h"
#include "MeasuredColorValue.h"
#include "MonitorCalibrationIndicatorWindow.h"
#include "SpectrelDeviceController.h"
#include "Utilities.h"
#include "VelquorImages.h"

namespace {

constexpr int kMeasureDelayMs = 250;

// Qt keeps override cursors on a stack. Looking at the top one first means the page pushes a blank
// cursor only when none is showing, so a single restore brings the pointer back.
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
        &DisplayFlarePageView::onUserPrevious);
    // The model emits both signals from inside processFlareMeasurement. With page and model in one
    // thread, these slots have finished before that call returns to the page.
    connect(m_model, &DisplayFlarePageModel::sgMeasureInProgress, this,
        &DisplayFlarePageView::onFlareMeasurementPartiallyComplete);
    connect(m_model, &DisplayFlarePageModel::sgFlareMeasurementCompleted, this,
        &DisplayFlarePageView::onFlareMeasurementCompleted);
}

DisplayFlarePageView::~DisplayFlarePageView()
{
    // Deleting the child here also takes it off the page's list of children, so the QWidget
    // destructor does not delete it a second time.
    delete m_indicator;
}

void DisplayFlarePageView::startPage()
{
    m_indicator->setPreviousButtonEnabled(true);
    m_indicator->setNextButtonEnabled(true);
    setWindowState(Qt::WindowFullScreen);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setGeometry(Utilities::screenGeometry());
    DisplayMeasurePatchesUtility::getInstance()->placeIndicatorWindow(m_indicator, 0, true);
    ensureVelquorImages();
    m_indicator->setTitle(tr("Profile My Display"));
    m_indicator->setImage(QPixmap(QStringLiteral(":/LCD_Monitor.png")));
    m_content->setText(instructionText());
    m_progress->reset();
    m_progress->hide();
    // Has to follow the setNextButtonEnabled(true) above: the variant's checkDeviceMode sets the
    // picture and may lock Next again, and its answer must be the last one.
    updateDeviceMode();
    show();
    m_picture->show();
    m_indicator->show();
    activateWindow();
    m_indicator->activateWindow();
    m_indicator->raise();
    // A run that was left halfway may have stored some readings. Emptying the list and clearing
    // m_measuring lets Next start again from the first reading.
    m_model->reset();
    m_measuring = false;
    setFocusPolicy(Qt::StrongFocus);
    setFocus(Qt::OtherFocusReason);
    // The indicator window was activated last and would otherwise get the keys. The grab sends
    // them to this page until hidePage releases it.
    grabKeyboard();
    setMouseTracking(true);
}

void DisplayFlarePageView::checkDeviceMode(ZevrinDevice::DeviceController*, const std::string&) { }

// Asks the controller for its present mode instead of waiting for a report. Without a controller
// for this device the picture and the Next button stay as they are.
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
    // Parks the pointer near the bottom right corner, away from the centre the instrument is aimed
    // at. On a page of 1920 by 1080 that is the point 1819, 979.
    QCursor::setPos(mapToGlobal(QPoint(width() - 101, height() - 101)));
}

void DisplayFlarePageView::keyPressEvent(QKeyEvent* event)
{
    // Escape is the way out of the full-screen run, also while it measures; any other key measures.
    if (event->key() == Qt::Key_Escape) {
        BaseDeviceView::keyPressEvent(event);
        return;
    }
    event->accept();
    onNextPageClicked();
}

void DisplayFlarePageView::onNextPageClicked()
{
    // Once started, further keys would start a second measuring loop.
    if (m_measuring)
        return;
    // The guard is needed besides the disabled button, because a mode report during the
    // measurement can enable Next again through checkDeviceMode.
    m_measuring = true;
    // A press of the instrument's own button may have left this set, and the readings of this run
    // would then be dropped.
    m_startedByInstrumentButton = false;
    m_indicator->setPreviousButtonEnabled(false);
    m_indicator->setNextButtonEnabled(false);
    hideAndParkPointer();
    m_picture->hide();
    setPatchColor(QColor(Qt::black));
    m_progress->show();
    measureAfter(kMeasureDelayMs);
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
    // Gone before the run hears of it: the end of the run puts the display back, which takes a while.
    hidePage();
    emit sgChangePage(ePageActionPrevious);
}

// Ends the page for the way back, the way on and any outside caller. Clearing m_measuring lets the
// page be started again, and the cursor check makes a second call harmless to the cursor stack.
void DisplayFlarePageView::hidePage()
{
    m_measuring = false;
    // Whichever way the page ends, the pointer comes back.
    if (blankCursorShown())
        QGuiApplication::restoreOverrideCursor();
    releaseKeyboard();
    hide();
    m_indicator->close();
    m_picture->hide();
}

// One turn of the loop. True from the model repaints black and starts the next delay; false turns
// the patch white, hides the page and moves the run on. With five readings to keep, the first five
// usable ones get true and the sixth gets false.
void DisplayFlarePageView::deviceControllerDidReceiveMeasurement(
    ZevrinDevice::DeviceController* controller, const std::vector<ZevrinDevice::Measurement>& measurements)
{
    // Readings the user took with the instrument's button, and readings in another mode than spot
    // emission, do not belong to the run and must not be counted.
    if (!controller || measurements.empty() || m_startedByInstrumentButton
        || controller->mode() != ZevrinDevice::kZVDeviceModeSpotEmission)
        return;
    ZVCT::MeasuredColorValue reading(eIlluminationEmissive, nullptr);
    if (!processMeasurements(measurements.front(), reading))
        return;
    if (m_model->processFlareMeasurement(reading)) {
        setPatchColor(QColor(Qt::black));
        measureAfter(kMeasureDelayMs);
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
    // Repeated with every reading, since the user may have moved the mouse since the last one.
    if (done < total)
        hideAndParkPointer();
}

void DisplayFlarePageView::onFlareMeasurementCompleted(bool)
{
    // The progress signal stops at 4 of 5, so the bar is filled here.
    m_progress->setValue(m_progress->maximum());
    if (blankCursorShown())
        QGuiApplication::restoreOverrideCursor();
}

void DisplayFlarePageView::deviceControllerDidChangeStep(ZevrinDevice::DeviceController* controller, int step)
{
    if (!controller)
        return;
    // The call is virtual, so a variant's own cleanup, such as the colorimeter's LED, runs on this
    // way out too.
    if (step == 0 || step == 6)
        onPreviousPageClicked();
    else if (step == 1)
        controller->beginSequence();
}

// The reported controller and mode are not used. updateDeviceMode looks up the instrument this
// page was made for, so a report from another one cannot set the button by its own mode.
void DisplayFlarePageView::onDeviceModeChanged(ZevrinDevice::DeviceController*, const std::string&)
{
    updateDeviceMode();
}

void DisplayFlarePageView::deviceControllerDidBeginMeasure(ZevrinDevice::DeviceController*, bool byHardware)
{
    // Kept until the next measurement begins or Next is clicked; the reading that follows is
    // judged by it.
    m_startedByInstrumentButton = byHardware;
}

void DisplayFlarePageView::paintEvent(QPaintEvent* event)
{
    // The picture is hidden as soon as measuring starts, and from then on this handler draws
    // nothing.
    if (m_picture->isVisible())
        QWidget::paintEvent(event);
}

LM3DisplayFlarePageView::LM3DisplayFlarePageView(
    DisplayFlarePageModel* model, ScreenPatchesPainter* painter, const std::string& deviceName, QWidget* parent)
    : DisplayFlarePageView(model, painter, deviceName, parent)
{
}

QString LM3DisplayFlarePageView::instructionText() const
{
    // Both texts go into one arg call, which fills the two places in a single pass. A percent sign
    // followed by a digit in a translation is therefore not taken for a place marker.
    return QStringLiteral("<p>%1</p><p>%2</p>")
        .arg(tr("Pull the instrument 12 inches (30cm) away from the surface of your display. At eye level, aim your "
                "instrument optics at the center of your display. Be sure to rotate the ambient diffuser to "
                "instrument rear position."),
            tr("Click \"Next\" when you are ready."));
}

QPixmap LM3DisplayFlarePageView::modeImage() const
{
    ensureVelquorImages();
    return QPixmap(QStringLiteral(":/deviceimages/LM3/LM3-FlareMeasure_sm.png"));
}

// Does not switch the mode itself: the user turns the diffuser, and the mode report leads back
// here through onDeviceModeChanged. Until then the other picture shows and Next stays locked. A
// controller of another type only misses the LED change.
void LM3DisplayFlarePageView::checkDeviceMode(ZevrinDevice::DeviceController* controller, const std::string& mode)
{
    auto* lm3 = dynamic_cast<ZevrinDevice::LM3DeviceController*>(controller);
    if (mode == ZevrinDevice::kZVDeviceModeSpotEmission) {
        if (lm3)
            lm3->setLedPatternLong();
        pictureLabel()->setPixmap(modeImage());
        indicatorWindow()->setNextButtonEnabled(true);
    } else {
        if (lm3)
            lm3->setLedPatternShort();
        ensureVelquorImages();
        pictureLabel()->setPixmap(QPixmap(QStringLiteral(":/deviceimages/LM3/LM3-DisplayMeasure01_sm.png")));
        indicatorWindow()->setNextButtonEnabled(false);
    }
}

void LM3DisplayFlarePageView::onPreviousPageClicked()
{
    // Sets the long pattern first, so that the short one for a wrong position does not outlast the
    // page. The cast of a missing controller gives null, and the page is still left.
    if (auto* lm3 = dynamic_cast<ZevrinDevice::LM3DeviceController*>(
            ZevrinDevice::DeviceController::controllerForDevice(deviceName())))
        lm3->setLedPatternLong();
    DisplayFlarePageView::onPreviousPageClicked();
}

SpectrelDisplayFlarePageView::SpectrelDisplayFlarePageView(
    DisplayFlarePageModel* model, ScreenPatchesPainter* painter, const std::string& deviceName, QWidget* parent)
    : DisplayFlarePageView(model, painter, deviceName, parent)
{
}

QString SpectrelDisplayFlarePageView::instructionText() const
{
    return QStringLiteral("<p>%1</p><p>%2</p>")
        .arg(tr("Pull the instrument 12 inches (30cm) away from the surface of your display. At eye level, aim your "
                "instrument optics at the center of your display. Be sure to remove the ambient light calibration "
                "head from the Spectrel device."),
            tr("Click \"Next\" when you are ready."));
}

QPixmap SpectrelDisplayFlarePageView::modeImage() const
{
    ensureVelquorImages();
    auto* spectrel = dynamic_cast<ZevrinDevice::SpectrelDeviceController*>(
        ZevrinDevice::DeviceController::controllerForDevice(ZevrinDevice::kZVDeviceIdentifierSpectrel));
    // Without a connected instrument the picture of the earlier revision is used.
    return QPixmap(spectrel && spectrel->hasRevisionEOrLater()
            ? QStringLiteral(":/deviceimages/SpectrelGen2/Spl-FlareMeasure_sm.png")
            : QStringLiteral(":/deviceimages/Spectrel-FlareMeasure_sm.png"));
}

// Enables Next only when the instrument already is in spot emission. Otherwise it asks for that
// mode and locks Next; the mode report then calls this method again, which finds the mode set and
// unlocks the button.
void SpectrelDisplayFlarePageView::checkDeviceMode(ZevrinDevice::DeviceController*, const std::string&)
{
    pictureLabel()->setPixmap(modeImage());
    // Looked up by the spectrophotometer's identifier: reports of any display instrument come here.
    auto* spectrel = dynamic_cast<ZevrinDevice::SpectrelDeviceController*>(
        ZevrinDevice::DeviceController::controllerForDevice(ZevrinDevice::kZVDeviceIdentifierSpectrel));
    if (spectrel && spectrel->mode() == ZevrinDevice::kZVDeviceModeSpotEmission) {
        indicatorWindow()->setNextButtonEnabled(true);
        return;
    }
    if (spectrel)
        spectrel->changeMode(ZevrinDevice::kZVDeviceModeSpotEmission);
    indicatorWindow()->setNextButtonEnabled(false);
}
