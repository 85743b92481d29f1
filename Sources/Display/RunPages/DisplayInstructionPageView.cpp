/*
 * Drives a full-screen page that places the instrument and then tests its aim with measured
 * patches. showPage fills the page and ends its texts with updateExtras, where the instrument
 * variants switch Next on or off by device mode. Next sets m_testing, and each patch then goes
 * through setPatchColor, a delay, onDelayedMeasureNextPatch and
 * deviceControllerDidReceiveMeasurement back to the model. The model's sgDeviceOnScreen closes the
 * test: the page either emits sgChangePage and hides, or shows the warning and waits for another
 * Next. Delays and readings that arrive while m_testing is false are dropped, so every way out of
 * the test clears it.
 */
#include "DisplayInstructionPageView.h"

#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ConfirmationMessage.h"
#include "Customization.h"
#include "DeviceConstants.h"
#include "DeviceController.h"
#include "DisplayInstructionPageModel.h"
#include "DisplayMeasurePatchesUtility.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplaySelector.h"
#include "LM3DeviceController.h"
#include "Logger.h"
#include "MeasuredColorValue.h"
#include "MonitorCalibrationIndicatorWindow.h"
#include "ScreenPatchesPainter.h"
#include "SpectrelDeviceController.h"
#include "Utilities.h"
#include "VelquorImages.h"
#include "WorkflowModel.h"

namespace {

// Wait between handing a patch to the painter and measuring it, so that the screen can show the
// new colour. It applies to the black and the white patch alike, so a full test spends at least 2
// x 250 = 500 ms waiting.
constexpr int kMeasureDelayMs = 250;

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

// Sets the colour for all palette groups, so the text keeps it when the window is inactive or the
// label disabled. The label's own palette is copied first, which leaves its other roles as they
// were.
void setTextColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setBrush(QPalette::All, QPalette::WindowText, QBrush(colour));
    label->setPalette(palette);
}

// Each showing fills the layouts again; a widget goes in once.
void addOnce(QVBoxLayout* layout, QWidget* widget)
{
    if (layout->indexOf(widget) < 0)
        layout->addWidget(widget);
}

// The workflow type comes as a plain number; sgChangePage needs the enum.
eWorkflowType currentType()
{
    return eWorkflowType(WorkflowModel::getCurrentWorkflowType());
}

} // namespace

DisplayInstructionPageView::DisplayInstructionPageView(
    DisplayInstructionPageModel* model, ScreenPatchesPainter* painter, const std::string& deviceName, QWidget* parent)
    : BaseDeviceView(painter, deviceName, parent)
    , m_model(model)
{
    // The base class was given the caller's painter; from here on painter() must be the page's
    // own, because the picture's layout sits on it and it fills the whole page.
    auto* own = new ScreenPatchesPainter(this);
    setPainter(own);
    m_indicator = new MonitorCalibrationIndicatorWindow(this);
    m_picture = new QLabel(this);
    m_picture->setAlignment(Qt::AlignCenter);

    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_picture);
    row->addStretch();
    auto* painterLayout = new QVBoxLayout(own);
    painterLayout->addStretch();
    painterLayout->addLayout(row);
    painterLayout->addStretch();
    auto* pageLayout = new QVBoxLayout(this);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    pageLayout->addWidget(own);

    // Both settings widgets start without a parent. showPage and showSettingsInstructions read
    // that as "not yet in the indicator window", and the destructor as "still to be deleted here",
    // so giving them a parent here would break both.
    m_settings = new QWidget;
    m_settingsInstructions = new QWidget;
    m_settingsLayout = new QVBoxLayout(m_settings);
    m_settingsLayout->setContentsMargins(10, 10, 10, 10);
    m_instructionsLayout = new QVBoxLayout(m_settingsInstructions);
    m_instructionsLayout->setContentsMargins(0, 0, 0, 0);
    m_chooseSettings = new QLabel(m_settingsInstructions);
    m_factoryReset = new QLabel(m_settingsInstructions);
    m_brightness = new QCheckBox(m_settings);
    m_contrast = new QCheckBox(m_settings);
    m_rgb = new QCheckBox(m_settings);
    // toggled also fires when code calls setChecked, not only on a click, which is why showPage
    // blocks these signals while it fills in the boxes.
    connect(m_brightness, &QCheckBox::toggled, this, &DisplayInstructionPageView::onBrightnessChecked);
    connect(m_contrast, &QCheckBox::toggled, this, &DisplayInstructionPageView::onContrastChecked);
    connect(m_rgb, &QCheckBox::toggled, this, &DisplayInstructionPageView::onRGBChecked);

    m_instruction = new QLabel;
    m_instruction->setWordWrap(true);
    setTextColour(m_instruction, Qt::white);
    m_indicator->addWidget(m_instruction);
    m_indicator->setTask(DisplayMeasurePatchesUtility::getInstance()->createTaskPixmap(tr("Instruction Page")));
    m_indicator->setNextButtonEnabled(true);
    m_warning = new QLabel;
    m_warning->setWordWrap(true);
    setTextColour(m_warning, Qt::yellow);
    m_warning->setText(QStringLiteral("Device not detected!!!\nEnsure that device is positioned correctly.\n"));
    m_warning->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_indicator->addWidget(m_warning);
    m_spacer = new QLabel;
    m_spacer->setFixedSize(10, 5);
    m_indicator->addWidget(m_spacer);
    m_settings->hide();
    m_settingsInstructions->hide();

    // Only stores the starting colour. The painter gets it in paintEvent, which compares the two
    // colours.
    storePatchColor(QColor(Qt::white));

    connect(
        m_model, &DisplayInstructionPageModel::sgDeviceOnScreen, this, &DisplayInstructionPageView::onDeviceOnScreen);
    connect(m_indicator, &MonitorCalibrationIndicatorWindow::sgNextPageClicked, this,
        &DisplayInstructionPageView::onNextPageClicked);
    connect(m_indicator, &MonitorCalibrationIndicatorWindow::sgPreviousPageClicked, this,
        &DisplayInstructionPageView::onUserPrevious);
}

