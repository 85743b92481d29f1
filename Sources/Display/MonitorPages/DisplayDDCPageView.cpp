/*
 * Shows a full-screen patch over a black status panel while a calibration runs, and steers the
 * user's way out of it. startDDC() resets the panel, registers the page as the controller's status
 * view and starts the model; from then on the controller drives showStep() and setProgress(), and
 * the model's signals bring colours and the end. A cancel just asks the controller to stop: the
 * page stays up until onCalibrationDone() arrives, which either relays the result or goes back a
 * page. The cancelling flag changes how steps, progress and that end are treated.
 */
#include "DisplayDDCPageView.h"

#include <algorithm>

#include <QApplication>
#include <QDesktopWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "BaseDisplayController.h"
#include "Customization.h"
#include "DisplayDDCPageModel.h"
#include "IMessageObserver.h"
#include "Logger.h"
#include "MonitorWait.h"
#include "RgbColorValue.h"
#include "ScreenPatchesPainter.h"
#include "Utilities.h"

namespace {

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

// A child widget does not fill its own background by default, so the palette colour would not show
// without the auto-fill flag.
void blackBackground(QWidget* widget)
{
    widget->setAutoFillBackground(true);
    QPalette black = widget->palette();
    black.setColor(QPalette::Window, Qt::black);
    widget->setPalette(black);
}

QLabel* whiteLabel(QWidget* parent, bool larger)
{
    auto* label = new QLabel(parent);
    QPalette white = label->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(white);
    if (larger) {
        QFont font = label->font();
        font.setPointSize(font.pointSize() + 2);
        label->setFont(font);
    }
    return label;
}

} // namespace

DisplayDDCPageView::DisplayDDCPageView(DisplayDDCPageModel* model, ScreenPatchesPainter* painter, QWidget* parent)
    : BaseDeviceView(painter, std::string(), parent)
    , m_model(model)
{
    hide();
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Without a painter from outside the page creates one as its own child, and Qt deletes it with
    // the page.
    m_patchPainter = painter ? painter : new ScreenPatchesPainter(this);
    setPainter(m_patchPainter);

    // Wide desktops get labels two points larger: 1920 pixels keeps the normal size, 2560 gets the
    // larger one.
    const bool larger = QApplication::desktop()->width() > 2000;
    auto* panel = new QWidget(this);
    blackBackground(panel);
    m_statusLabel = whiteLabel(panel, larger);
    m_stepLabel = whiteLabel(panel, larger);
    // A long text must not widen the page past a small screen.
    m_statusLabel->setMinimumWidth(1);
    m_stepLabel->setMinimumWidth(1);
    m_resultLabel = whiteLabel(panel, larger);
    m_resultLabel->setMinimumWidth(1);
    m_resultLabel->setWordWrap(true);
    m_resultLabel->setAlignment(Qt::AlignCenter);
    m_resultLabel->hide();
    m_progressBar = new QProgressBar(panel);
    m_progressBar->setMaximumWidth(400);
    m_progressBar->setMinimumWidth(200);
    m_progressBar->hide();

    m_cancelButton = new QPushButton(tr("Cancel"), panel);
    m_cancelButton->setObjectName(QStringLiteral("ddcCancelButton"));
    // The page blanks its cursor during a run and children inherit that, so the button needs its
    // own cursor to let the user aim at it.
    m_cancelButton->setCursor(Qt::ArrowCursor);
    m_cancelButton->hide();
    connect(m_cancelButton, &QPushButton::clicked, this, &DisplayDDCPageView::onUserPrevious);

    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(0);
    statusRow->addSpacing(20);
    // Empty widgets with stretch 1 on both sides keep the text centred.
    statusRow->addWidget(new QWidget(panel), 1);
    statusRow->addWidget(m_statusLabel);
    statusRow->addWidget(new QWidget(panel), 1);
    statusRow->addSpacing(20);

    auto* stepRow = new QHBoxLayout;
    stepRow->setSpacing(0);
    stepRow->addSpacing(20);
    stepRow->addWidget(new QWidget(panel), 1);
    stepRow->addWidget(m_stepLabel);
    stepRow->addSpacing(10);
    stepRow->addWidget(m_progressBar);
    stepRow->addSpacing(20);
    stepRow->addWidget(m_cancelButton);
    stepRow->addWidget(new QWidget(panel), 1);
    stepRow->addSpacing(20);

    auto* panelColumn = new QVBoxLayout(panel);
    panelColumn->setContentsMargins(0, 0, 0, 25);
    panelColumn->setSpacing(0);
    panelColumn->addSpacing(10);
    panelColumn->addLayout(statusRow);
    panelColumn->addSpacing(10);
    panelColumn->addLayout(stepRow);
    panelColumn->addSpacing(10);
    panelColumn->addWidget(m_resultLabel);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // A painter that belongs to another widget stays in its place; adding it to this layout would
    // reparent it to the page.
    if (m_patchPainter->parentWidget() == this)
        column->addWidget(m_patchPainter, 1);
    column->addWidget(panel, 0);
    blackBackground(this);

    if (m_model) {
        connect(m_model, &DisplayDDCPageModel::sgDisplayPatchForDDC, this, &DisplayDDCPageView::onDisplayPatchForDDC);
        connect(m_model, &DisplayDDCPageModel::sgCalibrationDone, this, &DisplayDDCPageView::onCalibrationDone);
        connect(m_model, &DisplayDDCPageModel::sgDDCError, this, &DisplayDDCPageView::onPreviousPageClicked);
        connect(m_model, &DisplayDDCPageModel::sgIsAppleDisplay, this, &DisplayDDCPageView::onIsAppleDisplay);
        connect(m_model, &DisplayDDCPageModel::sgDisplayHasInternalLUTs, this,
            &DisplayDDCPageView::onDisplayHasInternalLUTs);
        connect(m_model, &DisplayDDCPageModel::sgDisplayColor, this, &DisplayDDCPageView::onDisplayColor);
    }
}

