// The model of the printer "ICC Profile" step: it names the profile, keeps the hot folders and
// starts the printer or optical-brightener build on the shared chart, profile settings,
// lighting and OBC chart.
#ifndef VELQUOR_PRINTERICCPROFILEMODEL_H
#define VELQUOR_PRINTERICCPROFILEMODEL_H

#include <QStringList>

#include "IccProfileModel.h"
#include "PrinterOptionTables.h"

class LightingInfo;
class OBCInfo;
class PlusNColorInfo;
class ProfileSettingsInfo;
class TestChartInfo;

class PrinterIccProfileModel : public IccProfileModel {
    Q_OBJECT
public:
    // None is owned; each may be null.
    PrinterIccProfileModel(TestChartInfo* chart, ProfileSettingsInfo* settings, LightingInfo* lighting,
        OBCInfo* obcInfo, PlusNColorInfo* plusNColors);

    TestChartInfo* testChartInfo() const { return m_chart; }
    ProfileSettingsInfo* profileSettingsInfo() const { return m_settings; }
    LightingInfo* lightingInfo() const { return m_lighting; }
    OBCInfo* obcInfo() const { return m_obcInfo; }

    // A printer workflow starts: the profile is forgotten, the name cleared unless a workflow
    // file is being restored, and the easy type starts from its own settings.
    void setWorkflowType(eWorkflowType type, TestChartColorSpace colorSpace);
    eWorkflowType workflowType() const { return m_type; }
    TestChartColorSpace colorSpace() const { return m_colorSpace; }

    void resetProfileName() override;
    void setProfileName(const QString& name) override;
    // The stored name, else one made from the chart and stored.
    QString getProfileName() const override;
    bool isDataComplete() const override;
    QString missingDataText() const override;
    QString getHotFolderPath() const override;
    bool isHotFolderUsed() const override { return isHotFolderSelected(); }
    int getPatchCount() const override;
    bool isMeasurementComplete() const override;
    PatchList_t getPatches() const override;
    bool showAmbientLightControls() const override { return false; }
    bool checkBeforeProfileCreation(QString& message) override;
    bool includeCxfData() const override;
    void setIncludeCxfData(bool include) override;
    bool isBuildSuccessful(bool result, int status) const override;
    bool startProfileCreation() override;

    QString chartTitle() const;
    void setChartTitle(const QString& title);

    QStringList hotFolders() const;
    QString lastHotFolderSelected() const;
    // False while "None" is chosen.
    bool isHotFolderSelected() const;
    void selectHotFolder(const QString& folder);
    void addHotFolder(const QString& path);
    void removeHotFolder(const QString& name);

    // What the data a profile is built from hold, in one digest: the chart's patches with their
    // device values and measurements, and in the OBC workflow its grey chart and paper finish.
    QByteArray dataFingerprint() const;

signals:
    void sgWorkflowButtonPressed(eWorkflowStep step);
    void sgUpdateView();

public slots:
    void onInitializeData(bool initialize) { m_initializeData = initialize; }
    void onTestChartInfoUpdated();
    // The chart, its measurements or the grey chart may have changed: the page forgets a profile
    // that is not of the data it now has.
    void onDataMaybeChanged();

protected:
    void keepShownData() override;
    void proposeNameForNewData() override;

private:
    // The Basic road's settings for a chart of that colour space.
    void applyEasyColorSpace(int colorSpace);

    TestChartInfo* m_chart = nullptr;
    ProfileSettingsInfo* m_settings = nullptr;
    LightingInfo* m_lighting = nullptr;
    OBCInfo* m_obcInfo = nullptr;
    // dataFingerprint() of the data the shown profile came from.
    QByteArray m_shownData;
    PlusNColorInfo* m_plusNColors = nullptr;
    eWorkflowType m_type = eWorkflowType(0);
    TestChartColorSpace m_colorSpace = TestChartColorSpaceNone;
    bool m_initializeData = true;
};

#endif
