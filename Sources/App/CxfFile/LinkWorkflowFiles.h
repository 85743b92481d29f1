// Hands the device-link workflow the CxF3 files it cannot link: its link writer, its settings
// file and the reader of a profile's embedded data. installProfileBuild() calls it at start-up.
#ifndef VELQUOR_LINKWORKFLOWFILES_H
#define VELQUOR_LINKWORKFLOWFILES_H

void installLinkWorkflowFiles();

#endif
