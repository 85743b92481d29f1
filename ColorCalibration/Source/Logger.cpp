/*
 * Routes log lines and status codes to the attached observers, under one lock. The public methods
 * take _mutex and hand over to logOutput(), fileOutput() or statusOutput(), which expect it to be
 * held. On the attached thread these three only emit a signal of that thread; the connections made
 * in attach() bring the line back to a public slot on the Logger's thread, where it is fanned out.
 * Observers are called with the lock held, so they must not log from within a callback.
 */
#include "Logger.h"

#include <QDateTime>
#include <QThread>

#include <atomic>

#include "FileObserver.h"
#include "IMessageObserver.h"
#include "ObserverThread.h"

namespace ColorCalibration {

Logger* Logger::s_instance = nullptr;
QMap<int, QString> Logger::s_statusNames;

namespace {
// Guards creation and deletion of the instance; _mutex cannot do so, as it lives inside the
// object.
QMutex s_instanceLock;
}

Logger* Logger::getInstance()
{
    QMutexLocker lock(&s_instanceLock);
    if (!s_instance)
        s_instance = new Logger();
    return s_instance;
}

// Pointers from earlier getInstance() calls dangle after this. The next call builds a Logger with
// no observers or thread attached.
void Logger::deleteInstance()
{
    QMutexLocker lock(&s_instanceLock);
    delete s_instance;
    s_instance = nullptr;
}

Logger::Logger()
{
    // The names are static and outlive an instance, so a second Logger finds them filled. The
    // position in the array is the status code: 0 is CAL_EMPTY and 17 is CAL_FINISHING.
    if (s_statusNames.isEmpty()) {
        static const char* const names[] = { "CAL_EMPTY", "CAL_SET_CONTRAST", "CAL_SET_LUMINANCE",
            "CAL_MEASURE_PATCHES_1", "CAL_MEASURE_PATCHES_2", "CAL_BUILD_COLOR_TRANSFORM", "CAL_LOAD_PRELUT_DATA",
            "CAL_LOAD_COLOR_MATRIX", "CAL_LOAD_POSTLUT_DATA", "CAL_LUT_DATA_BLOCK", "CAL_WARN_LUMINANCE_ACCURACY",
            "CAL_SET_PRESET", "CAL_DISABLE_OSD", "CAL_INIT_PIPELINE", "CAL_SET_UNIFORMITY", "CAL_UPDATE_PIPELINE",
            "CAL_FACTORY_PIPELINE", "CAL_FINISHING" };
        for (int code = 0; code < int(sizeof(names) / sizeof(names[0])); ++code)
            s_statusNames.insert(code, QStringLiteral("IMessageObserver::") + QLatin1String(names[code]));
    }
}

Logger::~Logger() = default;

bool Logger::attach(IMessageObserver* observer)
{
    // Each run attaches its controller's observers again: one attached twice would hear every
    // status twice.
    QMutexLocker lock(&_mutex);
    if (!_messageObservers.contains(observer))
        _messageObservers.append(observer);
    return true;
}

bool Logger::detach(IMessageObserver* observer)
{
    // The fan-out loops hold the same lock, so this waits for one in progress. Once it returns,
    // the Logger no longer calls the observer, which may then be destroyed.
    QMutexLocker lock(&_mutex);
    _messageObservers.removeAll(observer);
    return true;
}

bool Logger::attach(FileObserver* observer)
{
    QMutexLocker lock(&_mutex);
    if (!_fileObservers.contains(observer))
        _fileObservers.append(observer);
    return true;
}

bool Logger::detach(FileObserver* observer)
{
    QMutexLocker lock(&_mutex);
    _fileObservers.removeAll(observer);
    return true;
}

bool Logger::attach(ObserverThread* thread)
{
    using S1 = void (ObserverThread::*)(const QString&);
    using S2 = void (ObserverThread::*)(int);
    using S3 = void (ObserverThread::*)(int, const QString&);
    using L1 = void (Logger::*)(const QString&);
    using L3 = void (Logger::*)(int, const QString&);
    // The casts pick one overload each, as sgMessage and message() share their names. The default
    // connection type queues a signal emitted outside the Logger's thread, so the slot takes
    // _mutex later instead of a second time inside the emitting call. The Logger must therefore
    // live in another thread than the attached one, with an event loop running there.
    const bool ok = thread
        && connect(thread, static_cast<S1>(&ObserverThread::sgMessage), this, static_cast<L1>(&Logger::message))
        && connect(thread, static_cast<S2>(&ObserverThread::sgMessage), this, &Logger::statusMessage)
        && connect(thread, &ObserverThread::sgError, this, &Logger::error)
        && connect(thread, static_cast<S3>(&ObserverThread::sgMessage), this, static_cast<L3>(&Logger::message));
    if (!ok) {
        // error() takes _mutex itself, so it is called before the lock below; the mutex is not
        // recursive.
        error(QStringLiteral(__FILE__ ":0"), QStringLiteral("Failed to attach observer thread."));
        return false;
    }
    QMutexLocker lock(&_mutex);
    _thread = thread;
    return true;
}

bool Logger::detach(ObserverThread* thread)
{
    using S1 = void (ObserverThread::*)(const QString&);
    using S2 = void (ObserverThread::*)(int);
    using S3 = void (ObserverThread::*)(int, const QString&);
    using L1 = void (Logger::*)(const QString&);
    using L3 = void (Logger::*)(int, const QString&);
    const bool ok = thread
        && disconnect(thread, static_cast<S1>(&ObserverThread::sgMessage), this, static_cast<L1>(&Logger::message))
        && disconnect(thread, static_cast<S2>(&ObserverThread::sgMessage), this, &Logger::statusMessage)
        && disconnect(thread, &ObserverThread::sgError, this, &Logger::error)
        && disconnect(thread, static_cast<S3>(&ObserverThread::sgMessage), this, static_cast<L3>(&Logger::message));
    if (!ok) {
        error(QStringLiteral(__FILE__ ":0"), QStringLiteral("Failed to detach observer thread."));
        return false;
    }
    QMutexLocker lock(&_mutex);
    // Cleared only if this thread is the current one, so detaching an earlier thread does not drop
    // its successor.
    if (_thread == thread)
        _thread = nullptr;
    return true;
}

bool Logger::onAttachedThread() const
{
    // Compares with the thread that is running, not with the one the object lives in. Without an
    // attached thread it is false and lines are written directly.
    return _thread && QThread::currentThread() == _thread;
}

QString Logger::hex2arg(unsigned int value)
{
    // Two is the least width, not a limit: 10 gives "0x0a" and 300 gives "0x12c".
    return QStringLiteral("0x%1").arg(value, 2, 16, QLatin1Char('0'));
}

QString Logger::float7arg(double value)
{
    // The negative width aligns to the left, padding to seven characters: 0.5 gives "0.5000" and
    // one space.
    return QStringLiteral("%1").arg(value, -7, 'f', 4, QLatin1Char(' '));
}

QString Logger::timeStamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz"));
}

