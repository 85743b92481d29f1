#include "DisplayProfileUtil.h"

#include <QFile>
#include <QFileInfo>

#include <lcms2.h>

#include <cmath>

#include <new>

#include "Customization.h"
#include "EizoUtil.h"
#include "FileSave/PlainFileQt.h"
#include "Host/DisplayActivation.h"
#include "Kaleon/KLDisplayProfile.h"
#include "Kaleon/KLString.h"
#include "KaleonInterpose/KaleonInterpose.h"
#include "KaleonSDKWrapper.h"
#include "KaleonString.h"
#include "Logger.h"
#include "ProfilesDirectory.h"

namespace {

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

} // namespace

bool DisplayProfileUtil::installProfile(const QString& path, int displayIndex, QString& error)
{
    error.clear();
    if (path.isEmpty())
        return true;
    if (!QFileInfo(path).isFile()) {
        error = QObject::tr("Error trying to install profile %1. File does not exist.").arg(path);
        return false;
    }
    ZVUniStringRef enginePath = KaleonString::createUniString(path);
    if (!enginePath) {
        error = QObject::tr("Failed to create string ref for : %1.").arg(path);
        return false;
    }
    int32_t status = 0;
    KaleonInterposeInstallActivateDisplayProfile(enginePath, displayIndex, &status);
    ZVUniStringRelease(enginePath);
    if (status != 0) {
        error = QObject::tr("Failed to install profile: %1 on display index: %2. Error Code: %3")
                    .arg(path)
                    .arg(displayIndex)
                    .arg(status);
        return false;
    }
    // Without the colour daemon the profile is current for this program and the X server only.
    if (!Host::colordRunning()) {
        displayLog()->info(
            QStringLiteral("Installed profile %1 on display %2; colord is not running").arg(path).arg(displayIndex));
    }
    return true;
}

bool DisplayProfileUtil::installLinearProfile(int displayIndex)
{
    QString error;
    if (installProfile(ProfilesDirectory::instance()->linearProfilePath(), displayIndex, error))
        return true;
    displayLog()->error(VELQUOR_LOCATION, error);
    return false;
}

bool DisplayProfileUtil::extractLutData(const QString& profilePath, LutVector& out)
{
    if (!QFileInfo(profilePath).isFile())
        return false;
    KaleonString path(profilePath);
    std::uint16_t values[kLutValues];
    unsigned long count = kLutValues;
    KLStatus status = KL_FAILURE;
    ZVProfileExtractLutData(path.toUniString(), values, &count, &status);
    if (status != KL_SUCCESS || count != kLutValues)
        return false;
    out = LutVector(values, values + kLutValues);
    return true;
}

bool DisplayProfileUtil::extractDisplayLuts(const QString& profilePath, LutVector& out)
{
    if (!QFileInfo(profilePath).isFile())
        return false;
    KaleonString path(profilePath);
    unsigned long count = 0;
    KLStatus status = KL_FAILURE;
    ZVProfileExtractDisplayLutData(path.toUniString(), nullptr, &count, &status);
    if (status != KL_SUCCESS || count != kLutValues)
        return false;
    LutVector values;
    try {
        values.resize(kLutValues);
    } catch (const std::bad_alloc& e) {
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral("DisplayProfileUtil::extractDisplayLuts(): new rgbLutArray failed (%1).")
                .arg(QString::fromLatin1(e.what())));
        return false;
    }
    count = kLutValues;
    ZVProfileExtractDisplayLutData(path.toUniString(), values.data(), &count, &status);
    if (status != KL_SUCCESS || count != kLutValues)
        return false;
    out = values;
    return true;
}

bool DisplayProfileUtil::setDisplayLuts(int displayIndex, const LutVector& lut)
{
    if (lut.size() < kLutValues)
        return false;
    KLStatus status = KL_FAILURE;
    ZVSetLUTs(displayIndex, lut.constData(), kLutValues, &status);
    return status == KL_SUCCESS;
}