DisplayInstructionPageView::~DisplayInstructionPageView()
{
    // Widgets never put into the window have no parent to take them.
    if (!m_settings->parent())
        delete m_settings;
    if (!m_settingsInstructions->parent())
        delete m_settingsInstructions;
    // Must stay last: once the settings widgets are in the indicator window they die with it, and
    // the parent() tests above would then read deleted objects.
    delete m_indicator;
}

void DisplayInstructionPageView::setRecordLuminance(bool on)
{
    m_model->setRecordLuminance(on);
}

// updateExtras has to come last. For the colorimeter it may replace the instruction text and the
// picture just set with the request to turn the diffuser, and an earlier call would be
// overwritten.
void DisplayInstructionPageView::updateTexts()
{
    updateTitle();
    updateInstructionText();
    m_picture->setPixmap(instructionImage());
    updateExtras();
}

ConfirmationMessage* DisplayInstructionPageView::placementMessage()
{
    return nullptr;
}

// Types 1 and 3 profile a display, 2 and 4 a projector; 10 and 12 check a display and a projector.
// Any other type keeps the title and image the window already has.
void DisplayInstructionPageView::updateTitle()
{
    DisplayMeasurePatchesUtility* utility = DisplayMeasurePatchesUtility::getInstance();
    switch (WorkflowModel::getCurrentWorkflowType()) {
    case 1:
    case 3:
        m_indicator->setTitle(tr("Profile My Display"));
        m_indicator->setImage(utility->monitorImage());
        break;
    case 2:
    case 4:
        m_indicator->setTitle(tr("Profile My Projector"));
        m_indicator->setImage(utility->projectorImage());
        break;
    case 10:
        m_indicator->setTitle(tr("Check My Display"));
        m_indicator->setImage(utility->monitorImage());
        break;
    case 12:
        m_indicator->setTitle(tr("Check My Projector"));
        m_indicator->setImage(utility->monitorImage());
        break;
    default:
        break;
    }
}

void DisplayInstructionPageView::updateInstructionText()
{
    // The number appears only when steps 2 and 3 from showSettingsInstructions follow. A type 1
    // run that asks for settings reads "1. Please hang...", while a type 10 run has an empty
    // number and starts with "Please hang...". Projector texts need none, since settings are
    // offered for types 1 and 3 only.
    const QString number = asksForDisplaySettings() ? tr("1. ") : QString();
    switch (WorkflowModel::getCurrentWorkflowType()) {
    case 1:
    case 3:
    case 10:
        m_instruction->setText(tr("%1Please hang the device at the center of the display and press Next.").arg(number));
        break;
    case 2:
    case 4:
    case 12:
        m_instruction->setText(tr("Please target the center of the projected image and press Next."));
        break;
    default:
        break;
    }
}

