#include "DisplayProfileOptionsView.h"

#include "MainLog.h"

DisplayProfileOptionsView::DisplayProfileOptionsView(DisplayProfileOptionsModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
}

void DisplayProfileOptionsView::onSetDisplaySettingsTitleString(const QString& title)
{
    m_pageTitle = title;
}

void DisplayProfileOptionsView::onDisplayProfileOptionsDropped(const QString& path)
{
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("The display settings step is not part of this build: '%1' is not loaded.").arg(path));
}

void DisplayProfileOptionsView::onIccProfileDropped(const QString& path)
{
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("The display settings step is not part of this build: '%1' is not loaded.").arg(path));
}

void DisplayProfileOptionsView::onLoadInDisplayProfileOptionsPage(const QString& path)
{
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("The display settings step is not part of this build: '%1' is not loaded.").arg(path));
}

void DisplayProfileOptionsView::onImportButtonPressed(eWorkflowStep step)
{
    if (step != 16 && step != 21)
        return;
    mainLog()->error(
        VELQUOR_LOCATION, QStringLiteral("The display settings step is not part of this build: nothing is loaded."));
}

void DisplayProfileOptionsView::onSaveButtonPressed(eWorkflowStep step)
{
    if (step != 16 && step != 21)
        return;
    mainLog()->error(
        VELQUOR_LOCATION, QStringLiteral("The display settings step is not part of this build: nothing is saved."));
}
