/*
 * Passes log lines and status codes on to the attached observers. message(), error() and
 * displayMessage() take the stream's lock and then call logOutput() or displayOutput(), which take
 * no lock themselves. When the calling thread is the attached observer thread, these two emit a
 * signal on it instead; otherwise they call the observers in the order they were attached.
 */
#include "LogStream.h"

#include "ILogMessageObserver.h"
#include "ObserverThread.h"

#include <QFileInfo>
#include <QMutexLocker>
#include <QThread>

namespace {
struct SignalSlot {
    const char* signal;
    const char* slot;
};

// Leading "2" marks a signal and "1" a slot, as SIGNAL() and SLOT() would write them.
// The stream has no statusMessage(int) or message(int, QString) slots, so attaching an
// observer thread stops at the second pair.
const SignalSlot threadConnections[] = {
    { "2sgMessage(const QString&)", "1message(const QString&)" },
    { "2sgMessage(const int)", "1statusMessage(const int)" },
    { "2sgError(const QString&, const QString&)", "1error(const QString&, const QString&)" },
    { "2sgMessage(int, const QString&)", "1message(int, const QString&)" },
};

// The line is a parameter because __LINE__ has to expand where the error is raised, not in here.
QString here(int line)
{
    return QStringLiteral("%1:%2").arg(QStringLiteral(__FILE__)).arg(line);
}
} // namespace

LogStream::LogStream(const QString& name)
    : m_name(name)
{
}

bool LogStream::attach(ILogMessageObserver* observer)
{
    if (!observer) {
        error(here(__LINE__), QStringLiteral("Tried to attach NULL message observer."));
        return false;
    }
    // Duplicates are kept: an observer attached twice gets each line twice, until detach() removes
    // both entries.
    m_observers.append(observer);
    return true;
}

bool LogStream::detach(ILogMessageObserver* observer)
{
    m_observers.removeAll(observer);
    // Also true for an observer that was not attached.
    return true;
}

bool LogStream::attach(ObserverThread* thread)
{
    // A null thread counts as a failure from the start, so no connect is tried and the error is
    // logged.
    bool connected = thread != nullptr;
    for (const SignalSlot& pair : threadConnections) {
        if (!connected)
            break;
        connected = static_cast<bool>(QObject::connect(thread, pair.signal, this, pair.slot));
    }
    if (!connected) {
        error(here(__LINE__), QStringLiteral("Failed to attach observer thread."));
        return false;
    }
    m_observerThread = thread;
    return true;
}

bool LogStream::detach(ObserverThread* thread)
{
    bool disconnected = thread != nullptr;
    for (const SignalSlot& pair : threadConnections) {
        if (!disconnected)
            break;
        disconnected = QObject::disconnect(thread, pair.signal, this, pair.slot);
    }
    if (!disconnected) {
        error(here(__LINE__), QStringLiteral("Failed to detach observer thread."));
        return false;
    }
    m_observerThread = nullptr;
    return true;
}

void LogStream::error(const QString& location, const QString& text)
{
    QMutexLocker locker(&m_lock);
    // Two-argument arg() fills both in one pass, so a '%' in the file name or text stays literal.
    const QString detail = QStringLiteral("%1 : %2").arg(QFileInfo(location).fileName(), text);
    // The location /src/a.cpp:12 with the text "Failed" gives "ERROR a.cpp:12 : Failed".
    logOutput(QStringLiteral("ERROR %1").arg(detail));
}

void LogStream::debug(const QString& /*location*/, const QString& /*text*/) { }

void LogStream::message(const QString& text)
{
    QMutexLocker locker(&m_lock);
    logOutput(text);
}

void LogStream::displayMessage(int code)
{
    QMutexLocker locker(&m_lock);
    displayOutput(code);
}

void LogStream::logOutput(const QString& text)
{
    if (m_observerThread && QThread::currentThread() == m_observerThread) {
        emit m_observerThread->sgMessage(text);
        return;
    }
    // Converted once, ahead of the loop, since the observers all take the same UTF-8 text.
    const std::string utf8 = text.toStdString();
    for (ILogMessageObserver* observer : qAsConst(m_observers))
        observer->update(utf8);
}

void LogStream::debugOutput(const QString& /*text*/) { }

void LogStream::displayOutput(int code)
{
    if (m_observerThread && QThread::currentThread() == m_observerThread) {
        emit m_observerThread->sgMessage(code);
        return;
    }
    for (ILogMessageObserver* observer : qAsConst(m_observers))
        observer->updateStatus(code);
}
