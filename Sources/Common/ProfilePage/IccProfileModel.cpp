#include "IccProfileModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include "FileSave/SaveFile.h"
#include <QThread>

#include "Customization.h"
#include "DisplayProfileOptionsInfo.h"
#include "GamutSources.h"
#include "KaleonSDKWrapper.h"
#include "Logger.h"
#include "MainLog.h"
#include "PathUtilities.h"
#include "ProfileBuildThread.h"
#include "Utilities.h"
#include "WorkFlow.h"
#include "WorkflowModel.h"
#include "WorkflowSettings.h"
#include "WorkspaceUtilities.h"

namespace {

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

} // namespace

IccProfileModel::IccProfileModel(QObject* parent)
    : QObject(parent)
{
}

IccProfileModel::~IccProfileModel()
{
    if (m_profilingThread) {
        m_profilingThread->wait();
        delete m_profilingThread;
    }
}

QString IccProfileModel::safeProfileFileName(const QString& name)
{
    QString base = stripIllegalCharacters(name);
    int start = 0;
    while (start < base.size() && (base.at(start) == QLatin1Char('.') || base.at(start).isSpace()))
        ++start;
    base = base.mid(start).trimmed();
    if (base.isEmpty())
        return QString();
    return profileFileNameWithExtension(base);
}

QString IccProfileModel::completeProfileName() const
{
    QString name = getProfileName();
    if (name.isEmpty())
        name = tr("Default Profile Name");
    if (WorkflowModel::getCurrentWorkflowType() == 7 && !name.endsWith(QLatin1String("_opt")))
        name += QLatin1String("_opt");
    if (QFileInfo(name).completeSuffix().isEmpty())
        name += WorkspaceUtilities::getProfileExtension();
    return name;
}

bool IccProfileModel::startProfileCreation()
{
    // A build asked for replaces the profile shown, also when it cannot start: the page then
    // shows none, and none stays current behind it.
    m_currentProfilePath.clear();
    const QString fileName = safeProfileFileName(getProfileName());
    if (fileName.isEmpty()) {
        mainLog()->error(VELQUOR_LOCATION, tr("Profile file name is missing."));
        return false;
    }
    m_profileFileName = fileName;
    // The worker writes into the program's private folder, never a shared one.
    m_tempProfilePath = QDir(Utilities::temporaryFolder()).filePath(fileName);
    if (m_profilingThread) {
        m_profilingThread->wait();
        delete m_profilingThread;
        m_profilingThread = nullptr;
    }
    m_profilingThread = ProfileBuildThread::create(WorkflowModel::getCurrentWorkflowType());
    if (!m_profilingThread) {
        mainLog()->error(VELQUOR_LOCATION,
            QStringLiteral(
                "No profile build can run: the profile-build thread (CreateProfileThread) is not installed."));
        return false;
    }
    // The worker emits from its own thread: the slot runs here, on the GUI thread.
    connect(m_profilingThread, &ProfileBuildThread::sgProfilingThreadFinished, this,
        &IccProfileModel::onProfilingThreadFinished);
    m_profilingRunning = true;
    keepShownData();
    return true;
}

bool IccProfileModel::copyToFolder(const QString& folder, QString& destination) const
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    destination = QDir::cleanPath(root + QLatin1Char('/') + m_profileFileName);
    if (QFileInfo(destination).absolutePath() != root)
        return false;

    return writeCopy(destination);
}

