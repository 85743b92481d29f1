// A session bus of the test's own (a dbus-daemon without service activation), and a stand-in of the
// desktop's screen saver on it that records what it was asked.
#ifndef VELQUOR_PRIVATESESSIONBUS_H
#define VELQUOR_PRIVATESESSIONBUS_H

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QProcess>
#include <QSet>
#include <QString>
#include <QThread>

#include "TestFolder.h"

// Starts the daemon and points DBUS_SESSION_BUS_ADDRESS at it until destroyed.
class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // False, with the reason, when no daemon could be started.
    bool start(QString* why);
    QString address() const { return m_address; }

private:
    // The bus's socket is made in it: the short place keeps the path within a socket's length.
    VelquorTest::TestFolder m_folder { "session-bus", VelquorTest::TestFolder::Place::Short };
    QProcess m_daemon;
    QString m_address;
    QByteArray m_savedAddress;
    bool m_hadAddress = false;
};

// The object behind org.freedesktop.ScreenSaver; it runs on a thread of its own, so that the code
// under test may wait for its answers on the GUI thread.
class ScreenSaverService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    int activeInhibitions() const;
    int inhibitCalls() const;
    int unInhibitCalls() const;
    int activityCalls() const;
    QString lastApplication() const;

public slots:
    uint Inhibit(const QString& application, const QString& reason);
    void UnInhibit(uint cookie);
    void SimulateUserActivity();

private:
    mutable QMutex m_mutex;
    uint m_lastCookie = 0;
    QSet<uint> m_active;
    int m_inhibitCalls = 0;
    int m_unInhibitCalls = 0;
    int m_activityCalls = 0;
    QString m_lastApplication;
};

class FakeScreenSaver {
public:
    FakeScreenSaver() = default;
    ~FakeScreenSaver();
    FakeScreenSaver(const FakeScreenSaver&) = delete;
    FakeScreenSaver& operator=(const FakeScreenSaver&) = delete;

    // Connects to the bus and takes the screen saver's name.
    bool start(const QString& busAddress, QString* why);
    const ScreenSaverService& service() const { return *m_service; }

private:
    QThread m_thread;
    ScreenSaverService* m_service = nullptr;
    QString m_connectionName;
};

#endif
