#include "TerminationSignals.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "MainLog.h"

namespace {

constexpr int kSignals[] = { SIGTERM, SIGINT, SIGHUP };
// Folders below a registered one deeper than this stay: the run's own are shallow.
constexpr int kDeepestFolder = 16;

int s_pipe[2] = { -1, -1 };
// The first signal's number; later ones find it set and are absorbed.
std::atomic<int> s_signal { 0 };
// Posted by the first signal: the watchdog's deadline starts.
sem_t s_armed;
bool s_requested = false;

// Plain storage, never destroyed: the watchdog may read it while the statics are being destroyed.
struct Registered {
    bool used;
    char path[PATH_MAX];
};
Registered s_paths[TerminationSignals::kMostPaths];
std::mutex s_registry;

// The holds under way, and when the last one ended (monotonic milliseconds; 0: none has).
std::atomic<int> s_holds { 0 };
std::atomic<long long> s_holdEndedAt { 0 };
// The innermost hold's log file and line, for a quit cut short during it (under s_registry).
char s_holdLog[PATH_MAX];
char s_holdLine[1024];

std::function<void()> s_quitRequest;

// The watchdog runs: a user's quit may wake it.
bool s_watching = false;
// The user's quits under way, and when the outermost began (monotonic milliseconds; 0: none is).
std::atomic<int> s_userQuits { 0 };
std::atomic<long long> s_userQuitSince { 0 };

long long monotonicMilliseconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

void sleepMilliseconds(long long ms)
{
    timespec span { time_t(ms / 1000), long(ms % 1000) * 1000000L };
    while (::nanosleep(&span, &span) != 0 && errno == EINTR) { }
}

// The hold's line, appended to its log without allocating: the main thread may hold any lock.
void writeHoldLine()
{
    const std::lock_guard<std::mutex> lock(s_registry);
    if (s_holdLine[0] == '\0')
        return;
    [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, s_holdLine, std::strlen(s_holdLine));
    if (s_holdLog[0] == '\0')
        return;
    const int log = ::open(s_holdLog, O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (log < 0)
        return;
    written = ::write(log, s_holdLine, std::strlen(s_holdLine));
    ::close(log);
}

// Async-signal-safe only: an atomic exchange, a write into the non-blocking pipe, a semaphore post.
void onSignal(int number)
{
    int none = 0;
    if (!s_signal.compare_exchange_strong(none, number))
        return;
    const int saved = errno;
    const char byte = char(number);
    [[maybe_unused]] const ssize_t written = ::write(s_pipe[1], &byte, 1);
    ::sem_post(&s_armed);
    errno = saved;
}

// Through the folder's descriptor alone, so that no link below it is followed and nothing is
// allocated while the main thread may hold any lock.
void removeInside(int folder, int depth)
{
    alignas(dirent64) char buffer[4096];
    for (;;) {
        const ssize_t length = ::getdents64(folder, buffer, sizeof buffer);
        if (length <= 0)
            return;
        for (ssize_t at = 0; at < length;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            at += entry->d_reclen;
            const char* name = entry->d_name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                continue;
            if (::unlinkat(folder, name, 0) == 0 || errno != EISDIR || depth >= kDeepestFolder)
                continue;
            const int inner = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (inner >= 0) {
                removeInside(inner, depth + 1);
                ::close(inner);
            }
            ::unlinkat(folder, name, AT_REMOVEDIR);
        }
    }
}

void removePath(const char* path)
{
    if (::unlink(path) == 0 || errno != EISDIR)
        return;
    const int folder = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder >= 0) {
        removeInside(folder, 1);
        ::close(folder);
    }
    ::rmdir(path);
}

void removeRegistered()
{
    const std::lock_guard<std::mutex> lock(s_registry);
    for (const Registered& entry : s_paths)
        if (entry.used)
            removePath(entry.path);
}

// The process that set the quit up; a forked child that calls exit() leaves the run's files alone.
pid_t s_owner = 0;

// A process ended by exit() without its destructors (Qt's X platform on a lost X server) leaves
// nothing either. After a normal end every path has been removed and forgotten already.
void removeAtExit()
{
    if (::getpid() == s_owner)
        removeRegistered();
}

// Writes the line to standard error, cut to the buffer, without allocating.
void sayOnStandardError(const char* line, int length, size_t size)
{
    if (length <= 0)
        return;
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line, std::min(size_t(length), size - 1));
}

// While the user's quit lasts (and no signal came): a hold under it past the longest hold from
// the quit's start ends the process as a signal's quit cut during a hold.
void watchUserQuit(int longestHoldMilliseconds)
{
    while (s_signal.load() == 0) {
        const long long since = s_userQuitSince.load();
        if (since == 0)
            return;
        if (s_holds.load() > 0 && monotonicMilliseconds() - since >= longestHoldMilliseconds) {
            writeHoldLine();
            removeRegistered();
            char line[256];
            const int length = std::snprintf(line, sizeof line,
                "%s: the quit the user asked was held longer than %d ms; the run's files were removed and it "
                "ends now.\n",
                program_invocation_short_name, longestHoldMilliseconds);
            sayOnStandardError(line, length, sizeof line);
            ::_exit(TerminationSignals::kUserQuitCutExitCode);
        }
        sleepMilliseconds(50);
    }
}