bool DisplayProfileUtil::loadCreatedProfileLuts(const QString& profilePath, int displayIndex)
{
    // Foreign profiles' LUTs are not ours to load; one that cannot be read counts as foreign.
    if (!KaleonSDKWrapper::instance()->profileCreatorMatches(profilePath))
        return true;
    LutVector lut;
    if (!extractLutData(profilePath, lut))
        return false;
    return setDisplayLuts(displayIndex, lut);
}

namespace {

// An Eizo monitor gets back the settings saved before or after the calibration; any other
// display passes through.
bool eizoRestore(int displayIndex, bool beforeCalibration)
{
    return EizoUtil::getInstance()->restoreSettings(displayIndex, beforeCalibration);
}

MonitorSettingsRestore g_monitorRestore = &eizoRestore;

} // namespace

void setMonitorSettingsRestore(MonitorSettingsRestore restore)
{
    g_monitorRestore = restore ? restore : &eizoRestore;
}

bool restoreDisplayLuts(
    const QString& profilePath, int displayIndex, bool beforeCalibration, QString& errorText, bool* profileInstalled)
{
    errorText.clear();
    if (profileInstalled)
        *profileInstalled = false;
    if (!g_monitorRestore(displayIndex, beforeCalibration)) {
        errorText += QStringLiteral("Failed to restore the %1 display LUTs for display: %2")
                         .arg(beforeCalibration ? QStringLiteral("original") : QStringLiteral("new"))
                         .arg(displayIndex);
    }
    if (profilePath.isEmpty()) {
        errorText += QStringLiteral("Empty profile name. Unable to install and activate");
        return errorText.isEmpty();
    }
    // The install empties the text it is handed; a separate one keeps the restore's failure.
    QString installError;
    const bool installed = DisplayProfileUtil::installProfile(profilePath, displayIndex, installError);
    errorText += installError;
    if (!installed)
        errorText += QStringLiteral("Failed to install and active profile: %1").arg(profilePath);
    if (profileInstalled)
        *profileInstalled = installed;
    return errorText.isEmpty();
}

namespace {

// A profile read through the plain-file door, as the engine reads one (kLargestProfileBytes): a
// FIFO or a device is refused at once.
constexpr qint64 kLargestProfileBytes = qint64(256) << 20;

cmsHPROFILE openProfileFile(const QString& path)
{
    QByteArray bytes;
    if (path.isEmpty() || filesave::readPlainFile(path, kLargestProfileBytes, bytes) != filesave::PlainRead::Read
        || bytes.isEmpty())
        return nullptr;
    return cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size()));
}

} // namespace

namespace DisplayProfileUtil {

bool greyGamma(const QString& path, double& gamma)
{
    cmsHPROFILE profile = openProfileFile(path);
    if (!profile)
        return false;
    cmsHPROFILE xyz = cmsCreateXYZProfile();
    cmsHTRANSFORM toXyz = xyz ? cmsCreateTransform(profile, TYPE_RGB_DBL, xyz, TYPE_XYZ_DBL,
                                    INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE)
                              : nullptr;
    bool ok = false;
    if (toXyz) {
        auto luminanceAt = [toXyz](double v) {
            const double rgb[3] = { v, v, v };
            cmsCIEXYZ out {};
            cmsDoTransform(toXyz, rgb, &out, 1);
            return out.Y;
        };
        const double black = luminanceAt(0), white = luminanceAt(1);
        double numerator = 0, denominator = 0;
        for (int step = 1; step < 16 && white > black; ++step) {
            const double v = step / 16.0;
            const double share = (luminanceAt(v) - black) / (white - black);
            if (share <= 0)
                continue;
            numerator += std::log(share) * std::log(v);
            denominator += std::log(v) * std::log(v);
        }
        ok = denominator > 0;
        if (ok)
            gamma = numerator / denominator;
        cmsDeleteTransform(toXyz);
    }
    if (xyz)
        cmsCloseProfile(xyz);
    cmsCloseProfile(profile);
    return ok;
}

bool measuredWhite(const QString& path, double xyz[3])
{
    cmsHPROFILE profile = openProfileFile(path);
    if (!profile)
        return false;
    const auto* lumi = cmsGetDeviceClass(profile) == cmsSigDisplayClass
        ? static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, cmsSigLuminanceTag))
        : nullptr;
    const bool ok = lumi && lumi->Y > 0 && lumi->X >= 0 && lumi->Z >= 0 && std::isfinite(lumi->X + lumi->Y + lumi->Z);
    if (ok) {
        xyz[0] = lumi->X;
        xyz[1] = lumi->Y;
        xyz[2] = lumi->Z;
    }
    cmsCloseProfile(profile);
    return ok;
}

} // namespace DisplayProfileUtil

