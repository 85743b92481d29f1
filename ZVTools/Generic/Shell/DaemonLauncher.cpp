/*
 * Starts zvdd-server when nobody listens on its port, and can watch it and start it again after a
 * loss. ensureDaemon makes one attempt. check, run by the timer of keepDaemonRunning, first reaps
 * an ended child, then looks at the port, then waits out any delay and calls ensureDaemon. They
 * share s_launched and the one Watch without a lock, so the calls belong on one thread, and one
 * that lasts, because the daemon can be tied to the thread that started it.
 */
#include "DaemonLauncher.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "MainLog.h"
#include "PathUtilities.h"
#include "ZevrinDevice/ZVDeviceCenter.h"

extern char** environ;

namespace DaemonLauncher {

namespace {

// The daemon started from here, 0 for none. It stays set until reapLaunched sees the end of the
// process, and as long as it is set ensureDaemon starts no second one.
pid_t s_launched = 0;
// Since the start of s_launched.
QElapsedTimer s_startedAt;

// What one check leaves for the next. The application may delete the timer, and the QPointer then
// turns null instead of dangling.
struct Watch {
    QPointer<QTimer> timer;
    QString programFolder;
    QString logFolder;
    RestartPolicy policy;
    WatchState state = WatchState::Off;
    int failed = 0;
    QElapsedTimer clock;
    qint64 nextStartAt = 0; // on clock
};

Watch& watch()
{
    static Watch w;
    return w;
}

QString runningProgramFolder()
{
    // The canonical path resolves links, so this is the real folder of the executable even when
    // the program was started through a symbolic link.
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
}

// The daemon is the program's: one left behind would serve the next start with the environment of a
// session that is gone, and each start again after a loss would leave one more. Only
// VELQUOR_DAEMON_ENDS_WITH_PROGRAM=0 lets it outlive the program.
bool endsWithProgram()
{
    return qgetenv("VELQUOR_DAEMON_ENDS_WITH_PROGRAM") != "0";
}

// As posix_spawn with the same files and session, and the kernel ends the child with SIGTERM when
// the thread that started it ends, also when the program is killed. Between fork and exec only
// async-signal-safe calls.
int spawnEndingWithParent(pid_t* pid, const char* path, const char* output, char* const argv[])
{
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0)
        return errno;
    if (child == 0) {
        // A parent that ended between fork and prctl sends no signal any more. The child then has
        // another parent, so the comparison with the id taken before the fork makes it end itself.
        if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent)
            _exit(127);
        // A session of its own, so a Ctrl+C in the program's terminal does not reach the daemon
        // directly.
        setsid();
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(output, O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0)
            _exit(127);
        // If the program runs with a standard descriptor closed, open can return 0, 1 or 2;
        // closing that number would undo what dup2 has just set up.
        if (in > 2)
            close(in);
        if (out > 2)
            close(out);
        execve(path, argv, environ);
        // Reached only when execve failed. The parent has its 0 by then, so the failure shows up
        // later, as exit status 127 in reapLaunched.
        _exit(127);
    }
    *pid = child;
    return 0;
}

void logPortHeld(uint16_t port, uid_t listener)
{
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("The device daemon's port 127.0.0.1:%1 is held by a program of user %2, not of this user "
                       "or root: it is not used, and instruments are not available until it is free.")
            .arg(port)
            .arg(listener));
}

} // namespace

