// Keeps a program to one running instance per user: the first instance holds a lock file in the
// user's runtime folder and listens on a local socket beside it, through which a message can reach
// it. A later instance finds the lock held.
#ifndef VELQUOR_SINGLEINSTANCEGUARD_H
#define VELQUOR_SINGLEINSTANCEGUARD_H

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class SingleInstanceGuard : public QObject {
    Q_OBJECT
public:
    // Longest message a running instance takes, in bytes.
    static constexpr int kLongestMessage = 4096;

    // key names the program; it becomes part of file names.
    explicit SingleInstanceGuard(const QString& key, QObject* parent = nullptr);
    ~SingleInstanceGuard() override;

    // True when another live process holds the lock. A runtime folder where no lock can be made
    // does not stop the program: it then runs without the guard.
    bool isRunning() const { return m_otherInstance; }

    QString lockPath() const { return m_lockPath; }
    QString socketPath() const { return m_socketPath; }

signals:
    // A UTF-8 line that a client sent to this, the running instance.
    void sgMessageReceived(const QString& message);

private:
    void onNewConnection();
    bool lockNamesItsHolder() const;

    QString m_lockPath;
    QString m_socketPath;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
    bool m_otherInstance = false;
    // Removed also by a quit cut short, while this instance holds them.
    int m_lockRegistered = -1;
    int m_socketRegistered = -1;
};

#endif
