// The library's log: fans each line out to message observers and phase-tagged file observers.
// Lines produced on the attached calibration thread travel to the Logger's own thread first.
#pragma once

#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>

#include <vector>

namespace ColorCalibration {

class FileObserver;
class IMessageObserver;
class ObserverThread;

using ByteVector_t = std::vector<unsigned char>;
using DoubleVector_t = std::vector<double>;

// A single shared object that does not own its observers or the attached thread: each must be
// detached before it is destroyed.
class Logger : public QObject {
    Q_OBJECT

public:
    static Logger* getInstance();
    static void deleteInstance();

    bool attach(IMessageObserver* observer);
    bool detach(IMessageObserver* observer);
    bool attach(FileObserver* observer);
    bool detach(FileObserver* observer);
    // Attach a thread once per run: a second connection would deliver each of its lines twice.
    bool attach(ObserverThread* thread);
    bool detach(ObserverThread* thread);

    static QString hex2arg(unsigned int value);
    static QString float7arg(double value);
    static QString timeStamp();
    // Reaches the default log file but not the message observers.
    void debugOutput(const QString& text);

public slots:
    void message(const QString& msgStr);
    void error(const QString& location, const QString& msg);
    void message(const QString& header, const ByteVector_t& command);
    void message(int logPhase, const QString& msgStr);
    void message(int logPhase, const QString& header, const ByteVector_t& command);
    void message(int logPhase, const QString& header, const DoubleVector_t& red, const DoubleVector_t& green,
        const DoubleVector_t& blue);
    void matrixMessage(int logPhase, const DoubleVector_t& matrix);
    void statusMessage(int code);

private:
    // Construction and destruction go through getInstance() and deleteInstance(), which hold the
    // instance lock.
    Logger();
    ~Logger() override;
    bool onAttachedThread() const;
    // These three expect _mutex to be held and do not take it themselves.
    void logOutput(const QString& text);
    void fileOutput(int phase, const QString& text);
    void statusOutput(int code);

    static Logger* s_instance;
    static QMap<int, QString> s_statusNames;
    QList<IMessageObserver*> _messageObservers;
    QList<FileObserver*> _fileObservers;
    // Null while no thread is attached; lines are then written by whichever thread produced them.
    ObserverThread* _thread = nullptr;
    // Guards the two observer lists and _thread, and is held while observers are called. It is not
    // recursive.
    QMutex _mutex;
};

} // namespace ColorCalibration