// An accepted listener on the port settles the matter, whoever started it. Launched says only that
// a process was created, not that it listens yet.
Outcome ensureDaemon(const QString& programFolder, const QString& logFolder)
{
    if (!ZVDeviceCenterUsesDaemon())
        return Outcome::NotNeeded;
    // The kernel names the listener's user: another user's program on the port is no daemon of ours,
    // and ours could not take the port from it.
    const uint16_t port = ZVDeviceCenterGetDaemonPort();
    uid_t listener = 0;
    if (ZVDeviceCenterGetDaemonListenerUser(port, &listener)) {
        if (ZVDeviceCenterAcceptsDaemonUser(listener))
            return Outcome::Running;
        logPortHeld(port, listener);
        return Outcome::PortHeldByOtherUser;
    }
    // Nobody listens, but our child may still be on its way to opening the port; a second one
    // would compete with it.
    if (s_launched != 0)
        return Outcome::AlreadyLaunched;

    const QString folder = programFolder.isEmpty() ? runningProgramFolder() : programFolder;
    const QString program = QDir(folder).filePath(QStringLiteral("zvdd-server"));
    const QFileInfo info(program);
    if (!info.isFile() || !info.isExecutable()) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral(
                "The device daemon zvdd-server was not found beside the program; instruments are not available."));
        return Outcome::NotFound;
    }

    const QString logs = logFolder.isEmpty() ? PathUtilities::logFolder() : logFolder;
    // The folder has to be there before the child starts: O_CREAT makes the log file, but not its
    // folder.
    PathUtilities::makeProgramPath(logs);
    // Both strings are finished before the fork, as the child must not allocate memory, and they
    // stay named because argv and the spawn calls take pointers into them.
    const std::string path = QFile::encodeName(program).toStdString();
    const std::string output = QFile::encodeName(QDir(logs).filePath(QStringLiteral("zvdd-server.log"))).toStdString();

    std::vector<char*> argv { const_cast<char*>(path.c_str()), nullptr };
    pid_t pid = 0;
    int spawned = 0;
    if (endsWithProgram()) {
        spawned = spawnEndingWithParent(&pid, path.c_str(), output.c_str(), argv.data());
    } else {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        // The actions run in the order they were added: 2 is copied from 1 after 1 has become the
        // log, so error output lands there too.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        // Its own session: the daemon outlives the program and its terminal.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
        spawned = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), environ);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    // Both ways of starting return the error number instead of leaving it in errno, so strerror
    // gets it directly.
    if (spawned != 0) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("The device daemon %1 could not be started: %2.")
                .arg(program, QString::fromLocal8Bit(std::strerror(spawned))));
        return Outcome::Failed;
    }
    s_launched = pid;
    s_startedAt.start();
    ZVDeviceCenterDaemonLaunched();
    mainLog()->info(QStringLiteral("Started the device daemon %1 (process %2).").arg(program).arg(pid));
    return Outcome::Launched;
}

pid_t launchedProcess()
{
    return s_launched;
}

namespace {

// One more start in a row that came to nothing: the next waits twice as long, and a few end them.
void startFailed(Watch& w)
{
    ++w.failed;
    // This failure is already counted: with a limit of 3, the third one gives up after two waits.
    if (w.failed >= w.policy.maxFailedStarts) {
        w.state = WatchState::GaveUp;
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("%1 starts of the device daemon in a row failed or ended within %2 s; it is not started "
                           "again, and instruments are not available until the program is started again.")
                .arg(w.failed)
                .arg(w.policy.stableMilliseconds / 1000.0));
        return;
    }
    // With a first wait of 1000 ms the waits are 1000, 2000, 4000 and so on. The shift stops at
    // 16, a factor of 65536, and is done in 64 bits so that it does not overflow an int.
    const qint64 wait = qint64(w.policy.firstWaitMilliseconds) << std::min(w.failed - 1, 16);
    w.nextStartAt = w.clock.elapsed() + wait;
    w.state = WatchState::Restarting;
    mainLog()->info(QStringLiteral("The device daemon is started again in %1 s.").arg(wait / 1000.0));
}

// Reaps our daemon when it ended; true when it did.
bool reapLaunched(Watch& w)
{
    // waitpid reads 0 as any child in the process group and could take the exit status of a child
    // that belongs to other code.
    if (s_launched <= 0)
        return false;
    int status = 0;
    const pid_t done = waitpid(s_launched, &status, WNOHANG);
    // With WNOHANG, 0 means still running, so the timer never blocks here. ECHILD means there is
    // no such child left to wait for; it counts as ended, or s_launched would stay set and prevent
    // every later start.
    if (done == 0 || (done < 0 && errno != ECHILD))
        return false;
    const QString how = done < 0 ? QStringLiteral("reaped elsewhere")
        : WIFSIGNALED(status)    ? QStringLiteral("signal %1").arg(WTERMSIG(status))
                                 : QStringLiteral("exit status %1").arg(WEXITSTATUS(status));
    // With a stable time of 10000 ms, an end after 4 s counts as a failed start, an end after 10 s
    // as the loss of a good daemon.
    const bool soon = !s_startedAt.isValid() || s_startedAt.elapsed() < w.policy.stableMilliseconds;
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("The device daemon (process %1) ended (%2) after %3 s.")
            .arg(s_launched)
            .arg(how)
            .arg(s_startedAt.isValid() ? s_startedAt.elapsed() / 1000.0 : 0.0));
    s_launched = 0;
    if (soon) {
        startFailed(w);
    } else {
        // A daemon that ran well for a while is started again at once.
        w.failed = 0;
        w.nextStartAt = 0;
    }
    return true;
}

