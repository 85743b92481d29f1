#include "LinkProfileSettingsView.h"

#include "MainLog.h"

namespace {

const int kSettingsStep = 43;

bool refuse(const QString& what)
{
    mainLog()->error(
        VELQUOR_LOCATION, QStringLiteral("The device-link settings page is not part of this build: %1.").arg(what));
    return false;
}

} // namespace

LinkProfileSettingsView::LinkProfileSettingsView()
    : QWidget(nullptr)
{
}

bool LinkProfileSettingsView::onProfileSettingsDropped(const QString& path)
{
    return refuse(QStringLiteral("'%1' is not loaded").arg(path));
}

bool LinkProfileSettingsView::onProfileSettingsDropped(const LinkProfileInfo&)
{
    return refuse(QStringLiteral("the settings of the link profile are not taken"));
}

bool LinkProfileSettingsView::onImportButtonPressed(eWorkflowStep step)
{
    return step == kSettingsStep && refuse(QStringLiteral("no settings file is chosen"));
}

bool LinkProfileSettingsView::onSaveButtonPressed(eWorkflowStep step)
{
    return step == kSettingsStep && refuse(QStringLiteral("the settings are not saved"));
}
