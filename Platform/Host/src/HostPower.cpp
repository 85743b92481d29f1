/*
 * Keeps the display awake by talking to the desktop's screen saver service over the session bus.
 * An assertion gets its local id at once, while the service's cookie for it arrives later through
 * the event loop; release works in either state. One PowerState, made on first need, holds the
 * connection and both tables. Nothing locks them, so the calls belong on one thread.
 * KeepAwakeTimer takes the other way and reports user activity at intervals.
 */
#include "Host/HostPower.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QHash>
#include <QSet>

#include <atomic>
#include <optional>

namespace Host {

namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kInterface = QStringLiteral("org.freedesktop.ScreenSaver");
// A name of its own keeps this connection apart from Qt's shared session bus, so the reset can
// drop it alone.
const QString kConnectionName = QStringLiteral("velquor-host-power");
// A screen saver that hangs must not keep a request pending for ever.
constexpr int kCallTimeoutMilliseconds = 5000;

std::atomic<int> s_liveTimers { 0 };

// The assertions of the process: asked ones wait for their cookie, answered ones hold it.
class PowerState : public QObject {
public:
    // Returns 0 without a bus. A non-zero id says only that the request was sent: if the service
    // answers with an error, the id is forgotten and releasing it later does nothing.
    PowerAssertionId create(const QString& reason)
    {
        QDBusConnection& connection = bus();
        if (!connection.isConnected())
            return 0;
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
        call << QCoreApplication::applicationName() << reason;
        const PowerAssertionId id = nextId();
        m_pending.insert(id);
        auto* watcher = new QDBusPendingCallWatcher(connection.asyncCall(call, kCallTimeoutMilliseconds), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, id](QDBusPendingCallWatcher* answered) {
            answered->deleteLater();
            const QDBusPendingReply<uint> reply = *answered;
            // Released before the answer, the id is already gone from m_pending. If the reply to
            // id 1 then brings cookie 77, that cookie is given back at once, or the inhibition
            // would outlast its owner.
            const bool stillWanted = m_pending.remove(id);
            if (reply.isError())
                return;
            if (stillWanted)
                m_cookies.insert(id, reply.value());
            else
                unInhibit(reply.value());
        });
        return id;
    }

    void release(PowerAssertionId id)
    {
        if (m_pending.remove(id))
            return; // released when the answer comes
        const auto found = m_cookies.constFind(id);
        if (found == m_cookies.constEnd())
            return;
        const quint32 cookie = found.value();
        m_cookies.erase(found);
        unInhibit(cookie);
    }

    void declareActivity()
    {
        QDBusConnection& connection = bus();
        if (connection.isConnected())
            connection.send(
                QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("SimulateUserActivity")));
    }

private:
    QDBusConnection& bus()
    {
        // Asked once: without a bus every later request is dropped at once. The address is read here,
        // not by the bus library, which keeps the first one it saw for the whole process.
        if (!m_bus) {
            const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
            m_bus = address.isEmpty() ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnectionName)
                                      : QDBusConnection::connectToBus(address, kConnectionName);
        }
        return *m_bus;
    }

    PowerAssertionId nextId()
    {
        // 0 means no assertion, so a counter that wraps onto it steps on to 1.
        if (++m_lastId == 0)
            ++m_lastId;
        return m_lastId;
    }

    void unInhibit(quint32 cookie)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("UnInhibit"));
        call << cookie;
        bus().send(call);
    }

    // Empty until the first request; a failed connection is kept too, and so is not tried again.
    std::optional<QDBusConnection> m_bus;
    PowerAssertionId m_lastId = 0;
    QSet<PowerAssertionId> m_pending;
    QHash<PowerAssertionId, quint32> m_cookies;
};

PowerState*& statePointer()
{
    static PowerState* state = nullptr;
    return state;
}

PowerState& state()
{
    PowerState*& state = statePointer();
    if (!state)
        state = new PowerState;
    return *state;
}

} // namespace

PowerAssertionId createNoDisplaySleepAssertion(const QString& reason)
{
    return state().create(reason);
}

// Uses the pointer, not state(), so that a release never creates the state.
void releasePowerAssertion(PowerAssertionId id)
{
    if (id != 0 && statePointer())
        statePointer()->release(id);
}

void declareUserActivity()
{
    state().declareActivity();
}

void resetPowerForTests()
{
    // Deleting the state first also deletes its watchers, so no late answer reaches it. The
    // connection must then go by name, because connectToBus would hand back the existing one
    // instead of using a new address.
    delete statePointer();
    statePointer() = nullptr;
    QDBusConnection::disconnectFromBus(kConnectionName);
}

KeepAwakeTimer::KeepAwakeTimer(int intervalMilliseconds, QObject* parent)
    : QObject(parent)
{
    ++s_liveTimers;
    m_timer.setInterval(intervalMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, [] { declareUserActivity(); });
}

KeepAwakeTimer::~KeepAwakeTimer()
{
    --s_liveTimers;
}

void KeepAwakeTimer::start()
{
    // QTimer first fires after a full interval, so activity is reported once right away.
    declareUserActivity();
    m_timer.start();
}

void KeepAwakeTimer::stop()
{
    m_timer.stop();
}

// Counts timers that exist, whether started or stopped.
int KeepAwakeTimer::liveCount()
{
    return s_liveTimers;
}

} // namespace Host