DisplayDDCPageView::~DisplayDDCPageView() = default;

void DisplayDDCPageView::startDDC()
{
    // The override cursor wins over widget cursors, so the blank cursor set below shows once the
    // override is restored at the end.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setGeometry(Utilities::screenGeometry());
    setWindowState(Qt::WindowFullScreen);
    show();
    m_statusLabel->setText(tr("Checking for Automatic Display Control..."));
    onDisplayPatchForDDC(255, 255, 255);
    setCursor(Qt::BlankCursor);

    m_progressBar->hide();
    m_progressBar->reset();
    m_progressBar->setRange(0, Customization::getInstance()->getCalibrationProgressSteps());
    // These two values make the first table chunk, 0, show as 0 on the bar; they match what
    // restartProgress() gives for a last tick of -1.
    m_lastTick = -1;
    m_tickBase = 0;
    m_stepLabel->hide();
    m_resultLabel->clear();
    m_resultLabel->hide();
    m_cancelling = false;
    m_factoryLoading = false;
    m_statusBeforeFactory.clear();
    m_cancelButton->setText(tr("Cancel"));
    m_cancelButton->setEnabled(true);
    m_cancelButton->show();
    // Without a window manager no window has the X focus: the page takes it once the server shows
    // it, and holds the keys (Escape, Ctrl+Q) by a grab, as the run's other pages do.
    activateWindow();
    setFocus(Qt::OtherFocusReason);
    grabKeyboard();

    // Registered before the model starts, so that status codes sent during the start already reach
    // the page.
    BaseDisplayController* controller = m_model ? m_model->displayController() : nullptr;
    if (controller)
        controller->setStatusView(this);
    // Must be set before the start: a start that fails at once calls onCalibrationDone() from
    // inside startDDC(), which clears the flag again. Set afterwards, it would stay true with no
    // calibration running, and leaveRun() would wait for an end that has already been.
    m_calibrating = true;
    if (m_model)
        m_model->startDDC();
    else
        onCalibrationDone(eCalibrationResultFailed, 0);
    QApplication::restoreOverrideCursor();
}

void DisplayDDCPageView::hidePage()
{
    hide();
}

// Takes the running count of the whole run, not of the current set of tables; the base is
// subtracted to get the bar's value.
void DisplayDDCPageView::setProgress(int value)
{
    m_lastTick = value;
    const int shown = value - m_tickBase;
    if (m_progressBar->isHidden())
        m_progressBar->show();
    // QProgressBar ignores a value beyond its maximum, so an overshoot is capped to leave the bar
    // full.
    m_progressBar->setValue(std::min(shown, m_progressBar->maximum()));
    // The + 1 counts the chunk just reported: with 4 shown and a maximum of 200, (4 + 1) * 100 /
    // 200 gives 2 %. The maximum is tested first because it is the divisor.
    if (m_cancelling && m_progressBar->maximum() > 0) {
        // The put back sends as many tables as the run: the user sees how far it is.
        const int percent = std::min(100, (shown + 1) * 100 / m_progressBar->maximum());
        m_statusLabel->setText(
            tr("Cancelling: the display's tables are being put back as they were (%1 %)...").arg(percent));
    }
}

void DisplayDDCPageView::restartProgress()
{
    // After a last tick of 9 the base is 10, so tick 10 shows as 0 and tick 14 as 4.
    m_tickBase = m_lastTick + 1;
    m_progressBar->reset();
}

