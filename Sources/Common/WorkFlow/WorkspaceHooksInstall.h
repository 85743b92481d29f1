// Gives the workspace helpers (Generic) the question box and the version record they use.
#ifndef VELQUOR_WORKSPACEHOOKSINSTALL_H
#define VELQUOR_WORKSPACEHOOKSINSTALL_H

void installWorkspaceHooks();

#endif
