#include "LoadCalibrationWorkflow.h"

#include <QDir>
#include <QFileInfo>

#include "BaseDisplayController.h"
#include "Customization.h"
#include "DisplayProfileOptionsInfo.h"
#include "Logger.h"
#include "Exception.h"
#include "MainLog.h"

LoadCalibrationWorkflow::LoadCalibrationWorkflow(eWorkflowType type)
    : WorkFlow(type)
{
}

LoadCalibrationWorkflow::~LoadCalibrationWorkflow() = default;

void LoadCalibrationWorkflow::onSelectDisplay(const DisplayEntry& di)
{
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

} // namespace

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
        controller->setCalibrationPath(QFileInfo(file.absolutePath()).canonicalFilePath());
        m_calibrationLoaded = controller->loadState(file.completeBaseName());
        checkAssociatedProfile();
    } catch (const Exception& e) {
        displayLog()->error(VELQUOR_LOCATION, e.text());
    }
}

void LoadCalibrationWorkflow::checkAssociatedProfile()
{
    m_associatedProfilePath.clear();
    m_associatedProfileExists = false;
    BaseDisplayController* controller = editionController();
    QString path;
    if (!controller->profileName(path))
        throw Exception(QStringLiteral("No associated profile."));
    m_associatedProfilePath = path;
    m_associatedProfileExists = QFileInfo::exists(path);
}
