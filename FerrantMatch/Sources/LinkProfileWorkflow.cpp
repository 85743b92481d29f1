#include "LinkProfileWorkflow.h"

#include "Exception.h"
#include "MainLog.h"

LinkProfileWorkflow::LinkProfileWorkflow(eWorkflowType type)
    : WorkFlow(type)
{
}

LinkProfileWorkflow::~LinkProfileWorkflow() = default;

bool LinkProfileWorkflow::saveWorkflow(const QString& path, QMap<QString, QString>)
{
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("LinkProfileWorkflow::saveWorkflow: writing this workflow's file is not available yet (%1).")
            .arg(path));
    return false;
}

bool LinkProfileWorkflow::loadWorkflow(const QString& path, QMap<QString, QString>&)
{
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("LinkProfileWorkflow::loadWorkflow: reading this workflow's file is not available yet (%1).")
            .arg(path));
    return false;
}