DisplayStateBeforeRun::DisplayStateBeforeRun() = default;
DisplayStateBeforeRun::~DisplayStateBeforeRun() = default;

void DisplayStateBeforeRun::take(int displayIndex)
{
    m_display = displayIndex;
    m_state = std::make_unique<Host::DisplayProfileState>(Host::displayProfileState(displayIndex));
    if (!m_state->rampReplaced)
        return;
    displayLog()->info(QStringLiteral("Before the run: %1.").arg(QString::fromStdString(m_state->rampWhy)));
    // The installed profile's own ramp is what the display showed with it.
    const QString recorded = QString::fromStdString(m_state->recorded);
    DisplayProfileUtil::LutVector lut;
    if (!recorded.isEmpty() && DisplayProfileUtil::extractLutData(recorded, lut)
        && size_t(lut.size()) == m_state->ramp.size()) {
        m_state->ramp.assign(lut.begin(), lut.end());
        displayLog()->info(QStringLiteral("Display %1 gets the ramp of its installed profile '%2' at the run's end.")
                               .arg(displayIndex)
                               .arg(recorded));
    }
}

bool DisplayStateBeforeRun::rampReplaced() const
{
    return m_state && m_state->rampReplaced;
}

bool DisplayStateBeforeRun::taken() const
{
    return m_state && m_state->taken;
}

bool DisplayStateBeforeRun::restore(QString& errorText) const
{
    errorText.clear();
    if (!g_monitorRestore(m_display, true))
        errorText = QStringLiteral("Failed to restore the original display LUTs for display: %1").arg(m_display);
    std::string why;
    if (!m_state || !Host::restoreDisplayProfileState(m_display, *m_state, &why)) {
        if (!errorText.isEmpty())
            errorText += QStringLiteral("; ");
        errorText += QStringLiteral("Failed to put back the state of display %1 from before the run: %2")
                         .arg(m_display)
                         .arg(why.empty() ? QStringLiteral("it was not taken") : QString::fromStdString(why));
    }
    return errorText.isEmpty();
}

bool DisplayStateBeforeRun::restoreState(QString& errorText) const
{
    errorText.clear();
    std::string why;
    if (m_state && m_state->rampReplaced) {
        // The profile just installed loaded its own ramp: that one stays.
        Host::DisplayProfileState state = *m_state;
        state.hasRamp = false;
        displayLog()->info(
            QStringLiteral("Display %1 keeps the ramp of its installed profile: the one taken before the run was no "
                           "display's.")
                .arg(m_display));
        if (Host::restoreDisplayProfileState(m_display, state, &why))
            return true;
    } else if (m_state && Host::restoreDisplayProfileState(m_display, *m_state, &why)) {
        return true;
    }
    errorText = QStringLiteral("Failed to put back the state of display %1 from before the run: %2")
                    .arg(m_display)
                    .arg(why.empty() ? QStringLiteral("it was not taken") : QString::fromStdString(why));
    return false;
}
