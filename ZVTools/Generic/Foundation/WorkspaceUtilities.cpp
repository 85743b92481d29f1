#include "WorkspaceUtilities.h"

#include "PathUtilities.h"

QString WorkspaceUtilities::getProfileExtension()
{
    return QStringLiteral(".icc");
}

void WorkspaceUtilities::createSpotColorsFolder()
{
    PathUtilities::makePath(PathUtilities::applicationSupportFolder() + QStringLiteral("SpotColors/"));
}
