// The source-profile page (step 45) and the destination-profile page (step 44) of the device-link
// workflow. Reading the profile's measurements and the gamut view come with the device-link
// pages' own work; the page is empty.
#ifndef VELQUOR_SELECTPROFILESVIEW_H
#define VELQUOR_SELECTPROFILESVIEW_H

#include <QWidget>

#include "WorkflowTypes.h"

class SelectProfilesView : public QWidget {
    Q_OBJECT
public:
    // 1: the source-profile page; 0: the destination-profile page.
    explicit SelectProfilesView(int isSource);

    // 0 on the source page, 1 on the destination page.
    int side = 0;
    eWorkflowStep step = eWorkflowStep(45);

signals:
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool setGreen);
    void sgAnimateUpdate(eWorkflowStep step);
    void sgUpdateMetaInfoSource(const QString& info);
    void sgUpdateMetaInfoDestination(const QString& info);

public slots:
    // False and a line: no profile is taken.
    bool onProfileDropped(const QString& profilePath);
    // On the page's own step the file choice would open: false and a line; else nothing.
    bool onImportButtonPressed(eWorkflowStep step);
};

#endif