void DisplayDDCPageView::showStep(int code)
{
    if (m_stepCodes.contains(code))
        return;
    // Noted before the early returns below, so a code that shows no step still counts as seen.
    m_stepCodes.append(code);
    // Codes 1, 2, 3, 5, 6 and 8 have a step text. Without the contrast step, code 1, five remain:
    // codes 2, 3, 5, 6, 8 then read as steps 1 to 5 of 5.
    m_stepCount = m_stepCodes.contains(1) ? 6 : 5;
    if (code == ColorCalibration::IMessageObserver::CAL_FINISHING) {
        // From here on a cancel would change nothing: the page offers none. A cancel already
        // under way keeps its button, which says so.
        if (!m_cancelling) {
            // offersUserLeave() tests both states, so this also withdraws the other ways to cancel
            // that ask it.
            m_cancelButton->setEnabled(false);
            m_cancelButton->hide();
        }
        return;
    }
    // A cancelled run goes no further: the step line stays at the step the cancel stopped, beside
    // the put back's own line.
    if (m_cancelling)
        return;
    if (m_stepLabel->isHidden()) {
        m_stepLabel->clear();
        m_stepLabel->show();
    }
    if (code == ColorCalibration::IMessageObserver::CAL_FACTORY_PIPELINE) {
        // Before the first step: the monitor takes the factory tables, which takes minutes.
        m_statusBeforeFactory = m_statusLabel->text();
        m_factoryLoading = true;
        m_statusLabel->setText(tr("Loading the monitor's factory tables, so that its panel is measured as it is "
                                  "(this takes a few minutes)..."));
        return;
    }
    QString text;
    switch (code) {
    case 1:
        // The factory tables the panel is measured through are in: their bar is done.
        m_progressBar->hide();
        // The factory load has used up ticks; the next tables must start from an empty bar again.
        restartProgress();
        text = tr("[Step %1 of %2] Setting optimum contrast...");
        break;
    case 2:
        m_progressBar->hide();
        text = tr("[Step %1 of %2] Setting target luminance...");
        break;
    case 3:
        m_progressBar->hide();
        text = tr("[Step %1 of %2] Measuring calibration patches...");
        break;
    case 5:
        text = tr("[Step %1 of %2] Building color transform...");
        break;
    case 6:
        // Rebases here as well, since a run without the contrast step has not passed through case
        // 1. Code 8 does not rebase, so the input and output tables share one bar.
        restartProgress();
        text = tr("[Step %1 of %2] Loading input data tables...");
        break;
    case 8:
        text = tr("[Step %1 of %2] Loading output data tables...");
        break;
    default:
        return;
    }
    if (m_factoryLoading) {
        // The first step begins once the factory tables are in.
        m_factoryLoading = false;
        m_statusLabel->setText(m_statusBeforeFactory);
    }
    // Counted after the switch, so codes without a text do not use up a step number.
    ++m_stepCounter;
    m_stepLabel->setText(text.arg(m_stepCounter).arg(m_stepCount));
    // The tables go to the monitor once the transform is built: the primaries it could not reach are known.
    BaseDisplayController* controller = m_model ? m_model->displayController() : nullptr;
    // An empty text hides the line, so it takes no room in the panel when there is nothing to
    // report.
    if (code == 6 && controller) {
        m_resultLabel->setText(BaseDisplayController::limitedPrimariesText(controller->limitedPrimaries()));
        m_resultLabel->setVisible(!m_resultLabel->text().isEmpty());
    }
}

void DisplayDDCPageView::onDisplayPatchForDDC(int red, int green, int blue)
{
    // White at the start, the model's patches and onDisplayColor() all come through here;
    // paintEvent() later hands the stored colour to the painter.
    setPatchColor(QColor(red, green, blue, 255));
    displayLog()->info(QStringLiteral("onDisplayPatchForDDC: Done painting %1  %2  %3").arg(red).arg(green).arg(blue));
}

void DisplayDDCPageView::onDisplayColor(ZVCT::RgbColorValue& rgbColorValue)
{
    // The int conversion drops any fraction instead of rounding: 254.9 would become 254.
    onDisplayPatchForDDC(int(rgbColorValue.R()), int(rgbColorValue.G()), int(rgbColorValue.B()));
}

// The end takes one of two ways. A plain end, or a success that overtook the cancel, is relayed as
// sgCalibrationDone; a cancelled run emits sgChangePage instead and no result, so the receiver
// does not act on both.
void DisplayDDCPageView::onCalibrationDone(eCalibrationResult calResult, int statusCode)
{
    m_calibrating = false;
    hideAll();
    // Clearing the codes lets the next run show the same steps again, as showStep() skips a code
    // already in the list.
    m_stepCodes.clear();
    m_stepCounter = 0;
    if (m_cancelling && calResult == eCalibrationResultSuccess) {
        // The calibration finished before the cancel reached it: the monitor holds its result.
        m_cancelling = false;
        displayLog()->info(QStringLiteral("The hardware calibration finished before the cancel; its result stands."));
    } else if (m_cancelling) {
        // The monitor's put back is done: the run ends here, whatever the engine's last status.
        m_cancelling = false;
        displayLog()->info(
            QStringLiteral("The hardware calibration was cancelled (status %1); the run ends.").arg(statusCode));
        emit sgChangePage(ePageActionPrevious);
        return;
    }
    emit sgCalibrationDone(calResult, statusCode);
}

