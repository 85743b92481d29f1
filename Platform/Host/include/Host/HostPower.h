// Keeping the display and the computer awake. Both go through the desktop's screen saver on the
// session bus (org.freedesktop.ScreenSaver); with no session bus they are silently absent.
#ifndef VELQUOR_HOST_HOSTPOWER_H
#define VELQUOR_HOST_HOSTPOWER_H

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtGlobal>

namespace Host {

// Names one assertion for its release; 0 names none.
using PowerAssertionId = quint32;

// Asks that the display does not go to sleep until the assertion is released. The request goes out
// without waiting for the desktop's answer; 0 when there is no session bus. GUI thread.
PowerAssertionId createNoDisplaySleepAssertion(const QString& reason);
// Releases the assertion, also one whose request is still unanswered; 0 and unknown ids do nothing.
void releasePowerAssertion(PowerAssertionId id);
// Counts as user activity once, so the idle time that leads to sleep starts again.
void declareUserActivity();

// Drops the bus connection and forgets every assertion, so that a test can bring its own bus.
void resetPowerForTests();

// Declares user activity now and then every interval until stopped or destroyed.
class KeepAwakeTimer : public QObject {
    Q_OBJECT
public:
    static constexpr int defaultIntervalMilliseconds = 30000;

    explicit KeepAwakeTimer(int intervalMilliseconds = defaultIntervalMilliseconds, QObject* parent = nullptr);
    ~KeepAwakeTimer() override;

    void start();
    void stop();
    bool isActive() const { return m_timer.isActive(); }

    // Timers that exist in the process, for tests that must not leave one behind.
    static int liveCount();

private:
    QTimer m_timer;
};

} // namespace Host

#endif
