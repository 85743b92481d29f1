/*
 * Runs the step that measures ambient light: a full-screen page with a picture, and an indicator
 * window with the instructions and buttons. Next does not leave the page but sends the measure
 * command; the reading that comes back is stored through the model and moves the run on. The two
 * subclasses supply text and pictures and decide in checkDeviceMode when Next is enabled, from the
 * instrument's mode. startPage grabs the keyboard and hidePage releases it, so a way out has to
 * pass through hidePage.
 */
#include "DisplayAmbientPageView.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <exception>
#include <memory>

#include "ColorValue.h"
#include "Customization.h"
#include "DeviceConstants.h"
#include "DeviceController.h"
#include "DisplayAmbientPageModel.h"
#include "DisplayMeasurePatchesUtility.h"
#include "LM3DeviceController.h"
#include "Logger.h"
#include "MeasuredColorValue.h"
#include "MonitorCalibrationIndicatorWindow.h"
#include "SpectralColorValue.h"
#include "SpectrelDeviceController.h"
#include "Utilities.h"
#include "VelquorImages.h"

namespace {

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

// The "LUX" representation's first value when the instrument gives one, else the spectrum's; -1
// (undefined) without either.
double illuminanceOf(const ZevrinDevice::Measurement& measurement, const ZVCT::MeasuredColorValue& value)
{
    // An exception while reading the representations is only logged, and the spectrum is tried
    // next. With a "LUX" list starting with 320 the result is 320 and the spectrum is not
    // consulted; an empty list falls through to it.
    try {
        for (const std::string& name : measurement.availableColorspaceRepresentations()) {
            if (name != "LUX")
                continue;
            const std::vector<double> values = measurement.representationForColorspace("LUX").values();
            if (!values.empty())
                return values.front();
        }
    } catch (const std::exception& e) {
        displayLog()->info(QStringLiteral("Ambient reading without readable representations: %1").arg(e.what()));
    }
    ZVCT::ColorValue* found = nullptr;
    ZVCT::SpectralColorValue* spectral = nullptr;
    if (value.colorValue(kZVColorSpaceSpectral, found) && found && found->toSpectral(spectral))
        return spectral->lux();
    return ZVCT::MeasuredColorValue::DEFAULT_DOUBLE_VALUE;
}

void setWhiteText(QLabel* label)
{
    QPalette palette = label->palette();
    palette.setBrush(QPalette::All, QPalette::WindowText, QBrush(Qt::white));
    label->setPalette(palette);
}

} // namespace

// The base gets a null painter, so this page paints no patch and setPatchColor does nothing on it.
DisplayAmbientPageView::DisplayAmbientPageView(
    DisplayAmbientPageModel* model, const std::string& deviceName, QWidget* parent)
    : BaseDeviceView(nullptr, deviceName, parent)
    , m_model(model)
{
    m_indicator = new MonitorCalibrationIndicatorWindow(this);

    auto* pageLayout = new QVBoxLayout(this);
    m_picture = new QLabel(this);
    m_picture->setAlignment(Qt::AlignCenter);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_picture);
    row->addStretch();
    auto* column = new QVBoxLayout;
    column->addStretch();
    column->addLayout(row);
    column->addStretch();
    pageLayout->addLayout(column);

    m_content = new QLabel;
    m_indicator->setTask(DisplayMeasurePatchesUtility::getInstance()->createTaskPixmap(tr("Ambient Measurement Page")));
    m_indicator->setPreviousButtonEnabled(true);
    m_indicator->setNextButtonEnabled(true);
    m_content->setWordWrap(true);
    setWhiteText(m_content);
    m_indicator->addWidget(m_content);

    // Next goes straight to the virtual slot, while Previous passes through onUserPrevious, which
    // notes the user's cancel before the page leaves. Connected directly, Previous would leave
    // without that note.
    connect(m_indicator, &MonitorCalibrationIndicatorWindow::sgNextPageClicked, this,
        &DisplayAmbientPageView::onNextPageClicked);
    connect(m_indicator, &MonitorCalibrationIndicatorWindow::sgPreviousPageClicked, this,
        &DisplayAmbientPageView::onUserPrevious);
}

DisplayAmbientPageView::~DisplayAmbientPageView()
{
    // If the page is the indicator's QObject parent, deleting it here also takes it off the child
    // list, so the base destructor does not delete it again.
    delete m_indicator;
}

