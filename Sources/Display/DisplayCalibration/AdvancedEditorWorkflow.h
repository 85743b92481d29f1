// The workflow object of the monitor's advanced editor.
#ifndef VELQUOR_ADVANCEDEDITORWORKFLOW_H
#define VELQUOR_ADVANCEDEDITORWORKFLOW_H

#include "WorkFlow.h"

class AdvancedEditorWorkflow : public WorkFlow {
    Q_OBJECT
public:
    explicit AdvancedEditorWorkflow(eWorkflowType type);
    ~AdvancedEditorWorkflow() override;
};

#endif
