// A signal to a started process alone.
#ifndef VELQUOR_SIGNALPROCESS_H
#define VELQUOR_SIGNALPROCESS_H

#include <QProcess>

#include <signal.h>

// The id of a process that has ended (or never started) is 0, which kill() takes for the whole
// process group: the test's own, ctest's and the shell's that started it.
inline bool signalProcess(const QProcess& process, int signal)
{
    const pid_t pid = pid_t(process.processId());
    return pid > 0 && ::kill(pid, signal) == 0;
}

#endif