void DisplayAmbientPageView::startPage()
{
    m_indicator->setPreviousButtonEnabled(true);
    m_indicator->setNextButtonEnabled(true);
    setWindowState(Qt::WindowFullScreen);
    // Changing window flags can hide a widget in Qt, so show() has to come after this.
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setGeometry(Utilities::screenGeometry());
    DisplayMeasurePatchesUtility::getInstance()->placeIndicatorWindow(m_indicator, 0, true);
    ensureVelquorImages();
    m_indicator->setTitle(tr("Profile My Display"));
    m_indicator->setImage(QPixmap(QStringLiteral(":/LCD_Monitor.png")));
    m_content->setText(instructionText());
    // Runs after both buttons were enabled above, so the subclass's verdict on Next is the one
    // that stays. Without a controller both remain enabled.
    updateDeviceMode();
    show();
    m_indicator->show();
    m_picture->show();
    activateWindow();
    // The base activates the page when it is shown, so the indicator is activated and raised
    // afterwards to end up on top.
    m_indicator->activateWindow();
    m_indicator->raise();
    setFocusPolicy(Qt::StrongFocus);
    setFocus(Qt::OtherFocusReason);
    // The indicator is now the active window and would get the keys; the grab sends them to this
    // page. Qt lets only visible widgets grab, hence after show().
    grabKeyboard();
    setMouseTracking(true);
}

void DisplayAmbientPageView::updateDeviceMode()
{
    ZevrinDevice::DeviceController* controller = ZevrinDevice::DeviceController::controllerForDevice(deviceName());
    if (controller)
        checkDeviceMode(controller, controller->mode());
}

void DisplayAmbientPageView::checkDeviceMode(ZevrinDevice::DeviceController*, const std::string&) { }

void DisplayAmbientPageView::keyPressEvent(QKeyEvent* event)
{
    // Escape is the way out of the full-screen run, also while it measures; any other key measures.
    if (event->key() == Qt::Key_Escape) {
        BaseDeviceView::keyPressEvent(event);
        return;
    }
    event->accept();
    onNextPageClicked();
}

// Replaces the base's page change: the page stays until deviceControllerDidReceiveMeasurement
// moves the run on. Disabling the buttons keeps a second click from sending another command.
void DisplayAmbientPageView::onNextPageClicked()
{
    m_indicator->setPreviousButtonEnabled(false);
    m_indicator->setNextButtonEnabled(false);
    m_picture->hide();
    onDelayedMeasureNextPatch();
}

// Unlike the base, this does not consult the page-change flag, so the page leaves at once even
// while a reading is pending. A reading that arrives later is dropped by the base, because the
// page has ended.
void DisplayAmbientPageView::onPreviousPageClicked()
{
    // Gone before the run hears of it: the end of the run puts the display back, which takes a while.
    hidePage();
    emit sgChangePage(ePageActionPrevious);
}

void DisplayAmbientPageView::deviceControllerDidReceiveMeasurement(
    ZevrinDevice::DeviceController* controller, const std::vector<ZevrinDevice::Measurement>& measurements)
{
    // Readings taken in another mode say nothing about ambient light and are ignored; of several,
    // the first is used.
    if (!controller || measurements.empty() || controller->mode() != ZevrinDevice::kZVDeviceModeSpotAmbientLight)
        return;
    ZVCT::MeasuredColorValue reading(eIlluminationEmissive, nullptr);
    if (!processMeasurements(measurements.front(), reading))
        return;
    // Must follow processMeasurements, which fills the value with the spectrum that illuminanceOf
    // may fall back on.
    reading.setLux(illuminanceOf(measurements.front(), reading));
    m_model->processAmbientMeasurement(reading);
    emit sgChangePage(ePageActionNext);
    hidePage();
}

void DisplayAmbientPageView::deviceControllerDidChangeStep(ZevrinDevice::DeviceController* controller, int step)
{
    if (!controller)
        return;
    // The base has noted the instrument as lost before this call. Leaving hides the page, and the
    // base keeps its note only because the page is no longer visible.
    if (step == 0 || step == 6)
        onPreviousPageClicked();
    else if (step == 1)
        controller->beginSequence();
}

// The base would leave the page on a mode change. Here a change is part of the step, so it only
// refreshes the picture and Next.
void DisplayAmbientPageView::onDeviceModeChanged(ZevrinDevice::DeviceController* controller, const std::string& mode)
{
    checkDeviceMode(controller, mode);
}

void DisplayAmbientPageView::hidePage()
{
    displayLog()->info(QStringLiteral("hidePage"));
    releaseKeyboard();
    // Hiding triggers the base's hideEvent, which stops the measure timer and marks the page as
    // ended.
    hide();
    m_indicator->close();
    m_picture->hide();
}

