// The monitor maker's display workflow object.
#ifndef VELQUOR_ORDVANEDISPLAYWORKFLOW_H
#define VELQUOR_ORDVANEDISPLAYWORKFLOW_H

#include "DisplayWorkflow.h"

// Inherits asDisplayWorkflow, so code that asks a workflow for its display form gets this object
// too.
class OrdvaneDisplayWorkflow : public DisplayWorkflow {
    Q_OBJECT
public:
    explicit OrdvaneDisplayWorkflow(eWorkflowType type);
    ~OrdvaneDisplayWorkflow() override;
};

#endif
