// The device-link profile page (step 42), on the profile pages' shared view and form.
#ifndef VELQUOR_LINKPROFILEVIEW_H
#define VELQUOR_LINKPROFILEVIEW_H

#include "IccProfileView.h"
#include "LinkProfileInfo.h"
#include "WorkflowTypes.h"

class LinkProfileModel;

class LinkProfileView : public IccProfileView {
    Q_OBJECT
public:
    // The model is not owned.
    explicit LinkProfileView(LinkProfileModel* model);

    LinkProfileModel* linkModel() const { return m_linkModel; }

signals:
    void sgRunProgressTimer(bool run);
    void sgUpdateProgressValue(int value);
    void sgUpdateMetaInfo(const QString& info);
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool setGreen);
    void sgRebuildAssetView(eWorkflowType type);
    void sgSourceProfileDropped(const QString& path);
    void sgDestinationProfileDropped(const QString& path);
    void sgDeviceLinkProfileSettingsDropped(const LinkProfileInfo& settings);

public slots:
    // False and a line: the link profile is not shown.
    bool onProfileDropped(const QString& profilePath);

private:
    LinkProfileModel* m_linkModel = nullptr;
};

#endif
