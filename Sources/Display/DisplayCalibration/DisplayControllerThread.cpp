#include "DisplayControllerThread.h"

#include "AdvancedEditorWorkflow.h"
#include "BaseDisplayController.h"
#include "Customization.h"
#include "Exception.h"
#include "Logger.h"

#include <vector>

namespace {
Logger* displayLog()
{
    return Logger::getLogger(Customization::getInstance()->applicationName() + QStringLiteral("DisplayLogger.txt"));
}
} // namespace

DisplayControllerThread::DisplayControllerThread()
    : QThread(nullptr)
{
}

DisplayControllerThread::~DisplayControllerThread()
{
    wait();
}

void DisplayControllerThread::run()
{
    emit sgConnectFinished(true);
}

ConnectionThread::ConnectionThread() = default;

ConnectionThread::~ConnectionThread()
{
    wait();
}

void ConnectionThread::run()
{
    displayLog()->debug(VELQUOR_LOCATION, QStringLiteral("ConnectionThread::run()"));
    try {
        if (!controller)
            throw Exception(QStringLiteral("No controller."));
        emit sgConnectFinished(controller->setCurrentDisplay(connectionCode));
    } catch (const Exception& error) {
        displayLog()->error(VELQUOR_LOCATION, error.text());
        emit sgConnectFinished(false);
    }
}

FirmwareVersionThread::FirmwareVersionThread() = default;

FirmwareVersionThread::~FirmwareVersionThread()
{
    wait();
}

void FirmwareVersionThread::run()
{
    const QString manufacturer = Customization::getInstance()->getDisplayManufacturerId();
    bool success = false;
    std::vector<unsigned short> indexes;
    try {
        // No display connected gives no controller: the same answer as a scan that finds none.
        if (!controller || !controller->scan(manufacturer, indexes))
            throw Exception(QStringLiteral("No Ordvane displays connected."));
        for (const unsigned short index : indexes) {
            if (!controller->setCurrentDisplayDirect(manufacturer, index)) {
                displayLog()->error(
                    VELQUOR_LOCATION, QStringLiteral("Could not set display index %1. Skipping.").arg(index));
                continue;
            }
            if (AdvancedEditorWorkflow::isHueSaturationSupported()) {
                success = true;
                break;
            }
        }
    } catch (const Exception& error) {
        displayLog()->error(VELQUOR_LOCATION, error.text());
        success = false;
    }
    if (controller)
        controller->closeCurrentDisplay();
    emit sgConnectFinished(success);
}
