// Puts the workflow classes at the edition object's disposal: start-up calls this once, before
// the first workflow is created.
#ifndef VELQUOR_WORKFLOWFACTORY_H
#define VELQUOR_WORKFLOWFACTORY_H

#include "EditionHooks.h"

void installWorkflowFactory();
// What the installed factory makes: a new workflow of the class with the type.
WorkFlow* makeWorkflowOfClass(WorkflowClass kind, eWorkflowType type);

#endif
