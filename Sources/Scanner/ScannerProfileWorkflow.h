// The workflow object of scanner profiling.
#ifndef VELQUOR_SCANNERPROFILEWORKFLOW_H
#define VELQUOR_SCANNERPROFILEWORKFLOW_H

#include "WorkFlow.h"

class ScannerProfileWorkflow : public WorkFlow {
    Q_OBJECT
public:
    explicit ScannerProfileWorkflow(eWorkflowType type);
    ~ScannerProfileWorkflow() override;

    // Builds the scanner profile into outputPath. The scanner profile build is not part of this
    // program yet: false with a log line, status untouched.
    bool createProfile(const QString& outputPath, int& status);

protected:
    ScannerProfileWorkflow* asScannerProfileWorkflow() override { return this; }
};

#endif
