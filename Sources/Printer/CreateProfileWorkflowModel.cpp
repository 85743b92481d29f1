#include "CreateProfileWorkflowModel.h"

#include "MainLog.h"

CreateProfileWorkflowModel::CreateProfileWorkflowModel(QObject* parent)
    : QObject(parent)
{
}

CreateProfileWorkflowModel::CreateProfileWorkflowModel(TestChartInfo* chart, OBCInfo* obc,
    ProfileSettingsInfo* profileSettings, LightingInfo* lighting, MeasurementModel* measurement, CxfWrapper* cxf,
    QObject* parent)
    : QObject(parent)
    , m_sharedChart(chart)
    , m_obc(obc)
    , m_profileSettings(profileSettings)
    , m_lighting(lighting)
    , m_measurement(measurement)
    , m_cxf(cxf)
{
}

CreateProfileWorkflowModel::~CreateProfileWorkflowModel() = default;

bool CreateProfileWorkflowModel::saveWorkflow(const QString& path, QMap<QString, QString>&)
{
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral(
            "CreateProfileWorkflowModel::saveWorkflow: writing printer workflow files is not available yet (%1).")
            .arg(path));
    return false;
}

bool CreateProfileWorkflowModel::saveQAWorkflow(const QString& path, PrinterQAInfo*, const QMap<QString, QString>&)
{
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral(
            "CreateProfileWorkflowModel::saveQAWorkflow: writing printer QA workflow files is not available yet "
            "(%1).")
            .arg(path));
    return false;
}

bool CreateProfileWorkflowModel::loadWorkflow(const QString& path, PrinterQAInfo*, QMap<QString, QString>&)
{
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral(
            "CreateProfileWorkflowModel::loadWorkflow: reading printer workflow files is not available yet (%1).")
            .arg(path));
    return false;
}
