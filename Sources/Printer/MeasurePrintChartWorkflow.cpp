#include "MeasurePrintChartWorkflow.h"

#include "Exception.h"
#include "MainLog.h"

MeasurePrintChartWorkflow::MeasurePrintChartWorkflow(eWorkflowType type)
    : WorkFlow(type)
{
}

MeasurePrintChartWorkflow::~MeasurePrintChartWorkflow() = default;

bool MeasurePrintChartWorkflow::saveWorkflow(const QString& path, QMap<QString, QString>)
{
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral(
            "MeasurePrintChartWorkflow::saveWorkflow: writing this workflow's file is not available yet (%1).")
            .arg(path));
    return false;
}

bool MeasurePrintChartWorkflow::loadWorkflow(const QString& path, QMap<QString, QString>&)
{
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral(
            "MeasurePrintChartWorkflow::loadWorkflow: reading this workflow's file is not available yet (%1).")
            .arg(path));
    return false;
}

QString MeasurePrintChartWorkflow::helpTopic()
{
    return QStringLiteral("DefineChart");
}
