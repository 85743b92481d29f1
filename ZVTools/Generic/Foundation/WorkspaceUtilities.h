// Where the workspace keeps its assets.
#ifndef VELQUOR_WORKSPACEUTILITIES_H
#define VELQUOR_WORKSPACEUTILITIES_H

#include <QString>

class WorkspaceUtilities {
public:
    static QString getProfileExtension();
    // The application support folder's "SpotColors/", with every missing parent.
    static void createSpotColorsFolder();
};

#endif