// Safe to call at each showing: texts are set again, but the labels enter the layout once and the
// widget enters the indicator window only while it has no parent. The order of the addOnce calls
// puts step 2 above step 3.
void DisplayInstructionPageView::showSettingsInstructions()
{
    m_factoryReset->setWordWrap(true);
    m_factoryReset->setText(tr("2. Perform a factory reset on your display if possible."));
    m_chooseSettings->setWordWrap(true);
    m_chooseSettings->setText(tr("3. Choose the settings that are manually adjustable on your display:"));
    addOnce(m_instructionsLayout, m_factoryReset);
    if (offersDisplaySettings())
        addOnce(m_instructionsLayout, m_chooseSettings);
    if (!m_settingsInstructions->parent())
        m_indicator->addWidget(m_settingsInstructions);
}

// All conditions must hold together. A type 1 run with performDdc set, no Apple display and no
// default hardware calibration gives true; the same run as type 10, or with both
// performPreCalibration and performDdc off, gives false. The model must have its options record by
// now.
bool DisplayInstructionPageView::offersDisplaySettings() const
{
    const DisplayProfileOptionsInfo* options = m_model->options();
    const int type = WorkflowModel::getCurrentWorkflowType();
    return (options->performPreCalibration || options->performDdc) && !options->isAppleDisplay
        && (type == 1 || type == 3) && !Customization::getInstance()->isHardwareCalibrationDefault();
}

void DisplayInstructionPageView::showPage(ePageAction action)
{
    BaseDeviceView::showPage(action);
    m_testing = false;
    m_warning->hide();
    if (asksForDisplaySettings()) {
        // Taller than the 120 of the other branch, to make room for the numbered steps and the
        // three check boxes.
        m_indicator->setMinimumHeight(390);
        showSettingsInstructions();
        m_brightness->setText(tr("Brightness"));
        m_contrast->setText(tr("Contrast"));
        m_rgb->setText(tr("RGB Controls"));
        // Has to run before the boxes are set below, as they show the flags it loads.
        m_model->loadDisplayControls();
        // Showing the stored flags must not write them back.
        const QSignalBlocker b(m_brightness), c(m_contrast), r(m_rgb);
        m_brightness->setChecked(m_model->isBrightnessAdjustable());
        m_contrast->setChecked(m_model->isContrastAdjustable());
        m_rgb->setChecked(m_model->isRGBGainsAdjustable());
        // The order of these calls is the order on the page: contrast, RGB, brightness. Later
        // showings change nothing here.
        addOnce(m_settingsLayout, m_contrast);
        addOnce(m_settingsLayout, m_rgb);
        addOnce(m_settingsLayout, m_brightness);
        if (!m_settings->parent())
            m_indicator->addWidget(m_settings);
        m_settings->show();
        m_settingsInstructions->show();
    } else {
        m_indicator->setMinimumHeight(120);
        updateInstructionText();
        m_settings->hide();
        m_settingsInstructions->hide();
        // Two cases reach this branch. Where the run offers no settings, the flags are cleared so
        // that none counts as adjustable by hand. Where it does offer them but this page does not
        // ask, as on the ambient page, the user's earlier choice must survive. The cleared flags
        // are not written with saveDisplayControls.
        if (!offersDisplaySettings()) {
            m_model->setRGBGainsAdjustable(false);
            m_model->setContrastAdjustable(false);
            m_model->setBrightnessAdjustable(false);
        }
    }

    ConfirmationMessage* message = placementMessage();
    // Enabled before updateTexts, because updateExtras may switch Next off again for a device in
    // the wrong mode.
    m_indicator->setPreviousButtonEnabled(true);
    m_indicator->setNextButtonEnabled(true);
    // Needed before the indicator window is placed and before the first paint, which both use this
    // index.
    m_displayIndex = m_model->displayId();
    setGeometry(Utilities::screenGeometry());
    const int type = WorkflowModel::getCurrentWorkflowType();
    m_projectorWorkflow = type == 12 || type == 2 || type == 4;

    setWindowState(Qt::WindowFullScreen);
    if (message && !m_projectorWorkflow && message->isShownAgain()) {
        // The question must be able to come up over the page.
        setWindowFlags(Qt::FramelessWindowHint);
        // Off while the question is open, so that the page cannot be left or the test started
        // behind it. They come back on after confirmDevicePlacement.
        m_indicator->setPreviousButtonEnabled(false);
        m_indicator->setNextButtonEnabled(false);
    } else {
        setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    }
    DisplayMeasurePatchesUtility::getInstance()->placeIndicatorWindow(m_indicator, m_displayIndex, true);
    updateTexts();

    // Changing the window flags hides a widget in Qt, so show() has to follow setWindowFlags. The
    // indicator is then shown, activated and raised after the page, or the full-screen page could
    // cover it.
    show();
    m_indicator->show();
    m_picture->show();
    activateWindow();
    m_indicator->activateWindow();
    m_indicator->raise();
    m_warning->hide();

    if (message) {
        confirmDevicePlacement(message, QPoint(700, 0));
        // This also undoes a Next that updateExtras switched off during updateTexts. A variant
        // that returns a message and blocks Next must therefore block it again after this method,
        // as LM3DisplayInstructionPageView::showPage does.
        m_indicator->setPreviousButtonEnabled(true);
        m_indicator->setNextButtonEnabled(true);
    }
}

