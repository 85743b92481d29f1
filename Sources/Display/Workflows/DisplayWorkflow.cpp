/*
 * Passes the type on to WorkFlow and adds nothing else.
 */
#include "DisplayWorkflow.h"

#include "Exception.h"
#include "MainLog.h"

DisplayWorkflow::DisplayWorkflow(eWorkflowType type)
    : WorkFlow(type)
{
}

DisplayWorkflow::~DisplayWorkflow() = default;
