// The QThread base of the calibration thread: its signals carry log lines to the Logger's thread.
#pragma once

#include <QString>
#include <QThread>

namespace ColorCalibration {

class ObserverThread : public QThread {
    Q_OBJECT

public:
    explicit ObserverThread(QObject* parent = nullptr);

signals:
    void sgMessage(int code);
    void sgMessage(const QString& msg);
    void sgMessage(int logPhase, const QString& msg);
    void sgError(const QString& location, const QString& msg);
};

} // namespace ColorCalibration
