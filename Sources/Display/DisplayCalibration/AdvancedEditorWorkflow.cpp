#include "AdvancedEditorWorkflow.h"

#include "Exception.h"
#include "MainLog.h"

AdvancedEditorWorkflow::AdvancedEditorWorkflow(eWorkflowType type)
    : WorkFlow(type)
{
}

AdvancedEditorWorkflow::~AdvancedEditorWorkflow() = default;

AdvancedEditorWorkflow* WorkFlow::getAdvancedEditorWorkflow()
{
    try {
        if (auto* workflow = qobject_cast<AdvancedEditorWorkflow*>(WorkFlow::getInstance()))
            return workflow;
    } catch (const Exception&) {
    }
    mainLog()->error(VELQUOR_LOCATION, QStringLiteral("AdvancedEditorWorkflow error."));
    return nullptr;
}
