// The scanner profile step's model. It answers from the current scanner workflow, whose target
// image and reference data come with the scanner profiling's own work: until then it has no data
// and builds no profile.
#ifndef VELQUOR_SCANNERICCPROFILEMODEL_H
#define VELQUOR_SCANNERICCPROFILEMODEL_H

#include "IccProfileModel.h"

class ScannerIccProfileModel : public IccProfileModel {
    Q_OBJECT
public:
    ScannerIccProfileModel();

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
    // False and a line: the scanner's patch colours are not part of this build.
    bool startProfileCreation() override;

signals:
    void sgUpdateView();
    void sgWorkflowButtonPressed(eWorkflowStep step);

private:
    QString m_profileName;
};

#endif
