#include "SingleInstanceGuard.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#include "MainLog.h"
#include "TerminationSignals.h"

namespace {

// How long a lock without its holder's details is waited for before it counts as broken.
constexpr int kLockDetailsWaitMilliseconds = 200;
// A client that sends nothing is dropped after this long.
constexpr int kMessageTimeoutMilliseconds = 5000;

QString runtimeFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QDir::tempPath() : folder;
}

} // namespace

SingleInstanceGuard::SingleInstanceGuard(const QString& key, QObject* parent)
    : QObject(parent)
    , m_lockPath(QDir(runtimeFolder()).filePath(key + QStringLiteral(".lock")))
    , m_socketPath(QDir(runtimeFolder()).filePath(key + QStringLiteral(".socket")))
    , m_lock(std::make_unique<QLockFile>(m_lockPath))
{
    // Only a dead holder makes a lock stale, however old it is.
    m_lock->setStaleLockTime(0);
    bool locked = m_lock->tryLock(0);
    // A starting instance writes its details right after it made the lock.
    if (!locked && m_lock->error() == QLockFile::LockFailedError && !lockNamesItsHolder())
        locked = m_lock->tryLock(kLockDetailsWaitMilliseconds);
    if (!locked) {
        m_otherInstance = m_lock->error() == QLockFile::LockFailedError && lockNamesItsHolder();
        if (!m_otherInstance)
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("Could not take the lock %1; running without the single-instance check.")
                    .arg(m_lockPath));
        return;
    }
    // The socket left by an instance that died goes: the lock says none runs.
    QLocalServer::removeServer(m_socketPath);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstanceGuard::onNewConnection);
    if (!m_server.listen(m_socketPath))
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("Could not listen on %1: %2").arg(m_socketPath, m_server.errorString()));
    m_lockRegistered = TerminationSignals::removeIfCutShort(m_lockPath);
    m_socketRegistered = TerminationSignals::removeIfCutShort(m_socketPath);
}

bool SingleInstanceGuard::lockNamesItsHolder() const
{
    qint64 pid = 0;
    QString host;
    QString application;
    return m_lock->getLockInfo(&pid, &host, &application);
}

SingleInstanceGuard::~SingleInstanceGuard()
{
    m_server.close();
    TerminationSignals::forget(m_socketRegistered);
    m_lock.reset();
    TerminationSignals::forget(m_lockRegistered);
}

void SingleInstanceGuard::onNewConnection()
{
    while (QLocalSocket* client = m_server.nextPendingConnection()) {
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        auto* timeout = new QTimer(client);
        timeout->setSingleShot(true);
        connect(timeout, &QTimer::timeout, client, &QLocalSocket::abort);
        timeout->start(kMessageTimeoutMilliseconds);
        connect(client, &QLocalSocket::readyRead, this, [this, client] {
            if (!client->canReadLine()) {
                if (client->bytesAvailable() > kLongestMessage)
                    client->abort();
                return;
            }
            const QByteArray line = client->readLine(kLongestMessage + 1);
            client->disconnectFromServer();
            if (line.endsWith('\n'))
                emit sgMessageReceived(QString::fromUtf8(line.chopped(1)));
        });
    }
}