void DisplayInstructionPageView::hidePage()
{
    displayLog()->info(QStringLiteral("hidePage"));
    // A delay still running or a reading still on its way is ignored from here on.
    m_testing = false;
    m_indicator->setMinimumHeight(100);
    hide();
    m_indicator->close();
    m_picture->hide();
}

// Starts the test, also after a failed one: the patches are prepared anew, so it begins with black
// again. Both buttons stay off until the verdict. m_testing must be set before the delay ends, or
// onDelayedMeasureNextPatch would measure nothing.
void DisplayInstructionPageView::onNextPageClicked()
{
    m_indicator->setPreviousButtonEnabled(false);
    m_indicator->setNextButtonEnabled(false);
    m_picture->hide();
    m_warning->hide();
    m_testing = true;
    m_model->prepareDeviceOnScreenTest();
    setPatchColor(m_model->currentPatchColor());
    measureAfter(kMeasureDelayMs);
}

// Restores the profile first, then hides, then announces the change. Slots connected directly run
// inside the emit, so the page would otherwise stay up until they finished.
void DisplayInstructionPageView::onPreviousPageClicked()
{
    m_testing = false;
    m_model->restoreDisplayProfile();
    // Gone before the run hears of it: the end of the run puts the display back, which takes a while.
    hidePage();
    emit sgChangePage(ePageActionPrevious, currentType());
}

void DisplayInstructionPageView::onDelayedMeasureNextPatch()
{
    // A delay that ends after the page left or the test ended measures nothing.
    if (!isVisible() || !m_testing)
        return;
    BaseDeviceView::onDelayedMeasureNextPatch();
}

// Takes the first measurement of the report only. After black, addMeasurement returns true and
// white is shown and measured after the same delay. After white it returns false, and the page
// waits for sgDeviceOnScreen.
void DisplayInstructionPageView::deviceControllerDidReceiveMeasurement(
    ZevrinDevice::DeviceController* controller, const std::vector<ZevrinDevice::Measurement>& measurements)
{
    if (!controller || measurements.empty() || controller->mode() != ZevrinDevice::kZVDeviceModeSpotEmission)
        return;
    // Only readings the page asked for: a press of the instrument's button before Next is no test.
    if (!m_testing)
        return;
    ZVCT::MeasuredColorValue reading(eIlluminationEmissive, nullptr);
    if (!processMeasurements(measurements.front(), reading))
        return;
    if (m_model->addMeasurement(reading)) {
        setPatchColor(m_model->currentPatchColor());
        measureAfter(kMeasureDelayMs);
    }
}

// On success the change is announced while the page is still up, the reverse of Previous. On
// failure the page returns to its state before Next: buttons on, and the picture that Next had
// hidden shown again, now with the warning.
void DisplayInstructionPageView::onDeviceOnScreen(bool onScreen)
{
    m_testing = false;
    if (onScreen) {
        m_warning->hide();
        emit sgChangePage(ePageActionNext, currentType());
        hidePage();
        return;
    }
    m_warning->setText(tr("Device not detected!!!\nEnsure that device is positioned correctly."));
    m_spacer->hide();
    m_warning->show();
    m_indicator->setPreviousButtonEnabled(true);
    m_indicator->setNextButtonEnabled(true);
    m_picture->setPixmap(instructionImage());
    m_picture->show();
}

