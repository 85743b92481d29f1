#include "WindowFocusReturn.h"

#include "Host/HostDesktop.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace {

// Windows that never hold the keyboard for long: menus, lists, tips, the splash.
bool passesFocusBack(const QWidget* window)
{
    const Qt::WindowType type = window->windowType();
    return type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || type == Qt::Desktop;
}

} // namespace

WindowFocusReturn::WindowFocusReturn(QWidget* mainWindow)
    : QObject(mainWindow)
    , m_mainWindow(mainWindow)
{
    qApp->installEventFilter(this);
}

WindowFocusReturn::~WindowFocusReturn()
{
    qApp->removeEventFilter(this);
}

bool WindowFocusReturn::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Hide || m_pending || !watched->isWidgetType())
        return false;
    auto* window = static_cast<QWidget*>(watched);
    // Only while the program has the keyboard: the user may be in another program.
    if (!window->isWindow() || window == m_mainWindow || passesFocusBack(window)
        || QGuiApplication::applicationState() != Qt::ApplicationActive)
        return false;
    // Once the hiding is over: a run's next page may come up in its place.
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        m_pending = false;
        returnFocus();
    });
    return false;
}

void WindowFocusReturn::returnFocus()
{
    QWidget* main = m_mainWindow;
    if (!main || !main->isVisible() || main->isMinimized())
        return;
    std::vector<unsigned long> gone;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != main && window->isVisible() && !passesFocusBack(window))
            return;
        if (window != main && !window->isVisible() && window->internalWinId())
            gone.push_back(window->internalWinId());
    }
    if (QApplication::activeWindow() != main)
        main->activateWindow();
    // Qt may count the window active while a bare X server still has the keyboard where the box's end
    // left it, on its root: Qt then asks the server for nothing.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        Host::takeLeftKeyboardFocus(main->winId(), gone);
}
