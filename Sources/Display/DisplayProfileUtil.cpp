#include "DisplayProfileUtil.h"

#include "Customization.h"
#include "Logger.h"
#include "ProfilesDirectory.h"

namespace {

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

// What the install reports when no profile-install service is there.
constexpr int kNoInstallService = -1;

} // namespace

bool DisplayProfileUtil::installProfile(const QString& path, int displayIndex, QString& error)
{
    error = QStringLiteral("Failed to install profile: %1 on display index: %2. Error Code: %3")
                .arg(path)
                .arg(displayIndex)
                .arg(kNoInstallService);
    displayLog()->error(
        VELQUOR_LOCATION, error + QStringLiteral(" (display profile installation is not part of this build)"));
    return false;
}

bool DisplayProfileUtil::installLinearProfile(int displayIndex)
{
    QString error;
    if (installProfile(ProfilesDirectory::instance()->linearProfilePath(), displayIndex, error))
        return true;
    displayLog()->error(VELQUOR_LOCATION, error);
    return false;
}

bool restoreDisplayLuts(const QString& profilePath, int displayIndex, const QString& slot, QString& error)
{
    // Only the display maker's monitors keep settings slots; this build drives none of them, so
    // there is nothing to restore before the profile.
    Q_UNUSED(slot);
    if (profilePath.isEmpty()) {
        error += QStringLiteral("Empty profile name. Unable to install and activate");
        return false;
    }
    QString installError;
    if (!DisplayProfileUtil::installProfile(profilePath, displayIndex, installError)) {
        error += QStringLiteral("Failed to install and active profile: %1").arg(profilePath);
        return false;
    }
    return true;
}
