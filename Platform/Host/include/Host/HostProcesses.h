// The programs that run on this computer, as the kernel lists them in /proc.
#ifndef VELQUOR_HOST_HOSTPROCESSES_H
#define VELQUOR_HOST_HOSTPROCESSES_H

#include <QString>

#include <sys/types.h>

namespace Host {

// Processes of the given user whose program, the last part of the path their command line starts
// with, is named exactly name. A process that cannot be read is not counted.
int countProcessesNamed(const QString& name, uid_t owner);
// The same for the user this process runs as.
int countProcessesNamed(const QString& name);

} // namespace Host

#endif
