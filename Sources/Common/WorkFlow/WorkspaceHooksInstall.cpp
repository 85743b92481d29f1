#include "WorkspaceHooksInstall.h"

#include "ApplicationVersion.h"
#include "WorkFlow.h"
#include "WorkspaceUtilities.h"

void installWorkspaceHooks()
{
    WorkspaceHooks& hooks = WorkspaceUtilities::hooks();
    hooks.askQuestion = &WorkFlow::askQuestion;
    hooks.versionText = &buildVersionText;
    hooks.setVersion = &setApplicationVersion;
}
