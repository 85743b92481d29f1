// The workflow object of loading a stored calibration into a monitor.
#ifndef VELQUOR_LOADCALIBRATIONWORKFLOW_H
#define VELQUOR_LOADCALIBRATIONWORKFLOW_H

#include "WorkFlow.h"

class LoadCalibrationWorkflow : public WorkFlow {
    Q_OBJECT
public:
    explicit LoadCalibrationWorkflow(eWorkflowType type);
    ~LoadCalibrationWorkflow() override;

protected:
    LoadCalibrationWorkflow* asLoadCalibrationWorkflow() override { return this; }
};

#endif
