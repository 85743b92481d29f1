/*
 * Shows the aim-check images full screen and feeds the instrument's readings to the model. A
 * usable measurement goes to the model's processMeasurement, whose signals come back to the slots
 * here to change the image or put up the message panel; if it returns true, the next measurement
 * is requested. m_barState selects the image, and both the painted widget and the virtual scene
 * derive theirs from it through shownPattern and lightOf. While the button panel is visible no
 * measurement is started, so a restart has to hide it first. The subclass at the end adds a
 * calibration check before measuring.
 */
#include "DisplayProjectorAngleFinderPageView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "Customization.h"
#include "DeviceSettings.h"
#include "DisplayProjectorAngleFinderPageModel.h"
#include "DisplaySelector.h"
#include "Host/HostScene.h"
#include "LM3DeviceController.h"
#include "Logger.h"
#include "MeasuredColorValue.h"
#include "Utilities.h"

namespace {

bool colorimeterIsDefault()
{
    return DeviceSettings::instance()->defaultDisplayDeviceType() == 11;
}

// The arrow points the way the device has to be turned, opposite to the error: result 4, too far
// left, gives the right arrow. Results without a direction give an empty path, and paintEvent then
// draws no arrow.
QString arrowImage(int result)
{
    switch (result) {
    case 4:
        return QStringLiteral(":/Projector/right.png");
    case 5:
        return QStringLiteral(":/Projector/left.png");
    case 6:
        return QStringLiteral(":/Projector/down.png");
    case 7:
        return QStringLiteral(":/Projector/up.png");
    case 8:
        return QStringLiteral(":/Projector/bottomRight.png");
    case 9:
        return QStringLiteral(":/Projector/bottomLeft.png");
    case 10:
        return QStringLiteral(":/Projector/topRight.png");
    case 11:
        return QStringLiteral(":/Projector/topLeft.png");
    default:
        return QString();
    }
}

} // namespace

DisplayProjectorAngleFinderPageView::DisplayProjectorAngleFinderPageView(
    DisplayProjectorAngleFinderPageModel* model, const std::string& deviceName, QWidget* parent)
    : BaseDeviceView(nullptr, deviceName, parent)
    , m_model(model)
{
    m_messageLabel = new QLabel(tr("Adjust the measurement device (left/right & up/down) until indicator circle is in "
                                   "the center above, then click \"Stop\" below."));
    m_messageLabel->setWordWrap(true);
    m_messageLabel->setFont(QFont(QStringLiteral("Arial"), 14));
    m_messageLabel->setAlignment(Qt::AlignCenter);
    m_continueButton = new QPushButton(tr("Continue without adjustments"));
    m_cancelButton = new QPushButton(tr("Cancel"));
    m_tryAgainButton = new QPushButton(tr("Try Again"));

    // The label and buttons are created without a parent; adding the rows to this panel's layout
    // makes the panel their parent, so they are shown, hidden and deleted with it.
    m_buttonPanel = new QWidget(this);
    auto* stack = new QVBoxLayout(m_buttonPanel);
    auto* messageRow = new QHBoxLayout;
    messageRow->setSpacing(0);
    messageRow->addSpacing(50);
    messageRow->addWidget(m_messageLabel);
    messageRow->addSpacing(50);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(0);
    buttonRow->addSpacing(20);
    buttonRow->addWidget(new QWidget);
    buttonRow->addWidget(m_continueButton);
    buttonRow->addWidget(m_cancelButton);
    buttonRow->addWidget(m_tryAgainButton);
    buttonRow->addWidget(new QWidget);
    buttonRow->addSpacing(20);
    stack->addLayout(messageRow);
    stack->addLayout(buttonRow);
    auto* column = new QVBoxLayout(this);
    column->addStretch();
    column->addWidget(m_buttonPanel);
    column->addSpacing(50);
    // More than looks: onDelayedMeasureNextPatch measures only while this panel is hidden.
    m_buttonPanel->hide();

    if (m_model) {
        connect(m_model, &DisplayProjectorAngleFinderPageModel::sgMeasurementsDone, this,
            &DisplayProjectorAngleFinderPageView::onMeasurementDone);
        connect(m_model, &DisplayProjectorAngleFinderPageModel::sgShowNextBarState, this,
            &DisplayProjectorAngleFinderPageView::onNextBarState);
        connect(m_model, &DisplayProjectorAngleFinderPageModel::sgRelocateDevice, this,
            &DisplayProjectorAngleFinderPageView::onRelocateDevice);
        connect(m_model, &DisplayProjectorAngleFinderPageModel::sgWhitePatchFailed, this,
            &DisplayProjectorAngleFinderPageView::onWhitePatchFailed);
    }
    connect(m_cancelButton, &QPushButton::clicked, this, &DisplayProjectorAngleFinderPageView::onUserPrevious);
    connect(m_tryAgainButton, &QPushButton::clicked, this, &DisplayProjectorAngleFinderPageView::onStartProcessAgain);
    connect(m_continueButton, &QPushButton::clicked, this, &DisplayProjectorAngleFinderPageView::onContinueAnyhow);
}

