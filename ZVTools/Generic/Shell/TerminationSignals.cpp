#include "TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "MainLog.h"

namespace {

constexpr int kSignals[] = { SIGTERM, SIGINT, SIGHUP };

int s_pipe[2] = { -1, -1 };
volatile sig_atomic_t s_pending = 0;
bool s_requested = false;

// Async-signal-safe only: a write into the non-blocking pipe, errno kept.
void onSignal(int number)
{
    if (s_pending) {
        ::signal(number, SIG_DFL);
        ::raise(number);
        return;
    }
    s_pending = 1;
    const int saved = errno;
    const char byte = char(number);
    [[maybe_unused]] const ssize_t written = ::write(s_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

namespace TerminationSignals {

bool quitOnTermination()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) {
        mainLog()->error(VELQUOR_LOCATION, QStringLiteral("No application to quit on a termination signal"));
        return false;
    }
    if (s_pipe[0] >= 0)
        return true;
    if (::pipe2(s_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("No pipe for the termination signals: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    auto* notifier = new QSocketNotifier(s_pipe[0], QSocketNotifier::Read, application);
    QObject::connect(notifier, &QSocketNotifier::activated, application, [] {
        char bytes[16];
        while (::read(s_pipe[0], bytes, sizeof bytes) > 0) { }
        s_requested = true;
        QCoreApplication::quit();
    });
    struct sigaction action { };
    action.sa_handler = &onSignal;
    sigemptyset(&action.sa_mask);
    for (const int number : kSignals)
        sigaddset(&action.sa_mask, number);
    action.sa_flags = SA_RESTART;
    for (const int number : kSignals) {
        if (::sigaction(number, &action, nullptr) != 0) {
            mainLog()->error(VELQUOR_LOCATION,
                QStringLiteral("No handler for signal %1: %2")
                    .arg(number)
                    .arg(QString::fromLocal8Bit(std::strerror(errno))));
            return false;
        }
    }
    return true;
}

bool requested()
{
    return s_requested;
}

} // namespace TerminationSignals