void check()
{
    Watch& w = watch();
    if (!ZVDeviceCenterUsesDaemon())
        return;
    // Comes first: with s_launched still set, the test further down would take an ended daemon for
    // one that is starting.
    reapLaunched(w);
    // This state lasts until stopKeepingDaemonRunning and a new keepDaemonRunning; until then the
    // port is not looked at either.
    if (w.state == WatchState::GaveUp)
        return;
    const uint16_t port = ZVDeviceCenterGetDaemonPort();
    uid_t listener = 0;
    if (ZVDeviceCenterGetDaemonListenerUser(port, &listener)) {
        if (ZVDeviceCenterAcceptsDaemonUser(listener)) {
            w.state = WatchState::Watching;
        } else if (w.state != WatchState::PortHeldByOtherUser) {
            // Said once: the client refuses it on its own, each connection again.
            w.state = WatchState::PortHeldByOtherUser;
            logPortHeld(port, listener);
        }
        return;
    }
    if (s_launched > 0) {
        w.state = WatchState::Watching; // ours is starting
        return;
    }
    // Both times are on w.clock; a nextStartAt of 0 means at once.
    if (w.clock.elapsed() < w.nextStartAt) {
        w.state = WatchState::Restarting;
        return;
    }
    switch (ensureDaemon(w.programFolder, w.logFolder)) {
    // The failure count stays as it is. A start that worked shows only that a process exists, and
    // a daemon that ends soon after each start must still reach the limit; reapLaunched clears the
    // count after a long enough run.
    case Outcome::Launched:
    case Outcome::Running:
    case Outcome::AlreadyLaunched:
        w.state = WatchState::Watching;
        break;
    case Outcome::NotNeeded:
        break;
    // ensureDaemon has already logged this; setting the state keeps the next check from logging it
    // again.
    case Outcome::PortHeldByOtherUser:
        w.state = WatchState::PortHeldByOtherUser;
        break;
    // No process came of it, so reapLaunched will not see this start and it is counted here.
    case Outcome::NotFound:
    case Outcome::Failed:
        startFailed(w);
        break;
    }
}

} // namespace

void keepDaemonRunning(const QString& programFolder, const QString& logFolder)
{
    Watch& w = watch();
    // While the timer lives, a second call changes nothing, not even the folders. Without an
    // application there is neither an owner for the timer nor an event loop to run it.
    if (w.timer || !QCoreApplication::instance())
        return;
    w.programFolder = programFolder;
    w.logFolder = logFolder;
    w.state = ZVDeviceCenterUsesDaemon() ? WatchState::Watching : WatchState::Off;
    w.failed = 0;
    w.nextStartAt = 0;
    w.clock.start();
    // The application owns it: it goes with the program, before the watch's statics.
    w.timer = new QTimer(QCoreApplication::instance());
    w.timer->setInterval(w.policy.checkMilliseconds);
    QObject::connect(w.timer, &QTimer::timeout, [] { check(); });
    // The first check comes one interval from now; a caller that needs the daemon sooner calls
    // ensureDaemon itself.
    w.timer->start();
}

void stopKeepingDaemonRunning()
{
    Watch& w = watch();
    // Deleting a null pointer does nothing, so this may be called without a watch. Only the
    // watching ends: the daemon keeps running and s_launched stays set.
    delete w.timer.data();
    w.state = WatchState::Off;
}

WatchState watchState()
{
    return watch().state;
}

QString watchStateText()
{
    const Watch& w = watch();
    switch (w.state) {
    case WatchState::Off:
        break;
    case WatchState::Watching:
        return QCoreApplication::translate("DaemonLauncher", "The device daemon is running.");
    case WatchState::Restarting:
        return QCoreApplication::translate("DaemonLauncher", "The device daemon ended; it is started again.");
    case WatchState::PortHeldByOtherUser:
        return QCoreApplication::translate("DaemonLauncher",
            "The device daemon's port is held by another user's program; instruments are not available.");
    case WatchState::GaveUp:
        return QCoreApplication::translate("DaemonLauncher",
            "%1 starts of the device daemon in a row failed or ended soon after; it is not started again, and "
            "instruments are not available until the program is started again.")
            .arg(w.failed);
    }
    return QCoreApplication::translate("DaemonLauncher", "The device daemon is not watched.");
}

int failedStartsInARow()
{
    return watch().failed;
}

void setRestartPolicyForTests(const RestartPolicy& policy)
{
    watch().policy = policy;
    // The interval is the one value the timer holds itself; the other limits are read from the
    // policy whenever they are needed.
    if (watch().timer)
        watch().timer->setInterval(policy.checkMilliseconds);
}

void resetForTests()
{
    stopKeepingDaemonRunning();
    watch().policy = RestartPolicy();
    watch().failed = 0;
    // Forgets the process without ending or reaping it, so a test that still needs its id takes it
    // from launchedProcess before this call.
    s_launched = 0;
    s_startedAt.invalidate();
}

} // namespace DaemonLauncher