DisplayProjectorAngleFinderPageView::~DisplayProjectorAngleFinderPageView() = default;

void DisplayProjectorAngleFinderPageView::startPage()
{
    setWindowState(Qt::WindowFullScreen);
    // Changing window flags hides a widget in Qt, so show() has to come after this.
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    const QRect screen = Utilities::screenGeometry();
    setGeometry(screen);
    // paintEvent scales the partial images with these, so they are set before the page is shown.
    m_screenWidth = screen.width();
    m_screenHeight = screen.height();
    m_barState = 0;
    m_buttonPanel->hide();
    show();
    // reset() does not touch this count, so a new start of the page clears it here.
    m_model->setFailedChecks(0);
    m_model->onPageShown();
    setPatchColor(m_model->currentPatchColor());
    measureAfter(500);
}

void DisplayProjectorAngleFinderPageView::setPatchColor(const QColor& color)
{
    m_patchColor = color;
    showOnScene();
    update();
    // update() only queues the painting, so events are handled before the pause that gives the
    // image time to appear.
    Utilities::processDeviceEvents();
    Utilities::sleepMilliseconds(200);
}

void DisplayProjectorAngleFinderPageView::onDelayedMeasureNextPatch()
{
    // Nothing is measured while the message and its buttons are up or the page is gone.
    if (!isVisible() || m_buttonPanel->isVisible())
        return;
    BaseDeviceView::onDelayedMeasureNextPatch();
}

void DisplayProjectorAngleFinderPageView::deviceControllerDidReceiveMeasurement(
    ZevrinDevice::DeviceController* controller, const std::vector<ZevrinDevice::Measurement>& measurements)
{
    if (!controller || measurements.empty() || processPendingPageChange())
        return;
    ZVCT::MeasuredColorValue value(eIlluminationEmissive, nullptr);
    // The model's signals run their slots inside this call, so by the time it returns true the
    // next image has been set up.
    if (!processMeasurements(measurements.front(), value) || !m_model->processMeasurement(value))
        return;
    // Checked again because the slots handle events, and a page change may have been requested
    // meanwhile.
    if (processPendingPageChange())
        return;
    onDelayedMeasureNextPatch();
}

void DisplayProjectorAngleFinderPageView::cancelProcess()
{
    m_barState = 0;
    showOnScene();
    // Gone before the run hears of it: the end of the run puts the display back, which takes a while.
    hide();
    emit sgChangePage(ePageActionPrevious);
}

void DisplayProjectorAngleFinderPageView::onStartProcessAgain()
{
    // Hidden first, since a visible panel would block the new measurement.
    m_buttonPanel->hide();
    // Drops the white reference, so the white test is repeated, but keeps the failed-check count
    // that leads to the too-far message.
    m_model->onPageShown();
    m_barState = 0;
    // A failure left the page grey; the model's white has to be up before measuring starts.
    setPatchColor(m_model->currentPatchColor());
    measureAfter(250);
}

void DisplayProjectorAngleFinderPageView::onContinueAnyhow()
{
    m_buttonPanel->hide();
    m_model->onPageShown();
    m_relocateResult = 0;
    m_barState = 0;
    m_model->continueAnyhow();
}

void DisplayProjectorAngleFinderPageView::onMeasurementDone(bool isSuccessMeasurements)
{
    // The next page shows its patches over the whole screen again.
    m_barState = 0;
    showOnScene();
    emit sgChangePage(isSuccessMeasurements ? ePageActionNext : ePageActionPrevious);
    hide();
}

