/*
 * One widget class serves as either profile page: the constructor fixes side and step, and the
 * slots take no profile.
 */
#include "SelectProfilesView.h"

#include "MainLog.h"

// The flag and side run opposite ways: 1 gives side 0 and step 45, 0 gives side 1 and step 44.
SelectProfilesView::SelectProfilesView(int isSource)
    : QWidget(nullptr)
    , side(isSource ? 0 : 1)
    , step(eWorkflowStep(isSource ? 45 : 44))
{
}

bool SelectProfilesView::onProfileDropped(const QString& profilePath)
{
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("The device-link profile pages are not part of this build: '%1' is not taken as the %2 profile.")
            .arg(profilePath, side == 0 ? QStringLiteral("source") : QStringLiteral("destination")));
    return false;
}

bool SelectProfilesView::onImportButtonPressed(eWorkflowStep pressed)
{
    // Another page's step also returns false, but logs nothing.
    if (pressed != step)
        return false;
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("The device-link profile pages are not part of this build: no %1 profile is chosen.")
            .arg(side == 0 ? QStringLiteral("source") : QStringLiteral("destination")));
    return false;
}
