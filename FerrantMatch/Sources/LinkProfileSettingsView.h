// The device-link settings page (step 43). The settings form and its files come with the
// device-link settings' own work; the page is empty.
#ifndef VELQUOR_LINKPROFILESETTINGSVIEW_H
#define VELQUOR_LINKPROFILESETTINGSVIEW_H

#include <QWidget>

#include "LinkProfileInfo.h"
#include "WorkflowTypes.h"

class LinkProfileSettingsView : public QWidget {
    Q_OBJECT
public:
    LinkProfileSettingsView();

signals:
    void sgRebuildAssetView(eWorkflowType type);

public slots:
    // Each answers false with a line: no settings are loaded or saved.
    bool onProfileSettingsDropped(const QString& path);
    bool onProfileSettingsDropped(const LinkProfileInfo& settings);
    // On step 43 only; other steps do nothing.
    bool onImportButtonPressed(eWorkflowStep step);
    bool onSaveButtonPressed(eWorkflowStep step);
};

#endif
