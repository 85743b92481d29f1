// The model of the printer "Profile Settings" step: it works on the shared profile settings,
// chart, OBC chart and extra inks. The settings pages and files come with the settings page.
#ifndef VELQUOR_PRINTERPROFILESETTINGSMODEL_H
#define VELQUOR_PRINTERPROFILESETTINGSMODEL_H

#include <QObject>
#include <QString>

#include "PrinterOptionTables.h"
#include "WorkflowTypes.h"

class CxfWrapper;
class OBCInfo;
class PlusNColorInfo;
class ProfileSettingsInfo;
class TestChartInfo;

class PrinterProfileSettingsModel : public QObject {
    Q_OBJECT
public:
    // None is owned; each may be null.
    PrinterProfileSettingsModel(CxfWrapper* serializer, ProfileSettingsInfo* settings, TestChartInfo* chart,
        OBCInfo* obcInfo, PlusNColorInfo* plusNColors);

    ProfileSettingsInfo* profileSettingsInfo() const { return m_settings; }
    TestChartInfo* testChartInfo() const { return m_chart; }
    // The type and colour space the settings are for; adapting the settings to them comes with
    // the settings page.
    void setWorkflowType(eWorkflowType type, TestChartColorSpace colorSpace);
    eWorkflowType workflowType() const { return m_type; }
    TestChartColorSpace colorSpace() const { return m_colorSpace; }
    // The profile settings stored in a profile; false with an error line in this build.
    virtual bool loadFromProfile(const QString& path);

signals:
    void sgUpdateMetaInfo(const QString& text);
    void sgWorkflowButtonPressed(eWorkflowStep step);
    void sgWorkflowStepSetGreen(eWorkflowStep step, bool green);
    void sgAnimateUpdate(eWorkflowStep step);

public slots:
    void onTestChartInfoUpdated() { }

private:
    CxfWrapper* m_serializer = nullptr;
    ProfileSettingsInfo* m_settings = nullptr;
    TestChartInfo* m_chart = nullptr;
    OBCInfo* m_obcInfo = nullptr;
    PlusNColorInfo* m_plusNColors = nullptr;
    eWorkflowType m_type = eWorkflowType(0);
    TestChartColorSpace m_colorSpace = TestChartColorSpaceNone;
};

#endif
