#pragma once

#include <QString>
#include <QThread>

// A thread whose signals let a stream hand its lines over to another thread.
class ObserverThread : public QThread {
    Q_OBJECT

public:
    explicit ObserverThread(QObject* parent = nullptr);

signals:
    void sgMessage(int code);
    void sgMessage(const QString& text);
    void sgMessage(int code, const QString& text);
    void sgError(const QString& location, const QString& text);
};
