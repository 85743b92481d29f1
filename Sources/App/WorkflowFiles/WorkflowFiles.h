// Saving and opening workflow files for WorkflowModel, with the models and workflows they need.
#ifndef VELQUOR_WORKFLOWFILES_H
#define VELQUOR_WORKFLOWFILES_H

// Installs the handler WorkflowModel's file members forward to; installEditionHooks calls it.
void installWorkflowFileHandler();

#endif
