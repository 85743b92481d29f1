#include "ScannerProfileWorkflow.h"

#include "Exception.h"

ScannerProfileWorkflow::ScannerProfileWorkflow(eWorkflowType type)
    : WorkFlow(type)
{
}

ScannerProfileWorkflow::~ScannerProfileWorkflow() = default;

ScannerProfileWorkflow* WorkFlow::getScannerProfileWorkflow()
{
    try {
        return qobject_cast<ScannerProfileWorkflow*>(WorkFlow::getInstance());
    } catch (const Exception&) {
        return nullptr;
    }
}
