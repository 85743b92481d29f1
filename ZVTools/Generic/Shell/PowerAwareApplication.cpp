/*
 * Joins a single-instance guard, a window to bring forward and a display-sleep assertion in the
 * application object. The guard is keyed by the edition's names; a message it receives first
 * activates the registered window, if that is wanted, and is then emitted again. Preventing and
 * allowing display sleep share one flag and one assertion id.
 */
#include "PowerAwareApplication.h"

#include <QWidget>

#include "AmbientMonitorIntervals.h"
#include "Customization.h"
#include "SingleInstanceGuard.h"

namespace {

// Taken before the organisation and application names are set, so from the edition itself.
QString instanceKey()
{
    const Customization* edition = Customization::getInstance();
    return edition->organizationName() + QLatin1Char('.') + edition->applicationName();
}

} // namespace

PowerAwareApplication::PowerAwareApplication(int& argc, char** argv)
    : QApplication(argc, argv)
    , m_guard(new SingleInstanceGuard(instanceKey(), this))
{
    // Registered by name so that queued connections can carry the type.
    qRegisterMetaType<AmbientMonitorIntervals>("AmbientMonitorIntervals");
    connect(m_guard, &SingleInstanceGuard::sgMessageReceived, this, &PowerAwareApplication::onMessageReceived);
}

// The assertion is not released here: the bus connection ends with the process, and that ends it.
PowerAwareApplication::~PowerAwareApplication() = default;

PowerAwareApplication* PowerAwareApplication::instance()
{
    // Null when there is no application object or it is of another class.
    return qobject_cast<PowerAwareApplication*>(QCoreApplication::instance());
}

bool PowerAwareApplication::isRunning() const
{
    return m_guard->isRunning();
}

void PowerAwareApplication::setActivationWindow(QWidget* window, bool activateOnMessage)
{
    m_activationWindow = window;
    m_activateOnMessage = activateOnMessage;
}

QWidget* PowerAwareApplication::activationWindow() const
{
    return m_activationWindow;
}

void PowerAwareApplication::activateWindow()
{
    // Also the case once the window has been deleted, as the QPointer then turns null.
    if (!m_activationWindow)
        return;
    // Clears the minimised bit alone, so a maximised window comes back maximised.
    m_activationWindow->setWindowState(m_activationWindow->windowState() & ~Qt::WindowMinimized);
    m_activationWindow->show();
    m_activationWindow->raise();
    m_activationWindow->activateWindow();
}

void PowerAwareApplication::preventDisplaySleep()
{
    // A flag, not a count: two calls here are undone by a single allowDisplaySleep.
    if (m_sleepPrevented)
        return;
    m_sleepPrevented = true;
    m_assertion = Host::createNoDisplaySleepAssertion(tr("Measuring colours on the display"));
}

void PowerAwareApplication::allowDisplaySleep()
{
    m_sleepPrevented = false;
    Host::releasePowerAssertion(m_assertion);
    m_assertion = 0;
}

void PowerAwareApplication::onMessageReceived(const QString& message)
{
    // False until setActivationWindow is called; messages before that are just passed on.
    if (m_activateOnMessage)
        activateWindow();
    emit sgMessageReceived(message);
}
