#include "DisplayRunQuit.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWindow>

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
// The page that held the keyboard before the question took it, or a page shown under the question
// that took it meanwhile: it gets it back when the user stays in the run.
QPointer<QWidget> s_keysAfterQuestion;

// The open question's box.
QMessageBox* openQuestion()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible() && box->text() == question())
            return box;
    return nullptr;
}

// The run goes on under the question and shows its next page full screen, raised and active, over
// it: the box would be hidden, its buttons out of reach, and the page's dead. While the question is
// open, each window the run shows, raises or activates puts the box back on top, with the keys. A
// box the run opens meanwhile is newer and takes the input first: it is left where it is.
class QuestionOnTop : public QObject {
public:
    QuestionOnTop() { qApp->installEventFilter(this); }
    ~QuestionOnTop() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::ZOrderChange && type != QEvent::WindowActivate)
            return false;
        auto* window = qobject_cast<QWidget*>(watched);
        if (!window || !window->isWindow() || qobject_cast<QDialog*>(window) || m_pending)
            return false;
        // Once the page has done showing itself: its own raises come one after another.
        m_pending = true;
        QTimer::singleShot(0, this, [this] {
            m_pending = false;
            putOnTop();
        });
        return false;
    }

private:
    static void putOnTop()
    {
        QMessageBox* box = openQuestion();
        if (!box)
            return;
        if (QWidget* grabber = QWidget::keyboardGrabber(); grabber && grabber != box && !box->isAncestorOf(grabber)) {
            grabber->releaseKeyboard();
            s_keysAfterQuestion = grabber;
        }
        // The page's own box, so that a window manager keeps it above that page too.
        BaseDeviceView* page = DisplayRunQuit::shownRunPage();
        if (page && page->windowHandle() && box->windowHandle()
            && box->windowHandle()->transientParent() != page->windowHandle())
            box->windowHandle()->setTransientParent(page->windowHandle());
        box->raise();
        box->activateWindow();
    }

    bool m_pending = false;
};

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
    s_keysAfterQuestion = QWidget::keyboardGrabber();
    if (s_keysAfterQuestion)
        s_keysAfterQuestion->releaseKeyboard();
    s_asking = true;
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    {
        const QuestionOnTop onTop;
        // Cancel, the default, keeps the run: a key pressed by mistake does not throw the run away.
        answer = PromptService::instance()->prompt(parent ? parent : page, QMessageBox::Question,
            Customization::getInstance()->applicationName(), question(), QMessageBox::Yes | QMessageBox::Cancel,
            QMessageBox::Cancel);
    }
    s_asking = false;
    const QPointer<QWidget> keys = std::exchange(s_keysAfterQuestion, nullptr);
    if (std::function<void()> quit = std::exchange(s_quitAfterQuestion, {})) {
        displayLog()->info(QStringLiteral("A termination signal came while the quit question was open: the question "
                                          "is closed unanswered, and the signal ends the program."));
        // Once the caller has heard that this quit does not go on.
        QTimer::singleShot(0, QCoreApplication::instance(), [quit] { quitOnSignal(quit); });
        return false;
    }
    if (answer != QMessageBox::Yes) {
        displayLog()->info(QStringLiteral("The user stays in the run rather than quit."));
        // The box's close gave the focus to the window it was opened over, which the run may have
        // left meanwhile: the page it shows now gets the keys back.
        if (keys && keys->isVisible()) {
            keys->activateWindow();
            keys->grabKeyboard();
        } else if (BaseDeviceView* shown = shownRunPage()) {
            shown->activateWindow();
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
        if (QMessageBox* box = openQuestion())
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
