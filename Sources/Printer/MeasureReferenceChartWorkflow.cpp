#include "MeasureReferenceChartWorkflow.h"

#include "Exception.h"

MeasureReferenceChartWorkflow::MeasureReferenceChartWorkflow(eWorkflowType type)
    : MeasurePrintChartWorkflow(type)
{
}

MeasureReferenceChartWorkflow::~MeasureReferenceChartWorkflow() = default;

QString MeasureReferenceChartWorkflow::helpTopic()
{
    return QStringLiteral("DefineReference");
}
