// The device-link profile page's model. The link build comes with the device-link pages' own
// work: the model has no data and builds no profile.
#ifndef VELQUOR_LINKPROFILEMODEL_H
#define VELQUOR_LINKPROFILEMODEL_H

#include "IccProfileModel.h"

class LinkProfileModel : public IccProfileModel {
    Q_OBJECT
public:
    LinkProfileModel();

    void resetProfileName() override { m_profileName.clear(); }
    void setProfileName(const QString& name) override { m_profileName = name; }
    QString getProfileName() const override { return m_profileName; }
    bool isDataComplete() const override { return false; }
    QString getHotFolderPath() const override { return QString(); }
    bool isHotFolderUsed() const override { return false; }
    int getPatchCount() const override { return 0; }
    bool isMeasurementComplete() const override { return false; }
    PatchList_t getPatches() const override { return PatchList_t(); }
    bool showAmbientLightControls() const override { return false; }
    // False and a line.
    bool startProfileCreation() override;

private:
    QString m_profileName;
};

#endif
