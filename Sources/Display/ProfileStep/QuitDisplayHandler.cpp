/*
 * On quitting, ends the keep-awake state and loads the display's LUTs again from a profile file.
 * Outside workflow types 1 to 4 nothing happens. Within them sleep is allowed again first, so that
 * this is done even without an options record.
 */
#include "QuitDisplayHandler.h"

#include <QFileInfo>

#include "Customization.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayProfileUtil.h"
#include "Logger.h"
#include "PowerAwareApplication.h"
#include "Utilities.h"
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
    Utilities::instance()->stopKeepAwake();
    // The cast gives null for an application object of another class, and the step is then
    // skipped.
    if (auto* app = qobject_cast<PowerAwareApplication*>(QCoreApplication::instance()))
        app->allowDisplaySleep();
    if (!m_options)
        return;
    QString path;
    // isFile is false for an empty path and for a folder, so a new profile that was deleted falls
    // back to the earlier one.
    if (QFileInfo(m_options->installedProfilePath).isFile())
        path = m_options->installedProfilePath;
    else if (QFileInfo(m_options->beforeProfilePath).isFile())
        path = m_options->beforeProfilePath;
    else
        return;
    // No box while quitting: a failure shows only in the log line.
    QString error;
    const bool result = restoreDisplayLuts(path, m_options->displayId(), false, error);
    Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"))
        ->info(QStringLiteral("Installing and Loading profile with name [ %1 ] with result [%2]")
                   .arg(path)
                   .arg(result ? 1 : 0));
}
