#include "DisplayWorkflow.h"

#include "Exception.h"
#include "MainLog.h"

DisplayWorkflow::DisplayWorkflow(eWorkflowType type)
    : WorkFlow(type)
{
}

DisplayWorkflow::~DisplayWorkflow() = default;

DisplayWorkflow* WorkFlow::getDisplayWorkflow()
{
    try {
        if (auto* workflow = qobject_cast<DisplayWorkflow*>(WorkFlow::getInstance()))
            return workflow;
    } catch (const Exception&) {
    }
    mainLog()->error(VELQUOR_LOCATION, QStringLiteral("DisplayWorkflow error."));
    return nullptr;
}
