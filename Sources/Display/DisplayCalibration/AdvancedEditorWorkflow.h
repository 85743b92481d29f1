// The workflow object of the monitor's advanced editor.
#ifndef VELQUOR_ADVANCEDEDITORWORKFLOW_H
#define VELQUOR_ADVANCEDEDITORWORKFLOW_H

#include "WorkFlow.h"

class AdvancedEditorWorkflow : public WorkFlow {
    Q_OBJECT
public:
    explicit AdvancedEditorWorkflow(eWorkflowType type);
    ~AdvancedEditorWorkflow() override;

    // Whether the current monitor's firmware takes the hue and saturation commands (1.2 or
    // later); the controller comes from the edition. Also run on the firmware-check thread.
    static bool isHueSaturationSupported();

protected:
    AdvancedEditorWorkflow* asAdvancedEditorWorkflow() override { return this; }
};

#endif
