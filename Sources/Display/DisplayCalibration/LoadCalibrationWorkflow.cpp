/*
 * Keeps the state of one loading of a stored calibration: the chosen display, whether a
 * calibration was read, and the ICC profile it names. Choosing a display fills the process-wide
 * options, and choosing a file then loads the state through the display controller and looks up
 * the associated profile. When the calibration has been sent, the finishing slot installs that
 * profile for the selected display, but not before its folder and its content have been checked.
 * Controller errors in the file slot end in the display log.
 */
#include "LoadCalibrationWorkflow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include <lcms2.h>

#include <algorithm>

#include "BaseDisplayController.h"
#include "Customization.h"
#include "DisplayProfileOptionsInfo.h"
#include "DisplayProfileUtil.h"
#include "Exception.h"
#include "FileSave/PlainFileQt.h"
#include "Logger.h"
#include "MainLog.h"
#include "PromptService.h"
#include "WorkspaceUtilities.h"

LoadCalibrationWorkflow::LoadCalibrationWorkflow(eWorkflowType type)
    : WorkFlow(type)
{
}

LoadCalibrationWorkflow::~LoadCalibrationWorkflow() = default;

void LoadCalibrationWorkflow::onSelectDisplay(const DisplayEntry& di)
{
    // What was loaded for the previous display does not count for the new one, so a file has to be
    // read again.
    m_calibrationLoaded = false;
    m_selectedDisplay = std::make_unique<DisplayEntry>(di);
    DisplayProfileOptionsInfo* options = DisplayProfileOptionsInfo::getInstance();
    options->displayName = m_selectedDisplay->name;
    options->setDisplayId(m_selectedDisplay->displayId);
    options->isAppleDisplay = m_selectedDisplay->appleDisplay;
    options->displaySerialNumber = m_selectedDisplay->serialNumber;
    options->displayManufacturerId = m_selectedDisplay->manufacturerId;
}

namespace {

Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}

BaseDisplayController* editionController()
{
    BaseDisplayController* controller = Customization::getInstance()->getDisplayController(nullptr);
    if (!controller)
        throw Exception(QStringLiteral("No display controller."));
    return controller;
}

// A display profile in the workspace or a profile folder of this machine.
bool isInstallableProfile(const QString& path)
{
    // Resolves links and "..", so a link inside a profile folder is judged by where it points. The
    // result is empty when no such file exists.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return false;
    QStringList roots = { WorkspaceUtilities::getWorkspaceRoot(), QDir::home().filePath(QStringLiteral(".local/share/icc")),
        QDir::home().filePath(QStringLiteral(".color/icc")), QStringLiteral("/usr/share/color/icc"),
        QStringLiteral("/usr/local/share/color/icc"), QStringLiteral("/var/lib/colord/icc") };
    // The added slash keeps the match to whole folder names: /usr/share/color/icc does not admit
    // /usr/share/color/icc-old/a.icc. A root that does not exist has an empty canonical path and
    // is skipped, as its prefix would shrink to "/" and match every absolute path.
    const bool inside = std::any_of(roots.cbegin(), roots.cend(), [&canonical](const QString& root) {
        const QString folder = QFileInfo(root).canonicalFilePath();
        return !folder.isEmpty() && canonical.startsWith(folder + QLatin1Char('/'));
    });
    if (!inside)
        return false;
    // Through the plain-file door, as the engine reads a profile: a FIFO or a device is refused at once.
    QByteArray bytes;
    // The limit is 256 MiB (268435456 bytes), which also keeps the size within the 32 bits lcms
    // takes below.
    if (filesave::readPlainFile(canonical, qint64(256) << 20, bytes) != filesave::PlainRead::Read || bytes.isEmpty())
        return false;
    cmsHPROFILE profile = cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size()));
    if (!profile)
        return false;
    const bool display = cmsGetDeviceClass(profile) == cmsSigDisplayClass;
    cmsCloseProfile(profile);
    return display;
}

} // namespace

bool LoadCalibrationWorkflow::associatedProfileIsInstallable() const
{
    return m_associatedProfileExists && isInstallableProfile(m_associatedProfilePath);
}

void LoadCalibrationWorkflow::onLoadCalibrationFinished(bool success)
{
    if (!success || !m_associatedProfileExists)
        return;
    const QString path = m_associatedProfilePath;
    if (!isInstallableProfile(path)) {
        displayLog()->error(VELQUOR_LOCATION,
            QStringLiteral("The associated profile is not an installable display profile: %1").arg(path));
        return;
    }
    QString error;
    if (!m_selectedDisplay || !DisplayProfileUtil::installProfile(path, m_selectedDisplay->displayId, error))
        PromptService::instance()->prompt(QApplication::activeWindow(), QMessageBox::Critical,
            Customization::getInstance()->applicationName(),
            tr("Could not apply the associated profile.\n\n%1.\n").arg(error), QMessageBox::Ok, QMessageBox::NoButton);
}

void LoadCalibrationWorkflow::onSelectPreset(int preset)
{
    DisplayProfileOptionsInfo::getInstance();
    DisplayProfileOptionsInfo::setCalibrationPreset(preset);
}

void LoadCalibrationWorkflow::onSelectFile(QString path)
{
    try {
        BaseDisplayController* controller = editionController();
        const QFileInfo file(path);
        // The controller takes folder and name apart: /cal/desk.v2.dat gives the folder /cal and
        // the name desk.v2, as completeBaseName cuts at the last dot.
        controller->setCalibrationPath(QFileInfo(file.absolutePath()).canonicalFilePath());
        m_calibrationLoaded = controller->loadState(file.completeBaseName());
        // Throws when the calibration names no profile. The loaded flag is already set by then and
        // keeps its value; the catch below logs the text, so no exception leaves the slot.
        checkAssociatedProfile();
    } catch (const Exception& e) {
        displayLog()->error(VELQUOR_LOCATION, e.text());
    }
}

void LoadCalibrationWorkflow::checkAssociatedProfile()
{
    // Reset before anything can throw, so a failed lookup does not leave the profile of an earlier
    // calibration to be installed.
    m_associatedProfilePath.clear();
    m_associatedProfileExists = false;
    BaseDisplayController* controller = editionController();
    QString path;
    if (!controller->profileName(path))
        throw Exception(QStringLiteral("No associated profile."));
    m_associatedProfilePath = path;
    m_associatedProfileExists = QFileInfo::exists(path);
}
