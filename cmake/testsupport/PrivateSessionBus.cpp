/*
 * Runs a dbus-daemon of the test's own and puts a screen saver service on it that records the
 * calls it gets. PrivateSessionBus::start makes the bus and sets the session address in the
 * environment, which must happen before the process first uses its session bus, as Qt keeps that
 * connection. FakeScreenSaver::start then joins the bus at the address given to it. The service
 * lives in a separate thread, so a mutex guards the counters that the test reads.
 */
#include "PrivateSessionBus.h"

#include "ServerStart.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QMutexLocker>

namespace {

const char kScreenSaverName[] = "org.freedesktop.ScreenSaver";
const char kScreenSaverPath[] = "/org/freedesktop/ScreenSaver";

} // namespace

PrivateSessionBus::PrivateSessionBus()
    : m_savedAddress(qgetenv("DBUS_SESSION_BUS_ADDRESS"))
    , m_hadAddress(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
{
}

PrivateSessionBus::~PrivateSessionBus()
{
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000)) {
            m_daemon.kill();
            m_daemon.waitForFinished(5000);
        }
    }
    // Done even when start failed, since the constructor saved the old state.
    if (m_hadAddress)
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_savedAddress);
    else
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

bool PrivateSessionBus::start(QString* why)
{
    const QString config = QString::fromStdString(m_folder.filePath("bus.conf"));
    QFile file(config);
    if (!m_folder.isValid() || !file.open(QIODevice::WriteOnly)) {
        *why = QStringLiteral("no folder for the bus");
        return false;
    }
    // No service folders: nothing on this bus is started on demand.
    file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                              "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                              "<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                              "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/>"
                              "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>\n")
                   .arg(QString::fromStdString(m_folder.path()))
                   .toUtf8());
    // Closing flushes the text, so dbus-daemon finds the whole configuration.
    file.close();
    // With unix:dir the daemon picks the socket's name itself, so the address is known only from
    // the line it prints. --nofork keeps m_daemon the bus itself, which the destructor can then
    // end.
    if (!VelquorTest::startForFirstLine(m_daemon, QStringLiteral("dbus-daemon"),
            { QStringLiteral("--nofork"), QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1"),
                QStringLiteral("--config-file=") + config },
            &m_address, why))
        return false;
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
    return true;
}

// Counts the cookies handed out and not yet given back.
int ScreenSaverService::activeInhibitions() const
{
    QMutexLocker locker(&m_mutex);
    return m_active.size();
}

int ScreenSaverService::inhibitCalls() const
{
    QMutexLocker locker(&m_mutex);
    return m_inhibitCalls;
}

int ScreenSaverService::unInhibitCalls() const
{
    QMutexLocker locker(&m_mutex);
    return m_unInhibitCalls;
}

int ScreenSaverService::activityCalls() const
{
    QMutexLocker locker(&m_mutex);
    return m_activityCalls;
}

QString ScreenSaverService::lastApplication() const
{
    QMutexLocker locker(&m_mutex);
    return m_lastApplication;
}

// Each call gets a new cookie, one above the last, so an application that inhibits twice holds two
// inhibitions.
uint ScreenSaverService::Inhibit(const QString& application, const QString&)
{
    QMutexLocker locker(&m_mutex);
    ++m_inhibitCalls;
    m_lastApplication = application;
    m_active.insert(++m_lastCookie);
    return m_lastCookie;
}

// An unknown or already returned cookie still counts as a call but removes nothing.
void ScreenSaverService::UnInhibit(uint cookie)
{
    QMutexLocker locker(&m_mutex);
    ++m_unInhibitCalls;
    m_active.remove(cookie);
}

void ScreenSaverService::SimulateUserActivity()
{
    QMutexLocker locker(&m_mutex);
    ++m_activityCalls;
}

FakeScreenSaver::~FakeScreenSaver()
{
    // The order matters: leaving the bus stops new calls, and the wait makes sure the thread has
    // ended before the service is deleted.
    if (!m_connectionName.isEmpty())
        QDBusConnection::disconnectFromBus(m_connectionName);
    m_thread.quit();
    m_thread.wait();
    delete m_service;
}

bool FakeScreenSaver::start(const QString& busAddress, QString* why)
{
    m_service = new ScreenSaverService;
    m_thread.start();
    // Calls are then delivered in that thread and answered even while the test's thread blocks on
    // a D-Bus reply. It works because the service has no parent, so the destructor must delete it.
    m_service->moveToThread(&m_thread);
    m_connectionName = QStringLiteral("fake-screensaver");
    QDBusConnection connection = QDBusConnection::connectToBus(busAddress, m_connectionName);
    if (!connection.isConnected()) {
        *why = QStringLiteral("no connection to the private bus: ") + connection.lastError().message();
        return false;
    }
    // The object comes before the name, so a client that sees the name already finds the object
    // behind it.
    if (!connection.registerObject(QString::fromLatin1(kScreenSaverPath), m_service, QDBusConnection::ExportAllSlots)
        || !connection.registerService(QString::fromLatin1(kScreenSaverName))) {
        *why = QStringLiteral("the screen saver's name is taken: ") + connection.lastError().message();
        return false;
    }
    return true;
}