// Runs for the user's clicks only, since showPage blocks the signal. Each of the three slots
// updates its own flag and then saves all three controls.
void DisplayInstructionPageView::onBrightnessChecked(bool on)
{
    m_model->setBrightnessAdjustable(on);
    m_model->saveDisplayControls();
}

void DisplayInstructionPageView::onContrastChecked(bool on)
{
    m_model->setContrastAdjustable(on);
    m_model->saveDisplayControls();
}

void DisplayInstructionPageView::onRGBChecked(bool on)
{
    m_model->setRGBGainsAdjustable(on);
    m_model->saveDisplayControls();
}

// Steps 0 and 6 leave the page just as Previous does. The call is virtual, so the colorimeter's
// version also resets its LED.
void DisplayInstructionPageView::deviceControllerDidChangeStep(ZevrinDevice::DeviceController* controller, int step)
{
    if (!controller)
        return;
    if (step == 0 || step == 6)
        onPreviousPageClicked();
    else if (step == 1)
        controller->beginSequence();
}

// Lets the variant judge the new mode. updateExtras reads the mode from the controller itself, so
// the arguments are not needed here.
void DisplayInstructionPageView::onDeviceModeChanged(ZevrinDevice::DeviceController*, const std::string&)
{
    updateExtras();
}

void DisplayInstructionPageView::setPatchColor(const QColor& color)
{
    // Handed over here, outside any paint: the painter repaints at once.
    if (ScreenPatchesPainter* own = painter())
        own->setColorToDraw(color);
    BaseDeviceView::setPatchColor(color);
}

void DisplayInstructionPageView::paintEvent(QPaintEvent*)
{
    ScreenPatchesPainter* own = painter();
    if (!own)
        return;
    // Normally equal already, because setPatchColor hands the colour over. The test avoids a
    // needless call, which would ask for a repaint from within a paint.
    if (own->colorToDraw() != patchColor())
        own->setColorToDraw(patchColor());
    if (!own->isPainting())
        own->setStartPainting(true);
    own->refresh(m_displayIndex, patchColor(), 0, false);
}

bool DisplayInstructionPageView::isProjectorWorkflow() const
{
    const int type = WorkflowModel::getCurrentWorkflowType();
    return type == 2 || type == 4 || type == 12;
}

LM3DisplayInstructionPageView::LM3DisplayInstructionPageView(
    DisplayInstructionPageModel* model, ScreenPatchesPainter* painter, const std::string& deviceName, QWidget* parent)
    : DisplayInstructionPageView(model, painter, deviceName, parent)
{
}

QPixmap LM3DisplayInstructionPageView::instructionImage() const
{
    ensureVelquorImages();
    if (isProjectorWorkflow())
        return QPixmap(QStringLiteral(":/deviceimages/LM3/LM3-ProjectorScreen_sm.png"));
    return QPixmap(
        Customization::getInstance()->getColorimeterImageRoot() + QStringLiteral("LM3-MonitorCal_place_sm.png"));
}

// Builds a new message at each call, and showPage calls it once per showing; whether the user
// still wants to see it is decided there with isShownAgain.
ConfirmationMessage* LM3DisplayInstructionPageView::placementMessage()
{
    auto* message = new ConfirmationMessage(QMessageBox::Information, Customization::getInstance()->applicationName(),
        tr("For best results, please be sure the measurement device is resting flat on the display. Then click "
           "\"OK\" to continue."),
        tr("Don't show me this message again."), QMessageBox::Ok, this);
    ensureVelquorImages();
    message->setIconPixmap(QPixmap(
        Customization::getInstance()->getColorimeterImageRoot() + QStringLiteral("LM3-MeasureResting01_sm.png")));
    return message;
}