bool IccProfileModel::writeCopy(const QString& destination) const
{
    QFile source(m_tempProfilePath);
    if (!QFileInfo(m_tempProfilePath).isFile() || !source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        return false;
    // A directory of that name would swallow the rename target.
    if (QFileInfo(destination).isDir())
        return false;
    filesave::SaveFile out(destination);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

QString IccProfileModel::keepUnsavedProfile() const
{
    // The program's temporary folder goes at quit: the workspace keeps it.
    const QString folder = WorkspaceUtilities::getWorkspaceRoot() + QStringLiteral("Unsaved Profiles");
    if (!QFileInfo(m_tempProfilePath).isFile() || !QDir().mkpath(folder))
        return QString();
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // An earlier kept profile of the same name stays.
    const QFileInfo name(m_profileFileName);
    QString path = QDir(folder).filePath(m_profileFileName);
    for (int n = 2; QFileInfo::exists(path) && n <= 999; ++n)
        path = QDir(folder).filePath(QStringLiteral("%1 %2.%3").arg(name.completeBaseName()).arg(n).arg(name.suffix()));
    if (QFileInfo::exists(path) || !writeCopy(path))
        return QString();
    QFile::remove(m_tempProfilePath);
    return path;
}

void IccProfileModel::onProfilingThreadFinished(bool result, int status)
{
    m_profilingRunning = false;
    const QString lastError = m_profilingThread ? m_profilingThread->lastError() : QString();
    if (!result || (status != 0 && status != 79)) {
        playAlert(3);
        emit sgProfileCreationFinish(result, lastError, status);
        return;
    }

    QString errorText;
    QString hotFolderFailures;
    bool anyCopy = false;
    bool anyFailure = false;
    WorkflowSettings* settings = WorkflowSettings::instance();
    struct Destination {
        bool used;
        QString folder;
        bool hotFolder;
    };
    const Destination destinations[] = {
        { isHotFolderUsed(), getHotFolderPath(), true },
        { settings->saveToSystemFolder(), WorkspaceUtilities::getLocalProfilesFolder(), false },
        { settings->saveToUserFolder(), WorkspaceUtilities::getUserProfilesFolder(), false },
    };
    for (const Destination& d : destinations) {
        if (!d.used)
            continue;
        QString destination = QDir::cleanPath(d.folder + QLatin1Char('/') + m_profileFileName);
        // A hot folder that went away since it was chosen (an unmounted share) is a failed copy:
        // nothing makes it again.
        if (d.hotFolder && !QFileInfo(d.folder).isDir())
            mainLog()->error(VELQUOR_LOCATION, tr("The hot folder %1 is missing; the profile is not copied there.").arg(d.folder));
        if (copyToFolder(d.folder, destination)) {
            anyCopy = true;
            m_currentProfilePath = destination;
        } else if (d.hotFolder) {
            // A hot folder is a copy of the profile, not where it is saved.
            hotFolderFailures += destination + QLatin1Char('\n');
        } else {
            anyFailure = true;
            errorText += destination + QLatin1Char('\n');
            status = 1;
        }
    }
    // With no other destination the hot folder was the only place to save it: its copy failing is a failed save.
    if (!anyCopy && !hotFolderFailures.isEmpty()) {
        anyFailure = true;
        errorText = hotFolderFailures + errorText;
        hotFolderFailures.clear();
        status = 1;
    }
    QString keptText;
    if (anyCopy) {
        QFile::remove(m_tempProfilePath);
    } else {
        // A profile that reached no destination is a failed build; the built profile is kept.
        const QString kept = keepUnsavedProfile();
        const QString where = kept.isEmpty() ? m_tempProfilePath : kept;
        if (QFileInfo(where).isFile()) {
            mainLog()->error(VELQUOR_LOCATION, tr("The built profile was kept at %1.").arg(where));
            keptText = tr("\nThe built profile was kept in the folder %1.")
                           .arg(QDir::toNativeSeparators(QFileInfo(where).absolutePath()));
        }
        if (errorText.isEmpty())
            errorText = tr("(no folder to save it to is chosen)\n");
    }

    // A calibration belongs to a saved profile; with nothing copied there is none to store.
    if (anyCopy && saveCalibrationData()) {
        playAlert(1);
    } else {
        if (anyCopy)
            status = 53;
        playAlert(3);
    }
    if (anyFailure || !anyCopy) {
        WorkFlow::showCriticalMessage(tr("Error saving the profile to:\n%1").arg(errorText) + keptText);
        status = 1;
        // A build reported failed leaves no profile shown as this data's, wherever a copy landed.
        m_currentProfilePath.clear();
    } else if (!hotFolderFailures.isEmpty()) {
        // The saved profile is real: the page shows it, and the box says only the copy failed.
        WorkFlow::showWarningMessage(
            tr("The profile was saved to %1, but it could not be copied to the hot folder:\n%2")
                .arg(QDir::toNativeSeparators(m_currentProfilePath), hotFolderFailures));
    }
    emit sgProfileCreationFinish(result, lastError, status);
    const int type = WorkflowModel::getCurrentWorkflowType();
    if (status == 0 && result && type != 16 && type != 17)
        emit sgProfileLoaded();
}

bool IccProfileModel::saveCalibrationData()
{
    // A display left native in white point, colour space and luminance has no calibration.
    const DisplayProfileOptionsInfo* options = DisplayProfileOptionsInfo::getInstance();
    if (options->isNativeWhitePoint()
        && options->colorSpaceIdentifier() == DisplayProfileOptionsInfo::kNativeDisplayColorSpace
        && options->isNativeLuminance()) {
        displayLog()->info(tr("Calibration is NATIVE; no calibration data to save."));
        return true;
    }
    CalibrationStore* store = calibrationStore();
    if (!store || !store->supportsSavingCalibration())
        return true;
    const QString folder = WorkspaceUtilities::getCalibrationsFolder();
    if (!store->setCalibrationPath(folder)) {
        displayLog()->error(VELQUOR_LOCATION, tr("Failed to set calibration directory path '%1'.").arg(folder));
        return false;
    }
    if (!store->saveCalibration(m_currentProfilePath)) {
        displayLog()->error(
            VELQUOR_LOCATION, tr("Failed to save calibration data for '%1'.").arg(m_currentProfilePath));
        return false;
    }
    return true;
}

bool IccProfileModel::isBuildSuccessful(bool result, int status) const
{
    if (!result)
        return false;
    switch (WorkflowModel::getCurrentWorkflowType()) {
    case 5:
    case 6:
    case 7:
    case 8:
    case 16:
    case 17:
    case 20:
        return status == 0 || status == 79;
    default:
        return isProfileCreationSuccessful(status);
    }
}

bool IccProfileModel::isAllowedToMakeProfile() const
{
    WorkflowSettings* settings = WorkflowSettings::instance();
    const bool allowed = (settings->saveToSystemFolder() || settings->saveToUserFolder() || isHotFolderUsed())
        && isDataComplete() && !m_profilingRunning;
    displayLog()->info(QStringLiteral("IccProfileModel::isAllowedToMakeProfile() = %1.").arg(allowed ? 1 : 0));
    return allowed;
}

QString IccProfileModel::profileCreationBlocker() const
{
    if (m_profilingRunning)
        return tr("A profile is being created.");
    if (!isDataComplete())
        return missingDataText();
    WorkflowSettings* settings = WorkflowSettings::instance();
    if (!settings->saveToSystemFolder() && !settings->saveToUserFolder() && !isHotFolderUsed())
        return tr("Choose where to save the profile: check User level or System level, or choose a hot folder.");
    return QString();
}

QString IccProfileModel::missingDataText() const
{
    return tr("The measurements are not complete: measure the chart or load a measurement file first.");
}

bool IccProfileModel::isSaveToSystemFolder() const
{
    return WorkflowSettings::instance()->saveToSystemFolder();
}

bool IccProfileModel::isSaveToUserFolder() const
{
    return WorkflowSettings::instance()->saveToUserFolder();
}

void IccProfileModel::setSaveToSystemFolder(bool save)
{
    WorkflowSettings::instance()->setSaveToSystemFolder(save);
    updateReadyToMakeProfile();
}

void IccProfileModel::setSaveToUserFolder(bool save)
{
    WorkflowSettings::instance()->setSaveToUserFolder(save);
    updateReadyToMakeProfile();
}

bool IccProfileModel::profileExists() const
{
    const QString file = safeProfileFileName(completeProfileName());
    if (file.isEmpty())
        return false;
    // Only where this build would write: a file elsewhere is not overwritten.
    const QString folders[] = { isSaveToSystemFolder() ? WorkspaceUtilities::getLocalProfilesFolder() : QString(),
        isSaveToUserFolder() ? WorkspaceUtilities::getUserProfilesFolder() : QString(),
        isHotFolderUsed() ? getHotFolderPath() : QString() };
    for (const QString& folder : folders) {
        if (!folder.isEmpty() && QFileInfo::exists(QDir(folder).filePath(file)))
            return true;
    }
    return false;
}

QString IccProfileModel::unusedProfileName(const QString& name) const
{
    const QString file = safeProfileFileName(name);
    if (file.isEmpty())
        return name;
    const QString folders[] = { WorkspaceUtilities::getLocalProfilesFolder(),
        WorkspaceUtilities::getUserProfilesFolder(), isHotFolderUsed() ? getHotFolderPath() : QString() };
    const auto taken = [&folders](const QString& candidate) {
        for (const QString& folder : folders) {
            if (!folder.isEmpty() && QFileInfo::exists(QDir(folder).filePath(candidate)))
                return true;
        }
        return false;
    };
    if (!taken(file))
        return name;
    const QFileInfo parts(file);
    for (int n = 2; n <= 999; ++n) {
        const QString candidate = QStringLiteral("%1 %2.%3").arg(parts.completeBaseName()).arg(n).arg(parts.suffix());
        if (!taken(candidate))
            return candidate;
    }
    // Create asks before it replaces the file.
    return name;
}

void IccProfileModel::getGamutBoundaryFromProfile(
    std::vector<GamutVertex>& vertices, std::vector<GamutFace>& faces, int& vertexCount, int& faceCount) const
{
    gamutFromProfile(
        vertices, faces, vertexCount, faceCount, getPatches(), isMeasurementComplete(), m_currentProfilePath);
}

void IccProfileModel::getMeasuredLabPoints(std::vector<GamutVertex>& vertices, int& vertexCount) const
{
    gamutFromPatches(vertices, vertexCount, getPatches(), isMeasurementComplete());
}

void IccProfileModel::loadProfile(const QString& path)
{
    if (m_profilingThread && m_profilingThread->isRunning())
        return;
    const int type = WorkflowModel::getCurrentWorkflowType();
    QList<int> steps;
    if (type == 1 || type == 2)
        steps = { 16, 17, 18, 19, 20 };
    else if (type == 6 || type == 8)
        steps = { 6, 7, 8, 11, 14 };
    for (int step : qAsConst(steps))
        emit sgAnimateUpdate(eWorkflowStep(step));
    setProfileName(KaleonSDKWrapper::instance()->profileDescription(path));
    m_currentProfilePath = path;
    keepShownData();
    emit sgUpdateIndependentTitleString(QFileInfo(path).completeBaseName());
    emit sgProfileLoaded();
}

bool IccProfileModel::cancelProfileCreation()
{
    const int type = WorkflowModel::getCurrentWorkflowType();
    if (type == 5 || type == 6 || type == 8)
        return KaleonSDKWrapper::instance()->cancelProfileCreation();
    if (type == 7)
        return KaleonSDKWrapper::instance()->cancelProfileOptimization();
    if (type == 20) {
        // The device-link workflow stops its own builds, through the device-link page's model.
        mainLog()->error(
            VELQUOR_LOCATION, QStringLiteral("No device-link build can be cancelled through a model of another page."));
        return false;
    }
    return true;
}

void IccProfileModel::onTestChartInfoUpdated()
{
    if (m_profilingRunning)
        return;
    m_currentProfilePath.clear();
    forgetResults();
    proposeNameForNewData();
    emit sgResetView();
}

void IccProfileModel::onNewData()
{
    // Readings come one by one: the first after a profile was shown resets the page, the rest
    // find nothing to forget.
    if (m_profilingRunning || m_currentProfilePath.isEmpty())
        return;
    onTestChartInfoUpdated();
}

void IccProfileModel::playAlert(int times)
{
    if (times == 1)
        Utilities::playAlertSound();
    else
        Utilities::playAlertSoundThreeTimes();
}