void Logger::debugOutput(const QString& text)
{
    // Skips the message observers when called off the attached thread. On that thread the line
    // returns through the phase slot and still reaches only the files.
    QMutexLocker lock(&_mutex);
    fileOutput(FileObserver::LOG_DEFAULT, text);
}

void Logger::logOutput(const QString& text)
{
    // Must return after emitting: the line comes back through message() on the Logger's thread,
    // and going on would write it twice.
    if (onAttachedThread()) {
        emit _thread->sgMessage(text);
        return;
    }
    const std::string utf8 = text.toStdString();
    for (IMessageObserver* observer : _messageObservers)
        observer->update(utf8);
    fileOutput(FileObserver::LOG_DEFAULT, text);
}

void Logger::fileOutput(int phase, const QString& text)
{
    if (onAttachedThread()) {
        emit _thread->sgMessage(phase, text);
        return;
    }
    for (FileObserver* observer : _fileObservers)
        observer->update(phase, text);
}

void Logger::statusOutput(int code)
{
    // The bare code is handed over, so the observers' statusUpdate() and the file line both happen
    // on the Logger's thread.
    if (onAttachedThread()) {
        emit _thread->sgMessage(code);
        return;
    }
    for (IMessageObserver* observer : _messageObservers)
        observer->statusUpdate(code);
    // Code 1 is written as "Status code IMessageObserver::CAL_SET_CONTRAST."; 18 is past the last
    // name and gives "Status code 18 UNKNOWN."
    const auto name = s_statusNames.constFind(code);
    fileOutput(FileObserver::LOG_DEFAULT,
        name != s_statusNames.constEnd() ? QStringLiteral("Status code %1.").arg(*name)
                                         : QStringLiteral("Status code %1 UNKNOWN.").arg(code));
}

