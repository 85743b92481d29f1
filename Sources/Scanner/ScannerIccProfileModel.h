// The scanner profile step's model. It keeps nothing of its own: it answers from the current
// scanner workflow and the hot-folder settings, and starts the build on the profile thread.
#ifndef VELQUOR_SCANNERICCPROFILEMODEL_H
#define VELQUOR_SCANNERICCPROFILEMODEL_H

#include <QStringList>

#include "IccProfileModel.h"

class ScannerIccProfileModel : public IccProfileModel {
    Q_OBJECT
public:
    ScannerIccProfileModel();

    void resetProfileName() override;
    void setProfileName(const QString& name) override;
    // "Scanner.icc" while the workflow has no name yet.
    QString getProfileName() const override;
    bool isDataComplete() const override;
    QString getHotFolderPath() const override;
    bool isHotFolderUsed() const override;
    int getPatchCount() const override;
    bool isMeasurementComplete() const override;
    PatchList_t getPatches() const override;
    bool showAmbientLightControls() const override { return false; }
    bool startProfileCreation() override;

    virtual QStringList hotFolders() const;
    virtual void setHotFolder(const QString& path);
    // A folder added twice is listed twice.
    virtual void addHotFolder(const QString& path);
    // Removes the first equal entry and selects the first remaining one (none when empty).
    virtual void removeHotFolder(const QString& path);
    virtual void profileSaved() { }

signals:
    void sgUpdateView();
    void sgWorkflowButtonPressed(eWorkflowStep step);
};

#endif
