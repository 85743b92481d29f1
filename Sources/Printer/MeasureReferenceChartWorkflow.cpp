/*
 * Adapts the inherited print chart workflow to reference charts: it names its own help topic and
 * allows imports in steps 8 and 57 alone.
 */
#include "MeasureReferenceChartWorkflow.h"

#include "Exception.h"

MeasureReferenceChartWorkflow::MeasureReferenceChartWorkflow(eWorkflowType type)
    : MeasurePrintChartWorkflow(type)
{
}

MeasureReferenceChartWorkflow::~MeasureReferenceChartWorkflow() = default;

bool MeasureReferenceChartWorkflow::canImportInStep(eWorkflowStep step)
{
    return step == 8 || step == 57;
}

QString MeasureReferenceChartWorkflow::helpTopic()
{
    return QStringLiteral("DefineReference");
}
