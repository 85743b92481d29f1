/*
 * Passes the link model to the shared profile view, keeps a typed pointer to it, and turns down a
 * dropped profile with a logged error.
 */
#include "LinkProfileView.h"

#include "LinkProfileModel.h"
#include "MainLog.h"

LinkProfileView::LinkProfileView(LinkProfileModel* model)
    : IccProfileView(model, nullptr)
    , m_linkModel(model)
{
}

bool LinkProfileView::onProfileDropped(const QString& profilePath)
{
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("The device-link profile pages are not part of this build: '%1' is not shown.")
            .arg(profilePath));
    return false;
}
