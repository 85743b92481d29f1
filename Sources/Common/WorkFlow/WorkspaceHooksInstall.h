// Gives the workspace helpers (Generic) the question box and the version record they use, and the
// step panel its copy offer for dropped workflow files.
#ifndef VELQUOR_WORKSPACEHOOKSINSTALL_H
#define VELQUOR_WORKSPACEHOOKSINSTALL_H

void installWorkspaceHooks();

#endif
