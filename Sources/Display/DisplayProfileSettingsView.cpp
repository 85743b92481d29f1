/*
 * Keeps the page title and answers each drop, load, import or save request with an error line in
 * the main log, so no file is opened or written. The drop and load slots log whenever they are
 * called, while the import and save slots first check the workflow step.
 */
#include "DisplayProfileSettingsView.h"

#include "MainLog.h"

DisplayProfileSettingsView::DisplayProfileSettingsView(DisplayProfileSettingsModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
}

void DisplayProfileSettingsView::onSetDisplayProfileSettingsTitleString(const QString& title)
{
    m_pageTitle = title;
}

void DisplayProfileSettingsView::onDisplayProfileSettingsDropped(const QString& path)
{
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("The display profile settings step is not part of this build: '%1' is not loaded.").arg(path));
}

void DisplayProfileSettingsView::onIccProfileDropped(const QString& path)
{
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("The display profile settings step is not part of this build: '%1' is not loaded.").arg(path));
}

void DisplayProfileSettingsView::onLoadInDisplayProfileSettingsPage(const QString& path)
{
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("The display profile settings step is not part of this build: '%1' is not loaded.").arg(path));
}

void DisplayProfileSettingsView::onImportButtonPressed(eWorkflowStep step)
{
    // The step number decides whether the press was meant for this page: 17 and 22 go on to the
    // log, while 16, for example, returns without a line.
    if (step != 17 && step != 22)
        return;
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("The display profile settings step is not part of this build: nothing is loaded."));
}

void DisplayProfileSettingsView::onSaveButtonPressed(eWorkflowStep step)
{
    if (step != 17 && step != 22)
        return;
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("The display profile settings step is not part of this build: nothing is saved."));
}
