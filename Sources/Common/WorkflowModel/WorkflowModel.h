// The process-wide current workflow type and chart colour space.
#ifndef VELQUOR_WORKFLOWMODEL_H
#define VELQUOR_WORKFLOWMODEL_H

class WorkflowModel {
public:
    // 0 until a workflow is chosen.
    static int getCurrentWorkflowType();
    // The chart colour-space index: -1 none, 0 RGB, 1 CMYK, 2 to 5 CMYK with 1 to 4 extra inks.
    static int getCurrentColorSpace();
    // Emits nothing; callers announce the change themselves.
    static void setCurrentWorkflowType(int type, int colorSpace);
    // Back to no workflow and no colour space, so a test starts afresh.
    static void resetForTests();
};

#endif
