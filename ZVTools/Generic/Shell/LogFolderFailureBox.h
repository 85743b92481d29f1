// The box that tells the user a log folder could not be made.
#ifndef VELQUOR_LOGFOLDERFAILUREBOX_H
#define VELQUOR_LOGFOLDERFAILUREBOX_H

// Installs it as the loggers' folder-failure reporter; the application calls it at start-up.
void installLogFolderFailureBox();

#endif
