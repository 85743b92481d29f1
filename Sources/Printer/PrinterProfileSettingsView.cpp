#include "PrinterProfileSettingsView.h"

#include "NotInThisBuild.h"

namespace {

const eWorkflowStep kProfileSettingsStep = eWorkflowStep(13);

bool settingsMissing(const QString& what)
{
    return reportNotInThisBuild(QStringLiteral("Printer profile settings are not part of this build: %1").arg(what));
}

} // namespace

PrinterProfileSettingsView::PrinterProfileSettingsView(PrinterProfileSettingsModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
}

void PrinterProfileSettingsView::onImportButtonPressed(eWorkflowStep step)
{
    if (step == kProfileSettingsStep)
        settingsMissing(QStringLiteral("no profile settings are loaded."));
}

void PrinterProfileSettingsView::onSaveButtonPressed(eWorkflowStep step)
{
    if (step == kProfileSettingsStep)
        settingsMissing(QStringLiteral("the profile settings are not saved."));
}

bool PrinterProfileSettingsView::onIccProfileDropped(const QString& path)
{
    return settingsMissing(QStringLiteral("nothing is taken from the profile %1.").arg(path));
}

bool PrinterProfileSettingsView::onProfileSettingsDropped(const QString& path)
{
    return settingsMissing(QStringLiteral("the profile settings %1 are not loaded.").arg(path));
}

bool PrinterProfileSettingsView::onLoadInProfileSettingsPage(const QString& path)
{
    return settingsMissing(QStringLiteral("the profile settings %1 are not loaded.").arg(path));
}

void PrinterProfileSettingsView::onSetProfileSettingsTitleString(const QString&) { }
