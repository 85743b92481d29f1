/*
 * Answers patch set requests with a message built by one shared helper, whose result the load and
 * drop handlers return to their caller.
 */
#include "PatchSetView.h"

#include "NotInThisBuild.h"

namespace {

// Both button handlers act on this step alone; a press with step 5, for example, ends silently.
const eWorkflowStep kPatchSetStep = eWorkflowStep(6);

bool patchSetsMissing(const QString& what)
{
    // The path is already part of what here, so a file name containing %1 is inserted literally
    // and not expanded again.
    return reportNotInThisBuild(QStringLiteral("Patch sets are not part of this build: %1").arg(what));
}

} // namespace

PatchSetView::PatchSetView(PatchSetModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
}

void PatchSetView::onImportButtonPressed(eWorkflowStep step)
{
    if (step == kPatchSetStep)
        patchSetsMissing(QStringLiteral("no patch set is loaded."));
}

void PatchSetView::onSaveButtonPressed(eWorkflowStep step)
{
    if (step == kPatchSetStep)
        patchSetsMissing(QStringLiteral("the patch set is not saved."));
}

bool PatchSetView::onLoadInPatchSetPage(const QString& path)
{
    return patchSetsMissing(QStringLiteral("the patch set %1 is not loaded.").arg(path));
}

bool PatchSetView::onPatchSetDropped(const QString& path)
{
    return patchSetsMissing(QStringLiteral("the patch set %1 is not loaded.").arg(path));
}

bool PatchSetView::onProfileDropped(const QString& path)
{
    return patchSetsMissing(QStringLiteral("no patch set is taken from the profile %1.").arg(path));
}

// Neither flag is read, so a call leaves the view unchanged.
void PatchSetView::onUpdateColorGroupsView(bool, bool) { }
