#include "DisplayWorkflowModel.h"

#include "MainLog.h"

DisplayWorkflowModel::DisplayWorkflowModel(QObject* parent)
    : QObject(parent)
{
}

DisplayWorkflowModel::DisplayWorkflowModel(DisplayMeasurementModel* measurementModel,
    DisplayProfileOptionsInfo* options, DisplayMeasurementInfo* measurement, QObject* parent)
    : QObject(parent)
    , m_measurementModel(measurementModel)
    , m_options(options)
    , m_measurement(measurement)
{
}

DisplayWorkflowModel::~DisplayWorkflowModel() = default;

bool DisplayWorkflowModel::saveWorkflow(const QString& path, const QMap<QString, QString>&)
{
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("DisplayWorkflowModel::saveWorkflow: writing display workflow files is not available yet (%1).")
            .arg(path));
    return false;
}

bool DisplayWorkflowModel::loadWorkflow(const QString& path, QMap<QString, QString>&)
{
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("DisplayWorkflowModel::loadWorkflow: reading display workflow files is not available yet (%1).")
            .arg(path));
    return false;
}
