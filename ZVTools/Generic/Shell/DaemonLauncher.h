// Starts the device daemon for the program when the device services reach it and nothing listens
// on its loopback port (a listener of another user than this one or root is refused, not used): zvdd-server from the program's own folder, detached, once per run. Under
// VELQUOR_DAEMON_ENDS_WITH_PROGRAM (test runs) it ends when the program does.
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

void resetForTests();

} // namespace DaemonLauncher

#endif
