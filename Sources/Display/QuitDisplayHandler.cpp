/*
 * Allows display sleep at quit when the workflow type is 1 to 4 and the application object is a
 * PowerAwareApplication; otherwise nothing happens.
 */
#include "QuitDisplayHandler.h"

#include "PowerAwareApplication.h"
#include "WorkflowModel.h"

QuitDisplayHandler::QuitDisplayHandler(DisplayProfileOptionsInfo* options, QObject* parent)
    : QObject(parent)
    , m_options(options)
{
}

void QuitDisplayHandler::aboutToQuit()
{
    const int type = WorkflowModel::getCurrentWorkflowType();
    if (type < 1 || type > 4)
        return;
    if (auto* app = qobject_cast<PowerAwareApplication*>(QCoreApplication::instance()))
        app->allowDisplaySleep();
}
