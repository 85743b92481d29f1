// The model of the printer "ICC Profile" step. It works on the shared chart, profile settings,
// lighting, OBC chart and extra inks; the printer profile build comes with the printer profile
// page, so a build is refused with an error line.
#ifndef VELQUOR_PRINTERICCPROFILEMODEL_H
#define VELQUOR_PRINTERICCPROFILEMODEL_H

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
    // The profile starts afresh for the type; the easy type's settings come with the profile page.
    void setWorkflowType(eWorkflowType type, TestChartColorSpace colorSpace);
    eWorkflowType workflowType() const { return m_type; }
    TestChartColorSpace colorSpace() const { return m_colorSpace; }

    void resetProfileName() override { m_profileName.clear(); }
    void setProfileName(const QString& name) override { m_profileName = name; }
    QString getProfileName() const override { return m_profileName; }
    // Nothing here knows yet when the measurements make a profile.
    bool isDataComplete() const override { return false; }
    QString getHotFolderPath() const override { return QString(); }
    bool isHotFolderUsed() const override { return false; }
    int getPatchCount() const override;
    bool isMeasurementComplete() const override { return false; }
    PatchList_t getPatches() const override;
    bool showAmbientLightControls() const override { return false; }
    bool startProfileCreation() override;

public slots:
    void onInitializeData(bool) { }

private:
    TestChartInfo* m_chart = nullptr;
    ProfileSettingsInfo* m_settings = nullptr;
    LightingInfo* m_lighting = nullptr;
    OBCInfo* m_obcInfo = nullptr;
    PlusNColorInfo* m_plusNColors = nullptr;
    QString m_profileName;
    eWorkflowType m_type = eWorkflowType(0);
    TestChartColorSpace m_colorSpace = TestChartColorSpaceNone;
};

#endif
