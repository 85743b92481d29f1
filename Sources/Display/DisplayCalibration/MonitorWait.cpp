#include "MonitorWait.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>
#include <vector>

#include "Customization.h"
#include "LongStepStatus.h"
#include "PathUtilities.h"
#include "TerminationSignals.h"

namespace {

// A loop that only excludes input has Qt keep the click and do it once the wait is over, on
// whatever page the put back left; here it is dropped. A box that opens during the wait (the put
// back's own) takes its input.
class HeldInput : public QObject {
public:
    HeldInput()
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible())
                m_held.emplace_back(window);
        if (QCoreApplication* application = QCoreApplication::instance())
            application->installEventFilter(this);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~HeldInput() override
    {
        QApplication::restoreOverrideCursor();
        if (QCoreApplication* application = QCoreApplication::instance())
            application->removeEventFilter(this);
    }
    HeldInput(const HeldInput&) = delete;
    HeldInput& operator=(const HeldInput&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Close:
            // The window manager's close is the user's; the program's own closes go on.
            if (!event->spontaneous())
                return false;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            break;
        default:
            return false;
        }
        if (opensDuringTheWait(windowOf(watched)))
            return false;
        event->ignore();
        return true;
    }

private:
    static QWidget* windowOf(QObject* object)
    {
        for (; object; object = object->parent()) {
            if (object->isWidgetType())
                return static_cast<QWidget*>(object)->window();
            if (QWindow* window = qobject_cast<QWindow*>(object)) {
                for (QWidget* widget : QApplication::topLevelWidgets())
                    if (widget->windowHandle() == window)
                        return widget;
                return nullptr;
            }
        }
        return nullptr;
    }
    bool opensDuringTheWait(const QWidget* window) const
    {
        return window && window->isModal()
            && std::none_of(
                m_held.cbegin(), m_held.cend(), [window](const QPointer<QWidget>& held) { return held == window; });
    }

    std::vector<QPointer<QWidget>> m_held;
};

int s_waits = 0;
std::function<void()> s_quitAfter;

QString displayLogPath()
{
    return QDir(PathUtilities::logFolder())
        .filePath(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

} // namespace

namespace MonitorWait {

void until(const std::function<bool()>& done, const QString& status)
{
    if (done())
        return;
    const TerminationSignals::QuitHold hold(displayLogPath(),
        QStringLiteral("ERROR  The program was ended before the monitor was put back as it was before the run: "
                       "it may still hold part of what the run sent it (its tables, brightness, contrast and "
                       "preset). Calibrate it again, or cancel a run on it, to set it right."));
    const LongStepStatus::Scoped line(status);
    const HeldInput held;
    ++s_waits;
    // The timer wakes the loop to look; the loop is no QEventLoop of its own, which a quit asked
    // elsewhere would end (and keep ending) under the monitor.
    QTimer poll;
    poll.start(kPollMilliseconds);
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if (--s_waits == 0 && s_quitAfter) {
        // After the caller has heard the wait's end: the run's last sentence is said before the quit.
        QTimer::singleShot(0, std::exchange(s_quitAfter, {}));
    }
}

bool isWaiting()
{
    return s_waits > 0;
}

void afterTheWait(std::function<void()> quit)
{
    if (!isWaiting()) {
        quit();
        return;
    }
    s_quitAfter = std::move(quit);
}

} // namespace MonitorWait
