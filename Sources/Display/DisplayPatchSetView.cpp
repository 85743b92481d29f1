#include "DisplayPatchSetView.h"

#include "MainLog.h"

DisplayPatchSetView::DisplayPatchSetView(DisplayPatchSetModel* model, int mode, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_mode(mode)
{
}

void DisplayPatchSetView::onSetPageTitle(const QString& title)
{
    m_pageTitle = title;
}

void DisplayPatchSetView::onDisplayPatchSetDropped(const QString& path)
{
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("The display patch set step is not part of this build: '%1' is not loaded.").arg(path));
}

void DisplayPatchSetView::onIccProfileDropped(const QString& path)
{
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("The display patch set step is not part of this build: '%1' is not loaded.").arg(path));
}

void DisplayPatchSetView::onLoadInDisplayPatchSetPage(const QString& path)
{
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("The display patch set step is not part of this build: '%1' is not loaded.").arg(path));
}

void DisplayPatchSetView::onImportButtonPressed(eWorkflowStep step)
{
    if (step != 18 && step != 23)
        return;
    mainLog()->error(
        VELQUOR_LOCATION, QStringLiteral("The display patch set step is not part of this build: nothing is loaded."));
}

void DisplayPatchSetView::onSaveButtonPressed(eWorkflowStep step)
{
    if (step != 18 && step != 23)
        return;
    mainLog()->error(
        VELQUOR_LOCATION, QStringLiteral("The display patch set step is not part of this build: nothing is saved."));
}
