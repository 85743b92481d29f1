#include "DaemonLauncher.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <unistd.h>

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

pid_t s_launched = 0;

QString runningProgramFolder()
{
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
}

// Test runs set VELQUOR_DAEMON_ENDS_WITH_PROGRAM: a daemon left behind would serve the next run with
// the environment of a test home that is gone.
bool endsWithProgram()
{
    return qEnvironmentVariableIsSet("VELQUOR_DAEMON_ENDS_WITH_PROGRAM")
        && qgetenv("VELQUOR_DAEMON_ENDS_WITH_PROGRAM") != "0";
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
        if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent)
            _exit(127);
        setsid();
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(output, O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0)
            _exit(127);
        if (in > 2)
            close(in);
        if (out > 2)
            close(out);
        execve(path, argv, environ);
        _exit(127);
    }
    *pid = child;
    return 0;
}

} // namespace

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
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("The device daemon's port 127.0.0.1:%1 is held by a program of user %2, not of this user "
                           "or root: it is not used, and instruments are not available until it is free.")
                .arg(port)
                .arg(listener));
        return Outcome::PortHeldByOtherUser;
    }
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
    PathUtilities::makeProgramPath(logs);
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
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        // Its own session: the daemon outlives the program and its terminal.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
        spawned = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), environ);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    if (spawned != 0) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral("The device daemon %1 could not be started: %2.")
                .arg(program, QString::fromLocal8Bit(std::strerror(spawned))));
        return Outcome::Failed;
    }
    s_launched = pid;
    ZVDeviceCenterDaemonLaunched();
    mainLog()->info(QStringLiteral("Started the device daemon %1 (process %2).").arg(program).arg(pid));
    return Outcome::Launched;
}

pid_t launchedProcess()
{
    return s_launched;
}

void resetForTests()
{
    s_launched = 0;
}

} // namespace DaemonLauncher
