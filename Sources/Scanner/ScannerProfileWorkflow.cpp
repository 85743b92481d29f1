#include "ScannerProfileWorkflow.h"

#include "Exception.h"

ScannerProfileWorkflow::ScannerProfileWorkflow(eWorkflowType type)
    : WorkFlow(type)
{
}

ScannerProfileWorkflow::~ScannerProfileWorkflow() = default;
