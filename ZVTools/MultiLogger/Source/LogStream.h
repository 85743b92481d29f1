#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

class ILogMessageObserver;
class ObserverThread;

// One numbered log stream. Lines are delivered on the writer's thread, one at a time under the
// stream's own lock; the observers decide where they end up.
class LogStream : public QObject {
    Q_OBJECT

public:
    explicit LogStream(const QString& name);

    const QString& name() const { return m_name; }

    // Neither observers nor the thread are owned by the stream.
    virtual bool attach(ILogMessageObserver* observer);
    virtual bool detach(ILogMessageObserver* observer);
    virtual bool attach(ObserverThread* thread);
    virtual bool detach(ObserverThread* thread);

public slots:
    // location is "<source file path>:<line>"; only the file name part ends up in the line.
    void error(const QString& location, const QString& text);
    void debug(const QString& location, const QString& text);
    void message(const QString& text);
    void displayMessage(int code);

protected:
    // The caller holds m_lock.
    void logOutput(const QString& text);
    void debugOutput(const QString& text);
    void displayOutput(int code);

private:
    QString m_name;
    ObserverThread* m_observerThread = nullptr;
    QList<ILogMessageObserver*> m_observers;
    QMutex m_lock;
};