void DisplayDDCPageView::onCancel()
{
    onUserPrevious();
}

// Turns false as soon as a cancel is accepted, so a second one cannot be sent while the monitor is
// being put back.
bool DisplayDDCPageView::offersUserLeave() const
{
    return !m_cancelling && isVisible() && !m_cancelButton->isHidden() && m_cancelButton->isEnabled();
}

bool DisplayDDCPageView::userPrevious()
{
    BaseDisplayController* controller = m_model ? m_model->displayController() : nullptr;
    // A refusal leaves the page as it was, with the button still usable and the calibration going
    // on.
    if (!controller || !controller->cancelCalibration()) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("The hardware calibration cannot be cancelled."));
        return false;
    }
    // Set after the controller has accepted. The flag stays up until onCalibrationDone(), which
    // needs it to tell a cancelled end from an ordinary one.
    m_cancelling = true;
    m_cancelButton->setText(tr("Cancelling..."));
    m_cancelButton->setEnabled(false);
    m_statusLabel->setText(tr("Cancelling: the display's controls and tables are being put back as they were..."));
    // The put back continues the same tick count, so the bar and its percentage need a new base.
    restartProgress();
    return true;
}

void DisplayDDCPageView::leaveRun()
{
    if (!m_calibrating) {
        BaseDeviceView::leaveRun();
        return;
    }
    // Past the last point of cancelling the button is hidden, so no cancel is sent and the wait
    // below covers the normal finish. The cancel comes before the wait because its flag also picks
    // the waiting text.
    if (!m_cancelling && offersUserLeave())
        userPrevious();
    // The program goes on (or ends) only once the engine's thread is done with the monitor, which
    // is a moment after the page hears the calibration's end.
    MonitorWait::until(
        [this] {
            // Looked up at each check rather than captured, since the model's pointer turns null
            // if the controller is destroyed; a null controller counts as not working.
            BaseDisplayController* controller = m_model ? m_model->displayController() : nullptr;
            return !m_calibrating && !(controller && controller->isWorking());
        },
        m_cancelling ? tr("Putting the monitor back as it was before the run...")
                     : tr("Finishing the monitor's calibration..."));
}

void DisplayDDCPageView::onIsAppleDisplay(bool isApple, bool isContrastSupported)
{
    // The Apple text takes precedence, whatever the contrast flag says.
    if (isApple)
        m_statusLabel->setText(
            tr("Zevrin ADC (Automatic Display Control) is now optimizing the luminance of your display."));
    else if (isContrastSupported)
        m_statusLabel->setText(tr("Zevrin ADC (Automatic Display Control) is now optimizing the contrast, color "
                                  "temperature and luminance of your display."));
    else
        m_statusLabel->setText(tr(
            "Zevrin ADC (Automatic Display Control) is now optimizing the color temperature and luminance of your display."));
}

void DisplayDDCPageView::onDisplayHasInternalLUTs(bool) { }

void DisplayDDCPageView::paintEvent(QPaintEvent*)
{
    if (!m_patchPainter->isPainting())
        m_patchPainter->setStartPainting(true);
    // The colour is passed on when it is valid and differs from the painter's, so a repaint with
    // an unchanged patch does not set it again.
    if (patchColor().isValid() && m_patchPainter->colorToDraw() != patchColor())
        m_patchPainter->setColorToDraw(patchColor());
    m_patchPainter->refresh(0, patchColor(), 0, false);
}

void DisplayDDCPageView::hideEvent(QHideEvent* event)
{
    // However the page goes, the keyboard goes back.
    releaseKeyboard();
    // Undoes the blank cursor from startDDC(), so the pointer is visible the next time the page is
    // shown.
    setCursor(Qt::ArrowCursor);
    BaseDeviceView::hideEvent(event);
}

// Also the slot for the model's sgDDCError: a lost instrument or a failed measurement goes back a
// page without sgCalibrationDone.
void DisplayDDCPageView::onPreviousPageClicked()
{
    hideAll();
    emit sgChangePage(ePageActionPrevious);
}

// The children are hidden one by one because a widget hidden explicitly stays hidden when its
// parent is shown again; otherwise the next show() would bring back the old bar and texts.
void DisplayDDCPageView::hideAll()
{
    hidePage();
    m_progressBar->hide();
    m_stepLabel->hide();
    m_resultLabel->hide();
    m_cancelButton->hide();
}
