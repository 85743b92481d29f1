// Saves and opens the printer and printer QA workflow files; holds the printer chart.
#ifndef VELQUOR_CREATEPROFILEWORKFLOWMODEL_H
#define VELQUOR_CREATEPROFILEWORKFLOWMODEL_H

#include <QFile>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>

#include "TestChartInfo.h"

class CxfWrapper;
class LightingInfo;
class MeasurementModel;
class OBCInfo;
class PrinterQAInfo;
class ProfileSettingsInfo;

// The CxF3 workflow files live above this library: start-up installs their savers and loader.
struct PrinterWorkflowFiles {
    std::function<bool(const QString& path, TestChartInfo& chart, OBCInfo& obc, ProfileSettingsInfo& settings,
        LightingInfo& lighting, const QMap<QString, QString>& attributes)>
        saveWorkflow;
    std::function<bool(const QString& path, PrinterQAInfo& qa, const QMap<QString, QString>& attributes)>
        saveQAWorkflow;
    // The printer road first, then the printer-QA road, both on what was read of file, open on path
    // through the plain-file door: the path is not opened again.
    std::function<bool(QFile& file, const QString& path, TestChartInfo& chart, OBCInfo& obc, ProfileSettingsInfo& settings,
        LightingInfo& lighting, PrinterQAInfo& qa, QMap<QString, QString>& attributes)>
        loadWorkflow;
};

class CreateProfileWorkflowModel : public QObject {
    Q_OBJECT
public:
    explicit CreateProfileWorkflowModel(QObject* parent = nullptr);
    // On the printer page-model factory's records, which it works on without copying them.
    CreateProfileWorkflowModel(TestChartInfo* chart, OBCInfo* obc, ProfileSettingsInfo* profileSettings,
        LightingInfo* lighting, MeasurementModel* measurement, CxfWrapper* cxf, QObject* parent = nullptr);
    ~CreateProfileWorkflowModel() override;

    TestChartInfo& chart() { return m_sharedChart ? *m_sharedChart : m_chart; }
    OBCInfo* obcInfo() const { return m_obc; }
    ProfileSettingsInfo* profileSettingsInfo() const { return m_profileSettings; }
    LightingInfo* lightingInfo() const { return m_lighting; }
    MeasurementModel* measurementModel() const { return m_measurement; }
    CxfWrapper* cxfWrapper() const { return m_cxf; }

    static void installWorkflowFiles(const PrinterWorkflowFiles& files);

    // The printer workflow file (".pwxf"); "ProfileFilename" is added to the attributes.
    virtual bool saveWorkflow(const QString& path, QMap<QString, QString>& attributes);
    virtual bool saveQAWorkflow(const QString& path, PrinterQAInfo* qa, const QMap<QString, QString>& attributes);
    // A printer or printer-QA workflow; announces the file's base name as the title.
    virtual bool loadWorkflow(const QString& path, PrinterQAInfo* qa, QMap<QString, QString>& attributes);
    // The same of file, opened on path through the plain-file door.
    virtual bool loadWorkflow(
        QFile& file, const QString& path, PrinterQAInfo* qa, QMap<QString, QString>& attributes);
    int measurementDevice() { return chart().measurementDevice(); }

signals:
    // A workflow file was read into the shared models.
    void sgUpdateView();
    void sgUpdateIndependentTitleString(const QString& title);

private:
    bool canLoadWorkflow(const QString& path, PrinterQAInfo* qa) const;
    TestChartInfo m_chart;
    TestChartInfo* m_sharedChart = nullptr;
    OBCInfo* m_obc = nullptr;
    ProfileSettingsInfo* m_profileSettings = nullptr;
    LightingInfo* m_lighting = nullptr;
    MeasurementModel* m_measurement = nullptr;
    CxfWrapper* m_cxf = nullptr;
};

#endif
