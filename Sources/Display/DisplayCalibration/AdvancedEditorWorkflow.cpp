#include "AdvancedEditorWorkflow.h"

#include "BaseDisplayController.h"
#include "Customization.h"
#include "DisplayProfileOptionsInfo.h"
#include "Exception.h"
#include "Logger.h"
#include "MainLog.h"

AdvancedEditorWorkflow::AdvancedEditorWorkflow(eWorkflowType type)
    : WorkFlow(type)
{
}

AdvancedEditorWorkflow::~AdvancedEditorWorkflow() = default;

void AdvancedEditorWorkflow::onSelectDisplay(const DisplayEntry& di)
{
    m_selectedDisplay = std::make_unique<DisplayEntry>(di);
    DisplayProfileOptionsInfo* options = DisplayProfileOptionsInfo::getInstance();
    options->displayName = m_selectedDisplay->name;
    options->setDisplayId(m_selectedDisplay->displayId);
    options->isAppleDisplay = m_selectedDisplay->appleDisplay;
    options->displaySerialNumber = m_selectedDisplay->serialNumber;
    options->displayManufacturerId = m_selectedDisplay->manufacturerId;
}

bool AdvancedEditorWorkflow::isHueSaturationSupported()
{
    Logger* displayLog
        = Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
    try {
        BaseDisplayController* controller = Customization::getInstance()->getDisplayController(nullptr);
        if (!controller)
            throw Exception(QStringLiteral("No display controller."));
        int major = 0;
        int minor = 0;
        if (!controller->firmwareVersion(major, minor))
            throw Exception(
                QStringLiteral("firmwareVersion failed. This display may not support the firmwareVersion command."));
        const QString version = QStringLiteral("Display firmware version = %1.%2. ").arg(major).arg(minor);
        if (major < 1 || (major == 1 && minor < 2))
            throw Exception(version
                + QStringLiteral("Version 1.2 or greater is required to support the Hue and Saturation commands."));
        displayLog->info(version);
        return true;
    } catch (const Exception& error) {
        displayLog->error(VELQUOR_LOCATION, error.text());
        return false;
    }
}
