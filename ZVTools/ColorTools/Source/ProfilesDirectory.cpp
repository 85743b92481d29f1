#include "ProfilesDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Customization.h"
#include "Kaleon/KLProfile.h"
#include "Kaleon/KLString.h"
#include "Logger.h"
#include "PathUtilities.h"

namespace {
const char* const kProfilesFolderName = "Profiles";
const char* const kLabProfile = "Lab-Profile.icm";
const char* const kSrgbProfile = "sRGB-Profile.icc";
const char* const kCmykProfile = "CMYK-Profile.icc";
const char* const kCmyk1Profile = "CMYK_1-Profile.icc";
const char* const kCmyk2Profile = "CMYK_2-Profile.icc";
const char* const kCmyk3Profile = "CMYK_3-Profile.icc";
const char* const kCmyk4Profile = "CMYK_4-Profile.icc";
const char* const kXyzProfile = "XYZ-Profile.icc";
const char* const kLabPreviewProfile = "labpreview.icc";
const char* const kCmykPreviewProfile = "cmykPreview.icc";
const char* const kLinearProfile = "Zevrin_LinearProfile.icc";

ProfilesDirectory* s_instance = nullptr;

QString executableFolder()
{
    const QString given = qEnvironmentVariable("VELQUOR_APP_DIR");
    if (!given.isEmpty())
        return given;
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before the application object exists Qt cannot tell; the kernel can.
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
}
} // namespace

ProfilesDirectory* ProfilesDirectory::instance()
{
    if (!s_instance)
        s_instance = new ProfilesDirectory;
    return s_instance;
}

void ProfilesDirectory::resetForTests()
{
    delete s_instance;
    s_instance = nullptr;
}

ProfilesDirectory::ProfilesDirectory()
{
    const QString program = programProfilesFolder();
    const QString user = userProfilesFolder();
    m_labProfilePath = program + QLatin1String(kLabProfile);
    m_srgbProfilePath = program + QLatin1String(kSrgbProfile);
    m_cmykProfilePath = program + QLatin1String(kCmykProfile);
    m_cmyk1ProfilePath = user + QLatin1String(kCmyk1Profile);
    m_cmyk2ProfilePath = user + QLatin1String(kCmyk2Profile);
    m_cmyk3ProfilePath = user + QLatin1String(kCmyk3Profile);
    m_cmyk4ProfilePath = user + QLatin1String(kCmyk4Profile);
    m_xyzProfilePath = program + QLatin1String(kXyzProfile);
    m_labPreviewProfilePath = program + QLatin1String(kLabPreviewProfile);
    m_cmykPreviewProfilePath = program + QLatin1String(kCmykPreviewProfile);
    m_linearProfilePath = program + QLatin1String(kLinearProfile);
}

QString ProfilesDirectory::cmyk1ProfilePath() const
{
    ensureUserCopy(m_cmyk1ProfilePath, QLatin1String(kCmyk1Profile));
    return m_cmyk1ProfilePath;
}

QString ProfilesDirectory::cmyk2ProfilePath() const
{
    ensureUserCopy(m_cmyk2ProfilePath, QLatin1String(kCmyk2Profile));
    return m_cmyk2ProfilePath;
}

QString ProfilesDirectory::cmyk3ProfilePath() const
{
    ensureUserCopy(m_cmyk3ProfilePath, QLatin1String(kCmyk3Profile));
    return m_cmyk3ProfilePath;
}

QString ProfilesDirectory::cmyk4ProfilePath() const
{
    ensureUserCopy(m_cmyk4ProfilePath, QLatin1String(kCmyk4Profile));
    return m_cmyk4ProfilePath;
}

QString ProfilesDirectory::programProfilesFolder()
{
    const QString folder = QDir::toNativeSeparators(QDir(executableFolder()).absolutePath());
    const QChar separator = QDir::separator();
    return folder + separator + QLatin1String(kProfilesFolderName) + separator;
}

QString ProfilesDirectory::userProfilesFolder()
{
    return PathUtilities::applicationSupportFolder() + QLatin1String(kProfilesFolderName) + QDir::separator();
}

bool ProfilesDirectory::ensureUserCopy(const QString& path, const QString& fileName)
{
    if (QFileInfo::exists(path))
        return true;
    if (!PathUtilities::makeProgramPath(userProfilesFolder()))
        return false;
    // QFile::copy writes a temporary file and renames it, so a failed copy leaves no partial profile;
    // the copy is the program's own, not an installed profile.
    if (QFile::copy(programProfilesFolder() + fileName, path))
        PathUtilities::keepPrivate(path);
    return true;
}

QString ProfilesDirectory::displayProfilePath(int monitorIndex) const
{
    KLStatus status = KL_SUCCESS;
    ZVUniStringRef profile = ZVDisplayProfileGetPathWithMonitorIndex(monitorIndex, &status);
    QString path;
    // Status 110 is the engine's answer for a monitor without a profile.
    const bool answered = (status == KL_SUCCESS && profile) || status == KL_NO_COLORGROUP_FOR_COLORSPEC;
    if (answered) {
        if (char* text = ZVUniStringCopyCStringData(profile)) {
            path = QString::fromUtf8(text);
            ZVUniCStringRelease(text);
        }
    } else {
        const QString logName = Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt");
        Logger::getLogger(logName)->error(VELQUOR_LOCATION,
            QStringLiteral("Unable to get default profile for DisplayIndex [%1] with error code [%2]")
                .arg(monitorIndex)
                .arg(status));
    }
    ZVUniStringRelease(profile);
    return path;
}
