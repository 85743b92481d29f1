// The device-link profile page's model. It keeps nothing of its own: the link's name and inputs
// are the record of the current device-link workflow, the hot folders the workflow settings'.
#ifndef VELQUOR_LINKPROFILEMODEL_H
#define VELQUOR_LINKPROFILEMODEL_H

#include <QStringList>

#include "IccProfileModel.h"
#include "TestChartInfo.h"

class LinkProfileModel : public IccProfileModel {
    Q_OBJECT
public:
    explicit LinkProfileModel(QObject* parent = nullptr);

    void resetProfileName() override;
    void setProfileName(const QString& name) override;
    QString getProfileName() const override;
    // Both profile files exist.
    bool isDataComplete() const override;
    // What a link waits for is its two profiles, not measurements.
    QString missingDataText() const override;
    QString getHotFolderPath() const override;
    bool isHotFolderUsed() const override { return isHotFolderSelected(); }
    int getPatchCount() const override { return 0; }
    bool isMeasurementComplete() const override { return false; }
    PatchList_t getPatches() const override { return m_chart.patches(); }
    bool showAmbientLightControls() const override { return false; }
    // The base preparation, then the device-link build on the profile-creation thread.
    bool startProfileCreation() override;
    // The workflow's own stop.
    bool cancelProfileCreation() override;

    QString lastHotFolder() const;
    bool isHotFolderSelected() const;
    QStringList hotFolders() const;
    void selectHotFolder(const QString& folder);
    void addHotFolder(const QString& folder);
    void removeHotFolder(const QString& folder);
    // ProfileVersion 0 for a text with a "2" in it, else 1; false without the workflow.
    bool setProfileVersionFromText(const QString& text);

signals:
    void sgUpdateView();

private:
    TestChartInfo m_chart;
};

#endif