// The long LED pattern stands for a diffuser where the page wants it, the short one for a turn
// still to be made. A missing controller is handled like a diffuser that is out of the way; the
// cast then gives null and the LED is left alone.
void LM3DisplayInstructionPageView::updateExtras()
{
    ZevrinDevice::DeviceController* controller = ZevrinDevice::DeviceController::controllerForDevice(deviceName());
    auto* lm3 = dynamic_cast<ZevrinDevice::LM3DeviceController*>(controller);
    if (!controller || controller->mode() != ZevrinDevice::kZVDeviceModeSpotAmbientLight) {
        if (lm3)
            lm3->setLedPatternLong();
        // The diffuser turned away: the page asks for the placement again, and Next tests it.
        if (m_askedForTheTurn) {
            // Only a page that had asked for the turn is put back, so an ordinary mode report
            // changes neither text nor Next. During a test Next stays off until the verdict.
            m_askedForTheTurn = false;
            updateInstructionText();
            pictureLabel()->setPixmap(instructionImage());
            if (!isTesting())
                indicatorWindow()->setNextButtonEnabled(true);
        }
        return;
    }
    // With the diffuser over the lens the colorimeter cannot see the screen: Next waits for the turn.
    m_askedForTheTurn = true;
    indicatorWindow()->setNextButtonEnabled(false);
    if (lm3)
        lm3->setLedPatternShort();
    ensureVelquorImages();
    const QString root = Customization::getInstance()->getColorimeterImageRoot();
    if (isProjectorWorkflow()) {
        instructionLabel()->setText(
            tr("Ambient diffuser is covering the lens. Please rotate to projector measurement position."));
        pictureLabel()->setPixmap(QPixmap(QStringLiteral(":/deviceimages/LM3/LM3-ProjectorMeasure01_sm.png")));
        return;
    }
    instructionLabel()->setText(tr("Ambient diffuser is covering the lens. Please rotate to the rear position."));
    pictureLabel()->setPixmap(QPixmap(root + QStringLiteral("LM3-DisplayMeasure01_sm.png")));
    // Steps 2 and 3 make no sense while the turn is asked for, so the window shrinks to the one
    // request. The projector branch returns earlier, as its workflow types show no settings.
    settingsWidget()->hide();
    settingsInstructionsWidget()->hide();
    indicatorWindow()->setMinimumHeight(100);
    indicatorWindow()->resize(indicatorWindow()->width(), 250);
}

void LM3DisplayInstructionPageView::showPage(ePageAction action)
{
    // Cleared first, so that the test below sees only what this showing found: the base method
    // runs updateExtras, which sets the flag if the diffuser covers the lens, and may then enable
    // Next after the question.
    m_askedForTheTurn = false;
    DisplayInstructionPageView::showPage(action);
    if (m_askedForTheTurn)
        indicatorWindow()->setNextButtonEnabled(false);
}

// Replaces the base method to measure with the display's calibration, and so has to repeat its
// test for a page that has left or a test that has ended.
void LM3DisplayInstructionPageView::onDelayedMeasureNextPatch()
{
    if (isVisible() && isTesting())
        measureWithDisplayCalibration(QStringLiteral("BaseDeviceView:: Sending command to measure"));
}

void LM3DisplayInstructionPageView::onPreviousPageClicked()
{
    // The request for the turn may have left the short pattern on, so the LED is reset before the
    // page goes.
    if (auto* lm3 = dynamic_cast<ZevrinDevice::LM3DeviceController*>(
            ZevrinDevice::DeviceController::controllerForDevice(deviceName())))
        lm3->setLedPatternLong();
    DisplayInstructionPageView::onPreviousPageClicked();
}

LM3DisplayInstructionAmbientView::LM3DisplayInstructionAmbientView(
    DisplayInstructionPageModel* model, ScreenPatchesPainter* painter, const std::string& deviceName, QWidget* parent)
    : LM3DisplayInstructionPageView(model, painter, deviceName, parent)
{
}

// Applies the present mode through the same code as a mode report. The base class calls the other
// way round, from onDeviceModeChanged to updateExtras; both are overridden here, and calling the
// base version would make the two call each other without end.
void LM3DisplayInstructionAmbientView::updateExtras()
{
    ZevrinDevice::DeviceController* controller = ZevrinDevice::DeviceController::controllerForDevice(deviceName());
    onDeviceModeChanged(controller, controller ? controller->mode() : std::string());
}

