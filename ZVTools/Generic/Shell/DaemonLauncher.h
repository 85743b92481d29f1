// Starts the device daemon for the program when the device services reach it and nothing listens
// on its loopback port (a listener of another user than this one or root is refused, not used):
// zvdd-server from the program's own folder, in a session of its own, and again when it ended
// (bounded). Each daemon it starts, the first and any started again, ends when the program does
// (VELQUOR_DAEMON_ENDS_WITH_PROGRAM=0: it outlives it).
#ifndef VELQUOR_DAEMONLAUNCHER_H
#define VELQUOR_DAEMONLAUNCHER_H

#include <QString>

#include <sys/types.h>

namespace DaemonLauncher {

enum class Outcome {
    NotNeeded, // the device services use another bus
    Running, // a daemon of this user or root listens on the daemon's port
    PortHeldByOtherUser, // refused: the port belongs to another user's program
    Launched,
    AlreadyLaunched, // this run started one before
    NotFound, // no zvdd-server beside the program
    Failed,
};

// programFolder empty: the folder of the running executable (/proc/self/exe). logFolder empty: the
// program's log folder. The daemon's output goes to "zvdd-server.log" there.
Outcome ensureDaemon(const QString& programFolder = QString(), const QString& logFolder = QString());

// The process this run started, or 0.
pid_t launchedProcess();

// Keeping the daemon running: once a second (on the calling thread's event loop) the daemon that
// ended is reaped and, with nothing on its port, started again as ensureDaemon does. Starts that end
// soon after, in a row, wait longer each time (1 s, 2 s, 4 s, ...) and after a few of them no more is
// started, with a line in the log. A listener of another user is never taken for the daemon.
enum class WatchState {
    Off, // not watching, or the device services use another bus
    Watching, // a daemon of this user or root answers, or ours is starting
    Restarting, // ours ended: it is started again after the wait
    PortHeldByOtherUser, // the port is another user's: nothing is started, instruments are not available
    GaveUp, // ours ended at once too many times in a row: it is not started again in this run
};
void keepDaemonRunning(const QString& programFolder = QString(), const QString& logFolder = QString());
void stopKeepingDaemonRunning();
WatchState watchState();
// What the state means, in words for a status line or the log.
QString watchStateText();
// How many starts in a row ended within the stable time of their start.
int failedStartsInARow();

// Test runs tighten the watch: the check's period, the first wait (doubled each time), the starts in a
// row that end the restarts, and how long a daemon must run for its start to count as good.
struct RestartPolicy {
    int checkMilliseconds = 1000;
    int firstWaitMilliseconds = 1000;
    int maxFailedStarts = 5;
    int stableMilliseconds = 30000;
};
void setRestartPolicyForTests(const RestartPolicy& policy);

void resetForTests();

} // namespace DaemonLauncher

#endif
