/*
 * Holds the shared records and restarts a QA run through the workflow settings.
 */
#include "DisplayQAReferenceModel.h"

#include "WorkflowModel.h"
#include "WorkflowSettings.h"

DisplayQAReferenceModel::DisplayQAReferenceModel(
    DisplayQAReferenceInfo* info, DisplayProfileOptionsInfo* options, QObject* parent)
    : QObject(parent)
    , m_info(info)
    , m_options(options)
{
}

void DisplayQAReferenceModel::resetReference()
{
    // Set before the signal, so directly connected slots already see the flag.
    WorkflowSettings::instance()->setNeedToClearCalibration(true);
    emit sgWorkFlowTypeChanged(eWorkflowType(WorkflowModel::getCurrentWorkflowType()));
}
