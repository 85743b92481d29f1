#include "LoadCalibrationWorkflow.h"

#include "Exception.h"
#include "MainLog.h"

LoadCalibrationWorkflow::LoadCalibrationWorkflow(eWorkflowType type)
    : WorkFlow(type)
{
}

LoadCalibrationWorkflow::~LoadCalibrationWorkflow() = default;

LoadCalibrationWorkflow* WorkFlow::getLoadCalibrationWorkflow()
{
    try {
        if (auto* workflow = qobject_cast<LoadCalibrationWorkflow*>(WorkFlow::getInstance()))
            return workflow;
    } catch (const Exception&) {
    }
    mainLog()->error(VELQUOR_LOCATION, QStringLiteral("LoadCalibrationWorkflow error."));
    return nullptr;
}