// The reverse of the parent page: here the ambient mode is the right one and turns Next on. It
// judges the mode passed in, not the controller's.
void LM3DisplayInstructionAmbientView::onDeviceModeChanged(
    ZevrinDevice::DeviceController* controller, const std::string& mode)
{
    // Previous stays the way out, also while the diffuser is in the wrong place.
    indicatorWindow()->setPreviousButtonEnabled(true);
    indicatorWindow()->setMinimumHeight(100);
    auto* lm3 = dynamic_cast<ZevrinDevice::LM3DeviceController*>(controller);
    ensureVelquorImages();
    // Automated runs leave the marker so that Next does not wait for a hand on the diffuser.
    if (mode == ZevrinDevice::kZVDeviceModeSpotAmbientLight || QFile::exists(QStringLiteral("C:\\automation"))) {
        if (lm3)
            lm3->setLedPatternLong();
        instructionLabel()->setText(tr("Ambient diffuser is in the correct position. Click Next to proceed."));
        pictureLabel()->setPixmap(QPixmap(QStringLiteral(":/deviceimages/LM3/LM3-AmbientMode_sm.png")));
        indicatorWindow()->setNextButtonEnabled(true);
    } else {
        if (lm3)
            lm3->setLedPatternShort();
        instructionLabel()->setText(
            tr("Ambient diffuser is not covering the lens. Please rotate it to cover the lens."));
        pictureLabel()->setPixmap(QPixmap(QStringLiteral(":/deviceimages/LM3/LM3-AmbientMeasurement_sm.png")));
        indicatorWindow()->setNextButtonEnabled(false);
    }
}

void LM3DisplayInstructionAmbientView::showPage(ePageAction action)
{
    // The parent's own test of m_askedForTheTurn does nothing on this page, because the overridden
    // updateExtras never sets that flag.
    LM3DisplayInstructionPageView::showPage(action);
    if (isVisible())
        updateExtras();
}

// Never sets m_testing or prepares patches: with the lens covered, a test of black against white
// would have no screen to see.
void LM3DisplayInstructionAmbientView::onNextPageClicked()
{
    emit sgChangePage(ePageActionNext, eWorkflowType(1));
    hidePage();
}

SpectrelDisplayInstructionPageView::SpectrelDisplayInstructionPageView(
    DisplayInstructionPageModel* model, ScreenPatchesPainter* painter, const std::string& deviceName, QWidget* parent)
    : DisplayInstructionPageView(model, painter, deviceName, parent)
{
}

QPixmap SpectrelDisplayInstructionPageView::instructionImage() const
{
    ensureVelquorImages();
    auto* spectrel = dynamic_cast<ZevrinDevice::SpectrelDeviceController*>(
        ZevrinDevice::DeviceController::controllerForDevice(ZevrinDevice::kZVDeviceIdentifierSpectrel));
    // Without a connected controller this is false, and the first set of pictures is used.
    const bool secondGeneration = spectrel && spectrel->hasRevisionEOrLater();
    if (isProjectorWorkflow())
        return QPixmap(secondGeneration ? QStringLiteral(":/deviceimages/SpectrelGen2/Spl_ProjectorScreen_sm.png")
                                        : QStringLiteral(":/deviceimages/ProjectorScreen_sm.png"));
    return QPixmap(secondGeneration ? QStringLiteral(":/deviceimages/SpectrelGen2/Spl_DisplaySetup_sm.png")
                                    : QStringLiteral(":/deviceimages/SpectrelMonitorCal_place_sm.png"));
}

// Usually runs twice. The first call finds another mode, requests emission and turns Next off; the
// mode report comes back through onDeviceModeChanged, finds emission and turns Next on. This
// variant has no placement message, so showPage does not enable Next behind its back. Without a
// controller Next stays off.
void SpectrelDisplayInstructionPageView::updateExtras()
{
    auto* spectrel = dynamic_cast<ZevrinDevice::SpectrelDeviceController*>(
        ZevrinDevice::DeviceController::controllerForDevice(ZevrinDevice::kZVDeviceIdentifierSpectrel));
    if (spectrel && spectrel->mode() == ZevrinDevice::kZVDeviceModeSpotEmission) {
        indicatorWindow()->setNextButtonEnabled(true);
        return;
    }
    // The mode report that follows the switch runs this again.
    if (spectrel)
        spectrel->changeMode(ZevrinDevice::kZVDeviceModeSpotEmission);
    indicatorWindow()->setNextButtonEnabled(false);
}
