/*
 * Passes the type on to DisplayWorkflow and adds nothing else.
 */
#include "OrdvaneDisplayWorkflow.h"

OrdvaneDisplayWorkflow::OrdvaneDisplayWorkflow(eWorkflowType type)
    : DisplayWorkflow(type)
{
}

OrdvaneDisplayWorkflow::~OrdvaneDisplayWorkflow() = default;
