/*
 * Joins the workspace helpers to code above them: installWorkspaceHooks fills their table with
 * plain functions and installs a copy function that turns a workflow kind into a destination
 * folder.
 */
#include "WorkspaceHooksInstall.h"

#include "ApplicationVersion.h"
#include "WorkFlow.h"
#include "WorkflowFileCopyOffer.h"
#include "WorkspaceUtilities.h"

namespace {

// A workflow file dropped on the step panel goes into the workflow folder of its kind.
bool offerWorkflowFileCopy(
    WorkflowFileCopyOffer::Folder folder, int type, int colorSpace, const QString& path, const QByteArray& read)
{
    const auto space = TestChartColorSpace(colorSpace);
    QString destination;
    // The workflow type matters for printer workflows alone, the colour space for printer and
    // chart folders. A Folder value without its own case would leave destination empty.
    switch (folder) {
    case WorkflowFileCopyOffer::DisplayWorkflows:
        destination = WorkspaceUtilities::getDisplayWorkflowsFolder();
        break;
    case WorkflowFileCopyOffer::ProjectorWorkflows:
        destination = WorkspaceUtilities::getProjectorWorkflowsFolder();
        break;
    case WorkflowFileCopyOffer::PrinterWorkflows:
        destination = WorkspaceUtilities::getPrinterWorkflowsFolder(eWorkflowType(type), space);
        break;
    case WorkflowFileCopyOffer::MeasureChartWorkflows:
        destination = WorkspaceUtilities::getMeasureChartWorkflowsFolder(space);
        break;
    case WorkflowFileCopyOffer::MeasureReferenceWorkflows:
        destination = WorkspaceUtilities::getMeasureReferenceWorkflowsFolder(space);
        break;
    }
    return WorkspaceUtilities::offerCopyToAssets(destination, path, read);
}

} // namespace

void installWorkspaceHooks()
{
    // This must be a reference: the assignments below have to land in the shared table, not in a
    // local copy.
    WorkspaceHooks& hooks = WorkspaceUtilities::hooks();
    hooks.askQuestion = &WorkFlow::askQuestion;
    hooks.versionText = &buildVersionText;
    hooks.setVersion = &setApplicationVersion;
    WorkflowFileCopyOffer::install(&offerWorkflowFileCopy);
}