void Logger::message(const QString& msgStr)
{
    QMutexLocker lock(&_mutex);
    logOutput(msgStr);
}

void Logger::error(const QString& location, const QString& msg)
{
    QString file = location;
    // Only the part after the last slash is kept; a location without a slash stays whole.
    const int slash = file.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0)
        file = file.mid(slash + 1);
    QMutexLocker lock(&_mutex);
    logOutput(QStringLiteral("ERROR %1").arg(QStringLiteral("%1 : %2").arg(file, msg)));
}

void Logger::message(const QString& header, const ByteVector_t& command)
{
    // The lock is held for the whole dump, so when it is written directly no other thread's line
    // falls between the bytes.
    QMutexLocker lock(&_mutex);
    logOutput(QString());
    logOutput(header);
    for (size_t i = 0; i < command.size(); ++i)
        logOutput(QStringLiteral("[%1] = %2").arg(i).arg(hex2arg(command[i])));
}

void Logger::message(int logPhase, const QString& msgStr)
{
    QMutexLocker lock(&_mutex);
    fileOutput(logPhase, msgStr);
}

void Logger::message(int logPhase, const QString& header, const ByteVector_t& command)
{
    QMutexLocker lock(&_mutex);
    fileOutput(logPhase, QString());
    fileOutput(logPhase, header);
    for (size_t i = 0; i < command.size(); ++i)
        fileOutput(logPhase, QStringLiteral("[%1] = %2").arg(i).arg(hex2arg(command[i])));
}

void Logger::message(int logPhase, const QString& header, const DoubleVector_t& red, const DoubleVector_t& green,
    const DoubleVector_t& blue)
{
    QMutexLocker lock(&_mutex);
    // The loop indexes all three by red's size, so unequal lengths are reported with their sizes
    // and no values are printed.
    if (red.size() != green.size() || red.size() != blue.size()) {
        fileOutput(logPhase,
            QStringLiteral("Size mismatch in DoubleVector: r=%1, g=%2, b=%3")
                .arg(red.size())
                .arg(green.size())
                .arg(blue.size()));
        return;
    }
    fileOutput(logPhase, header);
    for (size_t i = 0; i < red.size(); ++i)
        fileOutput(logPhase,
            QStringLiteral("[%1]:\t R G B = %2\t %3\t %4")
                .arg(i)
                .arg(float7arg(red[i]), float7arg(green[i]), float7arg(blue[i])));
}

void Logger::matrixMessage(int logPhase, const DoubleVector_t& matrix)
{
    QMutexLocker lock(&_mutex);
    fileOutput(logPhase, QStringLiteral("\n3x3 color matrix ---------------------------------"));
    // Written as i + 2 < size so that an empty matrix cannot wrap below zero. Nine values give
    // rows at 0, 3 and 6; an incomplete last row is left out.
    for (size_t i = 0; i + 2 < matrix.size(); i += 3)
        fileOutput(logPhase,
            QStringLiteral("\t%1\t %2\t %3").arg(float7arg(matrix[i]), float7arg(matrix[i + 1]), float7arg(matrix[i + 2])));
}

void Logger::statusMessage(int code)
{
    QMutexLocker lock(&_mutex);
    statusOutput(code);
}

} // namespace ColorCalibration