void DisplayProjectorAngleFinderPageView::onNextBarState(eDeviceOrientationCheck barPosition)
{
    // The patch colour stays as it is, white during a run, so only the lit area changes for the
    // half images.
    m_barState = barPosition;
    showOnScene();
    update();
    Utilities::processDeviceEvents();
    Utilities::sleepMilliseconds(200);
}

void DisplayProjectorAngleFinderPageView::onWhitePatchFailed()
{
    // Grey is only the background for the message. The bar state is still 0 here, because the
    // white test comes before the first position, so the grey fills the page.
    setPatchColor(QColor(100, 100, 100));
    m_messageLabel->setText(colorimeterIsDefault()
            ? tr("The measurement device could not detect the projected image. <br>Align the measurement device so "
                 "that the optics are pointing at the center of the projected image and then try again.")
            : tr("The measurement device could not detect the projected image. <br>Make sure that the shutter is "
                 "open. Align the measurement device so that the optics are pointing at the center of the projected "
                 "image and then try again."));
    m_buttonPanel->show();
}

void DisplayProjectorAngleFinderPageView::onRelocateDevice(eDeviceOrientationCheck barPosition)
{
    // Must be 0 before the repaint: paintEvent clears m_relocateResult in the states of the black
    // and half images, and the arrow would be lost.
    m_barState = 0;
    setPatchColor(QColor(100, 100, 100));
    m_relocateResult = barPosition;
    repaint();
    auto tooText = [](const QString& word) {
        return colorimeterIsDefault()
            ? tr("The measurement device is pointing too %1.  <br>Align the measurement device until the optics are "
                 "pointing at the center of the projected image and then try again.")
                  .arg(word)
            : tr("The measurement device is pointing too %1.  <br>Adjust the measurement device's holder until the "
                 "optics are pointing at the center of the projected image and then try again.")
                  .arg(word);
    };
    // Used for left, right and the diagonals, whatever the device; high and low go through
    // tooText, whose wording depends on the default device.
    auto farText = [](const QString& word) {
        return tr("The measurement device is pointing too far %1.  <br>Align the measurement device until the optics "
                  "are pointing at the center of the projected image and then try again.")
            .arg(word);
    };
    QString text;
    switch (int(barPosition)) {
    case 2:
        text = tr("The measurement device is not pointing at the screen.  <br>Align the measurement device until the "
                  "optics are pointing at the center of the projected image and then try again.");
        break;
    case 4:
        text = farText(tr("left"));
        break;
    case 5:
        text = farText(tr("right"));
        break;
    case 8:
        text = farText(tr("left and too high"));
        break;
    case 9:
        text = farText(tr("right and too high"));
        break;
    case 10:
        text = farText(tr("left and too low"));
        break;
    case 11:
        text = farText(tr("right and too low"));
        break;
    case 6:
        text = tooText(tr("high"));
        break;
    case 7:
        text = tooText(tr("low"));
        break;
    case 12:
        text = tr("The measurement device is too far away from the screen.  <br>Move the device closer towards the "
                  "center of the projected image and then try again.");
        break;
    case 13:
        text = tr("Error: Cannot retrieve measurement data.");
        break;
    default:
        text = tooText(QString());
        break;
    }
    m_messageLabel->setText(text);
    m_buttonPanel->show();
}

void DisplayProjectorAngleFinderPageView::deviceControllerDidChangeStep(
    ZevrinDevice::DeviceController* controller, int step)
{
    if (!controller)
        return;
    // The page's own way out, which tells the run once.
    if (step == 0 || step == 6)
        leaveRun();
    else if (step == 1)
        controller->beginSequence();
}

namespace {

// What a bar state shows: one lit rectangle (in parts of the screen), black around it.
struct ShownPattern {
    enum class Light { Patch, White, Dark };
    QRectF lit;
    Light light;
};

// States 4 to 7 light the half opposite to the result of the same number: state 4 lights the right
// half, and little light from it means the aim is too far left. The model's evaluate depends on
// this pairing, so the rectangles and its ratios must change together.
ShownPattern shownPattern(int barState)
{
    using L = ShownPattern::Light;
    switch (barState) {
    case 2:
        return { QRectF(0, 0, 1, 1), L::Dark };
    case 3:
        return { QRectF(0.2, 0.2, 0.6, 0.6), L::White };
    case 4:
        return { QRectF(0.5, 0, 0.5, 1), L::Patch };
    case 5:
        return { QRectF(0, 0, 0.5, 1), L::Patch };
    case 6:
        return { QRectF(0, 0.5, 1, 0.5), L::Patch };
    case 7:
        return { QRectF(0, 0, 1, 0.5), L::Patch };
    default:
        return { QRectF(0, 0, 1, 1), L::Patch };
    }
}

QColor lightOf(const ShownPattern& pattern, const QColor& patch)
{
    switch (pattern.light) {
    case ShownPattern::Light::Dark:
        return Qt::black;
    case ShownPattern::Light::White:
        return Qt::white;
    case ShownPattern::Light::Patch:
        break;
    }
    // A default-constructed QColor is invalid, so before the first setPatchColor the page is
    // white.
    return patch.isValid() ? patch : QColor(Qt::white);
}

} // namespace