// Sleeps until a signal, then gives the quit its deadline; still running after it, the process
// removes what the run registered and ends. A user's quit wakes it too, for its holds alone.
void watch(int deadlineMilliseconds, int longestHoldMilliseconds)
{
    for (;;) {
        while (::sem_wait(&s_armed) != 0 && errno == EINTR) { }
        if (s_signal.load() != 0)
            break;
        watchUserQuit(longestHoldMilliseconds);
        if (s_signal.load() != 0)
            break;
    }
    const long long signalled = monotonicMilliseconds();
    bool cutDuringHold = false;
    for (;;) {
        // Checked in small steps: a hold may begin or end at any time.
        const long long now = monotonicMilliseconds();
        if (s_holds.load() > 0) {
            if (now - signalled >= longestHoldMilliseconds) {
                cutDuringHold = true;
                break;
            }
            sleepMilliseconds(50);
            continue;
        }
        const long long ended = s_holdEndedAt.load();
        const long long until = std::max(signalled, ended) + deadlineMilliseconds;
        if (now >= until)
            break;
        sleepMilliseconds(std::min(until - now, 50LL));
    }
    if (cutDuringHold)
        writeHoldLine();
    removeRegistered();
    char line[256];
    const int length = std::snprintf(line, sizeof line,
        "%s: the quit did not end within %d ms of signal %d; the run's files were removed and it ends now.\n",
        program_invocation_short_name, deadlineMilliseconds, s_signal.load());
    sayOnStandardError(line, length, sizeof line);
    ::_exit(128 + s_signal.load());
}

// The watchdog never takes a signal: each goes to a thread that runs the handler as it should.
bool startWatchdog(int deadlineMilliseconds, int longestHoldMilliseconds)
{
    if (::sem_init(&s_armed, 0, 0) != 0)
        return false;
    sigset_t all;
    sigset_t previous;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, &previous);
    bool started = true;
    try {
        std::thread(watch, deadlineMilliseconds, longestHoldMilliseconds).detach();
    } catch (const std::system_error&) {
        started = false;
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return started;
}

} // namespace

namespace TerminationSignals {

bool quitOnTermination(int deadlineMilliseconds, int longestHoldMilliseconds)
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
            QStringLiteral("No pipe for the termination signals: %1")
                .arg(QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    if (!startWatchdog(std::max(0, deadlineMilliseconds), std::max(0, longestHoldMilliseconds))) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("No watchdog for the quit on a termination signal: %1")
                .arg(QString::fromLocal8Bit(std::strerror(errno))));
        ::close(s_pipe[0]);
        ::close(s_pipe[1]);
        s_pipe[0] = s_pipe[1] = -1;
        return false;
    }
    s_watching = true;
    s_owner = ::getpid();
    std::atexit(removeAtExit);
    auto* notifier = new QSocketNotifier(s_pipe[0], QSocketNotifier::Read, application);
    QObject::connect(notifier, &QSocketNotifier::activated, application, [] {
        char bytes[16];
        while (::read(s_pipe[0], bytes, sizeof bytes) > 0) { }
        s_requested = true;
        if (s_quitRequest)
            s_quitRequest();
        else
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

int removeIfCutShort(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (encoded.isEmpty() || encoded.size() >= PATH_MAX || encoded.contains('\0')) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("%1 cannot be removed should the quit be cut short: its name is too long").arg(path));
        return -1;
    }
    const std::lock_guard<std::mutex> lock(s_registry);
    for (int id = 0; id < kMostPaths; ++id) {
        Registered& entry = s_paths[id];
        if (entry.used)
            continue;
        std::memcpy(entry.path, encoded.constData(), size_t(encoded.size()) + 1);
        entry.used = true;
        return id;
    }
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("%1 cannot be removed should the quit be cut short: %2 paths are registered already")
            .arg(path)
            .arg(kMostPaths));
    return -1;
}

void forget(int id)
{
    if (id < 0 || id >= kMostPaths)
        return;
    const std::lock_guard<std::mutex> lock(s_registry);
    s_paths[id].used = false;
}

void setQuitRequest(std::function<void()> request)
{
    s_quitRequest = std::move(request);
}

QuitHold::QuitHold(const QString& logFile, const QString& lineIfCutShort)
{
    const QByteArray log = QFile::encodeName(logFile);
    const QByteArray line = (lineIfCutShort.isEmpty() ? QByteArray() : lineIfCutShort.toUtf8() + '\n');
    {
        const std::lock_guard<std::mutex> lock(s_registry);
        if (log.size() < PATH_MAX && !log.contains('\0'))
            std::memcpy(s_holdLog, log.constData(), size_t(log.size()) + 1);
        else
            s_holdLog[0] = '\0';
        const size_t length = std::min(size_t(line.size()), sizeof s_holdLine - 1);
        std::memcpy(s_holdLine, line.constData(), length);
        s_holdLine[length] = '\0';
    }
    ++s_holds;
}

QuitHold::~QuitHold()
{
    s_holdEndedAt = monotonicMilliseconds();
    if (--s_holds == 0) {
        const std::lock_guard<std::mutex> lock(s_registry);
        s_holdLine[0] = '\0';
        s_holdLog[0] = '\0';
    }
}

UserQuit::UserQuit()
{
    if (++s_userQuits == 1) {
        s_userQuitSince = monotonicMilliseconds();
        // No watchdog (the signals not set up): nothing bounds the quit, as nothing bounds a signal's.
        if (s_watching)
            ::sem_post(&s_armed);
    }
}

UserQuit::~UserQuit()
{
    if (--s_userQuits == 0)
        s_userQuitSince = 0;
}

} // namespace TerminationSignals
