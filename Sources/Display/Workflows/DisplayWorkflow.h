// The workflow object of display and projector profiling, QA and uniformity.
#ifndef VELQUOR_DISPLAYWORKFLOW_H
#define VELQUOR_DISPLAYWORKFLOW_H

#include "WorkFlow.h"

class DisplayWorkflow : public WorkFlow {
    Q_OBJECT
public:
    explicit DisplayWorkflow(eWorkflowType type);
    ~DisplayWorkflow() override;

protected:
    DisplayWorkflow* asDisplayWorkflow() override { return this; }
};

#endif
