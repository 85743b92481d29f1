// The workflow object of scanner profiling.
#ifndef VELQUOR_SCANNERPROFILEWORKFLOW_H
#define VELQUOR_SCANNERPROFILEWORKFLOW_H

#include "WorkFlow.h"

class ScannerProfileWorkflow : public WorkFlow {
    Q_OBJECT
public:
    explicit ScannerProfileWorkflow(eWorkflowType type);
    ~ScannerProfileWorkflow() override;

protected:
    ScannerProfileWorkflow* asScannerProfileWorkflow() override { return this; }
};

#endif
