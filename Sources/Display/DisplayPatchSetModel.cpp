#include "DisplayPatchSetModel.h"

#include "WorkflowSettings.h"

DisplayPatchSetModel::DisplayPatchSetModel(
    DisplayProfileOptionsInfo* options, DisplayMeasurementInfo* measurement, QObject* parent)
    : QObject(parent)
    , m_options(options)
    , m_measurement(measurement)
{
}

void DisplayPatchSetModel::resetForWorkflowType(bool initialize)
{
    WorkflowSettings::instance()->setNeedToClearCalibration(true);
    m_defaultsRequested = initialize;
}
