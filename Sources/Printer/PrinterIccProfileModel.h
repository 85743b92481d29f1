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

class PrinterIccProfileModel : public UnbuiltIccProfileModel {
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

    int getPatchCount() const override;
    PatchList_t getPatches() const override;
    bool startProfileCreation() override;

public slots:
    void onInitializeData(bool) { }

private:
    TestChartInfo* m_chart = nullptr;
    ProfileSettingsInfo* m_settings = nullptr;
    LightingInfo* m_lighting = nullptr;
    OBCInfo* m_obcInfo = nullptr;
    PlusNColorInfo* m_plusNColors = nullptr;
    eWorkflowType m_type = eWorkflowType(0);
    TestChartColorSpace m_colorSpace = TestChartColorSpaceNone;
};

#endif
