/*
 * Installs display profiles and moves a profile's video curves into a display. The install
 * functions all go through installProfile, which reports failure, so the linear and restore
 * variants end in their error branches. Loading curves is a separate path: check the profile's
 * creator, read the curves with Little CMS, then pass them to the host scene as gamma ramps.
 */
#include "DisplayProfileUtil.h"

#include <QFile>

#include <lcms2.h>

#include "Customization.h"
#include "Host/HostScene.h"
#include "KaleonSDKWrapper.h"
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
    // The text replaces whatever error held before, so callers that collect messages must pass a
    // string of their own.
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
    // A separate string keeps installProfile from overwriting the reasons already gathered in
    // error; its detailed text goes to the display log, and the caller gets the shorter sentence
    // with the path.
    QString installError;
    if (!DisplayProfileUtil::installProfile(profilePath, displayIndex, installError)) {
        error += QStringLiteral("Failed to install and active profile: %1").arg(profilePath);
        return false;
    }
    return true;
}

namespace DisplayProfileUtil {

bool readVideoLuts(const QString& path, QVector<double>& red, QVector<double>& green, QVector<double>& blue)
{
    cmsHPROFILE profile = cmsOpenProfileFromFile(QFile::encodeName(path).constData(), "r");
    if (!profile)
        return false;
    // The tag's curves belong to the open profile, so they must be evaluated before
    // cmsCloseProfile and must not be freed here.
    const auto* curves = static_cast<cmsToneCurve**>(cmsReadTag(profile, cmsSigVcgtTag));
    bool ok = curves && curves[0] && curves[1] && curves[2];
    // The outputs are touched only once all three curves are known to exist; on failure the
    // caller's vectors keep their old contents.
    if (ok) {
        QVector<double>* channels[3] = { &red, &green, &blue };
        for (int c = 0; c < 3; ++c) {
            channels[c]->resize(256);
            // Dividing by 255 makes both ends exact: entry 0 samples 0.0, entry 51 samples 0.2 and
            // entry 255 samples 1.0.
            for (int i = 0; i < 256; ++i)
                (*channels[c])[i] = double(cmsEvalToneCurveFloat(curves[c], float(i) / 255.0f));
        }
    }
    cmsCloseProfile(profile);
    return ok;
}

bool loadDisplayLutsFromProfile(const QString& path, int displayIndex)
{
    if (!KaleonSDKWrapper::instance()->profileCreatorMatches(path))
        return true;
    QVector<double> red, green, blue;
    if (!readVideoLuts(path, red, green, blue)) {
        displayLog()->error(VELQUOR_LOCATION, QStringLiteral("No video LUTs in the profile %1").arg(path));
        return false;
    }
    // Only the virtual scene takes gamma ramps in this build; a real display refuses them.
    if (!Host::HostScene::setGammaRamp(displayIndex, red, green, blue)) {
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral("The display %1 did not take the video LUTs of %2").arg(displayIndex).arg(path));
        return false;
    }
    return true;
}

} // namespace DisplayProfileUtil
