#include "DisplayProfileOptionsModel.h"

#include "DisplayMeasurementInfo.h"
#include "DisplayProfileOptionsInfo.h"
#include "WorkflowModel.h"

DisplayProfileOptionsModel::DisplayProfileOptionsModel(
    DisplayProfileOptionsInfo* options, DisplayMeasurementInfo* measurement, QObject* parent)
    : QObject(parent)
    , m_options(options)
    , m_measurement(measurement)
{
}

void DisplayProfileOptionsModel::initiateWorkflow(bool initialize)
{
    if (initialize) {
        if (m_measurement)
            m_measurement->clearAllMeasurements();
        if (m_options)
            m_options->setSettingsName(tr("Default Measurement"));
        emit sgSetDisplaySettingsTitleString(tr("Default Display Settings"));
        emit sgSetDisplayProfileSettingsTitleString(tr("Default Profile Settings"));
    }
    m_workflowType = WorkflowModel::getCurrentWorkflowType();
}
