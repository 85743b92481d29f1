// The start of a server a test runs of its own (Xvfb, dbus-daemon): it is ready once it has written
// its first line (the display number, the bus address) on its standard output.
#ifndef VELQUOR_SERVERSTART_H
#define VELQUOR_SERVERSTART_H

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace VelquorTest {

// A server's start is the first thing a busy machine delays: room for many builds and tests beside it.
constexpr int kServerStartWait = 60000;

// Starts the program and waits for its first line, at most kServerStartWait in all. False, with
// the reason (what it wrote on its standard error, how it ended), when there is none.
inline bool startForFirstLine(
    QProcess& server, const QString& program, const QStringList& arguments, QString* firstLine, QString* why)
{
    QDeadlineTimer deadline(kServerStartWait);
    server.start(program, arguments);
    if (!server.waitForStarted(int(deadline.remainingTime()))) {
        *why = program + QStringLiteral(" did not start: ") + server.errorString();
        return false;
    }
    while (!server.canReadLine()) {
        if (server.state() == QProcess::NotRunning || deadline.hasExpired()
            || !server.waitForReadyRead(int(deadline.remainingTime()))) {
            const bool ended = server.state() == QProcess::NotRunning || server.waitForFinished(0);
            *why = program
                + (ended ? QStringLiteral(" ended before it was ready (exit code %1)").arg(server.exitCode())
                         : QStringLiteral(" was not ready within %1 s").arg(kServerStartWait / 1000))
                + QStringLiteral(": ") + QString::fromLocal8Bit(server.readAllStandardError()).trimmed();
            return false;
        }
    }
    *firstLine = QString::fromLocal8Bit(server.readLine()).trimmed();
    return true;
}

} // namespace VelquorTest

#endif