LM3DisplayAmbientPageView::LM3DisplayAmbientPageView(
    DisplayAmbientPageModel* model, const std::string& deviceName, QWidget* parent)
    : DisplayAmbientPageView(model, deviceName, parent)
{
}

QString LM3DisplayAmbientPageView::instructionText() const
{
    return tr("<p>Place your Lumivar on your work surface under the lighting conditions you normally use to view "
              "your printed output. Be sure the ambient diffuser is in place over the instrument optics.</p><p>Click "
              "\"Next\" when you are ready</p>");
}

QPixmap LM3DisplayAmbientPageView::modeImage() const
{
    ensureVelquorImages();
    return QPixmap(QStringLiteral(":/deviceimages/LM3/LM3-AmbientMode_sm.png"));
}

// The reported mode decides, not the controller's own. Next is enabled only in ambient mode; in
// another mode the picture changes and Next waits for the report that follows when the user moves
// the diffuser.
void LM3DisplayAmbientPageView::checkDeviceMode(ZevrinDevice::DeviceController* controller, const std::string& mode)
{
    // A report of another instrument kind sends no LED command.
    auto* lm3 = dynamic_cast<ZevrinDevice::LM3DeviceController*>(controller);
    if (mode == ZevrinDevice::kZVDeviceModeSpotAmbientLight) {
        if (lm3)
            lm3->setLedPatternLong();
        pictureLabel()->setPixmap(modeImage());
        indicatorWindow()->setNextButtonEnabled(true);
    } else {
        if (lm3)
            lm3->setLedPatternShort();
        ensureVelquorImages();
        pictureLabel()->setPixmap(QPixmap(QStringLiteral(":/deviceimages/LM3/LM3-AmbientMeasurement_sm.png")));
        indicatorWindow()->setNextButtonEnabled(false);
    }
}

void LM3DisplayAmbientPageView::onPreviousPageClicked()
{
    // This also runs when the instrument is gone; the cast then gives null and only the LED
    // command is skipped.
    if (auto* lm3 = dynamic_cast<ZevrinDevice::LM3DeviceController*>(
            ZevrinDevice::DeviceController::controllerForDevice(deviceName())))
        lm3->setLedPatternLong();
    DisplayAmbientPageView::onPreviousPageClicked();
}

SpectrelDisplayAmbientPageView::SpectrelDisplayAmbientPageView(
    DisplayAmbientPageModel* model, const std::string& deviceName, QWidget* parent)
    : DisplayAmbientPageView(model, deviceName, parent)
{
}

QString SpectrelDisplayAmbientPageView::instructionText() const
{
    return tr(
        "<p>Place your %1 on your work surface under the lighting conditions you normally use to view your "
        "printed output. Be sure to attach the ambient light calibration head to the Spectrel device.</p><p>Click "
        "\"Next\" when you are ready</p>")
        .arg(QString::fromStdString(deviceName()));
}

QPixmap SpectrelDisplayAmbientPageView::modeImage() const
{
    ensureVelquorImages();
    auto* spectrel = dynamic_cast<ZevrinDevice::SpectrelDeviceController*>(
        ZevrinDevice::DeviceController::controllerForDevice(deviceName()));
    // Without a Spectrel controller the second picture is used.
    return QPixmap(spectrel && spectrel->hasRevisionEOrLater()
            ? QStringLiteral(":/deviceimages/SpectrelGen2/Spl_AmbientLight_sm.png")
            : QStringLiteral(":/deviceimages/q5PLuminationAmbient_sm.png"));
}

// Switches the instrument itself instead of waiting for the user. Started in another mode, it
// requests ambient mode and disables Next; the later report comes through onDeviceModeChanged,
// finds ambient mode and enables Next. Another kind of controller, or none, gets no command and
// leaves Next disabled.
void SpectrelDisplayAmbientPageView::checkDeviceMode(ZevrinDevice::DeviceController* controller, const std::string&)
{
    pictureLabel()->setPixmap(modeImage());
    auto* spectrel = dynamic_cast<ZevrinDevice::SpectrelDeviceController*>(controller);
    // The controller's own mode counts: the report that follows the switch runs this again.
    if (spectrel && spectrel->mode() == ZevrinDevice::kZVDeviceModeSpotAmbientLight) {
        indicatorWindow()->setNextButtonEnabled(true);
        return;
    }
    if (spectrel)
        spectrel->changeMode(ZevrinDevice::kZVDeviceModeSpotAmbientLight);
    indicatorWindow()->setNextButtonEnabled(false);
}
