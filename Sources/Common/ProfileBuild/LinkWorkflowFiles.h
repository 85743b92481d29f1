// Hands the device-link workflow the CxF3 files it cannot link: its link writer and its settings
// file. installProfileBuild() calls it.
#ifndef VELQUOR_LINKWORKFLOWFILES_H
#define VELQUOR_LINKWORKFLOWFILES_H

void installLinkWorkflowFiles();

#endif
