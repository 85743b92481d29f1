#include "DisplayProfileUtil.h"

#include <QFile>

#include <lcms2.h>

#include "Customization.h"
#include "Host/HostScene.h"
#include "KaleonSDKWrapper.h"
#include "Logger.h"

namespace {

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

} // namespace

namespace DisplayProfileUtil {

bool readVideoLuts(const QString& path, QVector<double>& red, QVector<double>& green, QVector<double>& blue)
{
    cmsHPROFILE profile = cmsOpenProfileFromFile(QFile::encodeName(path).constData(), "r");
    if (!profile)
        return false;
    const auto* curves = static_cast<cmsToneCurve**>(cmsReadTag(profile, cmsSigVcgtTag));
    bool ok = curves && curves[0] && curves[1] && curves[2];
    if (ok) {
        QVector<double>* channels[3] = { &red, &green, &blue };
        for (int c = 0; c < 3; ++c) {
            channels[c]->resize(256);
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