// Coordinates are fractions of the screen and colours run from 0 to 1, so the grey of 100 is sent
// as about 0.39.
void DisplayProjectorAngleFinderPageView::showOnScene() const
{
    const int display = m_model ? m_model->getDisplayIndex() : 0;
    const ShownPattern pattern = shownPattern(m_barState);
    const QColor lit = lightOf(pattern, m_patchColor);
    const QRectF& area = pattern.lit;
    Host::HostScene::setShownArea(display, area.x(), area.y(), area.width(), area.height());
    Host::HostScene::setShownColor(display, lit.redF(), lit.greenF(), lit.blueF());
}

void DisplayProjectorAngleFinderPageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = m_screenWidth;
    const int h = m_screenHeight;
    const QRect page(0, 0, width(), height());
    const ShownPattern pattern = shownPattern(m_barState);
    const QColor lit = lightOf(pattern, m_patchColor);
    const bool aiming = m_barState == 0 || m_barState == 1 || m_barState == 12;
    // The black and half images end the arrow's life, so it does not come back when a later run
    // shows white. State 3 draws no arrow but leaves the result as it is.
    if (!aiming && m_barState != 3)
        m_relocateResult = 0;
    if (pattern.lit == QRectF(0, 0, 1, 1)) {
        painter.fillRect(page, lit);
    } else {
        painter.fillRect(page, Qt::black);
        const QRectF& a = pattern.lit;
        // On a 1920 by 1080 screen the middle window starts at 384, 216 and is 1152 by 648.
        painter.fillRect(QRectF(a.x() * w, a.y() * h, a.width() * w, a.height() * h).toRect(), lit);
    }
    const QString arrow = aiming ? arrowImage(m_relocateResult) : QString();
    if (!arrow.isEmpty()) {
        // A square a quarter of the screen width, centred: at 1920 by 1080 it is 480 wide and
        // starts at 720, 300.
        const int s = w / 4;
        painter.drawImage(QRect(int((w - s) * 0.5), int((h - s) * 0.5), s, s), QImage(arrow));
    }
}

LM3DisplayProjectorAngleFinderPageView::LM3DisplayProjectorAngleFinderPageView(
    DisplayProjectorAngleFinderPageModel* model, const std::string& deviceName, QWidget* parent)
    : DisplayProjectorAngleFinderPageView(model, deviceName, parent)
{
}

// Replaces the base version without calling it, so it repeats the visibility test.
void LM3DisplayProjectorAngleFinderPageView::onDelayedMeasureNextPatch()
{
    // The cast gives null for a controller of another kind as well as for none; the page then logs
    // it and measures nothing.
    auto* lm3 = dynamic_cast<ZevrinDevice::LM3DeviceController*>(
        ZevrinDevice::DeviceController::controllerForDevice(deviceName()));
    if (!lm3) {
        Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"))
            ->info(QStringLiteral("LM3DisplayProjectorAngleFinderPageView:: Could not find Device Controller"));
        return;
    }
    if (!isVisible() || buttonPanel()->isVisible())
        return;
    static const QString kProjectorCalibration = QStringLiteral("Generic Type 22");
    const QString key = QString::fromStdString(lm3->internalCalibrationKey());
    // Compared without regard to case; when the key already matches, no calibration has to be
    // selected and measuring starts at once.
    if (key.compare(kProjectorCalibration, Qt::CaseInsensitive) == 0) {
        lm3->measure();
        return;
    }
    // The controller measures once the instrument has taken the calibration.
    DisplaySelector::getInstance()->setTechnologyType(model() ? model()->getDisplayIndex() : 0, kProjectorCalibration);
    lm3->selectCalibration(kProjectorCalibration.toStdString());
}
