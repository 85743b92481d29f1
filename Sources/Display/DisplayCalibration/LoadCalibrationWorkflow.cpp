#include "LoadCalibrationWorkflow.h"

#include "Exception.h"
#include "MainLog.h"

LoadCalibrationWorkflow::LoadCalibrationWorkflow(eWorkflowType type)
    : WorkFlow(type)
{
}

LoadCalibrationWorkflow::~LoadCalibrationWorkflow() = default;
