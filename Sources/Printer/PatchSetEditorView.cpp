#include "PatchSetEditorView.h"

#include "NotInThisBuild.h"

namespace {

const eWorkflowStep kEditorStep = eWorkflowStep(58);

bool editorMissing(const QString& what)
{
    return reportNotInThisBuild(QStringLiteral("The patch-set editor is not part of this build: %1").arg(what));
}

} // namespace

PatchSetEditorView::PatchSetEditorView(PatchSetEditorModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
}

void PatchSetEditorView::onImportButtonPressed(eWorkflowStep step)
{
    if (step == kEditorStep)
        editorMissing(QStringLiteral("no patch set is loaded."));
}

void PatchSetEditorView::onSaveButtonPressed(eWorkflowStep step)
{
    if (step == kEditorStep)
        editorMissing(QStringLiteral("the patch set is not saved."));
}

bool PatchSetEditorView::onPatchSetDropped(const QString& path, const QString&)
{
    return editorMissing(QStringLiteral("the patch set %1 is not loaded.").arg(path));
}

bool PatchSetEditorView::onProfileDropped(const QString& path)
{
    return editorMissing(QStringLiteral("no patch set is taken from the profile %1.").arg(path));
}

bool PatchSetEditorView::onLoadInPatchSetEditorPage(const QString& path)
{
    return editorMissing(QStringLiteral("the patch set %1 is not loaded.").arg(path));
}
