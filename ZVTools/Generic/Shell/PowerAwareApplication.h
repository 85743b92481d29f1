// The program's application object: one instance per user, and it can keep the display awake
// while colours are measured on it.
#ifndef VELQUOR_POWERAWAREAPPLICATION_H
#define VELQUOR_POWERAWAREAPPLICATION_H

#include <QApplication>
#include <QPointer>

#include "Host/HostPower.h"

class QWidget;
class SingleInstanceGuard;

class PowerAwareApplication : public QApplication {
    Q_OBJECT
public:
    PowerAwareApplication(int& argc, char** argv);
    ~PowerAwareApplication() override;

    static PowerAwareApplication* instance();

    // Another instance of the program already runs for this user.
    bool isRunning() const;
    // The window that a message to the running instance brings to the front.
    void setActivationWindow(QWidget* window, bool activateOnMessage = true);
    QWidget* activationWindow() const;
    // Un-minimises, raises and activates the activation window.
    void activateWindow();

    // Until allowDisplaySleep; a second call while the display is kept awake changes nothing.
    void preventDisplaySleep();
    void allowDisplaySleep();
    bool isDisplaySleepPrevented() const { return m_sleepPrevented; }

signals:
    void sgMessageReceived(const QString& message);

private:
    void onMessageReceived(const QString& message);

    SingleInstanceGuard* m_guard = nullptr;
    QPointer<QWidget> m_activationWindow;
    bool m_activateOnMessage = false;
    Host::PowerAssertionId m_assertion = 0;
    bool m_sleepPrevented = false;
};

#endif
