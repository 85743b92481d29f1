/*
 * Holds one process-wide copy function and forwards an offer to it; while that function is empty,
 * the offer ends as an error line and false.
 */
#include "WorkflowFileCopyOffer.h"

#include "MainLog.h"

namespace WorkflowFileCopyOffer {

namespace {
Offer installed;
}

void install(Offer offer)
{
    installed = std::move(offer);
}

bool offer(Folder folder, int type, int colorSpace, const QString& path, const QByteArray& read)
{
    if (installed)
        return installed(folder, type, colorSpace, path, read);
    mainLog()->error(VELQUOR_LOCATION,
        QStringLiteral("The workspace folders are not available: %1 was not copied into the workspace.").arg(path));
    return false;
}

} // namespace WorkflowFileCopyOffer
