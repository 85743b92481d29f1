// The display ICC profile step's model over the shared options and measurement records. The
// display profile build comes with that step: until then no profile is made.
#ifndef VELQUOR_DISPLAYICCPROFILEMODEL_H
#define VELQUOR_DISPLAYICCPROFILEMODEL_H

#include <QString>

#include "IccProfileModel.h"

class DisplayMeasurementInfo;
class DisplayProfileOptionsInfo;

class DisplayIccProfileModel : public IccProfileModel {
    Q_OBJECT
public:
    // The records are shared and not owned.
    DisplayIccProfileModel(
        DisplayProfileOptionsInfo* options, DisplayMeasurementInfo* measurement, QObject* parent = nullptr);

    DisplayProfileOptionsInfo* options() const { return m_options; }
    DisplayMeasurementInfo* measurement() const { return m_measurement; }

    void resetProfileName() override { m_profileName.clear(); }
    void setProfileName(const QString& name) override { m_profileName = name; }
    QString getProfileName() const override { return m_profileName; }
    // Nothing here can build a display profile, so the data is never complete.
    bool isDataComplete() const override { return false; }
    QString getHotFolderPath() const override { return QString(); }
    bool isHotFolderUsed() const override { return false; }
    int getPatchCount() const override { return 0; }
    bool isMeasurementComplete() const override { return false; }
    PatchList_t getPatches() const override { return {}; }
    bool showAmbientLightControls() const override { return false; }
    bool startProfileCreation() override;

public slots:
    void onDisplayMeasurementsUpdated(const QString&) { }
    void onDisplayNameChanged(const QString&) { }

private:
    DisplayProfileOptionsInfo* m_options = nullptr;
    DisplayMeasurementInfo* m_measurement = nullptr;
    QString m_profileName;
};

#endif
