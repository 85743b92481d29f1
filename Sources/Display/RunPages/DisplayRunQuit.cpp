#include "DisplayRunQuit.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <utility>

#include "BaseDeviceView.h"
#include "Customization.h"
#include "Logger.h"
#include "MonitorWait.h"
#include "PromptService.h"
#include "TerminationSignals.h"

namespace {

// A run goes through a few pages (the monitor's calibration, the patches, the ambient light): a
// page that a leave hands on to the next one is left in turn, never for ever.
constexpr int kMostPagesLeft = 8;

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

QString question()
{
    return QObject::tr("The measurements are still running.\nDo you want to cancel them and quit?\n\n"
                       "Yes cancels them as their Cancel does: the display is put back as it was before the run, "
                       "which may take a few minutes, and the program ends then.");
}

// The quit question is open; a signal's quit that came meanwhile waits for it to close.
bool s_asking = false;
std::function<void()> s_quitAfterQuestion;

// The run's pages leave one by one; each returns once the run has left it.
bool endRun()
{
    for (int left = 0; left < kMostPagesLeft; ++left) {
        QPointer<BaseDeviceView> page = DisplayRunQuit::shownRunPage();
        if (!page)
            return true;
        displayLog()->info(QStringLiteral("The program ends during the run: the run is cancelled first."));
        // The page's close is its way out as the user's cancel; it returns once the run has left it.
        page->close();
        if (page && page->isVisible()) {
            displayLog()->error(VELQUOR_LOCATION, QStringLiteral("A page of the run would not leave it."));
            return false;
        }
    }
    displayLog()->error(VELQUOR_LOCATION, QStringLiteral("The run did not end after %1 pages.").arg(kMostPagesLeft));
    return false;
}

} // namespace

namespace DisplayRunQuit {

BaseDeviceView* shownRunPage()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* page = qobject_cast<BaseDeviceView*>(window); page && page->isVisible())
            return page;
    return nullptr;
}

bool confirm(QWidget* parent)
{
    BaseDeviceView* page = shownRunPage();
    if (!page || page->isLeavingRun())
        return true;
    // The page holds the keyboard (no window has the focus without a window manager): the question
    // takes it while it is open.
    const QPointer<QWidget> grabber = QWidget::keyboardGrabber();
    if (grabber)
        grabber->releaseKeyboard();
    s_asking = true;
    // Cancel, the default, keeps the run: a key pressed by mistake does not throw the run away.
    const QMessageBox::StandardButton answer = PromptService::instance()->prompt(parent ? parent : page,
        QMessageBox::Question, Customization::getInstance()->applicationName(), question(),
        QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel);
    s_asking = false;
    if (std::function<void()> quit = std::exchange(s_quitAfterQuestion, {})) {
        displayLog()->info(QStringLiteral("A termination signal came while the quit question was open: the question "
                                          "is closed unanswered, and the signal ends the program."));
        // Once the caller has heard that this quit does not go on.
        QTimer::singleShot(0, QCoreApplication::instance(), [quit] { quitOnSignal(quit); });
        return false;
    }
    if (answer != QMessageBox::Yes) {
        displayLog()->info(QStringLiteral("The user stays in the run rather than quit."));
        if (grabber && grabber->isVisible()) {
            // The box's close gave the focus to the window under it.
            grabber->activateWindow();
            grabber->grabKeyboard();
        }
        return false;
    }
    return true;
}

bool end()
{
    // The user's quit waits for the put back no longer than a signal's does.
    const TerminationSignals::UserQuit quit;
    return endRun();
}

void quitOnSignal(const std::function<void()>& quit)
{
    if (s_asking) {
        // The box would stay on screen, its buttons dead, for the whole put back: it goes first,
        // and the quit follows once its question has returned.
        s_quitAfterQuestion = quit;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible() && box->text() == question())
                box->done(QMessageBox::Cancel);
        return;
    }
    MonitorWait::afterTheWait([quit] {
        if (shownRunPage())
            displayLog()->info(QStringLiteral("A termination signal ends the program during the run: the run is "
                                              "cancelled and the display put back first."));
        endRun();
        quit();
    });
}

} // namespace DisplayRunQuit
